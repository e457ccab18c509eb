/*
 * Decides what a ground unit does and commands its sensor and weapons accordingly. A state, set
 * through giveOrder, selects the routine that decide() runs; that routine picks an order, and
 * dispatchOrder passes it to a handler that accepts or refuses it. initAI has to run first,
 * because the handlers reach the controllers through links_. An accepted attack sets orderActive_,
 * and while it is set decide() only renews the order instead of choosing a new one. The weapon
 * flags collected between decisions are used up by each call of decide().
 */
#include "objects/groundunit/ground_ai.h"

#include "objects/groundunit/ground_sensor_control.h"
#include "objects/groundunit/ground_unit_links.h"
#include "objects/groundunit/ground_weapon_control.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"

namespace {

constexpr int32_t kLastState = 6;

// Null both for a missing object and for one that does not offer the AI order interface.
AIOrderPart* orderPartOf(GameObject* object) {
    void* part = nullptr;
    if (object == nullptr || object->getInterface(kInterfaceAIOrder, &part) == 0) return nullptr;
    return static_cast<AIOrderPart*>(part);
}

}  // namespace

void GroundAIClass::initAI(ObjectState* owner, GameObject* group) {
    AIController::initAI(owner, group);
    orderActive_ = 0;
    links_ = groundLinks(owner);
}

// Giving the current state again does nothing, even with another parameter: in state 4, a new
// object id for state 4 is ignored.
int32_t GroundAIClass::giveOrder(int32_t state, int32_t param) {
    if (state == state_ || state < 0 || state > kLastState) return 0;
    int32_t entered = 0;
    switch (state) {
    case 0: entered = enterState0(); break;
    case 2: entered = enterState2(param); break;
    case 4: entered = enterState4(param); break;
    case 6: entered = enterState6(param); break;
    default: entered = enterActiveState(); break;  // 1, 3 and 5
    }
    // A refused entry leaves the state as it was, but what the entry already did remains. State 2
    // with -1, for example, still switches the sensor and the weapons on and clears the third
    // target.
    if (entered != 0) state_ = state;
    return entered;
}

int32_t GroundAIClass::getOrder(int32_t*) { return state_; }

// --- entries

namespace {

void sensorMode(GroundUnitLinks* links, int32_t mode) {
    if (links != nullptr && links->sensor != nullptr) links->sensor->setMode(mode);
}

void weaponsOn(GroundUnitLinks* links) {
    if (links != nullptr && links->weapons != nullptr) links->weapons->setEnabled(1);
}

}  // namespace

// The weapons are not touched here, so they stay as the previous state left them.
int32_t GroundAIClass::enterState0() {
    sensorMode(links_, kSensorVisual);
    clearThirdTarget();
    return 1;
}

int32_t GroundAIClass::enterVisualMode() {
    sensorMode(links_, kSensorVisual);
    return 1;
}

int32_t GroundAIClass::enterState2(int32_t param) {
    sensorMode(links_, kSensorSearchAndTrack);
    weaponsOn(links_);
    setThirdTarget(param);  // -1 clears it
    return param != kNoObject ? 1 : 0;
}

int32_t GroundAIClass::enterActiveState() {
    sensorMode(links_, kSensorSearchAndTrack);
    weaponsOn(links_);
    return 1;
}

// Unlike state 2, this state is entered even with -1; decideState4 then finds nothing to defend
// and gives no order.
int32_t GroundAIClass::enterState4(int32_t param) {
    setThirdTarget(param);
    sensorMode(links_, kSensorSearchAndTrack);
    weaponsOn(links_);
    return 1;
}

int32_t GroundAIClass::enterState5() { return enterActiveState(); }

int32_t GroundAIClass::enterState6(int32_t param) {
    if (param != kNoObject) {
        setThirdTarget(param);
        return 1;
    }
    sensorMode(links_, kSensorVisual);
    weaponsOn(links_);
    return 0;
}

// --- the decision

