// envLoadEnvironmentData and envUnloadEnvironmentData: the environment file, read section by
// section in its reading order, every key with its default; the materials, textures and lights it
// names through GFX; the star file; the inclement effect through PTS.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/checked_format.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/pts.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"
#include "support/vector_math.h"
#include "world/Skyweather/environment_module.h"

namespace {

// Counts from data that size allocations are kept to these (a larger one is logged and cut).
constexpr int32_t kMaxSunFrames = 1024;
// Counts the textures of all three weather classes together. Going over it loads none rather than
// a shortened set: 3 x 37 x 37 = 4,107 is refused, 3 x 36 x 37 = 3,996 is accepted.
constexpr int32_t kMaxReflectionTextures = 4096;
// The limit of 1,048,576 holds for the particles of all clouds together, and also for the number
// of clouds; the default of 16 x 64 needs 1,024.
constexpr int64_t kMaxCloudParticles = 1 << 20;

// These defaults serve both resetData and the section readers, so that a data set before and after
// reading agrees on them.
constexpr int32_t kDefaultNumMoonPhase = 29;
constexpr int32_t kDefaultSkyPanelCount = 8;
constexpr float kDefaultStarUpdateRate = 60.0f;

// A float key; a value that is not a finite number gives the default.
float getFloat(IniFile& ini, const char* section, const char* key, float defaultValue) {
    // Only finiteness is checked here. Zero and negative numbers pass through, so a reader whose
    // value later divides something has to check it itself.
    const float v = ini.iniGetFloat(section, key, defaultValue);
    return std::isfinite(v) ? v : defaultValue;
}

// Three floats "r, g, b" (0, 0, 0 when missing or not numbers).
void getColor3(IniFile& ini, const char* section, const char* key, float out[3]) {
    const Vec3 v = ini.iniGetVec3(section, key);
    const float c[3] = {v.x, v.y, v.z};
    // Each component is judged alone: when only the second is not finite, it becomes 0 and the
    // other two are kept.
    for (int i = 0; i < 3; ++i) out[i] = std::isfinite(c[i]) ? c[i] : 0.0f;
}

// Four values "r, g, b, a" (alpha 1 when left out; all 0 when missing).
void getColor4(IniFile& ini, const char* section, const char* key, float out[4]) {
    // The zeros have to be in place before the call, since they are what remains in any component
    // it leaves unwritten.
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    iniGetColor4(out, &ini, section, key);
}

// The buffer's size is not passed in: out must have room for kPatternSize characters. A missing
// key gives empty text, which the readers take as "none".
void getText(IniFile& ini, const char* section, const char* key, char* out) {
    ini.iniGetString(section, key, "", out, kPatternSize);
}

// A positive count, a positive divisor: anything else takes the default with a log line.
int32_t positiveInt(int32_t value, int32_t defaultValue, const char* key) {
    // The default is returned unchecked, so it must itself be above 0. With a default of 29, both
    // 0 and -3 give 29, while 1 is kept.
    if (value > 0) return value;
    dbgPrint("Skyweather: %s %d is not above 0, %d used", key, value, defaultValue);
    return defaultValue;
}

// The test asks for "above 0" rather than rejecting "0 or less", so a value that is not a number
// also ends up at the default.
float positiveFloat(float value, float defaultValue, const char* key) {
    if (value > 0.0f) return value;
    dbgPrint("Skyweather: %s %g is not above 0, %g used", key, static_cast<double>(value),
             static_cast<double>(defaultValue));
    return defaultValue;
}

// A copy of a material whose stages load their own textures (so that each copy gives back what it took).
void copyMaterial(MaterialDefinition* out, const MaterialDefinition& in) {
    *out = in;
    // Goes through all the stages, not just the first stageCount. With the index kept, both
    // materials would release the same texture; everything else, texture names included, stays as
    // copied so that the textures can be loaded again.
    for (TextureStage& stage : out->stages) stage.textureIndex = -1;
}

// Returns null on failure, which each caller has to handle; the block goes back through modFree.
// The count is used for the log line alone. Zeroed materials in such a block have a stageCount of
// 0, so releaseMaterial finds nothing in them although their texture indices read 0 and not -1.
void* allocZeroed(size_t bytes, int32_t count) {
    void* block = modAlloc(bytes);
    if (block == nullptr)
        dbgPrint("Unable to allocate block memory of size %d!", count);
    else
        std::memset(block, 0, bytes);
    return block;
}

// The order must follow TimeOfDayIndex, because readTimeOfDay uses one index for both the section
// name and the record.
const char* const kTimeOfDaySections[kTimeOfDayRecords] = {"Day", "Day1", "Twilight1", "Twilight2", "Night"};

}  // namespace

