// A light handed out by the graphics engine (gfxCreateLight). Its owner writes the record and
// submits it every frame it should shine; the engine keeps only this frame's submissions. Positions
// are camera-relative. Operations in slot order; the deleting destructor is the last slot.
#pragma once

#include "support/interfaces/graphics_records.h"

class LightObject {
public:
    // The address of the light's record (colours, range, cone angles, flags).
    virtual void lightGetRecord(LightRecord** out) = 0;
    // Position = pos, direction = the forward row of m, then lightAdd.
    virtual void lightAddAt(const float pos[3], const float m[9]) = 0;
    // Position = pos, then lightAdd.
    virtual void lightAddAtPosition(const float pos[3]) = 0;
    // Submits a copy of the record for this frame; a point or spot light only when the current
    // camera can see the sphere of its range.
    virtual void lightAdd() = 0;
    virtual ~LightObject() = default;
};
