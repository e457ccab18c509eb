#include "missions/core/reader_values.h"

#include <cmath>

#include "support/ini_file.h"

namespace {

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

void readFiniteFloatPair(IniFile& ini, const char* section, const char* key, float& x, float& y) {
    double a, b;
    readFiniteDoublePair(ini, section, key, a, b);
    x = finiteOr(static_cast<float>(a), 0.0f);
    y = finiteOr(static_cast<float>(b), 0.0f);
}

void readFiniteDoublePair(IniFile& ini, const char* section, const char* key, double& x, double& y) {
    ini.iniGetDoublePair(section, key, x, y);
    x = finiteOr(x, 0.0);
    y = finiteOr(y, 0.0);
}

Vec3 readFiniteVec3(IniFile& ini, const char* section, const char* key) {
    const Vec3 v = ini.iniGetVec3(section, key);
    return Vec3{finiteOr(v.x, 0.0f), finiteOr(v.y, 0.0f), finiteOr(v.z, 0.0f)};
}

int16_t truncToInt16(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 32767.0f) return INT16_MAX;
    if (value <= -32768.0f) return INT16_MIN;
    return static_cast<int16_t>(value);
}

int32_t truncToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
