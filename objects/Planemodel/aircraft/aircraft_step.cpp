// The aircraft step: step values, inputs and the autopilot, the components, motion (the rigid body
// or the simple model), air data and black-out; and the mass and drag operations of the systems.
#include <algorithm>
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_component.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/gear/ground_contact.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/control_table.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/vehicle_module.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/env.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"

namespace {

using planeshared::kInverseG;
using planeshared::kPi;

}  // namespace

void Aircraft::update(float dt) {
    if (state.model == nullptr) return;
    // A step time that is not a number or infinite counts as a pause.
    if (!std::isfinite(dt)) dt = 0.0f;
    state.stepTime = dt;
    if (!(dt > 0.0f)) return;
    AircraftModuleValues& m = aircraftModule();
    ObjectModuleState& s = objectModuleState();
    const bool remote = isRemoteCopy();
    // 1. Step values.
    if (s.env != nullptr) {
        m.inverseSpeedOfSound = s.env->envGetInverseSpeedOfSound(flight_.altitude);
        m.densityRatioRoot = s.env->envGetDensityRatioRoot(flight_.altitude);
    }
    m.inverseDensityRatioRoot = m.densityRatioRoot > 0.0f ? 1.0f / m.densityRatioRoot : 0.0f;
    flight_.inverseStepTime = 1.0f / dt;
    const bool player = isPlayers();
    const bool assisted = (flight_.flags & kFlightAutopilot) != 0 || (state.stateBits & kStateAIFlies) != 0;
    m.level = player && !assisted ? m.options.flightModel : 1;
    // 2.
    sensor_.radarStep();
    // 3. A pending catapult launch holds the player's controls.
    if (!remote) takePilotsCatapult();
    const bool catapult = (flight_.flags & kFlightCatapultPending) != 0;
    const uint32_t heldBits = state.stateBits & kStatePlayerControl;
    if (catapult && (flight_.flags & kFlightWheelBrakes) == 0) state.stateBits &= ~kStatePlayerControl;
    // 4.
    updateController();
    // 5.
    if (!remote) readControls();
    // 6. Per-step resets.
    flight_.massMomentY = 0.0f;
    flight_.fuelTotal = flight_.internalFuel = flight_.fuelFlow = 0.0f;
    flight_.feedCount = 0;
    flight_.weaponCounter = 0;
    flight_.stallFraction = 0.0f;
    flight_.afterburnerStage = 0;
    flight_.flareCount = flight_.chaffCount = 0;
    const float machLimit = type_ != nullptr ? type_->flightControl.machLimit : 0.0f;
    flight_.belowMachLimit = flight_.mach < machLimit ? 1.0f : 0.0f;
    flight_.flags &= ~static_cast<uint32_t>(kFlightStepMarker);
    flight_.flags2 &= ~static_cast<uint32_t>(kFlight2StepBits);
    flight_.groundContactSum = Vec3{0.0f, 0.0f, 0.0f};
    // 7.
    if (player && s.env != nullptr)
        flight_.stagnationTemperature =
            s.env->envGetAirTemperature(flight_.altitude) * (1.0f + 0.2f * flight_.mach * flight_.mach) -
            273.15f;
    // 8, 9. The release sequence decides whether a store leaves in this step.
    updateReleaseSequence();
    stepComponents();
    if (type_ != nullptr) {
        state.stepSums[0] += type_->inertiaPerMass.x * state.massSum;
        state.stepSums[1] += type_->inertiaPerMass.y * state.massSum;
        state.stepSums[2] += type_->inertiaPerMass.z * state.massSum;
    }
    // 10. The engines' fuel flow becomes each feeding tank's draw.
    if (player) {
        if (m.options.fuelUsage == 0) flight_.fuelFlow = 0.0f;
        if (m.options.fuelUsage == 1) flight_.fuelFlow *= 0.5f;
    }
    flight_.fuelFlow *= dt;
    if (flight_.feedCount > 1) flight_.fuelFlow /= static_cast<float>(flight_.feedCount);
    // 11.
    if (m.level >= 1) {
        control_.pitchMomentSum = body.momentSum.x;
        integrateMotion();
    } else {
        stepSimpleModel();
    }
    // 12.
    if (catapult) {
        state.stateBits |= heldBits;
        placeOnCarrier();
    }
    // 13.
    updateComponentDamage();
    // 14.
    if (flight_.feedCount == 0 && flight_.fuelTankPriority > 0) --flight_.fuelTankPriority;
    flight_.cgOffsetY = flight_.massMomentY * body.inverseMass;
    // 15.
    if (player) {
        cockpit_.updateHead();
        if (m.avn != nullptr) m.avn->avnUpdate(dt);
    }
    // 16. An AI aircraft never runs dry; the player's engines starve. (No radio call at the low-fuel
    // level: the AI pilot makes its calls.)
    if (flight_.fuelTotal <= 0.0f) {
        if (player)
            flight_.flags |= kFlightComponentLost;
        else
            flight_.fuelTotal = 1.0f;
    }
    // 17.
    flight_.flags &= ~static_cast<uint32_t>(kFlightStepMarker2);
    flight_.flags2 &= ~static_cast<uint32_t>(kFlight2FlareRequest | kFlight2ChaffRequest);
    // 18.
    updateDamageSmoke();
}

