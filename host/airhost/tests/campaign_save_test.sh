#!/bin/sh
# The campaign trial's saves on a copy of the sample game (links, but for the pilot folder and the
# option file, which the runs write): a campaign started and saved as A, loaded and saved as B (the
# same bytes), loaded and advanced three days (three day lines, dates rising, or fewer where the campaign
# ends), a missing save refused.
# Usage: campaign_save_test.sh AIRHOST GAME_DIR WORK_DIR
airhost=$1
game=$2
work=$3
. "$(dirname "$0")/sample_game_copy.sh"
copySampleGame "$game" "$work"
"$airhost" --headless --seed 1988 --campaign "Selkie Island" --campaign-save A --game "$work" || { echo "start failed"; exit 1; }
"$airhost" --headless --seed 1988 --campaign-load A --campaign-save B --game "$work" || { echo "load failed"; exit 1; }
cmp "$work/Pilots/A.SAV" "$work/Pilots/B.SAV" && echo "A and B are identical"
"$airhost" --headless --seed 1988 --campaign-load A --campaign-advance 3 --game "$work" > "$work/advance.txt" || { echo "advance failed"; exit 1; }
cat "$work/advance.txt"
# Every run takes the same seed, so the days repeat; another seed's unflown missions can move the small
# island's front twice in a row and win the campaign on its second day, which ends the advance early
# with its save removed (either is accepted).
ended=0
grep -q '^Campaign: the campaign has ended' "$work/advance.txt" && ended=1
grep '^Campaign: day ' "$work/advance.txt" | awk -v ended=$ended '
    { split($3, d, "-"); day = d[1] * 10000 + d[2] * 100 + d[3]; if (NR > 1 && day <= last) bad = 1; last = day; n++ }
    END { if (!bad && last > 19880601 && (n == 3 || (ended && n >= 1))) print "days rising to the third or the end"; else print "days wrong" }'
if [ $ended = 1 ]; then
  [ -e "$work/Pilots/A.SAV" ] || echo "the ended campaign's save is gone"
else
  grep -q '^LoadCampaign=TRUE' "$work/Options.ini" && grep -q '^CampaignSavename=A' "$work/Options.ini" && echo "options name the save"
fi
"$airhost" --headless --seed 1988 --campaign-load Nowhere --game "$work"
echo "missing save exit $?"
