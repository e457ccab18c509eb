// Messages 19 (gunner fire) and 20 (gunner target): little-endian records of the station's
// component and system indices, its target's network id and, for 19, the turret's packed angles.
// A copy checks the size and the indices before a station takes them.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/crew/crew_systems.h"
#include "objects/object_component.h"
#include "objects/wire_bytes.h"

namespace {

// The scale puts half a turn at the end of the int16 range: pi x 10430.06 rounds to 32767.
constexpr float kAngleToPacked = 10430.06f;
constexpr float kPackedToAngle = 9.587673e-5f;

}  // namespace

int16_t packGunnerAngle(float radians) {
    // This has to come before the rounding: a NaN would pass both range comparisons below and
    // reach the integer cast, which is undefined for it.
    if (!std::isfinite(radians)) return 0;
    const double v = std::round(static_cast<double>(radians) * kAngleToPacked);
    // 1 rad gives 10430 and fits; 4 rad gives 41720 and is held at 32767.
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<int16_t>(v);
}

float unpackGunnerAngle(int16_t packed) { return static_cast<float>(packed) * kPackedToAngle; }

// The buffer needs room for the size of the type, and the order of the fields has to match
// decodeGunnerMessage().
int32_t encodeGunnerMessage(int32_t type, const GunnerMessage& m, uint8_t* out) {
    if (type != kGunnerFireMessage && type != kGunnerTargetMessage) return 0;
    WireWriter w(out);
    w.i32(m.component);
    w.i32(m.system);
    w.u32(m.target.owner);
    w.i32(m.target.objectId);
    if (type == kGunnerTargetMessage) return kGunnerTargetSize;
    w.i16(m.pitch);
    w.i16(m.yaw);
    return kGunnerFireSize;
}

bool decodeGunnerMessage(int32_t type, const void* payload, int32_t size, GunnerMessage* out) {
    const int32_t need = type == kGunnerFireMessage ? kGunnerFireSize
                                                    : (type == kGunnerTargetMessage ? kGunnerTargetSize : -1);
    // A longer payload is accepted, but the reader gets just the bytes the type needs.
    if (need < 0 || payload == nullptr || size < need || out == nullptr) return false;
    WireReader r(static_cast<const uint8_t*>(payload), static_cast<size_t>(need));
    out->component = r.i32();
    out->system = r.i32();
    out->target.owner = r.u32();
    out->target.objectId = r.i32();
    // Message 20 carries no angles, so out keeps the pitch and yaw it came with, zero in a fresh
    // GunnerMessage.
    if (type == kGunnerFireMessage) {
        out->pitch = r.i16();
        out->yaw = r.i16();
    }
    return r.ok();
}

int handleGunnerMessage(Aircraft& a, int32_t type, const void* payload, int32_t size) {
    if (type != kGunnerFireMessage && type != kGunnerTargetMessage) return 0;
    // Only a copy follows its owner's gunner: the owner's own station is never set from outside.
    if (!a.isRemote()) return 1;
    GunnerMessage m;
    // The type is one of the two, so even a bad payload counts as handled; the 1 keeps it from
    // going on to VehicleObject.
    if (!decodeGunnerMessage(type, payload, size, &m)) return 1;
    if (m.component < 0 || m.component >= a.componentCount()) return 1;
    ObjectComponent* c = a.component(m.component);
    if (c == nullptr || c->isAlive() == 0 || m.system < 0 || m.system >= c->getSystemCount()) return 1;
    ObjectSystem* s = c->getSystem(m.system);
    if (s == nullptr || s->getSystemType() != kSystemGunnerStation) return 1;
    // The type test above is what makes this static cast valid.
    auto* station = static_cast<GunnerStationSystem*>(s);
    if (type == kGunnerFireMessage)
        station->applyGunnerFire(m);
    else
        station->applyGunnerTarget(m);
    return 1;
}

void Aircraft::handleNetworkMessage(int32_t type, const void* payload, int32_t size) {
    // The first handler that returns non-zero ends the chain.
    if (applyOwnerMessage(type, payload, size) != 0) return;
    if (handleGunnerMessage(*this, type, payload, size) != 0) return;
    VehicleObject::handleNetworkMessage(type, payload, size);
}
