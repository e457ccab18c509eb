// FixedGunSystem, a gun fixed in the airframe, and FlexibleGunSystem, a gun its gunner station
// aims and fires. Neither flies its rounds: each shot is a round object of the gun record's type made
// through OBJ; the gun keeps the ammunition, the rate of fire, the tracer order, the flash, the
// sound, the burst's entry in the mission log and (the fixed gun) the recoil, the shell cases and
// the gun port.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/force_feedback_effects.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/armament/armament_systems.h"
#include "objects/Planemodel/crew/crew_systems.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/light.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/snd.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

constexpr int kFirstGunSoundPlace = 0;
// With the offset of 3 these places are the owner's sound slots 3, 4 and 5.
constexpr int kGunSoundPlaces = 3;
constexpr int kGunSoundSlotOffset = 3;
constexpr int32_t kShotsEvent = 0;
// The marker goes into the event's reporterValue, which is how a fixed gun's log entries differ
// from a flexible gun's.
constexpr int16_t kFixedGunMarker = 1;
constexpr int16_t kFlexibleGunMarker = 0;
// Both gun classes use the same factor: 100 rounds of mass 0.1 add 30.5 to the aircraft's mass
// sum.
constexpr float kAmmoMassFactor = 3.05f;
constexpr float kRecoilFactor = 100.0f;

// Grows by one per gun made; a new gun's tracer phase starts from it.
int32_t& gunCounter() {
    // One counter serves fixed and flexible guns alike, so guns made one after another start at
    // different points of the tracer cycle.
    static int32_t counter = 0;
    return counter;
}

// Decides only who writes the mission log: a remote aircraft's guns still fire here but log
// nothing. An owner without an object is not local either, which protects the object access in
// logShots.
bool isLocal(ObjectState* owner) {
    const ObjectModuleState& s = objectModuleState();
    return owner->object != nullptr && (owner->object->getObjectFlags() & s.status.remoteObject) == 0;
}

// The event handle works both ways: opening an entry stores the new handle in it, updating reads
// it. The caller must have checked that the owner has an object.
void logShots(ObjectState* owner, int32_t& event, int32_t gunIndex, int32_t count, bool update,
              int16_t marker = kFixedGunMarker) {
    MsnInterface* msn = objectModuleState().msn;
    if (msn == nullptr) return;
    MissionEvent e{};
    e.kind = kShotsEvent;
    e.count = count;
    e.object = owner->object->getObjectID();
    e.other = -1;
    e.value = gunIndex;
    e.reporterValue = marker;
    e.mergeFlag = update ? 0 : 1;
    e.position[0] = owner->body->position.x;
    e.position[1] = owner->body->position.y;
    if (update)
        msn->msnUpdateLogEvent(event, &e);
    else
        event = msn->msnLogEvent(&e);
}

// A looping firing sound takes the first of the three gun-sound places that holds it or is free;
// the slot, or -1.
int32_t takeGunSoundSlot(ObjectState* owner, const GunRecord& gun) {
    if (!gun.firingSoundLooped || gun.firingSoundId < 0 || owner == nullptr) return -1;
    for (int i = kFirstGunSoundPlace; i < kGunSoundPlaces; ++i) {
        ObjectSoundSlot& slot = owner->sounds[i + kGunSoundSlotOffset];
        // Guns with the same looped sound share one place, and a free place is claimed by writing
        // the sound's id into it. A fourth different sound finds no place and gets -1, which
        // renderSystem treats as no loop.
        if (slot.typeId == gun.firingSoundId || slot.typeId == -1) {
            slot.typeId = gun.firingSoundId;
            return i + kGunSoundSlotOffset;
        }
    }
    return -1;
}

// The muzzle flash started or moved to the muzzle, with the aircraft's velocity.
void startFlash(ObjectState* owner, const GunRecord& gun, const DVec3& muzzle, int32_t& effect) {
    ObjectModuleState& s = objectModuleState();
    if (s.pts == nullptr || gun.firingEffectId < 0) return;
    // A copy of the shared start record, so fields not set below keep its values and the shared
    // record stays untouched.
    EffectStartRecord e = s.effectStart;
    e.position[0] = muzzle.x;
    e.position[1] = muzzle.y;
    e.position[2] = muzzle.z;
    e.velocity[0] = owner->body->worldVelocity.x;
    e.velocity[1] = owner->body->worldVelocity.y;
    e.velocity[2] = owner->body->worldVelocity.z;
    e.angles[0] = owner->body->angles.x;
    e.angles[1] = owner->body->angles.y;
    e.angles[2] = owner->body->angles.z;
    // The handle is passed by address and kept by the gun between steps; the guns reset it to -1
    // when the flash ends.
    s.pts->ptsStartEffect(&effect, gun.firingEffectId, &e, 0.0f);
}

