// The mission-control core's lists: the formation type file, the nation list with each nation's
// medals file, and the nations' list files (pilot names, ranks, callsigns). The input holds up to six
// files cut at "--8<--" lines: Formations.ini, Nations.ini, Medals.ini, Names.lst, Ranks.lst and
// Callsigns.lst. Every look-up of the lists is made; the texts they give fit their buffers.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/core/formation_list.h"
#include "missions/core/medals.h"
#include "missions/core/nation_list.h"
#include "missions/core/pilot_names.h"
#include "support/interfaces/mission_records.h"
#include "support/pilot_profile.h"

namespace {

// Part i of the input is written to kFiles[i], so this order is the input format: fuzzSeeds must
// join its files in the same order, and kFileCount must match the list.
const char* const kFiles[] = {"Formations.ini", "Nations.ini", "Medals.ini",
                              "Names.lst",      "Ranks.lst",   "Callsigns.lst"};
constexpr int kFileCount = 6;
constexpr int32_t kText = 48;  // smaller than most lines, so that texts are cut

// Passes when a terminating zero lies in the first kText bytes, so a text has at most 47
// characters. The caller's buffer must hold at least kText bytes.
void fits(const char* text, const char* what) {
    fuzz::fuzzCheck(std::memchr(text, 0, kText) != nullptr, what);
}

// Asks about types, levels and members from one below the first to past the last. The results are
// not checked: the calls only have to return for any index.
void formations(FormationList& list) {
    list.formationListFindIndex("Pair");
    list.formationListFindIndex("");
    // The cap bounds the work for one input. With 3 types t runs from -1 to 3; with 20 it stops at
    // 8, which is then still a real type.
    const int32_t types = list.typeCount() < 8 ? list.typeCount() : 8;
    for (int32_t t = -1; t <= types; ++t) {
        const int32_t levels = list.formationListGetLevelCount(t);
        for (int32_t level = -1; level <= levels + 1 && level < 6; ++level)
            list.formationListGetPositionCount(t, level);
        const int32_t base = list.formationListGetBaseCount(t);
        const int32_t members = base < 12 ? base : 12;
        for (int32_t m = -1; m <= members; ++m) {
            // Each member is placed twice, once with all choices zero and once with values that
            // include -1 and 99.
            static const int16_t kChoices[2][4] = {{0, 0, 0, 0}, {1, 3, -1, 99}};
            for (const int16_t* choices : kChoices) {
                float position[3];
                float heading = 0;
                list.formationListGetPosition(t, m, choices, position);
                list.formationListGetHeading(t, m, choices, &heading);
            }
            list.formationListGetSlot(t, m);
        }
    }
}

// The three lists are loaded before anything is picked from them, and the callsign loop takes its
// bound from the loaded nation.
void nationNames(NationRecord& nation) {
    char first[kText], last[kText], text[kText];
    nationLoadPilotNames(nation);
    nationLoadRankList(nation);
    callsignListLoad(nation);
    for (int female = 0; female < 2; ++female) {
        // Emptied first, so that a pick that writes nothing leaves a valid empty text for the
        // checks and not stale bytes.
        first[0] = last[0] = 0;
        nationPickPilotName(nation, female, first, last, kText);
        fits(first, "a first name longer than its buffer");
        fits(last, "a last name longer than its buffer");
    }
    for (int32_t rank = -1; rank < 12; ++rank) {
        text[0] = 0;
        // Both names share one buffer, so the check below sees what is there after the second
        // call.
        rankListGetFullName(nation, rank, text, kText);
        rankListGetShortName(nation, rank, text, kText);
        fits(text, "a rank name longer than its buffer");
    }
    // With 3 sets this asks for -1 to 4, so indices on both sides of the list are tried; the limit
    // of 10 holds for large counts.
    for (int32_t set = -1; set <= nation.callsignSetCount + 1 && set < 10; ++set) {
        text[0] = 0;
        callsignSetGetName(nation, set, text, kText);
        fits(text, "a callsign longer than its buffer");
        int32_t entry = 0, found = 0;
        // The name just given is looked up again. It may be empty or cut to fit, so finding it is
        // not required.
        callsignFind(nation, text, &entry, &found);
    }
    for (auto pick : {callsignPickTACC, callsignPickFAC, callsignPickGround}) {
        text[0] = 0;
        pick(nation, text, kText);
        fits(text, "a controller's callsign longer than its buffer");
    }
}

void medals(NationRecord& nation) {
    char text[kText];
    // Passes 0 to 31 ask for one medal bit each. Pass 32 asks for all bits at once and needs its
    // own value, since shifting a 32-bit value by 32 is undefined.
    for (int bit = 0; bit < 33; ++bit) {
        const char* name =
            nationGetMedalName(nation, bit < 32 ? 1u << bit : 0xFFFFFFFFu, text, kText, nullptr);
        // The buffer is not emptied between passes, so it is looked at only when a name came back.
        if (name != nullptr) fits(text, "a medal name longer than its buffer");
    }
    static PilotProfile profile;  // a record of 23 kB: not on the stack
    // Being static, the record keeps what the last nation left in it; clearing it makes the awards
    // depend on this input alone.
    std::memset(&profile, 0, sizeof profile);
    // strncpy adds no terminator when the name fills the space; the last byte stays zero from the
    // memset above.
    if (nation.name != nullptr)
        std::strncpy(profile.services[0].serviceName, nation.name,
                     sizeof profile.services[0].serviceName - 1);
    profile.services[0].flights = 9;
    profile.services[0].score = 990;
    // The status and the pilot's result are new for each fate, but the profile is shared: whatever
    // the first award changes in it is there for the second.
    for (int16_t fate : {0, 4}) {
        MissionStatus status;
        status.score = 120;
        PilotResultEntry pilot{fate, 0, 3, 2, 1, 0};
        nationAwardMedals(nation, status, pilot, profile, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, kFileCount);
    // All six files are rewritten on each run, a missing part as an empty file, so nothing from an
    // earlier input is read. An input of two parts fills the first two files and empties the other
    // four.
    for (int i = 0; i < kFileCount; ++i)
        fuzz::writeScratchFile(kFiles[i], i < static_cast<int>(parts.size()) ? parts[i] : std::string_view());
    FormationList formationList;
    formationList.readFormationFile("Formations.ini");
    formations(formationList);
    NationList nations;
    // The formations are read first because the nation list is handed a pointer to them. Declared
    // earlier, they are also destroyed after the nations.
    nations.readNationList("Nations.ini", &formationList);
    char text[kText];
    nations.nationListGetTheaterName(text, kText);
    const int32_t count = nations.nationCount() < 4 ? nations.nationCount() : 4;
    // With 2 nations the ids 0 to 3 are asked for. The name and flyable look-ups come before the
    // null test, so they also run for ids without a record.
    for (int32_t id = 0; id <= count + 1; ++id) {
        text[0] = 0;
        nations.nationListGetName(id, text, kText);
        fits(text, "a nation name longer than its buffer");
        nations.nationListGetDisplayName(id);
        nations.nationListGetPlayerFlyable(id);
        NationRecord* nation = nations.nationListGetById(id);
        if (nation == nullptr) continue;
        nationNames(*nation);
        medals(*nation);
        // Any valid id will do, not just this one, as an input may give two nations the same name.
        if (nation->name != nullptr)
            fuzz::fuzzCheck(nations.nationListFindId(nation->name) >= 0, "a nation not found by its name");
    }
    nations.nationListFindId("");
    nations.nationListFind("Northern Air Arm");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // The sample game's lists of one nation, its file names those of the input.
    std::string nations = fuzz::sourceFile("data/game/Nations.ini");
    // Each search starts again from the beginning; it ends because no replacement contains the
    // text it replaces.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"NorthernNames", "Names"},
                                   {"NorthernRanks", "Ranks"},
                                   {"NorthernCallsigns", "Callsigns"},
                                   {"NorthernMedals.ini", "Medals.ini"}})
        for (size_t at; (at = nations.find(from)) != std::string::npos;) nations.replace(at, from.size(), to);
    const std::string cut(fuzz::kPartSeparator);
    seeds.emplace_back("northern_nation", fuzz::sourceFile("data/game/Formations.ini") + cut + nations + cut +
                                              fuzz::sourceFile("data/game/NorthernMedals.ini") + cut +
                                              fuzz::sourceFile("data/game/NorthernNames.lst") + cut +
                                              fuzz::sourceFile("data/game/NorthernRanks.lst") + cut +
                                              fuzz::sourceFile("data/game/NorthernCallsigns.lst"));
    // The leading separator leaves the place of Formations.ini empty, so the nations stay second.
    // The Skerry lists then stand under the file names the nations refer to.
    seeds.emplace_back("skerry_lists", cut + nations + cut + fuzz::sourceFile("data/game/SkerryMedals.ini") +
                                           cut + fuzz::sourceFile("data/game/SkerryNames.lst") + cut +
                                           fuzz::sourceFile("data/game/SkerryRanks.lst") + cut +
                                           fuzz::sourceFile("data/game/SkerryCallsigns.lst"));
}