void Aircraft::readControls() {
    AircraftModuleValues& m = aircraftModule();
    if (!isPlayers() || flight_.controls == nullptr || flight_.controlCount < 2) return;
    const bool ai = (state.stateBits & kStateAIFlies) != 0;
    const bool autopilot = (flight_.flags & kFlightAutopilot) != 0;
    float* c = flight_.controls;
    if (!ai && !autopilot) {
        if (m.level >= 2) {
            c[0] *= std::fabs(c[0]);
            c[1] *= std::fabs(c[1]);
        }
        return;
    }
    m.level = 1;
    const ControlTable* table = vehicleModuleState().controlTable;
    const float pitch = controlValue(table, 0);
    const float roll = controlValue(table, 1);
    if (std::fabs(pitch) > 0.5f || std::fabs(roll) > 0.5f) {
        // The pilot takes over: the AI lets go, or else the autopilot.
        if (ai)
            state.stateBits &= ~kStateAIFlies;
        else
            flight_.flags &= ~static_cast<uint32_t>(kFlightAutopilot);
    }
    if ((flight_.flags & kFlightAutopilot) != 0) stepAutopilot();
}

void Aircraft::stepAutopilot() {
    const AircraftModuleValues& m = aircraftModule();
    const AIFlightGains& g = aircraftSettings().gains;
    float* c = flight_.controls;
    if (c == nullptr || flight_.controlCount < 2) return;
    const float pitch = body.angles.x;
    const float roll = body.angles.z;
    c[1] = -g.aileronDeltaRoll * roll;
    if (m.level >= 1) c[1] += g.aileronRollRate * body.angularVelocity.y;
    float& held = aircraftModule().autopilotAltitude;
    const float altitude = static_cast<float>(body.position.z);
    if (altitude > held) held = altitude;
    float d = mathClamp(g.minPitchForAltitude, g.maxPitchForAltitude,
                        (held - altitude) * g.pitchForAltitude +
                            g.pitchForVerticalVelocity * body.worldVelocity.z) -
              pitch;
    float u = 1.0f - std::fabs(body.orientation.forward.z);
    if (body.orientation.up.z < 0.0f) u = -u;
    if (d <= 0.0f)
        d *= u;
    else
        d = u <= d ? 1.0f : d / u;
    c[0] = -g.elevatorDeltaPitch * d;
    if (m.level >= 1) c[0] -= g.elevatorPitchRate * body.angularVelocity.x;
    c[0] = mathClamp(-1.0f, 1.0f, c[0]);
    c[1] = mathClamp(-1.0f, 1.0f, c[1]);
}

