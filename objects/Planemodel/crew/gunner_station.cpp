// GunnerStationSystem: the AI gunner. Every think interval it searches the hostile aircraft within
// its range and field of fire for the nearest (a disabled one counts as twice as far), keeps the
// aim quality of the target it holds, turns the turret at its rates and raises the trigger when the
// turret is on the target; without a target it looks about. Its target and trigger go to the copies
// of a network aircraft; a copy takes them from the messages.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/crew/crew_systems.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/creator_link.h"
#include "objects/damage_model.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"

namespace {

using planeshared::kPi;
constexpr float kHardTurnG = 2.5f;
constexpr float kDefaultThinkInterval = 4.0f;
constexpr int16_t kDefaultSkill = 1;
constexpr int32_t kVisualContactEvent = 15;
// The numbers match PilotCockpitSystem::Look: 0 ahead, 6 camera, 7 and 8 the two sides.
constexpr int16_t kLookAhead = 0;
constexpr int16_t kLookCamera = 6;
constexpr int16_t kLookSideA = 7;
constexpr int16_t kLookSideB = 8;

// A status flag of 0 stands for no flag and gives false, as does an owner without its game object.
bool hasFlag(ObjectState* owner, ObjectFlags flag) {
    return flag != 0 && owner->object != nullptr && (owner->object->getObjectFlags() & flag) != 0;
}

// Pitch and yaw of a body-axes direction.
void anglesOf(const Vec3& d, float& pitch, float& yaw) {
    // Body axes are x right, y forward, z up: (1, 1, 0) gives yaw pi/4 and pitch 0. Yaw grows to
    // the right and pitch upward.
    yaw = std::atan2(d.x, d.y);
    pitch = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
}

// The search record the filter reads; one search at a time.
struct GunnerTargetSearch {
    ObjectHandle self = kNoObject;
    const RigidBody* body = nullptr;
    const GunnerStationData* station = nullptr;
    ObjectHandle best = kNoObject;
    double bestScore = 0.0;
    double rangeSquared = 0.0;
};
// Shared by all gunner stations. decide() has to reset and fill it before each query, and the
// query must finish before another station starts its own.
GunnerTargetSearch g_search;

bool inYawField(const GunnerStationData& r, float yaw) {
    if (r.yawLimited == 0) return true;
    // The yaw is moved to the turn around the default yaw before it is compared, so a field across
    // the tail works. With default 3.14 and limits 2.6 to 3.7, a yaw of -3.0 becomes 3.28 and is
    // inside. A yaw that is not a number fails both comparisons.
    const float u = mathWrapAngle(yaw - r.defaultYawAngle) + r.defaultYawAngle;
    return u >= r.minYaw && u <= r.maxYaw;
}

bool inPitchField(const GunnerStationData& r, float pitch) {
    const float u = mathWrapAngle(pitch - r.defaultPitchAngle) + r.defaultPitchAngle;
    return u >= r.minPitch && u <= r.maxPitch;
}

// Returns 0 for each candidate, even one it picks, and leaves the result in the search record;
// decide() reads it from there and ignores what the query itself returns.
int gunnerSearchFilter(GameObject* candidate, intptr_t user) {
    auto& q = *reinterpret_cast<GunnerTargetSearch*>(user);
    if (candidate->getObjectID() == q.self) return 0;
    auto* sensor = partOf<SensorTargetPart>(candidate, kInterfaceSensorTarget);
    if (sensor == nullptr) return 0;
    double point[3] = {0.0, 0.0, 0.0};
    sensor->getSensorPoint(point);
    const DVec3 d{point[0] - q.body->position.x, point[1] - q.body->position.y,
                  point[2] - q.body->position.z};
    double score = d.x * d.x + d.y * d.y + d.z * d.z;
    const double visible = sensor->getVisibleDistance();
    // Distances are compared squared, so no root is needed. The negated form also turns away a
    // distance that is not a number.
    if (!(score < q.rangeSquared) || !(score < visible * visible)) return 0;
    auto* damage = partOf<DamagePart>(candidate, kInterfaceDamage);
    const int state = damage != nullptr ? damage->getDamageState() : kDamageNone;
    if (state >= kDamageDestroyed) return 0;
    // The score is a squared distance, so a factor of 4 doubles the distance: a disabled aircraft
    // at 500 m scores 1,000,000, like a sound one at 1000 m. The weight comes after the range
    // test, so it changes the ranking but does not shorten the reach.
    if (state == kDamageDisabled) score *= 4.0;
    // On equal scores the earlier candidate stays.
    if (q.best != kNoObject && !(score < q.bestScore)) return 0;
    Vec3 body;
    q.body->worldToBodyVector(
        body, Vec3{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)});
    float pitch = 0.0f, yaw = 0.0f;
    anglesOf(body, pitch, yaw);
    // The field of fire is tested before best is written, so a near aircraft outside the field
    // does not hide a farther one inside it.
    if (!inYawField(*q.station, yaw) || !inPitchField(*q.station, pitch)) return 0;
    q.best = candidate->getObjectID();
    q.bestScore = score;
    return 0;
}

