#include "network/Netlink/session_clock.h"

void SessionClock::seconds() {
    totalSeconds = static_cast<float>(totalMs) * 0.001f;
    stepSeconds = static_cast<float>(stepMs) * 0.001f;
}

bool SessionClock::advance(uint32_t frameMs, bool hosting) {
    stepMs = frameMs;
    totalMs += stepMs;
    seconds();
    if (hosting) return false;
    untilRequest -= stepSeconds;
    if (untilRequest > 0.0f) return false;
    requestTime = totalMs;
    ++sequence;
    untilRequest = kRequestEvery;
    return true;
}

bool SessionClock::answer(int32_t requestSequence, uint32_t hostMs) {
    if (requestSequence != sequence) return false;
    const uint32_t estimate = hostMs + (totalMs - requestTime) / 2;
    if (static_cast<int32_t>(estimate - totalMs) <= 0) {
        const uint32_t ahead = totalMs - estimate;
        stepMs = stepMs > ahead ? stepMs - ahead : kShortestStep;
        if (stepMs < kShortestStep) stepMs = kShortestStep;
    } else {
        stepMs += estimate - totalMs;
    }
    totalMs = estimate;
    seconds();
    return true;
}
