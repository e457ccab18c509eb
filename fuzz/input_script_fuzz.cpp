// Input scripts of headless runs: parsed, then played into a headless window for some rounds
// with every message dispatched, as a host run does.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/win/headless_window.h"
#include "platform/win/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    plat::win::InputScript script = plat::win::parseInputScript(text);
    // Any text must parse to events of a known kind, since the window acts on them next.
    for (const plat::win::ScriptEvent& event : script.events)
        fuzz::fuzzCheck(event.kind >= plat::win::ScriptEvent::kInput &&
                            event.kind <= plat::win::ScriptEvent::kMousePlace,
                        "an event of no kind");
    plat::win::HeadlessOptions options;
    options.windowRect = plat::win::Rect{0, 0, 320, 240};
    plat::win::HeadlessWindow window(options);
    // The script is loaded before the first message is asked for, so that events of the earliest
    // frames are not missed.
    window.loadScript(script);
    plat::win::Message message;
    // Two limits: 40 rounds end a normal run, and 20000 steps end one whose messages keep coming
    // without the round moving on. A step that finds no message just tries again.
    for (int step = 0; step < 20000 && window.pumpRound() < 40; ++step)
        if (window.peekMessage(&message, true)) window.dispatchMessage(message);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("close_at_frame_5.txt", fuzz::sourceFile("host/airhost/tests/close_at_frame_5.txt"));
    // One line or more for each kind of device and action, with absolute and relative frames (+2),
    // a key by code and by name, an axis at the lowest 16-bit value, and a second joystick added
    // and removed. Its last frame, 13, is well below the 40 rounds.
    seeds.emplace_back("everything.txt",
                       "# comment\njoystick 0 name \"Flight Stick\" axes 4 buttons 12 hats 1 ffb\n"
                       "frame 1 key down 0x1C\nframe +2 key up RETURN\nframe 3 key tap ESCAPE\n"
                       "frame 4 mouse move 5 -3\nframe 4 mouse pos 320 200\nframe 5 mouse down 0 # left\n"
                       "frame 5 mouse wheel -120\nframe 6 joy 0 axis 1 -32768\nframe 6 joy 0 button 3 tap\n"
                       "frame 7 joy 0 hat 0 9000\nframe 8 joy 1 add name \"Pad\" axes 2 buttons 4\n"
                       "frame 9 joy 1 remove\nframe 10 focus off\nframe 11 lose keyboard\nframe 12 close\n"
                       "frame 13 quit 3\n");
}
