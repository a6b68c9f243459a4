#!/usr/bin/env bash
# Screenshots of the mid-game save in the game's real window under a private
# virtual X display: a new game of the first episode, the dungeon menu's
# セーブ and its question; yes saves and leaves; the game started again
# shows the title's continue entry with the save's two lines; continuing
# brings the run back.
#
#   scripts/save-shots.sh OUT_DIR [GAME_DIR]
#
# Needs Xvfb, xdotool and ImageMagick's import (apt-get install xvfb
# xdotool imagemagick) and a built game (./play.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/save-shots.sh OUT_DIR [GAME_DIR]}
from=${2:-build/game}
mkdir -p "$out"
work=$(mktemp -d)
xvfb= game=
stop() {  # a process of ours: asked to end, then made to
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}
cleanup() {
  [ -n "$game" ] && stop "$game"
  [ -n "$xvfb" ] && stop "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$from/." "$work/"
rm -f "$work/system.dat" "$work/yurapeko.lock" "$work/nowdata.dat"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
start_game() {
  : >"$work/trace"
  (cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_TRACE=1 exec ./yurapeko 2>"$work/trace") &
  game=$!
}
wait_for() {  # a line of the game's trace
  for _ in $(seq 600); do grep -q "$1" "$work/trace" 2>/dev/null && return 0; sleep 0.05; done
  echo "save-shots: no '$1' from the game" >&2
  return 1
}
tap() {
  xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep "${2:-0.5}"
}

start_game
wait_for "scene tas_ctr_title"
sleep 1
tap c; tap c; tap c            # 第１話, its only dungeon, シギル
wait_for "scene tas_ctr_dungeon"
sleep 3
for _ in 1 2 3 4 5 6; do tap c 0.8; done   # the floor's opening scene and log
tap x 1
tap a 1                         # the menu
tap Up; tap Right; tap c 1      # セーブ
import -window root "$out/save_question.png"
tap c 2                         # yes: saved, and the program leaves
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
game=
[ -s "$work/nowdata.dat" ] || { echo "save-shots: no save written" >&2; exit 1; }

start_game
wait_for "scene tas_ctr_title"
sleep 1.5
import -window root "$out/title_continue_with_summary.png"
tap c
wait_for "scene tas_ctr_dungeon"
sleep 3
import -window root "$out/continued_floor_intro.png"
for _ in 1 2 3 4; do tap c 0.8; done
import -window root "$out/continued_run.png"
