// The instrument step of the cockpit: each instrument's value from the aircraft's state, mapped
// through its Set pairs and applied to its node of the cockpit model (turn, offset, animation,
// texture offset, attitude, counter wheels, light).
#include <cmath>
#include <cstdint>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/cockpit/aircraft_cockpit.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/ai_controller.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/dates.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/weapon_types.h"
#include "support/record_array.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// One sixtieth: turns seconds into a part of a minute and minutes into a part of an hour for the
// clock hands.
constexpr float kMinuteFraction = 0.0166667f;
constexpr float kStallIndexerLimit = 0.43633232f;  // 25 degrees
constexpr int32_t kTankClass = 5;
constexpr int32_t kMovingMap = 16;
// Far beyond any reading, near the range of a 64-bit whole number: every value is clamped to it
// before it becomes one.
constexpr double kWholeLimit = 1.0e15;

// These numbers are matched against the type stored in the instrument data, so entries can't be
// reordered or inserted freely. The jumps to 40, 71 and 78 leave numbers without a name, which end
// in the default branch of instrumentValue. altimeterDrums tests the same field against the
// kInstrumentPressureAltimeter names, so those must keep equal values.
enum InstrumentType : int32_t {
    kAirspeed = 0,
    kTrueAirspeed,
    kGroundSpeed,
    kMach,
    kSideslip,
    kTurn,
    kAltimeter,
    kAltimeter1,
    kAltimeter2,
    kAltimeter3,
    kRadarAltimeter,
    kLowAltLight,
    kVerticalVelocity,
    kAccelerometer,
    kAoa,
    kAoaIndexer,
    kAttitudeDirector,
    kBank,
    kBearing,
    kHeading,
    kCourseArrow,
    kCourseDeviation,
    kMagneticCompass,
    kGyroCompass,
    kRange,
    kTachometer,
    kManifold,
    kInternalFuel,
    kExternalFuel,
    kTotalFuel,
    kFuelFlow,
    kInletTemperature,
    kExhaustTemperature,
    kNozzle,
    kOilPressure,
    kMasterCaution = 40,
    kGearWarning,
    kInletWarning,
    kOverheatWarning,
    kFireWarning,
    kHudMode,
    kWeaponTypeSelector,
    kAirToAirMode,
    kAirToGroundMode,
    kGunRounds,
    kDepression,
    kGunGroup,
    kRadarMode,
    kStationSelector,
    kMasterArm,
    kRadarInRange,
    kExternalTank,
    kStick,
    kStickPitch,
    kStickRoll,
    kRudder,
    kThrottle,
    kThrustVector,
    kGearIndicator,
    kAirBrake,
    kWheelBrake,
    kFlaps,
    kHook,
    kClockSecond = 71,
    kClockMinute,
    kClockHour,
    kEcm = 78,
    kPitch,
    kRoll,
    kMap,
};

// A NaN or infinite angle becomes 0 before the wrap, so a broken body state never reaches a model
// node through it.
float wrapSigned(float a) { return std::isfinite(a) ? mathWrapAngle(a) : 0.0f; }
float wrapPositive(float a) { return std::isfinite(a) ? mathWrapAnglePositive(a) : 0.0f; }

// A whole number of a value that may be anything.
int64_t whole(double v) {
    // NaN has to go first, because it would pass both clamps below, and casting NaN or an
    // out-of-range double to an integer is undefined. The final cast cuts toward zero: 2.7 gives 2
    // and -2.7 gives -2.
    if (!std::isfinite(v)) return 0;
    if (v > kWholeLimit) v = kWholeLimit;
    if (v < -kWholeLimit) v = -kWholeLimit;
    return static_cast<int64_t>(v);
}

float flagValue(uint32_t flags, uint32_t bit) { return (flags & bit) != 0 ? 1.0f : 0.0f; }

// Stations are numbered from 1 in the cockpit data and from 0 in the array, so item 1 reads
// stationWeapons[0]. Null means either a number out of range or an empty entry, and callers must
// test for it.
const WeaponRecord* stationWeapon(const FlightState& f, int32_t item) {
    if (item < 1 || item > kStationLoads) return nullptr;
    return static_cast<const WeaponRecord*>(f.stationWeapons[item - 1]);
}

