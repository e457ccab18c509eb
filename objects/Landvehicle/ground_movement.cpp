/*
 * Moves a ground vehicle one time step along the terrain and keeps its tilt, its stationary flag
 * and its dust or exhaust in line with that motion. Orders only set a commanded speed and heading;
 * step brings the owner's actual values towards them within the data's limits, then places and
 * orients the body. The pitch rate and the effect handle carry over from one step to the next, so
 * init must run first. The effect start record is module state that each call overwrites.
 */
#include "objects/Landvehicle/ground_movement.h"

#include <cmath>

#include "objects/groundunit/ground_unit_links.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

// The commands start at the owner's present speed and heading, so a unit created in motion keeps
// going until it is ordered otherwise.
void GroundMovementControl::init(const GroundMovementData* movementData, ObjectState* ownerState) {
    data = movementData;
    owner = ownerState;
    commandedSpeed = owner != nullptr ? owner->forwardSpeed : 0.0f;
    commandedHeading = owner != nullptr ? owner->heading : 0.0f;
    pitchRate = 0.0f;
    wakeHandle = -1;
}

// Levels are fractions of the off-road top speed: with 15 m/s, level 1 commands about 5 and level
// 2 about 10. Any other level, 0 included, commands a stop.
void GroundMovementControl::setSpeedLevel(int32_t level) {
    const float top = data != nullptr ? data->maxOffRoadSpeed : 0.0f;
    switch (level) {
    case 1: commandedSpeed = top * 0.333f; break;
    case 2: commandedSpeed = top * 0.667f; break;
    case 3: commandedSpeed = top; break;
    default: commandedSpeed = 0.0f; break;
    }
}

namespace {

// Right normalised, up = right x forward normalised, forward = up x right.
void orthonormalise(Matrix3& m) {
    // Right keeps its direction and forward gives way. With right (1, 0, 0) and forward (0, 1,
    // 0.1), up becomes about (0, -0.1, 0.995) and forward (0, 0.995, 0.1). The two must not be
    // parallel, or up has no length.
    vecNormalize(m.right);
    vecCross(m.up, m.right, m.forward);
    vecNormalize(m.up);
    vecCross(m.forward, m.up, m.right);
}

}  // namespace

int GroundMovementControl::step(float dt, const GroundMobileSettings& settings) {
    // Written as a negated test so that a NaN time step is refused along with zero and negative
    // ones.
    if (owner == nullptr || owner->body == nullptr || data == nullptr || !(dt > 0.0f)) return 0;
    RigidBody& body = *owner->body;
    ObjectModuleState& s = objectModuleState();
    GroundUnitLinks* links = groundLinks(owner);
    // The nose's slope before this step, saved because the suspension below works from it after
    // the orientation has been rebuilt.
    const float z0 = body.orientation.forward.z;
    // 1 - 3. The turn and the speed.
    float heading = owner->heading;
    float speed = owner->forwardSpeed;
    const TurnAndSpeedLimits limits{data->maxTurnRate, data->maxRoadSpeed, data->powerAvailable,
                                    data->maxDeceleration};
    const bool turned = turnAndSpeed(heading, speed, *this, owner->massSum, limits, dt) != 0;
    owner->heading = heading;
    owner->forwardSpeed = speed;
    // 4. The drive along the forward axis, on the terrain.
    bool moved = false;
    // The drive uses the orientation from before this step's turn. Speed runs along the slope: at
    // forward.z 0.5, 1 m of travel covers only 0.87 m of ground. The clamp comes before the height
    // lookup, so z belongs to the final x and y.
    if (speed > kMovementEpsilon) {
        const Vec3& f = body.orientation.forward;
        body.position.x += static_cast<double>(f.x * speed * dt);
        body.position.y += static_cast<double>(f.y * speed * dt);
        if (s.wld != nullptr) s.wld->wldClampToArea(&body.position.x);
        if (s.ter != nullptr) body.position.z = s.ter->terGetSurfaceHeight(body.position.x, body.position.y);
        moved = true;
    }
    // 5. Tilted to the ground for the heading; near the camera it pitches on its suspension.
    if (moved || turned) {
        Matrix3 m;
        // A level matrix for the heading, which stands if there is no world to supply the ground's
        // tilt.
        matFromAngles(m, heading, 0.0f, 0.0f);
        if (s.wld != nullptr) s.wld->wldGetGroundOrientation(&body.position.x, heading, &m.right.x);
        if (owner->cameraDistanceSquared < settings.detailMovementDist2) {
            RndInterface* rnd = moduleGlobals().rnd;
            const float draw = rnd != nullptr ? rnd->rndRandomFloat(2.0f) : 1.0f;
            const float e = (draw - 1.0f) * settings.groundRoughness * speed;
            // The nose is pulled towards the ground's slope, not set to it. From z0 = 0 on a slope
            // of 0.1, with constant 4, dt 0.1 and no jolt, pitchRate gains 0.04 and forward.z
            // becomes 0.004. Without a random source the draw of 1 makes the jolt zero.
            pitchRate += (e + (m.forward.z - z0)) * data->suspensionConstant * dt;
            m.forward.z = z0 + pitchRate * dt;
            orthonormalise(m);
        }
        body.setOrientationMatrix(m);
        body.setBodyVelocity(Vec3{0.0f, speed, 0.0f});
    }
    // 6. The effect's start record follows the body.
    EffectStartRecord& r = s.effectStart;
    r.velocity[0] = body.worldVelocity.x;
    r.velocity[1] = body.worldVelocity.y;
    r.velocity[2] = body.worldVelocity.z;
    r.angles[0] = body.angles.x;
    r.angles[1] = body.angles.y;
    r.angles[2] = body.angles.z;
    // 7. Standing.
    if (!moved) {
        // A unit turning on the spot also ends here: its orientation has changed, but it counts as
        // stationary and the result is 0. Dropping the handle makes the next drive start with a
        // fresh one.
        if (links != nullptr) links->flags |= kLinkStationary;
        wakeHandle = -1;
        return 0;
    }
    // 8. Moving: the dust or exhaust at the emitter.
    DVec3 at;
    body.bodyToWorldPoint(at,
                          Vec3{data->emitterPosition[0], data->emitterPosition[1], data->emitterPosition[2]});
    r.position[0] = at.x;
    r.position[1] = at.y;
    r.position[2] = at.z;
    // An emitterId of -1 means no dust or exhaust, and a size of zero or less falls back to scale
    // 1.
    if (data->emitterId != -1 && s.pts != nullptr) {
        r.scale = data->emitterSize > 0.0f ? data->emitterSize : 1.0f;
        if (data->flags & kMovementEmitterIsEffect)
            s.pts->ptsStartEffect(&wakeHandle, data->emitterId, &r, 0.0f);
        else
            s.pts->ptsStartEmitter(&wakeHandle, data->emitterId, &r, 0.0f);
    }
    if (links != nullptr) links->flags &= ~kLinkStationary;
    return 1;
}
