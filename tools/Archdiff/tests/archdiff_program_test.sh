#!/bin/sh
# The program Archdiff in a scratch folder with the sample game's two catalogs: the scripted dialog
# writes a patch from the old catalog to the new one; an Archdiff.ini naming the patch rebuilds the
# old catalog into the new one, byte for byte; a damaged patch exits 1 and leaves the catalog as it was.
# Arguments: the program, the game folder, a scratch folder.
set -eu
archdiff=$1
game=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/Installed"
cd "$scratch"
cp "$game/Patches/Old/Hangar.cat" Installed/Hangar.cat
cat > answers.txt <<ANSWERS
# pick the two catalogs, then write the patch beside the installed one
press 1002
file $game/Patches/Old/Hangar.cat
press 1003
file $game/Patches/New/Hangar.cat
press 1014
file Installed/Update
close
ANSWERS
"$archdiff" --script answers.txt > dialog.txt
grep -q "message Archdiff: Patch written: .*Update.PAT 5 files, 3 of them new or changed." dialog.txt ||
  { echo "no patch written:"; cat dialog.txt; exit 1; }
for key in SrcDirectory DstDirectory OutDirectory SrcFilename DstFilename PatchFilename; do
  grep -q "^$key=" Archdiff.ini || { echo "Archdiff.ini lacks $key"; cat Archdiff.ini; exit 1; }
done

# Apply: no dialog, exit 0, the installed catalog is now the new one.
printf '[Archdiff]\r\nApplyPatch=Installed\\Update.PAT\r\n' > Archdiff.ini
"$archdiff" < /dev/null
cmp Installed/Hangar.cat "$game/Patches/New/Hangar.cat"

# A damaged patch (cut short): exit 1 with a line, the catalog untouched, nothing left behind.
cp "$game/Patches/Old/Hangar.cat" Installed/Hangar.cat
head -c 400 Installed/Update.PAT > Installed/Cut.pat
printf '[Archdiff]\r\nApplyPatch=Installed\\Cut.pat\r\n' > Archdiff.ini
if "$archdiff" < /dev/null 2> error.txt; then echo "a damaged patch was applied"; exit 1; fi
grep -q "was not applied" error.txt || { echo "no reason given:"; cat error.txt; exit 1; }
cmp Installed/Hangar.cat "$game/Patches/Old/Hangar.cat"
[ "$(ls -A Installed | sort | tr '\n' ' ')" = "Cut.pat Hangar.cat Update.PAT " ] ||
  { echo "left behind:"; ls -A Installed; exit 1; }
echo "Archdiff program test passed"
