// The ground unit types as others see them: the records of the ground type list (static units,
// vehicles and ships alike) and the list interface that the static ground module (Landfixture) hands
// out through objTypeCommand. Mission control names and picks types through it and reads their
// mission data; the ship and vehicle modules borrow it for their units. The list and its records
// belong to the static ground module: nobody releases them.
#pragma once

#include <cstdint>

struct ComponentData;  // a component record of the object framework (with its system list)
struct GroundUnitCreateParams;

inline constexpr int kGroundMaxComponents = 16;

// LandfixtureRole.
enum GroundRole : int16_t {
    kGroundRoleTank = 0,
    kGroundRoleTroop = 1,
    kGroundRoleApc = 2,
    kGroundRoleRecon = 3,
    kGroundRoleArtillery = 4,
    kGroundRoleTransport = 5,
    kGroundRoleMobileAaa = 6,
    kGroundRoleStaticAaa = 7,
    kGroundRoleMobileSam = 8,
    kGroundRoleStaticSam = 9,
    kGroundRoleEwRadar = 10,
    kGroundRoleSamRadar = 11,
    kGroundRoleCommand = 12,
    kGroundRoleCargoShip = 13,
    kGroundRolePatrolBoat = 14,
    kGroundRoleWarship = 15,
};
inline constexpr int kGroundRoleCount = 16;

// Type flags of GroundTypeRecord::typeFlags.
enum GroundTypeFlag : uint32_t {
    kGroundTypeRadar = 0x10,
    kGroundTypeGun = 0x20,
    kGroundTypeMissile = 0x40,
    kGroundTypeMoves = 0x100,
    kGroundTypeFlightDeck = 0x2000,
};

// [DetectSystem]. Flags: low two bits the target type (1 AIR, 2 GROUND, 3 both, 0 none), then the
// bits below.
enum GroundDetectFlag : uint32_t {
    kDetectTargetMask = 0x3,
    kDetectRadar = 0x10,
    kDetectSearchRadar = 0x10000,
    kDetectTrackRadar = 0x20000,
    kDetectDataLink = 0x40000,
    kDetectBackupOptics = 0x80000,
    kDetectVisual = 0x100000,
    kDetectNightSight = 0x200000,
};

struct GroundDetectData {
    uint32_t flags;
    float searchTime;
    float searchRange;
    float searchStrength;  // radarStrengthForRange of the range and RadarSearchStrength
    float trackTime;
    float trackRange;
    float trackStrength;
    float minimumRange;
    float minimumAlt;
    float radarPosition[3];
    float visualRange;
    float visualMinimumAlt;
    float viewportPosition[3];
    float maxVisibleDistance;
    float heatSignature;
    float radarCrossSection;
};

// [WeaponSystem]. Flags: 0x20 a gun, the low two bits the target type, then the bits below.
enum GroundWeaponFlag : uint32_t {
    kWeaponGun = 0x20,
    kWeaponGunStabilized = 0x10000,
    kWeaponGunRadarTracking = 0x20000,
    kWeaponReloadAtAngle = 0x40000,
};

struct GroundWeaponData {
    uint32_t flags;
    float gunRange;
    float missileRange;
    float minMissileRange;
    float pitchRate;  // rad/s
    float maxPitch;   // rad
    float minPitch;
    float defaultPitch;
    int32_t yawLimited;
    float yawRate;
    float maxYaw;
    float minYaw;
    float defaultYaw;
    float reloadPitch;
    float gunRecoil;
    float gunMinAltitude;
    int16_t rangeFinder;
    int16_t ballisticComputer;
    float missileLaunchTime;  // s
    char pitchNodeName[64];
    char yawNodeName[64];
};

// [MovementSystem]. Flag 0x10000000: the movement emitter is an effect, not an emitter.
inline constexpr uint32_t kMovementEmitterIsEffect = 0x10000000;

