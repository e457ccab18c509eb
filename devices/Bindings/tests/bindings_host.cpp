/*
 * Loads the modules for a test, steps them frame by frame and collects the callbacks they make.
 * The callbacks are plain functions with no pointer to a host, so they append to one list shared
 * by the whole file. Constructing a host empties that list, and take() hands it over.
 */
#include "devices/Bindings/tests/bindings_host.h"

#include <ostream>
#include <utility>

#include "platform/win/input_script.h"

namespace bindings_test {

namespace {

std::vector<Call> g_calls;

void handler(int32_t id, int32_t state, intptr_t user) {
    g_calls.push_back(Call{"control", id, state, user});
}
void hook(int32_t id, int32_t state, intptr_t user) { g_calls.push_back(Call{"hook", id, state, user}); }
void listener(int32_t code, int32_t a, intptr_t b) { g_calls.push_back(Call{"listener", code, a, b}); }

}  // namespace

std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << "{" << c.who << " " << c.a << " " << c.b << " " << c.c << "}";
}

BindingsHost::BindingsHost(const std::string& script, bool activate) {
    g_calls.clear();
    plat::win::InputScript parsed = plat::win::parseInputScript(script);
    EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors[0].message);
    window.loadScript(parsed);
    window.showWindow(plat::win::kShowNormal);
    core.install(INPUTDEV_MODULE, "Inputdev.so");
    core.install(LEXICON_MODULE, "LexiconA.so");
    core.install(BINDINGS_MODULE, "Bindings.so");
    core.install(SAMPLE_CONTROL_MAP, "Controls/Default.ini");
    EXPECT_EQ(core.load("Inputdev"), 1);
    EXPECT_EQ(core.load("LexiconA"), 1);
    EXPECT_EQ(core.load("Bindings"), 1);
    ctl = core.acquire<CtlInterface>("CTL");
    inp = core.acquire<InpInterface>("INP");
    EXPECT_NE(ctl, nullptr);
    // EXPECT_NE records a failure but does not stop, so this return keeps the calls below off a
    // null pointer.
    if (ctl == nullptr || !activate) return;
    ctl->ctlSetControlFolder("Controls");
    EXPECT_EQ(ctl->ctlLoadBindings("Default.ini", 1), 1);
    ctl->ctlActivate(1);
}

// Interfaces are released before their modules unload, and the modules unload in the reverse of
// their load order.
BindingsHost::~BindingsHost() {
    if (ctl != nullptr) {
        ctl->ctlActivate(0);
        core.release("CTL", ctl);
    }
    if (inp != nullptr) core.release("INP", inp);
    EXPECT_EQ(core.unload("Bindings"), 1);
    EXPECT_EQ(core.unload("LexiconA"), 1);
    EXPECT_EQ(core.unload("Inputdev"), 1);
}

// A count of zero or less runs nothing, so runTo() with a frame already passed changes nothing;
// from frame 3, runTo(5) runs two.
void BindingsHost::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        app.appProcessMessages();
        ctl->ctlUpdate(dt);
        ++frame;
    }
}

void BindingsHost::recordEverything() {
    // The offset tells the two arguments apart: control 3 reports id 3 and user value 103.
    for (int32_t i = 0; i < ctl->ctlGetNumControls(); ++i) ctl->ctlSetControlTarget(i, handler, i + 100);
    ctl->ctlSetInputHook(hook);
    ctl->ctlAddListener(57, listener);
}

// Leaves the list empty, so the next call returns only later callbacks.
std::vector<Call> BindingsHost::take() { return std::exchange(g_calls, {}); }

std::string BindingsHost::text() const {
    char out[300];
    ctl->ctlGetText(out, sizeof out);
    return out;
}

}  // namespace bindings_test
