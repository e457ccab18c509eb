// The aircraft's creation, its parts and values, player control and fuel.
#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/control_events.h"
#include "objects/Planemodel/aircraft/force_feedback_effects.h"

#include <cmath>
#include <cstring>

#include "objects/Planemodel/aircraft/aircraft_component.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft_module_type.h"
#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/cockpit/cockpit_resources.h"
#include "objects/Planemodel/cockpit/cockpit_sounds.h"
#include "objects/Planemodel/cockpit/gunsight.h"
#include "objects/Planemodel/gear/gear_controls.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/module_state.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/aircraft_values.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/flight_pilot.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/weapon_types.h"
#include "support/interfaces/wld.h"

namespace {

using planeshared::kPi;

// Every system of the aircraft's components with the given type.
template <typename F>
void forEachSystem(DamageableObject& aircraft, int32_t type, F f) {
    for (int32_t c = 0; c < aircraft.componentCount(); ++c) {
        ObjectComponent* component = aircraft.component(c);
        for (int32_t i = 0; i < component->getSystemCount(); ++i) {
            ObjectSystem* s = component->getSystem(i);
            // Callers cast the system to the class that belongs to its type number, so the two
            // must stay in step. Empty slots are skipped.
            if (s != nullptr && s->getSystemType() == type) f(s);
        }
    }
}

// Every fuel tank of the aircraft: its own and the drop tanks its weapon stations carry.
template <typename F>
void forEachFuelTank(DamageableObject& aircraft, F f) {
    forEachSystem(aircraft, kSystemFuelTank, [&](ObjectSystem* s) { f(static_cast<FuelTankSystem*>(s)); });
    forEachSystem(aircraft, kSystemWeaponStation, [&](ObjectSystem* s) {
        if (FuelTankSystem* tank = static_cast<WeaponStationSystem*>(s)->dropTank()) f(tank);
    });
}

}  // namespace

Aircraft::~Aircraft() {
    // The framework's destructor deletes the components, whose systems still read the flight state.
    deleteComponents();
}

bool Aircraft::isPlayers() const { return (state.stateBits & kStatePlayerControl) != 0; }

int Aircraft::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceObject: *out = this; return 1;
    // The pointer becomes an ObjectType before it leaves through the untyped out, because a
    // receiver can only cast it back to exactly that type. Without a type module the answer is 0
    // and the out value is null.
    case kInterfaceObjectType:
        *out = static_cast<ObjectType*>(currentAircraftType());
        return *out != nullptr ? 1 : 0;
    default: return VehicleObject::getInterface(kind, out);
    }
}

