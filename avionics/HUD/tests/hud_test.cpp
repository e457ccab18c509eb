// The head-up display on the recording doubles: the data file (display sections in a row, unknown
// kinds, the three-screen boxes), the markers (the world origin, CIRCLE and its cone, an object
// behind the camera, a cone that does not load), the radar display opening and closing, the status
// lines and info boxes (HUDDisplay 1 and 2, Targeting 2, ranges at 10 nm and none, headings, the
// waypoint number and a player without a next waypoint), figures that show as zero drawn without a
// minus sign, the tint, the overlay pass, missing texts, foreign patterns and values out of the name
// tables, and the call list of one frame.
#include <cmath>
#include <string>
#include <vector>

#include "avionics/HUD/hud_common.h"
#include "avionics/HUD/tests/hud_rig.h"
#include "testing/null_model_object.h"

namespace hudtest {
namespace {

// The rig's usual data file with a test's displays (and other sections) after it.
std::string hudFile(const std::string& more = "", const std::string& info = "") {
    return "[Font]\r\nTextFontName=Arial\r\nTextSize=12\r\n[InfoDisplay]\r\n" + info +
           "BackgroundImage=HudBox.tga\r\nHorizontalBorder=0.01\r\nVerticalBorder=0.005\r\nDisplayWidth=0."
           "3\r\n"
           "BottomLeftPosition=0.02,0.98\r\nBottomRightPosition=0.98,0.98\r\nTextFile=HudText.str\r\n"
           "EnemyTargetColor=1,0,0\r\nFriendlyTargetColor=0,1,0\r\nUnknownTargetColor=1,1,0\r\n"
           "NormalColor=0,1,0.5\r\nWarningColor1=1,0.5,0\r\nWarningColor2=1,0,0,0.8\r\nAGLAltStart=300\r\n"
           "AGLAltWarning=100\r\n" +
           more;
}

const char* kCone = "[Display001]\r\nDisplayType=DIRECTOR\r\nObjectType=%s\r\nBoxType=%s\r\nBoxSize=5\r\n"
                    "ConeSize=20\r\nBoxColor=1,0,0\r\nConeModelName=Cone\r\n";

std::string director(const char* objectType, const char* boxType) {
    char text[512];
    std::snprintf(text, sizeof text, kCone, objectType, boxType);
    return text;
}

// A cone instance that keeps where it was queued.
class QueuedCone final : public testkit::NullModelObject {
public:
    int modelQueueAt(const float pos[3], const float m[9]) override {
        ++queuedAt;
        for (int i = 0; i < 3; ++i) position[i] = pos[i];
        for (int i = 0; i < 9; ++i) orientation[i] = m[i];
        return 1;
    }
    int queuedAt = 0;
    float position[3] = {};
    float orientation[9] = {};
};

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l == text) return true;
    return false;
}

