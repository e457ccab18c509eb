// ControllerOrderPart: the AIOrderPart (kind 10) of an object with an AI controller. The object's
// class derives from it and names its controller and its id; the part passes the orders and queries
// to the controller (objects/ai_controller.h) and answers its own defaults without one: -1 for the
// group's mission kind and the mission target, 0 for the type's order entry, and the value of an
// empty answer elsewhere. A hostile object (msnGetObjectIdRelation 0) is offered to the controller
// as a threat; a friendly or neutral one is not.
#pragma once

#include "support/interfaces/object_parts.h"

class AIController;

class ControllerOrderPart : public AIOrderPart {
public:
    int32_t getGroupMissionKind() override { return -1; }
    int giveOrder(int32_t order, int32_t value) override;
    int32_t getOrder(int32_t* value) override;
    int32_t executeCommand(int32_t, int32_t, void*) override { return 0; }
    int changeTarget(ObjectHandle target) override;
    void offerThreat(ObjectHandle other) override;
    ObjectHandle getTargetID() override;
    ObjectHandle getSecondTargetID() override;
    int32_t getMissionTarget() override { return -1; }
    int32_t groupQuery() override;
    void setWaypoint(int32_t index) override;
    int32_t getWaypoint() override;
    int32_t groupQueryA(int32_t a, int32_t b) override;
    int32_t groupQueryB(int32_t a, int32_t b) override;
    int32_t groupQueryC(int32_t a, int32_t b) override;
    float groupValueA(int32_t a) override;
    float groupValueB(int32_t a) override;
    int32_t routeQueryA(int32_t x) override;
    int32_t routeQueryB(int32_t x) override;
    float groupValueC() override;
    float groupValueD() override;
    void setWaypointSource(ObjectHandle source) override;
    void setVector(const float value[3]) override;
    void setValue(float value) override;
    float getMaximumRange() override;
    float getSecondMaximum() override;
    int32_t scoreTargetByID(ObjectHandle id) override;
    int32_t scoreThreatByID(ObjectHandle id) override;

protected:
    ~ControllerOrderPart() = default;
    // The object's controller (null before setController) and its id.
    virtual AIController* orderController() = 0;
    virtual ObjectHandle orderObjectId() = 0;
};