void Aircraft::onInit(const ObjectCreateParams* params) {
    // 1, 2.
    VehicleObject::onInit(params);
    // The reset wipes the pointers inside the flight state as well, so they are wired again
    // directly below. state.typeData then publishes it, which has to happen before
    // createComponents hands &state to the components.
    flight_ = FlightState{};
    flight_.controls = controlValues_;
    flight_.controlCount = controlCount_;
    flight_.control = &control_;
    flight_.sensor = &sensor_;
    flight_.selectedStation = -1;
    state.typeData = &flight_;
    smokeEffect_ = -1;
    // A first set-up without type data ties the control to the state even when the type lookup
    // below fails and the method returns early; the second set-up supplies the type's values.
    control_.setUp(nullptr, &state);
    type_ = nullptr;
    const auto* record = reinterpret_cast<const AircraftRecord*>(params);
    if (record != nullptr) {
        // Kept for later queries: getProperty returns the two under ids 42 and 43, and the mission
        // target test of id 37 uses the flight index.
        creationValues_[0] = record->flightIndex;
        creationValues_[1] = record->flightPosition;
        // Mission control hands the member's pilot in the record: without a creator link of its own
        // the pilot and the gunners take their pace and skill from it, so that a flight's training
        // standard shows in how its aircraft fight.
        if (state.creator == nullptr && record->crew != nullptr) {
            const float delay = record->crew->getResponseDelay();
            // A delay that is not finite or not above 0 is replaced by 4: NaN or 0 gives 4, while
            // 2.5 stays 2.5. state.creator then points at a member of this aircraft, so the link
            // lives exactly as long as the aircraft does.
            crewLink_.set(std::isfinite(delay) && delay > 0.0f ? delay : 4.0f, record->crew->getSkillLevel());
            state.creator = &crewLink_;
        }
    }
    // 3.
    body.rateLimits = Vec3{4.0f * kPi, 10.0f * kPi, 2.0f * kPi};
    // 4.
    AircraftModuleType* module = currentAircraftType();
    if (record != nullptr && module != nullptr) module->typeList().getType(record->aircraftType, &type_);
    // A missing type still ends in finishInit, but leaves the aircraft without model, components
    // or pilot link, so later methods must allow for a null type_. Past this block record is known
    // to be non-null, because type_ is filled only through it; the code below therefore reads it
    // unchecked.
    if (type_ == nullptr) {
        dbgPrint("...aircraft %s: no aircraft type %d!", logText(name),
                 record != nullptr ? record->aircraftType : -1);
        finishInit();
        return;
    }
    // 5, 6.
    control_.setUp(&type_->flightControl, &state, type_->ceiling);
    AircraftModuleValues& m = aircraftModule();
    ObjectModuleState& s = objectModuleState();
    if (s.gfx != nullptr && type_->modelIndex >= 0) {
        const int16_t decals[4] = {record->nationalMarking, record->squadronMarking, record->aircraftNumber,
                                   record->killMarking};
        state.model = s.gfx->gfxCreateModelInstanceEx(type_->modelIndex, record->textureSet, decals);
    }
    if (state.model != nullptr) {
        state.model->modelSetDrawAllNodes(1);
        state.model->modelSetCastShadow(m.options.shadow);
    }
    // 7. In the air or standing on the ground.
    if (record->onGround == 0) {
        flight_.flags |= kFlightAirborne;
        previousWheelContacts_ = 0;
    } else {
        flight_.flags |= kFlightOnGround | kFlightStanding;
        if (s.wld != nullptr)
            body.position.z =
                s.wld->wldGetGroundHeight(body.position.x, body.position.y) + type_->groundHeight;
        body.setAngles(Vec3{type_->onGroundPitchAngle, record->head.heading, 0.0f});
        // The same body velocity is set again because it is relative to the body's axes, whose
        // direction has just changed with the angles.
        body.setBodyVelocity(body.bodyVelocity);
        if ((type_->systemFlags & kTypeRetractableGear) != 0) flight_.flags |= kFlightGearDown;
        if ((type_->systemFlags & kTypeGearBrakes) != 0) flight_.flags |= kFlightWheelBrakes;
        flight_.wheelContacts = type_->landingGearCount;
        // Starts equal to the current contact count, so a start on the ground does not look like
        // wheels that have just touched down.
        previousWheelContacts_ = type_->landingGearCount;
    }
    // 8, 9.
    static_assert(sizeof flight_.stores == sizeof record->loads);
    // Copies the whole load table at once. The size assertion above stops the build if the record
    // and the flight state ever disagree on its length.
    std::memcpy(flight_.stores, record->loads, sizeof flight_.stores);
    flight_.fuelTankPriority = type_->maxFuelTankIndex;
    if ((type_->systemFlags & kTypeAfterburner) != 0) flight_.afterburnerType = 1;
    // 10, 11.
    createComponents();
    // The flag was cleared with flight_ and is not set above, so it can only come from the making
    // of the components. Drop tanks take the number above the type's own tanks and are fed from
    // first: a highest index of 2 gives priority 3.
    if ((flight_.flags & kFlightDropTanks) != 0) ++flight_.fuelTankPriority;
    // 12.
    flight_.selectedStation = -1;
    flight_.weaponState2 = -1;
    setUpArmament(*this);
    sensor_.radarInit(&state, &type_->detectSystem);
    // 13. The cockpit's seats are placed from the type's reference point; the AI pilot is set up with
    // the formation.
    cockpit_.setCentreOfGravity(type_->cgPosition);
    cockpit_.setStallSpeed(type_->flightControl.stallSpeed);
    setPilot(&cockpit_, &type_->cockpit.seats);
    setControllerLink(&pilot_, record->formation);
    // 14.
    setFuelPercent(record->fuelPercent);
    // Like the fuel setting before it and the gunner link after it, this walks the systems of the
    // components, so it has to come after createComponents.
    setAmmoPercent(record->ammoPercent);
    linkGunners();
    // 15. The sound slots.
    setSoundSlotCount(11);
    hearingDistanceSquared = type_->maxSoundRangeSquared;
    const struct {
        int slot;
        int sound;
    } sounds[] = {{0, kEngineSound},    {1, kAfterburnerSound}, {2, kDamagedEngineSound}, {7, kGearsSound},
                  {8, kAirbrakesSound}, {9, kFlapsSound},       {10, kLandingSound}};
    // Slots 3 to 6 of the 11 get no sound here. A type without one of the sounds has the id -1,
    // and its slot is left as it was.
    for (const auto& e : sounds) {
        const int32_t id = type_->sounds.sounds[e.sound].id;
        if (id != -1) state.sounds[e.slot].typeId = id;
    }
    // 16.
    updateFlightState();
    // 17. A carrier start waits on its catapult, which the carrier readies.
    carrier_ = record->carrier;
    catapultIndex_ = record->catapultIndex;
    if (carrier_ != nullptr) {
        flight_.flags |= kFlightOnCarrier;
        // A negative index is a carrier start without a catapult: the aircraft is marked as on the
        // carrier, but nothing is pending and the carrier is not called.
        if (catapultIndex_ >= 0) {
            flight_.flags |= kFlightCatapultPending | kFlightWheelBrakes;
            notifyCarrier(kLaunchPrepare);
        }
    }
    // 18. The gear's raising on an air start comes with the landing gear.
    // 19.
    finishInit();
    groundClearance_ = sphere.radius;
}

