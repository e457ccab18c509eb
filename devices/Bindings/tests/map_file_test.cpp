// Control map files: the sample map saved and read back, a map larger than the old fixed writer,
// missing, unwritable and malformed files, the reserve flag, and a hat-driven ranged control.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "devices/Bindings/tests/bindings_host.h"
#include "testing/noise_bytes.h"

static bool operator==(const ControlDescriptor& a, const ControlDescriptor& b) {
    return a.type == b.type && a.device == b.device && a.code == b.code && a.flags == b.flags;
}

namespace bindings_test {
namespace {

constexpr const char* kStickWithHat = "joystick 0 name \"Stick\" axes 3 buttons 4 hats 1\n";

// Everything a map holds, in order.
struct Snapshot {
    struct Entry {
        std::string name;
        std::vector<ControlDescriptor> bindings;
    };
    std::vector<Entry> controls;
    std::vector<RangedControlParams> ranged;  // by the axis controls' ids, in control order
};

Snapshot snapshot(CtlInterface* ctl) {
    Snapshot s;
    for (int32_t id = 0; id < ctl->ctlGetNumControls(); ++id) {
        Snapshot::Entry e{ctl->ctlGetControlName(id), {}};
        // The bindings one by one: each is taken off the front and put back at the end.
        const int32_t count = [&] {
            int32_t n = 0;
            for (const ControlDescriptor* b; (b = ctl->ctlGetBoundInput(id)) != nullptr && n < 64; ++n) {
                const ControlDescriptor copy = *b;
                e.bindings.push_back(copy);
                ctl->ctlRemoveBindings(id, &copy);
            }
            return n;
        }();
        for (int32_t i = 0; i < count; ++i) ctl->ctlAddBinding(id, &e.bindings[static_cast<size_t>(i)]);
        s.controls.push_back(e);
        RangedControlParams p{};
        if (ctl->ctlGetRangedParams(id, &p)) s.ranged.push_back(p);
    }
    return s;
}

TEST(BindingsMapFile, ASavedMapReadsBackTheSameButForDefaultValueAndTracker) {
    BindingsHost host(kStickWithHat);
    RangedControlParams pitch{};
    ASSERT_EQ(host.ctl->ctlGetRangedParams(host.id("PITCH"), &pitch), 1);
    pitch.defaultValue = 100.0f;  // neither is written to the file
    pitch.useTrackIR = 1;
    ASSERT_EQ(host.ctl->ctlSetRangedParams(host.id("PITCH"), &pitch), 1);
    Snapshot before = snapshot(host.ctl);
    ASSERT_EQ(before.controls.size(), 107u);
    ASSERT_EQ(before.controls[static_cast<size_t>(host.id("FIRE_GUN"))].bindings.size(), 2u);
    ASSERT_EQ(before.ranged.size(), 7u);

    ASSERT_EQ(host.ctl->ctlSaveBindings("Saved"), 1);
    EXPECT_TRUE(std::filesystem::exists(host.core.dir.file("Controls/Saved.INI")));
    host.ctl->ctlClearBindings();
    EXPECT_EQ(host.ctl->ctlGetNumControls(), 0);
    ASSERT_EQ(host.ctl->ctlLoadBindings("Saved", 0), 1);
    Snapshot after = snapshot(host.ctl);

    before.ranged[0].defaultValue = 0.0f;
    before.ranged[0].useTrackIR = 0;
    ASSERT_EQ(after.controls.size(), before.controls.size());
    for (size_t i = 0; i < before.controls.size(); ++i) {
        EXPECT_EQ(after.controls[i].name, before.controls[i].name);
        EXPECT_EQ(after.controls[i].bindings, before.controls[i].bindings) << before.controls[i].name;
    }
    ASSERT_EQ(after.ranged.size(), before.ranged.size());
    for (size_t i = 0; i < before.ranged.size(); ++i)
        EXPECT_EQ(std::memcmp(&after.ranged[i], &before.ranged[i], sizeof(RangedControlParams)), 0) << i;
}

// A machine without the joystick loads the sample map (its joystick bindings are not bound) and saves
// it: the file keeps them, so the machine with the joystick reads the same map as from the original.
TEST(BindingsMapFile, AMapSavedWithoutItsJoystickKeepsTheJoysticksBindings) {
    Snapshot expected;
    {
        BindingsHost original(kStickWithHat);
        expected = snapshot(original.ctl);
    }
    std::string saved;
    {
        BindingsHost host("");
        EXPECT_EQ(host.ctl->ctlGetBoundInput(host.id("PITCH")), nullptr) << "no joystick here";
        ASSERT_EQ(host.ctl->ctlSaveBindings("NoStick"), 1);
        std::ifstream in(host.core.dir.file("Controls/NoStick.INI"), std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(saved.find("PITCH=JOYSTICK01_Y-AXIS"), std::string::npos);
    BindingsHost host(kStickWithHat, false);
    host.core.dir.write("Controls/NoStick.INI", saved);
    host.ctl->ctlSetControlFolder("Controls");
    ASSERT_EQ(host.ctl->ctlLoadBindings("NoStick", 0), 1);
    const Snapshot after = snapshot(host.ctl);
    ASSERT_EQ(after.controls.size(), expected.controls.size());
    for (size_t i = 0; i < expected.controls.size(); ++i) {
        EXPECT_EQ(after.controls[i].name, expected.controls[i].name);
        EXPECT_EQ(after.controls[i].bindings, expected.controls[i].bindings) << expected.controls[i].name;
    }
}

TEST(BindingsMapFile, AMapLargerThanAFixedWriterIsSavedWhole) {
    BindingsHost host("", false);
    host.ctl->ctlSetControlFolder("Controls");
    const ControlDescriptor key{kControlKey, 0, 30, 1};  // A
    const std::string stem(64, 'N');
    for (int i = 0; i < 1000; ++i) {
        const std::string name = std::to_string(i) + stem;  // names that differ early
        ASSERT_EQ(host.ctl->ctlAddControl(name.c_str()), i);
        host.ctl->ctlAddBinding(i, &key);
    }
    ASSERT_EQ(host.ctl->ctlSaveBindings("Large"), 1);
    EXPECT_GT(std::filesystem::file_size(host.core.dir.file("Controls/Large.INI")), 61440u);
    host.ctl->ctlClearBindings();
    ASSERT_EQ(host.ctl->ctlLoadBindings("Large.ini", 0), 1);
    ASSERT_EQ(host.ctl->ctlGetNumControls(), 1000);
    ASSERT_NE(host.ctl->ctlGetBoundInput(999), nullptr);
    EXPECT_EQ(host.ctl->ctlGetBoundInput(999)->code, 30);
}

TEST(BindingsMapFile, MissingAndUnwritableFilesAreRefusedWithALogLine) {
    BindingsHost host("");
    const int32_t count = host.ctl->ctlGetNumControls();
    EXPECT_EQ(host.ctl->ctlLoadBindings("Missing.ini", 0), 0);
    EXPECT_TRUE(host.core.log.contains("...Control Map File Missing.ini not found!"));
    EXPECT_EQ(host.ctl->ctlGetNumControls(), count);

    std::filesystem::create_directories(host.core.dir.file("Controls/Blocked.INI"));  // a folder in the way
    EXPECT_EQ(host.ctl->ctlSaveBindings("Blocked"), 0);
    EXPECT_TRUE(host.core.log.contains("Unable to save Control Map File Blocked!"));

    host.ctl->ctlSetControlFolder("NoSuchFolder");
    EXPECT_EQ(host.ctl->ctlSaveBindings("Default"), 0) << "not written into another folder";
    EXPECT_EQ(host.ctl->ctlLoadBindings("Default.ini", 0), 0);
    host.ctl->ctlSetControlFolder(nullptr);
    char folder[8];
    host.ctl->ctlGetControlFolder(folder, sizeof folder);
    EXPECT_STREQ(folder, ".\\");
}

TEST(BindingsMapFile, MalformedEntriesReadAsNothingOrTheirDefaults) {
    BindingsHost host(kStickWithHat, false);
    host.core.dir.write("Odd.ini", "[ControlSet001]\r\n"
                                   "FOO=NOT_A_KEY\r\n"
                                   "BAR=JOYSTICK99_BUTTON01\r\n"
                                   "BAZ=JOYSTICK00_BUTTON00\r\n"
                                   "[ControlSet002]\r\n"
                                   "UNKNOWN=G\r\n"
                                   "FOO=G\r\n"
                                   "[RangedControl001]\r\n"
                                   "AxisControl=FOO\r\n"
                                   "MaxValue=nan\r\n"
                                   "MinValue=-inf\r\n"
                                   "DeadZone=500\r\n"
                                   "Saturation=-3\r\n"
                                   "IncreaseControl=NOWHERE\r\n"
                                   "[RangedControl002]\r\n"
                                   "AxisControl=foo\r\n"
                                   "MaxValue=5\r\n"
                                   "[RangedControl004]\r\n"
                                   "AxisControl=BAR\r\n");
    ASSERT_EQ(host.ctl->ctlLoadBindings("Odd", 0), 1);
    ASSERT_EQ(host.ctl->ctlGetNumControls(), 3) << "UNKNOWN of a later set creates nothing";
    EXPECT_EQ(host.ctl->ctlGetBoundInput(host.id("FOO"))->code, 34) << "only G, from the second set";
    EXPECT_EQ(host.ctl->ctlGetBoundInput(host.id("BAR")), nullptr);
    EXPECT_EQ(host.ctl->ctlGetBoundInput(host.id("BAZ")), nullptr);
    RangedControlParams p{};
    ASSERT_EQ(host.ctl->ctlGetRangedParams(host.id("FOO"), &p), 1);
    EXPECT_EQ(p.maxValue, 1000.0f);
    EXPECT_EQ(p.minValue, -1000.0f);
    EXPECT_EQ(p.deadZone, 100.0f);
    EXPECT_EQ(p.saturation, 0.0f);
    EXPECT_EQ(p.increaseControl, -1);
    EXPECT_EQ(host.ctl->ctlGetRangedParams(host.id("BAR"), &p), 0) << "behind the gap";
}

TEST(BindingsMapFile, TheReserveFlagFixesTheRoomForControls) {
    BindingsHost host("", false);
    host.ctl->ctlSetControlFolder("Controls");
    ASSERT_EQ(host.ctl->ctlLoadBindings("Default.ini", 1), 1);
    EXPECT_EQ(host.ctl->ctlGetNumControls(), 107);
    EXPECT_EQ(host.ctl->ctlAddControl("EXTRA"), -1);
    EXPECT_TRUE(host.core.log.contains("Unable to append new control EXTRA to the list!"));
    EXPECT_EQ(host.ctl->ctlAddControl("gear"), host.id("GEAR")) << "existing names are found";
}

bool logSays(const testkit::CoreLog& log, const std::string& text) {
    for (const std::string& line : log.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A map that could not be read whole is used for what it names, but never saved over (a save would
// write only what was understood: garbage became 0 bytes, a cut map half of itself); the player is
// told which file and why, and a save under another name keeps the controls.
TEST(BindingsMapFile, ADamagedMapIsUsedButNeverSavedOver) {
    std::ifstream in(SAMPLE_CONTROL_MAP, std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string garbage = testkit::noiseBytes(1372, 7);
    struct Case {
        const char* what;
        std::string file;
        const char* why;
    } cases[] = {
        {"random bytes", garbage, "it holds bytes that are no text"},
        {"cut inside a binding", sample.substr(0, sample.find("PITCH_UP=DOWNARROW") + 16),
         "PITCH_UP=DOWNARR names no input"},
        {"cut inside a name", sample.substr(0, sample.find("PITCH_UP=") + 5), " is not understood"},
        {"text before the sets", "Pitch up and down\r\n" + sample, "line 1 is not understood"},
        {"no control", "; nothing but a comment\r\n", "it names no control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BindingsHost host("", false);
        host.ctl->ctlSetControlFolder("Controls");
        host.core.dir.write("Controls/Damaged.ini", c.file);
        ASSERT_EQ(host.ctl->ctlLoadBindings("Damaged.ini", 1), 1);
        EXPECT_TRUE(logSays(host.core.log,
                            "Notice: the control map Controls\\Damaged.ini could not be read whole ("));
        EXPECT_TRUE(logSays(host.core.log, c.why));
        EXPECT_EQ(host.ctl->ctlSaveBindings("Damaged"), 0);
        EXPECT_TRUE(host.core.dir.read("Controls/Damaged.ini") == c.file) << "kept byte for byte";
        EXPECT_TRUE(logSays(host.core.log,
                            "Not saved: the control map Damaged was not saved: it could not be "
                            "read whole ("));
        EXPECT_EQ(host.ctl->ctlSaveBindings("Kept"), 1);
    }
    BindingsHost whole("", false);
    whole.ctl->ctlSetControlFolder("Controls");
    ASSERT_EQ(whole.ctl->ctlLoadBindings("Default.ini", 1), 1);
    EXPECT_FALSE(logSays(whole.core.log, "could not be read whole"));
    EXPECT_EQ(whole.ctl->ctlSaveBindings("Default"), 1);
}

// Saving over the player's map file writes it only when a control means something else than the
// file says, and then only the lines of what changed: the sample map's comments, number forms
// ("1000", not "1000.000000"), layout and keys left at their defaults stay. A machine without the
// map's joystick keeps its bindings, so its save changes nothing either.
TEST(BindingsMapFile, SavingOverAMapChangesOnlyWhatChanged) {
    std::ifstream in(SAMPLE_CONTROL_MAP, std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string rudder =
        "AxisControl=RUDDER\r\nMaxValue=1000\r\nMinValue=-1000\r\nAllowKeyControl=TRUE\r\n"
        "IncreaseControl=RUDDER_RIGHT\r\nDecreaseControl=RUDDER_LEFT\r\nKeyControlRate=2\r\n"
        "SelfCenterRate=1\r\n";
    const struct {
        const char* what;
        const char* script;  // the machine's controllers
        std::function<void(CtlInterface*)> change;
        std::string from, to;  // the text that the save replaces (none: the file is not written)
    } cases[] = {
        {"nothing", kStickWithHat, [](CtlInterface*) {}, "", ""},
        {"nothing, without the joystick", "", [](CtlInterface*) {}, "", ""},
        {"a key for the gear", kStickWithHat,
         [](CtlInterface* ctl) {
             const ControlDescriptor h{kControlKey, 0, 35, 1};
             ctl->ctlRemoveBindings(ctl->ctlFindControl("GEAR"), nullptr);
             ctl->ctlAddBinding(ctl->ctlFindControl("GEAR"), &h);
         },
         "\r\nGEAR=G\r\n", "\r\nGEAR=H\r\n"},
        {"the guns' second binding gone", kStickWithHat,
         [](CtlInterface* ctl) {
             const int32_t guns = ctl->ctlFindControl("FIRE_GUN");
             const ControlDescriptor space = *ctl->ctlGetBoundInput(guns);
             ctl->ctlRemoveBindings(guns, nullptr);
             ctl->ctlAddBinding(guns, &space);
         },
         "[ControlSet002]\r\nFIRE_GUN=JOYSTICK01_BUTTON01\r\n", "[ControlSet002]\r\nFIRE_GUN=\r\n"},
        {"the throttle's key rate", kStickWithHat,
         [](CtlInterface* ctl) {
             RangedControlParams p{};
             ctl->ctlGetRangedParams(ctl->ctlFindControl("THROTTLE"), &p);
             p.keyControlRate = 0.25f;
             ctl->ctlSetRangedParams(ctl->ctlFindControl("THROTTLE"), &p);
         },
         "THROTTLE_DOWN\r\nKeyControlRate=0.5\r\n", "THROTTLE_DOWN\r\nKeyControlRate=0.25\r\n"},
        {"the rudder's saturation, a key its section lacks", kStickWithHat,
         [](CtlInterface* ctl) { ctl->ctlSetRangedSaturation(ctl->ctlFindControl("RUDDER"), 80); }, rudder,
         rudder + "Saturation=80\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BindingsHost host(c.script);
        host.core.dir.write("Controls/Mine.ini", sample);
        host.ctl->ctlClearBindings();
        ASSERT_EQ(host.ctl->ctlLoadBindings("Mine.ini", 1), 1);
        c.change(host.ctl);
        ASSERT_EQ(host.ctl->ctlSaveBindings("Mine"), 1);
        std::string expected = sample;
        if (!c.from.empty()) {
            const size_t at = expected.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.from;
            expected.replace(at, c.from.size(), c.to);
        }
        EXPECT_EQ(host.core.dir.read("Controls/Mine.ini"), expected);
        EXPECT_EQ(
            logSays(host.core.log, "...Control Map File Mine holds the controls as they are; not written"),
            c.from.empty());
        // What was saved reads back as the controls were.
        const Snapshot saved = snapshot(host.ctl);
        host.ctl->ctlClearBindings();
        ASSERT_EQ(host.ctl->ctlLoadBindings("Mine.ini", 1), 1);
        const Snapshot read = snapshot(host.ctl);
        ASSERT_EQ(read.controls.size(), saved.controls.size());
        for (size_t i = 0; i < saved.controls.size(); ++i)
            EXPECT_EQ(read.controls[i].bindings, saved.controls[i].bindings) << saved.controls[i].name;
        ASSERT_EQ(read.ranged.size(), saved.ranged.size());
        for (size_t i = 0; i < saved.ranged.size(); ++i)
            EXPECT_EQ(std::memcmp(&read.ranged[i], &saved.ranged[i], sizeof(RangedControlParams)), 0) << i;
    }
}

// A file there of other controls (a save under the name of another map) would read as another map
// whatever were set in it: it is written anew, and reads back as the controls saved. So is a file of
// the same controls spelled in another case: it would keep its spelling, not the map's.
TEST(BindingsMapFile, AFileOfOtherControlsIsWrittenAnew) {
    BindingsHost host(kStickWithHat);
    const Snapshot saved = snapshot(host.ctl);
    ASSERT_EQ(host.ctl->ctlSaveBindings("Same"), 1);
    std::string respelled = host.core.dir.read("Controls/Same.INI");
    for (size_t at = respelled.find("\nPITCH="); at != std::string::npos; at = respelled.find("\nPITCH=", at))
        respelled.replace(at + 1, 5, "Pitch");
    const struct {
        const char* file;
        std::string text;
        const char* gone;
    } cases[] = {
        {"Other",
         "; another map\r\n[ControlSet001]\r\nEXTRA=K\r\nGEAR=G\r\n"
         "[RangedControl001]\r\nAxisControl=EXTRA\r\n",
         "EXTRA"},
        {"Same", respelled, "Pitch="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        host.core.dir.write(std::string("Controls/") + c.file + ".INI", c.text);
        ASSERT_EQ(host.ctl->ctlSaveBindings(c.file), 1);
        EXPECT_EQ(host.core.dir.read(std::string("Controls/") + c.file + ".INI").find(c.gone),
                  std::string::npos);
        host.ctl->ctlClearBindings();
        ASSERT_EQ(host.ctl->ctlLoadBindings(c.file, 1), 1);
        const Snapshot read = snapshot(host.ctl);
        ASSERT_EQ(read.controls.size(), saved.controls.size());
        for (size_t i = 0; i < saved.controls.size(); ++i)
            EXPECT_EQ(read.controls[i].name, saved.controls[i].name);
        EXPECT_EQ(read.ranged.size(), saved.ranged.size());
    }
}

// The remap popup makes every control from the template (Default.bak, with the reserve flag) and then
// reads the player's map into them: the template must hold every control of the sample map, or a
// remap saves the map without those it lacks (the targeting keys were lost so).
TEST(BindingsMapFile, TheTemplateHoldsEveryControlOfTheSampleMap) {
    BindingsHost host("", false);
    host.core.install(SAMPLE_CONTROL_TEMPLATE, "Controls/Default.bak");
    host.ctl->ctlSetControlFolder("Controls");
    ASSERT_EQ(host.ctl->ctlLoadBindings("Default.ini", 1), 1);
    const Snapshot sample = snapshot(host.ctl);
    host.ctl->ctlClearBindings();
    ASSERT_EQ(host.ctl->ctlLoadBindings("Default.bak", 1), 1);
    ASSERT_EQ(host.ctl->ctlLoadBindings("Default.ini", 0), 1);
    EXPECT_FALSE(host.core.log.contains("Unable to append new control"));
    ASSERT_EQ(host.ctl->ctlSaveBindings("Remapped"), 1);
    host.ctl->ctlClearBindings();
    ASSERT_EQ(host.ctl->ctlLoadBindings("Remapped", 1), 1);
    const Snapshot remapped = snapshot(host.ctl);
    for (const Snapshot::Entry& control : sample.controls) {
        const int32_t id = host.id(control.name.c_str());
        ASSERT_GE(id, 0) << control.name << " is not in the saved map";
        EXPECT_EQ(remapped.controls[static_cast<size_t>(id)].bindings, control.bindings) << control.name;
    }
}

TEST(BindingsMapFile, AHatDrivesItsRangedControlBothWays) {
    BindingsHost host(std::string(kStickWithHat) + "frame 2 joy 0 hat 0 0\n"
                                                   "frame 4 joy 0 hat 0 center\n"
                                                   "frame 6 joy 0 hat 0 18000\n",
                      false);
    host.core.dir.write("Hat.ini", "[ControlSet001]\r\nLOOK=JOYSTICK01_POV01_UP\r\n"
                                   "[RangedControl001]\r\nAxisControl=LOOK\r\nKeyControlRate=1\r\n"
                                   "SelfCenterRate=0\r\n");
    ASSERT_EQ(host.ctl->ctlLoadBindings("Hat", 0), 1);
    host.ctl->ctlActivate(1);
    // 1000 units a second up while the hat points up, held while centred, down while it points down.
    const struct {
        int frame;
        float value;
    } rows[] = {{2, 125.0f}, {3, 250.0f}, {5, 250.0f}, {6, 125.0f}, {7, 0.0f}, {8, -125.0f}};
    for (const auto& r : rows) {
        host.runTo(r.frame);
        EXPECT_FLOAT_EQ(host.ctl->ctlGetRangedValue(host.id("LOOK")), r.value) << "frame " << r.frame;
    }
}

}  // namespace
}  // namespace bindings_test