// Overwrites the pointers and counts without releasing what they own, so the old data must have
// been unloaded first, as envLoadEnvironmentData does. Members outside data_, such as the sky
// distance, are not touched.
void EnvironmentModule::resetData() {
    data_ = EnvironmentData{};
    data_.UpdateRate = 60.0f;
    data_.moon.NumMoonPhase = kDefaultNumMoonPhase;
    data_.sky.fileSkyDistance = data_.sky.radius = kDefaultSkyDistance;
    data_.sky.SkyPanelHeight = 10000.0f;
    data_.sky.HorizonVertexHeight = 0.15f;
    data_.sky.SkyPanelCount = kDefaultSkyPanelCount;
    data_.stars.UpdateRate = kDefaultStarUpdateRate;
    data_.clouds.MaxClouds = 16;
    data_.clouds.MaxCloudParticles = 64;
    data_.cloudLayer.NearTileCount = 6;
    data_.cloudLayer.TileSize = 1.0f;
    data_.sun.TwilightSunFlareObliqueness = 1.0f;
}

// Gives 0 just for a null name or a file that is not there, and then leaves the environment
// already loaded as it was. Once reading starts the answer is 1: bad values take defaults, and a
// block that cannot be allocated leaves its part empty.
int32_t EnvironmentModule::envLoadEnvironmentData(const char* fileName) {
    if (fileName == nullptr || !fileExists(fileName, 0)) {
        dbgPrint("...Environment File %s not found!", logText(fileName));
        return 0;
    }
    // A second load replaces the first.
    envUnloadEnvironmentData();
    // Has to follow the unload, whose last step releases these providers again.
    acquireFlightProviders();
    // The current directory is taken only while no folder is set, so later loads go on using the
    // same folder even if the current directory has changed by then.
    if (textureFolder_[0] == '\0') pathGetCurrentDirectory(textureFolder_, sizeof textureFolder_);
    // Constructed before the change of directory below, while the current directory is still the
    // one in which the existence check found the name.
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    clock_.restart();
    skipLogged_ = false;
    // Textures and the star file are found from the texture folder.
    const int pushed = dirPush();
    pathChangeDirectory(textureFolder_);
    resetData();
    // The order of the readers matters: readWeatherColors falls back on the overcast fog colour,
    // and readSky divides by the file's sky distance, and readFog stores both of them.
    readSkyweather(ini);
    readTimeOfDay(ini);
    readFog(ini);
    readWeatherColors(ini);
    readMoon(ini);
    readSun(ini);
    readLensFlares(ini);
    readSky(ini);
    readWind(ini);
    readReflection(ini);
    readGravity(ini);
    readStars(ini);
    readClouds(ini);
    readCloudLayer(ini);
    readInclementEffect(ini);
    // A weather set before the file gets its horizon band and cloud layer now.
    if (weather_.level() > 0) buildHorizonBand(weather_.level());
    if (weather_.hasCloudLayer()) buildCloudLayer(weather_.level());
    // Comes after the last reader and the two builds, so that they all run in the texture folder.
    // Tied to a successful push, which keeps the directory stack balanced.
    if (pushed) dirPop();
    loaded_ = true;
    return 1;
}

