// Small helpers the ground-target files share: which targets count for which test, a handle's area
// and target, and the rotation of a heading.
#pragma once

#include <cmath>

#include "missions/core/target_area_model.h"

class GfxAirfieldGraphics;

namespace targets {

// Active, typed and below 100 damage.
inline bool isLive(const TargetRecord* t) {
    return t != nullptr && t->active && t->type != nullptr && t->damage < 100;
}
// A live plain-model target that can be hit: what the hit tests look at.
inline bool isHittable(const TargetRecord* t) {
    return isLive(t) && t->type->useLandfixture == 0 && t->type->collidable == 1;
}
inline bool kindInMask(int32_t kind, uint32_t mask) {
    return kind >= 0 && kind < 32 && (mask & (1u << kind)) != 0;
}
inline int32_t kindOf(const TargetRecord* t) { return t->type != nullptr ? t->type->kind : 0; }
inline bool isRunwayKind(int32_t kind) {
    return kind == kKindLargeRunway || kind == kKindMediumRunway || kind == kKindSmallRunway;
}
inline bool finite3(const double p[3]) {
    return p != nullptr && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// The area and the target a handle names; both null when it names nothing (the area alone when the
// area is valid and the target is not).
struct Named {
    TargetAreaRecord* area = nullptr;
    TargetRecord* target = nullptr;
    int32_t areaIndex = -1;
};
Named decode(TargetAreaModel& model, TargetHandle handle);

// Rows right, forward, up of a heading (pitch and roll 0).
void headingRotation(float heading, float out[9]);
// The target's world position.
void worldPosition(const TargetAreaRecord& area, const TargetRecord& t, double out[3]);
// The airfields' drawing binding: the flight's own, else local (bound to the flight's GFX), else
// none without GFX.
AirfieldGraphics* airfieldBinding(const TargetFlightServices& flight, GfxAirfieldGraphics& local);

}  // namespace targets