// A missing control array or an index outside it reads as 0, so an aircraft with fewer controls
// leaves the gauge at its neutral value.
float control(const FlightState& f, int32_t index) {
    return f.controls != nullptr && index >= 0 && index < f.controlCount ? f.controls[index] : 0.0f;
}

// The engine numbered item (1..16, anything else engine 1) when it is one.
template <typename Answer>
bool engineValue(const FlightState& f, int32_t item, Answer answer, float* v) {
    // An item number of 0 or -1 falls back to the first slot, so a gauge without an engine number
    // shows engine 1.
    const int32_t slot = item >= 1 && item <= kEngineSlots ? item - 1 : 0;
    ObjectSystem* engine = f.engines[slot];
    if (engine == nullptr) return false;
    // The answer is called with whichever concrete engine type matches, so a generic lambda passed
    // here must compile for both classes. An empty slot or another kind of system gives false and
    // leaves v untouched.
    if (const auto* jet = dynamic_cast<const JetEngineSystem*>(engine)) return answer(*jet, v);
    if (const auto* prop = dynamic_cast<const PropEngineSystem*>(engine)) return answer(*prop, v);
    return false;
}

}  // namespace

float mapInstrumentValue(const InstrumentData& d, float v) {
    // The count comes from data, so it is capped at the array size before it is used as an index.
    const int32_t n = d.valueCount < kInstrumentSetPairs ? d.valueCount : kInstrumentSetPairs;
    if (n <= 0) return v;
    if (n == 1) return v > d.values[0] ? d.positions[0] : 0.0f;
    // Written as a negated comparison so that NaN also lands here and gives the first position
    // instead of running through the search.
    if (!(v > d.values[0])) return d.positions[0];
    if (v >= d.values[n - 1]) return d.positions[n - 1];
    // Finds the first Set value not below v, which needs the values in ascending order. With
    // values 0, 100, 200 and positions 0, 1, 3, a v of 150 stops at i = 2 and gives 1 + 50 / 100 *
    // 2 = 2.
    for (int32_t i = 1; i < n; ++i) {
        if (v > d.values[i]) continue;
        const float span = d.values[i] - d.values[i - 1];
        // A NaN Set value also ends the search, and this test then returns its position instead of
        // dividing by a NaN span.
        if (!(span > 0.0f)) return d.positions[i];
        return d.positions[i - 1] + (v - d.values[i - 1]) / span * (d.positions[i] - d.positions[i - 1]);
    }
    return d.positions[n - 1];
}

// Everything starts at zero, so without a body, a controller or a mission interface the matching
// fields read 0 rather than values of an earlier frame.
void AircraftCockpit::frameValues(FrameValues& out) const {
    out = FrameValues{};
    if (owner != nullptr && owner->body != nullptr) {
        out.pitch = owner->body->angles.x;
        out.heading = owner->body->angles.y;
        out.roll = owner->body->angles.z;
        double to[3] = {0, 0, 0};
        // A result of 0 means there is no waypoint position; bearing and distance then stay 0.
        if (owner->controller != nullptr && owner->controller->getCurrentWaypointPosition(to) != 0) {
            const double dx = to[0] - owner->body->position.x, dy = to[1] - owner->body->position.y;
            // With dx as the first argument the angle runs from the +y axis towards +x: a waypoint
            // straight along +x gives a quarter turn. One along -x gives minus a quarter turn,
            // which the wrap makes three quarters.
            out.bearing = wrapPositive(static_cast<float>(std::atan2(dx, dy)));
            out.distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        }
        if (owner->controller != nullptr) out.course = wrapPositive(owner->controller->groupFloatC());
    }
    if (MsnInterface* msn = objectModuleState().msn) {
        TimeOfDay t{};
        msn->msnGetTimeOfDay(&t);
        out.hours = t.hours;
        out.minutes = t.minutes;
        out.seconds = t.seconds;
    }
}

