// The environment's module object, registered as ENV by the Skyweather module: date and time, the
// mission's weather, the lighting state, the wind, gravity and the standard atmosphere, the
// environment file's sky, sun, moon, stars and clouds. Entered from the game thread only; it takes
// no lock.
//
// Everything it draws, loads and lights goes through the graphics engine's GFX, acquired at start.
// Without it (or without a camera to draw for) the graphics calls are skipped and the first skip
// after the start and after each file load is logged once; the values are kept all the same.
#pragma once

#include <cstdint>

#include "support/interfaces/env.h"
#include "support/interfaces/pts.h"
#include "world/Skyweather/atmosphere.h"
#include "world/Skyweather/environment_data.h"
#include "world/Skyweather/sky_clock.h"
#include "world/Skyweather/star_file.h"
#include "world/Skyweather/weather.h"
#include "world/Skyweather/wind.h"

class CameraObject;
class DynamicMesh;
class GfxInterface;
class IniFile;
class PtsInterface;
class VmgInterface;

// The default sky distance: the dome's radius and the divisor of the fog distances.
inline constexpr float kDefaultSkyDistance = 80000.0f;

// A 36-byte sprite vertex of the graphics engine: position, colour r g b a, texture u v.
struct SpriteVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == 36);

// Where the environment's camera is, refreshed by every update.
struct SkyCamera {
    double position[3];
    float velocity[3];
    float orientation[9];  // rows right, forward, up
};

class EnvironmentModule final : public EnvInterface {
public:
    EnvironmentModule();
    ~EnvironmentModule();
    EnvironmentModule(const EnvironmentModule&) = delete;
    EnvironmentModule& operator=(const EnvironmentModule&) = delete;

    // Module start: acquires GFX, VMG and PTS (any may be missing); the camera at the origin with
    // the identity orientation, no weather, no inclement effect, no texture folder.
    void start();
    // Module exit: the environment data and every graphics object freed, PTS and VMG released, then GFX.
    void stop();

    // Loads the environment file. The view manager and the particle system, when start found none,
    // are acquired here (a flight loads its environment after they started) and released by the
    // unload, so that a flight's modules can go when it ends.
    int32_t envLoadEnvironmentData(const char* fileName) override;
    void envUnloadEnvironmentData() override;
    void envSetSkyDistance(float distance) override;
    void envSetLatitude2(int32_t, float degrees) override { envSetLatitude(degrees); }
    void envSetOptions(const WeatherBlock* weather) override;
    void envUpdate(float frameTime) override;
    void envRenderBackground() override;
    void envRender() override;
    void envRenderOverlay() override;
    void envSetTime(const TimeOfDay* time) override;
    void envSetDate(const CalendarDate* date) override;
    TimeOfDay* envGetTime(TimeOfDay* out) override;
    CalendarDate* envGetDate(CalendarDate* out) override;
    void envAdvanceTime(int32_t seconds) override { clock_.advanceTime(seconds); }
    void envAdvanceDate(int32_t days) override { clock_.advanceDate(days); }
    void envSetLatitude(float degrees) override;
    void envSetInclination(float degrees) override;
    void envSetSunDirection(const float direction[3]) override;
    float envGetLightLevel() override { return lighting_.SunLightLevel + moonLight(); }
    void envGetSunDirection(float out[3]) override;
    LightObject* envGetSunLight() override;
    void envSetWind(float direction, float speed, float gusting) override;
    float envGetWindDirection() override;
    void envGetWindVelocity(float out[3], const double position[3]) override;
    float envGetAirDensity(float altitude) override { return atmosphere_.density(altitude); }
    float envGetAirTemperature(float altitude) override { return atmosphere_.temperature(altitude); }
    float envGetSpeedOfSound(float altitude) override { return atmosphere_.speedOfSound(altitude); }
    float envGetInverseSpeedOfSound(float altitude) override {
        return atmosphere_.inverseSpeedOfSound(altitude);
    }
    float envGetDensityRatioRoot(float altitude) override { return atmosphere_.densityRatioRoot(altitude); }
    int32_t envIsAboveCloudLayer(float altitude) override { return weather_.isAbove(altitude); }
    int32_t envIsBelowCloudLayer(float altitude) override { return weather_.isBelow(altitude); }
    int32_t envIsLineClearOfClouds(const double p0[3], const double p1[3]) override;
    void envSetContrailAltitude(float altitude) override;
    float envGetContrailAltitude() override { return weather_.contrailAltitude; }
    float envGetGravity() override { return data_.gravity; }
    float* envGetGravityVector(float out[3]) override;

