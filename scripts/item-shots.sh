#!/usr/bin/env bash
# Screenshots of items in the game's real window under a virtual X display:
# runs the in-game item tests (driven by keys from the title: the bag, what
# lies underfoot, bread eaten, a grass drunk, a thrown grass and a shot arrow
# in the air, a trap going off), each keeping its frame as the raster shows
# it (NAME.png) and as the window shows it (NAME_x11.png).
#
#   scripts/item-shots.sh OUT_DIR
#
# Needs Xvfb (xvfb-run) and ImageMagick's import (apt-get install xvfb
# imagemagick) and a built tree (./test.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/item-shots.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd build
YP_GAME_DIR="$PWD/game" YP_SOURCE_DIR="$(cd .. && pwd)" YP_BINARY_DIR="$PWD" \
  YP_ITEM_SHOTS="$out" YP_ITEM_X11=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 640x480x24" tests/test_items --gtest_filter='ItemGame.*'
ls "$out"/*.png
