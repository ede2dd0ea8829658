#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libgl1-mesa-dev libgl1-mesa-dri libglu1-mesa-dev libegl1 libegl-mesa0
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libopenjp2-7-dev
  libogg-dev libtheora-dev libvorbis-dev
  libsnappy-dev libpugixml-dev libyuv-dev liblua5.1-0-dev libtolua++5.1-dev lua5.1
  libgtest-dev libgmock-dev libbenchmark-dev ffmpeg
  python3-pil python3-numpy fonts-dejavu-core fonts-noto-color-emoji vorbis-tools
  xdg-utils xvfb libxtst6 openbox
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