// Releases what data_ owns and marks it as gone with -1, null or a zero count, so that a repeated
// call does not release it twice. Values that own nothing, such as colours and sizes, stay until
// resetData.
void EnvironmentModule::envUnloadEnvironmentData() {
    GfxInterface* g = gfx();
    releaseSkyMeshes();
    releaseCloudLayer();
    if (moonPhaseTexture_ >= 0 && g) g->gfxReleaseTexture(moonPhaseTexture_);
    moonPhaseTexture_ = moonPhaseIndex_ = -1;
    moonPhaseDone_ = false;
    reflectionGroup_ = -1;
    releaseMaterial(&data_.moon.material);
    releaseMaterial(&data_.sun.dayMaterial);
    releaseMaterial(&data_.sun.twilightMaterial);
    // The texture indices live inside the frames, so they are released before the block is freed;
    // the flares below follow the same order. The count is above 0 only when the block was
    // allocated, so the loop does not run on a null pointer.
    for (int32_t i = 0; i < data_.sun.TwilightSunAnimation; ++i) releaseMaterial(&data_.sun.frames[i]);
    modFree(data_.sun.frames);
    data_.sun.frames = nullptr;
    data_.sun.TwilightSunAnimation = 0;
    releaseMaterial(&data_.sun.flareMaterial);
    releaseMaterial(&data_.sun.twilightFlareMaterial);
    for (int32_t i = 0; i < data_.flareCount; ++i) releaseMaterial(&data_.flares[i].material);
    modFree(data_.flares);
    data_.flares = nullptr;
    data_.flareCount = 0;
    releaseMaterial(&data_.sky.SkyMaterial);
    releaseMaterial(&data_.sky.HorizonCloud);
    releaseMaterial(&data_.stars.material);
    releaseMaterial(&data_.clouds.material);
    releaseMaterial(&data_.cloudLayer.materials[0]);
    releaseMaterial(&data_.cloudLayer.materials[1]);
    ReflectionSettings& r = data_.reflection;
    if (r.textures) {
        // Must give the same number as at allocation, so neither count may change while the
        // textures exist. With 2 light levels and 4 reflection levels it is 3 x 2 x 4 = 24.
        const int32_t n = 3 * r.NumSunLightLevel * r.NumReflectionLevel;
        for (int32_t i = 0; i < n; ++i)
            if (r.textures[i] >= 0 && g) g->gfxReleaseTexture(r.textures[i]);
        modFree(r.textures);
        r.textures = nullptr;
    }
    if (g) {
        g->gfxReleaseLight(&data_.moon.light);
        g->gfxReleaseLight(&data_.sun.light);
    }
    // Also clears the pointers when there is no graphics engine to release the lights through.
    data_.moon.light = data_.sun.light = nullptr;
    // One call frees the clouds and their particles, which share a single block; the particle
    // pointers inside it must not be freed separately.
    modFree(data_.clouds.clouds);
    data_.clouds.clouds = nullptr;
    stars_.clear();
    wind_.freeChanges();
    inclementType_ = -1;
    loaded_ = false;
    releaseFlightProviders();
}

// Works in two steps: the key holds the name of a material, and that name is then used to read the
// material's values from the same file. The old contents of out are overwritten, so it must not
// hold textures any more. Without a name the result has an id of -1 and no stages, which
// releaseMaterial passes over.
void EnvironmentModule::readMaterial(IniFile& ini, const char* section, const char* key,
                                     MaterialDefinition* out) {
    char name[kPatternSize];
    getText(ini, section, key, name);
    std::memset(out, 0, sizeof *out);
    out->materialId = -1;
    if (name[0] == '\0') return;
    // Without the graphics engine the values are read all the same; no texture is loaded.
    if (GfxInterface* g = gfxOrSkip())
        g->gfxLoadMaterial(out, &ini, name);
    else
        mtlReadMaterial(out, &ini, name);
}

// Leaves the description in place but gives the textures back. The count is held between 0 and
// kMaterialMaxStages before it is used as a loop limit, and it ends as 0, so a second call on the
// same material does nothing.
void EnvironmentModule::releaseMaterial(MaterialDefinition* material) {
    const int n = material->stageCount < 0 ? 0 : material->stageCount;
    for (int i = 0; i < n && i < kMaterialMaxStages; ++i) {
        TextureStage& stage = material->stages[i];
        if (stage.textureIndex >= 0 && gfx()) gfx()->gfxReleaseTexture(stage.textureIndex);
        stage.textureIndex = -1;
    }
    material->stageCount = 0;
}

void EnvironmentModule::readSkyweather(IniFile& ini) {
    data_.UpdateRate = getFloat(ini, "Skyweather", "UpdateRate", 60.0f);
    // Inclination and latitude go through their setters because they are not part of data_. A file
    // without these keys therefore sets them back to 23.5 and 34 instead of keeping the values
    // from before.
    envSetInclination(getFloat(ini, "Skyweather", "InclinationAngle", 23.5f));
    envSetLatitude(getFloat(ini, "Skyweather", "Latitude", 34.0f));
}

