/*
 * Turns the names in an aircraft type's record into indices of sounds, models, nodes and emitters,
 * with -1 standing for nothing found. loadTypeResources drives the work: sounds first, then the
 * model, then the components with their systems, and last the steps that look at all components
 * together. A SystemResourceContext carries the model, the services and the running sound range
 * through that pass, and the range is stored in the record at the end. computeGroundGeometry has
 * to follow the component pass, because the landing gear is measured there. Without the graphics,
 * particle or sound service the lookups by name here give -1.
 */
#include "objects/Planemodel/typedata/type_resources.h"

#include <cmath>
#include <initializer_list>

#include "objects/Planemodel/gear/gear_resources.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "objects/Planemodel/typedata/system_resources.h"
#include "objects/module_state.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/strings.h"

namespace {

using planeshared::kSmallest;

void loadComponentResources(AircraftComponentData* c, AircraftTypeRecord* type,
                            SystemResourceContext& context) {
    ObjectModuleState& s = objectModuleState();
    GfxInterface* gfx = s.gfx;
    ModelObject* model = context.model;
    const int modelIndex = type->modelIndex;
    const int selected = (c->componentFlags & kComponentShowFromCockpit) != 0 ? 1 : 0;
    c->modelNodeIndex = gfx != nullptr && modelIndex != -1 && !strIsEmpty(c->modelNodeName)
                            ? gfx->gfxFindModelNode(modelIndex, c->modelNodeName)
                            : -1;
    // The damaged mesh is prepared now but switched off, so the component starts the flight
    // looking whole.
    if (c->modelNodeIndex != -1 && model != nullptr) {
        model->modelSetNodeSelected(c->modelNodeIndex, selected);
        model->modelCreateNodeDamagedMesh(c->modelNodeIndex);
        model->modelShowNodeDamaged(c->modelNodeIndex, 0);
    }
    c->destroyedNodeIndex = gfx != nullptr && modelIndex != -1 && !strIsEmpty(c->destroyedNodeName)
                                ? gfx->gfxFindModelNode(modelIndex, c->destroyedNodeName)
                                : -1;
    // Here the destroyed mesh is switched on at once while the node itself is hidden, the reverse
    // of the damaged mesh above.
    if (c->destroyedNodeIndex != -1 && model != nullptr) {
        model->modelSetNodeSelected(c->destroyedNodeIndex, selected);
        model->modelSetNodeVisible(c->destroyedNodeIndex, 0);
        model->modelCreateNodeDestroyedMesh(c->destroyedNodeIndex);
        model->modelShowNodeDestroyed(c->destroyedNodeIndex, 1);
    }
    // The systems' nodes, emitters, crew models and gun types; the landing gear measured on the model.
    for (int32_t i = 0; i < c->systems.count(); ++i) {
        auto* system = static_cast<SystemData*>(c->systems.item(i));
        resolveSystemResources(system, context);
        if (system == nullptr || system->systemType != kSystemLandingGear) continue;
        // Needs the gear's nodes, so it comes after resolveSystemResources; positions are taken
        // relative to the type's centre of gravity.
        measureLandingGear(static_cast<LandingGearData*>(system), model, type->cgPosition);
    }
    // A moving surface needs a visual-only control surface or high-lift device of its own.
    if ((c->componentFlags & kComponentMovingSurface) != 0) {
        const auto* control = static_cast<const SystemData*>(c->systems.item(c->controlSystemIndex));
        bool valid = false;
        if (control != nullptr &&
            (control->systemType == kSystemControlSurface || control->systemType == kSystemHighLiftDevice))
            valid = static_cast<const ControlSurfaceData*>(control)->visualOnly != 0;
        if (!valid) {
            // Flag and index are cleared together, so a set flag means that controlSystemIndex
            // names a usable visual-only system.
            c->componentFlags &= ~static_cast<uint32_t>(kComponentMovingSurface);
            c->controlSystemIndex = -1;
        }
    }
    if ((c->componentFlags & kComponentHasVortexEmitter) != 0) {
        c->vortexEmitterIndex = s.pts != nullptr ? s.pts->ptsFindEmitterType(c->vortexEmitterName) : -1;
        // After this a set flag guarantees a valid emitter index.
        if (c->vortexEmitterIndex == -1)
            c->componentFlags &= ~static_cast<uint32_t>(kComponentHasVortexEmitter);
    }
    resolveComponentNodes(c, modelIndex);
}

// A stable insertion by key: a new index goes before the first entry with a larger key.
void sortedIndices(const AircraftTypeRecord* type, int axis, int16_t out[kMaxAircraftComponents]) {
    // The same cap as in buildHitOrderLists: both must agree, or that function would read entries
    // never filled here.
    const int32_t n =
        type->components.count() < kMaxAircraftComponents ? type->components.count() : kMaxAircraftComponents;
    auto key = [&](int32_t i) {
        const Vec3& c = type->components.record(i)->centre;
        return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
    };
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        // With no larger key the new index goes to the end, which keeps equal keys in index order.
        // Keys 3, 1, 3 give the lists 0, then 1 0, then 1 0 2.
        int32_t at = count;
        for (int32_t k = 0; k < count; ++k)
            if (key(out[k]) > key(i)) {
                at = k;
                break;
            }
        // Shifts from the back, so no entry is overwritten before it has been moved.
        for (int32_t k = count; k > at; --k) out[k] = out[k - 1];
        out[at] = static_cast<int16_t>(i);
        ++count;
    }
}

}  // namespace

