// The aircraft's radar and eye search: modes, the avionics mirror of the player's aircraft, search
// sweeps over the hostile aircraft, acquisition and lock, and the eye search.
#include <cmath>

#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/damage_model.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/radar_signal.h"
#include "objects/rigid_body.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"
#include "support/vector_math.h"

namespace {

// A low target's return falls in proportion to its height below this (m).
constexpr float kLowAltitudeThreshold = 1000.0f;
// Lock progress: 0.01 per unit of return per second, the return counted at most 100.
constexpr float kLockRate = 0.01f;
constexpr float kLockReturnLimit = 100.0f;

SensorTargetPart* sensorPartOf(GameObject* object) {
    void* part = nullptr;
    if (object == nullptr || object->getInterface(kInterfaceSensorTarget, &part) == 0) return nullptr;
    return static_cast<SensorTargetPart*>(part);
}

DVec3 ownPosition(const ObjectState* owner) {
    return owner != nullptr && owner->body != nullptr ? owner->body->position : DVec3{0.0, 0.0, 0.0};
}

double squaredLength(const DVec3& d) { return d.x * d.x + d.y * d.y + d.z * d.z; }

// A whole percentage for a chance roll; returns are limited, but jamming may leave any value.
int percentOf(float s) {
    // The negated test also turns a NaN into 0, and the cap below keeps the conversion to int in
    // range even for an infinite value.
    if (!(s > 0.0f)) return 0;
    return static_cast<int>(std::fmin(s, 1000.0f));
}

// Without WLD everything counts as in sight, the opposite of the AI's enemy search, which then
// takes nobody.
bool lineOfSight(const DVec3& target, const DVec3& own) {
    WldInterface* wld = objectModuleState().wld;
    if (wld == nullptr) return true;
    const double a[3] = {target.x, target.y, target.z};
    const double b[3] = {own.x, own.y, own.z};
    return wld->wldTerrainQuery(a, b) == 1;
}

// In front, strictly inside the azimuth and elevation limits, and in sight over the terrain.
bool bodyFrameTest(const RigidBody& body, const DetectSystemData& detect, const DVec3& target) {
    // The difference is taken in doubles before narrowing to float, so large world coordinates do
    // not cost precision in the relative vector.
    const DVec3 d{target.x - body.position.x, target.y - body.position.y, target.z - body.position.z};
    Vec3 b{};
    body.worldToBodyVector(b,
                           Vec3{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)});
    // The body's y axis points forward. Past this test both angles lie within 90 degrees of the
    // nose: a target 1000 ahead and 1000 to the side is at 0.785 rad and needs a larger azimuth
    // limit.
    if (!(b.y > 0.0f)) return false;
    if (!(std::fabs(std::atan2(b.x, b.y)) < detect.azimuthLimit)) return false;
    if (!(std::fabs(std::atan2(b.z, b.y)) < detect.elevationLimit)) return false;
    return lineOfSight(target, body.position);
}

// The found object is read without a test, so callers must pass a real one; both scans check their
// contact first.
void logContact(int32_t kind, GameObject* own, GameObject* found) {
    MsnInterface* msn = objectModuleState().msn;
    if (msn == nullptr || own == nullptr) return;
    MissionEvent event{};
    event.kind = kind;
    event.count = 1;
    event.object = own->getObjectID();
    event.other = found->getObjectID();
    event.mergeFlag = 0;
    msn->msnLogEvent(&event);
}

// The two scan records, filled before an object query and read by its filter. Scans never run
// inside one another.
struct ScanRecord {
    ObjectHandle self;
    ObjectHandle excluded;  // eye search only
    ObjectHandle best;
    // Has meaning only once best is set. The eye search stores a weighted value here, not always
    // the true squared distance.
    double bestSquared;
    double rangeSquared;  // radar sweep only
    // Body and detect are borrowed from the sensor that started the scan and are read only while
    // its query runs.
    const RigidBody* body;
    const DetectSystemData* detect;
};
ScanRecord g_radarScan{};
ScanRecord g_visualScan{};

