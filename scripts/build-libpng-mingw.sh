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

for tool in i686-w64-mingw32-gcc-posix dpkg-source; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-libpng-mingw: $tool is missing (packages gcc-mingw-w64-i686-posix, dpkg-dev)" >&2
    exit 1
  fi
done
if [ ! -f $mingw/lib/libz.a ]; then
  echo "build-libpng-mingw: $mingw/lib/libz.a is missing (package libz-mingw-w64-dev)" >&2
  exit 1
fi

# A deb-src entry for every Debian archive that has a deb entry. deb822
# sources (debian.sources) get a twin file with Types: deb-src; a classic
# sources.list gets its deb lines repeated as deb-src lines.
add_source_entries() {
  local src_file=/etc/apt/sources.list.d/corvane-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >$src_file.sources
  elif [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list >$src_file.list
  else
    echo "build-libpng-mingw: no Debian archive configured in /etc/apt" >&2
    return 1
  fi
}

has_source_entries() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-libpng.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

if ! apt-get source --print-uris libpng1.6 >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-libpng-mingw: the libpng1.6 source package is not known to apt and adding a deb-src entry needs root" >&2
    exit 1
  fi
  has_source_entries || add_source_entries
  apt-get update -qq
fi
# Run as root, apt drops to the _apt user for downloads and warns when that
# user cannot write here; the download itself works either way.
chmod 0777 "$work"
# Newest version first; an archive may list a version whose files its mirror
# no longer serves, so older ones are tried in turn.
versions=$(apt-cache showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -rV | uniq)
fetched=
for version in $versions; do
  if apt-get source -qq "libpng1.6=$version" >>source.log 2>&1; then
    fetched=$version
    break
  fi
  rm -rf "$work"/libpng1.6[-_]*
done
if [ -z "$fetched" ]; then
  cat source.log >&2
  echo "build-libpng-mingw: no version of the libpng1.6 source package could be fetched" >&2
  exit 1
fi
src=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
if [ -z "$src" ] || [ ! -f "$src/CMakeLists.txt" ]; then
  echo "build-libpng-mingw: apt-get source gave no libpng tree" >&2
  exit 1
fi

flags="-O2 -msse2 -mfpmath=sse -mstackrealign -ffp-contract=off"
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
