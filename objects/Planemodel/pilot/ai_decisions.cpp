// The pilot's mind between manoeuvres: the per-step driver, the periodic decision, the orders with
// their handlers and decisions, the route stepping, the radio calls and messages, and the clean-up of
// lost links.
#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/checked_format.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/mission_waypoint.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"

namespace {

using planeshared::damageOf;

// A null pointer counts as inactive, so the result of an object lookup can be passed in unchecked.
bool stillActive(GameObject* object) { return object != nullptr && object->isActive() != 0; }

}  // namespace

// --- route stepping

void FlyingAIController::setWaypoint(int32_t index) {
    // Moves the pilot's index and the group's together; setWaypointIndex alone leaves the group's
    // index where it was.
    setWaypointIndex(index);
    if (groupPart_ != nullptr) groupPart_->setWaypoint(index);
}

// An aircraft with a route source does not step here, since it follows that source. The others
// move on by at most one waypoint a call.
void FlyingAIController::advanceWaypoint() {
    if (routeSource_ != nullptr || groupPart_ == nullptr) return;
    const int32_t count = groupPart_->groupQuery();
    // The last waypoint is never stepped past: of 5 waypoints, index 4 stays. An empty route stops
    // here too, as -1 >= -1 holds.
    if (waypoint_ >= count - 1) return;
    const double* position = &ownPosition().x;
    // An index of -1 means the route has not begun, so it goes to 0 without asking whether a point
    // was reached.
    if (waypoint_ == -1 || groupPart_->isWaypointReached(waypoint_, position) != 0)
        setWaypointIndex(waypoint_ + 1);
}

void FlyingAIController::setWaypointIndex(int32_t index) { waypoint_ = index; }

// Compares the index before and after the base step, so the text is posted only on a real move.
// Indices count from 0 and the text from 1: index 3 is shown as 4.
void AircraftAIClass::advanceWaypoint() {
    const int32_t previous = waypoint_;
    FlyingAIController::advanceWaypoint();
    if (waypoint_ != previous) postText(1, nullptr, waypoint_ + 1);
}

// A destroyed aircraft keeps its index. Only a player's aircraft posts the text, and not for the
// first step from -1 or for an unchanged index.
void AircraftAIClass::setWaypointIndex(int32_t index) {
    if (destroyed()) return;
    const int32_t previous = waypoint_;
    waypoint_ = index;
    if (isPlayers() && previous >= 0 && index != previous) postText(2, nullptr, index + 1);
}

void AircraftAIClass::setWaypointSource(ObjectHandle source) {
    // The base call has to come first, because the command below goes to whatever routeSourcePart_
    // holds after it.
    AIController::setWaypointSource(source);
    if (routeSourcePart_ != nullptr && owner_ != nullptr)
        routeSourcePart_->executeCommand(3, -1, owner_->object);
}

// --- texts and radio

void AircraftAIClass::postText(int32_t index, const char* argument, int32_t number) {
    // The argument decides how the pattern is filled: a non-null string is formatted as "s" and
    // the number is then ignored, otherwise the number as "d". The text at `index` must hold the
    // matching placeholder.
    MsgInterface* msg = objectModuleState().msg;
    TxtInterface* txt = aircraftModule().txt;
    if (msg == nullptr || txt == nullptr) return;
    const char* pattern = txt->txtGetTextByIndex(aircraftSettings().textFile, index);
    if (pattern == nullptr) return;
    char text[512];
    if (argument != nullptr)
        formatChecked(text, sizeof text, pattern, "s", argument);
    else
        formatChecked(text, sizeof text, pattern, "d", number);
    // Sent through "%s" so that a percent sign inside a target's name is not read as a format.
    msg->msgAddMessage("%s", text);
}

// Yields 1 only for an aircraft not flown by the player, with damage below 4, its crew aboard and
// a relation of 1 to the player. A non-zero answer also guarantees that msn is not null, which
// makeRadioCall relies on.
int32_t AircraftAIClass::radioAllowed() {
    MsnInterface* msn = objectModuleState().msn;
    if (destroyed() || damageState() >= 4 || owner_ == nullptr || msn == nullptr) return 0;
    if (flightState != nullptr && (flightState->flags & kFlightEjected) != 0) return 0;
    if (isPlayers()) return 0;
    return msn->msnGetRelationToPlayer(owner_->object) == 1 ? 1 : 0;
}

