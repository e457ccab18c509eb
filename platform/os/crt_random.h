// The C runtime's rand/srand with the original platform's generator:
// state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF; the state starts at 1.
#pragma once

#include <cstdint>

namespace plat::os {

constexpr int kCrtRandMax = 0x7FFF;

void crtSrand(uint32_t seed);
int crtRand();

}  // namespace plat::os