// Judges one candidate of a radar sweep. It returns 0 on every path so that the query goes on
// through the group; the nearest detected object is left in the record that the query passes as
// its user value.
int radarScanFilter(GameObject* candidate, intptr_t user) {
    ScanRecord& scan = *reinterpret_cast<ScanRecord*>(user);
    SensorTargetPart* part = sensorPartOf(candidate);
    // A null candidate has already become a null part, so the identity is read only from a real
    // object.
    if (part == nullptr || candidate->getObjectID() == scan.self) return 0;
    double p[3] = {0.0, 0.0, 0.0};
    part->getTargetPosition(p);
    const DVec3& own = scan.body->position;
    const DVec3 d{p[0] - own.x, p[1] - own.y, p[2] - own.z};
    const double d2 = squaredLength(d);
    if (!(d2 < scan.rangeSquared)) return 0;
    const double at[3] = {own.x, own.y, own.z};
    float s = radarReturnStrength(static_cast<float>(d2), part->getRadarCrossSection(at),
                                  scan.detect->searchStrength);
    if (!(s > 1.0f)) return 0;
    // Only a target below the own aircraft is weakened, and only when the radar lacks the Doppler
    // look-down flag.
    if (d.z < 0.0 && (scan.detect->radarFlags & kRadarDopplerLookdown) == 0)
        s = radarLowAltitudeFactor(s, kLowAltitudeThreshold, candidate);
    // Noise jamming works against the sweep; radarTrackSignal subtracts the deceptive kind
    // instead.
    if (part->isJammerOn() == 1) s -= part->getNoiseJamming(at);
    // The strength left after height and jamming is the chance of detection: 40.7 is rolled as 40
    // percent. A target can therefore be missed in one sweep and found in the next.
    if (!(s > 1.0f) || chancePercent(percentOf(s)) == 0) return 0;
    const DVec3 target{p[0], p[1], p[2]};
    if (!bodyFrameTest(*scan.body, *scan.detect, target)) return 0;
    // On equal distances the earlier candidate stays.
    if (scan.best == kNoObject || d2 < scan.bestSquared) {
        scan.best = candidate->getObjectID();
        scan.bestSquared = d2;
    }
    // Each candidate that passes is told it is illuminated, not just the nearest one, so this must
    // stay outside the comparison above.
    part->notifyRadarIllumination(scan.self, 1);
    return 0;
}

// Judges one candidate of the eye search. There is no chance roll and no view limit: visible
// distance, damage and terrain decide, and the nearest by weighted distance is left in the record.
int visualScanFilter(GameObject* candidate, intptr_t user) {
    ScanRecord& scan = *reinterpret_cast<ScanRecord*>(user);
    const ObjectHandle id = candidate->getObjectID();
    if (id == scan.self || id == scan.excluded) return 0;
    SensorTargetPart* part = sensorPartOf(candidate);
    if (part == nullptr) return 0;
    double p[3] = {0.0, 0.0, 0.0};
    part->getSensorPoint(p);
    const DVec3& own = scan.body->position;
    const DVec3 d{p[0] - own.x, p[1] - own.y, p[2] - own.z};
    double q = squaredLength(d);
    const double visible = part->getVisibleDistance();
    if (!(q < visible * visible)) return 0;
    void* damage = nullptr;
    // An object without a damage part cannot be picked by eye, whereas the radar sweep does not
    // ask for one.
    if (candidate->getInterface(kInterfaceDamage, &damage) == 0 || damage == nullptr) return 0;
    const int state = static_cast<DamagePart*>(damage)->getDamageState();
    if (state >= kDamageDestroyed) return 0;
    // Four times the square is twice the distance: a disabled object at 1000 ranks as if at 2000,
    // so an intact one at 1900 is preferred. The weighting follows the visibility test, so it does
    // not shorten the range at which the object is seen.
    if (state == kDamageDisabled) q *= 4.0;
    // Tested before the terrain query, so that the query runs only for a candidate that would
    // become the best.
    if (scan.best != kNoObject && !(q < scan.bestSquared)) return 0;
    if (!lineOfSight(DVec3{p[0], p[1], p[2]}, own)) return 0;
    scan.best = id;
    scan.bestSquared = q;
    return 0;
}

}  // namespace

