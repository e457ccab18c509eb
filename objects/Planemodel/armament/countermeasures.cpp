// The aircraft's countermeasures: the ECM jammer and the decoy dispenser, the three object-query
// filters through which they reach the missiles and ground radars that threaten the aircraft, the
// aircraft's jamming answers to other sensors and the pilot's jammer switch and decoy keys.
#include <cstdint>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/armament/armament_systems.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/module_globals.h"

namespace {

// Gives kNoObject when the owner or its object is missing, so callers can fill a query or a log
// line without checking first.
ObjectHandle ownId(ObjectState* owner) {
    return owner != nullptr && owner->object != nullptr ? owner->object->getObjectID() : kNoObject;
}

// The record the filters read: the decoy's kind and id, or the jammer's strength, and the aircraft.
struct CountermeasureQuery {
    // The kind and decoy serve the two decoy filters, strength serves the jamming filter, and all
    // three filters compare against the aircraft.
    int32_t kind = 0;
    ObjectHandle decoy = kNoObject;
    ObjectHandle aircraft = kNoObject;
    float strength = 0.0f;
};

// Each filter answers 0 so that the query goes on through every candidate.
int decoyToMissilesFilter(GameObject* candidate, intptr_t user) {
    // The record comes through the query's integer user value; this cast reverses the one in
    // queryGroup, so both must name the same type.
    const auto* q = reinterpret_cast<const CountermeasureQuery*>(user);
    auto* missile = partOf<GuidedWeaponPart>(candidate, kInterfaceGuidedWeapon);
    // A missile homing on another aircraft is passed over, so a decoy affects only the missiles
    // after its own aircraft.
    if (missile != nullptr && missile->getTargetId() == q->aircraft) missile->decoy(q->kind, q->decoy);
    return 0;
}

int decoyToRadarsFilter(GameObject* candidate, intptr_t user) {
    const auto* q = reinterpret_cast<const CountermeasureQuery*>(user);
    auto* radar = partOf<SensorTargetPart>(candidate, kInterfaceSensorTarget);
    if (radar == nullptr) return 0;
    const int32_t track = radar->getTrackState();
    // Two conditions must hold: the track state is 2 or 3, and the object tracked is this
    // aircraft. A radar in state 3 that follows someone else gets no offer.
    if ((track == 2 || track == 3) && radar->getTrackedObjectId() == q->aircraft)
        radar->offerDecoy(q->aircraft, q->kind, q->decoy);
    return 0;
}

int jamMissilesFilter(GameObject* candidate, intptr_t user) {
    const auto* q = reinterpret_cast<const CountermeasureQuery*>(user);
    auto* missile = partOf<GuidedWeaponPart>(candidate, kInterfaceGuidedWeapon);
    // Jamming hands over a strength only; no decoy object is involved, so kind and decoy keep
    // their defaults in this query.
    if (missile != nullptr && missile->getTargetId() == q->aircraft) missile->jam(q->strength);
    return 0;
}

// The query carries the record's address, not a copy, and the callers build the record on their
// stack. A filter must therefore not keep the pointer after the search.
void queryGroup(int32_t group, ObjectQueryFilter filter, const CountermeasureQuery& record) {
    ObjInterface* obj = objectModuleState().obj;
    // Without an object interface, or with a negative group number, the search is skipped and
    // nothing is affected.
    if (obj == nullptr || group < 0) return;
    ObjectQuery q{};
    q.kind = kQueryNextMatch;
    q.group = group;
    q.filter = filter;
    q.userValue = reinterpret_cast<intptr_t>(&record);
    obj->objFindObject(kNoObject, 1, &q);
}

// The systems of the type, with those that jammer and decoy pods attach to weapon stations.
template <typename F>
void forEachSystemOf(Aircraft& a, int32_t type, F f) {
    // The callback gets the base pointer and the callers cast it down without a check, so the type
    // asked for must belong to the class they cast to.
    for (int32_t c = 0; c < a.componentCount(); ++c) {
        ObjectComponent* component = a.component(c);
        if (component == nullptr) continue;
        for (int32_t i = 0; i < component->getSystemCount(); ++i) {
            ObjectSystem* s = component->getSystem(i);
            if (s == nullptr) continue;
            if (s->getSystemType() == type) f(s);
            if (s->getSystemType() == kSystemWeaponStation) {
                ObjectSystem* pod = static_cast<WeaponStationSystem*>(s)->podSystem.get();
                // A station may have no pod, hence the null test. The pod is compared with the
                // same type as a built-in system, so both count alike.
                if (pod != nullptr && pod->getSystemType() == type) f(pod);
            }
        }
    }
}

// Adds up the strengths of all jammers of one type, or gives 0 while the flag for that kind of
// jamming is down. Two type 0 jammers of strength 2 and 3 answer 5 to a noise query.
float jammingOf(Aircraft& a, uint32_t bit, int32_t jammerType) {
    if ((a.flight().flags2 & bit) == 0) return 0.0f;
    float sum = 0.0f;
    forEachSystemOf(a, kSystemEcmJammer, [&](ObjectSystem* s) {
        const auto* j = static_cast<EcmJammerSystem*>(s);
        if (j->getJammerType() == jammerType) sum += j->getJammerStrength();
    });
    return sum;
}

// Adds in 32 bits and caps the result: 32760 plus 20 gives 32767, where a plain 16-bit store would
// turn negative. Only the upper end is capped, as addCounts passes positive counts.
int16_t addCount(int16_t total, int16_t left) {
    const int32_t sum = static_cast<int32_t>(total) + left;
    return static_cast<int16_t>(sum > INT16_MAX ? INT16_MAX : sum);
}

}  // namespace

