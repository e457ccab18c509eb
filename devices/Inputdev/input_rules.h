// The small rules of the input manager that need no device: modifier bits from key states, hat
// angles to directions, the axis-movement rule and safe number conversions.
#pragma once

#include <cstdint>

namespace inputdev {

// Key codes of the modifier keys.
constexpr int kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54;
constexpr int kKeyLeftControl = 29;
constexpr int kKeyRightControl = 157;
constexpr int kKeyLeftAlt = 56;
constexpr int kKeyRightAlt = 184;

// The modifier bits (kModifierShift, kModifierCtrl, kModifierAlt) held in 256 key states (0 or 1).
int32_t modifierBits(const uint8_t keys[256]);
// The modifier bit of a key's own pair (0 for the other keys): a key event leaves it out.
int32_t ownModifierBit(int keyCode);

// The direction 0 (centred) to 8 of a hat angle in hundredths of a degree. A value whose low 16
// bits are all set is centred.
int32_t hatDirection(uint32_t value);

// One axis under the movement rule: a value more than the threshold away from the last reported
// one starts a movement (1), the first quiet poll after movement ends it (0); otherwise nothing
// (-1). The last reported value follows every reported change.
struct AxisMotion {
    int32_t last = 0;
    int32_t moving = 0;
};
int axisMovement(AxisMotion& motion, int32_t value, int32_t threshold);
// |a - b| without overflow.
int64_t axisDistance(int32_t a, int32_t b);

// a + b, held inside the int32 range.
int32_t saturatingAdd(int32_t a, int32_t b);
// A 64-bit value held inside the int32 range.
int32_t clampToInt32(int64_t value);
// A float truncated towards zero and held inside the int32 range; NaN gives 0.
int32_t truncateToInt32(float value);

}  // namespace inputdev
