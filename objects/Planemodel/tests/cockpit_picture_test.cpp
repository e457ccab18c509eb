// The Swift's cockpit drawn by the real graphics engine (Rendercore.so on its headless software
// Direct3D 9 device) from the sample game's data: the player's Swift at a fixed flight state (150 m/s,
// 500 m, heading 45 degrees, the clock at 10:20:30, below the low-altitude lamp's height so that the
// lamp is lit, guns selected and the radar tracking a target at 800 m, so that the sight shows its
// lead pipper and range bar, and the avionics handing the radar scope and the warning receiver's
// display pictures of one colour each) is compared with the golden picture beside the tests (at most
// 0.5% of the pixels may differ by more than 3 in a channel), and the displays show those colours.
// After the flight's end the cockpit model, its instance and the sight images are given back to the
// engine. With the same engine, the sample aircraft types' gear and propeller measured on their
// models, and the nodes their data files name found in them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_component.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft_module_type.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/typedata/aircraft_type_list.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/module_globals.h"
#include "support/record_array.h"
#include "testing/core_bringup.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"
#include "testing/recording_avn.h"
#include "testing/recording_dll.h"
#include "testing/recording_msn.h"
#include "testing/recording_wld.h"
#include "testing/terrain_double.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr float kDeg = 0.017453292f;

class CockpitPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample game's files in the test's own game folder, where the screenshot goes too.
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::directory_iterator(AIRHOST_GAME_DIR))
            if (entry.path().filename() != "Screenshots")
                testkit::linkGameEntry(entry.path(), core.dir.path());
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        const DeviceSettings s = testkit::headlessDeviceSettings(kWidth, kHeight);
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
        camera = gfx->gfxCreateCamera(0);
        ASSERT_NE(camera, nullptr);
        CameraParams* params = nullptr;
        camera->cameraGetParams(&params);
        params->viewportLeft = 0;
        params->viewportTop = 0;
        params->viewportRight = kWidth - 1;
        params->viewportBottom = kHeight - 1;
        params->fieldOfView = 75.0f;
        params->aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        params->nearDistance = 0.01f;  // the flight's cockpit slice
        params->farDistance = 10.0f;
        params->minPixelSize = 1.0f;
        gfx->gfxSetCamera(camera);
        InterfaceManager& im = core.im();
        ASSERT_EQ(im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr), 1);
        ASSERT_EQ(im.imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr), 1);
        ASSERT_EQ(im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);
        ASSERT_EQ(im.imRegisterInterface("AVN", static_cast<AvnInterface*>(&avn), nullptr), 1);
        // The avionics module is a double: its load is written down and its AVN is the one above.
        previousDll = moduleGlobals().dll;
        moduleGlobals().dll = &dll;
        ASSERT_EQ(aircraftModuleType().attach(), 1);
        ASSERT_EQ(aircraftModuleType().load(), 1);
    }
    void TearDown() override {
        if (swift != nullptr) swift->destroyObject();
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        moduleGlobals().dll = previousDll;
        for (const char* code : {"WLD", "TER", "MSN", "AVN"}) core.im().imUnregisterInterface(code);
        if (gfx != nullptr) {
            gfx->gfxSetCamera(nullptr);
            gfx->gfxReleaseCamera(&camera);
            gfx->gfxShutdown();
            core.release("GFX", gfx);
        }
        EXPECT_EQ(core.unload("Rendercore"), 1);
    }

    // The Swift (or another sample type) as the player's aircraft, level at the height and speed on
    // the heading.
    void makePlayer(double height, float speed, float heading, const char* type = "Swift") {
        AircraftRecord r{};
        std::snprintf(r.head.name, sizeof r.head.name, "%s", type);
        r.head.position = DVec3{1000.0, 1000.0, height};
        r.head.speed = speed;
        r.aircraftType = aircraftModuleType().typeList().findType(type);
        r.catapultIndex = -1;
        r.fuelPercent = 50;
        for (StationLoad& l : r.loads) l = StationLoad{-1, -1, 0, 0};
        GameObject* o = aircraftModuleType().createObject(&r);
        ASSERT_NE(o, nullptr);
        swift = static_cast<Aircraft*>(o);
        swift->pilot().setActive(0);
        aircraftModule().options.avionics = 1;
        swift->setPlayerControl(1);
        RigidBody& b = swift->body;
        b.position = DVec3{1000.0, 1000.0, height};
        b.setAngles(Vec3{0.0f, heading, 0.0f});
        b.worldVelocity = Vec3{speed * b.orientation.forward.x, speed * b.orientation.forward.y, 0.0f};
        b.worldToBodyVector(b.bodyVelocity, b.worldVelocity);
        b.angularVelocity = Vec3{0, 0, 0};
        swift->updateFlightState();
    }

    // A texture of one colour (16 x 16, 32 bits), such as the avionics draw their pictures into.
    int solidTexture(uint32_t rgb) {
        const int t = gfx->gfxCreateTexture(16, 32, 1);
        void* pixels = nullptr;
        if (t >= 0 && gfx->gfxLockTexture(t, &pixels) != 0 && pixels != nullptr) {
            const uint32_t p = gfx->gfxColorToPixel(t, rgb) | 0xFF000000u;
            for (int i = 0; i < 16 * 16; ++i) static_cast<uint32_t*>(pixels)[i] = p;
            gfx->gfxUnlockTexture(t, &pixels);
        }
        return t;
    }

    // One frame of the cockpit slice from the player's eye, taken as a picture.
    testkit::Picture frame() {
        double eye[3] = {};
        float rows[9] = {};
        swift->getEyePosition(eye);
        float frame[9] = {};
        swift->getViewOrientation(frame);
        // The eye frame is the aircraft's own: each camera row in the body's rows.
        const float* body = &swift->body.orientation.right.x;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                rows[3 * r + c] =
                    frame[3 * r] * body[c] + frame[3 * r + 1] * body[3 + c] + frame[3 * r + 2] * body[6 + c];
        camera->cameraSetPosition(eye);
        camera->cameraSetOrientation(rows);
        camera->cameraUpdateProjection();
        const ColorRGB sky{0.45f, 0.6f, 0.85f};
        const ColorRGB ambient{0.8f, 0.8f, 0.8f};
        gfx->gfxSetLightingEnabled(1);
        gfx->gfxSetAmbientColor(&ambient);
        gfx->gfxSetBackgroundColor(&sky);
        gfx->gfxSetFogEnabled(0);
        EXPECT_EQ(gfx->gfxBeginScene(), 1);
        gfx->gfxClearBackground();
        gfx->gfxSetupView();
        gfx->gfxClearZBuffer();
        swift->drawCockpit(1, 1);
        gfx->gfxRenderObjects();
        gfx->gfxEndFrameStatistics();
        gfx->gfxEndScene();
        gfx->gfxPresent();
        EXPECT_EQ(gfx->gfxTakeScreenShot("cockpit.bmp"), 1);
        const std::string file = core.dir.file("cockpit.bmp");
        testkit::Picture picture;
        EXPECT_TRUE(testkit::readGoldenPicture(file, &picture));
        return picture;
    }

    testkit::CoreBringup core;
    testkit::RecordingWld wld;
    testkit::FakeTerrain terrain{400000.0f, 400000.0f};
    testkit::RecordingMsn msn;
    testkit::RecordingAvn avn;
    testkit::RecordingDll dll;
    DllInterface* previousDll = nullptr;
    GfxInterface* gfx = nullptr;
    CameraObject* camera = nullptr;
    Aircraft* swift = nullptr;
};

