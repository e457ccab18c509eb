// FAD: the host's screen fader. The menu system and the flight engine start fades and advance them
// until they report completion; the host darkens the presented picture accordingly.
#pragma once

// Operations in slot order.
class FadInterface {
public:
    // The duration in seconds of the fades that follow.
    virtual void fadSetFadeTime(float seconds) = 0;
    virtual float fadGetFadeTime() = 0;
    // The brightness now: 1 full picture, 0 dark.
    virtual float fadGetLevel() = 0;
    // Takes the picture down to dark (a menu replaced or left, a loading screen that ends).
    virtual void fadFadeOut(int mode) = 0;
    // Brings the picture up from dark (a menu shown, a flight started).
    virtual void fadFadeIn(int mode) = 0;
    // The lighter pair for a menu opened on top of another or closed from the top: down to half
    // brightness and back.
    virtual void fadFadeOutSecondary(int mode) = 0;
    virtual void fadFadeInSecondary(int mode) = 0;
    // 1 while a fade runs.
    virtual int fadIsFading() = 0;
    // Sets the brightness at once and ends any fade.
    virtual void fadSetLevel(float level) = 0;
    // Advances the running fade by milliseconds; non-zero once it is complete (at the latest when the
    // fade time has passed, a fade time of 0 included).
    virtual int fadUpdate(int milliseconds) = 0;
    // Advances the running fade by seconds.
    virtual void fadAdvance(float seconds) = 0;

protected:
    ~FadInterface() = default;
};