// Gives the strength of this radar's search beam at a point, without any target properties such as
// cross-section or jamming. It is 0 outside the range, the angular limits or the line of sight.
float radarSearchSignal(const AircraftSensorState* sensor, const double point[3]) {
    if (sensor == nullptr || sensor->detect == nullptr || sensor->owner == nullptr ||
        sensor->owner->body == nullptr)
        return 0.0f;
    const DetectSystemData& detect = *sensor->detect;
    const RigidBody& body = *sensor->owner->body;
    const DVec3 d{point[0] - body.position.x, point[1] - body.position.y, point[2] - body.position.z};
    const double d2 = squaredLength(d);
    const double range2 = static_cast<double>(detect.searchRange) * detect.searchRange;
    if (!(d2 < range2)) return 0.0f;
    if (!bodyFrameTest(body, detect, DVec3{point[0], point[1], point[2]})) return 0.0f;
    // Falls linearly with the squared distance: at half the range the ratio is 0.25 and three
    // quarters of the search strength remain, and at the range limit it reaches 0.
    return static_cast<float>((1.0 - d2 / range2) * detect.searchStrength);
}

// Does not look at the track state, unlike radarGetSignalAt, which gives 0 while the radar is not
// searching or tracking.
float AircraftSensorState::sensorSearchSignal(const DVec3& point) {
    const double p[3] = {point.x, point.y, point.z};
    return radarSearchSignal(this, p);
}

// Puts the sensor in its not-started state; radarStep leaves a local AI aircraft's radar idle
// until a mode is set. The owner and the detection data are kept as pointers, so both must outlive
// the sensor's use of them.
void AircraftSensorState::radarInit(ObjectState* state, const DetectSystemData* data) {
    owner = state;
    detect = data;
    mode = kSensorModeNotStarted;
    trackState = kSensorTrackNone;
    visualContact = 0;
    lockProgress = 0.0f;
    contact = nullptr;
    excludedId = kNoObject;
    // The random start spreads the sweeps of aircraft created together over different steps.
    searchTimer = data != nullptr ? randomFloat(data->searchTime) : 0.0f;
    // A NaN would survive every addition and fail each comparison with the sweep time, so no sweep
    // would ever start.
    if (!std::isfinite(searchTimer)) searchTimer = 0.0f;
}

bool AircraftSensorState::hasAirIntercept() const {
    return detect != nullptr && (detect->radarFlags & kRadarAirIntercept) != 0;
}

// While the remote status bit is 0, meaning none is assigned, every aircraft counts as local.
bool AircraftSensorState::isRemote() const {
    const ObjectFlags remote = objectModuleState().status.remoteObject;
    return owner != nullptr && owner->object != nullptr && remote != 0 &&
           (owner->object->getObjectFlags() & remote) != 0;
}

ObjectHandle AircraftSensorState::contactId() const {
    return contact != nullptr ? contact->getObjectID() : kNoObject;
}

