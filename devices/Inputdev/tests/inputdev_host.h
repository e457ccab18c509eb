// A test host for the Inputdev module: the core services of the shared bring-up with a fake APP over
// a headless window playing an input script, and the module loaded for real from the bring-up's
// game folder.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win/headless_window.h"
#include "support/interfaces/inp.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"

inline bool operator==(const InputMessage& a, const InputMessage& b) {
    return a.type == b.type && a.device == b.device && a.code == b.code && a.state == b.state;
}
inline std::ostream& operator<<(std::ostream& out, const InputMessage& m) {
    return out << "{" << m.type << ", " << m.device << ", " << m.code << ", 0x" << std::hex << m.state
               << std::dec << "}";
}

namespace inputdev::testing {

using Messages = std::vector<InputMessage>;

struct HostOptions {
    std::string script;                 // the input script the window plays
    plat::win::HeadlessOptions window;  // screen, mouse buttons, swap setting
    std::string trackerLibrary;         // when set, Tracker.ini names this library
    bool withWindow = true;             // false: APP hands out no window
    bool initialize = true;             // install the recorders and call inpInitialize(1)
};

class InputdevHost {
public:
    explicit InputdevHost(const HostOptions& options);
    ~InputdevHost();
    InputdevHost(const InputdevHost&) = delete;
    InputdevHost& operator=(const InputdevHost&) = delete;

    // Releases INP and unloads the module (the destructor does it when the test did not).
    void unload();
    // Runs frames: one message-pump round through APP, then inpUpdate.
    void frames(int count = 1);
    // The messages the event functions received since the last take.
    static Messages takeEvents();
    static Messages takeAxisEvents();
    // The recorders, for tests that install them themselves.
    static int recordEvent(const InputMessage* message);
    static int recordAxisEvent(const InputMessage* message);

    plat::win::HeadlessWindow window;
    testkit::FakeApp app;
    testkit::CoreBringup core;
    testkit::CoreLog& log = core.log;
    InpInterface* inp = nullptr;
};

}  // namespace inputdev::testing
