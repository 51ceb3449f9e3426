# Shared by the transfer benchmarks (sourced, not run): options, a working
# folder in memory, the clients taking turns, and the summary.
# The caller sets `root` (the source tree), `peers` (ours first), `repeat`,
# `big_mib` and `small_count` (defaults), `label` (its name in messages), and
# defines
#   job WHO WHAT      one transfer (with the caller's mode in globals)
#   before_run        clears what the last run left
#   check WHAT        the result is right (optional: true when not defined)
#   applies WHO WHAT  the peer takes part in this transfer (optional: all do)
# A peer "bare" (the plain download's ceiling) is not a client to beat: the
# summary gives ours as a share of its speed, not a ratio to the best peer.

transfer_options() {  # "$@" of the script
    while [ $# -gt 0 ]; do
        case "$1" in
            --big-mib) big_mib=$2; shift ;;
            --small) small_count=$2; shift ;;
            --ours-only) peers=(ours) ;;
            --repeat) repeat=$2; shift ;;
            --only) only=${2//,/ }; shift ;;
            --before) before_client=$2; shift ;;
            --modes) modes=${2//,/ }; shift ;;
            *) echo "$label: unknown option $1" >&2; exit 2 ;;
        esac
        shift
    done
}

# The transfers to run: all four, or those named by --only (comma-separated,
# to time one of them while tuning).
transfers() { echo "${only:-big-get big-put small-get small-put}"; }
selected() { [ -z "${only:-}" ] || [[ " $only " == *" $1 "* ]]; }

