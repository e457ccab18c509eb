// A double of the host's screen fader FAD for the tests of modules that fade the screen: every call is
// written down as a line ("fadFadeOut 0", "fadUpdate 50", "fadAdvance 0.5"), and a started fade
// completes once the milliseconds given to fadUpdate and fadAdvance reach the fade time (at once for a
// fade time of 0), unless the test makes fades never complete.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/interfaces/fad.h"

namespace testkit {

class RecordingFad final : public FadInterface {
public:
    void fadSetFadeTime(float seconds) override;
    float fadGetFadeTime() override { return fadeTime; }
    float fadGetLevel() override { return level; }
    void fadFadeOut(int mode) override;
    void fadFadeIn(int mode) override;
    void fadFadeOutSecondary(int mode) override;
    void fadFadeInSecondary(int mode) override;
    int fadIsFading() override { return fading ? 1 : 0; }
    void fadSetLevel(float value) override;
    int fadUpdate(int milliseconds) override;
    void fadAdvance(float seconds) override;

    // Lines of the calls whose name starts with the prefix ("" for all), in order.
    std::vector<std::string> callsOf(const std::string& prefix) const;
    // The calls that start or complete fades (everything but fadUpdate and the queries), in order.
    std::vector<std::string> fadeCalls() const;

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    void record(std::string line) {
        if (journal != nullptr) journal->push_back(line);
        calls.push_back(std::move(line));
    }
    float fadeTime = 0.0f;
    float level = 1.0f;
    bool fading = false;
    bool neverComplete = false;  // fadUpdate never reports completion

private:
    void start(const char* name, int mode, float target);
    float target_ = 1.0f;
    double elapsedMs_ = 0;
};

}  // namespace testkit