TEST_F(HudTest, DisplaySectionsAreReadInARowAndUnknownKindsAreSkipped) {
    // Display004 without 003: only the first two.
    start(hudFile("[Display001]\r\nDisplayType=DIRECTOR\r\nObjectType=PLAYER\r\n"
                  "[Display002]\r\nDisplayType=radar\r\nPosX=0.7\r\n"
                  "[Display004]\r\nDisplayType=DIRECTOR\r\n")
              .c_str());
    ASSERT_EQ(hud.displayCount(), 2);
    EXPECT_NE(dynamic_cast<HudDirectorDisplay*>(hud.display(0)), nullptr);
    EXPECT_NE(dynamic_cast<HudRadarDisplay*>(hud.display(1)), nullptr);
    hud.hudReleaseHUD();
    EXPECT_EQ(hud.displayCount(), 0);

    // An unknown or missing type skips its section; unknown object and box names read as none and
    // SQUARE.
    hud.hudInitHUD("Hud.ini");
    core.dir.write("Other.ini",
                   hudFile("[Display001]\r\nDisplayType=GAUGE\r\n[Display002]\r\nObjectType=PLAYER\r\n"
                           "[Display003]\r\nDisplayType=DIRECTOR\r\nObjectType=BOGEY\r\nBoxType=STAR\r\n"));
    hud.hudInitHUD("Other.ini");
    ASSERT_EQ(hud.displayCount(), 1);
    auto* d = dynamic_cast<HudDirectorDisplay*>(hud.display(0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectType(), -1);
    EXPECT_EQ(d->boxType(), kHudBoxSquare);
    player();
    draw();
    EXPECT_EQ(gfx.count("gfxDrawRectangle") + gfx.count("gfxDrawLine"), 0)
        << "an unknown object marks nothing";
}

TEST_F(HudTest, AMissingDataFileLeavesEveryDefault) {
    options("Targeting=2\r\nHUDDisplay=1\r\n");
    start(nullptr);
    EXPECT_EQ(hud.displayCount(), 0);
    EXPECT_EQ(hud.textFile(), nullptr);
    EXPECT_EQ(hud.lineHeight(), 0.0f);
    EXPECT_EQ(hud.targeting(), 2) << "the options are read all the same";
    EXPECT_EQ(hud.hudDisplayOption(), 1);
    testkit::OrderedObject& p = player();
    p.floatValues[3] = 100.0f;
    draw();
    EXPECT_TRUE(texts().size() == 1 && texts()[0] == "Lead") << "only the player's name: no text file";
    hud.hudDrawOverlay();
}

TEST_F(HudTest, MissileTargetMarksTheWorldOrigin) {
    camera.position[1] = -1000.0;  // the origin 1 km ahead: the middle of the screen
    start(hudFile("[Display001]\r\nDisplayType=DIRECTOR\r\nObjectType=MISSILE_TARGET\r\nBoxSize=5\r\n"
                  "BoxColor=0,1,0\r\n")
              .c_str());
    player();
    draw();
    EXPECT_EQ(gfx.callsOf("gfxDrawRectangle"),
              std::vector<std::string>{"gfxDrawRectangle 315,245 325,235 0,1,0,1"});
}

TEST_F(HudTest, ThreeScreensMoveTheBoxesIntoTheMiddleThirdButNotTheRadarPicture) {
    camera.params.tripleWide = 1;
    avn.radarTexture = 7;
    avn.radarMode = kRadarSearch;
    start(hudFile("[Display001]\r\nDisplayType=RADAR\r\nPosX=0.5\r\nPosY=0.6\r\nWidth=0.2\r\nHeight=0.25\r\n"
                  "Alpha=0.8\r\nInitTime=0\r\n",
                  "BottomLeftPosition=0.0,0.9\r\n")
              .c_str());
    EXPECT_EQ(hud.threeScreen(), 1);
    EXPECT_NEAR(hud.bottomLeft()[0], 0.333333f, 1e-6f);
    EXPECT_NEAR(hud.bottomLeft()[1], 0.9f, 1e-6f);
    EXPECT_NEAR(hud.bottomRight()[0], (0.98f - 0.3f + 1.0f) * 0.333333f, 1e-6f);
    EXPECT_NEAR(hud.displayWidth(), 0.1f, 1e-6f);
    EXPECT_NEAR(hud.horizontalBorder(), 0.01f * 0.333333f, 1e-7f);
    player();
    draw();
    EXPECT_EQ(gfx.callsOf("gfxDrawImageAlphaRel"),
              std::vector<std::string>{"gfxDrawImageAlphaRel 0.5 0.6 0.2 0.25 7 0.8 1"});
}

TEST_F(HudTest, TheRadarPictureOpensAndClosesOverItsInitTime) {
    struct Case {
        const char* initTime;
        std::vector<float> opening;  // sizes drawn in the frames after the radar comes on (0: none)
        std::vector<float> closing;  // after it goes off
    };
    const Case cases[] = {
        {"2", {0.5f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.0f}},
        {"0.5", {1.0f, 1.0f}, {0.0f, 0.0f}},
        {"0", {1.0f}, {0.0f}},  // opens and closes at once
        {"-3", {1.0f}, {0.0f}},
        {"4", {0.25f, 0.5f, 0.75f, 1.0f}, {0.75f, 0.5f, 0.25f, 0.0f}},
    };
    avn.radarTexture = 3;
    start(hudFile().c_str());
    player();
    for (const Case& c : cases) {
        core.dir.write("Radar.ini", hudFile("[Display001]\r\nDisplayType=RADAR\r\nPosX=0.1\r\nPosY=0.2\r\n"
                                            "Width=0.4\r\nHeight=0.2\r\nAlpha=1\r\nInitTime=" +
                                            std::string(c.initTime) + "\r\n"));
        hud.hudInitHUD("Radar.ini");
        auto sizes = [&](const std::vector<float>& expected, int mode) {
            avn.radarMode = mode;
            for (float size : expected) {
                draw();
                const std::vector<std::string> images = gfx.callsOf("gfxDrawImageAlphaRel");
                if (size == 0.0f) {
                    EXPECT_TRUE(images.empty()) << c.initTime;
                    continue;
                }
                ASSERT_EQ(images.size(), 1u) << c.initTime;
                float x, y, w, h;
                ASSERT_EQ(std::sscanf(images[0].c_str(), "gfxDrawImageAlphaRel %f %f %f %f", &x, &y, &w, &h),
                          4);
                EXPECT_NEAR(w, 0.4f * size, 1e-5f) << c.initTime;
                EXPECT_NEAR(h, 0.2f * size, 1e-5f) << c.initTime;
                EXPECT_NEAR(x, 0.1f + (0.4f - w) / 2.0f, 1e-5f) << "about its centre";
                EXPECT_NEAR(y, 0.2f + (0.2f - h) / 2.0f, 1e-5f);
            }
        };
        sizes(c.opening, kRadarSearch);
        sizes(c.closing, kRadarOff);
    }
    // Frames in which another object is viewed do not count.
    avn.radarMode = kRadarSearch;
    vmg.views[0].camera.focusObject = objectHandleMake(0, 5);
    draw();
    EXPECT_TRUE(gfx.callsOf("gfxDrawImageAlphaRel").empty());
}

TEST_F(HudTest, ARadarDisplayWithoutAvionicsStaysEmpty) {
    start(hudFile("[Display001]\r\nDisplayType=RADAR\r\nPosX=0.1\r\nWidth=0.4\r\nHeight=0.2\r\n").c_str(),
          false);
    auto* radar = dynamic_cast<HudRadarDisplay*>(hud.display(0));
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->texture(), -1);
    player();
    draw();
    EXPECT_TRUE(gfx.callsOf("gfxDrawImageAlphaRel").empty());
}