void AircraftSensorState::radarSetMode(int32_t requested) {
    int32_t m = requested;
    // A radar without air intercept falls back to standby here. This precedes the comparison with
    // the current mode, so repeating such a request changes nothing.
    if (m >= kSensorModeSearch && m <= kSensorModeTrack && !hasAirIntercept()) m = kSensorModeStandby;
    if (m == mode) return;
    switch (m) {
    case kSensorModeStandby:
    case kSensorModeGroundMap:
        // The contact itself is kept in these two modes; only the tracking state and the lock
        // progress are cleared.
        trackState = kSensorTrackNone;
        lockProgress = 0.0f;
        break;
    case kSensorModeSearch: trackState = kSensorTrackSearching; break;
    case kSensorModeAcquisition:
    case kSensorModeTrack:
        // A state already acquired or locked survives a change between acquisition and track; only
        // an idle radar is moved on to searching.
        if (trackState == kSensorTrackNone) trackState = kSensorTrackSearching;
        break;
    default:
        // Reached for the not-started mode and for unknown values, which are still stored as the
        // mode below.
        contact = nullptr;
        trackState = kSensorTrackNone;
        lockProgress = 0.0f;
        break;
    }
    mode = m;
}

// Sets the track state and the mode that goes with it, the reverse of radarSetMode. Acquired and
// locked keep the present contact, so the caller must have one in place; the other states clear
// it. The lock progress is not touched.
void AircraftSensorState::radarSetTrackState(int32_t state) {
    switch (state) {
    case kSensorTrackSearching:
        mode = kSensorModeSearch;
        trackState = kSensorTrackSearching;
        contact = nullptr;
        visualContact = 1;
        break;
    case kSensorTrackAcquired:
        mode = kSensorModeAcquisition;
        trackState = kSensorTrackAcquired;
        visualContact = 0;
        break;
    case kSensorTrackLocked:
        mode = kSensorModeTrack;
        trackState = kSensorTrackLocked;
        visualContact = 0;
        break;
    default:
        mode = kSensorModeStandby;
        trackState = kSensorTrackNone;
        contact = nullptr;
        visualContact = 1;
        break;
    }
}

int32_t AircraftSensorState::radarGetTrackState() const {
    return trackState >= kSensorTrackSearching && trackState <= kSensorTrackLocked ? trackState : 0;
}

float AircraftSensorState::radarGetSignalAt(const double point[3]) {
    return trackState > 0 ? radarSearchSignal(this, point) : 0.0f;
}

// Measures the return of one object with the tracking range and strength, without a chance roll.
// The result is either 0, meaning it cannot be tracked, or a value above 1. A null object gives 0,
// which sweep relies on when its contact could not be resolved.
float AircraftSensorState::radarTrackSignal(GameObject* object) {
    SensorTargetPart* part = sensorPartOf(object);
    if (part == nullptr || detect == nullptr || owner == nullptr || owner->body == nullptr) return 0.0f;
    double p[3] = {0.0, 0.0, 0.0};
    part->getTargetPosition(p);
    const DVec3 own = ownPosition(owner);
    const DVec3 d{p[0] - own.x, p[1] - own.y, p[2] - own.z};
    const double d2 = squaredLength(d);
    if (!(d2 < static_cast<double>(detect->trackRange) * detect->trackRange)) return 0.0f;
    const double at[3] = {own.x, own.y, own.z};
    float s =
        radarReturnStrength(static_cast<float>(d2), part->getRadarCrossSection(at), detect->trackStrength);
    if (!(s > 1.0f)) return 0.0f;
    if (d.z < 0.0 && (detect->radarFlags & kRadarDopplerLookdown) == 0)
        s = radarLowAltitudeFactor(s, kLowAltitudeThreshold, object);
    if (part->isJammerOn() == 1) s -= part->getDeceptiveJamming(at);
    if (!(s > 1.0f)) return 0.0f;
    if (!bodyFrameTest(*owner->body, *detect, DVec3{p[0], p[1], p[2]})) return 0.0f;
    return s;
}

// The mode is left alone, so a radar in acquisition or track goes on sweeping and can acquire
// again by itself.
void AircraftSensorState::dropContact() {
    contact = nullptr;
    trackState = kSensorTrackSearching;
    lockProgress = 0.0f;
}

