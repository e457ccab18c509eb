/*
 * Turns the radar's data file into plain structs that the rest of the radar reads without further
 * checks. The avionics data come first, then the display data, which need the azimuth limit, then
 * the start data, which need the display's symbol sizes. Along the way angles become radians,
 * ranges are scaled by their unit, sizes become whole pixels, and lists of names or numbers become
 * bit masks. The small helpers keep numbers that are not finite, and counts beyond the array
 * sizes, out of the structs.
 */
#include "avionics/Avionics/radar_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "avionics/Avionics/radar_common.h"
#include "objects/float_to_int.h"
#include "objects/radar_signal.h"
#include "support/ini_file.h"
#include "support/strings.h"
#include "support/units.h"

// The position of a name is its mode number and its bit in availableModes, so the order must not
// change. The last three names are track capabilities, not modes, and are searched separately. The
// mode names also end the names of the display sections.
const char kRadarModeNames[kRadarModeCount + 3][kRadarNameLength] = {
    "OFF", "SEARCH",        "ACQUISITION", "TRACK", "BORESIGHT", "GROUND_MAP", "TERRAIN_AVOIDANCE",
    "HOJ", "TARGET_MEMORY", "TWS",
};

// The position of a name is the symbol number stored in RadarModeDisplay, so a new symbol must not
// shift the others.
const char kRadarSymbolNames[kRadarSymbolCount][kRadarNameLength] = {
    "HORIZON_LINE", "ELEVATION_STROBE",   "B_SWEEP",        "PPI_SWEEP",         "DITHERED_B_SWEEP",
    "PPI_SECTOR",   "ACQUISITION_SYMBOL", "TARGET_SYMBOL",  "RANGE_GATE_STROBE", "RANGE_STROBE",
    "RMIN_STROBE",  "RA_STROBE",          "AIM_DOT",        "STEERING_CIRCLE",   "ASE_CIRCLE",
    "BREAK_X",      "RANGE_RATE_CIRCLE",  "AZIMUTH_CURSOR",
};

// Listed in the order of the radar's overlayTextures_ array, which is loaded with the same index.
const char* const kRadarOverlayTextureKeys[kOverlayTextureCount] = {
    "RangeRateCircleTexture", "HorizonBarTexture", "ASERadarCircleTexture",
    "ASEHeatCircleTexture",   "AimDotTexture",     "SteeringCircleTexture",
};

