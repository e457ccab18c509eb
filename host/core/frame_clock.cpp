#include "host/core/frame_clock.h"

#include <cmath>

#include "platform/os/sync.h"
#include "support/module_globals.h"

namespace {

FrameClock g_clock;
ClockTimeSource g_timeSource = nullptr;
bool g_stepped = false;
uint32_t g_steppedNow = 0;
// Paced stepped time: the real clock's reading minus the stepped time it keeps pace with.
bool g_paced = false;
uint32_t g_pacedBase = 0;
// Paced in real time: a frame that took longer than its period lasts as long as it took.
bool g_pacedRealTime = false;
// Added to the platform's clock once stepped time was left, so that the time goes on from where the
// stepped time stood instead of jumping.
uint32_t g_realOffset = 0;

uint32_t realNow() { return plat::os::monotonicMs() + g_realOffset; }

// How far paced stepped time may fall behind the real clock before it gives up making up for it.
uint32_t g_paceSlackMs = kPaceSlackMs;

uint32_t steppedNow() {
    ++g_steppedNow;
    if (!g_paced) return g_steppedNow;
    const uint32_t real = plat::os::monotonicMs() - g_pacedBase;
    const int32_t ahead = static_cast<int32_t>(g_steppedNow - real);
    // Ahead of the real clock: wait for it. Behind it (slow frames) by more than the slack (a machine
    // that was stalled): the pace goes on from the slack, so that the machine does not hurry through
    // its frames; in real time, the time lost is forgotten instead of flown in one frame. Behind it by
    // less: in real time, the time moves on to the real clock's, so that the frame lasts as long as it
    // took and the game's time keeps the real clock's on a machine too slow for the frame rate, as a
    // window's real clock does (machines that fly together keep one time however differently each is
    // loaded); otherwise the frames run without waiting until they caught up.
    if (ahead > 0) {
        plat::os::sleepMs(static_cast<uint32_t>(ahead));
    } else if (ahead < -static_cast<int32_t>(g_paceSlackMs)) {
        if (g_pacedRealTime)
            g_pacedBase = plat::os::monotonicMs() - g_steppedNow;
        else
            g_pacedBase += static_cast<uint32_t>(-ahead) - g_paceSlackMs;
    } else if (ahead < 0 && g_pacedRealTime) {
        g_steppedNow = real;
    }
    return g_steppedNow;
}

uint32_t now() {
    if (g_timeSource) return g_timeSource();
    if (g_stepped) return steppedNow();
    return realNow();
}

// The system timer's finest and coarsest periods: the monotonic clock resolves milliseconds.
constexpr uint32_t kTimerMinPeriod = 1;
constexpr uint32_t kTimerMaxPeriod = 1000000;

}  // namespace

FrameClock& frameClock() { return g_clock; }

void frameClockSetTimeSource(ClockTimeSource source) { g_timeSource = source; }

uint32_t frameClockNowMs() {
    LockScope scope(g_clock.lock);
    return now();
}

void frameClockSetSteppedTime(bool on, bool paced, uint32_t slackMs, bool realTime) {
    g_paceSlackMs = slackMs;
    g_pacedRealTime = realTime;
    if (on && !g_stepped) g_steppedNow = realNow();
    if (!on && g_stepped) g_realOffset = g_steppedNow - plat::os::monotonicMs();
    g_stepped = on;
    g_paced = on && paced;
    g_pacedBase = plat::os::monotonicMs() - g_steppedNow;
}

void frameClockForgetPaceDebt() {
    LockScope scope(g_clock.lock);
    if (!g_paced) return;
    const uint32_t real = plat::os::monotonicMs() - g_pacedBase;
    if (static_cast<int32_t>(g_steppedNow - real) < 0) g_pacedBase = plat::os::monotonicMs() - g_steppedNow;
}

void FrameClock::tick() {
    frame = 0;
    if (fixedStepFlag) {
        minFramePeriod = fixedStep;
        uint32_t d = (now() - startTime) - lastTick;
        if (d > fixedStep) {
            // n = d x the float inverse, raised to the next whole number. The product is taken in
            // double precision, so an exact multiple of a step whose inverse a float cannot hold
            // (10 ms) comes out a little above the whole number and gets one more step.
            double n = std::ceil(static_cast<double>(d) * static_cast<double>(fixedStepInverse));
            double period = n * static_cast<double>(fixedStep);
            minFramePeriod = period > 4294967295.0 ? d : static_cast<uint32_t>(period);
        }
    }
    do {
        elapsed = now() - startTime;
        frame = elapsed - lastTick;
    } while (frame < minFramePeriod);
    lastTick = elapsed;
    elapsedSeconds = static_cast<float>(elapsed) * 0.001f;
    frameSeconds = static_cast<float>(frame) * 0.001f;
    frameRate = frameSeconds > 0 ? 1.0f / frameSeconds : -1.0f;
}

void FrameClock::clkReset() {
    LockScope scope(lock);
    startTime = now();
    lastTick = 0;
    frame = 0;
    tick();
}

void FrameClock::clkSetMinFramePeriod(uint32_t ms) {
    LockScope scope(lock);
    freePeriod = ms;
    if (!fixedStepFlag) minFramePeriod = ms;
}

uint32_t FrameClock::clkGetElapsedMs() {
    LockScope scope(lock);
    return elapsed;
}

float FrameClock::clkGetElapsedSeconds() {
    LockScope scope(lock);
    return elapsedSeconds;
}

void FrameClock::clkTick() {
    LockScope scope(lock);
    tick();
}

uint32_t FrameClock::clkGetFrameMs() {
    LockScope scope(lock);
    return frame;
}

float FrameClock::clkGetFrameSeconds() {
    LockScope scope(lock);
    return frameSeconds;
}

float FrameClock::clkGetFrameRate() {
    LockScope scope(lock);
    return frameRate;
}

void FrameClock::clkWait(uint32_t ms) {
    LockScope scope(lock);
    while ((now() - startTime) - lastTick < ms) {
    }
}

void FrameClock::clkSetFixedStep(int enable, uint32_t ms) {
    LockScope scope(lock);
    if (enable && ms) {
        fixedStepFlag = 1;
        fixedStep = ms;
        fixedStepInverse = 1.0f / static_cast<float>(ms);
    } else {
        // Leaving fixed-step mode gives back the period set for free frames (the steps replaced it).
        if (fixedStepFlag) minFramePeriod = freePeriod;
        fixedStepFlag = 0;
        fixedStep = 0;
        fixedStepInverse = 0;
    }
}

void frameClockStart() {
    FrameClock& c = g_clock;
    c.lock.init();
    LockScope scope(c.lock);
    c.usable = 0;
    if (kTimerMinPeriod >= 18) {
        dbgPrint("Not enough timer resolution (%d,%d)!", kTimerMinPeriod, kTimerMaxPeriod);
        return;
    }
    c.fixedStepFlag = 0;
    c.fixedStep = 0;
    c.fixedStepInverse = 0;
    c.timerPeriod = kTimerMinPeriod;
    c.minFramePeriod = c.timerPeriod;
    c.freePeriod = c.timerPeriod;
    c.startTime = now();
    c.lastTick = 0;
    c.frame = 0;
    c.tick();
    c.usable = 1;
    dbgPrint("Clock with period %d initialized (%d,%d).", c.timerPeriod, kTimerMinPeriod, kTimerMaxPeriod);
}

void frameClockStop() { dbgPrint("Clock with period %d stopped...", g_clock.timerPeriod); }