TEST_F(HudTest, ACircleMarksNothingOnTheScreenButItsConePointsAtAnObjectOffIt) {
    QueuedCone cone;
    gfx.modelNames = {"Cone"};
    gfx.models = {&cone};
    gfx.instances = {&cone};
    start(hudFile(director("TARGET_ENEMY", "CIRCLE")).c_str());
    testkit::OrderedObject& p = player();
    testkit::OrderedObject& enemy = object(1, DVec3{0.0, 3000.0, 0.0});
    p.targetId = enemy.getObjectID();
    hud.hudSetViewPosition(camera.position);
    draw();
    EXPECT_EQ(gfx.count("gfxDrawLine") + gfx.count("gfxDrawRectangle"), 0) << "on the screen: no box";
    EXPECT_EQ(cone.queuedAt, 0);

    // 3 km east: off the right edge; the cone sits 20 pixels inside it at depth 1, pointing east.
    enemy.position = DVec3{3000.0, 100.0, 0.0};
    enemy.targetPosition = enemy.position;
    draw();
    ASSERT_EQ(cone.queuedAt, 1);
    EXPECT_NEAR(cone.position[0], (619.0f - 320.0f) / 320.0f, 1e-4f);
    EXPECT_NEAR(cone.position[1], 1.0f, 1e-6f);
    const float length = std::sqrt(3000.0f * 3000.0f + 100.0f * 100.0f);
    EXPECT_NEAR(cone.orientation[3], 3000.0f / length, 1e-5f) << "forward toward the object";
    EXPECT_NEAR(cone.orientation[4], 100.0f / length, 1e-5f);
    EXPECT_NEAR(cone.orientation[0], 100.0f / length, 1e-5f) << "right = (d.y, -d.x, 0)";
    EXPECT_NEAR(cone.orientation[8], 1.0f, 1e-5f) << "up = right x forward";

    // Straight behind the camera: the projection is not divided there, so the object is sent to the
    // edge in its direction (the bottom) rather than boxed in the middle of the screen.
    enemy.position = DVec3{0.0, -3000.0, 0.0};
    enemy.targetPosition = enemy.position;
    draw();
    EXPECT_EQ(cone.queuedAt, 2);
    EXPECT_NEAR(cone.position[2], -(459.0f - 240.0f) / 320.0f, 1e-4f);
    hud.hudReleaseHUD();
    EXPECT_EQ(gfx.count("gfxDeleteModelInstance"), 1);
    EXPECT_EQ(gfx.count("gfxUnloadModel"), 1);
}

