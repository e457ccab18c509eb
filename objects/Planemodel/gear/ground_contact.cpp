// The airframe's contact with the ground once the components' collision points have measured their
// penetration: belly landings, splashes and crashes (each reported to mission control once), the
// contact force with friction, impact damage and the rest state (on the ground, standing, asleep).
#include "objects/Planemodel/gear/ground_contact.h"

#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_component.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"

namespace {

using planeshared::kInverseG;

// Whether the aircraft is still whole: not yet destroyed (shot down, burnt out).
bool whole(const Aircraft& a) {
    // Either sign of destruction is enough to make it a wreck: the damage state or the separate
    // destroyed bit.
    return a.state.damageState < kDamageDestroyed && (a.state.stateBits & kStateDestroyed) == 0;
}

// The ground or the water kills the aircraft. One that touched whole has crashed; a wreck that was
// destroyed in the air only ends its fall (its loss is the kill of whoever destroyed it).
void kill(Aircraft& a, bool touchedWhole) {
    // The report has to come first: reportCrash returns without doing anything once kStateKilled
    // is set.
    if (touchedWhole) a.reportCrash();
    a.state.stateBits |= kStateKilled;
}

// Whether the ground's impact wrecked the aircraft: its airframe destroyed, or at most one of two or
// more components still whole (the framework blows such an aircraft up in this step).
bool wrecked(Aircraft& a) {
    if (a.state.damageState >= kDamageDestroyed) return true;
    // Below two components the count decides nothing, so a single-component aircraft is wrecked
    // only by its damage state. With three components, one still intact gives true and two give
    // false.
    const int32_t count = a.componentCount();
    int32_t intact = 0;
    for (int32_t i = 0; i < count && i < kMaxObjectComponents; ++i) {
        ObjectComponent* c = a.component(i);
        if (a.state.componentActive[i] != 0 && c != nullptr && c->isAlive() && c->isAttached()) ++intact;
    }
    return count >= 2 && intact <= 1;
}

}  // namespace

// Every way the ground can end a flight leads here, through kill or after impact damage, so the
// latch and the early returns decide alone whether the mission hears of it.
void Aircraft::reportCrash() {
    // Once; a network copy's owner reports it; an aircraft blown up (or about to be) did not crash.
    if (crashReported_ || isRemoteCopy() || state.damageState >= kDamageRemoved ||
        (state.stateBits & kStateKilled) != 0)
        return;
    // Set before the mission interface is looked up, so a crash without one uses up the report as
    // well.
    crashReported_ = true;
    dbgPrint("Planemodel: aircraft %d crashed at %.0f %.0f", static_cast<int>(getObjectID()), body.position.x,
             body.position.y);
    MsnInterface* msn = objectModuleState().msn;
    if (msn == nullptr) return;
    MissionEvent e{};
    e.kind = kMissionEventCrash;
    e.count = 1;
    e.object = getObjectID();
    e.other = kNoObject;
    e.value = -1;
    e.position[0] = body.position.x;
    e.position[1] = body.position.y;
    msn->msnLogEvent(&e);
}