// Handles concepts 48 and 61 and ignores others. A pending flag is cleared before radioAllowed()
// is asked, so a call that may not be sent is dropped and not kept for later.
void AircraftAIClass::makeRadioCall(int32_t conceptCode) {
    MsnInterface* msn = objectModuleState().msn;
    const ObjectHandle self =
        owner_ != nullptr && owner_->object != nullptr ? owner_->object->getObjectID() : kNoObject;
    if (conceptCode == 48) {
        // Without a pending hit the call still goes out, provided no action is being held.
        if ((pendingCalls & kCallHit) == 0 && holdAction_ != 0) return;
        pendingCalls &= ~kCallHit;
        if (radioAllowed() != 0) msn->msnRadioCall(self, kNoObject, 48);
    } else if (conceptCode == 61) {
        if ((pendingCalls & kCallFuel) == 0) return;
        pendingCalls &= ~kCallFuel;
        // Concept 86 is tried first, and 61 is the fallback when that returns 0.
        if (radioAllowed() != 0 && msn->msnRadioCall(self, kNoObject, 86) == 0)
            msn->msnRadioCall(self, kNoObject, 61);
    }
}

// With no order part the request is dropped and reads 0, so callers need no check of their own.
int32_t AircraftAIClass::ownRequest(int32_t request) {
    return ownOrderPart_ != nullptr ? ownOrderPart_->executeCommand(request, -1, nullptr) : 0;
}

void AircraftAIClass::setSensorMode(int32_t mode) {
    AircraftSensorState* sensor = ownSensor();
    if (sensor != nullptr) sensor->radarSetMode(mode);
}

// Reaches the sensor through the owner's typeData and not through flightState; null when either
// link is absent, so callers must test the result.
AircraftSensorState* AircraftAIClass::ownSensor() const {
    auto* flight = owner_ != nullptr ? static_cast<FlightState*>(owner_->typeData) : nullptr;
    return flight != nullptr ? flight->sensor : nullptr;
}

// --- questions to the group

int32_t AircraftAIClass::getGroupMissionKind() {
    // The -1 given without a group matches neither 0 nor 1, the kinds for which decideRoute goes
    // after a sensor target.
    return groupPart_ != nullptr ? groupPart_->getOrderKind() : -1;
}

int32_t AircraftAIClass::askGroup60() {
    return groupPart_ != nullptr ? groupPart_->executeCommand(60, -1, nullptr) : -1;
}

// --- the per-step driver and the decision

void AircraftAIClass::think() {
    // A ground target is kept only while the pilot has a group and the target's damage is below 4.
    // The clean-up and the pending weapon calls come before the base class's step.
    MsnInterface* msn = objectModuleState().msn;
    // 1.
    if (groupPart_ == nullptr)
        groundTargetId = kNoObject;
    else if (groundTargetId != kNoObject && msn != nullptr &&
             msn->msnGetTargetDamageLevel(groundTargetId) >= 4)
        groundTargetId = kNoObject;
    // 2 .. 4.
    if (flightState != nullptr && msn != nullptr && owner_ != nullptr && owner_->object != nullptr) {
        const int32_t r = radioAllowed();
        const ObjectHandle self = owner_->object->getObjectID();
        // The flag waits until bit 0x1 of the weapon state has gone, then is cleared whether or
        // not the radio is allowed. Message 85 is tried first, call 60 if it returns 0.
        if ((pendingCalls & kCallGunEmpty) != 0 && (flightState->weaponState & 0x1) == 0) {
            pendingCalls &= ~kCallGunEmpty;
            if (r != 0 && msn->msnSendRadioMessage(self, kNoObject, 85, nullptr) == 0)
                msn->msnRadioCall(self, kNoObject, 60);
        }
        // All three bits of 0x38 must be clear: with 0x08 still set the call stays pending.
        if ((pendingCalls & kCallMissilesGone) != 0 && (flightState->weaponState & 0x38) == 0) {
            pendingCalls &= ~kCallMissilesGone;
            if (r != 0 && msn->msnSendRadioMessage(self, kNoObject, 84, nullptr) == 0)
                msn->msnRadioCall(self, kNoObject, 59);
        }
    }
    // 5.
    AIController::think();
}