// Makes the components in two passes over the type's list, those without a parent first, so that a
// root exists before anything that hangs from it. Within the second pass the list order decides,
// so a deeper child does not wait for its own parent if that comes later in the list.
void Aircraft::createComponents() {
    AircraftComponentList& list = type_->components;
    components.arrReserve(list.count());
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < list.count(); ++i) {
            AircraftComponentData* data = list.record(i);
            // Keeps roots in pass 0 and the rest in pass 1. A parentIndex of -1 gives true against
            // true in pass 0 and is kept, then true against false in pass 1 and is skipped; a
            // parentIndex of 3 goes the other way round. A negative ownIndex is skipped in both.
            if (data->ownIndex < 0 || (data->parentIndex == -1) != (pass == 0)) continue;
            auto* c = new AircraftComponent(data, &state);
            if (c == nullptr) continue;
            // A component the base refuses is still owned here, so it is deleted; an accepted one
            // belongs to the aircraft and goes with deleteComponents.
            if (!addComponent(c)) {
                delete c;
                continue;
            }
            if (pass == 1) c->markOffAxisSystems();
        }
    }
}

// Drains full tanks down to the given share instead of filling them, so it expects them as the
// components were created. At 100 or more nothing changes; below 0 counts as 0.
void Aircraft::setFuelPercent(int32_t percent) {
    if (percent >= 100) return;
    float total = 0.0f;
    forEachFuelTank(*this, [&](FuelTankSystem* tank) { total += tank->fuel; });
    const float p = percent < 0 ? 0.0f : static_cast<float>(percent);
    float remove = (100.0f - p) * total / 100.0f;
    // The low fuel mark is 30 percent of the fuel that stays, not of the capacity: with 1000 in
    // the tanks and 40 percent asked, 600 is removed, 400 stays and the mark is 120.
    lowFuelLevel_ = (total - remove) * 0.3f;
    // Tank group by tank group from the one fed from (the drop tanks first): the group's tanks share
    // what is left.
    for (int32_t number = flight_.fuelTankPriority; number >= 0 && remove > 0.0f; --number) {
        int32_t count = 0;
        forEachFuelTank(*this, [&](FuelTankSystem* tank) {
            if (tank->getFuelTankNumber() == number) ++count;
        });
        // Holds what was due when the group began, because remove falls as each tank gives its
        // part. Every tank in the group thus gets the same request and the same count, and what
        // the group cannot give passes on to the next lower number.
        const float amount = remove;
        forEachFuelTank(*this, [&](FuelTankSystem* tank) {
            if (tank->getFuelTankNumber() == number) remove -= tank->drawFuel(amount, count);
        });
    }
}

