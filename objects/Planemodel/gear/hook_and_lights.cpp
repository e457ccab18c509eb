// The arrester hook (lowered on request, catching a deck's wire and stopping the aircraft along it)
// and the lights (switched and flashing with the lights bits, a landing light only with the gear
// down and locked).
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/gear/gear_systems.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"

namespace {

FlightState* flightOf(ObjectState* owner) {
    return owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
}

// The request a deck answers with the wire caught at the hook's tip (-1 none).
struct WireRequest {
    int32_t wire;
    double tip[3];
};
constexpr int32_t kOrderCatchWire = 15;

}  // namespace

void ArresterHookSystem::stepSystem() {
    const ArresterHookData* h = record();
    FlightState* f = flightOf(owner);
    if (active == 0 || h == nullptr || f == nullptr || owner->body == nullptr) return;
    RigidBody& body = *owner->body;
    const bool requested = (f->flags & kFlightHookDown) != 0;
    deployment = moveToward(h->deployRate, deployment, requested ? 1.0f : 0.0f, owner->stepTime);
    if (!requested || deployment <= 0.0f) {
        caughtWire = -1;
        deck = nullptr;
        return;
    }
    WldInterface* wld = objectModuleState().wld;
    if (caughtWire == -1) {
        if (wld == nullptr) return;
        const float a = deployment * h->maxDeflection;
        const Vec3 tip{h->attachmentPosition.x, h->attachmentPosition.y - std::cos(a) * h->hookArmLength,
                       h->attachmentPosition.z - std::sin(a) * h->hookArmLength};
        DVec3 t, attachment;
        body.bodyToWorldPoint(t, tip);
        body.bodyToWorldPoint(attachment, h->attachmentPosition);
        deck = nullptr;
        if (wld->wldIsOverHeightProvider(t.x, t.y) != 0) {
            void* provider = nullptr;
            wld->wldGetHeightProviderInfo(&provider);
            deck = static_cast<GameObject*>(provider);
        }
        const double ground = wld->wldGetGroundHeight(t.x, t.y);
        if (t.z < ground && attachment.z > ground) {
            deployment *= static_cast<float>(1.0 - (ground - t.z) / (attachment.z - t.z));
            t.z = ground;
        }
        if (deck == nullptr) return;
        void* part = nullptr;
        if (deck->getInterface(kInterfaceAIOrder, &part) == 0 || part == nullptr) return;
        WireRequest request{-1, {t.x, t.y, t.z}};
        static_cast<AIOrderPart*>(part)->executeCommand(kOrderCatchWire, -1, &request);
        caughtWire = request.wire < 0 ? -1 : request.wire;
        if (caughtWire == -1) deck = nullptr;
        return;
    }
    if (deck == nullptr || deck->isActive() == 0) {
        caughtWire = -1;
        deck = nullptr;
        return;
    }
    if (aircraftModule().level < 1 || owner->forwardSpeed <= 1.0f) return;
    // The wire pulls the aircraft to the deck's speed.
    Vec3 deckVelocity{0.0f, 0.0f, 0.0f};
    void* motion = nullptr;
    if (deck->getInterface(kInterfaceMotionState, &motion) != 0 && motion != nullptr) {
        Vec3 v{0.0f, 0.0f, 0.0f};
        static_cast<MotionState*>(motion)->getVelocity(&v);
        body.worldToBodyVector(deckVelocity, v);
    }
    const float k = -0.667f * body.mass;
    const Vec3 force{k * (body.bodyVelocity.x - deckVelocity.x), k * (body.bodyVelocity.y - deckVelocity.y),
                     k * (body.bodyVelocity.z - deckVelocity.z)};
    const Vec3 at{0.25f * h->attachmentPosition.x, 0.25f * h->attachmentPosition.y,
                  0.25f * h->attachmentPosition.z};
    body.addForceAtPoint(force, at);
}

void ArresterHookSystem::renderSystem() {
    const ArresterHookData* h = record();
    ModelObject* model = owner != nullptr ? owner->model : nullptr;
    if (h == nullptr || model == nullptr) return;
    if (h->animationIndex >= 0 && h->animationIndex < kObjectAnimations) {
        owner->animationFlags[h->animationIndex] = 1;
        owner->animationTimes[h->animationIndex] = deployment;
    } else if (h->modelNodeIndex != -1) {
        const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        model->modelSetNodeRotation(h->modelNodeIndex, m);
        model->modelRotateNodeX(h->modelNodeIndex, h->maxDeflection * deployment);
    }
}

void ArresterHookSystem::destroySystem(int32_t cause, int notify) {
    if (active == 0) return;
    if (FlightState* f = flightOf(owner)) f->flags |= kFlightComponentLost;
    const ArresterHookData* h = record();
    if (cause != 0 && h != nullptr && owner->model != nullptr && h->modelNodeIndex != -1)
        owner->model->modelSetNodeVisible(h->modelNodeIndex, 0);
    caughtWire = -1;
    deck = nullptr;
    ObjectSystem::destroySystem(cause, notify);
}

void LightSystem::updateSystem() {
    const LightData* l = record();
    const FlightState* f = flightOf(owner);
    if (active == 0 || l == nullptr || f == nullptr) return;
    if ((f->flags & kFlightLightsFlashing) != 0) {
        if (lightState == 0) lightState = 2;
        if ((l->lightFlags & kLightCanFlash) != 0) {
            flashTimer += owner->stepTime;
            if (flashTimer > l->flashTime) {
                flashTimer = 0.0f;
                lightState = lightState == 2 ? 1 : 2;
            }
        } else {
            lightState = 2;
        }
    } else if ((f->flags & kFlightLightsSteady) != 0) {
        lightState = 2;
    } else {
        lightState = 0;
    }
    if (lightState == 2 && (l->lightFlags & kLightLanding) != 0 &&
        ((f->flags & kFlightGearDown) == 0 || (f->flags & kFlightGearInTransit) != 0))
        lightState = 0;
}

void LightSystem::renderSystem() {
    const LightData* l = record();
    ModelObject* model = owner != nullptr ? owner->model : nullptr;
    if (l == nullptr || model == nullptr || l->lightNodeIndex == -1) return;
    model->modelSetNodeVisible(l->lightNodeIndex, lightState == 2 ? 1 : 0);
}