// For an AI pilot the checks run by priority: ground, order 15, held action, the group's landing
// orders, engagement, then the route. The first three act and return; the rest only settle order_,
// which runOrderDecision turns into an action. A player's aircraft mostly mirrors the group's
// order. Both branches finish in afterDecision.
void AircraftAIClass::decide() {
    if (owner_ == nullptr || flightState == nullptr) return;
    // 1. A destroyed aircraft or one its crew has left: the destroyed state, set directly while its
    // manoeuvre is not flown.
    if (damageState() >= 4 || (flightState->flags & kFlightEjected) != 0) {
        beginAction(kActionDestroyed, nullptr);
        action_ = kActionDestroyed;
        holdAction_ = 1;
        return;
    }
    if (!isPlayers()) {
        // 2.1
        if (damageState() >= 3) ownRequest(24);
        // Tested ahead of orders and held actions so that none of them can fly the aircraft into
        // the ground while it is due to pull up; the check has already begun the avoiding action
        // when it returns 1.
        if (checkGroundProximity() != 0) {
            afterDecision();
            return;
        }
        // Served before the held action, so holdAction_ cannot postpone the return.
        if (order_ == 15) {
            beginAction(kActionRtb, nullptr);
            afterDecision();
            return;
        }
        // A held action is begun again at every decision that gets this far, so its start function
        // must cope with being called while under way, as startTaxi does by keeping its phase.
        // During an engagement attackAirTarget is tried first, and the held action is begun only
        // if it starts nothing.
        if (holdAction_ != 0) {
            int begun = 0;
            if (engaged != 0) begun = attackAirTarget(kNoObject, pressAttack, 1);
            if (begun == 0) beginAction(action_, &targetId_);
            afterDecision();
            return;
        }
        holdAction_ = 0;
        bool decided = false;
        // 2.5
        if (groupPart_ != nullptr) {
            int32_t value = 0;
            const int32_t o = groupPart_->getOrder(&value);
            // Both landing orders become 13 here, so the approach comes before the touchdown.
            // `decided` is set even if giveOrder refuses a repeated 13, which keeps engagement and
            // route orders from replacing the landing.
            if (o == 13 || o == 14) {
                giveOrder(13, value);
                decided = true;
            }
        }
        // 2.6
        if (!decided && engageAllowed != 0) {
            // Air targets take precedence over ground targets. A repeated order is refused by
            // giveOrder, but order_ then already holds it and runOrderDecision carries it on.
            if (engageAir != 0 && hasAirWeapons() != 0) {
                giveOrder(2, 0);
                decided = true;
            } else if (engageGround != 0 && hasGroundWeapons() != 0) {
                giveOrder(5, 0);
                decided = true;
            }
        }
        // 2.7
        if (!decided) {
            // A follower copies the order of its route source; the group's order is read only
            // without a source.
            if (routeSourcePart_ != nullptr) {
                int32_t value = 0;
                const int32_t o = routeSourcePart_->getOrder(&value);
                if (o != order_) giveOrder(o, value);
            } else {
                int32_t value = 0;
                const int32_t o = groupPart_ != nullptr ? groupPart_->getOrder(&value) : 0;
                if (o == order_)
                    giveOrder(0, 0);
                else
                    giveOrder(o, value);
            }
        }
        // 2.8
        if (AircraftSensorState* sensor = ownSensor()) sensor->visualScan();
        // Acts on order_ as it stands, newly given or kept. It follows the visual scan because
        // decideEngageAir reads the sensor's contact.
        runOrderDecision();
    } else {
        // 3.
        if (airborne()) updateAirborne();
        thinkInterval_ = 0.2f;
        // The player's aircraft is checked against the ground only while kStateAIFlies is set. A
        // result of 1 skips everything below, as the avoiding action has been begun.
        const int32_t r = (owner_->stateBits & kStateAIFlies) != 0 ? checkGroundProximity() : 0;
        if (groupPart_ != nullptr && r == 0) {
            if (holdAction_ != 0) {
                beginAction(action_, nullptr);
            } else {
                // The player's own index leads: it is handed to the group before the group is
                // asked for its order.
                groupPart_->setWaypoint(waypoint_);
                int32_t value = 0;
                const int32_t o = groupPart_->getOrder(&value);
                if (o != order_) {
                    // The player keeps 10, 13 and 14 as they are, and anything else becomes 1.
                    // With the group at 3 and order_ at 1 the two go on differing, so the
                    // objective is checked again at each such decision.
                    if (o == 3) {
                        checkObjectiveTarget();
                        giveOrder(1, value);
                    } else if (o == 10) {
                        giveOrder(10, value);
                    } else if (o == 13 || o == 14) {
                        atLandingWaypoint();
                        giveOrder(o, value);
                    } else {
                        giveOrder(1, value);
                    }
                }
                if (order_ == 10) {
                    // When take-off cannot begin, as startTakeOff refuses in the air, the route
                    // moves on by one for pilot and group alike.
                    if (beginAction(kActionTakeOff, nullptr) == 0) setWaypoint(waypoint_ + 1);
                } else if (order_ == 13) {
                    beginAction(kActionLandLineup, nullptr);
                } else if (order_ == 14) {
                    beginAction(kActionLandTouchdown, nullptr);
                } else {
                    defaultAction();
                }
            }
        }
    }
    // 4.
    afterDecision();
}

