#!/usr/bin/env bash
# Kills a program saving certificates with their audit entries and draining
# them from the register's outbox into the trail (SIGKILL, at random moments,
# in a save or in a drain) and checks after each kill that every change in
# the register has its entry exactly once, waiting in the outbox or in the
# trail, and every entry its change, with the trail's hash chain intact.
# Not part of `make test`.
# Usage: bench/audit_kill.sh [trials]   (default 120)
set -euo pipefail

trials=${1:-120}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build}

cmake --build "$build_dir" --target audit_kill_driver >/dev/null
driver=$build_dir/bench/audit_kill_driver

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

split=0
saved=0
waiting_trials=0
drain_kills=0
for ((trial = 1; trial <= trials; ++trial)); do
    rm -rf "$work/trial"
    mkdir "$work/trial"
    "$driver" prepare "$work/trial"
    "$driver" save "$work/trial" 2>/dev/null &
    pid=$!
    # Anywhere from the start to a second and a half of saving.
    delay_ns=$(( (RANDOM * 32768 + RANDOM) % 1500000000 + 5000000 ))
    sleep "$(printf '%d.%09d' $((delay_ns / 1000000000)) $((delay_ns % 1000000000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if result=$("$driver" check "$work/trial"); then
        read -r _ changes waiting in_drain <<<"$result"
        saved=$((saved + changes))
        drain_kills=$((drain_kills + in_drain))
        if [ "$waiting" -gt 0 ]; then
            waiting_trials=$((waiting_trials + 1))
        fi
    else
        split=$((split + 1))
        echo "trial $trial: $result (killed after ${delay_ns}ns)" >&2
    fi
done

echo "audited changes kept over all trials: $saved"
echo "trials that left entries waiting in the outbox: $waiting_trials"
echo "trials killed inside a drain: $drain_kills"
echo "audit_kill_trials: $trials, split_or_damaged: $split"
[ "$split" -eq 0 ]
