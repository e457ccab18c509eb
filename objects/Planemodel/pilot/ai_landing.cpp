// The landing: the approach leg of the landing queue (LAND_LINEUP), the glide path and the flare
// (LAND_TOUCHDOWN), and the roll-out, braking and parking (LAND_STOP), on a runway or a carrier's
// deck. The glide path is flown by the steering laws and held by a gentle kinematic pull towards the
// point of the path abeam of the aircraft; on the runway the pilot writes the heading into the rigid
// body, as on the ground, so the roll-out keeps the centre line.
#include <algorithm>
#include <cmath>

#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/mission_waypoint.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

using planeshared::kDegree;
using planeshared::kHalfPi;
constexpr float kGravity = 9.81f;
// The approach is checked from 1,500 m before the touchdown point: 40 m above the glide path or
// 15 degrees across the runway is a missed approach there; off the centre line the limit is 30 m,
// shrinking to 10 m over the last 300 m; still in the air 500 m past the point is missed too.
constexpr double kDecisionDistance = 1500.0;
constexpr float kDecisionHeight = 40.0f;
constexpr float kDecisionAcross = 15.0f * 0.017453292f;
constexpr double kCentreLineLimit = 30.0, kCentreLineLimitAtTouchdown = 10.0, kCentreLineShrink = 300.0;
constexpr double kLongLanding = 500.0;
// A go-around climbs straight out to this height above the ground before it turns back.
constexpr float kClimbOutHeight = 150.0f;

double horizontal(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The world velocity, and the body velocity with it.
void setWorldVelocity(RigidBody& body, const Vec3& v) {
    body.worldVelocity = v;
    body.worldToBodyVector(body.bodyVelocity, v);
}

template <typename Part>
Part* objectPart(ObjectHandle id, int32_t kind) {
    ObjInterface* obj = objectModuleState().obj;
    if (obj == nullptr || id == kNoObject) return nullptr;
    void* part = nullptr;
    obj->objGetObjectInterface(id, kind, &part);
    return static_cast<Part*>(part);
}

}  // namespace

bool AircraftAIClass::landingCarrier(ObjectHandle* id) {
    *id = kNoObject;
    if (groupPart_ == nullptr || owner_ == nullptr || owner_->object == nullptr) return false;
    int32_t answer = kNoObject;
    if (groupPart_->executeCommand(69, owner_->object->getObjectID(), &answer) == 0) return false;
    *id = answer;
    return true;
}

AIOrderPart* AircraftAIClass::carrierOrders(ObjectHandle id) {
    return objectPart<AIOrderPart>(id, kInterfaceAIOrder);
}

float AircraftAIClass::landingRunwayHeading() const {
    MsnInterface* msn = objectModuleState().msn;
    float runway = -1.0f;
    if (msn != nullptr && owner_ != nullptr && owner_->body != nullptr)
        runway = msn->msnGetRunwayHeadingAt(&owner_->body->position.x);
    // Out on the approach no airfield answers: the leg from the line-up to the touchdown point
    // runs along the runway.
    if ((!std::isfinite(runway) || runway < 0.0f) && currentWaypoint != nullptr &&
        previousWaypoint != nullptr &&
        horizontal(currentWaypoint->position, previousWaypoint->position) > 1.0) {
        const double* w = currentWaypoint->position;
        const double* p = previousWaypoint->position;
        return mathWrapAnglePositive(static_cast<float>(std::atan2(w[0] - p[0], w[1] - p[1])));
    }
    return runwayHeading();
}

void AircraftAIClass::sleepParked() {
    if (isPlayers() || owner_ == nullptr || owner_->object == nullptr) return;
    GameObject* self = owner_->object;
    self->setObjectFlags(self->getObjectFlags() | objectModuleState().status.asleep);
}

