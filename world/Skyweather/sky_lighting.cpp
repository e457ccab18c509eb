// The sky's turn by date and time, the moon's phase, the lighting state blended by the sun's height
// and changed by the weather and the cloud layer, the stars' refresh, the reflection textures of the
// light level, and the ambient colour and the sun and moon lights of each frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/checked_format.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/light.h"
#include "support/module_globals.h"
#include "world/Skyweather/environment_module.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadiansPerDay = 0.017214207f;        // 2 pi / 365
constexpr float kRadiansPerSecond = 0.000072722054f;  // 2 pi / 86400
constexpr int32_t kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// out = a x b, row-major 3 x 3.
void multiply(const float a[9], const float b[9], float out[9]) {
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    std::memcpy(out, r, sizeof r);
}

// x times row 0 plus y times row 1 plus z times row 2 of m (the transpose of m applied to v).
void applyTransposed(const float m[9], const float v[3], float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = v[0] * m[i] + v[1] * m[3 + i] + v[2] * m[6 + i];
}

// The day of a 365-day year (1 January is day 1); months out of range count as the nearest.
int32_t dayOfYear(const CalendarDate& date) {
    const int32_t month = std::clamp(date.month, 1, 12);
    return kDaysBeforeMonth[month - 1] + date.day;
}

// Days counted as the sky counts them: 365 a year, month lengths of a common year.
int64_t skyDayNumber(const CalendarDate& date) { return int64_t{date.year} * 365 + dayOfYear(date); }

