#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Smeltwise need.
# Usage: scripts/install-deps.sh [run|test]   (test adds the tools of the quality checks)
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev coinor-libcbc-dev coinor-libclp-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  fonts-dejavu-core libxlsxwriter-dev)
if [[ "${1:-run}" == test ]]; then
  packages+=(clang libclang-rt-14-dev clang-format clang-tidy valgrind python3
    dpkg-dev lintian desktop-file-utils appstream xvfb xauth xdotool python3-openpyxl
    g++-mingw-w64-x86-64-posix)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
