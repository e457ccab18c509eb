// The landing gear measured on the type's model for a flight: its nodes, the extended and retracted
// contact points from its wheels, and the rest poses the gear's drawing turns from.
#include "objects/Planemodel/gear/gear_resources.h"

#include "objects/Planemodel/typedata/system_records.h"
#include "support/interfaces/model_object.h"

namespace {

const Matrix3 kIdentity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// -1 stands for "no such node" throughout. A null model gives it too, so an index other than -1
// also proves that the model exists, which the code below relies on before using it.
int32_t findNode(ModelObject* model, const char* name) {
    return model != nullptr && name != nullptr && name[0] != '\0' ? model->modelFindNode(name) : -1;
}

Matrix3 nodeRotation(ModelObject* model, int32_t node) {
    if (model == nullptr || node == -1) return kIdentity;
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    model->modelGetNodeRotation(node, m);
    return Matrix3{{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}};
}

// Writes the rows as right, forward, up, the same order nodeRotation reads them in, so a rotation
// read there can be put back unchanged.
void setRotation(ModelObject* model, int32_t node, const Matrix3& r) {
    const float m[9] = {r.right.x,   r.right.y, r.right.z, r.forward.x, r.forward.y,
                        r.forward.z, r.up.x,    r.up.y,    r.up.z};
    model->modelSetNodeRotation(node, m);
}

// The gear extended (1) or retracted (0): its animation at that time, or its node turned.
void setPose(ModelObject* model, const LandingGearData* g, const Matrix3& rest, float t) {
    // Fixed gear is left as the model stands, so callers may ask for a pose without checking
    // first.
    if (model == nullptr || (g->gearFlags & kGearRetractable) == 0) return;
    if (g->animationIndex >= 0 && model->modelHasAnimation(g->animationIndex) != 0) {
        model->modelSetAnimationTime(g->animationIndex, t);
    } else if (g->modelNodeIndex != -1) {
        Matrix3 turned;
        // The turn starts from rest each time, not from the current pose, so repeated calls don't
        // add up: t = 0 turns by 0, t = 1 by the full maxDeflection.
        matRotateAboutRow1(rest, turned, g->maxDeflection * t);
        setRotation(model, g->modelNodeIndex, turned);
    }
    model->modelUpdateTransforms();
}

Vec3 lessCentre(const double p[3], const Vec3& cg) {
    return Vec3{static_cast<float>(p[0]) - cg.x, static_cast<float>(p[1]) - cg.y,
                static_cast<float>(p[2]) - cg.z};
}

}  // namespace

// Fills the record from the model. The model is posed along the way, so the rest rotation is read
// before the first setPose and written back to the gear node at the end.
void measureLandingGear(LandingGearData* g, ModelObject* model, const Vec3& cg) {
    if (g == nullptr) return;
    g->modelNodeIndex = findNode(model, g->modelNodeName);
    g->insideNodeIndex = findNode(model, g->insideNodeName);
    // An animation the model lacks becomes -1, which makes setPose fall back to turning the node;
    // likewise the shock index below then leads to the search for a shock node.
    if (model != nullptr && g->animationIndex >= 0 && model->modelHasAnimation(g->animationIndex) == 0)
        g->animationIndex = -1;
    if (model != nullptr && g->shockAnimationIndex >= 0 &&
        model->modelHasAnimation(g->shockAnimationIndex) == 0)
        g->shockAnimationIndex = -1;
    if (g->modelNodeIndex != -1) {
        double p[3];
        model->modelGetNodeWorldPosition(g->modelNodeIndex, p);
        g->centre = lessCentre(p, cg);
    }
    const Matrix3 rest = nodeRotation(model, g->modelNodeIndex);
    g->gearRestRotation = rest;
    g->wheelRestRotation = kIdentity;
    const bool retractable = (g->gearFlags & kGearRetractable) != 0;
    g->shockNodeIndex = -1;
    if (g->shockAnimationIndex < 0) {
        g->shockNodeIndex = findNode(model, g->shockNodeName);
        if (g->shockNodeIndex != -1) {
            // The strut of retractable gear is measured with the gear extended.
            if (retractable) setPose(model, g, rest, 1.0f);
            float p[3];
            model->modelGetNodePosition(g->shockNodeIndex, p);
            g->strutRestPosition = Vec3{p[0], p[1], p[2]};
        }
    }
    g->castoringNodeIndex =
        (g->gearFlags & (kGearSteerable | kGearCastoring)) != 0 ? findNode(model, g->castoringNodeName) : -1;
    if ((g->gearFlags & kGearSkid) != 0) {
        // A skid has no wheels to measure, so its extended contact point stays as the record gives
        // it.
        g->retractedContactPoint = retractable ? g->centre : g->contactPoint;
    } else {
        // The gear's centre stands in for both points when no wheel node is found.
        g->contactPoint = g->retractedContactPoint = g->centre;
        int32_t found = 0;
        for (int32_t i = 0; i < g->wheelCount && i < kMaxWheelNodes; ++i) {
            g->wheels[i].index = findNode(model, g->wheels[i].name);
            // Stops at the first missing wheel: with nodes 0 and 1 found and 2 missing, node 3 is
            // not looked up, the count becomes 2 and the later indices are set to -1.
            if (g->wheels[i].index == -1) break;
            ++found;
        }
        for (int32_t i = found; i < kMaxWheelNodes; ++i) g->wheels[i].index = -1;
        g->wheelCount = static_cast<int16_t>(found);
        if (found > 0) {
            double extended[3] = {0, 0, 0}, retracted[3] = {0, 0, 0};
            const auto addWheels = [&](double* sum) {
                for (int32_t i = 0; i < found; ++i) {
                    double p[3];
                    model->modelGetNodeWorldPosition(g->wheels[i].index, p);
                    // Adding p / found for each wheel gives their mean: two wheels at x = -1 and x
                    // = 3 add -0.5 and 1.5, so the contact point lies at x = 1.
                    for (int k = 0; k < 3; ++k) sum[k] += p[k] / found;
                }
            };
            setPose(model, g, rest, 1.0f);
            addWheels(extended);
            if (retractable) {
                setPose(model, g, rest, 0.0f);
                addWheels(retracted);
            } else {
                // Fixed gear has one pose, so both contact points are the same.
                for (int k = 0; k < 3; ++k) retracted[k] = extended[k];
            }
            g->contactPoint = lessCentre(extended, cg);
            g->retractedContactPoint = lessCentre(retracted, cg);
            // The first wheel's rotation serves for all of them.
            g->wheelRestRotation = nodeRotation(model, g->wheels[0].index);
        }
    }
    if (g->modelNodeIndex != -1) {
        setRotation(model, g->modelNodeIndex, rest);
        model->modelUpdateTransforms();
    }
}
