#!/usr/bin/env bash
# Cross-builds libpng for the 32-bit Windows machine from Debian's own
# libpng1.6 source package and installs it into DEST (DEST/include,
# DEST/lib/libpng16.a). Static library only, against the mingw zlib of
# libz-mingw-w64-dev, with the same compiler and number flags as the DLL.
#
#   scripts/build-libpng-mingw.sh DEST
#
# Needs root the first time on a machine: it adds a deb-src entry for the
# configured Debian archives when there is none, and refreshes the package
# lists. Nothing is kept outside DEST.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 DEST" >&2
  exit 2
fi
dest=$(mkdir -p "$1" && cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-i686.cmake
mingw=/usr/i686-w64-mingw32
. "$root/scripts/lib/deb-src.sh"

deb_src_require_tools build-libpng-mingw "gcc-mingw-w64-i686-posix, dpkg-dev" i686-w64-mingw32-gcc-posix dpkg-source
if [ ! -f $mingw/lib/libz.a ]; then
  echo "build-libpng-mingw: $mingw/lib/libz.a is missing (package libz-mingw-w64-dev)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-libpng.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

deb_src_fetch build-libpng-mingw libpng1.6 "$work" || exit 1
src=$deb_src_tree
if [ ! -f "$src/CMakeLists.txt" ]; then
  echo "build-libpng-mingw: apt-get source gave no libpng tree" >&2
  exit 1
fi

flags="-O2 $deb_src_number_flags"
cmake -S "$src" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="$flags" \
  -DCMAKE_INSTALL_PREFIX="$dest" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  -DZLIB_INCLUDE_DIR=$mingw/include -DZLIB_LIBRARY=$mingw/lib/libz.a \
  >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  exit 1
}
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || {
  tail -n 60 "$work/build.log" >&2
  exit 1
}
cmake --install "$work/build" >/dev/null
if [ ! -f "$dest/lib/libpng16.a" ]; then
  # Some libpng versions name the static archive libpng16_static.a or
  # libpng.a; the build links libpng16.a.
  for name in libpng16_static.a libpng.a; do
    [ -f "$dest/lib/$name" ] && cp "$dest/lib/$name" "$dest/lib/libpng16.a" && break
  done
fi
[ -f "$dest/lib/libpng16.a" ] || {
  echo "build-libpng-mingw: no libpng16.a installed" >&2
  exit 1
}
echo "build-libpng-mingw: $(basename "$src") installed into $dest"
