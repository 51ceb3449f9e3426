#!/usr/bin/env bash
# Transfers through our SFTP component beside OpenSSH's sftp (batch mode) and
# curl (sftp://, libssh2), against OpenSSH's sshd on loopback: one 1 GiB file
# and 1,000 files of 4 KiB in one session, down and up. Prints each client's
# wall and CPU (user + system, ssh's included for sftp) seconds per run, their
# spread and medians, and the ratios of our medians to the best peer's. The
# clients take turns, every transfer runs --repeat times (3), as the
# machine's other work makes single runs noisy; a run that took more than
# 30 s is not repeated. Every result is checked against the source's SHA-256
# (outside the timing).
#   BUILD_DIR=build-bench bench/sftp_transfer.sh [--big-mib N] [--small N] [--repeat N] [--ours-only]
#       [--only big-get,big-put,small-get,small-put] [--before OTHER-SFTPBENCH]
# Needs root (sshd logs in to the local test account of scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
big_mib=1024
small_count=1000
peers=(ours sftp curl)
repeat=3
label=sftp_transfer.sh
. "$root/bench/transfer_common.sh"
transfer_options "$@"

transfer_client sftpbench
transfer_require_root sshd
for p in sshd sftp ssh-keygen curl python3; do
    command -v "$p" >/dev/null || [ -x "/usr/sbin/$p" ] ||
        { echo "sftp_transfer.sh: $p is missing (scripts/setup installs it)" >&2; exit 1; }
done

transfer_workdir sftpbench
sshd_pid=
cleanup() {
    [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

# ---- sshd on loopback: password logins for ours and curl, a key for sftp's batch mode
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
chmod 644 "$work/authorized_keys"
fingerprint=$(ssh-keygen -l -E sha256 -f "$work/host_key.pub" | cut -d' ' -f2)
port=$(free_port)
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/host_key.pub")" > "$work/known_hosts"
cat > "$work/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile none
UsePAM no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication yes
AuthorizedKeysFile $work/authorized_keys
StrictModes no
AllowUsers $user
Subsystem sftp internal-sftp
MaxStartups 100
CONF
mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
sshd_pid=$!
for _ in $(seq 200); do
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
    sleep 0.02
done

# ---- data: random, so that a client that loses or reorders blocks is caught
echo "preparing ${big_mib} MiB and ${small_count} x 4 KiB files"
mkdir -p "$work/root/out/small" "$work/root/in" "$work/local/small" "$work/got"
head -c "$((big_mib * 1024 * 1024))" /dev/urandom > "$work/root/out/big.bin"
ln "$work/root/out/big.bin" "$work/local/big.bin"
python3 - "$work/root/out/small" "$work/local/small" "$small_count" <<'PY'
import os, sys
for d in sys.argv[1:3]:
    for i in range(int(sys.argv[3])):
        with open(os.path.join(d, "f%04d.dat" % i), "wb") as f:
            f.write(os.urandom(4096))
PY
chown -R "$user" "$work/root" "$work/local" "$work/got"
big_sum=$(sha256sum < "$work/root/out/big.bin")
small_sums() { (cd "$1" && sha256sum -- * | sha256sum); }
small_down_sum=$(small_sums "$work/root/out/small")
small_up_sum=$(small_sums "$work/local/small")

r="$work/root"
ours=(--host 127.0.0.1 --port "$port" --user "$user" --password-file "$password_file"
      --fingerprint "$fingerprint")
sftp_cmd() {  # batch commands on stdin
    sftp -q -b - -P "$port" -i "$work/user_key" -o UserKnownHostsFile="$work/known_hosts" \
        -o StrictHostKeyChecking=yes -o BatchMode=yes "$user@127.0.0.1"
}
curls=(-s -S --user "$user:$password" --hostpubsha256 "${fingerprint#SHA256:}")
curl_list() {  # direction -> a -K file for all small files over one connection
    local f="$work/curl-$1.cfg"
    : > "$f"
    for name in $(ls "$work/local/small"); do
        if [ "$1" = down ]; then
            printf 'url = "sftp://127.0.0.1:%s%s/out/small/%s"\noutput = "%s/got/%s"\n' "$port" "$r" "$name" "$work" "$name" >> "$f"
        else
            printf 'upload-file = "%s/local/small/%s"\nurl = "sftp://127.0.0.1:%s%s/in/%s"\n' "$work" "$name" "$port" "$r" "$name" >> "$f"
        fi
    done
    echo "$f"
}
curl_down=$(curl_list down)
curl_up=$(curl_list up)

job() {  # who what
    case "$1/$2" in
    ours/big-get)   "$client" "${ours[@]}" get "$r/out/big.bin" "$work/got/big.bin" ;;
    sftp/big-get)   echo "get $r/out/big.bin $work/got/big.bin" | sftp_cmd ;;
    curl/big-get)   curl "${curls[@]}" -o "$work/got/big.bin" "sftp://127.0.0.1:$port$r/out/big.bin" ;;
    ours/big-put)   "$client" "${ours[@]}" put "$work/local/big.bin" "$r/in/big.bin" ;;
    sftp/big-put)   echo "put $work/local/big.bin $r/in/big.bin" | sftp_cmd ;;
    curl/big-put)   curl "${curls[@]}" -T "$work/local/big.bin" "sftp://127.0.0.1:$port$r/in/big.bin" ;;
    ours/small-get) "$client" "${ours[@]}" get-dir "$r/out/small" "$work/got" ;;
    sftp/small-get) echo "get $r/out/small/* $work/got/" | sftp_cmd ;;
    curl/small-get) curl "${curls[@]}" -K "$curl_down" ;;
    ours/small-put) "$client" "${ours[@]}" put-dir "$work/local/small" "$r/in" ;;
    sftp/small-put) echo "put $work/local/small/* $r/in/" | sftp_cmd ;;
    curl/small-put) curl "${curls[@]}" -K "$curl_up" ;;
    esac
}

check() {  # what: the result matches its source
    case "$1" in
    big-get)   [ "$(sha256sum < "$work/got/big.bin")" = "$big_sum" ] ;;
    big-put)   [ "$(sha256sum < "$r/in/big.bin")" = "$big_sum" ] ;;
    small-get) [ "$(small_sums "$work/got")" = "$small_down_sum" ] ;;
    small-put) [ "$(small_sums "$r/in")" = "$small_up_sum" ] ;;
    esac
}

before_run() { rm -rf "$work/got"/* "$r/in"/*; }

echo "== sftp"
for what in $(transfers); do measure sftp "$what"; done
summary sftp
