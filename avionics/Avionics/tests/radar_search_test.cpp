// The air work of the radar: beam geometry, terrain and look-down, the bars of a sweep, the beam
// widened by a fast step, the contact ring, detection events, the cursor, boresight capture, lock-on
// under both signal models, tracking and track loss.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "avionics/Avionics/tests/radar_rig.h"
#include "avionics/shared/avionics_services.h"
#include "objects/module_state.h"
#include "objects/radar_signal.h"

namespace radartest {
namespace {

// A beam as wide as a hemisphere, straight ahead and still: whatever lies in front is in it.
const char* kWideStillBeam =
    "ScanPattern[1].ScanRate=0\r\nScanPattern[1].ScanBeamAngle=180\r\nScanPattern[1].ScanArc=0\r\n"
    "SearchRangeSetting=3,4\r\n";

Matrix3 headingMatrix(float heading) {
    const float s = std::sin(heading), c = std::cos(heading);
    return Matrix3{{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
}

class RadarSearchTest : public RadarTest {
protected:
    void setOption(int32_t option) { avionicsServices().avionicsOption = option; }
    // Selects the contact of the object (commands 29), waits for the cursor and locks (command 31).
    // A beam that never moves refreshes the contact at every step, which sends the cursor after it
    // again: the search is kept from seeing anything while the cursor settles.
    void lockOn(testkit::OrderedObject& target) {
        for (int i = 0; i < kRadarContactSlots; ++i) {
            radar.avnHandleCommand(kAvionicsNextTarget);
            if (radar.selectedContact() >= 0 &&
                radar.contact(radar.selectedContact()).objectId == target.getObjectID())
                break;
        }
        wld.lineOfSight = 0;
        for (int i = 0; i < 100 && !radar.cursorOnContact(); ++i) radar.avnUpdate(0.05f);
        wld.lineOfSight = 1;
        ASSERT_EQ(radar.cursorOnContact(), 1);
        radar.avnHandleCommand(kAvionicsLockSelected);
        ASSERT_EQ(radar.avnGetRadarMode(), kRadarAcquisition);
    }
    // The radar cross-section that gives the signal at the distance with the track power.
    float crossSectionFor(float signal, float distance) const {
        const float d2 = distance * distance;
        return signal * d2 * d2 / radar.data().trackPower;
    }
};

TEST_F(RadarSearchTest, AContactHasItsBodyBearingAndRange) {
    struct Case {
        float ownerHeading;
        float bearing;  // from north
        float azimuth;  // expected, body frame
    };
    const Case cases[] = {
        {0.0f, 10 * kDegree, 0.1745329f},
        {0.0f, -35 * kDegree, -35 * kDegree},
        {90 * kDegree, 100 * kDegree, 10 * kDegree},
        {-120 * kDegree, -150 * kDegree, -30 * kDegree},
    };
    for (const Case& c : cases) {
        load({kWideStillBeam});
        testkit::OrderedObject& owner = aircraft(0, kOwnerPosition);
        owner.orientation = headingMatrix(c.ownerHeading);
        radar.avnSetOwnerObject(&owner);
        ASSERT_FLOAT_EQ(radar.currentRange(), 40000.0f);
        testkit::OrderedObject& target = aircraftAt(1, c.bearing, 20000.0f);
        target.illuminations.clear();
        msn.events.clear();
        radar.avnUpdate(0.05f);
        ASSERT_EQ(radar.contactCount(), 1);
        const RadarContact& contact = radar.contact(0);
        EXPECT_EQ(contact.active, 1);
        EXPECT_NEAR(contact.azimuth, c.azimuth, 1e-4f);
        EXPECT_NEAR(contact.range, 20000.0f, 0.5f);
        EXPECT_FLOAT_EQ(contact.intensity, 1.0f) << "the fixed signal of 100";
        EXPECT_FLOAT_EQ(contact.memoryTimer, 4.0f);
        EXPECT_EQ(contact.objectId, target.getObjectID());
        EXPECT_EQ(target.illuminations, (std::vector<testkit::AnsweringTarget::Illumination>{{kOwnerId, 1}}));
        radar.avnSetOwnerObject(nullptr);
        obj.objects.clear();
        objects.clear();
    }
}

// The first return of an object logs one detection event and marks it; later returns refresh its
// slot and log nothing.
TEST_F(RadarSearchTest, DetectionIsLoggedOnceAndASecondReturnRefreshesTheSlot) {
    load({kWideStillBeam});
    attachOwner();
    testkit::OrderedObject& a = aircraftAt(1, 0.0f, 5000.0f);
    testkit::OrderedObject& b = aircraftAt(2, 0.2f, 6000.0f);
    b.setObjectFlags(air | detected);
    step(3, 0.05f);
    EXPECT_EQ(radar.contactCount(), 2);
    EXPECT_EQ(contactIndices(), (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(msn.events.size(), 1u);
    const MissionEvent& e = msn.events[0];
    EXPECT_EQ(e.kind, 14);
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(e.object, kOwnerId);
    EXPECT_EQ(e.other, a.getObjectID());
    EXPECT_EQ(e.mergeFlag, 0);
    EXPECT_NE(a.getObjectFlags() & detected, 0u);
    EXPECT_EQ(a.illuminations.size(), 3u);
}

TEST_F(RadarSearchTest, TheSixtyFifthContactTakesTheOldestSlot) {
    load({kWideStillBeam});
    attachOwner();
    for (int i = 1; i <= 65; ++i) aircraftAt(i, (i - 33) * 0.02f, 5000.0f + 100.0f * i);
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.contactCount(), 64);
    EXPECT_EQ(radar.contactStart(), 1);
    EXPECT_EQ(objectHandleIndex(radar.contact(0).objectId), 65);
    const std::vector<int32_t> ring = contactIndices();
    ASSERT_EQ(ring.size(), 64u);
    EXPECT_EQ(ring.front(), 2);
    EXPECT_EQ(ring.back(), 65);
}

TEST_F(RadarSearchTest, TerrainAndLookDownWeakenOrHideATarget) {
    struct Case {
        const char* name;
        int32_t option;
        const char* extra;
        float dz;
        bool ridge;
        float intensity;  // -1: missed
    };
    const Case cases[] = {
        {"level, clear", 2, "", 0.0f, false, 1.2f},
        {"behind a ridge", 0, "", 0.0f, true, -1.0f},
        {"below, no look-down altitude", 2, "", -500.0f, false, 1.2f},
        {"below the look-down altitude", 2, "MinAltitude=3000\r\n", -500.0f, false, 0.2f},  // 500 m up: 1/6
        {"below it, fixed signal", 0, "MinAltitude=3000\r\n", -500.0f, false, 100.0f / 6 * 0.01f},
        {"below it, under the weakest return", 0, "MinAltitude=3000\r\nMinReturn=20\r\n", -500.0f, false,
         -1.0f},
        {"above, look-down does not apply", 0, "MinAltitude=3000\r\n", 500.0f, false, 1.0f},
    };
    for (const Case& c : cases) {
        setOption(c.option);
        load({std::string(c.extra) + kWideStillBeam});
        attachOwner();
        terrain.height = [ridge = c.ridge](double, double y) {
            return ridge && y > 24000 && y < 26000 ? 5000.0f : 0.0f;
        };
        wld.terrain = &terrain;
        aircraftAt(1, 0.0f, 10000.0f, c.dz);
        radar.avnUpdate(0.05f);
        if (c.intensity < 0) {
            EXPECT_EQ(radar.contactCount(), 0) << c.name;
        } else {
            ASSERT_EQ(radar.contactCount(), 1) << c.name;
            EXPECT_NEAR(radar.contact(0).intensity, c.intensity, 1e-4f) << c.name;
        }
        radar.avnSetOwnerObject(nullptr);
        obj.objects.clear();
        objects.clear();
    }
}

// Two bars: the first arc on bar 1 (+1 degree), the second on bar 2 (-2 degrees), then bar 1 again.
TEST_F(RadarSearchTest, ATwoBarSweepAlternatesItsBarsAtTheEndsOfTheArc) {
    load({""});
    attachOwner();
    EXPECT_FLOAT_EQ(radar.sweepAzimuth(), -60 * kDegree);
    struct Change {
        int step;
        int32_t bar;
        float elevation;
        int32_t direction;
    };
    std::vector<Change> changes{{0, radar.bar(), radar.beamElevation(), radar.sweepDirection()}};
    for (int i = 1; i <= 48; ++i) {  // 0.1 s steps at 60 degrees a second: 120 degrees in 2 s
        radar.avnUpdate(0.1f);
        if (radar.bar() != changes.back().bar)
            changes.push_back({i, radar.bar(), radar.beamElevation(), radar.sweepDirection()});
        EXPECT_LE(std::fabs(radar.sweepAzimuth()), 60 * kDegree + 1e-6f);
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].bar, 0);
    EXPECT_FLOAT_EQ(changes[0].elevation, 1 * kDegree);
    EXPECT_EQ(changes[1].bar, 1);
    EXPECT_FLOAT_EQ(changes[1].elevation, -2 * kDegree);
    EXPECT_EQ(changes[1].direction, -1);
    // Each arc is 20 steps, and one more when the sum of the steps falls short of the end by a
    // rounding.
    EXPECT_GE(changes[1].step, 20);
    EXPECT_LE(changes[1].step, 21);
    EXPECT_EQ(changes[2].bar, 0);
    EXPECT_EQ(changes[2].direction, 1);
    EXPECT_GE(changes[2].step - changes[1].step, 20);
    EXPECT_LE(changes[2].step - changes[1].step, 21);
    EXPECT_FLOAT_EQ(radar.shownElevation(), 1 * kDegree);
}

// A one-bar pattern keeps its one bar: the beam never drops to an elevation the file did not give.
TEST_F(RadarSearchTest, AOneBarSweepKeepsItsBar) {
    load({"AvailableModes=SEARCH\r\nRangeSetting[1]=10\r\nSearchRangeSetting=1\r\n"
          "ScanPattern[1].BarElevation[1]=3\r\nScanPattern[1].ScanRate=60\r\nScanPattern[1].ScanArc=60\r\n",
          "", false});
    attachOwner();
    for (int i = 0; i < 90; ++i) {
        radar.avnUpdate(0.1f);
        ASSERT_EQ(radar.bar(), 0) << "step " << i;
        ASSERT_FLOAT_EQ(radar.beamElevation(), 3 * kDegree);
    }
}

// The beam's cone is the narrower of its half-beam and the step it swept, so a fast sweep misses
// nothing it passed over.
TEST_F(RadarSearchTest, AFastSweepWidensTheBeamToItsStep) {
    struct Case {
        float rate;  // degrees a second
        float dt;
        bool seen;
    };
    const Case cases[] = {{60, 0.01f, false}, {3000, 0.01f, true}};
    for (const Case& c : cases) {
        load({"ScanPattern[1].ScanRate=" + std::to_string(c.rate) + "\r\nSearchRangeSetting=3\r\n"});
        attachOwner();
        aircraftAt(1, -45 * kDegree, 10000.0f);
        radar.avnUpdate(c.dt);
        const float step = c.rate * kDegree * c.dt;
        EXPECT_FLOAT_EQ(radar.beamCosine(), std::fmin(std::cos(2 * kDegree), std::cos(step)));
        EXPECT_EQ(radar.contactCount(), c.seen ? 1 : 0) << c.rate;
        radar.avnSetOwnerObject(nullptr);
        obj.objects.clear();
        objects.clear();
    }
}

TEST_F(RadarSearchTest, ContactsAgeFadeAndDie) {
    load({kWideStillBeam});
    attachOwner();
    testkit::OrderedObject& far = aircraftAt(1, 0.0f, 8000.0f);
    testkit::OrderedObject& gone = aircraftAt(2, 0.3f, 9000.0f);
    radar.avnUpdate(0.25f);
    ASSERT_EQ(radar.contactCount(), 2);
    radar.avnHandleCommand(kAvionicsPreviousTarget);
    ASSERT_EQ(radar.selectedContact(), 1) << "without a selection 30 starts from the last slot";
    // The second object leaves the flight: its contact dies at the next step and is unselected.
    obj.add(gone.getObjectID(), nullptr);
    radar.avnUpdate(0.25f);
    EXPECT_EQ(radar.contact(1).active, 0);
    EXPECT_EQ(radar.contact(1).objectId, -1);
    EXPECT_EQ(radar.selectedContact(), -1);
    // The first flies out of range: no more returns; it fades (1 a second) and lives 4 s.
    far.position.y = kOwnerPosition.y + 50000.0;
    step(2, 0.25f);
    EXPECT_NEAR(radar.contact(0).intensity, 0.5f, 1e-5f);
    EXPECT_NEAR(radar.contact(0).memoryTimer, 3.5f, 1e-5f);
    step(14, 0.25f);
    EXPECT_EQ(radar.contact(0).active, 1);
    EXPECT_EQ(radar.contact(0).memoryTimer, 0.0f);
    EXPECT_EQ(radar.contact(0).intensity, 0.0f);
    radar.avnUpdate(0.25f);
    EXPECT_EQ(radar.contact(0).active, 0);
    // Dead and dark: the window's start moves past both slots; the count stays.
    EXPECT_EQ(radar.contactStart(), 2);
    EXPECT_EQ(radar.contactCount(), 2);
}

TEST_F(RadarSearchTest, TheCursorMovesToTheSelectedContactAndBackToRest) {
    load({kWideStillBeam});
    attachOwner();
    aircraftAt(1, 0.0f, 10000.0f);
    radar.avnUpdate(0.05f);
    const float restX = radar.data().acquisitionResetX, restY = radar.data().acquisitionResetY;
    EXPECT_FLOAT_EQ(radar.cursorX(), restX);
    radar.avnHandleCommand(kAvionicsNextTarget);
    ASSERT_EQ(radar.selectedContact(), 0);
    // ScanArc 0 leaves no width: a contact straight ahead goes to the middle. Range 10 of 40 km.
    const float goalX = 0.5f, goalY = 0.75f;
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.cursorOnContact(), 0);
    radar.avnHandleCommand(kAvionicsLockSelected);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch) << "no lock while the cursor is on its way";
    wld.lineOfSight = 0;  // no more returns: nothing sends the cursor after the contact again
    for (int i = 0; i < 40 && !radar.cursorOnContact(); ++i) radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.cursorOnContact(), 1);
    EXPECT_FLOAT_EQ(radar.cursorX(), goalX);
    EXPECT_FLOAT_EQ(radar.cursorY(), goalY);
    // The contact dies 4 s after its last return and is unselected; the cursor stays for the contact
    // time, then goes back to rest.
    int steps = 0;
    while (radar.selectedContact() >= 0 && steps++ < 200) radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.selectedContact(), -1);
    step(70, 0.05f);
    EXPECT_FLOAT_EQ(radar.cursorX(), goalX);
    step(40, 0.05f);
    EXPECT_FLOAT_EQ(radar.cursorX(), restX);
    EXPECT_FLOAT_EQ(radar.cursorY(), restY);
    EXPECT_EQ(radar.cursorOnContact(), 0);
}

