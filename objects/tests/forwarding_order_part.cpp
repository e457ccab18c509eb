/*
 * Passes orders and queries on to an AIController and keeps no state of its own. A call asks
 * orderController() for the controller again, so one that appears, changes or goes away between
 * two calls is noticed at the next. With a controller, the arguments and the result pass through
 * unchanged. Without one, a query returns its neutral fallback and a setter does nothing.
 */
#include "objects/tests/forwarding_order_part.h"

#include "objects/ai_controller.h"

// Expands to a declaration followed by a return, so it has to be the whole body of a function and
// cannot stand under an unbraced if. The controller is looked up once per call, and the fallback
// is evaluated when that lookup gives null.
#define FORWARD(expr, fallback)                                                                              \
    AIController* c = orderController();                                                                     \
    return c != nullptr ? c->expr : fallback

int32_t ForwardingOrderPart::giveOrder(int32_t order, int32_t value) { FORWARD(giveOrder(order, value), 0); }
// Without a controller the result is 0 and *value is not written, so the caller's variable keeps
// what it held.
int32_t ForwardingOrderPart::getOrder(int32_t* value) { FORWARD(getOrder(value), 0); }
int32_t ForwardingOrderPart::changeTarget(ObjectHandle target) { FORWARD(changeTarget(target), 0); }
int32_t ForwardingOrderPart::offerThreat(ObjectHandle other) { FORWARD(offerThreat(other), 0); }
ObjectHandle ForwardingOrderPart::getTargetID() { FORWARD(getTargetID(), kNoObject); }
ObjectHandle ForwardingOrderPart::getSecondTargetID() { FORWARD(getSecondTargetID(), kNoObject); }
int32_t ForwardingOrderPart::groupQuery() { FORWARD(groupQuery(), 0); }
// Void functions test the pointer themselves, because FORWARD needs a value to return.
void ForwardingOrderPart::setWaypoint(int32_t index) {
    if (AIController* c = orderController()) c->setWaypoint(index);
}
int32_t ForwardingOrderPart::getWaypoint() { FORWARD(getWaypoint(), -1); }
int32_t ForwardingOrderPart::isWaypointReached(int32_t index, const double position[3]) {
    FORWARD(isWaypointReached(index, position), 0);
}
int32_t ForwardingOrderPart::getWaypointPosition(int32_t index, double out[3]) {
    FORWARD(getWaypointPosition(index, out), 0);
}
// The fallback here is -1, as in getWaypoint, while getCurrentWaypointRecord falls back to 0; *out
// stays unwritten in both cases.
int32_t ForwardingOrderPart::getWaypointRecord(int32_t index, void** out) {
    FORWARD(getWaypointRecord(index, out), -1);
}
float ForwardingOrderPart::groupFloatA(int32_t a) { FORWARD(groupFloatA(a), 0.0f); }
float ForwardingOrderPart::groupFloatB(int32_t a) { FORWARD(groupFloatB(a), 0.0f); }
int32_t ForwardingOrderPart::getCurrentWaypointPosition(double out[3]) {
    FORWARD(getCurrentWaypointPosition(out), 0);
}
int32_t ForwardingOrderPart::getCurrentWaypointRecord(void** out) {
    FORWARD(getCurrentWaypointRecord(out), 0);
}
float ForwardingOrderPart::groupFloatC() { FORWARD(groupFloatC(), 0.0f); }
float ForwardingOrderPart::groupFloatD() { FORWARD(groupFloatD(), 0.0f); }
void ForwardingOrderPart::setWaypointSource(ObjectHandle source) {
    if (AIController* c = orderController()) c->setWaypointSource(source);
}
void ForwardingOrderPart::setVector(const float value[3]) {
    if (AIController* c = orderController()) c->setVector(value);
}
void ForwardingOrderPart::setValue(float value) {
    if (AIController* c = orderController()) c->setValue(value);
}
float ForwardingOrderPart::getMaximumRange() { FORWARD(getMaximumRange(), 0.0f); }
float ForwardingOrderPart::getSecondMaximum() { FORWARD(getSecondMaximum(), 0.0f); }
int32_t ForwardingOrderPart::scoreTargetByID(ObjectHandle id) { FORWARD(scoreTargetByID(id), 0); }
int32_t ForwardingOrderPart::scoreThreatByID(ObjectHandle id) { FORWARD(scoreThreatByID(id), 0); }
