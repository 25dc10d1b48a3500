#!/usr/bin/env bash
# Fuzzes the backup archive reader with libFuzzer for a bounded time.
# Usage: tests/fuzz/run_archive_fuzz.sh [seconds]   (default 300)
# Needs clang with libFuzzer (Debian: clang). Not part of `make test`.
set -euo pipefail

seconds=${1:-300}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
"$source_dir/scripts/install-deps.sh" clang
corpus=$build_dir/archive-corpus
findings=$build_dir/archive-findings

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DXIUHE_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j "${JOBS:-2}" --target archive_reader_fuzzer archive_seed_writer

mkdir -p "$corpus" "$findings"
"$build_dir/tests/fuzz/archive_seed_writer" "$corpus"

echo "fuzzing the archive reader for ${seconds}s"
start=$(date +%s)
status=0
"$build_dir/tests/fuzz/archive_reader_fuzzer" "$corpus" \
    -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 -timeout=10 \
    -artifact_prefix="$findings/" -print_final_stats=1 || status=$?
end=$(date +%s)
found=$(find "$findings" -type f | wc -l)
echo "archive_fuzz_seconds: $((end - start)), corpus_files: $(find "$corpus" -type f | wc -l), findings: $found"
exit $status