void Aircraft::stepComponents() {
    if ((state.stateBits & kStateMotionStopped) != 0) return;
    const bool remote = isRemoteCopy();
    // 1. The stick is damped and trimmed. A human pilot's stick is read again before every step, so
    // the assist works on it in place. The AI pilot (or the autopilot) leaves its stick where it put
    // it until it writes it again: the assist works on it for this step only and the pilot's own
    // values come back after the components have read them, so the damping and the trim never
    // gather in a held stick. The AI flies with the assist where the type gives damper gains, and
    // only clear of the ground.
    float held[4] = {};
    const bool heldStick = !remote && assistsHeldStick();
    if (heldStick) {
        for (int i = 0; i < 4; ++i) held[i] = flight_.controls[i];
        control_.applyControlAssist(aircraftModule().level);
    } else if (!remote && isPlayers()) {
        control_.applyControlAssist(aircraftModule().level);
    }
    // 2.
    if (type_ != nullptr && type_->groundHeight > groundClearance_) groundClearance_ = type_->groundHeight;
    // 3.
    WldInterface* wld = objectModuleState().wld;
    const float providers = wld != nullptr ? wld->wldGetMaxProviderHeight() : 0.0f;
    if (flight_.heightAboveGround - providers <= groundClearance_ && !remote) {
        flight_.flags |= kFlightNearGround;
        flight_.groundContactSum = Vec3{0.0f, 0.0f, 0.0f};
        flight_.groundContactDepth = 0.0f;
        flight_.wheelContacts = 0;
    } else {
        flight_.flags &=
            ~static_cast<uint32_t>(kFlightWheelBrakes | kFlightOnCarrier | kFlightCatapultPending |
                                   kFlightNearGround | kFlightOnGround | kFlightStanding);
        flight_.flags |= kFlightAirborne;
    }
    // 4.
    state.stateBits &= ~static_cast<uint32_t>(kStateOnGround);
    DamageableObject::stepComponents();
    if (heldStick)
        for (int i = 0; i < 4; ++i) flight_.controls[i] = held[i];
    // 5.
    if ((flight_.flags & kFlightNearGround) != 0 && !remote) resolveGroundContact(*this);
    // 6. Below the ground: crashed, unless it came down a wreck.
    if (!remote && flight_.heightAboveGround < 0.0f) {
        if (state.damageState < kDamageDestroyed && (state.stateBits & kStateDestroyed) == 0) reportCrash();
        state.stateBits |= kStateKilled;
    }
}

bool Aircraft::assistsHeldStick() const {
    if (flight_.controls == nullptr || flight_.controlCount < 4 || type_ == nullptr) return false;
    const FlightControlData& f = type_->flightControl;
    if (f.pitchDamper == 0.0f && f.rollDamper == 0.0f && f.yawDamper == 0.0f) return false;
    // Near the ground the wheels may leave it for a step (stiff struts at a long step rock the
    // aircraft on them); the trim would then lift the nose of a standing aircraft.
    if ((flight_.flags & kFlightNearGround) != 0) return false;
    const bool human = (state.stateBits & kStatePlayerControl) != 0 &&
                       (state.stateBits & kStateAIFlies) == 0 && (flight_.flags & kFlightAutopilot) == 0;
    return !human;
}

void Aircraft::updateComponentDamage() {
    control_.updateTrimEstimate(aircraftModule().level);
    DamageableObject::updateComponentDamage();
}

void Aircraft::integrateMotion() {
    if ((state.stateBits & kStateMotionStopped) != 0) return;
    // 1.
    if (isRemoteCopy()) {
        body.forceSum = Vec3{0.0f, 0.0f, 0.0f};
        body.momentSum = Vec3{0.0f, 0.0f, 0.0f};
    } else {
        Vec3 weight, bodyWeight;
        vecScale(weight, state.massSum, objectModuleState().gravityVector);
        body.worldToBodyVector(bodyWeight, weight);
        body.addForce(bodyWeight);
    }
    // 2.
    body.setMass(state.massSum);
    body.setInertia(Vec3{state.stepSums[0], state.stepSums[1], state.stepSums[2]});
    // 3.
    if (aircraftModule().level >= 2)
        body.integrate(state.stepTime);
    else
        body.integrateLimited(state.stepTime, 0.5f * kPi);
    // 4.
    WldInterface* wld = objectModuleState().wld;
    clampToWorldArea(wld);
    updateHeadingAndSpeed();
    if (wld != nullptr) wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
}

