/*
 * Picks a 32-bit seed from the environment, or else from the clock.
 */
#include "support/clock_seed.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

uint32_t clockSeed() {
    if (const char* text = std::getenv("AIRHOST_SEED"); text != nullptr && *text != 0) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long seed = std::strtoull(text, &end, 10);
        // strtoull negates modulo 2^64, so "-18446744073709551615" would otherwise pass as 1.
        if (errno == 0 && end != nullptr && *end == 0 && *text != '-' && seed <= 0xFFFFFFFFull)
            return static_cast<uint32_t>(seed);
    }
    return static_cast<uint32_t>(std::time(nullptr));
}
