// The gear, hook, lights and wheel-brake switches, with the player's messages.
#include "objects/Planemodel/gear/gear_controls.h"

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/gear/gear_systems.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/txt.h"

namespace {

// The lights' cycle: off -> flashing (or steady when the type's lights cannot flash) -> steady ->
// off.
void cycleLights(Aircraft& a) {
    const AircraftTypeRecord* type = a.type();
    if (type == nullptr || (type->systemFlags & kTypeHasLights) == 0) return;
    uint32_t& flags = a.flight().flags;
    if ((flags & kFlightLightsFlashing) != 0) {
        flags = (flags & ~static_cast<uint32_t>(kFlightLightsFlashing)) | kFlightLightsSteady;
        showAircraftMessage(a, 18);
    } else if ((flags & kFlightLightsSteady) != 0) {
        flags &= ~static_cast<uint32_t>(kFlightLightsSteady);
        showAircraftMessage(a, 19);
    } else if ((type->systemFlags & kTypeFlashingLights) != 0) {
        flags |= kFlightLightsFlashing;
        showAircraftMessage(a, 17);
    } else {
        flags |= kFlightLightsSteady;
        showAircraftMessage(a, 18);
    }
}

void toggleBrakes(Aircraft& a) {
    FlightState& f = a.flight();
    const AircraftTypeRecord* type = a.type();
    if ((f.flags & kFlightCatapultPending) != 0 && (f.flags & kFlightWheelBrakes) != 0) {
        // The launch: the brakes let go (the carrier's catapult comes with the ships).
        f.flags &= ~static_cast<uint32_t>(kFlightWheelBrakes);
        return;
    }
    const bool canBrake =
        type != nullptr && ((type->systemFlags & kTypeGearBrakes) != 0 || (f.flags & kFlightGearDown) != 0);
    if (f.wheelContacts > 0 && canBrake) {
        f.flags ^= kFlightWheelBrakes;
        showAircraftMessage(a, (f.flags & kFlightWheelBrakes) != 0 ? 15 : 16);
    } else if (f.wheelContacts <= 0) {
        showAircraftMessage(a, 14);
    }
}

}  // namespace

void showAircraftMessage(Aircraft& a, int32_t number) {
    if (!a.isPlayers()) return;
    const AircraftModuleValues& m = aircraftModule();
    MsgInterface* msg = objectModuleState().msg;
    if (m.txt == nullptr || msg == nullptr || !m.textLoaded) return;
    const char* text = m.txt->txtGetTextByIndex(aircraftSettings().textFile, number);
    if (text != nullptr && text[0] != '\0') msg->msgAddMessage("%s", text);
}

int handleGearControlEvent(Aircraft& a, int32_t index) {
    uint32_t& flags = a.flight().flags;
    switch (index) {
    case kEventGear: flags ^= kFlightGearDown; return 1;
    case kEventHook: flags ^= kFlightHookDown; return 1;
    case kEventLights: cycleLights(a); return 1;
    case kEventWheelBrakes: toggleBrakes(a); return 1;
    default: return 0;
    }
}

int handleGearOrder(Aircraft& a, int32_t order, int32_t* result) {
    uint32_t& flags = a.flight().flags;
    const bool player = a.isPlayers();
    int32_t done = 0;
    switch (order) {
    case 15:
        if ((flags & kFlightGearDown) == 0) handleGearControlEvent(a, kEventGear);
        break;
    case 16:
        if ((flags & kFlightGearDown) != 0) handleGearControlEvent(a, kEventGear);
        break;
    case 25:
        if ((flags & kFlightWheelBrakes) == 0) handleGearControlEvent(a, kEventWheelBrakes);
        break;
    case 26:
        if ((flags & kFlightWheelBrakes) != 0) handleGearControlEvent(a, kEventWheelBrakes);
        break;
    case 27:
        if (!player && (flags & (kFlightLightsFlashing | kFlightLightsSteady)) == 0) cycleLights(a);
        break;
    case 28:
        if (!player) {
            if ((flags & kFlightLightsFlashing) != 0) cycleLights(a);
            if ((flags & kFlightLightsSteady) != 0) cycleLights(a);
        }
        break;
    case 70:
        if ((flags & kFlightHookDown) == 0) handleGearControlEvent(a, kEventHook);
        break;
    case 71:
        if ((flags & kFlightHookDown) != 0) handleGearControlEvent(a, kEventHook);
        break;
    default: return 0;
    }
    if (result != nullptr) *result = done;
    return 1;
}
