#!/usr/bin/env bash
# The soak: the autoplayer over many seeds in every dungeon, each run
# recorded, played back and compared (autoplay --check), as many runs as fit
# in the time given, several at once. Meant for the sanitizer build: a crash,
# a sanitizer's report, a hang (a turn that never ends, or a run past its
# time), or a playback that parts ways with its recording fails it, and the
# dungeon, character and seed of the run are printed so that
#     BUILD/autoplay --check DUNGEON CHARACTER SEED TURNS
# shows it again.
#
#   tests/soak/soak.sh BUILD_DIR [SECONDS] [FIRST_SEED]
#
# SECONDS defaults to 300; FIRST_SEED to 1 (run i has seed FIRST_SEED + i and
# goes to dungeon i mod 14, the characters it allows taken in turn).
# SOAK_TURNS (3000) bounds each run, SOAK_JOBS (the processors) runs at once,
# SOAK_RUN_SECONDS (600) is how long one run may take before it counts as hung.
set -u
build=${1:?usage: soak.sh BUILD_DIR [SECONDS] [FIRST_SEED]}
seconds=${2:-300}
first=${3:-1}
turns=${SOAK_TURNS:-3000}
jobs=${SOAK_JOBS:-$(nproc)}
limit=${SOAK_RUN_SECONDS:-600}
autoplay="$build/autoplay"
[ -x "$autoplay" ] || { echo "soak: no $autoplay" >&2; exit 2; }
export YP_GAME_DIR=${YP_GAME_DIR:-$build/game}

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Run i: dungeon, character and seed.
spec() {
    local i=$1 d allowed
    d=$(( i % 14 ))
    allowed=$(( d < 7 ? 3 : 6 ))
    echo "$d $(( (i / 14) % allowed )) $(( first + i ))"
}

run_one() {
    local i=$1
    # shellcheck disable=SC2046
    set -- $(spec "$i")
    timeout -k 10 "$limit" "$autoplay" --check "$1" "$2" "$3" "$turns" >"$out/$i.out" 2>"$out/$i.err"
    local rc=$?
    if [ $rc = 0 ]; then
        rm -f "$out/$i.err"
    else
        echo "$i $rc" >>"$out/failed"
    fi
}

SECONDS=0
n=0
running=0
while [ "$SECONDS" -lt "$seconds" ] && [ ! -s "$out/failed" ]; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$(( running - 1 ))
    fi
    run_one "$n" &
    running=$(( running + 1 ))
    n=$(( n + 1 ))
done
wait

cat "$out"/*.out 2>/dev/null | awk -v secs="$SECONDS" -v turns="$turns" '
    { runs++
      for (i = 1; i <= NF; i++) {
          split($i, kv, "=")
          if (kv[1] == "turns") t += kv[2]
          if (kv[1] == "floor") f += kv[2]
          if (kv[1] == "kills") k += kv[2]
          if (kv[1] == "end") end[kv[2]]++
      } }
    END { printf "soak: %d runs in %d s, %d turns, %d floors, %d kills; %d deaths, %d dungeons cleared, %d stopped after %d turns\n",
                 runs, secs, t, f, k, end["death"], end["clear"], end["turns"], turns }'

status=0
[ -s "$out/failed" ] || exit 0
while read -r i rc; do
    # shellcheck disable=SC2046
    set -- $(spec "$i")
    case $rc in
        124|137) why="no end within $limit s (hung)" ;;
        *) why="status $rc" ;;
    esac
    echo "soak: FAILED dungeon $1 character $2 seed $3 ($why): $autoplay --check $1 $2 $3 $turns"
    cat "$out/$i.out"
    head -c 20000 "$out/$i.err"
    status=1
done <"$out/failed"
exit $status
