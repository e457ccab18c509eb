// The radar texture drawn by the real graphics engine (Rendercore.so on its headless device) and
// shown on the screen for a golden picture: three contacts painted by the search, then a track with
// its range-gate strobe and the overlay symbols over the sample scope; and a scene drawn in two
// passes, whose camera and picture stay the same when the radar draws between the passes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "host/core/interface_manager.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"
#include "testing/recording_msg.h"
#include "testing/recording_msn.h"
#include "testing/recording_snd.h"
#include "testing/recording_wld.h"
#include "testing/terrain_double.h"

namespace {

// Radians in one degree. Bearings and poses are written in degrees times this factor, since
// std::sin, std::cos and the angle functions take radians.
constexpr float kDegree = 0.017453292f;
// Width and height of the square screen in pixels. The radar picture is stretched over it, so the
// golden pictures and the pixel positions sampled by the tests depend on this size.
constexpr int kScreen = 256;
// The aircraft's place in metres: x to the east, y to the north, z up. It stands mid-way across
// the 100 km terrain and 20 km from its southern edge, so contacts up to 20 km away still lie over
// the terrain.
const DVec3 kOwner{50000.0, 20000.0, 1000.0};

// The doubles stand in for every interface but the graphics one. SetUp brings up the engine, then
// the doubles, then the radar; TearDown takes the radar down first, because it still uses the
// engine and the doubles while it releases its things.
class RadarGolden : public ::testing::Test {
protected:
    void SetUp() override {
        core.install(std::string(AIRHOST_GAME_DIR) + "/Rendercore.so");
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        const DeviceSettings s = testkit::headlessDeviceSettings(kScreen, kScreen);
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
        // The images go into the directory that also holds the data file. copy_file throws when
        // the source is missing or the destination exists, so this relies on a fresh directory for
        // each test.
        for (const char* image :
             {"RadarScope.tga", "RadarHorizonBar.tga", "RadarAimDot.tga", "RadarSteering.tga",
              "RadarRateCircle.tga", "RadarLaunchCircle.tga", "RadarMap.tga", "RwrScope.tga",
              "RwrAirSearch.tga", "RwrAirTrack.tga", "RwrAirLock.tga", "RwrGroundSearch.tga",
              "RwrGroundTrack.tga", "RwrGroundLock.tga"})
            std::filesystem::copy_file(std::string(AIRHOST_GAME_DIR) + "/" + image, core.dir.file(image));
        // The flags are registered before any aircraft is made, because aircraft() asks for the
        // bits of AIR by name.
        for (const char* name : {"AIR", "DETECTED"}) obj.objRegisterStatusFlag(name);
        // These numbers are the group part of the object handles: aircraft() makes handles with 0
        // and groundAt() with 1. They have to be changed together.
        obj.groups["AircraftGroup"] = 0;
        obj.groups["LandfixtureGroup"] = 1;
        InterfaceManager& im = core.im();
        // The cast hands over the address of the interface part of the double, which need not be
        // the address of the double itself.
        im.imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr);
        im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
        im.imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
        im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        im.imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr);
        im.imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
        // The module and the radar start last, once every interface they may look up is
        // registered.
        avionicsModuleStart(true);
        radar.start();
    }
    void TearDown() override {
        // Members are destroyed in reverse order of declaration, so the aircraft go before the
        // radar. Letting go of the owner here keeps the radar from holding a pointer to a dead
        // object.
        radar.avnSetOwnerObject(nullptr);
        radar.avnReleaseAvionics();
        radar.stop();
        avionicsModuleStop();
        // A failed assertion in SetUp returns early but TearDown still runs, so the engine may
        // never have been acquired.
        if (gfx != nullptr) {
            // No camera is current any more when the scene camera is released. That camera exists
            // just in the test that creates one, hence the null check.
            gfx->gfxSetCamera(nullptr);
            if (camera != nullptr) gfx->gfxReleaseCamera(&camera);
            gfx->gfxShutdown();
            core.release("GFX", gfx);
        }
        for (const char* code : {"TER", "MSN", "OBJ", "WLD", "MSG", "SND"})
            core.im().imUnregisterInterface(code);
        // The unload comes last: the code behind gfx lives in this module, so no call through the
        // pointer may follow.
        EXPECT_EQ(core.unload("Rendercore"), 1);
    }

    // Makes a level aircraft facing north: the rows of the orientation are right, forward and up,
    // so the unit matrix points forward along y. The object double gets the address of the
    // element, not a copy, so later changes through the returned reference are seen by the radar.
    testkit::OrderedObject& aircraft(int index, const DVec3& p) {
        testkit::OrderedObject& o = objects.emplace_back();
        o.hasInfo = o.hasSensorTarget = true;
        o.position = p;
        o.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        o.setObjectFlags(obj.objGetStatusFlags("AIR"));
        o.floatValues[1] = static_cast<float>(p.z);
        obj.add(objectHandleMake(0, index), &o);
        return o;
    }

    // Bearings run clockwise from north, so the sine goes to x and the cosine to y. The distance
    // is level and the contact is 200 m higher than the owner: -20 degrees and 8000 m give about
    // (47264, 27518, 1200). The slant range is a little longer, about 8002.5 m.
    testkit::OrderedObject& at(int index, float bearing, float distance) {
        return aircraft(index, DVec3{kOwner.x + distance * std::sin(bearing),
                                     kOwner.y + distance * std::cos(bearing), kOwner.z + 200.0});
    }

    // The picture on the screen: whatever the test draws between the scene's begin and end.
    template <typename Draw>
    testkit::Picture frame(Draw draw) {
        const ColorRGB grey{0.25f, 0.25f, 0.3f};
        gfx->gfxSetBackgroundColor(&grey);
        // The checks here are EXPECT and not ASSERT, because the fatal form returns without a
        // value and this function returns a picture.
        EXPECT_EQ(gfx->gfxBeginScene(), 1);
        draw();
        gfx->gfxEndScene();
        gfx->gfxPresent();
        testkit::Picture shot;
        // Each call writes the same file name again and reads it back at once. The returned
        // picture is a value of its own, so two frames can be compared with each other.
        EXPECT_EQ(gfx->gfxTakeScreenShot("radar.bmp"), 1);
        EXPECT_TRUE(testkit::readGoldenPicture(core.dir.file("radar.bmp"), &shot));
        return shot;
    }

    testkit::CoreBringup core;
    testkit::FakeTerrain terrain{100000.0f, 100000.0f};
    testkit::RecordingMsn msn;
    testkit::FakeObj obj;
    testkit::RecordingWld wld;
    testkit::RecordingMsg msg;
    testkit::RecordingSnd snd;
    GfxInterface* gfx = nullptr;
    // Null except in the two-pass test, which creates it; TearDown releases it.
    CameraObject* camera = nullptr;
    RadarAvionics radar;
    // A deque, because adding at its end leaves references to the earlier elements valid. The
    // tests and the object double keep such references and pointers while more objects are added;
    // a vector could move them.
    std::deque<testkit::OrderedObject> objects;
};