// Works on what the collision points and the legs left in the flight state: the summed contact,
// its depth and the number of wheels touching. It first drops flags that no longer hold, then
// treats the airframe's contact, then the rest state. The branches that kill the aircraft return
// at once, so no force, damage or rest flag follows them in that step.
void resolveGroundContact(Aircraft& a) {
    FlightState& f = a.flight();
    RigidBody& body = a.body;
    ObjectState& state = a.state;
    ObjectModuleState& s = objectModuleState();
    const AircraftModuleValues& m = aircraftModule();
    const CollisionSettings& c = aircraftSettings().collision;
    const AircraftTypeRecord* type = a.type();
    const int32_t legs = type != nullptr ? type->landingGearCount : 0;
    const float depth = f.groundContactDepth;
    const int32_t wheels = f.wheelContacts;
    // 1.
    if ((f.flags & kFlightCatapultPending) == 0) {
        if (!(depth > 0.0f) && wheels == 0)
            f.flags &= ~static_cast<uint32_t>(kFlightOnCarrier | kFlightCatapultPending | kFlightOnGround |
                                              kFlightStanding);
        else if (wheels < legs)
            f.flags &= ~static_cast<uint32_t>(kFlightStanding);
    }
    // 2.
    if (depth > 0.0f && (state.damageState >= kDamageDestroyed || wheels < legs || legs == 0)) {
        // An undamaged aircraft with all its legs on the ground never gets here; its struts carry
        // it. The answer is kept now because the impact damage further down can change the state
        // it is read from.
        const bool touchedWhole = whole(a);
        // 3, 4.
        Vec3 point{f.groundContactSum.x / depth, f.groundContactSum.y / depth, f.groundContactSum.z / depth};
        // The contact sum divided by the depth is the one body point at which the whole contact is
        // taken to act. The depth is above zero in this branch, so the division is defined.
        DVec3 world;
        body.bodyToWorldPoint(world, point);
        const bool over = s.wld != nullptr && s.wld->wldIsOverHeightProvider(world.x, world.y) != 0;
        // The terrain's surface comes first, the world's ground height only without a terrain, and
        // zero without both.
        const float ground = s.ter != nullptr   ? s.ter->terGetSurfaceHeight(world.x, world.y)
                             : s.wld != nullptr ? s.wld->wldGetGroundHeight(world.x, world.y)
                                                : 0.0f;
        EffectStartRecord effect{};
        effect.position[0] = world.x;
        effect.position[1] = world.y;
        effect.position[2] = ground;
        effect.angles[1] = state.heading;
        effect.velocity[0] = body.worldVelocity.x;
        effect.velocity[1] = body.worldVelocity.y;
        effect.velocity[2] = body.worldVelocity.z;
        effect.scale = 1.0f;
        // 5.
        if (!over && s.ter != nullptr && s.ter->terIsWater(world.x, world.y) != 0) {
            // The splash is optional (-1 means none is set), the kill is not: water ends the
            // flight at any speed, unless a height provider such as a deck lies over it.
            if (s.pts != nullptr && m.effects.waterSplash != -1) {
                EffectHandle handle = -1;
                s.pts->ptsStartEffect(&handle, m.effects.waterSplash, &effect, 0.0f);
            }
            kill(a, touchedWhole);
            return;
        }
        // 6.
        if (state.damageState >= kDamageDestroyed || (state.stateBits & kStateDestroyed) != 0) {
            // The condition is the exact opposite of whole(), so touchedWhole is false here and
            // the wreck is killed without a crash report.
            kill(a, touchedWhole);
            return;
        }
        // 7.
        const float d = static_cast<float>(ground - world.z);
        // The body is lifted until the contact point lies on the surface, while d keeps the depth
        // from before the lift for the force and the damage below.
        if (d > 0.0f) body.position.z += d;
        // 8.
        float normal[3] = {0.0f, 0.0f, 1.0f};
        // The normal stays straight up when there is no world interface. It is turned into body
        // axes because the velocity and the force below are in those axes.
        if (s.wld != nullptr) s.wld->wldGetGroundHeightAndNormal(world.x, world.y, normal);
        Vec3 n;
        body.worldToBodyVector(n, Vec3{normal[0], normal[1], normal[2]});
        if (vecLengthSquared(n) > 0.0f) vecNormalize(n);
        Vec3 v;
        body.pointVelocity(v, point);
        const float g = s.gravity;
        // Positive while the aircraft sinks, in spite of the name, and limited so that a fast
        // descent cannot make the damping term grow without bound: sinking at 5 counts as 1,
        // rising at 0.3 as -0.3.
        const float climb = mathClamp(-1.0f, 1.0f, -body.worldVelocity.z);
        // An acceleration rather than a force. With a spring factor of 4, a depth of 0.5, a
        // damping factor of 1 and a sink rate of 2 (limited to 1) it is 2 g + 1 g = 3 g.
        const float specific = g * c.springFactor * d + g * c.dampingFactor * climb;
        const float maxG = type != nullptr ? type->flightControl.maxG : 0.0f;
        // The aircraft breaks up beyond twice the load its type can fly, so the 3 g above is fatal
        // for a maxG below 1.5. Without a type record maxG is 0 and any positive load kills.
        if (specific * kInverseG > 2.0f * maxG) {
            kill(a, touchedWhole);
            return;
        }
        const float mass = body.mass;
        const float normalForce = mass * specific;
        Vec3 force;
        vecScale(force, normalForce, n);
        // The velocity is split into a part along the normal and a sliding part, and friction acts
        // on the sliding part alone.
        const float vn = vecDot(v, n);
        const Vec3 vt{v.x - vn * n.x, v.y - vn * n.y, v.z - vn * n.z};
        const float vtLength = vecLength(vt);
        if (vtLength > 0.0f) {
            // Friction is the smaller of two limits: the force that would stop the sliding within
            // this step, so that it cannot reverse the motion, and the coefficient times the
            // normal force. With mass 1000, sliding at 2 and 30 steps a second the first is 60000;
            // with a coefficient of 0.5 and a normal force of 20000 the second is 10000 and wins.
            const float friction =
                std::fmin(vtLength * mass * f.inverseStepTime, c.friction * std::fmax(0.0f, normalForce));
            const float k = -friction / vtLength;
            force = Vec3{force.x + k * vt.x, force.y + k * vt.y, force.z + k * vt.z};
        }
        // Half the true lever arm halves the turning moment while the force itself stays whole.
        body.addForceAtPoint(force, Vec3{0.5f * point.x, 0.5f * point.y, 0.5f * point.z});
        const bool player = a.isPlayers();
        if (player && m.options.collision == 0) {
            // The player who cannot crash is laid level on the ground.
            if (wheels == 0 && s.wld != nullptr) {
                // The moment just added by the contact force is dropped too, or it would turn the
                // body out of the pose set below.
                body.angularVelocity = Vec3{0.0f, 0.0f, 0.0f};
                body.momentSum = Vec3{0.0f, 0.0f, 0.0f};
                const double at[3] = {body.position.x, body.position.y, body.position.z};
                float ground9[9];
                s.wld->wldGetGroundOrientation(at, state.heading, ground9);
                const Matrix3 orientation{{ground9[0], ground9[1], ground9[2]},
                                          {ground9[3], ground9[4], ground9[5]},
                                          {ground9[6], ground9[7], ground9[8]}};
                body.setOrientationMatrix(orientation);
            }
        } else {
            // On a deck, or with a wheel down, the first maxDepth of penetration costs nothing:
            // 0.3 deep with a maxDepth of 0.2 leaves 0.1 to do damage. Elsewhere the whole depth
            // counts.
            const float counted = d - (over || wheels > 0 ? c.maxDepth : 0.0f);
            if (counted > 0.0f) {
                float impact = counted * specific;
                // The middle collision setting lets a tenth of the impact through to an aircraft
                // under player control.
                if (a.isPlayerControlled() != 0 && m.options.collision == 1) impact *= 0.1f;
                for (int32_t i = 0; i < a.componentCount(); ++i) {
                    if (i < kMaxObjectComponents && state.componentActive[i] == 0) continue;
                    auto* component = static_cast<AircraftComponent*>(a.component(i));
                    if (component != nullptr && component->alive != 0)
                        component->applyGroundImpact(point, impact);
                }
                // Tested after the damage has been handed out. Only the report is made here; the
                // killed bit stays as it is.
                if (touchedWhole && wrecked(a)) a.reportCrash();
            }
        }
    }
    // 9. The rest state.
    if (depth > 0.0f || wheels > 0) f.flags |= kFlightOnGround;
    // Below this level the ground flag is still kept, but nothing is put to rest or held by its
    // brakes.
    if (m.level < 1) return;
    const float speedSquared = vecLengthSquared(body.worldVelocity);
    // Squares are compared to save the root. Both speed limits must be met, so the lower one
    // decides, and of the rotation only the turn about the vertical body axis is looked at.
    if (speedSquared < c.slowdownSpeedSquared && speedSquared < c.stoppedSpeedSquared &&
        std::fabs(body.angularVelocity.z) < c.stoppedRotation) {
        if (!a.isPlayers() && (legs == 0 || wheels > legs))
            a.setObjectFlags(a.getObjectFlags() | s.status.asleep);
        if ((f.flags & kFlightStanding) == 0 && legs > 0 && wheels <= legs) f.flags |= kFlightStanding;
    }
    // An aircraft on its wheels with its brakes set is held against its engines' thrust (a parked
    // aircraft's idle thrust), as the simple model holds it: the wheels' friction alone only takes out
    // the motion of the step before and would let it creep.
    if (wheels > 0 && (f.flags & (kFlightWheelBrakes | kFlightBrakeHold)) != 0 && f.control != nullptr)
        body.addForce(Vec3{0.0f, -f.control->thrustSum, 0.0f});
}

