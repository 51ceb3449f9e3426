#!/usr/bin/env bash
# The transfer engine's cycle beside lftp, against vsftpd on loopback: one
# cycle that receives and removes 1,000 files of 4 KiB, one that sends and
# archives 1,000 files (lftp: mirror --Remove-source-files, and mirror -R
# --Remove-source-files), plain and with protected data connections
# (explicit TLS). The clients take turns, --repeat runs each (3): each run's
# time, their spread and medians, and the ratios turn by turn. Then the real
# service's resident memory with 100 idle configurations, under
# dalkom-supervise, started --repeat times.
#   BUILD_DIR=build-bench bench/engine_transfer.sh [--small N] [--repeat N] [--ours-only]
#       [--before PROGRAM] [--modes plain,tls] [--only down,up] [--disk FOLDER]
# --disk FOLDER: the client's folders (the local ones, the engine's data
# folder with its journal, the log) in a new folder under FOLDER, on that
# folder's file system (a disk), instead of in memory (tmpfs). The server's
# files stay in memory: a partner's server is another machine, and on one
# disk the client's syncs would stall the server's own writes. Each run
# starts after the files it starts from reached the disk.
# The servers run on the last CPU the script may use, the clients on the
# others. ENGINE_WRAP runs the engine under a tool (e.g. "perf record -g -o
# FILE --").
# Needs root (vsftpd logs in to the local test account of scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
big_mib=0
small_count=1000
peers=(ours lftp)
repeat=3
label=engine_transfer.sh
. "$root/bench/transfer_common.sh"
disk=""
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --disk) disk=${2:?--disk needs a folder}; shift 2 ;;
        *) args+=("$1"); shift ;;
    esac
done
transfer_options "${args[@]}"

transfer_client enginebench
supervisor="$(dirname "$(dirname "$client")")/src/exchange/dalkom-supervise"
program="$(dirname "$(dirname "$client")")/src/app/Dalkom"
transfer_require_root vsftpd

missing=()
for p in lftp python3; do command -v "$p" >/dev/null || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null >/dev/null
fi

server_files=""
if [ -n "$disk" ]; then
    work=$(mktemp -d "$disk/enginebench.XXXXXX")
    server_files=$(mktemp -d /dev/shm/enginebench-server.XXXXXX)
    chmod 755 "$server_files"
    server_root=$server_files/root
else
    transfer_workdir enginebench
    server_root=$work/root
fi
# The file system's own name (stat -f says "ext2/ext3" for ext4 too).
fs_type() { findmnt -n -o FSTYPE -T "$1" 2>/dev/null | head -n1 | grep . || stat -f -c %T "$1"; }
echo "client's folders in $work: file system $(fs_type "$work"); the server's in $server_root:" \
    "$(fs_type "$(dirname "$server_root")"); load average $(cut -d' ' -f1-3 /proc/loadavg)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
    [ -z "$server_files" ] || rm -rf "$server_files"
}
trap cleanup EXIT
# The engine's settings (the key of the stored passwords) and data folder.
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME"

transfer_certificates

mkdir -p "$work/empty" "$server_root/out" "$server_root/in" "$work/local/up" "$work/got" "$work/arch" "$work/src"
transfer_start_both_vsftpd
transfer_pin_servers "${pids[@]}"

echo "preparing ${small_count} x 4 KiB files"
python3 - "$work/src" "$small_count" <<'PY'
import os, sys
for i in range(int(sys.argv[2])):
    with open(os.path.join(sys.argv[1], "f%04d.dat" % i), "wb") as f:
        f.write(os.urandom(4096))
PY

lftp_cmd() { lftp -u "$user,$password" -e "set ftp:passive-mode yes; $lftp_set $1; bye" "127.0.0.1:$port"; }

job() {  # who what: one cycle in the current mode
    case "$1/$2" in
    ours/down) ${ENGINE_WRAP:-} "$client" down "${ours[@]}" "$work/cfg/KonfigDalkom.xml" out "$work/got" ;;
    lftp/down) lftp_cmd "mirror --parallel=1 --Remove-source-files out $work/got" ;;
    ours/up)   ${ENGINE_WRAP:-} "$client" up "${ours[@]}" "$work/cfg/KonfigDalkom.xml" in "$work/local/up" "$work/arch" ;;
    lftp/up)   lftp_cmd "mirror -R --parallel=1 --Remove-source-files $work/local/up in" ;;
    esac
}

# Every run starts from the same files: in the remote folder for a download,
# in the local one for an upload ($what is the caller's).
before_run() {
    rm -rf "$work/got" "$work/arch" "$work/local/up" "$server_root/in" "$server_root/out" "$work/cfg"
    mkdir -p "$work/got" "$work/arch" "$work/local/up" "$server_root/in" "$server_root/out" "$work/cfg"
    if [ "$what" = down ]; then cp -a "$work/src/." "$server_root/out/"; else cp -a "$work/src/." "$work/local/up/"; fi
    chown -R "$user" "$server_root"
    # what the copy left to write back is not the run's to pay
    sync -f "$work"
}

