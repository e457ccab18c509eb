// The data of the full radar read from an aircraft type's avionics data file: the available modes
// and their range settings, the scan patterns, detection powers, lock timings, the look of the
// scope picture, the symbols drawn in each mode, and the mode and symbol name tables. readRadarData
// fills the two blocks from an open file; every key missing from it, and every number that is not
// finite, takes its default.
#pragma once

#include <cstdint>

#include "support/vector_math.h"

class IniFile;

inline constexpr int kRadarModeCount = 7;
inline constexpr int kRadarMaxRanges = 8;
inline constexpr int kRadarMaxPatterns = 8;
inline constexpr int kRadarMaxBars = 8;
inline constexpr int kRadarMaxModeSymbols = 16;
inline constexpr int kRadarSymbolCount = 18;
// Width and height of the scope picture, pixels.
inline constexpr int kRadarPictureSize = 128;
inline constexpr int kRadarNameLength = 32;

// The seven mode names by number, followed by the three track capabilities (HOJ, TARGET_MEMORY,
// TWS), which are never modes.
extern const char kRadarModeNames[kRadarModeCount + 3][kRadarNameLength];
extern const char kRadarSymbolNames[kRadarSymbolCount][kRadarNameLength];

// Bits of the track-capability mask.
enum TrackCapability : uint16_t {
    kCapabilityHoj = 1 << 0,
    kCapabilityTargetMemory = 1 << 1,
    kCapabilityTws = 1 << 2,
};

enum RadarSymbol : int32_t {
    kSymbolHorizonLine = 0,
    kSymbolElevationStrobe,
    kSymbolBSweep,
    kSymbolPpiSweep,
    kSymbolDitheredBSweep,
    kSymbolPpiSector,
    kSymbolAcquisition,
    kSymbolTarget,
    kSymbolRangeGateStrobe,
    kSymbolRangeStrobe,
    kSymbolRminStrobe,
    kSymbolRaStrobe,
    kSymbolAimDot,
    kSymbolSteeringCircle,
    kSymbolAseCircle,
    kSymbolBreakX,
    kSymbolRangeRateCircle,
    kSymbolAzimuthCursor,
};

struct RadarScanPattern {
    int16_t barCount;                   // 0..8
    float barElevation[kRadarMaxBars];  // radians
    float scanRate;                     // radians per second
    float halfBeamCosine;               // cosine of half the beam angle
    float scanArc;                      // the sweep runs from -scanArc to +scanArc, radians
};

// [AvionicsData]; metres, seconds and radians. Values of modes that are not available stay 0.
struct RadarData {
    uint16_t availableModes;  // bit n: RadarMode n
    int32_t rangeCount;       // 0..8
    float ranges[kRadarMaxRanges];
    float maxElevation;
    float minElevation;
    float maxAzimuth;
    float minAltitude;     // look-down altitude
    float minReturn;       // the weakest signal that counts as a return
    Vec3 radarPosition;    // antenna in the body frame (right, forward, up)
    int32_t patternCount;  // 0..8
    RadarScanPattern patterns[kRadarMaxPatterns];
    uint16_t searchRangeMask;
    float searchRange;
    float searchPower;
    float searchTargetTime;
    float acquisitionSymbolSpeed;  // display fractions per second
    float acquisitionTime;
    float inverseAcquisitionTime;  // 0 when the time is 0 or below
    float lostAcquisitionTime;
    uint16_t trackRangeMask;
    float trackRange;
    float trackPower;
    uint16_t trackCapabilities;
    float trackMemoryTime;
    uint16_t boresightRangeMask;
    float boresightElevation;
    float boresightAzimuth;
    float boresightBeamCosine;
    uint16_t groundMapRangeMask;
    float groundPower;
    uint16_t terrainAvoidanceRangeMask;
    float clearanceDistance;
    float acquisitionResetX;  // rest position of the acquisition cursor, fractions of the display
    float acquisitionResetY;
    int32_t startMode;  // -1 when none
};

struct RadarModeDisplay {
    int32_t ppi;  // the picture is a plan-position sector
    int32_t symbolCount;
    int32_t symbols[kRadarMaxModeSymbols];  // RadarSymbol, -1 for an unknown name
};

