// WeaponObject and Missile: carriage and launch, the flight step (motor, forces, integration, hit
// test), detonation, hit effects, drawing and the network hit message.
#include "objects/Rocketmodel/missile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/Rocketmodel/weapon_type_list.h"
#include "objects/module_state.h"
#include "objects/weaponlists/weapon_rules.h"
#include "objects/wire_bytes.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/interfaces/wreck_params.h"
#include "support/module_globals.h"

namespace {

using missileparts::hasFlag;

}  // namespace

// One set of values shared by all missiles, built on the first call. It holds the weapon
// effectiveness option and the object type and group that leaveCrater uses.
MissileModuleValues& missileModule() {
    static MissileModuleValues values;
    return values;
}

// The order and widths of the fields are the message format. decodeMissileHitEffect reads them
// back in the same order, so the two must change together, along with kMissileHitEffectSize.
void encodeMissileHitEffect(const MissileHitEffect& e, uint8_t out[kMissileHitEffectSize]) {
    WireWriter w(out);
    w.i32(e.kind);
    w.i32(e.unused);
    for (double p : e.position) w.f64(p);
    for (float v : e.velocity) w.f32(v);
    w.i32(e.objectId);
}

// Checks a message before it can reach showHitEffect. A longer payload is accepted and its tail
// ignored. On false, out may already be partly filled and must not be used.
bool decodeMissileHitEffect(const void* payload, int32_t size, MissileHitEffect& out) {
    if (payload == nullptr || size < kMissileHitEffectSize) return false;
    WireReader r(static_cast<const uint8_t*>(payload), static_cast<size_t>(size));
    out.kind = r.i32();
    out.unused = r.i32();
    for (double& p : out.position) p = r.f64();
    for (float& v : out.velocity) v = r.f32();
    out.objectId = r.i32();
    if (out.kind < 0 || out.kind > 4) return false;
    // A position that is not finite rejects the message, since the effect and a crater would be
    // placed there; a bad velocity is merely set to zero, as the effect can do without it.
    for (double p : out.position)
        if (!std::isfinite(p)) return false;
    for (float& v : out.velocity)
        if (!std::isfinite(v)) v = 0.0f;
    return true;
}

// ---- WeaponObject ----

int WeaponObject::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    // The casts matter: each base part may lie at its own address inside the object, and a void
    // pointer cannot be adjusted afterwards. No reference is counted for the caller.
    switch (kind) {
    case kInterfaceGameObject: *out = static_cast<GameObject*>(this); return 1;
    case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
    case kInterfaceStoreMount: *out = static_cast<StoreMountPart*>(this); return 1;
    default: *out = nullptr; return 0;
    }
}

void WeaponObject::setMountOffset(const float offset[3]) {
    mountOffset = Vec3{offset[0], offset[1], offset[2]};
}

// Takes nine floats in the layout of Matrix3. mountIdentity records whether the mount turns the
// weapon at all, within one float epsilon for each element, so followCarrierNow can skip a matrix
// product on each draw.
void WeaponObject::setMountOrientation(const float m[9]) {
    std::memcpy(&mountOrientation, m, sizeof mountOrientation);
    static constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    mountIdentity = 1;
    for (int i = 0; i < 9; ++i)
        if (std::fabs(m[i] - kIdentity[i]) > 1.1920929e-7f) mountIdentity = 0;
}

void WeaponObject::getMountOffset(float out[3]) {
    out[0] = mountOffset.x;
    out[1] = mountOffset.y;
    out[2] = mountOffset.z;
}

void WeaponObject::update(float) {
    ObjectModuleState& s = objectModuleState();
    // A carrier that is merely asleep is kept, because it can wake again; one that is neither
    // active nor asleep is forgotten before the pointer is used further.
    if (carrier != nullptr && !carrier->isActive() && !hasFlag(carrier, s.status.asleep)) carrier = nullptr;
}

// Places an attached weapon on its carrier and tells render whether to draw it. A launched weapon
// gives true with its own position untouched; false comes back solely for an attached weapon whose
// followCarrier is off.
bool WeaponObject::followCarrierNow() {
    if (attached == 0) return true;
    if (followCarrier == 0) return false;
    if (carrier == nullptr) return true;
    ObjectModuleState& s = objectModuleState();
    if (!carrier->isActive()) {
        // A carrier that is gone takes its attached weapon with it. A sleeping one leaves the
        // weapon active at its last position.
        if (!hasFlag(carrier, s.status.asleep)) {
            carrier = nullptr;
            active_ = 0;
        }
        return true;
    }
    MotionState* m = partOf<MotionState>(carrier, kInterfaceMotionState);
    if (m == nullptr) return true;
    DVec3 p;
    Matrix3 o;
    m->getPosition(&p);
    m->getOrientation(&o);
    Vec3 offset;
    // The carrier's matrix takes world vectors into its body axes, so the transpose turns the
    // mount offset from those axes into the world.
    matTransposeMultiplyVector(offset, o, mountOffset);
    body.position = DVec3{p.x + offset.x, p.y + offset.y, p.z + offset.z};
    if (mountIdentity == 0) {
        Matrix3 turned;
        matMultiply(turned, o, mountOrientation);
        o = turned;
    }
    body.setOrientationMatrix(o);
    return true;
}