void Aircraft::clampToWorldArea(WldInterface* wld) {
    if (wld == nullptr) return;
    const DVec3 before = body.position;
    if (wld->wldClampToArea(&body.position.x) == 0 && !isRemoteCopy() && body.turnBackAtBorder(before))
        dbgPrint("Planemodel: aircraft %d turned back at the border at %.0f %.0f",
                 static_cast<int>(getObjectID()), body.position.x, body.position.y);
}

void Aircraft::updateHeadingAndSpeed() {
    DamageableObject::updateHeadingAndSpeed();
    updateFlightState();
}

void Aircraft::updateFlightState() {
    ObjectModuleState& s = objectModuleState();
    // 1, 2.
    flight_.altitude = static_cast<float>(body.position.z);
    const float density = s.env != nullptr ? s.env->envGetAirDensity(flight_.altitude) : 0.0f;
    flight_.dynamicPressure = 0.5f * density * vecLengthSquared(body.bodyVelocity);
    if (s.ter != nullptr) {
        flight_.heightAboveGround =
            static_cast<float>(body.position.z - s.ter->terGetHeight(body.position.x, body.position.y));
        if (flight_.heightAboveGround < 500.0f)
            flight_.heightAboveGround = static_cast<float>(
                body.position.z - s.ter->terGetSurfaceHeight(body.position.x, body.position.y));
    }
    // 3.
    if (aircraftModule().level >= 1) flight_.loadFactor = control_.lastLift * body.inverseMass * kInverseG;
    // 4.
    flight_.turnRate = mathWrapAngle(body.angles.y - previousHeading_) * flight_.inverseStepTime;
    previousHeading_ = body.angles.y;
    // 5.
    if (isPlayers() && aircraftModule().options.blackout > 0) updateBlackout(state.stepTime);
    flight_.previousLoadFactor = flight_.loadFactor;
}

void Aircraft::updateBlackout(float dt) {
    const PilotGLimits& limits = aircraftSettings().gLimits;
    const float g = flight_.loadFactor;
    const float g0 = flight_.previousLoadFactor;
    const float doubled = aircraftModule().options.blackout == 2 ? 2.0f : 1.0f;
    float& level = flight_.blackout;
    if (g > limits.blackoutStartG) {
        const float k = (g > g0 ? 1.0f + (g - g0) * flight_.inverseStepTime : 1.0f) * doubled;
        level += (g - limits.blackoutStartG) * dt * limits.blackoutAmount * k;
    } else if (g < limits.redoutStartG) {
        const float k = (g < g0 ? 1.0f + (g0 - g) * flight_.inverseStepTime : 1.0f) * doubled;
        level -= (limits.redoutStartG - g) * dt * limits.redoutAmount * k;
    } else if (std::fabs(level) <= limits.restoreRate) {
        level = 0.0f;
    } else {
        level += level > 0.0f ? -limits.restoreRate : limits.restoreRate;
    }
    level = mathClamp(-2.0f, 2.0f, level);
}

void Aircraft::takePilotsCatapult() {
    // A carrier not yet awake (in the flight's first frame) is taken up in a later step.
    if (carrier_ != nullptr || pilot_.carrier == nullptr || pilot_.carrierSlot == -1 ||
        pilot_.carrier->isActive() == 0 || (flight_.flags & kFlightAirborne) != 0)
        return;
    carrier_ = pilot_.carrier;
    catapultIndex_ = pilot_.carrierSlot;
    flight_.flags |= kFlightOnCarrier | kFlightCatapultPending | kFlightWheelBrakes;
    launchStroke_ = 0.0;
    launchPush_ = 0.0f;
    notifyCarrier(kLaunchPrepare);
}

void Aircraft::leaveCatapult() {
    flight_.flags &=
        ~static_cast<uint32_t>(kFlightOnCarrier | kFlightCatapultPending | kFlightOnGround | kFlightStanding);
    // The pilot hears of it once: the after-take-off step releases its catapult. One that flew the
    // launch itself has done so already.
    if (pilot_.carrier != nullptr && pilot_.carrierSlot != -1) pilot_.leaveAirfield();
    carrier_ = nullptr;
    catapultIndex_ = -1;
    launchStroke_ = 0.0;
}

