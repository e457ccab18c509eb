// The control map's dispatcher on the sample map, with the real input manager and text manager:
// keys fire the lowest control with exactly their modifiers on the press, listeners hear releases,
// and text mode takes the keys with repeat.
#include <gtest/gtest.h>

#include "devices/Bindings/tests/bindings_host.h"

namespace bindings_test {
namespace {

TEST(BindingsDispatch, KeysFireTheLowestControlWithExactlyTheirModifiers) {
    BindingsHost host("frame 2 key down F\n"
                      "frame 3 key up F\n"
                      "frame 4 key down LSHIFT\n"
                      "frame 5 key down F\n"  // SHIFT+F
                      "frame 6 key up F\n"
                      "frame 7 key down LCONTROL\n"
                      "frame 8 key down F\n"  // CTRL+SHIFT+F
                      "frame 9 key up F\n"
                      "frame 10 key up LCONTROL\n"
                      "frame 11 key down SPACE\n"  // SHIFT+SPACE: no binding, but its release is heard
                      "frame 12 key up SPACE\n"
                      "frame 13 key up LSHIFT\n"
                      "frame 14 key down G\n"
                      "frame 15 key up G\n");
    host.recordEverything();
    // G on a second, later control: only the lower id fires.
    const ControlDescriptor g{kControlKey, 0, 34, 1};
    ASSERT_EQ(host.ctl->ctlAddBinding(host.id("MAP"), &g), 1);
    EXPECT_EQ(host.ctl->ctlGetControlForInput(&g), host.id("GEAR"));

    const int32_t flaps = host.id("FLAPS"), brake = host.id("SPEED_BRAKE"), gear = host.id("GEAR");
    const struct {
        int frame;
        std::vector<Call> calls;
    } expected[] = {
        {2, {{"control", flaps, 1, flaps + 100}, {"hook", flaps, 1, 0}}},
        {3, {}},
        {5, {{"control", brake, 1, brake + 100}, {"hook", brake, 1, 0}}},
        {6, {}},
        {8, {}},
        {12, {{"listener", 57, 0, 0}}},
        {14, {{"control", gear, 1, gear + 100}, {"hook", gear, 1, 0}}},
    };
    for (const auto& e : expected) {
        host.runTo(e.frame);
        EXPECT_EQ(host.take(), e.calls) << "frame " << e.frame;
    }
    EXPECT_EQ(host.ctl->ctlIsControlActive(gear), 1) << "G is held";
    host.frames(1);
    EXPECT_EQ(host.ctl->ctlIsControlActive(gear), 0);
    EXPECT_EQ(host.ctl->ctlIsControlActive(-1), 0);
}

TEST(BindingsDispatch, TextModeTypesRepeatsAndEndsOnReturnOrEscape) {
    BindingsHost host("frame 2 key down A\n"
                      "frame 8 key up A\n"
                      "frame 9 key down G\n"
                      "frame 10 key up G\n"
                      "frame 11 key tap SPACE\n"
                      "frame 13 key tap RETURN\n"
                      "frame 16 key tap B\n"
                      "frame 18 key tap ESCAPE\n"
                      "frame 20 key down C\n"
                      "frame 30 key up C\n");
    host.recordEverything();
    host.ctl->ctlSetKeyRepeat(0.125f, 0.5f);  // rate, delay
    host.ctl->ctlSetTextMode(1);
    // Frames of 0.125 s: typed at once, again 0.5 s later, then every 0.125 s until the release.
    const struct {
        int frame;
        const char* text;
    } typing[] = {{2, "a"}, {5, "a"}, {6, "aa"}, {7, "aaa"}, {8, "aaa"}, {9, "aaag"}, {12, "aaag "}};
    for (const auto& t : typing) {
        host.runTo(t.frame);
        EXPECT_EQ(host.text(), t.text) << "frame " << t.frame;
        if (t.frame == 9) {
            EXPECT_EQ(host.ctl->ctlIsControlActive(host.id("GEAR")), 0) << "a character key in text mode";
        }
    }
    EXPECT_TRUE(host.take().empty()) << "no control, hook or listener while typing";
    EXPECT_EQ(host.ctl->ctlIsControlActive(host.id("FIRE_WEAPON")), 0);

    host.frames(2);  // RETURN ends text mode and keeps the text
    EXPECT_EQ(host.ctl->ctlIsTextMode(), 0);
    EXPECT_EQ(host.text(), "aaag ");
    host.take();

    host.ctl->ctlSetTextMode(1);
    host.frames(5);  // B typed, then ESCAPE's release empties the text and ends text mode
    EXPECT_EQ(host.ctl->ctlIsTextMode(), 0);
    EXPECT_EQ(host.text(), "");

    host.ctl->ctlSetKeyRepeat(0.0f, 0.0f);  // rate 0: nothing repeats
    host.ctl->ctlSetTextMode(1);
    host.frames(12);
    EXPECT_EQ(host.text(), "c");

    host.ctl->ctlSetText(std::string(300, 'x').c_str());
    EXPECT_EQ(host.text().size(), 254u);
    host.ctl->ctlSetText(nullptr);
    EXPECT_EQ(host.text(), "");
}

// A control's handler and user value read back as set, for a module that lets go only of its own.
TEST(BindingsDispatch, AControlTellsItsHandler) {
    BindingsHost host("");
    const int32_t fire = host.id("FIRE_GUN");
    const ControlHandler mine = [](int32_t, int32_t, intptr_t) {};
    host.ctl->ctlSetControlTarget(fire, mine, 42);
    ControlHandler handler = nullptr;
    intptr_t user = 0;
    EXPECT_EQ(host.ctl->ctlGetControlTarget(fire, &handler, &user), 1);
    EXPECT_EQ(handler, mine);
    EXPECT_EQ(user, 42);
    EXPECT_EQ(host.ctl->ctlGetControlTarget(fire, nullptr, nullptr), 1);
    host.ctl->ctlSetControlTarget(fire, nullptr, 0);
    host.ctl->ctlGetControlTarget(fire, &handler, &user);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(user, 0);
}

TEST(BindingsDispatch, UnknownIdsAndNamesChangeNothing) {
    BindingsHost host("");
    const int32_t count = host.ctl->ctlGetNumControls();
    for (int32_t bad : {-1, count, 1000}) {
        host.ctl->ctlSetControlTarget(bad, nullptr, 0);
        EXPECT_EQ(host.ctl->ctlGetControlName(bad), nullptr);
        EXPECT_EQ(host.ctl->ctlGetBoundInput(bad), nullptr);
        EXPECT_EQ(host.ctl->ctlAddBinding(bad, host.ctl->ctlGetBoundInput(0)), 0);
        host.ctl->ctlRemoveBindings(bad, nullptr);
        host.ctl->ctlRemoveControl(bad);
        EXPECT_EQ(host.ctl->ctlGetRangedValue(bad), 0.0f);
        ControlHandler handler = nullptr;
        intptr_t user = 5;
        EXPECT_EQ(host.ctl->ctlGetControlTarget(bad, &handler, &user), 0);
        EXPECT_EQ(user, 5);
    }
    EXPECT_EQ(host.ctl->ctlGetNumControls(), count);
    EXPECT_TRUE(host.core.log.contains("Invalid control id -1..."));
    host.ctl->ctlSetControlTargetByName("NO_SUCH_CONTROL", nullptr, 0);
    EXPECT_TRUE(host.core.log.contains("Control NO_SUCH_CONTROL not found..."));
    EXPECT_EQ(host.ctl->ctlFindControl(nullptr), -1);
    EXPECT_EQ(host.ctl->ctlAddControl(nullptr), -1);
    host.ctl->ctlProcessInput(nullptr);
    EXPECT_EQ(host.ctl->ctlGetRangedParams(host.id("PITCH"), nullptr), 0);
}

}  // namespace
}  // namespace bindings_test
