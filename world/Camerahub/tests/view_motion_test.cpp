// The views' motion through Camerahub.so, with numbers worked out by hand: turns that arrive
// together, the speed of a travelling camera, the field-of-view bounds, the limits narrowed by the
// graphics camera, the head tracker's hand-over, the shoulder camera's frame and its return to rest,
// the ejection, the orbit's distance bounds and turn, the fly-by passes, the tactical and target
// views, the tower, the free and moving cameras, and frame times that are no number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/os/library.h"
#include "world/Camerahub/tests/view_host.h"

namespace camerahub_test {
namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

const char* const kQueries =
    "[Aircraft]\nViewObjectGroupName=AircraftGroup\n[Enemy]\nViewObjectGroupName=AircraftGroup\n"
    "ViewObjectStatusFlag=ENEMY\n";

Matrix3 heading(float degrees) {
    Matrix3 m;
    matFromAngles(m, degrees * kDeg, 0.0f, 0.0f);
    return m;
}

// The player's aircraft at a place, facing a heading, moving at a velocity.
testkit::OrderedObject& player(ViewHost& host, const DVec3& at, float headingDegrees = 0.0f, Vec3 v = {}) {
    testkit::OrderedObject& p = host.aircraft(0);
    p.position = at;
    p.orientation = heading(headingDegrees);
    p.velocity = v;
    host.obj.playerObject = objectHandleMake(1, 0);
    return p;
}

// A 90 degree heading change and a 30 degree pitch change at 90 degrees a second each: the pitch's
// steps shrink to a third, and both end in the tenth frame of 0.1 s. An axis without a rate stays.
TEST(ViewMotion, AnglesArriveTogetherAndAnAxisWithoutARateStays) {
    for (const char* rates : {"90,90,90", "0,90,90"}) {
        ViewHost host;
        player(host, {0, 0, 0});
        const std::string turn =
            "FocusObjectOnly=TRUE\nSmoothAngleTransition=TRUE\nAngleRates=" + std::string(rates) + "\n";
        ASSERT_EQ(host.load(viewClass(1, "Cockpit", "FIXED_VIEW", "FocusObjectOnly=TRUE\n") +
                            viewClass(2, "Turn", "FIXED_VIEW", turn) + view(1, "Cockpit", "Cockpit") +
                            view(2, "Turn", "Turn", "AngleOffsets=30,90,0\n") + kQueries),
                  1);
        ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
        ASSERT_EQ(host.vmg->vmgSetView(1, 0), 1);  // continues from the cockpit's look ahead
        const bool pitchMoves = rates[0] != '0';
        host.frames(9, 0.1f);
        EXPECT_NEAR(host.degrees().x, pitchMoves ? 27.0f : 0.0f, 1e-3) << rates;
        EXPECT_NEAR(host.degrees().y, 81.0f, 1e-3) << rates;
        host.frames(1, 0.1f);
        EXPECT_NEAR(host.degrees().x, pitchMoves ? 30.0f : 0.0f, 1e-3) << rates;
        EXPECT_NEAR(host.degrees().y, 90.0f, 1e-3) << rates;
    }
}

// MinSpeed 100, MaxSpeed 400, Acceleration 100: an orbiting camera 9,900 m from its place (target
// speed 9,900, held to 400) starts at 100 m/s and reaches 400 m/s after 3 s; a cockpit camera, whose
// target speed stays MinSpeed, travels at 100 m/s throughout. Frames of 0.5 s.
TEST(ViewMotion, TheTravellingCameraSpeedsUpToItsLimit) {
    const std::string smooth =
        "SmoothPositionTransition=TRUE\nMinSpeed=100\nMaxSpeed=400\nAcceleration=100\n";
    const struct {
        const char* view;
        float steps[7];  // metres a frame
    } cases[] = {{"Chase", {75, 100, 125, 150, 175, 200, 200}}, {"Cockpit", {50, 50, 50, 50, 50, 50, 50}}};
    for (const auto& c : cases) {
        ViewHost host;
        player(host, {0, 10000, 0});
        ASSERT_EQ(
            host.load(
                viewClass(1, "Free", "FREE_VIEW") +
                viewClass(2, "Chase", "TRACKING_VIEW",
                          smooth + "ObjectDistance=100\nMinObjectDistance=50\nMaxObjectDistance=150\n") +
                viewClass(3, "Cockpit", "FIXED_VIEW", smooth + "FocusObjectOnly=TRUE\n") +
                view(1, "Free", "Free") + view(2, "Chase", "Chase") + view(3, "Cockpit", "Cockpit") +
                kQueries),
            1);
        ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);  // a free camera at the world's origin
        ASSERT_EQ(host.vmg->vmgSetView(host.view(c.view), 0), 1);
        double y = host.position().y;
        EXPECT_EQ(y, 0.0);
        for (float step : c.steps) {
            host.frames(1, 0.5f);
            EXPECT_NEAR(host.position().y - y, step, 1e-3) << c.view;
            EXPECT_NEAR(host.velocity().y, c.view[1] == 'h' ? step * 2.0f : 0.0f, 1e-2) << c.view;
            y = host.position().y;
        }
    }
}