// Command 31 locks only in SEARCH, at a range where locks are allowed, with the cursor on a
// selected contact that is alive and whose object the object manager still has.
TEST_F(RadarSearchTest, ALockNeedsItsEveryCondition) {
    struct Case {
        const char* name;
        bool select;
        bool waitForCursor;
        std::function<void(testkit::OrderedObject&)> spoil;
        int32_t mode;  // after command 31
    };
    const auto nothing = [](testkit::OrderedObject&) {};
    const Case cases[] = {
        {"every condition", true, true, nothing, kRadarAcquisition},
        {"no selection", false, true, nothing, kRadarSearch},
        {"the cursor still on its way", true, false, nothing, kRadarSearch},
        {"the object gone from the flight", true, true,
         [&](testkit::OrderedObject& t) { obj.add(t.getObjectID(), nullptr); }, kRadarSearch},
        {"the contact dead", true, true,
         [&](testkit::OrderedObject& t) {
             obj.add(t.getObjectID(), nullptr);
             radar.avnUpdate(0.05f);
         },
         kRadarSearch},
        {"no lock at the range", true, true,
         [&](testkit::OrderedObject&) {
             radar.avnHandleCommand(kAvionicsNextRange);  // 80 km
             radar.avnUpdate(0.05f);
         },
         kRadarSearch},
        {"the radar off", true, true,
         [&](testkit::OrderedObject&) { radar.avnHandleCommand(kAvionicsPower); }, kRadarOff},
    };
    for (const Case& c : cases) {
        load({kWideStillBeam});
        attachOwner();
        testkit::OrderedObject& target = aircraftAt(1, 0.2f, 10000.0f);
        radar.avnUpdate(0.05f);
        ASSERT_EQ(radar.contactCount(), 1);
        if (c.select) radar.avnHandleCommand(kAvionicsNextTarget);
        wld.lineOfSight = 0;
        for (int i = 0; c.waitForCursor && i < 40 && !radar.cursorOnContact(); ++i) radar.avnUpdate(0.05f);
        c.spoil(target);
        radar.avnHandleCommand(kAvionicsLockSelected);
        EXPECT_EQ(radar.avnGetRadarMode(), c.mode) << c.name;
        wld.lineOfSight = 1;
        radar.avnSetOwnerObject(nullptr);
        obj.objects.clear();
        objects.clear();
    }
}

