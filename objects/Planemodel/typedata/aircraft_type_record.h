// One aircraft type as the aircraft module keeps it: the record of the type list, with its mission,
// flight-control, sensor and sound data, its components with their aerodynamic coefficients and
// their systems, and its cockpit. Read once when the type list is built (or a type is re-read) and
// shared by every aircraft of the type; other modules read it through the type list
// (ObjectTypeList::getType) and never write or free it. Game thread only.
#pragma once

#include <cstdint>

#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/component_data.h"
#include "objects/lookup_table.h"
#include "support/vector_math.h"

inline constexpr int kMaxAircraftComponents = 16;
inline constexpr int kMaxCollisionPoints = 8;
inline constexpr int kAircraftSoundCount = 10;

// AircraftComponentData::componentFlags.
enum AircraftComponentFlag : uint32_t {
    kComponentShowFromCockpit = 0x1,
    kComponentVariableGeometry = 0x2,
    kComponentHasAeroCoefficients = 0x4,
    kComponentHasVortexEmitter = 0x8,
    kComponentMovingSurface = 0x10,
};

// The aerodynamic coefficients of one component, each scaled by its reference product (area S,
// chord c, span b) when read; angles in radians.
struct AeroCoefficients {
    float CD0;   // x S
    float CDL;   // x S
    float CL0;   // x S
    float CLa;   // x S
    float Cm0;   // x c x S
    float Cmq;   // x c x c x S x 0.5
    float Cmad;  // x c x c x S x 0.5
    float Cyb;   // x S
    float Cyp;   // x S
    float Cyr;   // x S
    float Clb;   // x b x S
    float Clp;   // x b x b x S x 0.5
    float Clr;   // x b x b x S x 0.5
    float Cnb;   // x b x S
    float Cnp;   // x b x b x S x 0.5
    float Cnr;   // x b x b x S x 0.5
    int16_t liftSurface;
    int16_t checkStall;
    float alphaStall;
    float alphaMax;
    float alphaDepart;
    float clMax;        // x S
    float stallMoment;  // x c x S
    float stallDrag;    // x S
    float stallHysteresisAlpha;
    float postStallZeroLiftAlpha;
    float ymac;
    // Mach tables take the Mach number, alpha tables the angle of attack in radians.
    LookupTable1D CD0MachTable;
    LookupTable1D CDLAlphaTable;
    LookupTable1D CL0MachTable;
    LookupTable1D CLaMachTable;
    LookupTable1D Cm0AlphaTable;
    LookupTable1D CmqMachTable;
    LookupTable1D ClbAlphaTable;
    LookupTable1D ClpAlphaTable;
    LookupTable1D ClrAlphaTable;
    LookupTable1D CnbAlphaTable;
    LookupTable1D CnpAlphaTable;
    LookupTable1D CnrAlphaTable;
    LookupTable1D XacMachTable;
    LookupTable1D QrAlphaTable;  // default 1.0 for a component that is not a lifting surface
};

// The framework's component record, then the aircraft's own fields. The framework's systems array
// holds the component's system records (objects/Planemodel/typedata/system_records.h) in
// SystemName order; positions are relative to the type's centre of gravity.
struct AircraftComponentData : ComponentData {
    uint32_t componentFlags = 0;  // AircraftComponentFlag
    char supportComponentName[64] = {};
    int32_t supportIndex = -1;
    char destroyedNodeName[64] = {};
    int32_t destroyedNodeIndex = -1;   // resolved per flight
    AeroCoefficients* aero = nullptr;  // owned; null without HasAeroCoefficients
    int16_t controlSystemIndex = -1;   // ControlSystemID - 1; -1 when not a moving surface
    int16_t collisionPointCount = 0;
    Vec3 collisionPoints[kMaxCollisionPoints] = {};
    char vortexEmitterName[64] = {};
    Vec3 vortexPosition{};
    int32_t vortexEmitterIndex = -1;  // resolved per flight
    float vortexG = 0.0f;
};

// The components of a type: at most 16 records in Component[%03d] order, allocated together.
class AircraftComponentList {
public:
    AircraftComponentList() = default;
    ~AircraftComponentList() { release(); }
    AircraftComponentList(const AircraftComponentList&) = delete;
    AircraftComponentList& operator=(const AircraftComponentList&) = delete;

    // n new records; 0 (and none) when n < 1 or memory fails, with a log line.
    int allocate(int32_t n);
    // Destroys the records (the caller frees what they own first).
    void release();
    int32_t count() const { return count_; }
    AircraftComponentData* record(int32_t index) const {
        return index >= 0 && index < count_ ? items_ + index : nullptr;
    }
    AircraftComponentData* begin() const { return items_; }
    AircraftComponentData* end() const { return items_ != nullptr ? items_ + count_ : nullptr; }

private:
    AircraftComponentData* items_ = nullptr;
    int32_t count_ = 0;
};

// AircraftMissionData::role.
enum AircraftRole : int16_t { kRoleFighter = 0, kRoleAttack = 1, kRoleBomber = 2, kRoleTransport = 3 };
// AircraftMissionData::capability.
enum AircraftCapability : int16_t { kDayOnly = 0, kNightOnly = 1, kDayAndNight = 2 };