// The frame values must be filled before the loop, since each instrument reads them from frame_.
// Calling moveInstrument directly skips this step and works with whatever frame_ last held.
void AircraftCockpit::updateInstruments() {
    if (seat == nullptr || model == nullptr || flight == nullptr) return;
    frameValues(frame_);
    for (int32_t i = 0; i < seat->instruments.count(); ++i) moveInstrument(*seat->instruments.record(i));
}

// Gets the value first and moves the node second; when instrumentValue returns false, the node
// isn't touched in this frame.
void AircraftCockpit::moveInstrument(InstrumentData& d) {
    if (d.movement == kMoveNone || model == nullptr || flight == nullptr) return;
    // The moving map bypasses the Set pairs: values[1] and values[2] serve as texture units per
    // world unit. With x = 20000 and values[1] = 0.00001 the first offset is 0.2 - 0.5 = -0.3. The
    // second has the opposite sign, so y = 20000 at the same scale gives 0.5 - 0.2 = 0.3.
    if (d.type == kMap && d.movement == kMovingMap) {
        if (owner == nullptr || owner->body == nullptr || d.nodes[0] == -1) return;
        const float offset[2] = {static_cast<float>(owner->body->position.x) * d.values[1] - 0.5f,
                                 0.5f - static_cast<float>(owner->body->position.y) * d.values[2]};
        model->modelOffsetNodeTexCoords(d.nodes[0], offset);
        return;
    }
    float v = 0.0f;
    bool onOff = false;
    if (!instrumentValue(d, frame_, &v, &onOff)) return;
    applyMovement(d, frame_, v, onOff);
}

