// The gear, hook, lights and wheel-brake switches, with the player's messages.
#include "objects/Planemodel/gear/gear_controls.h"

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/control_events.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/gear/gear_systems.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/txt.h"

namespace {

constexpr int32_t kGearSoundSlot = 7;
using planeshared::kSoundPlayOnce;
constexpr int32_t kOrderCatapultLaunch = 72;

}  // namespace

// Every switch below reports through here, and a missing text table, message interface or text
// just drops the message, so the switches work the same without them.
void showAircraftMessage(Aircraft& a, int32_t number) {
    if (!a.isPlayers()) return;
    const AircraftModuleValues& m = aircraftModule();
    MsgInterface* msg = objectModuleState().msg;
    if (m.txt == nullptr || msg == nullptr || !m.textLoaded) return;
    const char* text = m.txt->txtGetTextByIndex(aircraftSettings().textFile, number);
    // The text goes in as an argument to "%s", so a percent sign inside it is shown and not read
    // as a format.
    if (text != nullptr && text[0] != '\0') msg->msgAddMessage("%s", text);
}

int32_t toggleGear(Aircraft& a) {
    const AircraftTypeRecord* type = a.type();
    if (type == nullptr || (type->systemFlags & kTypeRetractableGear) == 0) return 0;
    FlightState& f = a.flight();
    const bool down = (f.flags & kFlightGearDown) != 0;
    // Lowering is refused too fast; neither way with weight on the wheels. Raising has no limit.
    if (!down && f.equivalentAirspeed > type->gearMaxDeploySpeed) {
        refuseWithMessage(a, 10);
        return 0;
    }
    // Tested after the speed, so an aircraft that fails both tests gets message 10, not 11.
    if (f.wheelContacts > 0) {
        refuseWithMessage(a, 11);
        return 0;
    }
    if (down) {
        // The brakes go with the gear because, off the catapult, toggleBrakes refuses to act
        // without a wheel on the ground: a brake flag left set here could not be cleared before
        // touchdown.
        f.flags &= ~static_cast<uint32_t>(kFlightGearDown | kFlightWheelBrakes);
        showAircraftMessage(a, 9);
    } else {
        f.flags |= kFlightGearDown;
        showAircraftMessage(a, 8);
    }
    if (a.isPlayers()) a.state.sounds[kGearSoundSlot].request = kSoundPlayOnce;
    return 1;
}

int32_t toggleHook(Aircraft& a) {
    const AircraftTypeRecord* type = a.type();
    if (type == nullptr || (type->systemFlags & kTypeHasHook) == 0) return 0;
    uint32_t& flags = a.flight().flags;
    if ((flags & kFlightHookDown) == 0) {
        flags |= kFlightHookDown;
        showAircraftMessage(a, 36);
    } else if ((type->systemFlags & kTypeRetractableHook) != 0) {
        flags &= ~static_cast<uint32_t>(kFlightHookDown);
        showAircraftMessage(a, 37);
    } else {
        // A fixed hook stays down.
        showAircraftMessage(a, 38);
    }
    // 1 means that the type has a hook, not that it moved: a fixed hook that stays down gives 1
    // too.
    return 1;
}

// The lights' cycle: off -> flashing (or steady when the type's lights cannot flash) -> steady ->
// off.
int32_t cycleLights(Aircraft& a) {
    const AircraftTypeRecord* type = a.type();
    if (type == nullptr || (type->systemFlags & kTypeHasLights) == 0) return 0;
    uint32_t& flags = a.flight().flags;
    if ((flags & kFlightLightsFlashing) != 0) {
        // One flag is cleared and the other set in the same step, so the cycle itself never leaves
        // both set.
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
    return 1;
}

int32_t toggleBrakes(Aircraft& a) {
    FlightState& f = a.flight();
    const AircraftTypeRecord* type = a.type();
    // Comes before the ground test, so a pending launch never reaches the ordinary toggle.
    // Pressing again with the brakes already off does nothing.
    if ((f.flags & kFlightCatapultPending) != 0) {
        // On the catapult letting the brakes go is the launch: the player's aircraft asks its pilot
        // to fly it off and the carrier to fire at once.
        if ((f.flags & kFlightWheelBrakes) != 0) {
            f.flags &= ~static_cast<uint32_t>(kFlightWheelBrakes);
            if (a.isPlayers()) {
                a.pilot().handleRequest(kOrderCatapultLaunch, -1, nullptr);
                a.notifyCarrier(kLaunchAtOnce);
            }
        }
        // 0 even when the brakes were just let go, so order 26 reports 0 for a launch.
        return 0;
    }
    if (f.wheelContacts <= 0) {
        refuseWithMessage(a, 14);
        return 0;
    }
    // A type without kTypeGearBrakes can brake only with the gear down. Failing this is silent,
    // unlike the refusal in the air.
    const bool canBrake =
        type != nullptr && ((type->systemFlags & kTypeGearBrakes) != 0 || (f.flags & kFlightGearDown) != 0);
    if (!canBrake) return 0;
    f.flags ^= kFlightWheelBrakes;
    // Reads the flag after the flip: 15 when the brakes are now on, 16 when they are now off.
    showAircraftMessage(a, (f.flags & kFlightWheelBrakes) != 0 ? 15 : 16);
    return 1;
}

// The switch's own result is dropped: 1 says only that the event belongs here, even if the switch
// refused.
int handleGearControlEvent(Aircraft& a, int32_t index) {
    switch (index) {
    case kEventGear: toggleGear(a); return 1;
    case kEventHook: toggleHook(a); return 1;
    case kEventLights: cycleLights(a); return 1;
    case kEventWheelBrakes: toggleBrakes(a); return 1;
    default: return 0;
    }
}

// Turns the toggles into one-way orders by testing the flag first. Gear down (15) with the gear
// already down changes nothing, gives a result of 0 and still returns 1, as the order was
// recognised.
int handleGearOrder(Aircraft& a, int32_t order, int32_t* result) {
    uint32_t& flags = a.flight().flags;
    const bool player = a.isPlayers();
    int32_t done = 0;
    switch (order) {
    case 15:
        if ((flags & kFlightGearDown) == 0) done = toggleGear(a);
        break;
    case 16:
        if ((flags & kFlightGearDown) != 0) done = toggleGear(a);
        break;
    case 25:
        if ((flags & kFlightWheelBrakes) == 0) done = toggleBrakes(a);
        break;
    case 26:
        if ((flags & kFlightWheelBrakes) != 0) done = toggleBrakes(a);
        break;
    case 27:
        if (!player && (flags & (kFlightLightsFlashing | kFlightLightsSteady)) == 0) done = cycleLights(a);
        break;
    case 28:
        if (!player) {
            // The order of these two tests matters. flags is a reference, so the second sees what
            // the first changed: flashing lights step to steady, then from steady to off within
            // one order, while steady lights take only the second step.
            if ((flags & kFlightLightsFlashing) != 0) done = cycleLights(a);
            if ((flags & kFlightLightsSteady) != 0) done = cycleLights(a);
        }
        break;
    case 70:
        if ((flags & kFlightHookDown) == 0) done = toggleHook(a);
        break;
    case 71:
        if ((flags & kFlightHookDown) != 0) done = toggleHook(a);
        break;
    // An unknown order leaves *result untouched, so the caller must look at the return value
    // first.
    default: return 0;
    }
    if (result != nullptr) *result = done;
    return 1;
}
