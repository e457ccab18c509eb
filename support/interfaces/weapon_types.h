// The weapons as others see them: one record per entry of the missile type's weapon list (missiles,
// rockets, bombs, dispensers, gun pods, jammer and decoy pods, drop tanks, racks), the list interface
// that the missile module ("Rocketmodel") hands out through objTypeCommand, and the creation record
// of one weapon object. The records belong to the missile module; aircraft weapon stations, ground
// launchers, mission control and the avionics read them.
#pragma once

#include <cstdint>

struct GunRecord;
struct WeaponHitEffectSet;  // the missile module's hit-effect set of a weapon
class GameObject;

// The classes of WeaponRecord::weaponClass; each has its own size in the weapon list file.
enum WeaponClass : int32_t {
    kWeaponUnpowered = 0,  // bombs and other unpowered stores; guided when the seeker type is not 0
    kWeaponMissile = 1,    // powered missiles and rockets
    kWeaponDispenser = 2,  // a pod that carries other weapons
    kWeaponGunPod = 3,
    kWeaponSystemPod = 4,  // a jammer or decoy pod
    kWeaponTank = 5,       // a drop tank
    kWeaponRack = 6,
};
inline constexpr int kWeaponClassCount = 7;
// The file size of a record of each class, in class order.
inline constexpr int32_t kWeaponRecordFileSize[kWeaponClassCount] = {572, 1116, 1156, 620, 584, 556, 640};

// Flags of WeaponRecord::flags (the others are the aircraft stations').
enum WeaponRecordFlag : uint32_t {
    kWeaponAlwaysPrepared = 0x40,
    kWeaponValueReduced = 0x10000,
    kWeaponNeededInFlight = 0x10000000,  // run-time
};

// Seeker flags of a missile (WeaponMotor::seekerFlags).
enum WeaponSeekerFlag : uint32_t {
    kSeekerTailAspect = 0x100,
    kSeekerAllAspect = 0x400,
};

// Classes 0 and 1: the warhead (24 bytes at 480).
struct WeaponWarhead {
    int32_t kind;         // 0-7 a single blast, 8-13 submunitions, 14 and 15 value only
    float explosiveMass;  // kg; the blast energy is 4.2e7 x this
    float fuzeDistance;   // m; above 0 also the burst height above the ground
    float blastRadius;    // m
    int32_t submunitions;
    float dispersion;
};

// Classes 0 and 1: the seeker (68 bytes at 504).
struct WeaponSeeker {
    int32_t seekerType;   // 0 unguided
    float probability;    // percent
    float guidanceDelay;  // s after launch
    float maxLoadFactor;  // g
    float manoeuvreValue;
    float acquisitionCone;  // full angle, degrees
    float gimbalCone;       // full angle, degrees
    float angle;            // degrees
    float range;            // m
    float acquisitionScale;
    float valuePercent;
    float acquisitionCosine;  // cosine of half the acquisition cone (run-time)
    float gimbalCosine;       // cosine of half the gimbal cone (run-time)
    float angleSquared;       // the angle in radians, squared (run-time)
    int32_t launchAnimation;  // -1 none
    float launchAnimationTime;
    float launchAnimationDelay;
};

// Class 1 after the seeker (544 bytes at 572).
struct WeaponMotor {
    float minLaunchRange;          // m
    float maxLaunchRange;          // m
    float maxFlightTime;           // s
    float counterCountermeasures;  // percent
    float clutterRejection;        // percent
    uint32_t seekerFlags;          // WeaponSeekerFlag
    float ignitionDelay;           // s
    float burnTime;                // s
    float thrust;                  // g
    char trailEffect[64];
    char trailSound[64];
    int32_t trailEffectId;  // run-time
    int32_t trailSoundId;   // run-time
    char burnEffect[64];
    char motorSound[64];
    char boosterNode[64];      // empty for none
    int32_t burnEffectId;      // run-time
    int32_t motorSoundId;      // run-time
    int32_t boosterNodeIndex;  // run-time; -1 none
    uint8_t spare948[144];
    float nozzlePosition[3];  // body axes, m
    uint8_t spare1104[12];
};

// Class 2 from 480: a dispenser and what it carries.
struct WeaponDispenser {
    char carriedName[64];
    int32_t carriedIndex;          // run-time
    struct WeaponRecord* carried;  // run-time
    int32_t carriedCount;
    float firingRate;  // per second
    int32_t spare560;
    char firstNode[64];  // the cover nodes
    char secondNode[64];
    int32_t firstNodeIndex;  // run-time
    int32_t secondNodeIndex;
    float positions[32][3];  // where the carried weapons sit
    char effectName[64];     // the firing effect
    int32_t effectId;        // run-time
    int32_t spare1152;
};

// Class 3 from 480: a gun pod. The fields from 552 are the pod's own gun values.
struct WeaponGunPod {
    char gunName[64];  // a gun of the gun list
    int32_t gunIndex;  // run-time
    GunRecord* gun;    // run-time
    int16_t ammo;      // 552
    int16_t ejectShells;
    float muzzlePosition[3];   // 556
    float firingDirection[3];  // 568: pitch and yaw, degrees, then 0
    float lightPosition[3];    // 580
    float ejectPosition[3];    // 592
    float ejectVelocity[3];    // 604
    int32_t spare616;
};

// Class 4 from 480: a jammer (kinds 0 and 1) or decoy pod (kind 2).
struct WeaponSystemPod {
    int32_t podKind;
    int32_t jammerStrength;  // kinds 0 and 1
    int16_t flareCount;      // kind 2 from here
    int16_t chaffCount;
    float ejectPosition[3];  // relative to the station
    int32_t dispenserValues[2];
    int32_t dispenserValue;
    uint8_t spare516[68];
};