int AircraftAIClass::startLandLineup(void*) {
    if (action_ != kActionLandLineup) climbingOut_ = false;
    // 1.
    if (!isPlayers()) {
        setSensorMode(0);
        clearTarget();
    }
    maxPitch = 60.0f * kDegree;
    maxRoll = 30.0f * kDegree;
    maxThrottle = dryLimit();
    avoidGround = 1;
    holdAction_ = 1;
    if (aircraftModule().lightLevel < 0.25f) ownRequest(27);
    // 2, 3.
    ObjectHandle carrierId = kNoObject;
    if (!landingCarrier(&carrierId)) return 1;
    if (carrierId == kNoObject) {
        sleepParked();
        return 1;
    }
    // 4. Stores go before a carrier landing.
    if (flightState != nullptr && (flightState->flags & kFlightJettisonAll) == 0) ownRequest(24);
    AIOrderPart* deck = carrierOrders(carrierId);
    auto* motion = objectPart<MotionState>(carrierId, kInterfaceMotionState);
    if (deck == nullptr || motion == nullptr || currentWaypoint == nullptr) return 1;
    float heading = 0.0f;
    if (deck->executeCommand(kCarrierLandingHeading, -1, &heading) != 0 && std::isfinite(heading))
        desiredHeading = heading;
    else
        heading = 0.0f;
    double t[3] = {currentWaypoint->position[0], currentWaypoint->position[1], currentWaypoint->position[2]};
    deck->executeCommand(kCarrierLandingAimPoint, -1, t);
    Vec3 v{};
    motion->getVelocity(&v);
    // 5. The touchdown point moves with the ship while the aircraft flies the leg.
    const double* w = currentWaypoint->position;
    const double d = horizontal(t, w);
    const double speed = owner_->forwardSpeed;
    const double time = speed > 1.0 ? d / speed : 0.0;
    t[0] += v.x * time;
    t[1] += v.y * time;
    const double ground = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                                    static_cast<double>(v.z) * v.z);
    const double a[3] = {t[0] - std::sin(heading) * d, t[1] - std::cos(heading) * d,
                         w[2] + (d > 1e-6 ? ground * time * w[2] / d : 0.0)};
    // 6.
    for (int i = 0; i < 3; ++i) destination[i] = w[i];
    waypointLeg(t, a, 0);
    return 1;
}

bool AircraftAIClass::finalDirection(double f[2]) {
    // The final runs from the line-up point to the touchdown point after it; a carrier's moving deck
    // is flown to as it is (its line-up point already lies on the deck's heading).
    ObjectHandle carrierId = kNoObject;
    if (landingCarrier(&carrierId) && carrierId != kNoObject) return false;
    const MissionWaypoint* next = groupWaypoint(waypoint_ + 1);
    if (currentWaypoint == nullptr || next == nullptr) return false;
    const double dx = next->position[0] - currentWaypoint->position[0];
    const double dy = next->position[1] - currentWaypoint->position[1];
    const double length = std::hypot(dx, dy);
    if (!(length > 1.0)) return false;
    f[0] = dx / length;
    f[1] = dy / length;
    return true;
}

