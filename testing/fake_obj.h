// A double of the object manager OBJ for the tests of object code: objects a test adds under their
// handles (objGetObject, objGetObjectInterface; objFindObject's next-match walk over the objects of
// a group, in index order, and its nearest match, with the status mask, distance limit and filter),
// status flags by name (each new name gets the next bit; "A+B" gives the union), groups, types and
// controls by name from tables a test fills, the type lists objTypeCommand hands out, creations
// handed to a hook a test sets, the player object and the calls written down. No object types are
// loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "testing/part_doubles.h"

namespace testkit {

class FakeObj final : public ObjInterface {
public:
    int objLoadObjectList(const char* iniName) override;
    void objUnloadAll() override;
    void objSetObjectDLLDirectory(const char* path) override;
    void objInitObjectTypes() override;
    void objReleaseObjectTypes() override;
    int32_t objFindObjectGroup(const char* name) override;
    int32_t objFindObjectType(const char* name) override;
    int objTypeCommand(int32_t type, void* value) override;
    ObjectFlags objRegisterStatusFlag(const char* name) override;
    ObjectFlags objGetStatusFlags(const char* names) override;
    ObjectHandle objCreateObject(int32_t type, int32_t group, const void* params) override;
    ObjectHandle objCreateObjectDefaultGroup(int32_t type, const void* params) override;
    void objDestroyObject(ObjectHandle handle) override;
    GameObject* objGetObject(ObjectHandle handle) override;
    void objGetObjectInterface(ObjectHandle handle, int32_t kind, void** out) override;
    ObjectHandle objFindObject(ObjectHandle start, int32_t step, const ObjectQuery* query) override;
    ObjectHandle objGetPlayerObject() override;
    int objSetPlayerObject(ObjectHandle handle) override;
    int32_t objBindControl(const char* controlName) override;
    int32_t objFindControl(const char* controlName) override;
    void objSendPlayerControl(int32_t control, int32_t value) override;
    void objEnablePlayerControl(int flag) override;
    int objIsPlayerControlEnabled() override;
    void objSetGroupUpdate(int32_t group, int flag) override;
    void objSetGroupRender(int32_t group, int flag) override;
    void objUpdateObjects(float dt) override;
    void objRenderObjects(float time) override;
    void objPostRenderObjects() override;
    void objRemoveDeadObjects() override;
    int32_t objGetStateValue() override;

    // Puts the object under the handle (also setObjectID); null takes it out.
    void add(ObjectHandle handle, GameObject* object);
    int countOf(const std::string& operation) const;

    // Creation hook: (type, group, record) -> handle, or -1 for a refusal (the default).
    std::function<ObjectHandle(int32_t, int32_t, const void*)> onCreate;
    std::map<ObjectHandle, GameObject*> objects;
    std::map<std::string, ObjectFlags> statusFlags;  // registered names and their bits
    std::map<std::string, int32_t> groups;           // objFindObjectGroup answers; -1 otherwise
    std::map<std::string, int32_t> types;            // objFindObjectType answers; -1 otherwise
    std::map<int32_t, void*> typeLists;              // objTypeCommand hands these out by type
    // objFindControl and objBindControl answers by exact name; -1 otherwise. Each bind is written
    // down as "objBindControl NAME", each find as "objFindControl NAME".
    std::map<std::string, int32_t> controls;
    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    ObjectHandle playerObject = kNoObject;
    // The per-frame loops (objUpdateObjects and the render and removal loops) and the player
    // control switch are written down only when set.
    bool recordLoops = false;
    std::vector<float> updates;  // the time of every objUpdateObjects, in order
    int playerControl = 1;       // the last objEnablePlayerControl

private:
    void note(const std::string& call) {
        if (journal != nullptr) journal->push_back(call);
        calls.push_back(call);
    }
};

// An object that takes orders, for the tests of code that orders objects about: an active game
// object with an AI order part that writes down every executeCommand (code, object id, and the
// int32 its argument points to, -1 without one) and answers from a table by code (0 for codes the
// table lacks), target ids and a current waypoint (position, index, kind) a test sets, and a motion
// state at a position a test sets. Either part
// can be taken away (getInterface then answers null for its kind). On request it also answers an
// information part with values from tables (hasInfo) and a sensor-target part at its motion
// state's position (hasSensorTarget; the answers a test sets, illuminations written down), and the
// view, vehicle and collision parts of part_doubles.h (hasViewPart, hasVehiclePart, hasCollision).
class OrderedObject final : public GameObject,
                            public IdleOrderPart,
                            public StoredMotion,
                            public TableInfo,
                            public AnsweringTarget,
                            public FixedViewPart,
                            public BodyVelocityPart,
                            public RadiusCollision {
public:
    OrderedObject() { active_ = 1; }

    struct Order {
        int32_t code;
        int32_t objectId;
        int32_t argument;
        bool operator==(const Order& o) const {
            return code == o.code && objectId == o.objectId && argument == o.argument;
        }
    };

    int getInterface(int32_t kind, void** out) override;
    // The sensor-target position is the motion state's.
    void getTargetPosition(double out[3]) override {
        out[0] = position.x;
        out[1] = position.y;
        out[2] = position.z;
    }
    // Codes of the orders given, in order, leaving out the ones in `quiet` (such as queries).
    std::vector<int32_t> orderCodes(const std::vector<int32_t>& quiet = {}) const;

    // AIOrderPart
    int32_t executeCommand(int32_t code, int32_t objectId, void* argument) override;
    ObjectHandle getTargetID() override { return targetId; }
    ObjectHandle getPlayerTargetID() override { return playerTargetId; }
    int32_t getWaypoint() override { return waypointIndex; }
    // Kept as the current index only when storesWaypoint is set.
    void setWaypoint(int32_t index) override {
        if (storesWaypoint) waypointIndex = index;
    }
    // The current waypoint: its position when hasWaypoint (1), else 0 with nothing written; its kind.
    int32_t getCurrentWaypointPosition(double out[3]) override;
    int32_t getCurrentWaypointRecord(void** out) override;

    std::map<int32_t, int32_t> answers;  // executeCommand's answer by code
    // When set, runs after an order is written down and before the answer, with the order's code
    // and argument (a double that writes through its argument, as a carrier answers its aircraft).
    std::function<void(int32_t, void*)> onCommand;
    std::vector<Order> orders;
    ObjectHandle targetId = kNoObject;
    ObjectHandle playerTargetId = kNoObject;
    bool hasWaypoint = false;
    DVec3 waypoint{};
    int32_t waypointIndex = 0;
    int32_t waypointKind = 0;
    bool storesWaypoint = false;
    bool hasOrderPart = true;
    bool hasMotionState = true;
    bool hasInfo = false;
    bool hasSensorTarget = false;
    // On request: a view part (eye frame, eye position, look limits, cockpit calls), a vehicle part
    // (its body velocity) and a collision part (its bounding radius).
    bool hasViewPart = false;
    bool hasVehiclePart = false;
    bool hasCollision = false;
};

}  // namespace testkit