// An object list without the DETECTED flag cannot tell a first detection: no event is logged.
TEST_F(RadarSearchTest, WithoutTheDetectedFlagNoDetectionIsLogged) {
    objectModuleState().status.detected = 0;
    load({kWideStillBeam});
    attachOwner();
    aircraftAt(1, 0.0f, 5000.0f);
    step(3, 0.05f);
    EXPECT_EQ(radar.contactCount(), 1);
    EXPECT_TRUE(msn.events.empty());
}

// With the fixed signal (option below 2) the lock completes on the first acquisition step.
TEST_F(RadarSearchTest, TheFixedSignalLocksAtOnceAndTracks) {
    load({kWideStillBeam});
    testkit::OrderedObject& owner = attachOwner();
    owner.velocity = Vec3{0.0f, 200.0f, 0.0f};
    testkit::OrderedObject& target = aircraftAt(1, 0.1f, 12000.0f, 300.0f);
    target.velocity = Vec3{0.0f, -150.0f, 0.0f};
    radar.avnUpdate(0.05f);
    lockOn(target);
    EXPECT_EQ(radar.contactCount(), 0) << "the lock clears the contacts";
    EXPECT_EQ(radar.returnMode(), kRadarSearch);
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarTrack);
    EXPECT_EQ(radar.avnGetTargetID(), target.getObjectID());
    GameObject* held = nullptr;
    radar.avnGetTargetObject(&held);
    EXPECT_EQ(held, &target);
    EXPECT_NEAR(radar.avnGetTargetRange(), std::sqrt(12000.0f * 12000.0f + 300.0f * 300.0f), 0.5f);
    EXPECT_NEAR(radar.sweepAzimuth(), 0.1f, 1e-4f);
    EXPECT_NEAR(radar.shownElevation(), std::atan2(300.0f, 12000.0f * std::cos(0.1f)), 1e-4f);
    radar.avnUpdate(0.05f);
    EXPECT_FLOAT_EQ(radar.closingSpeed(), 350.0f);
    EXPECT_EQ(radar.avnIsBoresightLock(), 0);
    // Break lock: back to the search, which starts afresh.
    radar.avnHandleCommand(kAvionicsBreakLock);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    EXPECT_EQ(radar.avnGetTargetID(), -1);
    EXPECT_EQ(radar.avnGetTargetRange(), -1.0f);
}

