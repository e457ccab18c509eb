/*
 * Keeps one writable table of warhead records beside a constant set of the same shape; setting the
 * defaults copies the constants over the table, and callers reach the records through the pointer
 * handed out.
 */
#include "support/target_damage.h"

#include <cstring>

namespace {

// Static storage starts as zero bytes, so before the defaults are stored every runwayFactor is 0
// and runways take no damage.
TargetDamageParams g_table[kTargetDamageKinds];

// Runway factor; damage factors armour 0 and 1, penetration armour 1; damage factor and penetration
// armour 2; splash rule, splash damage factor and penetration; highest armour; no fall-off.
constexpr TargetDamageParams kDefaults[kTargetDamageKinds] = {
    {0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f, 2, 0},
    {0.1f, 0.2f, 1.0f, 10.0f, 2.0f, 10.0f, 1, 0.0f, 0.0f, 2, 0},
    {0.2f, 0.8f, 5.0f, 10.0f, 1.0f, 2.0f, 1, 0.8f, 0.8f, 2, 0},
    {0.0f, 10.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 0},
    {0.0f, 5.0f, 5.0f, 0.5f, 1.0f, 0.2f, 0, 0.0f, 0.0f, 2, 0},
    {0.0f, 10.0f, 10.0f, 0.1f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 0},
    {1.0f, 0.1f, 1.0f, 100.0f, 10.0f, 100.0f, 1, 0.1f, 0.1f, 2, 0},
    {10.0f, 0.1f, 0.5f, 10.0f, 1.0f, 10.0f, 1, 0.1f, 0.1f, 2, 0},
    {0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0, 1},
    {0.0f, 1.0f, 1.0f, 10.0f, 1.0f, 10.0f, 0, 0.0f, 0.0f, 1, 1},
    {0.0f, 1.5f, 1.0f, 5.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f, 1, 1},
    {0.0f, 2.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 1},
    {10.0f, 0.2f, 0.2f, 5.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 1},
    {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 1},
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f, 2, 0},
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f, 0, 0},
};

}  // namespace

// Points at the live table, not a copy: a write through it is seen by later readers in the module.
TargetDamageParams* targetDamageTable() { return g_table; }

// Both arrays have the same type and length, so the one size, 16 * 44 = 704 bytes, fits source and
// destination.
void objectParamsSetDefaults() { std::memcpy(g_table, kDefaults, sizeof g_table); }
