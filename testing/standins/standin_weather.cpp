/*
 * Translates the mission's weather into the environment's block field by field, so the two
 * structures need not share a layout, and holds ENV only while doing so.
 */
#include "testing/standins/standin_weather.h"

#include "support/interfaces/env.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"

int standinHandWeatherToEnvironment(const StandinWeather& w) {
    ImInterface* im = moduleGlobals().im;
    EnvInterface* env = nullptr;
    if (!imGet(im, "ENV", &env) || env == nullptr) return 0;
    // Value-initialised, so fields not assigned below do not reach the environment as garbage.
    WeatherBlock block{};
    block.WeatherType = w.type;
    block.HasHighLayer = w.hasHighLayer;
    block.WeatherAlt = w.altitude;
    block.WeatherThickness = w.thickness;
    block.HighLayerAlt = w.highLayerAltitude;
    block.FogAmount = w.fogAmount;
    block.ContrailAlt = w.contrailAltitude;
    block.windDirection = w.windDirection;
    block.windSpeed = w.windSpeed;
    block.WindGustingAmount = w.windGusting;
    env->envSetOptions(&block);
    // Wind and contrail altitude repeat values already in the block.
    env->envSetWind(w.windDirection, w.windSpeed, w.windGusting);
    env->envSetContrailAltitude(w.contrailAltitude);
    imRelease(im, "ENV", &env);
    return 1;
}
