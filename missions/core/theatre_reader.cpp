/*
 * Fills the records of a TargetAreaModel from ini sections. The order of calls matters: types have
 * to be in model.types before areas are read, because readTarget links a target to its type by
 * name, and areas have to be findable before routes, whose two ends are looked up by name.
 * readTargetArea takes targets and airfields from arrays of the model by moving each array's
 * current index, so that index is state carried from one area to the next. An area's reference
 * array and airfield contents are released by areaFree, the points of the routes by freeRoutes.
 */
#include "missions/core/theatre_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "missions/core/airfield_reader.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/module_values.h"
#include "missions/core/reader_values.h"
#include "missions/core/target_area_model.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/obj.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

namespace {

// One target's damage points stand for this much energy.
constexpr float kDamageEnergy = 4.2e7f;

// The kinds that start a new runway frame in readTargetArea; a target of another kind leaves the
// current runway and its heading as they are.
bool isRunwayKind(int32_t kind) {
    return kind == kKindLargeRunway || kind == kKindMediumRunway || kind == kKindSmallRunway;
}

// A name longer than its field is cut; a cut that ends in blanks drops them (spaces, tabs, vertical
// tabs and form feeds: those the file reader trims), as a value read from a file never ends in one (a
// name written back then reads back the same).
void readName(IniFile& ini, const char* section, const char* key, char* out, int size) {
    ini.iniGetString(section, key, "", out, size);
    // In a field of 4 bytes "AB CD" is cut to "AB " and ends as "AB". strchr also matches a
    // string's terminating zero, but n stays within strlen, so out[n - 1] is not zero when tested.
    for (size_t n = std::strlen(out); n > 0 && std::strchr(" \t\v\f", out[n - 1]) != nullptr; --n)
        out[n - 1] = 0;
}

}  // namespace