// The defaults must already be resolved, since their ids are read and their names are not.
float resolveSoundSet(AircraftSoundSet* set, const AircraftSoundSet& defaults) {
    SndInterface* snd = objectModuleState().snd;
    float largest = 0.0f;
    for (int i = 0; i < kAircraftSoundCount; ++i) {
        AircraftSound& sound = set->sounds[i];
        const int32_t base = defaults.sounds[i].id;
        if (strIsEmpty(sound.name)) {
            sound.id = base;
            continue;
        }
        sound.id = snd != nullptr ? snd->sndFindSoundType(sound.name) : -1;
        if (sound.id == -1 && base != -1 && snd != nullptr) {
            // Starts at -1, so a creation that stores no id leaves the sound without one.
            int id = -1;
            snd->sndCreateSoundTypeFrom(&id, sound.name, base);
            sound.id = id;
        }
    }
    // Other sounds do not count toward the range. Ranges of 2000 and 3000 give 9000000, the square
    // of the larger.
    for (int i : {kEngineSound, kAfterburnerSound, kDamagedEngineSound}) {
        const int32_t id = set->sounds[i].id;
        if (id == -1 || snd == nullptr) continue;
        const float range = snd->sndGetSoundTypeRange(id);
        if (range * range > largest) largest = range * range;
    }
    return largest;
}

void loadTypeResources(AircraftTypeRecord* type, const AircraftSoundSet& defaults,
                       const MaterialDefinition* afterburnerMaterial, int32_t defaultHeadNode) {
    if (type == nullptr) return;
    GfxInterface* gfx = objectModuleState().gfx;
    const float sounds = resolveSoundSet(&type->sounds, defaults);
    type->modelIndex = gfx != nullptr ? gfx->gfxLoadModel(type->name, nullptr, 1) : -1;
    // Any negative result becomes -1, because the code that follows compares the index with -1
    // alone. The load goes on without a model, so sounds and ground geometry are still set.
    if (type->modelIndex < 0) {
        dbgPrint("...aircraft type %s: its model does not load!", type->name);
        type->modelIndex = -1;
    }
    SystemResourceContext context;
    context.model = gfx != nullptr && type->modelIndex != -1 ? gfx->gfxGetModel(type->modelIndex) : nullptr;
    context.gfx = gfx;
    context.pts = objectModuleState().pts;
    context.afterburnerMaterial = afterburnerMaterial;
    context.defaultHeadNode = defaultHeadNode;
    context.centreOfGravity = type->cgPosition;
    // The engine sounds' range is the starting value; the context is passed by reference, so the
    // systems can raise it before it is read back below.
    context.largestSoundRange = sounds;
    for (AircraftComponentData* c = type->components.begin(); c != type->components.end(); ++c)
        loadComponentResources(c, type, context);
    type->cockpit.resourcesLoaded = 0;
    buildHitOrderLists(type);
    computeGroundGeometry(type);
    linkGunnerStations(type, context);
    type->maxSoundRangeSquared = context.largestSoundRange;
}

