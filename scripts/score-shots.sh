#!/usr/bin/env bash
# Screenshots of the score screens in the game's real window under a private
# virtual X display: the first episode's top ten from the dungeon select, the
# replay load list, and the score sheet at the end of a replay played back
# from it. The game folder gets a records file with a full top ten and four
# replay slots made from recorded runs of tests/corpus (their headers given
# a result: floors, scores, dates, flags; one slot with an older magic).
#
#   scripts/score-shots.sh OUT_DIR [GAME_DIR]
#
# Needs Xvfb, xdotool, ImageMagick's import and python3 (apt-get install xvfb
# xdotool imagemagick python3) and a built game (./play.sh or cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/score-shots.sh OUT_DIR [GAME_DIR]}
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
def slot(run, n, floor, score, date, flags, magic=None):
    d = bytearray(zlib.decompress(open(runs + "/" + run, "rb").read()))
    def put(i, code, a): d[12 * i:12 * i + 12] = struct.pack("<iii", code, a, 0)
    if magic:
        for i in range(8): d[12 * i:12 * i + 12] = struct.pack("<iii", 159, magic[2 * i], magic[2 * i + 1])
    put(9, 162, floor); put(11, 159, score); put(12, 159, date)
    for i in range(20): put(13 + i, 159, flags[i] if i < len(flags) else 0)
    open(game + "/replay/yp_replay%d.dat" % n, "wb").write(zlib.compress(bytes(d)))
slot("d00c1s1011.ypr", 0, 1, 1180, 1766130000, [])  # a run of five turns: the one played back
slot("d00c0s1000.ypr", 2, 4, 15234, 1766040000, [1, 0, 0, 1, 0, 0, 0, 0, 1])
slot("d10c3s11030.ypr", 5, 26, 250311, 1765900000, [1] * 9)
slot("d02c0s3000.ypr", 7, 3, 7021, 1765000000, [0, 0, 0, 0, 0, 1, 1], magic=b"YPreplay Ver102 ")
# system.dat (17,777 bytes): defaults, six episodes open, a full top ten for the first.
b = bytearray(17777)
b[0] = 1; struct.pack_into("<i", b, 3, 1); b[7] = b[8] = b[14] = b[15] = 1
struct.pack_into("<i", b, 17, 6)
struct.pack_into("<ii", b, 21, 12, 1)
rows = [(16, 1, 418022, [1]), (12, 0, 210455, []), (9, 2, 120933, [0, 1, 0, 0, 1]), (7, 0, 80210, []),
        (6, 1, 61877, [0] * 8 + [1]), (4, 0, 15234, [1, 0, 0, 1, 0, 0, 0, 0, 1]), (3, 2, 9980, []),
        (2, 0, 3355, []), (1, 1, 1180, []), (1, 0, 640, [])]
for i, (floor, chara, score, flags) in enumerate(rows):
    o = 21 + 8 + 104 * i
    b[o] = 1
    struct.pack_into("<iiiii", b, o + 4, 0, floor, chara, score, 1766000000 - 259200 * i)
    for k, f in enumerate(flags): struct.pack_into("<i", b, o + 24 + 4 * k, f)
struct.pack_into("<i", b, 21 + 8 + 1040, 1)
open(game + "/system.dat", "wb").write(b)
PY
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy YP_TRACE=1 exec ./yurapeko 2>"$work/trace") &
game=$!
wait_for() {  # a line of the game's trace
  for _ in $(seq 1200); do grep -q "$1" "$work/trace" 2>/dev/null && return 0; sleep 0.05; done
  echo "score-shots: no '$1' from the game" >&2
  return 1
}
tap() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.4; }
wait_for "scene tas_ctr_title"
sleep 1.5
tap c         # the episodes
sleep 0.5
tap Left      # the first episode's top ten
sleep 0.8
import -window root "$out/highscore_table_episode1.png"
tap Right
tap x
tap Down      # the replay item
tap c
sleep 0.8
import -window root "$out/replay_load_slots.png"
tap c         # slot 0, played back to its end
wait_for "scene tas_ctr_putscore_control"
sleep 1.5
import -window root "$out/score_sheet_playback.png"
