// The target editor's operations: adding a target where the camera looks at the ground, finding the
// target on the view line, turning, moving and retyping a target. Each sets the model's changed
// flag. Targets the editor adds are the area's own (they are not in the pool) and are freed with it.
#include <cmath>
#include <cstring>

#include "missions/core/target_area_model.h"
#include "missions/core/targets/target_internal.h"
#include "support/box.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

using namespace targets;

namespace {

// The view line reaches this far.
constexpr double kViewLineLength = 8000.0;

// The far end of the view line.
void viewLineEnd(const TargetFrameState& frame, double out[3]) {
    // Uses the camera state stored by the last tamDrawTargets, not a fresh reading.
    for (int k = 0; k < 3; ++k)
        out[k] =
            frame.cameraPosition[k] + kViewLineLength * static_cast<double>(frame.cameraOrientation[3 + k]);
}

// Where the view line meets the ground, nearest the camera; false when it stays clear.
bool viewGroundPoint(TerInterface* ter, const TargetFrameState& frame, double out[3]) {
    // out is written only on success, so callers must not use it after false.
    if (ter == nullptr || !finite3(frame.cameraPosition)) return false;
    double end[3];
    viewLineEnd(frame, end);
    if (!finite3(end)) return false;
    TerrainLineResult line{};
    ter->terIntersectLine(end, frame.cameraPosition, &line);
    if (line.clear != 0 || !finite3(line.point)) return false;
    std::memcpy(out, line.point, sizeof line.point);
    return true;
}

bool inPool(const RecordArray<TargetRecord>& pool, const TargetRecord* t) {
    // Tells pool records from those allocated by the editor by address alone; tamFreeAddedTargets
    // relies on it to decide what to free.
    return pool.count() > 0 && t >= pool.begin() && t < pool.end();
}

// The ground unit of a target whose type uses one, when it still exists.
GameObject* groundUnitOf(const TargetFlightServices& flight, const TargetRecord& t) {
    if (t.type == nullptr || !t.type->useLandfixture || t.groundObjectId == -1 || flight.obj == nullptr)
        return nullptr;
    // Looked up by id each time instead of through a stored pointer, since the unit may be gone by
    // now.
    return flight.obj->objGetObject(t.groundObjectId);
}

MotionState* motionOf(GameObject* object) {
    void* part = nullptr;
    // A null object, or one that leaves part untouched, gives null, so callers can chain this onto
    // groundUnitOf and test once.
    if (object != nullptr) object->getInterface(kInterfaceMotionState, &part);
    return static_cast<MotionState*>(part);
}

}  // namespace

TargetHandle TargetAreaModel::tamFindTargetInView() {
    double end[3];
    viewLineEnd(frame, end);
    return tamFindTargetOnSegment(end, frame.cameraPosition);
}

// Adds an intact target to the area nearest the ground point. The checks and both allocations come
// before any change to the area, so a failure leaves it as it was.
void TargetAreaModel::tamAddTargetAtViewPoint(int32_t typeIndex, float heading) {
    TargetTypeRecord* type = types.record(typeIndex);
    double point[3];
    if (type == nullptr || !std::isfinite(heading) || !viewGroundPoint(terrain, frame, point)) return;
    const int32_t areaIndex = tamFindNearestArea(point, 0xFFFFFF);
    TargetAreaRecord* area = areas.record(areaIndex);
    if (area == nullptr) return;
    // The limit comes from the handles, which could not name a further target.
    if (area->targets.count >= kMaxTargetsPerArea) {
        dbgPrint("...%s holds %d targets: no more can be named", area->name, area->targets.count);
        return;
    }
    const int32_t n = area->targets.count;
    // The list grows by one slot per added target, so a new array is made, filled and swapped in.
    auto* items = static_cast<TargetRecord**>(modAlloc(sizeof(TargetRecord*) * static_cast<size_t>(n + 1)));
    auto* target = static_cast<TargetRecord*>(modAlloc(sizeof(TargetRecord)));
    if (items == nullptr || target == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", n + 1);
        modFree(items);
        modFree(target);
        return;
    }
    // Zero means no damage, no model and the intact stage. The ids below need -1 instead, which
    // marks them as unused.
    std::memset(target, 0, sizeof *target);
    target->active = 1;
    target->type = type;
    target->x = static_cast<float>(point[0] - area->position[0]);
    target->y = static_cast<float>(point[1] - area->position[1]);
    target->heading = heading;
    target->indexInArea = n;
    target->groundObjectId = -1;
    target->effectHandle = -1;
    // An empty area may have no array at all, and memcpy must not be given a null source.
    if (n > 0) std::memcpy(items, area->targets.items, sizeof(TargetRecord*) * static_cast<size_t>(n));
    items[n] = target;
    modFree(area->targets.items);
    area->targets.items = items;
    area->targets.count = n + 1;
    if (area->targets.current < 0) area->targets.current = 0;
    // The area is drawn as far as its new target is seen.
    const float d = std::sqrt(target->x * target->x + target->y * target->y) + type->maxVisibleDist;
    if (d * d > area->drawDistanceSquared) area->drawDistanceSquared = d * d;
    // Cleared here and in tamSetTargetType, the two edits that change which types an area holds.
    frame.lastSamRadar = nullptr;
    // Comes last, when the record has its type, position and heading and is in the area's list.
    targetPlace(*target, area->position, area->bounds, area->alignment, 0, 0);
    changed = 1;
}

