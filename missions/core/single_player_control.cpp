/*
 * Extends the base mission control at three points of a single-player flight: the per-frame
 * update, the time-skip question and the creation of mission objects.
 */
#include "missions/core/single_player_control.h"

#include "missions/core/lifecycle/core_services.h"
#include "missions/core/radio/time_skip.h"
#include "support/module_globals.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"

// The core's frame, then the radio chatter's with the same time step.
void SinglePlayerControl::msnUpdate(float dt) {
    msnUpdateBase(dt);
    radioUpdateChatter(*this, dt);
}

int SinglePlayerControl::msnCanSkipTime() { return timeSkipAllowed(*this); }

int SinglePlayerControl::msnCreateMissionObjects() {
    markPlayerKills();
    return MissionControlBase::msnCreateMissionObjects();
}

void SinglePlayerControl::markPlayerKills() {
    AircraftMissionRecord* flight = msnGetAircraftMission(missionData.playerMissionIndex);
    const int32_t member = missionData.playerPosition;
    // The position must lie within both the flight's size and the fixed member array, because it
    // indexes that array below.
    if (flight == nullptr || member < 0 || member >= flight->size || member >= kMissionMembers) return;
    auto* profile = static_cast<PilotProfile*>(modAlloc(sizeof(PilotProfile)));
    if (profile == nullptr) return;
    // A profile that fails to load leaves killMarking as it was.
    if (pilotLoadCurrent(profile)) flight->members[member].killMarking = profile->statistics.airKills;
    modFree(profile);
}