struct GroundMovementData {
    uint32_t flags;
    float maxRoadSpeed;  // m/s
    float maxOffRoadSpeed;
    float powerAvailable;
    float maxDeceleration;
    float maxTurnRate;  // rad/s
    float suspensionConstant;
    float pitchAngle;  // rad
    float emitterPosition[3];
    char emitterName[64];
    int32_t emitterId;  // -1 until loaded
    float emitterSize;
};

// [MissionData]. Availabilities: 0 NOT_AVAILABLE .. 4 VERY_COMMON.
struct GroundMissionData {
    char nation[64];
    int16_t role;  // GroundRole
    int16_t serviceStartYear;
    int16_t serviceEndYear;
    int16_t exportStartYear;
    int16_t exportEndYear;
    int16_t availability;
    int16_t exportAvailability;
    int16_t roleValue;  // fixed by the role
    int16_t formationSizeBase;
    int16_t formationSizeVariation;
};

// The components of a type, one entry per Component[%03d] key in key order (at most 16): an entry
// whose section is missing has the own index -1 and is never created.
struct GroundComponentList {
    int32_t current;
    int32_t count;
    ComponentData* items[kGroundMaxComponents];
};

// One ground unit type, zero-filled before its data file is read.
struct GroundTypeRecord {
    int32_t index;       // position in the type list
    char name[64];       // ObjectName
    char fullName[128];  // ObjectFullName
    char damagedModel[64];
    char destroyedModel[64];
    char destroyedEffect[64];
    int32_t used;     // needed in the current flight
    int32_t modelId;  // graphics model indices, -1 until loaded
    int32_t damagedModelId;
    int32_t destroyedModelId;
    int32_t destroyedEffectId;  // effect type, -1 until loaded
    float sinkTime;             // s
    float sinkTimeVariation;
    GroundComponentList components;
    int32_t componentOrder[kGroundMaxComponents];  // by descending height of the centre, at load
    uint32_t typeFlags;                            // GroundTypeFlag
    GroundDetectData detect;
    GroundWeaponData weapon;
    int32_t pitchNode;  // turret nodes in the model, -1 absent
    int32_t yawNode;
    GroundMovementData movement;
    GroundMissionData mission;
    char engineSound[64];
    char movementSound[64];
    int32_t engineSoundId;  // -1 until loaded
    int32_t movementSoundId;
    float maxSoundRange2;  // the largest of the type's sound ranges, squared
};

// The list of the ground unit types (operations in slot order; the first five as the aircraft type
// list's). An index below 0 or not below the count is out of range.
class GroundTypeList {
public:
    virtual int32_t count() = 0;
    // Pointers into the record; null when out of range.
    virtual const char* getTypeFullName(int32_t index) = 0;
    virtual const char* getTypeName(int32_t index) = 0;
    // The first type whose name matches without regard to case; -1 for none.
    virtual int32_t findType(const char* name) = 0;
    // The record (also through out when it is not null); null when out of range.
    virtual GroundTypeRecord* getType(int32_t index, GroundTypeRecord** out) = 0;
    // 1 and the first record of that name; 0 and null when none.
    virtual int findTypeRecord(const char* name, GroundTypeRecord** out) = 0;
    // The type list file's path.
    virtual const char* getDataFileName() = 0;
    // Frees every record and reads the list again, in the working folder of the first read.
    virtual void reload() = 0;
    // Marks the type as needed by the current flight; out-of-range indices are ignored.
    virtual void markTypeUsed(int32_t index) = 0;
    // Loads the flight resources of every marked type not loaded yet.
    virtual void loadMarkedTypes() = 0;
    // Makes sure the type of a unit about to be created is loaded: a record with a type name and
    // the index -1 gets the index of that name written into it; a valid type without its model is
    // marked and loaded at once. A null record does nothing.
    virtual void requestType(GroundUnitCreateParams* params) = 0;

protected:
    ~GroundTypeList() = default;
};
