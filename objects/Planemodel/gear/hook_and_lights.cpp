// The arrester hook (lowered on request, catching a deck's wire and stopping the aircraft along it)
// and the lights (switched and flashing with the lights bits, a landing light only with the gear
// down and locked).
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/gear/gear_systems.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/light.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/render_mesh.h"
#include "support/interfaces/wld.h"

namespace {

// The request a deck answers with the wire caught at the hook's tip (-1 none).
struct WireRequest {
    // Handed to the deck by address and read back afterwards, so its layout and the order number
    // below are an agreement with the deck's order handler and can only change together with it.
    int32_t wire;
    double tip[3];
};
constexpr int32_t kOrderCatchWire = 15;

}  // namespace

// Each step moves the arm and then does one of two things: look for a wire while none is caught,
// or pull on the one that is. The search returns when it is done, so a wire caught in this step
// starts to pull in the next.
void ArresterHookSystem::stepSystem() {
    const ArresterHookData* h = record();
    FlightState* f = flightOf(owner);
    if (active == 0 || h == nullptr || f == nullptr || owner->body == nullptr) return;
    RigidBody& body = *owner->body;
    const bool requested = (f->flags & kFlightHookDown) != 0;
    deployment = moveToward(h->deployRate, deployment, requested ? 1.0f : 0.0f, owner->stepTime);
    // Taking the request back lets go of the wire at once, even while the arm is still on its way
    // up.
    if (!requested || deployment <= 0.0f) {
        caughtWire = -1;
        deck = nullptr;
        return;
    }
    WldInterface* wld = objectModuleState().wld;
    if (caughtWire == -1) {
        if (wld == nullptr) return;
        // At angle 0 the arm points straight back from its attachment, and a growing angle swings
        // the tip down. An arm of 2 at 0.5 rad ends about 1.76 behind and 0.96 below.
        const float a = deployment * h->maxDeflection;
        const Vec3 tip{h->attachmentPosition.x, h->attachmentPosition.y - std::cos(a) * h->hookArmLength,
                       h->attachmentPosition.z - std::sin(a) * h->hookArmLength};
        DVec3 t, attachment;
        body.bodyToWorldPoint(t, tip);
        body.bodyToWorldPoint(attachment, h->attachmentPosition);
        deck = nullptr;
        // The second call takes no position and so answers for the point just asked about; keep
        // the two together.
        if (wld->wldIsOverHeightProvider(t.x, t.y) != 0) {
            void* provider = nullptr;
            wld->wldGetHeightProviderInfo(&provider);
            deck = static_cast<GameObject*>(provider);
        }
        const double ground = wld->wldGetGroundHeight(t.x, t.y);
        // The arm is pushed up when its tip would sink into the ground, keeping the share of its
        // drop that lies above. With the attachment at 3, the tip at 0 and the ground at 1,
        // deployment is multiplied by 1 - 1/3. Requiring the attachment to be above ground keeps
        // the divisor positive.
        if (t.z < ground && attachment.z > ground) {
            deployment *= static_cast<float>(1.0 - (ground - t.z) / (attachment.z - t.z));
            t.z = ground;
        }
        if (deck == nullptr) return;
        void* part = nullptr;
        if (deck->getInterface(kInterfaceAIOrder, &part) == 0 || part == nullptr) return;
        WireRequest request{-1, {t.x, t.y, t.z}};
        static_cast<AIOrderPart*>(part)->executeCommand(kOrderCatchWire, -1, &request);
        // Any negative answer becomes -1, the only value the tests here take for no wire.
        caughtWire = request.wire < 0 ? -1 : request.wire;
        if (caughtWire == -1) deck = nullptr;
        return;
    }
    // The deck is held by a plain pointer across steps, so its activity is checked before each use
    // and the wire is given up with it.
    if (deck == nullptr || deck->isActive() == 0) {
        caughtWire = -1;
        deck = nullptr;
        return;
    }
    // Once the aircraft has slowed to 1 or less the wire stays caught but no longer pulls, so it
    // does not drag the aircraft backwards.
    if (aircraftModule().level < 1 || owner->forwardSpeed <= 1.0f) return;
    // The wire pulls the aircraft to the deck's speed.
    Vec3 deckVelocity{0.0f, 0.0f, 0.0f};
    void* motion = nullptr;
    if (deck->getInterface(kInterfaceMotionState, &motion) != 0 && motion != nullptr) {
        Vec3 v{0.0f, 0.0f, 0.0f};
        static_cast<MotionState*>(motion)->getVelocity(&v);
        body.worldToBodyVector(deckVelocity, v);
    }
    // The pull grows with the speed relative to the deck, whatever the mass: at a difference of 60
    // the slowdown is about 40. A deck without a motion part counts as standing still.
    const float k = -0.667f * body.mass;
    const Vec3 force{k * (body.bodyVelocity.x - deckVelocity.x), k * (body.bodyVelocity.y - deckVelocity.y),
                     k * (body.bodyVelocity.z - deckVelocity.z)};
    // A quarter of the real arm keeps the pull from pitching the aircraft as hard as the full one
    // would.
    const Vec3 at{0.25f * h->attachmentPosition.x, 0.25f * h->attachmentPosition.y,
                  0.25f * h->attachmentPosition.z};
    body.addForceAtPoint(force, at);
}

