// The seed a module takes where it would draw from the calendar clock (a campaign started or loaded,
// a mission generated): the host program's --seed, which it passes in AIRHOST_SEED, so that a test or
// a replay draws the same values on every run; the clock's seconds otherwise.
#pragma once

#include <cstdint>

uint32_t clockSeed();
