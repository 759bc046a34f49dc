#!/usr/bin/env bash
# Installs every Debian package Dorvanta needs to build, run and test.
# Does nothing when all of them are already present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    libsqlcipher-dev sqlcipher
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libfontconfig-dev libfreetype-dev
    fonts-liberation fonts-liberation2 fonts-dejavu-core
    locales
    clang libclang-rt-14-dev llvm-14 lld
    qpdf poppler-utils
    cups cups-client printer-driver-cups-pdf
    xdg-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