namespace {

constexpr const char* kData = "AvionicsData";
constexpr const char* kDisplay = "RadarDisplay";
constexpr float kDegrees = 0.017453292f;
constexpr float kPi = 3.14159265f;
using radarcommon::kPicture;
using radarcommon::limited;
// Lengths and ranges beyond this are no radar's (a million kilometres); larger numbers are cut to
// it so that their squares and fourth powers stay finite floats.
constexpr float kLongest = 1.0e9f;
// Pixel sizes beyond four pictures draw nothing more; cut there so that sums of them stay ints.
constexpr float kLargestPixels = 4.0f * kPicture;
constexpr int kTextSize = 512;

bool isModeAvailable(const RadarData& data, int mode) { return (data.availableModes >> mode) & 1; }

// A float key; a missing key or a number that is not finite gives the default.
float readFloat(IniFile& ini, const char* section, const char* key, float defaultValue) {
    const float value = ini.iniGetFloat(section, key, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

// NaN fails both comparisons and comes back unchanged, so callers that can produce one test the
// result themselves. Infinity is cut to the limit.
float cutLength(float value) {
    if (value > kLongest) return kLongest;
    if (value < -kLongest) return -kLongest;
    return value;
}

// A power large enough to overflow stays the largest float.
float finitePower(float value) { return std::isfinite(value) ? value : 3.4e38f; }

// Reads degrees and returns radians: 90 becomes about 1.5708. The cut comes before the conversion.
float degrees(IniFile& ini, const char* section, const char* key, float defaultValue) {
    return cutLength(readFloat(ini, section, key, defaultValue)) * kDegrees;
}

// The file gives the full width of the beam, and the cosine is that of half of it: 4 degrees give
// cos(2 degrees), about 0.9994. A missing key gives 1, a beam of no width.
float halfAngleCosine(IniFile& ini, const char* section, const char* key) {
    return std::cos(degrees(ini, section, key, 0.0f) * 0.5f);
}

// trunc(value x scale) in whole pixels, cut to the pixel range first.
int32_t pixels(float value, float scale) {
    float p = value * scale;
    // True only for NaN, which would slip through both limits below; an infinite value is caught
    // by them.
    if (!(p == p)) return 0;
    if (p > kLargestPixels) p = kLargestPixels;
    if (p < -kLargestPixels) p = -kLargestPixels;
    // The fraction is dropped, not rounded: 0.056 at a scale of 100 is 5.6 and gives 5.
    return truncToInt32(p);
}

// The comma-separated entries of a text, each trimmed, handed to the visitor.
template <typename Visit>
void forEachEntry(const char* text, Visit visit) {
    // Text between two commas counts even when empty, so "A,,B" makes three visits and an empty
    // text makes one. Visitors must therefore accept an empty entry. They must not keep the
    // pointer either, as the buffer is reused for the next entry.
    if (text == nullptr) return;
    char entry[kTextSize];
    const char* p = text;
    while (true) {
        const char* comma = std::strchr(p, ',');
        const size_t length = comma != nullptr ? static_cast<size_t>(comma - p) : std::strlen(p);
        // An entry too long for the buffer is cut to 511 characters, which leaves room for the
        // terminating zero.
        const size_t kept = length < sizeof entry - 1 ? length : sizeof entry - 1;
        std::memcpy(entry, p, kept);
        entry[kept] = '\0';
        visit(strTrim(entry));
        if (comma == nullptr) break;
        p = comma + 1;
    }
}

// Index of the name in the first count entries of a table, letter case ignored; -1 when absent.
int32_t findName(const char (*table)[kRadarNameLength], int count, const char* name) {
    if (strIsEmpty(name)) return -1;
    for (int i = 0; i < count; ++i)
        if (strEqual(table[i], name, 0)) return i;
    return -1;
}

// Trims a copy, so the caller's text stays as it was. A null name gives -1, like an unknown one.
int32_t findTrimmedName(const char (*table)[kRadarNameLength], int count, const char* name) {
    if (name == nullptr) return -1;
    char copy[kTextSize];
    strCopy(copy, name, sizeof copy);
    return findName(table, count, strTrim(copy));
}

uint16_t readRangeList(IniFile& ini, const char* key, int32_t rangeCount) {
    char text[kTextSize];
    ini.iniGetString(kData, key, "", text, sizeof text);
    return radarParseRangeList(text, rangeCount);
}

// The number of keys pattern(1), pattern(2), ... in a row, at most the limit.
int32_t countKeys(IniFile& ini, const char* pattern, int32_t limit) {
    const int32_t n = ini.iniCountKeys(kData, pattern);
    // The limit is the size of the array that the caller fills, so the count can be used directly
    // as its loop bound.
    return n < 1 ? 0 : (n > limit ? limit : n);
}

void readScanPattern(IniFile& ini, int n, RadarScanPattern& pattern) {
    char key[96];
    // The doubled percent sign survives this formatting as a single one: for n = 2 the key becomes
    // "ScanPattern[2].BarElevation[%d]", the pattern in which iniCountKeys numbers the bars.
    std::snprintf(key, sizeof key, "ScanPattern[%d].BarElevation[%%d]", n);
    pattern.barCount = static_cast<int16_t>(countKeys(ini, key, kRadarMaxBars));
    for (int bar = 0; bar < pattern.barCount; ++bar) {
        // Keys are numbered from 1, array slots from 0.
        std::snprintf(key, sizeof key, "ScanPattern[%d].BarElevation[%d]", n, bar + 1);
        pattern.barElevation[bar] = degrees(ini, kData, key, 0.0f);
    }
    std::snprintf(key, sizeof key, "ScanPattern[%d].ScanRate", n);
    pattern.scanRate = degrees(ini, kData, key, 0.0f);
    std::snprintf(key, sizeof key, "ScanPattern[%d].ScanBeamAngle", n);
    pattern.halfBeamCosine = halfAngleCosine(ini, kData, key);
    std::snprintf(key, sizeof key, "ScanPattern[%d].ScanArc", n);
    // Used as the arc to one side of the nose: the scan starts at -scanArc, so a key of 45 starts
    // it 45 degrees to the left.
    pattern.scanArc = degrees(ini, kData, key, 0.0f);
}

void readModeDisplay(IniFile& ini, int mode, RadarModeDisplay& out) {
    char section[64];
    std::snprintf(section, sizeof section, "RadarDisplay%s", kRadarModeNames[mode]);
    // 5 and 6 are GROUND_MAP and TERRAIN_AVOIDANCE in the name table; they use the PPI form unless
    // their section says otherwise.
    const bool mapMode = mode == 5 || mode == 6;
    out.ppi = ini.iniGetBool(section, "PPI", mapMode ? 1 : 0);
    int32_t count = ini.iniCountKeys(section, "Symbol[%02d]");
    count = count < 0 ? 0 : (count > kRadarMaxModeSymbols ? kRadarMaxModeSymbols : count);
    out.symbolCount = count;
    for (int i = 0; i < count; ++i) {
        char key[32];
        // Two digits, counted from 1: the first key is "Symbol[01]", matching the pattern used for
        // counting.
        std::snprintf(key, sizeof key, "Symbol[%02d]", i + 1);
        char name[kTextSize];
        ini.iniGetString(section, key, "", name, sizeof name);
        // An unknown name is stored as -1 and keeps its place in the list, so whoever walks the
        // symbols must expect that value.
        out.symbols[i] = radarSymbolByName(name);
    }
}

}  // namespace

// Searches the mode part of the table alone, so a capability name such as HOJ gives -1.
int32_t radarModeByName(const char* name) { return findTrimmedName(kRadarModeNames, kRadarModeCount, name); }

int32_t radarSymbolByName(const char* name) {
    return findTrimmedName(kRadarSymbolNames, kRadarSymbolCount, name);
}

// Turns range numbers counted from 1 into a mask counted from bit 0. "1, 3, 4" with five ranges
// sets bits 0, 2 and 3, which is 13; with three ranges the 4 is dropped and the result is 5.
// Repeated numbers set the same bit again.
uint16_t radarParseRangeList(const char* text, int32_t rangeCount) {
    uint16_t mask = 0;
    forEachEntry(text, [&](const char* entry) {
        // Four characters at most keep n at 9999 or less, so the sum below cannot overflow.
        if (*entry == '\0' || std::strlen(entry) > 4) return;
        int32_t n = 0;
        for (const char* c = entry; *c != '\0'; ++c) {
            // Leaves the visitor for this entry only; the entries after it are still read. A sign
            // also lands here, so negative numbers are ignored.
            if (*c < '0' || *c > '9') return;
            n = n * 10 + (*c - '0');
        }
        // The mask has 16 bits, hence the second upper limit beside the range count.
        if (n >= 1 && n <= rangeCount && n <= 16) mask |= static_cast<uint16_t>(1u << (n - 1));
    });
    return mask;
}

// "SEARCH, TRACK" sets bits 1 and 3, which is 10. Unknown names are passed over without affecting
// the others.
uint16_t radarParseModeList(const char* text) {
    uint16_t mask = 0;
    forEachEntry(text, [&](const char* entry) {
        const int32_t mode = findName(kRadarModeNames, kRadarModeCount, entry);
        if (mode >= 0) mask |= static_cast<uint16_t>(1u << mode);
    });
    return mask;
}

// Bits are counted from the first capability, not from the start of the table: HOJ is bit 0,
// TARGET_MEMORY bit 1 and TWS bit 2, so "HOJ, TWS" gives 5.
uint16_t radarParseCapabilityList(const char* text) {
    uint16_t mask = 0;
    forEachEntry(text, [&](const char* entry) {
        const int32_t capability = findName(kRadarModeNames + kRadarModeCount, 3, entry);
        if (capability >= 0) mask |= static_cast<uint16_t>(1u << capability);
    });
    return mask;
}

// Compares the values instead of taking the highest bit, so the ranges need not be in rising
// order. An empty mask gives 0.
float radarLongestRange(const RadarData& data, uint16_t mask) {
    float longest = 0.0f;
    for (int i = 0; i < data.rangeCount; ++i)
        if (((mask >> i) & 1) && data.ranges[i] > longest) longest = data.ranges[i];
    return longest;
}

// Expects a freshly initialised struct: the keys of a mode are read only if that mode is
// available, and its fields otherwise keep what they held. The order of the blocks matters too,
// since the range masks need rangeCount and the ground power needs the search values.
void readRadarAvionicsData(IniFile& ini, RadarData& d) {
    char text[kTextSize];
    ini.iniGetString(kData, "AvailableModes", "", text, sizeof text);
    d.availableModes = radarParseModeList(text);
    d.rangeCount = countKeys(ini, "RangeSetting[%d]", kRadarMaxRanges);
    for (int i = 0; i < d.rangeCount; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "RangeSetting[%d]", i + 1);
        d.ranges[i] = readFloat(ini, kData, key, 0.0f);
    }
    ini.iniGetString(kData, "RangeUnit", "", text, sizeof text);
    const float unit = unitGetFactor(text);
    // One unit applies to the whole list: with a factor of 1852, a setting of 10 becomes 18520.
    for (int i = 0; i < d.rangeCount; ++i) d.ranges[i] = cutLength(d.ranges[i] * unit);
    d.maxElevation = degrees(ini, kData, "MaxElevationAngle", 0.0f);
    d.minElevation = degrees(ini, kData, "MinElevationAngle", 0.0f);
    d.maxAzimuth = degrees(ini, kData, "MaxAzimuthAngle", 0.0f);
    d.minAltitude = cutLength(readFloat(ini, kData, "MinAltitude", 0.0f));
    d.minReturn = readFloat(ini, kData, "MinReturn", 0.0f);
    double position[3] = {0.0, 0.0, 0.0};
    ini.iniGetTriple(kData, "RadarPosition", position);
    float p[3];
    for (int i = 0; i < 3; ++i) {
        const double v = std::isfinite(position[i]) ? position[i] : 0.0;
        // The cut is made while the value is still a double, because converting a double beyond
        // the range of float is undefined.
        p[i] = static_cast<float>(v > kLongest ? kLongest : (v < -kLongest ? -kLongest : v));
    }
    d.radarPosition = Vec3{p[0], p[1], p[2]};

    // Patterns are counted by their ScanArc key, so the first pattern without one ends the list
    // even if its other keys are present.
    d.patternCount = countKeys(ini, "ScanPattern[%d].ScanArc", kRadarMaxPatterns);
    for (int n = 0; n < d.patternCount; ++n) readScanPattern(ini, n + 1, d.patterns[n]);
    // A pattern the file does not have reads as one with every key missing: a beam of no width.
    for (int n = d.patternCount; n < kRadarMaxPatterns; ++n) d.patterns[n].halfBeamCosine = 1.0f;

    if (isModeAvailable(d, 1)) {
        d.searchRangeMask = readRangeList(ini, "SearchRangeSetting", d.rangeCount);
        const float longest = radarLongestRange(d, d.searchRangeMask);
        // SearchRange is given in RangeUnit like the range settings. The default is divided by the
        // unit because the result is multiplied by it again, which brings an unreadable number
        // back to the longest range.
        d.searchRange = ini.iniKeyExists(kData, "SearchRange")
                            ? cutLength(readFloat(ini, kData, "SearchRange", longest / unit) * unit)
                            : longest;
        // A unit factor of 0 makes the default above 0/0, a NaN that cutLength lets through; the
        // longest range then takes its place.
        if (!std::isfinite(d.searchRange)) d.searchRange = longest;
        // The power is worked out from searchRange, so the range must be final by this point.
        d.searchPower =
            finitePower(radarStrengthForRange(d.searchRange, readFloat(ini, kData, "SearchStrength", 0.0f)));
        d.searchTargetTime = readFloat(ini, kData, "SearchTargetTime", 0.0f);
    }
    d.acquisitionSymbolSpeed = readFloat(ini, kData, "AcquisitionSymbolSpeed", 0.0f);
    if (isModeAvailable(d, 2)) {
        d.acquisitionTime = readFloat(ini, kData, "AcquisitionTime", 1.0f);
        // An acquisition time of 2 gives 0.5. A time of 0 or less gives 0 instead of a division by
        // zero, and one so small that its inverse overflows gives 0 as well.
        const float inverse = d.acquisitionTime > 0.0f ? 1.0f / d.acquisitionTime : 0.0f;
        d.inverseAcquisitionTime = std::isfinite(inverse) ? inverse : 0.0f;
        d.lostAcquisitionTime = readFloat(ini, kData, "LostAquisitionTime", 0.0f);
    }
    if (isModeAvailable(d, 3)) {
        d.trackRangeMask = readRangeList(ini, "TrackRangeSetting", d.rangeCount);
        const float longest = radarLongestRange(d, d.trackRangeMask);
        // Follows the rules of searchRange, but with the longest range of the track mask as the
        // default.
        d.trackRange = ini.iniKeyExists(kData, "TrackRange")
                           ? cutLength(readFloat(ini, kData, "TrackRange", longest / unit) * unit)
                           : longest;
        if (!std::isfinite(d.trackRange)) d.trackRange = longest;
        d.trackPower =
            finitePower(radarStrengthForRange(d.trackRange, readFloat(ini, kData, "TrackStrength", 0.0f)));
        ini.iniGetString(kData, "TrackCapabilities", "", text, sizeof text);
        d.trackCapabilities = radarParseCapabilityList(text);
        d.trackMemoryTime = readFloat(ini, kData, "TrackMemroyTime", 0.0f);
    }
    if (isModeAvailable(d, 4)) {
        d.boresightRangeMask = readRangeList(ini, "BoresightRangeSetting", d.rangeCount);
        d.boresightElevation = degrees(ini, kData, "BoresightElevation", 0.0f);
        d.boresightAzimuth = degrees(ini, kData, "BoresightAzimuth", 0.0f);
        d.boresightBeamCosine = halfAngleCosine(ini, kData, "BoresightBeamAngle");
    }
    if (isModeAvailable(d, 5)) {
        d.groundMapRangeMask = readRangeList(ini, "GroundMapRangeSetting", d.rangeCount);
        // The default is the search power worked out above, so this block has to stay behind the
        // one for mode 1.
        const float strength = readFloat(ini, kData, "GroundSearchStrength", d.searchPower);
        const float longest = radarLongestRange(d, d.groundMapRangeMask);
        d.groundPower =
            finitePower(radarStrengthForRange(longest > d.searchRange ? longest : d.searchRange, strength));
    }
    if (isModeAvailable(d, 6)) {
        d.terrainAvoidanceRangeMask = readRangeList(ini, "TerrainAvoidanceRangeSetting", d.rangeCount);
        d.clearanceDistance = cutLength(readFloat(ini, kData, "ClearanceDistance", 0.0f));
    }
}

// Expects a freshly initialised struct, because without overlays it returns before the last keys
// and leaves their fields untouched. The avionics data must have been read already, for
// maxAzimuth.
void readRadarDisplayData(IniFile& ini, const RadarData& data, bool withOverlays, RadarDisplayData& v) {
    const float w = static_cast<float>(kPicture), h = static_cast<float>(kPicture);
    v.fadeImageIntensity = readFloat(ini, kDisplay, "FadeImageIntensity", 0.0f);
    v.imageFadeTime = readFloat(ini, kDisplay, "ImageFadeTime", 1.0f);
    // Intensity lost per unit of fade time: 0.5 over a time of 2 gives 0.25. A time of 0 or less
    // gives a rate of 0.
    const float imageRate = v.imageFadeTime > 0.0f ? v.fadeImageIntensity / v.imageFadeTime : 0.0f;
    v.imageFadeRate = std::isfinite(imageRate) ? imageRate : 0.0f;
    v.targetFadeTime = readFloat(ini, kDisplay, "TargetFadeTime", 1.0f);
    v.sweepIntensity = readFloat(ini, kDisplay, "SweepIntensity", 0.7f);
    v.strobeIntensity = readFloat(ini, kDisplay, "StrobeIntensity", 0.7f);
    v.elevationScale = degrees(ini, kDisplay, "ElevationScale", 0.0f);
    v.elevationStrobeSize = pixels(readFloat(ini, kDisplay, "ElevationStrobeSize", 0.0f), w);
    // Sizes in the file are fractions of the picture's side. Fields named as halves are scaled by
    // half the side, so a size of 0.1 is stored as a twentieth of the side and can be laid off on
    // both sides of a centre.
    v.targetStrobeHalfWidth = pixels(readFloat(ini, kDisplay, "TargetStrobeSize", 0.0f), w * 0.5f);
    v.targetShadowIntensity = readFloat(ini, kDisplay, "TargetShadowIntensity", 0.0f);
    v.acquisitionSymbolHeight = pixels(readFloat(ini, kDisplay, "AcquisitionSymbolHeight", 0.0f), w);
    v.acquisitionSymbolSize = pixels(readFloat(ini, kDisplay, "AcquisitionSymbolSize", 0.0f), w);
    v.noiseLevel = readFloat(ini, kDisplay, "NoiseLevel", 0.0f);
    v.ditheredSweepIntensity = readFloat(ini, kDisplay, "DitheredSweepIntensity", 0.0f);
    v.ditheredSweepHalfWidth = pixels(readFloat(ini, kDisplay, "DitheredSweepWidth", 0.0f), w * 0.5f);
    v.rangeStrobeHalfWidth = pixels(readFloat(ini, kDisplay, "RangeStrobeWidth", 0.0f), w * 0.5f);
    v.rangeStrobeHalfHeight = pixels(readFloat(ini, kDisplay, "RangeStrobeHeight", 0.0f), h * 0.5f);
    v.rangeGateHalfWidth = pixels(readFloat(ini, kDisplay, "RangeGateWidth", 0.0f), w * 0.5f);
    v.rangeGateHalfHeight = pixels(readFloat(ini, kDisplay, "RangeGateHeight", 0.0f), h * 0.5f);
    v.rangeGateIntensity = readFloat(ini, kDisplay, "RangeGateIntensity", 0.0f);
    v.missileRStrobeWidth = pixels(readFloat(ini, kDisplay, "MissileRStrobeWidth", 0.0f), w);
    v.breakXHalfSize = pixels(readFloat(ini, kDisplay, "BreakXSize", 0.0f), w * 0.5f);
    v.breakXIntensity = readFloat(ini, kDisplay, "BreakXIntensity", 0.0f);
    v.ppiArc = degrees(ini, kDisplay, "PPIArc", 50.0f);
    v.azimuthCursorIntensity = readFloat(ini, kDisplay, "AzimuthCursorIntensity", 0.0f);
    v.groundReturnFadeTime = readFloat(ini, kDisplay, "GroundReturnFadeTime", 1.0f);
    v.groundClutter = readFloat(ini, kDisplay, "GroundClutter", 0.0f);
    v.mapBackgroundLevel = readFloat(ini, kDisplay, "MapBackgroundLevel", 0.0f);
    v.mapHighlightLevel = readFloat(ini, kDisplay, "MapHighlightLevel", 0.0f);
    // The limits lie between 1 and kPicture - 2, so a border of one pixel stays free on each side
    // of the picture.
    v.displayLimitLeft = limited(ini.iniGetInt(kDisplay, "DisplayLimitLeft", 1), 1, kPicture - 2);
    v.displayLimitRight =
        limited(ini.iniGetInt(kDisplay, "DisplayLimitRight", kPicture - 2), 1, kPicture - 2);
    v.displayLimitTop = limited(ini.iniGetInt(kDisplay, "DisplayLimitTop", 1), 1, kPicture - 2);
    v.displayLimitBottom =
        limited(ini.iniGetInt(kDisplay, "DisplayLimitBottom", kPicture - 2), 1, kPicture - 2);
    for (int mode = 0; mode < kRadarModeCount; ++mode) readModeDisplay(ini, mode, v.modes[mode]);

    v.aimSymbolScale = 1.0f;
    if (data.maxAzimuth > 0.0f) {
        // Scales a direction's sine so that it reaches 1 at the azimuth limit: a limit of 30
        // degrees has the sine 0.5 and gives a scale of 2. Without a positive limit the scale
        // stays 1.
        const float scale = 1.0f / std::sin(data.maxAzimuth);
        v.aimSymbolScale = std::isfinite(scale) ? scale : 1.0f;
    }
    if (!withOverlays) return;
    v.rangeRateCircleSize = readFloat(ini, kDisplay, "RangeRateCircleSize", 0.0f);
    const float rateScale = readFloat(ini, kDisplay, "RangeRateCircleScale", 1.0f);
    // The factor turns a rate into an angle: a rate equal to the key's value gives pi, half a
    // turn. A key of 0 gives no rotation instead of a division by zero.
    const float rotation = rateScale != 0.0f ? kPi / rateScale : 0.0f;
    v.rangeRateCircleScale = std::isfinite(rotation) ? rotation : 0.0f;
    v.horizonBarSize = readFloat(ini, kDisplay, "HorizonBarSize", 0.0f);
    v.aseRadarCircleMinSize = readFloat(ini, kDisplay, "ASERadarCircleMinSize", 0.0f);
    v.aseRadarCircleMaxSize = readFloat(ini, kDisplay, "ASERadarCircleMaxSize", 0.0f);
    v.aseRadarCircleMaxSizeRange = readFloat(ini, kDisplay, "ASERadarCircleMaxSizeRange", 0.0f);
    v.aseHeatCircleSize = readFloat(ini, kDisplay, "ASEHeatCircleSize", 0.0f);
    v.aimDotSize = readFloat(ini, kDisplay, "AimDotSize", 0.0f);
    v.steeringCircleSize = readFloat(ini, kDisplay, "SteeringCircleSize", 0.0f);
    v.breakXRemovesRangeRate = ini.iniGetBool(kDisplay, "BreakXRemovesRangeRate", 0);
    v.breakXRemovesAseCircle = ini.iniGetBool(kDisplay, "BreakXRemovesASECircle", 0);
    v.breakXRemovesSteeringCircle = ini.iniGetBool(kDisplay, "BreakXRemovesSteeringCircle", 0);
}

// Runs after readRadarDisplayData, since the default cursor position is made from the symbol's
// pixel sizes.
void readRadarStartData(IniFile& ini, const RadarDisplayData& display, RadarData& data) {
    const float w = static_cast<float>(kPicture), h = static_cast<float>(kPicture);
    // The position is a fraction of the picture's side. A symbol size of 9 pixels gives 10 / w,
    // one pixel more than its size from the edge.
    data.acquisitionResetX = readFloat(ini, kData, "AcquisitionResetPosX",
                                       (static_cast<float>(display.acquisitionSymbolSize) + 1.0f) / w);
    data.acquisitionResetY =
        readFloat(ini, kData, "AcquisitionResetPosY",
                  (static_cast<float>(display.acquisitionSymbolHeight) + 1.0f) * 1.5f / h);
    char name[kTextSize];
    ini.iniGetString(kData, "StartMode", "", name, sizeof name);
    // A missing or unknown name gives -1, which powerOn rejects; it then steps up to the first
    // available mode that is not a lock mode.
    data.startMode = radarModeByName(name);
}
