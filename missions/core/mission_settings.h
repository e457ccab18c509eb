// The fixed tuning of a mission-control object, read once when its module starts from
// "MissionControl.ini" in the mission-control folder: waypoint building, altitudes, promotion,
// callsigns, the debriefing screen, mission rating, radio chatter, convoys and the in-flight map.
// A missing key gives its default; a missing file reads as an empty one.
#pragma once

#include <cstdint>

#include "support/text_style.h"

class IniFile;

// [Waypoint]: the mission builder's waypoint geometry and timing. The three angles are degrees in the
// file and radians here.
struct WaypointSettings {
    float taxiSpeed;
    float taxiTime;
    float takeoffTime;
    float initialClimbDist;
    float initialClimbAlt;
    float maxInitialClimbAngle;
    float ipDist;
    float ipAngle;
    float ipTime;
    float attackAlt;
    float maxApproachAngle;
    float landApproachDist;
    float landApproachAlt;
    float landLineupDist;
    float landLineupAlt;
    float stackAltDiff;
    float escortTimeDiff;
    float arrivalTimeDiff;
    float aircraftWaypointSize;
    float landfixtureWaypointSize;
    int32_t minBaseRange;
    int32_t minFacRange;
};

// [Altitude]: the five altitude classes of the mission builder.
struct AltitudeSettings {
    double normal;
    double low;
    double veryLow;
    double high;
    double veryHigh;
};

// [PR]: what a pilot needs to hold rank index n (pair n + 1 of the file).
struct PromotionStep {
    int32_t score;
    int32_t missions;  // successful missions
};
inline constexpr int kPromotionSteps = 10;

// [Callsign]; CallsignPerSet is also the stride of the flat callsign number.
struct CallsignSettings {
    int32_t numCallsignSet;
    int32_t callsignPerSet;
    int32_t numGroundCallsign;
    int32_t numFacCallsign;
    int32_t numTaccCallsign;
};

// [ResultModifiers]: the thresholds of the mission rating.
struct ResultModifiers {
    int16_t partialRating;
    int16_t partialLossRate;
    int16_t outstandingRating;
    int16_t outstandingLossRate;
};

// [Convoy]; the formations as formation type indices (-1 when no formation type has the name).
struct ConvoySettings {
    int32_t truckFormation;
    int32_t truckBaseSize;
    int32_t truckSizeVariation;
    int32_t shipFormation;
    int32_t shipBaseSize;
    int32_t shipSizeVariation;
};

// [Speech]: the radio chatter's timing and distances. The unit keys are kept as the reciprocal of
// the unit's factor (1 for an empty or unknown unit).
struct SpeechSettings {
    float normalDelay;
    float handOffDelay;
    float speedUnit;
    float distUnit;
    float departContactAlt;
    double departHandOffDist;
    double approachContactDist;
    double approachHandOffDist;
    double clearToLandDist;
    float checkOffCourseTime;
    float chatterTime;
    int16_t maxWingmanVoice;
};

// The seven map symbols, in file order.
enum MapOverlayIcon : int32_t {
    kIconFriendly = 0,
    kIconEnemy,
    kIconWaypoint,
    kIconIp,
    kIconTarget,
    kIconFriendlyRunway,
    kIconEnemyRunway,
    kMapIconCount,
};

// [Map]: the in-flight map. Icon names are heap texts (none when empty); the texture and font
// handles are -1 until a flight's world loads them.
struct MapSettings {
    int32_t mapIconSize;
    int32_t waypointIconSize;
    char* iconNames[kMapIconCount];
    int32_t iconTextures[kMapIconCount];
    float waypointLineColor[4];
    float gridLineColor[4];
    float gridTextColor[4];
    float minorGridLineColor[4];
    float minorGridTextColor[4];
    TextFontSettings font;
    int32_t fontHandle;
};

// The section readers, in the order the settings file is read.
void readAltitudeSettings(IniFile& ini, AltitudeSettings& out);
void readWaypointSettings(IniFile& ini, WaypointSettings& out);
void readPromotionSteps(IniFile& ini, PromotionStep out[kPromotionSteps]);
void readCallsignSettings(IniFile& ini, CallsignSettings& out);
// [MenuScreens] DebriefingScreenName, up to 259 characters.
void readDebriefingScreenName(IniFile& ini, char out[260]);
void readResultModifiers(IniFile& ini, ResultModifiers& out);
// Clears the block, then reads it.
void readSpeechSettings(IniFile& ini, SpeechSettings& out);
// findFormation: the formation type index of a name, -1 when none has it.
void readConvoySettings(IniFile& ini, ConvoySettings& out,
                        int32_t (*findFormation)(void* user, const char* name), void* user);
// Replaces the icon names (the old ones freed).
void readMapSettings(IniFile& ini, MapSettings& out);
// Frees the icon names.
void freeMapSettings(MapSettings& map);
