// CLK: the frame clock, on a millisecond time source (the platform's monotonic clock unless a
// test installs its own, so that tests neither spin nor wait).
#pragma once

#include <cstdint>

#include "support/interfaces/clk.h"
#include "support/reentrant_lock.h"

using ClockTimeSource = uint32_t (*)();

class FrameClock final : public ClkInterface {
public:
    void clkReset() override;
    void clkSetMinFramePeriod(uint32_t ms) override;
    uint32_t clkGetElapsedMs() override;
    float clkGetElapsedSeconds() override;
    void clkTick() override;
    uint32_t clkGetFrameMs() override;
    float clkGetFrameSeconds() override;
    float clkGetFrameRate() override;
    void clkWait(uint32_t ms) override;
    void clkSetFixedStep(int enable, uint32_t ms) override;

    uint32_t timerPeriod = 0;
    uint32_t startTime = 0;
    uint32_t lastTick = 0;
    uint32_t minFramePeriod = 0;
    uint32_t freePeriod = 0;  // the period set for frames outside fixed-step mode
    uint32_t elapsed = 0;
    uint32_t frame = 0;
    float elapsedSeconds = 0;
    float frameSeconds = 0;
    float frameRate = 0;
    int32_t fixedStepFlag = 0;
    uint32_t fixedStep = 0;
    float fixedStepInverse = 0;
    int32_t usable = 0;
    ReentrantLock lock;

    // One tick without the lock (the operations and the host's start take it).
    void tick();
};

FrameClock& frameClock();
// Host-side start: timer capabilities, period, first tick, "Clock with period %d initialized (%d,%d).".
void frameClockStart();
// Host-side stop: "Clock with period %d stopped...".
void frameClockStop();
// Installs a time source (null restores the platform's).
void frameClockSetTimeSource(ClockTimeSource source);
// Stepped time for runs that must repeat themselves (a headless flight): the time moves on 1 ms
// each time the clock reads it, from the platform's time when it is switched on, so every tick ends
// exactly at the minimum frame period (or the fixed step) and no frame waits on the real clock. An
// installed time source still comes first. Paced, the stepped time never runs ahead of the real
// clock: a read that would put it ahead waits (a frame takes at least its period of real time). Behind
// it (slow frames), the frames run without waiting until they caught up, as long as they are no more
// than slackMs behind; farther behind (a machine that was stalled), the pace goes on from there. Paced
// in real time (a network game), a read that finds it behind moves it on to the real clock's time
// instead (a frame that took longer than its period lasts as long as it took), so that machines that
// fly together keep one time however slow each is; farther behind than slackMs, the time lost is
// forgotten. Switched off, the real clock goes on from the stepped time's reading (no frame jumps).
inline constexpr uint32_t kPaceSlackMs = 100;
void frameClockSetSteppedTime(bool on, bool paced = false, uint32_t slackMs = kPaceSlackMs,
                              bool realTime = false);
// Paced stepped time forgets how far it fell behind the real clock and keeps pace from now on: what
// a long piece of work (loading a flight) put it behind is not made up for by hurried frames.
void frameClockForgetPaceDebt();
// The time source's present reading in milliseconds (stepped time when it is on): what the host
// measures its own time limits with, so that they count the game's time.
uint32_t frameClockNowMs();
