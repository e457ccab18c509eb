/*
 * Holds the environment's state and advances it once per frame through envUpdate. There the clock
 * gathers time and the camera's height tells which side of the cloud layer it is on; either can
 * trigger a recompute, whose lighting feeds the stars, the scene state and the reflection
 * textures. Setters mostly store values for a later update, but new weather rebuilds meshes at
 * once. Each provider has a pointer in use and others recording what was acquired, so that release
 * does not depend on what is bound meanwhile.
 */
#include "world/Skyweather/environment_module.h"

#include <cmath>
#include <cstring>

#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/vmg.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/vector_math.h"

namespace {

constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Rows (1, 0, 0), (0, cos a, sin a), (0, -sin a, cos a) for an angle in degrees.
void rotationAboutX(float degrees, float out[9]) {
    // At 90 degrees c is about 0 and s is 1, so the rows become (1, 0, 0), (0, 0, 1), (0, -1, 0).
    const float a = degrees * kRadiansPerDegreeFloat;
    const float c = std::cos(a), s = std::sin(a);
    const float m[9] = {1, 0, 0, 0, c, s, 0, -s, c};
    std::memcpy(out, m, sizeof m);
}

// A single NaN or infinity fails the whole vector, so the caller can refuse it before copying any
// part.
bool allFinite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

EnvironmentModule::EnvironmentModule() { resetData(); }

EnvironmentModule::~EnvironmentModule() = default;

void EnvironmentModule::start() {
    ImInterface* im = moduleGlobals().im;
    imGet(im, "GFX", &acquiredGfx_);
    skipLogged_ = false;
    // The pointer in use changes only on success, so a provider bound earlier through useViews
    // survives a failed acquire; the same holds for the particles below.
    if (imGet(im, "VMG", &acquiredVmg_)) vmg_ = acquiredVmg_;
    if (imGet(im, "PTS", &acquiredPts_)) pts_ = acquiredPts_;
    // The sprite quad of the sun, moon, star and flare sprites: white, full alpha, one texture.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The four vertices differ only in their texture corner; the positions stay zero here.
    for (int i = 0; i < 4; ++i) spriteQuad_[i] = {0, 0, 0, 1, 1, 1, 1, corners[i][0], corners[i][1]};
    camera_ = SkyCamera{};
    std::memcpy(camera_.orientation, kIdentity, sizeof kIdentity);
    weather_.reset();
    // A negative type makes moveInclementEffects return at once.
    inclementType_ = -1;
    inclementHandles_[0] = inclementHandles_[1] = kNoEffect;
    textureFolder_[0] = '\0';
    if (!atmosphere_.build()) dbgPrint("Skyweather: no memory for the atmosphere tables");
}

void EnvironmentModule::stop() {
    // Unloading comes first because the graphics objects it frees need GFX still acquired.
    envUnloadEnvironmentData();
    ImInterface* im = moduleGlobals().im;
    if (acquiredPts_) imRelease(im, "PTS", &acquiredPts_);
    if (acquiredVmg_) imRelease(im, "VMG", &acquiredVmg_);
    // Cleared whatever they point at: a provider bound by a test was not acquired here, so it is
    // dropped without a release.
    pts_ = nullptr;
    vmg_ = nullptr;
    if (acquiredGfx_) imRelease(im, "GFX", &acquiredGfx_);
    acquiredGfx_ = nullptr;
    atmosphere_.free();
}

void EnvironmentModule::acquireFlightProviders() {
    ImInterface* im = moduleGlobals().im;
    // Both pointers must be null, so a provider from start or a bound one is kept, and a second
    // load without an unload between does not acquire twice.
    if (vmg_ == nullptr && loadedVmg_ == nullptr && imGet(im, "VMG", &loadedVmg_)) vmg_ = loadedVmg_;
    if (pts_ == nullptr && loadedPts_ == nullptr && imGet(im, "PTS", &loadedPts_)) pts_ = loadedPts_;
}

void EnvironmentModule::releaseFlightProviders() {
    ImInterface* im = moduleGlobals().im;
    if (loadedPts_ != nullptr) {
        // Another provider bound since the load stays in use; only the loaded one is withdrawn
        // before its release.
        if (pts_ == loadedPts_) pts_ = nullptr;
        // The effects went with the particle system's data.
        inclementHandles_[0] = inclementHandles_[1] = kNoEffect;
        imRelease(im, "PTS", &loadedPts_);
    }
    if (loadedVmg_ != nullptr) {
        if (vmg_ == loadedVmg_) vmg_ = nullptr;
        imRelease(im, "VMG", &loadedVmg_);
    }
}

GfxInterface* EnvironmentModule::gfxOrSkip() {
    GfxInterface* g = gfx();
    if (g == nullptr && !skipLogged_) {
        skipLogged_ = true;
        dbgPrint("Skyweather: no graphics engine, the sky's textures, lights and drawing are skipped");
    }
    return g;
}

int32_t EnvironmentModule::loadSkyTexture(const char* name, int keepImage, int mipLevels) {
    GfxInterface* g = gfxOrSkip();
    if (g == nullptr || name == nullptr || name[0] == '\0') return -1;
    // With no texture folder, or when dirPush returns 0, the name is loaded from the current
    // folder and there is nothing to pop. Changing folder only after a push keeps the caller's
    // working folder restorable.
    const int pushed = textureFolder_[0] != '\0' ? dirPush() : 0;
    if (pushed) pathChangeDirectory(textureFolder_);
    const int32_t texture = g->gfxLoadTexture(name, keepImage, mipLevels);
    if (pushed) dirPop();
    return texture;
}

void EnvironmentModule::envSetSkyDistance(float distance) {
    if (!std::isfinite(distance)) {
        dbgPrint("Skyweather: a sky distance that is not a number ignored");
        return;
    }
    skyDistance_ = distance;
    skyDistanceFixed_ = true;
}

void EnvironmentModule::envSetOptions(const WeatherBlock* weather) {
    if (weather == nullptr) return;
    // Read before set replaces it: going from level 2 to 3 rebuilds the horizon band, 3 to 3 does
    // not, while the cloud layer is rebuilt or released either way. When set returns false no mesh
    // is touched.
    const int32_t oldLevel = weather_.level();
    if (!weather_.set(*weather)) return;
    // The horizon band follows the level; the cloud layer is rebuilt at the new altitude.
    if (weather_.level() > 0 && weather_.level() != oldLevel) buildHorizonBand(weather_.level());
    if (weather_.hasCloudLayer())
        buildCloudLayer(weather_.level());
    else
        releaseCloudLayer();
}

void EnvironmentModule::envSetTime(const TimeOfDay* time) {
    if (time) clock_.setTime(*time);
}

void EnvironmentModule::envSetDate(const CalendarDate* date) {
    if (date) clock_.setDate(*date);
}

TimeOfDay* EnvironmentModule::envGetTime(TimeOfDay* out) {
    if (out) *out = clock_.time();
    return out;
}

CalendarDate* EnvironmentModule::envGetDate(CalendarDate* out) {
    if (out) *out = clock_.date();
    return out;
}

void EnvironmentModule::envSetLatitude(float degrees) {
    // A non-finite angle would spread through the sines and cosines, so it is dropped and the
    // previous matrix stays.
    if (std::isfinite(degrees)) rotationAboutX(degrees, latitudeMatrix_);
}

void EnvironmentModule::envSetInclination(float degrees) {
    if (std::isfinite(degrees)) rotationAboutX(degrees, inclinationMatrix_);
}

void EnvironmentModule::envSetSunDirection(const float direction[3]) {
    // The vector is copied as given, without normalising; a null or partly non-finite one leaves
    // the old direction.
    if (direction && allFinite(direction, 3)) std::memcpy(sunDirection_, direction, sizeof sunDirection_);
}

void EnvironmentModule::envGetSunDirection(float out[3]) {
    if (out) std::memcpy(out, sunDirection_, sizeof sunDirection_);
}

LightObject* EnvironmentModule::envGetSunLight() {
    // The result is null at a SunLightLevel of 0 even when the light object exists, so callers
    // have to check it each time.
    return lighting_.SunLightLevel > 0.0f ? data_.sun.light : nullptr;
}

void EnvironmentModule::envSetWind(float direction, float speed, float gusting) {
    wind_.set(direction, speed, gusting, moduleGlobals().rnd);
}

// The wind state's direction is in degrees and leaves here in radians, 180 becoming about 3.14.
float EnvironmentModule::envGetWindDirection() { return wind_.direction() * kRadiansPerDegreeFloat; }

// The position is ignored: the wind is the same everywhere.
void EnvironmentModule::envGetWindVelocity(float out[3], const double*) {
    if (out) std::memcpy(out, wind_.vector(), 3 * sizeof(float));
}

int32_t EnvironmentModule::envIsLineClearOfClouds(const double p0[3], const double p1[3]) {
    if (p0 == nullptr || p1 == nullptr) return 1;
    // Only the heights are passed on, so the horizontal distance between the points makes no
    // difference.
    return weather_.isLineClear(p0[2], p1[2]);
}

void EnvironmentModule::envSetContrailAltitude(float altitude) {
    if (std::isfinite(altitude)) weather_.contrailAltitude = altitude;
}

float* EnvironmentModule::envGetGravityVector(float out[3]) {
    // A forceVector of (0, 0, -1) with a gravity of 9.8 gives (0, 0, -9.8).
    if (out)
        for (int i = 0; i < 3; ++i) out[i] = data_.forceVector[i] * data_.gravity;
    return out;
}

void EnvironmentModule::envUpdate(float frameTime) {
    // 1. The clock's counters (a negative or non-finite frame time counts as none).
    const auto dt = static_cast<float>(clock_.addFrameTime(frameTime));
    // 2. Where the camera is.
    refreshCamera();
    // 3. The side of the cloud layer.
    if (weather_.updateSide(camera_.position[2])) clock_.requestRecompute();
    // 4. The time takes the whole seconds; the sky turns and the lighting is recomputed when asked
    // or due.
    bool recomputed = false;
    // With an UpdateRate of 10 and no request, the first update that finds more than 10 seconds
    // gathered recomputes; exactly 10 does not. A new time or date, or a change of cloud side,
    // does not wait.
    if (clock_.recomputeRequested() || clock_.secondsSinceRecompute() > data_.UpdateRate) {
        // Taken first so that the sky and lighting work from the new time. It also clears the
        // request and the counter, without which every frame would recompute.
        clock_.takeWholeSeconds();
        rotateSky();
        recomputeLighting();
        recomputed = true;
    }
    // 5. The stars while the sun does not outshine them.
    if (lighting_.SunLightLevel < 1.0f) refreshStars(dt, recomputed);
    // 6. The wind.
    wind_.step(dt, moduleGlobals().rnd);
    // 7. The scene state of the graphics engine; 8. the reflection textures of the light level.
    setSceneState();
    chooseReflectionTextures();
    // 9. Rain and snow around the camera under an inclement layer.
    moveInclementEffects();
}

void EnvironmentModule::refreshCamera() {
    if (vmg_) {
        vmg_->vmgGetViewPosition(camera_.position);
        vmg_->vmgGetViewMatrix(camera_.orientation);
        vmg_->vmgGetViewVelocity(camera_.velocity);
        return;
    }
    // Without views the graphics engine's camera, without either the last camera stays.
    GfxInterface* g = gfxOrSkip();
    CameraObject* camera = g ? g->gfxGetCamera() : nullptr;
    if (camera == nullptr) return;
    camera->cameraGetPosition(camera_.position);
    camera->cameraGetOrientation(camera_.orientation);
    // No velocity is read from this camera; an old one left here would shift the first position in
    // moveInclementEffects.
    camera_.velocity[0] = camera_.velocity[1] = camera_.velocity[2] = 0.0f;
}

void EnvironmentModule::setSceneState() {
    GfxInterface* g = gfxOrSkip();
    if (g == nullptr) return;
    g->gfxSetFogRange(fogStart_, fogEnd_);
    const ColorRGB sky{lighting_.SkyColor[0], lighting_.SkyColor[1], lighting_.SkyColor[2]};
    const ColorRGB fog{lighting_.FogColor[0], lighting_.FogColor[1], lighting_.FogColor[2]};
    g->gfxSetBackgroundColor(&sky);
    g->gfxSetFogColor(&fog);
    // The shadow alpha is the sunlight level itself, so a level of 0.3 gives shadows of alpha 0.3,
    // and at 0 they are switched off.
    if (lighting_.SunLightLevel > 0.0f) {
        g->gfxSetShadowsEnabled(1);
        g->gfxSetShadowAlpha(lighting_.SunLightLevel);
    } else {
        g->gfxSetShadowsEnabled(0);
    }
}

void EnvironmentModule::moveInclementEffects() {
    // Effects are started only at level 4, and only with both an effect type and a particle
    // system.
    if (inclementType_ < 0 || pts_ == nullptr || weather_.level() != 4) return;
    if (weather_.isAbove(static_cast<float>(camera_.position[2]))) return;
    EffectStartRecord record{};
    record.scale = 1.0f;
    // Ahead of the camera's motion and a little above it...
    for (int i = 0; i < 3; ++i) record.position[i] = camera_.position[i] + 0.6 * camera_.velocity[i];
    // A camera moving at 100 along x gets this effect 60 ahead and 20 up; a still one gets it 20
    // overhead.
    record.position[2] += 20.0;
    pts_->ptsStartEffect(&inclementHandles_[0], inclementType_, &record, 0.0f);
    // ... and ten metres in front of it.
    for (int i = 0; i < 3; ++i) record.position[i] = camera_.position[i] + 10.0 * camera_.orientation[3 + i];
    // Orientation entries 3 to 5 are the forward row, so this position follows the view, not the
    // motion. The record can be reused because the loop overwrote all three components, the added
    // 20 included.
    pts_->ptsStartEffect(&inclementHandles_[1], inclementType_, &record, 0.0f);
}