// The step toward the wanted angle (already in range) by at most step.
bool stepToward(float& angle, float wanted, float step) {
    const float delta = wanted - angle;
    // With a step of zero or less, or not a number, the angle stays put and the answer is just
    // whether it was already there.
    if (!(step > 0.0f)) return delta == 0.0f;
    // From 0 toward 0.05 with step 0.02 the angle goes 0.02, 0.04, then exactly 0.05 and true;
    // setting it to the wanted value avoids overshooting back and forth.
    if (std::fabs(delta) <= step) {
        angle = wanted;
        return true;
    }
    angle += delta > 0.0f ? step : -step;
    return false;
}

}  // namespace

bool aimStepPitch(float& pitch, float wanted, float step, float minPitch, float maxPitch) {
    // A wanted angle that is not finite leaves the turret where it is and counts as not arrived.
    if (!std::isfinite(wanted)) return false;
    if (wanted > maxPitch) wanted = maxPitch;
    if (wanted < minPitch) wanted = minPitch;
    return stepToward(pitch, wanted, step);
}

bool aimStepYawCentred(float& yaw, float wanted, float step, float centre, float minYaw, float maxYaw) {
    if (!std::isfinite(wanted)) return false;
    // Both yaws are put on the same turn around the centre, so the plain difference between them
    // leads through the field and not the long way round. With centre 3.14, a turret at 2.8 and a
    // wanted yaw of -2.8, the wanted yaw becomes 3.48 and the turret moves up by 0.68. The stored
    // yaw may therefore lie beyond pi.
    wanted = mathWrapAngle(wanted - centre) + centre;
    yaw = mathWrapAngle(yaw - centre) + centre;
    if (wanted > maxYaw) wanted = maxYaw;
    if (wanted < minYaw) wanted = minYaw;
    return stepToward(yaw, wanted, step);
}

bool aimStepYawFree(float& yaw, float wanted, float step) {
    if (!std::isfinite(wanted)) return false;
    // The shorter way round: the wanted yaw taken within half a turn of the current one.
    const float target = yaw + mathWrapAngle(wanted - yaw);
    const bool arrived = stepToward(yaw, target, step);
    yaw = mathWrapAngle(yaw);
    return arrived;
}

GunnerStationSystem::GunnerStationSystem(SystemData* data, ObjectState* owner) : AircraftSystem(data, owner) {
    figures.create(record());
    if (const GunnerStationData* r = record()) {
        // Wanted and actual angles start equal, so the turret rests at its default until a look or
        // a target moves it. They must be set before turnTurret() poses the model below.
        wantedPitch = turretPitch = r->defaultPitchAngle;
        wantedYaw = turretYaw = r->defaultYawAngle;
    }
    turnTurret();
}

int32_t GunnerStationSystem::getGunnerId() const { return record() != nullptr ? record()->gunnerId : -1; }