void ArresterHookSystem::renderSystem() {
    const ArresterHookData* h = record();
    ModelObject* model = owner != nullptr ? owner->model : nullptr;
    if (h == nullptr || model == nullptr) return;
    // A type with a usable animation gets the deployment as its time; only without one is the node
    // turned directly. The index is checked against both ends because it addresses arrays of the
    // owner.
    if (h->animationIndex >= 0 && h->animationIndex < kObjectAnimations) {
        owner->animationFlags[h->animationIndex] = 1;
        owner->animationTimes[h->animationIndex] = deployment;
    } else if (h->modelNodeIndex != -1) {
        // Starting from the identity each frame makes the pose depend on the present deployment
        // alone, so turns do not add up.
        const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        model->modelSetNodeRotation(h->modelNodeIndex, m);
        model->modelRotateNodeX(h->modelNodeIndex, h->maxDeflection * deployment);
    }
}

// The active test makes a second call harmless to the model. With cause 0 the node is left in
// place, and the base class comes last because it ends the system's life.
void ArresterHookSystem::destroySystem(int32_t cause, int notify) {
    if (active == 0) return;
    if (FlightState* f = flightOf(owner)) f->flags |= kFlightComponentLost;
    const ArresterHookData* h = record();
    if (cause != 0 && h != nullptr)
        breakOffNode(owner, h->modelNodeIndex, aircraftModule().options.effectsDetail > 1);
    caughtWire = -1;
    deck = nullptr;
    ObjectSystem::destroySystem(cause, notify);
}