void AircraftSensorState::mirrorAvionics() {
    AvnInterface* avn = aircraftModule().avn;
    if (avn == nullptr) return;
    // Also serves as the fallback for acquisition and track when the avionics report no target or
    // an inactive one, so that no dead contact is held.
    const auto searching = [this] {
        mode = kSensorModeSearch;
        trackState = kSensorTrackSearching;
        contact = nullptr;
        visualContact = 1;
    };
    switch (avn->avnGetRadarMode()) {
    case kRadarSearch:
    case kRadarBoresight: searching(); break;
    case kRadarAcquisition:
    case kRadarTrack: {
        GameObject* target = nullptr;
        avn->avnGetTargetObject(&target);
        if (target == nullptr || target->isActive() == 0) {
            searching();
            break;
        }
        const bool track = avn->avnGetRadarMode() == kRadarTrack;
        contact = target;
        mode = track ? kSensorModeTrack : kSensorModeAcquisition;
        trackState = track ? kSensorTrackLocked : kSensorTrackAcquired;
        visualContact = 0;
        break;
    }
    case kRadarGroundMap:
        mode = kSensorModeGroundMap;
        trackState = kSensorTrackNone;
        contact = nullptr;
        visualContact = 1;
        break;
    default:
        mode = kSensorModeStandby;
        trackState = kSensorTrackNone;
        contact = nullptr;
        visualContact = 1;
        break;
    }
}

// Advances the radar by one step. The player's aircraft copies the avionics, a remote or idle one
// does nothing, one holding a contact in acquisition or track measures it, and the rest run the
// timer towards the next sweep.
void AircraftSensorState::radarStep() {
    if (owner == nullptr || detect == nullptr) return;
    // 1.
    if (contact != nullptr && contact->isActive() == 0) contact = nullptr;
    // 2.
    if ((owner->stateBits & kStatePlayerControl) != 0) {
        // The avionics decide the player's radar state, so neither sweeps nor lock progress are
        // computed here.
        mirrorAvionics();
        return;
    }
    // 3.
    if (isRemote() || mode <= kSensorModeStandby || trackState == kSensorTrackNone) return;
    // 4.
    if (contact != nullptr && (mode == kSensorModeAcquisition || mode == kSensorModeTrack)) {
        const float s = radarTrackSignal(contact);
        if (!(s > 0.0f)) {
            dropContact();
            return;
        }
        visualContact = 0;
        if (mode == kSensorModeTrack && trackState != kSensorTrackLocked) {
            // A return of 100 or more adds 1 per second, so the lock comes once trackTime seconds
            // have passed; a return of 25 takes four times as long. Progress grows only in track
            // mode, and acquisition alone never locks.
            lockProgress += std::fmin(kLockReturnLimit, s) * owner->stepTime * kLockRate;
            if (lockProgress > detect->trackTime) trackState = kSensorTrackLocked;
        }
        return;
    }
    // 5.
    searchTimer += owner->stepTime;
    if (!std::isfinite(searchTimer)) searchTimer = 0.0f;
    // Nothing is scanned until the timer exceeds the sweep time, so detection chances are rolled
    // once per sweep and not once per step.
    if (!(searchTimer > detect->searchTime)) return;
    sweep();
}

