#!/usr/bin/env bash
# Runs every test of corvane on a Debian 12 machine (root installs what is
# missing): the native tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the concurrency tests under ThreadSanitizer,
# the Windows build's tests under wine inside Xvfb, and each fuzz target for
# a bounded time. Exits non-zero when anything failed; prints each stage's
# ctest summary and a total at the end.
#
#   scripts/test-all.sh
# Environment: CORVANE_JOBS (default: nproc), CORVANE_FUZZ_SECONDS (per
# target, default 60), CORVANE_STAGES (default "native asan tsan win32 fuzz").
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${CORVANE_JOBS:-$(nproc)}
fuzz_seconds=${CORVANE_FUZZ_SECONDS:-60}
stages=${CORVANE_STAGES:-"native asan tsan win32 fuzz"}
logs=$root/build/logs
mkdir -p "$logs"

passed=0
failed=0
launcher=() # what ctest runs under (xvfb-run for the Windows tests)
summary=()
start_all=$(date +%s)

note() { echo "== $*"; }
elapsed() { echo "$(($(date +%s) - $1))s"; }

# Records a stage outcome: name, passed count, failed count, text.
record() {
  passed=$((passed + $2))
  failed=$((failed + $3))
  summary+=("$1: $4")
}

# Configures and builds preset $1 (extra cmake --build arguments follow).
build_preset() {
  local preset=$1
  shift
  local t=$(date +%s)
  if ! cmake --preset "$preset" >"$logs/$preset-configure.log" 2>&1; then
    tail -n 40 "$logs/$preset-configure.log"
    return 1
  fi
  if ! cmake --build "build/$preset" -j "$jobs" "$@" >"$logs/$preset-build.log" 2>&1; then
    grep -E "error|Error" "$logs/$preset-build.log" | head -n 40
    tail -n 20 "$logs/$preset-build.log"
    return 1
  fi
  note "$preset built in $(elapsed "$t") (log: build/logs/$preset-build.log)"
}

# Counts the test cases of a ctest JUnit file: prints "passed failed
# skipped". A case that ran and passed counts as passed, one that failed or
# timed out as failed, one skipped on purpose (a skip return code or a
# skip message, GTEST_SKIP) or disabled as skipped; a case that could not
# run at all (its program missing) counts as failed, as ctest itself does.
junit_counts() {
  awk '
    /<testcase / {
      if (open) failed++ # a case left without a verdict
      open = 0
      if (match($0, /status="[a-z]+"/)) status = substr($0, RSTART + 8, RLENGTH - 9)
      if (status == "run") passed++
      else if (status == "fail") failed++
      else if (status == "disabled") skipped++
      else open = 1 # notrun: the reason follows
      next
    }
    open && /<skipped message="SKIP_/ { skipped++; open = 0; next }
    open && /<\/testcase>/ { failed++; open = 0 }
    END { if (open) failed++; printf "%d %d %d\n", passed, failed, skipped }
  ' "$1"
}

# Runs ctest in build/$1 with the remaining arguments; records the counts of
# its JUnit output (build/logs/<preset>-junit.xml).
run_ctest() {
  local preset=$1
  shift
  local t=$(date +%s)
  local log=$logs/$preset-ctest.log
  local junit=$logs/$preset-junit.xml
  rm -f "$junit"
  "${launcher[@]}" ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure --timeout 900 \
    --output-junit "$junit" "$@" 2>&1 |
    tee "$log" |
    grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|^ +Start +[0-9]+: ' || true
  if [ ! -s "$junit" ]; then
    record "$preset" 0 1 "no test ran (see build/logs/$preset-ctest.log)"
    return
  fi
  local good bad skipped
  read -r good bad skipped < <(junit_counts "$junit")
  if [ $((good + bad + skipped)) -eq 0 ]; then
    record "$preset" 0 1 "no test ran"
    return
  fi
  record "$preset" "$good" "$bad" "$good passed, $bad failed, $skipped skipped ($(elapsed "$t"))"
}

note "installing what is missing"
groups=(native)
case " $stages " in *" win32 "*) groups+=(win32) ;; esac
case " $stages " in *" fuzz "*) groups+=(fuzz) ;; esac
if ! "$root/scripts/install-deps.sh" "${groups[@]}"; then
  echo "installing the dependencies failed"
  exit 1
fi

for stage in $stages; do
  case "$stage" in
  native)
    note "native: build and test"
    if build_preset native; then run_ctest native; else record native 0 1 "build failed"; fi
    ;;
  asan)
    note "native-asan: build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
    if build_preset native-asan; then
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_ctest native-asan
    else
      record native-asan 0 1 "build failed"
    fi
    ;;
  tsan)
    note "native-tsan: concurrency tests under ThreadSanitizer"
    if build_preset native-tsan --target corvane_concurrency_tests; then
      if ctest --test-dir build/native-tsan -N -L concurrency | grep -q 'Total Tests: [1-9]'; then
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest native-tsan -L concurrency
      else
        summary+=("native-tsan: no concurrency tests yet")
      fi
    else
      record native-tsan 0 1 "build failed"
    fi
    ;;
  win32)
    note "win32: cross build, tests under wine in Xvfb"
    if build_preset win32; then
      prefix_root=$(mktemp -d "${TMPDIR:-/tmp}/corvane-wine.XXXXXX")
      export WINEPREFIX=$prefix_root/prefix CORVANE_WINEPREFIX=$prefix_root/prefix
      # One X server and one wine session (prefix made, server and desktop
      # started) for the whole run, shared by every test under wine.
      launcher=(xvfb-run -a -s "-screen 0 1280x1024x24" "$root/scripts/wine-session")
      run_ctest win32
      launcher=()
      rm -rf "$prefix_root"
      unset WINEPREFIX CORVANE_WINEPREFIX
    else
      record win32 0 1 "build failed"
    fi
    ;;
  fuzz)
    targets=$(ls fuzz/fuzz_*.cpp 2>/dev/null | xargs -r -n1 basename | sed 's/\.cpp$//')
    if [ -z "$targets" ]; then
      summary+=("fuzz: no fuzz targets yet")
      continue
    fi
    note "native-fuzz: each target for ${fuzz_seconds}s (fuzz/run-fuzzers.sh)"
    t=$(date +%s)
    count=$(echo "$targets" | wc -w)
    if FUZZ_SECONDS=$fuzz_seconds sh fuzz/run-fuzzers.sh build/native-fuzz >"$logs/fuzz.log" 2>&1; then
      grep -E '^== |^Done ' "$logs/fuzz.log" | sed 's/^/  /' | head -n 40
      record fuzz "$count" 0 "$count fuzz targets ran ${fuzz_seconds}s each without findings ($(elapsed "$t"))"
    else
      tail -n 60 "$logs/fuzz.log"
      bad=$(sed -n 's/^fuzz targets with findings://p' "$logs/fuzz.log" | wc -w)
      [ "$bad" -gt 0 ] || bad=1
      record fuzz $((count > bad ? count - bad : 0)) "$bad" "fuzz run failed (build/logs/fuzz.log)"
    fi
    ;;
  *)
    echo "unknown stage $stage"
    record "$stage" 0 1 "unknown stage"
    ;;
  esac
done

echo
note "summary ($(elapsed "$start_all") in all)"
for line in "${summary[@]}"; do echo "  $line"; done
echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