// [RadarDisplay] and the per-mode sections. Pixel sizes are whole pixels of the 128 x 128 picture.
// The fade times are kept as read (0 or below fades at once); the rates are 0 then.
struct RadarDisplayData {
    float fadeImageIntensity;
    float imageFadeTime;
    float imageFadeRate;  // FadeImageIntensity / ImageFadeTime per second
    float targetFadeTime;
    float sweepIntensity;
    float strobeIntensity;
    float elevationScale;  // radians
    int32_t elevationStrobeSize;
    int32_t targetStrobeHalfWidth;
    float targetShadowIntensity;
    int32_t acquisitionSymbolHeight;
    int32_t acquisitionSymbolSize;
    float noiseLevel;
    float ditheredSweepIntensity;
    int32_t ditheredSweepHalfWidth;
    int32_t rangeStrobeHalfWidth;
    int32_t rangeStrobeHalfHeight;
    int32_t rangeGateHalfWidth;
    int32_t rangeGateHalfHeight;
    float rangeGateIntensity;
    int32_t missileRStrobeWidth;
    int32_t breakXHalfSize;
    float breakXIntensity;
    float ppiArc;  // radians
    float azimuthCursorIntensity;
    float groundReturnFadeTime;
    float groundClutter;
    float mapBackgroundLevel;
    float mapHighlightLevel;
    int32_t displayLimitLeft;
    int32_t displayLimitRight;
    int32_t displayLimitTop;
    int32_t displayLimitBottom;
    RadarModeDisplay modes[kRadarModeCount];
    // Overlay keys, read only when the radar picture has a texture.
    float rangeRateCircleSize;
    float rangeRateCircleScale;  // pi / RangeRateCircleScale (0 when the value is 0)
    float horizonBarSize;
    float aseRadarCircleMinSize;
    float aseRadarCircleMaxSize;
    float aseRadarCircleMaxSizeRange;
    float aseHeatCircleSize;
    float aimDotSize;
    float steeringCircleSize;
    int32_t breakXRemovesRangeRate;
    int32_t breakXRemovesAseCircle;
    int32_t breakXRemovesSteeringCircle;
    float aimSymbolScale;  // 1 / sin(MaxAzimuthAngle), 1 when that angle is 0 or below
};

// The six overlay images of [RadarDisplay], in this order.
enum RadarOverlayTexture : int {
    kOverlayRangeRateCircle = 0,
    kOverlayHorizonBar,
    kOverlayAseRadarCircle,
    kOverlayAseHeatCircle,
    kOverlayAimDot,
    kOverlaySteeringCircle,
    kOverlayTextureCount,
};
extern const char* const kRadarOverlayTextureKeys[kOverlayTextureCount];

// Number of a mode name (OFF .. TERRAIN_AVOIDANCE, letter case ignored, spaces around trimmed);
// -1 for another name.
int32_t radarModeByName(const char* name);
// Number of a symbol name; -1 for another name.
int32_t radarSymbolByName(const char* name);
// Bits of a comma-separated list of range numbers 1..rangeCount (others ignored).
uint16_t radarParseRangeList(const char* text, int32_t rangeCount);
// Bits of a comma-separated list of the mode names.
uint16_t radarParseModeList(const char* text);
// Bits of a comma-separated list of the capability names HOJ, TARGET_MEMORY, TWS.
uint16_t radarParseCapabilityList(const char* text);
// The longest range whose bit is in the mask; 0 when none.
float radarLongestRange(const RadarData& data, uint16_t mask);

// [AvionicsData] up to TerrainAvoidanceRangeSetting, over a cleared block.
void readRadarAvionicsData(IniFile& ini, RadarData& data);
// [RadarDisplay] and the seven per-mode sections over a cleared block; the overlay keys too when
// withOverlays is set (the image names are the caller's: kRadarOverlayTextureKeys).
void readRadarDisplayData(IniFile& ini, const RadarData& data, bool withOverlays, RadarDisplayData& display);
// AcquisitionResetPosX, AcquisitionResetPosY (their defaults from the symbol sizes) and StartMode.
void readRadarStartData(IniFile& ini, const RadarDisplayData& display, RadarData& data);
