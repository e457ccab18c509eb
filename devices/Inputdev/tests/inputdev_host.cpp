/*
 * Brings the Inputdev module up over a headless window and collects the messages it reports. The
 * constructor loads the script, shows the window, loads the module and installs the recorders
 * before initializing input. Each frame then pumps the window before inpUpdate, so the APP has
 * followed activation by the time input is polled. The recorders fill two lists that the take
 * functions hand over and empty.
 */
#include "devices/Inputdev/tests/inputdev_host.h"

#include <utility>

#include "host/core/dll_manager.h"

namespace inputdev::testing {

namespace {

// The recorders are static functions without a context argument, so all hosts share these lists
// and the constructor clears what an earlier test left.
Messages g_events;
Messages g_axisEvents;

}  // namespace

InputdevHost::InputdevHost(const HostOptions& options)
    : window(options.window), app(options.withWindow ? &window : nullptr),
      core(testkit::CoreOptions().use(&app)) {
    g_events.clear();
    g_axisEvents.clear();
    plat::win::InputScript script = plat::win::parseInputScript(options.script);
    EXPECT_TRUE(script.errors.empty()) << (script.errors.empty() ? "" : script.errors[0].message);
    window.loadScript(script);
    window.showWindow(plat::win::kShowNormal);  // in front: the activation message is queued
    if (!options.trackerLibrary.empty())
        core.dir.write("Tracker.ini", "[Tracker]\r\nLibrary=" + options.trackerLibrary + "\r\n");
    core.install(INPUTDEV_MODULE, "Inputdev.so");
    EXPECT_EQ(core.load("Inputdev"), 1);
    inp = core.acquire<InpInterface>("INP");
    EXPECT_NE(inp, nullptr);
    if (inp != nullptr && options.initialize) {
        inp->inpSetEventCallback(recordEvent);
        inp->inpSetAxisEventCallback(recordAxisEvent);
        inp->inpInitialize(1);
    }
}

void InputdevHost::unload() {
    // Makes a second call harmless, as when the destructor follows an explicit unload.
    if (core.dll().moduleCount() == 0) return;
    core.release("INP", inp);
    EXPECT_EQ(core.unload("Inputdev"), 1);
    EXPECT_EQ(core.dll().moduleCount(), 0);
}

InputdevHost::~InputdevHost() { unload(); }

void InputdevHost::frames(int count) {
    for (int i = 0; i < count; ++i) {
        app.appProcessMessages();
        inp->inpUpdate();
    }
}

Messages InputdevHost::takeEvents() { return std::exchange(g_events, {}); }
Messages InputdevHost::takeAxisEvents() { return std::exchange(g_axisEvents, {}); }

int InputdevHost::recordEvent(const InputMessage* message) {
    g_events.push_back(*message);
    return 0;
}

int InputdevHost::recordAxisEvent(const InputMessage* message) {
    g_axisEvents.push_back(*message);
    return 0;
}

}  // namespace inputdev::testing