TEST_F(RadarSearchTest, ASignalStrengthLockTakesTheAcquisitionTimeAndNoLessThanHalfASecond) {
    struct Case {
        const char* acquisitionTime;
        float signal;
        int steps;  // of 0.125 s until TRACK
    };
    const Case cases[] = {
        {"2", 25.01f, 16},                      // 25 x 0.04 / 2: 0.5 a second
        {"1", 25.01f, 8},  {"0.1", 120.0f, 4},  // 48 a second, held to 2
        {"0", 120.0f, 4},                       // no time: the same limit, no division
        {"-1", 60.0f, 4},
    };
    setOption(2);
    for (const Case& c : cases) {
        load({std::string("AcquisitionTime=") + c.acquisitionTime + "\r\n" + kWideStillBeam});
        attachOwner();
        testkit::OrderedObject& target = aircraftAt(1, 0.0f, 10000.0f);
        target.radarCrossSection = crossSectionFor(c.signal, 10000.0f);
        radar.avnUpdate(0.125f);
        lockOn(target);
        int steps = 0;
        while (radar.avnGetRadarMode() == kRadarAcquisition && steps < 100) {
            radar.avnUpdate(0.125f);
            ++steps;
            EXPECT_TRUE(std::isfinite(radar.acquisitionProgress()));
        }
        EXPECT_EQ(radar.avnGetRadarMode(), kRadarTrack) << c.acquisitionTime;
        EXPECT_EQ(steps, c.steps) << c.acquisitionTime;
        EXPECT_EQ(radar.acquisitionProgress(), 1.0f);
        radar.avnSetOwnerObject(nullptr);
        obj.objects.clear();
        objects.clear();
    }
}

