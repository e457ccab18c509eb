/*
 * Reads an airfield's data file into its record and frees what the reading allocated. readAirfield
 * first clears the record, then takes the file name from the area section and reads runways, model
 * name and light sets from that file. Each position and heading passes through the same turn by
 * the runway target's heading, so the record holds area frame values only. Lists are cut to their
 * fixed limits or left shorter when memory runs out, and their counts cover only entries that were
 * filled. The record owns the model name, the set list, the sets and their positions until
 * airfieldFree.
 */
#include "missions/core/airfield_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "missions/core/reader_values.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// The turn from the runway's frame into the area frame.
struct FrameTurn {
    // Kept beside its sine and cosine because headings are turned by adding it, while points need
    // the other two.
    float h;
    float c;  // cos(-h)
    float s;  // sin(-h)
    void point(float& x, float& y) const {
        // Both inputs are copied first, since x is overwritten before y is worked out. With h at
        // 90 degrees c is 0 and s is -1, so the point (0, 100) becomes (100, 0).
        const float px = x, py = y;
        x = px * c - py * s;
        y = px * s + py * c;
    }
};

void readTurnedPair(IniFile& ini, const char* section, const char* key, const FrameTurn& turn, float out[2]) {
    readFiniteFloatPair(ini, section, key, out[0], out[1]);
    turn.point(out[0], out[1]);
}

// Parking[%02d], TaxiHead[%02d] or TaxiTail[%02d]: heading and offset of up to 16 points.
int32_t readPoints(IniFile& ini, const char* section, const char* name, const FrameTurn& turn,
                   AirfieldPoint points[kMaxRunwayPoints]) {
    char pattern[48];
    // The doubled percent sign survives this formatting as a single one, so for Parking the
    // pattern is Parking[%02d].Heading. Only Heading keys are counted: a point that has just an
    // Offset does not add to the count.
    std::snprintf(pattern, sizeof pattern, "%s[%%02d].Heading", name);
    int32_t count = ini.iniCountKeys(section, pattern);
    if (count > kMaxRunwayPoints) {
        dbgPrint("...%s has %d %s points, the first %d are read", section, count, name, kMaxRunwayPoints);
        count = kMaxRunwayPoints;
    }
    char key[64];
    for (int32_t i = 0; i < count; ++i) {
        AirfieldPoint& p = points[i];
        // The keys are numbered from 1 and the array from 0, so points[0] comes from Parking[01].
        std::snprintf(key, sizeof key, "%s[%02d].Heading", name, i + 1);
        // The sum is not wrapped: 300 degrees in the file with h at 90 degrees is stored as 390
        // degrees, in radians. Users of the heading must cope with values beyond a full turn.
        p.heading = readFiniteFloat(ini, section, key, 0.0f) * kDegreesToRadians + turn.h;
        std::snprintf(key, sizeof key, "%s[%02d].Offset", name, i + 1);
        readFiniteFloatPair(ini, section, key, p.x, p.y);
        turn.point(p.x, p.y);
    }
    return count;
}

// Headings and points are turned into the area frame; length and width are plain sizes and stay as
// read.
void readRunway(IniFile& ini, const char* section, const FrameTurn& turn, RunwayRecord& runway) {
    runway.heading = readFiniteFloat(ini, section, "Heading", 0.0f) * kDegreesToRadians + turn.h;
    runway.length = readFiniteFloat(ini, section, "Length", 0.0f);
    runway.width = readFiniteFloat(ini, section, "Width", 0.0f);
    readTurnedPair(ini, section, "Offset", turn, runway.offset);
    readTurnedPair(ini, section, "TouchDownHead", turn, runway.touchDownHead);
    readTurnedPair(ini, section, "TouchDownTail", turn, runway.touchDownTail);
    readTurnedPair(ini, section, "TakeOffHead", turn, runway.takeOffHead);
    readTurnedPair(ini, section, "TakeOffTail", turn, runway.takeOffTail);
    runway.parkingCount = readPoints(ini, section, "Parking", turn, runway.parking);
    runway.taxiHeadCount = readPoints(ini, section, "TaxiHead", turn, runway.taxiHead);
    runway.taxiTailCount = readPoints(ini, section, "TaxiTail", turn, runway.taxiTail);
}

