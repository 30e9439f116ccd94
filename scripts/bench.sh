#!/usr/bin/env bash
# Builds and runs the mix benchmark: natively build/native/bin/bench_mix;
# with --win32 the 32-bit Windows build's bench_mix.exe under wine (Google
# Benchmark cross-built into build/win32/deps first when it is not there).
# Further arguments go to the benchmark; installs what is missing (root).
#   scripts/bench.sh [--win32] [--benchmark_filter=SceneA ...]
# Environment: CORVANE_BUILD_DIR (default build/native or build/win32),
# CORVANE_JOBS (default: nproc).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${CORVANE_JOBS:-$(nproc)}
preset=native
if [ "${1:-}" = --win32 ]; then
  preset=win32
  shift
fi
dir=${CORVANE_BUILD_DIR:-build/$preset}

"$root/scripts/install-deps.sh" $preset
if [ $preset = win32 ] && [ ! -f "$dir/deps/lib/cmake/benchmark/benchmarkConfig.cmake" ]; then
  "$root/scripts/build-benchmark-mingw.sh" "$dir/deps"
fi
mkdir -p "$dir"
echo "== building bench_mix ($preset, log: $dir/bench-build.log)"
if ! { cmake --preset $preset -B "$dir" && cmake --build "$dir" -j "$jobs" --target bench_mix; } \
  >"$dir/bench-build.log" 2>&1; then
  grep -E "error|Error" "$dir/bench-build.log" | head -n 40
  exit 1
fi
if [ $preset = native ]; then
  exec "$dir/bin/bench_mix" "$@"
fi
# One wine session (prefix made, server started and stopped) around the
# run, in a prefix of the build tree's own so that no test run's server is
# stopped.
export WINEPREFIX=${WINEPREFIX:-$(cd "$dir" && pwd)/wineprefix}
exec "$root/scripts/wine-session" "$root/scripts/wine-run" "$dir/bin/bench_mix.exe" "$@"
