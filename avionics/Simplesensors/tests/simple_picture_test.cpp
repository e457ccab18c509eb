// The two pictures of the simplified radar: the scope's strobes, sweep and lock lines, cursor and
// range gate, the green texture, and the icon display's placement and draw.
#include <algorithm>
#include <cmath>
#include <string>

#include "avionics/Simplesensors/tests/simple_rig.h"

namespace simpletest {
namespace {

std::string withoutSweep() {
    std::string file = kScopeFile;
    file.replace(file.find("SweepIntensity=0.25"), 19, "SweepIntensity=0");
    return file;
}

using SimplePictureTest = SimpleTest;

// A hostile aircraft ahead at half the range paints its strobe a quarter down the picture, whatever
// the heading; its shadow rows get half the strobe; a friendly one paints nothing.
TEST_F(SimplePictureTest, StrobesLieAheadAndHostileOnly) {
    load(withoutSweep());
    for (float heading : {0.0f, kPi / 2.0f, -2.5f}) {
        SCOPED_TRACE(heading);
        objects.clear();
        obj.objects.clear();
        attachOwner(heading);
        objectAt(kAircraftGroup, 1, heading, 20000.0f);
        objectAt(kAircraftGroup, 2, heading + kPi / 2.0f, 20000.0f, 1);  // friendly, to the right
        radar.avnHandleCommand(24);
        radar.avnHandleCommand(24);  // off and on: a clean picture
        step(1, 0.01f);
        for (int x = 30; x <= 34; ++x) {
            EXPECT_FLOAT_EQ(pixel(x, 16), 0.5f) << x;
            EXPECT_FLOAT_EQ(pixel(x, 15), 0.25f) << x;
            EXPECT_FLOAT_EQ(pixel(x, 17), 0.25f) << x;
        }
        EXPECT_EQ(pixel(29, 16), 0.0f);
        EXPECT_EQ(pixel(35, 16), 0.0f);
        EXPECT_EQ(pixel(48, 32), 0.0f);  // where the friendly one lies
    }
    radar.avnReleaseAvionics();
}

TEST_F(SimplePictureTest, AStrobeOutsideTheRowsIsNotPaintedButDetected) {
    load(withoutSweep());
    attachOwner();
    objectAt(kAircraftGroup, 1, kPi, 39900.0f);  // row 63, the bottom border
    step(1, 0.01f);
    for (int x = 0; x < 64; ++x) EXPECT_EQ(pixel(x, 62), 0.0f) << x;
    EXPECT_EQ(msn.events.size(), 1u);
    radar.avnReleaseAvionics();
}

TEST_F(SimplePictureTest, TheSweepRunsFromTheEdgeToTheCentre) {
    load(kScopeFile);
    attachOwner();
    radar.avnHandleCommand(33);
    step(1, 0.0f);  // angle 0: straight up
    for (int y = 1; y <= 32; ++y) EXPECT_GE(pixel(32, y), 0.25f) << y;
    EXPECT_EQ(pixel(32, 0), 0.0f);
    radar.avnHandleCommand(24);
    radar.avnHandleCommand(24);
    step(1, kPi / 2.0f);  // a quarter turn: to the right edge, clipped at column 62
    for (int x = 33; x <= 62; ++x) EXPECT_GE(pixel(x, 32), 0.25f) << x;
    EXPECT_EQ(pixel(63, 32), 0.0f);
    EXPECT_EQ(pixel(32, 10), 0.0f);
    radar.avnReleaseAvionics();
}

TEST_F(SimplePictureTest, ALockDrawsItsLineAndTheRangeGate) {
    load(withoutSweep());
    attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 20000.0f);
    radar.avnHandleCommand(29);
    radar.avnHandleCommand(31);
    radar.avnHandleCommand(24);
    radar.avnHandleCommand(24);
    radar.avnHandleCommand(29);
    radar.avnHandleCommand(31);
    step(1, 0.0f);
    EXPECT_EQ(radar.targetColumn(), 32);
    EXPECT_EQ(radar.targetRow(), 16);
    // Gate: 0.5 x (1 - |dy| / 3) x (1 - |dx| / 5) over the strobe and its shadow; lock line down column 32.
    EXPECT_NEAR(pixel(34, 16), 0.5f + 0.5f * 0.6f, 1e-5f);
    EXPECT_NEAR(pixel(36, 16), 0.5f * 0.2f, 1e-5f);
    EXPECT_NEAR(pixel(36, 18), 0.5f * (1.0f / 3.0f) * 0.2f, 1e-5f);
    EXPECT_EQ(pixel(37, 16), 0.0f);
    EXPECT_EQ(pixel(36, 19), 0.0f);
    EXPECT_EQ(pixel(32, 25), 0.0f);  // no sweep, and the lock line's intensity is the sweep's (0)
    radar.avnReleaseAvionics();
}

// The cursor moves toward the target pixel; at its goal with a speed or a step of 0 it stays there
// (moving it would divide 0 by 0).
TEST_F(SimplePictureTest, TheCursorMovesAndAtItsGoalStays) {
    struct Case {
        const char* speed;
        float dt;
    };
    for (const Case& c : {Case{"AcquisitionSymbolSpeed=0", 0.1f}, Case{"AcquisitionSymbolSpeed=1", 0.0f},
                          Case{"AcquisitionSymbolSpeed=0", 0.0f}}) {
        SCOPED_TRACE(c.speed);
        std::string file = kScopeFile;
        file.replace(file.find("AcquisitionSymbolSpeed=1"), 24, c.speed);
        load(file);
        attachOwner();
        step(3, c.dt);
        EXPECT_EQ(radar.cursorX(), 9.0f);
        EXPECT_EQ(radar.cursorY(), 13.5f);
        objects.clear();
        obj.objects.clear();
    }
    load(kScopeFile);
    attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 20000.0f);
    radar.avnHandleCommand(29);
    step(1, 0.1f);  // 6.4 px along the longer side toward (32, 16)
    EXPECT_NEAR(radar.cursorX(), 9.0f + 6.4f, 1e-4f);
    EXPECT_NEAR(radar.cursorY(), 13.5f + 2.5f * 6.4f / 23.0f, 1e-4f);
    step(10, 0.1f);
    EXPECT_EQ(radar.cursorX(), 32.0f);
    EXPECT_EQ(radar.cursorY(), 16.0f);
    radar.avnReleaseAvionics();
}