# All files arrived and left their source.
check() {
    local left arrived
    if [ "$1" = down ]; then
        left=$(ls "$server_root/out" | wc -l)
        arrived=$(ls "$work/got" | wc -l)
    else
        left=$(ls "$work/local/up" | wc -l)
        arrived=$(ls "$server_root/in" | wc -l)
    fi
    [ "$left" -eq 0 ] && [ "$arrived" -eq "$small_count" ] ||
        { echo "  $1: $arrived arrived, $left left at the source" >&2; return 1; }
}

for mode in ${modes:-plain tls}; do
    if [ $mode = plain ]; then
        port=$plain_port
        ours=(--port "$port")
        lftp_set="set ftp:ssl-allow no;"
    else
        port=$tls_port
        ours=(--port "$port" --tls --ca "$work/ca.pem")
        lftp_set="set ftp:ssl-force yes; set ftp:ssl-protect-data yes; set ssl:ca-file $work/ca.pem;"
        lftp_set+=" set ssl:priority NORMAL:-VERS-TLS1.3;"
    fi
    ours=("${ours[@]}" --user "$user" --password-file "$password_file")
    echo "== $mode"
    for what in down up; do measure "$mode" "$what"; done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== summary (ms per file, medians; ratio: engine / lftp time, below 1 is faster: the median of the"
echo "   turns' ratios, each run of the engine over lftp's run of the same turn, and their spread)"
for mode in ${modes:-plain tls}; do
    for what in down up; do
        selected "$what" || continue
        line=$(printf '%-5s %-5s' "$mode" "$what")
        for who in "${peers[@]}"; do
            s=${medians[$who/$mode/$what]:-}
            if [ -z "$s" ]; then line+=$(printf ' %5s=%-8s' "$who" failed); continue; fi
            line+=$(printf ' %5s=%-8s' "$who" "$(python3 -c "print(f'{$s*1000/$small_count:.2f}ms')")")
        done
        o=${runs[ours/$mode/$what]:-}
        l=${runs[lftp/$mode/$what]:-}
        if [ -n "$o" ] && [ -n "$l" ]; then line+="  ratio $(paired_ratio "$o" "$l")"; fi
        echo "$line"
    done
done

# ---- the service's memory with 100 idle configurations
[ -x "$supervisor" ] && [ -x "$program" ] || { echo "$label: $supervisor or $program missing: no memory figure"; exit 0; }
idle=100
prog=$work/opt/dalkom
mkdir -p "$prog" "$work/units" "$work/run"
cp "$program" "$prog/"
[ -d "$(dirname "$program")/NET" ] && cp -r "$(dirname "$program")/NET" "$prog/"
"$client" idle "$prog/KonfigDalkom.xml" "$idle" "$work/units" "$prog/Dalkom"
export XDG_RUNTIME_DIR=$work/run
cycles() { cat "$prog"/QVLog/Dalkom/QVLogKlientFTP_*.txt 2>/dev/null | grep -a -c -F ": Koniec - Pobrano" || true; }
# Started --repeat times; each time read once every configuration's first
# cycle has ended.
rss=() hwm=() anon=() file=() shmem=()
for _ in $(seq "$repeat"); do
    rm -rf "$prog/QVLog"
    "$supervisor" --unit-folder "$work/units" --stop-timeout 30 DalkomService.service 2>"$work/supervisor.txt" &
    super_pid=$!
    pids+=("$super_pid")
    deadline=$((SECONDS + 60))
    while [ "$(cycles)" -lt $idle ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    service_pid=$(pgrep -P "$super_pid" | head -n1 || true)
    if [ -z "$service_pid" ] || [ "$(cycles)" -lt $idle ]; then
        echo "$label: the service did not run its $idle first cycles" >&2
        cat "$work/supervisor.txt" >&2
        exit 1
    fi
    status=$(cat "/proc/$service_pid/status")
    rss+=("$(awk '/^VmRSS/ {print $2}' <<<"$status")")
    hwm+=("$(awk '/^VmHWM/ {print $2}' <<<"$status")")
    anon+=("$(awk '/^RssAnon/ {print $2}' <<<"$status")")
    file+=("$(awk '/^RssFile/ {print $2}' <<<"$status")")
    shmem+=("$(awk '/^RssShmem/ {print $2}' <<<"$status")")
    threads=$(awk '/^Threads/ {print $2}' <<<"$status")
    kill -TERM "$super_pid"
    wait "$super_pid" 2>/dev/null || true
done
echo "== the service with $idle idle configurations (after each one's first cycle; $threads threads)"
echo "  VmRSS kB: $(spread "${rss[@]}" | sed 's/\.000//g')   (runs: ${rss[*]})"
echo "  VmHWM kB: $(spread "${hwm[@]}" | sed 's/\.000//g')   (runs: ${hwm[*]})"
# What the resident pages are: the process's own memory (heap, stacks,
# written data of the libraries), pages of mapped files (program and
# libraries, shared with every process that maps them), and the program's
# pages where its folder is in memory (tmpfs, as here).
echo "  of which anonymous kB: $(spread "${anon[@]}" | sed 's/\.000//g'), files: $(spread "${file[@]}" | sed 's/\.000//g'), shared memory: $(spread "${shmem[@]}" | sed 's/\.000//g')"
