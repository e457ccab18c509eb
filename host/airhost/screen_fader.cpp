/*
 * Moves a brightness level in a straight line from where it stands to a target as time is fed in,
 * and hands each new level to the sink.
 */
#include "host/airhost/screen_fader.h"

#include <cmath>

void ScreenFader::setSink(LevelSink sink, void* context) {
    sink_ = sink;
    context_ = context;
    if (sink_) sink_(context_, level_);
}

void ScreenFader::setLevel(float level) {
    level_ = level;
    if (sink_) sink_(context_, level_);
}

void ScreenFader::fadSetFadeTime(float seconds) {
    fadeTime_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

void ScreenFader::start(float target) {
    // Starting from the current level lets a fade that interrupts another carry on without a jump.
    from_ = level_;
    target_ = target;
    elapsed_ = 0.0f;
    fading_ = true;
}

void ScreenFader::fadFadeOut(int) { start(0.0f); }
void ScreenFader::fadFadeIn(int) {
    if (!fading_ && level_ >= 1.0f) setLevel(0.0f);  // a fade-in starts from dark
    start(1.0f);
}
void ScreenFader::fadFadeOutSecondary(int) { start(kSecondaryLevel); }
void ScreenFader::fadFadeInSecondary(int) { start(1.0f); }

void ScreenFader::fadSetLevel(float level) {
    fading_ = false;
    setLevel(level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level));
}

void ScreenFader::fadAdvance(float seconds) {
    if (!fading_) return;
    if (std::isfinite(seconds) && seconds > 0.0f) elapsed_ += seconds;
    // A zero fade time ends here, before the division below could use it.
    if (fadeTime_ <= 0.0f || elapsed_ >= fadeTime_) {
        fading_ = false;
        setLevel(target_);
        return;
    }
    // From 1.0 to 0.5 over 0.5 s, 0.25 s in gives 1.0 - 0.5 * 0.5 = 0.75.
    setLevel(from_ + (target_ - from_) * (elapsed_ / fadeTime_));
}

int ScreenFader::fadUpdate(int milliseconds) {
    fadAdvance(static_cast<float>(milliseconds > 0 ? milliseconds : 0) * 0.001f);
    return fading_ ? 0 : 1;
}