void AircraftAIClass::runLandLineup() {
    if (currentWaypoint == nullptr || previousWaypoint == nullptr) {
        runLevelFlight();
        return;
    }
    RigidBody& body = *owner_->body;
    const double own[3] = {body.position.x, body.position.y, body.position.z};
    const double* p = previousWaypoint->position;
    // 1.
    const double d = horizontal(own, destination);
    const double l = horizontal(p, destination);
    const float vref = 1.2f * trueStallSpeed();
    const float va = std::max(currentWaypoint->speed, vref);
    // 2.
    if (d < l) {
        const float f = static_cast<float>(d / l);
        desiredSpeed = va;
        desiredAltitude = static_cast<float>((p[2] - destination[2]) * f + destination[2]);
        if (f > 0.0f) desiredSpeed = (previousWaypoint->speed - vref) * f + vref;
    } else {
        desiredSpeed = previousWaypoint->speed;
        desiredAltitude = static_cast<float>(p[2]);
    }
    // 3. Each place further back in the queue 20 m higher and 5 knots slower.
    if (attackPhase > 0) {
        desiredAltitude += 20.0f * static_cast<float>(attackPhase);
        desiredSpeed = std::max(desiredSpeed - 2.5722198f * static_cast<float>(attackPhase), vref);
    }
    // After a go-around: straight out along the runway, climbing at the dry limit, until high enough
    // to turn back.
    double f[2] = {0.0, 0.0};
    if (climbingOut_ && finalDirection(f)) {
        desiredHeading = mathWrapAnglePositive(static_cast<float>(std::atan2(f[0], f[1])));
        steerHeading(mathWrapAngle(desiredHeading - body.angles.y));
        setControl(kInputThrottle, maxThrottle);
        holdAltitude(std::max(desiredAltitude - flightState->altitude, 50.0f));
        applyPitchCorrection();
        centreRudder();
        ownRequest(21);
        if (flightState->heightAboveGround > kClimbOutHeight) climbingOut_ = false;
        return;
    }
    climbingOut_ = false;
    // 4.
    const DVec3 dest{destination[0], destination[1], destination[2]};
    desiredHeading = bearingTo(&dest);
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    steerHeading(mathWrapAngle(desiredHeading - body.angles.y));
    holdAltitude(desiredAltitude - flightState->altitude);
    applyPitchCorrection();
    centreRudder();
    // 5.
    bleedSpeed(1.028888f);
    // 6. The way is clear once the aircraft ahead has been told to land.
    bool clear = true;
    if (groupPart_ != nullptr && owner_->object != nullptr) {
        int32_t ahead = kNoObject;
        if (groupPart_->executeCommand(73, owner_->object->getObjectID(), &ahead) != 0 &&
            ahead != kNoObject) {
            auto* orders = objectPart<AIOrderPart>(ahead, kInterfaceAIOrder);
            int32_t value = 0;
            clear = orders == nullptr || orders->getOrder(&value) == 14;
        }
    }
    float k = kHalfPi;
    if (const MissionWaypoint* next = groupWaypoint(waypoint_ + 1)) {
        const DVec3 n{next->position[0], next->position[1], next->position[2]};
        k = std::fabs(mathWrapAngle(bearingTo(&n) - body.angles.y));
    }
    const float speed = owner_->forwardSpeed;
    const double turn = std::max(0.102 * speed * speed * k, 500.0);
    // 7. Past the point (it lies behind the aircraft) the landing goes on regardless of the queue.
    const bool behind = std::fabs(mathWrapAngle(desiredHeading - body.angles.y)) >= kHalfPi;
    if ((clear && d < turn) || (d < 1000.0 && behind)) {
        giveOrder(14, 0);
        beginAction(kActionLandTouchdown, nullptr);
    }
}

void AircraftAIClass::bleedSpeed(float rate) {
    RigidBody& body = *owner_->body;
    const Vec3 v = body.bodyVelocity;
    if (!(v.y > desiredSpeed)) return;
    const float step = rate * owner_->stepTime;
    const float forward = v.y - desiredSpeed > step ? v.y - step : desiredSpeed;
    body.setBodyVelocity(Vec3{v.x, forward, v.z});
}

int AircraftAIClass::startLandTouchdown(void*) {
    if (action_ != kActionLandTouchdown) {
        attackPhase = 0;
        decisionPassed_ = false;
    }
    if (!isPlayers()) {
        setSensorMode(0);
        clearTarget();
    }
    maxPitch = 45.0f * kDegree;
    maxRoll = 45.0f * kDegree;
    maxThrottle = dryLimit();
    avoidGround = 0;
    holdAction_ = 1;
    if (groupPart_ != nullptr) {
        ObjectHandle carrierId = kNoObject;
        if (!landingCarrier(&carrierId)) {
            desiredHeading = landingRunwayHeading();
        } else if (AIOrderPart* deck = carrierOrders(carrierId)) {
            float heading = 0.0f;
            if (deck->executeCommand(kCarrierLandingHeading, -1, &heading) != 0 && std::isfinite(heading))
                desiredHeading = heading;
        }
    }
    return 1;
}

