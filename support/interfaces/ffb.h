// FFB: force feedback (registered by the input module next to INP). Plays the effects of an effect
// project on the force-feedback controller the player flies with; effects are found by name and
// addressed by their index in the project. Indexes outside the project are ignored (result 0).
// Starting, stopping, scaling and the playing state need a force-feedback device and a loaded
// project.
#pragma once

#include "support/interfaces/input_records.h"

// Operations in slot order.
class FfbInterface {
public:
    // Loads an effect project through FMG (it may lie in a catalog) on the selected controller;
    // 1 when a project is loaded afterwards.
    virtual int ffbLoadEffects(const char* file) = 0;
    // Stops every effect and forgets the project.
    virtual void ffbUnloadEffects() = 0;
    // 1 when a force-feedback device was found when the module started.
    virtual int ffbIsAvailable() = 0;
    // 1 when the descriptor is an axis of a controller that has force feedback.
    virtual int ffbIsForceFeedbackControl(const ControlDescriptor* control) = 0;
    // Makes the controller of an axis descriptor the device effects are loaded for; 0 when it is
    // none or has no force feedback.
    virtual int ffbSelectDevice(const ControlDescriptor* control) = 0;
    // The index of the first effect with that name (letter case ignored), -1 when none.
    virtual int ffbFindEffect(const char* name) = 0;
    // 1 when the effect started; it plays until stopped.
    virtual int ffbStartEffect(int index) = 0;
    virtual void ffbStopEffect(int index) = 0;
    virtual int ffbIsEffectPlaying(int index) = 0;
    // Every part of the effect gets the gain percent (0..100, clamped).
    virtual void ffbSetEffectGain(int index, int percent) = 0;
    virtual void ffbStopAllEffects() = 0;

protected:
    ~FfbInterface() = default;
};
