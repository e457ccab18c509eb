/*
 * Turns the names and numbers read into an aircraft type's system records into indices of model
 * nodes, emitters, models and gun types. resolveSystemResources handles one record at a time and
 * picks the work by systemType, with small helpers that answer -1 for anything not found.
 * linkGunnerStations reads the yaw and pitch node indices stored in the gunner stations, so every
 * station has to be resolved before it runs. Both raise the context's largestSoundRange as guns
 * are resolved, so one context should serve the whole type. releaseCrewModels undoes the model
 * loads made for the seats.
 */
#include "objects/Planemodel/typedata/system_resources.h"

#include <cmath>

#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "objects/component_data.h"
#include "objects/module_state.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/material.h"
#include "support/strings.h"

namespace {

// A null model or an empty name also gives -1. Callers rely on this: an index other than -1 proves
// that the model exists, so they use the model after testing only the index.
int nodeOf(ModelObject* model, const char* name) {
    return model != nullptr && !strIsEmpty(name) ? model->modelFindNode(name) : -1;
}

int emitterOf(PtsInterface* pts, const char* name) {
    return pts != nullptr && !strIsEmpty(name) ? pts->ptsFindEmitterType(name) : -1;
}

// An animation the model does not have is switched off (-1); without a model it is kept.
void validate(ModelObject* model, int32_t& animation) {
    if (model != nullptr && animation >= 0 && model->modelHasAnimation(animation) == 0) animation = -1;
}

// The engine's shared part: its exhaust emitter, its animations, and whether it pushes exactly along
// the forward axis.
void resolveEngine(EngineData* e, ModelObject* model, PtsInterface* pts) {
    // This is the smallest normal float, so the tests below amount to exact equality. The float
    // next to 1 differs from it by about 6e-8, which already fails, and x and z have to be zero or
    // denormal.
    constexpr float kSmallest = 1.1754944e-38f;
    e->exhaustEmitterIndex = emitterOf(pts, e->exhaustEmitterName);
    validate(model, e->animationIndex);
    validate(model, e->thrustVectorAnimationIndex);
    const Vec3& d = e->thrustDirection;
    // A vectoring engine is left out even when its rest direction is exactly forward. The flag is
    // only ever added here, so a record resolved again keeps it.
    if ((e->engineFlags & kEngineThrustVectoring) == 0 && std::fabs(d.y - 1.0f) < kSmallest &&
        std::fabs(d.x) < kSmallest && std::fabs(d.z) < kSmallest)
        e->engineFlags |= kEngineAxialThrust;
}

// Whether the material is one of the model's own. A node without a material of its own draws in
// the model list's shared default material, which all such nodes of every model draw in.
bool ownMaterial(ModelObject* model, const MaterialDefinition* m) {
    // The comparison is by address, not by content: a material with equal values that lives
    // elsewhere does not count as the model's own.
    const int count = model->modelGetMaterialCount();
    for (int i = 0; i < count; ++i)
        if (model->modelGetMaterial(i) == m) return true;
    return false;
}

// The system takes its place and extents from the node when its section gave none.
void place(SystemData* system, const SystemResourceContext& c, int node) {
    systemExtentFromNode(system, c.model, node, &c.centreOfGravity);
}

// The gun type of the name (its index, -1 when unknown) and its firing sound's squared range.
int32_t resolveGunType(const char* name, SystemResourceContext& c) {
    auto* guns = static_cast<GunTypeList*>(objectModuleState().bulletTypeList);
    const int32_t index = guns != nullptr && !strIsEmpty(name) ? guns->findType(name) : -1;
    GunRecord* gun = nullptr;
    // An index other than -1 can only come from a list that exists, so guns needs no second test
    // here.
    if (index != -1) guns->getType(index, &gun);
    SndInterface* snd = objectModuleState().snd;
    // The index is returned even when there is no sound engine, so the gun type stays known and
    // only the sound range is left as it was.
    if (gun == nullptr || snd == nullptr) return index;
    // The record's own sound number wins, and the name is searched only when that number is
    // negative. The number found is not stored back into the gun record.
    int32_t sound = gun->firingSoundId;
    if (sound < 0 && !strIsEmpty(gun->firingSound)) sound = snd->sndFindSoundType(gun->firingSound);
    if (sound >= 0) {
        const float range = snd->sndGetSoundTypeRange(sound);
        // The range is kept squared. A range of 300 gives 90000, which replaces a largest value of
        // 40000 but leaves one of 250000 alone.
        if (range * range > c.largestSoundRange) c.largestSoundRange = range * range;
    }
    return index;
}

// A pilot cockpit's or gunner station's figure, head and seat, and the canopy on the type's model.
void resolveSeat(PilotSeatData* p, const SystemResourceContext& c) {
    // The old indices are overwritten without an unload, so releaseCrewModels has to run before a
    // seat is resolved again if loads and unloads are to match.
    p->pilotModelIndex = p->pilotHeadNodeIndex = p->seatModelIndex = -1;
    if (c.gfx != nullptr && !strIsEmpty(p->pilotModelName)) {
        p->pilotModelIndex = c.gfx->gfxLoadModel(p->pilotModelName, nullptr, 1);
        // Every negative result is folded into -1, because the tests that follow compare with
        // exactly -1.
        if (p->pilotModelIndex < 0) p->pilotModelIndex = -1;
        if (p->pilotModelIndex != -1 && !strIsEmpty(p->pilotHeadNodeName))
            p->pilotHeadNodeIndex = c.gfx->gfxFindModelNode(p->pilotModelIndex, p->pilotHeadNodeName);
    }
    // Without a figure of its own the seat shows the module's default pilot.
    if (p->pilotModelIndex == -1) p->pilotHeadNodeIndex = c.defaultHeadNode;
    if (c.gfx != nullptr && !strIsEmpty(p->seatModelName)) {
        p->seatModelIndex = c.gfx->gfxLoadModel(p->seatModelName, nullptr, 1);
        if (p->seatModelIndex < 0) p->seatModelIndex = -1;
    }
    // The canopy is sought on the aircraft's model, while the head node above belongs to the
    // figure's own model.
    p->canopyNodeIndex = nodeOf(c.model, p->canopyNodeName);
    // The three animations belong to the figure, not to the aircraft. A seat without its own
    // figure passes null here, and validate then keeps the numbers unchecked.
    ModelObject* figure =
        p->pilotModelIndex != -1 && c.gfx != nullptr ? c.gfx->gfxGetModel(p->pilotModelIndex) : nullptr;
    validate(figure, p->pitchAnimationIndex);
    validate(figure, p->rollAnimationIndex);
    validate(figure, p->yawAnimationIndex);
}

// Every system record of the type's components, in component and system order.
template <typename F>
void forEachSystemRecord(AircraftTypeRecord* type, F f) {
    for (AircraftComponentData* c = type->components.begin(); c != type->components.end(); ++c)
        for (int32_t i = 0; i < c->systems.count(); ++i)
            if (auto* system = static_cast<SystemData*>(c->systems.item(i))) f(system);
}

// A node's place in the model, relative to the centre of gravity.
Vec3 nodePlace(ModelObject* model, int node, const Vec3& cg) {
    double p[3] = {};
    model->modelGetNodeWorldPosition(node, p);
    return Vec3{static_cast<float>(p[0]) - cg.x, static_cast<float>(p[1]) - cg.y,
                static_cast<float>(p[2]) - cg.z};
}

}  // namespace

