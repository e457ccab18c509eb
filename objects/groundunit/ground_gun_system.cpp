// The ground unit's gun: bursts of rounds (or flak bursts at aircraft), tracers, the muzzle effect,
// flash and sound, and the mission's shot events.
#include <cmath>

#include "objects/ai_controller.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_systems.h"
#include "objects/groundunit/ground_unit_links.h"
#include "objects/groundunit/ground_weapon_control.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/light.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"

namespace {

// Kind of the mission's shot event.
constexpr int32_t kEventShots = 0;
// Flak bursts name their gun as this plus the gun's index.
constexpr int32_t kFlakValueBase = 65535;
// The first unit sound entry a looped gun sound may take, and the last.
constexpr int kFirstGunSoundEntry = 2;
constexpr int kLastGunSoundEntry = 4;
// Converts explosiveMass into the energy of a flak burst's hit event: a mass of 2 gives 8.4e7.
constexpr float kJoulesPerKilogram = 4.2e7f;

// A unit without an object counts as local. If the remote status bit is 0, the mask matches
// nothing and no unit counts as remote.
bool isRemote(const ObjectState* owner) {
    return owner->object != nullptr &&
           (owner->object->getObjectFlags() & objectModuleState().status.remoteObject) != 0;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it into
// -25536.
int16_t int16Of(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

}  // namespace

// Turns an offset given in turret axes into the unit's body axes, with roll held at 0. placeMuzzle
// and the missile launcher's placeMissile add the results to a pivot that is already in body axes,
// so both must keep using the same angle order.
Vec3 turretTurned(const Vec3& v, float yaw, float pitch) {
    Matrix3 m;
    matFromAngles(m, yaw, pitch, 0.0f);
    Vec3 out;
    matTransposeMultiplyVector(out, m, v);
    return out;
}

GroundGunSystem::GroundGunSystem(SystemData* record, ObjectState* owner) : ObjectSystem(record, owner) {
    const GroundGunData& g = gunData();
    ammo = int16Of(g.maxAmmo);
    tracerLoading = g.tracerLoading;
    GroundModuleValues& m = groundModule();
    // Staggers the tracers of guns made one after another. With a loading of 4 and the module's
    // counter at 5, this gun starts at 1, so its fourth round is its first tracer.
    tracerCounter = tracerLoading > 0 ? static_cast<int16_t>(m.gunCounter % tracerLoading) : 0;
    // Restarting at 0 keeps the counter from overflowing into negative numbers, which would give a
    // negative remainder above and upset the tracer cycle.
    m.gunCounter = m.gunCounter < 0x7FFFFFFF ? m.gunCounter + 1 : 0;
    // A looped firing sound takes the first of the unit's gun sound entries that holds it or is free.
    const GunRecord* gun = g.gun;
    // Only a looped sound needs an entry in the unit's sound table; updateSystem plays a one-shot
    // sound itself after the shots.
    if (gun == nullptr || !gun->firingSoundLooped || gun->firingSoundId < 0) return;
    for (int i = kFirstGunSoundEntry; i <= kLastGunSoundEntry; ++i) {
        ObjectSoundSlot& slot = owner->sounds[i];
        // A type of -1 marks a free entry. A second gun with the same sound finds the id written
        // by the first and shares its entry instead of using up another.
        if (slot.typeId == gun->firingSoundId || slot.typeId == -1) {
            slot.typeId = gun->firingSoundId;
            soundEntry = i;
            break;
        }
    }
}

// Adds up the gun's joints in body axes and then moves the sum to the world: the pivot is fixed to
// the hull, the pitch offset turns with yaw only, and the muzzle offset turns with yaw and pitch.
// fireShot, flakBurst and renderSystem read the stored muzzle, so this has to run before them.
// Without a weapon controller the turret counts as pointing at 0, 0.
void GroundGunSystem::placeMuzzle() {
    const GroundGunData& g = gunData();
    GroundUnitLinks* links = groundLinks(owner);
    const AimAngles t =
        links != nullptr && links->weapons != nullptr ? links->weapons->turret : AimAngles{0, 0};
    const Vec3 pitchPart = turretTurned(g.pitchOffset, t.yaw, 0.0f);
    const Vec3 muzzlePart = turretTurned(g.muzzleOffset, t.yaw, t.pitch);
    const Vec3 local{g.pivot.x + pitchPart.x + muzzlePart.x, g.pivot.y + pitchPart.y + muzzlePart.y,
                     g.pivot.z + pitchPart.z + muzzlePart.z};
    owner->body->bodyToWorldPoint(muzzle, local);
}

// Hands a filled record to the object manager, which makes the round. The target is not used,
// because a round follows the turret's direction only. The gun record, the body and the object
// must exist; updateSystem checks them before it gets here.
void GroundGunSystem::fireShot(GameObject*, bool tracer) {
    const GroundGunData& g = gunData();
    ObjectModuleState& s = objectModuleState();
    if (s.obj == nullptr) return;
    GroundUnitLinks* links = groundLinks(owner);
    RoundCreateParams round{};
    round.gunIndex = g.gunType;
    round.position[0] = muzzle.x;
    round.position[1] = muzzle.y;
    round.position[2] = muzzle.z;
    // The unit's own velocity travels beside the direction; no muzzle speed is mixed in here.
    const Vec3& v = owner->body->worldVelocity;
    round.velocity[0] = v.x;
    round.velocity[1] = v.y;
    round.velocity[2] = v.z;
    const Vec3 direction = links != nullptr && links->weapons != nullptr ? links->weapons->turretDirection()
                                                                         : owner->body->orientation.forward;
    round.direction[0] = direction.x;
    round.direction[1] = direction.y;
    round.direction[2] = direction.z;
    round.tracer = tracer ? 1 : 0;
    round.shooter = owner->object->getObjectID();
    s.obj->objCreateObject(g.gun->objectType, g.gun->objectGroup, &round);
}

// Makes no projectile. It predicts where the aircraft will be after the flight time, scatters that
// point and registers a delayed hit event there. A target without a motion state gets no burst.
void GroundGunSystem::flakBurst(GameObject* target) {
    const GroundGunData& g = gunData();
    const GunRecord& gun = *g.gun;
    ObjectModuleState& s = objectModuleState();
    void* part = nullptr;
    target->getInterface(kInterfaceMotionState, &part);
    if (part == nullptr || s.wld == nullptr) return;
    auto* motion = static_cast<MotionState*>(part);
    DVec3 p;
    Vec3 v;
    motion->getPosition(&p);
    motion->getVelocity(&v);
    // The difference is taken in double and only then narrowed, so large world coordinates do not
    // cost precision.
    const Vec3 d{static_cast<float>(p.x - muzzle.x), static_cast<float>(p.y - muzzle.y),
                 static_cast<float>(p.z - muzzle.z)};
    const float a = vecFastLength(d);
    // The scatter grows with distance and shrinks with accuracy. At accuracy 100 it is 0.01 of the
    // distance, at 0 it is 0.1. Accuracy 80 at distance 2000 gives 0.028 * 2000 = 56, that is 28
    // to either side on each axis.
    const float spread = ((100.0f - gun.accuracy) * 0.0009f + 0.01f) * a;
    // The burst scatters around the target, centred on it.
    const float ox = (randomFloat(1.0f) - 0.5f) * spread;
    const float oy = (randomFloat(1.0f) - 0.5f) * spread;
    const float oz = (randomFloat(1.0f) - 0.5f) * spread;
    // timeFactor is time per unit of distance: 2000 * 0.001 gives a flight of 2 seconds.
    const float flight = a * gun.timeFactor;
    HitEvent e{};
    // The lead on x and y is stretched by a tenth, the one on z is not: a speed of 200 along x
    // over 2 seconds moves the burst by 440.
    e.position[0] = p.x + ox + v.x * flight * 1.1f;
    e.position[1] = p.y + oy + v.y * flight * 1.1f;
    e.position[2] = p.z + oz + v.z * flight;
    if (!std::isfinite(e.position[0]) || !std::isfinite(e.position[1]) || !std::isfinite(e.position[2]))
        return;
    e.energy = gun.explosiveMass * kJoulesPerKilogram;
    e.radius = gun.blastRadius;
    // The random draw shortens the flight time by up to half, so the rounds of one burst do not go
    // off in step with each other.
    e.delay = (1.0f - randomFloat(0.5f)) * a * gun.timeFactor;
    // The added base sets gun indices apart from small plain values: gun 3 is reported as 65538.
    e.valueA = g.gunType + kFlakValueBase;
    e.valueB = owner->object->getObjectID();
    e.source = owner->object->getObjectID();
    e.effectId = gun.hitEffects != nullptr ? gun.hitEffects->ids[kGunAirBurstEffect] : -1;
    e.soundId = gun.hitEffects != nullptr ? gun.hitEffects->ids[kGunAirBurstSound] : -1;
    e.valueC = -1;
    e.centerCell = -1;
    s.wld->wldAddHitEvent(&e);
}

// Runs one step of the gun. The order matters: the request decides whether the gun fires, the
// timers decide whether a round is due, the muzzle is placed before the shots read it, and the
// controller learns the result last. Remote copies also fire and show effects, but write no
// mission events.
void GroundGunSystem::updateSystem() {
    const GroundGunData& g = gunData();
    const GunRecord* gun = g.gun;
    if (gun == nullptr || refused) return;
    // A shot interval that is not above 0 would empty the magazine in one step (or, not being a
    // number, stop the gun for good): such a gun never fires.
    if (!(gun->shotInterval > 0.0f) || !std::isfinite(gun->shotInterval)) {
        dbgPrint("...ground gun %s: shot interval %g, the gun does not fire!", gun->name,
                 static_cast<double>(gun->shotInterval));
        // Remembered so that the message is printed once and later steps leave at the first test.
        refused = true;
        return;
    }
    GroundUnitLinks* links = groundLinks(owner);
    GroundWeaponControl* weapons = links != nullptr ? links->weapons : nullptr;
    // From here on links is not null either, since weapons was read from it; step 6 relies on
    // that.
    if (weapons == nullptr || owner->body == nullptr || owner->object == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    const bool remote = isRemote(owner);
    const float dt = owner->stepTime;

    // 1. Fire requests.
    const int16_t wasFiring = firing;
    const bool request = weapons->fireRequest != 0;
    if (ammo > 0) {
        if (request) {
            firing = 1;
            // Each step with a request refills the burst, so a held request keeps the gun firing.
            // With a burst of 5, at most 5 rounds are fired counted from the last step that had
            // the request.
            shotsLeft = g.burstAmount;
        } else {
            // Without a request the gun finishes the rounds still left in the burst and then
            // stops.
            firing = shotsLeft > 0 ? 1 : 0;
        }
    } else {
        firing = 0;
    }
    // 2. The end of a burst rewrites its event with the final count.
    if (wasFiring && !firing) {
        if (shotEvent != -1 && !remote && s.msn != nullptr) {
            MissionEvent e{};
            e.kind = kEventShots;
            e.count = shotsFired - 1;
            e.object = owner->object->getObjectID();
            e.other = -1;
            e.value = g.gunType;
            e.position[0] = owner->body->position.x;
            e.position[1] = owner->body->position.y;
            s.msn->msnUpdateLogEvent(shotEvent, &e);
        }
        // Back to -1, so the first shots of the next burst open an event of their own.
        shotEvent = -1;
        shotsFired = 0;
    }
    // 3. Timers; an idle gun is ready at once.
    nextShotTimer -= dt;
    // Without this an idle gun would save up time: after 10 idle seconds an interval of 0.1 would
    // release about 100 rounds in one step, as far as burst and ammo allow.
    if (!firing && nextShotTimer < 0.0f) nextShotTimer = 0.0f;
    // A gun that has just started passes even while its timer still runs. The muzzle and effect
    // are then brought up, but the loop in step 5 holds the round back until the timer is down.
    const bool mayShoot = firing && (nextShotTimer <= 0.0f || !wasFiring);
    flashTimer -= dt;
    // 4. The muzzle and its effect.
    if (mayShoot || flashTimer > 0.0f) {
        // Repeated while the flash lasts, because renderSystem puts its light at the muzzle and
        // the unit or turret may have moved since the shot.
        placeMuzzle();
        if (s.pts != nullptr && gun->firingEffectId != -1) {
            EffectStartRecord r{};
            r.position[0] = muzzle.x;
            r.position[1] = muzzle.y;
            r.position[2] = muzzle.z;
            const Vec3& v = owner->body->worldVelocity;
            r.velocity[0] = v.x;
            r.velocity[1] = v.y;
            r.velocity[2] = v.z;
            Vec3 angles;
            anglesFromDirection(angles, weapons->turretDirection());
            r.angles[0] = angles.x;
            r.angles[1] = angles.y;
            r.scale = 1.0f;
            s.pts->ptsStartEffect(&muzzleEffect, gun->firingEffectId, &r, 0.0f);
        }
    }
    // 5. The shots.
    int32_t shots = 0;
    if (mayShoot) {
        GameObject* target = weapons->target;
        // Flak needs a target that carries the air status bit; against anything else a flak gun
        // fires ordinary rounds.
        const bool flak = (gun->flags & kGunFlak) != 0 && target != nullptr && s.status.air != 0 &&
                          (target->getObjectFlags() & s.status.air) != 0;
        // Fires as many rounds as the step has room for. With the timer at -0.05 and an interval
        // of 0.02 it fires three and leaves 0.01. The remainder carries over, so the rate of fire
        // does not depend on the step length.
        while (nextShotTimer <= 0.0f && ammo > 0 && shotsLeft > 0) {
            bool tracer = false;
            if (tracerLoading > 0) {
                // The round fired at count 0 is the tracer. Flak bursts advance the count too,
                // although they show no tracer.
                tracer = tracerCounter == 0;
                tracerCounter = static_cast<int16_t>((tracerCounter + 1) % tracerLoading);
            }
            if (flak)
                flakBurst(target);
            else
                fireShot(target, tracer);
            ++shots;
            shotsFired = int16Of(shotsFired + 1);
            --shotsLeft;
            --ammo;
            nextShotTimer += gun->shotInterval;
        }
    }
    // 6. After shots: flash, sound, the burst's event, one burst per order.
    if (shots > 0) {
        flashTimer = gun->flashTime;
        // A looped sound is left to renderSystem, which requests it through the unit's sound
        // entry.
        if (!gun->firingSoundLooped && gun->firingSoundId != -1 && s.snd != nullptr) {
            int channel = -1;
            const double at[3] = {muzzle.x, muzzle.y, muzzle.z};
            s.snd->sndPlaySound3D(&channel, gun->firingSoundId, at, 0);
        }
        // The burst's first shots open its event, and the returned id is kept so that step 2 can
        // rewrite it when the burst ends.
        if (shotEvent == -1 && !remote && s.msn != nullptr) {
            MissionEvent e{};
            e.kind = kEventShots;
            e.count = 1;
            e.object = owner->object->getObjectID();
            e.other = -1;
            e.value = g.gunType;
            e.position[0] = owner->body->position.x;
            e.position[1] = owner->body->position.y;
            shotEvent = s.msn->msnLogEvent(&e);
        }
        // Marks the order as carried out. Rounds that only finish a burst, without a request in
        // this step, leave the controller's order alone.
        if (request) {
            weapons->aimImprove = 1;
            weapons->orderTarget = 0;
        }
        links->flags |= kLinkFiredThisStep | kLinkHasFired;
    }
    // 7. What the AI and the turret learn.
    if (ammo > 0 && owner->controller != nullptr) owner->controller->addStateBits(kAIGunAvailable);
    // Also set between two rounds of a running burst, not just after a burst has ended.
    weapons->reloading = nextShotTimer > 0.0f ? 1 : 0;
}

// Draws nothing itself: while the flash timer set by updateSystem runs, it requests the looped
// sound and adds the light of the flash.
void GroundGunSystem::renderSystem() {
    const GunRecord* gun = gunData().gun;
    if (gun == nullptr || !(flashTimer > 0.0f)) return;
    // The request follows the flash timer, so a flash time shorter than the shot interval leaves
    // frames between rounds without a request.
    if (soundEntry != -1) owner->sounds[soundEntry].request = 4;
    ObjectModuleState& s = objectModuleState();
    if (!gun->flashLight || !(gun->flashRange > 0.0f) || s.light == nullptr || s.camera == nullptr) return;
    LightRecord* record = nullptr;
    s.light->lightGetRecord(&record);
    if (record == nullptr) return;
    const float time = gun->flashTime > 0.0f ? gun->flashTime : 1.0f;
    // The flash fades from full to half strength and then goes out, weakened further in daylight.
    // Halfway through the flash at light level 1 it is (0.5 + 1) * 0.5 * 0.5 = 0.375.
    const float intensity = (flashTimer / time + 1.0f) * 0.5f * groundModule().flashFactor;
    record->diffuse = ColorRGB{gun->flashColor[0] * intensity, gun->flashColor[1] * intensity,
                               gun->flashColor[2] * intensity};
    record->range = gun->flashRange;
    record->attenuation = 1.0f / gun->flashRange;
    float relative[3];
    const double at[3] = {muzzle.x, muzzle.y, muzzle.z};
    // The light is placed relative to the camera, so the world position stays in double until it
    // has been converted.
    s.camera->cameraToRelative(relative, at);
    s.light->lightAddAtPosition(relative);
}