// The keys of a section whose names begin with the prefix, in key order; visit gets each key name.
template <typename Visit>
int32_t forPrefixedKeys(IniFile& ini, const char* section, const char* prefix, Visit visit) {
    IniSection* s = ini.findSection(section);
    const int length = static_cast<int>(std::strlen(prefix));
    // An empty prefix is turned away because comparing zero characters cannot tell one key from
    // another.
    if (s == nullptr || length == 0) return 0;
    int32_t count = 0;
    for (ListNode* n = s->keys.first(); n != nullptr; n = n->next) {
        const auto* entry = static_cast<const IniEntry*>(n->data);
        if (entry == nullptr || !strEqualN(entry->key, prefix, length, 0)) continue;
        // The visitor gets the number of matches before this one, which readLightSet uses as the
        // index of the light.
        visit(entry->key, count);
        ++count;
    }
    return count;
}

}  // namespace

void airfieldModelKey(float h, char* out, int size) {
    // Adding one half before the truncation rounds to the nearest ten degrees: 94 degrees gives
    // 9.9 and Heading09, 96 degrees gives 10.1 and Heading10. A heading that is not finite counts
    // as 0.
    const float tens = std::isfinite(h) ? h * 57.29578f / 10.0f + 0.5f : 0.0f;
    // Within a few turns this is the truncation brought back by one turn of 36; farther headings
    // wrap the same way instead of naming keys no file has.
    int32_t n = truncToInt32(tens);
    // At 356 degrees the rounding gives 36, which the remainder brings back to 0. The remainder
    // keeps the sign of a negative number, so -8 needs the added turn to become 28.
    n %= 36;
    if (n < 0) n += 36;
    std::snprintf(out, static_cast<size_t>(size), "Heading%02d", static_cast<int>(n));
}

void readLightSet(LightSet& set, IniFile& ini, const char* section, float h) {
    // 1. The set's own values.
    set.lightCount = 0;
    // The old pointers are overwritten and not freed, so the set must not own positions or a mesh
    // when it comes in.
    set.positions = nullptr;
    set.mesh = nullptr;
    set.vertices = nullptr;
    set.indices = nullptr;
    set.meshLights = 0;
    set.lightThreshold = readFiniteFloat(ini, section, "LightOn", 0.0f);
    iniGetColor3(set.color, &ini, section, "Color");
    char material[260];
    ini.iniGetString(section, "Material", "", material, sizeof material);
    set.height = readFiniteFloat(ini, section, "Height", 0.0f);
    set.size = readFiniteFloat(ini, section, "Size", 0.0f);
    set.directional = ini.iniGetBool(section, "Directional", 0);
    if (set.directional) {
        // Measured from the y axis towards x: 0 gives the direction (0, 1) and 90 degrees gives
        // (1, 0). The direction is written for directional sets only, and drawLightSet reads it
        // for those only.
        const float a = readFiniteFloat(ini, section, "Direction", 0.0f) * kDegreesToRadians + h;
        set.direction[0] = std::sin(a);
        set.direction[1] = std::cos(a);
        set.direction[2] = 0.0f;
    }

    // 2, 3. The light keys.
    char prefix[260];
    ini.iniGetString(section, "Prefix", "", prefix, sizeof prefix);
    // The first pass only counts, to size the array. The second must use the same section and
    // prefix, or its index could run past the end.
    const int32_t count = forPrefixedKeys(ini, section, prefix, [](const char*, int32_t) {});
    if (count < 1) return;

    // 4. Their places, turned into the area frame.
    auto* positions = static_cast<float*>(modAlloc(sizeof(float) * 2 * static_cast<size_t>(count)));
    if (positions == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", count);
        return;
    }
    const FrameTurn turn{h, std::cos(-h), std::sin(-h)};
    forPrefixedKeys(ini, section, prefix, [&](const char* key, int32_t i) {
        float* p = positions + 2 * i;
        readFiniteFloatPair(ini, section, key, p[0], p[1]);
        turn.point(p[0], p[1]);
    });
    // The count is set together with the positions, so a failed allocation above leaves a set with
    // no lights and not a count without an array.
    set.positions = positions;
    set.lightCount = count;

    // 5. The material.
    mtlReadMaterial(&set.material, &ini, material);
}

