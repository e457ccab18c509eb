// The theatre model: mission control's picture of the ground war. Target types, target areas
// (towns, airfields, bases, sites), the targets placed in them (one pool, area after area), the
// airfields, the ground routes and the front line. The theatre reader fills it; the ground-target
// code works on it during a flight; the campaign and the mission screens call it between flights.
//
// Every accessor checks its index or handle and answers its default (none, 0 or -1) without a
// message. An accessor that returns a record makes its index the array's current one.
#pragma once

#include <cstdint>

#include "missions/core/target_records.h"
#include "missions/core/targets/target_services.h"
#include "support/list.h"
#include "support/record_array.h"

class TerInterface;

// The state a campaign keeps to undo what a flight changed.
struct AreaStateEntry {
    int32_t active;
    int32_t alignment;
    int32_t age;
};
struct TargetStateEntry {
    int16_t active;
    int16_t detection;
    int16_t damage;
    int16_t repairProgress;
};
struct TargetModelSnapshot {
    RecordArray<AreaStateEntry> areas;
    RecordArray<TargetStateEntry> targets;
};

class TargetAreaModel {
public:
    TargetAreaModel() = default;
    ~TargetAreaModel() { tamFreeAll(); }
    TargetAreaModel(const TargetAreaModel&) = delete;
    TargetAreaModel& operator=(const TargetAreaModel&) = delete;

    // Loads the theatre of that name from the files the terrain list names for the terrain of that
    // name, which becomes the current terrain; nothing happens when it is the theatre already loaded
    // (any letter case). Another theatre is released first. Without a terrain of that name (or
    // without the terrain engine) nothing is loaded: 0 and a log line. 1 when the files were read
    // (a missing file reads as an empty one).
    int tamLoadTheater(const char* name);
    // Empties the model: routes, areas with their targets and airfields, types, front line, name.
    void tamReleaseTheater();

    // Frees the airfield, pool, area, type and route arrays (with each area's target list and each
    // route's points) and both point lists.
    void tamFreeAll();
    // An area's target list of n empty references (the old one freed); 0 without memory or for n
    // outside 1..16384 (the list then stays empty).
    int areaTargetsAllocate(TargetAreaRecord& area, int32_t n);

    // Areas.
    TargetAreaRecord* tamGetArea(int32_t area);
    int32_t tamGetAreaCount() const { return areas.count(); }
    // The first area named so (without regard to case), the current area tried first; -1 if none or
    // for an empty name.
    int32_t tamFindArea(const char* name);
    int32_t tamIsAreaActive(int32_t area);
    int32_t tamGetAreaAlignment(int32_t area);
    // Replaces the area's side bits (FRIENDLY, ENEMY, NEUTRAL) with the given ones.
    void tamSetAreaAlignment(int32_t area, int32_t alignment);
    int32_t tamGetAreaLocation(int32_t area);
    // 1 and the centre (x, y); 0 (out untouched) when out of range.
    int tamGetAreaPosition(int32_t area, double out[2]);
    AirfieldRecord* tamGetAreaAirfield(int32_t area);
    int32_t tamIsCarrierStation(int32_t area);
    int32_t tamGetAreaAge(int32_t area);
    void tamClearAreaAge(int32_t area);
    int32_t tamGetAreaAirDefenceCount(int32_t area);

    // Target types.
    int32_t tamGetTargetTypeCount() const { return types.count(); }
    TargetTypeRecord* tamGetTargetType(int32_t index);

    // Targets by handle.
    TargetRecord* tamGetTargetRecord(TargetHandle handle);
    // The index of the target's type in the type array; -1 when the handle or the type is invalid.
    int32_t tamGetTargetTypeIndex(TargetHandle handle);
    int32_t tamGetTargetAlignment(TargetHandle handle);
    void tamMarkMissionTarget(TargetHandle handle);
    void tamClearMissionTargets();
    int32_t tamGetTargetValue(TargetHandle handle);

    // Airfields.
    int32_t tamGetAirfieldCount() const { return airfields.count(); }
    AirfieldRecord* tamGetAirfieldRecord(int32_t index);
    int32_t tamGetAirfieldArea(int32_t index);
    int32_t tamFindAirfieldOfArea(int32_t area);
    void tamMarkAllAirfields();
    // The runway in use of every active area's airfield for the wind (radians, the direction the wind
    // blows toward).
    void tamChooseRunways(float windDirection);
    // The nearest other area (whole kilometres between centres, the first of equals) that holds no
    // runway target, active or not; -1 when none.
    int32_t tamFindParentArea(int32_t area);

    // Rebuilds one area's counts of known SAM sites, known AAA and live air defences, and its
    // feature mask, from its active, typed targets below 100 damage.
    void areaRecount(TargetAreaRecord& area);
    void tamRecountAll();

    // Snapshots: a new one replaces (and frees) the one *out refers to; 1, or 0 without memory
    // (*out then none).
    int tamCreateCopy(TargetModelSnapshot** out);
    // Writes a snapshot back and recounts every area: 1. A snapshot of another theatre (a different
    // area or target count) is refused: 0, nothing changed.
    int tamCopyFrom(const TargetModelSnapshot* snapshot);

