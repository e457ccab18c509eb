/*
 * Plays force-feedback effects through SDL's haptic API. Each effect is kept in a slot with its
 * SDL id and its own description, and callers hold the slot's index rather than SDL's id. Creating
 * an effect and changing its gain both go through describe, which translates the description into
 * SDL's structure. The device deletes itself in release, so it must not be used afterwards.
 */
#include "platform/win/sdl_haptics.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/win/haptics.h"

namespace plat::win {
namespace {

// -10000 .. 10000 scaled by a gain of 0 .. 10000 into SDL's signed 16-bit strength.
Sint16 strength(int32_t magnitude, int32_t gain) {
    // Magnitude 5000 at gain 5000 gives 2500, then 2500 * 32767 / 10000 = 8191. Clamping both
    // inputs keeps the result within -32767..32767, so the cast can't overflow.
    const int64_t scaled = static_cast<int64_t>(std::clamp(magnitude, -10000, 10000)) *
                           std::clamp(gain, 0, 10000) / 10000 * 32767 / 10000;
    return static_cast<Sint16>(scaled);
}

// Any negative duration means play until stopped.
Uint32 length(int32_t durationMs) {
    return durationMs < 0 ? SDL_HAPTIC_INFINITY : static_cast<Uint32>(durationMs);
}

bool describe(const HapticEffect& e, SDL_HapticEffect* out) {
    // Fields not set below, such as delay and envelope, stay zero.
    SDL_zerop(out);
    SDL_HapticDirection direction;
    SDL_zero(direction);
    direction.type = SDL_HAPTIC_POLAR;  // hundredths of a degree, as ours
    // Clamped, not wrapped: 36000 becomes 35999, not 0.
    direction.dir[0] = std::clamp(e.direction, 0, 35999);
    if (e.kind == kHapticConstant) {
        out->type = SDL_HAPTIC_CONSTANT;
        out->constant.direction = direction;
        out->constant.length = length(e.durationMs);
        out->constant.level = strength(e.magnitude, e.gain);
        return true;
    }
    switch (e.kind) {
    case kHapticSine: out->type = SDL_HAPTIC_SINE; break;
    case kHapticTriangle: out->type = SDL_HAPTIC_TRIANGLE; break;
    case kHapticSawtoothUp: out->type = SDL_HAPTIC_SAWTOOTHUP; break;
    case kHapticSawtoothDown: out->type = SDL_HAPTIC_SAWTOOTHDOWN; break;
    default: return false;
    }
    out->periodic.direction = direction;
    out->periodic.length = length(e.durationMs);
    // Keeps the period above zero and within SDL's 16-bit field.
    out->periodic.period = static_cast<Uint16>(std::clamp(e.periodMs, 1, 65535));
    out->periodic.magnitude = strength(e.magnitude, e.gain);
    return true;
}

class SdlHapticDevice final : public HapticDevice {
public:
    explicit SdlHapticDevice(SDL_Haptic* haptic) : haptic_(haptic) {}

    int createEffect(const HapticEffect& effect) override {
        SDL_HapticEffect data;
        // An unknown kind or one the device can't play is turned down before a slot is used, so
        // failures consume no id.
        if (!describe(effect, &data) || SDL_HapticEffectSupported(haptic_, &data) != SDL_TRUE) return -1;
        const int sdlId = SDL_HapticNewEffect(haptic_, &data);
        if (sdlId < 0) return -1;
        effects_.push_back({sdlId, effect, true});
        return static_cast<int>(effects_.size()) - 1;
    }
    bool startEffect(int id, uint32_t iterations) override {
        Slot* s = slot(id);
        return s != nullptr && SDL_HapticRunEffect(haptic_, s->sdlId, iterations) == 0;
    }
    bool stopEffect(int id) override {
        Slot* s = slot(id);
        return s != nullptr && SDL_HapticStopEffect(haptic_, s->sdlId) == 0;
    }
    bool setEffectGain(int id, int32_t gain) override {
        Slot* s = slot(id);
        if (s == nullptr) return false;
        // The stored magnitude stays unscaled and the strength is computed afresh from it, so
        // repeated gain changes don't compound.
        s->effect.gain = std::clamp(gain, 0, 10000);
        SDL_HapticEffect data;
        return describe(s->effect, &data) && SDL_HapticUpdateEffect(haptic_, s->sdlId, &data) >= 0;
    }
    void destroyEffect(int id) override {
        if (Slot* s = slot(id)) {
            SDL_HapticDestroyEffect(haptic_, s->sdlId);
            // The slot stays in place as dead, which keeps the other ids valid and makes a second
            // destroy do nothing.
            s->live = false;
        }
    }
    void release() override {
        // Effects are destroyed while the haptic handle is still open, since destroying them needs
        // it.
        for (size_t i = 0; i < effects_.size(); ++i) destroyEffect(static_cast<int>(i));
        SDL_HapticClose(haptic_);
        delete this;
    }

private:
    struct Slot {
        int sdlId;
        HapticEffect effect;
        bool live;
    };
    ~SdlHapticDevice() = default;
    // The pointer leads into the vector, so it holds only until the next createEffect.
    Slot* slot(int id) {
        if (id < 0 || static_cast<size_t>(id) >= effects_.size()) return nullptr;
        Slot* s = &effects_[static_cast<size_t>(id)];
        return s->live ? s : nullptr;
    }

    SDL_Haptic* haptic_;
    std::vector<Slot> effects_;
};

}  // namespace

// Returns null when the joystick has no haptics or can't be opened. Otherwise the caller owns the
// device and ends it with release, as its destructor is private.
HapticDevice* openSdlHaptic(SDL_Joystick* joystick) {
    if (joystick == nullptr || SDL_JoystickIsHaptic(joystick) != SDL_TRUE) return nullptr;
    SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick);
    if (haptic == nullptr) return nullptr;
    return new SdlHapticDevice(haptic);
}

}  // namespace plat::win