// Thins out the hits on the player's own aircraft by the skill setting; a network object takes
// them all. At skill 1 the second draw is made only when the first fails, so 50 percent plus a
// quarter of the other 50 gives 62.5 percent. The draws are random, so ask once per hit and keep
// the answer.
bool Aircraft::hitCounts() {
    if (!isPlayers() || (getObjectFlags() & objectModuleState().status.netObject) != 0) return true;
    const int32_t skill = aircraftModule().options.enemySkill;
    if (skill <= 0) return chancePercent(25) != 0;
    if (skill == 1) return chancePercent(50) != 0 || chancePercent(25) != 0;
    return true;
}

namespace {

// The attacker record of a hit, counted or not: the aircraft itself is no attacker.
void recordAttacker(Aircraft& a, ObjectHandle who, int32_t weapon) {
    // An aircraft hit by its own weapon clears the attacker but leaves the weapon of the last one,
    // and its pilot is offered no threat.
    a.attackMarker = 0;
    if (who == a.getObjectID()) {
        a.attacker = kNoObject;
        return;
    }
    a.attacker = who;
    a.attackerWeapon = weapon;
    a.pilot().offerThreat(who);
}

}  // namespace

// The base class does the damage and this override only decides whether it gets the hit. The pilot
// learns of the shooter even when the hit is let off.
void Aircraft::applyHitDamage(const Vec3& point, const Vec3& from, float damage, ObjectHandle who,
                              int32_t weapon) {
    if (hitCounts()) DamageableObject::applyHitDamage(point, from, damage, who, weapon);
    recordAttacker(*this, who, weapon);
}

