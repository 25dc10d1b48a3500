#!/usr/bin/env bash
# The server benchmark on a throwaway PostgreSQL cluster on the loopback
# address, started here and stopped again however the run ends.
# Usage: bench/server_bench.sh BENCH_PROGRAM
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cluster=$here/../tests/server/pg_cluster.sh
state=$(mktemp -d)
trap '"$cluster" stop "$state" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT

"$cluster" start "$state" >/dev/null
"$cluster" run "$state" "$1"
