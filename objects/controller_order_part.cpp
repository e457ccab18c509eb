/*
 * Passes orders and queries that reach an object's order part on to the AI controller behind it.
 * Each call asks orderController again and keeps no pointer, so a controller may be exchanged or
 * absent between calls. Without one, setters do nothing and queries return a neutral value, so
 * callers need no check of their own. Only offerThreat adds a rule, a test of the sides.
 */
#include "objects/controller_order_part.h"

#include "objects/ai_controller.h"
#include "objects/module_state.h"
#include "support/interfaces/msn.h"

// Sides of msnGetObjectIdRelation: 0 hostile, 1 the same side, 2 one of them neutral.
namespace {
constexpr int32_t kRelationHostile = 0;
}

// A result of 0 can mean that the controller refused the order or that there is none; the caller
// cannot tell the two apart.
int ControllerOrderPart::giveOrder(int32_t order, int32_t value) {
    AIController* c = orderController();
    return c != nullptr ? c->giveOrder(order, value) : 0;
}
// Without a controller, value is not written, so the caller should initialise it before relying on
// it.
int32_t ControllerOrderPart::getOrder(int32_t* value) {
    AIController* c = orderController();
    return c != nullptr ? c->getOrder(value) : 0;
}
int ControllerOrderPart::changeTarget(ObjectHandle target) {
    AIController* c = orderController();
    return c != nullptr ? c->changeTarget(target) : 0;
}

// The controller's own result is dropped, so the caller does not learn whether the threat was
// taken.
void ControllerOrderPart::offerThreat(ObjectHandle other) {
    AIController* c = orderController();
    MsnInterface* msn = objectModuleState().msn;
    // With no mission interface the sides cannot be compared, and the offer is ignored rather than
    // treated as hostile.
    if (c == nullptr || msn == nullptr) return;
    // Objects of the same side and pairs with a neutral one stop here, before the controller
    // spends any scoring on them.
    if (msn->msnGetObjectIdRelation(other, orderObjectId()) == kRelationHostile) c->offerThreat(other);
}

// No controller looks the same as a controller without a target.
ObjectHandle ControllerOrderPart::getTargetID() {
    AIController* c = orderController();
    return c != nullptr ? c->getTargetID() : kNoObject;
}
ObjectHandle ControllerOrderPart::getSecondTargetID() {
    AIController* c = orderController();
    return c != nullptr ? c->getSecondTargetID() : kNoObject;
}
int32_t ControllerOrderPart::groupQuery() {
    AIController* c = orderController();
    return c != nullptr ? c->groupQuery() : 0;
}
void ControllerOrderPart::setWaypoint(int32_t index) {
    if (AIController* c = orderController()) c->setWaypoint(index);
}
// -1 is also the index a controller starts with, so a missing controller reads as no waypoint
// chosen; 0 would look like a real index.
int32_t ControllerOrderPart::getWaypoint() {
    AIController* c = orderController();
    return c != nullptr ? c->getWaypoint() : -1;
}
int32_t ControllerOrderPart::groupQueryA(int32_t a, int32_t b) {
    AIController* c = orderController();
    return c != nullptr ? c->groupQueryA(a, b) : 0;
}
int32_t ControllerOrderPart::groupQueryB(int32_t a, int32_t b) {
    AIController* c = orderController();
    return c != nullptr ? c->groupQueryB(a, b) : 0;
}
// The fallback is -1 here, unlike the 0 of the two queries before it; keep the difference, since
// callers may treat 0 as a valid answer.
int32_t ControllerOrderPart::groupQueryC(int32_t a, int32_t b) {
    AIController* c = orderController();
    return c != nullptr ? c->groupQueryC(a, b) : -1;
}
float ControllerOrderPart::groupValueA(int32_t a) {
    AIController* c = orderController();
    return c != nullptr ? c->groupValueA(a) : 0.0f;
}
float ControllerOrderPart::groupValueB(int32_t a) {
    AIController* c = orderController();
    return c != nullptr ? c->groupValueB(a) : 0.0f;
}
int32_t ControllerOrderPart::routeQueryA(int32_t x) {
    AIController* c = orderController();
    return c != nullptr ? c->routeQueryA(x) : 0;
}
int32_t ControllerOrderPart::routeQueryB(int32_t x) {
    AIController* c = orderController();
    return c != nullptr ? c->routeQueryB(x) : 0;
}
float ControllerOrderPart::groupValueC() {
    AIController* c = orderController();
    return c != nullptr ? c->groupValueC() : 0.0f;
}
float ControllerOrderPart::groupValueD() {
    AIController* c = orderController();
    return c != nullptr ? c->groupValueD() : 0.0f;
}
// Without a controller the source is not remembered, so a controller attached later has to be told
// again.
void ControllerOrderPart::setWaypointSource(ObjectHandle source) {
    if (AIController* c = orderController()) c->setWaypointSource(source);
}
void ControllerOrderPart::setVector(const float value[3]) {
    if (AIController* c = orderController()) c->setVector(value);
}
void ControllerOrderPart::setValue(float value) {
    if (AIController* c = orderController()) c->setValue(value);
}
// A range of 0 makes the range term of an air threat score 0, so an object without a controller
// gains nothing from that term when another AI rates it.
float ControllerOrderPart::getMaximumRange() {
    AIController* c = orderController();
    return c != nullptr ? c->getMaximumRange() : 0.0f;
}
float ControllerOrderPart::getSecondMaximum() {
    AIController* c = orderController();
    return c != nullptr ? c->getSecondMaximum() : 0.0f;
}
// The score is the one this object's controller gives the other object, so the same id can score
// differently through another order part.
int32_t ControllerOrderPart::scoreTargetByID(ObjectHandle id) {
    AIController* c = orderController();
    return c != nullptr ? c->scoreTargetByID(id) : 0;
}
// Here 0 covers a missing controller as well as the controller's own 0 for an id that is not
// found.
int32_t ControllerOrderPart::scoreThreatByID(ObjectHandle id) {
    AIController* c = orderController();
    return c != nullptr ? c->scoreThreatByID(id) : 0;
}
