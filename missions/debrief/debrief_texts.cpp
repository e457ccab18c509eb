// The outcome text (what the player's flight achieved) and the result text (what happened to the
// player) of the debriefing's first page.
#include <cstring>
#include <memory>
#include <vector>

#include "missions/core/mission_records.h"
#include "missions/debrief/debrief_screen.h"
#include "missions/debrief/debrief_sources.h"
#include "missions/debrief/sentence_writer.h"
#include "support/checked_format.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/pilot_profile.h"
#include "support/strings.h"

namespace {

// Selects the objective's sentence in the outcome text; a value not listed adds none. It also
// decides what objectiveReference means: a flight index for the air, ground and escort kinds, a
// target area for kObjectiveDefences.
enum ObjectiveKind : int16_t {
    kObjectiveReach = 1,
    kObjectiveAirFlight = 2,
    kObjectiveGroundFlight = 3,
    kObjectiveStrike = 4,
    kObjectiveEscort = 5,
    kObjectiveDefences = 6,
};
constexpr int16_t kMissionTypeSweep = 0, kMissionTypeCap = 1, kMissionTypeIntercept = 2;
constexpr int16_t kFlightAchieved = 1;
// Member states from this value up count as lost, 1 to 3 as damaged; 0 and below are left out.
constexpr int16_t kLostState = 4;

// A text of the screen's file with its fields, in a work buffer.
struct Sentence {
    char text[kDebriefTextSize];
};

}  // namespace

// One flight index serves two lists: the status record tells how the flight ended, the aircraft
// mission what it was sent to do, and both must exist before a sentence is built. The parts share
// the work buffer s, which has to start empty because an objective that yields no sentence still
// reaches the append of part 2.
void DebriefScreen::BuildOutcomeText(char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return;
    SentenceWriter out(buffer, size);
    const int32_t flight = playerFlight();
    if (status == nullptr || missionData == nullptr || flight < 0 || flight >= status->flights.count())
        return;
    const FlightRecord& f = *status->flights.record(flight);
    const AircraftMissionRecord* m = missionListGetAircraft(missionData->aircraftMissions, flight);
    if (m == nullptr) return;
    auto ds = [this](int32_t n) { return text(kDebriefTextFile, n); };
    Sentence s{};
    const bool achieved = f.status == kFlightAchieved;

    // 1. The objective missed.
    if (!achieved) {
        out.append(ds(43));
        out.append(" ");
    }
    // 2. What became of the objective.
    auto flightFate = [&](int32_t alive, int32_t members, const char* name) {
        // A missed objective takes DS 40 even with 4 of 4 alive. Once it is achieved, 3 of 4 gives
        // DS 41 with the number 3, and 4 of 4 gives DS 42.
        if (!achieved || alive <= 0)
            formatChecked(s.text, sizeof s.text, ds(40), "s", name);
        else if (alive < members)
            formatChecked(s.text, sizeof s.text, ds(41), "ds", alive, name);
        else
            formatChecked(s.text, sizeof s.text, ds(42), "s", name);
    };
    auto countText = [&](int32_t n) {
        if (n <= 0)
            formatChecked(s.text, sizeof s.text, ds(28), "");
        else if (n == 1)
            formatChecked(s.text, sizeof s.text, ds(29), "");
        else
            formatChecked(s.text, sizeof s.text, ds(30), "d", n);
    };
    // Stays null when the reference lies outside the flight list. The defences case passes the raw
    // reference on as an area and must not depend on this pointer.
    const FlightRecord* objective = nullptr;
    if (f.objectiveReference >= 0 && f.objectiveReference < status->flights.count())
        objective = status->flights.record(f.objectiveReference);
    const bool objectiveFlown = objective != nullptr && objective->formation != kNoObject;
    int32_t credit = 0;
    switch (f.objectiveKind) {
    case kObjectiveReach: flightFate(f.alive, f.size, m->name); break;
    case kObjectiveAirFlight:
    case kObjectiveGroundFlight:
        if (objectiveFlown) {
            // For the three mission types below the whole loss becomes credit, so part 3 does not
            // tell it twice. With a size of 4 and 1 alive, lost is 3 and DS 30 is written with 3;
            // if the player's flight has 5 air kills, 2 remain for DS 36. For other mission types
            // credit stays 0 and the kills are told in full.
            const int32_t lost = objective->size - objective->alive;
            countText(lost);
            if (m->missionType == kMissionTypeSweep || m->missionType == kMissionTypeCap ||
                m->missionType == kMissionTypeIntercept)
                credit = lost;
        }
        break;
    case kObjectiveStrike:
        // A result of 0 gives DS 37, 1 to 99 give DS 38, and 100 or more gives DS 39.
        formatChecked(s.text, sizeof s.text, ds(f.resultValue < 1 ? 37 : f.resultValue < 100 ? 38 : 39), "");
        break;
    case kObjectiveEscort:
        if (objectiveFlown) {
            const AircraftMissionRecord* escorted =
                missionListGetAircraft(missionData->aircraftMissions, m->objectiveId);
            if (escorted != nullptr) flightFate(objective->alive, objective->size, escorted->name);
        }
        break;
    case kObjectiveDefences:
        // With a targetCount of 6 and 2 still kept by the theatre for the area, the count told is
        // 4.
        if (f.targetCount > 0 && services().sources != nullptr)
            countText(f.targetCount - services().sources->areaAirDefenceCount(f.objectiveReference));
        break;
    default: break;
    }
    out.append(s.text);

    // 3. The flight's kills beyond those the objective already counted.
    const int32_t members = f.size < 0 ? 0 : f.size > kMissionMembers ? kMissionMembers : f.size;
    int32_t kills = 0;
    // members is held to 0..kMissionMembers because it bounds the index into pilotResults here and
    // into the flight's member arrays in part 4.
    for (int32_t i = 0; i < members; ++i) kills += status->pilotResults[i].airKills;
    // The credit can exceed the flight's own kills; a result of 0 or less writes nothing.
    kills -= credit;
    if (kills > 0) {
        if (kills == 1)
            formatChecked(s.text, sizeof s.text, ds(35), "");
        else
            formatChecked(s.text, sizeof s.text, ds(36), "d", kills);
        out.add(s.text);
    }

    // 4. Losses and damage by aircraft type.
    DebriefSources* sources = services().sources;
    const int32_t types = sources != nullptr ? sources->aircraftTypeCount() : 0;
    if (types <= 0 || services().msn == nullptr) return;
    std::vector<int32_t> lost(static_cast<size_t>(types), 0), damaged(static_cast<size_t>(types), 0);
    for (int32_t i = 0; i < members; ++i) {
        const int16_t state = f.memberStates[i];
        if (state <= 0) continue;
        const int32_t type = services().msn->msnGetObjectTypeIndex(f.members[i]);
        // The type indexes both vectors directly, so a member whose type is outside the list has
        // to be dropped here.
        if (type < 0 || type >= types) continue;
        (state >= kLostState ? lost : damaged)[static_cast<size_t>(type)]++;
    }
    // Losses of all types come before damage, each pass in type order. Two members of one type in
    // state 4 and a third in state 2 give DS 32 with 2, then DS 33.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<int32_t>& counts = pass == 0 ? lost : damaged;
        for (int32_t type = 0; type < types; ++type) {
            const int32_t n = counts[static_cast<size_t>(type)];
            if (n <= 0) continue;
            const char* name = sources->aircraftTypeShortName(type);
            if (name == nullptr) name = "";
            if (n == 1)
                formatChecked(s.text, sizeof s.text, ds(pass == 0 ? 31 : 33), "s", name);
            else
                formatChecked(s.text, sizeof s.text, ds(pass == 0 ? 32 : 34), "ds", n, name);
            out.add(s.text);
        }
    }
}

