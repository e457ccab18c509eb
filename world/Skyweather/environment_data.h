// What the environment file describes, as the environment keeps it: the five time-of-day records,
// fog and weather colours, moon, sun, lens flares, sky dome settings, reflection textures, stars,
// 3-D clouds and the cloud layer. Filled by the reader (environment_file.cpp); the lighting, the
// sky and the cloud drawing work from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/dates.h"
#include "support/material.h"
#include "world/Skyweather/star_file.h"

class LightObject;

inline constexpr int kPatternSize = 260;

// One time-of-day record, and the lighting state of the same layout (27 floats).
struct TimeOfDayRecord {
    float SunHeight;
    float SunBrightness;
    float SunLightLevel;
    float SunRadiance;
    float TwilightLensFlare;
    float SunColor[3];
    float AmbientColor[3];
    float SkyColor[3];
    float HorizonColor[3];
    float FogColor[3];
    float cloudTint[3];  // computed, not read
    float SunSpecularColor[3];
    float cloudFade;  // computed
};

static_assert(sizeof(TimeOfDayRecord) == 27 * 4 && offsetof(TimeOfDayRecord, SunSpecularColor) == 23 * 4);

enum TimeOfDayIndex { kDay = 0, kDay1, kTwilight1, kTwilight2, kNight, kTimeOfDayRecords };

// [Fog], with the distances as fractions of the sky distance once read.
struct FogSettings {
    float StartClear, EndClear;
    float StartOvercast, EndOvercast;
    float OvercastColor[3];
    float StartInclement, EndInclement;
    float InclementColor[3];
    float StartCloud, EndCloud;
    float CloudColor[3];
    float HazeFogColor[3];
    float BrokenFogColor[3];
};

// [Weather] colours and light factors below the clouds.
struct WeatherColors {
    float OvercastLight, InclementLight;
    float OvercastHorizonColor[3], InclementHorizonColor[3], BrokenHorizonColor[3];
};

struct MoonSettings {
    MaterialDefinition material;
    float MoonSize;
    float MoonMaxLightLevel;
    float MoonLightColor[3];
    float OvercastAmbientModifier, OvercastDirectModifier;
    int32_t NumMoonPhase;  // days of a lunar cycle, above 0
    CalendarDate NewMoonDate;
    char MoonTextureFormat[kPatternSize];  // empty: none
    LightObject* light;
};

struct SunSettings {
    MaterialDefinition dayMaterial;
    MaterialDefinition twilightMaterial;
    int32_t TwilightSunAnimation;  // frames kept
    MaterialDefinition* frames;    // TwilightSunAnimation copies of twilightMaterial
    char TwilightSunFormat[kPatternSize];
    float SunAngle, DaySunSize, TwilightSunSize;
    MaterialDefinition flareMaterial;
    float SunFlareSize;
    MaterialDefinition twilightFlareMaterial;
    float TwilightSunFlareSize, TwilightSunFlareObliqueness;
    float OvercastAmbientModifier, OvercastDirectModifier;
    LightObject* light;
};

enum LensFlareFade : int32_t { kFadeNone = 0, kFadeNormal = 1, kFadeReverse = 2 };

struct LensFlare {
    float positionFactor;  // PositionFactor, doubled
    float Size;
    int32_t Fade;  // LensFlareFade
    float Color[4];
    MaterialDefinition material;
};

// [Sky]: the dome.
struct SkySettings {
    float fileSkyDistance;  // the file's SkyDistance (the fog distances were divided by it)
    float radius;           // the dome's radius: the sky distance
    float SkyHeightPosition;
    float SkyPanelHeight;
    float HorizonVertexHeight;
    int32_t SkyPanelCount;
    MaterialDefinition SkyMaterial;
    MaterialDefinition HorizonCloud;
    char HorizonCloudTexture[kPatternSize];
};

// [Reflection]: textures by weather class (3) x light level x reflection level.
struct ReflectionSettings {
    int32_t NumSunLightLevel;  // 0: no reflection textures
    int32_t NumReflectionLevel;
    char TextureNameFormat[kPatternSize];
    int32_t* textures;  // [i][j][k] = i * NumSunLightLevel * NumReflectionLevel + j * NumReflectionLevel + k
};

struct StarSettings {
    MaterialDefinition material;
    float UpdateRate;  // seconds to refresh every star, above 0
    float SizeFactor, SizeDeviation, MinSize, MinHeight, TextureCoordinate;
    float classColors[kStarClassCount][4];  // O, B, A, F, G, K, M
    char StarDataFile[kPatternSize];
};

// A particle of a 3-D cloud, and a cloud: allocated with the [Clouds] counts, not drawn yet.
struct CloudParticle {
    float position[3];
    float size;
    float color[4];
};

struct Cloud3D {
    float position[3];
    int32_t particleCount;
    CloudParticle* particles;
};

struct CloudSettings {
    int32_t MaxClouds;
    int32_t MaxCloudParticles;
    MaterialDefinition material;
    float HorizontalSize, VerticalSize, SizeDeviation, ParticleDensity;
    float ParticleColor[3];
    float ParticleSize, ParticleSizeDeviation;
    float ShadowColor[3];
    Cloud3D* clouds;  // MaxClouds records, then their particles, in one block
};

struct CloudLayerSettings {
    char TopTexture[kPatternSize];
    char BottomTexture[kPatternSize];
    MaterialDefinition materials[2];  // the top side, and the copy for the bottom
    int32_t TileCount;
    int32_t NearTileCount;
    float TileSize;
};

struct EnvironmentData {
    float UpdateRate;  // seconds between lighting recomputations
    TimeOfDayRecord timeOfDay[kTimeOfDayRecords];
    FogSettings fog;
    WeatherColors weather;
    MoonSettings moon;
    SunSettings sun;
    LensFlare* flares;
    int32_t flareCount;
    SkySettings sky;
    float gravity;         // [Gravity] Acceleration
    float forceVector[3];  // [Gravity] ForceVector
    ReflectionSettings reflection;
    StarSettings stars;
    CloudSettings clouds;
    CloudLayerSettings cloudLayer;
    char InclementEffect[kPatternSize];
};