void Aircraft::placeOnCarrier() {
    // Without a carrier or catapult, or with the launch no longer pending, the aircraft is no
    // longer on one.
    if (carrier_ == nullptr || catapultIndex_ < 0 || (flight_.flags & kFlightCatapultPending) == 0) {
        leaveCatapult();
        return;
    }
    if (carrier_->isActive() == 0) return;
    void* orders = nullptr;
    void* motionPart = nullptr;
    if (carrier_->getInterface(kInterfaceAIOrder, &orders) == 0 || orders == nullptr ||
        carrier_->getInterface(kInterfaceMotionState, &motionPart) == 0 || motionPart == nullptr)
        return;
    auto* deck = static_cast<AIOrderPart*>(orders);
    auto* motion = static_cast<MotionState*>(motionPart);
    const int32_t self = getObjectID();
    int32_t id = catapultIndex_;
    const int32_t catapultState = deck->executeCommand(kCarrierCatapultState, self, &id);
    // A catapult back at rest (or readying again) after a stroke this aircraft rode: launched, and
    // its shuttle gone back to the start without it.
    if (launchStroke_ > 0.0 && catapultState != kCatapultLaunching && catapultState != kCatapultReturning) {
        leaveCatapult();
        return;
    }
    CarrierCommandRecord shuttle{};
    shuttle.id = catapultIndex_;
    if (deck->executeCommand(kCarrierShuttle, self, &shuttle) == 0) return;
    DVec3 carrierAt{};
    Vec3 carrierVelocity{};
    Matrix3 carrierAxes{};
    motion->getPosition(&carrierAt);
    motion->getVelocity(&carrierVelocity);
    motion->getOrientation(&carrierAxes);
    // The shuttle's place on the carrier (in the ship's own axes), so that the ship's sailing,
    // turning and pitching add nothing to the stroke run since the launch began.
    const Vec3 fromCarrier{static_cast<float>(shuttle.position[0] - carrierAt.x),
                           static_cast<float>(shuttle.position[1] - carrierAt.y),
                           static_cast<float>(shuttle.position[2] - carrierAt.z)};
    Vec3 onDeck{};
    matMultiplyVector(onDeck, fromCarrier, carrierAxes);
    if (catapultState == kCatapultLaunching || catapultState == kCatapultReturning) {
        Vec3 run{};
        vecSubtract(run, onDeck, launchStart_);
        launchStroke_ = vecLength(run);
        CarrierCommandRecord push{};
        push.id = catapultIndex_;
        if (catapultState == kCatapultLaunching &&
            deck->executeCommand(kCarrierLaunchMotion, self, &push) != 0) {
            const float a = std::sqrt(push.acceleration[0] * push.acceleration[0] +
                                      push.acceleration[1] * push.acceleration[1] +
                                      push.acceleration[2] * push.acceleration[2]);
            if (std::isfinite(a) && a > 0.0f) launchPush_ = a;
        }
    } else {
        launchStart_ = onDeck;
        launchStroke_ = 0.0;
    }
    const double sx = std::sin(static_cast<double>(shuttle.heading));
    const double sy = std::cos(static_cast<double>(shuttle.heading));
    // On the shuttle: its place, the catapult's heading and the standing pitch. The shuttle speeds
    // up from rest at the catapult's push, so after a run of s it moves at sqrt(2 a s) along the
    // catapult, on top of the carrier's own motion; at the end of the stroke that is 2 x stroke /
    // launch time. The height is the deck's as the world answers it (the deck height over the
    // ship, not pitching with it): a shuttle that the ship's pitching took a few metres under it
    // would leave the wheels in the deck, and the gear would throw the aircraft up as it let go.
    const float groundHeight = type_ != nullptr ? type_->groundHeight : 0.0f;
    const float pitch = type_ != nullptr ? type_->onGroundPitchAngle : 0.0f;
    WldInterface* wld = objectModuleState().wld;
    const double deckHeight = wld != nullptr
                                  ? wld->wldGetGroundHeight(shuttle.position[0], shuttle.position[1])
                                  : shuttle.position[2];
    body.position = DVec3{shuttle.position[0], shuttle.position[1], deckHeight + groundHeight};
    if (std::isfinite(shuttle.heading))
        body.setAngles(Vec3{pitch, mathWrapAnglePositive(shuttle.heading), 0.0f});
    const double run = std::sqrt(2.0 * static_cast<double>(launchPush_) * launchStroke_);
    const Vec3 world{static_cast<float>(carrierVelocity.x + run * sx),
                     static_cast<float>(carrierVelocity.y + run * sy), 0.0f};
    Vec3 v{};
    body.worldToBodyVector(v, world);
    body.setBodyVelocity(v);
    body.angularVelocity = Vec3{0.0f, 0.0f, 0.0f};
    updateHeadingAndSpeed();
    if (wld != nullptr) wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
    // The launch done: the aircraft leaves the end of the stroke as it moves now.
    if (catapultState == kCatapultReturning) {
        dbgPrint("Planemodel: %s launched by catapult %d at %.1f m/s over the deck, %.1f m/s", logText(name),
                 static_cast<int>(catapultIndex_), run, static_cast<double>(vecLength(body.worldVelocity)));
        leaveCatapult();
    }
}

