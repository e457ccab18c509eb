// The vehicle object: player control, control values, the controller's two paths, the view part and
// the hand-over to the death view.
#include "objects/vehicle_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/ai_controller.h"
#include "objects/module_state.h"
#include "objects/vehicle_module.h"
#include "support/interfaces/object_create_params.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/recording_cockpit.h"
#include "testing/recording_model.h"
#include "testing/recording_msn.h"
#include "testing/recording_vmg.h"
#include "testing/recording_wld.h"
#include "testing/scripted_rnd.h"

namespace {

// Counts the calls the vehicle makes to its controller. Each decision is stored as the number of
// AI steps taken so far, so the difference between two entries is the gap between decisions in
// steps.
class CountingController final : public AIController {
public:
    int32_t giveOrder(int32_t, int32_t) override { return 1; }
    void decide() override { decisions.push_back(steps); }
    void step() override { ++steps; }
    void playerStep() override { ++playerSteps; }
    std::vector<int> decisions;
    int steps = 0;
    int playerSteps = 0;
};

// Logs the type's hooks as text in call order, so that a test can compare the whole sequence and
// also notice a hook that should not have run.
class TestVehicle final : public VehicleObject {
public:
    void onControlEvent(int32_t index) override { hooks.push_back("event " + std::to_string(index)); }
    void playerViewOn() override { hooks.emplace_back("view on"); }
    void playerViewOff() override { hooks.emplace_back("view off"); }
    int count(const std::string& hook) const {
        int n = 0;
        for (const std::string& h : hooks) n += h == hook ? 1 : 0;
        return n;
    }
    std::vector<std::string> hooks;
};

// The table argument is ignored: control 100 sits at index 2, and -1 means the control is unknown.
int32_t findControl(const ControlTable*, int32_t controlId) { return controlId == 100 ? 2 : -1; }
// Writes four values, which has to agree with the stateControlCount set in SetUp. The 0.5 differs
// from the 0.75 that the bounds test stores by hand.
void updateControls(const ControlTable*, float values[]) {
    for (int i = 0; i < 4; ++i) values[i] = 0.5f;
}

// Builds one vehicle with a controller and a model, wired to recording doubles through the module
// states. The cockpit is only a member here; tests that need it link it with setPilot.
class VehicleObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().rnd = &rnd;
        // The names have to be registered before anything asks for their bits, as the create
        // parameters below and flag() do.
        for (const char* name : {"AIR", "PLAYEROBJECT", "REMOTEOBJECT", "NETOBJECT"})
            obj.objRegisterStatusFlag(name);
        ObjectModuleState& s = objectModuleState();
        s.obj = &obj;
        s.wld = &wld;
        s.msn = &msn;
        statusFlagsInit();
        VehicleModuleState& v = vehicleModuleState();
        v.vmg = &vmg;
        v.deathView = 3;
        v.stateControlCount = 4;
        v.findControl = findControl;
        v.updateControls = updateControls;
        // This is the current view in every test; the tests move its camera's focus to decide
        // which object the player is looking at.
        outside = vmg.addView("Outside");
        vmg.current = outside;

        ObjectCreateParams params{};
        std::strcpy(params.name, "Lark 1");
        params.flags = obj.objGetStatusFlags("AIR");
        vehicle.initObject(&params);
        vehicle.setObjectID(objectHandleMake(1, 4));
        vehicle.state.model = &model;
        vehicle.setControllerLink(&ai, nullptr);
        // Comes last, once the id, the model and the controller link are in place.
        vehicle.finishInit();
    }
    void TearDown() override {
        // The release runs while the module states still point at the doubles. Resetting them
        // afterwards keeps pointers to this fixture's members from reaching the next test.
        vehicle.onRelease();
        moduleGlobals().rnd = nullptr;
        objectModuleState() = ObjectModuleState{};
        vehicleModuleState() = VehicleModuleState{};
    }
    ObjectFlags flag(const char* name) { return obj.objGetStatusFlags(name); }

    testkit::RecordingDbg dbg;
    testkit::CountingMem mem;
    testkit::ScriptedRnd rnd{0.0f};
    testkit::FakeObj obj;
    testkit::RecordingWld wld;
    testkit::RecordingMsn msn;
    testkit::RecordingVmg vmg;
    testkit::RecordingModel model;
    testkit::RecordingCockpit cockpit;
    CountingController ai;
    // Declared after the doubles, so it is destroyed before the model, controller and cockpit it
    // was given pointers to.
    TestVehicle vehicle;
    int32_t outside = -1;
};

