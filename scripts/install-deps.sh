#!/usr/bin/env bash
# Installs what the builds and tests need on Debian 12, with apt-get (root).
#   scripts/install-deps.sh [native] [fuzz] [win32]     (no argument: all)
#  native  compilers, CMake, GoogleTest, Google Benchmark, zlib, libpng,
#          libsndfile, libebur128, CLI11, FreeType and the DejaVu fonts (the
#          window's text), pixman (the blend benchmark's yardstick) (the
#          native machine, corvane-host, tests, benchmarks)
#  fuzz    clang with libFuzzer and lld
#  win32   the mingw-w64 i686 cross compilers, the mingw zlib, dpkg-dev (the
#          libpng, libsndfile and libebur128 source packages), CLI11 (header
#          only), wine (32-bit), Xvfb, clang and lld (the MSVC-mode test host),
#          xdotool, xwd (x11-apps) and xwininfo (x11-utils): real input to
#          the mixer window and screenshots of it
# Packages already installed are not fetched again; with everything in
# place nothing is done.
set -euo pipefail

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(native fuzz win32)

packages=()
need_i386=false
for group in "${groups[@]}"; do
  case "$group" in
  native)
    packages+=(build-essential cmake pkg-config libgtest-dev googletest libbenchmark-dev
               zlib1g-dev libpng-dev libsndfile1-dev libebur128-dev libcli11-dev
               libfreetype-dev fonts-dejavu-core libpixman-1-dev)
    ;;
  fuzz)
    packages+=(clang lld libclang-rt-14-dev)
    ;;
  win32)
    packages+=(cmake g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix libz-mingw-w64-dev
               binutils-mingw-w64-i686 dpkg-dev googletest libcli11-dev clang lld xvfb xauth wine wine32:i386
               xdotool x11-apps x11-utils)
    need_i386=true
    ;;
  *)
    echo "install-deps: unknown group $group (native, fuzz, win32)" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything for ${groups[*]} is installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages ${missing[*]}; run as root to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if $need_i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
# wine comes with what it recommends (fonts, the X extensions its display
# driver uses), as on the machines the tests were written on; the rest
# without.
plain=()
with_recommends=()
for p in "${missing[@]}"; do
  case "$p" in
  wine | wine32:i386) with_recommends+=("$p") ;;
  *) plain+=("$p") ;;
  esac
done
echo "install-deps: installing ${missing[*]}"
apt-get update -qq
if [ ${#plain[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends "${plain[@]}" >/dev/null
fi
if [ ${#with_recommends[@]} -gt 0 ]; then
  apt-get install -y -qq "${with_recommends[@]}" >/dev/null
fi
echo "install-deps: done"
