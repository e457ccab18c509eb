/*
 * Answers the view queries from the attached owner's body, read afresh on each call. Without an
 * owner or body the view has identity axes and sits at the world origin.
 */
#include "objects/Planemodel/aircraft/seatless_cockpit.h"

#include <cstring>

#include "objects/object_state.h"
#include "objects/rigid_body.h"

void SeatlessCockpit::getOrientation(float out[9]) {
    if (out == nullptr) return;
    if (owner_ != nullptr && owner_->body != nullptr) {
        // Relies on the orientation being nine contiguous floats.
        std::memcpy(out, &owner_->body->orientation, sizeof(float) * 9);
        return;
    }
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(out, identity, sizeof identity);
}

void SeatlessCockpit::getEyePosition(double out[3]) {
    if (out == nullptr) return;
    DVec3 p{};
    if (owner_ != nullptr && owner_->body != nullptr) owner_->body->bodyToWorldPoint(p, eye_);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}
