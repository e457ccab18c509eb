// Mission data records of mission control for the flight engine's tests, made where the mission
// records' declarations do not meet the environment's.
#pragma once

#include <cstdint>

namespace aerodyntest {

// A mission data record of that kind (kept until the test program ends).
void* missionDataOfKind(int32_t kind);

}  // namespace aerodyntest
