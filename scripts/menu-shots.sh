#!/usr/bin/env bash
# Screenshots of the dungeon menu in the game's real window under a virtual
# X display, played as a new player plays: through the title and the selects
# with the decide key, then on the first floor the menu key (A) and every
# entry of the menu opened in turn, with a picture of each screen.
#
#   scripts/menu-shots.sh OUT_DIR
#
# Needs Xvfb, xdotool and ImageMagick's import (apt-get install xvfb
# xdotool imagemagick) and a built tree (./test.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/menu-shots.sh OUT_DIR}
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
  sleep "${2:-0.4}"
}
keys() { for k in "$@"; do key "$k"; done; }
shot() { sleep 0.3; import -window root "$out/$1.png"; }

# Title, story, first episode, its character: into floor 1.
for i in 1 2 3 4 5 6; do key c 1.2; done
sleep 2
shot menu_00_floor

# The menu opens on 道具, in the middle.
key a
shot menu_01_open
key x 0.8

# 罠: the trap mode toggles and the menu closes; opened again it shows the
# other mode and its help; toggled back.
keys a Up Left
shot menu_02_trap_cursor
key c 0.8
key a
keys Up Left
shot menu_03_trap_search_on
key c 0.8

# 足元: what lies underfoot (on a start cell usually nothing).
keys a Up
key c 0.8
shot menu_04_feet

# セーブ: the question; いいえ goes on; はい says the game could not be
# saved (there is no mid-game save yet) and goes on too.
keys a Up Right c
shot menu_05_save_question
keys Right c
sleep 0.5
keys a Up Right c c
sleep 0.5
shot menu_05_save_yes_refused

# 矢: the six stacks and their counts, left with cancel.
keys a Left c
shot menu_15_arrows
key x 0.8

# スキル: the skills of an element, one element to the right, left.
keys a Down c
shot menu_16_skills
key Right
shot menu_17_skills_wind
key x 0.8

# 設定: the settings, a step down to the screen row, left.
keys a Down Right c
shot menu_18_settings
key Down
shot menu_19_settings_screen_row
key x 0.8

# 道具: the bag, an item's verbs, back out.
keys a c
shot menu_06_bag
key c
shot menu_07_bag_verbs
key x
shot menu_07_bag_verbs_cancelled
keys x x
sleep 0.5

# マップ: the floor map alone, closed with the decide key.
keys a Right c
shot menu_08_map
key c 0.8

# 見る: the cursor over the player, the player's status and abilities, a
# step of the cursor, back out.
keys a Down Left c
shot menu_09_look
key c
shot menu_10_status
key Right
shot menu_11_abilities
keys x Right Up
shot menu_12_look_moved
keys c
shot menu_13_look_decide
keys x x x
sleep 0.5
shot menu_14_closed
