// The air-to-air work of the radar: the beams over the aircraft group, the contact ring and its
// ageing, the acquisition cursor, the boresight capture, gradual lock-on and tracking.
#include <cmath>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/Avionics/radar_common.h"
#include "avionics/shared/avionics_services.h"
#include "objects/module_state.h"
#include "objects/radar_signal.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"

namespace {

using radarcommon::kFixedSignal;
using radarcommon::kSignalModelOption;
using radarcommon::motionOf;
constexpr int32_t kSearchIllumination = 1;
constexpr float kMaximumLockRate = 2.0f;  // acquisition progress per second

// The pointer starts as null and both callers, visitAircraft and trackSignal, test the result
// before use, so an object that yields no sensor part is passed over or counts as a lost signal.
SensorTargetPart* sensorTargetOf(GameObject* object) {
    void* part = nullptr;
    object->getInterface(kInterfaceSensorTarget, &part);
    return static_cast<SensorTargetPart*>(part);
}

// Body-frame vector (right, forward, up) of a world vector.
Vec3 toBody(const Matrix3& m, const Vec3& d) {
    return Vec3{vecDot(m.right, d), vecDot(m.forward, d), vecDot(m.up, d)};
}

// The subtraction runs in double and only the difference is narrowed. At a coordinate of 50000 a
// float resolves only about 0.004, so narrowing the positions first would put that rounding into
// every offset.
Vec3 offsetOf(const double from[3], const double to[3]) {
    return Vec3{static_cast<float>(to[0] - from[0]), static_cast<float>(to[1] - from[1]),
                static_cast<float>(to[2] - from[2])};
}

// The fade of a symbol's intensity over dt; a fade time of 0 or below puts it out at once.
void fadeIntensity(float& intensity, float dt, float fadeTime) {
    if (!(fadeTime > 0.0f)) {
        intensity = 0.0f;
        return;
    }
    // The fade time is what an intensity of 1 needs to reach 0. With dt 0.05 and a fade time of 2
    // each step takes off 0.025, about 40 steps in all; the last one is cut at 0 and never goes
    // negative.
    const float fade = dt / fadeTime;
    intensity = intensity < fade ? 0.0f : intensity - fade;
}

// A nonzero terrain answer means the line between the two points is clear. Without a world service
// every line counts as clear, so detection still works there.
bool lineOfSight(const double a[3], const double b[3]) {
    WldInterface* wld = avionicsServices().wld;
    return wld == nullptr || wld->wldTerrainQuery(a, b) != 0;
}

// Bridges the object manager's plain callback to the member function. The integer carries the
// address of the query that visitAircraftGroup fills, so that query must stay alive for the whole
// walk; it is a member, not a local.
int visitFilter(GameObject* object, intptr_t userValue) {
    const auto* query = reinterpret_cast<const RadarBeamQuery*>(userValue);
    query->radar->visitAircraft(object, *query);
    return 0;  // every aircraft is seen: the walk goes on
}

}  // namespace

float RadarAvionics::signalFor(float distanceSquared, float signature, float power) const {
    return radarReturnStrength(distanceSquared, signature, power);
}

// --- Beams

void RadarAvionics::visitAircraftGroup(const Vec3& direction, float cosine, float power) {
    const AvionicsServices& s = avionicsServices();
    // Stored ahead of the early return, so the last beam width is up to date even when there is no
    // object service or no aircraft group to walk.
    lastBeamCosine_ = cosine;
    if (s.obj == nullptr || s.aircraftGroup < 0) return;
    RadarBeamQuery& q = airQuery_;
    q.radar = this;
    q.ownerId = ownerId_;
    q.rangeSquared = currentRange_ * currentRange_;
    // A range of zero, or one so small that the reciprocal overflows, stores 0 instead of
    // infinity. A range of 1e-20, for example, squares to about 1e-40, whose reciprocal no float
    // can hold.
    q.inverseRangeSquared =
        q.rangeSquared > 0.0f && std::isfinite(1.0f / q.rangeSquared) ? 1.0f / q.rangeSquared : 0.0f;
    q.beamCosine = cosine;
    q.power = power;
    q.radarPosition[0] = radarPosition_.x;
    q.radarPosition[1] = radarPosition_.y;
    q.radarPosition[2] = radarPosition_.z;
    q.direction = direction;
    q.data = &data_;
    ObjectQuery query{};
    query.kind = kQueryNextMatch;
    query.group = s.aircraftGroup;
    query.filter = visitFilter;
    query.userValue = reinterpret_cast<intptr_t>(&q);
    s.obj->objFindObject(0, 1, &query);
}