void GunnerStationSystem::destroySystem(int32_t cause, int notify) {
    // A station already out of use ignores further calls, so the base's handling is not run a
    // second time.
    if (isActive() != 0) AircraftSystem::destroySystem(cause, notify);
}

void GunnerStationSystem::chooseLook() {
    const PilotHeadMovement& h = aircraftSettings().headMovement;
    // A look to the side or at the camera is first followed by a look ahead; previousLook
    // remembers which it was, so that the next draw can take the other side and does not pick the
    // camera twice running.
    if (lookMode != kLookAhead) {
        previousLook = lookMode;
        lookMode = kLookAhead;
        return;
    }
    if (chancePercent(h.lookScanChance) != 0) {
        if (previousLook == kLookSideB)
            lookMode = kLookSideA;
        else if (previousLook == kLookSideA)
            lookMode = kLookSideB;
        else
            lookMode = moduleRandomInt(2) == 0 ? kLookSideA : kLookSideB;
    } else if (previousLook != kLookCamera && chancePercent(h.lookCameraChance) != 0) {
        lookMode = kLookCamera;
    } else {
        lookMode = kLookAhead;
    }
}

void GunnerStationSystem::lookAngles() {
    const GunnerStationData& r = *record();
    const float heading = owner->body->angles.y;
    const float pitch = owner->body->angles.x;
    // A station free to turn looks a quarter turn to either side.
    const float minYaw = r.yawLimited != 0 ? r.minYaw : -0.5f * kPi;
    const float maxYaw = r.yawLimited != 0 ? r.maxYaw : 0.5f * kPi;
    wantedPitch = r.defaultPitchAngle - pitch;
    switch (lookMode) {
    case kLookSideA: wantedYaw = -randomFloat(minYaw) - heading; break;
    case kLookSideB: wantedYaw = randomFloat(maxYaw) - heading; break;
    case kLookCamera: {
        const AircraftModuleValues& m = aircraftModule();
        Vec3 back;
        owner->body->worldToBodyVector(
            back, Vec3{static_cast<float>(owner->body->position.x - m.cameraPosition[0]),
                       static_cast<float>(owner->body->position.y - m.cameraPosition[1]),
                       static_cast<float>(owner->body->position.z - m.cameraPosition[2])});
        // The vector above runs from the camera to the aircraft; negated, it points from the
        // aircraft to the camera. With the aircraft at x 100 and the camera at 160, -60 becomes
        // 60. Both angles are overwritten here, including the pitch set before the switch.
        back = Vec3{-back.x, -back.y, -back.z};
        anglesOf(back, wantedPitch, wantedYaw);
        break;
    }
    default: wantedYaw = r.defaultYawAngle - heading; break;
    }
}

bool GunnerStationSystem::stepTurret() {
    const GunnerStationData& r = *record();
    const float dt = owner->stepTime;
    // Both axes are stepped into locals before the results are combined, so the yaw keeps moving
    // while the pitch is still on its way. The rates are per second: 1 rad/s in a step of 0.02 s
    // allows 0.02 rad.
    const bool pitchDone =
        aimStepPitch(turretPitch, wantedPitch, r.pitchAngleRate * dt, r.minPitch, r.maxPitch);
    const bool yawDone = r.yawLimited != 0 ? aimStepYawCentred(turretYaw, wantedYaw, r.yawAngleRate * dt,
                                                               r.defaultYawAngle, r.minYaw, r.maxYaw)
                                           : aimStepYawFree(turretYaw, wantedYaw, r.yawAngleRate * dt);
    return pitchDone && yawDone;
}

void GunnerStationSystem::anglesToward(const double point[3]) {
    // The subtraction is done in double and only the short difference is narrowed to float, which
    // keeps the precision far from the world's origin.
    const Vec3 d{static_cast<float>(point[0] - owner->body->position.x),
                 static_cast<float>(point[1] - owner->body->position.y),
                 static_cast<float>(point[2] - owner->body->position.z)};
    Vec3 body;
    owner->body->worldToBodyVector(body, d);
    anglesOf(body, wantedPitch, wantedYaw);
    const float length = std::sqrt(body.x * body.x + body.y * body.y + body.z * body.z);
    // For a point at the aircraft's own position the last direction is kept, which avoids a
    // division by zero.
    if (length > 0.0f) aimDirection = Vec3{body.x / length, body.y / length, body.z / length};
}

