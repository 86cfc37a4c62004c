#!/usr/bin/env bash
# Installs what building, running and testing Velmora needs on Debian 12.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-tidy
  qt6-base-dev qt6-image-formats-plugins libgl-dev
  libgif-dev libsane-dev sane-utils
  libheif-dev libheif-examples
  xvfb xauth imagemagick poppler-utils
  desktop-file-utils
  libbenchmark-dev
  # Only the OpenCV modules the program uses (photo: inpainting): libopencv-dev
  # would bring every module and VTK. cmake/FindOpenCV.cmake finds them without it.
  libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev libopencv-photo-dev opencv-data
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
