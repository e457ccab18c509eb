/*
 * Copies sections of an ini file into plain settings structs, one function per section, with a
 * default for a missing key. Most values are stored as read; angles become radians, speech units
 * become reciprocals, and a few integers are narrowed to 16 bits. The readers share no state and
 * can run in any order. The map settings differ in owning heap texts: readMapSettings frees the
 * previous icon names before storing new ones, and freeMapSettings releases the last set.
 */
#include "missions/core/mission_settings.h"

#include <cstdio>
#include <cstring>

#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/strings.h"
#include "support/units.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Indexed by MapOverlayIcon, so the order must match that enum: kIconIp is 3 and reads "IPIcon". A
// new enum value without a key here would leave a null entry that readMapSettings passes on as a
// key.
const char* const kIconKeys[kMapIconCount] = {"FriendlyIcon",   "EnemyIcon",  "WaypointIcon",
                                              "IPIcon",         "TargetIcon", "FriendlyRunwayIcon",
                                              "EnemyRunwayIcon"};

// 1 / the factor of the named unit.
float reciprocalUnit(IniFile& ini, const char* key) {
    char unit[260];
    ini.iniGetString("Speech", key, "", unit, sizeof unit);
    // A unit whose factor is 4 is stored as 0.25, so users multiply where they would otherwise
    // divide.
    return 1.0f / unitGetFactor(unit);
}

// Plain narrowing with no clamp, so the file's values are expected to lie within -32768..32767.
int16_t toInt16(int32_t v) { return static_cast<int16_t>(v); }

void readColor(IniFile& ini, const char* key, float out[4]) {
    // Zeroed first, so a component that iniGetColor4 does not write ends as 0 instead of keeping a
    // value from an earlier read.
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    iniGetColor4(out, &ini, "Map", key);
}

}  // namespace

void readAltitudeSettings(IniFile& ini, AltitudeSettings& out) {
    // The fields are doubles but the values come through a float read, so they carry float
    // precision.
    out.normal = ini.iniGetFloat("Altitude", "Normal", 0.0f);
    out.low = ini.iniGetFloat("Altitude", "Low", 0.0f);
    out.veryLow = ini.iniGetFloat("Altitude", "VeryLow", 0.0f);
    out.high = ini.iniGetFloat("Altitude", "High", 0.0f);
    out.veryHigh = ini.iniGetFloat("Altitude", "VeryHigh", 0.0f);
}

void readWaypointSettings(IniFile& ini, WaypointSettings& out) {
    // Fixes the section and the default of 0 for the float keys below; the two range keys are
    // integers and are read separately.
    auto f = [&ini](const char* key) { return ini.iniGetFloat("Waypoint", key, 0.0f); };
    out.taxiSpeed = f("TaxiSpeed");
    out.taxiTime = f("TaxiTime");
    out.takeoffTime = f("TakeoffTime");
    out.initialClimbDist = f("InitialClimbDist");
    out.initialClimbAlt = f("InitialClimbAlt");
    // Angles are converted once here, so users must not convert again: 30 in the file is stored as
    // about 0.5236.
    out.maxInitialClimbAngle = f("MaxInitialClimbAngle") * kDegreesToRadians;
    out.ipDist = f("IPDist");
    out.ipAngle = f("IPAngle") * kDegreesToRadians;
    out.ipTime = f("IPTime");
    out.attackAlt = f("AttackAlt");
    out.maxApproachAngle = f("MaxApproachAngle") * kDegreesToRadians;
    out.landApproachDist = f("LandApproachDist");
    out.landApproachAlt = f("LandApproachAlt");
    out.landLineupDist = f("LandLineupDist");
    out.landLineupAlt = f("LandLineupAlt");
    out.stackAltDiff = f("StackAltDiff");
    out.escortTimeDiff = f("EscortTimeDiff");
    out.arrivalTimeDiff = f("ArrivalTimeDiff");
    out.aircraftWaypointSize = f("AircraftWaypointSize");
    out.landfixtureWaypointSize = f("LandfixtureWaypointSize");
    out.minBaseRange = ini.iniGetInt("Waypoint", "MinBaseRange", 0);
    out.minFacRange = ini.iniGetInt("Waypoint", "MinFacRange", 0);
}

void readPromotionSteps(IniFile& ini, PromotionStep out[kPromotionSteps]) {
    char key[16];
    for (int n = 1; n <= kPromotionSteps; ++n) {
        // File pairs count from 1 and the array from 0: n = 3 reads "SR003" and "MR003" into
        // out[2]. The three-digit padding is part of the key.
        std::snprintf(key, sizeof key, "SR%03d", n);
        out[n - 1].score = ini.iniGetInt("PR", key, 0);
        std::snprintf(key, sizeof key, "MR%03d", n);
        out[n - 1].missions = ini.iniGetInt("PR", key, 0);
    }
}

