/*
 * Advances the total and the step frame by frame, and turns a host's answer into a new total at
 * once and a correction that the next advance uses up.
 */
#include "network/Netlink/session_clock.h"

#include <algorithm>
#include <cstdint>

void SessionClock::seconds() {
    totalSeconds = static_cast<float>(totalMs) * 0.001f;
    stepSeconds = static_cast<float>(stepMs) * 0.001f;
}

bool SessionClock::advance(uint32_t frameMs, bool hosting) {
    stepMs = frameMs;
    if (correctionMs > 0) {
        stepMs = static_cast<uint32_t>(std::min<int64_t>(frameMs + correctionMs, UINT32_MAX));
    } else if (correctionMs < 0) {
        const uint32_t shrink = static_cast<uint32_t>(std::min<int64_t>(-correctionMs, UINT32_MAX));
        stepMs = frameMs > shrink ? frameMs - shrink : kShortestStep;
        if (stepMs < kShortestStep) stepMs = kShortestStep;
    }
    correctionMs = 0;
    // Only the frame is added: answer has already moved the total, and adding the corrected step
    // would count the correction twice.
    totalMs += frameMs;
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
    // Half the round trip is added: asked at 1000, answered at 1100 with 5000, the estimate is
    // 5050 and the next step grows by 3950.
    const uint32_t estimate = hostMs + (totalMs - requestTime) / 2;
    // Ahead, the step shrinks by the difference (not below the shortest step); behind, it grows by it.
    if (static_cast<int32_t>(estimate - totalMs) <= 0)
        correctionMs = -static_cast<int64_t>(totalMs - estimate);
    else
        correctionMs = static_cast<int64_t>(estimate - totalMs);
    totalMs = estimate;
    seconds();
    return true;
}
