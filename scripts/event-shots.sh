#!/usr/bin/env bash
# Screenshots of a story scene in the game's real window under a private
# virtual X display: a new game of the first episode from the title (decide
# three times: 第１話, the first character), whose first floor opens with the
# episode's scene; shots of its caption and actors, then of its text window
# page after page as the decide key reads on, and of the floor it hands over to.
#
#   scripts/event-shots.sh OUT_DIR [GAME_DIR]
#
# Needs Xvfb, xdotool and ImageMagick's import (apt-get install xvfb
# xdotool imagemagick) and a built game (./play.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/event-shots.sh OUT_DIR [GAME_DIR]}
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
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_TRACE=1 exec ./yurapeko 2>"$work/trace") &
game=$!
wait_for() {  # a line of the game's trace
  for _ in $(seq 600); do grep -q "$1" "$work/trace" 2>/dev/null && return 0; sleep 0.05; done
  echo "event-shots: no '$1' from the game" >&2
  return 1
}
tap() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; }
wait_for "scene tas_ctr_title"
sleep 1
tap c; sleep 0.8   # story episodes
tap c; sleep 0.8   # 第１話
tap c              # the first character: the run starts with the scene
wait_for "scene tas_ctr_dungeon"
sleep 0.9
import -window root "$out/event_caption_and_actors.png"
for i in 1 2 3 4 5 6; do
  sleep 1.6
  import -window root "$out/event_text_$i.png"
  tap c
done
sleep 3
import -window root "$out/event_after_the_scene.png"
