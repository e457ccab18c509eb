/*
 * Moves a ship's rigid body over the water one time step at a time, in one of two ways: step for a
 * ship afloat, sinkStep for one going down. Both let turnAndSpeed bring the owner's heading and
 * forward speed towards the commanded values, shift the body along its forward axis, rebuild its
 * attitude in orient and end in finish, which sets the stationary flag and the wake. The owner's
 * state and body hold the motion between steps, while the control itself keeps the pitch rate, the
 * sink depth and the roll. init has to run first, because without an owner, a body or movement
 * data a step does nothing.
 */
#include "objects/Shipmodel/ship_movement.h"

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

// Taking the commands from the present speed and heading makes a new ship hold its course until
// something commands otherwise.
void ShipMovementControl::init(const GroundMovementData* movementData, ObjectState* ownerState) {
    data = movementData;
    owner = ownerState;
    commandedSpeed = owner != nullptr ? owner->forwardSpeed : 0.0f;
    commandedHeading = owner != nullptr ? owner->heading : 0.0f;
    pitchRate = 0.0f;
    wakeHandle = -1;
    sinkDepth = rollAngle = sinkRate = rollRate = 0.0f;
}

void ShipMovementControl::setSpeedLevel(int32_t level) {
    // With a top speed of 15, levels 1, 2 and 3 command 4.995, 10.005 and 15. Without movement
    // data each level commands 0.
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
    // The right axis keeps its direction, so a changed forward.z tilts only the forward and up
    // axes and adds no roll.
    vecNormalize(m.right);
    vecCross(m.up, m.right, m.forward);
    vecNormalize(m.up);
    vecCross(m.forward, m.up, m.right);
}

float waterHeight(double x, double y) {
    TerInterface* ter = objectModuleState().ter;
    return ter != nullptr ? ter->terGetHeight(x, y) : 0.0f;
}

}  // namespace

void ShipMovementControl::orient(float heading, float speed, float z0, bool sinking,
                                 const ShipSettings& settings, float dt) {
    RigidBody& body = *owner->body;
    WldInterface* wld = objectModuleState().wld;
    Matrix3 m;
    // The level attitude comes first so that the matrix is valid even without a world manager to
    // fit it to the ground.
    matFromAngles(m, heading, 0.0f, 0.0f);
    if (wld != nullptr) wld->wldGetGroundOrientation(&body.position.x, heading, &m.right.x);
    // Near the camera the hull pitches on the waves: a spring towards the water's slope, kicked at
    // random by the speed.
    if (owner->cameraDistanceSquared < settings.detailMovementDist2) {
        // A draw of 1 gives no kick, which is also the result without a random source; the kick
        // grows with speed, so a ship turning on the spot gets none.
        RndInterface* rnd = moduleGlobals().rnd;
        const float draw = rnd != nullptr ? rnd->rndRandomFloat(2.0f) : 1.0f;
        const float e = (draw - 1.0f) * settings.waterRoughness * speed;
        // m.forward.z still holds the water's slope here and z0 the hull's own. With slope 0, z0
        // 0.1, constant 1, dt 0.1, no kick and no earlier rate, the rate becomes -0.01 and
        // forward.z 0.099.
        pitchRate += (e + (m.forward.z - z0)) * data->suspensionConstant * dt;
        m.forward.z = z0 + pitchRate * dt;
        orthonormalise(m);
    }
    // A sinking hull rolls about its keel.
    if (sinking) {
        const float c = std::cos(rollAngle);
        const float s = std::sin(rollAngle);
        // Both axes are copied because the new up needs the old right. The matrix is rebuilt each
        // step, so rollAngle is the whole roll so far; at a quarter turn right becomes -up and up
        // becomes the old right.
        const Vec3 right = m.right;
        const Vec3 up = m.up;
        m.right = Vec3{right.x * c - up.x * s, right.y * c - up.y * s, right.z * c - up.z * s};
        m.up = Vec3{right.x * s + up.x * c, right.y * s + up.y * c, right.z * s + up.z * c};
    }
    body.setOrientationMatrix(m);
    body.setBodyVelocity(Vec3{0.0f, speed, 0.0f});
}

