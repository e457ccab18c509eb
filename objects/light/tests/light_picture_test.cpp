// The light objects drawn by the real graphics engine (Rendercore.so on the headless device) through
// the real object list with the sample game's data files and generated models: a crater and a
// burnt-out vehicle of the wreck type, spent shells and shrapnel in the air before them. The picture
// is compared with the golden one beside the tests (at most 0.5% of the pixels may differ by more
// than 3 in a channel).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "host/core/interface_manager.h"
#include "objects/debris.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/wreck_params.h"
#include "testing/core_bringup.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"

namespace {

// Renders one still scene with the real engine and compares it with a stored picture. SetUp fills
// a temporary directory with modules, settings and models, starts the graphics and camera, and
// then loads the object types. The test creates the objects, and frame draws them, saves a
// screenshot and reads it back for the comparison. TearDown takes things down in the opposite
// order. Device, viewport and aspect share this size, and the stored picture depends on it too.
constexpr int kWidth = 320, kHeight = 240;

class LightPictureTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this function, and TearDown still runs afterwards. The interface
    // pointers therefore start as null, and TearDown checks them before releasing anything.
    void SetUp() override {
        const std::string game = AIRHOST_GAME_DIR;
        for (const char* m : {"Rendercore.so", "Entityhub.so", "Cannonround.so", "Decoymodel.so",
                              "Fragmentmodel.so", "Hulkmodel.so"})
            core.install(game + "/" + m, m);
        for (const char* f : {"Cannonround.ini", "Decoymodel.ini", "Fragmentmodel.ini", "Hulkmodel.ini"})
            std::filesystem::copy_file(game + "/" + f, core.dir.path() + "/" + f);
        std::filesystem::create_symlink(game + "/Models", core.dir.path() + "/Models");
        // The group names must match those the test looks up. The decoy type is loaded but has no
        // group, as no countermeasure is placed in the scene.
        core.dir.write("Objects.ini",
                       "[StatusFlags]\nStatusFlag01=GROUND\n"
                       "[Object001]\nObjectDLLName=Cannonround\n[Object002]\nObjectDLLName=Decoymodel\n"
                       "[Object003]\nObjectDLLName=Fragmentmodel\n[Object004]\nObjectDLLName=Hulkmodel\n"
                       "[ObjectGroup001]\nGroupName=ShellGroup\nGroupSize=64\n"
                       "[ObjectGroup002]\nGroupName=DebrisGroup\nGroupSize=64\n"
                       "[ObjectGroup003]\nGroupName=WreckGroup\nGroupSize=8\n");
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        DeviceSettings s = testkit::headlessDeviceSettings(kWidth, kHeight);
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
        camera = gfx->gfxCreateCamera(0);
        ASSERT_NE(camera, nullptr);
        CameraParams* params = nullptr;
        // The parameters are changed in place through this pointer, with no call to hand them
        // back, so cameraUpdateProjection has to come after the last change.
        camera->cameraGetParams(&params);
        params->viewportLeft = 0;
        params->viewportTop = 0;
        // The viewport edges are inclusive: a width of 320 ends at pixel 319.
        params->viewportRight = kWidth - 1;
        params->viewportBottom = kHeight - 1;
        params->fieldOfView = 60.0f;
        params->aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        params->nearDistance = 0.5f;
        params->farDistance = 2000.0f;
        params->minPixelSize = 1.0f;
        gfx->gfxSetCamera(camera);
        // 6 m up, 20 m south of the remains, looking north and a little down.
        const double eye[3] = {1000.0, 980.0, 6.0};
        const float down = 0.25f;
        // The rows are the right, forward and up axes. Tilted down by 0.25 rad from 6 m up, the
        // line of sight meets height 0 about 6 / tan(0.25) = 23.5 m ahead, near y 1003.5, between
        // the crater and the vehicle.
        const float rows[9] = {
            1, 0, 0, 0, std::cos(down), -std::sin(down), 0, std::sin(down), std::cos(down)};
        camera->cameraSetPosition(eye);
        camera->cameraSetOrientation(rows);
        camera->cameraUpdateProjection();
        ASSERT_EQ(core.load("Entityhub"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        ASSERT_NE(obj, nullptr);
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
        obj->objInitObjectTypes();
        // The missing first letter lets the search match both "Unable" and "unable". A model that
        // failed to load is then named here, before it shows up as a mere difference in the
        // picture.
        for (const std::string& line : core.log.lines)
            EXPECT_EQ(line.find("nable to load"), std::string::npos) << line;
    }
    void TearDown() override {
        // The object types go first, while the graphics engine that drew their models is still
        // running.
        if (obj != nullptr) {
            obj->objReleaseObjectTypes();
            obj->objUnloadAll();
            core.release("OBJ", obj);
            EXPECT_EQ(core.unload("Entityhub"), 1);
        }
        if (gfx != nullptr) {
            gfx->gfxReleaseCamera(&camera);
            gfx->gfxShutdown();
            core.release("GFX", gfx);
        }
    }
    testkit::Picture frame(const char* name) {
        const ColorRGB sky{0.55f, 0.68f, 0.85f};
        const ColorRGB ambient{0.7f, 0.7f, 0.7f};
        gfx->gfxSetLightingEnabled(1);
        gfx->gfxSetAmbientColor(&ambient);
        gfx->gfxSetBackgroundColor(&sky);
        gfx->gfxSetFogEnabled(0);
        if (gfx->gfxBeginScene()) {
            gfx->gfxClearBackground();
            gfx->gfxSetupView();
            obj->objRenderObjects(0.0f);
            gfx->gfxSetFPUControl();
            gfx->gfxEnableLights();
            gfx->gfxRenderObjects();
            gfx->gfxDisableLights();
            gfx->gfxEndFrameStatistics();
            gfx->gfxEndScene();
        }
        gfx->gfxPresent();
        testkit::Picture picture;
        const std::string file = std::string(name) + ".bmp";
        // The name is given without a directory, yet the file is read back from the test's own
        // one, so the run leaves no picture beside the sources. These checks are EXPECTs because a
        // fatal assertion cannot be used in a function that returns a value.
        EXPECT_EQ(gfx->gfxTakeScreenShot(file.c_str()), 1);
        EXPECT_TRUE(testkit::readGoldenPicture(core.dir.path() + "/" + file, &picture));
        return picture;
    }

    testkit::CoreBringup core;
    GfxInterface* gfx = nullptr;
    CameraObject* camera = nullptr;
    ObjInterface* obj = nullptr;
};

TEST_F(LightPictureTest, ACraterAWreckShellsAndShrapnel) {
    const int32_t wrecks = obj->objFindObjectGroup("WreckGroup");
    const int32_t shells = obj->objFindObjectGroup("ShellGroup");
    const int32_t debris = obj->objFindObjectGroup("DebrisGroup");
    WreckCreateParams crater{1, -1, {996.0, 1000.0, 0.0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0f};
    // Turned about the vertical by roughly 37 degrees. The rows must stay of unit length, 0.64 +
    // 0.36 = 1, or the model would be scaled as well.
    WreckCreateParams hulk{2, -1, {1005.0, 1004.0, 0.0}, {0.8f, -0.6f, 0, 0.6f, 0.8f, 0, 0, 0, 1}, 0.0f};
    // A negative handle means that nothing was created; stopping here is clearer than a picture
    // with an object missing.
    ASSERT_GE(obj->objCreateObject(obj->objFindObjectType("Hulkmodel"), wrecks, &crater), 0);
    ASSERT_GE(obj->objCreateObject(obj->objFindObjectType("Hulkmodel"), wrecks, &hulk), 0);
    // Positions and headings come from i alone, so every run builds the same scene. The remainders
    // spread the pieces in depth and height: shells lie between y 990.0 and 990.6 and between 3.0
    // and 3.6 m up, some 10 m in front of the camera.
    for (int i = 0; i < 12; ++i) {
        const float a = 0.5f * static_cast<float>(i);
        ShellCreateParams s{{998.0 + 0.4 * i, 990.0 + 0.3 * (i % 3), 3.0 + 0.2 * (i % 4)},
                            {std::cos(a), std::sin(a), 0.3f},
                            {0, 0, 0},
                            60.0f};
        ASSERT_GE(obj->objCreateObject(obj->objFindObjectType("Cannonround"), shells, &s), 0);
        DebrisParams d{};
        d.position = DVec3{1000.5 + 0.5 * i, 993.0 + 0.4 * (i % 4), 2.0 + 0.3 * (i % 5)};
        d.angles = Vec3{a, 2.0f * a, 0.5f * a};
        d.lifeTime = 10.0f;
        // -1 stands for none. The fields were zeroed above, and 0 could be read as the index of a
        // real effect or sound.
        d.trailEffect = d.groundHitEffect = d.groundHitSound = d.objectHitEffect = d.objectHitSound = -1;
        d.sourceObject = -1;
        ASSERT_GE(obj->objCreateObject(obj->objFindObjectType("Fragmentmodel"), debris, &d), 0);
    }
    const testkit::Picture p = frame("light_objects");
    testkit::expectGoldenPicture(p, std::string(LIGHT_GOLDEN_DIR) + "/light_objects.bmp");
}

}  // namespace
