/*
 * Finds and follows one contact for a ground unit, by radar, by eye or through the radar of
 * another unit. step() drops dead objects, takes over a linked radar's target, and then either
 * works on the contact's track or runs the periodic sweep. A sweep picks the nearest object that
 * gives a return, and in search-and-track mode the track then goes from acquiring to tracking.
 * Losing the contact leads back to searching. visualSearch() and canEngage() cover what the unit
 * sees without radar. Mode, track state, contact and the two timers are shared by these methods.
 */
#include "objects/groundunit/ground_sensor_control.h"

#include <cmath>

#include "objects/damage_model.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_unit_links.h"
#include "objects/groundunit/ground_weapon_control.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/radar_signal.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"

namespace {

// Kinds of the mission events a sensor logs.
constexpr int32_t kEventRadarDetection = 14;
constexpr int32_t kEventVisualDetection = 15;
// Acquisition: 0.01 per unit of return strength per second, the return counted at most 100.
constexpr float kAcquisitionRate = 0.01f;
// Together with the rate this caps the track timer at 1 per second, however strong the return is.
constexpr float kAcquisitionReturnLimit = 100.0f;

// Null means that the object cannot be sensed at all; the searches use this to leave such objects
// out.
SensorTargetPart* sensorPartOf(GameObject* object) {
    void* part = nullptr;
    if (object == nullptr || object->getInterface(kInterfaceSensorTarget, &part) == 0) return nullptr;
    return static_cast<SensorTargetPart*>(part);
}

DVec3 targetPositionOf(SensorTargetPart* part) {
    double p[3] = {0.0, 0.0, 0.0};
    part->getTargetPosition(p);
    return DVec3{p[0], p[1], p[2]};
}

double squaredDistance(const DVec3& a, const DVec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// A nonzero answer from the terrain query means a free line. Without a world interface nothing
// blocks the view.
bool inSight(const DVec3& a, const DVec3& b) {
    WldInterface* wld = objectModuleState().wld;
    if (wld == nullptr) return true;
    const double p[3] = {a.x, a.y, a.z};
    const double q[3] = {b.x, b.y, b.z};
    return wld->wldTerrainQuery(p, q) != 0;
}

int32_t targetTypeOf(const GroundDetectData* data) {
    return data != nullptr ? static_cast<int32_t>(data->flags & kDetectTargetMask) : 0;
}

// The group a sensor searches: the ground units for target type GROUND, the aircraft otherwise.
int32_t searchGroup(int32_t targetType) {
    const ObjectModuleState& s = objectModuleState();
    return targetType == 2 ? s.landfixtureGroup : s.aircraftGroup;
}

// A mission event of the unit about an object it found.
void logDetection(int32_t kind, GameObject* unit, GameObject* found, const DVec3& where) {
    MsnInterface* msn = objectModuleState().msn;
    if (msn == nullptr) return;
    MissionEvent event{};
    event.kind = kind;
    event.count = 1;
    event.object = unit->getObjectID();
    event.other = found->getObjectID();
    event.position[0] = where.x;
    event.position[1] = where.y;
    msn->msnLogEvent(&event);
}

// The radar sweep's record, handed to the object manager's walk (one sweep at a time).
struct RadarSweep {
    ObjectHandle self;
    DVec3 radar;
    double rangeSquared;
    double minimumSquared;
    float strength;
    float minimumAlt;
    int32_t targetType;
    // Null until a first object passes; bestSquared has a meaning only after that.
    GameObject* best;
    double bestSquared;
};

// Returns 0 for each object, so none ends the walk as its match and the whole group is looked at;
// the result is left in the record. The tests run from range through return strength and chance to
// the terrain query.
int radarSweepFilter(GameObject* object, intptr_t user) {
    auto& sweep = *reinterpret_cast<RadarSweep*>(user);
    SensorTargetPart* part = sensorPartOf(object);
    if (part == nullptr || object->getObjectID() == sweep.self) return 0;
    const DVec3 p = targetPositionOf(part);
    const double d2 = squaredDistance(p, sweep.radar);
    // Written as negated comparisons so that a distance that is not a number is rejected too.
    if (!(d2 < sweep.rangeSquared) || !(d2 > sweep.minimumSquared)) return 0;
    const double at[3] = {sweep.radar.x, sweep.radar.y, sweep.radar.z};
    float r = radarReturnStrength(static_cast<float>(d2), part->getRadarCrossSection(at), sweep.strength);
    if (!(r > 1.0f)) return 0;
    // The low-altitude factor applies to target type 1 only. Jamming is subtracted after it, so
    // the same jamming weighs more against a weakened return.
    if (sweep.targetType == 1) r = radarLowAltitudeFactor(r, sweep.minimumAlt, object);
    if (part->isJammerOn()) r -= part->getDeceptiveJamming(at);
    // The return serves as a percentage: 40 is found in about 40 of 100 sweeps. The limit of 1000
    // keeps a huge return from overflowing the conversion to int.
    if (!(r > 1.0f) || !chancePercent(static_cast<int>(std::fmin(r, 1000.0f)))) return 0;
    if (!inSight(sweep.radar, p)) return 0;
    if (sweep.best == nullptr || d2 < sweep.bestSquared) {
        sweep.best = object;
        sweep.bestSquared = d2;
    }
    // Every object that passed is told of the illumination, not just the nearest one that becomes
    // the contact.
    part->notifyRadarIllumination(sweep.self, 1);
    return 0;
}

}  // namespace

int32_t timerPasses(float& timer, float period) {
    if (!std::isfinite(timer)) {
        timer = 0.0f;
        return 0;
    }
    // A period of 0 or less cannot be subtracted off, so it gives at most one pass and leaves the
    // timer as it is.
    if (!(period > 0.0f)) return timer > period ? 1 : 0;
    int32_t passes = 0;
    while (timer > period && passes < 8) {
        timer -= period;
        ++passes;
    }
    // Drops the whole periods beyond the eighth, so they are not made up in later steps.
    if (timer > period) timer = std::fmod(timer, period);
    return passes;
}

bool GroundSensorControl::isRemoteCopy() const {
    return owner != nullptr && owner->object != nullptr &&
           (owner->object->getObjectFlags() & objectModuleState().status.remoteObject) != 0;
}

void GroundSensorControl::init(ObjectState* state, const GroundDetectData* detect) {
    owner = state;
    data = detect;
    mode = kSensorOff;
    trackState = kTrackSilent;
    contact = nullptr;
    dataLinkSource = nullptr;
    // The random start spreads out the sweeps of units that are set up together.
    searchTimer = detect != nullptr ? randomFloat(detect->searchTime) : 0.0f;
    if (!std::isfinite(searchTimer)) searchTimer = 0.0f;
    trackTimer = 0.0f;
}

// Steps the request down to what the sensor has: search and track, search, visual, off. The tests
// must stay in this order, as each may hand its result to the next; a request for search and track
// on a sensor with only sight falls through to visual.
void GroundSensorControl::setMode(int32_t requested) {
    const uint32_t flags = data != nullptr ? data->flags : 0;
    int32_t m = requested;
    if (m > kSensorSearchAndTrack) m = kSensorSearchAndTrack;
    if (m == kSensorSearchAndTrack && (flags & kDetectTrackRadar) == 0) m = kSensorSearch;
    if (m == kSensorSearch && (flags & kDetectSearchRadar) == 0) m = kSensorVisual;
    if (m == kSensorVisual && (flags & kDetectVisual) == 0) m = kSensorOff;
    if (m < kSensorOff) m = kSensorOff;
    // Asking for the current mode again must not disturb a running track, because a change of mode
    // drops the contact.
    if (m == mode) return;
    mode = m;
    trackTimer = 0.0f;
    contact = nullptr;
    if (m == kSensorSearch || (m == kSensorSearchAndTrack && trackState <= kTrackSilent))
        trackState = kTrackSearching;
    else if (m <= kSensorVisual)
        trackState = kTrackSilent;
}

ObjectHandle GroundSensorControl::contactId() const {
    return contact != nullptr ? contact->getObjectID() : kNoObject;
}

// Keeps the mode and the search timer, so the next sweep comes when it is due and not at once.
void GroundSensorControl::loseContact() {
    contact = nullptr;
    trackState = kTrackSearching;
    trackTimer = 0.0f;
}

// The mounting point from the data, moved with the unit's body. Without a body the result is the
// world's origin.
DVec3 GroundSensorControl::radarWorldPosition() const {
    DVec3 w{0.0, 0.0, 0.0};
    if (owner == nullptr || owner->body == nullptr) return w;
    const Vec3 p = data != nullptr
                       ? Vec3{data->radarPosition[0], data->radarPosition[1], data->radarPosition[2]}
                       : Vec3{0.0f, 0.0f, 0.0f};
    owner->body->bodyToWorldPoint(w, p);
    return w;
}

// Takes over the object that the linked radar follows. It must still be active and have a sensor
// part, as the later tests need one.
void GroundSensorControl::takeFromDataLink() {
    SensorTargetPart* source = sensorPartOf(dataLinkSource);
    if (source == nullptr) return;
    // A unit without search and track of its own depends on the source's track, so the source must
    // be fully tracking. With its own track radar an earlier hint is enough.
    if (mode != kSensorSearchAndTrack && source->getTrackState() != kTrackTracking) return;
    ObjInterface* obj = objectModuleState().obj;
    const ObjectHandle id = source->getTrackedObjectId();
    GameObject* found = id != kNoObject && obj != nullptr ? obj->objGetObject(id) : nullptr;
    if (found == nullptr || found->isActive() == 0 || sensorPartOf(found) == nullptr) return;
    contact = found;
    if (mode == kSensorSearchAndTrack) {
        // The link only points the way: the unit's own radar still has to build up its track from
        // 0.
        trackState = kTrackAcquiring;
        trackTimer = 0.0f;
    }
}

// Order matters: inactive objects are dropped before anything reads them, and the data link gets
// its turn before the sweep, which runs only without a contact.
void GroundSensorControl::step() {
    if (owner == nullptr || data == nullptr) return;
    // 1. Housekeeping.
    if (contact != nullptr && contact->isActive() == 0) contact = nullptr;
    const bool remote = isRemoteCopy();
    if (dataLinkSource != nullptr) {
        if (dataLinkSource->isActive() == 0) {
            dataLinkSource = nullptr;
            // In the visual or off mode the contact was tied to the link, so it goes with the
            // radar that supplied it.
            if (mode <= kSensorVisual) contact = nullptr;
        } else if (!remote && (contact == nullptr || mode <= kSensorVisual)) {
            // In the visual or off mode this runs each step to follow the source's choice; a radar
            // mode asks only while it has no contact.
            takeFromDataLink();
        }
    }
    // Remote copies stop here; they neither track nor sweep for themselves.
    if (remote || mode <= kSensorVisual || trackState == kTrackSilent) return;
    const float dt = owner->stepTime;
    // 2. The contact's track; 3. the sweep without one.
    if (mode == kSensorSearchAndTrack && contact != nullptr) {
        trackContact(dt);
    } else if (contact == nullptr) {
        // In search mode a contact found earlier holds off further sweeps until it is gone.
        searchTimer += dt;
        // Several elapsed periods still give a single sweep.
        if (timerPasses(searchTimer, data->searchTime) > 0) sweep();
    }
}

// Keeps or drops the contact for this step: first by its return, then by the track state, and last
// by checking whether something nearer distracts the radar.
void GroundSensorControl::trackContact(float dt) {
    const float s = radarReturnOf(contact);
    if (!(s > 0.0f)) {
        loseContact();
        return;
    }
    switch (trackState) {
    case kTrackAcquiring:
        // A return of 50 adds 0.5 per second, so a trackTime of 3 takes 6 seconds. A return of 250
        // counts as 100 and takes 3.
        trackTimer += std::fmin(kAcquisitionReturnLimit, s) * dt * kAcquisitionRate;
        if (trackTimer > data->trackTime) trackState = kTrackTracking;
        break;
    case kTrackTracking: {
        trackTimer += dt;
        const int32_t checks = timerPasses(trackTimer, kRadarCheckInterval);
        // Each elapsed interval is one chance to lose the target in the clutter, so the loss does
        // not depend on the step length.
        for (int32_t i = 0; i < checks; ++i)
            if (chancePercent(clutterPercent())) {
                loseContact();
                return;
            }
        break;
    }
    // A contact that the sweep found but whose acquisition did not start is still in the searching
    // state; it is dropped here and the sweeps resume.
    default: loseContact(); return;
    }
    // A nearer enemy may draw the radar off the contact (not while a missile of the unit flies).
    searchTimer += dt;
    const int32_t checks = timerPasses(searchTimer, kRadarCheckInterval);
    GroundUnitLinks* links = groundLinks(owner);
    const int32_t inFlight =
        links != nullptr && links->weapons != nullptr ? links->weapons->missilesInFlight : 0;
    for (int32_t i = 0; i < checks && inFlight == 0; ++i) {
        // The return serves as a percentage again: at 70 the radar ignores distractions in about
        // 70 of 100 checks.
        if (chancePercent(static_cast<int>(s))) continue;
        const ObjectModuleState& st = objectModuleState();
        // The weaker the return, the farther out something can distract: 40 with a trackRange of
        // 10000 gives 0.6 * 10000 * 0.5 = 3000. From a return of 100 upwards the distance is 0 or
        // less.
        const float distance = (1.0f - s * 0.01f) * data->trackRange * 0.5f;
        if (!(distance > data->minimumRange) || st.obj == nullptr || st.msn == nullptr) continue;
        const DVec3 radar = radarWorldPosition();
        ObjectQuery q{};
        q.kind = kQueryNearest;
        q.group = searchGroup(targetTypeOf(data));
        q.statusMask = static_cast<ObjectFlags>(st.msn->msnGetObjectEnemyAlignment(owner->object)) |
                       st.status.detected | st.status.identified;
        q.maxDistance = distance;
        q.position[0] = radar.x;
        q.position[1] = radar.y;
        q.position[2] = radar.z;
        const ObjectHandle nearest = st.obj->objFindObject(kNoObject, 1, &q);
        if (nearest != kNoObject && nearest != contactId()) {
            // The radar does not switch to the nearer object directly; it drops the contact and
            // leaves the choice to the next sweep.
            loseContact();
            return;
        }
    }
}

// Looks once through the group of possible targets and takes the nearest that radarSweepFilter
// accepted. The state falls back to searching first, so a sweep without a result leaves no old
// track behind.
void GroundSensorControl::sweep() {
    trackState = kTrackSearching;
    ObjectModuleState& s = objectModuleState();
    if (s.obj == nullptr || s.msn == nullptr || owner->object == nullptr) return;
    const ObjectFlags enemy = static_cast<ObjectFlags>(s.msn->msnGetObjectEnemyAlignment(owner->object));
    // Without an enemy alignment there is nobody to look for.
    if (enemy == 0) return;
    RadarSweep sweep{};
    sweep.self = owner->object->getObjectID();
    sweep.radar = radarWorldPosition();
    sweep.rangeSquared = static_cast<double>(data->searchRange) * data->searchRange;
    sweep.minimumSquared = static_cast<double>(data->minimumRange) * data->minimumRange;
    sweep.strength = data->searchStrength;
    sweep.minimumAlt = data->minimumAlt;
    sweep.targetType = targetTypeOf(data);
    ObjectQuery q{};
    q.kind = kQueryNextMatch;
    q.group = searchGroup(sweep.targetType);
    q.statusMask = enemy;
    q.filter = radarSweepFilter;
    // The record lives on the stack; the walk uses it during the call below and its result is read
    // right after.
    q.userValue = reinterpret_cast<intptr_t>(&sweep);
    s.obj->objFindObject(kNoObject, 1, &q);
    if (sweep.best == nullptr) return;
    contact = sweep.best;
    const ObjectFlags flags = contact->getObjectFlags();
    // The flag is set after the event is logged, so an object already marked as detected is not
    // reported again.
    if ((flags & s.status.detected) == 0) {
        SensorTargetPart* part = sensorPartOf(contact);
        logDetection(kEventRadarDetection, owner->object, contact,
                     part != nullptr ? targetPositionOf(part) : DVec3{0.0, 0.0, 0.0});
        contact->setObjectFlags(flags | s.status.detected);
    }
    if (mode == kSensorSearchAndTrack) {
        const float r = radarReturnOf(contact);
        // A weak return may fail to start the acquisition; trackContact then drops the contact in
        // the next step.
        if (r > 0.0f && chancePercent(static_cast<int>(r))) {
            trackState = kTrackAcquiring;
            trackTimer = 0.0f;
        }
    }
}

// Goes through the same tests as the sweep but with the track radar's range and strength and
// without chance. The result is either 0, for no usable return, or above 1, so callers need only
// test for more than 0.
float GroundSensorControl::radarReturnOf(GameObject* object) {
    SensorTargetPart* part = sensorPartOf(object);
    if (part == nullptr || data == nullptr) return 0.0f;
    const DVec3 radar = radarWorldPosition();
    const DVec3 p = targetPositionOf(part);
    const double d2 = squaredDistance(p, radar);
    const double range = data->trackRange;
    const double minimum = data->minimumRange;
    if (!(d2 < range * range) || !(d2 > minimum * minimum)) return 0.0f;
    const double at[3] = {radar.x, radar.y, radar.z};
    float r =
        radarReturnStrength(static_cast<float>(d2), part->getRadarCrossSection(at), data->trackStrength);
    if (!(r > 1.0f)) return 0.0f;
    if (targetTypeOf(data) == 1) r = radarLowAltitudeFactor(r, data->minimumAlt, object);
    if (part->isJammerOn()) r -= part->getDeceptiveJamming(at);
    if (!(r > 1.0f) || !inSight(radar, p)) return 0.0f;
    return r;
}

// Kept within 0 to 100: a share of 0.25 gives 25, and one that is not a number gives 0.
int32_t GroundSensorControl::clutterPercent() const {
    const float share = radarSignalState().clutterShare;
    if (!(share > 0.0f)) return 0;
    return share >= 1.0f ? 100 : static_cast<int32_t>(share * 100.0f);
}

// The signal falls with the square of the distance and reaches 0 at the search range: at half the
// range it is 1 - 0.25 = 0.75 of searchStrength. Points inside the minimum range or behind terrain
// get 0. The sensor's mode is not looked at.
float GroundSensorControl::radarSignalAt(const double point[3]) {
    if (data == nullptr || point == nullptr) return 0.0f;
    const DVec3 radar = radarWorldPosition();
    const DVec3 p{point[0], point[1], point[2]};
    const double d2 = squaredDistance(p, radar);
    const double range2 = static_cast<double>(data->searchRange) * data->searchRange;
    const double minimum2 = static_cast<double>(data->minimumRange) * data->minimumRange;
    if (!(d2 < range2) || !(d2 > minimum2) || !inSight(radar, p)) return 0.0f;
    return static_cast<float>((1.0 - d2 / range2) * data->searchStrength);
}

// Only kind 1 matters, and only from the object being acquired or tracked; the radar then has to
// find it again by a sweep.
void GroundSensorControl::notifyCountermeasure(ObjectHandle object, int32_t kind) {
    if (kind != 1 || contact == nullptr || object != contact->getObjectID()) return;
    if (trackState != kTrackAcquiring && trackState != kTrackTracking) return;
    loseContact();
}

// Sets mode, track state and contact directly, past the equipment tests and resets of setMode.
// Words other than 1 to 3 switch the sensor off. The timers keep their values.
void GroundSensorControl::applyTrackWord(int32_t word, GameObject* newContact) {
    switch (word) {
    case 1:
        mode = kSensorSearch;
        trackState = kTrackSearching;
        break;
    case 2:
        mode = kSensorSearchAndTrack;
        trackState = kTrackAcquiring;
        break;
    case 3:
        mode = kSensorSearchAndTrack;
        trackState = kTrackTracking;
        break;
    default:
        mode = kSensorOff;
        trackState = kTrackSilent;
        break;
    }
    contact = newContact;
}

// Judges one object by height, distance and damage, and gives its squared distance for comparing
// candidates. Terrain is left to the callers, and so is the check that data is not null.
bool GroundSensorControl::visualTest(GameObject* object, const DVec3& eye, float rangeSquared,
                                     float* distanceSquared) const {
    if (object == nullptr || owner == nullptr || object == owner->object) return false;
    SensorTargetPart* part = sensorPartOf(object);
    if (part == nullptr) return false;
    const ObjectStatusBits& status = objectModuleState().status;
    // The minimum height applies to objects in the air only; ground units skip it.
    if (status.air != 0 && (object->getObjectFlags() & status.air) != 0) {
        void* info = nullptr;
        object->getInterface(kInterfaceObjectInfo, &info);
        if (info != nullptr &&
            static_cast<ObjectInfo*>(info)->getFloatValue(kInfoHeightAboveGround) < data->visualMinimumAlt)
            return false;
    }
    const DVec3 p = targetPositionOf(part);
    float d2 = static_cast<float>(squaredDistance(p, eye));
    const float visible = part->getVisibleDistance();
    // The object must be within the sensor's range and within the distance at which it can itself
    // be seen; the smaller one decides.
    if (!(d2 < rangeSquared) || !(d2 < visible * visible)) return false;
    void* damage = nullptr;
    object->getInterface(kInterfaceDamage, &damage);
    if (damage != nullptr) {
        const int state = static_cast<DamagePart*>(damage)->getDamageState();
        if (state >= kDamageDestroyed) return false;
        // Four times the square is twice the distance: a disabled unit at 500 ranks like one at
        // 1000, so an intact one at 900 is preferred. The range test is already done, so it can
        // still be chosen.
        if (state == kDamageDisabled) d2 *= 4.0f;
    }
    *distanceSquared = d2;
    return true;
}

// Picks the nearest enemy in view as the contact, with disabled units ranked farther away. It
// needs a mode other than off and a sensor with sight.
void GroundSensorControl::visualSearch() {
    if (owner == nullptr || data == nullptr || mode == kSensorOff) return;
    // A contact held in a radar mode or alongside a data link is kept. One found by eye alone is
    // dropped and chosen afresh at each call, so a nearer enemy can take its place.
    if (contact != nullptr && (mode >= kSensorSearch || dataLinkSource != nullptr)) return;
    contact = nullptr;
    if (trackState > kTrackSearching) trackState = kTrackSearching;
    if ((data->flags & kDetectVisual) == 0) return;
    ObjectModuleState& s = objectModuleState();
    if (s.obj == nullptr || s.msn == nullptr || owner->object == nullptr || owner->body == nullptr) return;
    float range = data->visualRange;
    // Without night sight the range shrinks with the light, down to half at light level 0.
    if ((data->flags & kDetectNightSight) == 0) range *= groundModule().visualFactor;
    if (!(range > 0.0f)) return;
    const ObjectFlags enemy = static_cast<ObjectFlags>(s.msn->msnGetObjectEnemyAlignment(owner->object));
    if (enemy == 0) return;
    DVec3 eye;
    owner->body->bodyToWorldPoint(
        eye, Vec3{data->viewportPosition[0], data->viewportPosition[1], data->viewportPosition[2]});
    struct Walk {
        const GroundSensorControl* sensor;
        DVec3 eye;
        float rangeSquared;
        GameObject* best;
        float bestSquared;
    } walk{this, eye, range * range, nullptr, 0.0f};
    ObjectQuery q{};
    q.kind = kQueryNextMatch;
    // Type 1 looks among the aircraft and the rest among the ground units, whereas the radar
    // searches ground units for type 2 only.
    q.group = searchGroup(targetTypeOf(data) == 1 ? 1 : 2);
    q.statusMask = enemy;
    q.userValue = reinterpret_cast<intptr_t>(&walk);
    // The lambda captures nothing and reaches its state through the user value, in the same way as
    // the radar's filter. It returns 0 throughout, so the walk sees all candidates.
    q.filter = [](GameObject* object, intptr_t user) -> int {
        auto& w = *reinterpret_cast<Walk*>(user);
        float d2 = 0.0f;
        if (!w.sensor->visualTest(object, w.eye, w.rangeSquared, &d2)) return 0;
        // Done before the terrain query, so that only an object nearer than the best so far costs
        // one.
        if (w.best != nullptr && !(d2 < w.bestSquared)) return 0;
        SensorTargetPart* part = sensorPartOf(object);
        if (!inSight(w.eye, targetPositionOf(part))) return 0;
        w.best = object;
        w.bestSquared = d2;
        return 0;
    };
    s.obj->objFindObject(kNoObject, 1, &q);
    if (walk.best == nullptr) return;
    contact = walk.best;
    const ObjectFlags flags = contact->getObjectFlags();
    // An object the radar has already detected is still reported here once, when it is first
    // identified by eye; both flags are set afterwards.
    if ((flags & s.status.identified) == 0) {
        logDetection(kEventVisualDetection, owner->object, contact, targetPositionOf(sensorPartOf(contact)));
        contact->setObjectFlags(flags | s.status.detected | s.status.identified);
    }
}

// Says whether the weapons may engage the object. The contact passes at once if the radar is
// acquiring or tracking it or a data link exists. Anything else, including a contact found only by
// eye, has to be visible right now, with a free line over the terrain.
int GroundSensorControl::canEngage(GameObject* object) {
    if (object == nullptr) return 0;
    if (object == contact && (trackState > kTrackSearching || dataLinkSource != nullptr)) return 1;
    if (data == nullptr || owner == nullptr || owner->body == nullptr || (data->flags & kDetectVisual) == 0)
        return 0;
    float range = data->visualRange;
    if ((data->flags & kDetectNightSight) == 0) range *= groundModule().visualFactor;
    if (!(range > 0.0f)) return 0;
    DVec3 eye;
    owner->body->bodyToWorldPoint(
        eye, Vec3{data->viewportPosition[0], data->viewportPosition[1], data->viewportPosition[2]});
    float d2 = 0.0f;
    if (!visualTest(object, eye, range * range, &d2)) return 0;
    return inSight(eye, targetPositionOf(sensorPartOf(object))) ? 1 : 0;
}