void AircraftAIClass::runLandTouchdown() {
    if (currentWaypoint == nullptr || previousWaypoint == nullptr) {
        runLevelFlight();
        return;
    }
    RigidBody& body = *owner_->body;
    const AIFlightGains& gains = aircraftSettings().gains;
    double w[3] = {currentWaypoint->position[0], currentWaypoint->position[1], currentWaypoint->position[2]};
    double p[3] = {previousWaypoint->position[0], previousWaypoint->position[1],
                   previousWaypoint->position[2]};
    const double own[3] = {body.position.x, body.position.y, body.position.z};
    // 1. A carrier's touchdown point moves with it; its deck heading turns the approach.
    ObjectHandle carrierId = kNoObject;
    bool onCarrier = false;
    if (landingCarrier(&carrierId) && carrierId != kNoObject) {
        ownRequest(70);
        if (AIOrderPart* deck = carrierOrders(carrierId)) {
            onCarrier = true;
            const double length = horizontal(w, p);
            double t[3] = {w[0], w[1], w[2]};
            if (deck->executeCommand(kCarrierLandingAimPoint, -1, t) != 0) {
                Vec3 v{};
                if (auto* motion = objectPart<MotionState>(carrierId, kInterfaceMotionState))
                    motion->getVelocity(&v);
                const double speed = owner_->forwardSpeed;
                const double time = speed > 1.0 ? horizontal(own, t) / speed : 0.0;
                w[0] = t[0] + v.x * time;
                w[1] = t[1] + v.y * time;
                w[2] = t[2];
            }
            float heading = 0.0f;
            if (deck->executeCommand(kCarrierLandingHeading, -1, &heading) != 0 && std::isfinite(heading)) {
                p[0] = w[0] - std::sin(heading) * length;
                p[1] = w[1] - std::cos(heading) * length;
            }
        }
    }
    const double r[3] = {w[0] - p[0], w[1] - p[1], w[2] - p[2]};
    const double l = std::hypot(r[0], r[1]);
    const float stall = trueStallSpeed();
    // 2.
    const double d = horizontal(own, w);
    double t = 1.0;
    if (d < l) {
        t = d / l;
        desiredAltitude = static_cast<float>((p[2] - w[2]) * t + w[2]);
        desiredSpeed = t > 0.5 ? stall * (1.1f + 0.2f * static_cast<float>(t - 0.5)) : 1.1f * stall;
    } else {
        desiredAltitude = static_cast<float>(p[2]);
        desiredSpeed = 1.2f * stall;
    }
    // 3. Straight at the touchdown point once on the centre line; off it at a point of the line
    // short of it, the further short the further off, but at least ten seconds' flight ahead: a
    // point a tenth of the way to go ahead came ever closer on the short final, the intercept grew
    // steeper as the runway neared and the aircraft snaked across the line by 200 m and more.
    const DVec3 touchdown{w[0], w[1], w[2]};
    const float toTouchdown = bearingTo(&touchdown);
    const float off = std::fabs(mathWrapAngle(toTouchdown - desiredHeading));
    if (off < 0.5f * kDegree) {
        for (int i = 0; i < 3; ++i) destination[i] = w[i];
    } else {
        const double share = std::min(10.0f * off, 0.2f) + 0.7f;
        const double ahead = std::max((1.0 - share) * t * l, 10.0 * std::max(owner_->forwardSpeed, 0.0f));
        double back = l > 1e-6 ? std::max(t - ahead / l, -1.0) : 0.0;
        if ((gains.unmendedLaws & kLandingAimAhead) != 0) back = t * share;
        for (int i = 0; i < 3; ++i) destination[i] = w[i] - r[i] * back;
    }
    const DVec3 aim{destination[0], destination[1], destination[2]};
    steerHeading(mathWrapAngle(bearingTo(&aim) - body.angles.y));
    // 4, 5.
    const float speedError = desiredSpeed - owner_->forwardSpeed;
    const float altitudeError = desiredAltitude - flightState->altitude;
    const FlightControlAssist* assist = flightState->control;
    float alpha = 0.0f;
    if (assist != nullptr && flightState->alpha > 0.01f && assist->lastLift > 0.0f) {
        // The lift per radian of angle of attack, as the last step flew it.
        const float perRadian = assist->lastLift / flightState->alpha;
        if (perRadian > 1.0f) alpha = std::min(body.mass * kGravity / perRadian, 0.35f);
    }
    if (std::fabs(mathWrapAngle(toTouchdown - body.angles.y)) < 2.0f * kDegree && l > 1e-6) {
        const float slope = static_cast<float>((p[2] - w[2]) / l);
        const float glide = -std::atan(slope);
        const float sink = -slope * desiredSpeed - body.worldVelocity.z;
        float throttle =
            0.1f * sink + 0.05f * altitudeError + (assist != nullptr ? assist->throttleForDrag : 0.0f);
        float pitch = glide + alpha - 0.015f * speedError;
        if (speedError < 0.0f && altitudeError < 0.0f && sink > 0.0f)
            throttle += gains.throttleDeltaSpeed * speedError;
        if (throttle < 0.0f)
            pitch += gains.pitchForAltitude * altitudeError - gains.pitchForVerticalVelocity * sink;
        // Below the path the aircraft holds its height rather than go on down the glide angle: from
        // 10 m under it, at least level flight's attitude, climbing back by up to 4 degrees.
        float lower = glide;
        float upper = std::max(glide, glide + alpha + 0.0698132f);
        const bool belowPath = (gains.unmendedLaws & kLandingBelowPath) == 0;
        if (belowPath && altitudeError > 0.0f) {
            const float under = std::min(altitudeError / 10.0f, 1.0f);
            lower = glide + under * (alpha - glide);
            upper = std::max(upper, lower + under * 0.0698132f);
            pitch = std::max(pitch, lower + under * std::min(altitudeError * 0.002f, 0.0698132f));
        }
        pitch = std::clamp(pitch, lower, upper);
        setElevator(pitch - body.angles.x);
        setControl(kInputThrottle, std::clamp(throttle, 0.0f, maxThrottle));
        ownRequest(21);
    } else {
        setThrottle(speedError);
        const float above = static_cast<float>(flightState->altitude - w[2]);
        float pitch = -std::atan2(above, static_cast<float>(std::max(d, 1.0)));
        // Below the path: no lower than level flight, climbing back towards the path.
        if (altitudeError > 0.0f) {
            if ((gains.unmendedLaws & kLandingBelowPath) == 0)
                pitch = alpha + std::min(altitudeError * 0.002f, 0.0698132f);
            else
                pitch += alpha;
        }
        setElevator(pitch - body.angles.x);
    }
    // 6.
    const double abeam[3] = {w[0] - r[0] * t, w[1] - r[1] * t, desiredAltitude};
    moveTowards(abeam, static_cast<float>((1.0 - t) * 3.0 + 1.0));
    // The pull moves the aircraft, not its motion: a vertical speed far off the path's (a dive the
    // pull keeps on the path) is brought to within 2 m/s of it, so that the flight model, the sink
    // term of the throttle and the flare see the descent the aircraft really makes.
    // Short of the leg the path is level; below the path the aircraft may climb back to it.
    if (l > 1e-6 && (gains.unmendedLaws & kLandingSinkLimit) == 0) {
        const float pathSink = d < l ? -static_cast<float>((p[2] - w[2]) / l) * owner_->forwardSpeed : 0.0f;
        Vec3 velocity = body.worldVelocity;
        const float upper = altitudeError > 0.0f ? std::max(pathSink + 2.0f, 3.0f) : pathSink + 2.0f;
        const float limited = std::clamp(velocity.z, pathSink - 2.0f, upper);
        if (limited != velocity.z && std::isfinite(limited)) {
            velocity.z = limited;
            setWorldVelocity(body, velocity);
        }
    }
    // 7.
    bleedSpeed(2.5722198f);
    ownRequest(26);
    if (!onCarrier && (gains.unmendedLaws & kLandingGoAround) == 0 && approachMissed(w, r, l)) {
        goAround();
        return;
    }
    // 8.
    const float rest = typeData != nullptr ? typeData->groundHeight : 0.0f;
    WldInterface* wld = objectModuleState().wld;
    const bool down = onCarrier ? wld != nullptr && wld->wldIsOverHeightProvider(own[0], own[1]) != 0
                                : d < 500.0 && flightState->heightAboveGround < rest + 5.0f;
    if (down) beginAction(kActionLandStop, nullptr);
}

