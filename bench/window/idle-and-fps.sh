#!/usr/bin/env bash
# What the game window costs under Xvfb, with both renderers: CPU seconds per minute idle on the
# map (a new player's, and a returning player's whose marker pulses) and during a 4-card game,
# and frames per second on the 4-card board (start-up left out).
# Usage: bench/window/idle-and-fps.sh [build dir, default build/release] [seconds per CPU sample, default 30]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
seconds=${2:-30}
game=$build/src/app/dabbleton
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The 4-card board of the README's screenshot, reached on the virtual clock before the window opens.
board=$root/docs/screenshots/board.script

# The map of a returning player, its latest location's marker pulsing and its hand bouncing.
map=$root/docs/screenshots/map.script

# CPU seconds (user + system) per minute of the game's process over $seconds seconds of real time,
# from $3 seconds after start (default 3: past start-up).
cpu_per_minute() {
  local renderer=$1 script=$2 settle=${3:-3} data=$work/data-$RANDOM
  local flags=(--data-dir "$data" --seed 7)
  [ "$renderer" = software ] && flags+=(--software)
  [ -n "$script" ] && flags+=(--script "$script")
  SDL_AUDIODRIVER=dummy "$game" "${flags[@]}" >/dev/null 2>&1 &
  local pid=$!
  sleep "$settle"  # start-up: fonts, sounds, the first frames
  local ticks=$(getconf CLK_TCK) before after
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" 'BEGIN {printf "%.2f", d / t * 60 / s}'
}

# Seconds of a counted run of the board that ends after $2 frames (start-up and the script included).
counted_run() {
  local renderer=$1 frames=$2 data=$work/data-$RANDOM
  local flags=(--data-dir "$data" --seed 7 --script "$board" --frames "$frames")
  [ "$renderer" = software ] && flags+=(--software)
  local start end
  start=$(date +%s.%N)
  SDL_AUDIODRIVER=dummy "$game" "${flags[@]}" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}'
}

# Frames per second on the board: a run of one frame against one of 601, so start-up, fonts
# and the script fall out of the difference.
fps() {
  local one many
  one=$(counted_run "$1" 1)
  many=$(counted_run "$1" 601)
  awk -v a="$one" -v b="$many" 'BEGIN {printf "%.1f", 600 / (b - a)}'
}

run() {
  printf '%-10s %-28s %s\n' renderer measure value
  for renderer in hardware software; do
    printf '%-10s %-28s %s\n' "$renderer" "idle map, CPU s/min" "$(cpu_per_minute "$renderer" "")"
    # From its first second: the motions play, then rest with no input.
    printf '%-10s %-28s %s\n' "$renderer" "moving map, CPU s/min" "$(cpu_per_minute "$renderer" "$map" 1)"
    printf '%-10s %-28s %s\n' "$renderer" "4-card game, CPU s/min" "$(cpu_per_minute "$renderer" "$board")"
    printf '%-10s %-28s %s\n' "$renderer" "4-card board, frames/s" "$(fps "$renderer")"
  done
}

# A display of our own, on the first free number.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
read -r -t 10 display <&"$displayfd"
export DISPLAY=:$display
run