void WeaponObject::drawModel() {
    ObjectModuleState& s = objectModuleState();
    if (instance == nullptr || s.camera == nullptr) return;
    // The subtraction of the camera position starts from doubles, and just the small difference is
    // held as float. At a coordinate of 1000000 a float moves in steps of 0.0625, which would make
    // the model jitter.
    const double world[3] = {body.position.x, body.position.y, body.position.z};
    float relative[3];
    s.camera->cameraToRelative(relative, world);
    instance->modelDrawAt(relative, &body.orientation.right.x);
}

void WeaponObject::render(float) {
    if (followCarrierNow()) drawModel();
}

// ---- Missile: creation, launch, parts ----

int Missile::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    // The cast goes by way of WeaponObject, so both kinds yield the same GameObject part that the
    // base class hands out.
    case kInterfaceObject:
    case kInterfaceGameObject: *out = static_cast<GameObject*>(static_cast<WeaponObject*>(this)); return 1;
    case kInterfaceObjectType: *out = type_; return type_ != nullptr ? 1 : 0;
    case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); return 1;
    case kInterfaceNetworkObject: *out = static_cast<NetworkObjectPart*>(this); return 1;
    case kInterfaceGuidedWeapon: *out = static_cast<GuidedWeaponPart*>(this); return 1;
    default: return WeaponObject::getInterface(kind, out);
    }
}

void Missile::onInit(const ObjectCreateParams* params) {
    // Cleared first and set again at the very end, so an unknown weapon index leaves an inactive
    // object without a record, which update ignores.
    active_ = 0;
    // The caller must have passed a WeaponCreateParams; nothing here can check that.
    const auto* p = reinterpret_cast<const WeaponCreateParams*>(params);
    if (p == nullptr || !missileWeaponTypes().getType(p->weaponIndex, &record)) {
        record = nullptr;
        return;
    }
    ObjectModuleState& s = objectModuleState();
    hitEffects = record->hitEffects;
    weaponIndex = p->weaponIndex;
    const int32_t model = p->modelIndex != -1 ? p->modelIndex : record->modelIndex;
    // The object can still hold an instance from an earlier use. It is kept when the model is the
    // same and replaced otherwise. A model index of -1 in the parameters selects the record's own
    // model.
    if (instance != nullptr && model != modelIndex && s.gfx != nullptr)
        s.gfx->gfxDeleteModelInstance(&instance);
    modelIndex = model;
    if (instance == nullptr && model >= 0 && s.gfx != nullptr)
        instance = s.gfx->gfxCreateModelInstance(model);

    body.position = DVec3{p->position[0], p->position[1], p->position[2]};
    body.setAngles(Vec3{p->angles[0], p->angles[1], p->angles[2]});
    body.setBodyVelocity(Vec3{p->velocity[0], p->velocity[1], p->velocity[2]});
    const float m = record->currentMass > 0.0f ? record->currentMass : record->mass;
    body.setMass(m);
    const float sr = 0.25f * record->diameter, L = record->length;
    const float side = m * (0.25f * sr * sr + 0.083333336f * L * L);
    // The long axis is y, so x and z share the large side moment. With a mass of 100 and a length
    // of 3 the length term alone gives 100 * 9 / 12 = 75.
    body.setInertia(Vec3{side, 0.5f * m * sr * sr, side});

    flags = 0;
    if (record->weaponClass <= kWeaponMissile) {
        // These point into the type's record, so the record has to outlive the missile. Other
        // weapon classes get null here, and the code that follows tests for that.
        warhead = &record->guided.warhead;
        seeker = &record->guided.seeker;
        if (warhead->fuzeDistance > 0.0f) flags |= kMissileBurstHeightArmed;
        if (seeker->seekerType != 0) flags |= kMissileGuided;
        if (record->weaponClass == kWeaponMissile && record->guided.motor.boosterNodeIndex >= 0)
            flags |= kMissileBooster;
        if (seeker->launchAnimation >= 0) flags |= kMissileAnimating;
    } else {
        warhead = nullptr;
        seeker = nullptr;
    }
    // Stays -1 until setAttached(0) records the launcher.
    launcherId = -1;
    target = nullptr;
    targetId = -1;
    targetAssigned = 0;
    trailHandle = burnHandle = -1;
    flightTime = seekerTimer = steeringRamp = 0.0f;
    lastLos = Vec3{0.0f, 1.0f, 0.0f};
    followCarrier = 1;
    attached = 0;
    remoteLaunch = 0;
    active_ = 1;
}

