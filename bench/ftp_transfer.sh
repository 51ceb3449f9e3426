#!/usr/bin/env bash
# Transfers through our FTP client beside curl and lftp, against vsftpd on
# loopback: one 1 GiB file and 1,000 files of 4 KiB in one session, down and
# up, passive mode, plain and with protected data connections (explicit TLS).
# Prints each client's wall and CPU (user + system) seconds per run, their
# spread and medians, and the ratios of our medians to the best peer's. The
# clients take turns, every transfer runs --repeat times (5), as the
# machine's other work makes single runs noisy; a run that took more than
# 30 s is not repeated (its client is far off anyway).
# Beside each plain download, its ceiling: the same login and RETR from the
# same server read by a bare receiver ("bare": ftpbench bare-get, a socket
# whose bytes go into the file and nothing else), and ours as a share of its
# speed, for the whole run and for the transfer alone (after the login).
# The servers run on a CPU of their own, the clients on the others.
#   BUILD_DIR=build-bench bench/ftp_transfer.sh [--big-mib N] [--small N] [--repeat N] [--ours-only]
#       [--only big-get,big-put,small-get,small-put] [--modes plain,tls] [--before OTHER-FTPBENCH]
# CLIENT_WRAP runs ours and the bare receiver under a tool (e.g. "perf record -g -o FILE --").
# Needs root (vsftpd logs in to the local test account of scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
big_mib=1024
small_count=1000
peers=(ours curl lftp bare)
repeat=5
label=ftp_transfer.sh
. "$root/bench/transfer_common.sh"
transfer_options "$@"

transfer_client ftpbench
transfer_require_root vsftpd

# The peers (and python3 for the helpers below), installed here only: the
# tests do not need them.
missing=()
for p in curl lftp python3; do command -v "$p" >/dev/null || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null >/dev/null
fi

transfer_workdir ftpbench
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# ---- certificates: a CA and a server certificate for 127.0.0.1
transfer_certificates

# ---- vsftpd: one plain server, one with explicit TLS required for logins and data
mkdir -p "$work/empty" "$work/root/in" "$work/root/out" "$work/local"
transfer_start_both_vsftpd
transfer_pin_servers "${pids[@]}"

# ---- data
echo "preparing ${big_mib} MiB and ${small_count} x 4 KiB files"
# Random data, not a sparse file: the pages of a hole are all one zero page,
# always in the cache, which a real file's are not.
head -c "${big_mib}M" /dev/urandom > "$work/local/big.bin"
cp "$work/local/big.bin" "$work/root/out/big.bin"
mkdir -p "$work/root/out/small" "$work/local/small"
python3 - "$work/root/out/small" "$work/local/small" "$small_count" <<'PY'
import os, sys
for d in sys.argv[1:3]:
    for i in range(int(sys.argv[3])):
        with open(os.path.join(d, "f%04d.dat" % i), "wb") as f:
            f.write(os.urandom(4096))
PY
chown -R "$user" "$work/root"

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
    ours/big-get)   ${CLIENT_WRAP:-} "$client" "${ours[@]}" get out/big.bin "$work/got/big.bin" ;;
    curl/big-get)   curl "${curls[@]}" -o "$work/got/big.bin" "ftp://127.0.0.1:$port/out/big.bin" ;;
    lftp/big-get)   lftp_cmd "get out/big.bin -o $work/got/big.bin" ;;
    ours/big-put)   ${CLIENT_WRAP:-} "$client" "${ours[@]}" put "$work/local/big.bin" in/big.bin ;;
    curl/big-put)   curl "${curls[@]}" -T "$work/local/big.bin" "ftp://127.0.0.1:$port/in/big.bin" ;;
    lftp/big-put)   lftp_cmd "put $work/local/big.bin -o in/big.bin" ;;
    ours/small-get) ${CLIENT_WRAP:-} "$client" "${ours[@]}" get-dir out/small "$work/got" ;;
    curl/small-get) curl "${curls[@]}" -K "$curl_down" ;;
    lftp/small-get) lftp_cmd "mirror --parallel=1 out/small $work/got/small" ;;
    bare/big-get)   ${CLIENT_WRAP:-} "$client" "${bares[@]}" bare-get out/big.bin "$work/got/big.bin" ;;
    bare/small-get) ${CLIENT_WRAP:-} "$client" "${bares[@]}" bare-get-dir out/small "$work/got" ;;
    ours/small-put) ${CLIENT_WRAP:-} "$client" "${ours[@]}" put-dir "$work/local/small" in ;;
    curl/small-put) curl "${curls[@]}" -K "$curl_up" ;;
    lftp/small-put) lftp_cmd "mirror -R --parallel=1 $work/local/small in/small" ;;
    esac
}

# The bare receiver reads plain downloads only.
applies() { [ "$1" != bare ] || { [ "$mode" = plain ] && [[ "$2" == *-get ]]; }; }

before_run() {
    rm -rf "$work/got" "$work/root/in"/*
    mkdir -p "$work/got"
}

for mode in ${modes:-plain tls}; do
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
    bares=(--host 127.0.0.1 --user "$user" --password-file "$password_file" --port "$port")
    ours=(--host 127.0.0.1 --user "$user" --password-file "$password_file" "${ours[@]}")
    curls=(-s -S --user "$user:$password" "${curls[@]}")
    curl_down=$(curl_list down $mode)
    curl_up=$(curl_list up $mode)
    echo "== $mode"
    for what in big-get big-put small-get small-put; do measure "$mode" "$what"; done
done

summary ${modes:-plain tls}