// Returning false skips the instrument, while true with a value of 0 still moves it to its rest
// position. onOff marks a value that is already a lamp state, so that kMoveLight tests it directly
// instead of sending it through the Set pairs. Both outputs are written only on success. The
// caller must have checked flight, which is dereferenced at once.
bool AircraftCockpit::instrumentValue(InstrumentData& d, const FrameValues& fv, float* out, bool* onOff) {
    const FlightState& f = *flight;
    const RigidBody* body = owner != nullptr ? owner->body : nullptr;
    float v = 0.0f;
    bool light = false;
    switch (d.type) {
    case kAirspeed: v = f.equivalentAirspeed; break;
    case kTrueAirspeed: v = f.trueAirspeed; break;
    case kGroundSpeed:
        if (body != nullptr)
            v = std::sqrt(body->worldVelocity.x * body->worldVelocity.x +
                          body->worldVelocity.y * body->worldVelocity.y);
        break;
    case kMach: v = f.mach; break;
    case kSideslip: v = f.beta; break;
    case kTurn: v = f.turnRate; break;
    case kAltimeter: v = f.altitude; break;
    case kVerticalVelocity: v = body != nullptr ? body->worldVelocity.z : 0.0f; break;
    // altimeterDrums turns the drum or extra needle nodes itself and cuts v down to the part the
    // main needle shows; applyMovement then moves only that needle.
    case kAltimeter1:
    case kAltimeter2:
    case kAltimeter3:
        v = f.altitude;
        altimeterDrums(d, &v);
        break;
    case kRadarAltimeter: v = f.heightAboveGround; break;
    // The first Set value is the warning height, not a mapping input. Without Set pairs the lamp
    // stays dark.
    case kLowAltLight:
        light = true;
        v = d.valueCount > 0 && f.heightAboveGround < d.values[0] ? 1.0f : 0.0f;
        break;
    case kAccelerometer: v = f.loadFactor; break;
    case kAoa: v = f.alpha; break;
    case kAoaIndexer: {
        light = true;
        // With the gear up the lamp is still handled, but with v at 0, so it goes dark instead of
        // keeping its last state.
        if ((f.flags & kFlightGearDown) == 0) break;
        const float first = d.values[0], second = d.values[1];
        // Only the player's aircraft with flightModel at 0 or below takes this path, which judges
        // by airspeed against the stall speed instead of by the angle of attack.
        const bool simple = owner != nullptr && (owner->stateBits & kStatePlayerControl) != 0 &&
                            aircraftModule().options.flightModel <= 0;
        if (simple) {
            const float s = stallSpeed_, tas = f.trueAirspeed;
            // The two Set angles decide which lamp this is. For a stall speed of 50 m/s, a lamp
            // with both angles between 0 and the limit lights from 45 to 65 m/s. One with an angle
            // at or below 0 lights above 60, and the remaining kind, with an angle at or past the
            // limit, lights below 50.
            if (first > 0.0f && first < kStallIndexerLimit && second > 0.0f && second < kStallIndexerLimit)
                v = tas >= 0.9f * s && tas <= 1.3f * s ? 1.0f : 0.0f;
            else if (first <= 0.0f || second <= 0.0f)
                v = tas > 1.2f * s ? 1.0f : 0.0f;
            else
                v = tas < s ? 1.0f : 0.0f;
        } else if (first < second) {
            // Angles in rising order describe a band, and the lamp lights strictly inside it.
            v = f.alpha > first && f.alpha < second ? 1.0f : 0.0f;
        } else {
            // Angles in falling order describe the outside of a band: with 0.3 and 0.1 the lamp
            // lights above 0.3 or below 0.1.
            v = f.alpha > first || f.alpha < second ? 1.0f : 0.0f;
        }
        break;
    }
    case kBank: v = wrapPositive(fv.roll); break;
    case kBearing: v = fv.bearing; break;
    case kHeading:
    case kMagneticCompass:
    case kGyroCompass: v = owner != nullptr ? owner->heading : 0.0f; break;
    case kCourseArrow: v = fv.course; break;
    // Both angles are wrapped positive, so their plain difference can be almost a full turn:
    // bearing 0.1 and course 6.2 give -6.1, which wraps to about 0.18, the short way round.
    case kCourseDeviation: v = wrapSigned(fv.bearing - fv.course); break;
    case kRange: v = fv.distance; break;
    // The lambda stores the reading and then yields true through the comma operator, as
    // engineValue expects a bool. If no engine answers, the gauge is skipped rather than set to 0.
    // The other engine gauges below work the same way.
    case kTachometer:
        if (!engineValue(
                f, d.itemNumber, [](const auto& e, float* r) { return *r = e.getRpm(), true; }, &v))
            return false;
        break;
    case kManifold:
        // A jet's manifold gauge rests at 0.
        if (!engineValue(
                f, d.itemNumber, [](const auto& e, float* r) { return *r = e.getManifoldPressure(), true; },
                &v))
            return false;
        break;
    case kFuelFlow:
        if (!engineValue(
                f, d.itemNumber, [](const auto& e, float* r) { return *r = e.getFuelFlow(), true; }, &v))
            return false;
        break;
    case kExhaustTemperature:
        if (!engineValue(
                f, d.itemNumber, [](const auto& e, float* r) { return *r = e.getExhaustTemperature(), true; },
                &v))
            return false;
        break;
    case kOilPressure:
        if (!engineValue(
                f, d.itemNumber, [](const auto& e, float* r) { return *r = e.getOilPressure(), true; }, &v))
            return false;
        break;
    case kNozzle: {
        const int32_t slot = d.itemNumber >= 1 && d.itemNumber <= kEngineSlots ? d.itemNumber - 1 : 0;
        const auto* jet = dynamic_cast<const JetEngineSystem*>(f.engines[slot]);
        // Only a jet has a nozzle position; an empty slot or a propeller engine skips the gauge.
        if (jet == nullptr) return false;
        v = jet->getNozzlePosition();
        break;
    }
    case kInletWarning:
    case kOverheatWarning:
    case kFireWarning: {
        light = true;
        const int32_t slot = d.itemNumber >= 1 && d.itemNumber <= kEngineSlots ? d.itemNumber - 1 : 0;
        ObjectSystem* engine = f.engines[slot];
        if (engine == nullptr) return false;
        const auto* jet = dynamic_cast<const JetEngineSystem*>(engine);
        const auto* prop = dynamic_cast<const PropEngineSystem*>(engine);
        const bool hot = jet != nullptr && jet->isInletOverheated() != 0;
        const bool fire =
            (jet != nullptr && jet->isOnFire() != 0) || (prop != nullptr && prop->isOnFire() != 0);
        // The three lamps share one evaluation: the inlet lamp shows overheating, the fire lamp
        // shows fire, and the overheat lamp shows either. A propeller engine can light only the
        // last two, since it reports fire alone.
        v = (d.type == kInletWarning ? hot : d.type == kFireWarning ? fire : hot || fire) ? 1.0f : 0.0f;
        break;
    }
    case kInternalFuel: v = f.internalFuel; break;
    case kExternalFuel:
        // With a valid station number this is a lamp for a tank hanging on that station. With
        // another number it is a gauge of the fuel outside the internal tanks: 5000 in total with
        // 3500 internal shows 1500.
        if (d.itemNumber >= 1 && d.itemNumber <= kStationLoads) {
            light = true;
            const WeaponRecord* w = stationWeapon(f, d.itemNumber);
            v = w != nullptr && w->weaponClass == kTankClass ? 1.0f : 0.0f;
        } else {
            v = f.fuelTotal - f.internalFuel;
        }
        break;
    case kTotalFuel: v = f.fuelTotal; break;
    case kInletTemperature: v = f.stagnationTemperature; break;
    case kMasterCaution: light = true, v = flagValue(f.flags, 0x80); break;
    case kGearWarning: light = true, v = flagValue(f.flags, 0x10000); break;
    case kHudMode: v = f.hudMode; break;
    case kWeaponTypeSelector:
        // An item number of -1 makes this a dial or drum showing the number itself; another number
        // makes it a lamp for that one kind. The radar mode and station selector follow the same
        // rule.
        if (d.itemNumber == -1) {
            v = static_cast<float>(f.weaponKind);
        } else {
            light = true;
            v = d.itemNumber == f.weaponKind ? 1.0f : 0.0f;
        }
        break;
    case kDepression: v = f.gunsightDepression; break;
    case kGunGroup:
        // Reads 0 unless flag 0x20 is clear, the state in which the master arm lamp is lit, and
        // weapon kind 1 is selected.
        if ((f.flags & 0x20) == 0 && f.weaponKind == 1) {
            if (d.itemNumber < 1) {
                v = static_cast<float>(f.selectedGunGroups);
            } else {
                light = true;
                // The groups are a bit mask with group 1 in the lowest bit, so a mask of 5 lights
                // groups 1 and 3. The limit of 32 comes before the shift because shifting a 32-bit
                // value by 32 or more is undefined.
                v = d.itemNumber <= 32 && (f.selectedGunGroups >> (d.itemNumber - 1) & 1u) != 0 ? 1.0f : 0.0f;
            }
        }
        break;
    case kRadarMode: {
        AvnInterface* avn = aircraftModule().avn;
        if (avn == nullptr) break;
        const int32_t mode = avn->avnGetRadarMode();
        if (d.itemNumber == -1) {
            v = static_cast<float>(mode);
        } else {
            light = true;
            // Item 8 is a shared lamp that lights in modes 1 to 4 as well as in its own mode 8.
            v = d.itemNumber == mode || (d.itemNumber == 8 && mode >= 1 && mode <= 4) ? 1.0f : 0.0f;
        }
        break;
    }
    case kStationSelector:
        if ((f.flags & 0x20) != 0) break;
        if (d.itemNumber == -1) {
            // The selected station counts from 0 and the instrument from 1, so a selection of -1
            // shows as 0.
            v = static_cast<float>(f.selectedStation + 1);
        } else {
            light = true;
            const int32_t k = f.weaponKind;
            // For these kinds only the selected station's lamp lights. For the others several
            // lamps can be lit at once, one for each station whose store is in state 2.
            if (k == 2 || k == 3 || k == 5 || k == 6)
                v = d.itemNumber == f.selectedStation + 1 ? 1.0f : 0.0f;
            else
                v = d.itemNumber >= 1 && d.itemNumber <= kStationLoads &&
                            f.stores[d.itemNumber - 1].state == 2
                        ? 1.0f
                        : 0.0f;
        }
        break;
    case kMasterArm: light = true, v = (f.flags & 0x20) == 0 ? 1.0f : 0.0f; break;
    case kRadarInRange: {
        light = true;
        AvnInterface* avn = aircraftModule().avn;
        // The lamp stays dark without weapon kind 3, an avionics interface or a target, where -1
        // means no target. The range must lie strictly between the weapon's two limits.
        if (f.weaponKind == 3 && avn != nullptr && avn->avnGetTargetID() != -1) {
            const float r = avn->avnGetTargetRange();
            v = r > f.weaponMinRange && r < f.weaponMaxRange ? 1.0f : 0.0f;
        }
        break;
    }
    case kExternalTank:
        light = true;
        if ((f.flags & kFlightDropTanks) != 0) {
            // Without a valid station number one lamp stands for the whole aircraft and follows
            // the drop tank flag alone.
            if (d.itemNumber < 1 || d.itemNumber > kStationLoads) {
                v = 1.0f;
            } else {
                const WeaponRecord* w = stationWeapon(f, d.itemNumber);
                v = w != nullptr && w->weaponClass == kTankClass ? 1.0f : 0.0f;
            }
        }
        break;
    case kStickPitch: v = control(f, 0); break;
    case kStickRoll: v = control(f, 1); break;
    case kRudder: v = control(f, 2); break;
    case kThrottle:
        // Item numbers 0 to 3 read controls 4 to 7, one lever each, while any other number, such
        // as -1, reads control 3. control returns 0 if the aircraft doesn't have that many.
        v = d.itemNumber >= 0 && d.itemNumber <= 3 ? control(f, d.itemNumber + 4) : control(f, 3);
        break;
    case kThrustVector: v = control(f, 8); break;
    case kGearIndicator:
        light = true;
        // With the gear flag clear the lamp is dark. With it set, item -1 is always lit, while a
        // numbered lamp goes dark as long as 0x10000 is set, the flag that lights the gear
        // warning.
        if ((f.flags & kFlightGearDown) != 0)
            v = d.itemNumber == -1 ? 1.0f : 1.0f - flagValue(f.flags, 0x10000);
        break;
    case kAirBrake: light = true, v = flagValue(f.flags, kFlightAirbrake); break;
    case kWheelBrake: light = true, v = flagValue(f.flags, kFlightWheelBrakes); break;
    case kFlaps:
        // The first flap flag wins if both are set, so the reading is 0, 1 or 2.
        v = (f.flags & kFlightFlaps1) != 0 ? 1.0f : (f.flags & kFlightFlaps2) != 0 ? 2.0f : 0.0f;
        break;
    case kHook: light = true, v = flagValue(f.flags, 0x1000); break;
    case kClockSecond: v = static_cast<float>(fv.seconds); break;
    case kClockMinute:
        v = static_cast<float>(fv.minutes) + static_cast<float>(fv.seconds) * kMinuteFraction;
        break;
    case kClockHour: {
        // Hours above 12 drop by 12, so 15:30 gives 3.5. Hours 0 and 12 stay as they are, which
        // makes the reading run from 0 to just below 13.
        const int32_t h = fv.hours > 12 ? fv.hours - 12 : fv.hours;
        v = static_cast<float>(h) + static_cast<float>(fv.minutes) * kMinuteFraction;
        break;
    }
    case kEcm: light = true, v = flagValue(f.flags2, 0x1); break;
    case kPitch: v = wrapSigned(fv.pitch); break;
    case kRoll: v = wrapSigned(fv.roll); break;
    // These report 0 but still return true, so their movement runs. An attitude movement needs no
    // value, as applyMovement takes the angles from the frame values.
    case kAttitudeDirector:
    case kAirToAirMode:
    case kAirToGroundMode:
    case kGunRounds:
    case kStick: v = 0.0f; break;
    default: return false;  // no value of its own (lamps of other systems, displays) or no type
    }
    *out = v;
    *onOff = light;
    return true;
}

