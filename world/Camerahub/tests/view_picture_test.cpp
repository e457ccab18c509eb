// Golden pictures of every view kind: the sample models (testing/sample_model_scene.h) drawn through
// Rendercore.so headless from the camera of each view of Camerahub.so, the Swift the focus object
// and the Warden its target, the Tower a mission target of the tower kind. The pictures differ
// pairwise and each matches its golden.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/vmg.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/golden_picture.h"
#include "testing/recording_msn.h"
#include "testing/sample_model_scene.h"
#include "testing/scripted_ctl.h"

namespace {

// Each [ViewNNN] section picks its class by ViewClassName, and ObjectFrom and ObjectTo name the
// [Aircraft] and [Enemy] sections at the end. Both of those name AircraftGroup. Enemy adds the
// ENEMY status flag, which below is set on the Warden and not on the Swift, so the flag is what
// tells the two apart.
const char* const kViews =
    "[ViewClass001]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nInsideView=TRUE\nFocusObjectOnly=TRUE\nFOV="
    "70\n"
    "MaxFOV=90\n"
    "[ViewClass002]\nViewClassName=Chase\nViewType=TRACKING_VIEW\nObjectDistance=40\nMinObjectDistance=20\n"
    "MaxObjectDistance=100\nFOV=60\n"
    "[ViewClass003]\nViewClassName=Shoulder\nViewType=SHOULDER_VIEW\nAddObjectVelocity=FALSE\nFOV=60\n"
    "[ViewClass004]\nViewClassName=Flyby\nViewType=FLYBY_VIEW\nMinObjectDistance=15\nMaxObjectDistance="
    "60\nFOV=50\n"
    "[ViewClass005]\nViewClassName=Tower\nViewType=TOWER_VIEW\nFOV=40\n"
    "[ViewClass006]\nViewClassName=Padlock\nViewType=PADLOCK_VIEW\nInsideView=TRUE\nFOV=60\n"
    "[ViewClass007]\nViewClassName=Tactical\nViewType=TACTICAL_VIEW\nObjectDistance=40\nMinObjectDistance="
    "20\n"
    "MaxObjectDistance=100\nFOV=60\n"
    "[ViewClass008]\nViewClassName=Target\nViewType=TARGET_VIEW\nObjectDistance=60\nMinObjectDistance=20\n"
    "MaxObjectDistance=100\nFOV=60\n"
    "[ViewClass009]\nViewClassName=Free\nViewType=FREE_VIEW\nStepZoom=TRUE\nZoomScale=20\nZoomControl=ZOOM_"
    "IN\n"
    "FOV=60\n"
    "[ViewClass010]\nViewClassName=Moving\nViewType=MOVING_VIEW\nFOV=60\n"
    "[ViewClass011]\nViewClassName=Eject\nViewType=EJECT_VIEW\nFOV=60\n"
    "[ViewClass012]\nViewClassName=Weapon\nViewType=WEAPON_VIEW\nFOV=60\n"
    "[View001]\nViewName=Cockpit\nViewClassName=Cockpit\nObjectFrom=Aircraft\n"
    "[View002]\nViewName=Chase\nViewClassName=Chase\nObjectFrom=Aircraft\nAngleOffsets=-20,0,0\n"
    "[View003]\nViewName=Shoulder\nViewClassName=Shoulder\nObjectFrom=Aircraft\nPositionOffsets=0,-20,6\n"
    "[View004]\nViewName=Flyby\nViewClassName=Flyby\nObjectFrom=Aircraft\n"
    "[View005]\nViewName=Tower\nViewClassName=Tower\nObjectFrom=Aircraft\nPositionOffsets=0,0,30\n"
    "[View006]\nViewName=Padlock\nViewClassName=Padlock\nObjectFrom=Aircraft\nObjectTo=Enemy\n"
    "[View007]\nViewName=Tactical\nViewClassName=Tactical\nObjectFrom=Aircraft\nObjectTo=Enemy\n"
    "PositionOffsets=0,-30,8\n"
    "[View008]\nViewName=Target\nViewClassName=Target\nObjectFrom=Aircraft\nObjectTo=Enemy\n"
    "[View009]\nViewName=Free\nViewClassName=Free\n"
    "[View010]\nViewName=Moving\nViewClassName=Moving\nInitialVelocity=0,15,4\n"
    "[View011]\nViewName=Eject\nViewClassName=Eject\nPositionOffsets=0,0,2\n"
    "[View012]\nViewName=Weapon\nViewClassName=Weapon\nObjectFrom=Aircraft\nPositionOffsets=0,-12,3\n"
    "[Aircraft]\nViewObjectGroupName=AircraftGroup\n[Enemy]\nViewObjectGroupName=AircraftGroup\n"
    "ViewObjectStatusFlag=ENEMY\n";

TEST(ViewPictures, EveryViewKindOverTheSampleModels) {
    testkit::FakeObj obj;
    // The one scripted control carries the name that the Free view's class gives as its
    // ZoomControl.
    testkit::ScriptedCtl ctl({"ZOOM_IN"});
    testkit::RecordingMsn msn;
    // Objects are destroyed in reverse order of declaration, so the fakes and these two objects,
    // declared before core, outlive it and everything it has loaded.
    testkit::OrderedObject swift, warden;
    testkit::CoreBringup core;
    core.install(std::string(AIRHOST_GAME_DIR) + "/Rendercore.so");
    core.install(CAMERAHUB_MODULE, "Camerahub.so");
    ASSERT_EQ(core.load("Rendercore"), 1);
    auto* gfx = core.acquire<GfxInterface>("GFX");
    ASSERT_NE(gfx, nullptr);
    ImInterface& im = core.im();
    // The three fakes are registered before Camerahub is loaded, so its lookups can find them from
    // the start. Each cast fixes which base address goes into the registry, as the fake's own
    // address need not be that of its interface.
    im.imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
    im.imRegisterInterface("CTL", static_cast<CtlInterface*>(&ctl), nullptr);
    im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
    ASSERT_EQ(core.load("Camerahub"), 1);
    auto* vmg = core.acquire<VmgInterface>("VMG");
    ASSERT_NE(vmg, nullptr);
    {
        testkit::SampleModelScene scene;
        testkit::SampleSceneSettings settings;
        settings.width = 160;
        settings.height = 120;
        settings.text = nullptr;
        ASSERT_TRUE(scene.start(gfx, std::string(AIRHOST_GAME_DIR) + "/Models", settings));
        // One time serves both for the Swift's heading and for every drawn frame, so the object's
        // pose agrees with the model in the picture.
        const float seconds = 1.0f;

        // The Swift as it stands at the scene's time, flying on at 60 m/s, its eye 1 m up; the Warden
        // its enemy and target; the Tower a tower.
        obj.groups["AircraftGroup"] = 1;
        // The flag is registered before Views.ini is loaded, because the file refers to it by
        // name. The same bits are set on the Warden below.
        const ObjectFlags enemy = obj.objRegisterStatusFlag("ENEMY");
        const float* at = scene.placeOf(0);
        const float h = scene.headingOf(0, seconds);
        swift.position = DVec3{at[0], at[1], at[2]};
        matFromAngles(swift.orientation, h, 0.0f, 0.0f);
        // Heading is measured from +y toward +x: a heading of 0 gives (0, 60, 0) and a quarter
        // turn gives (60, 0, 0). The velocity therefore points where the orientation faces.
        swift.velocity = Vec3{60.0f * std::sin(h), 60.0f * std::cos(h), 0.0f};
        swift.hasViewPart = true;
        swift.eye[0] = at[0];
        swift.eye[1] = at[1];
        swift.eye[2] = at[2] + 1.0;
        swift.hasInfo = true;
        swift.properties[0] = objectHandleMake(1, 1);  // the weapon view looks at the Warden
        const float* w = scene.placeOf(1);
        // The views see the Warden 2 above the place of its model. The scene is not given these
        // objects, so raising the object does not raise the drawn model.
        warden.position = DVec3{w[0], w[1], w[2] + 2.0};
        warden.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        warden.setObjectFlags(enemy);
        // Both handles are made with 1, the number given to AircraftGroup above, so a search
        // through that group can reach either object.
        obj.add(objectHandleMake(1, 0), &swift);
        obj.add(objectHandleMake(1, 1), &warden);
        // The search for a focus object starts from the player object, which makes the Swift the
        // focus of the views whose ObjectFrom is Aircraft.
        obj.playerObject = objectHandleMake(1, 0);
        const float* tower = scene.placeOf(2);
        msn.targets[5] = {{tower[0], tower[1], tower[2]}, 8.0f, 0, 512};

        core.dir.write("Views.ini", kViews);
        ASSERT_EQ(vmg->vmgLoadViewData("Views.ini"), 1);
        // Free and Moving name no ObjectFrom in the view file, so Chase is set first to give them
        // a definite camera to start from. Moving and Eject run for ten updates, one second in
        // all, so that their movement has time to show.
        const struct {
            const char* view;
            const char* before;  // a view whose camera this one starts from, or null
            int frames;          // updates of 0.1 s
        } shots[] = {{"Cockpit", nullptr, 1},  {"Chase", nullptr, 1},  {"Shoulder", nullptr, 1},
                     {"Flyby", nullptr, 1},    {"Tower", nullptr, 1},  {"Padlock", nullptr, 1},
                     {"Tactical", nullptr, 1}, {"Target", nullptr, 1}, {"Free", "Chase", 1},
                     {"Moving", "Chase", 10},  {"Eject", nullptr, 10}, {"Weapon", nullptr, 1}};
        std::vector<testkit::Picture> pictures;
        for (const auto& s : shots) {
            if (s.before != nullptr) {
                ASSERT_EQ(vmg->vmgSetView(vmg->vmgFindView(s.before), 1), 1) << s.view;
                // One update lets the preceding view place its camera before the view under test
                // takes over.
                vmg->vmgUpdate(0.1f);
            }
            ASSERT_EQ(vmg->vmgSetView(vmg->vmgFindView(s.view), 1), 1) << s.view;
            // Free's class has StepZoom, so its zoom answers to a single press and not to a held
            // control. The press comes after the view is set and before its update, so that the
            // update can carry the change into the picture.
            if (std::string(s.view) == "Free") vmg->vmgHandleControl(ctl.ctlFindControl("ZOOM_IN"));
            for (int i = 0; i < s.frames; ++i) vmg->vmgUpdate(0.1f);
            double eye[3];
            float orientation[9];
            vmg->vmgGetViewPosition(eye);
            vmg->vmgGetViewMatrix(orientation);
            scene.setCamera(eye, orientation, vmg->vmgGetViewFOV());
            // Every shot is drawn at the same scene time, so the pictures differ by the camera and
            // not by movement in the scene.
            scene.drawFrame(seconds, 100);
            const std::string file = std::string(s.view) + ".bmp";
            ASSERT_EQ(gfx->gfxTakeScreenShot(file.c_str()), 1);
            testkit::Picture shot;
            ASSERT_TRUE(testkit::readGoldenPicture(core.dir.path() + "/" + file, &shot));
            // The last argument is null when the environment variable is not set.
            testkit::expectGoldenPicture(shot, std::string(CAMERAHUB_GOLDEN_DIR) + "/" + file,
                                         std::getenv("AIRHOST_GOLDEN_DUMP"));
            pictures.push_back(shot);
        }
        // Twelve shots make 66 pairs. A pair must differ in more than 200 of its 160 x 120 = 19200
        // pixels, about one percent, so a few stray pixels do not count as another view. Index i
        // fits both arrays because each pass above adds one picture or ends the test.
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_GT(testkit::countDifferentPixels(pictures[i], pictures[j]), 200u)
                    << shots[i].view << " and " << shots[j].view;
        // Teardown runs backward through the setup: the views go while their objects are still
        // registered, and the scene stops while the graphics interface is still held.
        vmg->vmgUnloadViewData();
        scene.stop();
    }
    // The interface is released before its module is unloaded. The fakes are unregistered after
    // that, so that Camerahub can still reach them while it shuts down.
    core.release("VMG", vmg);
    ASSERT_EQ(core.unload("Camerahub"), 1);
    for (const char* code : {"OBJ", "CTL", "MSN"}) im.imUnregisterInterface(code);
    core.release("GFX", gfx);
}

}  // namespace