TEST_F(RadarGolden, ThreeContactsARangeGateStrobeAndTheOverlays) {
    // The noise is 0 so that the picture is the same on every run. Range setting 2 makes the full
    // height 20 km, and the display limits 4 and 123 leave 119 steps across and up; the strobe
    // position computed at the end of the test uses these same numbers.
    core.dir.write(
        "Radar.ini",
        "[AvionicsData]\r\nAvailableModes=SEARCH,ACQUISITION,TRACK\r\nRangeSetting[1]=10\r\nRangeSetting[2]="
        "20\r\n"
        "RangeUnit=KM\r\nMaxAzimuthAngle=60\r\nMaxElevationAngle=60\r\nMinElevationAngle=-60\r\nMinReturn="
        "1\r\n"
        "ScanPattern[1].BarElevation[1]=1\r\nScanPattern[1].ScanRate=60\r\nScanPattern[1].ScanBeamAngle="
        "180\r\n"
        "ScanPattern[1].ScanArc=45\r\nSearchRangeSetting=2\r\nSearchTargetTime=30\r\nAcquisitionSymbolSpeed="
        "2\r\n"
        "TrackRangeSetting=1,2\r\n"
        "[TextureData]\r\nRadarTexture=RadarScope.tga\r\n"
        "[RadarDisplay]\r\nNoiseLevel=0\r\nFadeImageIntensity=0.35\r\nImageFadeTime=200\r\nTargetFadeTime="
        "200\r\n"
        "SweepIntensity=0.6\r\nStrobeIntensity=0.9\r\nElevationScale=30\r\nElevationStrobeSize=0.05\r\n"
        "TargetStrobeSize=0.08\r\nTargetShadowIntensity=0.5\r\nRangeStrobeWidth=0.12\r\nRangeStrobeHeight=0."
        "06\r\n"
        "RangeGateWidth=0.1\r\nRangeGateHeight=0.04\r\nRangeGateIntensity=0.5\r\nDisplayLimitLeft=4\r\n"
        "DisplayLimitRight=123\r\nDisplayLimitTop=4\r\nDisplayLimitBottom=123\r\n"
        "HorizonBarSize=0.3\r\nHorizonBarTexture=RadarHorizonBar.tga\r\nAimDotSize=0.04\r\n"
        "AimDotTexture=RadarAimDot.tga\r\nSteeringCircleSize=0.2\r\nSteeringCircleTexture=RadarSteering."
        "tga\r\n"
        "RangeRateCircleSize=0.12\r\nRangeRateCircleScale=300\r\nRangeRateCircleTexture=RadarRateCircle."
        "tga\r\n"
        "[RadarDisplaySEARCH]\r\nSymbol[01]=B_SWEEP\r\nSymbol[02]=TARGET_SYMBOL\r\n"
        "[RadarDisplayTRACK]\r\nSymbol[01]=ELEVATION_STROBE\r\nSymbol[02]=RANGE_GATE_STROBE\r\n"
        "Symbol[03]=RANGE_STROBE\r\nSymbol[04]=HORIZON_LINE\r\nSymbol[05]=AIM_DOT\r\nSymbol[06]=STEERING_"
        "CIRCLE\r\n"
        "Symbol[07]=RANGE_RATE_CIRCLE\r\n");
    radar.avnLoadAvionicsData("Radar.ini");
    ASSERT_GE(radar.avnGetRadarTexture(), 0);
    testkit::OrderedObject& owner = aircraft(0, kOwner);
    Matrix3 pose{};
    // Pitch and roll are both non-zero so that the horizon bar is neither centred nor level. With
    // the elevation scale of 30 degrees, a pitch of 4 degrees raises it by 0.0698 / 0.5236, about
    // 0.13 of half the picture.
    matFromAngles(pose, 0.0f, 4 * kDegree, 12 * kDegree);
    owner.orientation = pose;
    radar.avnSetOwnerObject(&owner);
    at(1, -20 * kDegree, 8000.0f);
    testkit::OrderedObject& target = at(2, 5 * kDegree, 12000.0f);
    // The target moves east and toward the owner. Along the line of sight at 5 degrees it closes
    // at about 200 x 0.996 - 150 x 0.087 = 186 m/s, which at the scale of 300 turns the range-rate
    // circle by about 112 degrees.
    target.velocity = Vec3{150.0f, -200.0f, 0.0f};
    at(3, 25 * kDegree, 16000.0f);
    for (int i = 0; i < 40; ++i) radar.avnUpdate(0.05f);  // the sweep crosses the three twice
    ASSERT_EQ(radar.contactCount(), 3);
    // Steps the selection on until it rests on the wanted aircraft, compared by object ID since
    // the slot order is not assumed. The slot count bounds the loop, so it ends even if the
    // aircraft is never selected.
    for (int i = 0; i < kRadarContactSlots; ++i) {
        radar.avnHandleCommand(kAvionicsNextTarget);
        if (radar.contact(radar.selectedContact()).objectId == target.getObjectID()) break;
    }
    wld.lineOfSight = 0;  // a refreshed contact sends the cursor after it again
    // At most 60 steps, 3 s of radar time, for the cursor to reach the contact; the bound keeps a
    // cursor that never arrives from hanging the test.
    for (int i = 0; i < 60 && !radar.cursorOnContact(); ++i) radar.avnUpdate(0.05f);
    // The line of sight is given back before the lock command, so that the tracking steps can see
    // the target.
    wld.lineOfSight = 1;
    radar.avnHandleCommand(kAvionicsLockSelected);
    for (int i = 0; i < 4; ++i) radar.avnUpdate(0.05f);
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarTrack);

    const int texture = radar.avnGetRadarTexture();
    // The radar draws into its own texture first and then returns to the screen. The screen is
    // cleared after that and the finished texture stretched over it, so the picture shows this
    // frame's radar drawing.
    const testkit::Picture shot = frame([&] {
        radar.avnDrawRadarDisplay();
        gfx->gfxClearBackground();
        gfx->gfxDrawImage(0, 0, kScreen, kScreen, texture, 0);
    });
    // Fatal on purpose: the pixel positions sampled further down assume this size.
    ASSERT_EQ(shot.width, kScreen);
    // getenv gives null when the variable is not set.
    testkit::expectGoldenPicture(shot, std::string(AIRHOST_AVIONICS_GOLDEN_DIR) + "/radar_track.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    // The range-gate strobe at the target's column and row is bright green on the dark scope.
    const int column = 4 + static_cast<int>(119.0f * (radar.sweepAzimuth() + 45 * kDegree) / (90 * kDegree));
    // Range grows upward from row 123, with 20 km at row 4. The target at about 12 km is 119 x 0.6
    // = 71 rows up, cut to a whole number, which gives row 52.
    const int row = 123 - static_cast<int>(119.0f * radar.targetRange() / 20000.0f);
    // The picture is 128 cells wide and the screen 256 pixels, so column and row are doubled: row
    // 52 is sampled at screen row 104.
    const uint32_t strobe = shot.at(column * 2, row * 2);
    EXPECT_GT((strobe >> 8) & 0xFF, 0x80u) << "green at " << column << "," << row;
    // Green has to exceed red as well, since a white or grey pixel would pass the brightness check
    // alone.
    EXPECT_GT((strobe >> 8) & 0xFF, (strobe >> 16) & 0xFF);
}