void AircraftCockpit::applyMovement(const InstrumentData& d, const FrameValues& fv, float v, bool onOff) {
    const int32_t node = d.nodes[0];
    // A counter may lack its first node and still have others; counterWheel tests each node
    // itself.
    if (node == -1 && d.movement != kMoveAnalogCounter) return;
    const float m = mapInstrumentValue(d, v);
    switch (d.movement) {
    case kMoveRotationX: model->modelRotateNodeX(node, m); break;
    case kMoveRotationY: model->modelRotateNodeY(node, m); break;
    case kMoveRotationZ: model->modelRotateNodeZ(node, m); break;
    case kMovePositionX:
    case kMovePositionY:
    case kMovePositionZ: {
        float offset[3] = {0, 0, 0};
        // Relies on the three position movements being numbered consecutively in X, Y, Z order.
        offset[d.movement - kMovePositionX] = m;
        model->modelOffsetNode(node, offset);
        break;
    }
    case kMoveAnimation: model->modelSetAnimationTime(node, m < 0.0f ? 0.0f : m > 1.0f ? 1.0f : m); break;
    case kMoveTextureU:
    case kMoveTextureV: {
        const float offset[2] = {d.movement == kMoveTextureU ? m : 0.0f,
                                 d.movement == kMoveTextureV ? m : 0.0f};
        model->modelOffsetNodeTexCoords(node, offset);
        break;
    }
    case kMoveOrientation:
    case kMoveAttitude: {
        Matrix3 r{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // The order of the turns matters: roll, then pitch, then heading only for the full
        // orientation. An attitude node leaves heading out, so it doesn't turn when the aircraft
        // changes course.
        matRotateAboutRow2(r, r, -fv.roll);
        matRotateAboutRow1(r, r, fv.pitch);
        if (d.movement == kMoveOrientation) matRotateAboutRow3(r, r, -fv.heading);
        // Passes the whole matrix through its first element, which needs right to be the first row
        // and the nine floats to lie without gaps.
        model->modelSetNodeRotation(node, &r.right.x);
        break;
    }
    case kMoveStickOrientation: {
        static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        model->modelSetNodeRotation(node, kIdentity);
        break;
    }
    case kMoveAnalogCounter: {
        // A scale of 0 would divide by zero, so the wheels are left as they are.
        if (!(d.valueScale != 0.0f)) break;
        const double u = static_cast<double>(v) / d.valueScale;
        float carry = -1.0f;
        // Runs from the ones wheel up to the thousands, because each wheel needs the carry of the
        // one below. The starting carry of -1 tells the first wheel that nothing is below it.
        for (int k = 0; k < 4; ++k) carry = counterWheel(d, u, std::pow(10.0, k), carry, k);
        break;
    }
    case kMoveLight: {
        // A reading with Set pairs is lit when its mapped position isn't 0. A lamp state, or a
        // reading without pairs, is lit when its whole part isn't 0, so 0.7 stays dark.
        const bool visible = !onOff && d.valueCount > 0 ? m != 0.0f : whole(v) != 0;
        model->modelSetNodeVisible(node, visible ? 1 : 0);
        break;
    }
    default: break;  // digital displays draw themselves
    }
}

// Turns one wheel to its digit, a tenth of a turn each, and returns the carry for the next. For u
// = 1299.95 the ones and tens wheels both stand at 0.95 of a turn, halfway from 9 to 0. The
// hundreds wheel stands at 0.25, halfway from 2 to 3, and the thousands wheel rests at 0.1.
float AircraftCockpit::counterWheel(const InstrumentData& d, double u, double divisor, float carry,
                                    int wheel) {
    if (!std::isfinite(u)) u = 0.0;
    if (u > kWholeLimit) u = kWholeLimit;
    if (u < -kWholeLimit) u = -kWholeLimit;
    // Removing whole multiples of ten divisors leaves only this digit and those below it: with
    // divisor 10, 1299.95 becomes 99.95. A divisor so small that the span cuts to 0 would divide
    // by zero, so u is then used unchanged.
    const int64_t span = whole(10.0 * divisor);
    const double r = span > 0 ? u - static_cast<double>(whole(u) / span * span) : u;
    const double q = r / divisor;
    const double digits = std::trunc(q);
    const float fraction = static_cast<float>(q - digits);
    float digit = static_cast<float>(digits) * 0.1f;
    // Only the lowest wheel uses its own fraction. A carry of 0 counts as a real carry and holds
    // the wheel still on its digit.
    const float f = carry >= 0.0f ? carry : fraction;
    // The wheel moves only during the last tenth: f from 0.9 to 1.0 adds up to 0.1 of a turn,
    // exactly one digit.
    if (f >= 0.9f) digit += f - 0.9f;
    // A missing node skips only the turn; the carry is still returned, so higher wheels keep
    // rolling correctly.
    if (wheel >= 0 && wheel < 4 && d.nodes[wheel] != -1)
        model->modelRotateNodeX(d.nodes[wheel], digit * -kTwoPi);
    // The next wheel turns on only while this one rolls from 9 to 0.
    return whole(digits) % 10 == 9 ? f : 0.0f;
}

// Moves the extra needles or drums of a pressure altimeter and leaves in v what the main needle
// shows. The scale converts the altitude into counted units, and the last Set value is the
// altitude of one needle turn. With scale 0.5 and a last value of 500, an altitude of 6250 becomes
// 12500 units at 1000 per turn.
void AircraftCockpit::altimeterDrums(InstrumentData& d, float* v) {
    const float scale = d.valueScale;
    const int32_t n = d.valueCount < kInstrumentSetPairs ? d.valueCount : kInstrumentSetPairs;
    // Without Set pairs, or a last Set value of 0, there is no turn to count: the needle shows the
    // altitude itself.
    if (n <= 0 || !(scale != 0.0f) || !std::isfinite(scale)) return;
    const double a = static_cast<double>(*v) / scale;
    const double r = static_cast<double>(d.values[n - 1]) / scale;
    const int64_t wholeA = whole(a), wholeR = whole(r);
    // The remainders below divide by this number, so a turn shorter than one whole unit leaves the
    // drums and v alone.
    if (wholeR <= 0) return;
    switch (d.type) {
    case kInstrumentPressureAltimeter1: {
        // Three needles on one dial, each ten times slower than the one before. In the example
        // nodes[3] maps 12500 * 0.5 * 0.01 = 62.5, an eighth of the range, and nodes[2] maps 2500
        // * 0.5 * 0.1 = 125, a quarter. The main needle gets 500 * 0.5 = 250, a half.
        if (d.nodes[3] != -1)
            model->modelRotateNodeY(
                d.nodes[3],
                mapInstrumentValue(d, static_cast<float>(wholeA % (100 * wholeR)) * scale * 0.01f));
        if (d.nodes[2] != -1)
            model->modelRotateNodeY(
                d.nodes[2], mapInstrumentValue(d, static_cast<float>(wholeA % (10 * wholeR)) * scale * 0.1f));
        *v = static_cast<float>(wholeA % wholeR) * scale;
        break;
    }
    case kInstrumentPressureAltimeter2: {
        // Two drums on nodes[1] and nodes[2] count whole turns and tens of turns; nodes[0] stays
        // free for the needle. The lower drum goes first because its carry drives the higher one.
        const float carry = counterWheel(d, a, r, -1.0f, 1);
        counterWheel(d, a, 10.0 * r, carry, 2);
        // The needle here covers only a tenth of the last Set value: 12550 units at 1000 per turn
        // leave 50, or 25 after scaling. With fewer than 10 units the tenth is 0, and the needle
        // rests at 0 instead of dividing by zero.
        const int64_t tenth = wholeR / 10;
        *v = tenth > 0 ? static_cast<float>(wholeA % tenth) * scale : 0.0f;
        break;
    }
    default: {
        // Three drums on nodes[1] to nodes[3] count turns, tens and hundreds of turns, chained by
        // their carries. The needle gets the remainder within one turn at a tenth of its size:
        // 12500 units leave 500, which becomes 25.
        float carry = counterWheel(d, a, r, -1.0f, 1);
        carry = counterWheel(d, a, 10.0 * r, carry, 2);
        counterWheel(d, a, 100.0 * r, carry, 3);
        *v = static_cast<float>(wholeA % wholeR) * scale * 0.1f;
        break;
    }
    }
}