// Zoom presses of 40 degrees: a target field of view of 5 is stored as MinFOV 15; without MinFOV and
// MaxFOV keys the bounds are 15 and 60 and FOV is 45.
TEST(ViewMotion, TheFieldOfViewStaysWithinItsBounds) {
    ViewHost host;
    player(host, {0, 0, 0});
    ASSERT_EQ(host.load(viewClass(1, "Zoom", "FIXED_VIEW",
                                  "FocusObjectOnly=TRUE\nStepZoom=TRUE\nZoomFOV=TRUE\nZoomScale=40\n"
                                  "ZoomControl=ZOOM_IN\nZoomOutControl=ZOOM_OUT\n") +
                        view(1, "Zoom", "Zoom") + kQueries),
              1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    EXPECT_FLOAT_EQ(host.vmg->vmgGetViewFOV(), 45.0f);
    const int32_t in = host.control("ZOOM_IN"), out = host.control("ZOOM_OUT");
    const struct {
        int32_t control;
        int presses;
        float fov;
    } steps[] = {{in, 1, 15.0f}, {out, 1, 55.0f}, {out, 3, 60.0f}, {in, 1, 20.0f}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.presses; ++i) host.vmg->vmgHandleControl(s.control);
        host.frames(1, 0.1f);
        EXPECT_FLOAT_EQ(host.vmg->vmgGetViewFOV(), s.fov);
    }
}

// Look limits of +-90 degrees heading and +-30 pitch, narrowed by half the graphics camera's field of
// view (60 degrees: 30) and, for the pitch, by that over the aspect (1.5: 20); an inside view's
// cockpit may give limits of its own first (heading up to 80).
TEST(ViewMotion, TheLimitsNarrowByTheCamerasFieldOfView) {
    const struct {
        bool cockpitLimits;
        float heading, pitch;
    } cases[] = {{false, 60.0f, 10.0f}, {true, 50.0f, 5.0f}};
    for (const auto& c : cases) {
        ViewHost host;
        testkit::OrderedObject& p = player(host, {0, 0, 0});
        p.hasViewPart = true;
        p.hasLimits = c.cockpitLimits;
        p.limits[0] = 80.0f * kDeg;   // heading maximum
        p.limits[1] = -80.0f * kDeg;  // heading minimum
        p.limits[2] = 25.0f * kDeg;   // pitch maximum
        p.limits[3] = -25.0f * kDeg;
        ASSERT_EQ(host.load(viewClass(1, "Cockpit", "FIXED_VIEW",
                                      "FocusObjectOnly=TRUE\nInsideView=TRUE\nSmoothAngleTransition=TRUE\n"
                                      "AngleRates=1000,1000,0\nLimitPitch=TRUE\nLimitYaw=TRUE\n"
                                      "MinAngles=-30,-90,0\nMaxAngles=30,90,0\n") +
                            view(1, "Cockpit", "Cockpit", "AngleOffsets=80,170,0\n") + kQueries),
                  1);
        ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
        host.frames(2, 0.1f);
        EXPECT_NEAR(host.degrees().y, c.heading, 1e-3);
        EXPECT_NEAR(host.degrees().x, c.pitch, 1e-3);
    }
}

