#!/usr/bin/env bash
# Screenshots of the item dialogues and the job change in the game's real
# window under a virtual X display, played with the keyboard as a player
# plays: a name typed through a Japanese input method (ibus-anthy; without
# it the text arrives as plain text events), a ring put on, a job taken at
# an altar.
#
#   scripts/dialogue-shots.sh OUT_DIR [START_TIME]
#
# The player is one who has cleared the story (a system.dat of its own in a
# copy of build/game, so that the extra dungeons are open): 精霊への道, whose
# first floor has a shop, for the naming and the ring; 悪魔の遺跡, whose
# first floor has seven altars round the player, for the job change. The
# game seeds its rules from the clock, so the clock is frozen (libfaketime)
# at a second whose run the test program has played through first
# (ShotScript tests); from START_TIME on, the first second that works is
# taken.
#
# Needs Xvfb, xdotool, ImageMagick's import and faketime, for the input
# method ibus, ibus-anthy, python3-gi and dbus-x11 (apt-get install xvfb
# xdotool imagemagick faketime ibus ibus-anthy python3-gi dbus-x11), and a
# built tree with its tests (./test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:?usage: scripts/dialogue-shots.sh OUT_DIR [START_TIME]}
start=${2:-1767225600}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/yp-dialogue-shots.XXXXXX")
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$faketime_lib" ] || { echo "libfaketime is missing (apt-get install faketime)" >&2; exit 1; }

# ---- the keys: the first second whose run reaches everything ----
time=
for t in $(seq "$start" $((start + 40))); do
  if (cd build && YP_DIALOGUE_PLAN="$work/plan" YP_DIALOGUE_TIME=$t \
        ctest -R 'ShotScript\.' --output-on-failure >"$work/plan.log" 2>&1); then
    time=$t
    break
  fi
done
[ -n "$time" ] || { echo "no start second from $start on reaches the shop and the altars; see $work/plan.log" >&2; exit 1; }
frozen=$(date -u -d "@$time" '+%Y-%m-%d %H:%M:%S')  # an absolute time stands still
echo "the clock stands at $frozen"

# ---- the display and the input method ----
display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
game=
dbus_pid=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  if [ -n "$dbus_pid" ]; then ibus exit >/dev/null 2>&1 || true; kill "$dbus_pid" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 1
export DISPLAY=$display
ime=none
if command -v ibus-daemon >/dev/null && command -v dbus-launch >/dev/null && [ -e /usr/share/ibus/component/anthy.xml ]; then
  eval "$(dbus-launch --sh-syntax)"
  dbus_pid=$DBUS_SESSION_BUS_PID
  # The engine is Python: the system's, whatever python3 comes first on PATH.
  export PATH=/usr/bin:/bin:$PATH
  export XMODIFIERS=@im=ibus SDL_IM_MODULE=ibus
  gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0 2>/dev/null || true  # ひらがな
  ibus-daemon --xim --daemonize --replace --panel=disable --cache=refresh 2>/dev/null || true
  sleep 3
  # `ibus engine` fails when it cannot store the choice, yet the engine
  # is switched: ask which one runs.
  ibus engine anthy 2>/dev/null || true
  if [ "$(ibus engine 2>/dev/null)" = anthy ]; then ime=anthy; fi
fi
echo "input method: $ime"

# ---- a player who has cleared the story ----
cp -r build/game "$work/game"
rm -f "$work/game/system.dat" "$work/game/nowdata.dat"
sysdat=$work/game/system.dat
head -c 17777 /dev/zero >"$sysdat"
poke() { printf "$2" | dd of="$sysdat" bs=1 seek="$1" conv=notrunc status=none; }
poke 0 '\001'                # waits for the vertical blank
poke 3 '\001\000\000\000'    # every frame drawn
poke 7 '\001\001'            # in a window, drawing effects on
poke 14 '\001\001'           # sound effects and music
poke 16 '\000'               # item names typed
poke 17 '\007\000\000\000'   # the seven episodes cleared

key() {  # a tap, let go before a step is over (a held key walks on)
  xdotool keydown "$1"
  sleep 0.03
  xdotool keyup "$1"
  sleep "${2:-0.6}"
}
shot() { sleep 0.3; import -window root "$out/$1.png"; }
text() {  # romaji through the input method, or the words themselves
  local romaji=$1 name=$2
  sleep 0.5
  if [ "$ime" = anthy ]; then
    xdotool type --delay 150 "$romaji"
    shot "${name}_preedit"
    xdotool key Return  # the input method gives up its text
    sleep 0.4
  else
    xdotool type --delay 150 "ゆらぺこ"
  fi
  shot "${name}_typed"
  xdotool key Return  # the box takes it
  sleep 1
}

play() {
  (cd "$work/game" && TZ=UTC LD_PRELOAD=$faketime_lib FAKETIME="$frozen" FAKETIME_DONT_FAKE_MONOTONIC=1 \
     SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./yurapeko) &
  game=$!
  sleep 8  # the window, the loading screens and the title (keys held meanwhile are forgotten)
  xdotool search --sync --name . windowfocus 2>/dev/null || true
  while read -r cmd a b; do
    case $cmd in
      key) key "$a" "$b" ;;
      shot) shot "$a" ;;
      sleep) sleep "$a" ;;
      text) text "$a" "$b" ;;
    esac
  done <"$1"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=
}

play "$work/plan-NamingAndEquipInTheShop.keys"
play "$work/plan-JobChangeAtAnAltar.keys"
echo "pictures in $out"
