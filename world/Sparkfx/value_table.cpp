/*
 * Expands the data file's keyed values into fixed-size tables at load time, so that a look-up
 * needs an index and, when the table deviates, random draws. The scalar, colour and vector readers
 * share one template: it picks the table form and fills the entries, and they hand it a small
 * function that reads one value of their kind. Each reader then fetches the deviation itself. The
 * look-ups turn an age into an entry through one shared index function and leave the table
 * unchanged.
 */
#include "world/Sparkfx/value_table.h"

#include <cmath>
#include <cstdio>

#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/rnd.h"
#include "support/strings.h"
#include "support/vector_math.h"

// A word's position is the number iniGetParticleKeyword returns for it, so reordering a list
// changes what existing data files mean. Word 0 is also what a missing or misspelt word becomes.
const char* const kUpdateTypeWords[4] = {"NON_MOVING", "RANDOM_MOVING", "SIMPLE_POINT", "SIMPLE_ROTATING"};
const char* const kRenderTypeWords[9] = {"LINE",
                                         "STREAK",
                                         "SPRITE",
                                         "VERTICAL_SPRITE",
                                         "HORIZONTAL_SPRITE",
                                         "CONNECTED_LINE",
                                         "CONNECTED_SPRITE",
                                         "CONNECTED_HORIZONTAL_SPRITE",
                                         "ANIMATED_SPRITE"};
const char* const kEmissionTypeWords[5] = {"HOLD_PARTICLE_EMITTER", "SINGLE_PARTICLE_EMITTER",
                                           "POINT_EMITTER", "RADIAL_EMITTER", "ORIENTED_EMITTER"};
const char* const kElementTypeWords[3] = {"PLACE_EMITTER", "HOLD_EMITTER", "SCATTER_EMITTERS"};