// Fields of a branch not taken are left as the record held them: a land fixture gets no damage,
// armour, billboard or effect values here, and a type that is not collidable gets no mesh name.
// The record should therefore arrive cleared.
void readTargetType(IniFile& ini, const char* section, TargetTypeRecord& type, float distanceScale) {
    readName(ini, section, "Name", type.name, sizeof type.name);
    readName(ini, section, "FullName", type.fullName, sizeof type.fullName);
    readName(ini, section, "ModelName", type.modelName, sizeof type.modelName);
    type.kind = static_cast<int16_t>(iniGetTargetKind(&ini, section, "TargetType"));
    type.activeYear = static_cast<int16_t>(ini.iniGetInt(section, "ActiveYear", 0));
    type.targetValue = ini.iniGetInt(section, "TargetValue", 0);
    type.useLandfixture = static_cast<int16_t>(ini.iniGetBool(section, "UseLandfixture", 0));
    // Models and effects are read by name alone here; -1 marks their indices as not yet set.
    type.model = type.damagedModel = type.destroyedModel = -1;
    type.destroyedEffect = type.secondaryEffect = type.effect = -1;
    // LandfixtureType names a type of the ground type list of the static ground module.
    type.groundObjectType = -1;
    // Without the static ground module there is no list to search, and the type stays at -1.
    if (type.useLandfixture && missionModule().groundTypes != nullptr) {
        char groundType[64];
        readName(ini, section, "LandfixtureType", groundType, sizeof groundType);
        type.groundObjectType = missionModule().groundTypes->findType(groundType);
    }
    type.animation = -1;
    if (!type.useLandfixture) {
        float damagePoint = readFiniteFloat(ini, section, "DamagePoint", 1.0f);
        // Zero or less would make the division below infinite or the factor negative, so 1 takes
        // its place.
        if (damagePoint <= 0.0f) {
            dbgPrint("...%s DamagePoint %g is not above 0, 1 used", section,
                     static_cast<double>(damagePoint));
            damagePoint = 1.0f;
        }
        // Kept as a reciprocal, so that energy times the factor gives the share of the damage
        // points used up. DamagePoint 2 gives 1 / 8.4e7, and 8.4e7 of energy then comes to 1.
        type.damageFactor = 1.0f / (damagePoint * kDamageEnergy);
        type.armorValue = readFiniteFloat(ini, section, "ArmorValue", 0.0f);
        type.armorType = static_cast<int16_t>(ini.iniGetInt(section, "ArmorType", 0));
        readName(ini, section, "DamagedModel", type.damagedModelName, sizeof type.damagedModelName);
        readName(ini, section, "DestroyedModel", type.destroyedModelName, sizeof type.destroyedModelName);
        readName(ini, section, "DestroyedEffect", type.destroyedEffectName, sizeof type.destroyedEffectName);
        type.secondaryChance = static_cast<int16_t>(ini.iniGetInt(section, "SecondaryChance", 0));
        if (type.secondaryChance > 0)
            readName(ini, section, "SecondaryEffect", type.secondaryEffectName,
                     sizeof type.secondaryEffectName);
        type.billboard = static_cast<int16_t>(ini.iniGetBool(section, "Billboard", 0));
        // The file counts animations from 1: AnimationID 1 becomes 0, and a missing key or 0
        // becomes -1, which means no animation.
        type.animation = ini.iniGetInt(section, "AnimationID", 0) - 1;
        if (type.animation != -1) {
            const float time = ini.iniGetFloat(section, "AnimationTime", 1.0f);
            // This key is read without the finite check, so NaN is caught here along with times
            // too near zero to divide by; both switch the animation off. A time of 4 gives a rate
            // of 0.25.
            if (std::isnan(time) || std::fabs(time) <= 1.1920929e-7f) {
                type.animationRate = 0.0f;
                type.animation = -1;
            } else {
                type.animationRate = 1.0f / time;
            }
        }
        readName(ini, section, "Effect", type.effectName, sizeof type.effectName);
        const Vec3 offset = readFiniteVec3(ini, section, "EffectOffset");
        type.effectOffset[0] = offset.x;
        type.effectOffset[1] = offset.y;
        type.effectOffset[2] = offset.z;
    }
    type.repairRate = readFiniteFloat(ini, section, "RepairRate", 0.0f);
    type.startDetectChance = static_cast<int16_t>(ini.iniGetInt(section, "StartDetectChance", 0));
    type.startIdentifiedChance = static_cast<int16_t>(ini.iniGetInt(section, "StartIdentifiedChance", 0));
    type.increaseDetectChance = static_cast<int16_t>(ini.iniGetInt(section, "IncreaseDetectChanceKey", 0));
    // Scaled once here; readTargetArea adds the value to a target's distance without scaling it
    // again.
    type.maxVisibleDist = readFiniteFloat(ini, section, "MaxVisibleDist", 0.0f) * distanceScale;
    type.zBufferOffset = truncToInt16(readFiniteFloat(ini, section, "ZBufferOffset", 0.0f));
    type.flatObject = static_cast<int16_t>(ini.iniGetBool(section, "FlatObject", 0));
    // A flat object is not collidable whatever its Collidable key says; for the others a missing
    // key means collidable.
    type.collidable = type.flatObject ? 0 : static_cast<int16_t>(ini.iniGetBool(section, "Collidable", 1));
    if (type.collidable == 1)
        readName(ini, section, "CollisionMesh", type.collisionMeshName, sizeof type.collisionMeshName);
    type.collisionTriangles = nullptr;
}

// Joins the prefix to each key name, as in "Target[003].Offset". If no type has the name, it
// returns with a null type and leaves position, heading and years untouched, so callers must test
// target.type before using them.
void readTarget(const TargetAreaModel& model, TargetRecord& target, IniFile& ini, const char* section,
                const char* prefix) {
    char key[64];
    char typeName[260];
    std::snprintf(key, sizeof key, "%sType", prefix);
    ini.iniGetString(section, key, "", typeName, sizeof typeName);
    target.type = nullptr;
    // The first type with the name wins if two share it. The target keeps a pointer into
    // model.types, so that array has to stay in place as long as its targets are in use.
    for (TargetTypeRecord* type = model.types.begin(); type != model.types.end(); ++type) {
        if (strEqual(type->name, typeName, 0)) {
            target.type = type;
            break;
        }
    }
    if (target.type == nullptr) return;
    std::snprintf(key, sizeof key, "%sOffset", prefix);
    readFiniteFloatPair(ini, section, key, target.x, target.y);
    std::snprintf(key, sizeof key, "%sHeading", prefix);
    // Degrees in the file, radians in the record: 90 becomes about 1.571.
    target.heading = readFiniteFloat(ini, section, key, 0.0f) * kDegreesToRadians;
    std::snprintf(key, sizeof key, "%sActiveYear", prefix);
    target.activeYear = static_cast<int16_t>(ini.iniGetInt(section, key, 0));
    std::snprintf(key, sizeof key, "%sInActiveYear", prefix);
    target.inactiveYear = static_cast<int16_t>(ini.iniGetInt(section, key, 0));
}