// Runs for each object of the group walk. The tests go from cheap to costly, with the terrain
// query last, and only an aircraft that passes them all becomes a contact and is told that it is
// illuminated. The owner is skipped by its id, so the radar never finds its own aircraft.
void RadarAvionics::visitAircraft(GameObject* object, const RadarBeamQuery& q) {
    if (!object->isActive() || object->getObjectID() == q.ownerId) return;
    SensorTargetPart* target = sensorTargetOf(object);
    if (target == nullptr) return;
    double position[3];
    target->getTargetPosition(position);
    const Vec3 d = offsetOf(q.radarPosition, position);
    const float distanceSquared = vecLengthSquared(d);
    // Written as a negated comparison so that a NaN distance is rejected too. A current range of 0
    // lets nothing through.
    if (!(distanceSquared < q.rangeSquared)) return;
    float signal = kFixedSignal;
    if (avionicsServices().avionicsOption == kSignalModelOption)
        signal = signalFor(distanceSquared, target->getRadarCrossSection(q.radarPosition), q.power);
    // The low-altitude factor applies only to targets below the radar, and only when the data sets
    // a positive minimum altitude. It comes before the threshold test, so a low target can drop
    // out because of it.
    if (q.data->minAltitude > 0.0f && d.z < 0.0f)
        signal = radarLowAltitudeFactor(signal, q.data->minAltitude, object);
    if (signal < q.data->minReturn) return;
    const float distance = std::sqrt(distanceSquared);
    Vec3 u = d;
    // Within 1 m the offset stays as it is, which avoids a division by zero. Its length is then at
    // most 1, so the dot product below can only be smaller than that of a unit vector.
    if (distance > 1.0f) u = Vec3{d.x / distance, d.y / distance, d.z / distance};
    if (vecDot(u, q.direction) < q.beamCosine) return;
    if (!lineOfSight(position, q.radarPosition)) return;
    addContact(object, d, distance, signal);
    target->notifyRadarIllumination(q.ownerId, kSearchIllumination);
}

// Refreshes the object's active contact if the ring holds one, else takes a new slot, so an object
// never has two active contacts. The ring runs from contactStart_ over contactCount_ slots, and
// the mask wraps the index correctly only while kRadarContactSlots is a power of two.
void RadarAvionics::addContact(GameObject* object, const Vec3& offset, float distance, float signal) {
    const ObjectHandle id = object->getObjectID();
    int32_t slot = -1;
    for (int32_t k = 0; k < contactCount_; ++k) {
        const int32_t i = (contactStart_ + k) & (kRadarContactSlots - 1);
        if (contacts_[i].active && contacts_[i].objectId == id) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        if (contactCount_ < kRadarContactSlots) {
            slot = (contactStart_ + contactCount_) & (kRadarContactSlots - 1);
            ++contactCount_;
        } else {
            // The ring is full: the slot at its start is overwritten and the start moves on by
            // one, which makes the reused slot the last in order. The count stays at its maximum.
            slot = contactStart_;
            contactStart_ = (contactStart_ + 1) & (kRadarContactSlots - 1);
        }
    }
    RadarContact& c = contacts_[slot];
    c.active = 1;
    c.memoryTimer = data_.searchTargetTime;
    c.range = distance;
    const Vec3 b = toBody(orientation_, offset);
    c.azimuth = std::atan2(b.x, b.y);
    c.intensity = signal * 0.01f;
    // The selected contact has a new position, so the cursor must travel to it again. If the slot
    // now goes to another object, the selection is dropped instead. This has to happen before
    // c.objectId is overwritten below, since the old id is what tells the two cases apart.
    if (slot == selected_) {
        cursorOnContact_ = 0;
        if (c.objectId != id) selected_ = -1;
    }
    c.objectId = id;

    avionicsMarkDetected(object, ownerId_);
}

