#!/usr/bin/env bash
# Screenshots of the flights and area attacks in the game's real window
# under a virtual X display: runs build/actshow, which carries out each
# scene's real action, and takes a picture of the screen each time it holds
# a scene's frame.
#
#   scripts/action-shots.sh OUT_DIR [SCENE ...]
#
# Needs Xvfb and ImageMagick's import (apt-get install xvfb imagemagick) and
# a built tree (./test.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/action-shots.sh OUT_DIR [SCENE ...]}
shift
mkdir -p "$out"
display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_GAME_DIR="$PWD/build/game" build/actshow "$@" |
  while read -r word name; do
    if [ "$word" = hold ]; then
      sleep 0.5
      DISPLAY=$display import -window root "$out/action_$name.png"
      echo "$out/action_$name.png"
    fi
  done