    // Binds other providers than the ones start acquires (tests): a graphics engine (null: the
    // acquired one), the view manager and the particle system (null: none).
    void useGraphics(GfxInterface* gfx) { boundGfx_ = gfx; }
    void useViews(VmgInterface* views) { vmg_ = views; }
    void useParticles(PtsInterface* particles) { pts_ = particles; }

    // For tests and benchmarks of this module.
    const EnvironmentData& data() const { return data_; }
    const TimeOfDayRecord& lighting() const { return lighting_; }
    float fogStart() const { return fogStart_; }
    float fogEnd() const { return fogEnd_; }
    float skyDistance() const { return skyDistance_; }
    bool skyDistanceFixed() const { return skyDistanceFixed_; }
    const float* latitudeMatrix() const { return latitudeMatrix_; }
    const float* inclinationMatrix() const { return inclinationMatrix_; }
    const SkyClock& clock() const { return clock_; }
    const WeatherState& weather() const { return weather_; }
    const WindState& wind() const { return wind_; }
    const StarList& starList() const { return stars_; }
    const SkyCamera& camera() const { return camera_; }
    int32_t inclementEffectType() const { return inclementType_; }
    const EffectHandle* inclementHandles() const { return inclementHandles_; }
    const char* textureFolder() const { return textureFolder_; }
    bool loaded() const { return loaded_; }
    const float* skyMatrix() const { return skyMatrix_; }
    const float* moonDirection() const { return moonDirection_; }
    float moonPhaseOffset() const { return moonPhaseOffset_; }
    float moonBrightness() const { return moonBrightness_; }
    int32_t moonPhaseTexture() const { return moonPhaseTexture_; }
    float visibility() const { return visibility_; }
    int32_t reflectionGroup() const { return reflectionGroup_; }
    // Graphics objects the environment holds now: meshes and lights.
    int32_t meshCount() const;

private:
    // The graphics engine: the one bound by a test, else the acquired one; null without.
    GfxInterface* gfx() const { return boundGfx_ ? boundGfx_ : acquiredGfx_; }
    // The same, and when there is none the first skip since the start or the last load is logged.
    GfxInterface* gfxOrSkip();
    // A texture of the texture folder (loaded from there whatever the working folder); -1 without.
    int32_t loadSkyTexture(const char* name, int keepImage, int mipLevels);
    // The light of the moon now: (1 - SunLightLevel) x its brightness.
    float moonLight() const;

    // envUpdate's steps.
    void refreshCamera();
    void recomputeLighting();
    void setSceneState();
    void moveInclementEffects();

    // The sky's turn and the lighting (sky_lighting.cpp).
    void rotateSky();
    void updateMoonPhase();
    void blendTimeOfDay(const float sky[3], const float horizon[3], const float fog[3], bool belowOvercast);
    void refreshStars(float dt, bool all);
    void chooseReflectionTextures();
    void applyAmbientAndLights();

    // The dome, the horizon band, the cloud layer, sprites and the passes (sky_drawing.cpp).
    void buildDome();
    void colorDome();
    void buildHorizonBand(int32_t level);
    void buildCloudLayer(int32_t level);
    void colorCloudLayer();
    void releaseCloudLayer();
    void releaseSkyMeshes();
    void drawSprite(MaterialDefinition* material, const float direction[3], float size, const float color[4]);
    void drawSun(CameraObject* camera);
    void drawStars(CameraObject* camera);
    bool sectorVisible(CameraObject* camera, int sector) const;
    void queueCloudLayer(DynamicMesh* mesh, bool now);

