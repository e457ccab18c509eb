#include "objects/Planemodel/cockpit/aircraft_cockpit.h"

#include <cmath>
#include <cstring>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft_module_type.h"
#include "objects/Planemodel/cockpit/gunsight.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/record_array.h"

Vec3& cockpitLookDirection() {
    static Vec3 look{0.0f, 1.0f, 0.0f};
    return look;
}

AircraftCockpit::AircraftCockpit() { head.setMass(1.0f); }

void AircraftCockpit::attach(RecordArray<CockpitSeatData*>* list, ObjectState* state) {
    seats = list;
    owner = state;
    model = nullptr;
    seat = nullptr;
    flight = state != nullptr ? static_cast<FlightState*>(state->typeData) : nullptr;
    if (views_ == nullptr) views_ = &aircraftModuleType().typeList().settings().views;
}

void AircraftCockpit::detach() { releaseModel(); }

int AircraftCockpit::selectSeat(int32_t index) {
    if (seats == nullptr || index < 0 || index >= seats->count()) return 0;
    seat = *seats->record(index);
    GfxInterface* gfx = objectModuleState().gfx;
    if (model == nullptr && seat != nullptr && seat->modelIndex != -1 && gfx != nullptr)
        model = gfx->gfxCreateModelInstance(seat->modelIndex);
    return resetHead();
}

void AircraftCockpit::releaseModel() {
    if (model != nullptr) {
        if (GfxInterface* gfx = objectModuleState().gfx) gfx->gfxDeleteModelInstance(&model);
        model = nullptr;
    }
    seat = nullptr;
}

int AircraftCockpit::resetHead() {
    head.position = DVec3{};
    head.bodyVelocity = Vec3{};
    head.worldVelocity = Vec3{};
    shakePhase = 0.0f;
    return 0;
}

void AircraftCockpit::changeSeat(int32_t index) {
    if (seats == nullptr || index < 0 || index >= seats->count()) return;
    releaseModel();
    selectSeat(index);
}

void AircraftCockpit::getOrientation(float out[9]) {
    if (out == nullptr) return;
    // The eye frame relative to the aircraft: the head turns with the aircraft (its spring body only
    // moves the eye), so the frame is the identity and the view applies the aircraft's orientation.
    // Handing out the aircraft's world orientation here turned every cockpit view by the heading a
    // second time.
    static constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(out, kIdentity, sizeof kIdentity);
}

void AircraftCockpit::getEyePosition(double out[3]) {
    if (out == nullptr) return;
    DVec3 p{};
    if (owner != nullptr && owner->body != nullptr) {
        if (seat == nullptr) {
            p = owner->body->position;
        } else {
            Vec3 eye{};
            vecSubtract(eye, seat->position, cg_);
            owner->body->bodyToWorldPoint(p, eye);
            p.x -= eyeOffset.x;
            p.y -= eyeOffset.y;
            p.z -= eyeOffset.z;
        }
    }
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

int AircraftCockpit::getViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch,
                                   float* minPitch) {
    if (seat == nullptr || angles == nullptr) return 0;
    if (maxYaw != nullptr) *maxYaw = seat->maxYaw;
    if (minYaw != nullptr) *minYaw = seat->minYaw;
    if (maxPitch != nullptr) *maxPitch = seat->maxPitch;
    if (minPitch != nullptr) {
        float c = 1.0f;
        if (owner != nullptr && owner->body != nullptr) {
            const Vec3& f = owner->body->orientation.forward;
            c = std::sin(angles[1]) * f.x + std::cos(angles[1]) * f.y;
        }
        *minPitch = seat->minPitchRear + (seat->minPitchFront - seat->minPitchRear) * (1.0f + c) * 0.5f;
    }
    return 1;
}