// [MissionData] and the type's rating.
struct AircraftMissionData {
    char nationName[64];
    int16_t role;        // AircraftRole
    int16_t capability;  // AircraftCapability
    int16_t serviceStartYear;
    int16_t serviceEndYear;
    int16_t exportStartYear;  // only when Exported
    int16_t exportEndYear;
    int16_t availability;  // the framework's availability levels
    int16_t exportAvailability;
    int16_t rating;  // computed from the type's performance
    int16_t carrierBased;
    uint32_t primaryRoles;  // bit n: the n-th mission role
    uint32_t secondaryRoles;
    int16_t normalMissionRadius;  // km
    int16_t maxMissionRadius;     // km
    int16_t minBaseSize;          // 0 SMALL, 1 MEDIUM, 2 LARGE
    int16_t ceiling;
};

// [FlightControl]: speeds in m/s, angles in radians.
struct FlightControlData {
    float stallSpeed;
    float cruiseSpeed;
    float climbSpeed;
    float cornerSpeed;
    float maxSpeedSL;
    float maxG;
    float machLimit;
    float pitchDamper;
    float rollDamper;
    float yawDamper;
    float gunBoresightAngle;
    float rocketBoresightAngle;
};

// DetectSystemData::radarFlags.
enum RadarFlag : uint32_t {
    kRadarRanging = 0x1,
    kRadarAirIntercept = 0x2,
    kRadarDopplerLookdown = 0x20,
    kRadarWarningReceiver = 0x100000,
};

// [DetectSystem]: angles in radians, ranges in metres, strengths as the radar needs them.
struct DetectSystemData {
    uint32_t radarFlags;  // RadarFlag
    float azimuthLimit;
    float elevationLimit;
    float searchTime;
    float searchRange;
    float searchStrength;
    float trackTime;
    float trackRange;
    float trackStrength;
    float maxVisibleDistance;
    float baseRCSModifier;
};

// The sounds of a [Sound] section, in key order.
enum AircraftSoundIndex : int32_t {
    kBreathingSound = 0,
    kWindSound,
    kStallSound,
    kEngineSound,
    kAfterburnerSound,
    kDamagedEngineSound,
    kFlapsSound,
    kAirbrakesSound,
    kGearsSound,
    kLandingSound,
};

struct AircraftSound {
    char name[64];
    int32_t id;  // -1 until resolved per flight
};

struct AircraftSoundSet {
    AircraftSound sounds[kAircraftSoundCount];
    Vec3 engineSoundPosition;  // relative to the centre of gravity
};

// AircraftTypeRecord::systemFlags: what the system sections of a type hold.
enum AircraftTypeFlag : uint32_t {
    kTypeHasFixedGun = 0x1,
    kTypeManualBombBay = 0x2,
    kTypeHasAirbrake = 0x10000,
    kTypeHasGear = 0x20000,
    kTypeRetractableGear = 0x40000,
    kTypeManualFlaps = 0x80000,
    kTypeHasHook = 0x100000,
    kTypeRetractableHook = 0x200000,
    kTypeHasLights = 0x400000,
    kTypeFlashingLights = 0x800000,
    kTypeGearBrakes = 0x1000000,
    kTypeAfterburner = 0x2000000,
    kTypeOnGroundPitchGiven = 0x10000000,
};

inline constexpr int kHitOrderLists = 6;

struct AircraftTypeRecord {
    AircraftTypeRecord() = default;
    AircraftTypeRecord(const AircraftTypeRecord&) = delete;
    AircraftTypeRecord& operator=(const AircraftTypeRecord&) = delete;

    int32_t index = 0;               // position in the type list
    char name[64] = {};              // the type folder's name: the name types are looked up by
    char fullName[128] = {};         // AircraftFullName
    char folder[260] = {};           // full path of the type folder
    char dataFile[64] = {};          // AircraftDataFile
    char loadoutFile[64] = {};       // LoadoutFile
    char hangarImage[64] = {};       // Baypage
    char avionicsModule[64] = {};    // AvionicsDLL (types with their own cockpit)
    char avionicsDataFile[64] = {};  // AvionicsDataFilename
    char loadingScreen[64] = {};     // LoadingScreen
    int32_t usedInFlight = 0;        // the current flight needs the type
    int32_t modelIndex = -1;         // -1 until the type's resources are loaded for a flight
    int32_t hasOwnCockpit = 0;
    Vec3 inertiaPerMass{};  // EmptyInertia / EmptyMass
    Vec3 cgPosition{};      // CGPosition
    float referenceSpan = 0.0f;
    AircraftComponentList components;
    int16_t hitOrder[kHitOrderLists][kMaxAircraftComponents] = {};
    uint32_t systemFlags = 0;  // AircraftTypeFlag
    int16_t landingGearCount = 0;
    int16_t gunnerStationCount = 0;
    int16_t maxStationIndex = 0;
    int16_t maxGunGroupIndex = 0;
    int16_t maxFuelTankIndex = 0;
    int16_t maxFlapSettings = 0;
    float fuelMassRatio = 0.0f;  // (EmptyMass + fuel) / EmptyMass
    float flapSetting1Speed = 0.0f;
    float flapSetting2Speed = 0.0f;
    float gearMaxDeploySpeed = 0.0f;
    AircraftMissionData missionData{};
    float groundHeight = 0.0f;        // set with the type's resources
    float onGroundPitchAngle = 0.0f;  // radians
    CockpitData cockpit;
    DetectSystemData detectSystem{};
    FlightControlData flightControl{};
    float ceiling = 0.0f;
    AircraftSoundSet sounds{};
    float maxSoundRangeSquared = 0.0f;  // set with the type's resources
};
