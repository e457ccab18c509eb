// The Bindings module loaded for real with the input manager (Inputdev) and the text manager
// (LexiconA) on the shared core bring-up, a headless window playing an input script, and the sample
// game's control map in the game folder's Controls folder, loaded and activated.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/headless_window.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/inp.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"

namespace bindings_test {

// What a handler, the input hook or a listener received: its name and three arguments.
struct Call {
    std::string who;
    int32_t a;
    int32_t b;
    intptr_t c;
    bool operator==(const Call& o) const { return who == o.who && a == o.a && b == o.b && c == o.c; }
};
std::ostream& operator<<(std::ostream& out, const Call& c);

class BindingsHost {
public:
    // script: the input script; activate: load the sample map and switch the control map on.
    explicit BindingsHost(const std::string& script, bool activate = true);
    ~BindingsHost();
    BindingsHost(const BindingsHost&) = delete;
    BindingsHost& operator=(const BindingsHost&) = delete;

    // Frames: each a message-pump round, then ctlUpdate(dt) (which polls the input manager).
    void frames(int count, float dt = 0.125f);
    // Runs frames until the given frame (the script's frame numbers) has run.
    void runTo(int frame, float dt = 0.125f) { frames(frame - this->frame, dt); }
    int32_t id(const char* name) const { return ctl->ctlFindControl(name); }
    // Makes every control a recording handler's target (user value = the id + 100), the hook and a
    // SPACE listener record too.
    void recordEverything();
    std::vector<Call> take();
    std::string text() const;

    plat::win::HeadlessWindow window;
    testkit::FakeApp app{&window};
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    CtlInterface* ctl = nullptr;
    InpInterface* inp = nullptr;
    int frame = 0;  // frames run so far
};

}  // namespace bindings_test
