#!/usr/bin/env bash
# Cross-builds Google Benchmark for the 32-bit Windows build from Debian's
# own benchmark source package and installs it into DEST (DEST/include/
# benchmark, DEST/lib/libbenchmark.a, DEST/lib/cmake/benchmark), so that
# find_package(benchmark) finds it there. Static library only, without its
# tests, LTO or -Werror, with the same compiler and number flags as the DLL.
# Its CMake package links shlwapi, which the library needs on Windows.
#
#   scripts/build-benchmark-mingw.sh DEST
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
. "$root/scripts/lib/deb-src.sh"

deb_src_require_tools build-benchmark-mingw "g++-mingw-w64-i686-posix, dpkg-dev" i686-w64-mingw32-g++-posix dpkg-source

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-benchmark.XXXXXX")
trap 'rm -rf "$work"' EXIT

deb_src_fetch build-benchmark-mingw benchmark "$work" || exit 1
src=$deb_src_tree
if [ ! -f "$src/CMakeLists.txt" ]; then
  echo "build-benchmark-mingw: apt-get source gave no benchmark tree" >&2
  exit 1
fi

# The tree is benchmark-<upstream version>; Debian's patches take the
# version from GIT_VERSION instead of git tags, as debian/rules passes it.
# Cross-compiling, its feature checks only compile (nothing runs under wine).
version=${src##*/benchmark-}
flags="-O2 -DNDEBUG $deb_src_number_flags"
cmake -S "$src" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="$flags" \
  -DCMAKE_INSTALL_PREFIX="$dest" \
  -DGIT_VERSION="$version" -DBUILD_SHARED_LIBS=OFF \
  -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_LTO=OFF -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LIBPFM=OFF \
  -DBENCHMARK_ENABLE_DOXYGEN=OFF -DBENCHMARK_INSTALL_DOCS=OFF \
  >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  exit 1
}
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || {
  tail -n 60 "$work/build.log" >&2
  exit 1
}
cmake --install "$work/build" >/dev/null
[ -f "$dest/lib/libbenchmark.a" ] && [ -f "$dest/lib/cmake/benchmark/benchmarkConfig.cmake" ] || {
  echo "build-benchmark-mingw: no libbenchmark.a or CMake package installed" >&2
  exit 1
}
echo "build-benchmark-mingw: $(basename "$src") installed into $dest"