// Orders without a case of their own, 0 and 9 among them, end in defaultAction.
void AircraftAIClass::runOrderDecision() {
    switch (order_) {
    case 1: decideRoute(); break;
    case 2: decideEngageAir(); break;
    case 3: decideLevelBomb(); break;
    case 5: decideEngageGround(); break;
    case 6: beginAction(kActionFac, nullptr); break;
    case 10:
        // If the taxi is refused, only the group's index moves on; the pilot's own stays.
        if (beginAction(kActionTaxi, nullptr) == 0 && groupPart_ != nullptr)
            groupPart_->setWaypoint(waypoint_ + 1);
        break;
    case 13: beginAction(kActionLandLineup, nullptr); break;
    case 14: beginAction(kActionLandTouchdown, nullptr); break;
    case 15: beginAction(kActionRtb, nullptr); break;
    default: defaultAction(); break;
    }
}

// Threats come first. Only an aircraft without a route source, in a group of mission kind 0 or 1,
// then looks for a sensor target; a follower goes on to its formation.
void AircraftAIClass::decideRoute() {
    engaged = 0;
    if (respondToThreat() != 0) return;
    if (routeSource_ == nullptr) {
        const int32_t kind = getGroupMissionKind();
        if ((kind == 0 || kind == 1) && engageSensorTarget() != 0) return;
    }
    defaultAction();
}

// Tries the aircraft's own sensor contact, then the target the group names (command 52), then
// formation on a route source that answers command 36, and last the default action.
// attackAirTarget stands at the end of each condition because it starts the attack, so the target
// has to pass the other tests before it.
void AircraftAIClass::decideEngageAir() {
    ObjInterface* obj = objectModuleState().obj;
    MsnInterface* msn = objectModuleState().msn;
    if (AircraftSensorState* sensor = ownSensor()) {
        const ObjectHandle id = sensor->contactId();
        if (id != kNoObject && stillActive(sensor->contact) &&
            (sensor->contact->getObjectFlags() & objectModuleState().status.air) != 0 &&
            engageAirTargetGroup(id) != 0 && attackAirTarget(id, 1, 1) != 0)
            return;
    }
    if (groupPart_ != nullptr && obj != nullptr && msn != nullptr && owner_ != nullptr) {
        const ObjectHandle id = groupPart_->executeCommand(52, -1, nullptr);
        GameObject* target = id != kNoObject ? obj->objGetObject(id) : nullptr;
        if (stillActive(target) && (target->getObjectFlags() & objectModuleState().status.air) != 0 &&
            msn->msnGetObjectRelation(target, owner_->object) == 0 && attackAirTarget(id, 1, 1) != 0)
            return;
    }
    if (routeSourcePart_ != nullptr && routeSourcePart_->executeCommand(36, -1, nullptr) != 0) {
        // Set before the action begins, so the formation has its leader from the start.
        combatLeader = routeSource_;
        beginAction(kActionCombatFormation, nullptr);
        return;
    }
    defaultAction();
}

// Needs bit 0x4 of the weapon state. The aircraft without a route source flies the bombing run
// while followers hold formation, yet request 8 is made in both cases.
void AircraftAIClass::decideLevelBomb() {
    if (flightState == nullptr || (flightState->weaponState & 0x4) == 0) {
        defaultAction();
        return;
    }
    engaged = 0;
    attackFlag = 0;
    beginAction(routeSource_ == nullptr ? kActionLevelBomb : kActionFormation, nullptr);
    ownRequest(8);
}

