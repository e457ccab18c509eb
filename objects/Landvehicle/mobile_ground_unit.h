// MobileGroundUnit: a ground unit that drives (tanks, trucks, mobile air defence). Made like a
// static unit from its ground type, it follows the speed and heading its VehicleAIClass commands
// through its GroundMovementControl, sits on the terrain, raises its dust while it moves, is seen
// twice as far while moving and four times as far once it has fired, and has its motion sent
// every 5 s while it moves (10 s while it stands). Game thread only.
#pragma once

#include "objects/Landvehicle/ground_movement.h"
#include "objects/groundunit/ground_unit.h"
#include "objects/groundunit/vehicle_ai.h"

class ObjectType;

class MobileGroundUnit final : public GroundUnit {
public:
    // Runs onInit with the record (a GroundUnitCreateParams, or null).
    MobileGroundUnit(const ObjectCreateParams* params, ObjectType* typeObject,
                     const GroundMobileSettings* settings);

    // Kind 0 the unit, 1 its object type; the rest the ground unit's.
    int getInterface(int32_t kind, void** out) override;
    // Nothing without a model or for a step not above 0. The sensors, the AI (not on a copy), the
    // weapons, the components; a copy only re-files itself in the world grid, the owner drives
    // (and re-files itself when it moved); then the components' damage.
    void update(float dt) override;
    // As the static unit, moving: the links carry the movement, the AI is the vehicle AI with the
    // record's formation as its group. Without a type the unit has no model and never updates.
    void onInit(const ObjectCreateParams* params) override;
    // The movement sound while it moves, then the ground unit's sounds.
    void playSounds() override;
    // MaxVisibleDistance standing, twice moving, four times once it has fired.
    float getVisibleDistance() override;
    // 10 s standing, 5 s moving.
    float getUpdateInterval() override;

    VehicleAIClass ai;
    GroundUnitLinks linksRecord{};
    GroundMovementControl movement;

private:
    ObjectType* typeObject_ = nullptr;
    const GroundMobileSettings* settings_ = nullptr;
};
