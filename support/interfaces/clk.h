// CLK: the frame clock. A tick waits until the minimum frame period (or, in fixed-step mode, a
// whole number of steps) has passed since the previous tick.
#pragma once

#include <cstdint>

// Operations in slot order.
class ClkInterface {
public:
    virtual void clkReset() = 0;
    virtual void clkSetMinFramePeriod(uint32_t ms) = 0;
    virtual uint32_t clkGetElapsedMs() = 0;
    virtual float clkGetElapsedSeconds() = 0;
    virtual void clkTick() = 0;
    virtual uint32_t clkGetFrameMs() = 0;
    virtual float clkGetFrameSeconds() = 0;
    // -1.0 after a frame of 0 ms.
    virtual float clkGetFrameRate() = 0;
    // Busy-waits until at least ms have passed since the last tick.
    virtual void clkWait(uint32_t ms) = 0;
    virtual void clkSetFixedStep(int enable, uint32_t ms) = 0;

protected:
    ~ClkInterface() = default;
};
