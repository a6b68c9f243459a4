#!/usr/bin/env bash
# Screenshots of the title after keys pressed behind the loading screens,
# in the game's real window under a private virtual X display: the decide
# key (C) tapped and then held from the middle of the loading until the
# title shows; the title must be as it starts, its cursor where it starts.
# Then the key let go and pressed anew: the title answers it.
#
#   scripts/title-shots.sh OUT_DIR [GAME_DIR]
#
# Needs Xvfb, xdotool and ImageMagick's import (apt-get install xvfb
# xdotool imagemagick) and a built game (./play.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/title-shots.sh OUT_DIR [GAME_DIR]}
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
rm -f "$work/system.dat" "$work/yurapeko.lock"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_TRACE=1 exec ./yurapeko 2>"$work/trace") &
game=$!
wait_for() {  # a line of the game's trace
  for _ in $(seq 600); do grep -q "$1" "$work/trace" 2>/dev/null && return 0; sleep 0.05; done
  echo "title-shots: no '$1' from the game" >&2
  return 1
}
wait_for "loading 30/105"
xdotool key c                 # a tap behind the loading screen
wait_for "loading 60/105"
xdotool keydown c             # and a key held through the rest of it
wait_for "scene tas_ctr_title"
sleep 1.5
import -window root "$out/title_after_key_during_loading.png"
xdotool keyup c
sleep 0.5
import -window root "$out/title_key_let_go.png"
xdotool keydown c; sleep 0.12; xdotool keyup c
sleep 1.5
import -window root "$out/title_key_pressed_again.png"
