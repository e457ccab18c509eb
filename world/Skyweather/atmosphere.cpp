/*
 * Turns a constant table of 25 rows into five lookup tables that share one altitude grid. The
 * constructor puts the sea-level row into each table's default value, so the object has answers
 * before any memory is taken. The build then derives the two computed columns, hands each column
 * to its table, and is all or nothing: one table that fails empties all five.
 */
#include "world/Skyweather/atmosphere.h"

#include <cmath>

namespace {

// The grid is even, so the last row stands at (25 - 1) x 1,500 = 36,000 m. A larger count without
// more rows would still compile, leave rows of zeros at the end and make their inverse speed of
// sound infinite.
constexpr int kRows = 25;
constexpr float kStartAltitude = 0.0f;
constexpr float kAltitudeStep = 1500.0f;
// 1 / 1.225, the sea-level density: the root of density x this is the root of the density ratio.
constexpr float kInverseSeaLevelDensity = 0.8163265f;

struct AtmosphereRow {
    float density;       // kg/m3
    float temperature;   // K
    float speedOfSound;  // m/s
};

// Rows at 0, 1,500, ... 36,000 m.
constexpr AtmosphereRow kRowsTable[kRows] = {
    {1.225f, 288.16f, 340.29f},   {1.0581f, 278.41f, 334.49f},  {0.90926f, 268.67f, 328.58f},
    {0.77704f, 258.93f, 322.57f}, {0.66011f, 249.2f, 316.45f},  {0.55719f, 239.47f, 310.21f},
    {0.46706f, 229.74f, 303.85f}, {0.38857f, 220.02f, 297.35f}, {0.31194f, 216.66f, 295.07f},
    {0.24646f, 216.66f, 295.07f}, {0.19475f, 216.66f, 295.07f}, {0.15391f, 216.66f, 295.07f},
    {0.12165f, 216.66f, 295.07f}, {0.0953f, 216.65f, 295.07f},  {0.0749f, 217.65f, 295.75f},
    {0.0588f, 219.15f, 296.77f},  {0.0463f, 220.65f, 297.78f},  {0.0365f, 222.15f, 298.79f},
    {0.0288f, 223.65f, 299.8f},   {0.0227f, 225.15f, 300.8f},   {0.018f, 226.65f, 301.8f},
    {0.0143f, 228.15f, 302.8f},   {0.0113f, 231.45f, 304.98f},  {0.0089f, 235.65f, 307.74f},
    {0.007f, 239.85f, 310.47f},
};

// At 6,000 m, 0.66011 x 0.8163265 = 0.5389, whose root is 0.734; the sea-level row gives 1.
float densityRatioRootOf(float density) { return std::sqrt(density * kInverseSeaLevelDensity); }

}  // namespace

Atmosphere::Atmosphere() {
    const AtmosphereRow& sea = kRowsTable[0];
    density_.defaultValue = sea.density;
    temperature_.defaultValue = sea.temperature;
    speedOfSound_.defaultValue = sea.speedOfSound;
    inverseSpeedOfSound_.defaultValue = 1.0f / sea.speedOfSound;
    densityRatioRoot_.defaultValue = densityRatioRootOf(sea.density);
}

int Atmosphere::build() {
    float columns[5][kRows];
    for (int i = 0; i < kRows; ++i) {
        const AtmosphereRow& row = kRowsTable[i];
        columns[0][i] = row.density;
        columns[1][i] = row.temperature;
        columns[2][i] = row.speedOfSound;
        // Inverted per row, so between two rows the interpolated inverse is close to, but not
        // exactly, one over the interpolated speed.
        columns[3][i] = 1.0f / row.speedOfSound;
        columns[4][i] = densityRatioRootOf(row.density);
    }
    LookupTable1D* tables[5] = {&density_, &temperature_, &speedOfSound_, &inverseSpeedOfSound_,
                                &densityRatioRoot_};
    for (int t = 0; t < 5; ++t) {
        tables[t]->extrapolate = 0;
        if (!lookupTableSetData(tables[t], kRows, kAltitudeStep, kStartAltitude, columns[t])) {
            // Empties the tables already filled too, so that no caller mixes real rows from one
            // table with the sea-level default of another.
            free();
            return 0;
        }
    }
    return 1;
}

void Atmosphere::free() {
    lookupTableClear(&density_);
    lookupTableClear(&temperature_);
    lookupTableClear(&speedOfSound_);
    lookupTableClear(&inverseSpeedOfSound_);
    lookupTableClear(&densityRatioRoot_);
}