// The limit is applied before anything is read, which keeps indexInArea, at most count - 1, below
// kMaxTargetsPerArea.
int32_t countAreaTargets(IniFile& ini, const char* section) {
    const int32_t count = ini.iniCountKeys(section, "Target[%03d].Type");
    if (count <= kMaxTargetsPerArea) return count;
    dbgPrint("...%s has %d targets, the first %d are read", section, count, kMaxTargetsPerArea);
    return kMaxTargetsPerArea;
}

// Reads the area's keys first, then its targets in key order, then its airfield. The order of
// targets matters in an airfield area: each typed target after a runway is turned by the heading
// of the latest runway before it.
void readTargetArea(TargetAreaModel& model, TargetAreaRecord& area, IniFile& ini, const char* section,
                    float distanceScale) {
    // 1. The area's own keys.
    area.active = 0;
    area.alignment = 0;
    area.age = 0;
    readName(ini, section, "Name", area.name, sizeof area.name);
    readFiniteDoublePair(ini, section, "Position", area.position[0], area.position[1]);
    area.radius = readFiniteFloat(ini, section, "Radius", 0.0f);
    area.activeYear = ini.iniGetInt(section, "ActiveYear", 0);
    // Counted from 1 in the file: a missing key or 0 gives -1, no location.
    area.location = ini.iniGetInt(section, "Location", 0) - 1;
    area.carrierStation = static_cast<int16_t>(ini.iniGetBool(section, "CarrierStation", 0));
    char alignment[260];
    ini.iniGetString(section, "Alignment", "", alignment, sizeof alignment);
    ObjInterface* obj = moduleObjectManager();
    area.alignmentAsRead = obj != nullptr ? static_cast<int32_t>(obj->objGetStatusFlags(alignment)) : 0;
    area.featureMask = 0;
    area.knownSamSites = 0;
    area.knownAaa = 0;
    area.airfield = nullptr;

    // 2. The draw distance grows with the targets below.
    const float reach = distanceScale * area.radius;
    area.drawDistanceSquared = reach * reach;

    // 3, 4. The targets, from the pool in order.
    const int32_t count = countAreaTargets(ini, section);
    if (count < 1 || !model.areaTargetsAllocate(area, count)) return;
    const bool airfieldArea = ini.iniKeyExists(section, "AirfieldDataFile") != 0;
    TargetRecord* runway = nullptr;
    float runwayHeading = 0.0f;
    char prefix[32];
    int32_t placed = 0;
    for (int32_t t = 1; t <= count; ++t) {
        TargetRecord* target = model.pool.current();
        if (target == nullptr) break;  // the pool was counted from the same keys; it cannot run short
        // Moves on to the next pool record, or to -1 after the last one. The index is not reset
        // here, so the next area goes on where this one stopped.
        if (model.pool.currentIndex() < model.pool.count() - 1)
            model.pool.setCurrentIndex(model.pool.currentIndex() + 1);
        else
            model.pool.setCurrentIndex(-1);
        std::snprintf(prefix, sizeof prefix, "Target[%03d].", t);
        readTarget(model, *target, ini, section, prefix);
        // An untyped target keeps its zeros: nothing uses it.
        if (runway != nullptr && target->type != nullptr) targetRotateAboutArea(*target, runwayHeading);
        area.targets.items[placed++] = target;
        target->indexInArea = t - 1;
        // Measured after the turn, in the area frame. For a target at (3000, 4000) d is 5000; with
        // a visible distance of 1000 the draw reach becomes at least 6000 and the radius at least
        // 5000.
        const float d = std::sqrt(target->x * target->x + target->y * target->y);
        const float visible = target->type != nullptr ? target->type->maxVisibleDist : 0.0f;
        const float drawReach = d + visible;
        if (drawReach * drawReach > area.drawDistanceSquared)
            area.drawDistanceSquared = drawReach * drawReach;
        if (d > area.radius) area.radius = d;
        // Tested after the turn, so a runway is not turned by its own heading, and a second runway
        // is still turned by the first one's before its own takes over.
        if (airfieldArea && target->type != nullptr && isRunwayKind(target->type->kind)) {
            runway = target;
            runwayHeading = target->heading;
        }
    }
    // The number of slots filled, not the number of keys, so that no unfilled reference is counted
    // if the loop stopped early.
    area.targets.count = placed;

    // 5. An airfield area with a runway target gets the next airfield record.
    if (runway == nullptr) return;
    AirfieldRecord* airfield = model.airfields.current();
    if (airfield == nullptr) return;
    if (model.airfields.currentIndex() < model.airfields.count() - 1)
        model.airfields.setCurrentIndex(model.airfields.currentIndex() + 1);
    else
        model.airfields.setCurrentIndex(-1);
    area.airfield = airfield;
    readAirfield(*airfield, ini, section, runwayHeading);
    // A reference into the target pool, which the airfield does not own.
    airfield->runwayTarget = runway;
}

