#!/usr/bin/env bash
# Installs the Debian packages Dorvanta needs. Does nothing when all of them are already present.
#   scripts/install-deps.sh          everything: building, running and testing (CI, scripts/test.sh)
#   scripts/install-deps.sh --run    only what building and running the program need (scripts/run.sh)
set -euo pipefail

# Building and running the program (libssl-dev: the start reads a journal's first page with the
# engine's own cipher library; libxcb1-dev: the screens watch the X server's word that one of
# their windows was destroyed).
run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev qt6-translations-l10n
    libsqlcipher-dev libssl-dev
    libfontconfig-dev libfreetype-dev zlib1g-dev
    fonts-liberation fonts-liberation2 fonts-dejavu-core
    xdg-utils
)
# The tests and benchmarks on top: GoogleTest and Google Benchmark, the sanitizer and fuzz builds
# (clang), Python for the unwind-table check and lld for that check's test (it links with lld the
# fault the check finds), the PDF checks, the private print server with its PDF printer, locales,
# and the X session of the screen tests that need a real window system (scripts/x-session.sh: a
# virtual X server, a window manager, the X test extension for their clicks and key presses,
# setxkbmap for the keyboard layouts they type with; Qt's xcb platform plugin and the libraries it
# needs come with qt6-base-dev's libqt6gui6), and strace, which kills the program's own writes at each
# sync and removal for the crash tests.
test_packages=(
    git sqlcipher python3
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    locales
    clang libclang-rt-14-dev llvm-14 lld
    qpdf poppler-utils
    cups cups-client printer-driver-cups-pdf
    xvfb openbox libxtst-dev x11-xkb-utils
    strace
)

case "${1:-}" in
    --run) packages=("${run_packages[@]}") ;;
    "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac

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
