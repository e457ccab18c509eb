// The simplified radar: its data file, the owner, modes, commands, selection and lock, the range
// stepping out, detection, and the faults of division and empty range lists.
#include <cmath>
#include <string>
#include <vector>

#include "avionics/Simplesensors/tests/simple_rig.h"

namespace simpletest {
namespace {

// Handles of the aircraft a test places. Index 0 is the owner (kOwnerId), so the tests put their
// other aircraft at 1 and up.
constexpr ObjectHandle aircraftId(int32_t index) { return objectHandleMake(kAircraftGroup, index); }

using SimpleRadarTest = SimpleTest;

// The sizes in the scope file are fractions of its 64-pixel picture, so the pixel counts expected
// here depend on RadarTextureSize. Ranges come back in metres and counted from 0:
// RangeSetting[3]=40 with RangeUnit=KM is range(2) = 40000.
TEST_F(SimpleRadarTest, ReadsThePictureStyleAndItsPixelSizes) {
    load(kScopeFile);
    EXPECT_EQ(radar.pictureStyle(), 1);
    EXPECT_EQ(radar.width(), 64);
    ASSERT_NE(radar.picture(), nullptr);
    EXPECT_GE(radar.avnGetRadarTexture(), 0);
    EXPECT_EQ(radar.avnGetEOTexture(), -1);
    EXPECT_EQ(radar.avnIsBoresightLock(), 1);
    ASSERT_EQ(radar.rangeCount(), 3);
    EXPECT_FLOAT_EQ(radar.range(2), 40000.0f);
    const SimpleDisplayValues& v = radar.display();
    EXPECT_EQ(v.strobeHalfWidth, 2);        // trunc(0.0625 x 64 x 0.5)
    EXPECT_EQ(v.acquisitionHeight, 8);      // trunc(0.125 x 64)
    EXPECT_EQ(v.rangeStrobeHalfWidth, 4);   // trunc(0.125 x 64 x 0.5)
    EXPECT_EQ(v.rangeStrobeHalfHeight, 2);  // trunc(0.0625 x 64 x 0.5)
    // FadeImageIntensity 1 over ImageFadeTime 1000 gives 0.001.
    EXPECT_FLOAT_EQ(v.fadePerSecond, 0.001f);
    // The release has to come before the count, because the radar holds its texture until then.
    radar.avnReleaseAvionics();
    EXPECT_EQ(gfx.liveTextures(), 0);
}

// Bad numbers take their defaults or a plain meaning; nothing kept is infinite or NaN.
TEST_F(SimpleRadarTest, BadFilesGiveDefaultsNeverNonFiniteValues) {
    // What a load must leave behind: the number of ranges kept and whether there is a picture.
    // Rows without a picture still go through the commands, updates and drawing below, so the
    // radar has to work without one.
    struct Case {
        const char* file;
        int32_t ranges;
        bool picture;
    };
    // In the last row 1e38 nautical miles times 1852 would be about 1.85e41, above the float limit
    // of about 3.4e38, so that product cannot be kept as it stands.
    const Case cases[] = {
        {"", 0, false},  // no file: the picture style without a picture
        {"[TextureData]\r\nRadarTextureSize=-5\r\n", 0, false},
        {"[TextureData]\r\nRadarTextureSize=99999999\r\n", 0, false},
        {"[TextureData]\r\nRadarTextureSize=32\r\n[RadarDisplay]\r\nImageFadeTime=0\r\nFadeImageIntensity="
         "nan\r\n"
         "TargetStrobeSize=1e30\r\nRangeStrobeWidth=-inf\r\nAcquisitionSymbolSpeed=inf\r\n",
         0, true},
        {"[TextureData]\r\nRadarTextureSize=32\r\n[RadarDisplay]\r\nRangeSetting[1]=1e38\r\nRangeSetting[2]="
         "nan\r\n"
         "RangeSetting[3]=3\r\nRangeSetting[4]=4\r\nRangeSetting[5]=5\r\nRangeUnit=NM\r\n",
         4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        load(c.file);
        EXPECT_EQ(radar.rangeCount(), c.ranges);
        EXPECT_EQ(radar.picture() != nullptr, c.picture);
        // The range is squared because a finite float can still overflow there: anything above
        // about 1.8e19 gives infinity.
        for (int i = 0; i < radar.rangeCount(); ++i)
            EXPECT_TRUE(std::isfinite(radar.range(i) * radar.range(i)));
        EXPECT_TRUE(std::isfinite(radar.display().fadePerSecond));
        // The bound is four widths of the 32-pixel picture. TargetStrobeSize=1e30 taken literally
        // would give a half width that no 32-bit integer can hold.
        EXPECT_LE(radar.display().strobeHalfWidth, 4 * 32);
        testkit::OrderedObject& owner = attachOwner();
        objectAt(kAircraftGroup, 1, 0.0f, 2000.0f);
        for (int command = 24; command <= 33; ++command) radar.avnHandleCommand(command);
        radar.avnHandleCommand(24);
        step(3, 0.5f);
        radar.avnDrawRadarDisplay();
        EXPECT_TRUE(std::isfinite(radar.cursorX()) && std::isfinite(radar.cursorY()));
        EXPECT_TRUE(std::isfinite(radar.scale()));
        // ASSERT ends the test at the first bad pixel instead of reporting a failure for each one.
        if (radar.picture() != nullptr) {
            for (int i = 0; i < radar.width() * radar.height(); ++i)
                ASSERT_TRUE(std::isfinite(radar.picture()[i]));
        }
        // The owner is detached first because the radar points at an object that lives in
        // `objects`. The deque and the fake manager's list are then emptied together, or the next
        // row would start with handles to destroyed objects.
        radar.avnSetOwnerObject(nullptr);
        owner.setActive(0);
        objects.clear();
        obj.objects.clear();
    }
    radar.avnReleaseAvionics();
}

TEST_F(SimpleRadarTest, TheOwnerStartsAirSearchAtTheLastRange) {
    load(kScopeFile);
    // Before an owner is attached, -1 stands for no target in both the id and the range.
    EXPECT_EQ(radar.avnGetTargetID(), -1);
    EXPECT_EQ(radar.avnGetTargetRange(), -1.0f);
    attachOwner();
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    EXPECT_EQ(radar.rangeIndex(), 2);
    // The range spans half the picture width: 64 / 40000 x 0.5 = 0.0008 pixels per metre, so an
    // object at 40 km lies 32 pixels out.
    EXPECT_FLOAT_EQ(radar.scale(), 64.0f / 40000.0f * 0.5f);
    EXPECT_FLOAT_EQ(radar.cursorX(), 9.0f);   // AcquisitionSymbolSize px + 1
    EXPECT_FLOAT_EQ(radar.cursorY(), 13.5f);  // (AcquisitionSymbolHeight px + 1) x 1.5
    radar.avnSetOwnerObject(nullptr);
    EXPECT_EQ(radar.avnIsRadarOn(), 0);
}

TEST_F(SimpleRadarTest, CommandsSwitchModesAndRanges) {
    load(kScopeFile);
    attachOwner();
    struct Case {
        int command;
        int32_t mode;
        int32_t range;
        const char* message;  // the last message, "" for none
    };
    // The rows are one sequence: each starts from the mode and range the row before left, so they
    // cannot be reordered. Command 27 at the last range wraps to the first, and 28 at the first
    // wraps to the last. Messages round metres to the nearest nautical mile: 20000 / 1852 = 10.8
    // reads 11, and 10000 / 1852 = 5.4 reads 5. Switching off keeps the range, and 23 and 34
    // change nothing.
    const Case cases[] = {
        {25, 5, 2, "Radar mode MAP"},
        {26, 1, 2, "Radar mode SEARCH"},
        {27, 1, 0, "Range 5 NM"},
        {28, 1, 2, "Range 22 NM"},
        {28, 1, 1, "Range 11 NM"},
        {24, 0, 1, "Radar off"},
        {24, 1, 1, "Radar mode SEARCH"},
        {24, 0, 1, "Radar off"},
        {26, 1, 1, "Radar mode SEARCH"},
        {23, 1, 1, ""},
        {34, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared for each row, so an empty list means that this very command posted nothing.
        msg.messages.clear();
        radar.avnHandleCommand(c.command);
        EXPECT_EQ(radar.mode(), c.mode);
        EXPECT_EQ(radar.rangeIndex(), c.range);
        const std::vector<std::string> texts = messages();
        EXPECT_EQ(texts.empty() ? "" : texts.back(), c.message);
    }
    radar.avnReleaseAvionics();
}

// A list without ranges would read before its first range: range 0, and the range commands do nothing.
TEST_F(SimpleRadarTest, NoRangeSettingMeansRangeZeroAndNoRangeCommands) {
    load("[TextureData]\r\nRadarTextureSize=32\r\n");
    attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 100.0f);
    // Scale is the picture width over the range, so a zero range needs its own answer, 0, rather
    // than a division.
    EXPECT_EQ(radar.currentRange(), 0.0f);
    EXPECT_EQ(radar.scale(), 0.0f);
    radar.avnHandleCommand(27);
    radar.avnHandleCommand(28);
    EXPECT_TRUE(messages().empty());
    // The aircraft at 100 m is hostile but lies beyond a range of 0, so it cannot be selected.
    radar.avnHandleCommand(29);
    EXPECT_EQ(radar.target(), nullptr);
    step(2, 0.1f);
    radar.avnReleaseAvionics();
}

TEST_F(SimpleRadarTest, SelectsOnlyHostileAircraftWithinRangeAndLocks) {
    load(kScopeFile);
    attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 5000.0f, 1);    // friendly
    objectAt(kAircraftGroup, 2, 1.0f, 6000.0f, 2);    // neutral
    objectAt(kAircraftGroup, 3, 2.0f, 50000.0f, 0);   // hostile, beyond 40 km
    objectAt(kAircraftGroup, 4, 3.0f, 30000.0f, 0);   // hostile
    objectAt(kAircraftGroup, 5, -1.0f, 20000.0f, 0);  // hostile
    radar.avnHandleCommand(31);                       // nothing selected: no lock
    EXPECT_EQ(radar.locked(), 0);
    // The walk follows the index, not the distance: aircraft 4 at 30 km is taken before 5 at 20
    // km. Aircraft 1 and 2 fail on their relation and 3 on its range. Bearing plays no part, as
    // 3.0 radians is almost straight behind the owner.
    radar.avnHandleCommand(29);
    ASSERT_NE(radar.target(), nullptr);
    EXPECT_EQ(radar.target()->getObjectID(), aircraftId(4));
    EXPECT_EQ(radar.avnGetTargetID(), -1);  // selected, not locked
    radar.avnHandleCommand(31);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarTrack);
    EXPECT_EQ(radar.avnGetTargetID(), aircraftId(4));
    radar.avnHandleCommand(29);  // unlocks and walks on
    EXPECT_EQ(radar.locked(), 0);
    EXPECT_EQ(radar.target()->getObjectID(), aircraftId(5));
    radar.avnHandleCommand(29);  // wraps to the first hostile one again
    EXPECT_EQ(radar.target()->getObjectID(), aircraftId(4));
    // Only two aircraft qualify, so 30 from aircraft 4 lands on 5, just as 29 did.
    radar.avnHandleCommand(30);
    EXPECT_EQ(radar.target()->getObjectID(), aircraftId(5));
    radar.avnHandleCommand(33);
    EXPECT_EQ(radar.target(), nullptr);
    radar.avnHandleCommand(25);  // ground search: no selection
    radar.avnHandleCommand(29);
    EXPECT_EQ(radar.target(), nullptr);
    radar.avnReleaseAvionics();
}

TEST_F(SimpleRadarTest, AsOnlyHostileWalksBackToTheSameTarget) {
    load(kScopeFile);
    attachOwner();
    objectAt(kAircraftGroup, 2, 0.5f, 9000.0f);
    radar.avnHandleCommand(29);
    radar.avnHandleCommand(31);
    // The walk goes round the group and ends where it began. The lock is still dropped, although
    // the target stays the same.
    radar.avnHandleCommand(29);
    ASSERT_NE(radar.target(), nullptr);
    EXPECT_EQ(radar.target()->getObjectID(), aircraftId(2));
    EXPECT_EQ(radar.locked(), 0);
    radar.avnReleaseAvionics();
}

TEST_F(SimpleRadarTest, TheAssignedTargetIsTakenWhenItPassesTheTest) {
    load(kScopeFile);
    testkit::OrderedObject& owner = attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 8000.0f);
    objectAt(kAircraftGroup, 2, 0.0f, 9000.0f);
    objectAt(kGroundGroup, 0, 0.0f, 1000.0f);
    owner.targetId = objectHandleMake(kGroundGroup, 0);  // not an aircraft
    radar.avnHandleCommand(32);
    EXPECT_EQ(radar.target(), nullptr);
    owner.targetId = aircraftId(2);
    // Command 32 selects and locks in one go: avnGetTargetID() gives an id only for a locked
    // target.
    radar.avnHandleCommand(32);
    EXPECT_EQ(radar.avnGetTargetID(), aircraftId(2));
    radar.avnHandleCommand(33);
    // Walking by index would reach aircraft 1 first, so getting 2 shows that the owner's targetId
    // takes precedence.
    radar.avnHandleCommand(29);  // no selection: the assigned target first
    EXPECT_EQ(radar.target()->getObjectID(), aircraftId(2));
    radar.avnReleaseAvionics();
}

