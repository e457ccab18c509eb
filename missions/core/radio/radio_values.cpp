// The value rules of the radio call composer.
#include "missions/core/radio/radio_values.h"

#include <cmath>

namespace radio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Truncation toward zero held to the int range; NaN gives 0.
int32_t truncated(double v) {
    if (!(v == v)) return 0;
    // Casting a double outside the int32_t range is undefined in C++, so both limits are handled
    // before the cast.
    if (v >= 2.0e9) return 2000000000;
    if (v <= -2.0e9) return -2000000000;
    return static_cast<int32_t>(v);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

double bearingOf(double dx, double dy) { return std::atan2(dx, dy); }

int32_t clockPosition(double bearing, double heading) {
    double a = std::fmod(bearing - heading, 2.0 * kPi);
    if (!(a == a)) return 0;
    if (a < 0.0) a += 2.0 * kPi;
    // Adding 0.5 rounds to the nearest hour. A bearing of pi/2 on heading 0 gives 3; an angle
    // worth 11.6 hours becomes 12 and wraps to 0.
    const int32_t clock = truncated(a * 6.0 / kPi + 0.5);
    return clock >= 12 ? 0 : clock;
}

int32_t compassDirection(double bearing) {
    int32_t c = truncated(bearing * 4.0 / kPi + 0.5);
    if (c < 0) c += 8;
    if (c >= 8) c -= 8;
    return clamp(c, 0, 7);
}

int32_t rangeBand(double metres) {
    const double m = metres * 0.0005399;
    if (!(m == m)) return 0;
    // The factor turns metres into nautical miles. 9,260 m is about 5 miles and gives band 4; 12
    // miles would give 11, but the clamp holds it at 9, so band 9 reaches up to 12.5.
    if (m < 12.5) return clamp(truncated(m + 0.5) - 1, 0, 9);
    if (m < 17.5) return 10;
    if (m < 22.5) return 11;
    if (m < 35.0) return 12;
    return 13;
}

int32_t altitudeBand(double metres) { return clamp(truncated(metres * 3.2808399 * 0.0002 + 0.5), 0, 12); }

int32_t directionClock(double radians) {
    int32_t c = truncated(radians * 6.0 / kPi + 0.5) % 12;
    if (c < 0) c += 12;
    return c;
}

int32_t windSpeedBand(float speed, float speedFactor) {
    // Each band is 5 units wide: a product below 7.5 gives 0, 10 gives 1, and 22.5 or more gives
    // 4.
    return clamp(truncated((static_cast<double>(speed) * speedFactor - 2.5) * 0.2), 0, 4);
}

int32_t smallGroupWord(int32_t n) { return n > 5 ? 2 : (n > 1 ? 1 : 0); }

int32_t largeGroupWord(int32_t n) { return n >= 16 ? 4 : n >= 8 ? 3 : n >= 4 ? 2 : n > 1 ? 1 : 0; }

}  // namespace radio
