/*
 * Passes input events from the input manager's callbacks to a screen's loop through a slot that
 * holds one event at a time. The loop calls start once, then pass and next in turn, and stop when
 * it is done. The slot is shared by all InputCapture objects, so a second start wipes what the
 * first had captured.
 */
#include "menus/capturekit/input_capture.h"

#include "support/interfaces/app.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/inp.h"

namespace {

struct CaptureRecord {
    CaptureKeep keep = CaptureKeep::kFirst;
    int pending = 0;
    InputMessage current{};
    InputMessage previous{};
    int hasPrevious = 0;
};

CaptureRecord g_capture;

int captureEvent(const InputMessage* message) {
    if (message == nullptr) return 0;
    CaptureRecord& c = g_capture;
    // With kNewest the replaced event becomes the previous one although the loop never saw it: A,
    // B and C between two looks leave C with B as previous. With kFirst the same run leaves A.
    if (c.pending) {
        if (c.keep == CaptureKeep::kFirst) return 0;
        c.previous = c.current;
        c.hasPrevious = 1;
    }
    c.current = *message;
    c.pending = 1;
    return 0;
}

}  // namespace

void InputCapture::start(CaptureKeep keep) {
    g_capture = CaptureRecord{};
    g_capture.keep = keep;
    if (inp_ != nullptr) {
        inp_->inpFlushInput();
        inp_->inpSetAxisEventCallback(captureEvent);
        inp_->inpSetEventCallback(captureEvent);
    }
    if (clk_ != nullptr) clk_->clkReset();
}

int InputCapture::pass() {
    if (clk_ != nullptr) clk_->clkTick();
    if (app_ != nullptr && !app_->appProcessMessages()) return 0;
    if (inp_ == nullptr) return 0;
    inp_->inpUpdate();
    return 1;
}

float InputCapture::frameSeconds() const { return clk_ != nullptr ? clk_->clkGetFrameSeconds() : 0.0f; }

int InputCapture::next(CapturedEvent* out) {
    CaptureRecord& c = g_capture;
    if (!c.pending) return 0;
    if (out != nullptr) {
        out->event = c.current;
        out->previous = c.previous;
        out->hasPrevious = c.hasPrevious;
    }
    // The event just handed out becomes the previous of the one that follows. A null out still
    // uses the event up.
    c.previous = c.current;
    c.hasPrevious = 1;
    c.pending = 0;
    return 1;
}

void InputCapture::stop() {
    if (inp_ == nullptr) return;
    inp_->inpSetAxisEventCallback(nullptr);
    inp_->inpSetEventCallback(nullptr);
}