bool AircraftAIClass::approachMissed(const double w[3], const double r[3], double length) {
    if (!(length > 1.0)) return false;
    const RigidBody& body = *owner_->body;
    const double u[2] = {r[0] / length, r[1] / length};
    const double ox = body.position.x - w[0], oy = body.position.y - w[1];
    const double toGo = -(ox * u[0] + oy * u[1]);  // along the runway to the touchdown point
    const double offLine = std::fabs(ox * u[1] - oy * u[0]);
    if (toGo < -kLongLanding) return true;
    if (toGo > kDecisionDistance) return false;
    if (!decisionPassed_) {
        decisionPassed_ = true;
        const float runway = static_cast<float>(std::atan2(u[0], u[1]));
        if (flightState->altitude - desiredAltitude > kDecisionHeight ||
            std::fabs(mathWrapAngle(body.angles.y - runway)) > kDecisionAcross)
            return true;
    }
    const double limit = toGo >= kCentreLineShrink ? kCentreLineLimit
                                                   : kCentreLineLimitAtTouchdown +
                                                         (kCentreLineLimit - kCentreLineLimitAtTouchdown) *
                                                             std::max(toGo, 0.0) / kCentreLineShrink;
    return offLine > limit;
}

void AircraftAIClass::goAround() {
    if (owner_ != nullptr && owner_->object != nullptr)
        dbgPrint("AI %d goes around", static_cast<int>(owner_->object->getObjectID()));
    // Back into the landing queue at the same place, first climbing out along the runway.
    giveOrder(13, 0);
    beginAction(kActionLandLineup, nullptr);
    climbingOut_ = true;
}

