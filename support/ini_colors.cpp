/*
 * Turns comma-separated INI text into colours, as floats or as one packed integer. The float
 * getters share readParts and let it fill a local array, so a value with too few parts never
 * reaches the caller's output. The packed getter splits the text itself.
 */
#include "support/ini_colors.h"

#include <cstdlib>
#include <cstring>

#include "support/c_locale.h"
#include "support/ini_file.h"

namespace {

// The numbers of a value's first `count` parts; returns how many parts the value has.
int readParts(IniFile* ini, const char* section, const char* key, float* out, int count) {
    // Without a buffer, iniGetString returns the stored text and neither adds a missing key nor
    // changes the entry's type.
    const char* text = ini ? ini->iniGetString(section, key, "", nullptr, 0) : nullptr;
    if (text == nullptr || *text == 0) return 0;
    int parts = 1;
    // Empty parts count too: "1,,3" has three.
    for (const char* p = text; *p; ++p) parts += *p == ',';
    const char* p = text;
    for (int i = 0; i < count && i < parts; ++i) {
        out[i] = static_cast<float>(parseDoubleC(p));
        p = std::strchr(p, ',');
        if (p == nullptr) break;
        ++p;
    }
    return parts;
}

// Not-a-number counts as 0.
float clampUnit(float v) {
    // Negated because every comparison with not-a-number is false.
    if (!(v >= 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

int iniGetColor3(float out[3], IniFile* ini, const char* section, const char* key) {
    float v[3] = {0, 0, 0};
    if (readParts(ini, section, key, v, 3) < 3) return 0;
    for (int i = 0; i < 3; ++i) out[i] = clampUnit(v[i]);
    return 1;
}

int iniGetColor4(float out[4], IniFile* ini, const char* section, const char* key) {
    float v[4] = {0, 0, 0, 1.0f};
    const int parts = readParts(ini, section, key, v, 4);
    if (parts < 3) return 0;
    for (int i = 0; i < 3; ++i) out[i] = v[i];
    out[3] = parts >= 4 ? clampUnit(v[3]) : 1.0f;
    return 1;
}

uint32_t iniGetColorBytes(IniFile* ini, const char* section, const char* key) {
    const char* text = ini ? ini->iniGetString(section, key, "", nullptr, 0) : nullptr;
    if (text == nullptr) return 0;
    const char* parts[3] = {text, nullptr, nullptr};
    for (int i = 1; i < 3; ++i) {
        const char* comma = std::strchr(parts[i - 1], ',');
        if (comma == nullptr) return 0;
        parts[i] = comma + 1;
    }
    uint32_t color = 0;
    for (const char* part : parts) {
        // strtoll stops at the first non-digit, so the parts need no cutting at their commas.
        long long v = std::strtoll(part, nullptr, 10);
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        // "255,128,0" grows as 0xFF, 0xFF80, 0xFF8000.
        color = (color << 8) | static_cast<uint32_t>(v);
    }
    return color;
}
