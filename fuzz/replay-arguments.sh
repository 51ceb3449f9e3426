#!/usr/bin/env bash
# The replay's arguments: a file is one seed, a folder gives its files,
# --all counts wherever it stands, and what cannot be read is refused.
#   replay-arguments.sh REPLAY_PROGRAM SEED_FILE
set -u
replay=$1
seed=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/nested/inner"
cp "$seed" "$work/seeds/a"
cp "$seed" "$work/seeds/b"
failed=0

# description, exit code, text the output must hold, arguments
check() {
    local what=$1 code=$2 text=$3
    shift 3
    local out got
    out=$("$replay" "$@" 2>&1)
    got=$?
    if [ "$got" = "$code" ] && grep -qF -- "$text" <<<"$out"; then
        echo "ok: $what"
    else
        echo "FAILED: $what: exit $got (expected $code); output: $out"
        failed=1
    fi
}

check "a file is one seed" 0 "1 seed, " "$seed"
check "a folder gives its files" 0 "2 seeds, " "$work/seeds"
check "files and folders together" 0 "3 seeds, " "$work/seeds" "$seed"
check "--all after the seeds" 0 "1 seed, 20000 of 20000 generated inputs: no failure" "$seed" --all
check "--all before the seeds" 0 "1 seed, 20000 of 20000 generated inputs: no failure" --all "$seed"
check "a missing file" 2 "cannot read $work/missing: No such file or directory" "$work/missing"
check "a folder in the seed folder" 2 "cannot read $work/nested/inner: Is a directory" "$work/nested"
check "an unknown option" 2 "unknown option --al" --al "$seed"
exit $failed
