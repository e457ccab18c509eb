// The clock a session shares: every machine keeps a millisecond total that follows the host's, and a
// per-frame step that absorbs the corrections (the frame time of a network flight). A machine that
// does not host asks the host for its time every 5.0 s of its own clock (message 16) and moves its
// total to the host's time estimated from the answer (message 17): ahead, the step shrinks (to 5 ms at
// least); behind, the step grows by the difference. The answer comes while the frame's step has been
// flown already, so the correction goes into the next frame's step: the flight flies it, and a machine
// that was behind (its clock stood still while it loaded) flies its aircraft up to the session's time
// instead of on that far behind it, where the others would see it displaced by its speed times the
// correction.
#pragma once

#include <cstdint>

struct SessionClock {
    static constexpr float kRequestEvery = 5.0f;  // seconds
    static constexpr uint32_t kShortestStep = 5;  // ms

    int32_t sequence = 0;  // of the last request
    uint32_t totalMs = 0;
    uint32_t stepMs = 0;  // the last step
    float totalSeconds = 0.0f;
    float stepSeconds = 0.0f;
    uint32_t requestTime = 0;   // the total when the last request was sent
    float untilRequest = 0.0f;  // seconds until the next request
    int64_t correctionMs = 0;   // what the last answer changes the next step by

    void reset() { *this = SessionClock{}; }
    // Advances the total by a frame of frameMs; the step is the frame with the last answer's correction.
    // A machine that does not host counts down to its next request: true when one is due now (sequence
    // and request time are then those of the new request).
    bool advance(uint32_t frameMs, bool hosting);
    // The host's answer to a request: taken only for the current sequence (false otherwise). The total
    // moves to the host's estimated time at once; the next step takes the difference.
    bool answer(int32_t requestSequence, uint32_t hostMs);

private:
    void seconds();
};
