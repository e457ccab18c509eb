// The host's screen fader (FAD): a brightness level that moves between two values over the fade
// time and is applied to every picture the window presents.
#pragma once

#include "support/interfaces/fad.h"

class ScreenFader final : public FadInterface {
public:
    using LevelSink = void (*)(void* context, float level);
    // The sink receives every change of the brightness (the window's presentation level).
    void setSink(LevelSink sink, void* context);

    void fadSetFadeTime(float seconds) override;
    float fadGetFadeTime() override { return fadeTime_; }
    float fadGetLevel() override { return level_; }
    void fadFadeOut(int mode) override;
    void fadFadeIn(int mode) override;
    void fadFadeOutSecondary(int mode) override;
    void fadFadeInSecondary(int mode) override;
    int fadIsFading() override { return fading_ ? 1 : 0; }
    void fadSetLevel(float level) override;
    int fadUpdate(int milliseconds) override;
    void fadAdvance(float seconds) override;

    static constexpr float kSecondaryLevel = 0.5f;

private:
    void start(float target);
    void setLevel(float level);

    float fadeTime_ = 0.5f;
    float level_ = 1.0f;
    float from_ = 1.0f;
    float target_ = 1.0f;
    float elapsed_ = 0.0f;
    bool fading_ = false;
    LevelSink sink_ = nullptr;
    void* context_ = nullptr;
};
