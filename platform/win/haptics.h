// The force-feedback motors of the window's game controllers. A layer that plays effects opens a
// controller's motors through the window (Window::openHaptic) and gets a HapticDevice: effects are
// created on it with their wave form, then started, stopped and scaled by their id.
//
// The SDL2 window plays them on SDL's haptic device of the joystick; the headless window writes
// every call down (HapticRecord) for tests, on the controllers declared with force feedback.
#pragma once

#include <cstdint>

namespace plat::win {

// Wave forms.
enum HapticKind : int32_t {
    kHapticConstant = 1,  // a steady push
    kHapticSine = 2,
    kHapticTriangle = 3,
    kHapticSawtoothUp = 4,
    kHapticSawtoothDown = 5,
};

// Duration of an effect that plays until it is stopped.
constexpr int32_t kHapticInfinite = -1;
// Iteration count that repeats an effect until it is stopped.
constexpr uint32_t kHapticRepeatForever = 0xFFFFFFFFu;

// One effect as the motors play it. The strength played is magnitude × gain / 10000.
struct HapticEffect {
    int32_t kind = kHapticConstant;        // HapticKind
    int32_t magnitude = 0;                 // -10000 .. 10000
    int32_t durationMs = kHapticInfinite;  // one iteration; kHapticInfinite: until stopped
    int32_t periodMs = 0;                  // wave period of the periodic kinds (1 or more)
    int32_t direction = 0;                 // hundredths of a degree, 0 .. 35999 (0: away from the player)
    int32_t gain = 10000;                  // 0 .. 10000
};

class HapticDevice {
public:
    // The id of a new effect, -1 when the motors cannot play it.
    virtual int createEffect(const HapticEffect& effect) = 0;
    // Plays an effect (again from its start) the given number of times.
    virtual bool startEffect(int id, uint32_t iterations) = 0;
    virtual bool stopEffect(int id) = 0;
    // Scales an effect, playing or not (gain 0 .. 10000).
    virtual bool setEffectGain(int id, int32_t gain) = 0;
    virtual void destroyEffect(int id) = 0;
    // Stops and destroys every effect left and closes the motors; the object is gone afterwards.
    virtual void release() = 0;

protected:
    ~HapticDevice() = default;
};

// What the headless window writes down of its haptic devices, in call order.
struct HapticRecord {
    enum Op : int32_t { kOpen, kCreate, kStart, kStop, kGain, kDestroy, kClose };
    int32_t op = kOpen;
    int32_t controller = 0;  // the controller's index in the window's list
    int32_t effect = -1;     // the effect id (kCreate: the id handed out)
    int32_t value = 0;       // kStart: the iterations; kGain: the gain
    HapticEffect shape;      // kCreate: the effect created
};

}  // namespace plat::win
