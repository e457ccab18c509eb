// The aircraft module's settings file "Planemodel.ini": the data folder of the types, the module's
// default sounds, pilot figure and head movement, effect names, cockpit view, lights, AI gains,
// skills and attack profiles, ground contact, g limits, seeker tone, force-feedback effects,
// gunsight and the simple avionics. Read once with the type list; the object data sections
// ([GameObjectData] and what it names, [InputObjectData] and the Control%03d sections) are read in
// their place through the input-object data.
#pragma once

#include <cstdint>

#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/material.h"

class IniFile;

inline constexpr int kSkillLevelCount = 5;
inline constexpr int kAttackProfileCount = 4;
inline constexpr int kForceFeedbackEffectCount = 6;

struct PilotHeadMovement {
    float pitchUpLimit;  // radians
    float pitchDownLimit;
    float yawLimit;
    float panYawRate;  // radians per second
    float panPitchRate;
    float checkRate;
    int32_t lookCameraChance;
    int32_t lookTargetChance;
    int32_t lookDownChance;
    int32_t lookScanChance;
    float lookTurnMinG;
    float lookTurnAngle;  // radians
    int32_t lookTurnChance;
    float lookGroundMinAlt;
    int32_t lookGroundChance;
};

// [Effects]: particle effect and emitter names (null when empty), the afterburner flame material.
struct ModuleEffects {
    char* smokeEffect;        // AircraftSmokeEffect
    char* fuelFireEffect;     // FuelFireEffect
    char* engineFireEffect;   // EngineFireEffect
    char* fuelLeakEmitter;    // FuelLeakEmitter
    char* contrailEmitter;    // ContrailEmitter
    char* waterSplashEffect;  // WaterSplashEffect
    MaterialDefinition afterburnerMaterial;
};

// [Views]
struct CockpitViewSettings {
    char defaultCockpit[260];
    float cockpitOffsetDist;
    float lookAroundHeight;
    float headAccelFactor;
    float headRollFactor;
    float headSpringFactor;
    float headDampingFactor;
    float headMoveLimit;
};

// [Light]
struct AircraftLightSettings {
    int32_t maxVertexCount;
    int32_t maxIndexCount;
    MaterialDefinition material;
    float lightDistFactor;
    float minLightFactor;
    float maxLightFactor;
    float maxLightSrcDist;
};

// The AI's control gains of [AIData]; the pitch and roll limits are kept in radians.
struct AIFlightGains {
    float aileronDeltaRoll;
    float aileronRollRate;
    float elevatorDeltaPitch;
    float elevatorPitchRate;
    float throttleDeltaSpeed;
    float throttleVelocity;
    float deltaSpeedForAfterburner;
    float deltaSpeedForAirbrakes;
    float pitchForThrottle;
    float maxPitchForAltitude;
    float minPitchForAltitude;
    float pitchForAltitude;
    float pitchForVerticalVelocity;
    float rollForHeading;
    float rollForHeadingRate;
    float minRollHeading;
    float maxRollForHeading;
    float pitchForRoll;
    // Laws of the AI pilot flown as first written, without their mends ([AIData] UnmendedLaws, a list
    // of SpotTurn, GoAround, Queue, TaxiHold, AimAhead, BelowPath and SinkLimit; none by default): bits
    // of UnmendedLaw. Each mend keeps an aircraft from never reaching its runway or its place
    // (../pilot/README.md); the tests fly the laws without them to show it.
    uint32_t unmendedLaws;
};

// Bits of AIFlightGains::unmendedLaws.
enum UnmendedLaw : uint32_t {
    kTaxiSpotTurn = 0x8,        // a taxi point inside the turn circle or behind is rolled on for
    kLandingGoAround = 0x10,    // no missed approach: the touchdown is flown on whatever happens
    kLandingQueue = 0x20,       // the landing queue's places 2,000 m apart, wherever the world ends
    kTaxiHold = 0x40,           // taxiing on through the flight's other aircraft
    kLandingAimAhead = 0x100,   // the centre line's aim point a share of the way to go ahead only
    kLandingBelowPath = 0x200,  // below the glide path, the glide angle's pitch as above it
    kLandingSinkLimit = 0x400,  // the vertical speed left to the flight model under the path's pull
};

