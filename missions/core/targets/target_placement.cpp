// The ground targets at flight load and unload: the target types' models, effects and collision
// triangles, every area's targets placed (a model instance, or a ground unit through the mission
// control for the types that use one and for air defences with a ground type of their side), the
// airfields' models and lights, and their release.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "missions/core/airfield_drawing.h"
#include "missions/core/airfield_gfx.h"
#include "missions/core/module_values.h"
#include "missions/core/target_area_model.h"
#include "missions/core/targets/target_internal.h"
#include "support/box.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/ter.h"
#include "support/material.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"
#include "support/vector_math.h"

using namespace targets;

namespace {

// The ground roles of the air defences.
constexpr int32_t kRoleMobileAaa = 6;
constexpr int32_t kRoleStaticAaa = 7;
constexpr int32_t kRoleStaticSam = 9;
constexpr int32_t kRoleEwRadar = 10;
constexpr int32_t kRoleSamRadar = 11;
// The SAM launcher's order that makes it join a radar.
constexpr int32_t kJoinRadarCommand = 2;

// Returns -1 both without a graphics engine and for an empty name, so a caller needs only the one
// test for "no model". findEffect keeps the same convention for effects.
int32_t loadModel(GfxInterface* gfx, const char* name) {
    return gfx != nullptr && !strIsEmpty(name) ? gfx->gfxLoadModel(name, nullptr, 1) : -1;
}

int32_t findEffect(PtsInterface* pts, const char* name) {
    return pts != nullptr && !strIsEmpty(name) ? pts->ptsFindEffectType(name) : -1;
}

// The collision triangles of a model as the hit tests' quad list, in one block of the module; the
// graphics engine's list is given back. None when the model has no triangles.
QuadList* buildCollisionTriangles(GfxInterface* gfx, int32_t model) {
    ModelObject* source = gfx->gfxGetModel(model);
    TriangleList* triangles = source != nullptr ? source->modelBuildTriangleList() : nullptr;
    if (triangles == nullptr) return nullptr;
    QuadList* list = nullptr;
    const int32_t n = triangles->count;
    if (n > 0 && triangles->triangles != nullptr) {
        // The list header and its records share one allocation, so one modFree releases both. Ten
        // triangles need sizeof(QuadList) plus ten times sizeof(QuadRecord), with the records
        // starting right behind the header.
        void* block = modAlloc(sizeof(QuadList) + sizeof(QuadRecord) * static_cast<size_t>(n));
        if (block != nullptr) {
            auto* records = reinterpret_cast<QuadRecord*>(static_cast<char*>(block) + sizeof(QuadList));
            for (int32_t i = 0; i < n; ++i) {
                const TriangleRecord& t = triangles->triangles[i];
                QuadRecord& q = records[i];
                q.normal = Vec3{t.normal[0], t.normal[1], t.normal[2]};
                q.p0 = Vec3{t.p0[0], t.p0[1], t.p0[2]};
                q.p1 = Vec3{t.p1[0], t.p1[1], t.p1[2]};
                q.e1 = Vec3{t.e01[0], t.e01[1], t.e01[2]};
                q.e2 = Vec3{t.e02[0], t.e02[1], t.e02[2]};
                q.e3 = Vec3{t.e12[0], t.e12[1], t.e12[2]};
            }
            // Only the header is constructed in place; the records were already filled by
            // assignment. The header points into its own block, so the block can't be copied or
            // moved elsewhere as raw bytes.
            list = new (block) QuadList{n, records};
        } else {
            dbgPrint("Unable to allocate block memory of size %d!", n);
        }
    }
    // Every path past the null test comes through here, also a count of zero and a failed
    // allocation. The quad list holds copies, so it doesn't depend on the freed triangles.
    modFree(triangles);
    return list;
}

// All handles go to -1 before the early return, so a type that uses ground objects ends up with no
// models and targetPlace creates no instance for it. The old handles are overwritten without being
// unloaded, so tamReleaseFlightResources has to run before the types are loaded again.
void loadTypeResources(TargetTypeRecord& type, GfxInterface* gfx, PtsInterface* pts) {
    type.model = type.damagedModel = type.destroyedModel = -1;
    type.destroyedEffect = type.secondaryEffect = type.effect = -1;
    if (type.useLandfixture != 0) return;
    type.model = loadModel(gfx, type.modelName);
    if (type.model == -1 && !strIsEmpty(type.modelName))
        dbgPrint("...target type %s: model %s not loaded!", type.name, type.modelName);
    type.damagedModel = loadModel(gfx, type.damagedModelName);
    type.destroyedModel = loadModel(gfx, type.destroyedModelName);
    type.destroyedEffect = findEffect(pts, type.destroyedEffectName);
    // With a chance of zero the effect is not looked up and its handle stays -1.
    if (type.secondaryChance > 0) type.secondaryEffect = findEffect(pts, type.secondaryEffectName);
    type.effect = findEffect(pts, type.effectName);
    if (type.animation != -1) {
        // gfx needs no null test of its own here: type.model differs from -1 only when loadModel
        // had an engine to ask. An animation the model lacks is switched off, as is one whose
        // model failed to load.
        ModelObject* model = type.model != -1 ? gfx->gfxGetModel(type.model) : nullptr;
        if (model == nullptr || !model->modelHasAnimation(type.animation)) type.animation = -1;
    }
    // The mesh is loaded for its triangles only. Without a triangle list segmentHitsTarget settles
    // for the target's box.
    if (gfx != nullptr && !strIsEmpty(type.collisionMeshName)) {
        const int32_t mesh = gfx->gfxLoadModel(type.collisionMeshName, nullptr, 1);
        if (mesh != -1)
            type.collisionTriangles = buildCollisionTriangles(gfx, mesh);
        else
            dbgPrint("...target type %s: collision mesh %s not loaded!", type.name, type.collisionMeshName);
    }
}

void freeCollisionTriangles(TargetTypeRecord& type) {
    if (type.collisionTriangles == nullptr) return;
    // The list was built with placement new inside a module block, so its destructor is called by
    // hand and the memory goes back through modFree, never through delete. The records lie in the
    // same block and go with it. The null written afterwards makes a second call return at once.
    type.collisionTriangles->~QuadList();
    modFree(type.collisionTriangles);
    type.collisionTriangles = nullptr;
}

// Without terrain the ground counts as height 0.
float surfaceHeight(TerInterface* ter, double x, double y) {
    return ter != nullptr ? ter->terGetSurfaceHeight(x, y) : 0.0f;
}

// A ground unit type for an air defence of the side, -1 when none fits.
int32_t pickAirDefenceUnit(const TargetFlightServices& flight, int32_t kind, int32_t alignment) {
    if (flight.pickGroundUnit == nullptr) return -1;
    auto pick = [&](int32_t role) { return flight.pickGroundUnit(flight.pickContext, role, alignment, 0); };
    switch (kind) {
    case kKindEwRadar: return pick(kRoleEwRadar);
    case kKindSamRadar: return pick(kRoleSamRadar);
    case kKindSamLauncher: return pick(kRoleStaticSam);
    case kKindAaa: {
        // The static unit is picked first, and the 25 percent roll is made only when there is one.
        // With both kinds available about one gun in four becomes mobile; with no static unit the
        // mobile one is always tried; with no mobile unit the static one is used even if the roll
        // went the other way. Only when both are missing is the result -1.
        const int32_t fixed = pick(kRoleStaticAaa);
        if (fixed != -1 && !chancePercent(25)) return fixed;
        const int32_t mobile = pick(kRoleMobileAaa);
        return mobile != -1 ? mobile : fixed;
    }
    default: return -1;
    }
}

}  // namespace