// Reaches the fixed guns only; flexible guns keep their load. A negative percentage is passed on
// as it is, unlike in setFuelPercent.
void Aircraft::setAmmoPercent(int32_t percent) {
    if (percent >= 100) return;
    forEachSystem(*this, kSystemFixedGun,
                  [&](ObjectSystem* s) { static_cast<FixedGunSystem*>(s)->scaleAmmo(percent); });
}

void Aircraft::linkGunners() {
    // Each flexible gun follows the gunner station of its GunnerID.
    forEachSystem(*this, kSystemFlexibleGun, [&](ObjectSystem* g) {
        auto* gun = static_cast<FlexibleGunSystem*>(g);
        // Cleared first so that the test below lets the first matching station win, and a gun
        // whose GunnerID has no station ends up with null.
        gun->gunner = nullptr;
        forEachSystem(*this, kSystemGunnerStation, [&](ObjectSystem* s) {
            auto* station = static_cast<GunnerStationSystem*>(s);
            if (gun->gunner == nullptr && station->getGunnerId() == gun->getGunnerId()) gun->gunner = station;
        });
    });
}

// This query has a side effect: a destroyed aircraft that the base does not yet call removable has
// its death reported here. The base's answer serves only that purpose; the returned value depends
// on active_ alone.
int Aircraft::isRemovable() {
    const int removable = VehicleObject::isRemovable();
    if (removable == 0 && state.damageState >= kDamageDestroyed) reportDeath();
    return active_ == 0 ? 1 : 0;
}

void Aircraft::reportDeath() { DamageableObject::reportDeath(); }

void Aircraft::explode() {
    // The effect is played for the aircraft with the player-control bit only, so other aircraft
    // blowing up do not shake the player's stick from here.
    if (isPlayers()) forceFeedbackEffects().playExplosion(aircraftModule().ffb);
    DamageableObject::explode();
}

// Stricter than isPlayers, which reads the state bit alone: after an ejection this answers 0 even
// if the bit still stands. The collision and threat methods below go by this one.
int Aircraft::isPlayerControlled() {
    return VehicleObject::isPlayerControlled() != 0 && (flight_.flags & kFlightEjected) == 0 ? 1 : 0;
}

// Keeps the player's seeker tone, cockpit sounds and radar warning going; playerViewOff calls the
// same two sound objects with 0 to end them.
void Aircraft::playerViewOn() {
    seekerTone().update(1);
    cockpitSounds().update(1, insideView, aircraftSettings().gLimits.blackoutStartG);
    AvnInterface* avn = aircraftModule().avn;
    if (avn != nullptr) avn->avnUpdateRWRWarning();
}

void Aircraft::playerViewOff() {
    seekerTone().update(0);
    cockpitSounds().update(0, 0, 0.0f);
}

void Aircraft::onControlEvent(int32_t index) { handleControlEvent(index); }

void Aircraft::handleControlEvent(int32_t index) {
    constexpr int32_t kFirstAvionicsEvent = 24;
    constexpr int32_t kLastAvionicsEvent = 33;
    // Lives until the method returns, so it spans every handler below, whichever one ends the
    // chain.
    const ControlEventScope scope;
    // The handlers are asked in a fixed order and the first non-zero answer ends the event, so an
    // index known to two of them goes to the earlier one. An unclaimed index from 24 to 33 goes to
    // the avionics; any other is dropped.
    if (handleSwitchControlEvent(*this, index) != 0) return;
    if (handleGearControlEvent(*this, index) != 0) return;
    if (handleArmamentControlEvent(*this, index) != 0) return;
    if (pilot_.handleTargetKey(index) != 0) return;
    AvnInterface* avn = aircraftModule().avn;
    if (index >= kFirstAvionicsEvent && index <= kLastAvionicsEvent && avn != nullptr)
        avn->avnHandleCommand(index);
}