void EnvironmentModule::readTimeOfDay(IniFile& ini) {
    for (int r = 0; r < kTimeOfDayRecords; ++r) {
        const char* s = kTimeOfDaySections[r];
        TimeOfDayRecord& t = data_.timeOfDay[r];
        // Day1 may be left out and then repeats Day, which works because Day has the lower index
        // and is already read. Another missing section gives a record of zeros instead.
        if (r == kDay1 && !ini.iniSectionExists(s)) {
            t = data_.timeOfDay[kDay];
            continue;
        }
        t.SunHeight = getFloat(ini, s, "SunHeight", 0.0f);
        t.SunBrightness = getFloat(ini, s, "SunBrightness", 0.0f);
        t.SunLightLevel = getFloat(ini, s, "SunLightLevel", 0.0f);
        t.SunRadiance = getFloat(ini, s, "SunRadiance", 0.0f);
        t.TwilightLensFlare = getFloat(ini, s, "TwilightLensFlare", 0.0f);
        getColor3(ini, s, "SunColor", t.SunColor);
        getColor3(ini, s, "AmbientColor", t.AmbientColor);
        getColor3(ini, s, "SkyColor", t.SkyColor);
        getColor3(ini, s, "HorizonColor", t.HorizonColor);
        getColor3(ini, s, "FogColor", t.FogColor);
        getColor3(ini, s, "SunSpecularColor", t.SunSpecularColor);
    }
}

// [Fog], then the file's [Sky] SkyDistance that the fog distances are measured in.
void EnvironmentModule::readFog(IniFile& ini) {
    FogSettings& f = data_.fog;
    f.StartClear = getFloat(ini, "Fog", "StartClear", 0.0f);
    f.EndClear = getFloat(ini, "Fog", "EndClear", 0.0f);
    f.StartOvercast = getFloat(ini, "Fog", "StartOvercast", 0.0f);
    f.EndOvercast = getFloat(ini, "Fog", "EndOvercast", 0.0f);
    getColor3(ini, "Fog", "OvercastColor", f.OvercastColor);
    f.StartInclement = getFloat(ini, "Fog", "StartInclement", 0.0f);
    f.EndInclement = getFloat(ini, "Fog", "EndInclement", 0.0f);
    getColor3(ini, "Fog", "InclementColor", f.InclementColor);
    f.StartCloud = getFloat(ini, "Fog", "StartCloud", 0.0f);
    f.EndCloud = getFloat(ini, "Fog", "EndCloud", 0.0f);
    getColor3(ini, "Fog", "CloudColor", f.CloudColor);
    getColor3(ini, "Fog", "HazeFogColor", f.HazeFogColor);
    // Distances beyond 1 are metres: they become fractions of the file's sky distance, which a
    // zero or negative value would make nonsense of.
    float sky = getFloat(ini, "Sky", "SkyDistance", kDefaultSkyDistance);
    if (!(sky > 0.0f)) {
        dbgPrint("Skyweather: SkyDistance %g is not above 0, %g used", static_cast<double>(sky),
                 static_cast<double>(kDefaultSkyDistance));
        sky = kDefaultSkyDistance;
    }
    // Kept for readSky, which relies on it being above 0 when it scales the dome.
    data_.sky.fileSkyDistance = sky;
    float* distances[] = {&f.StartClear,     &f.EndClear,     &f.StartOvercast, &f.EndOvercast,
                          &f.StartInclement, &f.EndInclement, &f.StartCloud,    &f.EndCloud};
    // With a SkyDistance of 60,000, an EndClear of 30,000 becomes 0.5, while 0.8 and exactly 1 are
    // taken as fractions already. Nothing is cut at 1: 90,000 becomes 1.5. The absolute value lets
    // negative distances in metres be converted too.
    for (float* d : distances)
        if (std::fabs(*d) > 1.0f) *d /= sky;
}

void EnvironmentModule::readWeatherColors(IniFile& ini) {
    WeatherColors& w = data_.weather;
    w.OvercastLight = getFloat(ini, "Weather", "OvercastLight", 0.0f);
    w.InclementLight = getFloat(ini, "Weather", "InclementLight", 0.0f);
    getColor3(ini, "Weather", "OvercastHorizonColor", w.OvercastHorizonColor);
    getColor3(ini, "Weather", "InclementHorizonColor", w.InclementHorizonColor);
    // The key is looked for first because getColor3 gives black both for a missing key and for a
    // real "0, 0, 0"; only a missing key should take the overcast colour.
    if (ini.iniKeyExists("Weather", "BrokenHorizonColor"))
        getColor3(ini, "Weather", "BrokenHorizonColor", w.BrokenHorizonColor);
    else
        std::memcpy(w.BrokenHorizonColor, w.OvercastHorizonColor, sizeof w.BrokenHorizonColor);
    // This colour belongs to [Fog] but is settled here; its fallback needs the OvercastColor that
    // readFog has already stored.
    FogSettings& f = data_.fog;
    if (ini.iniKeyExists("Fog", "BrokenFogColor"))
        getColor3(ini, "Fog", "BrokenFogColor", f.BrokenFogColor);
    else
        std::memcpy(f.BrokenFogColor, f.OvercastColor, sizeof f.BrokenFogColor);
}

