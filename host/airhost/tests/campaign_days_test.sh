#!/bin/sh
# Three campaign days flown in a row from the trial on a copy of the sample game, each for S seconds of
# simulation (--flight-seconds, 20 unless given): the sample campaign started and saved as D with its
# first flight, then loaded twice, each time flying the next day. Every flight runs at the host's frame
# period (16 ms of stepped time a frame: 1,250 frames for 20 s) and ends after its S seconds; its
# outcome is recorded and the next day's load finds one more mission flown. The campaign may end on a day (the days are
# drawn from the clock and the small island's front can move twice in a row): the days stop there.
# Usage: campaign_days_test.sh AIRHOST GAME_DIR WORK_DIR [S]
airhost=$1
game=$2
work=$3
seconds=${4:-20}
. "$(dirname "$0")/sample_game_copy.sh"
copySampleGame "$game" "$work"
flown=0
bad=0
ended=0
for day in 1 2 3; do
    if [ $day = 1 ]; then
        set -- --campaign "Selkie Island" --campaign-save D
    else
        set -- --campaign-load D
    fi
    AIRHOST_LOG="$work/day$day.log" "$airhost" --headless "$@" --flight --flight-seconds $seconds --game "$work" \
        > "$work/day$day.txt"
    code=$?
    cat "$work/day$day.txt"
    echo "day $day exit $code"
    [ $code = 0 ] || { echo "the campaign days went wrong"; exit 1; }
    if [ $day != 1 ]; then
        grep -q "^Airhost: the campaign D is loaded (.*, $flown missions\{0,1\})" "$work/day$day.txt" &&
            echo "day $day loads the $flown missions flown before" || { echo "day $day load wrong"; bad=1; }
    fi
    grep -q "Airhost: the flight ends after $seconds seconds" "$work/day$day.log" &&
        echo "day $day flew its $seconds seconds" || { echo "day $day flight end wrong"; bad=1; }
    # The frames of the flight: S seconds at 16 ms a frame, with the few before its first frame and
    # after its end.
    least=$((seconds * 1000 / 16))
    frames=$(sed -n 's/^Airhost: \([0-9]*\) frames ran.*/\1/p' "$work/day$day.txt")
    if [ -n "$frames" ] && [ "$frames" -ge $least ] && [ "$frames" -le $((least + 50)) ]; then
        echo "day $day ran $frames frames of 16 ms"
    else
        echo "day $day frames wrong: $frames"
        bad=1
    fi
    grep -q "^Airhost: Outcome: player's flight" "$work/day$day.txt" &&
        echo "day $day has its outcome" || { echo "day $day outcome wrong"; bad=1; }
    if grep -q "^Campaign: the campaign has ended" "$work/day$day.txt"; then
        echo "the campaign ended on day $day"
        ended=1
        break
    fi
    grep -q "^Campaign: day [0-9-]*, end 0, .*, missions $((flown + 1))\$" "$work/day$day.txt" &&
        echo "day $day recorded" || { echo "day $day record wrong"; bad=1; }
    flown=$((flown + 1))
done
[ $bad = 0 ] && { [ $flown = 3 ] || [ $ended = 1 ]; } && echo "the campaign days are right" ||
    echo "the campaign days went wrong"
