#!/usr/bin/env bash
# Screenshots of the fight effects in the game's real window under a virtual
# X display: runs build/fxshow and takes a picture of the screen each time it
# holds a family's frame.
#
#   scripts/fx-shots.sh OUT_DIR [FAMILY ...]
#
# Needs Xvfb and ImageMagick's import (apt-get install xvfb imagemagick) and
# a built tree (./test.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/fx-shots.sh OUT_DIR [FAMILY ...]}
shift
mkdir -p "$out"
display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy YP_GAME_DIR="$PWD/build/game" build/fxshow "$@" |
  while read -r word name; do
    if [ "$word" = hold ]; then
      sleep 0.5
      DISPLAY=$display import -window root "$out/fx_$name.png"
      echo "$out/fx_$name.png"
    fi
  done