void AircraftAIClass::decideEngageGround() {
    if (respondToGroundThreat() != 0) return;
    ObjInterface* obj = objectModuleState().obj;
    MsnInterface* msn = objectModuleState().msn;
    if (groupPart_ != nullptr && obj != nullptr && msn != nullptr && owner_ != nullptr) {
        const ObjectHandle self = owner_->object->getObjectID();
        // The group is given this aircraft's id with the question, where decideEngageAir passes
        // -1. The target must be active, flagged as ground and of relation 0 before the attack is
        // tried.
        const ObjectHandle id = groupPart_->executeCommand(57, self, nullptr);
        GameObject* target = id != kNoObject ? obj->objGetObject(id) : nullptr;
        if (stillActive(target) && (target->getObjectFlags() & objectModuleState().status.ground) != 0 &&
            msn->msnGetObjectRelation(target, owner_->object) == 0 && attackGroundTarget(id) != 0)
            return;
    }
    defaultAction();
}

// In the air the aircraft follows its source or flies the route; on the ground it waits where it
// stands.
void AircraftAIClass::defaultAction() {
    engaged = 0;
    if (airborne()) {
        beginAction(routeSource_ != nullptr ? kActionFormation : kActionWaypoint, nullptr);
    } else if (owner_ != nullptr && owner_->body != nullptr) {
        // The destination becomes the aircraft's own position because runWaitTakeOff starts a taxi
        // once the destination is more than 10 m away; a stale one would set the aircraft rolling.
        destination[0] = owner_->body->position.x;
        destination[1] = owner_->body->position.y;
        destination[2] = owner_->body->position.z;
        desiredHeading = owner_->heading;
        beginAction(kActionWaitTakeOff, nullptr);
    }
}

void AircraftAIClass::afterDecision() {
    // Orders 9, 10 and 14 are tested before airborne(), so they get request 15 in the air as well.
    // An approach under order 13 still gets 16 and 17.
    if (order_ == 9 || order_ == 10 || order_ == 14) {
        ownRequest(15);
        if (order_ == 10) ownRequest(18);
        if (order_ == 14) ownRequest(19);
    } else if (airborne()) {
        ownRequest(16);
        ownRequest(17);
    }
    if (!airborne() && aircraftModule().lightLevel < 0.25f) ownRequest(27);
}

// Returns 1 after beginning the avoiding action itself, so the caller must not start another. It
// is off while avoidGround is 0, as during the take-off run, and from damage 3 upwards.
int32_t AircraftAIClass::checkGroundProximity() {
    if (avoidGround == 0 || damageState() >= 3 || owner_ == nullptr || owner_->body == nullptr ||
        flightState == nullptr)
        return 0;
    const RigidBody& body = *owner_->body;
    // 1.
    float t = 2.0f;
    // The steeper the nose points down, the further ahead it looks: 2 s in level flight, 2 + 8 *
    // 0.5 = 6 s at forward.z = -0.5, and 10 s straight down.
    if (body.orientation.forward.z < 0.0f) t = 2.0f - 8.0f * body.orientation.forward.z;
    // 2.
    bool avoid = flightState->heightAboveGround < 166.0f;
    // 3.
    TerInterface* ter = objectModuleState().ter;
    if (!avoid && ter != nullptr) {
        // The path is tested 166 m below the aircraft, along its velocity for t seconds: at 200
        // m/s level that is 400 m ahead. The height test above has already caught anything lower
        // than 166 m, so the line does not start under the ground.
        const double a[3] = {body.position.x, body.position.y, body.position.z - 166.0};
        const double b[3] = {a[0] + body.worldVelocity.x * t, a[1] + body.worldVelocity.y * t,
                             a[2] + body.worldVelocity.z * t};
        avoid = ter->terLineOfSight(a, b) == 0;
    }
    if (!avoid) return 0;
    // Cleared so that the held branch of decide() does not go back to the air attack before the
    // avoiding action.
    engaged = 0;
    beginAction(kActionAvoidGround, nullptr);
    return 1;
}

