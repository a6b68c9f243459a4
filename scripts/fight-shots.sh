#!/usr/bin/env bash
# Screenshots of a fight in the game's real window under a virtual X
# display, played as a new player plays: through the title and the selects
# with the decide key, then on the first floor waiting for monsters to come,
# turning to whoever stands beside (Z) and striking (C), a picture after
# every key.
#
#   scripts/fight-shots.sh OUT_DIR [ROUNDS]
#
# Needs Xvfb, xdotool and ImageMagick's import (apt-get install xvfb
# xdotool imagemagick) and a built tree (./test.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/fight-shots.sh OUT_DIR [ROUNDS]}
rounds=${2:-60}
mkdir -p "$out"
display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
export DISPLAY=$display
(cd build/game && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./yurapeko) &
game=$!
sleep 4
key() {  # held for a few frames, as a finger holds it
  xdotool keydown "$1"
  sleep 0.12
  xdotool keyup "$1"
  sleep "${2:-0.6}"
}
shot() { import -window root "$out/$1.png"; }
for i in 1 2 3 4 5 6; do key c 1.2; done
shot fight_00_floor
for r in $(seq -w 1 "$rounds"); do
  key z 0.2
  key c 0.15
  shot "fight_${r}_blow"
  sleep 0.5
  shot "fight_${r}_after"
  key r 0.5
done
