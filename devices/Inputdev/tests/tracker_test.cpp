// The head tracker through the scripted tracker library, configured by a Tracker.ini that the
// test writes into the game folder.
#include <gtest/gtest.h>

#include "devices/Inputdev/input_manager.h"
#include "devices/Inputdev/tests/inputdev_host.h"
#include "platform/os/library.h"
#include "platform/tracker/scripted_tracker.h"

namespace inputdev::testing {
namespace {

// The scripted tracker library opened by the test as well: the module's client and the test share
// the library's one tracker, which the test steers.
class TrackerControl {
public:
    TrackerControl() {
        library_ = plat::os::libraryOpen(TRACKER_SCRIPTED_PATH);
        EXPECT_NE(library_, nullptr);
        setPose_ = reinterpret_cast<void (*)(float, float, float, float, float, float)>(
            plat::os::librarySymbol(library_, "trkScriptSetPose"));
        setFailing_ =
            reinterpret_cast<void (*)(int)>(plat::os::librarySymbol(library_, "trkScriptSetFailing"));
        getState_ = reinterpret_cast<void (*)(plat::tracker::ScriptState*)>(
            plat::os::librarySymbol(library_, "trkScriptGetState"));
        reinterpret_cast<void (*)()>(plat::os::librarySymbol(library_, "trkScriptReset"))();
    }
    ~TrackerControl() { plat::os::libraryClose(library_); }
    void pose(float yaw, float pitch) { setPose_(yaw, pitch, 0, 0, 0, 0); }
    void failing(bool fail) { setFailing_(fail ? 1 : 0); }
    plat::tracker::ScriptState state() const {
        plat::tracker::ScriptState s;
        getState_(&s);
        return s;
    }

private:
    void* library_ = nullptr;
    void (*setPose_)(float, float, float, float, float, float) = nullptr;
    void (*setFailing_)(int) = nullptr;
    void (*getState_)(plat::tracker::ScriptState*) = nullptr;
};

TEST(InputTracker, ConfiguredTrackerReportsYawAndPitchWithItsThreshold) {
    TrackerControl tracker;
    HostOptions o;
    o.trackerLibrary = TRACKER_SCRIPTED_PATH;
    o.script = "frame 30 focus off\nframe 31 focus on\n";
    {
        InputdevHost host(o);
        InpInterface* inp = host.inp;
        ASSERT_EQ(inp->inpHasTrackIR(), 1);
        plat::tracker::ScriptState s = tracker.state();
        EXPECT_EQ(s.window, &host.window);
        EXPECT_EQ(s.profile, kTrackerProfile);
        EXPECT_EQ(s.requestMask, 6);  // pitch and yaw
        EXPECT_EQ(s.transmitting, 1);
        EXPECT_EQ(s.cursor, 0);

        const struct {
            float yaw, pitch;
            bool fail;
            int x, y;
            Messages axisEvents;
        } frames[] = {
            {100.0f, -50.7f, false, -100, 50, {}},  // within 168 of the last report: nothing
            {200.0f, -50.7f, false, -200, 50, {{7, 0, 0, 1}}},
            {200.0f, -50.7f, false, -200, 50, {{7, 0, 0, 0}}},
            {1000.0f, 1000.0f, true, -200, 50, {}},  // a failing read changes nothing
            {1000.0f, 1000.0f, false, -1000, -1000, {{7, 0, 0, 1}, {7, 0, 1, 1}}},
            {1000.0f, 1000.0f, false, -1000, -1000, {{7, 0, 0, 0}, {7, 0, 1, 0}}},
        };
        for (const auto& f : frames) {
            tracker.failing(f.fail);
            tracker.pose(f.yaw, f.pitch);
            host.frames(1);
            EXPECT_EQ(inp->inpGetTrackIRValue(0), f.x) << f.yaw;
            EXPECT_EQ(inp->inpGetTrackIRValue(1), f.y) << f.pitch;
            EXPECT_EQ(InputdevHost::takeAxisEvents(), f.axisEvents) << f.yaw;
        }
        EXPECT_EQ(inp->inpGetTrackIRValue(2), 0);
        const ControlDescriptor yaw{7, 0, 0, 0}, beyond{7, 0, 2, 0};
        EXPECT_EQ(inp->inpIsControlAvailable(&yaw), 1);
        EXPECT_EQ(inp->inpIsControlAvailable(&beyond), 0);
        EXPECT_EQ(inp->inpGetControlValue(&yaw), -1000);
        char name[32];
        EXPECT_EQ(inp->inpGetControlName(&yaw, name, sizeof name), 1);
        EXPECT_STREQ(name, "NaturalPoint");
        EXPECT_EQ(inp->inpGetElementName(&yaw, name, sizeof name), 1);
        EXPECT_STREQ(name, "TrackIR");

        // Without an axis-event function the last reported value still follows large moves, so
        // nothing is reported for them once the function is back.
        inp->inpSetAxisEventCallback(nullptr);
        tracker.pose(3000.0f, 1000.0f);
        host.frames(1);
        inp->inpSetAxisEventCallback(InputdevHost::recordAxisEvent);
        host.frames(1);
        EXPECT_TRUE(InputdevHost::takeAxisEvents().empty());
        EXPECT_EQ(inp->inpGetTrackIRValue(0), -3000);

        inp->inpFlushInput();
        EXPECT_EQ(inp->inpGetTrackIRValue(0), 0);
        EXPECT_EQ(inp->inpGetTrackIRValue(1), 0);

        // Inactive: transmission stops and the tracker drives the cursor again.
        host.frames(30 - static_cast<int>(host.window.pumpRound()));
        EXPECT_EQ(host.app.appIsActive(), 0);
        EXPECT_EQ(tracker.state().transmitting, 0);
        EXPECT_EQ(tracker.state().cursor, 1);
        host.frames(1);
        EXPECT_EQ(tracker.state().transmitting, 1);
        EXPECT_EQ(tracker.state().cursor, 0);
    }
    EXPECT_EQ(tracker.state().window, nullptr);  // unregistered when the module ended
}

TEST(InputTracker, AbsentWhenTheSettingsNameNoUsableLibrary) {
    HostOptions o;
    o.trackerLibrary = "trackers\\missing.so";
    InputdevHost host(o);
    EXPECT_EQ(host.inp->inpHasTrackIR(), 0);
    EXPECT_EQ(host.inp->inpGetTrackIRValue(0), 0);
    host.frames(2);
    const ControlDescriptor yaw{7, 0, 0, 0};
    EXPECT_EQ(host.inp->inpIsControlAvailable(&yaw), 1);  // a tracker axis may always be bound
    EXPECT_EQ(host.inp->inpGetControlValue(&yaw), 0);
}

}  // namespace
}  // namespace inputdev::testing