namespace {

// The order must agree with kTableConstant and kTableLinear, which fillTable compares the index
// with; the remaining index falls through to the point form.
const char* const kTableFormWords[3] = {"CONSTANT", "LINEAR", "TABLE"};

constexpr int kKeySize = 300;

// K + suffix.
const char* keyWith(char (&out)[kKeySize], const char* key, const char* suffix) {
    // A longer key is cut to fit, still terminated. The result is the caller's buffer, so it holds
    // until the next key is built there.
    std::snprintf(out, sizeof out, "%s%s", key, suffix);
    return out;
}

// "K[NN].part" of a table point.
const char* pointKey(char (&out)[kKeySize], const char* key, int point, const char* part) {
    std::snprintf(out, sizeof out, "%s[%02d].%s", key, point, part);
    return out;
}

// A value that is not a number fails both comparisons and becomes 0.
float clampUnit(float v) { return v >= 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }

// The entry index of a point's time: trunc(time x 256), limited before the conversion (a time that
// is not a number counts as before the table).
int32_t pointIndex(float time) {
    // Time 0.5 gives 128. Time 1.0 gives 256, one past the last entry: such a point still shapes
    // the line leading to it but has no entry of its own.
    const double x = static_cast<double>(time) * 256.0;
    if (!(x > -2.0)) return -1;
    // Converting a value beyond the range of int32_t would be undefined, so large times stop here,
    // far past the table.
    if (x > 1.0e6) return 1000000;
    return static_cast<int32_t>(x);
}

// A table of n-component values (n floats an entry): the form's reader fills entries through read,
// which returns false when the value leaves the entry as it is (a colour of too few parts).
template <int N, typename Read>
void fillTable(IniFile& ini, const char* section, const char* key, float (*entries)[N], int32_t* constant,
               Read read) {
    char name[kKeySize];
    const int32_t form =
        iniGetParticleKeyword(ini, section, keyWith(name, key, "TableType"), kTableFormWords, 3);
    *constant = 0;
    // One entry is enough, because valueTableIndex answers 0 for any age once the constant flag is
    // set.
    if (form == kTableConstant) {
        *constant = 1;
        read(key, entries[0]);
        return;
    }
    if (form == kTableLinear) {
        // Zeros matter here: a colour of too few parts leaves its end of the line at transparent
        // black.
        float start[N] = {}, end[N] = {};
        read(keyWith(name, key, "Start"), start);
        read(keyWith(name, key, "End"), end);
        // The divisor is the entry count, so the last entry stops one step short of End: from 0 to
        // 256, entry 255 holds 255.
        for (int i = 0; i < kValueTableEntries; ++i)
            for (int k = 0; k < N; ++k)
                entries[i][k] = start[k] + static_cast<float>(i) * (end[k] - start[k]) / kValueTableEntries;
        return;
    }
    // Points at normalised ages: the first value before the first point, lines between points, the
    // last value from the last point on. A point not after the one before it is skipped unread.
    bool any = false;
    int32_t previous = -1;
    float last[N] = {};
    for (int point = 1;; ++point) {
        // The first missing Time key ends the table, so with points 01, 02 and 04 the last is not
        // reached. The buffer still holds this Time key for the read below.
        if (!ini.iniKeyExists(section, pointKey(name, key, point, "Time"))) break;
        const int32_t index = pointIndex(ini.iniGetFloat(section, name, 0.0f));
        // Without the check on any, a first point before the table (index -1) would equal the
        // initial previous and be dropped. Of two points on one index the first wins.
        if (any && index <= previous) continue;
        float value[N] = {};
        if (!read(pointKey(name, key, point, "Value"), value))
            for (float& v : value) v = 0.0f;
        if (!any) {
            for (int32_t i = 0; i < index && i < kValueTableEntries; ++i)
                for (int k = 0; k < N; ++k) entries[i][k] = value[k];
        } else {
            // With value 0 at index 0 and value 64 at index 128, entry 64 becomes 0 + 64 x 64 /
            // 128 = 32.
            for (int32_t i = previous + 1; i <= index && i < kValueTableEntries; ++i) {
                if (i < 0) continue;
                for (int k = 0; k < N; ++k)
                    entries[i][k] = last[k] + static_cast<float>(i - previous) * (value[k] - last[k]) /
                                                  static_cast<float>(index - previous);
            }
        }
        // Stores the first point's own entry, which the fill above stops short of, and gives later
        // points their exact value. Points outside the table are not stored.
        if (index >= 0 && index < kValueTableEntries)
            for (int k = 0; k < N; ++k) entries[index][k] = value[k];
        any = true;
        previous = index;
        for (int k = 0; k < N; ++k) last[k] = value[k];
    }
    if (!any) return;
    // Starts at entry 0 when the last point lies before the table, and does nothing when it lies
    // past the end.
    for (int32_t i = previous < 0 ? 0 : previous; i < kValueTableEntries; ++i)
        for (int k = 0; k < N; ++k) entries[i][k] = last[k];
}

}  // namespace

int32_t iniGetParticleKeyword(IniFile& ini, const char* section, const char* key, const char* const* words,
                              int32_t count) {
    char value[kKeySize];
    ini.iniGetString(section, key, "", value, sizeof value);
    strTrim(value);
    if (value[0] == '\0') return 0;
    for (int32_t i = 0; i < count; ++i)
        if (strEqual(value, words[i], 0)) return i;
    return 0;
}

float particleRand2(RndInterface* rnd) { return rnd != nullptr ? rnd->rndRandomFloat(2.0f) - 1.0f : 0.0f; }

float particleDeviate(RndInterface* rnd, float value, float fraction) {
    // A fraction above 1 is ignored, not limited to 1, and a negative value is returned as it is.
    // A value of 10 with fraction 0.2 gives 8 to 12.
    if (!(value > 0.0f) || !(fraction > 0.0f) || !(fraction <= 1.0f)) return value;
    return value * (1.0f + fraction * particleRand2(rnd));
}

