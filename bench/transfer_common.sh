# Shared by the transfer benchmarks (sourced, not run): options, a working
# folder in memory, the clients taking turns, and the summary.
# The caller sets `root` (the source tree), `peers` (ours first), `repeat`,
# `big_mib` and `small_count` (defaults), `label` (its name in messages), and
# defines
#   job WHO WHAT      one transfer (with the caller's mode in globals)
#   before_run        clears what the last run left
#   check WHAT        the result is right (optional: true when not defined)

transfer_options() {  # "$@" of the script
    while [ $# -gt 0 ]; do
        case "$1" in
            --big-mib) big_mib=$2; shift ;;
            --small) small_count=$2; shift ;;
            --ours-only) peers=(ours) ;;
            --repeat) repeat=$2; shift ;;
            --only) only=${2//,/ }; shift ;;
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
now() { date +%s.%N; }
declare -A seconds

measure() {  # mode what: the clients take turns, so that a busy moment of the
             # machine hits them alike; each keeps its best run; a run longer
             # than 30 s is not repeated (its client is far off anyway)
    local mode=$1 what=$2 who t0 t1 s key
    local -A best=() all=() stop=()
    selected "$what" || return 0
    for _ in $(seq "$repeat"); do
        for who in "${peers[@]}"; do
            [ -n "${stop[$who]:-}" ] && continue
            before_run
            t0=$(now)
            if ! job "$who" "$what" >"$work/run.log" 2>&1; then
                echo "  $who/$mode/$what FAILED:"; sed 's/^/    /' "$work/run.log" | tail -5
                stop[$who]=1
                continue
            fi
            t1=$(now)
            if declare -F check >/dev/null && ! check "$what"; then
                echo "  $who/$mode/$what: SHA-256 MISMATCH"
                stop[$who]=1
                continue
            fi
            s=$(python3 -c "print(f'{$t1-$t0:.3f}')")
            python3 -c "import sys; sys.exit(0 if $s > 30 else 1)" && stop[$who]=1
            all[$who]+=" $s"
            if [ -z "${best[$who]:-}" ] || python3 -c "import sys; sys.exit(0 if $s < ${best[$who]} else 1)"; then
                best[$who]=$s
            fi
        done
    done
    for who in "${peers[@]}"; do
        [ -n "${best[$who]:-}" ] || continue
        key="$who/$mode/$what"
        seconds[$key]=${best[$who]}
        printf '  %-28s %8s s   (median %s; runs:%s)\n' "$key" "${best[$who]}" \
            "$(python3 -c 'import statistics, sys; print(f"{statistics.median(map(float, sys.argv[1:])):.3f}")' ${all[$who]})" "${all[$who]}"
    done
}

summary() {  # mode...: big files in MiB/s, small ones in ms per file, and our time over the best peer's
    local mode what who line best s v o
    echo "== summary (big: MiB/s; small: ms per file; ratio: ours / best peer time, below 1 is faster)"
    for mode in "$@"; do
        for what in big-get big-put small-get small-put; do
            selected "$what" || continue
            line=$(printf '%-5s %-10s' "$mode" "$what")
            best=""
            for who in "${peers[@]}"; do
                s=${seconds[$who/$mode/$what]:-}
                if [ -z "$s" ]; then line+=$(printf ' %6s=%-10s' "$who" "failed"); continue; fi
                if [ "${what%%-*}" = big ]; then
                    v=$(python3 -c "print(f'{$big_mib/$s:.0f}MiB/s')")
                else
                    v=$(python3 -c "print(f'{$s*1000/$small_count:.2f}ms')")
                fi
                line+=$(printf ' %6s=%-10s' "$who" "$v")
                if [ "$who" != ours ]; then
                    if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $s < $best else 1)"; then best=$s; fi
                fi
            done
            o=${seconds[ours/$mode/$what]:-}
            if [ -n "$o" ] && [ -n "$best" ]; then line+=$(python3 -c "print(f'  ratio {$o/$best:.2f}')"); fi
            echo "$line"
        done
    done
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

# vsftpd on 127.0.0.1:PORT serving $work/root to the test account, plain or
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
local_root=$work/root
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

transfer_start_both_vsftpd() {  # the plain server and the TLS one over $work/root -> $plain_port, $tls_port
    chmod 755 "$work"
    chown -R "$user" "$work/root"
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