bool GunnerStationSystem::decide(GameObject* previousTarget, bool& fireFailed) {
    const FlightState* f = flightOf(owner);
    ObjectModuleState& s = objectModuleState();
    // The target is dropped before anything else and has to be found again by each decision; the
    // caller passes the old one in previousTarget for the comparison below.
    target = nullptr;
    // In a turn of 2.5 g or more the gunner loses its target and does not search; the false tells
    // updateSystem() to choose no new look.
    if (f != nullptr && f->loadFactor >= kHardTurnG) {
        previousLook = lookMode;
        lookMode = kLookAhead;
        return false;
    }
    if (s.obj == nullptr || s.msn == nullptr || owner->body == nullptr) return true;
    // Without this reset the best target of the previous search, perhaps another station's, would
    // compete in this one.
    g_search = GunnerTargetSearch{};
    g_search.self = owner->object->getObjectID();
    g_search.body = owner->body;
    g_search.station = record();
    g_search.rangeSquared = static_cast<double>(record()->gunRange) * record()->gunRange;
    ObjectQuery q{};
    q.kind = kQueryNextMatch;
    q.group = s.aircraftGroup;
    q.statusMask = static_cast<ObjectFlags>(s.msn->msnGetObjectEnemyAlignment(owner->object));
    q.filter = gunnerSearchFilter;
    q.userValue = reinterpret_cast<intptr_t>(&g_search);
    s.obj->objFindObject(kNoObject, 1, &q);
    GameObject* best = g_search.best != kNoObject ? s.obj->objGetObject(g_search.best) : nullptr;
    if (best != nullptr) {
        if (best == previousTarget) {
            // Staying on a target is what improves the aim, by one for each decision up to 10. A
            // failed fire chance costs that gain and the shot, and since nothing here clears
            // fireFailed, it holds for the rest of the step.
            if (chancePercent(aircraftSettings().gunnerFireChance) == 0)
                fireFailed = true;
            else if (aimQuality < 10)
                ++aimQuality;
        } else {
            // The aim quality starts afresh on a new target, from a random draw plus the skill. No
            // fire chance is drawn for it.
            aimQuality = static_cast<int16_t>(moduleRandomInt(3) + skill);
            const ObjectFlags flags = best->getObjectFlags();
            // The flags set below make this a first sighting only: an aircraft already identified
            // is taken as target without another event.
            if ((flags & s.status.identified) == 0) {
                MissionEvent e{};
                e.kind = kVisualContactEvent;
                e.count = 1;
                e.object = owner->object->getObjectID();
                e.other = best->getObjectID();
                s.msn->msnLogEvent(&e);
                best->setObjectFlags(flags | s.status.detected | s.status.identified);
            }
        }
        target = best;
    } else {
        chooseLook();
    }
    return true;
}

