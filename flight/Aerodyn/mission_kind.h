// What the flight engine reads of the mission data record of mission control.
#pragma once

#include <cstdint>

namespace aerodyn {

// The mission kind of the record msnGetMissionData handed out; -1 for none.
int32_t missionKindOf(const void* missionData);

}  // namespace aerodyn