void Aircraft::updateDamageSmoke() {
    const AircraftModuleValues& m = aircraftModule();
    PtsInterface* pts = objectModuleState().pts;
    if (pts == nullptr || m.effects.smoke == -1 || state.damageState < kDamageDisabled ||
        (state.stateBits & kStateDestroyed) != 0) {
        smokeEffect_ = -1;
        return;
    }
    EffectStartRecord start = objectModuleState().effectStart;
    start.position[0] = body.position.x;
    start.position[1] = body.position.y;
    start.position[2] = body.position.z;
    start.velocity[0] = body.worldVelocity.x;
    start.velocity[1] = body.worldVelocity.y;
    start.velocity[2] = body.worldVelocity.z;
    start.scale = 1.0f;
    pts->ptsStartEffect(&smokeEffect_, m.effects.smoke, &start, 0.0f);
}

EffectStartRecord effectStartAt(const ObjectState* owner, const Vec3& point) {
    EffectStartRecord start = objectModuleState().effectStart;
    DVec3 p;
    owner->body->bodyToWorldPoint(p, point);
    start.position[0] = p.x;
    start.position[1] = p.y;
    start.position[2] = p.z;
    start.velocity[0] = owner->body->worldVelocity.x;
    start.velocity[1] = owner->body->worldVelocity.y;
    start.velocity[2] = owner->body->worldVelocity.z;
    start.scale = 1.0f;
    return start;
}

void addMass(ObjectState* owner, const Vec3& point, float mass) {
    if (owner == nullptr) return;
    if (aircraftModule().level < 2) {
        owner->massSum += 0.5f * mass;
        return;
    }
    owner->massSum += mass;
    if (FlightState* f = flightOf(owner)) f->massMomentY += mass * point.y;
}

void addPointMass(ObjectState* owner, const Vec3& p, float mass) {
    addMass(owner, p, mass);
    if (owner == nullptr || aircraftModule().level < 2) return;
    owner->stepSums[0] += mass * (p.y * p.y + p.z * p.z);
    owner->stepSums[1] += mass * (p.x * p.x + p.z * p.z);
    owner->stepSums[2] += mass * (p.x * p.x + p.y * p.y);
    if (owner->body != nullptr)
        owner->body->momentSum.y += objectModuleState().gravity * p.x * mass * owner->body->orientation.up.z;
}

void addDragArea(ObjectState* owner, const Vec3& point, float area) {
    FlightState* f = flightOf(owner);
    if (f == nullptr || owner->body == nullptr) return;
    const float drag = area * f->dynamicPressure;
    const Matrix3& axes = aircraftModule().windAxes;
    const Vec3 force{-drag * axes.forward.x, -drag * axes.forward.y, -drag * axes.forward.z};
    if (aircraftModule().level >= 2)
        owner->body->addForceAtPoint(force, point);
    else
        owner->body->addForce(force);
    if (f->control != nullptr) f->control->dragSum += drag;
}
