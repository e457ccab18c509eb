// The system sections of an aircraft data file: the SystemType keywords and, per class, the record
// its reader fills. Each record is the framework's system head (SystemData: the system type first,
// armour and hit-box extents) followed by the class's own values. Angles are in radians, rotation
// speeds in rad/s, positions relative to the type's centre of gravity; a model node or emitter
// named by a key has an index that stays -1 until the type's resources are loaded, an animation
// index is AnimationID - 1 and a control index is a position in the module's control table (-1
// when the name is not there).
#pragma once

#include <cstdint>

#include "objects/component_data.h"
#include "objects/lookup_table.h"
#include "support/vector_math.h"

enum AircraftSystemType : int32_t {
    kSystemControlSurface = 0,
    kSystemPropEngine = 1,
    kSystemJetEngine = 2,
    kSystemRocketEngine = 3,
    kSystemReactionControl = 4,
    kSystemFixedGun = 5,
    kSystemFlexibleGun = 6,
    kSystemWeaponStation = 7,
    kSystemHighLiftDevice = 8,
    kSystemAirbrake = 9,
    kSystemLandingGear = 10,
    kSystemArresterHook = 11,
    kSystemLight = 12,
    kSystemPilotCockpit = 13,
    kSystemNavigatorCockpit = 14,
    kSystemGunnerStation = 15,
    kSystemFuelTank = 16,
    kSystemFlightControl = 17,
    kSystemPneumatic = 18,
    kSystemHydraulic = 19,
    kSystemElectrical = 20,
    kSystemFuel = 21,
    kSystemCooling = 22,
    kSystemOil = 23,
    kSystemEcmJammer = 24,
    kSystemDecoyDispenser = 25,
};
inline constexpr int32_t kSystemTypeCount = 26;
extern const char* const kSystemTypeNames[kSystemTypeCount];

// Whether the type has a record (and a system class): 14 and 17 to 23 have none.
bool systemTypeHasRecord(int32_t type);

// A rate-limited value: limits, rate per second and a dynamic-pressure limit (-1 none).
struct RateLimit {
    float minimum;
    float maximum;
    float rate;
    float speedLimit;
};

// CONTROL_SURFACE (and the first part of HIGHLIFT_DEVICE).
struct ControlSurfaceData : SystemData {
    int32_t inputIndex;
    float maxDeflection;   // D, the larger of |MinDeflection| and |MaxDeflection|
    RateLimit deflection;  // limits as fractions of D
    float lockoutSpeed;    // -1 without LockoutSpeed
    int16_t hasGearDownSetting;
    int16_t visualOnly;  // MovingSurface: no coefficients
    RateLimit gearDown;
    float gearDownScale;  // G / D
    float Cydc;           // x D x S
    float CDdc;           // x D x S, negated
    float CLiftdc;
    float Cmdc;  // x c x S x D
    float Cldc;  // x b x S x D
    float Cndc;  // x b x S x D, negated
    LookupTable1D CmdcAlphaTable;
    LookupTable1D CldcAlphaTable;
    LookupTable1D CndcAlphaTable;
    char modelNodeName[64];
    int32_t modelNodeIndex;
    int32_t animationIndex;
    int16_t reverseModelOrientation;
    int16_t rotationAxis;
    int32_t secondaryInputIndex;
    float secondaryInputFactor;
};

struct FlapSetting {
    float angle;  // a fraction of the largest deflection
    float deployValue;
    float retractValue;
};
inline constexpr int kMaxFlapSettings = 7;

// HIGHLIFT_DEVICE.
struct HighLiftDeviceData : ControlSurfaceData {
    int16_t deploymentMethod;
    int16_t settingCount;
    float methodSign;  // -1 for the speed, Mach and aerodynamic-load methods
    FlapSetting settings[kMaxFlapSettings];
    float deltaStallAlpha;
    float areaRatio;
};

// AirbrakeData::flags.
enum AirbrakeFlag : int32_t {
    kAirbrakeCloseWithFlaps = 0x1,
    kAirbrakeCloseWithGear = 0x2,
    kAirbrakeOnGears = 0x4
};

// AIRBRAKE.
struct AirbrakeData : SystemData {
    float maxDeflection;
    float deployRate;
    float retractRate;
    char modelNodeName[64];
    int32_t modelNodeIndex;
    char insideNodeName[64];
    int32_t insideNodeIndex;
    int32_t animationIndex;
    float dragArea;
    float maxDeploySpeed;
    int32_t flags;  // AirbrakeFlag
};

