// The view list file read and its views built over doubles of the control map (the sample's view
// controls) and the object manager (the player's aircraft and an enemy ahead), then every view
// activated, its controls pressed and stepped through frames, and the list unloaded. Whatever the
// file holds, the current view is one of the views, the controls of the manager are let go at the
// unload and every block is given back.
#include <string>

#include "fuzz/fuzz_target.h"
#include "support/interfaces/obj.h"
#include "testing/fake_obj.h"
#include "testing/fixed_camera.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"
#include "testing/recording_wld.h"
#include "testing/scripted_ctl.h"
#include "world/Camerahub/view_base.h"
#include "world/Camerahub/view_manager.h"

namespace {

const char* const kControls[] = {"VIEW_COCKPIT",   "VIEW_CHASE",   "VIEW_SHOULDER", "VIEW_FLYBY",
                                 "VIEW_TOWER",     "VIEW_PADLOCK", "VIEW_TACTICAL", "VIEW_TARGET",
                                 "VIEW_FREE",      "VIEW_MOVING",  "VIEW_WEAPON",   "VIEW_SNAP_UP",
                                 "VIEW_SNAP_LEFT", "VIEW_NEXT",    "VIEW_PREV",     "VIEW_ZOOM_IN",
                                 "VIEW_ZOOM_OUT",  "VIEW_PITCH",   "VIEW_YAW"};

}  // namespace

// Each input becomes Views.ini and is loaded by a fresh manager over fresh doubles, so no state
// passes from one input to the next through them. A load that does not return 1 skips the view
// loop and the unload, but stop still runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Views.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    testkit::ScriptedCtl ctl(std::vector<std::string>(std::begin(kControls), std::end(kControls)));
    for (int32_t i = 0; i < ctl.ctlGetNumControls(); ++i) ctl.rangedValues[i] = 700.0f;
    testkit::FakeObj obj;
    obj.groups["AircraftGroup"] = 1;
    // AIR and ENEMY are both registered before the load, so a file that asks for ENEMY+AIR, as the
    // odd seed does, names flags the object manager knows.
    obj.objRegisterStatusFlag("AIR");
    const ObjectFlags enemy = obj.objRegisterStatusFlag("ENEMY");
    testkit::OrderedObject planes[2];
    for (int i = 0; i < 2; ++i) {
        // Plane 0 stands at y = 0 and plane 1 at y = 3000, both at height 500 and moving along +y
        // at 120, so the enemy keeps its distance ahead of the player.
        planes[i].position = DVec3{0.0, 3000.0 * i, 500.0};
        planes[i].orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        planes[i].velocity = Vec3{0.0f, 120.0f, 0.0f};
        planes[i].hasViewPart = planes[i].hasVehiclePart = planes[i].hasCollision = true;
        planes[i].boundingRadius = 6.0f;
        // Group 1 in the handle matches the number given to AircraftGroup above, which ties a
        // group name in the file to these planes.
        obj.add(objectHandleMake(1, i), &planes[i]);
    }
    planes[1].setObjectFlags(enemy);
    planes[0].targetId = objectHandleMake(1, 1);
    obj.playerObject = objectHandleMake(1, 0);
    testkit::RecordingWld wld;
    testkit::RecordingMsn msn;
    msn.targets[1] = {{100.0, 200.0, 10.0}, 12.0f, 0, 512};
    testkit::FixedCamera camera;
    camera.params.fieldOfView = 60.0f;
    camera.params.aspect = 1.5f;
    testkit::RecordingGfx gfx;
    gfx.camera = &camera;

    // Declared after the doubles, so it is destroyed before them: it is handed their addresses and
    // must not outlive them.
    ViewManager manager;
    manager.useServices(ViewServices{&obj, &ctl, &wld, &gfx, &msn, nullptr});
    manager.start();
    if (manager.vmgLoadViewData("Views.ini") == 1) {
        for (int32_t v = 0; v < manager.viewCount(); ++v) {
            // The second argument alternates with the index: view 0 gets 0, view 1 gets 1, view 2
            // gets 0.
            manager.vmgSetView(v, v % 2);
            // Every control is fired, VIEW_NEXT and VIEW_PREV included, so the current view may no
            // longer be v. The check below therefore tests the range and not equality with v.
            for (int32_t c = 0; c < ctl.ctlGetNumControls(); ++c) ctl.fire(c, 1);
            // The steps are 0.05, 0 and 0.05 seconds; the middle one catches code that divides by
            // the frame time.
            for (int frame = 0; frame < 3; ++frame) manager.vmgUpdate(frame == 1 ? 0.0f : 0.05f);
            manager.vmgSetShowCockpit(1);
            const int32_t current = manager.vmgGetCurrentView();
            fuzz::fuzzCheck(current >= -1 && current < manager.viewCount(),
                            "a current view outside the list");
        }
        manager.vmgUnloadViewData();
        // Checked before stop, so the unload itself has to have cleared the handlers.
        for (const auto& control : ctl.controls)
            fuzz::fuzzCheck(control.handler == nullptr, "a control still bound after the unload");
    }
    manager.stop();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("sample.ini", fuzz::sourceFile("data/game/Views.ini"));
    // Contradictory values in one file: MinFOV above MaxFOV, a NaN rate, 1e39 (beyond the largest
    // float, about 3.4e38), class B referred to as b, and a third view without a name.
    seeds.emplace_back(
        "odd.ini",
        "[ViewClass001]\nViewClassName=A\nViewType=chase_view\n[ViewClass002]\nViewClassName=B\n"
        "ViewType=TRACKING_VIEW\nMinFOV=90\nMaxFOV=10\nAngleRates=nan,1e39,-5\nDefaultView=A\n"
        "SmoothAngleTransition=TRUE\nSmoothPositionTransition=TRUE\nMaxSpeed=-1\n"
        "[View001]\nViewName=A\nViewClassName=A\n[View002]\nViewName=B\nViewClassName=b\n"
        "ObjectFrom=Q\nViewGotoControl=VIEW_COCKPIT\nUpdateAlways=TRUE\n[View003]\nViewClassName=C\n"
        "[Q]\nViewObjectGroupName=AircraftGroup\nViewObjectStatusFlag=ENEMY+AIR\n");
}
