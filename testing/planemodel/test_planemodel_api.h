// The test aircraft type "Planemodel" (module Testplanemodel.so, installed into a test's game folder
// as Planemodel.so): what it lets a test see and steer, through the probe it registers under "TPM"
// while it is loaded. Its aircraft are made from the aircraft records of mission control
// (AircraftRecord), stand where their record puts them, move along the velocity a test gives them
// (their creation speed along their heading until then), write down every order they receive and
// answer the damage state a test gives them.
// Its type list names the aircraft types "Swift" and "Heron".
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

struct AircraftRecord;

// What an aircraft was told, in order.
enum TestPlaneCall : int32_t {
    kPlaneCommand = 0,   // executeCommand(code, a, value)
    kPlaneOrder = 1,     // giveOrder(code, a)
    kPlaneWaypoint = 2,  // setWaypoint(a)
    kPlaneLeader = 3,    // setWaypointSource(a)
    kPlaneOffset = 4,    // setVector(point)
};

struct TestPlaneEvent {
    ObjectHandle object;
    int32_t call;  // TestPlaneCall
    int32_t code;  // the command or order
    int32_t a;
    // What the value pointed to: commands 32 and 72 and setVector give a point, 33 a heading, 56 an
    // object id (in a); hasValue is 0 without a value.
    double point[3];
    float value;
    int32_t hasValue;
};

class TestPlaneProbe {
public:
    virtual int32_t eventCount() = 0;
    // 1 and the event; 0 outside the list.
    virtual int eventAt(int32_t index, TestPlaneEvent* out) = 0;
    virtual void clearEvents() = 0;
    // The aircraft made since the module started, in order: their handles (set once the object
    // manager numbered them) and a copy of the record each was made from.
    virtual int32_t createdCount() = 0;
    virtual ObjectHandle createdHandle(int32_t index) = 0;
    virtual int createdRecord(int32_t index, AircraftRecord* out) = 0;
    // The aircraft's velocity from now on (metres a second, world axes).
    virtual void setVelocity(ObjectHandle handle, const double velocity[3]) = 0;
    // What executeCommand answers for the command (0 for the ones never set).
    virtual void setAnswer(int32_t command, int32_t answer) = 0;
    // The next n creations are refused.
    virtual void refuseCreations(int32_t n) = 0;
    // The type list's marks and loads since the module started.
    virtual int32_t markCount(int32_t type) = 0;
    virtual int32_t loadTypesCount() = 0;
    // The aircraft's damage state (0 none .. 4 destroyed, 5 removed); from 4 on it is no longer
    // active, as a destroyed aircraft.
    virtual void setDamageState(ObjectHandle handle, int32_t state) = 0;
    // The aircraft's pilot: the state code its order part answers (getOrder; 0 until set) and its
    // current target (getTargetID; -1 until set). An accepted command 56 makes its id the target.
    virtual void setPilot(ObjectHandle handle, int32_t state, ObjectHandle target) = 0;
    // What this aircraft alone answers to the command (before the answers of setAnswer).
    virtual void setPlaneAnswer(ObjectHandle handle, int32_t command, int32_t answer) = 0;

protected:
    ~TestPlaneProbe() = default;
};
