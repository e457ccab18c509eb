/*
 * Decides which of a nation's medals a mission earns and supplies the names they are shown under.
 * nationAwardMedals adds the mission to the pilot's earlier service with that nation, tests the
 * medals in list order and writes the outcome to the mission status, whose score and result must
 * already be set. For each medal won it asks nationGetMedalName for the name, which is read from
 * the text table once and then kept in the medal record. Medal m is bit m in the masks, the status
 * and the profile's service flags alike.
 */
#include "missions/core/medals.h"

#include "missions/core/mission_records.h"
#include "missions/core/nation_list.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/pilot_profile.h"
#include "support/strings.h"

namespace {

// Null means that the profile has no service with this nation, which the caller treats as a first
// mission.
const PilotServiceEntry* serviceEntry(const PilotProfile& profile, const char* nationName) {
    for (const PilotServiceEntry& entry : profile.services)
        if (strEqual(entry.serviceName, nationName, 0)) return &entry;
    return nullptr;
}

}  // namespace

const char* nationGetMedalName(NationRecord& nation, uint32_t mask, char* buffer, int32_t size,
                               TxtInterface* txt) {
    MedalRecord* medal = nullptr;
    // The lowest set bit wins: mask 6 picks medal 1, not medal 2.
    for (int32_t m = 0; m < nation.medalCount && m < kMaxMedals; ++m) {
        if (mask & (1u << m)) {
            medal = &nation.medals[m];
            break;
        }
    }
    if (medal == nullptr) return nullptr;
    if (medal->displayName == nullptr) {
        const char* text = nullptr;
        const bool lookUp = txt != nullptr && !strIsEmpty(nation.medalTextFile) && !strIsEmpty(medal->name);
        // The working directory is changed for the table, so nothing may return before the dirPop
        // below.
        dirPush();
        enterMissionControlDirectory();
        // A table already loaded only has its count raised: the unload below gives it back either way.
        if (lookUp) {
            txt->txtLoadTextFile(nation.medalTextFile);
            text = txt->txtGetText(nation.medalTextFile, medal->name);
        }
        // The text is copied while the table is still loaded, as the name has to outlive it.
        medal->displayName = strDuplicate(text != nullptr ? text : medal->name);
        if (lookUp) txt->txtUnloadTextFile(nation.medalTextFile);
        dirPop();
    }
    if (buffer != nullptr) strCopy(buffer, medal->displayName, size);
    return medal->displayName;
}

void nationAwardMedals(NationRecord& nation, MissionStatus& status, const PilotResultEntry& pilot,
                       const PilotProfile& profile, TxtInterface* txt) {
    // 1, 2. This mission, with the service's earlier ones.
    const int32_t kills = pilot.airKills + pilot.groundKills + pilot.targets;
    // Starts at one for the mission just flown, so nine earlier flights give ten. The service
    // entry must not include this mission yet, or it would count twice.
    int32_t missions = 1;
    int32_t successes = status.result >= kMissionSuccess ? 1 : 0;
    // The service's score may stand anywhere in its int32 field: the sum is taken wider, so a record
    // at either end compares as the true total.
    int64_t serviceScore = status.score;
    const PilotServiceEntry* entry = serviceEntry(profile, nation.name);
    if (entry != nullptr) {
        missions += entry->flights;
        successes += entry->successfulFlights;
        serviceScore += entry->score;
    }
    // 3. Nothing awarded yet.
    status.medalBits = 0;
    status.medalName = nullptr;
    status.medalImage = nullptr;
    status.medalCitation = nullptr;
    // 4. The medals in order; the last one earned is the one shown.
    for (int32_t m = 0; m < nation.medalCount && m < kMaxMedals; ++m) {
        const MedalRecord& medal = nation.medals[m];
        const uint32_t bit = 1u << m;
        // If medals 0, 1 and 2 are all earned and only 2 can be combined, medal 1 is passed over,
        // the mask ends as 5 and medal 2 is the one shown.
        if (status.medalBits != 0 && !medal.canBeCombined) continue;
        const bool earned = serviceScore >= medal.serviceScore && missions >= medal.numMissions &&
                            successes >= medal.numMissionsSuccess && status.score >= medal.missionScore &&
                            status.result >= medal.missionRating && kills >= medal.missionKills &&
                            pilot.fate >= medal.pilotStatus;
        if (!earned) continue;
        // A medal refused here leaves the mask as it was, so a later one that cannot be combined
        // may still be the first award.
        if (entry != nullptr && !medal.canBeMultiple && (entry->flags & bit) != 0) continue;
        status.medalBits = static_cast<int32_t>(static_cast<uint32_t>(status.medalBits) | bit);
        status.medalName = nationGetMedalName(nation, bit, nullptr, 0, txt);
        status.medalImage = medal.awardImage;
        status.medalCitation = medal.citation;
    }
}