// One row of the skill table ([DogfightNovice] .. [DogfightAce]).
struct DogfightSkillData {
    float safeAltitude;
    float lookoutAngleCos;
    float defensiveAngleCos;
    int32_t chanceDefensiveTurn;
    int32_t chanceBreakTurn;
    int32_t chanceHardTurn;
    int32_t chanceTurnDirection;
    int32_t chanceContinue;
    int32_t chanceUseVertical;
    int32_t fightWithoutAmmo;
    int32_t chanceCheckNewTarget;
    float maxCannonRangeSquared;
    float optimalCannonRangeSquared;
    float minCannonRangeSquared;
    float cannonFireAngleCos;
    float rqirmFireAngleCos;
    float asirmFireAngleCos;
    float rhmFireAngleCos;
    float maxPitchInput;
};

// One ground-attack profile ([LevelBombAI], [DiveBombAI], [RocketAttackAI], [StrafeAI]).
struct AttackProfileData {
    float rollInRangeSquared;
    float rollInAlt;
    float pullOutRangeSquared;
    float pullOutAlt;
    float releaseRangeSquared;
    float releaseAlt;
    float secondPassRangeSquared;
    float secondPassAlt;
    int32_t releaseCount;
    float releaseInterval;
    float diveAngle;  // atan2(RollInAlt, RollInRange)
    float diveSlope;  // RollInAlt / RollInRange (0 for a range of 0)
};

// [CollisionData]
struct CollisionSettings {
    float slowdownSpeedSquared;
    float stoppedSpeedSquared;
    float stoppedRotation;
    float springFactor;
    float dampingFactor;  // x 0.1
    float friction;
    float maxDepth;
    float rotationFactor;
    float maxWheelRotation;
    float wheelRotationDecayRate;
};

// [PilotGLimits]
struct PilotGLimits {
    float blackoutStartG;
    float blackoutAmount;
    float redoutStartG;
    float redoutAmount;
    float restoreRate;
};

struct AircraftModuleSettings {
    AircraftModuleSettings() = default;
    ~AircraftModuleSettings();
    AircraftModuleSettings(const AircraftModuleSettings&) = delete;
    AircraftModuleSettings& operator=(const AircraftModuleSettings&) = delete;

    char dataDirectory[260] = {};
    char textFile[260] = {};
    AircraftSoundSet baseSounds{};
    char defaultPilotModel[64] = {};
    char defaultPilotHeadNode[64] = {};
    PilotHeadMovement headMovement{};
    ModuleEffects effects{};
    CockpitViewSettings views{};
    AircraftLightSettings light{};
    AIFlightGains gains{};
    DogfightSkillData skills[kSkillLevelCount]{};
    AttackProfileData attackProfiles[kAttackProfileCount]{};
    int32_t gunnerFireChance = 100;
    float gunnerFireTime = 1.0f;
    float gunnerAimOffset = 0.0f;
    float cos30 = 0.8660254f;
    CollisionSettings collision{};
    PilotGLimits gLimits{};
    char* growlSound = nullptr;  // [IRGrowl]
    char* growlLockSound = nullptr;
    char* forceFeedbackEffects[kForceFeedbackEffectCount] = {};  // [ForceFeedback], in key order
    MaterialDefinition gunsightMaterial{};
    char simpleAvionicsModule[64] = {};
    char simpleAvionicsData[64] = {};
};

// Reads every section of the settings file in its order (the object data after
// [PilotHeadMovement]); the names of an earlier read are freed first.
void readModuleSettingsFile(IniFile& ini, AircraftModuleSettings* settings);
// Frees the effect, seeker-tone and force-feedback names.
void freeModuleSettingsNames(AircraftModuleSettings* settings);

extern const char* const kSkillLevelNames[kSkillLevelCount];
extern const char* const kAttackProfileSections[kAttackProfileCount];
extern const char* const kForceFeedbackKeys[kForceFeedbackEffectCount];
