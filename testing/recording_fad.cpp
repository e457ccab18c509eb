/*
 * Simulates screen fades by counting time only. Starting a fade resets the counter, fadUpdate and
 * fadAdvance add to it, and the level jumps to the target when the fade time is reached, with no
 * values in between.
 */
#include "testing/recording_fad.h"

#include <cstdio>

namespace testkit {

void RecordingFad::fadSetFadeTime(float seconds) {
    char line[64];
    std::snprintf(line, sizeof line, "fadSetFadeTime %g", seconds);
    record(line);
    fadeTime = seconds;
}

void RecordingFad::start(const char* name, int mode, float target) {
    record(std::string(name) + " " + std::to_string(mode));
    fading = true;
    target_ = target;
    elapsedMs_ = 0;
}

void RecordingFad::fadFadeOut(int mode) { start("fadFadeOut", mode, 0.0f); }
void RecordingFad::fadFadeIn(int mode) { start("fadFadeIn", mode, 1.0f); }
// The secondary fade out stops at half level; both fades in end at 1.
void RecordingFad::fadFadeOutSecondary(int mode) { start("fadFadeOutSecondary", mode, 0.5f); }
void RecordingFad::fadFadeInSecondary(int mode) { start("fadFadeInSecondary", mode, 1.0f); }

void RecordingFad::fadSetLevel(float value) {
    char line[64];
    std::snprintf(line, sizeof line, "fadSetLevel %g", value);
    record(line);
    // Setting a level cancels a running fade, so a later update cannot overwrite it with the
    // fade's target.
    fading = false;
    level = value;
}

int RecordingFad::fadUpdate(int milliseconds) {
    record("fadUpdate " + std::to_string(milliseconds));
    // With no fade running the answer is already "complete".
    if (!fading) return neverComplete ? 0 : 1;
    elapsedMs_ += milliseconds;
    // With a fade time of 0.5, two updates of 250 answer 0 and then 1.
    if (!neverComplete && elapsedMs_ >= fadeTime * 1000.0) {
        fading = false;
        level = target_;
    }
    return fading || neverComplete ? 0 : 1;
}

void RecordingFad::fadAdvance(float seconds) {
    char line[64];
    std::snprintf(line, sizeof line, "fadAdvance %g", seconds);
    record(line);
    if (!fading) return;
    // Seconds go into the same millisecond counter as fadUpdate, so the two can be mixed in one
    // fade.
    elapsedMs_ += seconds * 1000.0;
    if (elapsedMs_ >= fadeTime * 1000.0) {
        fading = false;
        level = target_;
    }
}

std::vector<std::string> RecordingFad::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

std::vector<std::string> RecordingFad::fadeCalls() const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, 9, "fadUpdate") != 0) out.push_back(c);
    return out;
}

}  // namespace testkit
