#!/usr/bin/env bash
# The tracker's CPU under constant pointer motion, against the same event loop without it.
# Usage: bench/tracker/run.sh [build dir] [seconds]   (build with -DQC_BENCH=ON first)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/bench}
seconds=${2:-30}
bin=$build/bench/bench_tracker_motion
echo "nproc: $(nproc)"
for rate in 125 1000; do
  for mode in idle tracker; do
    "$here/../../tests/harness/desktop" --no-audio "$bin" "$mode" "$seconds" "$rate"
  done
done