void EnvironmentModule::readMoon(IniFile& ini) {
    MoonSettings& m = data_.moon;
    readMaterial(ini, "Moon", "MoonMaterial", &m.material);
    m.MoonSize = getFloat(ini, "Moon", "MoonSize", 0.0f);
    m.MoonMaxLightLevel = getFloat(ini, "Moon", "MoonMaxLightLevel", 0.0f);
    getColor3(ini, "Moon", "MoonLightColor", m.MoonLightColor);
    m.OvercastAmbientModifier = getFloat(ini, "Moon", "OvercastAmbientModifier", 0.0f);
    m.OvercastDirectModifier = getFloat(ini, "Moon", "OvercastDirectModifier", 0.0f);
    // The phase divides by the cycle's length.
    m.NumMoonPhase = positiveInt(ini.iniGetInt("Moon", "NumMoonPhase", kDefaultNumMoonPhase),
                                 kDefaultNumMoonPhase, "NumMoonPhase");
    m.NewMoonDate = ini.iniGetDate("Moon", "NewMoonDate");
    getText(ini, "Moon", "MoonTextureFormat", m.MoonTextureFormat);
    // Without the graphics engine the pointer stays null, as resetData left it. The light belongs
    // to this data until the unload gives it back.
    if (GfxInterface* g = gfxOrSkip()) m.light = g->gfxCreateLight(kLightKindDirectional);
}

void EnvironmentModule::readSun(IniFile& ini) {
    SunSettings& s = data_.sun;
    readMaterial(ini, "Sun", "DaySunMaterial", &s.dayMaterial);
    readMaterial(ini, "Sun", "TwilightSunMaterial", &s.twilightMaterial);
    int32_t frames = ini.iniGetInt("Sun", "TwilightSunAnimation", 0);
    getText(ini, "Sun", "TwilightSunFormat", s.TwilightSunFormat);
    // Limits the upper end only; a count of 0 or less skips the block below and leaves no frames,
    // with a null pointer.
    if (frames > kMaxSunFrames) {
        dbgPrint("Skyweather: TwilightSunAnimation %d cut to %d frames", frames, kMaxSunFrames);
        frames = kMaxSunFrames;
    }
    if (frames > 0) {
        s.frames = static_cast<MaterialDefinition*>(allocZeroed(sizeof(MaterialDefinition) * frames, frames));
        if (s.frames) {
            // Stored only once the block exists, so that a loop over TwilightSunAnimation frames
            // can trust the pointer.
            s.TwilightSunAnimation = frames;
            for (int32_t k = 0; k < frames; ++k) {
                MaterialDefinition& frame = s.frames[k];
                copyMaterial(&frame, s.twilightMaterial);
                // The three steps must keep this order: the copy would overwrite the new name, and
                // loading needs that name. Numbers start at 1, so frame 0 of a pattern ending in
                // %02d gets 01.
                formatChecked(frame.stages[0].textureName, kTextureNameSize, s.TwilightSunFormat, "d", k + 1);
                if (GfxInterface* g = gfxOrSkip()) g->gfxLoadMaterialTextures(&frame);
            }
        }
    }
    s.SunAngle = getFloat(ini, "Sun", "SunAngle", 0.0f);
    s.DaySunSize = getFloat(ini, "Sun", "DaySunSize", 0.0f);
    s.TwilightSunSize = getFloat(ini, "Sun", "TwilightSunSize", 0.0f);
    readMaterial(ini, "Sun", "SunFlareMaterial", &s.flareMaterial);
    s.SunFlareSize = getFloat(ini, "Sun", "SunFlareSize", 0.0f);
    readMaterial(ini, "Sun", "TwilightSunFlareMaterial", &s.twilightFlareMaterial);
    s.TwilightSunFlareSize = getFloat(ini, "Sun", "TwilightSunFlareSize", 0.0f);
    s.TwilightSunFlareObliqueness = getFloat(ini, "Sun", "TwilightSunFlareObliqueness", 1.0f);
    s.OvercastAmbientModifier = getFloat(ini, "Sun", "OvercastAmbientModifier", 0.0f);
    s.OvercastDirectModifier = getFloat(ini, "Sun", "OvercastDirectModifier", 0.0f);
    if (GfxInterface* g = gfxOrSkip()) s.light = g->gfxCreateLight(kLightKindDirectional);
}