TEST_F(SimplePictureTest, TheDrawWritesGreenBytes) {
    load(withoutSweep());
    attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 20000.0f);
    step(1, 0.01f);
    radar.mutablePicture()[20 * 64 + 5] = 7.0f;
    radar.mutablePicture()[0 * 64 + 5] = 1.0f;  // the border row stays dark
    radar.avnDrawRadarDisplay();
    const std::vector<uint8_t>& bytes = gfx.texturePixels[radar.scopeTexture()];
    ASSERT_EQ(bytes.size(), 64u * 64u * 3u);
    const auto at = [&](int x, int y, int channel) { return bytes[(y * 64 + x) * 3 + channel]; };
    EXPECT_EQ(at(32, 16, 1), 127);
    EXPECT_EQ(at(32, 15, 1), 63);
    EXPECT_EQ(at(5, 20, 1), 255);
    EXPECT_EQ(at(5, 0, 1), 0);
    EXPECT_EQ(at(32, 16, 0), 0);
    EXPECT_EQ(at(32, 16, 2), 0);
    radar.avnReleaseAvionics();
}

TEST(SimpleIconPlace, DistanceAndBearingOnTheDisplay) {
    struct Case {
        double dx, dy;
        float heading, x, y;
    };
    const Case cases[] = {
        {0.0, 4000.0, 0.0f, 0.0f, 0.5f},        // 4 km: half way to the 1.0 ring
        {0.0, 10000.0, 0.0f, 0.0f, 0.8f},       // beyond: held at 0.8
        {3000.0, 0.0, 0.0f, 0.375f, 0.0f},      // to the right
        {4000.0, 0.0, kPi / 2.0f, 0.0f, 0.5f},  // heading east, east is ahead
        {0.0, -2000.0, kPi, 0.0f, 0.25f},       // heading south, south is ahead
        {0.5, 0.0, 0.0f, 0.00003125f, 0.0f},    // nearer than 1 m: the offset is not normalised
        {0.0, 0.0, 0.3f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float x = 0.0f, y = 0.0f;
        SimpleIconDisplay::iconPlace(c.dx, c.dy, c.heading, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-5f) << c.dx << " " << c.dy;
        EXPECT_NEAR(y, c.y, 1e-5f) << c.dx << " " << c.dy;
    }
}

TEST_F(SimplePictureTest, TheIconDisplayDrawsAircraftByRelation) {
    gfx.textureWidth = 100;
    gfx.textureHeight = 60;
    load("[TextureData]\r\nRadarTexture=Scope.bmp\r\n[RadarDisplay]\r\nFriendlyIcon=F.bmp\r\nEnemyIcon=E."
         "bmp\r\n"
         "FriendlyGroundIcon=FG.bmp\r\nEnemyGroundIcon=EG.bmp\r\nTargetIconSize=0.1\r\n");
    attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 4000.0f, 0);
    objectAt(kAircraftGroup, 2, 0.0f, 2000.0f, 1);
    objectAt(kGroundGroup, 0, 0.0f, 1000.0f, 0);
    EXPECT_EQ(gfx.callsOf("gfxCreateRenderTarget"),
              std::vector<std::string>{"gfxCreateRenderTarget 128 64 24"});
    const auto id = [&](const char* name) {
        return std::find(gfx.textures.begin(), gfx.textures.end(), name) - gfx.textures.begin();
    };
    step(1, 0.1f);
    gfx.calls.clear();
    radar.avnDrawRadarDisplay();
    const std::vector<std::string> sprites = gfx.callsOf("gfxSetPrimitiveTexture");
    EXPECT_EQ(sprites,
              (std::vector<std::string>{"gfxSetPrimitiveTexture " + std::to_string(id("Scope.bmp")) + " 0",
                                        "gfxSetPrimitiveTexture " + std::to_string(id("E.bmp")) + " 0",
                                        "gfxSetPrimitiveTexture " + std::to_string(id("F.bmp")) + " 0"}));
    EXPECT_GE(radar.icons().icon(kEnemyGroundIcon), 0);  // loaded, never drawn
    EXPECT_EQ(gfx.count("gfxClearBackground"), 1);
    radar.avnReleaseAvionics();
}

}  // namespace
}  // namespace simpletest