void AircraftSensorState::sweep() {
    // 6.
    searchTimer -= detect->searchTime;
    // With a sweep time of 2, a timer of 2.1 carries 0.1 over to the next sweep, while 5 leaves 3
    // and is reset. Otherwise sweeps would follow in consecutive steps to catch up.
    if (searchTimer > detect->searchTime) searchTimer = 0.0f;  // a step far longer than a sweep
    trackState = kSensorTrackSearching;
    ObjectModuleState& s = objectModuleState();
    if (s.obj == nullptr || s.msn == nullptr || owner->object == nullptr || owner->body == nullptr) return;
    // A fresh record removes the previous sweep's result, which could otherwise pass for a new
    // contact or belong to another aircraft.
    g_radarScan = ScanRecord{};
    g_radarScan.self = owner->object->getObjectID();
    g_radarScan.excluded = kNoObject;
    g_radarScan.best = kNoObject;
    g_radarScan.bestSquared = 0.0;
    g_radarScan.rangeSquared = static_cast<double>(detect->searchRange) * detect->searchRange;
    g_radarScan.body = owner->body;
    g_radarScan.detect = detect;
    ObjectQuery q{};
    q.kind = kQueryNextMatch;
    q.group = s.aircraftGroup;
    q.statusMask = static_cast<ObjectFlags>(s.msn->msnGetObjectEnemyAlignment(owner->object));
    q.filter = radarScanFilter;
    q.userValue = reinterpret_cast<intptr_t>(&g_radarScan);
    s.obj->objFindObject(kNoObject, 1, &q);
    // 7.
    if (g_radarScan.best == kNoObject) return;
    contact = s.obj->objGetObject(g_radarScan.best);
    if (contact != nullptr) {
        const ObjectFlags flags = contact->getObjectFlags();
        // The bit is kept on the target, not on this sensor, so the contact is logged only while
        // no one has marked the object yet.
        if ((flags & s.status.detected) == 0) {
            logContact(kEventRadarContact, owner->object, contact);
            contact->setObjectFlags(flags | s.status.detected);
        }
    }
    // 8.
    if (mode == kSensorModeAcquisition || mode == kSensorModeTrack) {
        const float signal = radarTrackSignal(contact);
        // Acquiring needs a second roll, on the tracking return. If it fails, the contact stays
        // and radarStep measures it from the next step on.
        if (signal > 0.0f && chancePercent(percentOf(signal)) != 0) {
            lockProgress = 0.0f;
            visualContact = 0;
            trackState = kSensorTrackAcquired;
            return;
        }
    }
    // 9.
    visualContact = 0;
}

// Looks for a hostile object by eye when the radar holds no contact, or in standby even when one
// is held. The old contact is dropped before the scan, so finding nothing leaves the sensor
// without one.
void AircraftSensorState::visualScan() {
    // 1.
    if (owner == nullptr || owner->object == nullptr || owner->body == nullptr) return;
    if (isRemote() || mode == kSensorModeNotStarted) return;
    if (contact != nullptr && mode != kSensorModeStandby) return;
    // 2.
    contact = nullptr;
    ObjectModuleState& s = objectModuleState();
    if (s.obj == nullptr || s.msn == nullptr) return;
    g_visualScan = ScanRecord{};
    g_visualScan.self = owner->object->getObjectID();
    // Lets the owner of the sensor keep one object out of the eye search; radarInit sets it to
    // none.
    g_visualScan.excluded = excludedId;
    g_visualScan.best = kNoObject;
    g_visualScan.bestSquared = 0.0;
    g_visualScan.body = owner->body;
    g_visualScan.detect = detect;
    // 3.
    ObjectQuery q{};
    q.kind = kQueryNextMatch;
    // In ground-map mode the eyes look for ground objects, otherwise for aircraft.
    q.group = mode == kSensorModeGroundMap ? s.landfixtureGroup : s.aircraftGroup;
    q.statusMask = static_cast<ObjectFlags>(s.msn->msnGetObjectEnemyAlignment(owner->object));
    q.filter = visualScanFilter;
    q.userValue = reinterpret_cast<intptr_t>(&g_visualScan);
    s.obj->objFindObject(kNoObject, 1, &q);
    // 4.
    if (g_visualScan.best == kNoObject) return;
    contact = s.obj->objGetObject(g_visualScan.best);
    if (contact != nullptr) {
        const ObjectFlags flags = contact->getObjectFlags();
        if ((flags & s.status.identified) == 0) {
            logContact(kEventVisualContact, owner->object, contact);
            // Identifying an object by eye also marks it detected, so a later radar sweep does not
            // log it as a new radar contact.
            contact->setObjectFlags(flags | s.status.detected | s.status.identified);
        }
    }
    // Tells a contact found by eye from a radar one, for which sweep and radarStep set 0.
    visualContact = 1;
}
