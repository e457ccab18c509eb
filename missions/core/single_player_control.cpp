#include "missions/core/single_player_control.h"

#include "support/module_globals.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"

void SinglePlayerControl::msnUpdate(float dt) { MissionControlBase::msnUpdate(dt); }

int SinglePlayerControl::msnCanSkipTime() { return MissionControlBase::msnCanSkipTime(); }

int SinglePlayerControl::msnCreateMissionObjects() {
    markPlayerKills();
    return MissionControlBase::msnCreateMissionObjects();
}

void SinglePlayerControl::markPlayerKills() {
    AircraftMissionRecord* flight = msnGetAircraftMission(missionData.playerMissionIndex);
    const int32_t member = missionData.playerPosition;
    if (flight == nullptr || member < 0 || member >= flight->size || member >= kMissionMembers) return;
    auto* profile = static_cast<PilotProfile*>(modAlloc(sizeof(PilotProfile)));
    if (profile == nullptr) return;
    if (pilotLoadCurrent(profile)) flight->members[member].killMarking = profile->statistics.airKills;
    modFree(profile);
}