// Renders the same two quads with and without a radar draw between them. Any camera, render target
// or primitive state the radar left changed would move, recolour or lose the second quad.
TEST_F(RadarGolden, ARadarDrawBetweenTwoPassesLeavesTheScenesCameraAndPicture) {
    core.dir.write("Radar.ini",
                   "[AvionicsData]\r\nAvailableModes=SEARCH\r\nRangeSetting[1]=10\r\nRangeUnit=KM\r\n"
                   "ScanPattern[1].ScanRate=60\r\nScanPattern[1].ScanArc=45\r\nSearchRangeSetting=1\r\n"
                   "[TextureData]\r\nRadarTexture=RadarScope.tga\r\n[RadarDisplay]\r\nNoiseLevel=0\r\n"
                   "HorizonBarSize=0.3\r\nHorizonBarTexture=RadarHorizonBar.tga\r\n"
                   "[RadarDisplaySEARCH]\r\nSymbol[01]=B_SWEEP\r\nSymbol[02]=HORIZON_LINE\r\n");
    radar.avnLoadAvionicsData("Radar.ini");
    radar.avnSetOwnerObject(&aircraft(0, kOwner));
    // One step of the sweep, so that the radar has a picture to draw between the passes.
    radar.avnUpdate(0.05f);

    camera = gfx->gfxCreateCamera(kCameraPerspective);
    ASSERT_NE(camera, nullptr);
    CameraParams* p = nullptr;
    // The camera hands out a pointer to its own parameters, so the assignments that follow set it
    // up directly. They are made before it becomes the current camera.
    camera->cameraGetParams(&p);
    ASSERT_NE(p, nullptr);
    // The right and bottom edges are inclusive: 255 for a screen of 256 pixels.
    p->viewportRight = p->viewportBottom = kScreen - 1;
    // With 60 degrees and a square picture, the view reaches 20 x tan 30 = 11.5 m to each side at
    // the quads' distance of 20 m.
    p->fieldOfView = 60.0f;
    p->aspect = 1.0f;
    p->nearDistance = 1.0f;
    p->farDistance = 1000.0f;
    gfx->gfxSetCamera(camera);
    // A pass: a coloured quad 20 m ahead at the side, in world space around the camera.
    auto pass = [&](float side, const ColorRGBA& color) {
        // The pass sets the view up again but does not choose a camera, so it draws with whichever
        // one is current. That is what makes the second pass show whether the radar gave the
        // camera back.
        gfx->gfxSetupView();
        gfx->gfxSetPrimitiveTransformed(1);
        gfx->gfxSetPrimitiveMaterial(nullptr);
        gfx->gfxBeginPrimitives(kPrimitiveBatchTriangles);
        PrimitiveVertex quad[4]{};
        const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        // The corners run clockwise from the upper left, 3 m from the middle. The quads at -4 and
        // 4 therefore cover -7 to -1 and 1 to 7 m: both fit in the view and neither touches the
        // other.
        for (int k = 0; k < 4; ++k) {
            quad[k].position[0] = side + 3.0f * corners[k][0];
            quad[k].position[1] = 20.0f;
            quad[k].position[2] = 3.0f * corners[k][1];
            quad[k].color = color;
        }
        gfx->gfxAddQuads(1, quad);
        gfx->gfxEndPrimitives();
        // Each pass finishes its own rendering here, so the red quad is handed over before the
        // radar changes the render target.
        gfx->gfxRenderMeshes();
    };
    const ColorRGBA red{0.9f, 0.2f, 0.1f, 1.0f}, blue{0.1f, 0.3f, 0.9f, 1.0f};
    auto scene = [&](bool radarBetween) {
        return frame([&] {
            gfx->gfxClearBackground();
            pass(-4.0f, red);
            if (radarBetween) {
                radar.avnDrawRadarDisplay();
                // The same camera object is expected back, not just one with equal settings.
                EXPECT_EQ(gfx->gfxGetCamera(), camera) << "the scene's camera is current again";
            }
            pass(4.0f, blue);
        });
    };
    const testkit::Picture plain = scene(false);
    const testkit::Picture drawn = scene(true);
    // Not a single pixel may differ; the frame without the radar is the reference, so no golden
    // file is needed.
    EXPECT_EQ(testkit::countDifferentPixels(plain, drawn, 0), 0u);
    // Keeps two equally empty frames from passing. The red quad spans about columns 50 to 117 and
    // rows 95 to 161, so column 88 in the middle row lies inside it, while (5, 5) is background.
    EXPECT_NE(plain.at(kScreen / 2 - 40, kScreen / 2), plain.at(5, 5)) << "the red quad is there";
}

