// The headless input script: a text of timed input events that the headless window plays back.
//
//   # comment (also after an event)
//   joystick 0 name "Flight Stick" axes 4 buttons 12 hats 1 ffb   (a controller present at start)
//   frame 10 key down 0x1C         key: 0xNN, or a key name (RETURN, A, 1, F1, LSHIFT...)
//   frame +2 key up RETURN         "+N": N rounds after the previous line's frame
//   frame 12 key tap ESCAPE        tap: down in this round, up in the next
//   frame 12 mouse move 5 -3       relative movement (the cursor follows, kept on the screen)
//   frame 12 mouse pos 320 200     to a client position: the pointer is pushed into the top left
//                                  corner, and in the next round moved by 320, 200 from there, so
//                                  that a cursor driven by relative movement (the menus') lands on
//                                  it too; the script's later events, those of frame 12 after it
//                                  included, come a round later
//   frame 13 mouse down 0          mouse down|up|tap BUTTON (0 left, 1 right, 2 middle, 3 fourth)
//   frame 13 mouse wheel -120
//   frame 20 joy 0 axis 1 -32768   joy I axis A VALUE (A 0..7, VALUE -32768..32767)
//   frame 20 joy 0 button 3 down   joy I button B down|up|tap
//   frame 20 joy 0 hat 0 9000      joy I hat H HUNDREDTHS|center
//   frame 25 joy 1 add name "Pad" axes 2 buttons 4    frame 26 joy 1 remove
//   frame 30 focus off             focus on|off: the window gains or loses the foreground
//   frame 31 lose keyboard         lose keyboard|mouse|joy I: the device is taken away
//   frame 40 close                 the user closes the window
//   frame 41 quit 0                the quit message with an exit code
//   wait "log/b.log" "Network: joined"
//                                  the script holds (rounds go on) until the file holds the text
//
// Frame numbers count the rounds of the message pump: a round starts with the first peek after
// the queue was found empty; the first round is frame 1 (events of frame 0 arrive in it too).
// A malformed line is reported with its line number and skipped.
//
// A wait line holds the script at the latest frame of the lines before it: the frames of the lines
// after it count on from the round in which the file (absolute, or relative to the headless window's
// wait folder, else the working folder) first held the text, and a lower frame number than the wait's
// plays right after it. A wait that is not met within the time-out ends the run with a failure that
// names the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/window.h"

namespace plat::win {

struct ScriptEvent {
    enum Kind : int32_t {
        kInput = 1,         // raw: a raw input event (with its window messages)
        kMouseMove,         // x, y: relative movement; the cursor follows
        kControllerAdd,     // device, controller: a controller is plugged in
        kControllerRemove,  // device
        kFocus,             // value 1 gained, 0 lost
        kClose,             // the close message
        kQuit,              // value: exit code
        kWait,              // file, text, line: hold until the file holds the text
        kMousePlace,        // x, y: to a client position through the top left corner (two rounds)
    };
    uint32_t frame = 0;
    int32_t kind = kInput;
    int32_t device = 0;
    int32_t value = 0;
    int32_t x = 0;
    int32_t y = 0;
    RawInputEvent raw;
    ControllerInfo controller;
    std::string file;  // a wait's file and text
    std::string text;
    int line = 0;  // a wait's line in the script
};

struct ScriptDeclaredController {
    int32_t index = 0;
    ControllerInfo info;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct InputScript {
    std::vector<ScriptDeclaredController> controllers;  // the joystick lines, in order
    std::vector<ScriptEvent> events;                    // sorted by frame, file order kept within one
    std::vector<ScriptError> errors;
};

// Parses a script text; malformed lines land in errors and are skipped.
InputScript parseInputScript(const std::string& text);

// The key code named by a script token ("0x1C", "RETURN", "a", "1"); -1 when unknown.
int scriptKeyCode(const std::string& token);

}  // namespace plat::win
