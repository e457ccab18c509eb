// The time skip a script's SkipToTime asks for. Until the mission's own skip-to-time (which also moves
// the flights along their routes) is built, the mission clock alone jumps to the target.
#include "missions/core/mission_control_base.h"
#include "missions/core/script/mission_script.h"
#include "support/module_globals.h"

int scriptSkipToTime(MissionControlBase& control, float targetTime) {
    if (!(targetTime == targetTime) || targetTime <= control.missionTime) return 0;
    dbgPrint("Time skip from %.1f s to %.1f s", control.missionTime, targetTime);
    control.missionTime = targetTime;
    return 1;
}
