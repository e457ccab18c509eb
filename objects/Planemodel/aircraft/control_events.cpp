// The aircraft's own switches behind the control events and AI orders, with the player's messages.
#include "objects/Planemodel/aircraft/control_events.h"

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/gear/gear_controls.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"

namespace {

// Written only by ControlEventScope and read before a refusal message is shown, so the same switch
// refused outside a scope stays silent.
bool g_handlingEvent = false;

constexpr int32_t kFlapsSoundSlot = 9;
constexpr int32_t kAirbrakeSoundSlot = 8;
using planeshared::kSoundPlayOnce;

void playOnce(Aircraft& a, int32_t slot) { a.state.sounds[slot].request = kSoundPlayOnce; }

// The AI pilot drops its order and decides again at its next step.
void resetPilot(Aircraft& a) {
    a.pilot().giveOrder(0, 0);
    a.pilot().requestThink();
}

}  // namespace

bool handlingControlEvent() { return g_handlingEvent; }

// Only refusals pass through here; the messages for a completed switch are shown directly, whether
// or not a scope is open.
void refuseWithMessage(Aircraft& a, int32_t message) {
    if (g_handlingEvent) showAircraftMessage(a, message);
}

// The earlier value is kept and put back, so a scope nested inside another does not end the outer
// one when it closes.
ControlEventScope::ControlEventScope() : previous_(g_handlingEvent) { g_handlingEvent = true; }
ControlEventScope::~ControlEventScope() { g_handlingEvent = previous_; }

// Returns 1 only when the setting really changed. The step may be larger than one: the target is
// limited to the settings the type has, so -2 retracts from either setting.
int32_t stepFlaps(Aircraft& a, int32_t step) {
    const AircraftTypeRecord* type = a.type();
    if (type == nullptr || (type->systemFlags & kTypeManualFlaps) == 0) return 0;
    FlightState& f = a.flight();
    const float eas = f.equivalentAirspeed;
    const bool setting1 = (f.flags & kFlightFlaps1) != 0;
    const bool setting2 = (f.flags & kFlightFlaps2) != 0;
    // Speed can refuse extension only, never retraction. From flaps up the limit of setting 1
    // applies, from setting 1 that of setting 2 if the type has one. This must come before the
    // flags are cleared, so that a refusal leaves the flaps as they were.
    if (step > 0 && ((!setting1 && !setting2 && eas > type->flapSetting1Speed) ||
                     (setting1 && type->maxFlapSettings > 1 && eas > type->flapSetting2Speed))) {
        refuseWithMessage(a, 26);
        return 0;
    }
    const int32_t current = setting2 ? 2 : (setting1 ? 1 : 0);
    f.flags &= ~static_cast<uint32_t>(kFlightFlaps1 | kFlightFlaps2);
    const int32_t target = current + step;
    int32_t now;
    if (target < 1) {
        if (current == 0) return 0;
        now = 0;
        showAircraftMessage(a, 25);
    } else if (target == 1 || type->maxFlapSettings < 2) {
        // A type with a single setting also ends here for higher targets: at setting 1 a step of 1
        // gives target 2, yet the flaps stay at 1 and the result is 0.
        now = 1;
        f.flags |= kFlightFlaps1;
        if (current != 1) showAircraftMessage(a, type->maxFlapSettings == 1 ? 24 : 23);
    } else {
        now = 2;
        f.flags |= kFlightFlaps2;
        if (current != 2) showAircraftMessage(a, 22);
    }
    if (now == current) return 0;
    playOnce(a, kFlapsSoundSlot);
    return 1;
}

// Flips whatever state it finds, so a caller that wants a definite position must test the flag
// first, as orders 20 and 21 do.
int32_t toggleAirbrake(Aircraft& a) {
    const AircraftTypeRecord* type = a.type();
    if (type == nullptr || (type->systemFlags & kTypeHasAirbrake) == 0) return 0;
    uint32_t& flags = a.flight().flags;
    flags ^= kFlightAirbrake;
    if (a.isPlayers()) {
        showAircraftMessage(a, (flags & kFlightAirbrake) != 0 ? 12 : 13);
        playOnce(a, kAirbrakeSoundSlot);
    }
    return 1;
}