EcmJammerSystem::EcmJammerSystem(SystemData* data, ObjectState* owner) : AircraftSystem(data, owner) {
    // Raised at construction so that toggleJammer accepts the switch even before the first update.
    if (FlightState* f = flightOf(owner)) f->equipment |= kEquipmentJammer;
}

int32_t EcmJammerSystem::getJammerType() const { return record() != nullptr ? record()->jammerType : 0; }

float EcmJammerSystem::getJammerStrength() const {
    return record() != nullptr ? record()->jammerStrength : 0.0f;
}

// While the switch is on, a type 0 jammer acts through its flag alone, which jammingOf tests. Any
// other type raises the deceptive flag and also sends timed pulses to the missiles aimed at the
// aircraft.
void EcmJammerSystem::updateSystem() {
    FlightState* f = flightOf(owner);
    if (f == nullptr) return;
    if ((f->flags2 & kFlight2JammerOn) != 0) {
        if (getJammerType() == 0) {
            f->flags2 |= kFlight2NoiseJamming;
        } else {
            f->flags2 |= kFlight2DeceptiveJamming;
            jamTimer += owner->stepTime;
            if (jamTimer > kPulseInterval) {
                // Subtracting the interval keeps the overshoot: a timer at 1.2 intervals sends a
                // pulse and carries 0.2 on. At most one pulse leaves per step.
                jamTimer -= kPulseInterval;
                CountermeasureQuery q;
                q.aircraft = ownId(owner);
                q.strength = getJammerStrength();
                queryGroup(objectModuleState().missileGroup, jamMissilesFilter, q);
            }
        }
    }
    // Outside the switch test, because a jammer that is fitted but switched off must still be
    // reported as equipment.
    f->equipment |= kEquipmentJammer;
}

void EcmJammerSystem::destroySystem(int32_t cause, int notify) {
    // Asked before the base class handles the destruction, so that only a jammer still active
    // turns the switch off. The switch bit is one for the whole aircraft.
    if (isActive() != 0)
        if (FlightState* f = flightOf(owner)) f->flags2 &= ~static_cast<uint32_t>(kFlight2JammerOn);
    AircraftSystem::destroySystem(cause, notify);
}

DecoyDispenserSystem::DecoyDispenserSystem(SystemData* data, ObjectState* owner)
    : AircraftSystem(data, owner) {
    if (record() != nullptr) {
        chaffLeft = record()->numChaff;
        flaresLeft = record()->numFlare;
    }
    // The counts hold from the start, before the first step.
    addCounts();
}

// Adds to the aircraft's totals instead of assigning them, so several dispensers make one sum. The
// totals must therefore start from zero before each round of updates.
void DecoyDispenserSystem::addCounts() {
    FlightState* f = flightOf(owner);
    if (f == nullptr) return;
    if (flaresLeft > 0) f->flareCount = addCount(f->flareCount, flaresLeft);
    if (chaffLeft > 0) f->chaffCount = addCount(f->chaffCount, chaffLeft);
}

void DecoyDispenserSystem::updateSystem() {
    FlightState* f = flightOf(owner);
    if (f == nullptr) return;
    // Every dispenser answers the request for itself, with one flare per step: two loaded
    // dispensers release two flares for one request.
    if (flaresLeft > 0 && (f->flags2 & kFlight2FlareRequest) != 0) {
        ejectDecoy(kCountermeasureFlare);
        --flaresLeft;
    }
    if (chaffLeft > 0 && (f->flags2 & kFlight2ChaffRequest) != 0) {
        ejectDecoy(kCountermeasureChaff);
        --chaffLeft;
    }
    // Comes after the ejections, so the totals leave out the decoys released in this step.
    addCounts();
}

