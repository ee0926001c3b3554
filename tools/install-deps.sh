#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when something is missing.
set -euo pipefail
# One group a line, so that changes to one need not touch the others.
packages=(
  cmake make g++ clang lld pkg-config python3 binutils        # build, the DOS reader, the build's own checks
  libgtest-dev libgmock-dev libbenchmark-dev                   # tests and benchmarks
  libavcodec-dev libavformat-dev                               # FFmpeg's ILBM decoder, a benchmark peer
  libsdl2-dev libsdl2-image-dev libpng-dev zlib1g-dev          # window, screenshots
  libimagequant-dev netpbm                                     # blpack's converters, reference decodes
  tidy                                                         # HTML validation of blpack export
  xvfb xauth xdotool evilwm                                    # the window under a virtual X server, driven
  dosbox                                                       # the DOS reader proved on another emulator
  emscripten chromium                                          # the web page (make web) and its test in a browser
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