// EngineData::engineFlags.
enum EngineFlag : int32_t {
    kEngineFireSuppression = 0x1,
    kEngineAfterburner = 0x2,
    kEngineConstantSpeedProp = 0x4,
    kEngineThrustVectoring = 0x8,
    kEngineAxialThrust = 0x10,  // no vectoring, the thrust exactly along the forward axis
    kEngineReversePropOrientation = 0x20,
    kEngineReversedRotation = 0x40,
    kEngineNormalRotation = 0x80,
};

// {value at idle, slope, rate of change}.
struct EngineCurve {
    float idle;
    float slope;
    float rate;
};

// The part of PROP_ENGINE and JET_ENGINE they share; ROCKET_ENGINE keeps it zero.
struct EngineData : SystemData {
    int32_t engineIndex;  // EngineID - 1
    int32_t inputIndex;
    int32_t engineFlags;  // EngineFlag
    RateLimit throttleRate;
    LookupTable1D AltitudeTable;
    Vec3 thrustAngles;  // pitch, yaw, roll of ThrustAngles (rad)
    Vec3 thrustDirection;
    Vec3 thrustPosition;
    Vec3 momentArm;  // position x direction
    int32_t thrustVectorInputIndex;
    float maxVectoredPitchAngle;
    float thrustVectorControlRate;
    int32_t thrustVectorAnimationIndex;
    char exhaustEmitterName[64];
    int32_t exhaustEmitterIndex;
    Vec3 exhaustPosition;
    float exhaustEffectSize;
    EngineCurve gasTemperature;
    float damageTempDelta;
    EngineCurve oilPressure;
    float overheatTemp;
    float lowOilPress;
    float lowOilPressTempFactor;  // LowOilPressTempDelta / LowOilPress
    int32_t animationIndex;
    float minPowerAnimationTime;
    float maxPowerAnimationTime;
};

// PROP_ENGINE.
struct PropEngineData : EngineData {
    char spinnerNodeName[64];
    int32_t spinnerNodeIndex;
    char staticPropNodeName[64];
    int32_t staticPropNodeIndex;
    char slowPropNodeName[64];
    int32_t slowPropNodeIndex;
    char fastPropNodeName[64];
    int32_t fastPropNodeIndex;
    float slowPropSpeed;
    float fastPropSpeed;
    float maxPropSpeed;
    float inverseMaxPropSpeed;
    float idlePropSpeed;
    int16_t numBlades;
    float bladeBlurAngle;
    float slPowerDry;
    float propDiameter;
    float momentOfInertia;
    float staticThrustBound;  // T0
    LookupTable1D PropEfficiencyAdvanceRatioTable;
    float maxPropEfficiency;
    float bsfc;
    float minFuelFlow;
    float minManifoldPressure;
    float maxManifoldPressure;
};

// One throttle setting of a jet: Idle, Cruise, Mil, Max and, with an afterburner, FullAB.
struct JetSetting {
    float throttle;  // a fraction of the last setting's throttle
    float rpm;
    float nozzle;
    float inverseStep;  // 1 / (throttle - the previous setting's throttle); 0 for the first
};
inline constexpr int kJetSettingCount = 5;

// JET_ENGINE.
struct JetEngineData : EngineData {
    int32_t nozzleAnimationIndex;
    int16_t settingCount;  // 4, or 5 with an afterburner
    int16_t afterburnerStages;
    JetSetting settings[kJetSettingCount];
    float inverseMaxThrottle;       // 1 / the Max throttle, with an afterburner
    float inverseAfterburnerRange;  // 1 / (1 - the Max throttle)
    float slThrustDry;
    float slThrustWet;
    float inverseStages;
    char afterburnerNodeName[64];
    int32_t afterburnerNodeIndex;
    char afterburnerEmitterName[64];
    int32_t afterburnerEmitterIndex;
    float afterburnerEffectSize;
    float tsfcM0;
    float tsfcM1;
    float afterburnerTsfcRatio;
    float minFuelFlow;
    LookupTable1D DryMachTable;
    float rotorMomentum;  // MaxTurbineRPM in rad/s x MomentOfInertia
    LookupTable1D WetMachTable;
    float maxInletTemperature;
};

