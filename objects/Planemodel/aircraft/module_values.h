// The aircraft module's module-wide values: the interfaces its load acquires itself (FLT, TXT, FFB),
// the options of the flight, the side masks and the ids of the countermeasure type and group, the
// sound and particle types of its names, the flame batch and module light, the values of the frame
// (camera, contrail altitude, light level) and of the aircraft step in progress (atmosphere at the
// aircraft's altitude, flight-model level, autopilot altitude). Set by the type's load, preRender
// and the aircraft step; game thread only.
#pragma once

#include <cstdint>

#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/object_handle.h"

class FltInterface;
class TxtInterface;
class FfbInterface;
class AvnInterface;
class CameraObject;
class LightObject;
class DynamicMesh;

// The options of [GameplayOptions], [GraphicsOptions] and [MiscOptions] the aircraft keeps.
struct AircraftOptions {
    int32_t flightModel = 0;  // the player's flight-model level
    int32_t weaponEffectiveness = 0;
    int32_t avionics = 0;
    int32_t blackout = 0;  // 0 off, 1 on, 2 doubled onset
    int32_t ammoUsage = 0;
    int32_t fuelUsage = 0;  // 0 none, 1 half, else full
    int32_t collision = 0;
    int32_t landing = 0;
    int32_t targeting = 0;
    int32_t hudDisplay = 0;
    int32_t enemySkill = 0;
    int32_t cockpitReflection = 0;  // 0 below a display depth of 24
    int32_t cockpitMirrors = 0;
    int32_t effectsDetail = 0;
    int32_t effectsDetailB = 0;  // read twice
    int32_t shadow = 0;
    int32_t displayDepth = 0;
    int32_t forceAIPilot = 0;  // the AI flies the player's aircraft
};

// Particle types of the module's [Effects] names (-1 when not found).
struct AircraftEffectTypes {
    int32_t smoke = -1;  // AircraftSmokeEffect
    int32_t fuelFire = -1;
    int32_t engineFire = -1;
    int32_t waterSplash = -1;
    int32_t fuelLeak = -1;  // emitters
    int32_t contrail = -1;
};

inline constexpr int kModuleEffectHandles = 9;

struct AircraftModuleValues {
    FltInterface* flt = nullptr;
    TxtInterface* txt = nullptr;
    FfbInterface* ffb = nullptr;  // may be missing
    AvnInterface* avn = nullptr;  // while an avionics module is loaded
    bool textLoaded = false;
    AircraftOptions options;
    ObjectFlags friendly = 0;
    ObjectFlags enemy = 0;
    ObjectFlags neutral = 0;
    ObjectFlags sides = 0;
    int32_t decoyType = -1;            // Decoymodel
    int32_t counterMeasureGroup = -1;  // CounterMeasureGroup
    int32_t soundTypes[kAircraftSoundCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    AircraftEffectTypes effects;
    int32_t effectHandles[kModuleEffectHandles] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t counters[2] = {0, 0};
    DynamicMesh* flameBatch = nullptr;
    int32_t flameQuads = 0;  // the quads the batch holds
    int32_t flameDrawn = 0;  // the quads the engines filled in this frame (the afterburners' flames)
    LightObject* light = nullptr;
    // The frame.
    CameraObject* camera = nullptr;
    double cameraPosition[3] = {0, 0, 0};
    float contrailAltitude = 0.0f;
    float lightLevel = 0.0f;
    float lightFactor = 1.0f;  // 1 - 0.5 x the light level
    // The aircraft step in progress.
    float inverseSpeedOfSound = 0.0f;
    float densityRatioRoot = 1.0f;
    float inverseDensityRatioRoot = 1.0f;
    int32_t level = 1;  // the flight-model level of the step
    float autopilotAltitude = 0.0f;
    // The wind axes (rows side, forward, lift in body axes) of the component stepped last.
    Matrix3 windAxes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // That component's dynamic-pressure factor and stall fraction, read by its moving surfaces.
    float componentQ = 0.0f;
    float componentStall = 0.0f;
};

AircraftModuleValues& aircraftModule();
struct AircraftModuleSettings;
// The module settings of the type list ("Planemodel.ini").
const AircraftModuleSettings& aircraftSettings();
