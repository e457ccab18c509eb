// The standard atmosphere of the environment: density, temperature, speed of sound, its inverse and
// the root of the density ratio at an altitude, from a built-in table of 25 rows (0 to 36,000 m in
// steps of 1,500 m) looked up with linear interpolation and no extrapolation (the first row below
// 0 m and for an altitude that is not a number, the last row from 36,000 m).
#pragma once

#include "objects/lookup_table.h"

class Atmosphere {
public:
    Atmosphere();
    Atmosphere(const Atmosphere&) = delete;
    Atmosphere& operator=(const Atmosphere&) = delete;

    // Builds the five tables in the module's memory (at module start, when the memory service is
    // bound); 0 when a table could not be allocated (all are then empty). free releases them. Empty
    // tables (before the build, after free or a failed build) answer the sea-level row, so that no
    // caller divides by a speed of sound of 0.
    int build();
    void free();

    float density(float altitude) const { return tableLookup(&density_, altitude); }
    float temperature(float altitude) const { return tableLookup(&temperature_, altitude); }
    float speedOfSound(float altitude) const { return tableLookup(&speedOfSound_, altitude); }
    float inverseSpeedOfSound(float altitude) const { return tableLookup(&inverseSpeedOfSound_, altitude); }
    float densityRatioRoot(float altitude) const { return tableLookup(&densityRatioRoot_, altitude); }

private:
    LookupTable1D density_{};
    LookupTable1D temperature_{};
    LookupTable1D speedOfSound_{};
    LookupTable1D inverseSpeedOfSound_{};
    LookupTable1D densityRatioRoot_{};
};
