/*
 * Turns the start-up INI file and the player's options into one FlightSettings record.
 * readStartupFile clears the record, checks that the file exists, and passes one open IniFile
 * through the section readers. Missing keys get defaults, and timing values that cannot be used
 * are replaced, so a poor file still gives a filled record; only a missing file or file service
 * makes the call fail. Reading also has a lasting effect: the message and chat text tables are
 * loaded into the text service and left there.
 */
#include "flight/Aerodyn/startup_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/app.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace aerodyn {
namespace {

constexpr const char* kAerodyn = "Aerodyn";
constexpr const char* kGraphicsSettings = "GraphicsSettings";
constexpr const char* kLoading = "LoadingScreen";
constexpr const char* kChat = "InFlightChat";
// Same order as FlightText, because readTexts stores the index of entry i in textIndex[i]. A new
// message needs its enum value and its key at the same position; a key left out would be a null
// pointer here.
constexpr const char* kTextKeys[kFlightTextCount] = {
    "GamePaused", "GameUnpaused", "TimeCompress", "NormalTime", "TimeSet", "StartFlight", "WaitJoin"};

// Writes up to kSettingText characters whatever the target is, so out must be a buffer of that
// size. A missing key gives an empty string.
void text(IniFile& ini, const char* section, const char* key, char* out) {
    ini.iniGetString(section, key, "", out, kSettingText);
}

// A module path: the name joined to the flight folder, ".DLL" when it has no extension; empty stays
// empty (no module).
void modulePath(IniFile& ini, const char* key, const char* flightFolder, char* out) {
    char name[kSettingText];
    text(ini, kAerodyn, key, name);
    pathMakeFileName(flightFolder, name, "DLL", out, kSettingText);
}

// The finite test keeps out NaN and infinity, which could otherwise spread through later time
// calculations. The flag decides whether 0 itself is accepted.
bool usable(float value, bool positive) {
    return std::isfinite(value) && (positive ? value > 0 : value >= 0);
}

// A timing value that cannot be used is refused with a log line; the default takes its place.
float timing(IniFile& ini, const char* key, float defaultValue, float lowest, bool positive) {
    const float value = ini.iniGetFloat(kAerodyn, key, defaultValue);
    // Both tests must hold. With a lowest of 0 and positive false, 0 passes while -1 is logged and
    // replaced by the default.
    if (usable(value, positive) && value >= lowest) return value;
    dbgPrint("...start-up file: %s %g cannot be used, %g taken instead!", key, static_cast<double>(value),
             static_cast<double>(defaultValue));
    return defaultValue;
}

// "a, b, c, d": four integers; fewer than four give all zero.
void readRect(IniFile& ini, const char* section, const char* key, int32_t out[4]) {
    char buffer[kSettingText];
    ini.iniGetString(section, key, "", buffer, sizeof buffer);
    int32_t values[4] = {};
    const char* p = buffer;
    int count = 0;
    // Reads up to four numbers and ignores the rest. "10,20," stops at the end of the text with a
    // count of 2, so all four results become 0. An empty field counts as 0: "10,,30,40" gives 10,
    // 0, 30, 40.
    while (count < 4 && *p) {
        // strtol returns a long, which is wider than 32 bits on some platforms; clamping first
        // keeps a huge number from wrapping in the cast.
        values[count++] =
            static_cast<int32_t>(std::clamp<long>(std::strtol(p, nullptr, 10), INT32_MIN, INT32_MAX));
        p = std::strchr(p, ',');
        if (p == nullptr) break;
        ++p;
    }
    for (int i = 0; i < 4; ++i) out[i] = count == 4 ? values[i] : 0;
}

void readLoadingScreen(IniFile& ini, LoadingScreenSettings* out) {
    text(ini, kLoading, "BackgroundImage", out->BackgroundImage);
    ini.iniGetIntPair(kLoading, "BackgroundImageSize", out->imageWidth, out->imageHeight);
    iniGetTextFont(&out->font, &ini, kLoading);
    iniGetColor4(out->TextFontColor, &ini, kLoading, "TextFontColor");
    text(ini, kLoading, "TextFile", out->TextFile);
    text(ini, kLoading, "LoadingTextStringID", out->LoadingTextStringID);
    text(ini, kLoading, "PercentTextStringID", out->PercentTextStringID);
    // The default of 0 is allowed: LoadingScreen::advance then shows 0 percent instead of
    // dividing.
    out->ProgressBarRange = ini.iniGetInt(kLoading, "ProgressBarRange", 0);
    readRect(ini, kLoading, "ProgressBarRect", out->ProgressBarRect);
    text(ini, kLoading, "StreamAudio", out->StreamAudio);
    // Taken as read; LoadingScreen::configure turns a negative or non-finite time into 0.
    out->FadeTime = ini.iniGetFloat(kLoading, "FadeTime", 0.0f);
    out->LoopAudio = ini.iniGetBool(kLoading, "LoopAudio", 0);
}

// The braces fill ClipPair by position, far distance first, so the order here must follow the
// struct.
ClipPair readClip(IniFile& ini, const char* section) {
    return {ini.iniGetFloat(section, "FarClipDistance", 10000.0f),
            ini.iniGetFloat(section, "NearClipDistance", 1.0f)};
}

// Expects a cleared record and a flight folder that is not null; readStartupFile sees to both.
void readSettings(IniFile& ini, const char* flightFolder, const FlightOptions& options, FlightSettings* out) {
    out->SkipFlight = ini.iniGetBool("Debug", "SkipFlight", 0);
    if (out->SkipFlight) dbgPrint("...Debug SkipFlight flag enabled...");

    modulePath(ini, "HUDDLL", flightFolder, out->hudModule);
    text(ini, kAerodyn, "HUDDataFilename", out->HUDDataFilename);
    modulePath(ini, "RadiochatDLL", flightFolder, out->radioModule);
    text(ini, kAerodyn, "RadiochatDataFilename", out->RadiochatDataFilename);
    text(ini, kAerodyn, "SoundList", out->SoundList);
    text(ini, kAerodyn, "ViewList", out->ViewList);
    text(ini, kAerodyn, "Sparkfx", out->Sparkfx);
    text(ini, kAerodyn, "Skyweather", out->Skyweather);
    text(ini, kAerodyn, "Notices", out->Notices);
    text(ini, kAerodyn, "Voiceover", out->Voiceover);
    text(ini, kAerodyn, "ForceFeedback", out->ForceFeedback);
    text(ini, kAerodyn, "ForceFeedbackControl", out->ForceFeedbackControl);
    text(ini, kAerodyn, "TextFilename", out->TextFilename);
    // Only DeltaT must be above 0 and reach a minimum, as it is the length of a simulation step.
    // The other three may be 0.
    out->DeltaT = timing(ini, "DeltaT", kDefaultDeltaT, kMinDeltaT, true);
    out->MaxDeltaT = timing(ini, "MaxDeltaT", kDefaultMaxDeltaT, 0.0f, false);
    out->StartTimeCompression =
        timing(ini, "StartTimeCompression", kDefaultStartTimeCompression, 0.0f, false);
    out->MaxTimeCompression = timing(ini, "MaxTimeCompression", kDefaultMaxTimeCompression, 0.0f, false);
    // Minutes kept as seconds, within what 32 bits hold.
    const int64_t seconds = static_cast<int64_t>(ini.iniGetInt(kAerodyn, "ChangeTimeAmount", 0)) * 60;
    // The product was formed in 64 bits, so it is still exact here: 40000000 minutes are
    // 2400000000 seconds, which is cut to 2147483647.
    out->changeTimeSeconds = static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
    out->StartPaused = ini.iniGetBool(kAerodyn, "StartPaused", 0);
    out->ShowCockpit = ini.iniGetBool(kAerodyn, "ShowCockpit", 0);
    text(ini, kAerodyn, "EjectView", out->EjectView);

    out->SampleFrequency = ini.iniGetInt("SoundSettings", "SampleFrequency", 11025);
    out->BitsPerSample = ini.iniGetInt("SoundSettings", "BitsPerSample", 16);

    AppInterface* app = moduleGlobals().app;
    DeviceSettings& d = out->device;
    d.adapter = options.DisplayDeviceID;
    d.width = options.DisplayWidth;
    d.height = options.DisplayHeight;
    d.colorDepth = options.DisplayDepth;
    // Full screen needs an application object that reports it is not windowed; without one the
    // flight gets a window.
    d.fullScreen = app != nullptr && app->appIsWindowed() == 0 ? 1 : 0;
    d.depthBufferWanted = 1;
    // The depth buffer gets no more bits than the display: 24 in the file with a 16-bit display
    // gives 16.
    d.depthBits = std::min(ini.iniGetInt(kGraphicsSettings, "ZBufferDepth", 16), options.DisplayDepth);
    d.maxVertices = ini.iniGetInt(kGraphicsSettings, "MaxVertexCount", 0);
    d.maxIndices = ini.iniGetInt(kGraphicsSettings, "MaxIndexCount", 0);
    d.textureListSize = ini.iniGetInt(kGraphicsSettings, "MaxTextureCount", 0);
    d.modelListSize = ini.iniGetInt(kGraphicsSettings, "MaxModelType", 0);
    d.maxMeshesPerScene = ini.iniGetInt(kGraphicsSettings, "MaxMeshPerScene", 0);
    d.maxModelsPerScene = ini.iniGetInt(kGraphicsSettings, "MaxModelPerScene", 0);
    d.lightListSize = ini.iniGetInt(kGraphicsSettings, "MaxLightPerScene", 0);
    // Filled by position: object detail and shadow are the fourth and fifth members, so a change
    // to the order of EngineSettings must be followed here.
    out->engine = {0, 0, 0, options.ObjectDetail, options.Shadow};
    out->AspectRatio = ini.iniGetFloat(kGraphicsSettings, "AspectRatio", 1.333333f);
    out->MinPixelSize = ini.iniGetFloat(kGraphicsSettings, "MinPixelSize", 2.0f);

    out->farClip = readClip(ini, "FarSceneClip");
    out->normalClip = readClip(ini, "NormalSceneClip");
    out->nearClip = readClip(ini, "NearSceneClip");

    // Horizon and terrain pick their sections separately. With HorizonDistance 2 and TerrainDetail
    // 0, the distance comes from HighDetailOption and the water effect from LowDetailOption.
    const char* horizon = detailSection(options.HorizonDistance);
    const char* terrain = detailSection(options.TerrainDetail);
    TerrainDetailSettings& t = out->terrain;
    t.HorizonDistance = ini.iniGetFloat(horizon, "HorizonDistance", 60000.0f);
    t.DetailMeshSize = ini.iniGetInt(horizon, "DetailMeshSize", 0);
    t.DetailLevel = ini.iniGetInt(terrain, "DetailLevel", 0);
    t.WaterEffect = ini.iniGetInt(terrain, "WaterEffect", 0);
    t.morphing = 1;
    t.NoiseTexture = ini.iniGetInt(terrain, "NoiseTexture", 0);
    t.LandfixtureDensity = options.LandfixtureDensity;
    // All three limits use the same key, each in the section its own option picks, so objects can
    // have a higher limit than terrain.
    out->objectTextureRes = ini.iniGetInt(detailSection(options.ObjectTexture), "MaxTextureRes", 256);
    out->terrainTextureRes = ini.iniGetInt(detailSection(options.TerrainTexture), "MaxTextureRes", 256);
    out->cockpitTextureRes = ini.iniGetInt(detailSection(options.CockpitTexture), "MaxTextureRes", 256);

    out->SectorWidth = ini.iniGetInt("WorldSettings", "SectorWidth", 0);
    out->SectorHeight = ini.iniGetInt("WorldSettings", "SectorHeight", 0);
    out->SectorMaxObject = ini.iniGetInt("WorldSettings", "SectorMaxObject", 0);
    out->Border = ini.iniGetFloat("WorldSettings", "Border", 10000.0f);
    out->MinHeight = ini.iniGetFloat("WorldSettings", "MinHeight", 1.0f);
    out->MaxHeight = ini.iniGetFloat("WorldSettings", "MaxHeight", 24000.0f);

    out->MapMaxSize = ini.iniGetFloat("MapSettings", "MapMaxSize", 0.0f);
    out->MapMinSize = ini.iniGetFloat("MapSettings", "MapMinSize", 0.0f);
    out->MapInitSize = ini.iniGetFloat("MapSettings", "MapInitSize", 0.0f);
    out->MapScaleRate = ini.iniGetFloat("MapSettings", "MapScaleRate", 0.0f);
    text(ini, "MapSettings", "ZoomControl", out->ZoomControl);

    text(ini, "ScreenShot", "FilenameFormat", out->FilenameFormat);
    out->MaxScreenShot = ini.iniGetInt("ScreenShot", "MaxScreenShot", 0);
    text(ini, "ScreenShot", "SoundEffect", out->SoundEffect);

    readLoadingScreen(ini, &out->loadingScreen);
}

// The seven message texts of the TextFilename table.
void readTexts(IniFile& ini, TxtInterface* txt, FlightSettings* out) {
    // Set before the early returns, so that without a table or a text service each message reads
    // as missing rather than as index 0.
    for (int32_t& index : out->textIndex) index = -1;
    if (out->TextFilename[0] == 0) {
        dbgPrint("No in-flight text file specified!");
        return;
    }
    if (txt == nullptr) return;
    txt->txtLoadTextFile(out->TextFilename);
    for (int i = 0; i < kFlightTextCount; ++i) {
        char name[kSettingText];
        // Two steps: the INI key gives the name of a text, and the table gives the index of that
        // name. The table stays loaded because the indices refer to it.
        text(ini, "TextStrings", kTextKeys[i], name);
        out->textIndex[i] = txt->txtGetTextIndex(out->TextFilename, name);
    }
}

void readStartView(IniFile& ini, int32_t number, char* out) {
    char key[32];
    // Pads the number to three digits: 3 gives "StartView003". Any int fits in the 32 characters.
    std::snprintf(key, sizeof key, "StartView%03d", number);
    text(ini, "StartView", key, out);
    // View 0 is not looked up twice; if it is missing as well, the start view stays empty.
    if (out[0] == 0 && number != 0) text(ini, "StartView", "StartView000", out);
}

}  // namespace