// The result can point at the caller's local object, so it must not be kept longer than that
// object lives. Both callers in this file build the local binding on the stack and use the result
// within the same call.
AirfieldGraphics* targets::airfieldBinding(const TargetFlightServices& flight, GfxAirfieldGraphics& local) {
    if (flight.airfieldGraphics != nullptr) return flight.airfieldGraphics;
    return flight.gfx != nullptr ? &local : nullptr;
}

void TargetAreaModel::tamLoadFlightResources() {
    // The theatre folder is made current while the types load, and dirPop at the end restores the
    // caller's directory. An early return added in between would have to pop as well.
    dirPush();
    if (!strIsEmpty(theatreFolder)) pathChangeDirectory(theatreFolder);
    // Types come before areas because targetPlace creates its instances from the model handles
    // stored in the types.
    for (TargetTypeRecord* type = types.begin(); type != types.end(); ++type)
        loadTypeResources(*type, flight.gfx, flight.pts);
    int32_t placed = 0;
    for (TargetAreaRecord* area = areas.begin(); area != areas.end(); ++area) {
        areaPlaceTargets(*area, plainModelsForNonMissionTargets, noGroundObjects);
        for (int32_t k = 0; k < area->targets.count; ++k) {
            const TargetRecord* t = area->targets.items[k];
            // A target counts as placed when it got a model instance or a ground unit. Inactive
            // targets and those whose model is missing are left out.
            if (t != nullptr && (t->modelInstance != nullptr || t->groundObjectId != -1)) ++placed;
        }
    }
    dbgPrint("Theatre %s: %d targets placed in %d areas", theatreName, placed, areas.count());
    dirPop();
}