// Lost objects go first, so the steps after it do not work with links to inactive ones. The search
// for enemies runs only with neither a ground nor an air target and with enemySkill below 2.
void AircraftAIClass::updateAirborne() {
    if (!airborne()) return;
    dropLostObjects();
    advanceWaypoint();
    if (groundTargetId == kNoObject && targetId_ == kNoObject && aircraftModule().options.enemySkill < 2)
        searchEnemies();
    if (groupPart_ == nullptr) return;
    const int32_t kind = groupPart_->getCurrentWaypointRecord(nullptr);
    if (kind == 2)
        checkObjectiveTarget();
    else if (kind >= 7 && kind <= 9)
        atLandingWaypoint();
}

void AircraftAIClass::dropLostObjects() {
    AIController::dropLostObjects();
    if (!stillActive(orbitObject)) orbitObject = nullptr;
    if (!stillActive(combatLeader)) combatLeader = nullptr;
    if (!stillActive(carrier)) carrier = nullptr;
    if (routeSourcePart_ != nullptr) {
        int32_t value = 0;
        const int32_t o = routeSourcePart_->getOrder(&value);
        // A follower lets go of a source that is landing or has damage 3 or more. Both links are
        // cleared together, after which the aircraft steps its own route, and forceThink() asks
        // for a new decision.
        if (o == 13 || o == 14 || damageOf(routeSource_) >= 3) {
            routeSource_ = nullptr;
            routeSourcePart_ = nullptr;
            forceThink();
        }
    }
}

int AircraftAIClass::changeTarget(ObjectHandle id) {
    // setTarget announces the ground target's name whenever this id is set, so a leftover one
    // would hide the name of the new target.
    groundTargetId = kNoObject;
    return AIController::changeTarget(id);
}

int AircraftAIClass::setTarget(ObjectHandle id) {
    if (destroyed()) return 0;
    // Saved before the base call replaces it, so that choosing the same target again posts no
    // name.
    const ObjectHandle previous = targetId_;
    if (AIController::setTarget(id) == 0 || !isPlayers()) return 0;
    if (groundTargetId != kNoObject) {
        MsnInterface* msn = objectModuleState().msn;
        char name[260] = {};
        if (msn != nullptr && msn->msnGetTargetName(groundTargetId, name, sizeof name) != 0)
            postText(0, name, 0);
    } else if (id != kNoObject && id != previous && target_ != nullptr) {
        void* part = nullptr;
        if (target_->getInterface(kInterfaceObjectInfo, &part) != 0 && part != nullptr) {
            const char* name = static_cast<ObjectInfo*>(part)->getName();
            if (name != nullptr) postText(0, name, 0);
        }
    }
    return 0;
}

// --- orders

int32_t AircraftAIClass::giveOrder(int32_t order, int32_t) {
    // Refuses a repeat of the current order, except 0, which may be given again as a reset.
    // Numbers inside 0 to 15 without a handler, such as 4, are turned down by runOrderHandler.
    if (destroyed() || (order != 0 && order == order_) || order < 0 || order > 15) return 0;
    // The handler runs while order_ still holds the old order, and a refusal leaves that order in
    // force.
    if (runOrderHandler(order) == 0) return 0;
    order_ = order;
    return 1;
}

int32_t AircraftAIClass::runOrderHandler(int32_t order) {
    switch (order) {
    case 0:
        // Order 0 wipes the engagement and releases the held action, so the next decision chooses
        // freely.
        clearThirdTarget();
        holdAction_ = 0;
        targetAssigned = 0;
        engaged = 0;
        combatLeader = nullptr;
        return 1;
    case 1: setSensorMode(1); return 1;
    case 2:
        if (engaged != 0 || hasAirWeapons() == 0) return 0;
        setSensorMode(2);
        return 1;
    case 3:
        currentWaypoint = nullptr;
        if (groupPart_ != nullptr) {
            // Written directly and not through setWaypointIndex, so taking over the group's index
            // posts no text.
            waypoint_ = groupPart_->getWaypoint();
            currentWaypoint = groupWaypoint(waypoint_);
        }
        ownRequest(8);
        // Only the aircraft without a route source passes the command to the group, so followers
        // do not repeat it.
        if (routeSource_ == nullptr && groupPart_ != nullptr && owner_ != nullptr)
            groupPart_->executeCommand(8, owner_->object->getObjectID(), nullptr);
        setSensorMode(1);
        return 1;
    case 5:
        if (hasGroundWeapons() == 0) return 0;
        setSensorMode(5);
        return 1;
    case 6: holdAction_ = 1; return 1;
    case 9: return 1;
    case 10:
        // Keeps the taxi going: the decision that gives the order begins it, and later ones renew
        // it as the held action.
        holdAction_ = 1;
        ownRequest(26);
        return 1;
    case 13: return orderApproach();
    case 14: return orderLand();
    case 15: return orderReturnToBase();
    default: return 0;
    }
}