void particleRandomBox(RndInterface* rnd, float ex, float ey, float ez, float out[3]) {
    out[0] = particleRand2(rnd) * ex;
    out[1] = particleRand2(rnd) * ey;
    out[2] = particleRand2(rnd) * ez;
}

void readScalarTable(IniFile& ini, const char* section, const char* key, ScalarTable* out) {
    // Views the flat array as rows of one float, so the template for n-component values serves
    // scalars too.
    auto* entries = reinterpret_cast<float(*)[1]>(out->entries);
    fillTable<1>(ini, section, key, entries, &out->constant, [&](const char* k, float* v) {
        v[0] = ini.iniGetFloat(section, k, 0.0f);
        return true;
    });
    char name[kKeySize];
    out->deviation = ini.iniGetFloat(section, keyWith(name, key, "Deviation"), 0.0f);
}

void readColorTable(IniFile& ini, const char* section, const char* key, ColorTable* out) {
    fillTable<4>(ini, section, key, out->entries, &out->constant, [&](const char* k, float* v) {
        // The preset alpha of 1 is what remains when the file gives three numbers.
        float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (!iniGetColor4(c, &ini, section, k)) return false;
        for (int i = 0; i < 4; ++i) v[i] = clampUnit(c[i]);
        return true;
    });
    char name[kKeySize];
    out->deviation = ini.iniGetFloat(section, keyWith(name, key, "Deviation"), 0.0f);
}

void readVectorTable(IniFile& ini, const char* section, const char* key, VectorTable* out) {
    fillTable<3>(ini, section, key, out->entries, &out->constant, [&](const char* k, float* v) {
        const Vec3 read = ini.iniGetVec3(section, k);
        v[0] = read.x;
        v[1] = read.y;
        v[2] = read.z;
        return true;
    });
    // Lengths are worked out once here because lookupVector scales its random box by them. They
    // must follow fillTable, which sets the entries.
    for (int i = 0; i < kValueTableEntries; ++i) {
        const float* e = out->entries[i];
        out->lengths[i] = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    }
    char name[kKeySize];
    out->deviation = ini.iniGetFloat(section, keyWith(name, key, "Deviation"), 0.0f);
}

int32_t valueTableIndex(int32_t constant, float age) {
    if (constant || !(age > 0.0f)) return 0;
    if (age >= 1.0f) return kValueTableEntries - 1;
    // Age 0.5 gives 127.5, so entry 127; the last entry is for ages from 1 on.
    return static_cast<int32_t>(age * 255.0f);
}

float lookupScalar(const ScalarTable& table, float age, RndInterface* rnd) {
    const float v = table.entries[valueTableIndex(table.constant, age)];
    return table.deviation > 0.0f ? particleDeviate(rnd, v, table.deviation) : v;
}

void lookupColor(const ColorTable& table, float age, RndInterface* rnd, float out[4]) {
    const float* e = table.entries[valueTableIndex(table.constant, age)];
    if (!(table.deviation > 0.0f)) {
        for (int i = 0; i < 4; ++i) out[i] = e[i];
        return;
    }
    // Each component has its own draw, so the hue can shift as well as the brightness. A component
    // of 0 stays 0.
    for (int i = 0; i < 4; ++i) out[i] = clampUnit(particleDeviate(rnd, e[i], table.deviation));
}

void lookupVector(const VectorTable& table, float age, RndInterface* rnd, float out[3]) {
    const int32_t i = valueTableIndex(table.constant, age);
    const float* e = table.entries[i];
    for (int k = 0; k < 3; ++k) out[k] = e[k];
    if (table.deviation > 0.0f && table.deviation <= 1.0f) {
        // The entry (3, 0, 4) has length 5, so a deviation of 0.1 moves each axis by up to 0.5,
        // including the one that was 0.
        const float extent = table.lengths[i] * table.deviation;
        float box[3];
        particleRandomBox(rnd, extent, extent, extent, box);
        for (int k = 0; k < 3; ++k) out[k] += box[k];
    }
}
