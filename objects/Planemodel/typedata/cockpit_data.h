// The cockpit of an aircraft type, read from its cockpit data file (the type's own, or the module's
// default cockpit for types without one): the seats with their models, eye points, head limits,
// lights, instruments (each a model node driven by a value of the aircraft) and gunsights, the HUD
// modes and the ripple lists. Read when the type list is built; the cockpit view draws and animates
// it in flight.
#pragma once

#include <cstdint>

#include "support/record_array.h"
#include "support/vector_math.h"

class IniFile;

// MovementType.
enum InstrumentMovement : int32_t {
    kMoveNone = 0,
    kMoveRotationX = 1,
    kMoveRotationY = 2,
    kMoveRotationZ = 3,
    kMovePositionX = 4,
    kMovePositionY = 5,
    kMovePositionZ = 6,
    kMoveAnimation = 7,
    kMoveTextureU = 8,
    kMoveTextureV = 9,
    kMoveOrientation = 10,
    kMoveAttitude = 11,
    kMoveStickOrientation = 12,
    kMoveAnalogCounter = 13,
    kMoveDigitalDisplay = 14,
    kMoveLight = 15,
};
inline constexpr int32_t kMovementCount = 16;
inline constexpr int32_t kInstrumentTypeCount = 82;
inline constexpr int32_t kInstrumentSetPairs = 8;
inline constexpr int32_t kRippleListSize = 16;
extern const char* const kMovementNames[kMovementCount];
extern const char* const kInstrumentTypeNames[kInstrumentTypeCount];

// Instrument types the reader treats specially (positions in the type table).
enum InstrumentTypeIndex : int32_t {
    kInstrumentPressureAltimeter1 = 7,
    kInstrumentPressureAltimeter2 = 8,
    kInstrumentPressureAltimeter3 = 9,
    kInstrumentLowAltWarningLight = 11,
    kInstrumentAngleOfAttackIndexer = 15,
};

// HUDMode bits.
enum HudModeBit : int32_t { kHudCaged = 0x1, kHudAirToAir = 0x2, kHudAirToGround = 0x4 };

// One instrument section.
struct InstrumentData {
    int32_t type;      // Type: index in the type table; -1 when not in it
    int32_t movement;  // MovementType; kMoveNone when not in the table
    int32_t itemNumber;
    char nodeName[64];
    char counterNodeFormat[64];  // a pattern with one integer: the node names of counter wheels
    int32_t nodes[4];            // resolved per flight; the animation number for kMoveAnimation
    int32_t valueCount;          // Set pairs read, at most 8
    float valueScale;            // the ValueUnit factor (divided by Scale for an analog counter)
    float positions[kInstrumentSetPairs];
    float values[kInstrumentSetPairs];
};

// One seat's gunsight section.
struct GunsightData {
    int16_t present;
    int16_t computed;
    int16_t fixedSight;
    char gunsightName[64];
    char computedName[64];
    char rollTabsName[64];
    char rangeBarName[64];
    int32_t textures[4];  // -1 until loaded
    float milSize;        // GunsightMilSize x 0.0005585
    int16_t leadComputing;
    float minLeadRange;
    float maxLeadRange;
    float defaultLeadRange;
    int16_t maxDepression;
    int16_t defaultDepression;
    int16_t rangeBarOrientation;  // 0 "6TO12", 1 "3TO9"
    int16_t rangeBarHasGunRange;
    int16_t rangeBarUseWeaponRange;
    int16_t rangeBarWeaponRangeAtCenter;
    float rangeBarMax;
    float rangeBarMin;
    float rangeBarMaxGun;
    float rangeBarMinGun;
};

// One CockpitSeat%03d section.
struct CockpitSeatData {
    Vec3 offset;    // Offset: the cockpit model relative to the eye point, body axes
    Vec3 position;  // Position: the eye point in body axes
    Matrix3 viewMatrix;
    char modelName[64];
    int32_t modelIndex;                                           // -1 until loaded
    float maxYaw, minYaw, maxPitch, minPitchFront, minPitchRear;  // radians
    RecordArray<InstrumentData> instruments;
    float lightRange;
    float diffuseLightFactor;
    float nightLightOn;
    float nightLightColor[3];
    float lightOuterConeAngle;
    float lightInnerConeAngle;
    Matrix3 lightMatrix;
};

struct CockpitData {
    CockpitData() = default;
    ~CockpitData();
    CockpitData(const CockpitData&) = delete;
    CockpitData& operator=(const CockpitData&) = delete;

    int32_t resourcesLoaded = 0;          // 1 while the cockpit's models are loaded for a flight
    char* directory = nullptr;            // Directory (module memory), null when empty
    RecordArray<CockpitSeatData*> seats;  // each seat owned
    int32_t hudModes = 0;                 // HudModeBit
    int32_t rippleCount = 0;
    int32_t rippleQuantity[kRippleListSize] = {};
    int32_t rippleInterval[kRippleListSize] = {};
    RecordArray<GunsightData> gunsights;  // one per seat
};

// Reads the cockpit data file into the record (anything it held is freed first). 1 when the file
// has at least one seat, else 0 (and no seats).
int readCockpitData(IniFile& ini, CockpitData* cockpit);
// Frees the gunsights, the seats with their instruments and the directory; the record stays usable.
void freeCockpitData(CockpitData* cockpit);
// Reads one instrument section (a missing section reads as all defaults).
void readInstrument(IniFile& ini, const char* section, InstrumentData* out);