TEST_F(HudTest, AConeThatDoesNotLoadGetsNoInstance) {
    start(hudFile(director("TARGET_ENEMY", "SQUARE")).c_str());  // no model named Cone
    auto* d = dynamic_cast<HudDirectorDisplay*>(hud.display(0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->coneModel(), -1);
    EXPECT_EQ(gfx.count("gfxCreateModelInstance"), 0);
    testkit::OrderedObject& p = player();
    testkit::OrderedObject& enemy = object(1, DVec3{3000.0, 100.0, 0.0});
    p.targetId = enemy.getObjectID();
    draw();  // off the screen without a cone: nothing
    EXPECT_EQ(gfx.count("gfxDrawRectangle"), 0);
    hud.hudReleaseHUD();
    EXPECT_EQ(gfx.count("gfxUnloadModel"), 0);
}

TEST_F(HudTest, BoxShapesMarkTheTarget) {
    struct Case {
        const char* box;
        std::vector<std::string> calls;
    };
    // The target 1 km ahead and 100 m up: (320, 208); s = 5 pixels.
    const Case cases[] = {
        {"SQUARE", {"gfxDrawRectangle 315,213 325,203 1,0,0,1"}},
        {"DIAMOND",
         {"gfxDrawLine 312,208 320,215 1,0,0,1", "gfxDrawLine 320,215 327,208 1,0,0,1",
          "gfxDrawLine 327,208 320,200 1,0,0,1", "gfxDrawLine 320,200 312,208 1,0,0,1"}},
        {"TRIANGLE",
         {"gfxDrawLine 313,208 320,197 1,0,0,1", "gfxDrawLine 320,197 326,208 1,0,0,1",
          "gfxDrawLine 326,208 313,208 1,0,0,1"}},
    };
    for (const Case& c : cases) {
        start(hudFile(director("TARGET_ENEMY", c.box)).c_str());
        testkit::OrderedObject& p = player();
        testkit::OrderedObject& enemy = object(1, DVec3{0.0, 1000.0, 100.0});
        p.targetId = enemy.getObjectID();
        draw();
        std::vector<std::string> marks = gfx.callsOf("gfxDrawLine");
        for (const std::string& r : gfx.callsOf("gfxDrawRectangle")) marks.push_back(r);
        EXPECT_EQ(marks, c.calls) << c.box;
        hud.moduleExit();
        started = false;
        objects.clear();
    }
}

TEST_F(HudTest, StatusLinesFollowHudDisplay) {
    struct Case {
        int option;
        std::vector<std::string> status;
        bool targetBox;
        bool displays;
    };
    const Case cases[] = {
        {0,
         {"Mission accomplished", "Waypoint 3: 1.1 nm", "Time x4", "Gear down", "Master arm", "Flares out",
          "Jammer on"},
         true,
         true},
        {1, {"Time x4", "Gear down"}, true, true},
        {2, {"Time x4", "Gear down"}, false, false},
    };
    camera.position[1] = -1000.0;  // the world origin, which the display marks, lies ahead
    for (const Case& c : cases) {
        options("HUDDisplay=" + std::to_string(c.option) + "\r\n");
        start(hudFile("[Display001]\r\nDisplayType=DIRECTOR\r\nObjectType=MISSILE_TARGET\r\nBoxSize=5\r\n")
                  .c_str());
        msn.missionState = 1;
        flt.compression = 4.0f;
        testkit::OrderedObject& p = player();
        p.properties = {{30, 1}, {31, 1}, {32, 1}, {34, 1}};
        p.hasWaypoint = true;
        p.waypoint = DVec3{1500.0, 1500.0, 500.0};
        p.waypointIndex = 2;
        testkit::OrderedObject& enemy = object(1, DVec3{0.0, 5000.0, 0.0});
        enemy.typeFullName = "Raider";
        p.targetId = enemy.getObjectID();
        hud.hudSetViewPosition(camera.position);
        draw();
        const std::vector<std::string> lines = texts();
        EXPECT_EQ(statusTexts(), c.status) << "HUDDisplay " << c.option;
        EXPECT_TRUE(contains(lines, "Lead")) << "the player's box stays";
        EXPECT_EQ(contains(lines, "Raider"), c.targetBox) << "HUDDisplay " << c.option;
        EXPECT_EQ(gfx.count("gfxDrawRectangle"), c.displays ? 1 : 0) << "HUDDisplay " << c.option;
        hud.moduleExit();
        started = false;
        objects.clear();
    }
}

TEST_F(HudTest, TheWaypointLineAndMarkerShowTheNextWaypointOrNothing) {
    start(hudFile().c_str());
    testkit::OrderedObject& p = player();
    p.hasWaypoint = true;
    p.waypoint = DVec3{0.0, 1852.0, 0.0};  // straight ahead, 1 nm
    p.waypointIndex = 0;
    draw();
    EXPECT_TRUE(contains(texts(), "Waypoint 1: 1.0 nm")) << "the index + 1";
    EXPECT_EQ(screenTexts(),
              (std::vector<std::string>{"gfxDrawText 1 320 241 0 65", "gfxDrawText 1.0 nm 320 240 0 1"}));

    // Kinds 4, 5 and 9 of the current waypoint hide the marker but not the line.
    p.waypointKind = 5;
    draw();
    EXPECT_TRUE(contains(texts(), "Waypoint 1: 1.0 nm"));
    EXPECT_TRUE(screenTexts().empty());

    // Behind the camera the marker is not on the screen.
    p.waypointKind = 0;
    p.waypoint = DVec3{0.0, -1852.0, 0.0};
    draw();
    EXPECT_TRUE(screenTexts().empty());

    // Orders without a next waypoint: no line and no marker, never a stale position.
    p.hasWaypoint = false;
    draw();
    for (const std::string& line : texts()) EXPECT_EQ(line.rfind("Waypoint", 0), std::string::npos) << line;
    EXPECT_TRUE(screenTexts().empty());

    // Instant action shows no waypoints and no mission state.
    mission.header.missionKind = 0;
    msn.missionState = 1;
    p.hasWaypoint = true;
    hud.hudInitHUD("Hud.ini");
    draw();
    EXPECT_FALSE(contains(texts(), "Waypoint 1: 1.0 nm"));
    EXPECT_FALSE(contains(texts(), "Mission accomplished"));
}

TEST_F(HudTest, RangesHeadingsAndFiguresOfTheBoxes) {
    start(hudFile().c_str());
    testkit::OrderedObject& p = player();
    p.floatValues = {{0, 1000.0f}, {1, 900.0f}, {3, 100.0f}, {4, 0.9f}, {11, 0.45f}};
    testkit::OrderedObject& enemy = object(1, DVec3{0.0, 0.0, 0.0});
    enemy.typeFullName = "Raider";
    p.targetId = enemy.getObjectID();
    // Exactly 10 nm away uses text 12; a shade less, text 11.
    double tenMiles = 10.0 / 0.0005399;
    while (tenMiles * 0.0005399 < 10.0) tenMiles = std::nextafter(tenMiles, 1e9);
    struct Range {
        double y;
        const char* line;
    };
    const Range ranges[] = {
        {tenMiles, "Range 10 nm"}, {9.99 / 0.0005399, "Range 10.0 nm"}, {1852.0, "Range 1.0 nm"}};
    for (const Range& r : ranges) {
        enemy.position = DVec3{0.0, r.y, 0.0};  // the sensor position is the motion state's
        draw();
        EXPECT_TRUE(contains(texts(), r.line)) << r.line;
        EXPECT_EQ(hud.targetRange(), r.y);
    }
    // Without a range (the viewed target box of another object): text 13.
    vmg.views[0].camera.focusObject = enemy.getObjectID();
    draw();
    EXPECT_EQ(hud.targetRange(), -1.0);
    vmg.views[0].camera.focusObject = kPlayerId;

    struct Heading {
        float radians;
        const char* line;
    };
    const Heading headings[] = {{-0.5f, "Heading 331.35"}, {7.0f, "Heading 41.07"}, {0.0f, "Heading 0.00"}};
    for (const Heading& h : headings) {
        p.heading = h.radians;
        draw();
        EXPECT_TRUE(contains(texts(), h.line)) << h.line;
    }
    // The player's figures: 100 m/s in knots, the altitude (above the AGL start), the throttle in
    // percent (not the value 11 beside it).
    EXPECT_TRUE(contains(texts(), "Speed 194 kt"));
    EXPECT_TRUE(contains(texts(), "Alt 3281 ft"));
    EXPECT_TRUE(contains(texts(), "Throttle 90%"));
    // Low: the height above the ground with text 17, in the warning colours; value 19 adds text 18.
    p.floatValues[1] = 50.0f;
    p.properties[19] = 1;
    draw();
    EXPECT_TRUE(contains(texts(), "Alt 164 ft LOW"));
    EXPECT_TRUE(contains(texts(), "Throttle 90% AB"));
    EXPECT_TRUE(contains(gfx.callsOf("gfxSetTextColor"), "gfxSetTextColor 1,0,0,0.8")) << "WarningColor2";
    p.floatValues[1] = 200.0f;
    draw();
    EXPECT_TRUE(contains(gfx.callsOf("gfxSetTextColor"), "gfxSetTextColor 1,0.5,0,1")) << "WarningColor1";
    // A value that is not finite leaves its line empty.
    p.targetId = kNoObject;
    p.heading = NAN;
    p.floatValues[3] = INFINITY;
    draw();
    for (const std::string& line : texts()) {
        EXPECT_EQ(line.rfind("Heading", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("Speed", 0), std::string::npos) << line;
    }
}

// A figure a shade below zero (the airspeed of an aircraft at rest on the runway) shows as 0 in every
// line the display draws: the boxes, the status lines and the debug lines. A figure below zero that
// does not show as zero keeps its sign, and so does a hyphen in a name.
TEST_F(HudTest, AFigureThatShowsAsZeroHasNoMinusSign) {
    start(hudFile("[Debug]\r\nDisplayDebug=TRUE\r\n").c_str());
    testkit::OrderedObject& p = player();
    p.name = "F-0";
    p.forwardSpeed = -0.004f;
    p.floatValues = {{0, -0.1f},   {1, 1000.0f}, {2, -0.001f}, {3, -0.0001f}, {4, -0.001f},
                     {12, -1e-5f}, {14, -0.3f},  {15, -1.0f},  {17, -0.001f}};
    vmg.views[static_cast<size_t>(vmg.current)].camera.position[0] = -0.4;
    draw();
    const std::vector<std::string> lines = texts();
    // The player's box (-0.0001 m/s, -0.1 m, -0.1 per cent), the camera's position (-0.4 m) and the
    // viewed aircraft's debug lines; the g and the weight are below zero, not zero.
    const char* const shown[] = {"F-0",
                                 "Speed 0 kt",
                                 "Alt 0 ft",
                                 "Throttle 0%",
                                 "Cam Pos: <0,0,0>",
                                 "Speed: 0.0 KIAS, 0.0 KTAS (M 0.00)",
                                 "Alpha: 0.00 deg",
                                 "G-loading: -0.30 g",
                                 "Weight: -2.2 lb",
                                 "Fuel Weight: 0.0 lb"};
    for (const char* line : shown) EXPECT_TRUE(contains(lines, line)) << line;

    // The table of figures as they stand and as they are drawn.
    const struct {
        const char* line;
        const char* drawn;
    } cases[] = {{"-0", "0"},
                 {"-0.00 g", "0.00 g"},
                 {"HDG -000", "HDG 000"},
                 {"<-0.000, -0.000>", "<0.000, 0.000>"},
                 {"-0.0e+00", "0.0e+00"},
                 {"-0.01 -10 -1.0", "-0.01 -10 -1.0"},
                 {"Target: -1", "Target: -1"},
                 {"F-0 A.-0 x-0", "F-0 A.-0 x-0"},
                 {"RNG --- -", "RNG --- -"},
                 {"", ""}};
    for (const auto& c : cases) {
        std::string line = c.line;
        hudcommon::unsignZeros(line.data());
        EXPECT_EQ(std::string(line.c_str()), c.drawn) << c.line;
    }
}

TEST_F(HudTest, TargetingTwoKnowsATargetOnlyOnceItCameClose) {
    options("Targeting=2\r\n");
    start(hudFile().c_str());
    testkit::OrderedObject& p = player();
    testkit::OrderedObject& bandit = object(1, DVec3{0.0, 8000.0, 0.0});
    bandit.typeFullName = "Raider";
    bandit.closeVisibleDistance = 5000.0f;
    p.targetId = bandit.getObjectID();
    draw();
    EXPECT_FALSE(hud.targetKnown());
    EXPECT_TRUE(contains(texts(), "Unknown")) << "the unknown-target box";
    EXPECT_TRUE(contains(texts(), "Range --")) << "text 13 for its range";
    EXPECT_FALSE(contains(texts(), "Raider"));
    // It comes within its visibility distance: its own box and range.
    bandit.position = DVec3{0.0, 3704.0, 0.0};
    draw();
    EXPECT_TRUE(hud.targetKnown());
    EXPECT_TRUE(contains(texts(), "Raider"));
    EXPECT_TRUE(contains(texts(), "Range 2.0 nm"));
    // Away again: still known, with its range.
    bandit.position = DVec3{0.0, 9260.0, 0.0};
    draw();
    EXPECT_TRUE(contains(texts(), "Raider"));
    EXPECT_TRUE(contains(texts(), "Range 5.0 nm"));
    // Another target far away: unknown again.
    testkit::OrderedObject& other = object(2, DVec3{0.0, 9000.0, 0.0});
    other.typeFullName = "Raider";
    other.closeVisibleDistance = 5000.0f;
    p.targetId = other.getObjectID();
    draw();
    EXPECT_FALSE(hud.targetKnown());
    EXPECT_TRUE(contains(texts(), "Unknown"));
    // No target: the last target is forgotten.
    p.targetId = kNoObject;
    draw();
    EXPECT_EQ(hud.lastTarget(), kNoObject);
}

TEST_F(HudTest, BoxesOfFriendsEnemiesGroundTargetsAndRemotePlayers) {
    start(hudFile().c_str(), true, true);
    testkit::OrderedObject& p = player();
    p.properties[37] = 1;
    // The enemy target of the mission: text 16 above its type name, in the enemy colour.
    testkit::OrderedObject& enemy = object(1, DVec3{0.0, 3704.0, 0.0});
    enemy.typeFullName = "Raider";
    enemy.name = "Raider 1";
    enemy.floatValues[1] = 1000.0f;  // above the AGL start: its altitude, plain
    p.targetId = enemy.getObjectID();
    draw();
    std::vector<std::string> lines = texts();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{"TARGET", "Raider", "Speed 0 kt", "Alt 0 ft", "Heading 0.00",
                                        "Range 2.0 nm"}));
    EXPECT_TRUE(contains(gfx.callsOf("gfxSetTextColor"), "gfxSetTextColor 1,0,0,1"));
    // Six lines over the bottom-right corner: the background from 0.98 - 6 x 0.035 up, 0.3 wide,
    // its right edge at the corner's x.
    EXPECT_TRUE(contains(gfx.callsOf("gfxDrawImageRel"), "gfxDrawImageRel 0.68 0.77 0.3 0.21 0 1"));

    // A friendly warship seen from outside: its own name, the ground lines.
    testkit::OrderedObject& ship = object(2, DVec3{0.0, 2000.0, 0.0}, "GROUND");
    ship.name = "Harbour guard";
    ship.typeFullName = "Cutter";
    ship.properties[0] = 15;
    ship.forwardSpeed = 10.0f;
    msn.relationsToPlayer[ship.getObjectID()] = 1;
    p.targetId = kNoObject;
    vmg.views[0].camera.focusObject = ship.getObjectID();
    draw();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Harbour guard", "Speed 19 kt", "Heading 0.00"}));

    // A remote player's aircraft: its player's name and colour.
    testkit::OrderedObject& remote = object(3, DVec3{0.0, 1000.0, 0.0}, "AIR+REMOTEOBJECT");
    remote.typeFullName = "Raider";
    PlayerRecord record{};
    std::snprintf(record.block.name, sizeof record.block.name, "%s", "Maverick");
    record.block.red = 255;
    record.block.green = 0;
    record.block.blue = 255;
    record.objectId = kNoObject;
    record.localObjectId = remote.getObjectID();
    net.players.push_back(record);
    vmg.views[0].camera.focusObject = remote.getObjectID();
    draw();
    EXPECT_TRUE(contains(texts(), "Maverick"));
    EXPECT_TRUE(contains(gfx.callsOf("gfxSetTextColor"), "gfxSetTextColor 1,0,1,1"));
}