// --- Search

void RadarAvionics::ageContacts(float dt) {
    ObjInterface* obj = avionicsServices().obj;
    const float fadeTime = mode_ < kRadarGroundMap ? display_.targetFadeTime : display_.groundReturnFadeTime;
    // The walk keeps the start it had on entry, because contactStart_ can move inside the loop and
    // would otherwise shift the index and skip slots.
    const int32_t first = contactStart_;
    for (int32_t k = 0; k < contactCount_; ++k) {
        const int32_t i = (first + k) & (kRadarContactSlots - 1);
        RadarContact& c = contacts_[i];
        if (c.active) {
            GameObject* object = obj != nullptr ? obj->objGetObject(c.objectId) : nullptr;
            // An object that is gone or inactive has its memory cut to 0, so for any dt above 0
            // the contact expires in this same step.
            if (object == nullptr || !object->isActive()) c.memoryTimer = 0.0f;
            if (c.memoryTimer < dt) {
                c.active = 0;
                c.objectId = kNoObject;
                if (selected_ == i) {
                    selected_ = -1;
                    cursorOnContact_ = 0;
                }
            } else {
                c.memoryTimer -= dt;
            }
        }
        // Runs for inactive slots as well, so a symbol goes on fading after its contact has been
        // forgotten.
        fadeIntensity(c.intensity, dt, fadeTime);
        if (!c.active && c.intensity <= 0.0f && i == contactStart_)
            contactStart_ = (contactStart_ + 1) & (kRadarContactSlots - 1);
    }
}

// Cursor coordinates run from 0 to 1, with x from the left to the right end of the arc and y 0 at
// the full current range. A contact at azimuth 0.25 in a half arc of 0.5, at 15000 m of 20000 m,
// gives the goal (0.75, 0.25). Once on the contact the cursor rests until addContact refreshes it.
void RadarAvionics::moveCursor(float dt) {
    if (cursorOnContact_ || !lockAllowed_) return;
    float goalX, goalY;
    bool toContact = false;
    if (selected_ >= 0 && selected_ < kRadarContactSlots && contacts_[selected_].active) {
        const RadarContact& c = contacts_[selected_];
        const float half = halfArc_;
        // Without an arc there is no width to place the contact in: the edge on its side, or the middle.
        if (half > 0.0f)
            goalX = mathClamp(0.0f, 1.0f, (c.azimuth + half) / (2.0f * half));
        else
            goalX = c.azimuth < 0.0f ? 0.0f : (c.azimuth > 0.0f ? 1.0f : 0.5f);
        goalY = currentRange_ > 0.0f ? mathClamp(0.0f, 1.0f, 1.0f - c.range / currentRange_) : 0.0f;
        cursorIdle_ = 0.0f;
        toContact = true;
    } else {
        // With no contact selected the cursor waits where it is, and heads for its reset position
        // only after more than searchTargetTime without one.
        cursorIdle_ += dt;
        if (!(cursorIdle_ > data_.searchTargetTime)) return;
        goalX = data_.acquisitionResetX;
        goalY = data_.acquisitionResetY;
        cursorOnContact_ = 0;
    }
    const float v = dt * data_.acquisitionSymbolSpeed;
    // The axis with the longer way to go moves by v and the other in proportion, so both arrive
    // together: with 0.4 and 0.2 to go and v 0.1, the step is 0.1 and 0.05. The test for m == 0
    // prevents 0 / 0 when the symbol speed or dt is 0.
    const float m = mathMax(std::fabs(goalX - cursorX_), std::fabs(goalY - cursorY_));
    if (m < v || m == 0.0f) {
        cursorX_ = goalX;
        cursorY_ = goalY;
        if (toContact) cursorOnContact_ = 1;
        return;
    }
    cursorX_ += (goalX - cursorX_) * v / m;
    cursorY_ += (goalY - cursorY_) * v / m;
}

