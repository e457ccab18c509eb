/*
 * Turns text values of an object data file into float lists, radians and enum indices. The readers
 * keep no state between calls, and a null ini gives zeros, or the first keyword of a table,
 * instead of an error.
 */
#include "objects/object_data_readers.h"

#include <cstring>

#include "support/c_locale.h"
#include "support/ini_file.h"
#include "support/strings.h"

namespace {

constexpr int kListTextSize = 4096;
constexpr int kValueSize = 260;
constexpr double kRadiansPerDegree = 0.017453292519943295;

const char* const kAvailabilityNames[] = {"NOT_AVAILABLE", "VERY_RARE", "RARE", "COMMON", "VERY_COMMON"};
const char* const kAxisNames[] = {"X-Axis", "Y-Axis", "Z-Axis"};

// The table index is the enum value handed back, so a table's order must follow its enum: "RARE"
// is found at 2, which is kRare. Index 0 also stands for an unknown word.
template <size_t N>
int32_t keyword(IniFile* ini, const char* section, const char* key, const char* const (&names)[N]) {
    if (ini == nullptr) return 0;
    char value[kValueSize];
    ini->iniGetString(section, key, "", value, sizeof value);
    if (value[0] == 0) return 0;
    for (size_t i = 0; i < N; ++i)
        if (strEqual(value, names[i], 0)) return static_cast<int32_t>(i);
    return 0;
}

}  // namespace

int iniReadFloatList(IniFile* ini, const char* section, const char* key, int32_t n, float* out) {
    if (n <= 0 || out == nullptr) return 0;
    for (int32_t i = 0; i < n; ++i) out[i] = 0.0f;
    if (ini == nullptr) return 0;
    char text[kListTextSize];
    ini->iniGetString(section, key, "", text, sizeof text);
    const char* p = text;
    int32_t stored = 0;
    // Ends at n numbers or after the last comma. With n = 3, "1,2" stores 1 and 2, leaves out[2]
    // at the 0 set above and returns 0; numbers past n are ignored.
    while (stored < n) {
        out[stored++] = static_cast<float>(parseDoubleC(p));
        p = std::strchr(p, ',');
        if (p == nullptr) break;
        ++p;
    }
    return stored == n ? 1 : 0;
}

Vec3 iniReadAngles(IniFile* ini, const char* section, const char* key) {
    if (ini == nullptr) return Vec3{0, 0, 0};
    double degrees[3];
    ini->iniGetTriple(section, key, degrees);
    // Scaled in double and narrowed last: 180 becomes about 3.14159.
    return Vec3{static_cast<float>(degrees[0] * kRadiansPerDegree),
                static_cast<float>(degrees[1] * kRadiansPerDegree),
                static_cast<float>(degrees[2] * kRadiansPerDegree)};
}

int32_t readAvailability(IniFile* ini, const char* section, const char* key) {
    return keyword(ini, section, key, kAvailabilityNames);
}

int32_t readAxis(IniFile* ini, const char* section, const char* key) {
    return keyword(ini, section, key, kAxisNames);
}
