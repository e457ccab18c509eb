// The mission's event log: every event of a flight that matters for its outcome or its radio
// traffic, in arrival order, rapid repeats of the last event merged into it. Every event but a merged
// repeat, stored or not, then reaches the radio chatter's reaction.
#include <cstdint>

#include "missions/core/lifecycle/core_services.h"
#include "missions/core/mission_control_base.h"
#include "support/module_globals.h"

namespace {

// Kinds from this one on only reach the radio chatter.
constexpr int32_t kFirstUnstoredKind = 10;

bool sameEvent(const MissionEvent& a, const MissionEvent& b) {
    return a.kind == b.kind && a.object == b.object && a.other == b.other && a.value == b.value;
}

}  // namespace

int32_t MissionControlBase::msnLogEvent(const MissionEvent* event) {
    if (event == nullptr) return -1;
    int32_t result = -1;
    if (event->kind < kFirstUnstoredKind) {
        RecordArray<MissionEvent>& log = status.events;
        const int32_t stored = status.eventCount;
        // The stored count is an int16: a larger log holds no more than it can count.
        const int32_t capacity = log.count() < INT16_MAX ? log.count() : INT16_MAX;
        // A repeat of the last event at the same mission time adds its count to it.
        if (event->mergeFlag != 0 && stored > 0 && stored <= log.count()) {
            MissionEvent* last = log.record(stored - 1);
            if (last->time == missionTime && sameEvent(*last, *event)) {
                last->count += event->count;
                return stored - 1;
            }
        }
        if (stored >= 0 && stored < capacity) {
            MissionEvent* entry = log.record(stored);
            *entry = *event;
            entry->time = missionTime;
            status.eventCount = static_cast<int16_t>(stored + 1);
            result = stored;
        } else {
            dbgPrint("Mission Event Log is FULL!");
        }
        // The player's aircraft crashed: there is no player from now on.
        if (event->kind == kMissionEventCrash && event->object == playerObject) playerObject = kNoObject;
    }
    radioReactToEvent(*this, *event);
    return result;
}

void MissionControlBase::msnUpdateLogEvent(int32_t index, const MissionEvent* event) {
    if (event == nullptr || index < 0 || index >= status.events.count()) return;
    MissionEvent* entry = status.events.record(index);
    const float time = entry->time;
    const int32_t count = entry->count;
    *entry = *event;
    entry->time = time;
    entry->count = count + event->count;
}