TEST_F(RadarSearchTest, AnAcquisitionWithoutReturnsFadesItsGateAndGivesUp) {
    struct Case {
        const char* lostTime;
        std::vector<float> gates;  // after each 0.5 s step while acquiring
    };
    const Case cases[] = {{"2", {0.75f, 0.5f, 0.25f, 0.0f}}, {"0", {}}};
    setOption(2);
    for (const Case& c : cases) {
        load({std::string("LostAquisitionTime=") + c.lostTime + "\r\n" + kWideStillBeam});
        attachOwner();
        testkit::OrderedObject& target = aircraftAt(1, 0.0f, 10000.0f);
        target.radarCrossSection = crossSectionFor(25.0f, 10000.0f);
        radar.avnUpdate(0.05f);
        lockOn(target);
        target.radarCrossSection = 0.0f;  // no more returns
        std::vector<float> gates;
        for (int i = 0; i < 10; ++i) {
            radar.avnUpdate(0.5f);
            if (radar.avnGetRadarMode() != kRadarAcquisition) break;
            gates.push_back(radar.gateIntensity());
        }
        EXPECT_EQ(gates, c.gates) << c.lostTime;
        EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
        radar.avnSetOwnerObject(nullptr);
        obj.objects.clear();
        objects.clear();
    }
}