// ROCKET_ENGINE: the shared engine part, zero, with its thrust table.
struct RocketEngineData : EngineData {};

// REACTION_CONTROL_SYSTEM.
struct ReactionControlData : SystemData {
    int32_t inputIndex;
    int16_t reverseInput;
    Vec3 thrustDirection;
    Vec3 force;  // direction x MaxThrust
    Vec3 thrustPosition;
    Vec3 moment;  // position x force
    RateLimit throttleRate;
    int32_t vectorInputIndex;
    float minThrustVectorInput;
    char exhaustEmitterName[64];
    int32_t exhaustEmitterIndex;
};

// FIXED_GUN.
struct FixedGunData : SystemData {
    int32_t gunGroup;  // GunGroup - 1
    char gunTypeName[64];
    int32_t gunTypeIndex;
    int16_t maxAmmo;
    int16_t ejectShells;
    Vec3 aimDirection;
    int32_t inputIndex;
    Vec3 muzzlePosition;
    Vec3 lightPosition;
    Vec3 ejectPosition;
    Vec3 ejectVelocity;
    int32_t gunPortAnimationIndex;
    float gunPortAnimationTime;
};

// FLEXIBLE_GUN.
struct FlexibleGunData : SystemData {
    int16_t gunnerId;
    int16_t maxAmmo;
    char gunTypeName[64];
    int32_t gunTypeIndex;
    int16_t tracerLoading;
    int16_t burstAmount;
    Vec3 muzzlePosition;
    // The turret its gunner station turns, measured on the type's model with its resources: the
    // pivot (the yaw node), the pitch node's offset from it and the muzzle's offset from the pitch
    // node (from the pivot without one). Without them the pivot is the centre of gravity and the
    // muzzle offset its MuzzlePosition.
    Vec3 turretPivot;
    Vec3 pitchNodeOffset;
    Vec3 muzzleFromPivot;
};

// WeaponStationData::stationFlags.
enum StationFlag : int32_t {
    kStationAutomaticDoors = 0x2,
    kStationNoJettisonTank = 0x8,
    kStationMovingPylon = 0x10,
    kStationRotatingPylon = 0x30,
    kStationRackOutsideOnly = 0x100,
    kStationRackInsideOnly = 0x200,
};
inline constexpr int kMaxBayPositions = 32;

// WEAPON_STATION.
struct WeaponStationData : SystemData {
    int16_t stationId;       // StationID - 1
    int16_t stationGroupId;  // StationGroupID - 1
    uint32_t allowedWeaponClass;
    int32_t attachmentType;  // -1 every type
    int16_t stationType;
    int16_t bayPositionCount;  // NumWeapons of an internal station, else 1
    Vec3 attachmentPosition;
    Vec3 attachmentAngles;
    float loadLimit;
    float missileRollAngle;
    Vec3 ejectVelocity;
    char modelNodeName[64];
    int32_t modelNodeIndex;
    char launchRailNodeName[64];
    int32_t launchRailNodeIndex;
    float pylonMass;
    float pylonDragArea;
    float launchRailHeight;
    float launchRailMass;
    float diameterLimit;
    float lengthLimit;
    Vec3 bayPositions[kMaxBayPositions];
    int32_t bombBayAnimationIndex;
    float bombBayOpenTime;
    float bombBayCloseTime;
    int32_t stationFlags;  // StationFlag
    char fuelTankName[64];
};

// LandingGearData::gearFlags.
enum GearFlag : int32_t {
    kGearRetractable = 0x1,
    kGearHideNode = 0x2,
    kGearSkid = 0x4,
    kGearNoGroundContact = 0x8,
    kGearCastoring = 0x10,
    kGearSteerable = 0x20,
    kGearLocking = 0x40,
    kGearBrakes = 0x80,
    kGearShockAxisY = 0x100,
    kGearShockAxisZ = 0x200,
    kGearRotationAxisY = 0x400,
    kGearRotationAxisZ = 0x800,
    kGearReverseWheelRotation = 0x10000,
    kGearReverseShock = 0x20000,
    kGearCompressOnRetraction = 0x40000,
    kGearDifferentialBrakes = 0x80000,
};
inline constexpr int kMaxWheelNodes = 8;

struct NamedNode {
    char name[64];
    int32_t index;
};

