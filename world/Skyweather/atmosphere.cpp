#include "world/Skyweather/atmosphere.h"

// PENDING: the tables wait for the object framework's look-up table.
int Atmosphere::build() { return 0; }
void Atmosphere::free() {}
float Atmosphere::density(float) const { return 0.0f; }
float Atmosphere::temperature(float) const { return 0.0f; }
float Atmosphere::speedOfSound(float) const { return 0.0f; }
float Atmosphere::inverseSpeedOfSound(float) const { return 0.0f; }
float Atmosphere::densityRatioRoot(float) const { return 0.0f; }
