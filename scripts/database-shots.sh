#!/usr/bin/env bash
# Screenshots of the collection database in the game's real window under a
# private virtual X display, reached from the title by keys: a killed
# monster (the first and the last number), an item kind not yet seen and
# one seen, an event played and one not, and the page again after a played
# event has been replayed when the game folder has its scene. The game
# folder gets a records file with the database open, every species but the
# second killed,
# every item kind but the first seen and the first event played.
#
#   scripts/database-shots.sh OUT_DIR [GAME_DIR]
#
# Needs Xvfb, xdotool, ImageMagick's import and python3 (apt-get install xvfb
# xdotool imagemagick python3) and a built game (./play.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/database-shots.sh OUT_DIR [GAME_DIR]}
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
python3 - "$work" <<'PY'
import struct, sys
b = bytearray(17777)
b[0] = 1; b[2] = 1; struct.pack_into("<i", b, 3, 1); b[7] = b[8] = b[14] = b[15] = 1
for k in range(182): struct.pack_into("<i", b, 15813 + 4 * k, 0 if k == 1 else 1 + k % 7)
for k in range(1, 215): struct.pack_into("<i", b, 16541 + 4 * k, 1)
struct.pack_into("<i", b, 17401, 1)
open(sys.argv[1] + "/system.dat", "wb").write(b)
PY
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_TRACE=1 exec ./yurapeko 2>"$work/trace") &
game=$!
wait_for() {  # a line of the game's trace
  for _ in $(seq 1200); do grep -q "$1" "$work/trace" 2>/dev/null && return 0; sleep 0.05; done
  echo "database-shots: no '$1' from the game" >&2
  return 1
}
tap() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.25; }
shot() { sleep 0.6; import -window root "$out/$1.png"; }
wait_for "scene tas_ctr_title"
sleep 1.5
tap Down      # the replay item (the extra dungeons are not open)
tap Down      # the database
tap c
shot database_monster_met_1
tap Right
shot database_monster_unmet_2
for _ in $(seq 27); do tap Right; done
shot database_monster_met_29_rank_stars
for _ in $(seq 29); do tap Left; done
shot database_monster_met_140
tap Left
shot database_monster_met_139
for _ in $(seq 23); do tap Left; done
shot database_monster_met_116_two_badge_rows
tap Down
shot database_item_unmet_1
tap Right
shot database_item_met_2
tap Right
tap Right
tap Right
shot database_item_met_5
tap Down
shot database_event_met_1
tap Right
shot database_event_unmet_2
tap Left
if [ -f "$work/event/E010199.dat" ]; then
  # The page below the header, to know the scene is over when it is back.
  import -window root -crop 640x380+0+100 "$work/page.png"
  tap c       # the first scene played again
  sleep 1.5
  shot database_event_replay_playing
  for _ in $(seq 200); do
    tap c
    import -window root -crop 640x380+0+100 "$work/now.png"
    [ "$(compare -metric AE "$work/page.png" "$work/now.png" null: 2>&1 || true)" = 0 ] && break
  done
  shot database_event_after_replay
fi
tap x
shot database_closed_title