TEST_F(HudTest, TheGroundTargetOfThePlayersOrdersHasItsBox) {
    start(
        hudFile("[Display001]\r\nDisplayType=DIRECTOR\r\nObjectType=TARGET_ENEMY\r\nBoxSize=5\r\n").c_str());
    testkit::OrderedObject& p = player();
    p.answers = {{61, 1}, {60, 0x40000003}};
    msn.targets[0x40000003].position[1] = 1852.0;
    msn.targetNames[0x40000003] = "Bridge";
    draw();
    EXPECT_TRUE(hud.waypointTarget());
    EXPECT_TRUE(contains(texts(), "Bridge"));
    EXPECT_TRUE(contains(texts(), "Range 1.0 nm"));
    EXPECT_EQ(gfx.count("gfxDrawRectangle"), 1) << "the enemy marker shows the waypoint target";
}

TEST_F(HudTest, TintsForBlackOutAndRedOutAreClearedOnceOutsideTheCockpit) {
    start(hudFile().c_str());
    testkit::OrderedObject& p = player();
    vmg.views[0].insideView = 1;
    struct Case {
        float value;
        const char* call;  // null: no tint set
    };
    const Case cases[] = {{1.7f, "gfxSetScreenFadeColor 0,0,0,1"},
                          {-0.3f, "gfxSetScreenFadeColor 1,0,0,0.3"},
                          {0.4f, "gfxSetScreenFadeColor 0,0,0,0.4"},
                          {0.0f, nullptr},
                          {NAN, nullptr}};
    for (const Case& c : cases) {
        p.floatValues[18] = c.value;
        draw();
        const std::vector<std::string> tints = gfx.callsOf("gfxSetScreenFadeColor");
        if (c.call == nullptr)
            EXPECT_TRUE(tints.empty()) << c.value;
        else
            EXPECT_EQ(tints, std::vector<std::string>{c.call}) << c.value;
    }
    EXPECT_TRUE(hud.screenFlash());
    vmg.views[0].insideView = 0;
    draw();
    EXPECT_EQ(gfx.callsOf("gfxSetScreenFadeColor"),
              std::vector<std::string>{"gfxSetScreenFadeColor 1,1,1,0"});
    draw();
    EXPECT_TRUE(gfx.callsOf("gfxSetScreenFadeColor").empty()) << "cleared once";
}

