#!/usr/bin/env bash
# Cross-builds corvane-host's audio libraries for 32-bit Windows from
# Debian's own source packages and installs them into DEST (DEST/include,
# DEST/lib, DEST/bin): libsndfile without external codecs (WAV, AIFF, RF64
# and the other formats it reads by itself; no FLAC, Vorbis, Opus or MPEG)
# and libebur128, with the same compiler and number flags as corvane.dll.
#
# libsndfile (LGPL) is built as a DLL, DEST/bin/libsndfile.dll with its
# import library DEST/lib/libsndfile.dll.a, so the programs that use it
# load it as a separate file that can be replaced; its C run-time and
# libgcc are linked into it, so it needs only system DLLs. For the release
# package, which carries the DLL's source beside it, the Debian source
# package it was built from (its .dsc and tarballs, as apt-get source gave
# them) goes into DEST/share/corvane/libsndfile-source/ and its name and
# Debian version into DEST/share/corvane/libsndfile-source.txt.
# libebur128 (MIT) is a static library.
#
#   scripts/build-host-libs-mingw.sh DEST
#
# Needs root the first time on a machine (a deb-src entry and the package
# lists, see scripts/lib/deb-src.sh). Nothing is kept outside DEST.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 DEST" >&2
  exit 2
fi
dest=$(mkdir -p "$1" && cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-i686.cmake
. "$root/scripts/lib/deb-src.sh"
tag=build-host-libs-mingw

deb_src_require_tools $tag "gcc-mingw-w64-i686-posix, cmake, dpkg-dev" i686-w64-mingw32-gcc-posix cmake dpkg-source

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-host-libs.XXXXXX")
trap 'rm -rf "$work"' EXIT
flags="-O2 $deb_src_number_flags"

# build PACKAGE SHARED CMAKE-OPTIONS...: fetch, configure, build and install
# one, as a DLL when SHARED is ON.
build() {
  local package=$1 shared=$2
  shift 2
  mkdir -p "$work/$package"
  deb_src_fetch $tag "$package" "$work/$package" || exit 1
  local src=$deb_src_tree
  if [ ! -f "$src/CMakeLists.txt" ]; then
    echo "$tag: apt-get source gave no $package tree with a CMakeLists.txt" >&2
    exit 1
  fi
  cmake -S "$src" -B "$work/$package/build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$flags" \
    -DCMAKE_INSTALL_PREFIX="$dest" \
    -DBUILD_SHARED_LIBS="$shared" -DBUILD_TESTING=OFF \
    "$@" >"$work/$package/configure.log" 2>&1 || {
    cat "$work/$package/configure.log" >&2
    exit 1
  }
  cmake --build "$work/$package/build" -j "$(nproc)" >"$work/$package/build.log" 2>&1 || {
    tail -n 60 "$work/$package/build.log" >&2
    exit 1
  }
  cmake --install "$work/$package/build" >/dev/null
  echo "$tag: $(basename "$src") installed into $dest"
}

# A static libsndfile left by an older run must not be linked instead.
rm -f "$dest/lib/libsndfile.a"
build libsndfile ON -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=OFF -DINSTALL_MANPAGES=OFF \
  -DENABLE_STATIC_RUNTIME=ON
echo "libsndfile $deb_src_version" >"$work/libsndfile-source.txt"
build libebur128 OFF
rm -rf "$dest/share/corvane/libsndfile-source"
mkdir -p "$dest/share/corvane/libsndfile-source"
find "$work/libsndfile" -maxdepth 1 -type f -name 'libsndfile_*' -exec cp {} "$dest/share/corvane/libsndfile-source/" \;
cp "$work/libsndfile-source.txt" "$dest/share/corvane/libsndfile-source.txt"

ls "$dest/share/corvane/libsndfile-source/"libsndfile_*.orig.tar.* >/dev/null 2>&1 || {
  echo "$tag: libsndfile's source tarball was not kept" >&2
  exit 1
}
for file in bin/libsndfile.dll lib/libsndfile.dll.a lib/libebur128.a share/corvane/libsndfile-source.txt; do
  [ -f "$dest/$file" ] || {
    echo "$tag: no $file installed" >&2
    exit 1
  }
done