void GunnerStationSystem::updateSystem() {
    const GunnerStationData* r = record();
    if (r == nullptr || owner->object == nullptr || owner->body == nullptr) return;
    const ObjectModuleState& s = objectModuleState();
    // Both old values are taken before the step changes them; the comparison at the end decides
    // whether a message is sent.
    const int16_t previousFiring = firing;
    GameObject* previousTarget = target;
    // 1.
    firing = 0;
    // A target that is no longer active is let go here, on a copy as well, before its position is
    // used.
    if (target != nullptr && target->isActive() == 0) {
        target = nullptr;
        lookMode = kLookAhead;
    }
    const bool remote = hasFlag(owner, s.status.remoteObject);
    if (isActive() != 0) {
        bool decided = false, searched = false, fireFailed = false;
        if (!remote) {
            // 3. The first step fixes the gunner's pace and skill.
            if (thinkInterval < 0.0f) {
                CreatorLink* creator = owner->creator;
                thinkInterval = creator != nullptr
                                    ? creator->getThinkInterval() * aircraftSettings().gunnerFireTime
                                    : kDefaultThinkInterval;
                skill = creator != nullptr ? static_cast<int16_t>(creator->getLevel()) : kDefaultSkill;
                // A random start spreads the searches of several gunners over different steps.
                thinkTimer = randomFloat(thinkInterval);
            }
            // 4. An interval of 0 or less (or not a number) gives one decision a step.
            thinkTimer += owner->stepTime;
            // While hold is set no decision is made, but the timer runs on. It is cleared at the
            // end of each step, so a lasting hold has to be set again every step.
            if (hold == 0) {
                // A step longer than the interval can bring several decisions. Each pass takes at
                // least one interval off the timer, so the loop ends.
                while (thinkTimer > thinkInterval || !(thinkInterval > 0.0f)) {
                    decided = true;
                    searched = decide(previousTarget, fireFailed);
                    if (!(thinkInterval > 0.0f)) {
                        thinkTimer = 0.0f;
                        break;
                    }
                    // With an interval of 4 s, a timer at 4.02 and a draw of 0.25, 5 s are taken
                    // off and -0.98 is left, so the next decision comes about 5 s later and the
                    // rhythm stays uneven.
                    thinkTimer -= (1.0f + randomFloat(0.5f)) * thinkInterval;
                }
            }
        }
        if (target != nullptr) {
            // 5. The turret follows the lead point the AI pilot works out for a round at 0.001 s a
            // metre (the target's velocity over the flight time and the drop), off by an aim error
            // that shrinks as the aim quality grows; a target that does not move is aimed at.
            double point[3] = {0.0, 0.0, 0.0};
            auto* self = static_cast<Aircraft*>(owner->object);
            if (partOf<MotionState>(target, kInterfaceMotionState) != nullptr) {
                Vec3 lead{};
                self->pilot().ballisticLeadPoint(&lead, target, 0.001f, 0.0f);
                // At quality 3 with an offset of 20 the error is 0.7 x 20 = 14, drawn anew each
                // step for each axis; at quality 10 it is 0.
                const float q = mathClamp(0.0f, 1.0f, static_cast<float>(aimQuality) * 0.1f);
                const float error = (1.0f - q) * aircraftSettings().gunnerAimOffset;
                if (error > 0.0f && std::isfinite(error)) {
                    lead.x += randomFloat(2.0f * error) - error;
                    lead.y += randomFloat(2.0f * error) - error;
                    lead.z += randomFloat(2.0f * error) - error;
                }
                // The lead point is relative to the aircraft, so its position is added to get the
                // world point anglesToward() expects.
                point[0] = owner->body->position.x + lead.x;
                point[1] = owner->body->position.y + lead.y;
                point[2] = owner->body->position.z + lead.z;
            } else if (auto* sensor = partOf<SensorTargetPart>(target, kInterfaceSensorTarget)) {
                sensor->getTargetPosition(point);
            }
            anglesToward(point);
            // stepTurret() has to stay first in this condition: the turret must follow the target
            // in every step, also on a copy and between decisions, when the later terms are false.
            if (stepTurret() && !remote && decided && !fireFailed) firing = 1;
            onTarget = 0;
        } else {
            // 6.
            if (searched) {
                chooseLook();
                lookAngles();
                onTarget = 0;
            }
            // Once the look's angles are reached the turret rests, and turnTurret() leaves the
            // nodes alone, until the next search or target sets onTarget back to 0.
            if (onTarget == 0) onTarget = stepTurret() ? 1 : 0;
        }
    }
    // 8.
    hold = 0;
    if (remote) {
        // A copy makes no decisions, so it keeps the trigger as the last message left it; without
        // a target it stays released.
        if (target != nullptr) firing = previousFiring;
        return;
    }
    // This is reached for a station out of use too, so the release of its trigger still goes out.
    if (hasFlag(owner, s.status.netObject)) sendState(firing != previousFiring, target != previousTarget);
}