TEST_F(VehicleObjectTest, PlayerControlOnTwiceGivesOneSeatCall) {
    vehicle.seatIndex = 1;
    cockpit.seatCount = 2;
    vehicle.setPilot(&cockpit, nullptr);
    EXPECT_EQ(cockpit.owner, &vehicle.state);
    // Set beforehand so that the later check proves taking control clears the bit, not merely that
    // it was never there.
    vehicle.setObjectFlags(vehicle.getObjectFlags() | flag("REMOTEOBJECT"));

    PlayerControlPart* part = nullptr;
    ASSERT_EQ(vehicle.getInterface(kInterfacePlayerControl, reinterpret_cast<void**>(&part)), 1);
    part->setPlayerControl(1);
    part->setPlayerControl(1);
    EXPECT_EQ(cockpit.countOf("selectSeat"), 1);
    EXPECT_EQ(cockpit.seat, 1);
    EXPECT_NE(vehicle.getObjectFlags() & flag("PLAYEROBJECT"), 0u);
    EXPECT_EQ(vehicle.getObjectFlags() & flag("REMOTEOBJECT"), 0u);  // the player's is never a copy
    EXPECT_EQ(vehicle.isPlayerControlled(), 1);

    part->setPlayerControl(0);
    // Giving up control reports the view as off once, with no render call needed.
    EXPECT_EQ(vehicle.count("view off"), 1);
    EXPECT_EQ(vehicle.getObjectFlags() & flag("PLAYEROBJECT"), 0u);
    EXPECT_EQ(vehicle.getObjectFlags() & flag("REMOTEOBJECT"), 0u);  // not given back
    EXPECT_EQ(vehicle.isPlayerControlled(), 0);
}

TEST_F(VehicleObjectTest, ControlValuesOnlyInsideTheirBounds) {
    ASSERT_EQ(vehicle.controlValueCount(), 4);
    const struct {
        int32_t index;
        bool inside;
    } cases[] = {{-1, false}, {0, true}, {3, true}, {4, false}, {INT32_MIN, false}, {INT32_MAX, false}};
    // With four controls the valid indices are 0 to 3. A write outside them is dropped and a read
    // there gives 0, also at both ends of int32_t.
    for (const auto& c : cases) {
        vehicle.setControlValue(c.index, 0.75f);
        EXPECT_EQ(vehicle.getControlValue(c.index), c.inside ? 0.75f : 0.0f) << c.index;
    }
    // A control the table knows reaches the type's hook with its index; others do nothing.
    vehicle.onControl(100, 1);
    // findControl answers -1 for 7, so only control 100 leaves an entry, with its index 2 and not
    // its id.
    vehicle.onControl(7, 1);
    EXPECT_EQ(vehicle.hooks, (std::vector<std::string>{"event 2"}));
}

