// Objects of a flight in the real Entityhub with the framework-based test types: creation in static
// and dynamic groups, destruction and the two removal passes, slots reused with their handles, the
// per-frame loops and the group flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/Entityhub/tests/entityhub_fixture.h"

namespace entityhub_test {
namespace {

// Takes objects through creation, update, rendering, destruction and removal, and checks handles
// and recorded events at each stage. A handle is the group number shifted left by 24 bits plus the
// slot, so this is slot 0 of group 1. Destroying only makes an object inactive; two calls of
// objRemoveDeadObjects must follow before its slot can be used again. The tests clear the recorder
// just before the step they look at, so the expected lists hold that step's events alone.
constexpr ObjectHandle kLand0 = 0x01000000;

class ObjectOperationsTest : public ObjectsTest {};

TEST_F(ObjectOperationsTest, AStaticGroupHandsOutItsSlotsAndReusesAFreedOneWithTheSameHandle) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(obj->objCreateObject(kTypeA, kLandGroup, &params("unit")), kLand0 + i) << i;
    EXPECT_EQ(obj->objCreateObject(kTypeA, kLandGroup, &params("unit")), -1) << "full";

    // Kept to show below that the slot holds the very same object after it was destroyed, removed
    // and handed out again.
    GameObject* second = obj->objGetObject(kLand0 + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getObjectFlags(), kGround | kAir) << "the record's flags and the group's";
    obj->objDestroyObject(kLand0 + 1);
    EXPECT_EQ(second->isActive(), 0);
    EXPECT_EQ(obj->objGetObject(kLand0 + 1), second) << "destroyed objects stay until removed";

    obj->objRemoveDeadObjects();
    // The state value is 1 while the marked object waits for the second pass and goes back to 0
    // once that pass has removed it.
    EXPECT_EQ(obj->objGetStateValue(), 1) << "the first pass marks";
    EXPECT_EQ(obj->objCreateObject(kTypeA, kLandGroup, &params("unit")), -1)
        << "not free before the second pass";
    recorder.events.clear();
    obj->objRemoveDeadObjects();
    EXPECT_EQ(obj->objGetStateValue(), 0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea removed 01000001"}));

    recorder.events.clear();
    EXPECT_EQ(obj->objCreateObject(kTypeA, kLandGroup, &params("again")), kLand0 + 1);
    EXPECT_EQ(obj->objGetObject(kLand0 + 1), second) << "the same object, initialised again";
    EXPECT_EQ(second->isActive(), 1);
    // There is no "create" event: a static group's objects exist beforehand, and handing one out
    // only initialises it. It already knows its handle at that time.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea init 01000001"}));
}

TEST_F(ObjectOperationsTest, CreationRefusesBadGroupsTypesAndRecords) {
    const struct {
        int32_t type;
        int32_t group;
        bool record;
        const char* why;
    } cases[] = {
        {kTypeB, kLandGroup, true, "another type than the static one"},
        {kTypeA, kLandGroup, false, "a static group without a record"},
        {kTypeA, -1, true, "no group -1"},
        {kTypeA, kGroupCount, true, "no group behind the last"},
        {-1, kAirGroup, true, "no type -1"},
        {2, kAirGroup, true, "no type behind the last"},
    };
    // Failure is reported as -1 and not as 0, because 0 is a valid handle: slot 0 of group 0, as
    // the next call shows.
    for (const auto& c : cases)
        EXPECT_EQ(obj->objCreateObject(c.type, c.group, c.record ? &params("x") : nullptr), -1) << c.why;
    EXPECT_EQ(obj->objCreateObjectDefaultGroup(kTypeA, &params("x")), 0x00000000) << "group 0";

    // In turn: the failure value, a slot of group 0 that is still empty, group numbers 5 and 127,
    // and a slot far beyond the end of group 1. Looking one up gives null, and destroying it must
    // do nothing.
    for (ObjectHandle bad : {-1, 0x00000001, 0x05000000, 0x7F000000, 0x01FFFFFF}) {
        EXPECT_EQ(obj->objGetObject(bad), nullptr) << std::hex << bad;
        obj->objDestroyObject(bad);
    }
    // Neither call has a result to check; the test only requires that group numbers outside the
    // range are survived.
    obj->objSetGroupUpdate(-1, 0);
    obj->objSetGroupRender(kGroupCount, 0);
}

TEST_F(ObjectOperationsTest, AFullDynamicGroupReusesAFreedSlotOrDestroysTheNewObject) {
    // Asserted and not just expected, since what follows depends on all four slots being taken.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("plane")), i);
    recorder.events.clear();
    EXPECT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("plane")), -1);
    // In a dynamic group the object is created and initialised before a slot is looked for, hence
    // the handle FFFFFFFF. When no slot is found, the new object has to be destroyed again or it
    // would leak.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea create", "Testtypea init FFFFFFFF",
                                                         "Testtypea destroy FFFFFFFF"}))
        << "the object nobody holds is destroyed";
    EXPECT_EQ(loggedContaining("Object Group AircraftGroup is full"), 1);

    obj->objDestroyObject(2);
    // Two passes, as the first only marks the object and the second frees slot 2.
    obj->objRemoveDeadObjects();
    obj->objRemoveDeadObjects();
    recorder.events.clear();
    EXPECT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("plane")), 2);
    // The removed object stays in its slot until a new one takes over. So the new object is
    // created first, then the old one is destroyed under handle 2, and only then does the new one
    // receive that handle.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"Testtypea create", "Testtypea init FFFFFFFF",
                                        "Testtypea destroy 00000002", "Testtypea id 00000002"}));
    EXPECT_EQ(obj->objGetObject(2)->getObjectFlags(), kAir);
}

