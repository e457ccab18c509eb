#include "missions/core/roster/squadron_roster.h"

#include <algorithm>
#include <cstring>

#include "missions/core/core_common.h"
#include "missions/core/mission_records.h"
#include "missions/core/nation_list.h"
#include "missions/core/roster/squadron_pilot.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

using corecommon::truncDraw;

// Candidates lead by rank, then by rest; a pilot equal in both goes before those already listed.
bool leads(const SquadronPilot* a, const SquadronPilot* b) {
    if (a->record.rank != b->record.rank) return a->record.rank > b->record.rank;
    return 100 - a->record.fatigue >= 100 - b->record.fatigue;
}

}  // namespace

void SquadronRoster::rosterClear() {
    for (SquadronPilot* p : pilots) delete p;
    pilots.clear();
    cursor = 0;
}

void SquadronRoster::rosterCopy(const SquadronRoster* other) {
    if (other == nullptr || other == this) return;
    rosterClear();
    for (const SquadronPilot* p : other->pilots) {
        auto* copy = new SquadronPilot();
        copy->record = p->record;
        copy->nation = p->nation;
        copy->skillLevel = p->skillLevel;
        copy->skillPoints = p->skillPoints;
        copy->baseMorale = p->baseMorale;
        copy->currentMorale = p->currentMorale;
        pilots.push_back(copy);
    }
}

int SquadronRoster::rosterGetPilot(int32_t index, SquadronPilot** out) const {
    SquadronPilot* p = index >= 0 && index < count() ? pilots[static_cast<size_t>(index)] : nullptr;
    if (out != nullptr) *out = p;
    return p != nullptr ? 1 : 0;
}

int SquadronRoster::rosterFindByMemberSlot(int32_t slot, SquadronPilot** out) const {
    for (SquadronPilot* p : pilots) {
        if (p->memberSlot != slot) continue;
        if (out != nullptr) *out = p;
        return 1;
    }
    return 0;
}

void SquadronRoster::rosterGetMemberShortName(int32_t slot, char* buffer, int32_t size) const {
    SquadronPilot* p = nullptr;
    if (slot < 0 || buffer == nullptr || size < 1 || !rosterFindByMemberSlot(slot, &p)) return;
    char last[sizeof p->record.lastName + 1];
    std::memcpy(last, p->record.lastName, sizeof p->record.lastName);
    last[sizeof p->record.lastName] = 0;
    if (p->nation == nullptr) {
        strCopy(buffer, last, size);
        return;
    }
    char rank[64] = {};
    rankListGetShortName(*p->nation, p->record.rank, rank, sizeof rank);
    strCopy(buffer, rank, size);
    strAppend(buffer, " ", size);
    strAppend(buffer, last, size);
}

void SquadronRoster::rosterGenerate(NationRecord* nation, int32_t n) {
    rosterClear();
    n = std::min(n, kMaxRosterPilots);
    const int32_t standard = nation != nullptr ? nation->pilotTrainingStandard : 0;
    const int32_t femaleChance = nation != nullptr ? nation->genderRatio : 50;
    const int32_t b = n / 16;
    const int32_t a = n / 8;
    const int32_t c = n / 2 + truncDraw(2.0f);
    int32_t d = n / 4 + truncDraw(1.0f);
    if (d == 0 && chancePercent(50)) d = 1;
    for (int32_t i = 0; i < n; ++i) {
        const int16_t female = static_cast<int16_t>(chancePercent(femaleChance));
        const int16_t rank = i >= c ? 0 : i >= d ? 1 : i >= a ? 2 : i >= b ? 3 : 4;
        auto* p = new SquadronPilot();
        p->record.rank = rank;
        p->record.female = female;
        p->generate(standard, rank);
        if (nation != nullptr) {
            char first[64] = {};
            char last[64] = {};
            nationPickPilotName(*nation, female, first, last, sizeof first);
            strCopy(p->record.firstName, first, sizeof p->record.firstName);
            strCopy(p->record.lastName, last, sizeof p->record.lastName);
            pilotSetNation(*p, nation);
        }
        pilots.push_back(p);
    }
}

void SquadronRoster::rosterAssignFlight(AircraftMissionRecord& record, int32_t playerPosition,
                                        int32_t leaderStep, int32_t secondStep) {
    int32_t available = 1;
    int32_t rested = 1;
    for (SquadronPilot* p : pilots) {
        p->memberSlot = -1;
        if (p->record.status != 0) continue;
        ++available;
        if (p->record.fatigue < 50) ++rested;
    }
    int32_t size = std::clamp<int32_t>(record.size, 0, kMissionMembers);
    size = std::min(size, available);
    if (record.size > size) record.size = static_cast<int16_t>(size);

    std::vector<SquadronPilot*> candidates;
    for (SquadronPilot* p : pilots) {
        if (p->record.status != 0 || (rested < size && p->record.fatigue >= 50)) continue;
        auto at = candidates.begin();
        while (at != candidates.end() && !leads(p, *at)) ++at;
        candidates.insert(at, p);
    }

    int32_t excess = static_cast<int32_t>(candidates.size()) - size + 1;
    for (size_t i = 0; excess > 0 && i < candidates.size();) {
        if (chancePercent(2 * candidates[i]->record.fatigue)) {
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            --excess;
        } else {
            ++i;
        }
    }
    while (excess > 0 && !candidates.empty()) {
        const int32_t n = static_cast<int32_t>(candidates.size());
        const int32_t at = std::clamp(truncDraw(static_cast<float>(n)), 0, n - 1);
        candidates.erase(candidates.begin() + at);
        --excess;
    }

    bool taken[kMissionMembers] = {};
    if (playerPosition >= 0 && playerPosition < kMissionMembers) taken[playerPosition] = true;
    size_t next = 0;
    auto fill = [&](int32_t position) {
        if (position < 0 || position >= size || taken[position] || next >= candidates.size()) return;
        candidates[next++]->memberSlot = position;
        taken[position] = true;
    };
    if (playerPosition != 0) fill(0);
    if (leaderStep >= 1) {
        const int32_t leaders = (size + leaderStep - 1) / leaderStep - 1;
        for (int32_t j = 1; j <= leaders; ++j) fill(j * leaderStep);
    }
    if (secondStep >= 1)
        for (int32_t pos = 0; pos < size; pos += secondStep) fill(pos);
    for (int32_t pos = size - 1; pos >= 0; --pos) fill(pos);
}
