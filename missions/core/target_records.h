// The records of the theatre model: target types, target areas, the targets placed in them,
// airfields and ground routes; the target handle that names one ground target everywhere in the
// system; the target kinds and the two bit masks built from them.
//
// Coordinates follow the terrain engine: x and y horizontal (metres), z the height; headings in
// radians. Areas keep their centre as two doubles; targets keep their place relative to it as floats.
#pragma once

#include <cstdint>

#include "support/box.h"
#include "support/interfaces/msn.h"
#include "support/material.h"

class GameObject;
class ModelObject;  // a graphics model instance

// ((target index | 0x4000) << 16) | area index; -1 none. Bit 30 is set in every handle that names a
// target, bit 31 never; decoding does not test bit 30.
inline constexpr int32_t kTargetHandleFlag = 0x4000;
inline constexpr int32_t kMaxTargetsPerArea = 0x4000;
inline constexpr int32_t kMaxTargetAreas = 0xFFFF;

inline constexpr TargetHandle targetHandleMake(int32_t area, int32_t target) {
    return static_cast<TargetHandle>(((static_cast<uint32_t>(target & 0x3FFF) | kTargetHandleFlag) << 16) |
                                     (static_cast<uint32_t>(area) & 0xFFFF));
}
inline constexpr int32_t targetHandleArea(TargetHandle handle) { return handle & 0xFFFF; }
inline constexpr int32_t targetHandleTarget(TargetHandle handle) { return (handle >> 16) & 0x3FFF; }

// The kind of a target type (TargetType in the theatre files).
enum TargetKind : int16_t {
    kKindInvalid = 0,
    kKindCityBuilding = 1,
    kKindCommandBuilding = 2,
    kKindRadioBuilding = 3,
    kKindPowerPlant = 4,
    kKindNuclearPowerPlant = 5,
    kKindLargeRunway = 6,
    kKindMediumRunway = 7,
    kKindSmallRunway = 8,
    kKindTower = 9,
    kKindHangar = 10,
    kKindEwRadar = 11,
    kKindSamRadar = 12,
    kKindSamLauncher = 13,
    kKindAaa = 14,
    kKindOilRefinery = 15,
    kKindWeaponFactory = 16,
    kKindVehicleFactory = 17,
    kKindAircraftFactory = 18,
    kKindChemicalWeaponsPlant = 19,
    kKindBiologicalWeaponsPlant = 20,
    kKindNuclearWeaponsPlant = 21,
    kKindWarehouse = 22,
    kKindAmmoStorage = 23,
    kKindFuelStorage = 24,
    kKindRailStation = 25,
    kKindBridge = 26,
    kKindHarbor = 27,
    kKindArmyBase = 28,
    kKindNavalBase = 29,
    kKindWindsock = 30,
    kKindMisc = 31,
};
inline constexpr int32_t kTargetKindCount = 32;

// Kind masks: bit k stands for kind k.
inline constexpr uint32_t kKindMaskAirDefences = 0x7800;  // EW_RADAR, SAM_RADAR, SAM_LAUNCHER, AAA
inline constexpr uint32_t kKindMaskRunways = 0x1C0;       // LARGE, MEDIUM and SMALL_RUNWAY
inline constexpr bool targetKindIsAirDefence(int32_t kind) {
    return kind >= kKindEwRadar && kind <= kKindAaa;
}

// Area feature bits, rebuilt by areaRecount from the area's live targets.
enum AreaFeature : uint32_t {
    kFeatureCity = 0x1,
    kFeatureCommand = 0x2,
    kFeatureRadio = 0x4,
    kFeaturePower = 0x8,
    kFeatureLargeRunway = 0x10,
    kFeatureMediumRunway = 0x20,
    kFeatureSmallRunway = 0x40,
    kFeatureEwRadar = 0x100,
    kFeatureKnownSamSite = 0x200,  // known SAM sites at least 1
    kFeatureKnownAaa = 0x400,      // known AAA at least 2
    kFeatureRefinery = 0x1000,
    kFeatureStorage = 0x2000,
    kFeatureFactory = 0x4000,
    kFeatureWeaponsPlant = 0x8000,
    kFeatureRailStation = 0x10000,
    kFeatureBridge = 0x40000,
    kFeatureHarbor = 0x80000,
    kFeatureBase = 0x100000,
    kFeatureAnyRunway = 0xF0,  // the aircraft role tests' "any runway"
};
// The feature bit a kind sets of its own (0 for none, also for kinds outside the table).
uint32_t targetKindFeature(int32_t kind);

struct TargetTypeRecord {
    char name[64];
    char fullName[128];
    char modelName[64];
    char damagedModelName[64];
    char destroyedModelName[64];
    char destroyedEffectName[64];
    char secondaryEffectName[64];
    char collisionMeshName[64];
    int32_t model;  // graphics model indices and effect ids, -1 none
    int32_t damagedModel;
    int32_t destroyedModel;
    int32_t destroyedEffect;
    int32_t secondaryEffect;
    int32_t groundObjectType;  // ground type index of LandfixtureType, -1 none
    int32_t targetValue;
    int16_t useLandfixture;  // 1: the target is a ground unit object, not a model
    int16_t kind;            // TargetKind
    int16_t activeYear;
    int16_t armorType;
    float repairRate;  // repair points per day
    float armorValue;
    float damageFactor;  // 1 / (DamagePoint x 4.2e7)
    int16_t startDetectChance;
    int16_t startIdentifiedChance;
    int16_t increaseDetectChance;
    int16_t secondaryChance;
    int16_t zBufferOffset;
    int16_t flatObject;
    int16_t billboard;
    int16_t collidable;
    float maxVisibleDist;
    float radius;
    int32_t animation;    // AnimationID - 1, -1 none
    float animationRate;  // cycles per second
    char effectName[64];
    int32_t effect;
    float effectOffset[3];
    QuadList* collisionTriangles;  // the hit shape built from CollisionMesh, or none
};