// The scripted head tracker library, opened by the test too: both share its one tracker.
class Tracker {
public:
    Tracker() {
        library_ = plat::os::libraryOpen(TRACKER_SCRIPTED_PATH);
        setPose_ = reinterpret_cast<void (*)(float, float, float, float, float, float)>(
            plat::os::librarySymbol(library_, "trkScriptSetPose"));
        reinterpret_cast<void (*)()>(plat::os::librarySymbol(library_, "trkScriptReset"))();
    }
    ~Tracker() { plat::os::libraryClose(library_); }
    // The input manager reports axis 0 as -yaw and axis 1 as -pitch.
    void axes(int yawAxis, int pitchAxis) {
        setPose_(static_cast<float>(-yawAxis), static_cast<float>(-pitchAxis), 0, 0, 0, 0);
    }

private:
    void* library_ = nullptr;
    void (*setPose_)(float, float, float, float, float, float) = nullptr;
};

// With TrackIRUseAbsolutePos the tracker sets the look (axis 1 x 0.00009587965 rad of pitch, axis 0
// x 0.000181106 of heading). A pitch control that jumps by more than 200 takes the look over; the
// tracker takes it back only after 0.5 s and then only with a move of more than 168.
TEST(ViewMotion, TheHeadTrackerHandsTheLookOverAndBack) {
    Tracker tracker;
    tracker.axes(1000, 500);
    HostOptions options;
    options.tracker = true;
    options.script = "frame 3 joy 0 axis 1 32767\n";
    ViewHost host(options);
    ASSERT_EQ(host.inp->inpHasTrackIR(), 1);
    player(host, {0, 0, 0});
    ASSERT_EQ(
        host.load(viewClass(1, "Cockpit", "FIXED_VIEW",
                            "FocusObjectOnly=TRUE\nTrackIRUseAbsolutePos=TRUE\nPitchControl=LOOK_PITCH\n"
                            "YawControl=LOOK_YAW\nPanScale=0.001\n") +
                  view(1, "Cockpit", "Cockpit") + kQueries),
        1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    const float trackerPitch = 500 * 0.00009587965f / kDeg;
    host.frames(2, 0.1f);
    EXPECT_NEAR(host.degrees().x, trackerPitch, 1e-3);
    EXPECT_NEAR(host.degrees().y, 1000 * 0.000181106f / kDeg, 1e-3);
    // Frame 3: the stick's full deflection (about 1000) turns the look by 0.1 rad a frame of 0.1 s.
    // The tracker moves by 400 at frame 4 (too early), back to 100 from where it was at frame 5 (too
    // little once the half second is over, frame 9), then by 300 at frame 10.
    const struct {
        int frame;
        int trackerPitch;  // set before the frame, -1 unchanged
        bool trackerDrives;
    } frames[] = {{3, -1, false}, {4, 900, false}, {5, 600, false}, {6, -1, false}, {7, -1, false},
                  {8, -1, false}, {9, -1, false},  {10, 800, true}, {11, -1, true}};
    float last = host.degrees().x;
    for (const auto& f : frames) {
        if (f.trackerPitch >= 0) tracker.axes(1000, f.trackerPitch);
        host.frames(1, 0.1f);
        const float pitch = host.degrees().x;
        if (f.trackerDrives)
            EXPECT_NEAR(pitch, 800 * 0.00009587965f / kDeg, 1e-3) << "frame " << f.frame;
        else
            EXPECT_NEAR(std::fabs(pitch - last), 0.1f / kDeg, 0.01f) << "frame " << f.frame;
        last = pitch;
    }
}

// The shoulder camera's frame lies between the object's heading and its path's: w = 0 up to 10 m/s,
// 0.5 at 60 m/s, 1 from 110 m/s; a path on the far side of south from the nose is met the short way
// round (170 and 190 degrees give 180, not 0).
TEST(ViewMotion, TheShoulderFrameBlendsHeadingAndPath) {
    const struct {
        float speed, pathHeading, objectHeading, cameraHeading;
    } cases[] = {{5, 90, 0, 0}, {60, 90, 0, 45}, {110, 90, 0, 90}, {200, 90, 0, 90}, {60, 190, 170, 180}};
    for (const auto& c : cases) {
        ViewHost host;
        const Vec3 v{c.speed * std::sin(c.pathHeading * kDeg), c.speed * std::cos(c.pathHeading * kDeg),
                     0.0f};
        player(host, {0, 0, 0}, c.objectHeading, v);
        ASSERT_EQ(host.load(viewClass(1, "Shoulder", "SHOULDER_VIEW", "AddObjectVelocity=FALSE\n") +
                            view(1, "Shoulder", "Shoulder", "PositionOffsets=0,-20,0\n") + kQueries),
                  1);
        ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
        host.frames(1, 0.1f);
        EXPECT_NEAR(mathWrapAngle((host.degrees().y - c.cameraHeading) * kDeg), 0.0f, 1e-4) << c.speed;
        EXPECT_NEAR(host.degrees().x, 0.0f, 1e-4) << c.speed;
    }
}

// ResetTime 2, ResetRate 0.5: two seconds after the last look input the look returns to
// AngleOffsets at half its angle rate (90 degrees a second: 4.5 degrees a frame of 0.1 s).
TEST(ViewMotion, TheShoulderLookReturnsToRestAtHalfRate) {
    HostOptions options;
    options.script = "frame 2 joy 0 axis 0 32767\nframe 5 joy 0 axis 0 0\n";
    ViewHost host(options);
    player(host, {0, 0, 0});
    ASSERT_EQ(host.load(viewClass(1, "Shoulder", "SHOULDER_VIEW",
                                  "AddObjectVelocity=FALSE\nYawControl=LOOK_YAW\nPanScale=0.001\n"
                                  "SmoothAngleTransition=TRUE\nAngleRates=90,90,90\nResetAngles=TRUE\n"
                                  "ResetTime=2\nResetRate=0.5\n") +
                        view(1, "Shoulder", "Shoulder", "PositionOffsets=0,-20,0\n") + kQueries),
              1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    host.frames(15, 0.1f);  // the look has followed the three frames' input and settled
    const float turned = host.degrees().y;
    EXPECT_GT(turned, 10.0f);
    int firstReturn = 0;
    float previous = turned;
    for (int frame = 16; frame <= 40; ++frame) {
        host.frames(1, 0.1f);
        const float now = host.degrees().y;
        if (now < previous - 1e-3f) {
            if (firstReturn == 0) firstReturn = frame;
            EXPECT_NEAR(previous - now, std::fmin(4.5f, previous), 1e-3) << "frame " << frame;
        }
        previous = now;
    }
    // The input stopped in frame 5: two seconds later is frame 25.
    EXPECT_NEAR(firstReturn, 25, 1);
    EXPECT_NEAR(previous, 0.0f, 1e-3);
}

// At ejection the camera gets the object's velocity and 10 m/s along its up row, and keeps 0.9 of
// its velocity each update: after one second at 60 updates a second, 0.9^60 of it.
TEST(ViewMotion, TheEjectionCameraCoastsToAStop) {
    ViewHost host;
    player(host, {0, 0, 100}, 0.0f, {0, 100, 0});
    ASSERT_EQ(host.load(viewClass(1, "Eject", "EJECT_VIEW") + view(1, "Eject", "Eject") + kQueries), 1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    EXPECT_FLOAT_EQ(host.velocity().z, 10.0f);
    host.frames(60, 1.0f / 60.0f);
    const float keep = std::pow(0.9f, 60.0f);
    EXPECT_NEAR(host.velocity().z, 10.0f * keep, 1e-5);
    EXPECT_NEAR(host.velocity().y, 100.0f * keep, 1e-4);
    // The first update moves by the start velocity over 1/60 s, and each next by 0.9 of the last.
    EXPECT_NEAR(host.position().z, 100.0 + 10.0 / 60.0 * (1.0 - keep) / 0.1, 1e-3);
}

// MinObjectDistance 20, MaxObjectDistance 30 and an object of radius 25: the orbit's distance is held
// within [25, 50] (zoom presses of 10 m from 40).
TEST(ViewMotion, TheOrbitDistanceIsHeldWithinTheObjectsBounds) {
    ViewHost host;
    testkit::OrderedObject& p = player(host, {0, 0, 0});
    p.hasCollision = true;
    p.boundingRadius = 25.0f;
    ASSERT_EQ(
        host.load(viewClass(1, "Chase", "TRACKING_VIEW",
                            "ObjectDistance=40\nMinObjectDistance=20\nMaxObjectDistance=30\nStepZoom=TRUE\n"
                            "ZoomScale=10\nZoomControl=ZOOM_IN\nZoomOutControl=ZOOM_OUT\n") +
                  view(1, "Chase", "Chase") + kQueries),
        1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    const int32_t in = host.control("ZOOM_IN"), out = host.control("ZOOM_OUT");
    const struct {
        int32_t control;
        int presses;
        double distance;
    } steps[] = {{-1, 0, 40}, {in, 1, 30}, {in, 1, 25}, {in, 1, 25}, {out, 2, 45}, {out, 2, 50}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.presses; ++i) host.vmg->vmgHandleControl(s.control);
        host.frames(1, 0.1f);
        EXPECT_NEAR(-host.position().y, s.distance, 1e-4);
    }
}

// With OrbitView and AngleRates heading 10 degrees a second, the orbit turns once in 36 s.
TEST(ViewMotion, TheOrbitTurnsOnceIn36Seconds) {
    ViewHost host;
    player(host, {0, 0, 0});
    ASSERT_EQ(host.load(viewClass(1, "Orbit", "TRACKING_VIEW",
                                  "AngleRates=0,10,0\nObjectDistance=100\nMinObjectDistance=50\n"
                                  "MaxObjectDistance=150\n") +
                        view(1, "Orbit", "Orbit", "OrbitView=TRUE\n") + kQueries),
              1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    const struct {
        int frames;
        double x, y;
    } steps[] = {{18, -100, 0}, {18, 0, 100}, {36, 0, -100}};  // frames of 0.5 s: 9, 18 and 36 s
    for (const auto& s : steps) {
        host.frames(s.frames, 0.5f);
        EXPECT_NEAR(host.position().x, s.x, 1e-2);
        EXPECT_NEAR(host.position().y, s.y, 1e-2);
    }
}

// MinObjectDistance 50 and MaxObjectDistance 1000: the first pass is watched from 50 m left of the
// path and 950 m ahead, looking at the object; once it is more than 1000 m away the next pass is
// watched from 50 m right of it.
TEST(ViewMotion, TheFlybyCameraWaitsOnAlternateSides) {
    ViewHost host;
    testkit::OrderedObject& p = player(host, {0, 0, 0}, 0.0f, {0, 100, 0});
    ASSERT_EQ(
        host.load(viewClass(1, "Flyby", "FLYBY_VIEW", "MinObjectDistance=50\nMaxObjectDistance=1000\n") +
                  view(1, "Flyby", "Flyby") + kQueries),
        1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    const struct {
        double objectY;
        double x, y;
        float heading;
    } steps[] = {{0, -50, 950, 180 - 3.0128f},
                 {1000, -50, 950, 45},
                 {1940, -50, 950, 2.8913f},
                 {1960, 50, 2910, 180 + 3.0128f}};
    for (const auto& s : steps) {
        p.position.y = s.objectY;
        host.frames(1, 0.1f);
        EXPECT_NEAR(host.position().x, s.x, 1e-6) << s.objectY;
        EXPECT_NEAR(host.position().y, s.y, 1e-6) << s.objectY;
        EXPECT_NEAR(mathWrapAngle((host.degrees().y - s.heading) * kDeg), 0.0f, 2e-3) << s.objectY;
    }
    EXPECT_EQ(host.vmg->vmgGetViewObject(), objectHandleMake(1, 0));
}

// A tactical view with Reverse sits at the target plus PositionOffsets turned along the line from
// the target to the object, and looks back at the object.
TEST(ViewMotion, TheReversedTacticalViewLooksBackFromTheTarget) {
    ViewHost host;
    player(host, {0, 0, 0});
    testkit::OrderedObject& enemy = host.aircraft(1);
    enemy.position = DVec3{0, 1000, 0};
    enemy.setObjectFlags(host.enemyFlag);
    ASSERT_EQ(
        host.load(viewClass(1, "Tactical", "TACTICAL_VIEW",
                            "ObjectDistance=40\nMinObjectDistance=20\nMaxObjectDistance=200\n") +
                  view(1, "Tactical", "Tactical", "ObjectTo=Enemy\nReverse=TRUE\nPositionOffsets=0,-30,5\n") +
                  kQueries),
        1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    host.frames(1, 0.1f);
    EXPECT_NEAR(host.position().x, 0.0, 1e-4);
    EXPECT_NEAR(host.position().y, 1030.0, 1e-4);
    EXPECT_NEAR(host.position().z, 5.0, 1e-4);
    EXPECT_NEAR(std::fabs(host.degrees().y), 180.0f, 1e-3);  // south, either way round
    EXPECT_NEAR(host.degrees().x, -std::atan2(5.0f, 1030.0f) / kDeg, 1e-3);
}

// A tactical view of a mission target (the order part's): when the target is destroyed the view
// stays for ResetTime (3 s) without it, then takes the object's next target or, without one, gives
// way to its class's default view.
TEST(ViewMotion, ATacticalViewOfADestroyedTargetStaysForResetTime) {
    for (const int32_t next : {8, -1}) {
        ViewHost host;
        testkit::OrderedObject& p = player(host, {0, 0, 0});
        p.playerTargetId = 7;
        host.msn.targets[7].position[1] = 500.0;
        host.msn.targets[8].position[0] = 500.0;
        ASSERT_EQ(host.load(viewClass(1, "Tactical", "TACTICAL_VIEW", "ResetTime=3\nDefaultView=Other\n") +
                            viewClass(2, "Free", "FREE_VIEW", "AllowFromDiffGroup=TRUE\n") +
                            view(1, "Tactical", "Tactical", "Target=TRUE\n") + view(2, "Other", "Free") +
                            kQueries),
                  1);
        ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
        host.frames(1, 0.5f);
        EXPECT_NEAR(host.degrees().y, 0.0f, 1e-3) << "looks along the line to the target";
        host.msn.targets[7].damageLevel = 4;
        p.playerTargetId = next;
        host.frames(7, 0.5f);  // lost for 3.5 s, the last 0.5 s of them beyond ResetTime
        EXPECT_EQ(host.vmg->vmgGetCurrentView(), 0) << next;
        host.frames(1, 0.5f);
        EXPECT_EQ(host.vmg->vmgGetCurrentView(), next == -1 ? 1 : 0) << next;
        if (next != -1) {
            EXPECT_NEAR(host.degrees().y, 90.0f, 1e-3) << "the next target lies east";
        }
    }
}

// The target view looks at the target from the object's side: the camera on the line from the object
// through the target, ObjectDistance before the target.
TEST(ViewMotion, TheTargetViewLooksAtTheTargetFromTheObject) {
    ViewHost host;
    player(host, {0, 0, 0});
    testkit::OrderedObject& enemy = host.aircraft(1);
    enemy.position = DVec3{300, 400, 0};
    enemy.setObjectFlags(host.enemyFlag);
    ASSERT_EQ(host.load(viewClass(1, "Target", "TARGET_VIEW",
                                  "ObjectDistance=100\nMinObjectDistance=50\nMaxObjectDistance=200\n") +
                        view(1, "Target", "Target", "ObjectTo=Enemy\n") + kQueries),
              1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    host.frames(1, 0.1f);
    EXPECT_NEAR(host.position().x, 240.0, 1e-3);
    EXPECT_NEAR(host.position().y, 320.0, 1e-3);
    EXPECT_NEAR(host.degrees().y, std::atan2(3.0f, 4.0f) / kDeg, 1e-3);
}

// The tower camera stands on the nearest target of the tower kinds (mask 512), raised by its
// offsets, and looks at the object; without a tower it stays where it was and adds nothing.
TEST(ViewMotion, TheTowerCameraStandsOnTheNearestTower) {
    for (const bool tower : {true, false}) {
        ViewHost host;
        player(host, {1000, 200, 10});
        if (tower) {
            host.msn.targets[3] = {{100, 200, 10}, 0, 0, 512};
            host.msn.targets[4] = {{900, 200, 10}, 0, 0, 1024};  // nearer, but a hangar
        }
        ASSERT_EQ(host.load(viewClass(1, "Tower", "TOWER_VIEW") +
                            view(1, "Tower", "Tower", "PositionOffsets=0,0,25\n") + kQueries),
                  1);
        ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
        host.frames(1, 0.1f);
        const DVec3 at = host.position();
        EXPECT_EQ(at.x, tower ? 100.0 : 0.0);
        EXPECT_EQ(at.z, tower ? 35.0 : 0.0);
        if (tower) {
            EXPECT_NEAR(host.degrees().y, 90.0f, 1e-3);
            EXPECT_NEAR(host.degrees().x, -std::atan2(25.0f, 900.0f) / kDeg, 1e-3);
        }
    }
}

// The padlock looks from the cockpit's eye at the order part's target; its Toggle key goes back to
// the view it came from; the cockpit hook reaches the object's view part.
TEST(ViewMotion, ThePadlockFollowsTheTargetFromTheEye) {
    ViewHost host;
    testkit::OrderedObject& p = player(host, {0, 0, 0});
    p.hasViewPart = true;
    p.eye[2] = 2.0;
    testkit::OrderedObject& enemy = host.aircraft(1);
    enemy.position = DVec3{0, 100, 100};
    p.targetId = objectHandleMake(1, 1);
    ASSERT_EQ(host.load(viewClass(1, "Cockpit", "FIXED_VIEW", "InsideView=TRUE\nFocusObjectOnly=TRUE\n") +
                        viewClass(2, "Padlock", "PADLOCK_VIEW", "InsideView=TRUE\n") +
                        view(1, "Cockpit", "Cockpit") +
                        view(2, "Padlock", "Padlock", "Target=TRUE\nToggle=TRUE\nViewGotoControl=GOTO_A\n") +
                        kQueries),
              1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    host.vmg->vmgHandleControl(host.control("GOTO_A"));
    ASSERT_EQ(host.vmg->vmgGetCurrentView(), 1);
    host.frames(1, 0.1f);
    EXPECT_EQ(host.position().z, 2.0);
    EXPECT_NEAR(host.degrees().x, 45.0f, 1e-3);
    EXPECT_EQ(host.vmg->vmgIsInsideView(), 1);
    host.vmg->vmgSetShowCockpit(1);
    ASSERT_EQ(p.cockpitCalls.size(), 1u);
    EXPECT_EQ(p.cockpitCalls[0], (testkit::FixedViewPart::CockpitCall{1, 1}));
    host.vmg->vmgHandleControl(host.control("GOTO_A"));
    EXPECT_EQ(host.vmg->vmgGetCurrentView(), 0);
    p.targetId = kNoObject;  // no target: the padlock refuses
    EXPECT_EQ(host.vmg->vmgSetView(1, 0), 0);
}

// A free camera moves ZoomScale metres along its view at each step-zoom press (without ZoomFOV); a
// moving camera keeps 1 - DragFactor of its velocity each update.
TEST(ViewMotion, FreeAndMovingCameras) {
    ViewHost host;
    player(host, {0, 0, 0});
    ASSERT_EQ(
        host.load(viewClass(1, "Free", "FREE_VIEW",
                            "AllowFromDiffGroup=TRUE\nStepZoom=TRUE\nZoomScale=10\nZoomControl=ZOOM_IN\n"
                            "ZoomOutControl=ZOOM_OUT\n") +
                  viewClass(2, "Moving", "MOVING_VIEW", "AllowFromDiffGroup=TRUE\n") +
                  view(1, "Free", "Free") +
                  view(2, "Moving", "Moving", "InitialVelocity=0,50,0\nDragFactor=0.01\n") + kQueries),
        1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    const float east[3] = {0.0f, 90.0f * kDeg, 0.0f};
    host.vmg->vmgSetViewAngles(east);
    host.vmg->vmgHandleControl(host.control("ZOOM_IN"));
    EXPECT_NEAR(host.position().x, 10.0, 1e-5);
    host.vmg->vmgHandleControl(host.control("ZOOM_OUT"));
    host.vmg->vmgHandleControl(host.control("ZOOM_OUT"));
    EXPECT_NEAR(host.position().x, -10.0, 1e-5);
    host.frames(1, 0.0f);
    EXPECT_EQ(host.velocity().x, 0.0f) << "a frame of no time gives no velocity";

    ASSERT_EQ(host.vmg->vmgSetView(1, 0), 1);
    EXPECT_NEAR(host.velocity().x, 50.0f, 1e-4) << "launched along the free camera's view";
    host.frames(100, 0.02f);
    EXPECT_NEAR(host.velocity().x, 50.0f * std::pow(0.99f, 100.0f), 1e-3);
}

// Frame times that are no number, or negative, move nothing; an orientation whose forward row is a
// rounding step beyond straight up still gives a pitch of 90 degrees, not NaN.
TEST(ViewMotion, BadFrameTimesAndOrientationsGiveNoNaN) {
    ViewHost host;
    player(host, {0, 0, 0});
    ASSERT_EQ(host.load(viewClass(1, "Moving", "MOVING_VIEW") +
                        view(1, "Moving", "Moving", "InitialVelocity=0,50,0\n") + kQueries),
              1);
    ASSERT_EQ(host.vmg->vmgSetView(0, 1), 1);
    for (float dt : {std::nanf(""), -1.0f, INFINITY}) host.vmg->vmgUpdate(dt);
    EXPECT_EQ(host.position().y, 0.0);
    const float up[9] = {1, 0, 0, 0, 0, 1.0000001f, 0, -1, 0};
    host.vmg->vmgSetViewMatrix(up);
    EXPECT_NEAR(host.degrees().x, 90.0f, 1e-3);
    EXPECT_TRUE(std::isfinite(host.degrees().z));
}

}  // namespace
}  // namespace camerahub_test
