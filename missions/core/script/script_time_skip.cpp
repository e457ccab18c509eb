// The time skip a script's SkipToTime asks for: the mission's own skip-to-time, which flies the
// flights along their routes to the target and moves the mission clock on.
#include "missions/core/mission_control_base.h"
#include "missions/core/radio/time_skip.h"
#include "missions/core/script/mission_script.h"
#include "support/module_globals.h"

int scriptSkipToTime(MissionControlBase& control, float targetTime) {
    if (!(targetTime == targetTime) || targetTime <= control.missionTime) return 0;
    dbgPrint("Time skip from %.1f s to %.1f s", control.missionTime, targetTime);
    return msnSkipToTime(control, targetTime);
}