TEST_F(RadarSearchTest, ATrackEndsAtItsFirstMissedReturnUnlessTheRadarRemembers) {
    struct Case {
        const char* capabilities;
        int stepsHeld;  // of 0.25 s without a return
    };
    const Case cases[] = {{"HOJ, TWS", 0}, {"TARGET_MEMORY", 3}};
    for (const Case& c : cases) {
        load({std::string("TrackCapabilities=") + c.capabilities + "\r\nTrackMemroyTime=1\r\n" +
              kWideStillBeam});
        attachOwner();
        testkit::OrderedObject& target = aircraftAt(1, 0.0f, 10000.0f);
        radar.avnUpdate(0.05f);
        lockOn(target);
        radar.avnUpdate(0.05f);
        ASSERT_EQ(radar.avnGetRadarMode(), kRadarTrack);
        wld.lineOfSight = 0;  // hidden
        int held = 0;
        while (held < 10) {
            radar.avnUpdate(0.25f);
            if (radar.avnGetRadarMode() != kRadarTrack) break;
            ++held;
        }
        EXPECT_EQ(held, c.stepsHeld) << c.capabilities;
        EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
        wld.lineOfSight = 1;
        radar.avnSetOwnerObject(nullptr);
        obj.objects.clear();
        objects.clear();
    }
}

TEST_F(RadarSearchTest, TargetCommandsWalkTheRingAndLeaveALock) {
    load({kWideStillBeam});
    attachOwner();
    for (int i = 1; i <= 3; ++i) aircraftAt(i, 0.1f * i, 5000.0f * i);
    radar.avnUpdate(0.05f);
    ASSERT_EQ(radar.contactCount(), 3);
    struct Step {
        int command;
        int32_t selected;
    };
    const Step steps[] = {{30, 2}, {30, 1}, {29, 2}, {29, 0}, {30, 2}};
    for (const Step& s : steps) {
        radar.avnHandleCommand(s.command);
        EXPECT_EQ(radar.selectedContact(), s.selected) << s.command;
    }
    lockOn(objects[1]);
    radar.avnUpdate(0.05f);
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarTrack);
    // 29 while tracking returns to the search, which clears the contacts: nothing is selected.
    radar.avnHandleCommand(kAvionicsNextTarget);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    EXPECT_EQ(radar.selectedContact(), -1);
    EXPECT_EQ(radar.contactCount(), 0);
}

