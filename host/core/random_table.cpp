/*
 * Fills a table from a seed and serves every kind of draw from it through one shared cursor, so
 * mixing the kinds changes what each one gets next.
 */
#include "host/core/random_table.h"

#include <cmath>

#include "platform/os/crt_random.h"

namespace {

RandomTable g_random;

// Truncation toward zero of a product, kept inside the int range.
int truncated(double v) {
    // Converting NaN or an out-of-range double to int is undefined, so these cases are settled
    // before the cast.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

RandomTable& randomTable() { return g_random; }

void RandomTable::rndSetSeed(uint32_t newSeed) {
    seed = newSeed;
    plat::os::crtSrand(newSeed);
    for (float& v : table) {
        // The factor is 1/32768: a draw of 41 gives about 0.00125, and 32767 stays just below 1.
        float x = static_cast<float>(plat::os::crtRand()) * 3.0517578125e-05f;
        v = x <= 0 ? 0.0f : (x >= 1 ? 1.0f : x);
    }
    cursor = 0;
}

uint32_t RandomTable::rndGetSeed() { return seed; }

float RandomTable::rndRandomFloat(float scale) { return scale * next(); }

int RandomTable::rndRandomInt(int n) { return truncated(static_cast<double>(n) * next()); }

// The largest table value, 32767/32768, gives 32766.
int RandomTable::rndRandom() { return truncated(32767.0 * next()); }

void randomTableStart() { g_random.rndSetSeed(1); }
