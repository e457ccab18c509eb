// The bring-up shared by the flight tests: Flightgroup.so loaded by the real object manager
// (Entityhub.so) from a test game folder, beside the test aircraft type Planemodel
// (testing/planemodel/); mission control is the recording double (its formation slots and offsets
// set per test; creations forwarded to the object manager), the world manager the recording double
// with a ground height and, where a test wants one, a carrier under it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/core/mission_records.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/planemodel/flight_object_list.h"
#include "testing/planemodel/test_planemodel_api.h"
#include "testing/recording_msn.h"
#include "testing/recording_wld.h"

namespace flighttest {

// The numbers tests put in MissionWaypoint::command through the kind argument of waypoint(); the
// loaded module reads them as plain integers.
constexpr int16_t kTakeoff = 5;
constexpr int16_t kApproach = 7;
constexpr int16_t kLineup = 8;
constexpr int16_t kTouchdown = 9;

struct Point {
    double x, y, z;
};

// A test fills a record with flight(), adjusts it, hands it to create(), then drives the formation
// with step() and moveTo() and reads the outcome from planes, msn and the formation's parts.
// Fields such as startTime or currentWaypoint are set before create(). The record must stay alive
// afterwards: one test changes missionType on a live formation and expects a different answer.
class FlightgroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        core.install(ENTITYHUB_MODULE);
        core.install(FLIGHTGROUP_MODULE);
        core.install(PLANEMODEL_MODULE, "Planemodel.so");
        core.dir.write("ObjectList.ini", testkit::kFlightObjectList);
        core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
        core.im().imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        ASSERT_EQ(core.load("Entityhub"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        ASSERT_EQ(obj->objLoadObjectList("ObjectList.ini"), 1);
        obj->objInitObjectTypes();
        planes = core.acquire<TestPlaneProbe>("TPM");
        formationType = obj->objFindObjectType("Flightgroup");
        formationGroup = obj->objFindObjectGroup("FlightgroupGroup");
        asleep = obj->objGetStatusFlags("ASLEEP");
        awake = obj->objGetStatusFlags("AWAKE");
        msn.onCreate = [this](int32_t type, int32_t group, void* record) {
            return obj->objCreateObject(type, group, record);
        };
        msn.missionStatus = &status;
        // Valid flight indices are 0 to 3; flight() assigns 1 unless the test overrides it.
        status.flights.blockArrayAlloc(4);
        for (int32_t i = 0; i < 4; ++i) flightRecordInit(*status.flights.record(i));
    }
    void TearDown() override {
        // A failed ASSERT in SetUp skips the test body but TearDown still runs, so obj can be null
        // here.
        if (obj != nullptr) {
            obj->objReleaseObjectTypes();
            core.release("TPM", planes);
            obj->objUnloadAll();
            core.release("OBJ", obj);
        }
        // Freed only after the objects are gone, because a formation may still read its record
        // until then.
        for (AircraftMissionRecord* r : records) missionRecordDestroy(r);
        status.flights.blockArrayFree();
        for (const char* code : {"MSN", "WLD"}) core.im().imUnregisterInterface(code);
        EXPECT_FALSE(core.log.contains("has reference count"));
    }

    // A flight of `size` Swifts (type 0) whose members stand 30 m apart along x from `at`, flying
    // north at 100 m/s, with the given route.
    AircraftMissionRecord* flight(const char* name, int16_t size, Point at,
                                  std::vector<MissionWaypoint> route = {}) {
        // The fixture owns the record and destroys it in TearDown, so tests must not free it.
        AircraftMissionRecord* r = aircraftMissionCreate();
        records.push_back(r);
        std::snprintf(r->name, sizeof r->name, "%s", name);
        r->size = size;
        r->type = 0;
        r->flightIndex = 1;
        r->missionType = 0;
        r->position[0] = at.x;
        r->position[1] = at.y;
        r->position[2] = at.z;
        r->speed = 100.0f;
        // Member i stands at at.x + 30 * i: a flight of three from x = 1000 has places at 1000,
        // 1030 and 1060, and the take-off queue test relies on that 1030.
        for (int16_t i = 0; i < size && i < kMissionMembers; ++i) {
            AircraftRecord& m = r->members[i];
            m.aircraftType = 0;
            m.head.position = DVec3{at.x + 30.0 * i, at.y, at.z};
            m.head.speed = 100.0f;
            m.head.flags = obj->objGetStatusFlags("FRIENDLY+AIR");
        }
        r->waypointCount = static_cast<int16_t>(route.size());
        for (size_t i = 0; i < route.size(); ++i) r->waypoints[i] = route[i];
        return r;
    }
    static MissionWaypoint waypoint(double x, double y, double z, float size = 100.0f, int16_t kind = 0,
                                    float speed = 150.0f) {
        MissionWaypoint w{};
        w.command = kind;
        w.position[0] = x;
        w.position[1] = y;
        w.position[2] = z;
        w.size = size;
        w.speed = speed;
        return w;
    }
    ObjectHandle create(AircraftMissionRecord* r) {
        return obj->objCreateObject(formationType, formationGroup, r);
    }
    // The cast from void* checks nothing, so T must be exactly the type the object hands out for
    // this kind.
    template <typename T>
    T* part(ObjectHandle handle, int32_t kind) {
        void* p = nullptr;
        obj->objGetObjectInterface(handle, kind, &p);
        return static_cast<T*>(p);
    }
    GroupMembersPart* members(ObjectHandle f) { return part<GroupMembersPart>(f, kInterfaceFormation); }
    AIOrderPart* orders(ObjectHandle f) { return part<AIOrderPart>(f, kInterfaceAIOrder); }
    // One frame: the types' preRender (the mission time) and every object's update.
    void step(float dt = 0.1f) {
        // Rendering comes first so that the updates see the current mission time. dt does not
        // advance that time: a test sets msn.missionTime itself.
        obj->objRenderObjects(0.0f);
        obj->objUpdateObjects(dt);
    }
    void moveTo(ObjectHandle member, Point p) {
        DVec3 d{p.x, p.y, p.z};
        part<MotionState>(member, kInterfaceMotionState)->setPosition(&d);
    }
    Point positionOf(ObjectHandle member) {
        DVec3 d{};
        part<MotionState>(member, kInterfaceMotionState)->getPosition(&d);
        return Point{d.x, d.y, d.z};
    }
    // Returns copies, oldest first, of what was recorded since the last planes->clearEvents().
    // kNoObject and a negative call act as wildcards, so passing the handle of an empty slot
    // matches the events of all aircraft instead of none.
    std::vector<TestPlaneEvent> events(ObjectHandle member = kNoObject, int32_t call = -1) {
        std::vector<TestPlaneEvent> out;
        TestPlaneEvent e{};
        for (int32_t i = 0; planes->eventAt(i, &e); ++i)
            if ((member == kNoObject || e.object == member) && (call < 0 || e.call == call)) out.push_back(e);
        return out;
    }
    // Codes stay in order of arrival, so {32, 33, 30} also checks the sequence.
    std::vector<int32_t> commands(ObjectHandle member) {
        std::vector<int32_t> codes;
        for (const TestPlaneEvent& e : events(member, kPlaneCommand)) codes.push_back(e.code);
        return codes;
    }
    // Nothing clears msn.events between calls, so counts accumulate: a flight that wakes twice
    // gives 1, then 2.
    std::vector<MissionEvent> logged(int32_t kind) {
        std::vector<MissionEvent> out;
        for (const MissionEvent& e : msn.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    // The index counts creations across all flights: after a flight of four, the next flight's
    // first aircraft is 4.
    std::string createdName(int32_t i) {
        AircraftRecord r{};
        planes->createdRecord(i, &r);
        return r.head.name;
    }

    // The doubles and status are declared before core, so they are destroyed after it and outlast
    // whatever core still holds at that point.
    testkit::RecordingMsn msn;
    testkit::RecordingWld wld;
    MissionStatus status;
    testkit::CoreBringup core;
    ObjInterface* obj = nullptr;
    TestPlaneProbe* planes = nullptr;
    int32_t formationType = -1;
    int32_t formationGroup = -1;
    // Bit masks looked up by name in SetUp; tests combine them, as in (flags & (asleep | awake))
    // == awake, to check that exactly one is set.
    ObjectFlags asleep = 0;
    ObjectFlags awake = 0;
    std::vector<AircraftMissionRecord*> records;
};

}  // namespace flighttest