void playShot(const GunRecord& gun, const DVec3& muzzle) {
    SndInterface* snd = objectModuleState().snd;
    // Looped sounds are left to the slot request in renderSystem; only single-shot sounds are
    // played here.
    if (gun.firingSoundLooped || gun.firingSoundId < 0 || snd == nullptr) return;
    int channel = -1;
    const double at[3] = {muzzle.x, muzzle.y, muzzle.z};
    snd->sndPlaySound3D(&channel, gun.firingSoundId, at, 0);
}

// The flash's light from the shared dynamic light, at the aircraft's camera-relative position plus
// the offset (world axes).
void addFlashLight(ObjectState* owner, const GunRecord& gun, float flashTimer, const Vec3& offset) {
    ObjectModuleState& s = objectModuleState();
    // Written as negated comparisons so that NaN is refused too. The range test also protects the
    // division for the attenuation.
    if (!(flashTimer > 0.0f) || gun.flashLight == 0 || !(gun.flashRange > 0.0f) || s.light == nullptr) return;
    LightRecord* light = nullptr;
    s.light->lightGetRecord(&light);
    if (light == nullptr) return;
    const float duration = gun.flashTime > 0.0f ? gun.flashTime : 1.0f;
    // Fades from full to half brightness over the flash: with a flash time of 0.1 and 0.05 left
    // the factor is (0.5 + 1) * 0.5 = 0.75, before lightFactor.
    const float factor = (flashTimer / duration + 1.0f) * 0.5f * aircraftModule().lightFactor;
    light->diffuse =
        ColorRGB{gun.flashColor[0] * factor, gun.flashColor[1] * factor, gun.flashColor[2] * factor};
    light->range = gun.flashRange;
    light->attenuation = 1.0f / gun.flashRange;
    float relative[3] = {owner->cameraOffset.x + offset.x, owner->cameraOffset.y + offset.y,
                         owner->cameraOffset.z + offset.z};
    // The position goes in last, since the light's colour and range must already be in the shared
    // record.
    s.light->lightAddAtPosition(relative);
}

// The gun type a gun record names, its index written back into the record; null, with a log line, when
// the list has no such type. A time between rounds that is not a positive number fires a round a step.
const GunRecord* findGunType(char* name, int32_t& index, const char* kind, bool& oneRoundPerStep) {
    GunTypeList* guns = flightGunTypes();
    // An empty name is never looked up and gives -1, as does a missing list, so guns is known to
    // be non-null where getType is called.
    index = guns != nullptr && name[0] != '\0' ? guns->findType(name) : -1;
    GunRecord* gun = nullptr;
    if (index != -1) guns->getType(index, &gun);
    if (gun == nullptr) {
        dbgPrint("...%s gun: unknown gun type %s", kind, logText(name));
        return nullptr;
    }
    // Catches zero, negative, NaN and infinite intervals. The firing loops add the interval until
    // the timer turns positive, which a zero interval would never achieve.
    if (!(gun->shotInterval > 0.0f) || !std::isfinite(gun->shotInterval)) {
        oneRoundPerStep = true;
        dbgPrint("...%s gun %s: time between rounds %g, one round a step", kind, logText(name),
                 static_cast<double>(gun->shotInterval));
    }
    return gun;
}

}  // namespace

FixedGunSystem::FixedGunSystem(SystemData* data, ObjectState* owner) : AircraftSystem(data, owner) {
    FixedGunData* r = record();
    // Taken before the record is checked, so a gun without a record still uses up a phase. The
    // seventh gun starts at 0 again.
    tracerCounter = static_cast<int16_t>(gunCounter() % 6);
    ++gunCounter();
    if (r == nullptr) return;
    ammo = r->maxAmmo;
    gun = findGunType(r->gunTypeName, r->gunTypeIndex, "fixed", oneRoundPerStep_);
    if (gun == nullptr) return;
    soundSlot = takeGunSoundSlot(owner, *gun);
    if (FlightState* f = flightOf(owner)) {
        // Reached only with a known gun type, so a gun that cannot fire does not mark the aircraft
        // as armed.
        f->weaponState |= 0x1;
        f->flags |= kFlightGunsSelected;
    }
}