// Flashing takes precedence when both lights bits are set, and the landing light's gear condition
// is applied last so that it overrules either.
void LightSystem::updateSystem() {
    const LightData* l = record();
    const FlightState* f = flightOf(owner);
    if (active == 0 || l == nullptr || f == nullptr) return;
    if ((f->flags & kFlightLightsFlashing) != 0) {
        // A light that was off starts with its lit phase.
        if (lightState == 0) lightState = 2;
        if ((l->lightFlags & kLightCanFlash) != 0) {
            flashTimer += owner->stepTime;
            // flashTime is the length of one phase, so 0.5 gives half a second lit and half a
            // second dark. The timer is not cleared while the lights are off, so the first phase
            // after switching on can be shorter.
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
    if (l == nullptr || owner == nullptr) return;
    ModelObject* model = owner->model;
    // Done before the early return below, so that the node is hidden as well in the dark phase and
    // when the light is off.
    if (model != nullptr && l->lightNodeIndex != -1)
        model->modelSetNodeVisible(l->lightNodeIndex, lightState == 2 ? 1 : 0);
    if (lightState != 2 || owner->body == nullptr) return;
    AircraftModuleValues& m = aircraftModule();
    const AircraftLightSettings& settings = aircraftSettings().light;
    const float distance = std::sqrt(std::fmax(0.0f, owner->cameraDistanceSquared));
    // The glow: a square facing the camera, larger further away, brighter in the dark.
    const float size = mathClamp(settings.minLightFactor, settings.maxLightFactor,
                                 2.0f * (settings.lightDistFactor * distance + 1.0f)) *
                       m.lightFactor * l->brightness;
    Vec3 at;
    // The light's place is turned into world axes and added to the aircraft's offset from the
    // camera, the frame appendGlow expects.
    owner->body->bodyToWorldVector(at, l->lightPosition);
    appendGlow(Vec3{owner->cameraOffset.x + at.x, owner->cameraOffset.y + at.y, owner->cameraOffset.z + at.z},
               size, l->color);
    // The type's point light lights the scene near the camera.
    if (m.light == nullptr || !(distance < settings.maxLightSrcDist)) return;
    // The light object is shared by all lights of the type, so its record must be filled in before
    // the light is added, or it would carry the values of the light before.
    LightRecord* light = nullptr;
    m.light->lightGetRecord(&light);
    if (light == nullptr) return;
    light->diffuse = ColorRGB{l->color[0], l->color[1], l->color[2]};
    light->range = l->sourceRange;
    light->attenuation = l->sourceRange > 0.0f ? 1.0f / l->sourceRange : 0.0f;
    Vec3 source;
    owner->body->bodyToWorldVector(source, l->sourcePosition);
    const float relative[3] = {owner->cameraOffset.x + source.x, owner->cameraOffset.y + source.y,
                               owner->cameraOffset.z + source.z};
    m.light->lightAddAtPosition(relative);
}

void appendGlow(const Vec3& relative, float size, const float color[3]) {
    constexpr int kFloats = 9;  // position, colour r g b a, texture pair
    AircraftModuleValues& m = aircraftModule();
    // flameDrawn is both the number of quads used and the index of the next free one.
    if (m.flameBatch == nullptr || m.camera == nullptr || m.flameDrawn >= m.flameQuads) return;
    RenderMesh* mesh = nullptr;
    m.flameBatch->meshGetRecord(&mesh);
    if (mesh == nullptr || mesh->vertices == nullptr) return;
    float o[9];
    m.camera->cameraGetOrientation(o);  // rows: right, forward, up
    // Right and up are the camera's own axes, which is what turns the square towards it. Corners
    // lie at plus and minus size, so the full side is twice the size.
    const Vec3 right{o[0] * size, o[1] * size, o[2] * size};
    const Vec3 up{o[6] * size, o[7] * size, o[8] * size};
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    // Each quad takes 4 vertices of 9 floats, so quad number 3 starts at float 108. The last two
    // floats of a vertex, the texture pair, are not written here and keep what the mesh already
    // holds.
    auto* v = static_cast<float*>(mesh->vertices) + m.flameDrawn * 4 * kFloats;
    for (int k = 0; k < 4; ++k) {
        float* vertex = v + k * kFloats;
        vertex[0] = relative.x + corners[k][0] * right.x + corners[k][1] * up.x;
        vertex[1] = relative.y + corners[k][0] * right.y + corners[k][1] * up.y;
        vertex[2] = relative.z + corners[k][0] * right.z + corners[k][1] * up.z;
        vertex[3] = color[0];
        vertex[4] = color[1];
        vertex[5] = color[2];
        vertex[6] = 1.0f;
    }
    ++m.flameDrawn;
    // A quad is two triangles. This count and flameDrawn must advance together, or the new quad is
    // stored but not drawn.
    mesh->primitiveCount = static_cast<int16_t>(mesh->primitiveCount + 2);
}
