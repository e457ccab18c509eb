// The standard atmosphere of the environment: density, temperature, speed of sound, its inverse and
// the root of the density ratio at an altitude, from a built-in table of 25 rows (0 to 36,000 m in
// steps of 1,500 m) looked up with linear interpolation and no extrapolation (the first row below
// 0 m, the last row from 36,000 m).
#pragma once

class Atmosphere {
public:
    // Builds the five tables (at module start, when the module's memory is bound); free releases them.
    int build();
    void free();

    float density(float altitude) const;
    float temperature(float altitude) const;
    float speedOfSound(float altitude) const;
    float inverseSpeedOfSound(float altitude) const;
    float densityRatioRoot(float altitude) const;
};