TEST_F(HudTest, TheOverlayPassDrawsStatusLinesInWhiteAndThePlayersBoxWithoutTheWaypoint) {
    start(hudFile().c_str());
    msn.missionState = 2;
    testkit::OrderedObject& p = player();
    p.hasWaypoint = true;
    p.waypoint = DVec3{0.0, 1852.0, 0.0};
    vmg.views[0].insideView = 1;
    p.floatValues[18] = 0.5f;
    draw();  // a tint is set
    gfx.calls.clear();
    hud.hudDrawOverlay();
    EXPECT_EQ(gfx.callsOf("gfxSetTextColor").front(), "gfxSetTextColor 1,1,1,1");
    EXPECT_EQ(texts().front(), "Mission failed");
    for (const std::string& line : texts()) EXPECT_EQ(line.rfind("Waypoint", 0), std::string::npos) << line;
    EXPECT_TRUE(screenTexts().empty()) << "no waypoint marker";
    EXPECT_TRUE(contains(texts(), "Lead"));
    EXPECT_EQ(gfx.callsOf("gfxSetScreenFadeColor"),
              std::vector<std::string>{"gfxSetScreenFadeColor 1,1,1,0"});
}

TEST_F(HudTest, MissingTextsForeignPatternsAndValuesBeyondTheNameTables) {
    // A table without the higher indices, and a speed text that asks for a string.
    std::vector<StrTableEntry> entries;
    for (int i = 0; i <= 9; ++i)
        entries.push_back({"Hud" + std::to_string(i), kHudTexts[static_cast<size_t>(i)]});
    entries[8].text = "Speed %s";
    ASSERT_TRUE(strTableWriteFile(core.dir.file("Short.str").c_str(), entries));
    start(hudFile("[Debug]\r\nDisplayDebug=TRUE\r\n", "TextFile=Short.str\r\n").c_str());
    testkit::OrderedObject& p = player();
    p.answers[58] = 60;  // an action number beyond the table
    flt.compression = 2.0f;
    draw();
    const std::vector<std::string> lines = texts();
    EXPECT_TRUE(contains(lines, "Speed %s")) << "shown as it stands";
    EXPECT_TRUE(contains(lines, "Time x2"));
    EXPECT_TRUE(contains(lines, "AI Action: 60, Target: -1"));
    EXPECT_TRUE(contains(lines, "Aircraft on Runway: FALSE"));
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("Heading", 0), std::string::npos) << "no text 10";
    EXPECT_TRUE(contains(lines, "Cam Pos: <0,0,0>"));
    EXPECT_TRUE(contains(lines, "FPS: Graphics 60.0, Game 30.0"));
}

