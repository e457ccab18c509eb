// The signal arithmetic of radars, shared by the aircraft's and the ground units' sensors: the
// strength a sensor needs at a range, the return of a target, the loss of low targets in ground
// clutter, and what other objects read of a sensor (its track state and its search signal at a
// point).
#pragma once

#include <cstdint>

#include "support/vector_math.h"

class GameObject;

// What the routines below leave behind for the module's sensor code to read.
struct RadarSignalState {
    float lastRawReturn;  // the last return before limiting
    float clutterShare;   // the share of the last return lost in ground clutter
    float sharedValue;    // cleared with the other two by every return
};
RadarSignalState& radarSignalState();

// range^4 x 0.25 x (0.005 x modifier + 0.5).
float radarStrengthForRange(float range, float modifier);
// a x b, divided by range^2 when range > 1; limited to 0 .. 120 (0 for a value at or below 0, 120 at
// or above 120). Keeps the value before limiting as the last raw return and clears the clutter share
// and the shared value.
float radarReturnStrength(float range, float a, float b);
// For a target with the AIR status bit whose height above the ground (its ObjectInfo float value 1)
// is below the threshold: strength x height / threshold, and the clutter share 1 - that ratio.
// Otherwise the strength unchanged.
float radarLowAltitudeFactor(float strength, float threshold, GameObject* target);

// A sensor as the routines below see it: its track state word (0 none, 1 searching, 2 acquired,
// 3 tracked) and its search signal at a world point. The owning type's sensor implements it.
class RadarSensor {
public:
    virtual int32_t sensorStateWord() const = 0;
    virtual float sensorSearchSignal(const DVec3& point) = 0;

protected:
    ~RadarSensor() = default;
};

// The state word when it is 1, 2 or 3, else 0.
int32_t radarGetTrackState(const RadarSensor& sensor);
// 0 while the state word is 0 or less, else the sensor's search signal at the point.
float radarGetSignalAt(RadarSensor& sensor, const DVec3& point);
