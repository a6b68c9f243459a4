#!/usr/bin/env bash
# Screenshots of status effects and level changes in the game's real window
# under a virtual X display: the action test program plays the game from the
# title by keys (the effect cases of tests/action/effects_game_test.cpp) with
# the window on the virtual display, and at each telling frame takes the
# window's picture from the X server.
#
#   scripts/effect-shots.sh OUT_DIR
#
# Needs Xvfb and ImageMagick's import (apt-get install xvfb imagemagick) and
# a built tree (./test.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/effect-shots.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
cd build
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_EFFECT_SHOTS="$out" \
  YP_GAME_DIR="$PWD/game" YP_SOURCE_DIR="$(cd .. && pwd)" YP_BINARY_DIR="$PWD" \
  ./tests/test_action --gtest_filter='EffectGame.*'
ls "$out"
