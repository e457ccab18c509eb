// ForwardingOrderPart: an AIOrderPart for the test objects of the AI tests that are not damageable
// objects: every order and query goes to the controller the object names (defaults without one);
// threats are offered without asking for sides.
#pragma once

#include "support/interfaces/object_parts.h"

class AIController;

class ForwardingOrderPart : public AIOrderPart {
public:
    int32_t getOrderKind() override { return -1; }
    int32_t giveOrder(int32_t order, int32_t value) override;
    int32_t getOrder(int32_t* value) override;
    int32_t executeCommand(int32_t, int32_t, void*) override { return 0; }
    int32_t changeTarget(ObjectHandle target) override;
    int32_t offerThreat(ObjectHandle other) override;
    ObjectHandle getTargetID() override;
    ObjectHandle getSecondTargetID() override;
    ObjectHandle getPlayerTargetID() override { return kNoObject; }
    int32_t groupQuery() override;
    void setWaypoint(int32_t index) override;
    int32_t getWaypoint() override;
    int32_t isWaypointReached(int32_t index, const double position[3]) override;
    int32_t getWaypointPosition(int32_t index, double out[3]) override;
    int32_t getWaypointRecord(int32_t index, void** out) override;
    float groupFloatA(int32_t a) override;
    float groupFloatB(int32_t a) override;
    int32_t getCurrentWaypointPosition(double out[3]) override;
    int32_t getCurrentWaypointRecord(void** out) override;
    float groupFloatC() override;
    float groupFloatD() override;
    void setWaypointSource(ObjectHandle source) override;
    void setVector(const float value[3]) override;
    void setValue(float value) override;
    float getMaximumRange() override;
    float getSecondMaximum() override;
    int32_t scoreTargetByID(ObjectHandle id) override;
    int32_t scoreThreatByID(ObjectHandle id) override;

protected:
    ~ForwardingOrderPart() = default;
    virtual AIController* orderController() = 0;
};
