// The view manager through Camerahub.so: the fallbacks without views, the view list as it is read
// and built (ids, left-out views, names in any case, logs), switching by goto controls (the group
// rule, alternating controls, views that take every control, the enabled flag, no current view, snap
// views nested), the controls let go at unload and exit, and a start without the interfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "world/Camerahub/tests/view_host.h"

namespace camerahub_test {
namespace {

const char* const kAircraft = "[Aircraft]\nViewObjectGroupName=AircraftGroup\n";

TEST(ViewManager, WithoutViewsTheCameraIsTheFallback) {
    ViewHost host;
    host.wld.limited = true;
    host.wld.maxX = 1000.0;
    host.wld.maxY = 2000.0;
    host.wld.maxAltitude = 8000.0;
    VmgInterface* vmg = host.vmg;
    EXPECT_FLOAT_EQ(vmg->vmgGetViewFOV(), 45.0f);
    const DVec3 p = host.position();
    EXPECT_EQ(p.x, 500.0);
    EXPECT_EQ(p.y, 1000.0);
    EXPECT_EQ(p.z, 4000.0);
    float m[9];
    vmg->vmgGetViewMatrix(m);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], i % 4 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(host.velocity().y, 0.0f);
    EXPECT_EQ(host.degrees().y, 0.0f);
    EXPECT_EQ(vmg->vmgGetViewObject(), kNoObject);
    EXPECT_EQ(vmg->vmgIsInsideView(), 0);
    EXPECT_EQ(vmg->vmgGetCurrentView(), -1);
    EXPECT_EQ(vmg->vmgGetViewVelocity(nullptr), nullptr);
    vmg->vmgGetViewPosition(nullptr);
    const double far[3] = {9, 9, 9};
    vmg->vmgSetViewPosition(far);
    vmg->vmgSetViewPositionByIndex(3, far);
    EXPECT_EQ(host.position().x, 500.0);
    EXPECT_EQ(vmg->vmgSetView(0, 0), 0);
    EXPECT_EQ(vmg->vmgSetViewObjects(-1, 0, 1), 0);
    vmg->vmgHandleControl(host.control("GOTO_A"));  // no view, nothing to call
    vmg->vmgSetShowCockpit(1);
    host.frames(2, 0.1f);
    EXPECT_EQ(vmg->vmgLoadViewData("Missing.ini"), 0);
    EXPECT_TRUE(host.core.log.contains("...View List File Missing.ini not found!"));
}

// ViewClass and View sections in a row from 001; a view of an unknown class is left out and its name
// freed, a view of a CHASE_VIEW class is not made, and the ids stay consecutive.
TEST(ViewManager, TheListKeepsConsecutiveIdsAndLeavesOutWhatItCannotMake) {
    ViewHost host;
    host.aircraft(0);
    host.obj.playerObject = objectHandleMake(1, 0);
    const std::string list = viewClass(1, "Cockpit", "FIXED_VIEW", "FOV=50\n") +
                             viewClass(2, "Orbit", "tracking_view", "FOV=51\nDefaultView=Nowhere\n") +
                             viewClass(3, "Chase", "CHASE_VIEW", "FOV=59\n") +
                             viewClass(4, "Odd", "ORBIT", "FOV=52\n") + viewClass(6, "Unread", "FREE_VIEW") +
                             view(1, "COCKPIT", "Cockpit") + view(2, "Lost", "Nope") +
                             view(3, "Behind", "Chase") + view(4, "Round", "orbit") +
                             view(5, "Loose", "Odd") + view(7, "Never", "Odd") + kAircraft;
    const int64_t before = host.core.heapBlocks();
    ASSERT_EQ(host.load(list), 1);
    VmgInterface* vmg = host.vmg;
    for (const char* line : {"View Data Nope not found!", "Unable to allocate memory for view Behind",
                             "View class Orbit - default view Nowhere not found!"})
        EXPECT_EQ(host.core.log.countOf(line), 1) << line;
    const struct {
        const char* name;
        int32_t id;
        float fov;
    } views[] = {{"cockpit", 0, 50}, {"ROUND", 1, 51},   {"loose", 2, 52}, {"Behind", -1, 45},
                 {"Never", -1, 45},  {"Unread", -1, 45}, {"", -1, 45}};
    for (const auto& v : views) {
        EXPECT_EQ(vmg->vmgFindView(v.name), v.id) << v.name;
        if (v.id >= 0) {
            EXPECT_FLOAT_EQ(vmg->vmgGetViewFOVByIndex(v.id), v.fov) << v.name;
        }
    }
    EXPECT_FLOAT_EQ(vmg->vmgGetViewFOVByIndex(3), 45.0f);
    EXPECT_TRUE(host.core.log.contains("View name Behind not found..."));
    // tracking_view orbits an object and needs one; ORBIT is no keyword, so a free camera.
    EXPECT_EQ(vmg->vmgSetViewObjects(1, kNoObject, 1), 0);
    EXPECT_EQ(vmg->vmgSetViewObjects(2, kNoObject, 1), 1);
    EXPECT_EQ(vmg->vmgSetViewObjects(1, objectHandleMake(1, 0), 1), 1);
    // A second load leaves one set; the unload gives every block back.
    ASSERT_EQ(host.load(list), 1);
    EXPECT_EQ(vmg->vmgGetCurrentView(), -1);
    vmg->vmgUnloadViewData();
    EXPECT_EQ(host.core.heapBlocks(), before);
    EXPECT_EQ(vmg->vmgFindView("cockpit"), -1);
}

// Three classes: group 1, group 2, and group 2 that may be entered from another group; two views on
// one goto control; a moving and an eject view that take every control.
std::string switchingList() {
    return viewClass(1, "One", "FIXED_VIEW", "ViewGroupID=1\nAllowFromDiffGroup=TRUE\nFOV=41\n") +
           viewClass(2, "Two", "FIXED_VIEW", "ViewGroupID=2\n") +
           viewClass(3, "TwoOpen", "FIXED_VIEW", "ViewGroupID=2\nAllowFromDiffGroup=TRUE\n") +
           viewClass(4, "Moving", "MOVING_VIEW", "ViewGroupID=4\nAllowFromDiffGroup=TRUE\n") +
           viewClass(5, "Eject", "EJECT_VIEW", "ViewGroupID=5\n") +
           view(1, "A1", "One", "ViewGotoControl=GOTO_A\n") +
           view(2, "A2", "One", "ViewGotoControl=GOTO_A\n") +
           view(3, "B", "Two", "ViewGotoControl=GOTO_B\n") +
           view(4, "C", "TwoOpen", "ViewGotoControl=GOTO_C\n") +
           view(5, "Moving", "Moving", "ViewGotoControl=GOTO_D\nInitialVelocity=0,10,0\n") +
           view(6, "Eject", "Eject", "ViewGotoControl=GOTO_E\n") + kAircraft;
}

TEST(ViewManager, GotoControlsSwitchByTheGroupRule) {
    ViewHost host;
    host.aircraft(0);
    host.obj.playerObject = objectHandleMake(1, 0);
    ASSERT_EQ(host.load(switchingList()), 1);
    VmgInterface* vmg = host.vmg;
    const int32_t a = host.control("GOTO_A"), b = host.control("GOTO_B"), c = host.control("GOTO_C"),
                  d = host.control("GOTO_D"), e = host.control("GOTO_E");
    EXPECT_EQ(vmg->vmgIsViewControl(a), 1);
    EXPECT_EQ(vmg->vmgIsViewControl(host.control("NEXT")), 0);
    // With no current view a goto control activates its view (nothing to re-select or leave).
    vmg->vmgHandleControl(b);
    EXPECT_EQ(vmg->vmgGetCurrentView(), 2) << "the first view of a flight, whatever its group";
    vmg->vmgHandleControl(a);
    EXPECT_EQ(vmg->vmgGetCurrentView(), 0) << "One may be entered from another group";
    const struct {
        int32_t control;
        int32_t current;
        const char* why;
    } steps[] = {
        {b, 0, "Two refuses a view of group 1"},
        {c, 3, "TwoOpen allows it"},
        {a, 0, "back to A1"},
        {a, 1, "A1 re-selected, then A2 activated"},
        {a, 0, "from A2 the search finds A1 first"},
        {d, 4, "the moving camera"},
        {a, 4, "it takes every control"},
        {e, 4, "even another view's"},
    };
    for (const auto& s : steps) {
        vmg->vmgHandleControl(s.control);
        EXPECT_EQ(vmg->vmgGetCurrentView(), s.current) << s.why;
    }
    EXPECT_EQ(vmg->vmgSetView(5, 1), 1);
    vmg->vmgHandleControl(a);
    EXPECT_EQ(vmg->vmgGetCurrentView(), 5) << "the eject view takes every control too";

    // Disabled: a goto control does nothing, but the update still moves the current view.
    EXPECT_EQ(vmg->vmgSetView(4, 1), 1);
    vmg->vmgSetEnabled(0);
    EXPECT_EQ(vmg->vmgGetEnabled(), 0);
    const double y = host.position().y;
    vmg->vmgHandleControl(a);
    host.frames(1, 0.5f);
    EXPECT_EQ(vmg->vmgGetCurrentView(), 4);
    EXPECT_DOUBLE_EQ(host.position().y, y + 5.0);
}

// The keys through the control map: F2 alternates the two views on it.
TEST(ViewManager, KeysOfTheControlMapSwitchViews) {
    ViewHost host({"frame 3 key tap F2\nframe 6 key tap F2\nframe 9 key tap F4\n"});
    host.aircraft(0);
    host.obj.playerObject = objectHandleMake(1, 0);
    ASSERT_EQ(host.load(switchingList()), 1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    const int32_t expected[] = {0, 0, 1, 1, 1, 0, 0, 0, 3, 3};
    for (int frame = 1; frame <= 10; ++frame) {
        host.frames(1, 0.1f);
        EXPECT_EQ(host.vmg->vmgGetCurrentView(), expected[frame - 1]) << "frame " << frame;
    }
}

// Snap views last while their key is held. One entered from another returns, when its key is let go,
// to the view the first would have returned to; a held modifier that is another snap view's key
// moves on to that view.
TEST(ViewManager, SnapViewsReturnToTheViewTheyWereEnteredFrom) {
    ViewHost host(
        {"frame 2 key down F3\nframe 4 key down F4\nframe 6 key up F4\nframe 8 key up F3\n"
         "frame 10 key down F3\nframe 11 key down NUMPAD8\nframe 12 key up F3\nframe 14 key up NUMPAD8\n"});
    host.aircraft(0);
    host.obj.playerObject = objectHandleMake(1, 0);
    const std::string snap = "ViewGroupID=1\nSnapView=TRUE\nFocusObjectOnly=TRUE\n";
    const std::string list =
        viewClass(1, "Cockpit", "FIXED_VIEW", "ViewGroupID=1\nFocusObjectOnly=TRUE\n") +
        viewClass(2, "Snap", "FIXED_VIEW", snap) + view(1, "Cockpit", "Cockpit", "ViewGotoControl=GOTO_A\n") +
        view(2, "Left", "Snap",
             "ViewGotoControl=GOTO_B\nAngleOffsets=0,-90,0\nUpModifierControl=MOD_UP\n"
             "UpModifierAngle=30\n") +
        view(3, "Right", "Snap", "ViewGotoControl=GOTO_C\nAngleOffsets=0,90,0\n") +
        view(4, "Up", "Snap", "ViewGotoControl=MOD_UP\nAngleOffsets=45,0,0\n") + kAircraft;
    ASSERT_EQ(host.load(list), 1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    // After each frame: the current view and the look's pitch and heading.
    const struct {
        int32_t current;
        float pitch, heading;
    } frames[] = {{0, 0, 0}, {1, 0, -90}, {1, 0, -90}, {2, 0, 90},   {2, 0, 90}, {0, 0, 0},  {0, 0, 0},
                  {0, 0, 0}, {0, 0, 0},   {1, 0, -90}, {1, 30, -90}, {3, 45, 0}, {3, 45, 0}, {0, 0, 0}};
    for (size_t i = 0; i < std::size(frames); ++i) {
        host.frames(1, 0.1f);
        EXPECT_EQ(host.vmg->vmgGetCurrentView(), frames[i].current) << "frame " << i + 1;
        EXPECT_NEAR(host.degrees().x, frames[i].pitch, 1e-3) << "frame " << i + 1;
        EXPECT_NEAR(host.degrees().y, frames[i].heading, 1e-3) << "frame " << i + 1;
    }
}

// The manager's controls go back to no handler at an unload and at the module's exit, except one that
// another module took over meanwhile.
TEST(ViewManager, ItsControlsAreLetGoAtUnloadAndExit) {
    ViewHost host;
    ASSERT_EQ(host.load(switchingList()), 1);
    CtlInterface* ctl = host.ctl;
    const int32_t a = host.control("GOTO_A"), b = host.control("GOTO_B");
    auto handlerOf = [ctl](int32_t id) {
        ControlHandler h = nullptr;
        EXPECT_EQ(ctl->ctlGetControlTarget(id, &h, nullptr), 1);
        return h;
    };
    ASSERT_NE(handlerOf(a), nullptr);
    const ControlHandler other = [](int32_t, int32_t, intptr_t) {};
    ctl->ctlSetControlTarget(b, other, 7);
    host.vmg->vmgUnloadViewData();
    EXPECT_EQ(handlerOf(a), nullptr);
    EXPECT_EQ(handlerOf(b), other);
    ASSERT_EQ(host.load(switchingList()), 1);
    EXPECT_NE(handlerOf(a), nullptr);
    host.unloadViews();
    EXPECT_EQ(handlerOf(a), nullptr);
    const InputMessage press{kControlKey, 0, 60, 1};  // F2 after the module is gone calls nothing
    ctl->ctlProcessInput(&press);
}

// Without OBJ, WLD, GFX, MSN and INP the manager says once what it leaves out and still serves its
// views: free cameras work, views that need an object do not activate, the fallbacks hold.
TEST(ViewManager, MissingInterfacesLeaveOutWhatTheyGive) {
    HostOptions options;
    options.withoutServices = true;
    ViewHost host(options);
    for (const char* line :
         {"Camerahub: without OBJ, no objects to show", "Camerahub: without WLD, no world limits or centre",
          "Camerahub: without GFX, no field-of-view limits",
          "Camerahub: without MSN, no mission targets or towers", "Camerahub: without INP, no head tracker"})
        EXPECT_EQ(host.core.log.countOf(line), 1) << line;
    EXPECT_FALSE(host.core.log.contains("Camerahub: without CTL, no view controls"));
    ASSERT_EQ(host.load(viewClass(1, "Free", "FREE_VIEW", "LimitPitch=TRUE\nMaxAngles=30,0,0\n") +
                        viewClass(2, "Tower", "TOWER_VIEW") +
                        view(1, "Free", "Free", "ViewGotoControl=GOTO_A\n") + view(2, "Tower", "Tower") +
                        kAircraft),
              1);
    EXPECT_EQ(host.vmg->vmgSetView(1, 1), 0);
    host.vmg->vmgHandleControl(host.control("GOTO_A"));
    EXPECT_EQ(host.vmg->vmgGetCurrentView(), 0);
    host.frames(3, 0.1f);
    EXPECT_EQ(host.position().z, 0.0);
    EXPECT_FLOAT_EQ(host.vmg->vmgGetViewFOV(), 45.0f);
}

}  // namespace
}  // namespace camerahub_test