// Not under player control the controller thinks (its periodic decision once in 40 or 41 steps of
// 0.1 s); under player control its player step runs and the controls are copied; with the type's
// hold bit as well the AI thinks again; a remote copy runs neither.
TEST_F(VehicleObjectTest, TheControllerThinksOrTakesThePlayerStep) {
    vehicle.setPilot(&cockpit, nullptr);
    // 200 steps are enough for the four decisions asserted below even at the longer gap: 41, 82,
    // 123 and 164.
    for (int i = 0; i < 200; ++i) vehicle.update(0.1f);
    EXPECT_EQ(ai.steps, 200);
    ASSERT_GE(ai.decisions.size(), 4u);
    for (size_t i = 1; i < ai.decisions.size(); ++i) {
        const int gap = ai.decisions[i] - ai.decisions[i - 1];
        EXPECT_TRUE(gap == 40 || gap == 41) << gap;
    }
    vehicle.update(0.0f);  // a paused step does nothing at all
    EXPECT_EQ(ai.steps, 200);
    // The cockpit has been linked since the start, so this also shows that the 200 steps under AI
    // control left the head alone.
    EXPECT_EQ(cockpit.countOf("updateHead"), 0);

    vehicle.setPlayerControl(1);
    vehicle.update(0.1f);
    EXPECT_EQ(ai.playerSteps, 1);
    EXPECT_EQ(ai.steps, 200);
    // The 0.5 comes from updateControls; index 3 is the last of the four, so the whole set was
    // copied.
    EXPECT_EQ(vehicle.getControlValue(3), 0.5f);
    EXPECT_EQ(cockpit.countOf("updateHead"), 1);

    // Player control is not switched off here. The bit alone makes isPlayerControlled answer 0,
    // and update goes back to the AI path: steps rises to 201 while playerSteps stays at 1.
    vehicle.state.stateBits |= kStateTypeHold;
    EXPECT_EQ(vehicle.isPlayerControlled(), 0);
    vehicle.update(0.1f);
    EXPECT_EQ(ai.steps, 201);
    EXPECT_EQ(ai.playerSteps, 1);

    // The hold bit is still set, so without the remote flag this update would have brought the
    // count to 202.
    vehicle.setObjectFlags(vehicle.getObjectFlags() | flag("REMOTEOBJECT"));
    vehicle.update(0.1f);
    EXPECT_EQ(ai.steps, 201);
}

// Drives update once on the AI path and once on the player path with neither a controller nor a
// cockpit linked; both have to get by without them.
TEST_F(VehicleObjectTest, AVehicleWithoutAControllerStepsWithoutOne) {
    TestVehicle bare;
    ObjectCreateParams params{};
    bare.initObject(&params);
    bare.state.model = &model;
    bare.finishInit();
    bare.update(0.1f);
    bare.setPlayerControl(1);
    bare.update(0.1f);
    EXPECT_EQ(bare.isPlayerControlled(), 1);
    // TearDown releases only the fixture's own vehicle, so this one is released here, while the
    // module states are still filled.
    bare.onRelease();
}

TEST_F(VehicleObjectTest, ViewPartGoesThroughTheCockpit) {
    ViewPart* view = nullptr;
    ASSERT_EQ(vehicle.getInterface(kInterfaceView, reinterpret_cast<void**>(&view)), 1);
    // Without a cockpit: the eye looks along the body (the identity frame, whatever the heading: the
    // view turns it by the body's orientation), at the body's position; nothing drawn, no limits.
    vehicle.body.position = DVec3{1, 2, 3};
    // The heading is not zero, so a body matrix returned by mistake would fail the identity check;
    // indices 0, 4 and 8 are the diagonal.
    vehicle.body.setAngles(Vec3{0.0f, 0.9f, 0.0f});
    float m[9] = {};
    double eye[3] = {};
    view->getViewOrientation(m);
    view->getEyePosition(eye);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], i % 4 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(eye[2], 3.0);
    float a = 0, b = 0, c = 0, d = 0;
    const float angles[3] = {};
    EXPECT_EQ(view->getViewLimits(angles, &a, &b, &c, &d), 0);
    view->drawCockpit(5, 1);

    vehicle.setPilot(&cockpit, nullptr);
    // Differs from the body's x of 1, so the next read shows that a linked cockpit's eye replaces
    // the body position.
    cockpit.eye[0] = 9.0;
    view->getEyePosition(eye);
    EXPECT_EQ(eye[0], 9.0);
    view->drawCockpit(5, 0);
    view->drawCockpit(5, 1);
    // The two calls differ only in the second argument and give one draw, so that argument decides
    // whether the cockpit is drawn.
    EXPECT_EQ(cockpit.countOf("draw"), 1);
    EXPECT_EQ(view->getViewLimits(angles, &a, &b, &c, &d), 0);  // no seat yet
    // A cockpit alone is not enough for limits: the same call answers 0 before a seat is selected
    // and 1 after it.
    cockpit.selectSeat(0);
    EXPECT_EQ(view->getViewLimits(angles, &a, &b, &c, &d), 1);
    EXPECT_EQ(a, cockpit.limits[0]);

    // The vehicle part is the rigid body's.
    VehiclePart* motion = nullptr;
    ASSERT_EQ(vehicle.getInterface(kInterfaceVehicle, reinterpret_cast<void**>(&motion)), 1);
    const Vec3 v{0.0f, 50.0f, 0.0f};
    motion->setBodyVelocity(&v);
    Vec3 out{};
    motion->getBodyVelocity(&out);
    EXPECT_EQ(out.y, 50.0f);
    void* root = nullptr;
    ASSERT_EQ(motion->getInterface(kInterfaceGameObject, &root), 1);
    // The cast is needed because a base can lie at another address than the whole object, and a
    // void* carries no type to adjust it by.
    EXPECT_EQ(root, static_cast<GameObject*>(&vehicle));
}