void AircraftCockpit::updateHead() {
    if (model == nullptr || owner == nullptr || owner->body == nullptr || views_ == nullptr) return;
    const CockpitViewSettings& v = *views_;
    const RigidBody& body = *owner->body;
    const float dt = owner->stepTime;
    // 1. The accelerations push the head.
    const float k = dt * dt * v.headAccelFactor * 0.5f;
    const Vec3& a = body.bodyAcceleration;
    head.position.x += a.x * k;
    head.position.y += a.y * k;
    head.position.z += a.z * k;
    // 2. The spring and damper pull it back.
    const Vec3 spring{static_cast<float>(-head.position.x) * v.headSpringFactor -
                          head.worldVelocity.x * v.headDampingFactor,
                      static_cast<float>(-head.position.y) * v.headSpringFactor -
                          head.worldVelocity.y * v.headDampingFactor,
                      static_cast<float>(-head.position.z) * v.headSpringFactor -
                          head.worldVelocity.z * v.headDampingFactor};
    head.addForce(spring);
    head.integrate(dt);
    // 3. Held at the limit, bouncing back at 0.7 of its speed.
    double* p[3] = {&head.position.x, &head.position.y, &head.position.z};
    float* s[3] = {&head.bodyVelocity.x, &head.bodyVelocity.y, &head.bodyVelocity.z};
    float* w[3] = {&head.worldVelocity.x, &head.worldVelocity.y, &head.worldVelocity.z};
    const double limit = v.headMoveLimit;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(*p[i])) *p[i] = 0.0;
        if (*p[i] > limit || *p[i] < -limit) {
            *p[i] = *p[i] > limit ? limit : -limit;
            *s[i] *= -0.7f;
            *w[i] *= -0.7f;
        }
    }
    // 4, 5. The shake.
    if (shakeAmplitude > 0.0f) shakePhase = std::fmod(shakePhase + shakeRate * dt, 6.2831855f);
    Vec3 h{static_cast<float>(head.position.x) * headScale, static_cast<float>(head.position.y) * headScale,
           static_cast<float>(head.position.z) * headScale};
    if (shakeAmplitude > 0.0f) h.z += std::cos(shakePhase) * shakeAmplitude;
    // 6. The roll rate throws the head sideways, along the aircraft's right axis. The head's place and
    // the look direction are body axes: the aircraft's axes are its orientation's rows only in world
    // axes, so they are taken as body axes here (mixing the two dropped the eye by twice the
    // look-around height when flying south, and moved it the wrong way by the offset distance).
    const Matrix3& m = body.orientation;
    h.x += v.headRollFactor * body.angularVelocity.y;
    // 7. Looking away from ahead (the body's forward axis) lifts the head.
    const Vec3& look = cockpitLookDirection();
    h.z -= (1.0f - look.y) * v.lookAroundHeight;
    // 8. The eye the offset distance along the look, all turned into world axes.
    const Vec3 eye{h.x - look.x * v.cockpitOffsetDist, h.y - look.y * v.cockpitOffsetDist,
                   h.z - look.z * v.cockpitOffsetDist};
    matTransposeMultiplyVector(eyeOffset, m, eye);
}

void AircraftCockpit::draw(int flag) {
    if (model == nullptr || seat == nullptr || owner == nullptr || owner->body == nullptr) return;
    updateInstruments();
    const Matrix3& m = owner->body->orientation;
    Vec3 at{};
    matTransposeMultiplyVector(at, m, seat->offset);
    if (flag != 0) {
        // The camera stands at the eye, eyeOffset behind the seat's eye point: the cockpit, fixed to
        // the aircraft, sits that much further from it.
        const float pos[3] = {at.x + eyeOffset.x, at.y + eyeOffset.y, at.z + eyeOffset.z};
        model->modelQueueAt(pos, &m.right.x);
    }
    drawGunsight(&m.right.x, flag);
}

void AircraftCockpit::drawGunsight(const float matrix[9], int flag) {
    if (seat == nullptr || matrix == nullptr) return;
    Matrix3 m{};
    std::memcpy(&m, matrix, sizeof m);
    Matrix3 view{};
    matMultiply(view, m, seat->viewMatrix);
    GunsightInputs in;
    if (flight != nullptr) {
        in.hudMode = flight->hudMode;
        in.weaponKind = flight->weaponKind;
        in.wheelContacts = flight->wheelContacts;
        in.depression = flight->gunsightDepression;
    }
    (void)flag;
    gunsightDrawer().draw(objectModuleState().gfx, aircraftModule().avn, view, in);
}