void GroundAIClass::decide() {
    // Renewing the attack makes orderAttack test the target again. If it can no longer be engaged,
    // the dispatcher stops the unit and clears orderActive_, so the next call makes a full
    // decision.
    if (orderActive_) {
        dispatchOrder(order_, targetId_);
        clearStateBits(kAIGunAvailable | kAIMissileReady);
        return;
    }
    orderActive_ = 0;
    if (routeSourcePart_ != nullptr || groupPart_ != nullptr) {
        int32_t param = kNoObject;
        // The route source takes precedence over the group. Its answer is a state, not an order,
        // and param stays at -1 when the source writes none.
        AIOrderPart* source = routeSourcePart_ != nullptr ? routeSourcePart_ : groupPart_;
        const int32_t answer = source->getOrder(&param);
        if (answer != state_) giveOrder(answer, param);
    } else {
        // Repeated at every full decision, but giveOrder ignores it once state 5 is current.
        giveOrder(5, kNoObject);
    }
    // The search comes before the decision routines because they read the sensor's contact.
    if (links_ != nullptr && links_->sensor != nullptr) links_->sensor->visualSearch();
    switch (state_) {
    case 1:
    case 3: decideActive(); break;
    case 2: decideState2(); break;
    case 4: decideState4(); break;
    case 6: decideState6(); break;
    default: decidePassive(); break;  // 0 and 5
    }
    // Cleared last, since engageContact needs the flags during the decision; clearing them earlier
    // would block every attack on a contact.
    clearStateBits(kAIGunAvailable | kAIMissileReady);
}

void GroundAIClass::step() {
    switch (state_) {
    case 1: stepState1(); break;
    case 2: stepState2(); break;
    case 3: stepState3(); break;
    case 5: stepState5(); break;
    default: break;
    }
}

void GroundAIClass::stepState5() {
    if (target_ == nullptr) dispatchOrder(kGroundOrderNone, kNoObject);
}

namespace {

GameObject* contactOf(GroundUnitLinks* links) {
    return links != nullptr && links->sensor != nullptr ? links->sensor->contact : nullptr;
}

}  // namespace

// The first non-zero answer ends the decision: the attacker comes first, then the contact, then
// movement. The argument 1 also demands that the sensor's track has reached at least
// kTrackAcquiring.
int32_t GroundAIClass::decideEngageTracked() {
    if (int32_t r = engageSecondTarget()) return r;
    if (int32_t r = engageContact(1)) return r;
    return moveOn();
}

int32_t GroundAIClass::decideActive() {
    if (int32_t r = engageSecondTarget()) return r;
    if (int32_t r = engageContact(0)) return r;
    return moveOn();
}

int32_t GroundAIClass::decideState2() {
    if (int32_t r = engageSecondTarget()) return r;
    GameObject* contact = contactOf(links_);
    // The assigned object is attacked as soon as it is the sensor's contact, without the weapon
    // flags that engageContact asks for. A refused attack falls through to the steps below.
    if (contact != nullptr && contact == thirdTarget_)
        if (int32_t r = dispatchOrder(kGroundOrderAttack, thirdTargetId_)) return r;
    if (int32_t r = engageContact(0)) return r;
    // The dispatcher has no case for 4, so here the unit stops and the answer is 0.
    return dispatchOrder(4, thirdTargetId_);
}

int32_t GroundAIClass::decideState4() {
    if (int32_t r = engageSecondTarget()) return r;
    AIOrderPart* defended = orderPartOf(thirdTarget_);
    if (defended == nullptr) return 0;
    // Defending an object: attack what threatens it.
    const ObjectHandle threat = defended->getSecondTargetID();
    ObjInterface* obj = objectModuleState().obj;
    // The id has to lead to an existing object before it is scored. The score comes from the
    // defended object's own view of the threat, not from this unit's.
    if (threat == kNoObject || obj == nullptr || obj->objGetObject(threat) == nullptr) return 0;
    const int32_t score = defended->scoreThreatByID(threat);
    if (rollChance(score, 0)) return dispatchOrder(kGroundOrderAttack, threat);
    return 0;
}

int32_t GroundAIClass::decidePassive() {
    if (secondTarget_ != nullptr) {
        const ObjectHandle second = secondTargetId_;
        // The reverse of engageSecondTarget: the attack is rolled first, and the threat counts
        // only when that roll fails. If both fail, the contact gets its turn.
        if (rollChance(scoreTarget(secondTarget_), 0)) {
            if (int32_t r = dispatchOrder(kGroundOrderAttack, second)) return r;
        } else if (rollChance(scoreThreat(secondTarget_), 0)) {
            if (int32_t r = dispatchOrder(kGroundOrderDisengage, second)) return r;
        }
    }
    if (int32_t r = engageContact(0)) return r;
    return dispatchOrder(routeSource_ != nullptr ? kGroundOrderFollowLeader : kGroundOrderHalt, kNoObject);
}