// Sends the carrier a launch command for this aircraft's catapult, with mode as the stage of the
// launch and the aircraft's own handle as the second argument. The result is 0 when there is no
// carrier, when it is inactive or when it has no AI order part.
int32_t Aircraft::notifyCarrier(int32_t mode) {
    if (carrier_ == nullptr || carrier_->isActive() == 0) return 0;
    void* part = nullptr;
    if (carrier_->getInterface(kInterfaceAIOrder, &part) == 0 || part == nullptr) return 0;
    CarrierCommandRecord launch{};
    launch.id = catapultIndex_;
    launch.launchCommand = mode;
    return static_cast<AIOrderPart*>(part)->executeCommand(kCarrierLaunch, getObjectID(), &launch);
}

// Moves the aircraft to the catapult's x and y, leaving its height alone, and gives the pilot the
// start order. The flags are set and the carrier is told even if the pilot answers 0, and the
// returned value is the pilot's answer, not the carrier's. A null position changes nothing.
int32_t Aircraft::takeCatapult(const double* position) {
    constexpr int32_t kOrderCatapultStart = 72;
    if (position == nullptr) return 0;
    body.position.x = position[0];
    body.position.y = position[1];
    const int32_t result = pilot_.handleRequest(kOrderCatapultStart, -1, nullptr);
    flight_.flags |= kFlightOnCarrier;
    if (catapultIndex_ >= 0) {
        flight_.flags |= kFlightCatapultPending;
        notifyCarrier(kLaunchPrepare);
    }
    return result;
}

void Aircraft::setPlayerControl(int on) {
    AircraftModuleValues& m = aircraftModule();
    // Taking control loads the avionics of this type and binds the shared cockpit sounds, gunsight
    // and avionics to this aircraft. Without a type none of that happens, and only the base's
    // switch below takes effect.
    if (on != 0) {
        if (type_ != nullptr) {
            AircraftTypeList& list = aircraftModuleType().typeList();
            list.setCockpitReflections(m.options.cockpitReflection);
            list.setCockpitMirrors(m.options.cockpitMirrors);
            list.loadAvionics(type_->index, m.options.avionics, m.flt);
            m.avn = list.avionics();
        }
        if (type_ != nullptr) {
            cockpitSounds().bind(&type_->sounds, &flight_);
            gunsightDrawer().bind(type_->cockpit.gunsights.record(0), &state);
        }
        if (m.avn != nullptr && type_ != nullptr) m.avn->avnSetOwnerObject(this);
    } else if (isPlayers()) {
        // The sounds and the gunsight are shared by all aircraft, so each is let go only while it
        // is still bound to this one. If another aircraft has taken them over first, its binding
        // survives.
        if (cockpitSounds().flight == &flight_) cockpitSounds().bind(nullptr, nullptr);
        if (gunsightDrawer().owner == &state) gunsightDrawer().bind(nullptr, nullptr);
        if (m.avn != nullptr) m.avn->avnSetOwnerObject(nullptr);
    }
    VehicleObject::setPlayerControl(on);
    // Comes after the base call so that the base cannot set the bit again. The cockpit bindings
    // made above stay, but isPlayers then answers false.
    if (aircraftModule().options.forceAIPilot != 0)
        state.stateBits &= ~static_cast<uint32_t>(kStatePlayerControl);
}

const char* Aircraft::getTypeFullName() { return type_ != nullptr ? type_->fullName : nullptr; }

// Hands out a borrowed pointer, which is null while the aircraft has no type.
void Aircraft::getTypeRecord(void** out) {
    if (out != nullptr) *out = type_;
}