// Walks the targets in list order, and that order matters: neighbouring bridges form a run with
// one deck height, and a SAM launcher joins the radar placed before it. Both are carried from
// target to target in frame, which is reset here so that nothing leaks over from the previous
// area. The area's bounds are rebuilt from the boxes of the targets placed.
void TargetAreaModel::areaPlaceTargets(TargetAreaRecord& area, int32_t plainModels, int32_t noObjects) {
    boxClear(area.bounds);
    frame.lastSamRadar = nullptr;
    frame.bridgeRun = 0;
    frame.deckHeight = 0.0f;
    for (int32_t k = 0; k < area.targets.count; ++k) {
        TargetRecord* t = area.targets.items[k];
        if (t == nullptr) continue;
        if (t->type != nullptr && t->type->kind == kKindBridge) {
            const double x = area.position[0] + t->x, y = area.position[1] + t->y;
            // Over water the deck takes the surface height as it is. Over land it takes the mean
            // of grid and surface height: a grid height of 10 and a surface height of 20 give 15.
            float h = surfaceHeight(terrain, x, y);
            if (terrain != nullptr && !terrain->terIsWater(x, y))
                h = (terrain->terGetGridHeight(x, y) + h) * 0.5f;
            // The first bridge of a run sets the height and later ones can only raise it. Heights
            // of 12, 15 and 14 give decks of 12, 15 and 15. An inactive bridge still counts
            // towards the height although it isn't placed.
            if (!frame.bridgeRun || h > frame.deckHeight) {
                frame.deckHeight = h;
                frame.bridgeRun = 1;
            }
        } else {
            frame.bridgeRun = 0;
            frame.deckHeight = 0.0f;
        }
        // This has to follow the height step above, since targetPlace reads a bridge's z from
        // frame.deckHeight.
        if (t->active) targetPlace(*t, area.position, area.bounds, area.alignment, plainModels, noObjects);
        // Every bridge of one unbroken run lies at the run's highest deck; a box goes with its bridge.
        if (!frame.bridgeRun) continue;
        // Goes back over the run and brings earlier bridges up to the current deck; the first
        // entry that isn't a bridge ends the walk. With heights 12 and then 15, the first bridge
        // is lifted by 3 when the second is reached.
        for (int32_t j = k - 1; j >= 0; --j) {
            TargetRecord* before = area.targets.items[j];
            if (before == nullptr || before->type == nullptr || before->type->kind != kKindBridge) break;
            if (!before->active) continue;
            // The lift is taken before z is overwritten, because the box still stands at the old
            // height.
            const Vec3 lift{0.0f, 0.0f, frame.deckHeight - before->z};
            before->z = frame.deckHeight;
            if (before->modelInstance != nullptr && before->type->collidable) {
                boxTranslate(before->box, lift);
                // The bounds already include the box at its old height and only grow, so they may
                // reach lower than the lifted bridge.
                boxUnion(area.bounds, before->box);
            }
        }
    }
    if (area.airfield != nullptr) {
        GfxAirfieldGraphics local(flight.gfx);
        // The local binding lives until the end of this block, which covers the whole setup call.
        airfieldSetup(*area.airfield, surfaceHeight(terrain, area.position[0], area.position[1]),
                      airfieldBinding(flight, local));
    }
    area.groundObjectsAwake = 0;
}

