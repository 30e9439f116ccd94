#!/usr/bin/env bash
# The main job: builds the native machine and corvane-host (installing what
# is missing, as root), then lets corvane-host load the native machine
# library, print the demo song, its sections and its levels, and render it
# into build/demo.
#   scripts/demo.sh [extra corvane-host demo options]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${CORVANE_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh" native
mkdir -p build/logs
echo "== building the native preset (log: build/logs/demo-build.log)"
if ! { cmake --preset native && cmake --build build/native -j "$jobs"; } \
  >build/logs/demo-build.log 2>&1; then
  grep -E "error|Error" build/logs/demo-build.log | head -n 40
  exit 1
fi
echo "== corvane-host demo build/demo"
exec build/native/bin/corvane-host demo build/demo --machine build/native/bin/corvane.so "$@"
