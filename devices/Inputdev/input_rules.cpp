/*
 * Works out key modifiers, hat directions and axis movements from plain values, and converts
 * numbers without overflow. The polls feed it raw device values and send what it returns as event
 * states. The one state it changes is the AxisMotion passed in, which the caller keeps separately
 * for each axis.
 */
#include "devices/Inputdev/input_rules.h"

#include <cmath>
#include <limits>

#include "support/interfaces/input_records.h"

namespace inputdev {

int32_t modifierBits(const uint8_t keys[256]) {
    int32_t bits = 0;
    if (keys[kKeyLeftShift] || keys[kKeyRightShift]) bits |= kModifierShift;
    if (keys[kKeyLeftControl] || keys[kKeyRightControl]) bits |= kModifierCtrl;
    if (keys[kKeyLeftAlt] || keys[kKeyRightAlt]) bits |= kModifierAlt;
    return bits;
}

int32_t ownModifierBit(int keyCode) {
    switch (keyCode) {
    case kKeyLeftShift:
    case kKeyRightShift: return kModifierShift;
    case kKeyLeftControl:
    case kKeyRightControl: return kModifierCtrl;
    case kKeyLeftAlt:
    case kKeyRightAlt: return kModifierAlt;
    default: return 0;
    }
}

int32_t hatDirection(uint32_t value) {
    if ((value & 0xFFFF) == 0xFFFF) return 0;
    // Each direction covers 45 degrees around its centre, and north wraps past 360. An angle of
    // 4500 gives 2250 / 4500 + 2 = 2 (up-right); 33749 gives 8, and 33750 is up again.
    if (value < 2250 || value > 33749) return 1;  // up: the sector around north
    return static_cast<int32_t>((value - 2250) / 4500) + 2;
}

int64_t axisDistance(int32_t a, int32_t b) {
    const int64_t d = static_cast<int64_t>(a) - b;
    return d < 0 ? -d : d;
}

int axisMovement(AxisMotion& motion, int32_t value, int32_t threshold) {
    if (axisDistance(motion.last, value) > threshold) {
        motion.moving = 1;
        motion.last = value;
        return 1;
    }
    if (motion.moving) {
        motion.moving = 0;
        motion.last = value;
        return 0;
    }
    return -1;
}

int32_t clampToInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t saturatingAdd(int32_t a, int32_t b) { return clampToInt32(static_cast<int64_t>(a) + b); }

int32_t truncateToInt32(float value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    // Limits are tested before the cast, because converting an out-of-range floating-point value
    // to an integer is undefined.
    if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

}  // namespace inputdev