ObjectHandle DecoyDispenserSystem::ejectDecoy(int32_t kind) {
    const DecoyDispenserData* r = record();
    ObjectModuleState& s = objectModuleState();
    const AircraftModuleValues& m = aircraftModule();
    // A negative decoy type means there is nothing to create, so this gives up like a missing
    // record, body or object interface.
    if (r == nullptr || owner->body == nullptr || s.obj == nullptr || m.decoyType < 0) return kNoObject;
    CountermeasureCreateParams p{};
    p.kind = kind;
    DVec3 at;
    owner->body->bodyToWorldPoint(at, r->ejectPosition);
    p.position[0] = at.x;
    p.position[1] = at.y;
    p.position[2] = at.z;
    Vec3 v;
    // The ejector's own motion is combined with the ejection velocity in body axes, and the sum is
    // then turned into world axes once.
    owner->body->pointVelocity(v, r->ejectPosition);
    Vec3 world;
    owner->body->bodyToWorldVector(
        world, Vec3{v.x + r->ejectVelocity.x, v.y + r->ejectVelocity.y, v.z + r->ejectVelocity.z});
    p.velocity[0] = world.x;
    p.velocity[1] = world.y;
    p.velocity[2] = world.z;
    const ObjectHandle decoy = s.obj->objCreateObject(m.decoyType, m.counterMeasureGroup, &p);
    if (decoy == kNoObject) return kNoObject;
    dbgPrint("Planemodel: decoy %d of kind %d ejected by %d", decoy, kind, ownId(owner));
    CountermeasureQuery q;
    q.kind = kind;
    q.decoy = decoy;
    q.aircraft = ownId(owner);
    // Told only after the decoy exists, since the filters pass its id on. Missiles hear of both
    // kinds, ground radars only of chaff.
    queryGroup(s.missileGroup, decoyToMissilesFilter, q);
    if (kind == kCountermeasureChaff) queryGroup(s.landfixtureGroup, decoyToRadarsFilter, q);
    return decoy;
}

// Reports the switch position alone; it does not look for a jammer.
int32_t Aircraft::isJammerOn() { return (flight_.flags2 & kFlight2JammerOn) != 0 ? 1 : 0; }

// The position argument is unused, so the answer is the same from every direction and distance.
float Aircraft::getNoiseJamming(const double[3]) { return jammingOf(*this, kFlight2NoiseJamming, 0); }

float Aircraft::getDeceptiveJamming(const double[3]) { return jammingOf(*this, kFlight2DeceptiveJamming, 1); }

// The adjustment applies to each dispenser, not to the sum, matching the one decoy each releases
// per request. With 5, 1 and 0 left and an adjustment of -1 the result is 4: the last would be -1
// and is skipped.
int32_t countDecoys(Aircraft& a, int32_t kind, int32_t adjustment) {
    int32_t total = 0;
    forEachSystemOf(a, kSystemDecoyDispenser, [&](ObjectSystem* s) {
        const auto* d = static_cast<DecoyDispenserSystem*>(s);
        const int32_t n = (kind == kCountermeasureFlare ? d->flaresLeft : d->chaffLeft) + adjustment;
        if (n > 0) total += n;
    });
    return total;
}

// Only raises the request flag; the decoy itself leaves in the dispenser's next update. The
// message already shows the count as it will be after that ejection, or 0 when none are left.
int requestDecoy(Aircraft& a, int32_t kind) {
    FlightState& f = a.flight();
    const bool flare = kind == kCountermeasureFlare;
    const bool set = (flare ? f.flareCount : f.chaffCount) > 0;
    if (set) f.flags2 |= flare ? kFlight2FlareRequest : kFlight2ChaffRequest;
    showArmamentMessage(a, flare ? 40 : 39, set ? countDecoys(a, kind, -1) : 0);
    return set ? 1 : 0;
}

void toggleJammer(Aircraft& a) {
    FlightState& f = a.flight();
    if ((f.equipment & kEquipmentJammer) == 0) {
        showArmamentMessage(a, 43);
        return;
    }
    // The bit is flipped first, so the message reports the new state.
    f.flags2 ^= kFlight2JammerOn;
    showArmamentMessage(a, (f.flags2 & kFlight2JammerOn) != 0 ? 41 : 42);
}
