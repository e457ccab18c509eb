/*
 * Sets up a running camera module for tests, with input and bindings modules loaded beside it and
 * test doubles standing in for the object, world, mission and graphics services. The constructor
 * loads the modules in order of dependence, and the destructor takes them down in reverse. Between
 * the two, a test loads a view list, places aircraft, advances time with frames() and reads the
 * resulting camera through the small accessors.
 */
#include "world/Camerahub/tests/view_host.h"

#include <cmath>

#include "host/core/interface_manager.h"
#include "platform/win/input_script.h"

namespace camerahub_test {

// The ranged sections refer to controls by the names given in the first section, so renaming one
// means changing both places. Their range of -1000 to 1000 sets the size of the axis values the
// views receive.
const char* const kControlMap =
    "[ControlSet001]\r\nGOTO_A=F2\r\nGOTO_B=F3\r\nGOTO_C=F4\r\nGOTO_D=F5\r\nGOTO_E=F6\r\nGOTO_F=F7\r\n"
    "NEXT=NUMPAD9\r\nPREV=NUMPAD7\r\nZOOM_IN=INSERT\r\nZOOM_OUT=DELETE\r\nMOD_UP=NUMPAD8\r\nMOD_RIGHT="
    "NUMPAD6\r\n"
    "LOOK_PITCH=JOYSTICK01_Y-AXIS\r\nLOOK_YAW=JOYSTICK01_X-AXIS\r\nLOOK_ROLL=JOYSTICK01_Z-AXIS\r\n"
    "ZOOM=JOYSTICK01_X-ROTATION\r\n"
    "[RangedControl001]\r\nAxisControl=LOOK_PITCH\r\nMaxValue=1000\r\nMinValue=-1000\r\nDeadZone=0\r\n"
    "Saturation=100\r\n"
    "[RangedControl002]\r\nAxisControl=LOOK_YAW\r\nMaxValue=1000\r\nMinValue=-1000\r\nDeadZone=0\r\n"
    "Saturation=100\r\n"
    "[RangedControl003]\r\nAxisControl=LOOK_ROLL\r\nMaxValue=1000\r\nMinValue=-1000\r\nDeadZone=0\r\n"
    "Saturation=100\r\n"
    "[RangedControl004]\r\nAxisControl=ZOOM\r\nMaxValue=1000\r\nMinValue=-1000\r\nDeadZone=0\r\n"
    "Saturation=100\r\n";

ViewHost::ViewHost(const HostOptions& options) {
    // The joystick line goes ahead of the test's own script, so the script can already use the
    // device.
    plat::win::InputScript script =
        plat::win::parseInputScript("joystick 0 name \"Stick\" axes 4 buttons 4 hats 0\n" + options.script);
    EXPECT_TRUE(script.errors.empty()) << (script.errors.empty() ? "" : script.errors[0].message);
    window.loadScript(script);
    window.showWindow(plat::win::kShowNormal);
    if (options.tracker) core.dir.write("Tracker.ini", "[Tracker]\r\nLibrary=" TRACKER_SCRIPTED_PATH "\r\n");
    core.dir.write("Controls/Test.ini", kControlMap);
    core.install(INPUTDEV_MODULE, "Inputdev.so");
    core.install(BINDINGS_MODULE, "Bindings.so");
    core.install(CAMERAHUB_MODULE, "Camerahub.so");
    // Without services the input module is not loaded and the four doubles are not registered,
    // which lets a test run the views with those interfaces absent.
    withInput_ = !options.withoutServices;
    if (withInput_) {
        EXPECT_EQ(core.load("Inputdev"), 1);
    }
    EXPECT_EQ(core.load("Bindings"), 1);
    ctl = core.acquire<CtlInterface>("CTL");
    EXPECT_NE(ctl, nullptr);
    ctl->ctlSetControlFolder("Controls");
    EXPECT_EQ(ctl->ctlLoadBindings("Test.ini", 1), 1);
    ctl->ctlActivate(1);

    obj.groups["AircraftGroup"] = 1;
    obj.objRegisterStatusFlag("AIR");
    enemyFlag = obj.objRegisterStatusFlag("ENEMY");
    gfx.camera = &camera;
    camera.params.fieldOfView = 60.0f;
    camera.params.aspect = 1.5f;
    if (withInput_) {
        inp = core.acquire<InpInterface>("INP");
        ImInterface& im = core.im();
        im.imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
        im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
        im.imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
    }
    // The camera module comes last, when the bindings and any services are already in place.
    EXPECT_EQ(core.load("Camerahub"), 1);
    vmg = core.acquire<VmgInterface>("VMG");
    EXPECT_NE(vmg, nullptr);
}

ViewHost::~ViewHost() {
    // The views go first, while the services they use still exist. The registered() test below
    // covers a host that was built without services.
    unloadViews();
    for (const char* code : {"OBJ", "WLD", "MSN", "GFX"})
        if (core.registered(code)) core.im().imUnregisterInterface(code);
    if (inp != nullptr) core.release("INP", inp);
    ctl->ctlActivate(0);
    core.release("CTL", ctl);
    EXPECT_EQ(core.unload("Bindings"), 1);
    if (withInput_) {
        EXPECT_EQ(core.unload("Inputdev"), 1);
    }
}

void ViewHost::unloadViews() {
    // A test may unload the views early; the null check then makes the destructor's second call do
    // nothing.
    if (vmg == nullptr) return;
    core.release("VMG", vmg);
    vmg = nullptr;
    EXPECT_EQ(core.unload("Camerahub"), 1);
}

int ViewHost::load(const std::string& viewList, const char* name) {
    core.dir.write(name, viewList);
    return vmg->vmgLoadViewData(name);
}

void ViewHost::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        // Messages, then controls, then views: in this order input from a frame reaches the camera
        // within that same frame.
        app.appProcessMessages();
        ctl->ctlUpdate(dt);
        vmg->vmgUpdate(dt);
    }
}

DVec3 ViewHost::position() const {
    double p[3];
    vmg->vmgGetViewPosition(p);
    return DVec3{p[0], p[1], p[2]};
}

Vec3 ViewHost::velocity() const {
    float v[3];
    vmg->vmgGetViewVelocity(v);
    return Vec3{v[0], v[1], v[2]};
}

Vec3 ViewHost::degrees() const {
    float a[3];
    vmg->vmgGetViewAngles(a);
    const float k = 180.0f / 3.14159265f;
    return Vec3{a[0] * k, a[1] * k, a[2] * k};
}

testkit::OrderedObject& ViewHost::aircraft(int n) {
    testkit::OrderedObject& p = planes[n];
    p.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The object's address is registered, so a test can go on changing the aircraft through the
    // returned reference. Asking for the same number again sets its orientation back to level.
    obj.add(objectHandleMake(1, n), &p);
    return p;
}

}  // namespace camerahub_test
