// One inpUpdate of the input manager with a keyboard, a mouse and two controllers: a quiet frame,
// and a busy one (keys, mouse movement and buttons, every controller axis, buttons and a hat).
// The window's pump round that delivers the input runs outside the timing.
#include <benchmark/benchmark.h>

#include "devices/Inputdev/input_manager.h"
#include "platform/win/headless_window.h"
#include "support/module_globals.h"
#include "testing/fake_app.h"

namespace {

// Times the input manager's update against a scripted window instead of real devices. InputRig
// connects the window, a fake app and the manager; add queues raw events for the next pump round,
// pump delivers them, and inpUpdate then handles them. The callbacks count messages in g_messages,
// from which the busy benchmark reports an average per frame.
int g_messages = 0;

int countMessage(const InputMessage*) {
    ++g_messages;
    return 0;
}

class InputRig {
public:
    InputRig() : app_(&window) {
        for (int i = 0; i < 2; ++i) {
            plat::win::ControllerInfo info;
            info.axes = 8;
            info.buttons = 32;
            info.hats = 4;
            info.attached = true;
            window.addController(i, info);
        }
        window.showWindow(plat::win::kShowNormal);
        previous_ = moduleGlobals().app;
        moduleGlobals().app = &app_;
        app_.appProcessMessages();  // the activation
        manager.start(&window, &window, nullptr);
        manager.inpSetEventCallback(countMessage);
        manager.inpSetAxisEventCallback(countMessage);
        manager.inpInitialize(1);
    }
    ~InputRig() {
        // The manager exits while the fake app is still the installed one; the previous app comes
        // back afterwards.
        manager.exit();
        moduleGlobals().app = previous_;
    }

    void add(int32_t kind, int32_t device, int32_t code, int32_t value) {
        plat::win::ScriptEvent e;
        // Events are dated one round ahead: after round 5 they carry frame 6, so pump must run
        // before inpUpdate can see them.
        e.frame = window.pumpRound() + 1;
        e.raw.kind = kind;
        e.raw.device = device;
        e.raw.code = code;
        e.raw.value = value;
        window.addEvent(e);
    }
    void pump() { app_.appProcessMessages(); }

    // Declared before the manager and app_, so it is built before app_ takes its address and
    // outlives both.
    plat::win::HeadlessWindow window;
    inputdev::InputManager manager;

private:
    testkit::FakeApp app_;
    AppInterface* previous_ = nullptr;
};

void BM_InpUpdateQuiet(benchmark::State& state) {
    InputRig rig;
    // Nothing is queued or pumped here, so no new input arrives between calls.
    for (auto _ : state) rig.manager.inpUpdate();
}
BENCHMARK(BM_InpUpdateQuiet);

void BM_InpUpdateBusy(benchmark::State& state) {
    using K = plat::win::RawInputEvent;
    InputRig rig;
    int frame = 0;
    // The library may call this function several times while choosing an iteration count, so the
    // count starts afresh.
    g_messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        // Alternates 1 and 0, so keys and buttons change state every frame. A frame queues 34
        // events: 8 from keyboard and mouse and 13 from each controller.
        const int down = frame % 2;
        for (int k = 0; k < 4; ++k) rig.add(K::kKey, 0, 0x10 + k, down);
        rig.add(K::kMouseMove, 0, 0, down ? 40 : -40);
        rig.add(K::kMouseMove, 0, 1, down ? -25 : 25);
        rig.add(K::kMouseButton, 0, 0, down);
        rig.add(K::kMouseWheel, 0, 0, 120);
        for (int j = 0; j < 2; ++j) {
            for (int a = 0; a < 8; ++a) rig.add(K::kJoyAxis, j, a, down ? 20000 : -20000);
            for (int b = 0; b < 4; ++b) rig.add(K::kJoyButton, j, b, down);
            rig.add(K::kJoyHat, j, 0, down ? 9000 : -1);
        }
        rig.pump();
        state.ResumeTiming();
        rig.manager.inpUpdate();
    }
    state.counters["messages/frame"] =
        benchmark::Counter(static_cast<double>(g_messages) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InpUpdateBusy);

}  // namespace
