// StaticGroundUnit: a ground unit that does not move (buildings, air-defence sites, radars, parked
// equipment). It stands on the ground at its creation, tilted to the slope for its heading, and
// steps its sensors, AI, weapons and components; once it has fired it is seen four times as far.
// Game thread only.
#pragma once

#include "objects/groundunit/ground_ai.h"
#include "objects/groundunit/ground_unit.h"

class ObjectType;

class StaticGroundUnit final : public GroundUnit {
public:
    // Runs onInit with the record (a GroundUnitCreateParams, or null).
    StaticGroundUnit(const ObjectCreateParams* params, ObjectType* typeObject);

    // Kind 0 the unit, 1 its object type; the rest the ground unit's.
    int getInterface(int32_t kind, void** out) override;
    // Nothing without a model or for a step that is not above 0. Otherwise the sensors, the AI (not
    // on a copy), the weapons, the components' steps and their damage, in this order.
    void update(float dt) override;
    // The type of the record's index; without one the unit has no model and never updates.
    void onInit(const ObjectCreateParams* params) override;
    // MaxVisibleDistance, four times that once the unit has fired.
    float getVisibleDistance() override;

    GroundAIClass ai;
    GroundUnitLinks linksRecord{};

private:
    ObjectType* typeObject_ = nullptr;
};