TEST_F(SimpleRadarTest, ATargetMovingOutStepsTheRangeThenIsLost) {
    load(kScopeFile);
    attachOwner();
    // The owner starts at the last range, so one step up wraps to the first.
    radar.avnHandleCommand(27);  // 10 km
    testkit::OrderedObject& target = objectAt(kAircraftGroup, 1, 0.0f, 8000.0f);
    radar.avnHandleCommand(29);
    radar.avnHandleCommand(31);
    step(1, 0.1f);
    EXPECT_NEAR(radar.avnGetTargetRange(), 8000.0f, 0.5f);
    msg.messages.clear();
    // Only `position` moves; `targetPosition` keeps the value objectAt() gave it. At 15 km the
    // target is past the 10 km range but inside 20 km, so one step is enough and the lock holds.
    target.position.y = kOwnerPosition.y + 15000.0;
    step(1, 0.1f);
    EXPECT_EQ(radar.rangeIndex(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Range 11 NM"});
    EXPECT_EQ(radar.avnGetTargetID(), aircraftId(1));
    // 45 km is beyond even the last range, yet an update steps the range only once. The first
    // update goes from 20 to 40 km with the lock kept, and the next, with no range left to step
    // to, drops the target.
    target.position.y = kOwnerPosition.y + 45000.0;
    step(1, 0.1f);  // out of 20 km: 40 km, the last
    EXPECT_EQ(radar.rangeIndex(), 2);
    EXPECT_EQ(radar.locked(), 1);
    step(1, 0.1f);  // out of the last: lost
    EXPECT_EQ(radar.target(), nullptr);
    EXPECT_EQ(messages().back(), "Radar Lock lost...");
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    radar.avnReleaseAvionics();
}

TEST_F(SimpleRadarTest, DroppedTargetsAndOwners) {
    load(kScopeFile);
    testkit::OrderedObject& owner = attachOwner();
    testkit::OrderedObject& target = objectAt(kAircraftGroup, 1, 0.0f, 8000.0f);
    radar.avnHandleCommand(29);
    radar.avnHandleCommand(31);
    // The radar lets go of an inactive target, and below of an inactive owner, during the update
    // that follows.
    target.setActive(0);
    step(1, 0.1f);
    EXPECT_EQ(radar.target(), nullptr);
    EXPECT_EQ(radar.locked(), 0);
    owner.setActive(0);
    step(1, 0.1f);
    EXPECT_EQ(radar.avnIsRadarOn(), 0);
    radar.avnDrawRadarDisplay();  // no owner: nothing drawn
    radar.avnReleaseAvionics();
}

// Everything of the searched group is detected once, whatever its side, range or pixel.
TEST_F(SimpleRadarTest, DetectionLogsEachObjectOfTheSearchedGroupOnce) {
    load(kScopeFile);
    attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 5000.0f, 1);
    objectAt(kAircraftGroup, 2, kPi, 90000.0f, 0);  // far outside the picture
    objectAt(kGroundGroup, 0, 0.0f, 3000.0f, 0);
    // Three updates give only two events, because DETECTED in an object's flags stops a second
    // one. The owner is in the same group but is not logged, and the ground unit waits for ground
    // search.
    step(3, 0.1f);
    ASSERT_EQ(msn.events.size(), 2u);
    for (const MissionEvent& e : msn.events) {
        EXPECT_EQ(e.kind, 14);
        EXPECT_EQ(e.count, 1);
        EXPECT_EQ(e.object, kOwnerId);
    }
    EXPECT_EQ(msn.events[0].other, aircraftId(1));
    EXPECT_EQ(msn.events[1].other, aircraftId(2));
    EXPECT_NE(obj.objGetObject(aircraftId(2))->getObjectFlags() & detected, 0u);
    radar.avnHandleCommand(25);  // ground search finds the ground unit
    step(2, 0.1f);
    ASSERT_EQ(msn.events.size(), 3u);
    EXPECT_EQ(msn.events[2].other, objectHandleMake(kGroundGroup, 0));
    radar.avnReleaseAvionics();
}

TEST_F(SimpleRadarTest, TheIconStyleSelectsNothing) {
    // Set before load() so that the fake's texture size is in place for whatever the load creates.
    gfx.textureWidth = 100;
    gfx.textureHeight = 60;
    load("[TextureData]\r\nRadarTexture=Scope.bmp\r\nRadarTextureSize=64\r\n"
         "[RadarDisplay]\r\nRangeSetting[1]=10\r\nFriendlyIcon=F.bmp\r\nEnemyIcon=E.bmp\r\n");
    attachOwner();
    objectAt(kAircraftGroup, 1, 0.0f, 10.0f);
    EXPECT_EQ(radar.pictureStyle(), 0);
    EXPECT_EQ(radar.rangeCount(), 0);
    EXPECT_EQ(radar.picture(), nullptr);
    EXPECT_EQ(radar.avnGetRadarTexture(), radar.icons().texture());
    EXPECT_GE(radar.avnGetRadarTexture(), 0);
    // Neither selection command finds a target here, so the lock command has nothing to act on and
    // the mode stays at search.
    radar.avnHandleCommand(29);
    radar.avnHandleCommand(32);
    radar.avnHandleCommand(31);
    EXPECT_EQ(radar.target(), nullptr);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    radar.avnReleaseAvionics();
}

}  // namespace
}  // namespace simpletest
