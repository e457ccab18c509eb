// The record that joins a ground unit's parts: the unit (static, ship or vehicle) owns it, its
// ObjectState points to it (typeData), and the components, systems, AI and the two controllers find
// each other through it.
#pragma once

#include <cstdint>

#include "objects/object_state.h"

class GroundSensorControl;
class GroundWeaponControl;

// Bits of GroundUnitLinks::flags.
enum GroundLinkFlag : uint32_t {
    kLinkStationary = 0x1,        // the unit did not move in the last step (a static unit keeps it)
    kLinkFiredThisStep = 0x10,    // cleared by the weapon controller at the end of its step
    kLinkHasFired = 0x20,         // never cleared
    kLinkStablePlatform = 0x100,  // a ship: fires as if it stood still
};

// Bits of the ground AI's flags (AIController state bits), set by the systems every step and cleared
// after every decision.
enum GroundAIFlag : uint32_t {
    kAIGunAvailable = 0x10000,
    kAIMissileReady = 0x20000,
};

struct GroundUnitLinks {
    GroundSensorControl* sensor;
    GroundWeaponControl* weapons;
    uint32_t flags;  // GroundLinkFlag
    void* movement;  // the movement controller of ships and vehicles; null for a static unit
};

// The links of a unit's owner record; null without one.
inline GroundUnitLinks* groundLinks(const ObjectState* owner) {
    return owner != nullptr ? static_cast<GroundUnitLinks*>(owner->typeData) : nullptr;
}