void Missile::onRelease() {
    ObjectModuleState& s = objectModuleState();
    if (instance != nullptr && s.gfx != nullptr) s.gfx->gfxDeleteModelInstance(&instance);
    // Cleared even when there is no graphics service to delete it, so no stale pointer remains.
    instance = nullptr;
    active_ = 0;
}

// A remote missile is a copy flown by another machine: here it gets no forces, hit test or blast
// of its own and ends when the hit message arrives.
bool Missile::isRemote() const { return (objectFlags_ & objectModuleState().status.remoteObject) != 0; }

// Detaching with a carrier present is the launch: it fixes who fired and under which rules.
// Attaching, or detaching without a carrier, changes nothing but the attached value.
void Missile::setAttached(int flag) {
    attached = flag;
    if (flag != 0 || carrier == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    // The id is stored because the carrier pointer may be dropped by update while the missile is
    // still flying; the hit events need the launcher even then.
    launcherId = carrier->getObjectID();
    if (hasFlag(carrier, s.status.remoteObject)) {
        // detonate tests this, so a weapon fired by a remote carrier adds no blast on this
        // machine.
        remoteLaunch = 1;
    } else if (hasFlag(carrier, s.status.playerObject)) {
        const int32_t option = missileModule().weaponEffectiveness;
        flags |= option == 0   ? kMissileStrongAssist | kMissileEndGameRolled
                 : option == 1 ? kMissileModerateAssist | kMissileEndGameRolled
                               : kMissileNormalRules;
        objectFlags_ |= s.status.playerLaunched;
    } else {
        flags |= kMissileNormalRules;
    }
    // Inherited from the carrier; without this flag showHitEffect sends no hit message.
    if (hasFlag(carrier, s.status.netObject)) objectFlags_ |= s.status.netObject;
}

int32_t Missile::getProperty(int32_t id) {
    if (id == 0) return targetId;
    if (id == 1) return seeker != nullptr ? seeker->seekerType : 0;
    return -1;
}

// Sends an order to the carrier's AI, one code for aircraft and another for other carriers.
// Unguided weapons, remote copies and missiles whose carrier is gone or inactive stay silent.
// setTarget and the last step of update are the callers.
void Missile::tellCarrier(int32_t airCode, int32_t otherCode) {
    ObjectModuleState& s = objectModuleState();
    if (record == nullptr || record->weaponClass != kWeaponMissile || seeker == nullptr ||
        seeker->seekerType == 0 || isRemote() || carrier == nullptr || !carrier->isActive())
        return;
    if (auto* orders = partOf<AIOrderPart>(carrier, kInterfaceAIOrder))
        orders->executeCommand(hasFlag(carrier, s.status.air) ? airCode : otherCode, -1, nullptr);
}

void Missile::setTarget(ObjectHandle id) {
    ObjectModuleState& s = objectModuleState();
    target = nullptr;
    targetId = -1;
    bool assigned = false;
    // Tested before the bit below, because -1 has all bits set and would otherwise pass as an id
    // with 0x40000000.
    if (id != -1) {
        // Ids with this bit are not looked up as objects: targetId is set while target stays null.
        // update tests the same bit.
        if ((id & 0x40000000) != 0) {
            targetId = id;
            assigned = true;
        } else {
            GameObject* o = s.obj != nullptr ? s.obj->objGetObject(id) : nullptr;
            if (o != nullptr && o->isActive()) {
                target = o;
                targetId = id;
                assigned = true;
            }
        }
    }
    // targetAssigned is still 0 at this point for the first target, so the launch is logged once
    // and later target changes are not.
    if (assigned && attached == 0 && launcherId != -1 && targetAssigned == 0)
        dbgPrint("Rocketmodel: weapon %d launched by %d at %d", weaponIndex, launcherId, targetId);
    if (assigned) {
        acquireMissileAvn();
        if (hasFlag(carrier, s.status.playerObject)) objectFlags_ |= s.status.playerTarget;
        targetAssigned = 1;
    }
    // Reached for a cleared or refused target too, not just for a new one.
    tellCarrier(34, 5);
}

void Missile::markNetworkObject() { objectFlags_ |= objectModuleState().status.netObject; }
void Missile::markRemoteObject() { objectFlags_ |= objectModuleState().status.remoteObject; }

void Missile::handleNetworkMessage(int32_t type, const void* payload, int32_t size) {
    // The owner of the missile decides its hit, so a local missile ignores the message. On the
    // remote copy showHitEffect does not send again, which keeps the message from going back and
    // forth.
    if (type != kMissileHitMessage || !isRemote()) return;
    MissileHitEffect e{};
    if (!decodeMissileHitEffect(payload, size, e)) return;
    showHitEffect(e);
    active_ = 0;
}

// ---- Missile: the step ----

void Missile::update(float dt) {
    WeaponObject::update(dt);
    if (target != nullptr && (targetId & 0x40000000) == 0 && !target->isActive()) {
        target = nullptr;
        targetId = -1;
    }
    // Written as a negated comparison so that a dt that is not a number is refused along with zero
    // and negative ones.
    if (active_ == 0 || attached != 0 || !(dt > 0.0f) || record == nullptr) return;
    flightTime += dt;
    if (record->weaponClass == kWeaponMissile) motor(dt);
    // active_ is tested again after each stage, since the motor can end the flight when its time
    // runs out.
    if (active_ != 0 && (flags & kMissileGuided) != 0) guide(dt);
    if (active_ != 0) {
        // Kept before integration because hitTest checks the whole path of the step, not just its
        // end. At 700 m/s a step of 0.02 s covers 14 m, enough to jump over a target.
        const DVec3 from = body.position;
        forces();
        body.integrate(dt);
        // Comes after integration so that smoke and flame start from the new nozzle position.
        if (record->weaponClass == kWeaponMissile) moveMotorEffects();
        hitTest(from);
    }
    // Inactive missiles returned earlier, so this is reached in the very step that ended the
    // flight, and the carrier is told once.
    if (active_ == 0) tellCarrier(35, 6);
}

void Missile::motor(float) {
    ObjectModuleState& s = objectModuleState();
    const WeaponMotor& m = record->guided.motor;
    // Burning is worked out afresh each step, while ignited stays set after burnout. With a delay
    // of 0.5 and a burn time of 3 the motor burns between 0.5 and 3.5 s, and a booster drops at
    // the first step from 3.5 s on.
    flags &= ~kMissileBurning;
    if (flightTime > m.ignitionDelay) flags |= kMissileIgnited;
    if (flightTime > m.ignitionDelay && flightTime < m.ignitionDelay + m.burnTime) {
        flags |= kMissileBurning | kMissileIgnited;
        if ((flags & kMissileSoundStarted) == 0) {
            flags |= kMissileSoundStarted;
            int handle = -1;
            const double p[3] = {body.position.x, body.position.y, body.position.z};
            if (s.snd != nullptr && m.motorSoundId >= 0) s.snd->sndPlaySound3D(&handle, m.motorSoundId, p, 0);
        }
        // Thrust is given as a multiple of the weapon's weight: a value of 20 accelerates it at 20
        // g along its own y axis, whatever its mass.
        body.addForce(Vec3{0.0f, m.thrust * body.mass * s.gravity, 0.0f});
    } else if (flightTime >= m.ignitionDelay + m.burnTime && (flags & kMissileBooster) != 0) {
        // Clearing the booster flag makes the separation happen once.
        flags &= ~(kMissileBooster | kMissileBurning);
        if (instance != nullptr) {
            // The detached node is now a model of its own. It must go to the debris or be deleted
            // here, or it would be left behind.
            if (ModelObject* booster = instance->modelDetachNode(m.boosterNodeIndex)) {
                DebrisData& d = missileWeaponTypes().boosterDebris();
                if (d.debrisType >= 0)
                    d.createPartDebris(booster, body.worldVelocity);
                else if (s.gfx != nullptr)
                    s.gfx->gfxDeleteModelInstance(&booster);
            }
        }
    }
    // A remote copy does not end its own flight at this limit; it waits for the owner's message.
    if (flightTime >= m.maxFlightTime && !isRemote()) {
        if (active_ != 0) {
            const double p[3] = {body.position.x, body.position.y, body.position.z};
            detonate(p);
            MissileHitEffect e{4,
                               0,
                               {p[0], p[1], p[2]},
                               {body.worldVelocity.x, body.worldVelocity.y, body.worldVelocity.z},
                               -1};
            showHitEffect(e);
        }
        active_ = 0;
    }
}

void Missile::forces() {
    ObjectModuleState& s = objectModuleState();
    if (isRemote()) {
        // Also wipes the thrust that motor added earlier in this step, so a remote copy coasts at
        // its present velocity without drag or gravity.
        body.forceSum = Vec3{};
        body.momentSum = Vec3{};
        return;
    }
    const float speed2 = vecLengthSquared(body.worldVelocity);
    // Without an environment service the standard sea-level density is used at all heights.
    const float density =
        s.env != nullptr ? s.env->envGetAirDensity(static_cast<float>(body.position.z)) : 1.225f;
    // Dynamic pressure: at 300 m/s and a density of 1.225 it is 0.5 * 1.225 * 90000 = 55125, and a
    // dragArea of 0.01 then gives a drag of about 551.
    const float q = 0.5f * density * speed2;
    const float drag = -q * record->dragArea;
    Vec3 v;
    body.worldToBodyVector(v, body.worldVelocity);
    const float beta = std::atan2(v.x, v.y), alpha = std::atan2(v.z, v.y);
    if ((flags & kMissileSteered) != 0) {
        // The sideways velocity is braked at ten times its value per second, so 5 m/s of slip
        // gives 50 m/s² against it and the path soon follows the nose. Returning here leaves out
        // gravity and the turning moments for a steered missile.
        body.addForce(Vec3{-10.0f * body.mass * v.x, drag, -10.0f * body.mass * v.z});
        return;
    }
    Matrix3 frame;
    // The frame's forward axis lies along the velocity, so the drag below acts against the path
    // and not against the nose.
    matFromDirection(frame, v);
    body.addForce(Vec3{frame.forward.x * drag, frame.forward.y * drag, frame.forward.z * drag});
    const float C = 0.5f * q * record->stability;
    // Above 1 m/s the division by the forward speed makes the damping grow with the speed rather
    // than its square; below that the factor stays 1, which avoids dividing by a tiny number.
    const float D = q * record->damping * (v.y > 1.0f ? 1.0f / v.y : 1.0f);
    const Vec3& w = body.angularVelocity;
    // The moment turns the nose toward the velocity and damps the turn rates (the opposite sign would
    // make every disturbance grow).
    const float a = C * alpha - w.x * D, b = -(w.z * D + C * beta);
    body.addMoment(Vec3{frame.right.x * a + frame.up.x * b, frame.right.y * a + frame.up.y * b,
                        frame.right.z * a + frame.up.z * b});
    // Forces are summed in body axes, so gravity is turned into them first.
    Vec3 g;
    body.worldToBodyVector(g, s.gravityVector);
    body.addForce(Vec3{g.x * body.mass, g.y * body.mass, g.z * body.mass});
}

void Missile::moveMotorEffects() {
    ObjectModuleState& s = objectModuleState();
    if (s.pts == nullptr) return;
    const WeaponMotor& m = record->guided.motor;
    // This record is shared through the module state with showHitEffect. The velocity is not
    // written here, so this code relies on others leaving it at zero.
    EffectStartRecord& r = s.effectStart;
    DVec3 nozzle;
    body.bodyToWorldPoint(nozzle, Vec3{m.nozzlePosition[0], m.nozzlePosition[1], m.nozzlePosition[2]});
    r.position[0] = nozzle.x;
    r.position[1] = nozzle.y;
    r.position[2] = nozzle.z;
    r.angles[0] = body.angles.x;
    r.angles[1] = body.angles.y;
    r.angles[2] = body.angles.z;
    // The trail goes on after burnout, because motor leaves the ignited flag set; the flame below
    // stops with the burning flag.
    if ((flags & kMissileIgnited) != 0 && m.trailEffectId >= 0)
        s.pts->ptsStartEffect(&trailHandle, m.trailEffectId, &r, 0.0f);
    if ((flags & kMissileBurning) != 0 && m.burnEffectId >= 0)
        s.pts->ptsStartEffect(&burnHandle, m.burnEffectId, &r, 0.0f);
}

void Missile::hitTest(const DVec3& from) {
    ObjectModuleState& s = objectModuleState();
    if (isRemote() || s.wld == nullptr) return;
    const double a[3] = {from.x, from.y, from.z};
    const double b[3] = {body.position.x, body.position.y, body.position.z};
    HitResult h{};
    // The end of the path is passed before its start, and launcherId goes along as the object to
    // treat specially.
    if (s.wld->wldCheckSegmentHit(b, a, &h, launcherId)) {
        const float k = randomFloat(0.1f);
        // Moves the burst up to a tenth of the remaining path beyond the contact point: with 2 m
        // left, at most 0.2 m. Object and mission target hits use this point; a terrain hit uses
        // h.point unchanged.
        double point[3] = {h.point[0] + k * (b[0] - h.point[0]), h.point[1] + k * (b[1] - h.point[1]),
                           h.point[2] + k * (b[2] - h.point[2])};
        if (h.kind == kHitObject) {
            hitObject(h.id, point);
        } else if (h.kind == kHitMissionTarget) {
            hitGroundTarget(h.id, point);
        } else {
            detonate(h.point);
            MissileHitEffect e{0,
                               0,
                               {h.point[0], h.point[1], h.point[2]},
                               {body.worldVelocity.x, body.worldVelocity.y, body.worldVelocity.z},
                               -1};
            if (hitEffects != nullptr)
                e.kind = s.ter != nullptr && s.ter->terIsWater(h.point[0], h.point[1]) ? 2 : 1;
            showHitEffect(e);
        }
        active_ = 0;
        return;
    }
    // Requires a descending weapon, so one launched upward from low height does not burst at once.
    if ((flags & kMissileBurstHeightArmed) != 0 && warhead != nullptr && body.worldVelocity.z < 0.0f &&
        s.ter != nullptr) {
        const double alt = body.position.z;
        const float h1 = s.ter->terGetHeight(body.position.x, body.position.y);
        const float surface = s.ter->terGetSurfaceHeight(body.position.x, body.position.y);
        const float height = static_cast<float>(alt - surface);
        if (alt - h1 < 500.0 && height < warhead->fuzeDistance) {
            // These warhead kinds scatter submunitions; the others burst as one charge at the
            // present position.
            if (warhead->kind >= 8 && warhead->kind <= 13)
                detonateSubmunitions(height);
            else
                detonate(b);
            MissileHitEffect e{4,
                               0,
                               {b[0], b[1], b[2]},
                               {body.worldVelocity.x, body.worldVelocity.y, body.worldVelocity.z},
                               -1};
            showHitEffect(e);
            active_ = 0;
        }
    }
}

// The mission event is logged before detonate, which forgets the target. The log entry is made
// even when remoteLaunch holds back the blast.
void Missile::hitObject(ObjectHandle id, const double point[3]) {
    ObjectModuleState& s = objectModuleState();
    MissionEvent e{};
    e.kind = 3;
    e.count = 1;
    e.object = launcherId;
    e.other = id;
    e.value = weaponIndex;
    e.position[0] = point[0];
    e.position[1] = point[1];
    if (s.msn != nullptr) s.msn->msnLogEvent(&e);
    detonate(point);
    MissileHitEffect h{3,
                       0,
                       {point[0], point[1], point[2]},
                       {body.worldVelocity.x, body.worldVelocity.y, body.worldVelocity.z},
                       id};
    showHitEffect(h);
    active_ = 0;
}

void Missile::hitGroundTarget(int32_t id, const double point[3]) {
    ObjectModuleState& s = objectModuleState();
    MissionEvent e{};
    e.kind = 6;
    e.count = 1;
    e.object = launcherId;
    e.other = id;
    e.value = weaponIndex;
    e.position[0] = point[0];
    e.position[1] = point[1];
    if (s.msn != nullptr) s.msn->msnLogEvent(&e);
    detonate(point);
    // Same effect kind as an object hit, but with -1 for the object, because this id belongs to a
    // mission target and not to an object.
    MissileHitEffect h{3,
                       0,
                       {point[0], point[1], point[2]},
                       {body.worldVelocity.x, body.worldVelocity.y, body.worldVelocity.z},
                       -1};
    showHitEffect(h);
    active_ = 0;
}

// Adds the blast to the world, which is where the damage starts, if this machine owns both the
// missile and its launch. It shows nothing and leaves active_ alone; callers follow it with
// showHitEffect. The target is forgotten in either case.
void Missile::detonate(const double point[3]) {
    ObjectModuleState& s = objectModuleState();
    if (!isRemote() && remoteLaunch == 0 && warhead != nullptr && warhead->explosiveMass > 0.0f &&
        s.wld != nullptr) {
        HitEvent e{};
        e.position[0] = point[0];
        e.position[1] = point[1];
        e.position[2] = point[2];
        e.energy = kJoulesPerKilogram * warhead->explosiveMass;
        e.radius = warhead->blastRadius;
        e.valueA = weaponIndex;
        e.valueB = launcherId;
        e.source = -1;
        // No effect or sound goes with the event, since showHitEffect plays them.
        e.effectId = -1;
        e.soundId = -1;
        e.valueC = warhead->kind;
        e.centerCell = -1;
        const bool player = s.msn != nullptr && launcherId == s.msn->msnGetPlayerObject();
        // Must precede wldAddHitEvent, as it adjusts the energy and radius in place for the chosen
        // option and for the player's own shots.
        applyWeaponEffectiveness(missileModule().weaponEffectiveness, player, e.energy, e.radius);
        s.wld->wldAddHitEvent(&e);
        dbgPrint("Rocketmodel: weapon %d detonated at %.0f %.0f %.0f", weaponIndex, point[0], point[1],
                 point[2]);
    }
    target = nullptr;
    targetId = -1;
}

// Spreads the warhead over the ground as separate delayed hits. The caller must have checked
// warhead for null. h is the height above the surface; values up to 1 are refused, which also
// keeps the divisions by h sound.
void Missile::detonateSubmunitions(float h) {
    ObjectModuleState& s = objectModuleState();
    const int32_t n = warhead->submunitions;
    if (isRemote() || remoteLaunch != 0 || !(warhead->explosiveMass > 0.0f) || n <= 0 || !(h > 1.0f) ||
        s.wld == nullptr) {
        target = nullptr;
        targetId = -1;
        return;
    }
    const Vec3& v = body.worldVelocity;
    // Fall time from rest, as 2 / 9.81 is about 0.204: 100 m takes 4.5 s. If the weapon already
    // sinks at 50 m/s the next line shortens this to 100 / 50 = 2 s.
    float t = std::sqrt(0.204f * h);
    if (v.z < -1.0f && h / -v.z < t) t = h / -v.z;
    const double cx = body.position.x + t * v.x, cy = body.position.y + t * v.y;
    const float dx = t * v.x, dy = t * v.y, k = warhead->dispersion;
    const float d2 = dx * dx + dy * dy;
    const bool player = s.msn != nullptr && launcherId == s.msn->msnGetPlayerObject();
    for (int32_t i = 0; i < n; ++i) {
        double x, y;
        // With more than 1 m of forward travel the pattern is a rectangle along the track. For h =
        // 100, k = 0.2 and d = 300 the half width is 20 and the half length (3 * 0.2 + 1) * 20 =
        // 32.
        if (d2 > 1.0f) {
            const float d = std::sqrt(d2);
            const float L = (d / h * k + 1.0f) * h * k, W = h * k;
            const float a = randomFloat(2.0f * L) - L, b = randomFloat(2.0f * W) - W;
            const float ux = dx / d, uy = dy / d;
            x = cx + a * ux - b * uy;
            y = cy + a * uy + b * ux;
        } else {
            // Dropped almost straight down: the direction would be unreliable, so the pattern is a
            // square of half width h * k.
            x = cx + randomFloat(2.0f * h * k) - h * k;
            y = cy + randomFloat(2.0f * h * k) - h * k;
        }
        HitEvent e{};
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = s.ter != nullptr ? s.ter->terGetSurfaceHeight(x, y) : 0.0;
        // The warhead's energy is shared equally, so the number of bomblets does not change the
        // total before the effectiveness rules.
        e.energy = kJoulesPerKilogram * warhead->explosiveMass / static_cast<float>(n);
        e.radius = warhead->blastRadius;
        // Spreads the impacts around t: 2 s with k = 0.2 gives 1.6 to 2.4 s. A k above 1 could
        // make the delay negative, so then all land at t.
        e.delay = t > 0.0f && k > 0.0f && k <= 1.0f ? t * (1.0f + k * (randomFloat(2.0f) - 1.0f)) : t;
        e.valueA = weaponIndex;
        e.valueB = launcherId;
        e.source = -1;
        // Here effect and sound travel with the event, because they belong to the place and time
        // of each bomblet's landing.
        e.effectId = hitEffects != nullptr ? hitEffects->ids[kWeaponGroundHitEffect] : 1;
        e.soundId = hitEffects != nullptr ? hitEffects->ids[kWeaponObjectHitSound] : -1;
        e.valueC = warhead->kind;
        e.centerCell = -1;
        applyWeaponEffectiveness(missileModule().weaponEffectiveness, player, e.energy, e.radius);
        s.wld->wldAddHitEvent(&e);
        // A bomblet that lands on ground, not water, leaves a crater of the set's type when it lands.
        if (hitEffects != nullptr && hitEffects->craterType > 0 &&
            (s.ter == nullptr || s.ter->terIsWater(x, y) == 0))
            leaveCrater(e.position, hitEffects->craterType, e.delay);
    }
    target = nullptr;
    targetId = -1;
}

void Missile::selfDestruct() {
    const double p[3] = {body.position.x, body.position.y, body.position.z};
    detonate(p);
    MissileHitEffect e{
        4, 0, {p[0], p[1], p[2]}, {body.worldVelocity.x, body.worldVelocity.y, body.worldVelocity.z}, -1};
    showHitEffect(e);
    active_ = 0;
}

void Missile::showHitEffect(MissileHitEffect& e) {
    ObjectModuleState& s = objectModuleState();
    // Kind 0 shows nothing and keeps the code below from reading a missing effect set. The change
    // is made in the caller's record, so the message sent below carries it too.
    if (hitEffects == nullptr) e.kind = 0;
    if (e.kind >= 1 && e.kind <= 4) {
        // Turns the kind into the slot of its effect id; the matching sound id sits in the slot
        // right after it, hence slot + 1 below.
        static constexpr int kSlot[5] = {0, kWeaponGroundHitEffect, kWeaponWaterHitEffect,
                                         kWeaponObjectHitEffect, kWeaponAirBurstEffect};
        const int slot = kSlot[e.kind];
        EffectStartRecord& r = s.effectStart;
        r.position[0] = e.position[0];
        r.position[1] = e.position[1];
        r.position[2] = e.position[2];
        r.velocity[0] = e.velocity[0];
        r.velocity[1] = e.velocity[1];
        r.velocity[2] = 0.0f;
        EffectHandle handle = -1;
        if (s.pts != nullptr && hitEffects->ids[slot] >= 0)
            s.pts->ptsStartEffect(&handle, hitEffects->ids[slot], &r, 0.0f);
        int sound = -1;
        if (s.snd != nullptr && hitEffects->ids[slot + 1] >= 0)
            s.snd->sndPlaySound3D(&sound, hitEffects->ids[slot + 1], e.position, 0);
        // Resets the shared start record, so the next motor smoke or flame does not inherit this
        // missile's velocity.
        r.velocity[0] = r.velocity[1] = 0.0f;
        if (e.kind == 1 && hitEffects->craterType > 0) leaveCrater(e.position, hitEffects->craterType);
    }
    // The message goes out even for kind 0, because the remote copy relies on it to end its
    // flight.
    if ((objectFlags_ & s.status.netObject) != 0 && !isRemote() && s.net != nullptr) {
        uint8_t payload[kMissileHitEffectSize];
        encodeMissileHitEffect(e, payload);
        s.net->netSendToObjectOwner(objectId_, kMissileHitMessage, kMissileHitEffectSize, payload);
    }
    active_ = 0;
}

void Missile::leaveCrater(const double point[3], int32_t craterType, float delay) {
    ObjectModuleState& s = objectModuleState();
    const MissileModuleValues& m = missileModule();
    // Without a valid object type for wrecks no crater can be made.
    if (s.obj == nullptr || m.hulkType < 0) return;
    WreckCreateParams crater{};
    crater.wreckType = craterType;
    crater.model = -1;
    crater.delay = delay;
    std::memcpy(crater.position, point, sizeof crater.position);
    // A random heading over a full turn keeps craters of one type from looking alike.
    const float heading = randomFloat(6.2831853f);
    if (s.wld != nullptr) {
        s.wld->wldGetGroundOrientation(point, heading, crater.orientation);
    } else {
        // Without the world service the crater lies level, with just the heading applied.
        Matrix3 flat;
        matFromAngles(flat, heading, 0.0f, 0.0f);
        std::memcpy(crater.orientation, &flat.right.x, sizeof crater.orientation);
    }
    s.obj->objCreateObject(m.hulkType, m.wreckGroup, &crater);
}

void Missile::render(float dt) {
    if ((flags & kMissileAnimating) != 0 && instance != nullptr && seeker != nullptr) {
        // flightTime stands still while the weapon is attached, so the animation waits for the
        // launch. With a delay of 0.5 and a time of 2, a flight time of 1.5 gives t = 0.5.
        const float u = flightTime - seeker->launchAnimationDelay;
        if (u > 0.0f) {
            const float t =
                seeker->launchAnimationTime > 0.0f ? std::min(u / seeker->launchAnimationTime, 1.0f) : 1.0f;
            instance->modelSetAnimationTime(seeker->launchAnimation, t);
            // Cleared after the final position has been set, so the model keeps it and later draws
            // skip this block.
            if (t >= 1.0f) flags &= ~kMissileAnimating;
        }
    }
    WeaponObject::render(dt);
}
