/*
 * Keeps copies of the effect names and the device handles found for them, and starts or stops
 * effects by handle. The order is readEffectNames, then findEffects, then the play calls; reading
 * new names leaves the old handles in place until the next search. A handle of -1 makes its play
 * call do nothing.
 */
#include "objects/Planemodel/aircraft/force_feedback_effects.h"

#include "support/interfaces/ffb.h"
#include "support/strings.h"

ForceFeedbackEffects& forceFeedbackEffects() {
    static ForceFeedbackEffects effects;
    return effects;
}

// Old copies are freed first, so names can be read again; a null array leaves no names.
void ForceFeedbackEffects::readEffectNames(char* const names[kFfbEffectCount]) {
    freeEffectNames();
    for (int k = 0; k < kFfbEffectCount; ++k)
        names_[k] = names != nullptr && names[k] != nullptr ? strDuplicate(names[k]) : nullptr;
}

void ForceFeedbackEffects::freeEffectNames() {
    for (char*& name : names_) strFree(&name);
}

void ForceFeedbackEffects::findEffects(FfbInterface* ffb) {
    if (ffb == nullptr || ffb->ffbIsAvailable() == 0) return;
    for (int k = 0; k < kFfbEffectCount; ++k)
        handles_[k] = names_[k] != nullptr ? ffb->ffbFindEffect(names_[k]) : -1;
}

void ForceFeedbackEffects::playWeaponRelease(FfbInterface* ffb) {
    if (ffb != nullptr && handles_[kFfbWeaponRelease] != -1) ffb->ffbStartEffect(handles_[kFfbWeaponRelease]);
}

void ForceFeedbackEffects::playExplosion(FfbInterface* ffb) {
    if (ffb != nullptr && handles_[kFfbExplosion] != -1) ffb->ffbStartEffect(handles_[kFfbExplosion]);
}

// May be called repeatedly while firing: an effect already playing is not restarted.
void ForceFeedbackEffects::setGunFireEffect(FfbInterface* ffb, bool on) {
    const int32_t h = handles_[kFfbGunFire];
    if (ffb == nullptr || h == -1) return;
    if (!on)
        ffb->ffbStopEffect(h);
    else if (ffb->ffbIsEffectPlaying(h) == 0)
        ffb->ffbStartEffect(h);
}

void ForceFeedbackEffects::setAeroForceEffect(FfbInterface* ffb, bool on, int gain) {
    setScaledEffect(ffb, kFfbAeroForce, on, gain);
}

void ForceFeedbackEffects::setStallBuffetEffect(FfbInterface* ffb, bool on, int gain) {
    setScaledEffect(ffb, kFfbStallBuffet, on, gain);
}

void ForceFeedbackEffects::setScaledEffect(FfbInterface* ffb, int effect, bool on, int gain) {
    const int32_t h = handles_[effect];
    if (ffb == nullptr || h == -1) return;
    if (!on) {
        ffb->ffbStopEffect(h);
        return;
    }
    // Set before the start and also while playing, so the strength follows each call; 130 becomes
    // 100, and a gain of 0 still leaves the effect running.
    ffb->ffbSetEffectGain(h, gain <= 0 ? 0 : gain >= 100 ? 100 : gain);
    if (ffb->ffbIsEffectPlaying(h) == 0) ffb->ffbStartEffect(h);
}