TEST_F(RadarSearchTest, ABoresightReturnIsTakenAtOnce) {
    load({"StartMode=BORESIGHT\r\nBoresightRangeSetting=2\r\n"});
    attachOwner();
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarBoresight);
    EXPECT_EQ(radar.avnIsBoresightLock(), 1);
    EXPECT_FLOAT_EQ(radar.halfArc(), 60 * kDegree);
    testkit::OrderedObject& aside = aircraftAt(1, 5 * kDegree, 8000.0f);
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarBoresight) << "outside the beam";
    EXPECT_EQ(radar.contactCount(), 0);
    EXPECT_EQ(aside.illuminations.size(), 0u);
    testkit::OrderedObject& ahead = aircraftAt(2, 0.5f * kDegree, 9000.0f);
    radar.avnUpdate(0.05f);
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarAcquisition);
    EXPECT_EQ(radar.avnGetTargetID(), ahead.getObjectID());
    EXPECT_EQ(radar.returnMode(), kRadarBoresight);
    EXPECT_EQ(radar.avnIsBoresightLock(), 1);
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarTrack);
    radar.avnHandleCommand(kAvionicsNextMode);  // a mode command leaves the lock for the boresight
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarBoresight);
    EXPECT_EQ(messages().back(), "Radar mode BORE");
    radar.avnHandleCommand(kAvionicsNextMode);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    EXPECT_EQ(radar.avnIsBoresightLock(), 0) << "no lock to tell of";
}

TEST_F(RadarSearchTest, LostObjectsAndOwnersAreLetGo) {
    load({kWideStillBeam});
    testkit::OrderedObject& owner = attachOwner();
    testkit::OrderedObject& target = aircraftAt(1, 0.0f, 10000.0f);
    radar.avnUpdate(0.05f);
    lockOn(target);
    radar.avnUpdate(0.05f);
    ASSERT_EQ(radar.avnGetTargetID(), target.getObjectID());
    target.setActive(0);
    EXPECT_EQ(radar.avnGetTargetID(), -1);
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch) << "no signal from a target that is gone";
    // Another object in the same slot is not the target.
    target.setActive(1);
    radar.avnUpdate(0.05f);
    lockOn(target);
    testkit::OrderedObject& other = aircraftAt(1, 0.0f, 11000.0f);
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    EXPECT_NE(radar.target(), &other);
    owner.setActive(0);
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarOff);
    EXPECT_EQ(radar.owner(), nullptr);
}

// Data without widths or ranges divides by nothing: everything the radar keeps stays finite.
TEST_F(RadarSearchTest, ZeroWidthsRangesAndTimesKeepTheStateFinite) {
    load({"ScanPattern[1].ScanArc=0\r\nScanPattern[1].ScanBeamAngle=180\r\nScanPattern[1].ScanRate=0\r\n"
          "SearchRangeSetting=1,2\r\nRangeSetting[1]=0\r\n",
          "[RadarDisplay]\r\nTargetFadeTime=0\r\n"});
    attachOwner();
    EXPECT_EQ(radar.currentRange(), 0.0f);
    aircraftAt(1, 0.3f, 5000.0f);
    step(2, 0.05f);
    EXPECT_EQ(radar.contactCount(), 0) << "a range of 0 sees nothing";
    radar.avnHandleCommand(kAvionicsNextRange);
    radar.avnUpdate(0.05f);
    ASSERT_EQ(radar.contactCount(), 1);
    radar.avnHandleCommand(kAvionicsNextTarget);
    radar.avnHandleCommand(kAvionicsPreviousRange);  // back to the range of 0, the contact kept
    ASSERT_EQ(radar.currentRange(), 0.0f);
    wld.lineOfSight = 0;
    radar.avnUpdate(0.05f);
    EXPECT_EQ(radar.contact(0).intensity, 0.0f) << "a fade time of 0 puts it out at once";
    for (int i = 0; i < 40; ++i) radar.avnUpdate(0.05f);
    // No arc: the contact on the right goes to the right edge; no range: to the top.
    EXPECT_EQ(radar.cursorOnContact(), 1);
    EXPECT_EQ(radar.cursorX(), 1.0f);
    EXPECT_EQ(radar.cursorY(), 0.0f);
    radar.avnUpdate(0.0f);
    radar.avnUpdate(std::nanf(""));
    radar.avnUpdate(-1.0f);
    for (float v : {radar.cursorX(), radar.cursorY(), radar.sweepAzimuth(), radar.beamCosine(),
                    radar.contact(0).memoryTimer})
        EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace radartest