    // Ground targets in a flight (missions/core/targets/): queries, damage, placement and drawing.
    // Positions are world x, y, z; handles that name nothing give the operation's default.
    const char* tamGetTargetName(TargetHandle handle);
    // 1 and the world position of an active, typed target below 100 damage; 0 otherwise, with out x,
    // y the area centre when the area is valid (untouched for -1 or an invalid area).
    int tamGetTargetPosition(TargetHandle handle, double out[3]);
    int tamGetTargetPositionB(TargetHandle handle, double out[2]);
    float tamGetTargetMaxVisibleDist(TargetHandle handle);
    float tamGetTargetRadius(TargetHandle handle);
    float tamGetTargetHeading(TargetHandle handle);
    int tamIsAirDefenceTarget(TargetHandle handle);
    // The area's Name; without ownName an airfield with a parent area gives the parent's (one step).
    const char* tamGetAreaName(int32_t area, int32_t ownName);
    const char* tamGetAreaNameAt(const double position[3], int32_t ownName);
    // The area (alignment sharing a bit with the mask) whose centre is nearest in x, y; -1 if none.
    int32_t tamFindNearestArea(const double position[3], int32_t alignmentMask);
    int32_t tamGetAreaDistanceKm(int32_t a, int32_t b);
    int32_t tamFindAirfieldAreaAt(const double position[3]);
    float tamGetRunwayHeadingAt(const double position[3]);
    // Hit tests of the live, collidable plain-model targets of the active areas.
    TargetHandle tamFindTargetUnder(const double position[3], int32_t areaOnly);
    TargetHandle tamFindTargetAt(const double position[3], int32_t areaOnly);
    // The segment traced from b towards a; hit gets the hit point (the last area centre on a miss).
    TargetHandle tamIntersectTargets(const double a[3], const double b[3], double hit[3]);
    TargetHandle tamFindTargetOnSegment(const double a[3], const double b[3]);
    TargetHandle tamFindNearestTarget(uint32_t kindMask, const double position[3], double out[3]);
    int32_t tamCountAreaTargets(int32_t area, uint32_t kindMask);
    ObjectHandle tamGetAreaTargetObject(int32_t area, uint32_t kindMask, int32_t n);
    TargetHandle tamFindTargetOfObject(ObjectHandle object);
    TargetHandle tamFindAreaTargetOfObject(ObjectHandle object, int32_t area);
    // The target editor, at the point of the ground the camera looks at.
    void tamAddTargetAtViewPoint(int32_t typeIndex, float heading);
    TargetHandle tamFindTargetInView();
    void tamSetTargetHeading(TargetHandle handle, float heading);
    void tamMoveTargetToViewPoint(TargetHandle handle);
    void tamSetTargetType(TargetHandle handle, int32_t typeIndex);
    // Frees the targets the editor added to the areas' lists (they are not in the pool).
    void tamFreeAddedTargets();

    // Damage of plain-model targets; kills and runway hits go to the mission's event log.
    void tamDamageTarget(TargetHandle handle, float energy, ObjectHandle attacker, int32_t weaponValue);
    void tamHitTargets(TargetHandle handle, const double position[3], float energy, float reachSquared,
                       ObjectHandle attacker, int32_t weaponValue, int32_t warheadKind);
    // 0 none, 1 light (1..49), 2 heavy (50..99), 4 destroyed.
    int32_t tamGetTargetDamageLevel(TargetHandle handle);
    int targetApplyEnergy(TargetRecord& target, float energy);
    int targetApplyBlast(TargetRecord& target, const float p[3], float energy, float reachSquared,
                         int32_t warheadKind);
    void targetDestroy(TargetRecord& target);
    void targetUpdateShownModel(TargetRecord& target);

    // Placement and drawing (the flight services must be set).
    void tamLoadFlightResources();
    void tamReleaseFlightResources();
    void areaPlaceTargets(TargetAreaRecord& area, int32_t plainModels, int32_t noObjects);
    void targetPlace(TargetRecord& target, const double centre[2], Box3& bounds, int32_t alignment,
                     int32_t plainModels, int32_t noObjects);
    void targetSetupInstance(TargetRecord& target, ModelObject* instance, const float rotation[9]);
    void targetTakeBox(TargetRecord& target);
    void tamDrawTargets();
    void areaDrawTargets(TargetAreaRecord& area, float dt);
    void targetDraw(TargetRecord& target, float dx, float dy, float dt);
    void areaReleaseInstances(TargetAreaRecord& area);

    char theatreName[260] = {};
    char theatreFolder[260] = {};
    int32_t currentYear = 0;
    List frontLine;  // PlanarPoint*
    int32_t frontShowFrom = 0;
    int32_t frontShowUntil = 0;
    List frontLineSnapshot;  // PlanarPoint*
    int32_t snapshotShowFrom = 0;
    int32_t snapshotShowUntil = 0;
    int32_t plainModelsForNonMissionTargets = 0;
    int32_t noGroundObjects = 0;
    int32_t groundObjectsMaySleep = 1;
    float lastFrameTime = 0.0f;
    RecordArray<RouteRecord> routes;
    TargetAreaRecord* friendlyBase = nullptr;
    TargetAreaRecord* enemyBase = nullptr;
    RecordArray<TargetTypeRecord> types;
    RecordArray<TargetAreaRecord> areas;
    RecordArray<TargetRecord> pool;
    RecordArray<AirfieldRecord> airfields;
    float distanceScale = 1.0f;
    int32_t changed = 0;
    // The target file as loaded (absolute), where a changed theatre is written back at its release.
    char targetFilePath[512] = {};
    // The terrain engine that names the theatre's files; set by the mission-control object.
    TerInterface* terrain = nullptr;
    TargetFlightServices flight;
    TargetFrameState frame;
};

// x, y of the target turned by a about the area centre; heading + a.
void targetRotateAboutArea(TargetRecord& target, float a);

// Frees both arrays of a snapshot; tamDestroySnapshot also frees the snapshot and clears the
// reference.
void tamFreeSnapshot(TargetModelSnapshot* snapshot);
void tamDestroySnapshot(TargetModelSnapshot** snapshot);
