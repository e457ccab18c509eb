// The stand-in mission's weather handed to the environment at the start of a flight, as mission
// control does when it creates a flight's objects: the weather block, the wind and the contrail
// altitude. A source of its own because the mission records' weather words and the environment's
// interface each declare the weather types.
#pragma once

#include <cstdint>

// The ten words of a mission's weather block, in their order.
struct StandinWeather {
    int32_t type;
    int32_t hasHighLayer;
    float altitude;
    float thickness;
    float highLayerAltitude;
    float fogAmount;
    float contrailAltitude;
    float windDirection;  // radians
    float windSpeed;      // m/s
    float windGusting;
};

// envSetOptions with the block, envSetWind and envSetContrailAltitude through ENV (acquired for the
// calls); 0 when no environment is registered.
int standinHandWeatherToEnvironment(const StandinWeather& weather);
