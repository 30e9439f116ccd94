#!/bin/sh
# Builds the libFuzzer targets (preset native-fuzz: clang, ASan + UBSan) and
# runs each for a bounded time on a scratch copy of its seed corpus in
# fuzz/corpus/<target>/ (the kept corpus is not changed).
#
#   fuzz/run-fuzzers.sh [build dir] [target...]
#   FUZZ_SECONDS=60 (per target)
#
# Exits non-zero when a target cannot be built or finds a crash, a leak, a
# sanitizer report or a timeout; the reproducer and the log are left in the
# scratch folder printed for that target (removed when the target passes).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/native-fuzz}
[ $# -gt 0 ] && shift
seconds=${FUZZ_SECONDS:-60}
if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=$(ls fuzz/fuzz_*.cpp | sed 's|fuzz/||; s|\.cpp$||')
fi

cmake --preset native-fuzz -B "$build" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc)" --target $targets

failed=""
for t in $targets; do
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/corvane-$t.XXXXXX")
  mkdir -p "$scratch/corpus"
  if [ -d "fuzz/corpus/$t" ]; then cp fuzz/corpus/"$t"/* "$scratch/corpus/" 2>/dev/null || true; fi
  echo "== $t: ${seconds}s, scratch $scratch"
  if "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$scratch/" "$scratch/corpus" \
       >"$scratch/log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done ' "$scratch/log" || true
    rm -rf "$scratch"
  else
    echo "$t FAILED; last lines of $scratch/log:"
    tail -30 "$scratch/log"
    failed="$failed $t"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz targets with findings:$failed"
  exit 1
fi
echo "all fuzz targets ran ${seconds}s without findings: $targets"
