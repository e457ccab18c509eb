/*
 * Plays frame times from a list in place of a real clock; clkTick alone moves time on, and the
 * getters report the state it left.
 */
#include "testing/scripted_clk.h"

#include <algorithm>
#include <cmath>

namespace testkit {

void ScriptedClk::clkReset() {
    note("clkReset");
    // Only the sum restarts; the place in the script and the last frame time stay.
    elapsed_ = 0.0;
}

void ScriptedClk::clkSetMinFramePeriod(uint32_t) { note("clkSetMinFramePeriod"); }

uint32_t ScriptedClk::clkGetElapsedMs() { return static_cast<uint32_t>(std::lround(elapsed_ * 1000.0)); }

float ScriptedClk::clkGetElapsedSeconds() { return static_cast<float>(elapsed_); }

void ScriptedClk::clkTick() {
    note("clkTick");
    if (!frameTimes.empty()) {
        frame_ = frameTimes[std::min(next_, frameTimes.size() - 1)];
        ++next_;
    }
    elapsed_ += frame_;
    if (onTick) onTick();
}

uint32_t ScriptedClk::clkGetFrameMs() {
    // Negative times give 0, and the cap keeps the value within uint32_t. The cast cuts, so 0.0167
    // s reads 16.
    const double ms = std::max(0.0, static_cast<double>(frame_) * 1000.0);
    return static_cast<uint32_t>(std::min(ms, 4.0e9));
}

float ScriptedClk::clkGetFrameRate() { return frame_ > 0.0f ? 1.0f / frame_ : -1.0f; }

void ScriptedClk::clkWait(uint32_t) { note("clkWait"); }

void ScriptedClk::clkSetFixedStep(int, uint32_t) { note("clkSetFixedStep"); }

int ScriptedClk::countOf(const std::string& operation) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

}  // namespace testkit