// Chooses by precedence: a fate other than 0 shuts out the promotion, while an award is told in
// either case. With a promotion the award goes into the same sentence (DS 51) and complete stops a
// second one; otherwise it gets its own, also after a fate.
void DebriefScreen::BuildResultText(char* buffer, int32_t size, int32_t fallback) {
    if (buffer == nullptr || size <= 0) return;
    SentenceWriter out(buffer, size);
    auto ds = [this](int32_t n) { return text(kDebriefTextFile, n); };
    const int32_t flight = playerFlight();
    const bool hasFlight = status != nullptr && flight >= 0 && flight < status->flights.count();
    if (hasFlight) {
        // An unreadable record leaves a zero-filled one: empty names, the first rank.
        auto pilot = std::make_unique<PilotProfile>();
        std::memset(pilot.get(), 0, sizeof(PilotProfile));
        DebriefSources* sources = services().sources;
        if (sources != nullptr) sources->loadPilot(pilot.get());
        // Both names are used as C strings below, so the last byte is forced to 0 in case the
        // record fills a field to its end.
        pilot->lastName[sizeof pilot->lastName - 1] = 0;
        pilot->firstName[sizeof pilot->firstName - 1] = 0;
        NationRecord* nation = sources != nullptr ? sources->playerNation() : nullptr;
        char name[kDebriefNameSize] = {};
        if (nation != nullptr) {
            char rank[kDebriefNameSize] = {};
            sources->rankName(*nation, 0, pilot->rank, rank, sizeof rank);
            formatChecked(name, sizeof name, "%s %s", "ss", rank, pilot->lastName);
        } else {
            strCopy(name, pilot->lastName, sizeof name);
        }
        char full[kDebriefNameSize] = {};
        if (services().txt != nullptr)
            services().txt->txtJoinWords(pilot->lastName, pilot->firstName, full, sizeof full);
        const PilotResultEntry* own = playerResult();
        const int16_t fate = own != nullptr ? own->fate : 0;
        const char* medal = status->medalName != nullptr ? status->medalName : "";
        const bool awarded = status->medalBits != 0;
        Sentence s{};
        bool complete = false;
        if (fate != 0) {
            // Fate 1 gives DS 44 and fate 4 gives DS 47; the numbers from 48 on belong to the
            // promotion and award sentences.
            formatChecked(s.text, sizeof s.text, ds(43 + fate), "s", name);
            out.append(s.text);
        } else if (nation != nullptr && status->promotion != 0) {
            char next[kDebriefNameSize] = {};
            // The record's rank is taken as the one held before the promotion: rank 2 is announced
            // with the full name of rank 3. This needs the nation, so without one no promotion is
            // told.
            sources->rankName(*nation, 1, pilot->rank + 1, next, sizeof next);
            if (awarded)
                formatChecked(s.text, sizeof s.text, ds(51), "sss", full, next, medal);
            else
                formatChecked(s.text, sizeof s.text, ds(48), "ss", full, next);
            out.add(s.text);
            complete = true;
        }
        if (!complete && awarded) {
            formatChecked(s.text, sizeof s.text, ds(fate == 4 ? 50 : 49), "ss", name, medal);
            out.add(s.text);
        }
    }
    // Also reached when there is no flight to report on, so DS 25 appears then too if fallback is
    // set.
    if (out.empty() && fallback != 0) out.append(ds(25));
}