void readCallsignSettings(IniFile& ini, CallsignSettings& out) {
    out.numCallsignSet = ini.iniGetInt("Callsign", "NumCallsignSet", 0);
    out.callsignPerSet = ini.iniGetInt("Callsign", "CallsignPerSet", 0);
    out.numGroundCallsign = ini.iniGetInt("Callsign", "NumGroundCallsign", 0);
    out.numFacCallsign = ini.iniGetInt("Callsign", "NumFACCallsign", 0);
    out.numTaccCallsign = ini.iniGetInt("Callsign", "NumTACCCallsign", 0);
}

void readDebriefingScreenName(IniFile& ini, char out[260]) {
    // The size is written out because an array parameter is really a pointer, so sizeof out would
    // give the pointer's size. It must stay equal to the 260 in the declaration.
    ini.iniGetString("MenuScreens", "DebriefingScreenName", "", out, 260);
}

void readResultModifiers(IniFile& ini, ResultModifiers& out) {
    out.partialRating = toInt16(ini.iniGetInt("ResultModifiers", "PartialRating", 0));
    out.partialLossRate = toInt16(ini.iniGetInt("ResultModifiers", "PartialLossRate", 0));
    out.outstandingRating = toInt16(ini.iniGetInt("ResultModifiers", "OutstandingRating", 0));
    out.outstandingLossRate = toInt16(ini.iniGetInt("ResultModifiers", "OutstandingLossRate", 0));
}

void readSpeechSettings(IniFile& ini, SpeechSettings& out) {
    out = SpeechSettings{};
    // Takes the default as an argument because not all are 0: a missing HandOffDelay gives 12
    // here, and a missing MaxWingmanVoice gives 3 below.
    auto f = [&ini](const char* key, float defaultValue) {
        return ini.iniGetFloat("Speech", key, defaultValue);
    };
    out.normalDelay = f("NormalDelay", 0.0f);
    out.handOffDelay = f("HandOffDelay", 12.0f);
    out.speedUnit = reciprocalUnit(ini, "SpeedUnit");
    out.distUnit = reciprocalUnit(ini, "DistUnit");
    out.departContactAlt = f("DepartContactAlt", 0.0f);
    out.departHandOffDist = f("DepartHandOffDist", 0.0f);
    out.approachContactDist = f("ApproachContactDist", 0.0f);
    out.approachHandOffDist = f("ApproachHandOffDist", 0.0f);
    out.clearToLandDist = f("ClearToLandDist", 0.0f);
    out.checkOffCourseTime = f("CheckOffCourseTime", 0.0f);
    out.chatterTime = f("ChatterTime", 0.0f);
    out.maxWingmanVoice = toInt16(ini.iniGetInt("Speech", "MaxWingmanVoice", 3));
}

void readConvoySettings(IniFile& ini, ConvoySettings& out,
                        int32_t (*findFormation)(void* user, const char* name), void* user) {
    char name[260];
    ini.iniGetString("Convoy", "TruckConvoyFormation", "", name, sizeof name);
    // The name buffer is used again for the ship formation, so each lookup has to happen before
    // the next read. A missing key passes an empty name to findFormation; user is handed through
    // untouched.
    out.truckFormation = findFormation(user, name);
    out.truckBaseSize = ini.iniGetInt("Convoy", "TruckConvoyBaseSize", 0);
    out.truckSizeVariation = ini.iniGetInt("Convoy", "TruckConvoySizeVariation", 0);
    ini.iniGetString("Convoy", "ShipConvoyFormation", "", name, sizeof name);
    out.shipFormation = findFormation(user, name);
    out.shipBaseSize = ini.iniGetInt("Convoy", "ShipConvoyBaseSize", 0);
    out.shipSizeVariation = ini.iniGetInt("Convoy", "ShipConvoySizeVariation", 0);
}

void readMapSettings(IniFile& ini, MapSettings& out) {
    out.mapIconSize = ini.iniGetInt("Map", "MapIconSize", 0);
    out.waypointIconSize = ini.iniGetInt("Map", "WaypointIconSize", 0);
    for (int i = 0; i < kMapIconCount; ++i) {
        // Frees the old name before its pointer is overwritten, which would otherwise leak it on a
        // second read. The struct must therefore arrive with each name either null or a heap text
        // it owns, never uninitialised.
        strFree(&out.iconNames[i]);
        out.iconNames[i] = ini.iniGetStringDup("Map", kIconKeys[i]);
    }
    readColor(ini, "WaypointLineColor", out.waypointLineColor);
    readColor(ini, "GridLineColor", out.gridLineColor);
    // The font handle here and the texture handles below are overwritten without being released,
    // so whatever was loaded for a flight must be let go before the settings are read again.
    out.fontHandle = -1;
    iniGetTextFont(&out.font, &ini, "Map");
    readColor(ini, "GridTextColor", out.gridTextColor);
    readColor(ini, "MinorGridLineColor", out.minorGridLineColor);
    readColor(ini, "MinorGridTextColor", out.minorGridTextColor);
    for (int32_t& texture : out.iconTextures) texture = -1;
}

// Releases the names alone; the texture and font handles stay as they are and remain the job of
// the code that loaded them.
void freeMapSettings(MapSettings& map) {
    for (char*& name : map.iconNames) strFree(&name);
}