// Shares one range of ids with getProperty, which answers the whole-number ones: 17 is answered
// here and 19 there. An id asked of the wrong method gives 0, just like an unknown one.
float Aircraft::getFloatValue(int32_t id) {
    const FlightState& f = flight_;
    const float* c = f.controls;
    // Reads 0 for a control the aircraft does not have, or when no control array is attached, so
    // the cases below need no checks of their own.
    auto control = [&](int32_t i) { return c != nullptr && i < f.controlCount ? c[i] : 0.0f; };
    switch (id) {
    case 0: return f.altitude;
    case 1: return f.heightAboveGround;
    case 2: return f.mach;
    case 3: return f.equivalentAirspeed;
    case 4: return control(3);
    case 5: return control(0);
    case 6: return control(1);
    case 7: return control(2);
    case 8: return control_.pitchMomentSum;
    case 9: return control_.hingeMomentSum;
    case 10: return control_.throttleForDrag;
    case kInfoFuelFraction: {
        float fuel = 0.0f, capacity = 0.0f;
        forEachFuelTank(*this, [&](FuelTankSystem* tank) {
            fuel += tank->fuel;
            capacity += tank->getFuelCapacity();
        });
        // Drop tanks count on both sides of the fraction: 300 left in tanks that hold 1200 gives
        // 0.25. The capacity test avoids a division by zero for an aircraft without tanks.
        return capacity > 0.0f ? mathClamp(0.0f, 1.0f, fuel / capacity) : 0.0f;
    }
    case 12: return f.alpha;
    case 13: return f.beta;
    case 14: return f.loadFactor;
    case 15: return body.mass;
    case 16: return f.cgOffsetY;
    case 17: return f.fuelTotal;
    case 18: return f.blackout;
    case 22: return f.weaponMinRange;
    case 23: return f.weaponMaxRange;
    case 38: return body.inertia.x;
    case 39: return body.inertia.y;
    case 40: return body.inertia.z;
    default: return 0.0f;
    }
}

int32_t Aircraft::getProperty(int32_t id) {
    const FlightState& f = flight_;
    switch (id) {
    case 19: return f.afterburnerStage;
    case 20: return f.fuelTankPriority;
    case 21: return f.weaponKind;
    case 26: return (f.flags3 & kFlight3RemoteRelease) != 0 ? 1 : 0;
    case 29: return (state.stateBits & kStateAIFlies) != 0 ? 1 : 0;
    case 30: return (f.flags & kFlightAutopilot) != 0 ? 1 : 0;
    case 31: return (f.flags & (kFlightFlaps1 | kFlightFlaps2)) != 0 ? 1 : 0;
    case 32: return (f.flags & kFlightAirbrake) != 0 ? 1 : 0;
    case 33: return (f.flags & kFlightWheelBrakes) != 0 ? 1 : 0;
    case 34: return (f.flags & kFlightGearDown) != 0 ? 1 : 0;
    case 35: return f.wheelContacts > 0 ? 1 : 0;
    case 41: {
        MsnInterface* msn = objectModuleState().msn;
        const double p[3] = {body.position.x, body.position.y, body.position.z};
        return msn != nullptr && msn->msnFindAirfieldAreaAt(p) != -1 ? 1 : 0;
    }
    case 42: return creationValues_[0];
    case 43: return creationValues_[1];
    case 44: {
        int32_t n = 0;
        // Entries without a weapon type or with nothing left are passed over: quantities of 2 and
        // 1 plus a 4 whose type is -1 make 3.
        for (const StoreEntry& e : f.stores)
            if (e.weaponType >= 0 && e.quantity > 0) n += e.quantity;
        return n;
    }
    // The stores on stations whose missiles home on heat (24) or on radar (25).
    case 24: return missilesOfGuidance(10, 10);
    case 25: return missilesOfGuidance(11, 13);
    // The cockpit's mirrors (while the player's cockpit is loaded).
    case 27: return cockpitMirrorTexture() >= 0 ? 1 : 0;
    case 28: return cockpitMirrorTexture();
    // The pilot's target is one of the flight's mission targets, or (tracking on the radar) its
    // target is also its second target.
    case 37: {
        const ObjectHandle target = pilot_.getTargetID();
        if (target == kNoObject) return 0;
        MsnInterface* msn = objectModuleState().msn;
        if (msn != nullptr && msn->msnIsMissionTarget(target, creationValues_[0]) != 0) return 1;
        return sensor_.mode == kSensorModeTrack && pilot_.getSecondTargetID() == target ? 1 : 0;
    }
    default: return 0;
    }
}