// Swings the beam between the two ends of the arc and changes bar at each end. An overshoot is cut
// to the end, not carried into the way back. The bars run up and down: four bars give 0, 1, 2, 3,
// 2, 1, 0.
void RadarAvionics::sweep(float dt) {
    const RadarScanPattern& p = data_.patterns[pattern_];
    const float step = dt * p.scanRate;
    sweepStep_ = step;
    bool barEnds = false;
    if (sweepDirection_ > 0) {
        sweepAzimuth_ += step;
        if (sweepAzimuth_ > p.scanArc) {
            sweepAzimuth_ = p.scanArc;
            sweepDirection_ = -1;
            barEnds = true;
        }
    } else {
        sweepAzimuth_ -= step;
        if (sweepAzimuth_ < -p.scanArc) {
            sweepAzimuth_ = -p.scanArc;
            sweepDirection_ = 1;
            barEnds = true;
        }
    }
    if (barEnds) {
        if (barDirection_ > 0) {
            ++bar_;
            if (bar_ >= p.barCount - 1) barDirection_ = -1;
        } else {
            --bar_;
            if (bar_ <= 0) barDirection_ = 1;
        }
        // The bar stays among the pattern's own bars (a one-bar pattern keeps its one bar).
        const int32_t lastBar = p.barCount > 0 ? p.barCount - 1 : 0;
        bar_ = bar_ < 0 ? 0 : (bar_ > lastBar ? lastBar : bar_);
        beamElevation_ = p.barElevation[bar_];
    }
    const float elevation = beamElevation_ + pitch_;
    const float azimuth = heading_ + sweepAzimuth_;
    // Azimuth 0 points along +y and a positive azimuth turns towards +x. Heading and pitch are
    // added in, but roll is not, so the bars stay level with the horizon when the aircraft banks.
    const Vec3 direction{std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth),
                         std::sin(elevation)};
    shownElevation_ = mathWrapAngle(beamElevation_);
    // A fast sweep still covers the whole arc it swept in one step.
    const float cosine = mathMin(halfBeamCosine_, std::cos(step));
    visitAircraftGroup(direction, cosine, data_.searchPower);
}

void RadarAvionics::boresightStep() {
    const float elevation = pitch_ + data_.boresightElevation;
    const float azimuth = heading_ + data_.boresightAzimuth;
    const Vec3 direction{std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth),
                         std::sin(elevation)};
    visitAircraftGroup(direction, data_.boresightBeamCosine, data_.searchPower);
    // The first aircraft found in the beam is taken at once.
    ObjInterface* obj = avionicsServices().obj;
    if (contactCount_ > 0 && contacts_[0].active && obj != nullptr) {
        if (GameObject* object = obj->objGetObject(contacts_[0].objectId)) {
            enterAcquisition(object);
            return;
        }
    }
    // Reached when no aircraft was taken. The contacts are cleared so that the next step does not
    // capture one left over from this step.
    clearContacts();
}

// --- Lock

