#!/bin/sh
# scripts/play --help, on a copy of the script beside stand-ins of what it runs (the package check,
# cmake and the game's Airhost), so that nothing is installed or built: it names its own settings,
# then passes --help on to Airhost.
# Usage: play_help_test.sh SOURCE_DIR WORK_DIR
root=$1
work=$2
rm -rf "$work"
mkdir -p "$work/scripts" "$work/bin" "$work/build/game"
cp "$root/scripts/play" "$work/scripts/play"
printf '#!/bin/sh\nexit 0\n' >"$work/scripts/deps"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\necho "Airhost stand-in: $*"\n' >"$work/build/game/Airhost"
chmod +x "$work/scripts/deps" "$work/bin/cmake" "$work/build/game/Airhost"
PATH="$work/bin:$PATH" AIRHOST_BUILD="$work/build" sh "$work/scripts/play" --help
echo "play exit $?"