// Adds up the missiles left on stations whose guidance lies between the two bounds, both included.
// stationWeapons and stores are read with the same index, so they must describe the same station.
// Anything that is not a missile gets -1, below every range asked for; with 11 to 13, two missiles
// of guidance 12 count as 2 and one of guidance 10 as none.
int32_t Aircraft::missilesOfGuidance(int32_t lowest, int32_t highest) const {
    int32_t n = 0;
    for (int32_t i = 0; i < kStationLoads; ++i) {
        const auto* w = static_cast<const WeaponRecord*>(flight_.stationWeapons[i]);
        const int32_t g = w != nullptr && w->weaponClass == kWeaponMissile ? weaponGuidance(w) : -1;
        if (g >= lowest && g <= highest && flight_.stores[i].quantity > 0) n += flight_.stores[i].quantity;
    }
    return n;
}

int Aircraft::checksCollisions() {
    return isPlayerControlled() != 0 && aircraftModule().options.collision >= 1 ? 1 : 0;
}

int Aircraft::acceptsCollision(ObjectHandle other) {
    ObjectModuleState& s = objectModuleState();
    GameObject* object = s.obj != nullptr ? s.obj->objGetObject(other) : nullptr;
    if (object == nullptr || object->isActive() == 0) return 0;
    // At collision option 1 the player's aircraft hits only objects whose relation to the player
    // is 0; from 2 up this filter is off. It does not touch aircraft the player does not control.
    if (isPlayerControlled() != 0 && aircraftModule().options.collision == 1 && s.msn != nullptr &&
        s.msn->msnGetRelationToPlayer(object) != 0)
        return 0;
    void* part = nullptr;
    if (object->getInterface(kInterfaceCollision, &part) == 0 || part == nullptr) return 0;
    for (int32_t i = 0; i < componentCount(); ++i) {
        auto* c = static_cast<AircraftComponent*>(component(i));
        // The active flag and the component share the index i. A component must be active and
        // alive before its points are tested, and the first hit settles the answer.
        if (state.componentActive[i] != 0 && c->isAlive() &&
            c->testCollisionPoints(static_cast<CollisionPart*>(part)))
            return 1;
    }
    return 0;
}

int32_t Aircraft::offerThreat(ObjectHandle other) {
    ObjectModuleState& s = objectModuleState();
    GameObject* object = s.obj != nullptr ? s.obj->objGetObject(other) : nullptr;
    // For an aircraft the player does not control, an active missile ends here with 0 and at most
    // a countermeasure request. Everything else, including every threat to the player's own
    // aircraft, goes on to the base.
    if (isPlayerControlled() == 0 && object != nullptr && object->isActive() != 0 &&
        (object->getObjectFlags() & s.status.missile) != 0 && s.status.missile != 0) {
        void* part = nullptr;
        int32_t kind = 0;
        if (object->getInterface(kInterfaceObjectInfo, &part) != 0 && part != nullptr)
            kind = static_cast<ObjectInfo*>(part)->getProperty(1);
        // Uses the same guidance numbers as the missile counts in getProperty: 10 asks for flares,
        // 11 to 13 for chaff. A missile without an object info part keeps kind 0 and asks for
        // neither.
        if (kind == 10) flight_.flags2 |= kFlight2FlareRequest;
        if (kind >= 11 && kind <= 13) flight_.flags2 |= kFlight2ChaffRequest;
        return 0;
    }
    return DamageableObject::offerThreat(other);
}
