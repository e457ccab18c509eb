// A squadron pilot: a flight pilot with the roster's pilot record (name, rank, nation, service
// figures, fatigue), the nation he serves and the member position he flies in the player's flight.
#pragma once

#include <cstdint>

#include "missions/core/pilot_names.h"
#include "support/interfaces/flight_pilot.h"

class NationList;
class TxtInterface;
struct NationRecord;

class SquadronPilot final : public FlightPilot {
public:
    // A pilot with the record cleared, no nation, member slot -1, skill and morale 0.
    SquadronPilot();
    // A copy of the record; the nation of its name in the list (none without a list); an Ace with
    // 100 skill points and morale 100; member slot -1.
    SquadronPilot(const SquadronPilotRecord& record, NationList* nations);

    // Plain generation with (standard, rank), then fatigue, missions flown and kills.
    void generate(int32_t trainingStandard, int32_t rank) override;
    int isSquadronPilot() const override;
    float getSkillFactor() const override;
    float getSkillFraction() const override;
    float getSkillRange() const override;

    SquadronPilotRecord record{};
    NationRecord* nation = nullptr;
    int32_t memberSlot = -1;
};

// With a nation its Name becomes the pilot's nation name; the reference is kept either way.
void pilotSetNation(SquadronPilot& pilot, NationRecord* nation);
// "First Last" (the text service's word order when one is given), with a nation preceded by the
// rank's short name and a space.
void pilotGetRankName(const SquadronPilot& pilot, char* buffer, int32_t size, TxtInterface* txt = nullptr);
