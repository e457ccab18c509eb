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

// Handles the gear (22), hook (23), lights (54) and wheel-brake (57) events; 1 when the index is
// one of them, 0 for any other index (nothing done).
int handleGearControlEvent(Aircraft& aircraft, int32_t index);
// The AI pilot's orders for the same switches: 15, 16 (gear down, up), 25, 26 (brakes on, off),
// 27, 28 (lights on, off), 70, 71 (hook down, up). 1 when the order is one of them.
int handleGearOrder(Aircraft& aircraft, int32_t order, int32_t* result);
// Shows message number `number` of the module's text table to the player (nothing for an AI).
void showAircraftMessage(Aircraft& aircraft, int32_t number);
