// The aircraft in the frame: its model placed at the centre of gravity, its sounds, the landing
// sound of a touchdown, and the camera shake of the viewed aircraft.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/force_feedback_effects.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/env.h"
#include "support/interfaces/light.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/snd.h"
#include "support/module_globals.h"

// The contact count kept here is what playSounds compares against, so a touchdown is noticed only
// if playSounds runs after the count has risen and before this copy catches up.
void Aircraft::renderSecond() {
    VehicleObject::renderSecond();
    previousWheelContacts_ = flight_.wheelContacts;
}

// Nothing here runs for a model out of visible distance, neither the systems' render passes nor
// the cockpit light, and kStateDrawn is left as it was. Inside that distance the order is the
// systems' render pass, the model, their post-render pass, then the cockpit light when the view is
// inside.
void Aircraft::updateModel() {
    ModelObject* model = state.model;
    if (model == nullptr) return;
    if (!model->modelIsWithinVisibleDistance(state.cameraDistanceSquared)) return;
    state.stateBits |= kStateDrawn;
    for (int32_t i = 0; i < componentCount(); ++i)
        if (state.componentActive[i] != 0) component(i)->renderSystems();
    const ObjectStatusBits& status = objectModuleState().status;
    // An aircraft marked not rendered skips only its model, unless it is also a remote object. The
    // component passes around this block still run, so what the systems set while drawing, such as
    // the engine sound pitch, stays current.
    if (!(hasFlag(status.notRendered) && !hasFlag(status.remoteObject))) {
        const int outside = insideView == 0 ? 1 : 0;
        // From inside, the full node set is switched off and the aircraft casts no shadow; from
        // outside, the shadow follows the option.
        model->modelSetDrawAllNodes(outside);
        model->modelSetCastShadow(outside != 0 ? aircraftModule().options.shadow : 0);
        for (int32_t i = 0; i < animationCount && i < kObjectAnimations; ++i)
            if (state.animationFlags[i] != 0) model->modelSetAnimationTime(i, state.animationTimes[i]);
        // The model's origin lies the centre of gravity's offset behind the body's position.
        Vec3 cg{};
        // The offset is fixed in body axes, so it must be turned into world axes before it is
        // subtracted. With no type record it stays zero and the model is drawn at the body's
        // position.
        if (type_ != nullptr) body.bodyToWorldVector(cg, type_->cgPosition);
        const float at[3] = {state.cameraOffset.x - cg.x, state.cameraOffset.y - cg.y,
                             state.cameraOffset.z - cg.z};
        // The orientation is passed as a pointer to its first float, so the matrix rows must stay
        // contiguous in memory.
        model->modelDrawAt(at, &body.orientation.right.x);
    }
    for (int32_t i = 0; i < componentCount(); ++i)
        if (state.componentActive[i] != 0) component(i)->postRenderSystems();
    if (insideView != 0) lightCockpit();
}

