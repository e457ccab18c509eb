// ENV: the environment. It keeps the simulated date and time of day, the mission's weather, the
// lighting state, the wind, gravity and the standard atmosphere, and draws the sky, sun, moon, stars
// and clouds. The flight engine loads it with the terrain's environment file, sets the date, time
// and latitude, and calls envUpdate and the three draw passes every frame; mission control sets the
// weather, the wind and the contrail altitude; the object types read air data, gravity, wind, light
// and the sun. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/dates.h"

// A light object of the graphics engine (the sun's light).
class LightObject;

// Weather types: the type word of the weather block that mission control hands to envSetOptions and
// keeps in its mission records, and the environment's weather level (0 clear .. 4 inclement; a
// negative type counts as clear, one above 4 as inclement). A mission file's WeatherType keyword may
// also say RANDOM, which mission control resolves into one of these before a flight.
enum WeatherType : int32_t {
    kWeatherClear = 0,
    kWeatherScattered = 1,
    kWeatherBroken = 2,
    kWeatherOvercast = 3,
    kWeatherInclement = 4,
};

// The mission's weather handed to envSetOptions: ten 32-bit words in this order. The environment
// uses the type, WeatherAlt, WeatherThickness and FogAmount; mission control passes the wind words
// to envSetWind and ContrailAlt to envSetContrailAltitude in calls of their own.
struct WeatherBlock {
    int32_t WeatherType;  // WeatherType
    int32_t HasHighLayer;
    float WeatherAlt;        // cloud layer altitude, metres
    float WeatherThickness;  // metres
    float HighLayerAlt;
    float FogAmount;  // 0 .. 1
    float ContrailAlt;
    float windDirection;  // radians, the direction the wind blows toward
    float windSpeed;      // m/s
    float WindGustingAmount;
};

static_assert(sizeof(WeatherBlock) == 40 && offsetof(WeatherBlock, WeatherAlt) == 8 &&
              offsetof(WeatherBlock, FogAmount) == 20 && offsetof(WeatherBlock, WindGustingAmount) == 36);

// Operations in slot order.
class EnvInterface {
public:
    // 1 when the environment file was read; 0 with "...Environment File %s not found!".
    virtual int32_t envLoadEnvironmentData(const char* fileName) = 0;
    // Frees the textures, meshes, materials and lights of the environment.
    virtual void envUnloadEnvironmentData() = 0;
    // The sky distance, kept when a file is read afterwards (the flight engine's HorizonDistance).
    virtual void envSetSkyDistance(float distance) = 0;
    // The same as envSetLatitude; the first argument is not used.
    virtual void envSetLatitude2(int32_t unused, float degrees) = 0;
    virtual void envSetOptions(const WeatherBlock* weather) = 0;
    // The frame's update: clock, camera, lighting, wind, scene state, weather effects.
    virtual void envUpdate(float frameTime) = 0;
    // The three draw passes: before the scene, with the far slice, after the cockpit.
    virtual void envRenderBackground() = 0;
    virtual void envRender() = 0;
    virtual void envRenderOverlay() = 0;
    // Copies the time or the date; the lighting is recomputed at the next update.
    virtual void envSetTime(const TimeOfDay* time) = 0;
    virtual void envSetDate(const CalendarDate* date) = 0;
    // Copy out; return out.
    virtual TimeOfDay* envGetTime(TimeOfDay* out) = 0;
    virtual CalendarDate* envGetDate(CalendarDate* out) = 0;
    // Time + seconds (a carry past midnight moves the date), date + days; both normalised.
    virtual void envAdvanceTime(int32_t seconds) = 0;
    virtual void envAdvanceDate(int32_t days) = 0;
    virtual void envSetLatitude(float degrees) = 0;
    virtual void envSetInclination(float degrees) = 0;
    virtual void envSetSunDirection(const float direction[3]) = 0;
    // 0 dark .. 1 bright: the sun's light level plus the moon's light.
    virtual float envGetLightLevel() = 0;
    virtual void envGetSunDirection(float out[3]) = 0;
    // The sun's light while the sun gives light; null otherwise.
    virtual LightObject* envGetSunLight() = 0;
    // The base wind: direction in radians (toward, from +y toward +x), speed m/s, gusting factor.
    virtual void envSetWind(float direction, float speed, float gusting) = 0;
    // The current direction in radians.
    virtual float envGetWindDirection() = 0;
    // The current wind vector, m/s; the position is not used.
    virtual void envGetWindVelocity(float out[3], const double position[3]) = 0;
    // Standard atmosphere at an altitude in metres.
    virtual float envGetAirDensity(float altitude) = 0;           // kg/m3
    virtual float envGetAirTemperature(float altitude) = 0;       // kelvin
    virtual float envGetSpeedOfSound(float altitude) = 0;         // m/s
    virtual float envGetInverseSpeedOfSound(float altitude) = 0;  // s/m
    virtual float envGetDensityRatioRoot(float altitude) = 0;     // sqrt(density / 1.225)
    // Cloud layer queries (always 1 without a layer).
    virtual int32_t envIsAboveCloudLayer(float altitude) = 0;
    virtual int32_t envIsBelowCloudLayer(float altitude) = 0;
    virtual int32_t envIsLineClearOfClouds(const double p0[3], const double p1[3]) = 0;
    virtual void envSetContrailAltitude(float altitude) = 0;
    virtual float envGetContrailAltitude() = 0;
    // m/s2, and the gravity vector (returns out).
    virtual float envGetGravity() = 0;
    virtual float* envGetGravityVector(float out[3]) = 0;

protected:
    ~EnvInterface() = default;
};