TEST_F(HudTest, TheCallsOfOneFrame) {
    start(hudFile("[Display001]\r\nDisplayType=DIRECTOR\r\nObjectType=TARGET_ENEMY\r\nBoxType=SQUARE\r\n"
                  "BoxSize=5\r\nBoxColor=1,0,0\r\n")
              .c_str());
    testkit::OrderedObject& p = player();
    testkit::OrderedObject& enemy = object(1, DVec3{0.0, 1852.0, 0.0});
    enemy.typeFullName = "Raider";
    p.targetId = enemy.getObjectID();
    msn.missionState = 1;
    draw();
    const std::vector<std::string> expected = {
        "gfxSelectFont 0",
        "gfxSetTextColor 0,1,0.5,1",
        "gfxBeginText",
        "gfxDrawTextRel Mission accomplished 0.5 0.01 0 1",
        "gfxEndText",
        // the player's box: background, normal colour, name, speed, altitude, heading, throttle
        "gfxDrawImageRel 0.02 0.805 0.3 0.175 0 1",
        "gfxSetTextColor 0,1,0.5,1",
        "gfxBeginText",
        "gfxDrawTextRel Lead 0.03 0.81 0 0",
        "gfxDrawTextRel Speed 0 kt 0.03 0.845 0 0",
        "gfxSetTextColor 1,0,0,0.8",
        "gfxDrawTextRel Alt 0 ft LOW 0.03 0.88 0 0",
        "gfxSetTextColor 0,1,0.5,1",
        "gfxDrawTextRel Heading 0.00 0.03 0.915 0 0",
        "gfxDrawTextRel Throttle 0% 0.03 0.95 0 0",
        "gfxEndText",
        // the target's box
        "gfxDrawImageRel 0.68 0.805 0.3 0.175 0 1",
        "gfxSetTextColor 1,0,0,1",
        "gfxBeginText",
        "gfxDrawTextRel Raider 0.69 0.81 0 0",
        "gfxDrawTextRel Speed 0 kt 0.69 0.845 0 0",
        "gfxDrawTextRel Alt 0 ft LOW 0.69 0.88 0 0",  // the warning colours are the player box's alone
        "gfxDrawTextRel Heading 0.00 0.69 0.915 0 0",
        "gfxDrawTextRel Range 1.0 nm 0.69 0.95 0 0",
        "gfxEndText",
        // the marker
        "gfxDrawRectangle 315,245 325,235 1,0,0,1",
    };
    EXPECT_EQ(gfx.calls, expected);
}

