// The hangar screen, the last screen before take-off: the mission's name and date, and a summary of
// the mission objective, the player flight's callsign and aircraft, and its take-off, time-on-target
// and landing times. Item 9 flies, 10 goes back, 1 opens its destination on top (also Escape).
//
// Items: 2 TEXTAREA of the summary, 3 TEXT mission name, 4 TEXT date. The menu's own INI:
// [SummaryText] RightColPosition (the right column's x in the area).
#pragma once

#include <cstdint>

#include "support/menu_screen.h"

class MsnInterface;
class ObjectTypeList;
class TxtInterface;
struct AircraftMissionRecord;
struct TimeOfDay;

struct HangarServices {
    MsnInterface* msn = nullptr;
    TxtInterface* txt = nullptr;
    ObjectTypeList* types = nullptr;
};

// The route times the hangar shows, in seconds after the start: the time on target (-1 without a
// target waypoint) and the landing (-1 without waypoints). The time on target is the time of the
// waypoint after the first target waypoint, or the target waypoint's own when none follows.
struct RouteTimes {
    int32_t onTarget = -1;
    int32_t landing = -1;
};
RouteTimes hangarRouteTimes(const AircraftMissionRecord& mission);

class BaypageClass final : public MenuScreen {
public:
    explicit BaypageClass(HangarServices& services) : s(services) {}
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;

private:
    void fillSummary();
    HangarServices& s;
};