transfer_client() {  # program: our client from the build folder (BUILD_DIR) -> $client
    local build=${BUILD_DIR:-build-bench}
    case "$build" in /*) ;; *) build="$root/$build" ;; esac
    client="$build/bench/$1"
    [ -x "$client" ] || { echo "$label: $client is missing (scripts/test --bench builds it)" >&2; exit 1; }
    # --before PROGRAM: another build of our client (the code before a change)
    # takes its turn beside ours, as the peer "before".
    if [ -n "${before_client:-}" ]; then
        [ -x "$before_client" ] || { echo "$label: $before_client is missing" >&2; exit 1; }
        peers+=(before)
    fi
}

transfer_require_root() {  # why
    [ "$(id -u)" -eq 0 ] || { echo "$label: runs as root ($1)" >&2; exit 1; }
    user=dalkomtest
    password_file=/etc/dalkom-test/password
    [ -s "$password_file" ] || { echo "$label: run scripts/setup first (test account)" >&2; exit 1; }
    password=$(cat "$password_file")
}

# Files live in memory (tmpfs) when there is room: the write-back of the
# previous run's gigabyte to a slow disk would otherwise decide the figures.
transfer_workdir() {  # name -> $work
    if [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)" -gt $(( (big_mib * 4 + 1024) * 1024 )) ] 2>/dev/null; then
        work=$(mktemp -d "/dev/shm/$1.XXXXXX")
    else
        work=$(mktemp -d "/tmp/$1.XXXXXX")
    fi
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
# User plus system seconds of the shell's finished children as `times`
# wrote them to a file (getrusage of the children waited for, and what they
# started and waited for, such as sftp's ssh). `times` itself must run in
# this shell: a command substitution's subshell has children of its own.
children_cpu() {  # file
    python3 - "$(sed -n 2p "$1")" <<'PY'
import re, sys
t = sum(int(a) * 60 + float(b) for a, b in re.findall(r"(\d+)m([\d.]+)s", sys.argv[1]))
print(f"{t:.3f}")
PY
}
declare -A seconds medians cpus runs xfers

# "min–max, median" of the numbers given.
spread() { python3 -c 'import statistics, sys; v = sorted(map(float, sys.argv[1:])); print(f"{v[0]:.3f}-{v[-1]:.3f}, median {statistics.median(v):.3f}")' "$@"; }
median() { python3 -c 'import statistics, sys; print(f"{statistics.median(map(float, sys.argv[1:])):.3f}")' "$@"; }

run_job() {  # who what
    if [ "$1" = before ]; then client=$before_client job ours "$2"; else job "$1" "$2"; fi
}

measure() {  # mode what: the clients take turns, so that a busy moment of the
             # machine hits them alike; each keeps every run's wall time and
             # CPU time (user + system of the client's processes); a run longer
             # than 30 s is not repeated (its client is far off anyway)
    local mode=$1 what=$2 who t0 t1 c0 c1 s c key
    local -A all=() cpu=() stop=() xfer=()
    selected "$what" || return 0
    for _ in $(seq "$repeat"); do
        for who in "${peers[@]}"; do
            [ -n "${stop[$who]:-}" ] && continue
            if declare -F applies >/dev/null && ! applies "$who" "$what"; then continue; fi
            before_run
            times > "$work/times0.txt"
            t0=$EPOCHREALTIME
            if ! run_job "$who" "$what" >"$work/run.log" 2>&1; then
                echo "  $who/$mode/$what FAILED:"; sed 's/^/    /' "$work/run.log" | tail -5
                stop[$who]=1
                continue
            fi
            t1=$EPOCHREALTIME
            times > "$work/times1.txt"
            c0=$(children_cpu "$work/times0.txt")
            c1=$(children_cpu "$work/times1.txt")
            if declare -F check >/dev/null && ! check "$what"; then
                echo "  $who/$mode/$what: SHA-256 MISMATCH"
                stop[$who]=1
                continue
            fi
            s=$(python3 -c "print(f'{$t1-$t0:.3f}')")
            c=$(python3 -c "print(f'{$c1-$c0:.3f}')")
            python3 -c "import sys; sys.exit(0 if $s > 30 else 1)" && stop[$who]=1
            all[$who]+=" $s"
            cpu[$who]+=" $c"
            # the transfer alone, after the login, where the client says it
            xfer[$who]+=" $(sed -n 's/^transfer-seconds //p' "$work/run.log" | tail -n1)"
        done
    done
    for who in "${peers[@]}"; do
        [ -n "${all[$who]:-}" ] || continue
        key="$who/$mode/$what"
        # shellcheck disable=SC2086
        seconds[$key]=$(python3 -c 'import sys; print(f"{min(map(float, sys.argv[1:])):.3f}")' ${all[$who]})
        # shellcheck disable=SC2086
        medians[$key]=$(median ${all[$who]})
        # shellcheck disable=SC2086
        cpus[$key]=$(median ${cpu[$who]})
        runs[$key]=${all[$who]}
        xfers[$key]=$(tr -s ' ' <<<"${xfer[$who]}")
        # shellcheck disable=SC2086
        printf '  %-22s wall %s s   CPU %s s\n' "$key" "$(spread ${all[$who]})" "$(spread ${cpu[$who]})"
        printf '  %-22s   runs:%s; CPU:%s\n' "" "${all[$who]}" "${cpu[$who]}"
        if [ -n "${xfers[$key]// /}" ]; then
            # shellcheck disable=SC2086
            printf '  %-22s   transfer alone (after the login): %s s\n' "" "$(spread ${xfers[$key]})"
        fi
    done
}

summary() {  # mode...: medians, big files in MiB/s, small ones in ms per file; the
             # ratios are ours over the best peer's (the lowest median of the
             # peers, wall and CPU each), below 1 is better
    local mode what who line best bestcpu s c v o oc
    echo "== summary (medians; big: MiB/s; small: ms per file; CPU: seconds of user + system time per run)"
    for mode in "$@"; do
        for what in big-get big-put small-get small-put; do
            selected "$what" || continue
            line=$(printf '%-5s %-10s' "$mode" "$what")
            best=""
            bestcpu=""
            for who in "${peers[@]}"; do
                s=${medians[$who/$mode/$what]:-}
                c=${cpus[$who/$mode/$what]:-}
                # The bare receiver runs beside plain downloads only.
                if [ -z "$s" ] && [ "$who" = bare ]; then continue; fi
                if [ -z "$s" ]; then line+=$(printf ' %5s=%-18s' "$who" "failed"); continue; fi
                if [ "${what%%-*}" = big ]; then
                    v=$(python3 -c "print(f'{$big_mib/$s:.0f}MiB/s')")
                else
                    v=$(python3 -c "print(f'{$s*1000/$small_count:.2f}ms')")
                fi
                line+=$(printf ' %5s=%-18s' "$who" "$v/${c}s")
                if [ "$who" != ours ] && [ "$who" != before ] && [ "$who" != bare ]; then
                    if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $s < $best else 1)"; then best=$s; fi
                    if [ -z "$bestcpu" ] || python3 -c "import sys; sys.exit(0 if $c < $bestcpu else 1)"; then bestcpu=$c; fi
                fi
            done
            o=${medians[ours/$mode/$what]:-}
            oc=${cpus[ours/$mode/$what]:-}
            if [ -n "$o" ] && [ -n "$best" ]; then
                line+=$(python3 -c "print(f'  ratio wall {$o/$best:.2f} CPU {$oc/$bestcpu:.2f}')")
            fi
            s=${medians[before/$mode/$what]:-}
            c=${cpus[before/$mode/$what]:-}
            if [ -n "$o" ] && [ -n "$s" ]; then
                line+=$(python3 -c "print(f'  against before: wall {$o/$s:.2f} CPU {$oc/$c:.2f}')")
            fi
            echo "$line"
            ceiling "$mode" "$what"
        done
    done
}

# "median (min-max)" of the runs' ratios A/B, each run of A paired with the
# run of B in the same turn.
paired_ratio() {  # "runs of A" "runs of B"
    python3 - "$1" "$2" <<'PY'
import statistics, sys
a, b = sys.argv[1].split(), sys.argv[2].split()
r = sorted(float(a[i]) / float(b[i]) for i in range(min(len(a), len(b))) if float(b[i]) > 0)
print(f"{statistics.median(r):.2f} ({r[0]:.2f}-{r[-1]:.2f})" if r else "-")
PY
}

# Ours as a share of the bare receiver's speed (its time over ours, turn by
# turn), for the whole run (start and login included) and the transfer
# alone. Goal: at least 0.9.
ceiling() {  # mode what
    local o=${runs[ours/$1/$2]:-} b=${runs[bare/$1/$2]:-}
    [ -n "$o" ] && [ -n "$b" ] || return 0
    echo "      ours at $(paired_ratio "$b" "$o") of the bare receiver's speed, whole run (goal 0.9)"
    o=${xfers[ours/$1/$2]:-} b=${xfers[bare/$1/$2]:-}
    [ -n "${o// /}" ] && [ -n "${b// /}" ] || return 0
    echo "      ours at $(paired_ratio "$b" "$o") of the bare receiver's speed, the transfer alone"
}

# A CA and a server certificate for 127.0.0.1 in $work: ca.pem, server.pem,
# server.key.
transfer_certificates() {
    (
        cd "$work"
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem \
            -days 2 -subj "/CN=Dalkom bench CA" -addext basicConstraints=critical,CA:TRUE \
            -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
        openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr \
            -subj "/CN=localhost" 2>/dev/null
        printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' > server.ext
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
            -extfile server.ext 2>/dev/null
    )
}

# vsftpd on 127.0.0.1:PORT serving $server_root (default $work/root) to the
# test account, plain or
# with explicit TLS required for logins and data; its pid joins `pids`.
transfer_start_vsftpd() {  # name port plain|tls
    local conf="$work/$1.conf"
    cat > "$conf" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$2
listen_ipv6=NO
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
local_root=${server_root:-$work/root}
pam_service_name=vsftpd
userlist_enable=NO
secure_chroot_dir=$work/empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
max_per_ip=0
max_clients=0
CONF
    if [ "$3" = tls ]; then
        cat >> "$conf" <<CONF
ssl_enable=YES
rsa_cert_file=$work/server.pem
rsa_private_key_file=$work/server.key
ssl_ciphers=HIGH
ssl_tlsv1=YES
require_ssl_reuse=YES
force_local_logins_ssl=YES
force_local_data_ssl=YES
CONF
    fi
    /usr/sbin/vsftpd "$conf" &
    pids+=($!)
    for _ in $(seq 200); do
        (exec 3<>/dev/tcp/127.0.0.1/$2) 2>/dev/null && return 0
        sleep 0.02
    done
    echo "$label: vsftpd did not start" >&2
    exit 1
}

transfer_start_both_vsftpd() {  # the plain server and the TLS one over $server_root -> $plain_port, $tls_port
    chmod 755 "$work"
    chown -R "$user" "${server_root:-$work/root}"
    plain_port=$(free_port)
    transfer_start_vsftpd plain "$plain_port" plain
    tls_port=$(free_port)
    transfer_start_vsftpd tls "$tls_port" tls
}

# The servers (pids given) on the last CPU this script may use, the clients
# that follow on the others: in real use the server is another machine, and
# when both share cores the figures follow where the scheduler puts the
# server's processes beside the client more than the client's own work. With
# one CPU they share it.
transfer_pin_servers() {  # pid...
    local cpus last rest p
    cpus=$(python3 -c 'import os; print(" ".join(map(str, sorted(os.sched_getaffinity(0)))))')
    [ "$(wc -w <<<"$cpus")" -gt 1 ] || return 0
    last=${cpus##* }
    rest=$(tr ' ' ',' <<<"${cpus% *}")
    for p in "$@"; do taskset -a -p -c "$last" "$p" >/dev/null; done
    taskset -p -c "$rest" $$ >/dev/null
    echo "servers on CPU $last, clients on CPUs $rest"
}