int AircraftAIClass::startLandStop(void*) {
    if (action_ != kActionLandStop) attackPhase = 0;
    desiredHeading = owner_ != nullptr ? owner_->heading : desiredHeading;
    const float rest = typeData != nullptr ? typeData->groundHeight : 0.0f;
    if (currentWaypoint != nullptr) desiredAltitude = static_cast<float>(currentWaypoint->position[2]) + rest;
    if (groupPart_ != nullptr) {
        ObjectHandle carrierId = kNoObject;
        if (!landingCarrier(&carrierId)) {
            desiredHeading = landingRunwayHeading();
        } else if (carrierId != kNoObject) {
            if (auto* deck = objectPart<HeightProviderPart>(carrierId, kInterfaceHeightProvider))
                desiredAltitude = deck->getDeckHeight() + rest;
            float heading = 0.0f;
            AIOrderPart* orders = carrierOrders(carrierId);
            if (orders != nullptr && orders->executeCommand(kCarrierLandingHeading, -1, &heading) != 0 &&
                std::isfinite(heading))
                desiredHeading = heading;
        }
    }
    desiredSpeed = 0.0f;
    return 1;
}

void AircraftAIClass::runLandStop() {
    RigidBody& body = *owner_->body;
    ObjectHandle carrierId = kNoObject;
    const bool onCarrier = landingCarrier(&carrierId) && carrierId != kNoObject;
    auto* carrierMotion = onCarrier ? objectPart<MotionState>(carrierId, kInterfaceMotionState) : nullptr;
    Vec3 carrierVelocity{};
    if (carrierMotion != nullptr) carrierMotion->getVelocity(&carrierVelocity);
    const float rest = typeData != nullptr ? typeData->groundHeight : 0.0f;
    const float restPitch = typeData != nullptr ? typeData->onGroundPitchAngle : 0.0f;
    const int32_t wheels = flightState->wheelContacts;
    const float stall = trueStallSpeed();
    const Vec3 v = body.worldVelocity;
    const float relative = std::sqrt((v.x - carrierVelocity.x) * (v.x - carrierVelocity.x) +
                                     (v.y - carrierVelocity.y) * (v.y - carrierVelocity.y));
    if (attackPhase <= 2) {
        // 1.
        if (!onCarrier) {
            body.setAngles(Vec3{body.angles.x, mathWrapAnglePositive(desiredHeading), 0.0f});
            const Vec3 b = body.bodyVelocity;
            body.setBodyVelocity(Vec3{0.0f, b.y, b.z});
        }
        // 2, 3.
        float target = restPitch;
        if (attackPhase == 0) {
            if (wheels < 2) {
                const float above = flightState->heightAboveGround - rest;
                const float base =
                    !onCarrier && above > 0.0f ? above * 0.0698132f : restPitch + 5.0f * kDegree;
                const float scale = stall > 0.0f ? owner_->forwardSpeed / stall : 1.0f;
                target = std::clamp((base + 0.122173f) * scale, 0.0f, restPitch + 25.0f * kDegree);
            } else {
                attackPhase = 1;
            }
        }
        if (attackPhase == 1) {
            target = restPitch + 5.0f * kDegree;
            const int32_t all = typeData != nullptr ? std::max<int32_t>(typeData->landingGearCount, 1) : 1;
            if (wheels >= all) attackPhase = 2;
        }
        if (attackPhase == 2) target = restPitch;
        // 4.
        setElevator(target - body.angles.x);
        setControl(kInputThrottle, 0.0f);
        setControl(kInputRoll, 0.0f);
        if (wheels == 0) {
            const double step = 4.0 * owner_->stepTime;
            const double dz = std::clamp(static_cast<double>(desiredAltitude) - body.position.z, -step, step);
            if (std::isfinite(dz)) body.position.z += dz;
        }
        if (body.worldVelocity.z > 0.0f) {
            Vec3 halved = body.worldVelocity;
            halved.z *= 0.5f;
            setWorldVelocity(body, halved);
        }
        ownRequest(onCarrier ? 70 : 20);
        // 5.
        if (attackPhase == 2) {
            const float speed = onCarrier ? relative : owner_->forwardSpeed;
            if (speed >= 2.0f) {
                ownRequest(25);
            } else if (!isPlayers()) {
                sleepParked();
            } else {
                attackPhase = 3;
                const float heading =
                    onCarrier && carrierMotion != nullptr ? carrierHeading(carrierMotion) : desiredHeading;
                const double ahead = onCarrier ? 60.0 : 500.0;
                destination[0] = body.position.x + std::sin(heading) * ahead;
                destination[1] = body.position.y + std::cos(heading) * ahead;
                destination[2] = body.position.z;
            }
        }
        return;
    }
    if (attackPhase == 3) {
        // 6. Taxi clear (on a carrier the point moves with the deck).
        if (onCarrier) {
            for (int i = 0; i < 2; ++i) destination[i] += (&carrierVelocity.x)[i] * owner_->stepTime;
        }
        ownRequest(21);
        ownRequest(26);
        ownRequest(71);
        setControl(kInputPitch, 0.0f);
        setControl(kInputRoll, 0.0f);
        taxiThrottle();
        const DVec3 d{destination[0], destination[1], destination[2]};
        groundSteer(bearingTo(&d), 5.0f * kDegree, 0.2f);
        const double dx = destination[0] - body.position.x, dy = destination[1] - body.position.y;
        if (dx * dx + dy * dy < 100.0) attackPhase = 4;
        return;
    }
    // 7. Parked.
    ownRequest(25);
    setControl(kInputThrottle, 0.0f);
    setControl(kInputYaw, 0.0f);
    if (!onCarrier) {
        if (owner_->forwardSpeed < 2.0f) setWorldVelocity(body, Vec3{0.0f, 0.0f, 0.0f});
    } else if (relative < 2.0f) {
        setWorldVelocity(body, carrierVelocity);
    }
}

