#!/usr/bin/env bash
# Kills the program's restore with SIGKILL at random moments and checks, after
# the recovery that start-up runs, that data holds either the complete old set
# or the complete new set of files, each record file passing
# PRAGMA integrity_check. Not part of `make test`.
# Usage: bench/restore_kill.sh [trials] [records]   (defaults 120 and 20000)
set -euo pipefail

trials=${1:-120}
records=${2:-20000}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build}

cmake --build "$build_dir" --target restore_kill_driver >/dev/null
driver=$build_dir/bench/restore_kill_driver

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$driver" prepare "$work" "$records"

# The two acceptable outcomes: the old set, and the set an undisturbed restore gives.
cp -a "$work/old" "$work/reference"
"$driver" restore "$work/reference" "$work/new.cssj"
"$driver" manifest "$work/old/data" >"$work/old.manifest"
"$driver" manifest "$work/reference/data" >"$work/new.manifest"
if cmp -s "$work/old.manifest" "$work/new.manifest"; then
    echo "the backup equals the old data; nothing to tell apart" >&2
    exit 2
fi

# How long an undisturbed restore takes, so the kills spread over all of it.
cp -a "$work/old" "$work/timing"
start=$(date +%s%N)
"$driver" restore "$work/timing" "$work/new.cssj"
duration_ns=$(( $(date +%s%N) - start ))
rm -rf "$work/timing"

mixed=0
declare -A outcomes=()
for ((trial = 1; trial <= trials; ++trial)); do
    rm -rf "$work/trial"
    cp -a "$work/old" "$work/trial"
    # Half the kills anywhere in the run, half in its last third, where the
    # files are swapped.
    if ((trial % 2)); then
        delay_ns=$(( (RANDOM * 32768 + RANDOM) % (duration_ns * 12 / 10 + 1) ))
    else
        delay_ns=$(( duration_ns * 2 / 3 + (RANDOM * 32768 + RANDOM) % (duration_ns / 3 + 1) ))
    fi
    "$driver" restore "$work/trial" "$work/new.cssj" 2>/dev/null &
    pid=$!
    sleep "$(printf '%d.%09d' $((delay_ns / 1000000000)) $((delay_ns % 1000000000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true

    recovery=$("$driver" recover "$work/trial" 2>&1) || recovery="recovery failed: $recovery"
    if result=$("$driver" check "$work/trial/data" "$work/old.manifest" "$work/new.manifest"); then
        :
    else
        mixed=$((mixed + 1))
        echo "trial $trial: $result after $recovery (killed after ${delay_ns}ns)" >&2
    fi
    key="$result/$recovery"
    outcomes[$key]=$(( ${outcomes[$key]:-0} + 1 ))
done

echo "restore duration: $((duration_ns / 1000000)) ms, records: $records"
for key in "${!outcomes[@]}"; do
    echo "  ${outcomes[$key]} × data $key"
done
echo "restore_kill_trials: $trials, mixed_or_damaged: $mixed"
[ "$mixed" -eq 0 ]
