#!/usr/bin/env bash
# Fuzzes backup archives with libFuzzer for a bounded time: the archive
# reader on archive bytes, or (record) restore and merge on mutated record
# files packed into archives.
# Usage: tests/fuzz/run_archive_fuzz.sh [seconds] [archive|record]   (default 300, archive)
# Needs clang with libFuzzer (Debian: clang). Not part of `make test`.
set -euo pipefail

seconds=${1:-300}
target=${2:-archive}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
"$source_dir/scripts/install-deps.sh" clang
case "$target" in
archive) fuzzer=archive_reader_fuzzer max_len=65536 ;;
record) fuzzer=record_file_fuzzer max_len=131072 ;;
*) echo "unknown target: $target" >&2; exit 2 ;;
esac
corpus=$build_dir/$target-corpus
findings=$build_dir/$target-findings

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DXIUHE_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j "${JOBS:-2}" --target "$fuzzer" archive_seed_writer

mkdir -p "$build_dir/archive-corpus" "$build_dir/record-corpus" "$findings"
"$build_dir/tests/fuzz/archive_seed_writer" "$build_dir/archive-corpus" "$build_dir/record-corpus"

echo "fuzzing ($target) for ${seconds}s"
start=$(date +%s)
status=0
"$build_dir/tests/fuzz/$fuzzer" "$corpus" \
    -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=60 \
    -artifact_prefix="$findings/" -print_final_stats=1 || status=$?
end=$(date +%s)
found=$(find "$findings" -type f | wc -l)
echo "${target}_fuzz_seconds: $((end - start)), corpus_files: $(find "$corpus" -type f | wc -l), findings: $found"
exit $status
