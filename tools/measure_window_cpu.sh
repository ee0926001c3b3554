#!/usr/bin/env bash
# The window front end's CPU time while the program waits at the retrace for 10 seconds, under a virtual X
# server: runs the BM_WindowRetraceWait benchmark of build/bench/bl8_bench and prints its cpu_% counter.
# Usage: tools/measure_window_cpu.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
bench="$build/bench/bl8_bench"
[ -x "$bench" ] || { echo "no $bench: run 'make build' first" >&2; exit 2; }
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  "$bench" --benchmark_filter='BM_WindowRetraceWait' --benchmark_counters_tabular=true