TEST_F(ObjectOperationsTest, ObjectsThatNeverBecomeRemovableKeepTheirSlots) {
    ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("sticky")), 0);
    obj->objDestroyObject(0);
    // One pass more than a normal object needs, so a removal that was merely late would be noticed
    // too.
    for (int pass = 0; pass < 3; ++pass) obj->objRemoveDeadObjects();
    // A sticky object is not even marked, so the state value stays 0 and the object can still be
    // reached.
    EXPECT_EQ(obj->objGetStateValue(), 0);
    EXPECT_NE(obj->objGetObject(0), nullptr);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "Testtypea removed 00000000"), 0);
}

TEST_F(ObjectOperationsTest, AGroupOfSizeZeroGrowsFromItsFirstObject) {
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(obj->objCreateObject(kTypeA, kDebrisGroup, &params("piece")), 0x02000000 + i) << i;
    // The last of the 300 objects has slot 299, which is 0x12B. It must still be found, with the
    // right handle, after the group has grown from nothing.
    EXPECT_EQ(obj->objGetObject(0x0200012B)->getObjectID(), 0x0200012B);
}

TEST_F(ObjectOperationsTest, LoopsVisitActiveObjectsOfFlaggedGroupsInOrder) {
    // Created in the group order 0, 3, 1 on purpose, so that the expected order can only come from
    // the group numbers.
    ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("a")), 0);
    ASSERT_EQ(obj->objCreateObject(kTypeB, kShipGroup, &params("b")), 0x03000000);
    ASSERT_EQ(obj->objCreateObject(kTypeA, kLandGroup, &params("c")), kLand0);
    ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("d")), 1);
    // No removal pass follows, so this object is still in its slot and is left out only because it
    // is inactive.
    obj->objDestroyObject(1);

    recorder.events.clear();
    obj->objUpdateObjects(0.1f);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"Testtypea update 00000000", "Testtypea update 01000000",
                                        "Testtypeb update 03000000"}))
        << "groups in number order; inactive and pre-created objects are left out";

    // Each flag is switched off for a different group to show that they are independent: the air
    // group is rendered but not updated, and the land group is updated but not rendered.
    obj->objSetGroupUpdate(kAirGroup, 0);
    obj->objSetGroupRender(kLandGroup, 0);
    recorder.events.clear();
    obj->objUpdateObjects(0.1f);
    obj->objRenderObjects(2.5f);
    obj->objPostRenderObjects();
    // The type hooks enclose the object loops: prerender runs for both types before the first
    // object is rendered, and postrender and postsecond follow the objects they belong to.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{
                  "Testtypea update 01000000", "Testtypeb update 03000000", "Testtypea prerender",
                  "Testtypeb prerender", "Testtypea render 00000000", "Testtypeb render 03000000",
                  "Testtypea postrender", "Testtypeb postrender", "Testtypea second 00000000",
                  "Testtypeb second 03000000", "Testtypea postsecond", "Testtypeb postsecond"}));

    // The update steps the rigid body, pushed forward with 1 m/s^2 from rest: 0.015 m, then 0.025 m.
    void* part = nullptr;
    // This object was updated in both passes, while the one in the air group missed the second.
    obj->objGetObjectInterface(kLand0, kInterfaceMotionState, &part);
    ASSERT_NE(part, nullptr);
    DVec3 position;
    static_cast<MotionState*>(part)->getPosition(&position);
    // The two moves add up to 0.04 m. The closed formula, half of 1 m/s^2 times 0.2 s squared,
    // would give 0.02 m, so the expected value depends on how the body integrates its steps and
    // changes with it.
    EXPECT_NEAR(position.y, 0.04, 1e-6);
}

