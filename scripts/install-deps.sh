#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, and
# only those that are missing, so a second run costs nothing. Extra package
# names on the command line are added (the fuzz script asks for clang so).
set -euo pipefail

packages=(
    g++ cmake ninja-build make pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-pdf-dev
    libsqlite3-dev libzstd-dev libsodium-dev libpq-dev
    fonts-noto-cjk
    poppler-utils zstd sqlite3
    postgresql
    qt6-svg-dev desktop-file-utils
    qt6-translations-l10n
    libxlsxwriter-dev qt6-charts-dev libqt6opengl6-dev python3-openpyxl
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q </dev/null
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