// Overwrites the positions pointer without freeing it, so earlier points must be gone already;
// readRoutes sees to that through freeRoutes.
void readRoute(TargetAreaModel& model, RouteRecord& route, IniFile& ini, const char* section) {
    route.routeType = iniGetRouteType(&ini, section, "RouteType");
    char name[260];
    ini.iniGetString(section, "StartArea", "", name, sizeof name);
    route.startArea = model.tamFindArea(name);
    ini.iniGetString(section, "EndArea", "", name, sizeof name);
    route.endArea = model.tamFindArea(name);
    route.positionCount = 0;
    route.currentPosition = -1;
    route.positions = nullptr;
    const int32_t count = ini.iniCountKeys(section, "RoutePosition[%03d]");
    // A line needs two ends. A route without them keeps no points, and both its areas become -1
    // even if their names were found.
    if (count < 2) {
        dbgPrint("%s only has %d positions!", section, count);
        route.startArea = -1;
        route.endArea = -1;
        return;
    }
    auto* points = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint) * static_cast<size_t>(count)));
    if (points == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", count);
        route.startArea = -1;
        route.endArea = -1;
        return;
    }
    char key[32];
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "RoutePosition[%03d]", i + 1);
        readFiniteDoublePair(ini, section, key, points[i].x, points[i].y);
    }
    // Attached once all points are filled; until then the route reads as empty.
    route.positions = points;
    route.positionCount = count;
    route.currentPosition = 0;
}

// Old routes go first, so a movement file without Route sections leaves the model with none.
void readRoutes(TargetAreaModel& model, IniFile& ini) {
    freeRoutes(model);
    const int32_t count = ini.iniCountSections("Route%03d");
    if (count < 1) return;
    model.routes.blockArrayAlloc(count);
    char section[32];
    // Bounded by the array's own count rather than by the number of sections, so only records the
    // array reports are written.
    for (int32_t i = 0; i < model.routes.count(); ++i) {
        std::snprintf(section, sizeof section, "Route%03d", i + 1);
        readRoute(model, *model.routes.record(i), ini, section);
    }
}

// The points hang from the records, so they must be freed before the block array that holds the
// only pointers to them.
void freeRoutes(TargetAreaModel& model) {
    for (RouteRecord* r = model.routes.begin(); r != model.routes.end(); ++r) {
        modFree(r->positions);
        r->positions = nullptr;
        r->positionCount = 0;
    }
    model.routes.blockArrayFree();
}

// The targets stay in the model's pool and the airfield record in its array; only the references
// and the airfield's contents go. Both pointers are cleared so that the area does not refer to
// freed memory.
void areaFree(TargetAreaRecord& area) {
    modFree(area.targets.items);
    area.targets = TargetRefArray{-1, 0, nullptr};
    if (area.airfield != nullptr) airfieldFree(*area.airfield);
    area.airfield = nullptr;
}