// Any value other than 1 or 2 picks the low section, including the 0 of a missing option and
// numbers out of range.
const char* detailSection(int32_t option) {
    return option == 1 ? "MedDetailOption" : option == 2 ? "HighDetailOption" : "LowDetailOption";
}

// A size of 2 becomes 4 for detail 0 and 3 for detail 1. Unlike in detailSection, a value out of
// range counts as high detail and leaves the size unchanged.
float minPixelSizeFor(float minPixelSize, int32_t objectDetail) {
    return objectDetail == 0 ? minPixelSize * 2.0f : objectDetail == 1 ? minPixelSize * 1.5f : minPixelSize;
}

// Returns 1 when the file was read. After a 0 the record holds only zeros, empty strings and text
// indices of -1, so DeltaT is 0 and must not be used as a step.
int readStartupFile(const char* fileName, const char* flightFolder, const FlightOptions& options,
                    TxtInterface* txt, FlightSettings* out) {
    // Clearing by bytes requires FlightSettings to stay plain data, without members that have
    // constructors.
    std::memset(out, 0, sizeof *out);
    for (int32_t& index : out->textIndex) index = -1;
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fileName == nullptr || fmg == nullptr || !fmg->fmgFileExists(fileName, 0)) {
        dbgPrint("...flight engine start-up file %s not found!.", fileName ? fileName : "");
        return 0;
    }
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    readSettings(ini, flightFolder ? flightFolder : "", options, out);
    readTexts(ini, txt, out);
    out->skipTimer = ini.iniGetFloat("SkipToNext", "Timer", 0.0f);
    text(ini, "SkipToNext", "SkipToNextView", out->SkipToNextView);
    text(ini, "SkipToNext", "AutoPilotCommand", out->AutoPilotCommand);
    // An option that was never set is 0 and so asks for StartView000 directly.
    readStartView(ini, options.CockpitView, out->startView);
    text(ini, kChat, "TargetText", out->TargetText);
    out->CursorFlashTime = ini.iniGetFloat(kChat, "CursorFlashTime", 0.0f);
    text(ini, kChat, "CursorString", out->CursorString);
    out->RepeatDelay = ini.iniGetFloat(kChat, "RepeatDelay", 0.0f);
    out->RepeatRate = ini.iniGetFloat(kChat, "RepeatRate", 0.0f);
    // A missing chat table is only logged; the flight can start without it and the result is still
    // 1.
    if (out->TargetText[0] == 0)
        dbgPrint("No in-flight chat text file specified!");
    else if (txt != nullptr)
        txt->txtLoadTextFile(out->TargetText);
    return 1;
}

}  // namespace aerodyn
