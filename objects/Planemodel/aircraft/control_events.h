// The player's discrete control events and the AI pilot's orders that reach the aircraft's own
// switches: the momentary controls 12 and 13, flaps, airbrake, AI control, waypoint stepping and
// autopilot. While a
// control event is handled a module-wide flag is set: refusals explain themselves with a message
// only then (an AI order gets the result alone).
#pragma once

#include <cstdint>

class Aircraft;

// Control event indices of the aircraft's control list.
inline constexpr int32_t kEventMomentary1 = 12;
inline constexpr int32_t kEventMomentary2 = 13;
inline constexpr int32_t kEventFlapsUp = 14;
inline constexpr int32_t kEventFlapsDown = 15;
inline constexpr int32_t kEventAirbrake = 16;
inline constexpr int32_t kEventAiControl = 55;
inline constexpr int32_t kEventNextWaypoint = 58;
inline constexpr int32_t kEventPreviousWaypoint = 59;
inline constexpr int32_t kEventAutopilot = 68;

// 1 while a control event is being handled.
bool handlingControlEvent();
// A refusal explains itself to the player (the aircraft's message of that number) only when it
// answers a control event; an AI order gets the result alone.
void refuseWithMessage(Aircraft& aircraft, int32_t message);
// Sets the flag for the lifetime of the object.
class ControlEventScope {
public:
    ControlEventScope();
    ~ControlEventScope();
    ControlEventScope(const ControlEventScope&) = delete;
    ControlEventScope& operator=(const ControlEventScope&) = delete;

private:
    bool previous_;
};

// Flaps by -2, -1, +1 or +2 settings (types with flaps the pilot works); lowering is refused above
// the setting's speed. 1 when the setting changed.
int32_t stepFlaps(Aircraft& aircraft, int32_t step);
// 0 without an airbrake, else 1.
int32_t toggleAirbrake(Aircraft& aircraft);
// The AI pilot takes the player's aircraft over, or gives it back.
void toggleAiControl(Aircraft& aircraft);
void toggleAutopilot(Aircraft& aircraft);
// The pilot's route moves on (+1) or back (-1) one waypoint, through the pilot's group; never onto
// or off a taxi, take-off, landing line-up or touchdown waypoint, nor past either end of the route.
void stepWaypoint(Aircraft& aircraft, int32_t step);

// Events 12 to 16, 55, 58, 59 and 68; 1 when the index is one of them.
int handleSwitchControlEvent(Aircraft& aircraft, int32_t index);
// Orders 2 (airborne: gear and flaps up) and 17 to 21 (flaps, airbrake); 1 when the order is one of
// them, its result in result.
int handleSwitchOrder(Aircraft& aircraft, int32_t order, int32_t* result);