void readAirfield(AirfieldRecord& airfield, IniFile& areaIni, const char* areaSection, float h) {
    // 1. Nothing yet.
    airfield.parentArea = -1;
    // The name is freed before it is replaced, so the field must hold null or an owned string on
    // entry. The light set list below is simply overwritten; a record that was read before has to
    // go through airfieldFree first.
    strFree(&airfield.modelName);
    airfield.modelInstance = nullptr;
    airfield.lightSets = LightSetList{-1, 0, nullptr};
    // No runway is in use until airfieldChooseRunway picks one; until then
    // airfieldGetRunwayHeading returns 0.
    airfield.runwayInUse = -1;
    airfield.reversed = 0;

    // 2, 3. The file and the heading.
    char fileName[260];
    areaIni.iniGetString(areaSection, "AirfieldDataFile", "", fileName, sizeof fileName);
    airfield.squadronCount = static_cast<int16_t>(areaIni.iniGetInt(areaSection, "NumSquadrons", 1));
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    // A heading that is not finite becomes 0 here, before its sine and cosine could spread it into
    // each turned point.
    airfield.heading = std::isfinite(h) ? h : 0.0f;
    const FrameTurn turn{airfield.heading, std::cos(-airfield.heading), std::sin(-airfield.heading)};

    // 4. The runways.
    int32_t runways = ini.iniCountSections("Runway%03d");
    if (runways > kMaxRunways) {
        dbgPrint("...%s has %d runways, the first %d are read", fileName, runways, kMaxRunways);
        runways = kMaxRunways;
    }
    airfield.runwayCount = static_cast<int16_t>(runways);
    char section[32];
    for (int32_t i = 0; i < runways; ++i) {
        std::snprintf(section, sizeof section, "Runway%03d", i + 1);
        readRunway(ini, section, turn, airfield.runways[i]);
    }

    // 5. The model for the heading.
    char key[16];
    airfieldModelKey(airfield.heading, key, sizeof key);
    airfield.modelName = ini.iniGetStringDup("DRMModel", key);

    // 6. The light sets.
    const int32_t sets = ini.iniCountSections("LightSet%03d");
    if (sets < 1) return;
    auto* items = static_cast<LightSet**>(modAlloc(sizeof(LightSet*) * static_cast<size_t>(sets)));
    if (items == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", sets);
        return;
    }
    airfield.lightSets = LightSetList{0, 0, items};
    for (int32_t i = 0; i < sets; ++i) {
        auto* set = static_cast<LightSet*>(modAlloc(sizeof(LightSet)));
        if (set == nullptr) {
            dbgPrint("Unable to allocate block memory of size %d!", 1);
            break;
        }
        // readLightSet leaves the material and the direction alone for some sets, so they need a
        // defined value beforehand.
        std::memset(set, 0, sizeof(LightSet));
        std::snprintf(section, sizeof section, "LightSet%03d", i + 1);
        readLightSet(*set, ini, section, airfield.heading);
        // The count grows only after a set is filled, so when an allocation ends the loop early
        // the list still holds nothing but complete sets.
        items[airfield.lightSets.count++] = set;
    }
}

void lightSetFree(LightSet& set) {
    modFree(set.positions);
    set.positions = nullptr;
    // With the count at 0 and no positions, airfieldSetup passes over the set.
    set.lightCount = 0;
}

// Frees memory from the reader only. Model instances and meshes belong to the graphics side and
// must have gone through airfieldRelease before, while the sets that point to them still exist.
void airfieldFree(AirfieldRecord& airfield) {
    for (int32_t i = 0; i < airfield.lightSets.count; ++i) {
        LightSet* set = airfield.lightSets.items[i];
        if (set == nullptr) continue;
        lightSetFree(*set);
        modFree(set);
    }
    modFree(airfield.lightSets.items);
    airfield.lightSets = LightSetList{-1, 0, nullptr};
    strFree(&airfield.modelName);
}
