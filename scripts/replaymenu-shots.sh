#!/usr/bin/env bash
# Screenshots of the replay menu in the game's real window under a private
# virtual X display: a recorded run of five floors (tests/corpus, given its
# result as the save screen gives it) chosen from the title's list and played
# back; the menu asked for with the menu key, the bag and the status looked
# at, the settings, the floor question with a floor typed, the floor it jumps
# to, and the menu again there.
#
#   scripts/replaymenu-shots.sh OUT_DIR [GAME_DIR]
#
# Needs Xvfb, xdotool, ImageMagick's import and python3 (apt-get install xvfb
# xdotool imagemagick python3) and a built game (./play.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/replaymenu-shots.sh OUT_DIR [GAME_DIR]}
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
python3 - tests/corpus/runs "$work" <<'PY'
import os, struct, sys, zlib
runs, game = sys.argv[1], sys.argv[2]
os.makedirs(game + "/replay", exist_ok=True)
d = bytearray(zlib.decompress(open(runs + "/d02c1s3011.ypr", "rb").read()))
d[12 * 9:12 * 10] = struct.pack("<iii", 162, 5, 0)  # the floor reached
open(game + "/replay/yp_replay0.dat", "wb").write(zlib.compress(bytes(d)))
PY
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_TRACE=1 exec ./yurapeko 2>"$work/trace") &
game=$!
wait_for() {  # a line of the game's trace
  for _ in $(seq 1200); do grep -q "$1" "$work/trace" 2>/dev/null && return 0; sleep 0.05; done
  echo "replaymenu-shots: no '$1' from the game" >&2
  return 1
}
tap() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.4; }
# The playback reads the menu key only while it reads a command, a frame or
# so a turn: a player holds the key until the menu opens at the turn's end.
ask_menu() { xdotool keydown a; sleep 2.5; xdotool keyup a; sleep 0.8; }
shot() { sleep 0.6; import -window root "$out/$1.png"; }
wait_for "scene tas_ctr_title"
sleep 1.5
tap Down      # the replay item (the extra dungeons are not open)
tap c
sleep 0.8
tap c         # slot 0
wait_for "scene tas_ctr_dungeon"
sleep 12      # the first floor's start and a few turns of its play
ask_menu      # held; it opens at the end of the turn
shot replaymenu_00_menu
tap c         # アイテム
shot replaymenu_01_bag
tap c         # a decide on an item does nothing
shot replaymenu_02_bag_decide
tap x
tap Down
shot replaymenu_03_cursor_status
tap c         # ステータス
shot replaymenu_04_status
tap x
tap Down
tap Down
tap c         # 設定
shot replaymenu_05_settings
tap x
tap Up
shot replaymenu_06_cursor_floor
tap c         # フロア移動
sleep 0.8
shot replaymenu_07_floor_question
xdotool type --delay 200 "4"
shot replaymenu_08_floor_typed
xdotool key Return
sleep 0.3
shot replaymenu_09_floor_4_start
sleep 6
shot replaymenu_10_floor_4_playing
ask_menu
shot replaymenu_11_menu_on_floor_4
tap Up        # 終了, by wrapping
shot replaymenu_12_cursor_end
tap c
sleep 1.5
shot replaymenu_13_title_after_end