// AI control and autopilot exclude each other: switching one on clears the other's bit. Switching
// either off leaves the pilot's order untouched.
void toggleAiControl(Aircraft& a) {
    uint32_t& bits = a.state.stateBits;
    if ((bits & kStateAIFlies) != 0) {
        bits &= ~kStateAIFlies;
        showAircraftMessage(a, 5);
        return;
    }
    bits |= kStateAIFlies;
    a.flight().flags &= ~static_cast<uint32_t>(kFlightAutopilot);
    showAircraftMessage(a, 4);
    resetPilot(a);
}

void toggleAutopilot(Aircraft& a) {
    uint32_t& flags = a.flight().flags;
    if ((flags & kFlightAutopilot) != 0) {
        flags &= ~static_cast<uint32_t>(kFlightAutopilot);
        showAircraftMessage(a, 32);
        return;
    }
    flags |= kFlightAutopilot;
    a.state.stateBits &= ~kStateAIFlies;
    showAircraftMessage(a, 31);
    // The altitude to hold must be taken afresh here. stepAutopilot only ever raises it, so a
    // higher value left from an earlier engagement would make the aircraft climb back to it.
    aircraftModule().autopilotAltitude = static_cast<float>(a.body.position.z);
    resetPilot(a);
}

void stepWaypoint(Aircraft& a, int32_t step) {
    // Waypoint kinds the pilot flies on its own: the airfield's taxi, take-off, line-up and
    // touchdown points.
    auto fixed = [](int32_t kind) { return kind == 4 || kind == 5 || kind == 8 || kind == 9; };
    AircraftAIClass& pilot = a.pilot();
    const int32_t current = pilot.getWaypoint();
    const int32_t next = current + step;
    const int32_t kind = pilot.getWaypointRecord(next, nullptr);
    // A waypoint the route does not have (kind -1) is not stepped onto.
    if (fixed(pilot.getWaypointRecord(current, nullptr)) || kind == -1 || fixed(kind)) return;
    pilot.setWaypoint(next);
}

// The result says whether the event is known, not whether it had an effect: flaps refused for
// speed still give 1.
int handleSwitchControlEvent(Aircraft& a, int32_t index) {
    FlightState& f = a.flight();
    switch (index) {
    // The event index is used directly as the index of the control value.
    case kEventMomentary1:
    case kEventMomentary2:
        // Only inside the vehicle's control values.
        if (f.controls != nullptr && index < f.controlCount) f.controls[index] = 1.0f;
        return 1;
    case kEventFlapsUp: stepFlaps(a, -1); return 1;
    case kEventFlapsDown: stepFlaps(a, 1); return 1;
    case kEventAirbrake: toggleAirbrake(a); return 1;
    case kEventAiControl: toggleAiControl(a); return 1;
    case kEventNextWaypoint: stepWaypoint(a, 1); return 1;
    case kEventPreviousWaypoint: stepWaypoint(a, -1); return 1;
    case kEventAutopilot: toggleAutopilot(a); return 1;
    default: return 0;
    }
}

// The return value tells whether the order is known, while result receives whether anything
// changed. For an unknown order result is not written.
int handleSwitchOrder(Aircraft& a, int32_t order, int32_t* result) {
    uint32_t& flags = a.flight().flags;
    int32_t done = 0;
    switch (order) {
    case 2:
        // Airborne: gear and flaps up, off the deck.
        resetPilot(a);
        flags &= ~static_cast<uint32_t>(kFlightFlaps1 | kFlightFlaps2 | kFlightGearDown | kFlightOnCarrier |
                                        kFlightCatapultPending);
        // The airborne flag also keeps takePilotsCatapult from taking up the catapult again in the
        // next step.
        flags |= kFlightStepMarker2 | kFlightAirborne;
        done = 1;
        break;
    case 17:
        if ((flags & (kFlightFlaps1 | kFlightFlaps2)) != 0) done = stepFlaps(a, -2);
        break;
    case 18:
        // Setting 1 is reached from both sides: 2 - 1 or 0 + 1.
        if ((flags & kFlightFlaps1) == 0) done = stepFlaps(a, (flags & kFlightFlaps2) != 0 ? -1 : 1);
        break;
    case 19:
        // From setting 1 the target is 3, which stepFlaps limits to 2.
        if ((flags & kFlightFlaps2) == 0) done = stepFlaps(a, 2);
        break;
    case 20:
        if ((flags & kFlightAirbrake) == 0) done = toggleAirbrake(a);
        break;
    case 21:
        if ((flags & kFlightAirbrake) != 0) done = toggleAirbrake(a);
        break;
    default: return 0;
    }
    if (result != nullptr) *result = done;
    return 1;
}