int32_t AircraftAIClass::orderApproach() {
    if (groupPart_ != nullptr) {
        // The approach aims at the last waypoint but one, orderLand at the last: with 6 waypoints
        // these are 4 and 5.
        const int32_t index = groupPart_->groupQuery() - 2;
        waypoint_ = index;
        currentWaypoint = groupWaypoint(index);
        if (currentWaypoint != nullptr) {
            // Must be filled before waypointLeg, which moves this point back from the next
            // waypoint by the aircraft's place. At the full 2000 m spacing, place 0 stays on it
            // and place 2 goes 4000 m back.
            for (int i = 0; i < 3; ++i) destination[i] = currentWaypoint->position[i];
            previousWaypoint = groupWaypoint(index - 1);
            const MissionWaypoint* next = groupWaypoint(index + 1);
            if (previousWaypoint != nullptr && next != nullptr) {
                // The final leg: each aircraft of the flight to its own point along the approach.
                waypointLeg(next->position, currentWaypoint->position, 0);
                holdAction_ = 1;
                return 1;
            }
        }
    }
    // Without a usable approach the leader falls back to order 1 through a nested giveOrder. The 0
    // returned afterwards stops the outer giveOrder from overwriting that 1 with 13.
    if (routeSource_ == nullptr && order_ != 1) giveOrder(1, 0);
    return 0;
}

int32_t AircraftAIClass::orderLand() {
    if (groupPart_ == nullptr) return 0;
    const int32_t index = groupPart_->groupQuery() - 1;
    waypoint_ = index;
    currentWaypoint = groupWaypoint(index);
    previousWaypoint = groupWaypoint(index - 1);
    // The touchdown needs the point before it as well. Unlike in the approach, the destination is
    // not shifted by place: the whole flight lands at the same point.
    if (currentWaypoint == nullptr || previousWaypoint == nullptr) return 0;
    for (int i = 0; i < 3; ++i) destination[i] = currentWaypoint->position[i];
    holdAction_ = 1;
    return 1;
}

int32_t AircraftAIClass::orderReturnToBase() {
    if (!isPlayers()) {
        setSensorMode(1);
        clearTarget();
    }
    // Asked for only while the flag is clear, so a jettison already in hand is not requested
    // twice.
    if (flightState != nullptr && (flightState->flags & kFlightJettisonAll) == 0) ownRequest(24);
    // The order is accepted without a group too, but then the destination is left as it was.
    if (groupPart_ == nullptr) return 1;
    const int32_t count = groupPart_->groupQuery();
    int32_t index = count - 1;
    // Searches from the end for the last waypoint that is neither kind 8 nor 9: kinds 1, 2, 7, 8,
    // 9 give index 2. If none qualifies, the last index stands.
    for (int32_t i = count - 1; i >= 0; --i) {
        const int32_t kind = groupPart_->getWaypointRecord(i, nullptr);
        if (kind != 8 && kind != 9) {
            index = i;
            break;
        }
    }
    waypoint_ = index;
    currentWaypoint = groupWaypoint(index);
    if (currentWaypoint != nullptr) {
        for (int i = 0; i < 3; ++i) destination[i] = currentWaypoint->position[i];
        // Each place in the flight returns 150 m higher than the one before it.
        void* part = nullptr;
        if (group_ != nullptr && owner_ != nullptr && group_->getInterface(kInterfaceFormation, &part) != 0 &&
            part != nullptr) {
            const int32_t place =
                static_cast<GroupMembersPart*>(part)->indexOf(owner_->object->getObjectID());
            // Place 0 and an aircraft not found in the flight stay at the waypoint's height; place
            // 2 gets 300 m.
            if (place > 0) destination[2] += 150.0 * place;
        }
    }
    return 1;
}