// The static casts trust systemType, so a record must really be of the struct that its type number
// stands for. Resolving changes the record, and for some types also the model and the context.
void resolveSystemResources(SystemData* system, SystemResourceContext& context) {
    if (system == nullptr) return;
    ModelObject* model = context.model;
    PtsInterface* pts = context.pts;
    switch (system->systemType) {
    // High-lift devices share this case because their record begins with the control surface's
    // fields, which are all that is needed here.
    case kSystemControlSurface:
    case kSystemHighLiftDevice: {
        auto* c = static_cast<ControlSurfaceData*>(system);
        c->modelNodeIndex = nodeOf(model, c->modelNodeName);
        place(c, context, c->modelNodeIndex);
        validate(model, c->animationIndex);
        break;
    }
    case kSystemAirbrake: {
        auto* a = static_cast<AirbrakeData*>(system);
        a->modelNodeIndex = nodeOf(model, a->modelNodeName);
        place(a, context, a->modelNodeIndex);
        a->insideNodeIndex = nodeOf(model, a->insideNodeName);
        validate(model, a->animationIndex);
        break;
    }
    case kSystemWeaponStation: {
        auto* w = static_cast<WeaponStationData*>(system);
        w->modelNodeIndex = nodeOf(model, w->modelNodeName);
        // Extents are taken only from a node that was found. The test also covers the model call
        // below, since the index is -1 without a model.
        if (w->modelNodeIndex != -1) {
            place(w, context, w->modelNodeIndex);
            model->modelSetNodeVisible(w->modelNodeIndex, 0);
        }
        w->launchRailNodeIndex = nodeOf(model, w->launchRailNodeName);
        if (w->launchRailNodeIndex != -1) model->modelSetNodeVisible(w->launchRailNodeIndex, 0);
        validate(model, w->bombBayAnimationIndex);
        break;
    }
    case kSystemArresterHook: {
        auto* h = static_cast<ArresterHookData*>(system);
        h->modelNodeIndex = nodeOf(model, h->modelNodeName);
        place(h, context, h->modelNodeIndex);
        validate(model, h->animationIndex);
        break;
    }
    case kSystemLight: {
        auto* l = static_cast<LightData*>(system);
        l->lightNodeIndex = nodeOf(model, l->lightNodeName);
        break;
    }
    case kSystemPilotCockpit: resolveSeat(static_cast<PilotSeatData*>(system), context); break;
    case kSystemGunnerStation: {
        auto* g = static_cast<GunnerStationData*>(system);
        // A gunner station is a seat with two more nodes. Those nodes are looked up on the
        // aircraft's model and later give linkGunnerStations the turret's pivot and pitch offset.
        resolveSeat(g, context);
        g->pitchNodeIndex = nodeOf(model, g->pitchNodeName);
        g->yawNodeIndex = nodeOf(model, g->yawNodeName);
        break;
    }
    case kSystemFixedGun: {
        auto* g = static_cast<FixedGunData*>(system);
        g->gunTypeIndex = resolveGunType(g->gunTypeName, context);
        validate(model, g->gunPortAnimationIndex);
        break;
    }
    case kSystemPropEngine: {
        auto* p = static_cast<PropEngineData*>(system);
        resolveEngine(p, model, pts);
        p->spinnerNodeIndex = nodeOf(model, p->spinnerNodeName);
        p->staticPropNodeIndex = nodeOf(model, p->staticPropNodeName);
        p->slowPropNodeIndex = nodeOf(model, p->slowPropNodeName);
        p->fastPropNodeIndex = nodeOf(model, p->fastPropNodeName);
        break;
    }
    case kSystemJetEngine: {
        auto* j = static_cast<JetEngineData*>(system);
        resolveEngine(j, model, pts);
        validate(model, j->nozzleAnimationIndex);
        j->afterburnerEmitterIndex = emitterOf(pts, j->afterburnerEmitterName);
        j->afterburnerNodeIndex = nodeOf(model, j->afterburnerNodeName);
        // The flame node is drawn in the module's flame material; a node without a material of its
        // own keeps the shared default, which would otherwise turn every model's plain nodes to flame.
        const MaterialDefinition* flame = context.afterburnerMaterial;
        MaterialDefinition* m =
            j->afterburnerNodeIndex != -1 ? model->modelGetNodeMaterial(j->afterburnerNodeIndex) : nullptr;
        // The copy overwrites the contents of the model's material, so whatever else in the model
        // draws with it changes too. A non-null m implies a model, which makes the ownMaterial
        // call possible.
        if (m != nullptr && flame != nullptr && m != flame && ownMaterial(model, m)) *m = *flame;
        break;
    }
    case kSystemRocketEngine: resolveEngine(static_cast<RocketEngineData*>(system), model, pts); break;
    case kSystemReactionControl: {
        auto* r = static_cast<ReactionControlData*>(system);
        r->exhaustEmitterIndex = emitterOf(pts, r->exhaustEmitterName);
        break;
    }
    case kSystemFuelTank: scaleTankStrength(system); break;
    // Flexible guns also end here, because they need their station's nodes and are handled by
    // linkGunnerStations.
    default: break;
    }
}

