#!/bin/sh
# A campaign flown from the trial on a copy of the sample game (links, but for the pilot folder and the
# option file, which the run writes): the sample campaign started and its next mission flown headless
# for 100 frames, the result recorded, the day advanced and the campaign saved as F; a second run
# loads F back and builds its next mission.
# Usage: campaign_flight_test.sh AIRHOST GAME_DIR WORK_DIR
airhost=$1
game=$2
work=$3
. "$(dirname "$0")/sample_game_copy.sh"
copySampleGame "$game" "$work"
"$airhost" --headless --seed 1988 --campaign "Selkie Island" --campaign-save F --flight --frames 100 --game "$work"
echo "flight exit $?"
test -s "$work/Pilots/F.SAV" && echo "the save is there"
"$airhost" --headless --seed 1988 --campaign-load F --game "$work"
echo "reload exit $?"
