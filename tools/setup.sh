#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones),
# then configures and builds one preset. Usage: tools/setup.sh [preset]
# Installing goes through sudo when not root; without sudo the script prints
# the apt-get line to run as root and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"

packages=(
  build-essential cmake ninja-build pkg-config clang
  libsdl2-dev libsdl2-mixer-dev libpng-dev libfreetype-dev zlib1g-dev
  libtinyxml2-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  libjpeg62-turbo-dev openjdk-17-jdk-headless
  fonts-wqy-microhei fonts-dejavu-core python3-pil
  xvfb xdotool
  imagemagick sox lame librsvg2-bin
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "tools/setup.sh: these Debian packages are missing and installing them needs root;" >&2
      echo "run this as root, then run tools/setup.sh again:" >&2
      echo "" >&2
      echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
