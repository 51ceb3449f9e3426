#!/usr/bin/env bash
# Transfers through our FTP client beside curl and lftp, against vsftpd on
# loopback: one 1 GiB file and 1,000 files of 4 KiB in one session, down and
# up, passive mode, plain and with protected data connections (explicit TLS).
# Prints seconds per run and the ratio of our time to the best peer's. The
# clients take turns, every transfer runs --repeat times (5) and counts its
# best run, as the machine's other work makes single runs noisy; a run that
# took more than 30 s is not repeated (its client is far off anyway).
#   BUILD_DIR=build-bench bench/ftp_transfer.sh [--big-mib N] [--small N] [--repeat N] [--ours-only]
# Needs root (vsftpd logs in to the local test account of scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build-bench}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
big_mib=1024
small_count=1000
peers=(ours curl lftp)
repeat=5
while [ $# -gt 0 ]; do
    case "$1" in
        --big-mib) big_mib=$2; shift ;;
        --small) small_count=$2; shift ;;
        --ours-only) peers=(ours) ;;
        --repeat) repeat=$2; shift ;;
        *) echo "ftp_transfer.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

client="$build/bench/ftpbench"
[ -x "$client" ] || { echo "ftp_transfer.sh: $client is missing (scripts/test --bench builds it)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "ftp_transfer.sh: runs as root (vsftpd)" >&2; exit 1; }
user=dalkomtest
password_file=/etc/dalkom-test/password
[ -s "$password_file" ] || { echo "ftp_transfer.sh: run scripts/setup first (test account)" >&2; exit 1; }
password=$(cat "$password_file")

# The peers (and python3 for the helpers below), installed here only: the
# tests do not need them.
missing=()
for p in curl lftp python3; do command -v "$p" >/dev/null || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null >/dev/null
fi

# Files live in memory (tmpfs) when there is room: the write-back of the
# previous run's gigabyte to a slow disk would otherwise decide the figures.
if [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)" -gt $(( (big_mib * 4 + 1024) * 1024 )) ] 2>/dev/null; then
    work=$(mktemp -d /dev/shm/ftpbench.XXXXXX)
else
    work=$(mktemp -d /tmp/ftpbench.XXXXXX)
fi
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# ---- certificates: a CA and a server certificate for 127.0.0.1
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

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# ---- vsftpd: one plain server, one with explicit TLS required for logins and data
mkdir -p "$work/empty" "$work/root/in" "$work/root/out" "$work/local"
chmod 755 "$work"
chown -R "$user" "$work/root"
start_vsftpd() {  # name port tls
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
    echo "ftp_transfer.sh: vsftpd did not start" >&2
    exit 1
}
plain_port=$(free_port)
start_vsftpd plain "$plain_port" plain
tls_port=$(free_port)
start_vsftpd tls "$tls_port" tls

# ---- data
echo "preparing ${big_mib} MiB and ${small_count} x 4 KiB files"
truncate -s "${big_mib}M" "$work/root/out/big.bin"
truncate -s "${big_mib}M" "$work/local/big.bin"
mkdir -p "$work/root/out/small" "$work/local/small"
python3 - "$work/root/out/small" "$work/local/small" "$small_count" <<'PY'
import os, sys
for d in sys.argv[1:3]:
    for i in range(int(sys.argv[3])):
        with open(os.path.join(d, "f%04d.dat" % i), "wb") as f:
            f.write(os.urandom(4096))
PY
chown -R "$user" "$work/root"

now() { date +%s.%N; }
declare -A seconds

curl_list() {  # direction mode -> a -K file for all small files over one connection
    local f="$work/curl-$1-$2.cfg" scheme_port
    : > "$f"
    if [ "$2" = plain ]; then scheme_port="ftp://127.0.0.1:$plain_port"; else scheme_port="ftp://127.0.0.1:$tls_port"; fi
    for name in $(ls "$work/local/small"); do
        if [ "$1" = down ]; then
            printf 'url = "%s/out/small/%s"\noutput = "%s/got/%s"\n' "$scheme_port" "$name" "$work" "$name" >> "$f"
        else
            printf 'upload-file = "%s/local/small/%s"\nurl = "%s/in/%s"\n' "$work" "$name" "$scheme_port" "$name" >> "$f"
        fi
    done
    echo "$f"
}

lftp_cmd() { lftp -u "$user,$password" -e "set ftp:passive-mode yes; $lftp_set $1; bye" "127.0.0.1:$port"; }

job() {  # who what: one transfer in the current mode
    case "$1/$2" in
    ours/big-get)   "$client" "${ours[@]}" get out/big.bin "$work/got/big.bin" ;;
    curl/big-get)   curl "${curls[@]}" -o "$work/got/big.bin" "ftp://127.0.0.1:$port/out/big.bin" ;;
    lftp/big-get)   lftp_cmd "get out/big.bin -o $work/got/big.bin" ;;
    ours/big-put)   "$client" "${ours[@]}" put "$work/local/big.bin" in/big.bin ;;
    curl/big-put)   curl "${curls[@]}" -T "$work/local/big.bin" "ftp://127.0.0.1:$port/in/big.bin" ;;
    lftp/big-put)   lftp_cmd "put $work/local/big.bin -o in/big.bin" ;;
    ours/small-get) "$client" "${ours[@]}" get-dir out/small "$work/got" ;;
    curl/small-get) curl "${curls[@]}" -K "$curl_down" ;;
    lftp/small-get) lftp_cmd "mirror --parallel=1 out/small $work/got/small" ;;
    ours/small-put) "$client" "${ours[@]}" put-dir "$work/local/small" in ;;
    curl/small-put) curl "${curls[@]}" -K "$curl_up" ;;
    lftp/small-put) lftp_cmd "mirror -R --parallel=1 $work/local/small in/small" ;;
    esac
}