void Aircraft::applyBlastDamage(const Vec3& position, float energy, float maxDistanceSquared,
                                ObjectHandle who, int32_t weapon) {
    if ((state.stateBits & kStateInvulnerable) == 0 && hitCounts()) {
        DamageableObject::applyBlastDamage(position, energy, maxDistanceSquared, who, weapon);
        // The blast pushes the player's aircraft away from it.
        if (isPlayers()) {
            // The floor of 1 keeps the quotient finite for a blast at the body's origin. An energy
            // of 5000 at a distance of 10 gives 5000 / 100 = 50, and the mass sum is the upper
            // limit.
            const float r2 = std::fmax(1.0f, vecLengthSquared(position));
            const float push = std::fmin(energy / r2, state.massSum);
            Vec3 direction = position;
            if (vecLengthSquared(direction) > 0.0f) vecNormalize(direction);
            // Force and arm lie on one line through the body's origin, so the blast shoves the
            // aircraft without turning it.
            body.addForceAtPoint(Vec3{-push * direction.x, -push * direction.y, -push * direction.z},
                                 position);
        }
    }
    recordAttacker(*this, who, weapon);
}

// Handles a collision with another object: every live component is tested against that object's
// collision part, then the object is recorded as the attacker. If the object is gone or inactive,
// or carries the aircraft on its deck, nothing is changed at all.
void Aircraft::setKiller(const Vec3& offset, ObjectHandle other) {
    ObjectModuleState& s = objectModuleState();
    GameObject* that = s.obj != nullptr ? s.obj->objGetObject(other) : nullptr;
    if (that == nullptr || that->isActive() == 0) return;
    // The ship whose deck carries the aircraft.
    void* part = nullptr;
    if (that->getInterface(kInterfaceHeightProvider, &part) != 0 && part != nullptr &&
        static_cast<HeightProviderPart*>(part)->isOverDeck(body.position.x, body.position.y) != 0)
        return;
    if ((state.stateBits & kStateInvulnerable) == 0) {
        void* motion = nullptr;
        void* collision = nullptr;
        // Both parts are needed, the position to place the offset in the world and the collision
        // part to test against. If either is missing, the damage is skipped but the attacker is
        // still recorded.
        if (that->getInterface(kInterfaceMotionState, &motion) != 0 && motion != nullptr &&
            that->getInterface(kInterfaceCollision, &collision) != 0 && collision != nullptr) {
            DVec3 p;
            static_cast<MotionState*>(motion)->getPosition(&p);
            const double at[3] = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
            for (int32_t i = 0; i < componentCount(); ++i) {
                if (i < kMaxObjectComponents && state.componentActive[i] == 0) continue;
                auto* c = static_cast<AircraftComponent*>(component(i));
                if (c != nullptr && c->alive != 0)
                    c->collideWithObject(at, static_cast<CollisionPart*>(collision));
            }
            // Raised once for the collision as a whole, whether or not a component's own test
            // found a contact.
            raiseDamageState(state, kDamageLight);
        }
    }
    attackMarker = 0;
    if (other == getObjectID()) {
        attacker = kNoObject;
        return;
    }
    attacker = other;
    // No weapon was involved, so the one stored from an earlier hit is overwritten.
    attackerWeapon = -1;
    pilot_.offerThreat(other);
}
