// What a flight reads before anything is loaded: the player's options (OPT) and the flight
// start-up file, an INI file of the game data that names the data files of every service and fixes
// the simulation step, clip distances, detail tables, world and map settings, screenshots, texts
// and the in-flight chat. Both are read again at the start of every flight.
#pragma once

#include <cstdint>

#include "support/interfaces/graphics_records.h"
#include "support/interfaces/ter.h"
#include "support/text_style.h"

namespace aerodyn {

// Strings of the settings: at most 259 characters; empty means none.
constexpr int kSettingText = 260;

// The player's options a flight reads ([GameplayOptions], [GraphicsOptions], [SoundOptions],
// [ControlOptions]); 0 when missing.
struct FlightOptions {
    int32_t CockpitView;  // number of the start view
    int32_t DisplayDeviceID;
    int32_t DisplayWidth;
    int32_t DisplayHeight;
    int32_t DisplayDepth;
    int32_t ObjectDetail;
    int32_t Shadow;
    int32_t EffectsDetail;
    int32_t TerrainDetail;    // picks the detail section of DetailLevel, WaterEffect, NoiseTexture
    int32_t HorizonDistance;  // picks the detail section of HorizonDistance, DetailMeshSize
    int32_t LandfixtureDensity;
    int32_t ObjectTexture;  // pick the detail sections of the three texture limits
    int32_t TerrainTexture;
    int32_t CockpitTexture;
    int32_t CockpitMirrors;
    int32_t LensFlare;
    int32_t SpeechSubtitles;
    char Bindings[kSettingText];  // the control map file
};

// The far and near distance of one depth slice.
struct ClipPair {
    float FarClipDistance;
    float NearClipDistance;
};

// [LoadingScreen]: what the loading screen shows while a flight loads.
struct LoadingScreenSettings {
    char BackgroundImage[kSettingText];
    int32_t imageWidth;  // BackgroundImageSize: what ProgressBarRect refers to
    int32_t imageHeight;
    TextFontSettings font;
    float TextFontColor[4];  // red, green, blue, alpha
    char TextFile[kSettingText];
    char LoadingTextStringID[kSettingText];  // text names in TextFile
    char PercentTextStringID[kSettingText];
    int32_t ProgressBarRange;
    int32_t ProgressBarRect[4];  // left, top, right, bottom in image pixels; all 0 unless four are given
    char StreamAudio[kSettingText];
    float FadeTime;
    int32_t LoopAudio;
};

// The seven messages of the flight engine, by their [TextStrings] keys.
enum FlightText : int32_t {
    kTextGamePaused,
    kTextGameUnpaused,
    kTextTimeCompress,
    kTextNormalTime,
    kTextTimeSet,
    kTextStartFlight,
    kTextWaitJoin,
    kFlightTextCount
};

struct FlightSettings {
    // [Debug]
    int32_t SkipFlight;  // load as far as the player object, then end the flight

    // [Aerodyn]
    char hudModule[kSettingText];  // HUDDLL joined to the flight folder, ".DLL" when it has no extension
    char HUDDataFilename[kSettingText];
    char radioModule[kSettingText];  // RadiochatDLL, built like hudModule
    char RadiochatDataFilename[kSettingText];
    char SoundList[kSettingText];
    char ViewList[kSettingText];
    char Sparkfx[kSettingText];
    char Skyweather[kSettingText];
    char Notices[kSettingText];
    char Voiceover[kSettingText];
    char ForceFeedback[kSettingText];
    char ForceFeedbackControl[kSettingText];
    char TextFilename[kSettingText];
    float DeltaT;                // seconds per simulation step; always above 0
    float MaxDeltaT;             // largest frame time simulated
    float StartTimeCompression;  // time compression at the start
    float MaxTimeCompression;    // doubling stops here
    int32_t changeTimeSeconds;   // ChangeTimeAmount (minutes) × 60
    int32_t StartPaused;
    int32_t ShowCockpit;
    char EjectView[kSettingText];

    // [SoundSettings]
    int32_t SampleFrequency;
    int32_t BitsPerSample;

    // [GraphicsSettings] and the options: gfxInitialize's two records.
    DeviceSettings device;
    EngineSettings engine;
    float AspectRatio;
    float MinPixelSize;  // as read; minPixelSizeFor scales it by the object detail

    // [FarSceneClip], [NormalSceneClip], [NearSceneClip]
    ClipPair farClip;
    ClipPair normalClip;
    ClipPair nearClip;

    // [Low|Med|HighDetailOption] by the options
    TerrainDetailSettings terrain;
    int32_t objectTextureRes;  // MaxTextureRes of the ObjectTexture section
    int32_t terrainTextureRes;
    int32_t cockpitTextureRes;

    // [WorldSettings]
    int32_t SectorWidth;
    int32_t SectorHeight;
    int32_t SectorMaxObject;
    float Border;
    float MinHeight;
    float MaxHeight;

    // [MapSettings]
    float MapMaxSize;
    float MapMinSize;
    float MapInitSize;
    float MapScaleRate;
    char ZoomControl[kSettingText];

    // [ScreenShot]
    char FilenameFormat[kSettingText];  // a pattern with one number, counted from 1
    int32_t MaxScreenShot;
    char SoundEffect[kSettingText];

    LoadingScreenSettings loadingScreen;

    // [TextStrings]: indices in the TextFilename table, -1 when missing
    int32_t textIndex[kFlightTextCount];

    // [SkipToNext]
    float skipTimer;  // Timer
    char SkipToNextView[kSettingText];
    char AutoPilotCommand[kSettingText];

    // [StartView]: StartView%03d of the CockpitView option, else of 0
    char startView[kSettingText];

    // [InFlightChat]
    char TargetText[kSettingText];
    float CursorFlashTime;
    char CursorString[kSettingText];
    float RepeatDelay;
    float RepeatRate;
};

// The camera's minimum pixel size: doubled for object detail 0, × 1.5 for 1, as read otherwise.
float minPixelSizeFor(float minPixelSize, int32_t objectDetail);

}  // namespace aerodyn