void EnvironmentModule::readLensFlares(IniFile& ini) {
    const int32_t n = ini.iniCountSections("LensFlare%03d");
    if (n <= 0) return;
    data_.flares = static_cast<LensFlare*>(allocZeroed(sizeof(LensFlare) * n, n));
    if (data_.flares == nullptr) return;
    // Set after the allocation has succeeded, so a failed one leaves no flares instead of a count
    // without records.
    data_.flareCount = n;
    for (int32_t i = 0; i < n; ++i) {
        char section[32];
        // Sections are numbered from 1: index 0 reads LensFlare001. The longest name a 32-bit
        // number can produce fits easily into the 32 characters.
        std::snprintf(section, sizeof section, "LensFlare%03d", i + 1);
        LensFlare& f = data_.flares[i];
        // Stored doubled, so the default of 1.2 becomes 2.4; code that uses positionFactor must
        // not double it again.
        f.positionFactor = 2.0f * getFloat(ini, section, "PositionFactor", 1.2f);
        f.Size = getFloat(ini, section, "Size", 0.0f);
        char fade[32];
        ini.iniGetString(section, "Fade", "NONE", fade, sizeof fade);
        // Unknown words count as no fade, just like a missing key.
        f.Fade = strEqual(fade, "NORMAL", 0)    ? kFadeNormal
                 : strEqual(fade, "REVERSE", 0) ? kFadeReverse
                                                : kFadeNone;
        getColor4(ini, section, "Color", f.Color);
        readMaterial(ini, section, "Material", &f.material);
    }
}

void EnvironmentModule::readSky(IniFile& ini) {
    SkySettings& s = data_.sky;
    const float fileDistance = s.fileSkyDistance;  // checked with the fog distances
    s.SkyHeightPosition = getFloat(ini, "Sky", "SkyHeightPosition", 0.0f);
    s.SkyPanelHeight = getFloat(ini, "Sky", "SkyPanelHeight", 10000.0f);
    // With a fixed distance of 40,000 and a file distance of 60,000 the scale is 0.667, so a
    // SkyPanelHeight of 9,000 becomes 6,000. The HorizonVertexHeight read below is not scaled.
    if (skyDistanceFixed_) {
        // The dome keeps the flight's distance; its heights scale with it.
        const float scale = skyDistance_ / fileDistance;
        s.SkyHeightPosition *= scale;
        s.SkyPanelHeight *= scale;
    } else {
        // Without a fixed distance the file decides, and its distance replaces the one from an
        // earlier load.
        skyDistance_ = fileDistance;
    }
    s.radius = skyDistance_;
    s.HorizonVertexHeight = getFloat(ini, "Sky", "HorizonVertexHeight", 0.15f);
    s.SkyPanelCount = positiveInt(ini.iniGetInt("Sky", "SkyPanelCount", kDefaultSkyPanelCount),
                                  kDefaultSkyPanelCount, "SkyPanelCount");
    readMaterial(ini, "Sky", "SkyMaterial", &s.SkyMaterial);
    readMaterial(ini, "Sky", "HorizonCloud", &s.HorizonCloud);
    getText(ini, "Sky", "HorizonCloudTexture", s.HorizonCloudTexture);
    // Last, when the radius, heights, panel count and materials of this file are all in place.
    buildDome();
}

void EnvironmentModule::readWind(IniFile& ini) {
    const char* s = "BaseWindSection";
    const float speed = getFloat(ini, s, "BaseWindSpeed", 0.0f);
    const float direction = getFloat(ini, s, "BaseWindDirection", 0.0f);
    // Changes are counted by their ChangeTime keys, so that key has to be present even when its
    // value is 0.
    const int32_t n = ini.iniCountKeys(s, "WindChange[%02d].ChangeTime");
    // The array is kept by wind_ and released by its freeChanges during the unload, so it is not
    // freed here. A null result skips the loop.
    WindChange* changes = wind_.load(speed, direction, n);
    for (int32_t i = 0; changes && i < n; ++i) {
        WindChange& c = changes[i];
        char key[64];
        auto value = [&](const char* name) {
            // Every call rewrites the shared key buffer, so the name is valid just for the read
            // that follows. The numbers start at 1: index 0 reads WindChange[01].
            std::snprintf(key, sizeof key, "WindChange[%02d].%s", i + 1, name);
            return getFloat(ini, s, key, 0.0f);
        };
        c.ChangeTime = value("ChangeTime");
        c.ChangeChance = value("ChangeChance");
        c.SpeedRate = value("SpeedRate");
        c.SpeedAmount = value("SpeedAmount");
        c.DirectionRate = value("DirectionRate");
        c.DirectionAmount = value("DirectionAmount");
    }
}