float AircraftAIClass::carrierHeading(MotionState* motion) {
    Vec3 angles{};
    motion->getAngles(&angles);
    return angles.y;
}

int AircraftAIClass::startRtb(void*) {
    const AIFlightGains& g = aircraftSettings().gains;
    maxPitch = g.maxPitchForAltitude;
    maxRoll = g.maxRollForHeading;
    maxThrottle = dryLimit();
    avoidGround = 1;
    holdAction_ = 0;
    desiredSpeed = typeData != nullptr ? typeData->flightControl.maxSpeedSL * trueAirspeedFactor() : 0.0f;
    desiredAltitude = static_cast<float>(destination[2]);
    const DVec3 home{destination[0], destination[1], destination[2]};
    desiredHeading = bearingTo(&home);
    engaged = 0;
    return 1;
}

void AircraftAIClass::runRtb() {
    const RigidBody& body = *owner_->body;
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    steerHeading(mathWrapAngle(desiredHeading - body.angles.y));
    holdAltitude(desiredAltitude - flightState->altitude);
    applyPitchCorrection();
    centreRudder();
    // At the return point the landing begins.
    const double at[3] = {body.position.x, body.position.y, body.position.z};
    if (groupPart_ != nullptr && groupPart_->isWaypointReached(waypoint_, at) != 0) {
        giveOrder(13, 0);
        beginAction(kActionLandLineup, nullptr);
    }
}