void buildHitOrderLists(AircraftTypeRecord* type) {
    for (auto& list : type->hitOrder)
        for (int16_t& entry : list) entry = -1;
    const int32_t n =
        type->components.count() < kMaxAircraftComponents ? type->components.count() : kMaxAircraftComponents;
    int16_t byX[kMaxAircraftComponents], byY[kMaxAircraftComponents], byZ[kMaxAircraftComponents];
    sortedIndices(type, 0, byX);
    sortedIndices(type, 1, byY);
    sortedIndices(type, 2, byZ);
    // The descending lists are the ascending ones read backwards, so components with equal keys
    // appear there in reverse index order. With n = 3 and byX = 1 0 2, list 1 becomes 2 0 1.
    for (int32_t i = 0; i < n; ++i) {
        type->hitOrder[0][i] = byY[i];
        type->hitOrder[1][i] = byX[n - 1 - i];
        type->hitOrder[2][i] = byX[i];
        type->hitOrder[3][i] = byY[n - 1 - i];
        type->hitOrder[4][i] = byZ[n - 1 - i];
        type->hitOrder[5][i] = byZ[i];
    }
}

// Solves the normal equations from four running sums. The pairs (-2, -1.5) and (4, -1.8) give d =
// 2 * 20 - 4 = 36, a = (-8.4 + 6.6) / 36 = -0.05 and b = -1.65 + 0.05 = -1.6.
void fitLine(float* a, float* b, int n, const float* pairs) {
    float sy = 0.0f, sz = 0.0f, syz = 0.0f, syy = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float y = pairs[2 * i], z = pairs[2 * i + 1];
        sy += y;
        sz += z;
        syz += y * z;
        syy += y * y;
    }
    const float nf = static_cast<float>(n);
    const float d = nf * syy - sy * sy;
    // All contact points at one y: no slope (the formula would divide by 0).
    *a = n > 1 && std::fabs(d) > kSmallest ? (nf * syz - sz * sy) / d : 0.0f;
    *b = n > 0 ? sz / nf - *a * sy / nf : 0.0f;
}

void computeGroundGeometry(AircraftTypeRecord* type) {
    float p = 0.0f;
    type->groundHeight = 0.0f;
    if (type->landingGearCount < 1) {
        // Starting from 0 keeps the height from going negative when all boxes lie above the
        // origin.
        float lowest = 0.0f;
        for (const AircraftComponentData* c = type->components.begin(); c != type->components.end(); ++c)
            if (c->box.minimum.z < lowest) lowest = c->box.minimum.z;
        type->groundHeight = -lowest;
    } else {
        float pairs[2 * 64];
        int n = 0;
        // Stays true when no contact point has a height, as with gear that was never placed;
        // groundHeight and p then keep their 0.
        bool allZero = true;
        for (const AircraftComponentData* c = type->components.begin(); c != type->components.end(); ++c) {
            // The limit on n protects the fixed array; contact gears beyond the 64th are left out
            // of the fit.
            for (int32_t i = 0; i < c->systems.count() && n < 64; ++i) {
                const auto* system = static_cast<const SystemData*>(c->systems.item(i));
                if (system == nullptr || system->systemType != kSystemLandingGear) continue;
                const auto* gear = static_cast<const LandingGearData*>(system);
                if ((gear->gearFlags & kGearNoGroundContact) != 0) continue;
                const Vec3 contact = gear->contactPoint;
                if (std::fabs(contact.z) >= kSmallest) allZero = false;
                const float compression = gear->springConstant > 0.0f
                                              ? gear->shockStroke / gear->springConstant * type->fuelMassRatio
                                              : 0.0f;
                pairs[2 * n] = contact.y;
                pairs[2 * n + 1] = contact.z - std::fabs(gear->rollingRadius) - compression;
                ++n;
            }
        }
        if (!allZero && n == 1) {
            type->groundHeight = -pairs[1];
        } else if (!allZero && n > 1) {
            float a = 0.0f, b = 0.0f;
            fitLine(&a, &b, n, pairs);
            // The height is the distance from the centre of gravity at right angles to the fitted
            // ground line, not straight down. With a = -0.05 and b = -1.6, p is about 0.05 rad and
            // the height 0.99875 * 1.6 = 1.598.
            p = -std::atan(a);
            type->groundHeight = -std::cos(p) * b;
        }
    }
    // A pitch given by the file is kept, but groundHeight above still comes from the fitted one.
    if ((type->systemFlags & kTypeOnGroundPitchGiven) == 0) type->onGroundPitchAngle = p;
}
