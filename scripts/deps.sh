#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  ccache
  clang
  libclang-rt-dev
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  zlib1g-dev
  libsdl2-dev
  libsdl2-mixer-dev
  libvorbis-dev
  libogg-dev
  libfluidsynth-dev
  timgm6mb-soundfont
  libpng-dev
  libjpeg62-turbo-dev
  libgif-dev
  libfreetype-dev
  libfontconfig-dev
  fonts-wqy-zenhei
  libssl-dev
  libpixman-1-dev
  libx11-dev
  dante-server
  tinyproxy-bin
  libnss-wrapper
  libcurl4-openssl-dev
  lighttpd
  python3-pyftpdlib
  xvfb
  xauth
  x11-utils
  libxtst-dev
  libwebkit2gtk-4.1-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
