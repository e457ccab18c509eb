#include "missions/core/roster/squadron_pilot.h"

#include <algorithm>
#include <cstring>

#include "missions/core/core_common.h"
#include "missions/core/nation_list.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

using corecommon::clampToInt16;
using corecommon::truncDraw;

// A fixed-size text of the record as a terminated string.
template <size_t N>
void recordText(const char (&field)[N], char (&out)[N + 1]) {
    std::memcpy(out, field, N);
    out[N] = 0;
}

}  // namespace

SquadronPilot::SquadronPilot() = default;

SquadronPilot::SquadronPilot(const SquadronPilotRecord& source, NationList* nations) : record(source) {
    char name[sizeof record.nationName + 1];
    recordText(record.nationName, name);
    nation = nations != nullptr ? nations->nationListFind(name) : nullptr;
    skillLevel = kSkillAce;
    skillPoints = 100;
    baseMorale = 100;
    currentMorale = 100;
}

void SquadronPilot::generate(int32_t trainingStandard, int32_t rank) {
    FlightPilot::generate(trainingStandard, rank);
    record.fatigue = static_cast<int16_t>(truncDraw(50.0f));
    if ((skillLevel > 0 && record.rank > 0) || truncDraw(50.0f) != 0) {
        const int64_t missions =
            int64_t{skillPoints / 5} * (int64_t{trainingStandard} + 1) + record.rank - truncDraw(20.0f);
        record.missionsFlown = clampToInt16(std::max<int64_t>(0, missions));
    }
    if (skillLevel >= kSkillVeteran) {
        const int64_t flown = record.missionsFlown;
        record.airKills = clampToInt16(std::max<int64_t>(0, skillPoints * flown / 100 - truncDraw(25.0f)));
        record.groundKills = clampToInt16(std::max<int64_t>(0, skillPoints * flown / 50 - truncDraw(50.0f)));
        if (skillLevel < kSkillAce && record.airKills > 5) record.airKills = 4;
    }
}

int SquadronPilot::isSquadronPilot() const { return 1; }
float SquadronPilot::getSkillFactor() const { return 1.0f; }
float SquadronPilot::getSkillFraction() const { return 1.0f; }
float SquadronPilot::getSkillRange() const { return 1.0f; }

void pilotSetNation(SquadronPilot& pilot, NationRecord* nation) {
    if (nation != nullptr) {
        std::memset(pilot.record.nationName, 0, sizeof pilot.record.nationName);
        strCopy(pilot.record.nationName, nation->name != nullptr ? nation->name : "",
                sizeof pilot.record.nationName);
    }
    pilot.nation = nation;
}

void pilotGetRankName(const SquadronPilot& pilot, char* buffer, int32_t size, TxtInterface* txt) {
    if (buffer == nullptr || size < 1) return;
    char first[sizeof pilot.record.firstName + 1];
    char last[sizeof pilot.record.lastName + 1];
    recordText(pilot.record.firstName, first);
    recordText(pilot.record.lastName, last);
    char name[160];
    if (txt != nullptr) {
        txt->txtJoinWords(last, first, name, sizeof name);
    } else {
        strCopy(name, first, sizeof name);
        strAppend(name, " ", sizeof name);
        strAppend(name, last, sizeof name);
    }
    if (pilot.nation == nullptr) {
        strCopy(buffer, name, size);
        return;
    }
    char rank[64] = {};
    rankListGetShortName(*pilot.nation, pilot.record.rank, rank, sizeof rank);
    strCopy(buffer, rank, size);
    strAppend(buffer, " ", size);
    strAppend(buffer, name, size);
}
