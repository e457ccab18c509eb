#include "objects/Planemodel/typedata/system_resources.h"

#include <cmath>

#include "objects/Planemodel/typedata/system_records.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/pts.h"
#include "support/material.h"
#include "support/strings.h"

namespace {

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
    constexpr float kSmallest = 1.1754944e-38f;
    e->exhaustEmitterIndex = emitterOf(pts, e->exhaustEmitterName);
    validate(model, e->animationIndex);
    validate(model, e->thrustVectorAnimationIndex);
    const Vec3& d = e->thrustDirection;
    if ((e->engineFlags & kEngineThrustVectoring) == 0 && std::fabs(d.y - 1.0f) < kSmallest &&
        std::fabs(d.x) < kSmallest && std::fabs(d.z) < kSmallest)
        e->engineFlags |= kEngineAxialThrust;
}

// Whether the material is one of the model's own. A node without a material of its own draws in
// the model list's shared default material, which all such nodes of every model draw in.
bool ownMaterial(ModelObject* model, const MaterialDefinition* m) {
    const int count = model->modelGetMaterialCount();
    for (int i = 0; i < count; ++i)
        if (model->modelGetMaterial(i) == m) return true;
    return false;
}

}  // namespace

void resolveSystemResources(SystemData* system, ModelObject* model, PtsInterface* pts,
                            const MaterialDefinition* afterburnerMaterial) {
    if (system == nullptr) return;
    switch (system->systemType) {
    case kSystemControlSurface:
    case kSystemHighLiftDevice: {
        auto* c = static_cast<ControlSurfaceData*>(system);
        c->modelNodeIndex = nodeOf(model, c->modelNodeName);
        validate(model, c->animationIndex);
        break;
    }
    case kSystemAirbrake: {
        auto* a = static_cast<AirbrakeData*>(system);
        a->modelNodeIndex = nodeOf(model, a->modelNodeName);
        a->insideNodeIndex = nodeOf(model, a->insideNodeName);
        validate(model, a->animationIndex);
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
        MaterialDefinition* m =
            j->afterburnerNodeIndex != -1 ? model->modelGetNodeMaterial(j->afterburnerNodeIndex) : nullptr;
        if (m != nullptr && afterburnerMaterial != nullptr && m != afterburnerMaterial &&
            ownMaterial(model, m))
            *m = *afterburnerMaterial;
        break;
    }
    case kSystemRocketEngine: resolveEngine(static_cast<RocketEngineData*>(system), model, pts); break;
    case kSystemReactionControl: {
        auto* r = static_cast<ReactionControlData*>(system);
        r->exhaustEmitterIndex = emitterOf(pts, r->exhaustEmitterName);
        break;
    }
    case kSystemFuelTank: scaleTankStrength(system); break;
    default: break;
    }
}

void scaleTankStrength(SystemData* system) {
    if (system == nullptr || system->systemType != kSystemFuelTank) return;
    auto* tank = static_cast<FuelTankData*>(system);
    if (tank->strengthScaled != 0) return;
    tank->strength *= 1000.0f;
    tank->strengthScaled = 1;
}
