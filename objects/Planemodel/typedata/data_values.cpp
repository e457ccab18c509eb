/*
 * Readers that turn entries of an aircraft data file into numbers the rest of the module can
 * compute with. A value passes a finiteness check, then is shifted or converted to radians, and is
 * checked again where that arithmetic could overflow. The two division helpers at the end do the
 * same for quotients, logging each replacement with its section. Nothing is kept between calls;
 * results go back by value or into the caller's buffer or table.
 */
#include "objects/Planemodel/typedata/data_values.h"

#include <cmath>

#include "objects/lookup_table.h"
#include "support/ini_file.h"
#include "support/module_globals.h"

namespace {

float finiteOr(double value, float fallback) {
    // The limit is the largest finite float written as a double. A value such as 1e39 is finite as
    // a double but has no float equivalent, so it is caught before the cast.
    if (!std::isfinite(value) || std::fabs(value) > 3.4028234663852886e38) return fallback;
    return static_cast<float>(value);
}

}  // namespace

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

float readDegrees(IniFile& ini, const char* section, const char* key, float defaultDegrees) {
    return readFiniteFloat(ini, section, key, defaultDegrees) * kDegreesToRadians;
}

int32_t readInt(IniFile& ini, const char* section, const char* key, int32_t defaultValue) {
    return ini.iniGetInt(section, key, defaultValue);
}

int16_t readBool16(IniFile& ini, const char* section, const char* key, int32_t defaultValue) {
    return ini.iniGetBool(section, key, defaultValue) != 0 ? 1 : 0;
}

Vec3 readVector(IniFile& ini, const char* section, const char* key) {
    double v[3];
    ini.iniGetTriple(section, key, v);
    return Vec3{finiteOr(v[0], 0.0f), finiteOr(v[1], 0.0f), finiteOr(v[2], 0.0f)};
}

Vec3 readPosition(IniFile& ini, const char* section, const char* key, const Vec3& centreOfGravity) {
    Vec3 p = readVector(ini, section, key);
    vecSubtract(p, p, centreOfGravity);
    // Two finite floats can still differ by more than a float holds, so the difference is checked
    // again.
    return Vec3{finiteOrZero(p.x), finiteOrZero(p.y), finiteOrZero(p.z)};
}

Vec3 readAngleTriple(IniFile& ini, const char* section, const char* key) {
    const Vec3 degrees = readVector(ini, section, key);
    return Vec3{degrees.x * kDegreesToRadians, degrees.y * kDegreesToRadians, degrees.z * kDegreesToRadians};
}

Vec3 directionFromAngles(const Vec3& angles) {
    const float pitch = angles.x, yaw = angles.y;
    // Angles (0, 0) give (0, 1, 0), so y points forward; a pitch of 90 degrees gives about (0, 0,
    // 1), z being up.
    return Vec3{std::sin(yaw) * std::cos(pitch), std::cos(pitch) * std::cos(yaw), std::sin(pitch)};
}

void readText(IniFile& ini, const char* section, const char* key, char* out, int size) {
    ini.iniGetString(section, key, "", out, size);
}

void tableReset(LookupTable1D* table, int32_t extrapolate, float defaultValue) {
    lookupTableClear(table);
    table->inverseStep = 0.0f;
    table->start = 0.0f;
    table->extrapolate = extrapolate;
    table->defaultValue = defaultValue;
}

int readCheckedTable(IniFile& ini, const char* section, const char* prefix, LookupTable1D* table,
                     bool alphaDegrees) {
    if (readLookupTable1D(&ini, section, prefix, table) == 0) return 0;
    for (int32_t i = 0; i < table->count; ++i)
        if (!std::isfinite(table->values[i])) table->values[i] = 0.0f;
    if (!std::isfinite(table->step)) table->step = 0.0f;
    if (!std::isfinite(table->start)) table->start = 0.0f;
    // A step of 0 leaves the start unconverted too. A step of 2 degrees becomes about 0.0349
    // radians, and the inverse below about 28.65.
    if (alphaDegrees && table->step != 0.0f) {
        table->step *= kDegreesToRadians;
        table->start *= kDegreesToRadians;
    }
    table->inverseStep = table->step != 0.0f ? 1.0f / table->step : 0.0f;
    // The reciprocal of an extremely small step overflows to infinity.
    if (!std::isfinite(table->inverseStep)) table->inverseStep = 0.0f;
    return 1;
}

float positiveDivisor(float value, float fallback, const char* section, const char* key) {
    if (std::isfinite(value) && value > 0.0f) return value;
    dbgPrint("...%s: %s %g is not above 0, %g is used!", logText(section), logText(key),
             static_cast<double>(value), static_cast<double>(fallback));
    return fallback;
}

float checkedQuotient(float a, float b, const char* section, const char* what) {
    const float q = b != 0.0f ? a / b : 0.0f;
    // A NaN divisor passes the test against 0 but yields a NaN quotient, so it also ends in the
    // logged 0.
    if (b != 0.0f && std::isfinite(q)) return q;
    dbgPrint("...%s: %s divides by %g, 0 is used!", logText(section), logText(what), static_cast<double>(b));
    return 0.0f;
}