// Fills the module's one light record from the seat's data and adds the light at the eye. The
// record is reused from call to call, so each field used here is written again every time.
void Aircraft::lightCockpit() {
    const CockpitSeatData* seat = cockpit_.seat;
    LightObject* light = aircraftModule().light;
    LightRecord* r = nullptr;
    if (light != nullptr) light->lightGetRecord(&r);
    // A missing light leaves r null, so this test also covers the use of light at the end.
    if (seat == nullptr || r == nullptr) return;
    EnvInterface* env = objectModuleState().env;
    // Without an environment the level counts as full daylight, 1.
    const float level = env != nullptr ? env->envGetLightLevel() : 1.0f;
    // The seat's light shines from the eye along its light angles (turned with the aircraft).
    Vec3 direction;
    body.bodyToWorldVector(direction, seat->lightMatrix.forward);
    if (level < seat->nightLightOn) {
        // Dark outside: the cockpit's own light.
        r->diffuse = ColorRGB{seat->nightLightColor[0], seat->nightLightColor[1], seat->nightLightColor[2]};
    } else {
        // Daylight into the cockpit: brightest when the view is away from the sun, no more than the
        // seat's diffuse factor.
        LightObject* sun = env != nullptr ? env->envGetSunLight() : nullptr;
        LightRecord* s = nullptr;
        if (sun != nullptr) sun->lightGetRecord(&s);
        const float factor = seat->diffuseLightFactor;
        // With no sun record the daylight is a plain grey at the seat's diffuse factor, and the
        // light keeps the seat's own direction.
        if (s == nullptr) {
            r->diffuse = ColorRGB{factor, factor, factor};
        } else {
            // The second row holds the view direction. Without a camera it stays (0, 1, 0).
            float view[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
            if (CameraObject* camera = aircraftModule().camera) camera->cameraGetOrientation(view);
            // The dot product of sun direction and view sets the brightness. With a factor of 0.8,
            // a dot product of 1 gives 0, 0.5 gives 0.5, and 0 or less gives the cap of 0.8.
            const float k = std::fmin(factor, 1.0f - (s->direction[0] * view[3] + s->direction[1] * view[4] +
                                                      s->direction[2] * view[5]));
            r->diffuse = ColorRGB{s->diffuse.r * k, s->diffuse.g * k, s->diffuse.b * k};
            direction = Vec3{s->direction[0], s->direction[1], s->direction[2]};
        }
    }
    r->type = kLightKindSpot;
    r->range = seat->lightRange;
    // A range of zero would divide by zero, so it gets no attenuation instead.
    r->attenuation = seat->lightRange > 0.0f ? 1.0f / seat->lightRange : 0.0f;
    // The cone angles are limited to 0 to 180 and then lose their fraction: 45.7 becomes 45.
    r->innerAngle = static_cast<int16_t>(mathClamp(0.0f, 180.0f, seat->lightInnerConeAngle));
    r->outerAngle = static_cast<int16_t>(mathClamp(0.0f, 180.0f, seat->lightOuterConeAngle));
    // Camera-relative: the eye is the camera.
    double eye[3] = {};
    cockpit_.getEyePosition(eye);
    const double* c = aircraftModule().cameraPosition;
    // The subtraction is done in double and only the small difference is narrowed, which keeps
    // precision far from the world's origin.
    const float at[3] = {static_cast<float>(eye[0] - c[0]), static_cast<float>(eye[1] - c[1]),
                         static_cast<float>(eye[2] - c[2])};
    // The light's direction takes the second row, the same place the view direction has in the
    // camera's matrix.
    Matrix3 m{{1, 0, 0}, direction, {0, 0, 1}};
    light->lightAddAt(at, &m.right.x);
}

void Aircraft::playSounds() {
    DamageableObject::playSounds();
    SndInterface* snd = objectModuleState().snd;
    if (snd == nullptr || type_ == nullptr) return;
    ObjectSoundSlot& engine = state.sounds[0];
    if (engine.channel != -1 && snd->sndIsSoundPlaying(engine.channel) != 0) {
        const Vec3& offset = type_->sounds.engineSoundPosition;
        // An all-zero offset means no separate engine position, so the sound is not repositioned
        // here.
        if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f) {
            DVec3 p;
            body.bodyToWorldPoint(p, offset);
            // The slot's channel is passed by address, so the calls below use whatever value this
            // one leaves in it.
            snd->sndPlaySound3D(&engine.channel, engine.typeId, &p.x, 0);
        }
        // The engines set the pitch while drawing (1 at idle).
        if (flight_.engineSoundPitch > 0.0f)
            snd->sndSetSoundFrequency(engine.channel, flight_.engineSoundPitch);
        snd->sndSetSoundDopplerVelocity(engine.channel, &body.worldVelocity.x);
    }
    ObjectSoundSlot& afterburner = state.sounds[1];
    if (afterburner.channel != -1)
        snd->sndSetSoundDopplerVelocity(afterburner.channel, &body.worldVelocity.x);
    // Any rise in the count is a touchdown: 0 to 2 plays the sound, and so does 2 to 3 when the
    // nose wheel follows. A pending catapult launch suppresses it.
    if (flight_.wheelContacts > previousWheelContacts_ && (flight_.flags & kFlightCatapultPending) == 0) {
        const int32_t landing = type_->sounds.sounds[kLandingSound].id;
        if (landing != -1) {
            // The handle is local and dropped afterwards, so the landing sound cannot be moved or
            // stopped from here.
            int32_t handle = -1;
            snd->sndPlaySound3D(&handle, landing, &body.position.x, 0);
        }
    }
}

