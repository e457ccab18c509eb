// The player object of the real Entityhub: switched through the objects' player-control parts,
// cleared when it is destroyed or its flight ends, and its controls delivered through a control map
// double.
#include <gtest/gtest.h>

#include "services/Entityhub/tests/entityhub_fixture.h"
#include "testing/scripted_ctl.h"

namespace entityhub_test {
namespace {

class PlayerObjectTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        im->imRegisterInterface("CTL", static_cast<CtlInterface*>(&ctl), nullptr);
        ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("one")), 0);
        ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("two")), 1);
        ASSERT_EQ(obj->objCreateObject(kTypeB, kShipGroup, &params("ship")), 0x03000000);
        recorder.events.clear();
    }
    void TearDown() override {
        im->imUnregisterInterface("CTL");
        ObjectsTest::TearDown();
    }
    testkit::ScriptedCtl ctl{{"Pitch", "Fire", "Gear"}};
};

TEST_F(PlayerObjectTest, SwitchingThePlayerTurnsTheControlPartsOffAndOn) {
    const struct {
        ObjectHandle handle;
        ObjectHandle player;
        std::vector<std::string> events;
    } steps[] = {
        {0, 0, {"Testtypea control on 00000000"}},
        {1, 1, {"Testtypea control off 00000000", "Testtypea control on 00000001"}},
        {0x03000000, -1, {"Testtypea control off 00000001"}},  // an object without a control part
        {0, 0, {"Testtypea control on 00000000"}},
        {0x05000000, -1, {"Testtypea control off 00000000"}},  // a handle that names nothing
        {-1, -1, {}},
    };
    for (const auto& s : steps) {
        recorder.events.clear();
        EXPECT_EQ(obj->objSetPlayerObject(s.handle), 0);
        EXPECT_EQ(obj->objGetPlayerObject(), s.player) << std::hex << s.handle;
        EXPECT_EQ(recorder.events, s.events) << std::hex << s.handle;
    }
}

TEST_F(PlayerObjectTest, ControlsReachThePlayerWhileEnabled) {
    EXPECT_EQ(obj->objBindControl("fire"), 1);
    EXPECT_EQ(obj->objBindControl("Eject"), -1);
    EXPECT_EQ(obj->objFindControl("GEAR"), 2);
    EXPECT_EQ(ctl.countOf("ctlSetControlTarget"), 1);
    EXPECT_EQ(core.count("CTL"), 0) << "acquired for each call only";

    EXPECT_TRUE(ctl.fire(1, 1));  // no player yet
    obj->objSetPlayerObject(1);
    recorder.events.clear();
    EXPECT_TRUE(ctl.fire(1, 1));
    obj->objEnablePlayerControl(0);
    EXPECT_EQ(obj->objIsPlayerControlEnabled(), 0);
    obj->objSendPlayerControl(2, 1);
    obj->objEnablePlayerControl(1);
    obj->objSendPlayerControl(2, 0);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"Testtypea control 1 1 00000001", "Testtypea control 2 0 00000001"}));

    // Destroying the player clears it without switching its part off.
    recorder.events.clear();
    obj->objDestroyObject(1);
    EXPECT_EQ(obj->objGetPlayerObject(), -1);
    EXPECT_TRUE(ctl.fire(1, 1));
    obj->objSetPlayerObject(0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea control on 00000000"}));
}

TEST_F(PlayerObjectTest, WithoutAControlMapNothingIsBound) {
    im->imUnregisterInterface("CTL");
    EXPECT_EQ(obj->objBindControl("Fire"), -1);
    EXPECT_EQ(obj->objFindControl("Fire"), -1);
    EXPECT_TRUE(logged("Unable to get Interface CTL!"));
    im->imRegisterInterface("CTL", static_cast<CtlInterface*>(&ctl), nullptr);
}

TEST_F(PlayerObjectTest, APlayerWhoseObjectIsDestroyedByTheManagerIsCleared) {
    // The flight ends with the player still set: the next flight must not reach the old part.
    obj->objSetPlayerObject(0);
    obj->objReleaseObjectTypes();
    EXPECT_EQ(obj->objGetPlayerObject(), -1);
    obj->objInitObjectTypes();
    ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("new")), 0);
    recorder.events.clear();
    obj->objSetPlayerObject(0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea control on 00000000"}));
}

TEST_F(PlayerObjectTest, APlayerWhoseSlotIsTakenOverIsCleared) {
    // A removed player keeps the handle until a new object takes its slot and the old one goes.
    obj->objSetPlayerObject(0);
    for (int i = 2; i < 4; ++i) ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("more")), i);
    void* part = nullptr;
    obj->objGetObjectInterface(0, kInterfaceGameObject, &part);
    static_cast<GameObject*>(part)->setActive(0);  // the vehicle took itself out
    obj->objRemoveDeadObjects();
    obj->objRemoveDeadObjects();
    EXPECT_EQ(obj->objGetPlayerObject(), 0);
    ASSERT_EQ(obj->objCreateObject(kTypeA, kAirGroup, &params("taker")), 0);
    EXPECT_EQ(obj->objGetPlayerObject(), -1);
    recorder.events.clear();
    obj->objSendPlayerControl(1, 1);
    obj->objSetPlayerObject(-1);
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace entityhub_test
