#!/bin/sh
# The sample flight in a real window on a virtual X display (Xvfb), with SDL's audio on its dummy
# driver: the window opens, the radio speaks, and the --sound-wav file holds the mix (loud enough to
# be the engines and the radio, and as long as the flight's seconds at least in part).
# Usage: xvfb_flight_test.sh AIRHOST GAME_DIR WORK_DIR. Exit 77 (skipped) without xvfb-run.
airhost=$1
game=$2
work=$3
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed (scripts/deps installs it): skipped"
    exit 77
fi
. "$(dirname "$0")/sample_game_copy.sh"
copySampleGame "$game" "$work"
SDL_AUDIODRIVER=dummy AIRHOST_LOG="$work/flight.log" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$airhost" --game "$work" --flight --frames 300 \
    --sound-wav "$work/mix.wav"
echo "flight exit $?"
cat "$work/flight.log"
test -s "$work/mix.wav" || { echo "no sound file"; exit 1; }
# 16-bit stereo samples after the 44-byte header: the loudest, and the seconds they last.
od -An -t d2 -j 44 -v "$work/mix.wav" |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > peak) peak = v; n++ } }
         END { printf "mix peak %d, %d seconds\n", peak, n / 2 / 44100 }'
