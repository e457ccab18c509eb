#include "platform/os/crt_random.h"

namespace plat::os {
namespace {
// One generator state per copy of this library, as each module had its own C runtime.
uint32_t g_state = 1;
}  // namespace

void crtSrand(uint32_t seed) { g_state = seed; }

int crtRand() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

}  // namespace plat::os
