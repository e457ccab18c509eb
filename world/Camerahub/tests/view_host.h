// Camerahub.so loaded through the module loader on the shared core bring-up, with the real control
// map (Bindings) and input manager (Inputdev) on a headless window playing an input script, a
// control map of the tests' own (keys for the views, a joystick's axes for the look, the scripted
// head tracker when asked), and doubles of the object manager, the world manager, mission control
// and the graphics engine (whose camera has a field of view and an aspect the tests set). A view
// list is written into the game folder and loaded.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/win/headless_window.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/vmg.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/fake_obj.h"
#include "testing/fixed_camera.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"
#include "testing/recording_wld.h"

namespace camerahub_test {

struct HostOptions {
    std::string script;            // the headless input script
    bool tracker = false;          // the scripted head tracker is configured
    bool withoutServices = false;  // OBJ, WLD, GFX, MSN and INP (no Inputdev) are left out
};

// The controls of the tests' map, ids in this order: GOTO_A .. GOTO_F on F2 .. F7, NEXT and PREV
// on keypad 9 and 7, ZOOM_IN and ZOOM_OUT on Insert and Delete, MOD_UP and MOD_RIGHT on keypad 8
// and 6, LOOK_PITCH, LOOK_YAW and LOOK_ROLL on the first joystick's y, x and z axes (ranged, no
// dead zone), ZOOM on its fourth axis.
extern const char* const kControlMap;

// Sections of a view list: the three-digit number of a section, a view class and a view of the
// aircraft (extra lines appended to the section).
inline std::string pad(int n) {
    char s[8];
    std::snprintf(s, sizeof s, "%03d", n);
    return s;
}
inline std::string viewClass(int n, const std::string& name, const std::string& type,
                             const std::string& extra = "") {
    return "[ViewClass" + pad(n) + "]\nViewClassName=" + name + "\nViewType=" + type + "\n" + extra;
}
inline std::string view(int n, const std::string& name, const std::string& cls,
                        const std::string& extra = "") {
    return "[View" + pad(n) + "]\nViewName=" + name + "\nViewClassName=" + cls + "\nObjectFrom=Aircraft\n" +
           extra;
}

class ViewHost {
public:
    explicit ViewHost(const HostOptions& options = {});
    ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    // Writes the view list and loads it: vmgLoadViewData's result.
    int load(const std::string& viewList, const char* name = "Views.ini");
    // Frames: the message pump, ctlUpdate (the input poll and the bound controls), vmgUpdate.
    void frames(int count, float dt);
    int32_t control(const char* name) const { return ctl->ctlFindControl(name); }
    int32_t view(const char* name) const { return vmg->vmgFindView(name); }
    DVec3 position() const;
    Vec3 velocity() const;
    // Pitch, heading and roll of the current camera, in degrees.
    Vec3 degrees() const;
    // An aircraft double in the aircraft group (group 1) at index n, level and facing north.
    testkit::OrderedObject& aircraft(int n);
    // Releases VMG and unloads the module before the end of the test.
    void unloadViews();

    plat::win::HeadlessWindow window;
    testkit::FakeApp app{&window};
    testkit::FakeObj obj;
    testkit::RecordingWld wld;
    testkit::RecordingMsn msn;
    testkit::FixedCamera camera;
    testkit::RecordingGfx gfx;
    testkit::OrderedObject planes[4];
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    VmgInterface* vmg = nullptr;
    CtlInterface* ctl = nullptr;
    InpInterface* inp = nullptr;
    ObjectFlags enemyFlag = 0;

private:
    bool withInput_ = true;
};

}  // namespace camerahub_test
