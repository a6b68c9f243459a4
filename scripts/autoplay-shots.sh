#!/usr/bin/env bash
# Screenshots of a run the autoplayer played, as a player sees it played
# back: a recorded run of tests/corpus put into replay slot 0 of a copy of
# the game folder, loaded from the title's replay item in the game's real
# window under a private virtual X display, a picture every few seconds.
# The corpus's files are replay logs in the game's own format, so the game
# plays them back as it plays its own recordings.
#
#   scripts/autoplay-shots.sh OUT_DIR [RUN] [SHOTS] [SECONDS_APART] [GAME_DIR]
#
# RUN is a corpus run's name (d00c1s5 style; default the longest-lived run of
# the first episode). Needs Xvfb, xdotool, ImageMagick's import (apt-get
# install xvfb xdotool imagemagick) and a built game (./play.sh or cmake
# --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/autoplay-shots.sh OUT_DIR [RUN] [SHOTS] [SECONDS_APART] [GAME_DIR]}
run=${2:-d00c0s1000}
shots=${3:-8}
apart=${4:-6}
from=${5:-build/game}
[ -f "tests/corpus/runs/$run.ypr" ] || { echo "autoplay-shots: no run $run in tests/corpus" >&2; exit 2; }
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
rm -f "$work/system.dat" "$work/yurapeko.lock" "$work"/replay/yp_replay*.dat
mkdir -p "$work/replay"
cp "tests/corpus/runs/$run.ypr" "$work/replay/yp_replay0.dat"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_TRACE=1 exec ./yurapeko 2>"$work/trace") &
game=$!
wait_for() {  # a line of the game's trace
  for _ in $(seq 1200); do grep -q "$1" "$work/trace" 2>/dev/null && return 0; sleep 0.05; done
  echo "autoplay-shots: no '$1' from the game" >&2
  return 1
}
tap() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.4; }
wait_for "scene tas_ctr_title"
sleep 1.5
tap Down      # the replay item
tap c
sleep 0.8
import -window root "$out/autoplay_00_slot.png"
tap c         # slot 0
for i in $(seq -w 1 "$shots"); do
  sleep "$apart"
  import -window root "$out/autoplay_${i}_${run}.png"
done