float RadarAvionics::trackSignal() {
    // Returns 0 for a lost target and its signal otherwise. On the way it points the antenna
    // angles and the target range at the target; a signal below the minimum return leaves them as
    // they were, while blocked terrain is tested last, after they are updated.
    GameObject* target = liveTarget();
    if (target == nullptr) return 0.0f;
    SensorTargetPart* part = sensorTargetOf(target);
    if (part == nullptr) return 0.0f;
    double position[3];
    part->getTargetPosition(position);
    const double radar[3] = {radarPosition_.x, radarPosition_.y, radarPosition_.z};
    const Vec3 d = offsetOf(radar, position);
    const float distanceSquared = vecLengthSquared(d);
    float signal = kFixedSignal;
    if (avionicsServices().avionicsOption == kSignalModelOption) {
        signal = signalFor(distanceSquared, part->getRadarCrossSection(radar), data_.trackPower);
        if (data_.minAltitude > 0.0f && d.z < 0.0f)
            signal = radarLowAltitudeFactor(signal, data_.minAltitude, target);
        if (part->isJammerOn()) signal -= part->getDeceptiveJamming(radar);
    }
    if (signal < data_.minReturn) return 0.0f;
    const Vec3 b = toBody(orientation_, d);
    float azimuth = std::atan2(b.x, b.y);
    if (std::fabs(azimuth) > data_.maxAzimuth) azimuth = 0.0f;
    float elevation = std::atan2(b.z, b.y);
    if (elevation > data_.maxElevation || elevation < data_.minElevation) elevation = 0.0f;
    sweepAzimuth_ = azimuth;
    shownElevation_ = elevation;
    targetRange_ = std::sqrt(distanceSquared);
    return lineOfSight(position, radar) ? signal : 0.0f;
}

// With the fixed signal one step decides: a signal above 1 goes straight to track, anything else
// back to scanning. With the signal model, progress builds up over several steps and a short loss
// is tolerated.
void RadarAvionics::acquisitionStep(float dt) {
    const float signal = trackSignal();
    if (avionicsServices().avionicsOption != kSignalModelOption) {
        if (signal > 1.0f) {
            mode_ = kRadarTrack;
            lostTimer_ = 0.0f;
            progress_ = 1.0f;
            gateIntensity_ = 1.0f;
        } else {
            returnToScanning();
        }
        return;
    }
    if (signal > 1.0f) {
        lostTimer_ = 0.0f;
        gateIntensity_ = 1.0f;
        // signal x 0.04 / AcquisitionTime, at most 2 per second (also for a time of 0 or below).
        float rate = kMaximumLockRate;
        const float strength = signal * 0.04f;
        // A signal of 50 gives a strength of 2; with an acquisition time of 4 the rate is 0.5 and
        // the lock takes 2 seconds. Comparing with the product keeps a time of 0 or below away
        // from the division and leaves the maximum rate.
        if (strength < kMaximumLockRate * data_.acquisitionTime) rate = strength / data_.acquisitionTime;
        progress_ += dt * rate;
        if (progress_ >= 1.0f) {
            mode_ = kRadarTrack;
            lostTimer_ = 0.0f;
            progress_ = 1.0f;
            gateIntensity_ = 1.0f;
        }
        return;
    }
    // Progress is kept during a loss and goes on from there when the signal returns. Meanwhile the
    // gate dims: 0.5 s into an allowed 2 s it stands at 0.75.
    lostTimer_ += dt;
    const float allowed = data_.lostAcquisitionTime;
    if (lostTimer_ > allowed) {
        returnToScanning();
        return;
    }
    gateIntensity_ = allowed > 0.0f ? 1.0f - lostTimer_ / allowed : 1.0f;
}

void RadarAvionics::trackStep(float dt) {
    const float signal = trackSignal();
    if (signal > 0.0f) {
        lostTimer_ = 0.0f;
        Vec3 targetVelocity{}, ownVelocity{};
        if (MotionState* m = motionOf(target_)) m->getVelocity(&targetVelocity);
        if (MotionState* m = motionOf(owner_)) m->getVelocity(&ownVelocity);
        Vec3 relative;
        vecSubtract(relative, targetVelocity, ownVelocity);
        // This is the length of the velocity difference, so it has no sign. Two aircraft flying
        // head-on at 120 m/s each give 240. A missing motion part counts as standing still.
        closingSpeed_ = vecLength(relative);
        return;
    }
    // With target memory the mode stays in track until the loss has lasted trackMemoryTime; each
    // good signal sets the timer back to 0. Without that capability the first lost step ends the
    // track.
    if (data_.trackCapabilities & kCapabilityTargetMemory) {
        lostTimer_ += dt;
        if (lostTimer_ < data_.trackMemoryTime) return;
    }
    returnToScanning();
}