void TargetAreaModel::tamSetTargetHeading(TargetHandle handle, float heading) {
    const Named n = decode(*this, handle);
    if (n.area == nullptr) return;
    // Set as soon as the area is known, even if the target is missing or the heading is then
    // refused.
    changed = 1;
    if (n.target == nullptr || !std::isfinite(heading)) return;
    TargetRecord& t = *n.target;
    // Stored as well as applied, because targetUpdateShownModel turns the damaged and destroyed
    // models by it.
    t.heading = heading;
    if (t.type == nullptr) return;
    float rotation[9];
    headingRotation(heading, rotation);
    // A ground unit is turned through its motion state, a plain model through its instance.
    if (t.type->useLandfixture) {
        if (MotionState* motion = motionOf(groundUnitOf(flight, t))) {
            Matrix3 m;
            std::memcpy(&m, rotation, sizeof m);
            motion->setOrientationMatrix(&m);
        }
    } else if (t.modelInstance != nullptr) {
        t.modelInstance->modelSetRotation(rotation);
    }
}

void TargetAreaModel::tamMoveTargetToViewPoint(TargetHandle handle) {
    const Named n = decode(*this, handle);
    double point[3];
    // Without a ground point nothing changes, not even the changed flag.
    if (n.area == nullptr || !viewGroundPoint(terrain, frame, point)) return;
    changed = 1;
    if (n.target == nullptr) return;
    TargetRecord& t = *n.target;
    const float x = static_cast<float>(point[0] - n.area->position[0]);
    const float y = static_cast<float>(point[1] - n.area->position[1]);
    const float z = terrain != nullptr ? terrain->terGetSurfaceHeight(point[0], point[1]) : 0.0f;
    // The box moves by the difference between new and old position, so this must run before t.x,
    // t.y and t.z are overwritten. Going from x = 10 to x = 25 shifts it by 15.
    boxTranslate(t.box, Vec3{x - t.x, y - t.y, z - t.z});
    t.x = x;
    t.y = y;
    t.z = z;
    // The area's bounds only grow: the place the target has left stays inside them.
    boxUnion(n.area->bounds, t.box);
    // Null for a plain model, which needs no more than the new coordinates because targetDraw
    // reads them each frame.
    if (MotionState* motion = motionOf(groundUnitOf(flight, t))) {
        const DVec3 p{point[0], point[1], static_cast<double>(z)};
        motion->setPosition(&p);
    }
}

void TargetAreaModel::tamSetTargetType(TargetHandle handle, int32_t typeIndex) {
    const Named n = decode(*this, handle);
    if (n.area == nullptr) return;
    changed = 1;
    if (n.target == nullptr) return;
    TargetRecord& t = *n.target;
    if (t.modelInstance != nullptr && flight.gfx != nullptr)
        flight.gfx->gfxDeleteModelInstance(&t.modelInstance);
    // Cleared even when no graphics service was there to delete it, so the old type's model is not
    // drawn under the new type.
    t.modelInstance = nullptr;
    t.groundObject = nullptr;
    // An unknown index leaves the type null; drawing and damage then skip the target.
    t.type = types.record(typeIndex);
    frame.lastSamRadar = nullptr;
    targetPlace(t, n.area->position, n.area->bounds, n.area->alignment, 0, 0);
}

// Must run while the pool and the areas' lists still exist, since it compares addresses with the
// one and walks the other.
void TargetAreaModel::tamFreeAddedTargets() {
    for (TargetAreaRecord* a = areas.begin(); a != areas.end(); ++a)
        for (int32_t k = 0; k < a->targets.count; ++k) {
            TargetRecord* t = a->targets.items[k];
            if (t == nullptr || inPool(pool, t)) continue;
            modFree(t);
            // The slot is emptied but the count stays, so a second call finds null and skips it,
            // and handles of the other targets keep their index.
            a->targets.items[k] = nullptr;
        }
}