struct TargetRecord {
    int16_t active;
    int16_t detection;  // 0 not detected, 1 detected, 2 identified
    int16_t damage;     // 0..100; 100 and above is destroyed
    int16_t repairProgress;
    TargetTypeRecord* type;  // none when no type has the name the file gives
    float x;                 // relative to the area centre
    float y;
    float heading;
    float z;   // ground height, set when placed
    Box3 box;  // of the model, in area coordinates
    int16_t activeYear;
    int16_t inactiveYear;
    int32_t indexInArea;
    int16_t missionTarget;
    int16_t shownModel;  // 0 intact, 1 damaged, 2 destroyed
    ModelObject* modelInstance;
    ObjectHandle groundObjectId;  // -1 none
    GameObject* groundObject;
    const char* groundTypeName;
    int32_t effectHandle;  // -1 none
    float animationPhase;
};

// The area's targets in file order: references into the target pool.
struct TargetRefArray {
    int32_t current;
    int32_t count;
    TargetRecord** items;
};

// A parking or taxi point of a runway: heading (radians) and place, in the area frame.
struct AirfieldPoint {
    float heading;
    float x;
    float y;
};

inline constexpr int kMaxRunways = 4;
inline constexpr int kMaxRunwayPoints = 16;

// One Runway%03d section of an airfield data file, turned into the area frame.
struct RunwayRecord {
    float heading;  // radians
    float length;   // metres
    float width;
    float offset[2];
    float touchDownHead[2];
    float touchDownTail[2];
    float takeOffHead[2];
    float takeOffTail[2];
    int32_t parkingCount;
    int32_t taxiHeadCount;
    int32_t taxiTailCount;
    AirfieldPoint parking[kMaxRunwayPoints];
    AirfieldPoint taxiHead[kMaxRunwayPoints];
    AirfieldPoint taxiTail[kMaxRunwayPoints];
};

// One vertex of a light quad, as the graphics engine's coloured, textured vertices are laid out.
struct LightVertex {
    float position[3];  // relative to the camera
    float color[4];
    float texture[2];
};
static_assert(sizeof(LightVertex) == 36);

class DynamicMesh;  // a graphics mesh the caller fills every frame

// One row of runway lights (LightSet%03d). The mesh holds four vertices and six indices a light.
struct LightSet {
    float color[3];
    float height;  // above the airfield's ground height
    float size;    // base half size of one light
    int32_t directional;
    float direction[3];  // the side a directional set is seen from
    int32_t lightCount;
    float* positions;  // lightCount pairs x, y relative to the area centre
    DynamicMesh* mesh;
    LightVertex* vertices;  // the mesh's storage, while it exists
    uint16_t* indices;
    int32_t meshLights;  // lights the mesh holds (at most lightCount)
    MaterialDefinition material;
    float groundHeight;
    float lightThreshold;  // drawn while the light level is below it
};

// The light sets of an airfield, in file order.
struct LightSetList {
    int32_t current;
    int32_t count;
    LightSet** items;
};

// One airfield: the area that holds it, its runways, its model and its runway lights.
struct AirfieldRecord {
    int32_t ownerArea;
    int32_t parentArea;   // the nearest area without a runway target, -1 none
    int16_t runwayInUse;  // chosen for the wind, -1 none
    int16_t reversed;     // 1: used against its heading
    int16_t runwayCount;
    int16_t squadronCount;
    RunwayRecord runways[kMaxRunways];
    int16_t marked;
    int16_t reserved;
    float heading;       // the runway target's heading, radians
    float groundHeight;  // terrain height at the area centre, set when placed
    char* modelName;     // DRMModel for the heading, or none
    ModelObject* modelInstance;
    TargetRecord* runwayTarget;
    LightSetList lightSets;
};

struct TargetAreaRecord {
    int32_t active;  // exists this year and has at least one active target
    int32_t alignment;
    int32_t age;
    char name[64];
    double position[2];
    float radius;
    int32_t activeYear;
    int32_t location;  // nation index of the owner
    int32_t alignmentAsRead;
    uint32_t featureMask;
    int16_t knownSamSites;
    int16_t knownAaa;
    int32_t airDefencesAlive;
    int16_t groundObjectsAwake;
    int16_t carrierStation;
    float sleepTimer;
    float drawDistanceSquared;
    TargetRefArray targets;
    AirfieldRecord* airfield;
    Box3 bounds;
};

struct PlanarPoint {
    double x;
    double y;
};

struct RouteRecord {
    int32_t routeType;  // INVALID 0, SHIPPING 1, TRUCK 2, TRAIN 3, GROUND_ATTACK 4
    int32_t startArea;
    int32_t endArea;
    int32_t currentPosition;
    int32_t positionCount;
    PlanarPoint* positions;
};
