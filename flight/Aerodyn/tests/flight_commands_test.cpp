// The in-flight commands fired through the control map inside the real frame loop: pause, time
// compression, the time change, skipping ahead with the autopilot, ejection, the map view and its
// input hook, the radio menu, chat and the wait for the other players of a network flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "flight/Aerodyn/tests/flight_rig.h"
#include "flight/Aerodyn/tests/mission_data_fixture.h"
#include "testing/fake_player.h"

namespace aerodyntest {
namespace {

constexpr ObjectHandle kPlayer = 7;

// A rig whose mission's player is a live vehicle.
struct PlayerRig : FlightRig {
    explicit PlayerRig(bool network = false) : FlightRig(network) {
        msn.playerObject = kPlayer;
        obj.add(kPlayer, &player);
        clk.frameTimes = {0.1f};
    }
    ~PlayerRig() { obj.add(kPlayer, nullptr); }
    // Runs the flight; script(n) runs inside the n-th frame from the third; the flight ends after
    // `frames` of them.
    int fly(int frames, std::function<void(int)> script, const std::string& aerodyn = "",
            const std::string& sections = "") {
        onFrame = std::move(script);
        endAfterUpdates(frames);
        return run(flightText("MaxTimeCompression=8\r\nChangeTimeAmount=15\r\n" + aerodyn, sections));
    }
    testkit::FakePlayer player;
};

TEST(FlightCommands, PauseIsRefusedByTheMissionAndOtherwiseToggles) {
    PlayerRig rig;
    rig.msn.canPause = 0;
    std::vector<int> paused;
    rig.fly(4, [&](int n) {
        if (n == 2) rig.msn.canPause = 1;
        rig.fire("PAUSE_FLIGHT");
        paused.push_back(rig.flt->fltIsPaused());
    });
    EXPECT_EQ(paused, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(rig.msg.texts(), (std::vector<std::string>{"Paused", "Resumed", "Paused"}));
}

TEST(FlightCommands, TimeCompressionDoublesUpToTheMaximumThenGoesBack) {
    PlayerRig rig;
    std::vector<float> values;
    rig.fly(6, [&](int n) {
        rig.fire(n <= 4 ? "TIME_COMPRESSION" : "NORMAL_TIME");
        values.push_back(rig.flt->fltGetTimeCompression());
    });
    EXPECT_EQ(values, (std::vector<float>{2, 4, 8, 1, 1, 1}));
    // NORMAL_TIME at 1.0 says nothing.
    EXPECT_EQ(rig.msg.texts(), (std::vector<std::string>{"Time x2", "Time x4", "Time x8", "Normal time"}));
    // Twice the compression, twice the simulated time per second of frame time.
    EXPECT_FLOAT_EQ(rig.msn.updates[3], 0.2f);
    EXPECT_FLOAT_EQ(rig.msn.updates[4], 0.4f);
}

TEST(FlightCommands, MessageTextsThatAskForOtherValuesAreShownAsTheyStand) {
    PlayerRig rig;
    ASSERT_TRUE(
        strTableWriteFile(rig.core.dir.file("FlightText.str").c_str(), {{"TXT_PAUSED", "Paused %s%n"},
                                                                        {"TXT_UNPAUSED", "Resumed"},
                                                                        {"TXT_COMPRESS", "Time x%s"},
                                                                        {"TXT_NORMAL", "Normal time"},
                                                                        {"TXT_TIME_SET", "Time set to %d"},
                                                                        {"TXT_START", "All pilots ready"},
                                                                        {"TXT_WAIT", "Waiting for"}}));
    rig.fly(3, [&](int n) {
        rig.fire(n == 1 ? "PAUSE_FLIGHT" : n == 2 ? "TIME_COMPRESSION" : "CHANGE_TIME");
    });
    EXPECT_EQ(rig.msg.texts(), (std::vector<std::string>{"Paused %s%n", "Time x%s", "Time set to %d"}));
}

TEST(FlightCommands, TheTimeChangeAdvancesTheClockAndSaysTheNewTime) {
    PlayerRig rig;
    rig.env.time = TimeOfDay{10, 0, 0, 0};
    rig.fly(1, [&](int) { rig.fire("CHANGE_TIME"); });
    EXPECT_EQ(rig.env.callsOf("envAdvanceTime"), (std::vector<std::string>{"envAdvanceTime 900"}));
    ASSERT_EQ(rig.msg.texts().size(), 1u);
    EXPECT_EQ(rig.msg.texts()[0].rfind("Time set to ", 0), 0u);
}

TEST(FlightCommands, SkipToNextRunsItsTimerWithTheAutopilotThenReturnsToTheStartView) {
    PlayerRig rig;
    const int32_t autopilot = rig.control("AUTOPILOT");
    rig.ctl.boundInputs[autopilot] = ControlDescriptor{1, 0, 30, 1};
    rig.player.properties[30] = 0;  // autopilot off
    int skippedAt = 0;
    rig.fly(40, [&](int n) {
        if (n == 1) rig.fire("SKIP_TO_NEXT");
        if (n == 2) {
            EXPECT_TRUE(rig.vmg.enabled == 0);
            rig.player.properties[30] = 1;  // the fed input switched it on
        }
        if (skippedAt == 0 && rig.msn.countOf("msnSkipTime") == 1) skippedAt = n;
    });
    // The countdown fell by 0.1 s a frame from the frame after the command: about 3 s.
    EXPECT_GE(skippedAt, 30);
    EXPECT_LE(skippedAt, 33);
    const std::vector<std::string> views = rig.vmg.callsOf("vmgSetView ");
    ASSERT_GE(views.size(), 2u);
    EXPECT_EQ(views[views.size() - 2], "vmgSetView 2 1");  // Flyby
    EXPECT_EQ(views.back(), "vmgSetView 0 1");             // the start view
    EXPECT_EQ(rig.vmg.enabled, 1);
    // Fed while it was off, then once more at the end to switch it off.
    ASSERT_EQ(rig.ctl.processed.size(), 2u);
    EXPECT_EQ(rig.ctl.processed[0].code, 30);
    EXPECT_EQ(rig.ctl.processed[0].state, 1);
    EXPECT_EQ(rig.obj.playerControl, 1);
    EXPECT_TRUE(rig.env.callsOf("envSetTime").size() >= 2);
}

TEST(FlightCommands, EjectingEndsALocalFlightAboutFiveSecondsLater) {
    PlayerRig rig;
    int ejectedAt = 0;
    rig.onFrame = [&](int n) {
        if (n == 1) {
            rig.fire("EJECT");
            ejectedAt = n;
        }
    };
    rig.ctl.onUpdate = [&] {
        ++rig.ctlUpdates;
        rig.onFrame(rig.ctlUpdates);
        ASSERT_LT(rig.ctlUpdates, 200) << "the flight did not end";
    };
    EXPECT_EQ(rig.run(flightText()), 0);
    EXPECT_EQ(std::count(rig.player.calls.begin(), rig.player.calls.end(), "executeCommand 63 -1"), 1);
    // The timer passes 5.0 s after 51 frames of 0.1 s; that frame ends the flight.
    EXPECT_GE(rig.ctlUpdates - ejectedAt, 50);
    EXPECT_LE(rig.ctlUpdates - ejectedAt, 52);
    EXPECT_EQ(rig.vmg.callsOf("vmgSetView ").back(), "vmgSetView 1 1");  // Chase
    EXPECT_EQ(rig.obj.playerControl, 0);
}

TEST(FlightCommands, EjectingInANetworkFlightGoesOn) {
    PlayerRig rig(true);
    rig.net.frameTime = 0.1f;
    rig.fly(80, [&](int n) {
        if (n == 1) rig.fire("EJECT");
    });
    EXPECT_EQ(rig.ctlUpdates, 80);
    EXPECT_EQ(rig.vmg.enabled, 1);
}

TEST(FlightCommands, AViewKeyLeavesTheMapAndChangesTheView) {
    PlayerRig rig;
    rig.vmg.views[1].gotoControl = 42;
    rig.fly(3, [&](int n) {
        if (n == 1) {
            rig.fire("MAP");
            EXPECT_NE(rig.ctl.inputHook, nullptr);
            EXPECT_EQ(rig.vmg.enabled, 0);
            rig.ctl.inputHook(5, 1, 0);  // not a view control: stays
            EXPECT_NE(rig.ctl.inputHook, nullptr);
        }
        if (n == 2) rig.ctl.inputHook(42, 1, 0);
    });
    EXPECT_EQ(rig.ctl.inputHook, nullptr);
    EXPECT_EQ(rig.vmg.enabled, 1);
    EXPECT_EQ(rig.vmg.callsOf("vmgHandleControl"), (std::vector<std::string>{"vmgHandleControl 42"}));
    // The map frame drew the map, not the scene.
    EXPECT_EQ(rig.msn.countOf("msnDrawMap"), 1);
    EXPECT_EQ(std::count(rig.ter.calls.begin(), rig.ter.calls.end(), "terRenderVisibleArea"), 1);
}

TEST(FlightCommands, TheMapZoomIsClampedOnlyWithAZoomControl) {
    struct Case {
        const char* what;
        const char* zoomControl;
        const char* initSize;
        float zoom;  // the zoom control's value
        float far;   // the map camera's far distance: half the map size
    };
    const Case cases[] = {
        {"still", "MAP_ZOOM", "20000", 0.0f, 10000.0f},
        {"zoomed in over two frames", "MAP_ZOOM", "20000", 25000.0f, 5000.0f},
        {"to the smallest", "MAP_ZOOM", "20000", 1e6f, 1000.0f},
        {"to the largest", "MAP_ZOOM", "20000", -1e6f, 30000.0f},
        {"no zoom control keeps a size above the largest", "NO_SUCH_CONTROL", "90000", 1e6f, 45000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.ctl.rangedValues[rig.control("MAP_ZOOM")] = c.zoom;
        rig.onFrame = [&](int n) {
            if (n == 1) rig.fire("MAP");
        };
        rig.endAfterUpdates(2);
        std::string text = flightText();
        text.replace(text.find("ZoomControl=MAP_ZOOM"), 20, std::string("ZoomControl=") + c.zoomControl);
        text.replace(text.find("MapInitSize=20000"), 17, std::string("MapInitSize=") + c.initSize);
        EXPECT_EQ(rig.run(text), 0);
        EXPECT_EQ(rig.msn.countOf("msnDrawMap"), 2);
        EXPECT_FLOAT_EQ(rig.mapCamera.params.farDistance, c.far);
        EXPECT_FLOAT_EQ(rig.mapCamera.params.nearDistance, c.far * 0.1f);
    }
}

TEST(FlightCommands, ANetworkFlightThatLosesTheWindowGoesOnAlone) {
    PlayerRig rig(true);
    rig.net.frameTime = 0.1f;
    // The window goes inactive at the clock's tick of the frame after the first scripted one and
    // comes back at the next tick.
    int deactivate = 0;
    rig.clk.onTick = [&] {
        if (rig.app.active == 0) {
            rig.app.active = 1;
        } else if (deactivate == 1) {
            rig.app.active = 0;
            deactivate = 2;
        }
    };
    int closedAt = -1;
    rig.fly(3, [&](int n) {
        if (n == 1) deactivate = 1;
        if (n == 2) closedAt = static_cast<int>(rig.net.calls.size());
    });
    EXPECT_EQ(rig.net.countOf("netCloseSessionAlias"), 1);
    // The flight ran on to its end as a local one: no network clock after the close.
    EXPECT_EQ(rig.ctlUpdates, 3);
    ASSERT_GE(closedAt, 0);
    EXPECT_EQ(std::count(rig.net.calls.begin() + closedAt, rig.net.calls.end(), "netUpdateClock"), 0);
}

TEST(FlightCommands, CommandsNeedAPlayerThatHasNotEjected) {
    PlayerRig rig;
    rig.withFlightModules();
    rig.fly(3, [&](int n) {
        if (n == 1) rig.fire("RADIO_RADIOCHAT");
        if (n == 2) rig.fire("EJECT");
        if (n == 3) {
            rig.fire("RADIO_RADIOCHAT");
            rig.fire("MAP");
            rig.fire("SKIP_TO_NEXT");
        }
    });
    EXPECT_EQ(rig.com.countOf("comToggleMenu"), 1);
    EXPECT_EQ(rig.msn.countOf("msnCanSkipTime"), 0);
    EXPECT_EQ(rig.ctl.inputHook, nullptr);
}

TEST(FlightCommands, ChatLinesAreSentToTheChosenSideAndEmptyOnesAreNot) {
    PlayerRig rig(true);
    rig.net.frameTime = 0.1f;
    rig.core.dir.write("ChatText.str", "");
    ASSERT_TRUE(
        strTableWriteFile(rig.core.dir.file("ChatText.str").c_str(),
                          {{"ALL", "All: "}, {"ENEMY", "Enemy: "}, {"FRIEND", "Team: "}, {"TGT", "To: "}}));
    rig.fly(
        12,
        [&](int n) {
            switch (n) {
            case 1: rig.fire("CHAT_ENEMY"); break;
            case 2:  // the line opened this frame
                EXPECT_EQ(rig.ctl.textMode, 1);
                rig.ctl.text = "100% on %s";
                break;
            case 3: rig.ctl.textMode = 0; break;  // enter
            case 4: rig.fire("CHAT_ALL"); break;
            case 6: rig.ctl.textMode = 0; break;     // nothing typed
            case 7: rig.fire("CHAT_TARGET"); break;  // no target: no line
            case 8: EXPECT_EQ(rig.ctl.textMode, 0); break;
            }
        },
        "", "[InFlightChat]\r\nTargetText=ChatText.str\r\nCursorString=_\r\n");
    EXPECT_EQ(rig.net.countOf("netSendChat"), 1);
    EXPECT_NE(std::find(rig.net.calls.begin(), rig.net.calls.end(), "netSendChat 100% on %s 0 -1"),
              rig.net.calls.end());
    bool shown = false;
    for (const auto& line : rig.msg.statusLines) shown |= line.text == "Enemy: 100% on %s_";
    EXPECT_TRUE(shown);
}

TEST(FlightCommands, ANetworkFlightWaitsUntilEveryPlayerIsReady) {
    PlayerRig rig(true);
    rig.net.frameTime = 0.1f;
    PlayerRecord ann{};
    std::strcpy(ann.block.name, "Ann%d");
    ann.block.ready = 0;
    rig.net.players = {ann};
    rig.msn.missionData = missionDataOfKind(4);
    rig.fly(4, [&](int n) {
        if (n == 2) rig.net.players[0].block.ready = 3;
    });
    const std::vector<std::string> texts = rig.msg.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Waiting for Ann%d...");
    EXPECT_EQ(texts.back(), "All pilots ready");
    EXPECT_EQ(rig.flt->fltIsPaused(), 0);
}

}  // namespace
}  // namespace aerodyntest