// An object made while the objects are updated takes its first update in the next pass, wherever it
// lies: in a group the pass has left behind, in a freed slot of a static group after the maker's and
// in a group still to come (the last two the pass would otherwise reach in the same pass).
TEST_F(ObjectOperationsTest, AnObjectMadeWhileTheObjectsAreUpdatedIsUpdatedFromTheNextPassOn) {
    ASSERT_EQ(obj->objCreateObject(kTypeA, kLandGroup, &params("maker")), kLand0);
    ASSERT_EQ(obj->objCreateObject(kTypeA, kLandGroup, &params("unit")), kLand0 + 1);
    // Destroying the unit and running both passes frees the slot right behind the maker's, which
    // the creation below is meant to reuse.
    obj->objDestroyObject(kLand0 + 1);
    obj->objRemoveDeadObjects();
    obj->objRemoveDeadObjects();
    const struct {
        int32_t type;
        int32_t group;
        ObjectHandle made;
        const char* where;
    } cases[] = {
        {kTypeA, kAirGroup, 0x00000000, "an earlier group"},
        {kTypeA, kLandGroup, kLand0 + 1, "the freed static slot after the maker's"},
        {kTypeB, kShipGroup, 0x03000000, "a later group"},
    };
    bool made = false;
    // Called from inside the maker's own update, so the creations happen in the middle of the
    // manager's loop. The flag limits this to the first pass and is set before the creations,
    // whose own notes come back into this function and return at once.
    recorder.onNote = [&](const std::string& event) {
        if (made || event != "Testtypea update 01000000") return;
        made = true;
        for (const auto& c : cases)
            EXPECT_EQ(obj->objCreateObject(c.type, c.group, &params("new")), c.made) << c.where;
    };
    // Returns only the update events, leaving out the notes of creation, and clears the recorder
    // so that each call covers one pass.
    const auto updates = [this] {
        std::vector<std::string> seen;
        for (const std::string& e : recorder.events)
            if (e.find(" update ") != std::string::npos) seen.push_back(e);
        recorder.events.clear();
        return seen;
    };
    recorder.events.clear();
    obj->objUpdateObjects(0.1f);
    ASSERT_TRUE(made);
    EXPECT_EQ(updates(), std::vector<std::string>{"Testtypea update 01000000"})
        << "none of the three in the pass that made them";
    obj->objUpdateObjects(0.1f);
    // In the second pass all four are updated, in order of group and then slot, regardless of when
    // they were made.
    EXPECT_EQ(updates(),
              (std::vector<std::string>{"Testtypea update 00000000", "Testtypea update 01000000",
                                        "Testtypea update 01000001", "Testtypeb update 03000000"}));
    // Made between the passes, an object is updated by the next one.
    ASSERT_EQ(obj->objCreateObject(kTypeB, kShipGroup, &params("later")), 0x03000001);
    obj->objUpdateObjects(0.1f);
    // Group 3, slot 1 is the highest handle in use, so its update has to be the last event of the
    // pass.
    EXPECT_EQ(updates().back(), "Testtypeb update 03000001");
}

}  // namespace
}  // namespace entityhub_test