int32_t FixedGunSystem::getGunGroup() const { return record() != nullptr ? record()->gunGroup : -1; }

const char* FixedGunSystem::getGunTypeFullName() const { return gun != nullptr ? gun->fullName : nullptr; }

// Cuts the present load and rounds down: 50 percent of 25 leaves 12. From 100 percent up nothing
// changes, and a negative value empties the gun. Repeated calls compound.
void FixedGunSystem::scaleAmmo(int32_t percent) {
    if (percent >= 100) return;
    const float p = percent < 0 ? 0.0f : static_cast<float>(percent);
    ammo = static_cast<int16_t>(std::trunc(p * static_cast<float>(ammo) * 0.01f));
}

void FixedGunSystem::addAmmoMass() {
    if (aircraftModule().level < 2 || ammo <= 0 || gun == nullptr) return;
    owner->massSum += static_cast<float>(ammo) * gun->roundMass * kAmmoMassFactor;
}

void FixedGunSystem::stepSystem() { addAmmoMass(); }

void FixedGunSystem::updateSystem() { stepGun(); }

// Works in a fixed order: read the trigger, close a finished burst, decide whether to fire, run
// the flash timer, make the rounds, move the gun port. Each stage uses what the earlier ones left
// in trigger, shotTimer and flashTimer.
void FixedGunSystem::stepGun() {
    const FixedGunData* r = record();
    if (gun == nullptr || r == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    FlightState* f = flightOf(owner);
    Aircraft* a = aircraftOf(owner);
    const float dt = owner->stepTime;
    const bool local = isLocal(owner);
    // 1.
    const int16_t previous = trigger;
    trigger = 0;
    // Group 3 gives mask 8. A group outside 0 to 31 would be an undefined shift, so it gets mask
    // 0, which matches no selection and keeps the gun silent.
    const uint32_t group = r->gunGroup >= 0 && r->gunGroup < 32 ? 1u << r->gunGroup : 0u;
    // Empty ammunition counts as a released trigger, so the burst is closed below even while the
    // pilot still holds the control.
    if (ammo > 0 && f != nullptr && r->inputIndex >= 0 && r->inputIndex < f->controlCount &&
        f->controls != nullptr && (f->selectedGunGroups & group) != 0 && f->controls[r->inputIndex] != 0.0f)
        trigger = 1;
    // 2. Released: the burst's log entry gets its count and closes.
    if (previous != 0 && trigger == 0) {
        // The entry was opened with a count of 1, so a burst of five rounds updates it with 4.
        if (shotsEvent != -1 && local) logShots(owner, shotsEvent, r->gunTypeIndex, burstCount - 1, true);
        shotsEvent = -1;
        burstCount = 0;
        // Clearing the timer lets the next press fire in the same step.
        shotTimer = 0.0f;
    }
    // 3.
    bool fire = false;
    // A run-out timer fires only on a fresh press; otherwise the timer counts down first. With an
    // interval of 0.05 and steps of 0.02 it goes 0.05, 0.03, 0.01, -0.01, so the next round leaves
    // on the third step after the first.
    if (shotTimer <= 0.0f) {
        fire = trigger != 0 && previous == 0;
    } else {
        shotTimer -= dt;
        fire = shotTimer <= 0.0f && trigger != 0;
    }
    // 4.
    flashTimer -= dt;
    if (flashTimer < 0.0f) {
        flashTimer = 0.0f;
        // Dropping the handle makes the next flash begin a new effect instead of moving the old
        // one.
        flashEffect = -1;
    }
    // Entered without a shot too, so that a burning flash stays at the muzzle as the aircraft
    // moves.
    if (flashTimer > 0.0f || fire) {
        // 5.
        DVec3 muzzle;
        owner->body->bodyToWorldPoint(muzzle, r->muzzlePosition);
        startFlash(owner, *gun, muzzle, flashEffect);
        if (fire) {
            // 6.
            Vec3 direction;
            owner->body->bodyToWorldVector(direction, r->aimDirection);
            RoundCreateParams round{};
            round.gunIndex = r->gunTypeIndex;
            round.position[0] = muzzle.x;
            round.position[1] = muzzle.y;
            round.position[2] = muzzle.z;
            round.velocity[0] = owner->body->worldVelocity.x;
            round.velocity[1] = owner->body->worldVelocity.y;
            round.velocity[2] = owner->body->worldVelocity.z;
            round.direction[0] = direction.x;
            round.direction[1] = direction.y;
            round.direction[2] = direction.z;
            round.shooter = owner->object->getObjectID();
            const AircraftOptions& o = aircraftModule().options;
            const bool player = a != nullptr && a->isPlayers();
            // Decided once per step, and the case record below is shared by all rounds of that
            // step.
            const bool shell = r->ejectShells != 0 && o.effectsDetail > 0 && s.cannonroundType >= 0;
            ShellCaseParams caseRecord{};
            if (shell) {
                DVec3 eject;
                owner->body->bodyToWorldPoint(eject, r->ejectPosition);
                Vec3 v;
                owner->body->pointVelocity(v, r->ejectPosition);
                // Both velocities are still in body axes here, so they must be added before the
                // turn into world axes.
                vecAdd(v, v, r->ejectVelocity);
                Vec3 vw;
                owner->body->bodyToWorldVector(vw, v);
                caseRecord = ShellCaseParams{{eject.x, eject.y, eject.z},
                                             {direction.x, direction.y, direction.z},
                                             {vw.x, vw.y, vw.z},
                                             gun->shellCaseSize};
            }
            // A step longer than the interval fires several rounds: from -0.03 with an interval of
            // 0.02 the timer passes -0.01 and stops at 0.01 after two. The remainder carries over
            // and keeps the average rate independent of the step length.
            while (shotTimer <= 0.0f && ammo > 0) {
                shotTimer += oneRoundPerStep_ ? dt : gun->shotInterval;
                // A zero step or a leftover negative timer could leave the sum at or below zero;
                // the tiny positive value ends the loop after one round.
                if (oneRoundPerStep_ && !(shotTimer > 0.0f)) shotTimer = 1.0e-6f;
                burstCount = static_cast<int16_t>(burstCount < INT16_MAX ? burstCount + 1 : burstCount);
                // Other aircraft always pay for each round. For the player, setting 2 or more does
                // the same, 1 charges every second round through halfRound, so eight shots cost
                // four, and 0 charges nothing.
                if (!player || o.ammoUsage >= 2) {
                    --ammo;
                } else if (o.ammoUsage == 1) {
                    halfRound = static_cast<int16_t>(halfRound ^ 1);
                    if (halfRound == 0) --ammo;
                }
                // The counter wraps to 0 at the cycle length and the round made there is the
                // tracer: a cycle of 6 gives one tracer in six.
                if (++tracerCounter >= tracerCycle) tracerCounter = 0;
                round.tracer = tracerCounter == 0 ? 1 : 0;
                if (s.obj != nullptr) s.obj->objCreateObject(gun->objectType, gun->objectGroup, &round);
                const float impulse = randomFloat(gun->roundMass * gun->muzzleVelocity * kRecoilFactor);
                Vec3 recoil;
                // Points against the aim and stays in body axes like the muzzle position. Applied
                // at the muzzle, so a gun off the centre line also turns the aircraft.
                vecScale(recoil, -impulse, r->aimDirection);
                owner->body->addForceAtPoint(recoil, r->muzzlePosition);
                if (shell && s.obj != nullptr)
                    s.obj->objCreateObject(s.cannonroundType, s.shellGroup, &caseRecord);
            }
            // Set once after the loop, so several rounds in a step share one flash and one sound.
            flashTimer = gun->flashTime;
            playShot(*gun, muzzle);
            if (shotsEvent == -1 && local) logShots(owner, shotsEvent, r->gunTypeIndex, 1, false);
        }
    }
    // 7.
    if (ammo > 0 && f != nullptr) f->weaponState |= 0x1;
    if (r->gunPortAnimationIndex >= 0) {
        const float time = r->gunPortAnimationTime;
        // With a time of 0.5 and a step of 0.1 the port moves 0.2 per step and opens in five. A
        // time that is not positive and finite moves it all the way at once. Firing does not wait
        // for the port.
        const float rate = time > 0.0f && std::isfinite(time) ? dt / time : 1.0f;
        gunPortPosition += trigger != 0 ? rate : -rate;
        gunPortPosition = gunPortPosition < 0.0f ? 0.0f : (gunPortPosition > 1.0f ? 1.0f : gunPortPosition);
    }
}

void FixedGunSystem::renderSystem() {
    if (gun == nullptr) return;
    // Needs no null check: gun is set only after the constructor found a record.
    const FixedGunData* r = record();
    // The player's stick buzzes while the trigger is held.
    if (const Aircraft* a = aircraftOf(owner); a != nullptr && a->isPlayers())
        forceFeedbackEffects().setGunFireEffect(aircraftModule().ffb, trigger != 0);
    if (trigger != 0 && soundSlot != -1) owner->sounds[soundSlot].request = 4;
    Vec3 at;
    // Turned as a vector, not a point, because addFlashLight adds it to the aircraft's
    // camera-relative position.
    owner->body->bodyToWorldVector(at, r->lightPosition);
    addFlashLight(owner, *gun, flashTimer, at);
    // The upper bound is tested here because the index is used on the owner's arrays; stepGun only
    // needs to know that a port exists.
    if (r->gunPortAnimationIndex >= 0 && r->gunPortAnimationIndex < kObjectAnimations) {
        owner->animationFlags[r->gunPortAnimationIndex] = 1;
        owner->animationTimes[r->gunPortAnimationIndex] = gunPortPosition;
    }
}

FlexibleGunSystem::FlexibleGunSystem(SystemData* data, ObjectState* owner) : AircraftSystem(data, owner) {
    FlexibleGunData* r = record();
    const int32_t counter = gunCounter()++;
    if (r == nullptr) return;
    ammo = r->maxAmmo;
    // A loading of 0 or less means no tracers, marked by a counter of -1, which also avoids a
    // remainder by zero. With a loading of 4 the fifth gun made starts at 0.
    tracerCycle = r->tracerLoading > 0 ? r->tracerLoading : 0;
    tracerCounter = tracerCycle > 0 ? static_cast<int16_t>(counter % tracerCycle) : -1;
    gun = findGunType(r->gunTypeName, r->gunTypeIndex, "flexible", oneRoundPerStep_);
    if (gun == nullptr) return;
    soundSlot = takeGunSoundSlot(owner, *gun);
}

void FlexibleGunSystem::stepSystem() {
    // The rounds still carried weigh in the step they are carried, before the motion.
    if (aircraftModule().level >= 2 && ammo > 0 && gun != nullptr)
        owner->massSum += static_cast<float>(ammo) * gun->roundMass * kAmmoMassFactor;
}

// Runs only with an active gunner station, from which it takes the trigger and the turret angles;
// it follows the fixed gun's timing but adds a burst that outlasts the trigger.
void FlexibleGunSystem::updateSystem() {
    const FlexibleGunData* r = record();
    if (gun == nullptr || r == nullptr || gunner == nullptr || gunner->active == 0) return;
    const float dt = owner->stepTime;
    const bool local = isLocal(owner);
    // 1. The gunner's trigger starts a burst that runs on after it.
    const int16_t previous = trigger;
    trigger = 0;
    if (ammo > 0) {
        if (gunner->firing != 0) {
            trigger = 1;
            // Refilled on each step the trigger is held, so the count starts to matter at release.
            // With a burst of 10 and one round fired in the last held step, 9 more follow.
            burstLeft = r->burstAmount;
        } else if (burstLeft > 0) {
            trigger = 1;
        }
    }
    // 2. As the fixed gun: release, fire decision, flash timer.
    if (previous != 0 && trigger == 0) {
        if (shotsEvent != -1 && local)
            logShots(owner, shotsEvent, r->gunTypeIndex, burstCount - 1, true, kFlexibleGunMarker);
        shotsEvent = -1;
        burstCount = 0;
        // Also drops what is left of a burst when the ammunition runs out.
        burstLeft = 0;
        shotTimer = 0.0f;
    }
    bool fire = false;
    if (shotTimer <= 0.0f) {
        fire = trigger != 0 && previous == 0;
    } else {
        shotTimer -= dt;
        fire = shotTimer <= 0.0f && trigger != 0;
    }
    flashTimer -= dt;
    if (flashTimer < 0.0f) {
        flashTimer = 0.0f;
        flashEffect = -1;
    }
    if (!(flashTimer > 0.0f) && !fire) return;
    // 3. The muzzle on the turret as it stands, and the turret's aim turned into world axes.
    owner->body->bodyToWorldVector(muzzleOffset, turretMuzzle(*r));
    // The offset is kept as a member in world axes because renderSystem places the flash light
    // with it.
    const DVec3 muzzle{owner->body->position.x + muzzleOffset.x, owner->body->position.y + muzzleOffset.y,
                       owner->body->position.z + muzzleOffset.z};
    startFlash(owner, *gun, muzzle, flashEffect);
    if (!fire) return;
    // 4. The rounds: no recoil, no shell cases; every aircraft uses one round a round.
    const float cp = std::cos(gunner->turretPitch);
    // Zero angles give (0, 1, 0), straight along the body's y axis. Positive yaw swings the aim
    // toward x and positive pitch lifts it toward z.
    const Vec3 aim{std::sin(gunner->turretYaw) * cp, std::cos(gunner->turretYaw) * cp,
                   std::sin(gunner->turretPitch)};
    Vec3 direction;
    owner->body->bodyToWorldVector(direction, aim);
    RoundCreateParams round{};
    round.gunIndex = r->gunTypeIndex;
    round.position[0] = muzzle.x;
    round.position[1] = muzzle.y;
    round.position[2] = muzzle.z;
    round.velocity[0] = owner->body->worldVelocity.x;
    round.velocity[1] = owner->body->worldVelocity.y;
    round.velocity[2] = owner->body->worldVelocity.z;
    round.direction[0] = direction.x;
    round.direction[1] = direction.y;
    round.direction[2] = direction.z;
    round.shooter = owner->object->getObjectID();
    ObjectModuleState& s = objectModuleState();
    // A burst after the trigger ends with its last round, however long the step.
    while (shotTimer <= 0.0f && ammo > 0 && (gunner->firing != 0 || burstLeft > 0)) {
        shotTimer += oneRoundPerStep_ ? dt : gun->shotInterval;
        if (oneRoundPerStep_ && !(shotTimer > 0.0f)) shotTimer = 1.0e-6f;
        burstCount = static_cast<int16_t>(burstCount < INT16_MAX ? burstCount + 1 : burstCount);
        // Counts down during held fire as well; the refill at the next step's trigger check makes
        // up for it.
        if (burstLeft > 0) --burstLeft;
        --ammo;
        round.tracer = 0;
        // A counter of -1 stays untouched, so a gun without tracers never marks a round.
        if (tracerCounter >= 0) {
            if (++tracerCounter >= tracerCycle) tracerCounter = 0;
            round.tracer = tracerCounter == 0 ? 1 : 0;
        }
        if (s.obj != nullptr) s.obj->objCreateObject(gun->objectType, gun->objectGroup, &round);
    }
    flashTimer = gun->flashTime;
    playShot(*gun, muzzle);
    if (shotsEvent == -1 && local) logShots(owner, shotsEvent, r->gunTypeIndex, 1, false, kFlexibleGunMarker);
}

Vec3 FlexibleGunSystem::turretMuzzle(const FlexibleGunData& r) const {
    // A turret whose nodes the model does not have was not measured: its muzzle stays where the data
    // file puts it (turned about the centre of gravity, a tail gun would swing to the nose).
    const GunnerStationData* station = gunner != nullptr ? gunner->record() : nullptr;
    // One node is enough to go on; the fixed position from the data file is used only when both
    // are absent or no station is linked.
    if (station == nullptr || (station->yawNodeIndex < 0 && station->pitchNodeIndex < 0))
        return r.muzzlePosition;
    // The pivot, moved to the pitch node as the turret's yaw turns it.
    Vec3 pivot = r.turretPivot;
    if (station->pitchNodeIndex >= 0) {
        Matrix3 yaw;
        // Yaw only: the pitch node is carried round by the turret's yaw but does not move with its
        // pitch.
        matFromAngles(yaw, gunner->turretYaw, 0.0f, 0.0f);
        Vec3 arm;
        matTransposeMultiplyVector(arm, yaw, r.pitchNodeOffset);
        vecAdd(pivot, pivot, arm);
    }
    Matrix3 turret;
    // The barrel follows both angles, so its offset is turned by yaw and pitch together and then
    // added to the moved pivot, giving the muzzle in body axes.
    matFromAngles(turret, gunner->turretYaw, gunner->turretPitch, 0.0f);
    Vec3 muzzle;
    matTransposeMultiplyVector(muzzle, turret, r.muzzleFromPivot);
    vecAdd(muzzle, muzzle, pivot);
    return muzzle;
}

void FlexibleGunSystem::renderSystem() {
    if (gun == nullptr) return;
    if (trigger != 0 && soundSlot != -1) owner->sounds[soundSlot].request = 4;
    // Uses the offset stored by the last update that had a flash or a shot; once the flash timer
    // is 0 no light is added, so an old offset does no harm.
    addFlashLight(owner, *gun, flashTimer, muzzleOffset);
}