// Resets the target's placement, then gives it either a ground unit or a plain model, never both.
// Once a ground type is chosen every path returns before the model part, so a unit that can't be
// created isn't replaced by a model. The caller must have set frame.deckHeight for a bridge, and
// bounds grows only for a live plain model.
void TargetAreaModel::targetPlace(TargetRecord& target, const double centre[2], Box3& bounds,
                                  int32_t alignment, int32_t plainModels, int32_t noObjects) {
    // 1. Nothing placed yet.
    target.modelInstance = nullptr;
    target.shownModel = 0;
    target.groundObjectId = -1;
    target.groundObject = nullptr;
    target.groundTypeName = nullptr;
    target.effectHandle = -1;
    target.animationPhase = randomFloat(1.0f);
    const TargetTypeRecord* type = target.type;
    if (type == nullptr) return;

    // 2, 3. The ground under it (a bridge's deck) and its flags.
    const double x = centre[0] + target.x, y = centre[1] + target.y;
    target.z = type->kind == kKindBridge ? frame.deckHeight : surfaceHeight(terrain, x, y);
    const MissionModuleValues& values = missionModule();
    // The alignment is merged in as bits, so its values have to be valid object flags.
    ObjectFlags flags = values.flags.ground | static_cast<ObjectFlags>(alignment);

    // 4. A ground unit: the type's own, or one of the side's for an air defence.
    int32_t g = -1;
    // The type's own unit is used for mission targets, or for all targets when plain models aren't
    // asked for. A type with useLandfixture set that fails this test and is no air defence ends up
    // with nothing placed, since loadTypeResources loaded no models for it.
    if (type->useLandfixture == 1 && type->groundObjectType != -1 &&
        (target.missionTarget || plainModels == 0))
        g = type->groundObjectType;
    else if (values.groundTypes != nullptr && targetKindIsAirDefence(type->kind)) {
        g = pickAirDefenceUnit(flight, type->kind, alignment);
        flags |= values.flags.targetable;
    }

    // 5. The ground unit, through mission control.
    if (g != -1) {
        // A destroyed target of this sort gets neither a unit nor a wreck model.
        if (noObjects || target.damage >= 100) return;
        GroundUnitCreateParams record;
        std::memset(&record, 0, sizeof record);
        record.head.position = DVec3{x, y, 0.0};
        record.head.heading = target.heading;
        // Mission targets start awake and all others asleep, which matches areaPlaceTargets
        // clearing groundObjectsAwake once the area is done.
        record.head.flags = flags | (target.missionTarget ? 0u : values.flags.asleep);
        record.groundType = g;
        record.placement = -1;
        const StandardObjectIds& ids = standardObjectIds();
        const ObjectHandle handle =
            flight.msn != nullptr
                ? flight.msn->msnCreateObject(ids.groundUnitType, ids.groundUnitGroup, &record)
                : -1;
        GameObject* object =
            handle != -1 && flight.obj != nullptr ? flight.obj->objGetObject(handle) : nullptr;
        // The target's fields are filled in only after the handle has led to an object, so on
        // failure they keep the empty state set in step 1.
        if (object == nullptr) return;
        // Launchers join the most recent radar, and any other unit breaks the group. In the order
        // radar, launcher, launcher, gun, launcher, the first two launchers join and the last one
        // finds no radar.
        if (type->kind == kKindSamRadar) {
            frame.lastSamRadar = object;
        } else if (type->kind == kKindSamLauncher) {
            if (frame.lastSamRadar != nullptr) {
                // Stays null when the object offers no order part, and the launcher is then placed
                // without joining.
                void* part = nullptr;
                object->getInterface(kInterfaceAIOrder, &part);
                if (part != nullptr)
                    static_cast<AIOrderPart*>(part)->executeCommand(kJoinRadarCommand, -1,
                                                                    frame.lastSamRadar);
            }
        } else {
            frame.lastSamRadar = nullptr;
        }
        target.groundObjectId = handle;
        target.groundObject = object;
        target.groundTypeName =
            values.groundTypes != nullptr ? values.groundTypes->getTypeFullName(g) : nullptr;
        return;
    }

    // 6. A plain model for the damage.
    frame.lastSamRadar = nullptr;
    float rotation[9];
    headingRotation(target.heading, rotation);
    boxClear(target.box);
    GfxInterface* gfx = flight.gfx;
    if (gfx == nullptr) return;
    // Damage of 100 or more shows the destroyed model, and the function returns before a box is
    // taken. The cleared box thus adds nothing to the area's bounds, in line with isHittable,
    // which turns such targets down.
    if (target.damage >= 100) {
        target.shownModel = 2;
        if (type->destroyedModel != -1)
            if (ModelObject* instance = gfx->gfxCreateModelInstance(type->destroyedModel))
                targetSetupInstance(target, instance, rotation);
        return;
    }
    int32_t model = type->model;
    // Damage from 1 to 99 sets shownModel to 1 even when the type has no damaged model and the
    // intact one is drawn instead.
    if (target.damage > 0) {
        target.shownModel = 1;
        if (type->damagedModel != -1) model = type->damagedModel;
    }
    ModelObject* instance = model != -1 ? gfx->gfxCreateModelInstance(model) : nullptr;
    if (instance == nullptr) return;
    // The order is fixed: targetTakeBox reads the instance and rotation set here, and the union
    // needs the finished box.
    targetSetupInstance(target, instance, rotation);
    targetTakeBox(target);
    boxUnion(bounds, target.box);
}