// LANDING_GEAR.
struct LandingGearData : SystemData {
    int32_t gearFlags;  // GearFlag
    float deployRate;
    float maxDeflection;
    char modelNodeName[64];
    int32_t modelNodeIndex;
    char insideNodeName[64];
    int32_t insideNodeIndex;
    int32_t animationIndex;
    float maxDeploySpeed;
    float dragArea;
    Vec3 contactPoint;
    int16_t wheelCount;
    NamedNode wheels[kMaxWheelNodes];
    float rollingRadius;
    float inverseRollingRadius;
    char shockNodeName[64];
    int32_t shockNodeIndex;
    int32_t shockAnimationIndex;
    float shockStroke;
    float inverseShockStroke;
    float springConstant;
    float dampingConstant;
    float brakingCoefficient;
    float rollingCoefficient;
    char castoringNodeName[64];
    int32_t castoringNodeIndex;
    float maxSteeringAngle;
    int32_t steeringInputIndex;
    RateLimit steering;
    float inverseMaxSteeringSpeed;
    float maxLoadFactor;
    float maxSpeed;
    // Measured on the model with the type's resources: the retracted contact point (contactPoint is
    // the extended one), the rest poses of the gear node, the first wheel and the strut.
    Vec3 retractedContactPoint;
    Matrix3 gearRestRotation;
    Matrix3 wheelRestRotation;
    Vec3 strutRestPosition;
};

// ARRESTER_HOOK.
struct ArresterHookData : SystemData {
    float maxDeflection;
    float deployRate;
    float hookArmLength;
    Vec3 attachmentPosition;
    char modelNodeName[64];
    int32_t modelNodeIndex;
    int32_t animationIndex;
    int32_t retractable;
};

// LightData::lightFlags.
enum LightFlag : int32_t { kLightCanFlash = 0x1, kLightLanding = 0x2 };

// LIGHT.
struct LightData : SystemData {
    Vec3 lightPosition;
    Vec3 sourcePosition;  // Position + LightSrcOffset
    float color[3];
    float brightness;
    float sourceRange;
    int32_t lightFlags;  // LightFlag
    float flashTime;
    char lightNodeName[64];
    int32_t lightNodeIndex;
};

// PILOT_COCKPIT (and the first part of GUNNER_STATION).
struct PilotSeatData : SystemData {
    int16_t seatId;  // SeatID - 1
    int16_t showPilot;
    char pilotModelName[64];
    int32_t pilotModelIndex;
    char pilotHeadNodeName[64];
    int32_t pilotHeadNodeIndex;
    char seatModelName[64];
    int32_t seatModelIndex;
    Vec3 seatPosition;
    Vec3 cockpitPosition;  // Position
    char canopyNodeName[64];
    int32_t canopyNodeIndex;
    int32_t pitchAnimationIndex;
    int32_t rollAnimationIndex;
    int32_t yawAnimationIndex;
};

// GUNNER_STATION.
struct GunnerStationData : PilotSeatData {
    int32_t gunnerId;
    char pitchNodeName[64];
    int32_t pitchNodeIndex;
    char yawNodeName[64];
    int32_t yawNodeIndex;
    float gunRange;
    float pitchAngleRate;
    float maxPitch;
    float minPitch;
    float defaultPitchAngle;
    int32_t yawLimited;
    float yawAngleRate;
    float maxYaw;
    float minYaw;
    float defaultYawAngle;
};

// FUEL_TANK.
struct FuelTankData : SystemData {
    float maxFuelAmount;
    int16_t fuelTankId;  // FuelTankID - 1
    int16_t internalTank;
    int16_t selfHealing;
    int16_t fireSuppression;
    int16_t strengthScaled;  // 1 once the strength was made 1000 times the value read
};

// ECM_JAMMER.
struct EcmJammerData : SystemData {
    int32_t jammerType;  // 1 DECEPTIVE_JAMMER, else 0
    float jammerStrength;
};

// DECOY_DISPENSER.
struct DecoyDispenserData : SystemData {
    Vec3 ejectPosition;
    Vec3 ejectVelocity;
    int16_t numChaff;
    int16_t numFlare;
};

// A new zero-filled record of the type's class (tables with extrapolation on, where the class's
// tables have it); null for a type without a record or when memory runs out.
SystemData* newSystemRecord(int32_t type);
// Frees the record and what it owns (its tables); null is ignored.
void deleteSystemRecord(SystemData* record);
