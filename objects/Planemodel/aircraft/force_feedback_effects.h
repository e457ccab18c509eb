// The force-feedback effects of the player's aircraft: six effects named in [ForceFeedback] of the
// module settings, found by name in the effect project of the flight's force-feedback device (FFB)
// at the start of every flight and played on the events of the player's aircraft. Without FFB or a
// device the handles stay -1 and every play does nothing. One module-wide instance; game thread.
#pragma once

#include <cstdint>

class FfbInterface;

enum ForceFeedbackEffect : int32_t {
    kFfbAeroForce = 0,
    kFfbStallBuffet,
    kFfbExplosion,
    kFfbWeaponRelease,
    kFfbGunHit,  // looked up, but no event plays it
    kFfbGunFire,
    kFfbEffectCount
};

class ForceFeedbackEffects {
public:
    ForceFeedbackEffects() = default;
    ~ForceFeedbackEffects() { freeEffectNames(); }
    ForceFeedbackEffects(const ForceFeedbackEffects&) = delete;
    ForceFeedbackEffects& operator=(const ForceFeedbackEffects&) = delete;

    // Each name := a copy of the settings' name in effect order (null when absent).
    void readEffectNames(char* const names[kFfbEffectCount]);
    void freeEffectNames();
    // With FFB held and a device available, each handle := the effect of its name (-1 when the
    // project has none); otherwise the handles stay as they are.
    void findEffects(FfbInterface* ffb);
    void playWeaponRelease(FfbInterface* ffb);
    void playExplosion(FfbInterface* ffb);
    // On: started unless it plays already; off: stopped.
    void setGunFireEffect(FfbInterface* ffb, bool on);
    // On: the gain percent (clamped to 0..100) set, then started unless it plays already; off:
    // stopped.
    void setAeroForceEffect(FfbInterface* ffb, bool on, int gain);
    void setStallBuffetEffect(FfbInterface* ffb, bool on, int gain);

    const char* name(int effect) const { return names_[effect]; }
    int32_t handle(int effect) const { return handles_[effect]; }

private:
    void setScaledEffect(FfbInterface* ffb, int effect, bool on, int gain);

    char* names_[kFfbEffectCount] = {};
    int32_t handles_[kFfbEffectCount] = {-1, -1, -1, -1, -1, -1};
};

// The module's instance.
ForceFeedbackEffects& forceFeedbackEffects();
