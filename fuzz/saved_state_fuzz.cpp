// The saved state records of a campaign save (missions/core/savedstate/): the theatre state snapshot
// and the squadron roster read from the same bytes. Whatever the bytes: a refused record leaves its
// destination as it was; an accepted snapshot writes back as the bytes it was read from; an accepted
// roster writes and reads back to the same pilot records.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/roster/squadron_roster.h"
#include "missions/core/savedstate/saved_state.h"
#include "missions/core/target_area_model.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

namespace {

// Returns the whole file as a string. A size of zero or less gives an empty string, and a file
// that reports a size but can't be opened gives that many zero bytes.
std::string readBack(const char* name) {
    FmgInterface* fmg = moduleGlobals().fmg;
    const int32_t size = fmg->fmgGetFileSize(name);
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0u, '\0');
    const int32_t file = fmg->fmgOpenFile(name, 0);
    if (file != -1 && size > 0) fmg->fmgReadFile(file, bytes.data(), size);
    if (file != -1) fmg->fmgCloseFile(file);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    FmgInterface* fmg = moduleGlobals().fmg;
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::writeScratchFile("FUZZ.SAV", input);

    TargetModelSnapshot snapshot;
    // One area with a known age stands in the destination before the read, so a refusal that has
    // already cleared, resized or overwritten the list shows up in the check below.
    snapshot.areas.blockArrayAlloc(1);
    snapshot.areas.record(0)->age = 77;
    int32_t file = fmg->fmgOpenFile("FUZZ.SAV", 0);
    const int ok = tamReadState(snapshot, file);
    fmg->fmgCloseFile(file);
    if (!ok) {
        fuzz::fuzzCheck(snapshot.areas.count() == 1 && snapshot.areas.record(0)->age == 77 &&
                            snapshot.targets.count() == 0,
                        "a refused snapshot changed");
    } else {
        const int32_t out = fmg->fmgCreateFile("BACK.SAV");
        fuzz::fuzzCheck(tamWriteState(snapshot, out) == 1, "a snapshot not written");
        fmg->fmgCloseFile(out);
        const std::string back = readBack("BACK.SAV");
        // Only a prefix has to match, because bytes after the records are not part of the
        // snapshot: if 56 bytes of a 60-byte input were records, the 56 written back are compared
        // with the first 56.
        fuzz::fuzzCheck(back.size() <= input.size() && input.compare(0, back.size(), back) == 0,
                        "a snapshot that writes back otherwise");
    }

    SquadronRoster roster;
    // A single pilot plays the same part for the roster, but on refusal only the count is
    // compared, not the pilot's contents.
    roster.pilots.push_back(new SquadronPilot());
    // Opened afresh so the roster is read from the first byte, not from where the snapshot reader
    // stopped.
    file = fmg->fmgOpenFile("FUZZ.SAV", 0);
    const int read = rosterReadRecords(roster, file);
    fmg->fmgCloseFile(file);
    if (!read) {
        fuzz::fuzzCheck(roster.pilots.size() == 1, "a refused roster changed");
        return 0;
    }
    fuzz::fuzzCheck(roster.pilots.size() <= static_cast<size_t>(kMaxRosterPilots),
                    "a roster beyond its limit");
    const int32_t out = fmg->fmgCreateFile("BACK.SAV");
    fuzz::fuzzCheck(rosterWriteRecords(roster, out) == 1, "a roster not written");
    fmg->fmgCloseFile(out);
    // Starts empty, so its pilots can come only from the file just written. The comparison is
    // between records, not with the input's bytes.
    SquadronRoster again;
    file = fmg->fmgOpenFile("BACK.SAV", 0);
    fuzz::fuzzCheck(rosterReadRecords(again, file) == 1 && again.pilots.size() == roster.pilots.size(),
                    "a written roster that does not read back");
    fmg->fmgCloseFile(file);
    for (size_t i = 0; i < roster.pilots.size(); ++i)
        fuzz::fuzzCheck(std::memcmp(&roster.pilots[i]->record, &again.pilots[i]->record,
                                    sizeof(SquadronPilotRecord)) == 0,
                        "a pilot record that changed on its way back");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // A snapshot of two areas and three targets; a roster of one pilot.
    auto le32 = [](int32_t v) {
        std::string s(4, '\0');
        // Lowest byte first, so 258 becomes 02 01 00 00; the unsigned cast keeps the shift well
        // defined for negative values.
        for (int k = 0; k < 4; ++k)
            s[static_cast<size_t>(k)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
        return s;
    };
    // 56 bytes in all: each count is followed by 24 bytes, 12 for each of two areas and 8 for each
    // of three targets.
    seeds.emplace_back("snapshot", le32(2) + std::string(24, '\1') + le32(3) + std::string(24, '\2'));
    std::string pilot(224, '\0');
    pilot[0] = 3;
    // Copies 16 characters without their terminator; the zero fill behind them ends the text, as
    // it does for the two names below.
    std::memcpy(&pilot[32], "Northern Air Arm", 16);
    std::memcpy(&pilot[96], "Hale", 4);
    std::memcpy(&pilot[160], "Robin", 5);
    seeds.emplace_back("roster", le32(1) + pilot);
}