void lerp3(const float a[3], const float b[3], float t, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

void copy3(float out[3], const float in[3]) { std::memcpy(out, in, 3 * sizeof(float)); }

void lerpRecord(const TimeOfDayRecord& a, const TimeOfDayRecord& b, float t, TimeOfDayRecord* out) {
    const auto* pa = reinterpret_cast<const float*>(&a);
    const auto* pb = reinterpret_cast<const float*>(&b);
    auto* po = reinterpret_cast<float*>(out);
    for (size_t i = 0; i < sizeof(TimeOfDayRecord) / sizeof(float); ++i) po[i] = pa[i] + (pb[i] - pa[i]) * t;
}

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

float EnvironmentModule::moonLight() const { return (1.0f - lighting_.SunLightLevel) * moonBrightness_; }

void EnvironmentModule::rotateSky() {
    const CalendarDate date = clock_.date();
    const TimeOfDay time = clock_.time();
    const float a = static_cast<float>(dayOfYear(date)) * kRadiansPerDay;
    const float t = static_cast<float>(time.hours * 3600 + time.minutes * 60 + time.seconds);
    const float r = t * kRadiansPerSecond + a - kPi;
    const float c = std::cos(r), s = std::sin(r);
    const float daily[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    multiply(daily, latitudeMatrix_, skyMatrix_);
    float tilted[9];
    multiply(inclinationMatrix_, skyMatrix_, tilted);
    const float sun[3] = {std::sin(a), 0.0f, std::cos(a)};
    applyTransposed(tilted, sun, sunDirection_);
    updateMoonPhase();
    const float am = a - moonPhaseOffset_ * 2.0f * kPi;
    const float moon[3] = {std::sin(am), 0.0f, std::cos(am)};
    applyTransposed(tilted, moon, moonDirection_);
}

// The phase is worked out again on a new date while the moon is well below the horizon (so that its
// sprite never changes in sight), and at the first call.
void EnvironmentModule::updateMoonPhase() {
    const CalendarDate today = clock_.date();
    const bool newDate = !moonPhaseDone_ || today.year != moonPhaseDate_.year ||
                         today.month != moonPhaseDate_.month || today.day != moonPhaseDate_.day;
    if (!newDate || (moonPhaseDone_ && moonDirection_[2] >= -0.5f)) return;
    moonPhaseDone_ = true;
    moonPhaseDate_ = today;
    const MoonSettings& m = data_.moon;
    const int64_t days = skyDayNumber(today) - skyDayNumber(m.NewMoonDate);
    const double e = static_cast<double>(days < 0 ? -days : days) / m.NumMoonPhase;
    const double f = days >= 0 ? e - std::floor(e) : std::ceil(e) - e;
    moonPhaseOffset_ = static_cast<float>(1.0 - f);
    const float p = moonPhaseOffset_;
    moonBrightness_ = m.MoonMaxLightLevel * 2.0f * std::min(p, 1.0f - p);
    const auto g = static_cast<int32_t>(std::lround(static_cast<double>(m.NumMoonPhase) * p));
    if (g == moonPhaseIndex_) return;
    moonPhaseIndex_ = g;
    if (moonPhaseTexture_ >= 0 && gfx()) gfx()->gfxReleaseTexture(moonPhaseTexture_);
    moonPhaseTexture_ = -1;
    if (g < 2 || g >= m.NumMoonPhase || m.MoonTextureFormat[0] == '\0') return;
    char name[kPatternSize];
    formatChecked(name, sizeof name, m.MoonTextureFormat, "d", g);
    moonPhaseTexture_ = loadSkyTexture(name, 1, 2);
}

void EnvironmentModule::recomputeLighting() {
    const FogSettings& fog = data_.fog;
    const WeatherColors& wc = data_.weather;
    const TimeOfDayRecord& day = data_.timeOfDay[kDay];
    const int32_t w = weather_.level();
    const float z = static_cast<float>(camera_.position[2]);
    const float cloudAlt = weather_.altitude();
    const float thickness = weather_.thickness();
    const float amount = weather_.fogAmount();
    const float dsky = skyDistance_;

    // 1. The weather's base colours and the clear fog range.
    float sky[3], horizon[3], fogColor[3];
    copy3(sky, day.SkyColor);
    copy3(horizon, day.HorizonColor);
    copy3(fogColor, day.FogColor);
    fogStart_ = fog.StartClear * dsky;
    fogEnd_ = fog.EndClear * dsky;
    float v = 1.0f, l = 1.0f, c = 0.0f;
    if (w == 2) {
        copy3(fogColor, fog.BrokenFogColor);
        copy3(horizon, wc.BrokenHorizonColor);
    } else if (weather_.hasWeather()) {
        copy3(fogColor, fog.HazeFogColor);
        copy3(horizon, fog.HazeFogColor);
    }
    const bool below = z <= cloudAlt;
    if (below) {
        // 2. At or below the layer: its colours, its fog, and a fade within its thickness.
        const float k = cloudAlt - z < thickness ? 1.0f - (cloudAlt - z) / thickness : 0.0f;
        if (w == 3) {
            copy3(sky, fog.OvercastColor);
            copy3(fogColor, fog.OvercastColor);
            copy3(horizon, wc.OvercastHorizonColor);
            fogStart_ = fog.StartOvercast * amount * dsky;
            fogEnd_ = fog.EndOvercast * dsky;
            v = 0.0f;
            l = wc.OvercastLight;
            c = k;
        } else if (w == 4) {
            copy3(sky, fog.InclementColor);
            copy3(fogColor, fog.InclementColor);
            copy3(horizon, fog.InclementColor);
            const float m = (fog.EndInclement - fog.StartInclement) * amount * 0.5f;
            fogStart_ = (fog.StartInclement - m) * dsky;
            fogEnd_ = (fog.EndInclement - m) * dsky;
            v = 0.0f;
            l = wc.InclementLight;
            c = k;
        } else {
            fogStart_ = (1.0f - amount) * fog.StartClear * dsky;
        }
    } else if (z - cloudAlt < thickness && (w == 3 || w == 4)) {
        // 3. Just above the layer: toward its colours by how deep in it the camera is. An inclement
        // layer's horizon goes toward the layer's colour as below it, so that it does not jump when
        // the camera climbs out of the cloud.
        const float k = 1.0f - (z - cloudAlt) / thickness;
        const float* layer = w == 3 ? fog.OvercastColor : fog.InclementColor;
        const float* layerHorizon = w == 3 ? wc.OvercastHorizonColor : fog.InclementColor;
        const float light = w == 3 ? wc.OvercastLight : wc.InclementLight;
        lerp3(sky, layer, k, sky);
        lerp3(fogColor, layer, k, fogColor);
        lerp3(horizon, layerHorizon, k, horizon);
        v = 1.0f - k;
        l = 1.0f - (1.0f - light) * k;
        c = k;
    }
    // 4. The time of day by the sun's height.
    blendTimeOfDay(sky, horizon, fogColor, below && w > 2);
    // 5. Inside the layer: the cloud's colour lit by the light level, and a nearer fog.
    const float* cloud = w == 3 ? fog.OvercastColor : w == 4 ? fog.InclementColor : fog.CloudColor;
    const float lightLevel = lighting_.SunLightLevel + moonLight();
    for (int i = 0; i < 3; ++i) lighting_.cloudTint[i] = cloud[i] * lightLevel;
    if (c > 0.0f) {
        lerp3(lighting_.FogColor, lighting_.cloudTint, c, lighting_.FogColor);
        lerp3(lighting_.HorizonColor, lighting_.cloudTint, c, lighting_.HorizonColor);
        if (below && w > 2) lerp3(lighting_.SkyColor, lighting_.cloudTint, c, lighting_.SkyColor);
        fogStart_ *= 1.0f - c;
        fogEnd_ *= 1.0f - c;
        if (w == 0) fogStart_ = (1.0f - amount) * fog.StartClear * dsky * (1.0f - c);
    }
    // 6. What the weather takes of the sun.
    lighting_.cloudFade = c;
    lighting_.SunBrightness *= v;
    lighting_.SunLightLevel *= l;
    visibility_ = v;
    // 7. The dome and the cloud layer take the new colours.
    colorDome();
    if (w > 2) colorCloudLayer();
}

// The records in the order of their keys; Day carries the weather's colours. Below an overcast or
// inclement layer twilight is not seen: night goes straight to day.
void EnvironmentModule::blendTimeOfDay(const float sky[3], const float horizon[3], const float fog[3],
                                       bool belowOvercast) {
    TimeOfDayRecord day = data_.timeOfDay[kDay];
    copy3(day.SkyColor, sky);
    copy3(day.HorizonColor, horizon);
    copy3(day.FogColor, fog);
    const TimeOfDayRecord& night = data_.timeOfDay[kNight];
    const float h = sunDirection_[2];
    if (h >= day.SunHeight) {
        lighting_ = day;
        return;
    }
    if (h < night.SunHeight) {
        lighting_ = night;
        return;
    }
    const TimeOfDayRecord* order[5] = {&night, &data_.timeOfDay[kTwilight2], &data_.timeOfDay[kTwilight1],
                                       &data_.timeOfDay[kDay1], &day};
    const TimeOfDayRecord* lower = &night;
    const TimeOfDayRecord* upper = &day;
    if (!belowOvercast) {
        for (int i = 0; i < 4; ++i)
            if (h >= order[i]->SunHeight && h < order[i + 1]->SunHeight) {
                lower = order[i];
                upper = order[i + 1];
            }
    }
    const float span = upper->SunHeight - lower->SunHeight;
    const float t = span > 0.0f ? (h - lower->SunHeight) / span : 1.0f;
    lerpRecord(*lower, *upper, std::clamp(t, 0.0f, 1.0f), &lighting_);
}

// After a recomputation every star; else as many a frame as the refresh rate gives, the fraction
// carried to the next frame (so that short frames refresh stars too).
void EnvironmentModule::refreshStars(float dt, bool all) {
    const int32_t n = stars_.count();
    if (n == 0) return;
    const StarSettings& s = data_.stars;
    int32_t count = n;
    if (!all) {
        starCarry_ += dt * static_cast<float>(n) / s.UpdateRate;
        const float whole = std::floor(std::min(starCarry_, static_cast<float>(n)));
        starCarry_ = std::min(starCarry_ - whole, 1.0f);
        count = static_cast<int32_t>(whole);
    }
    Star* stars = stars_.stars();
    for (int32_t i = 0; i < count; ++i) {
        Star& star = stars[starCursor_];
        starCursor_ = (starCursor_ + 1) % n;
        float size = ((0.6f - lighting_.SunLightLevel) * 10.0f - star.magnitude) * s.SizeFactor;
        if (size > s.MinSize) {
            applyTransposed(skyMatrix_, star.skyVector, star.direction);
            if (star.direction[2] < s.MinHeight && s.MinHeight > 0.0f)
                size *= star.direction[2] / s.MinHeight;
        }
        star.size = size;
    }
}

void EnvironmentModule::chooseReflectionTextures() {
    const ReflectionSettings& r = data_.reflection;
    if (r.NumSunLightLevel <= 0 || r.textures == nullptr) return;
    const float level = std::clamp((1.0f - lighting_.SunLightLevel) * static_cast<float>(r.NumSunLightLevel),
                                   0.0f, static_cast<float>(r.NumSunLightLevel - 1));
    const auto j = static_cast<int32_t>(level);
    const int32_t w = weather_.level();
    int32_t i = 0;
    if (w == 1 || w == 2)
        i = 1;
    else if (w == 3 || w == 4)
        i = weather_.isAbove(static_cast<float>(camera_.position[2])) ? 0 : 2;
    const int32_t group = j + r.NumSunLightLevel * i;
    if (group == reflectionGroup_) return;
    GfxInterface* g = gfxOrSkip();
    if (g == nullptr) return;
    reflectionGroup_ = group;
    g->gfxSetStateList(group, r.NumReflectionLevel, r.textures + group * r.NumReflectionLevel);
}

void EnvironmentModule::applyAmbientAndLights() {
    GfxInterface* g = gfxOrSkip();
    if (g == nullptr) return;
    const SunSettings& sun = data_.sun;
    // 1. Ambient: looking into the sun darkens the scene above the clouds; below them it is dimmed.
    float factor = 1.0f;
    if (aboveClouds_) {
        const float facing = dot3(camera_.orientation + 3, sunDirection_);
        if (facing > sun.SunAngle && sun.SunAngle < 1.0f)
            factor = 1.0f + (sun.SunAngle - facing) / (1.0f - sun.SunAngle) * lighting_.SunBrightness;
    } else {
        factor = sun.OvercastAmbientModifier;
    }
    const ColorRGB ambient{lighting_.AmbientColor[0] * factor, lighting_.AmbientColor[1] * factor,
                           lighting_.AmbientColor[2] * factor};
    g->gfxSetAmbientColor(&ambient);
    // 2. - 4. The brighter of the sun and the moon lights the scene.
    const float sunLevel = lighting_.SunLightLevel;
    const float moon = moonLight();
    LightObject* light = nullptr;
    const float* direction = nullptr;
    float diffuse[3], specular[3] = {0, 0, 0};
    float overcast = 1.0f;
    if (sunLevel > moon && sun.light) {
        light = sun.light;
        direction = sunDirection_;
        for (int i = 0; i < 3; ++i) {
            diffuse[i] = lighting_.SunColor[i] * sunLevel;
            specular[i] = lighting_.SunSpecularColor[i] * sunLevel;
        }
        overcast = sun.OvercastDirectModifier;
    } else if (moon > sunLevel && data_.moon.light) {
        light = data_.moon.light;
        direction = moonDirection_;
        for (int i = 0; i < 3; ++i) diffuse[i] = specular[i] = data_.moon.MoonLightColor[i] * moonBrightness_;
        overcast = data_.moon.OvercastDirectModifier;
    }
    if (light == nullptr) return;
    LightRecord* record = nullptr;
    light->lightGetRecord(&record);
    if (record == nullptr) return;
    record->type = kLightKindDirectional;
    for (int i = 0; i < 3; ++i) record->direction[i] = -direction[i];
    if (aboveClouds_) {
        record->diffuse = {diffuse[0], diffuse[1], diffuse[2]};
        record->specular = {specular[0], specular[1], specular[2]};
        record->specularOn = 1;
    } else {
        record->diffuse = {diffuse[0] * overcast, diffuse[1] * overcast, diffuse[2] * overcast};
        record->specularOn = 0;
    }
    light->lightAdd();
}