void EnvironmentModule::readReflection(IniFile& ini) {
    ReflectionSettings& r = data_.reflection;
    r.NumSunLightLevel = ini.iniGetInt("Reflection", "NumSunLightLevel", 0);
    r.NumReflectionLevel = ini.iniGetInt("Reflection", "NumReflectionLevel", 0);
    getText(ini, "Reflection", "TextureNameFormat", r.TextureNameFormat);
    // No light levels (or none of reflection) means no reflection textures.
    if (r.NumSunLightLevel <= 0 || r.NumReflectionLevel <= 0) {
        // Both counts go to 0 together, so that either one is enough to tell that there are no
        // textures; the two failure cases below do the same.
        r.NumSunLightLevel = r.NumReflectionLevel = 0;
        return;
    }
    const int64_t n = 3 * static_cast<int64_t>(r.NumSunLightLevel) * r.NumReflectionLevel;
    if (n > kMaxReflectionTextures) {
        dbgPrint("Skyweather: %d x %d reflection textures are more than %d, none loaded", r.NumSunLightLevel,
                 r.NumReflectionLevel, kMaxReflectionTextures);
        r.NumSunLightLevel = r.NumReflectionLevel = 0;
        return;
    }
    r.textures = static_cast<int32_t*>(allocZeroed(sizeof(int32_t) * n, static_cast<int32_t>(n)));
    if (r.textures == nullptr) {
        r.NumSunLightLevel = r.NumReflectionLevel = 0;
        return;
    }
    // Filling in loop order gives the index formula of ReflectionSettings. With 2 light levels and
    // 4 reflection levels, i = 1, j = 1, k = 2 lands at 8 + 4 + 2 = 14.
    int32_t* t = r.textures;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < r.NumSunLightLevel; ++j)
            for (int k = 0; k < r.NumReflectionLevel; ++k) {
                char name[kPatternSize];
                // The three numbers in the name start at 0, unlike those of the sun frames and
                // lens flares.
                formatChecked(name, sizeof name, r.TextureNameFormat, "ddd", i, j, k);
                GfxInterface* g = gfxOrSkip();
                *t++ = g ? g->gfxLoadTexture(name, 1, 1) : -1;
            }
}

void EnvironmentModule::readGravity(IniFile& ini) {
    data_.gravity = getFloat(ini, "Gravity", "Acceleration", 0.0f);
    // A plain vector and not a colour: getColor3 does not limit its values, so negative components
    // are kept.
    getColor3(ini, "Gravity", "ForceVector", data_.forceVector);
}

void EnvironmentModule::readStars(IniFile& ini) {
    StarSettings& s = data_.stars;
    readMaterial(ini, "Stars", "StarMaterial", &s.material);
    // The refresh rate divides by it.
    s.UpdateRate = positiveFloat(getFloat(ini, "Stars", "UpdateRate", kDefaultStarUpdateRate),
                                 kDefaultStarUpdateRate, "Stars UpdateRate");
    s.SizeFactor = getFloat(ini, "Stars", "SizeFactor", 0.0f);
    s.SizeDeviation = getFloat(ini, "Stars", "SizeDeviation", 0.0f);
    s.MinSize = getFloat(ini, "Stars", "MinSize", 0.0f);
    s.MinHeight = getFloat(ini, "Stars", "MinHeight", 0.0f);
    s.TextureCoordinate = getFloat(ini, "Stars", "TextureCoordinate", 0.0f);
    const char* const keys[kStarClassCount] = {"OClassColor", "BClassColor", "AClassColor", "FClassColor",
                                               "GClassColor", "KClassColor", "MClassColor"};
    // The position in keys is the class index of classColors, so the two must keep the same order.
    // A missing key leaves that class with all four values 0, alpha included.
    for (int i = 0; i < kStarClassCount; ++i) getColor4(ini, "Stars", keys[i], s.classColors[i]);
    getText(ini, "Stars", "StarDataFile", s.StarDataFile);
    // A relative name is looked up from the texture folder, the current directory during the load.
    // With no name the list stays empty, as the unload left it.
    if (s.StarDataFile[0] != '\0') stars_.load(s.StarDataFile);
}

