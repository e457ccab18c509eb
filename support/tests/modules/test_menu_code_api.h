// What the menu-screen tests share with their test menu-code module.
#pragma once

#include "support/pilot_profile.h"

// Registered by a test as "PLX": the record the screen saves or loads when notified, and the
// routine's result.
struct PilotExchange {
    PilotProfile record;
    int result;
};

// Notify values of the test screen.
enum TestScreenNotify {
    kNotifyHideOverlay = 0,
    kNotifyShowOverlay = 1,
    kNotifySavePilot = 2,  // pilotSaveCurrent of the exchange's record
    kNotifyLoadPilot = 3,  // pilotLoadCurrent into the exchange's record
};