void Aircraft::drawCockpit(int32_t value, int32_t flag) {
    // The shake is set before the base class draws, so that the cockpit already holds this frame's
    // values.
    updateCameraShake();
    VehicleObject::drawCockpit(value, flag);
}

void Aircraft::updateCameraShake() {
    const float tas = flight_.trueAirspeed;
    const bool onGround = (flight_.flags & kFlightOnGround) != 0;
    // On the ground the head scale grows with speed, 0.5 at a speed of 5, and meets the fixed 1 at
    // 10 without a jump.
    cockpit_.setHeadScale(onGround && tas < 10.0f ? tas * 0.1f : 1.0f);
    // The speed factor reaches 1 at an airspeed of 50. It scales the ground shake and the
    // low-height shake.
    const float s = std::fmin(1.0f, tas * 0.02f);
    float f, a;
    if (onGround) {
        f = 10.0f + 20.0f * s;
        a = 0.001f * s;
    } else {
        RndInterface* rnd = moduleGlobals().rnd;
        f = 10.0f;
        a = rnd != nullptr ? rnd->rndRandomFloat(0.0003f) : 0.0f;
        const float k = flight_.stallFraction;
        if (k > 0.0f) {
            // A stall replaces the base frequency instead of adding to it, so it must come before
            // the terms below. At a stall fraction of 0.5 the frequency is 25 and the amplitude
            // gains 0.001.
            f = (k + 1.0f) * 10.0f + 10.0f;
            a += k * 0.001f + 0.0005f;
        }
        const float mach = flight_.mach;
        if (mach > 0.8f && mach < 1.0f) {
            // At Mach 0.9 this adds 17.5 to the frequency and 0.0004 to the amplitude. The effect
            // ends at Mach 1.
            f += 25.0f * std::fabs(mach - 0.8f) + 15.0f;
            a += 0.004f * std::fabs(mach - 0.8f);
        }
        if (type_ != nullptr) {
            const float overSpeed = flight_.equivalentAirspeed - type_->flightControl.maxSpeedSL;
            if (overSpeed > 0.0f) {
                // The overspeed effect is full at 40 above the limit; 20 above adds 10 to the
                // frequency and 0.0005 to the amplitude.
                const float e = std::fmin(1.0f, overSpeed * 0.025f);
                f += 20.0f * e;
                a += 0.001f * e;
            }
            const float overG = flight_.loadFactor - type_->flightControl.maxG;
            if (overG > 0.0f) {
                const float e = std::fmin(1.0f, overG);
                f += 20.0f * e;
                a += 0.001f * e;
            }
        }
        const float h = flight_.heightAboveGround;
        if (h < 200.0f) {
            // At height 100 and full speed factor d is 0.5, adding 5 to the frequency and 0.0004
            // to the amplitude.
            const float d = (200.0f - h) * s * 0.005f;
            f += 10.0f * d;
            a += 0.0008f * d;
        }
        // The terms above can add up, so the sums are capped last. The frequency cap also keeps
        // the stick strength below from falling under 20.
        f = std::fmin(f, 30.0f);
        a = std::fmin(a, 0.002f);
    }
    cockpit_.setShake(a, f);
    // The stick loads with the shake's frequency: strength 50 - f; the buffet (at the same strength)
    // while a component stalls.
    if (isPlayers()) {
        ForceFeedbackEffects& ffb = forceFeedbackEffects();
        // The strength falls as the shake quickens: 40 at a frequency of 10, 20 at 30.
        const int strength = 50 - static_cast<int>(f);
        ffb.setAeroForceEffect(aircraftModule().ffb, true, strength);
        ffb.setStallBuffetEffect(aircraftModule().ffb, flight_.stallFraction > 0.0f, strength);
    }
}