void EnvironmentModule::readClouds(IniFile& ini) {
    CloudSettings& c = data_.clouds;
    c.MaxClouds = ini.iniGetInt("Clouds", "MaxClouds", 16);
    c.MaxCloudParticles = ini.iniGetInt("Clouds", "MaxCloudParticles", 64);
    readMaterial(ini, "Clouds", "3DCloudMaterial", &c.material);
    c.HorizontalSize = getFloat(ini, "Clouds", "3DCloudHorizontalSize", 0.0f);
    c.VerticalSize = getFloat(ini, "Clouds", "3DCloudVerticalSize", 0.0f);
    c.SizeDeviation = getFloat(ini, "Clouds", "3DCloudSizeDeviation", 0.0f);
    c.ParticleDensity = getFloat(ini, "Clouds", "3DCloudParticleDensity", 0.0f);
    getColor3(ini, "Clouds", "ParticleColor", c.ParticleColor);
    c.ParticleSize = getFloat(ini, "Clouds", "ParticleSize", 0.0f);
    c.ParticleSizeDeviation = getFloat(ini, "Clouds", "ParticleSizeDeviation", 0.0f);
    getColor3(ini, "Clouds", "ShadowColor", c.ShadowColor);
    // Done before multiplying, because two negative counts would give a believable positive
    // product: -4 x -64 = 256.
    if (c.MaxClouds < 0) c.MaxClouds = 0;
    if (c.MaxCloudParticles < 0) c.MaxCloudParticles = 0;
    // Multiplied in 64 bits, as 100,000 x 100,000 would not fit into 32.
    const int64_t particles = static_cast<int64_t>(c.MaxClouds) * c.MaxCloudParticles;
    // The number of clouds needs its own test: with 0 particles each, the product is 0 however
    // many clouds are asked for.
    if (c.MaxClouds > kMaxCloudParticles || particles > kMaxCloudParticles) {
        dbgPrint("Skyweather: %d clouds of %d particles are too many, none kept", c.MaxClouds,
                 c.MaxCloudParticles);
        c.MaxClouds = c.MaxCloudParticles = 0;
    }
    if (c.MaxClouds == 0) return;
    // With 8-byte pointers a cloud takes 24 bytes and a particle 32, so the default 16 x 64 needs
    // 384 + 32,768 = 33,152 bytes.
    const size_t bytes =
        sizeof(Cloud3D) * c.MaxClouds + sizeof(CloudParticle) * static_cast<size_t>(particles);
    c.clouds = static_cast<Cloud3D*>(allocZeroed(bytes, c.MaxClouds));
    if (c.clouds == nullptr) {
        c.MaxClouds = c.MaxCloudParticles = 0;
        return;
    }
    // The particles begin directly behind the last cloud record. Cloud i starts at particle i x
    // MaxCloudParticles, so with 64 each cloud 2 starts at 128. With 0 particles the pointers mark
    // the end of the block and must not be read.
    auto* particle = reinterpret_cast<CloudParticle*>(c.clouds + c.MaxClouds);
    for (int32_t i = 0; i < c.MaxClouds; ++i) {
        c.clouds[i].particles = particle;
        particle += c.MaxCloudParticles;
    }
}

void EnvironmentModule::readCloudLayer(IniFile& ini) {
    CloudLayerSettings& l = data_.cloudLayer;
    getText(ini, "CloudLayer", "TopTexture", l.TopTexture);
    getText(ini, "CloudLayer", "BottomTexture", l.BottomTexture);
    readMaterial(ini, "CloudLayer", "Material", &l.materials[0]);
    // The bottom side gets the same values but no loaded textures, so the unload does not release
    // those of the top side twice.
    copyMaterial(&l.materials[1], l.materials[0]);
    l.TileCount = ini.iniGetInt("CloudLayer", "TileCount", 0);
    l.NearTileCount = ini.iniGetInt("CloudLayer", "NearTileCount", 6);
    l.TileSize = getFloat(ini, "CloudLayer", "TileSize", 1.0f);
}

void EnvironmentModule::readInclementEffect(IniFile& ini) {
    getText(ini, "Weather", "InclementEffect", data_.InclementEffect);
    // The name is turned into a type once per load. Without PTS the type is -1, the same value
    // that the unload leaves.
    inclementType_ = pts_ ? pts_->ptsFindEffectType(data_.InclementEffect) : -1;
}
