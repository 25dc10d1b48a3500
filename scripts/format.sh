#!/usr/bin/env bash
# Formats the C++ sources with the committed .clang-format, or with --check
# only reports the files that differ (exit 1), as the test suite does.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find app store server session platform record_form users query printing maintenance template export \
    data_check statistics audit ledger tests bench cmake desktop -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--check" ]; then
    clang-format --dry-run --Werror "${files[@]}"
else
    clang-format -i "${files[@]}"
fi
