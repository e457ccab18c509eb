/*
 * Forwards mission builder calls through one shared table of function pointers; each call checks
 * its entry anew, so an operation can be bound, swapped or cleared between calls without touching
 * the callers.
 */
#include "missions/core/pending_generation.h"

namespace {

MissionBuilderHooks g_hooks;

}  // namespace

MissionBuilderHooks& missionBuilderHooks() { return g_hooks; }

void missionRandomStartTime(MissionControlBase& control, int32_t aircraftType, TimeOfDay* out) {
    if (g_hooks.randomStartTime != nullptr && out != nullptr)
        g_hooks.randomStartTime(control, aircraftType, out);
}

int32_t missionNumberFromDate(const CalendarDate& date) {
    return g_hooks.numberFromDate != nullptr ? g_hooks.numberFromDate(date) : 0;
}

void msnAssignSpecialCallsigns(MissionControlBase& control) {
    if (g_hooks.assignSpecialCallsigns != nullptr) g_hooks.assignSpecialCallsigns(control);
}
