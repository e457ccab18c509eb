// The switches of the gear, hook, lights and wheel brakes, as the player's control events and the
// AI pilot's orders reach them.
#pragma once

#include <cstdint>

class Aircraft;

// Control event indices of the aircraft's control list.
inline constexpr int32_t kEventGear = 22;
inline constexpr int32_t kEventHook = 23;
inline constexpr int32_t kEventLights = 54;
inline constexpr int32_t kEventWheelBrakes = 57;

// The switches (each 0 when the type lacks the equipment). The gear: lowering is refused above the
// type's gear deploy speed (message 10), either way with a wheel on the ground (11); raising releases
// the brakes; 1 when it moved. The hook: down; up when retractable, a fixed one stays down; 1. The
// lights' cycle; 1. The brakes: on the catapult letting them go launches the player's aircraft (0);
// else toggled with a wheel on the ground and braked wheels or the gear down (1), refused in the air
// (message 14). Refusals explain themselves only during a control event.
int32_t toggleGear(Aircraft& aircraft);
int32_t toggleHook(Aircraft& aircraft);
int32_t cycleLights(Aircraft& aircraft);
int32_t toggleBrakes(Aircraft& aircraft);

// Handles the gear (22), hook (23), lights (54) and wheel-brake (57) events; 1 when the index is
// one of them, 0 for any other index (nothing done).
int handleGearControlEvent(Aircraft& aircraft, int32_t index);
// The AI pilot's orders for the same switches: 15, 16 (gear down, up), 25, 26 (brakes on, off),
// 27, 28 (lights on, off), 70, 71 (hook down, up). 1 when the order is one of them, the switch's
// result in result.
int handleGearOrder(Aircraft& aircraft, int32_t order, int32_t* result);
// Shows message number `number` of the module's text table to the player (nothing for an AI).
void showAircraftMessage(Aircraft& aircraft, int32_t number);