void scaleTankStrength(SystemData* system) {
    if (system == nullptr || system->systemType != kSystemFuelTank) return;
    auto* tank = static_cast<FuelTankData*>(system);
    // The mark makes repeated calls harmless: a strength of 2 becomes 2000 on the first call and
    // stays 2000 on later ones.
    if (tank->strengthScaled != 0) return;
    tank->strength *= 1000.0f;
    tank->strengthScaled = 1;
}

void linkGunnerStations(AircraftTypeRecord* type, SystemResourceContext& context) {
    // Without a gunner station the flexible guns are not visited at all, so their gun type index
    // is not set here either.
    if (type == nullptr || type->gunnerStationCount < 1) return;
    ModelObject* model = context.model;
    forEachSystemRecord(type, [&](SystemData* system) {
        if (system->systemType != kSystemFlexibleGun) return;
        auto* gun = static_cast<FlexibleGunData*>(system);
        gun->gunTypeIndex = resolveGunType(gun->gunTypeName, context);
        Vec3 pivot{}, pitch{};
        const GunnerStationData* station = nullptr;
        // The search covers all components, so the station may come before or after the gun and in
        // another component. The first one with the gun's gunnerId wins, since later matches find
        // station already set.
        forEachSystemRecord(type, [&](SystemData* s) {
            if (station == nullptr && s->systemType == kSystemGunnerStation &&
                static_cast<GunnerStationData*>(s)->gunnerId == gun->gunnerId)
                station = static_cast<GunnerStationData*>(s);
        });
        if (model != nullptr && station != nullptr) {
            if (station->yawNodeIndex != -1)
                pivot = nodePlace(model, station->yawNodeIndex, context.centreOfGravity);
            if (station->pitchNodeIndex != -1) {
                pitch = nodePlace(model, station->pitchNodeIndex, context.centreOfGravity);
                // The pitch node's place becomes an offset from the pivot. Without a yaw node the
                // pivot is zero and the offset is counted from the centre of gravity.
                vecSubtract(pitch, pitch, pivot);
            }
        }
        gun->turretPivot = pivot;
        gun->pitchNodeOffset = pitch;
        // With the muzzle at y 5, the yaw node at 3 and the pitch node at 3.5, the pitch offset is
        // 0.5 and the result 5 - 0.5 - 3 = 1.5. Without a model or a station both terms are zero
        // and the muzzle position is taken over unchanged.
        gun->muzzleFromPivot =
            Vec3{gun->muzzlePosition.x - pitch.x - pivot.x, gun->muzzlePosition.y - pitch.y - pivot.y,
                 gun->muzzlePosition.z - pitch.z - pivot.z};
    });
}

void releaseCrewModels(AircraftTypeRecord* type, GfxInterface* gfx) {
    if (type == nullptr) return;
    forEachSystemRecord(type, [&](SystemData* system) {
        if (system->systemType != kSystemPilotCockpit && system->systemType != kSystemGunnerStation) return;
        auto* p = static_cast<PilotSeatData*>(system);
        if (gfx != nullptr && p->pilotModelIndex >= 0) gfx->gfxUnloadModel(p->pilotModelIndex);
        if (gfx != nullptr && p->seatModelIndex >= 0) gfx->gfxUnloadModel(p->seatModelIndex);
        // The indices are reset even without a graphics interface, so a second call unloads
        // nothing twice. The head node index is not touched.
        p->pilotModelIndex = p->seatModelIndex = -1;
    });
}