int ShipMovementControl::finish(bool moved, double wakeHeight, bool waterHeightOnly) {
    RigidBody& body = *owner->body;
    ObjectModuleState& s = objectModuleState();
    GroundUnitLinks* links = groundLinks(owner);
    EffectStartRecord& r = s.effectStart;
    // The shared effect record is filled before the test for movement, so it carries this body's
    // velocity and angles even when the ship lies still.
    r.velocity[0] = body.worldVelocity.x;
    r.velocity[1] = body.worldVelocity.y;
    r.velocity[2] = body.worldVelocity.z;
    r.angles[0] = body.angles.x;
    r.angles[1] = body.angles.y;
    r.angles[2] = body.angles.z;
    if (!moved) {
        if (links != nullptr) links->flags |= kLinkStationary;
        // Forgetting the handle makes the next movement begin with a fresh wake.
        wakeHandle = -1;
        return 0;
    }
    // The wake at the emitter, kept on the water however the hull pitches.
    DVec3 at;
    body.bodyToWorldPoint(at,
                          Vec3{data->emitterPosition[0], data->emitterPosition[1], data->emitterPosition[2]});
    r.position[0] = at.x;
    r.position[1] = at.y;
    // The emitter point's own height is dropped. With water at 0 and an emitter 1 m up, a sailing
    // ship's wake lies at 1 and a sinking one's at 0.
    r.position[2] = waterHeightOnly ? wakeHeight : wakeHeight + static_cast<double>(data->emitterPosition[2]);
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

int ShipMovementControl::step(float dt, const ShipSettings& settings) {
    // Written as a negation, the test on dt turns away NaN as well as zero and negative steps.
    if (owner == nullptr || owner->body == nullptr || data == nullptr || !(dt > 0.0f)) return 0;
    RigidBody& body = *owner->body;
    WldInterface* wld = objectModuleState().wld;
    // Read before orient overwrites the orientation, as the pitch spring starts from the hull's
    // last slope.
    const float z0 = body.orientation.forward.z;
    // 1 - 3. The turn and the speed.
    float heading = owner->heading;
    float speed = owner->forwardSpeed;
    const TurnAndSpeedLimits limits{data->maxTurnRate, data->maxRoadSpeed, data->powerAvailable,
                                    data->maxDeceleration};
    const bool turned = turnAndSpeed(heading, speed, *this, owner->massSum, limits, dt) != 0;
    owner->heading = heading;
    owner->forwardSpeed = speed;
    // 4. Ahead along the forward axis, on the water.
    bool moved = false;
    if (speed > kMovementEpsilon) {
        // This is still the axis from before the turn, since orient runs later; a new heading
        // shifts the path from the next step on.
        const Vec3& f = body.orientation.forward;
        body.position.x += static_cast<double>(f.x * speed * dt);
        body.position.y += static_cast<double>(f.y * speed * dt);
        // Clamping comes before the height is read, so the water is sampled where the ship ends
        // up.
        if (wld != nullptr) wld->wldClampToArea(&body.position.x);
        body.position.z = waterHeight(body.position.x, body.position.y);
        moved = true;
    }
    // 5. Level on the water for the heading, pitching near the camera.
    if (moved || turned) orient(heading, speed, z0, false, settings, dt);
    // 6 - 8.
    return finish(moved, body.position.z, false);
}

int ShipMovementControl::sinkStep(float dt, const ShipSettings& settings) {
    if (owner == nullptr || owner->body == nullptr || data == nullptr || !(dt > 0.0f)) return 0;
    RigidBody& body = *owner->body;
    WldInterface* wld = objectModuleState().wld;
    const float z0 = body.orientation.forward.z;
    // 1. The turn; the speed only falls.
    float heading = owner->heading;
    float speed = owner->forwardSpeed;
    // No power is offered, so the engine cannot speed up a sinking hull.
    const TurnAndSpeedLimits limits{data->maxTurnRate, data->maxRoadSpeed, 0.0f, data->maxDeceleration};
    const float asked = commandedSpeed;
    // The command is capped only for the call below and then put back, limited to the road speed.
    // At speed 5 with a limit of 16, a command of 12 is seen as 5 and returns as 12, while 20
    // returns as 16; one that is not finite ends as 0.
    if (std::isfinite(commandedSpeed) && commandedSpeed > speed) commandedSpeed = speed;
    turnAndSpeed(heading, speed, *this, owner->massSum, limits, dt);
    commandedSpeed = !std::isfinite(asked) ? 0.0f : (asked < data->maxRoadSpeed ? asked : data->maxRoadSpeed);
    owner->heading = heading;
    owner->forwardSpeed = speed;
    // 2. Drifting on.
    bool moved = false;
    if (speed > kMovementEpsilon) {
        const Vec3& f = body.orientation.forward;
        body.position.x += static_cast<double>(f.x * speed * dt);
        body.position.y += static_cast<double>(f.y * speed * dt);
        if (wld != nullptr) wld->wldClampToArea(&body.position.x);
        moved = true;
    }
    // 3. Down and over.
    sinkDepth += sinkRate * dt;
    const float water = waterHeight(body.position.x, body.position.y);
    // The depth is taken from the local water height, so the hull follows the surface as it
    // drifts: at 0.5 m/s it lies 5 m under after 10 s.
    body.position.z = water - sinkDepth;
    rollAngle += rollRate * dt;
    // Unlike in step, this runs even without drift or turn, because the roll goes on.
    orient(heading, speed, z0, true, settings, dt);
    // 4. The wake stays on the water.
    return finish(moved, water, true);
}
