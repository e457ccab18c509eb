// The type-level records of the ground units' systems, one per system type of a ground type file
// (ENGINE, GUN, MISSILE, RADAR, FLIGHT_DECK, CATAPULT, ARRESTER_CABLE): the framework's SystemData
// followed by the keys of the system's section. Vectors are in model coordinates, angles in radians.
// The resource fields (ids, nodes, turret geometry) are -1 or zero until a flight loads the type.
#pragma once

#include <cstdint>

#include "objects/component_data.h"

struct GroundEngineData : SystemData {
    char exhaustEmitterName[64] = {};
    float exhaustEmitterSize = 1.0f;
    Vec3 exhaustPosition{};
    int32_t exhaustEmitter = -1;
};

struct GroundGunData : SystemData {
    char gunTypeName[64] = {};
    int16_t tracerLoading = 1;  // below 1: no tracers
    int16_t burstAmount = 1;    // at least 1
    int32_t maxAmmo = 0;
    Vec3 muzzlePosition{};
    int32_t gunType = -1;
};

struct GroundMissileData : SystemData {
    int32_t missileId = 1;
    char weaponTypeName[64] = {};
    Vec3 weaponPosition{};
    int16_t showMissile = 0;
    int16_t independentPitch = 0;  // IndependentPitchMovement
    char pitchNodeName[64] = {};   // read only with IndependentPitchMovement
    int32_t deployAnimation = -1;  // DeployAnimationID - 1
    float deployAnimationTime = 1.0f;
    int32_t weaponType = -1;
};

enum GroundRadarType : int32_t {
    kRadarSearch = 0,
    kRadarSearchAndTrack = 1,
    kRadarTrack = 2,
    kRadarHeightFinder = 3,
    kRadarFireControl = 4,
};

struct GroundRadarData : SystemData {
    char pitchNodeName[64] = {};
    char yawNodeName[64] = {};
    int32_t radarType = kRadarSearch;
    float turnsPerSecond = -1.0f;  // the antenna; -1 unset
    int32_t pitchNode = -1;
    int32_t yawNode = -1;
};

struct FlightDeckData : SystemData {
    float deckHeight = 0.0f;
    float halfLength = 0.0f;
    float halfWidth = 0.0f;
    float landDeckAngle = 0.0f;
    float launchDeckAngle = 0.0f;
    float landingAimPoint[2] = {};
    char collisionMesh[64] = {};
};

struct CatapultData : SystemData {
    int32_t catapultId = 1;
    Vec3 startPosition{};
    Vec3 endPosition{};
    float launchTime = 1.0f;
    char catapultEffect[64] = {};
    char launchEffect[64] = {};
    int32_t readyAnimation = -1;  // ReadyAnimationID - 1
    float readyAnimationTime = 1.0f;
    float heading = 0.0f;  // atan2(dx, dy) of end - start
    Vec3 acceleration{};   // unit(end - start) x 2 length / LaunchTime^2
    int32_t catapultEffectId = -1;
    int32_t launchEffectId = -1;
};

struct ArresterCableData : SystemData {
    int32_t cableId = 1;
    Vec3 startPosition{};
    Vec3 endPosition{};
};