TEST_F(HudTest, TheDamageStateBeyondItsTableIsPrintedAsANumber) {
    // An aircraft whose damage part answers a state the table does not name.
    class Damaged final : public GameObject,
                          public testkit::IdleOrderPart,
                          public testkit::StoredMotion,
                          public testkit::TableInfo,
                          public DamagePart {
    public:
        Damaged() { active_ = 1; }
        int getInterface(int32_t kind, void** out) override {
            switch (kind) {
            case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); return 1;
            case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
            case kInterfaceAIOrder: *out = static_cast<AIOrderPart*>(this); return 1;
            case kInterfaceDamage: *out = static_cast<DamagePart*>(this); return 1;
            default: return GameObject::getInterface(kind, out);
            }
        }
        int getDamageState() override { return state; }
        void setDamageState(int) override {}
        void markRemoved() override {}
        void applyHit(const double*, const double*, float, ObjectHandle, int) override {}
        void applyBlast(const double*, float, float, ObjectHandle, int, int) override {}
        int isInvulnerable() override { return 0; }
        void setInvulnerable(int) override {}
        int state = 0;
    };
    start(hudFile("[Debug]\r\nDisplayDebug=TRUE\r\n").c_str());
    player();
    Damaged damaged;
    damaged.setObjectFlags(obj.objGetStatusFlags("AIR"));
    obj.add(objectHandleMake(0, 4), &damaged);
    vmg.views[0].camera.focusObject = damaged.getObjectID();
    const struct {
        int state;
        const char* line;
    } cases[] = {{0, "Damage Status: NONE"},
                 {5, "Damage Status: REMOVED"},
                 {6, "Damage Status: 6"},
                 {-1, "Damage Status: -1"}};
    for (const auto& c : cases) {
        damaged.state = c.state;
        draw();
        EXPECT_TRUE(contains(texts(), c.line)) << c.line;
    }
    EXPECT_TRUE(contains(texts(), "AI Action: LEVEL_FLIGHT, Target: -1"));
    obj.add(objectHandleMake(0, 4), nullptr);
}

}  // namespace
}  // namespace hudtest
