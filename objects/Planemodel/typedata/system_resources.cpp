#include "objects/Planemodel/typedata/system_resources.h"

#include "objects/Planemodel/typedata/system_records.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/pts.h"
#include "support/strings.h"

namespace {

int nodeOf(ModelObject* model, const char* name) {
    return model != nullptr && !strIsEmpty(name) ? model->modelFindNode(name) : -1;
}

int emitterOf(PtsInterface* pts, const char* name) {
    return pts != nullptr && !strIsEmpty(name) ? pts->ptsFindEmitterType(name) : -1;
}

}  // namespace

void resolveSystemResources(SystemData* system, ModelObject* model, PtsInterface* pts) {
    if (system == nullptr) return;
    switch (system->systemType) {
    case kSystemControlSurface:
    case kSystemHighLiftDevice: {
        auto* c = static_cast<ControlSurfaceData*>(system);
        c->modelNodeIndex = nodeOf(model, c->modelNodeName);
        break;
    }
    case kSystemAirbrake: {
        auto* a = static_cast<AirbrakeData*>(system);
        a->modelNodeIndex = nodeOf(model, a->modelNodeName);
        a->insideNodeIndex = nodeOf(model, a->insideNodeName);
        break;
    }
    case kSystemPropEngine: {
        auto* p = static_cast<PropEngineData*>(system);
        p->exhaustEmitterIndex = emitterOf(pts, p->exhaustEmitterName);
        p->spinnerNodeIndex = nodeOf(model, p->spinnerNodeName);
        p->staticPropNodeIndex = nodeOf(model, p->staticPropNodeName);
        p->slowPropNodeIndex = nodeOf(model, p->slowPropNodeName);
        p->fastPropNodeIndex = nodeOf(model, p->fastPropNodeName);
        break;
    }
    case kSystemJetEngine: {
        auto* j = static_cast<JetEngineData*>(system);
        j->exhaustEmitterIndex = emitterOf(pts, j->exhaustEmitterName);
        j->afterburnerEmitterIndex = emitterOf(pts, j->afterburnerEmitterName);
        j->afterburnerNodeIndex = nodeOf(model, j->afterburnerNodeName);
        break;
    }
    default: break;
    }
}
