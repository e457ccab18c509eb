// The aircraft's own radar and eye search as other objects' sensors read it: a track state word and
// a search signal. The search itself (modes, contacts, lock) comes with the aircraft's radar; until
// then the state word stays 0 (none) and the signal 0.
#pragma once

#include <cstdint>

#include "objects/radar_signal.h"

struct AircraftSensorState final : RadarSensor {
    int32_t sensorStateWord() const override { return stateWord; }
    float sensorSearchSignal(const DVec3&) override { return 0.0f; }

    int32_t stateWord = 0;  // 0 none, 1 searching, 2 acquired, 3 tracked
};