// A ground unit of LandfixtureGroup on the ground at a bearing and distance from the owner.
testkit::OrderedObject& groundAt(std::deque<testkit::OrderedObject>& objects, testkit::FakeObj& obj,
                                 int index, float bearing, float distance) {
    // Unlike aircraft(), this gives the unit neither the AIR flag nor object information, and puts
    // it at height 0. The index has to differ from that of other ground units, not from those of
    // aircraft, because the handle also carries the group.
    testkit::OrderedObject& o = objects.emplace_back();
    o.hasSensorTarget = true;
    o.position = DVec3{kOwner.x + distance * std::sin(bearing), kOwner.y + distance * std::cos(bearing), 0.0};
    o.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    obj.add(objectHandleMake(1, index), &o);
    return o;
}

// The warning receiver with an air search, a ground track and a ground lock symbol, the aircraft
// heading 30 degrees: the symbols stand at their bearings turned by the heading.
TEST_F(RadarGolden, TheWarningReceiverShowsThreeThreatsTurnedByTheHeading) {
    core.dir.write("Radar.ini",
                   "[AvionicsData]\r\nAvailableModes=SEARCH\r\nRangeSetting[1]=10\r\nRangeUnit=KM\r\n"
                   "SearchRangeSetting=1\r\n[TextureData]\r\nRWRTexture=RwrScope.tga\r\n"
                   "[RWR]\r\nAirSearchTexture=RwrAirSearch.tga\r\nAirTrackTexture=RwrAirTrack.tga\r\n"
                   "AirLockTexture=RwrAirLock.tga\r\nGroundSearchTexture=RwrGroundSearch.tga\r\n"
                   "GroundTrackTexture=RwrGroundTrack.tga\r\nGroundLockTexture=RwrGroundLock.tga\r\n"
                   "SearchPosition=0.75\r\nTrackPosition=0.55\r\nLockPosition=0.35\r\nSearchSize=0.12\r\n"
                   "TrackSize=0.14\r\nLockSize=0.16\r\n");
    radar.avnLoadAvionicsData("Radar.ini");
    ASSERT_GE(radar.avnGetRWRTexture(), 0);
    testkit::OrderedObject& owner = aircraft(0, kOwner);
    const float h = 30 * kDegree;
    // The rows are right, forward and up: at a heading of 30 degrees forward is (0.5, 0.866), the
    // same direction at() gives for that bearing. Each symbol stands at bearing minus heading: 30
    // - 30 = 0, 120 - 30 = 90 and 255 - 30 = 225 degrees.
    owner.orientation = Matrix3{{std::cos(h), -std::sin(h), 0}, {std::sin(h), std::cos(h), 0}, {0, 0, 1}};
    radar.avnSetOwnerObject(&owner);
    testkit::OrderedObject& search = at(1, 30 * kDegree, 20000.0f);  // dead ahead
    // State 1 is the search, 2 the track and 3 the lock. The searching aircraft names no tracked
    // object, while the track and the lock both name the owner, which is what aims them at this
    // aircraft.
    search.trackState = 1;
    search.radarSignal = 1.0f;
    testkit::OrderedObject& track = groundAt(objects, obj, 0, 120 * kDegree, 15000.0f);  // to the right
    track.trackState = 2;
    track.trackedObject = owner.getObjectID();
    testkit::OrderedObject& lock = groundAt(objects, obj, 1, 255 * kDegree, 9000.0f);  // behind left
    lock.trackState = 3;
    lock.trackedObject = owner.getObjectID();
    // One step after all three threats are set up, so that the receiver has them before the draw.
    radar.avnUpdate(0.05f);
    const int texture = radar.avnGetRWRTexture();
    const testkit::Picture shot = frame([&] {
        // The same draw call also fills the warning receiver's texture, which is the one shown
        // here instead of the radar's.
        radar.avnDrawRadarDisplay();
        gfx->gfxClearBackground();
        gfx->gfxDrawImage(0, 0, kScreen, kScreen, texture, 0);
    });
    EXPECT_EQ(radar.avnUpdateRWRWarning(), 2);
    testkit::expectGoldenPicture(shot, std::string(AIRHOST_AVIONICS_GOLDEN_DIR) + "/rwr_threats.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

// The ground map (range-azimuth, no noise) of a fixture terrain from a fixed pose: the sea dark to
// the west, the coast and a ridge bright, a target footprint, three returns of a convoy.
TEST_F(RadarGolden, TheGroundMapOfACoastARidgeAndAConvoy) {
    // West of x = 47000, 3 km from the owner, lies the sea at -5 m. East of it the land starts at
    // 20 m and climbs 1 m in 100. The ridge is a bell curve across y = 28000, 8 km ahead: straight
    // in front of the owner its top is 20 + 30 + 600 = 650 m.
    terrain.height = [](double x, double y) {
        if (x < 47000.0) return -5.0f;
        const double ridge = std::exp(-std::pow((y - 28000.0) / 900.0, 2.0));
        return static_cast<float>(20.0 + 0.01 * (x - 47000.0) + 600.0 * ridge);
    };
    // The water has to end at the same x as the sea in the height function, or the coast would not
    // match the terrain.
    terrain.water = [](double x, double) { return x < 47000.0 ? 1 : 0; };
    terrain.segmentStep = 20.0;
    // Target 5 covers a square of 800 m around (52000, 24000), about 4.5 km from the owner at a
    // bearing of 27 degrees, inside the scanned arc. Everywhere else the answer is -1, for no
    // target.
    msn.targetUnder = [](const double* p) {
        return std::fabs(p[0] - 52000.0) < 400.0 && std::fabs(p[1] - 24000.0) < 400.0 ? 5 : -1;
    };
    // The 12 km range holds the whole ridge: at the edge of the 45 degree arc it is 8000 / cos 45
    // = 11.3 km away. The start mode puts the radar into the ground map without a command.
    core.dir.write(
        "Radar.ini",
        "[AvionicsData]\r\nAvailableModes=GROUND_MAP\r\nStartMode=GROUND_MAP\r\nRangeSetting[1]=12\r\n"
        "RangeUnit=KM\r\nGroundMapRangeSetting=1\r\nMinElevationAngle=-60\r\nMaxElevationAngle=20\r\n"
        "ScanPattern[1].ScanRate=60\r\nScanPattern[1].ScanBeamAngle=4\r\nScanPattern[1].ScanArc=45\r\n"
        "GroundSearchStrength=400\r\nMinReturn=1\r\n[TextureData]\r\nRadarTexture=RadarScope.tga\r\n"
        "RadarAGTexture=RadarMap.tga\r\n[RadarDisplay]\r\nNoiseLevel=0\r\nMapBackgroundLevel=0.25\r\n"
        "MapHighlightLevel=0.8\r\nStrobeIntensity=0.9\r\n[RadarDisplayGROUND_MAP]\r\nPPI=FALSE\r\n");
    radar.avnLoadAvionicsData("Radar.ini");
    testkit::OrderedObject& owner = aircraft(0, DVec3{kOwner.x, kOwner.y, 2500.0});
    radar.avnSetOwnerObject(&owner);
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarGroundMap);
    // The convoy stands at 8, 12 and 16 degrees and at 6000, 6300 and 6600 m, apart in both
    // directions of the map so that three separate returns can show.
    for (int i = 0; i < 3; ++i) groundAt(objects, obj, i, (8 + 4 * i) * kDegree, 6000.0f + 300.0f * i);
    for (int i = 0; i < 40; ++i) radar.avnUpdate(0.05f);  // one sweep over the whole arc
    const int texture = radar.avnGetRadarTexture();
    const testkit::Picture shot = frame([&] {
        radar.avnDrawRadarDisplay();
        gfx->gfxClearBackground();
        gfx->gfxDrawImage(0, 0, kScreen, kScreen, texture, 0);
    });
    testkit::expectGoldenPicture(shot, std::string(AIRHOST_AVIONICS_GOLDEN_DIR) + "/ground_map.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

// The terrain-avoidance picture (PPI, no noise) flying at 1000 m toward a ridge that runs across the
// course 5 to 6 km ahead and rises to about 1200 m, higher to the east: what stands above the
// clearance plane 150 m below the aircraft shows bright, the valley before it and the ground behind
// it nothing. The sector's rows are ranges along each beam, so the straight ridge bows away from the
// aircraft toward the sector's edges.
TEST_F(RadarGolden, TheTerrainAvoidancePictureTowardARidge) {
    // The ridge top lies 5.5 km ahead at 200 + 1000 = 1200 m and gains 50 m for each kilometre
    // east. Straight ahead the ground exceeds the clearance plane of 850 m where the bell factor
    // is over 0.65, which is within about 328 m of the top: a band from roughly 5.17 to 5.83 km.
    terrain.height = [](double x, double y) {
        const double across = std::exp(-std::pow((y - kOwner.y - 5500.0) / 500.0, 2.0));
        return static_cast<float>(200.0 + (1000.0 + 0.05 * (x - kOwner.x)) * across);
    };
    terrain.segmentStep = 20.0;
    // The 10 km range keeps the bowed ridge in the picture up to the edges of the arc, where its
    // top is 5500 / cos 45 = 7.8 km along the beam.
    core.dir.write("Radar.ini",
                   "[AvionicsData]\r\nAvailableModes=TERRAIN_AVOIDANCE\r\nStartMode=TERRAIN_AVOIDANCE\r\n"
                   "RangeSetting[1]=10\r\nRangeUnit=KM\r\nTerrainAvoidanceRangeSetting=1\r\n"
                   "ClearanceDistance=150\r\nMaxElevationAngle=20\r\nMinElevationAngle=-20\r\n"
                   "ScanPattern[1].ScanRate=60\r\nScanPattern[1].ScanBeamAngle=4\r\n"
                   "ScanPattern[1].ScanArc=45\r\nGroundSearchStrength=400\r\n[TextureData]\r\n"
                   "RadarTexture=RadarScope.tga\r\nRadarAGTexture=RadarMap.tga\r\n[RadarDisplay]\r\n"
                   "NoiseLevel=0\r\nMapBackgroundLevel=0.25\r\nMapHighlightLevel=0.8\r\n"
                   "[RadarDisplayTERRAIN_AVOIDANCE]\r\nPPI=TRUE\r\nSymbol[01]=PPI_SECTOR\r\n");
    radar.avnLoadAvionicsData("Radar.ini");
    // The height of 1000 m less the clearance distance of 150 m in the data file gives the plane
    // at 850 m; changing either moves the bright band.
    testkit::OrderedObject& owner = aircraft(0, DVec3{kOwner.x, kOwner.y, 1000.0});
    radar.avnSetOwnerObject(&owner);
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarTerrainAvoidance);
    for (int i = 0; i < 40; ++i) radar.avnUpdate(0.05f);  // one sweep over the whole arc
    const int texture = radar.avnGetRadarTexture();
    const testkit::Picture shot = frame([&] {
        radar.avnDrawRadarDisplay();
        gfx->gfxClearBackground();
        gfx->gfxDrawImage(0, 0, kScreen, kScreen, texture, 0);
    });
    testkit::expectGoldenPicture(shot, std::string(AIRHOST_AVIONICS_GOLDEN_DIR) + "/terrain_avoidance.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

}  // namespace