int32_t GroundAIClass::decideState6() {
    if (int32_t r = engageSecondTarget()) return r;
    GameObject* contact = contactOf(links_);
    if (contact == nullptr) return 0;
    const int32_t a = scoreTarget(contact);
    // Both rolls on the same score have to succeed, which makes an attack rarer than a single roll
    // would.
    if (rollChance(a, 0) && rollChance(a, 0))
        return dispatchOrder(kGroundOrderAttack, contact->getObjectID());
    return 0;
}

// Once the threat roll succeeds the answer is 1, even if the attack is then refused and the unit
// stops, so the caller looks no further in this decision.
int32_t GroundAIClass::engageSecondTarget() {
    if (secondTarget_ == nullptr) return 0;
    if (!rollChance(scoreThreat(secondTarget_), 0)) return 0;
    const int32_t a = scoreTarget(secondTarget_);
    dispatchOrder(rollChance(a, 0) ? kGroundOrderAttack : kGroundOrderDisengage, secondTargetId_);
    return 1;
}

int32_t GroundAIClass::engageContact(int32_t needTrack) {
    GameObject* contact = contactOf(links_);
    if (contact == nullptr) return 0;
    if ((stateBits_ & (kAIGunAvailable | kAIMissileReady)) == 0) return 0;
    // A contact only comes from an existing sensor, so links_ and its sensor need no further null
    // test here.
    if (needTrack && links_->sensor->trackState < kTrackAcquiring) return 0;
    dispatchOrder(kGroundOrderAttack, contact->getObjectID());
    return 1;
}

int32_t GroundAIClass::moveOn() {
    return dispatchOrder(routeSource_ != nullptr ? kGroundOrderFollowLeader : kGroundOrderFollowRoute,
                         kNoObject);
}

// --- orders

int32_t GroundAIClass::dispatchOrder(int32_t order, int32_t param) {
    int32_t result = 0;
    switch (order) {
    case kGroundOrderHalt: result = orderHalt(param); break;
    case kGroundOrderFollowRoute: result = orderFollowRoute(param); break;
    case kGroundOrderFollowLeader: result = orderFollowLeader(param); break;
    case kGroundOrderAttack: result = orderAttack(param); break;
    case 6:
    case 7:
    case 8: result = orderStop(param); break;
    default:
        orderStop(param);
        order_ = kGroundOrderNone;
        return 0;
    }
    // The order is recorded only after its handler has accepted it; during the handler order_
    // still holds the previous one.
    if (result != 0) {
        order_ = order;
        return result;
    }
    // A refused attack may already have changed the target, so the stop is needed to clear it
    // along with orderActive_.
    orderStop(param);
    order_ = kGroundOrderNone;
    return 0;
}

int32_t GroundAIClass::orderStop(int32_t) {
    // The weapons give up their target; clearing a target already clear asks for nothing (state 5
    // stops at every step without one, and the idle turret would otherwise start a new look every
    // step).
    if (links_ != nullptr && links_->weapons != nullptr && links_->weapons->target != nullptr)
        links_->weapons->setTarget(nullptr);
    clearTarget();
    orderActive_ = 0;
    return 1;
}

// In this class the movement orders only stop the unit. They answer 1, so the dispatcher still
// records them as the current order, and classes that move override them.
int32_t GroundAIClass::orderHalt(int32_t param) { return orderStop(param); }
int32_t GroundAIClass::orderFollowRoute(int32_t param) { return orderStop(param); }
int32_t GroundAIClass::orderFollowLeader(int32_t param) { return orderStop(param); }

int32_t GroundAIClass::orderAttack(int32_t param) {
    if (param == kNoObject) return 0;
    changeTarget(param);
    // The target has been changed by now; on a refusal the dispatcher's stop takes it back.
    if (target_ == nullptr || links_ == nullptr || links_->sensor == nullptr) return 0;
    if (!links_->sensor->canEngage(target_)) return 0;
    // A unit without a weapon controller still accepts the attack.
    if (links_->weapons != nullptr) links_->weapons->setTarget(target_);
    orderActive_ = 1;
    return 1;
}