void GunnerStationSystem::sendState(bool firingChanged, bool targetChanged) {
    NetInterface* net = objectModuleState().net;
    if (net == nullptr || (!firingChanged && !targetChanged)) return;
    GunnerMessage m;
    m.component = componentIndex;
    m.system = index;
    // Without a target the reference keeps its default of owner 0 and object -1.
    if (target != nullptr) net->netGetNetworkObjectId(target->getObjectID(), &m.target);
    m.pitch = packGunnerAngle(turretPitch);
    m.yaw = packGunnerAngle(turretYaw);
    // Sized for message 19, the longer of the two.
    uint8_t bytes[kGunnerFireSize];
    // The trigger alone picks the type: a change of target without fire goes out as message 20,
    // which also ends the fire begun by an earlier 19.
    const int32_t type = firing != 0 ? kGunnerFireMessage : kGunnerTargetMessage;
    const int32_t size = encodeGunnerMessage(type, m, bytes);
    net->netSendToObjectOwner(owner->object->getObjectID(), type, size, bytes);
}

void GunnerStationSystem::applyGunnerFire(const GunnerMessage& m) {
    NetInterface* net = objectModuleState().net;
    ObjInterface* obj = objectModuleState().obj;
    if (net == nullptr || obj == nullptr) return;
    const ObjectHandle id = net->netGetLocalObjectId(&m.target);
    GameObject* object = id != kNoObject ? obj->objGetObject(id) : nullptr;
    // A target unknown here drops the whole message, leaving target, angles and trigger as they
    // were.
    if (object == nullptr) return;
    target = object;
    // Setting the wanted and the actual angles together puts the copy's turret in place at once,
    // without slewing at its rates.
    wantedPitch = turretPitch = unpackGunnerAngle(m.pitch);
    wantedYaw = turretYaw = unpackGunnerAngle(m.yaw);
    // The reverse of anglesOf(): yaw and pitch 0 give (0, 1, 0), straight ahead, and a yaw of pi/2
    // gives (1, 0, 0).
    const Vec3 local{std::sin(turretYaw) * std::cos(turretPitch), std::cos(turretYaw) * std::cos(turretPitch),
                     std::sin(turretPitch)};
    if (owner->body != nullptr) owner->body->bodyToWorldVector(aimDirection, local);
    firing = 1;
}

void GunnerStationSystem::applyGunnerTarget(const GunnerMessage& m) {
    NetInterface* net = objectModuleState().net;
    ObjInterface* obj = objectModuleState().obj;
    const ObjectHandle id = net != nullptr ? net->netGetLocalObjectId(&m.target) : kNoObject;
    // Unlike in applyGunnerFire(), an unknown target clears the old one, and the trigger is
    // released in either case.
    target = id != kNoObject && obj != nullptr ? obj->objGetObject(id) : nullptr;
    firing = 0;
}

void GunnerStationSystem::renderSystem() {
    if (const GunnerStationData* r = record()) figures.draw(owner, *r);
    turnTurret();
}

void GunnerStationSystem::turnTurret() {
    const GunnerStationData* r = record();
    ModelObject* model = owner != nullptr ? owner->model : nullptr;
    if (r == nullptr || model == nullptr || onTarget != 0) return;
    // When one node carries both axes, yaw and pitch go into a single matrix, passed as a pointer
    // to its first element.
    if (r->pitchNodeIndex >= 0 && r->pitchNodeIndex == r->yawNodeIndex) {
        Matrix3 m;
        matFromAngles(m, turretYaw, turretPitch, 0.0f);
        model->modelRotateNode(r->yawNodeIndex, &m.right.x);
        return;
    }
    // A negative index means the turret has no node for that axis.
    if (r->yawNodeIndex >= 0) model->modelRotateNodeZ(r->yawNodeIndex, turretYaw);
    if (r->pitchNodeIndex >= 0) model->modelRotateNodeX(r->pitchNodeIndex, turretPitch);
}