TEST_F(VehicleObjectTest, TheViewedPlayerVehicleTellsTheTypeWhetherItIsSeen) {
    vehicle.setPlayerControl(1);
    vmg.views[static_cast<size_t>(outside)].camera.focusObject = objectHandleMake(1, 9);
    vehicle.renderSecond();
    vmg.views[static_cast<size_t>(outside)].camera.focusObject = vehicle.getObjectID();
    vehicle.renderSecond();
    // The first render has the camera on another object, the second on this vehicle. The exact
    // list also shows that taking control logged no view hook by itself.
    EXPECT_EQ(vehicle.hooks, (std::vector<std::string>{"view off", "view on"}));
}

// Removed while the player looks at it (from outside or inside): the player object goes and the
// death view comes; removed while another object is viewed: view and player object stay.
TEST_F(VehicleObjectTest, ARemovedViewedVehicleHandsOverToTheDeathView) {
    const struct {
        const char* name;
        bool focused;
        int inside;
        bool handsOver;
    } cases[] = {
        {"viewed from outside", true, 0, true},
        {"seen from its cockpit", false, 1, true},
        {"another object viewed", false, 0, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own vehicle, since removal, player control and insideView would
        // otherwise carry over.
        TestVehicle v;
        ObjectCreateParams params{};
        v.initObject(&params);
        v.setObjectID(objectHandleMake(1, 5));
        v.state.model = &model;
        v.setControllerLink(&ai, nullptr);
        v.finishInit();
        v.setPlayerControl(1);
        obj.playerObject = v.getObjectID();
        // The view manager double is shared by the cases, so calls from an earlier one must not be
        // counted again.
        vmg.calls.clear();
        vmg.views[static_cast<size_t>(outside)].camera.focusObject =
            c.focused ? v.getObjectID() : objectHandleMake(1, 9);
        // Focus and insideView are separate ways of being viewed: in the cockpit case the camera
        // is on another object, and the hand-over still has to happen.
        v.insideView = c.inside;
        v.markRemoved();
        EXPECT_EQ(v.isRemovable(), 1) << c.name;
        EXPECT_EQ(obj.playerObject, c.handsOver ? kNoObject : v.getObjectID()) << c.name;
        // The 3 is the deathView set in SetUp. When another object is viewed, the list must be
        // empty.
        EXPECT_EQ(vmg.callsOf("vmgSetView "),
                  c.handsOver ? std::vector<std::string>{"vmgSetView 3 0"} : std::vector<std::string>{})
            << c.name;
        // The report does not depend on the view: the third case, without a hand-over, expects one
        // as well. Clearing the events lets the next case count from zero.
        EXPECT_EQ(msn.events.size(), 1u) << c.name;  // the death reported once
        msn.events.clear();
    }
}

}  // namespace
