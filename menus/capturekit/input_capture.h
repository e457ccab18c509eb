// The capture of one input while a screen waits for the player to press, move or release something:
// the screen's capture function takes the input manager's events (both event functions), and the
// screen's loop looks at them one at a time. Each pass of the loop ticks the clock, pumps the window
// (so that a scripted run's input and frame limit reach the loop) and polls the input. A closed
// window ends the capture as Escape does.
//
// The capture function has no context of its own (the input manager calls a plain function), so its
// state is this module's one capture record: one capture runs at a time.
#pragma once

#include "support/interfaces/input_records.h"

class AppInterface;
class ClkInterface;
class InpInterface;

enum class CaptureKeep {
    kFirst,   // the first event is kept until the loop looked at it; later ones are dropped
    kNewest,  // a newer event replaces one the loop has not looked at yet
};

struct CapturedEvent {
    InputMessage event{};
    InputMessage previous{};  // the event before it
    int hasPrevious = 0;
};

class InputCapture {
public:
    InputCapture(InpInterface* inp, ClkInterface* clk, AppInterface* app) : inp_(inp), clk_(clk), app_(app) {}

    // Flushes the input, installs the capture function and resets the clock.
    void start(CaptureKeep keep);
    // One pass: the clock ticks, the window is pumped and the input polled. 0 once the window is
    // closed (or when there is no input manager: nothing can ever come).
    int pass();
    // The frame time of the last pass, in seconds.
    float frameSeconds() const;
    // The event the loop has not looked at yet: 1 and it, else 0.
    int next(CapturedEvent* out);
    // Removes the capture function (the menus install theirs again).
    void stop();

private:
    InpInterface* inp_;
    ClkInterface* clk_;
    AppInterface* app_;
};
