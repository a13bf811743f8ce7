#!/usr/bin/env bash
# Installs the Debian 12 packages Tarvo needs. Does nothing when they are all present.
# Usage: scripts/install-deps.sh [run]
#   run           only what building and running Tarvo needs
#   no argument   also what testing, sanitizing, fuzzing, benchmarking and packaging need
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config
    zlib1g-dev libzstd-dev liblzma-dev libbz2-dev libpcre2-dev
    qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core
)
develop_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 clang-format libclang-rt-14-dev
    xvfb xauth locales desktop-file-utils appstream time
    libsimdjson-dev rapidjson-dev
    file dpkg-dev
    zstd xz-utils bzip2
)

case "${1:-}" in
    run) packages=("${run_packages[@]}") ;;
    "") packages=("${run_packages[@]}" "${develop_packages[@]}") ;;
    *) echo "usage: $0 [run]" >&2; exit 2 ;;
esac

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The value-text tests check a comma decimal separator under a German locale.
if [ "${1:-}" != run ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi
