#!/usr/bin/env bash
# The window front end's CPU time under a virtual X server (Xvfb), as a share of one core:
#  - bl8 at the sample issue's menu, idle, and with the host pointer moving over the window all the time
#    (xdotool, a step every 10 ms), for each way to the screen asked for; bl8's own CPU and the X server's;
#  - the BM_WindowRetraceWait benchmark (a program waiting at the retrace, no reader), when bl8_bench is built.
# Usage: tools/measure_window_cpu.sh [BUILD_DIR [SECONDS [WAY...]]]
#   WAY: "default" (bl8's own: the window's pixels in the X server's shared memory) or an SDL render
#   driver (software, opengl, opengles2), each optionally with SDL hints for the run after a "+":
#   opengl+FRAMEBUFFER_ACCELERATION=1 puts SDL's GL renderer behind the window, as SDL does by itself
#   when not told otherwise. Default: default and that for opengl and opengles2.
#   SCREEN=WxH chooses the virtual screen (default 1024x768, where bl8's window is 640x480; at 1920x1080
#   it is 1280x960). NO_BENCH=1 leaves the benchmark out.
set -euo pipefail
build="${1:-build}"
seconds="${2:-10}"
shift $(( $# > 2 ? 2 : $# ))
drivers=("$@")
[ ${#drivers[@]} -gt 0 ] || drivers=(default opengl+FRAMEBUFFER_ACCELERATION=1 opengles2+FRAMEBUFFER_ACCELERATION=1)
screen="${SCREEN:-1024x768}"
bl8="$build/bl8"
issue="$build/sample/BL8.EXE"
[ -x "$bl8" ] || { echo "no $bl8: run 'make build' first" >&2; exit 2; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 2; }

work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

ticks_per_second="$(getconf CLK_TCK)"
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The pointer's path: back and forth across the middle of the window, a step every 10 ms.
motion_args() {
  local x0=$1 y0=$2 w=$3 h=$4 steps=$(( seconds * 100 )) i x y
  for (( i = 0; i < steps; ++i )); do
    x=$(( x0 + w / 4 + (i % 100 < 50 ? i % 50 : 50 - i % 50) * w / 100 ))
    y=$(( y0 + h / 4 + (i % 60 < 30 ? i % 30 : 30 - i % 30) * h / 60 ))
    printf 'mousemove %d %d sleep 0.01 ' "$x" "$y"
  done
}

# Runs bl8 with one render driver and prints its CPU share idle and with the pointer moving.
measure() {
  local driver=$1 pid window geometry x y w h hint
  local -a environment=(-u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION)
  IFS=+ read -r -a hints <<<"$driver"
  [ "${hints[0]}" = default ] || environment+=("SDL_RENDER_DRIVER=${hints[0]}")
  for hint in "${hints[@]:1}"; do environment+=("SDL_$hint"); done
  env "${environment[@]}" "$bl8" "$issue" >"$work/bl8.out" 2>"$work/bl8.err" &
  pid=$!
  sleep 6  # the title screen and the menu, paced to the wall clock
  if ! kill -0 "$pid" 2>/dev/null; then
    printf '%-36s  bl8 did not run: %s\n' "$driver" "$(tr '\n' ' ' <"$work/bl8.err")"
    return
  fi
  window="$(xdotool search --sync --pid "$pid" --name ' - bl8$' | head -n1)"
  geometry="$(xdotool getwindowgeometry --shell "$window")"
  x="$(sed -n 's/^X=//p' <<<"$geometry")"; y="$(sed -n 's/^Y=//p' <<<"$geometry")"
  w="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"; h="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
  xdotool mousemove $(( x + w / 4 )) $(( y + h / 4 ))
  sleep 1

  local a0 s0 a1 s1 a2 s2
  a0="$(cpu_ticks "$pid")"; s0="$(cpu_ticks "$server")"
  sleep "$seconds"
  a1="$(cpu_ticks "$pid")"; s1="$(cpu_ticks "$server")"
  local path start moving_wall
  path="$(motion_args "$x" "$y" "$w" "$h")"
  a1="$(cpu_ticks "$pid")"; s1="$(cpu_ticks "$server")"; start="$(date +%s%N)"
  # shellcheck disable=SC2086
  xdotool $path
  a2="$(cpu_ticks "$pid")"; s2="$(cpu_ticks "$server")"
  moving_wall="$(( ($(date +%s%N) - start) / 1000000 ))e-3"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v d="$driver" -v t="$ticks_per_second" -v s="$seconds" -v m="$moving_wall" -v size="${w}x${h}" \
      -v a0="$a0" -v a1="$a1" -v a2="$a2" -v s0="$s0" -v s1="$s1" -v s2="$s2" 'BEGIN {
    printf "%-36s  %-9s  idle: bl8 %5.1f%%, X %5.1f%%   pointer moving: bl8 %5.1f%%, X %5.1f%%\n", d, size,
      100 * (a1 - a0) / t / s, 100 * (s1 - s0) / t / s, 100 * (a2 - a1) / t / m, 100 * (s2 - s1) / t / m }'
}

echo "bl8 at the menu of $issue, ${seconds} s each, screen $screen, $(nproc) cores"
for driver in "${drivers[@]}"; do measure "$driver"; done

bench="$build/bench/bl8_bench"
if [ -x "$bench" ] && [ -z "${NO_BENCH:-}" ]; then
  "$bench" --benchmark_filter='BM_WindowRetraceWait' --benchmark_counters_tabular=true
fi