void TargetAreaModel::targetSetupInstance(TargetRecord& target, ModelObject* instance,
                                          const float rotation[9]) {
    // Sets shadow, rotation and materials but no position, which is why targetTakeBox adds the
    // target's offset itself.
    instance->modelSetCastShadow(missionModule().shadows);
    instance->modelSetRotation(rotation);
    // The type's depth offset goes to every node's material; a flat type (markings on the ground)
    // draws in order and leaves the depth buffer as it was.
    const TargetTypeRecord* type = target.type;
    // Without a type the node count is taken as 0, so the body can use type unchecked.
    for (int node = 0, nodes = type != nullptr ? instance->modelGetNodeCount() : 0; node < nodes; ++node) {
        MaterialDefinition* material = instance->modelGetNodeMaterial(node);
        if (material == nullptr) continue;
        material->zBufferOffset = type->zBufferOffset;
        if (type->flatObject)
            material->flags = (material->flags | kMaterialRenderedInOrder) & ~kMaterialDepthBufferWrite;
    }
    target.modelInstance = instance;
}

void TargetAreaModel::targetTakeBox(TargetRecord& target) {
    const TargetTypeRecord* type = target.type;
    if (type == nullptr || type->collidable != 1 || target.modelInstance == nullptr) return;
    // The rotation was only just set, so the transforms are brought up to date before the box is
    // read.
    target.modelInstance->modelUpdateTransforms();
    float b[6];
    target.modelInstance->modelGetBoundingBox(b);
    Box3& box = target.box;
    box.minimum = Vec3{b[0], b[1], b[2]};
    box.maximum = Vec3{b[3], b[4], b[5]};
    // A billboard's footprint gets the same range on both axes, since its facing isn't fixed. An x
    // range of -2 to 3 and a y range of -1 to 4 both become -2 to 4.
    if (type->billboard) {
        const float high = mathMax(box.maximum.x, box.maximum.y);
        const float low = mathMin(box.minimum.x, box.minimum.y);
        box.maximum.x = box.maximum.y = high;
        box.minimum.x = box.minimum.y = low;
    }
    // This puts the box in the area's frame: x and y relative to the centre, z as world height.
    // The hit tests convert their points to the same frame.
    boxTranslate(box, Vec3{target.x, target.y, target.z});
}

void TargetAreaModel::areaReleaseInstances(TargetAreaRecord& area) {
    if (area.airfield != nullptr) {
        GfxAirfieldGraphics local(flight.gfx);
        airfieldRelease(*area.airfield, airfieldBinding(flight, local));
    }
    for (int32_t k = 0; k < area.targets.count; ++k) {
        TargetRecord* t = area.targets.items[k];
        if (t == nullptr) continue;
        if (t->modelInstance != nullptr && flight.gfx != nullptr)
            flight.gfx->gfxDeleteModelInstance(&t->modelInstance);
        // The pointers are cleared even without a graphics engine. The ground object itself isn't
        // destroyed here; only the reference to it is dropped, and groundObjectId keeps its value
        // until the next targetPlace.
        t->modelInstance = nullptr;
        t->groundObject = nullptr;
    }
}

void TargetAreaModel::tamReleaseFlightResources() {
    // Instances go before the models they were created from.
    for (TargetAreaRecord* area = areas.begin(); area != areas.end(); ++area) areaReleaseInstances(*area);
    for (TargetTypeRecord* type = types.begin(); type != types.end(); ++type) {
        // Looping over the addresses lets each handle be reset to -1 in place, so a second release
        // unloads nothing twice.
        for (int32_t* model : {&type->model, &type->damagedModel, &type->destroyedModel}) {
            if (*model != -1 && flight.gfx != nullptr) flight.gfx->gfxUnloadModel(*model);
            *model = -1;
        }
        freeCollisionTriangles(*type);
    }
    // Both pointers refer to objects of the flight that is ending and must not be carried into the
    // next one.
    frame.lastSamRadar = nullptr;
    frame.camera = nullptr;
}