measure() {  # mode what: the clients take turns, so that a busy moment of the
             # machine hits them alike; each keeps its best run
    local mode=$1 what=$2 who t0 t1 s key
    local -A best=() all=() stop=()
    for _ in $(seq "$repeat"); do
        for who in "${peers[@]}"; do
            [ -n "${stop[$who]:-}" ] && continue
            rm -rf "$work/got" "$work/root/in"/*
            mkdir -p "$work/got"
            t0=$(now)
            if ! job "$who" "$what" >"$work/run.log" 2>&1; then
                echo "  $who/$mode/$what FAILED:"; sed 's/^/    /' "$work/run.log" | tail -5
                stop[$who]=1
                continue
            fi
            t1=$(now)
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
        printf '  %-28s %8s s   (runs:%s)\n' "$key" "${best[$who]}" "${all[$who]}"
    done
}

for mode in plain tls; do
    if [ $mode = plain ]; then
        port=$plain_port
        ours=(--port "$port")
        curls=()
        lftp_set="set ftp:ssl-allow no;"
    else
        port=$tls_port
        ours=(--port "$port" --tls --ca "$work/ca.pem")
        # TLS 1.2 for all, as our client speaks it; curl's TLS 1.3 data
        # connections also fail vsftpd's session-reuse check (522).
        curls=(--ssl-reqd --cacert "$work/ca.pem" --tls-max 1.2)
        lftp_set="set ftp:ssl-force yes; set ftp:ssl-protect-data yes; set ssl:ca-file $work/ca.pem;"
        lftp_set+=" set ssl:priority NORMAL:-VERS-TLS1.3;"
    fi
    ours=(--host 127.0.0.1 --user "$user" --password-file "$password_file" "${ours[@]}")
    curls=(-s -S --user "$user:$password" "${curls[@]}")
    curl_down=$(curl_list down $mode)
    curl_up=$(curl_list up $mode)
    echo "== $mode"
    for what in big-get big-put small-get small-put; do measure "$mode" "$what"; done
done

echo "== summary (big: MiB/s; small: ms per file; ratio: ours / best peer time, below 1 is faster)"
for mode in plain tls; do
    for what in big-get big-put small-get small-put; do
        line=$(printf '%-5s %-10s' "$mode" "$what")
        best=""
        for who in ours curl lftp; do
            [[ " ${peers[*]} " == *" $who "* ]] || continue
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
