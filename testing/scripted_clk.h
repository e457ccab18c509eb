// A frame clock CLK whose frames take the times a test scripts: each clkTick takes the next
// frame time from the script (the last one again once the script is used up, 0 when it is empty).
// Elapsed time adds the frame times since clkReset. Calls are written down by name ("clkTick").
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/interfaces/clk.h"

namespace testkit {

class ScriptedClk final : public ClkInterface {
public:
    void clkReset() override;
    void clkSetMinFramePeriod(uint32_t ms) override;
    uint32_t clkGetElapsedMs() override;
    float clkGetElapsedSeconds() override;
    void clkTick() override;
    uint32_t clkGetFrameMs() override;
    float clkGetFrameSeconds() override { return frame_; }
    float clkGetFrameRate() override;
    void clkWait(uint32_t ms) override;
    void clkSetFixedStep(int enable, uint32_t ms) override;

    int countOf(const std::string& operation) const;

    std::vector<float> frameTimes;  // seconds, one per tick
    std::vector<std::string> calls;
    bool recording = true;  // off: nothing is written down (benchmarks)
    // Called by every clkTick after the new frame time is taken (a test's view of loops that only tick).
    std::function<void()> onTick;

private:
    void note(const char* call) {
        if (recording) calls.emplace_back(call);
    }
    size_t next_ = 0;
    float frame_ = 0.0f;
    double elapsed_ = 0.0;
};

}  // namespace testkit
