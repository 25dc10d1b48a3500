#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what a support person's
# `make install` leaves: exactly the program, its menu entry and its icons; an
# entry desktop-file-validate accepts; and the entry's command starting the
# program on the per-user data folder, not on the folder it was started from.
#
#   test_install.sh <build folder>
set -euo pipefail

build=$1
scratch=$(mktemp -d)
program_pid=
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A prefix other than the configured one: the entry must follow the prefix the
# install used, and DESTDIR must stay out of it.
prefix=/opt/xiuhe-check
destdir=$scratch/stage
DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$destdir$prefix

sizes=(16 22 24 32 48 64 128 256)
expected=(
    "bin/xiuhe-birthcert"
    "share/applications/xiuhe-birthcert.desktop"
    "share/icons/hicolor/scalable/apps/xiuhe-birthcert.svg"
)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/xiuhe-birthcert.png")
done

# Nothing else: no libraries, tests, headers or tools came along.
actual=$(cd "$destdir" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
wanted=$(printf "${prefix#/}/%s\n" "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
    fail "installed files differ from the expected list (- expected, + installed)"
fi

[ -x "$installed/bin/xiuhe-birthcert" ] || fail "the program is not executable"

# Each PNG is the size its folder names (width and height from the PNG header).
png_side() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))" \
        "$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}
for size in "${sizes[@]}"; do
    png=$installed/share/icons/hicolor/${size}x${size}/apps/xiuhe-birthcert.png
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$png is no PNG"
    [ "$(png_side "$png")" = "$size $size" ] || fail "$png is $(png_side "$png"), not ${size}x${size}"
done

entry=$installed/share/applications/xiuhe-birthcert.desktop
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (make deps installs it)"
validation=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate: $validation"

field() { sed -n "s/^$1=//p" "$entry"; }
[ "$(field Name)" = "岫禾出生医学证明管理系统" ] || fail "Name is '$(field Name)'"
[ -n "$(field GenericName)" ] || fail "no GenericName"
[ "$(field Categories)" = "Office;" ] || fail "Categories is '$(field Categories)'"
[ "$(field Icon)" = "xiuhe-birthcert" ] || fail "Icon is '$(field Icon)'"
[ "$(field Exec)" = "$prefix/bin/xiuhe-birthcert --user-data" ] || fail "Exec is '$(field Exec)'"

# Start the program as the menu does, through the entry's own command line,
# from an unrelated folder: it must make its data in the per-user folder.
read -r -a exec_line <<<"$(field Exec)"
home=$scratch/home
elsewhere=$scratch/elsewhere
mkdir -p "$home" "$elsewhere"
(
    cd "$elsewhere"
    exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/share" QT_QPA_PLATFORM=offscreen \
        "$destdir${exec_line[0]}" "${exec_line[@]:1}"
) >"$scratch/program.log" 2>&1 &
program_pid=$!

data=$home/share/xiuhe-birthcert/data
for _ in $(seq 600); do
    [ -s "$data/sj.kx" ] && [ -s "$data/mr.kx" ] && [ -s "$data/id.kx" ] && [ -s "$data/yh.kx" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended at once: $(cat "$scratch/program.log")"
    sleep 0.1
done
[ -s "$data/yh.kx" ] || fail "no data files in $data after a minute"
[ -f "$home/share/xiuhe-birthcert/xiuhe-birthcert.ini" ] || fail "no settings file beside $data"
# Still running: it waits at the login window.
kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$scratch/program.log")"
[ -z "$(ls -A "$elsewhere")" ] || fail "the program wrote into the folder it was started from"

echo "install check passed: ${#expected[@]} files under $prefix"
