/*
 * Stores evenly spaced tables of floats and answers look-ups between, below and above their
 * entries. readLookupTable1D collects the numbers from an ini section into a temporary array and
 * passes them to lookupTableSetData, which copies them into memory the table owns. tableLookup
 * then works from the values, the start and the stored inverse of the step, so that a look-up
 * needs no division. A table must start zeroed or come from an earlier set, because setting and
 * clearing free its old values pointer.
 */
#include "objects/lookup_table.h"

#include <cmath>
#include <cstring>

#include "objects/object_data_readers.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// The most numbers a Data value can hold: the list is read up to 4,095 characters, "n," each.
constexpr int32_t kMaxTableEntries = 2048;

float* allocValues(int32_t count) {
    const size_t bytes = static_cast<size_t>(count) * sizeof(float);
    auto* values = static_cast<float*>(modAlloc(bytes));
    if (values == nullptr)
        dbgPrint("Unable to allocate memory for 1-D look-up table (size %ld)!", static_cast<long>(bytes));
    return values;
}

// u is the distance from the table's start, not x itself, and i may be at most count - 2 because
// entry i + 1 is read. With step 0.5, i = 1, u = 0.75 and the entries 10 and 20, the share is
// (0.75 - 0.5) x 2 = 0.5 and the result 15. A u outside the interval continues the same line.
float interpolate(const LookupTable1D& t, int32_t i, float u) {
    const float* v = t.values;
    return v[i] + (v[i + 1] - v[i]) * (u - static_cast<float>(i) * t.step) * t.inverseStep;
}

}  // namespace

int lookupTableSetData(LookupTable1D* table, int32_t count, float step, float start, const float* values) {
    if (table == nullptr) return 0;
    // The old values are freed before the new ones are copied, so values must not point into this
    // table's own array.
    lookupTableClear(table);
    table->step = step;
    table->inverseStep = step != 0.0f ? 1.0f / step : 0.0f;
    table->start = start;
    // No entries still counts as success: look-ups then give the default value.
    if (count <= 0) return 1;
    table->values = allocValues(count);
    if (table->values == nullptr) return 0;
    if (values != nullptr)
        std::memcpy(table->values, values, static_cast<size_t>(count) * sizeof(float));
    else
        std::memset(table->values, 0, static_cast<size_t>(count) * sizeof(float));
    // The count is set last, so a failed allocation leaves it at 0.
    table->count = count;
    return 1;
}

// defaultValue and extrapolate are left alone, so the owner's choices survive a reload of the
// data.
void lookupTableClear(LookupTable1D* table) {
    if (table == nullptr) return;
    modFree(table->values);
    table->values = nullptr;
    table->count = 0;
    table->step = 0.0f;
}

float tableLookup(const LookupTable1D* table, float x) {
    const LookupTable1D& t = *table;
    if (t.values == nullptr || t.count <= 0) return t.defaultValue;
    // A table without a usable step (DeltaX missing) has no interpolation: it answers its first entry.
    if (t.count <= 1 || t.step == 0.0f || !std::isfinite(t.inverseStep)) return t.values[0];
    const float u = x - t.start;
    const float f = std::floor(u * t.inverseStep);
    // A NaN fails both range tests below and would reach the conversion to an integer, which is
    // undefined for it.
    if (std::isnan(f)) return t.values[0];
    const int32_t last = t.count - 1;
    // The index is found in float, so a huge or infinite x never converts out of range.
    if (f < 0.0f) {
        if (!t.extrapolate) return t.values[0];
        return t.values[0] + (t.values[1] - t.values[0]) * u * t.inverseStep;
    }
    // An x exactly on the last entry belongs here too, since interpolating from it would read one
    // past the end. With 4 entries, start 0 and step 0.5, x = 1.5 gives f = 3, which equals last.
    if (f >= static_cast<float>(last)) return t.extrapolate ? interpolate(t, last - 1, u) : t.values[last];
    return interpolate(t, static_cast<int32_t>(f), u);
}

int readLookupTable1D(IniFile* ini, const char* section, const char* prefix, LookupTable1D* table) {
    if (ini == nullptr || table == nullptr) return 0;
    char key[300];
    // Each call overwrites the one key buffer, so a returned name holds only until the next call.
    // The log line below relies on this: key still contains the NumData name there.
    auto keyOf = [&](const char* name) {
        strCopy(key, prefix != nullptr ? prefix : "", sizeof key);
        strAppend(key, name, sizeof key);
        return key;
    };
    int32_t count = ini->iniGetInt(section, keyOf("NumData"), 0);
    if (count <= 0) return 0;
    if (count > kMaxTableEntries) {
        dbgPrint("...%s: %s %d entries, only %d can be given: %d are kept!", logText(section), key, count,
                 kMaxTableEntries, kMaxTableEntries);
        count = kMaxTableEntries;
    }
    const float step = ini->iniGetFloat(section, keyOf("DeltaX"), 0.0f);
    const float start = ini->iniGetFloat(section, keyOf("StartX"), 0.0f);
    float* values = allocValues(count);
    if (values == nullptr) return 0;
    iniReadFloatList(ini, section, keyOf("Data"), count, values);
    const int result = lookupTableSetData(table, count, step, start, values);
    modFree(values);
    return result;
}