TEST_F(CockpitPictureTest, TheSwiftsCockpitAtAFixedFlightStateAndEverythingGivenBack) {
    msn.timeOfDay.hours = 10;
    msn.timeOfDay.minutes = 20;
    msn.timeOfDay.seconds = 30;
    avn.radarMode = kRadarTrack;
    avn.targetId = 7;
    avn.targetRange = 800.0f;
    // The avionics' pictures: the radar's all green, the warning receiver's all magenta.
    avn.radarTexture = solidTexture(0x00FF00);
    avn.rwrTexture = solidTexture(0xFF00FF);
    ASSERT_GE(avn.radarTexture, 0);
    ASSERT_GE(avn.rwrTexture, 0);
    makePlayer(500.0, 150.0f, 45.0f * kDeg);
    ASSERT_NE(swift, nullptr);
    ASSERT_EQ(dll.loaded, 1) << "the Swift's avionics module";
    FlightState& f = swift->flight();
    f.weaponKind = 1;  // guns
    f.hudMode = 1;
    f.wheelContacts = 0;

    // What the cockpit holds of the engine while the Swift is the player's.
    const AircraftTypeRecord* type = swift->type();
    ASSERT_NE(type, nullptr);
    ASSERT_GE(type->cockpit.seats.count(), 1);
    const int32_t pit = (*type->cockpit.seats.record(0))->modelIndex;
    ASSERT_NE(pit, -1);
    ASSERT_NE(gfx->gfxGetModel(pit), nullptr);
    ASSERT_GE(type->cockpit.gunsights.count(), 1);
    std::vector<int32_t> images;
    for (int32_t t : type->cockpit.gunsights.record(0)->textures)
        if (t != -1) images.push_back(t);
    EXPECT_EQ(images.size(), 4u) << "sight, pipper, roll tabs and range bar";

    const testkit::Picture low = frame();
    testkit::expectGoldenPicture(low, std::string(PLANEMODEL_GOLDEN_DIR) + "/swift_cockpit.bmp");
    // The red lamp under the airspeed dial is the low-altitude warning: out at 1,500 m.
    auto redPixels = [](const testkit::Picture& p) {
        int n = 0;
        for (int y = p.height / 2; y < p.height; ++y)
            for (int x = 0; x < p.width / 2; ++x) {
                const uint32_t c = p.at(x, y);
                n += ((c >> 16) & 255) > 150 && ((c >> 8) & 255) < 80 && (c & 255) < 80 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(redPixels(low), 10);
    // The radar scope right of the dials shows the radar's picture, the warning receiver's display
    // left of them its own, unlit, in their full colours.
    auto pixelsOf = [](const testkit::Picture& p, uint32_t colour, bool rightHalf) {
        int n = 0;
        for (int y = p.height / 2; y < p.height; ++y)
            for (int x = rightHalf ? p.width / 2 : 0; x < (rightHalf ? p.width : p.width / 2); ++x)
                n += testkit::countDifferentPixels(testkit::Picture{1, 1, {p.at(x, y)}},
                                                   testkit::Picture{1, 1, {colour}}, 8) == 0
                         ? 1
                         : 0;
        return n;
    };
    EXPECT_GT(pixelsOf(low, 0x00FF00, true), 100) << "the radar scope";
    EXPECT_GT(pixelsOf(low, 0xFF00FF, false), 100) << "the warning receiver";
    EXPECT_EQ(pixelsOf(low, 0x00FF00, false) + pixelsOf(low, 0xFF00FF, true), 0);
    swift->body.position.z = 1500.0;
    swift->updateFlightState();
    EXPECT_EQ(redPixels(frame()), 0);

    // The flight's end: the Swift gone, the type list's flight data released.
    swift->destroyObject();
    swift = nullptr;
    aircraftModuleType().unload();
    EXPECT_EQ(dll.loaded, 0);
    EXPECT_EQ(gfx->gfxGetModel(pit), nullptr) << "the cockpit model unloaded";
    for (int32_t t : images) {
        int w = -1, h = -1;
        gfx->gfxGetTextureSize(t, &w, &h);
        EXPECT_EQ(w, -1) << "sight image " << t << " released";
    }
    for (const std::string& line : core.log.lines) {
        EXPECT_EQ(line.find("instances alive"), std::string::npos) << line;
        EXPECT_EQ(line.find("Unable to load"), std::string::npos) << line;
    }
}

// The type's per-flight load through the real graphics engine on the sample models. The Swift's
// retractable gear is measured in its animation's down pose: it stands as high as its wheels' places
// say (1.855 m, as the recording model's Swift of the flight tests), at the pitch its file gives. The
// Zephyr's fixed gear has the same contact extended and retracted, at its wheel's centre; its three
// wheels (nose 0.1 m lower, 2.5 m ahead of the mains) give its height and nose-up pitch; its
// propeller's nodes are found.
TEST_F(CockpitPictureTest, TheSampleModelsPlaceTheGearAndGiveTheStandingHeightAndPitch) {
    AircraftTypeList& list = aircraftModuleType().typeList();
    for (const char* name : {"Swift", "Zephyr"}) {
        int32_t index = list.findType(name);
        ASSERT_GE(index, 0) << name;
        list.loadTypeRequest(&index, 0, nullptr);
        ASSERT_GE(list.record(index)->modelIndex, 0) << name;
    }
    const AircraftTypeRecord* swiftType = list.record(list.findType("Swift"));
    EXPECT_NEAR(swiftType->groundHeight, 1.855f, 0.001f);
    EXPECT_NEAR(swiftType->onGroundPitchAngle, 3.0f * kDeg, 1e-6f);

    const AircraftTypeRecord* zephyr = list.record(list.findType("Zephyr"));
    ModelObject* m = gfx->gfxGetModel(zephyr->modelIndex);
    ASSERT_NE(m, nullptr);
    const struct { int component, system; } gears[] = {{0, 2}, {1, 1}, {2, 1}};
    for (const auto& at : gears) {
        const auto* g = static_cast<const LandingGearData*>(
            zephyr->components.record(at.component)->systems.item(at.system));
        ASSERT_EQ(g->systemType, kSystemLandingGear);
        ASSERT_EQ(g->wheelCount, 1);
        ASSERT_NE(g->wheels[0].index, -1);
        double wheel[3] = {};
        m->modelGetNodeWorldPosition(g->wheels[0].index, wheel);
        const float expected[3] = {static_cast<float>(wheel[0]), static_cast<float>(wheel[1]),
                                   static_cast<float>(wheel[2])};
        for (const Vec3& p : {g->contactPoint, g->retractedContactPoint}) {
            EXPECT_NEAR(p.x, expected[0], 1e-5f) << g->wheels[0].name;
            EXPECT_NEAR(p.y, expected[1], 1e-5f) << g->wheels[0].name;
            EXPECT_NEAR(p.z, expected[2], 1e-5f) << g->wheels[0].name;
        }
    }
    // Contacts (y, z - 0.2): (2.2, -1.55) and twice (-0.3, -1.45): a = -0.04, b = -1.462.
    EXPECT_NEAR(zephyr->onGroundPitchAngle, std::atan(0.04f), 1e-4f);
    EXPECT_NEAR(zephyr->groundHeight, std::cos(std::atan(0.04f)) * 1.462f, 1e-4f);
    const auto* engine = static_cast<const PropEngineData*>(zephyr->components.record(0)->systems.item(0));
    ASSERT_EQ(engine->systemType, kSystemPropEngine);
    for (int32_t node : {engine->spinnerNodeIndex, engine->staticPropNodeIndex, engine->slowPropNodeIndex,
                         engine->fastPropNodeIndex})
        EXPECT_NE(node, -1);
}

// The nodes the sample aircraft's data files name are in their models: the stations' pylons and
// rails, the hook, the lights, the canopy, the Wren's all-moving tailplane; the module's default pilot
// figure loads with its head.
TEST_F(CockpitPictureTest, TheSampleModelsHaveTheNodesTheirDataFilesName) {
    AircraftTypeList& list = aircraftModuleType().typeList();
    EXPECT_GE(list.pilotModel(), 0) << "the default pilot";
    EXPECT_GE(list.pilotHeadNode(), 0) << "its head";
    for (const char* name : {"Swift", "Tern", "Teal", "Vireo", "Wren"}) {
        SCOPED_TRACE(name);
        int32_t index = list.findType(name);
        ASSERT_GE(index, 0);
        list.loadTypeRequest(&index, 0, nullptr);
        const AircraftTypeRecord* type = list.record(index);
        ASSERT_GE(type->modelIndex, 0);
        int named = 0;
        auto expectFound = [&](const char* node, int32_t found) {
            if (node[0] == 0) return;
            ++named;
            EXPECT_NE(found, -1) << node;
        };
        for (const AircraftComponentData* c = type->components.begin(); c != type->components.end(); ++c)
            for (int32_t i = 0; i < c->systems.count(); ++i) {
                auto* s = static_cast<const SystemData*>(c->systems.item(i));
                switch (s->systemType) {
                case kSystemWeaponStation: {
                    auto* w = static_cast<const WeaponStationData*>(s);
                    expectFound(w->modelNodeName, w->modelNodeIndex);
                    expectFound(w->launchRailNodeName, w->launchRailNodeIndex);
                    break;
                }
                case kSystemArresterHook: {
                    auto* h = static_cast<const ArresterHookData*>(s);
                    expectFound(h->modelNodeName, h->modelNodeIndex);
                    break;
                }
                case kSystemLight: {
                    auto* l = static_cast<const LightData*>(s);
                    expectFound(l->lightNodeName, l->lightNodeIndex);
                    break;
                }
                case kSystemPilotCockpit:
                case kSystemGunnerStation: {
                    auto* p = static_cast<const PilotSeatData*>(s);
                    expectFound(p->canopyNodeName, p->canopyNodeIndex);
                    EXPECT_EQ(p->pilotHeadNodeIndex, list.pilotHeadNode()) << "the default figure's head";
                    break;
                }
                case kSystemControlSurface: {
                    auto* f = static_cast<const ControlSurfaceData*>(s);
                    expectFound(f->modelNodeName, f->modelNodeIndex);
                    break;
                }
                default: break;
                }
            }
        EXPECT_GE(named, 8) << "three pylons, two rails, the hook, two lights";
        const bool allMoving = (type->components.record(3)->componentFlags & kComponentMovingSurface) != 0;
        EXPECT_EQ(allMoving, std::string(name) == "Wren") << "the tail moves whole";
    }
}

// The sample Wren, whose whole tailplane is its elevator, at the flight models where the tail meets the
// air (1 and 2), in the sample island's air (the real environment module): with the stick held back its
// tail turns to the elevator's full travel within the control rate, and the aircraft pitches nose up
// at a rate it does not reach with the stick left alone, nor with its nose thrusters alone.
TEST_F(CockpitPictureTest, TheWrensWholeTailplaneFollowsTheHeldStick) {
    aircraftModuleType().unload();
    ASSERT_EQ(core.load("Skyweather"), 1);
    auto* env = core.acquire<EnvInterface>("ENV");
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    ASSERT_EQ(aircraftModuleType().load(), 1);
    for (int model : {1, 2}) {
        SCOPED_TRACE(model);
        float tailAt[2] = {}, pitchRate[2] = {};
        for (int held = 0; held < 2; ++held) {
            makePlayer(1500.0, 150.0f, 0.0f, "Wren");
            aircraftModule().options.flightModel = model;
            auto* tail = static_cast<AircraftComponent*>(swift->component(3));
            auto* elevator = static_cast<ControlSurfaceSystem*>(tail->getSystem(0));
            ASSERT_EQ(elevator->getSystemType(), kSystemControlSurface);
            for (int i = 0; i < 50; ++i) {
                swift->flight().controls[0] = held ? -1.0f : 0.0f;
                swift->update(0.02f);
            }
            tailAt[held] = elevator->getDeflection();
            pitchRate[held] = swift->body.angularVelocity.x;
            swift->destroyObject();
            swift = nullptr;
        }
        EXPECT_LT(tailAt[1], tailAt[0] - 5.0f * kDeg) << "the whole tail turns";
        // About 0.14 rad/s more after a second; the nose thrusters' 500 N alone give under 0.01.
        EXPECT_GT(pitchRate[1], pitchRate[0] + 0.1f) << "nose up";
    }
    aircraftModuleType().unload();
    env->envUnloadEnvironmentData();
    core.release("ENV", env);
    EXPECT_EQ(core.unload("Skyweather"), 1);
    ASSERT_EQ(aircraftModuleType().load(), 1);
}

}  // namespace