    // The reader's sections, in reading order (environment_file.cpp).
    void resetData();
    void readSkyweather(IniFile& ini);
    void readTimeOfDay(IniFile& ini);
    void readFog(IniFile& ini);
    void readWeatherColors(IniFile& ini);
    void readMoon(IniFile& ini);
    void readSun(IniFile& ini);
    void readLensFlares(IniFile& ini);
    void readSky(IniFile& ini);
    void readWind(IniFile& ini);
    void readReflection(IniFile& ini);
    void readGravity(IniFile& ini);
    void readStars(IniFile& ini);
    void readClouds(IniFile& ini);
    void readCloudLayer(IniFile& ini);
    void readInclementEffect(IniFile& ini);
    // A material named by a key: the section it names read through the graphics binding.
    void readMaterial(IniFile& ini, const char* section, const char* key, MaterialDefinition* out);
    void releaseMaterial(MaterialDefinition* material);

    EnvironmentData data_{};
    TimeOfDayRecord lighting_{};
    float fogStart_ = 0.0f;
    float fogEnd_ = 0.0f;
    float skyDistance_ = kDefaultSkyDistance;
    bool skyDistanceFixed_ = false;
    float latitudeMatrix_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float inclinationMatrix_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float sunDirection_[3] = {0.0f, 0.0f, 1.0f};
    SkyClock clock_;
    WeatherState weather_;
    WindState wind_;
    Atmosphere atmosphere_;
    StarList stars_;
    SkyCamera camera_{};
    SpriteVertex spriteQuad_[4]{};
    int32_t inclementType_ = -1;
    EffectHandle inclementHandles_[2] = {kNoEffect, kNoEffect};
    char textureFolder_[kPatternSize] = {};
    bool loaded_ = false;

    // The sky's turn, the moon and the lighting's by-products.
    float skyMatrix_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float moonDirection_[3] = {0.0f, 0.0f, -1.0f};
    float moonPhaseOffset_ = 0.0f;
    float moonBrightness_ = 0.0f;
    int32_t moonPhaseTexture_ = -1;
    int32_t moonPhaseIndex_ = -1;
    CalendarDate moonPhaseDate_{};
    bool moonPhaseDone_ = false;
    float visibility_ = 1.0f;
    int32_t reflectionGroup_ = -1;
    int32_t starCursor_ = 0;
    float starCarry_ = 0.0f;
    bool aboveClouds_ = true;
    bool belowClouds_ = true;
    float glare_ = 0.0f;
    float sunScreen_[2] = {};
    bool sunOnScreen_ = false;

    // Meshes of the sky: per 45-degree sector the upper and lower dome and the horizon band.
    static constexpr int kSectors = 8;
    DynamicMesh* upper_[kSectors] = {};
    DynamicMesh* lower_[kSectors] = {};
    DynamicMesh* horizon_[kSectors] = {};
    MaterialDefinition horizonMaterials_[kSectors]{};
    int32_t horizonLevel_ = 0;
    DynamicMesh* cloudNear_ = nullptr;
    DynamicMesh* cloudFar_ = nullptr;

    bool skipLogged_ = false;
    GfxInterface* acquiredGfx_ = nullptr;
    GfxInterface* boundGfx_ = nullptr;
    VmgInterface* vmg_ = nullptr;
    PtsInterface* pts_ = nullptr;
    // What start acquired, released by stop whatever the tests bound meanwhile.
    VmgInterface* acquiredVmg_ = nullptr;
    PtsInterface* acquiredPts_ = nullptr;
    // What a load acquired because start found no provider: the views and particles are flight
    // modules that start after this service; held until the data is unloaded.
    VmgInterface* loadedVmg_ = nullptr;
    PtsInterface* loadedPts_ = nullptr;

    // The load's and the unload's halves of the above.
    void acquireFlightProviders();
    void releaseFlightProviders();
};