// Class 5 from 480: a drop tank.
struct WeaponTank {
    float contentMass;    // kg; the current mass is the mass less this
    int32_t secondModel;  // non-zero: the second model is shown
    char secondModelName[64];
    int32_t secondModelIndex;  // run-time; -1 none
};

// Class 6 from 480: a rack with up to six mounting positions.
struct WeaponRack {
    int32_t spare480;
    int32_t mountCount;
    float maxStoreMass;  // kg: the rack takes only stores lighter than this on each position
    uint8_t spare492[4];
    float mountPositions[6][3];  // the first value is the lateral offset
    float mountAngles[6][3];
};

// One weapon. The weapon list file holds it as int32 class, then the class's size of little-endian
// bytes at the offsets given here (the missile module's codec reads it field by field). Every class
// starts with the same 480-byte head. The missile module does not read the head's bytes 268, 376,
// 384 and 396: the fields placed there are the aircraft stations' (release interval, reliability,
// launch load-factor limit). Run-time fields are rebuilt when a flight prepares the record.
struct WeaponRecord {
    char name[64];                   // 0: the key of findType, without regard to case
    char fullName[128];              // 64
    char nation[64];                 // 192
    int16_t exported;                // 256
    int16_t stock;                   // 258: per aircraft
    int16_t serviceStartYear;        // 260
    int16_t serviceEndYear;          // 262: 0 for no end
    int16_t exportStartYear;         // 264
    int16_t stockVariation;          // 266
    float releaseInterval;           // 268: s between releases of the selected weapon
    char modelName[64];              // 272: empty for no model
    int32_t modelIndex;              // 336 (run-time; -1 none)
    int32_t weaponClass;             // 340: WeaponClass, also the class word before the record
    int32_t storeKind;               // 344: one bit
    uint32_t flags;                  // 348: WeaponRecordFlag and the stations' bits
    int32_t attachmentMask;          // 352
    float firingInterval;            // 356: class 2 (run-time)
    float mass;                      // 360: kg
    float currentMass;               // 364: kg (run-time)
    float diameter;                  // 368: m
    float length;                    // 372: m
    float reliability;               // 376: percent
    float dragArea;                  // 380
    float launchLoadLimit;           // 384: g
    float stability;                 // 388: weathercock stability coefficient
    float damping;                   // 392: pitch and yaw damping coefficient
    float spare396;                  // 396
    int32_t objectType;              // 400: OBJ type of the weapon objects (run-time)
    int32_t objectGroup;             // 404: OBJ group (run-time)
    float value;                     // 408 (run-time)
    char hitEffectSetName[64];       // 412: an INI section; empty for none
    WeaponHitEffectSet* hitEffects;  // 476 (run-time)
    // From 480, by class.
    union {
        struct {
            WeaponWarhead warhead;  // classes 0 and 1
            WeaponSeeker seeker;
            WeaponMotor motor;  // class 1 only
        } guided;
        WeaponDispenser dispenser;
        WeaponGunPod gunPod;
        WeaponSystemPod systemPod;
        WeaponTank tank;
        WeaponRack rack;
    };
};

// The missile module's weapon list, operations in slot order (the first seven as in the aircraft
// and ground type lists). An index below 0 or not below the count is out of range.
class WeaponTypeList {
public:
    virtual int32_t count() = 0;
    // Pointers into the record; null when out of range.
    virtual const char* getTypeFullName(int32_t index) = 0;
    virtual const char* getTypeName(int32_t index) = 0;
    // The first record whose name matches without regard to case; -1 for none.
    virtual int32_t findType(const char* name) = 0;
    // 1 and the record through out; 0 and null when out of range.
    virtual int getType(int32_t index, WeaponRecord** out) = 0;
    virtual int findTypeRecord(const char* name, WeaponRecord** out) = 0;
    virtual const char* getDataFileName() = 0;
    virtual void reload() = 0;
    // An infrared missile's search from the launcher along its forward vector: 1 with the best
    // target and the acquisition chance; 0 when none qualifies or the record does not qualify.
    virtual int findSeekerTarget(GameObject* launcher, int32_t index, int32_t unused, int32_t* target,
                                 int32_t* chance) = 0;
    // 1 when the target lies in the seeker's gimbal cone of the launcher and passes its test.
    virtual int checkSeekerTarget(GameObject* launcher, int32_t index, int32_t target) = 0;
    // Flags the record for the flight; out-of-range indices are ignored.
    virtual void markTypeUsed(int32_t index) = 0;
    // Prepares every flagged record not prepared yet.
    virtual void loadMarkedTypes() = 0;
    // Makes sure the weapon of an object about to be created is prepared (a record asking by name
    // gets its index written into it). The argument is a WeaponCreateParams.
    virtual void requestType(void* params) = 0;

protected:
    ~WeaponTypeList() = default;
};

// The creation record of a weapon object (objCreateObject with the record's type and group). The
// missile module reads neither the int32 at 12 nor the eight bytes at 60: a launcher that announces
// a weapon to the other players of a network game puts the network time and the weapon's network id
// there.
struct WeaponCreateParams {
    int32_t weaponIndex;   // -1 to name the weapon instead
    int32_t byName;        // non-zero: look the weapon up by name when the index is -1
    int32_t modelIndex;    // -1: the weapon's own model
    uint32_t networkTime;  // ms
    double position[3];
    float angles[3];        // pitch, heading, roll
    float velocity[3];      // body axes
    uint32_t networkOwner;  // the network id {owner player, object}
    int32_t networkObject;
    char weaponName[64];
};
