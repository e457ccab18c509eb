// The single-player mission-control class: the base object with what the campaign and the
// single-mission module share in a flight. Its per-frame update is the base update followed by the
// radio chatter of the player's flight; its mission-object creation first hands the current pilot's
// air-to-air kills to the player's aircraft (KillMarking of the player's member), then runs the base
// creation. It lets the player skip time where the time skip's permission check allows
// (radio/time_skip.h).
#pragma once

#include "missions/core/mission_control_base.h"

class SinglePlayerControl : public MissionControlBase {
public:
    void msnUpdate(float dt) override;
    int msnCanSkipTime() override;
    int msnCreateMissionObjects() override;

    // The kills counter of the current pilot's first statistics block into the player's member record
    // (nothing when the profile cannot be read or the player's flight or member does not exist).
    void markPlayerKills();
};
