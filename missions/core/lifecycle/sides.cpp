// Sides and relations: alignment masks of the object flags FRIENDLY, ENEMY and NEUTRAL (looked up
// when the module starts), read from objects and nations and compared. Relations are 1 same side,
// 2 undetermined (a neutral side involved, or something missing), 0 hostile. The operations that
// take objects or handles call the comparisons through the object, so that a mode's override of
// them is used.
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"

namespace {

constexpr int32_t kSameSide = 1;
constexpr int32_t kHostile = 0;
constexpr int32_t kUndetermined = 2;

int32_t side(ObjectFlags bits) { return static_cast<int32_t>(bits); }

}  // namespace

int32_t MissionControlBase::msnGetPlayerAlignment() { return playerAlignment; }

int32_t MissionControlBase::msnGetObjectAlignment(GameObject* object) {
    const MissionModuleValues& v = missionModule();
    if (object == nullptr) return side(v.neutral);
    const ObjectFlags flags = object->getObjectFlags();
    if (flags & v.enemy) return side(v.enemy);
    if (flags & v.friendly) return side(v.friendly);
    return side(v.neutral);
}

int32_t MissionControlBase::msnGetObjectAlignmentOrNeutral(GameObject* object) {
    return msnGetObjectAlignment(object) | side(missionModule().neutral);
}

int32_t MissionControlBase::msnGetOpposingAlignment(int32_t alignment) {
    const MissionModuleValues& v = missionModule();
    return (alignment & side(v.enemy)) != 0 ? side(v.friendly) : side(v.enemy);
}

int32_t MissionControlBase::msnGetObjectEnemyAlignment(GameObject* object) {
    const MissionModuleValues& v = missionModule();
    if (object == nullptr) return side(v.enemy);
    return (object->getObjectFlags() & v.enemy) != 0 ? side(v.friendly) : side(v.enemy);
}

int32_t MissionControlBase::msnCompareAlignments(int32_t a, int32_t b) {
    const MissionModuleValues& v = missionModule();
    const int32_t all = side(v.allSides);
    const int32_t sa = a & all, sb = b & all;
    if (sa == sb) return kSameSide;
    if (((sa | sb) & side(v.neutral)) != 0) return kUndetermined;
    return kHostile;
}

namespace {

GameObject* objectOf(ObjInterface* obj, ObjectHandle handle) {
    void* object = nullptr;
    if (obj != nullptr) obj->objGetObjectInterface(handle, kInterfaceGameObject, &object);
    return static_cast<GameObject*>(object);
}

}  // namespace

int32_t MissionControlBase::msnGetObjectIdRelationToPlayer(ObjectHandle handle) {
    return msnGetRelationToPlayer(objectOf(obj, handle));
}

int32_t MissionControlBase::msnGetRelationToPlayer(GameObject* object) {
    if (object == nullptr) return kUndetermined;
    return msnCompareAlignments(msnGetPlayerAlignment(), side(object->getObjectFlags()));
}

int32_t MissionControlBase::msnGetObjectIdRelation(ObjectHandle a, ObjectHandle b) {
    return msnGetObjectRelation(objectOf(obj, a), objectOf(obj, b));
}

int32_t MissionControlBase::msnGetObjectRelation(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) return kUndetermined;
    return msnCompareAlignments(side(a->getObjectFlags()), side(b->getObjectFlags()));
}

int32_t MissionControlBase::msnGetNationAlignment(const char* name) {
    const NationRecord* nation = nations.nationListGetById(nations.nationListFindId(name));
    return nation != nullptr ? nation->alignment : side(missionModule().neutral);
}

// Unlike the comparison of two masks, the whole masks are compared.
int32_t MissionControlBase::msnGetNationRelation(const char* name, int32_t alignment) {
    const NationRecord* nation = nations.nationListGetById(nations.nationListFindId(name));
    if (nation == nullptr) return kUndetermined;
    if (nation->alignment == alignment) return kSameSide;
    if (((nation->alignment | alignment) & side(missionModule().neutral)) != 0) return kUndetermined;
    return kHostile;
}
