/*
 * Translates the words of the aircraft data files into table positions and bit masks. The public
 * readers fetch a key's text into a local buffer and hand it to one of two matchers: keywordIndex
 * for a single word, keywordMask for a comma-separated list, which itself calls keywordIndex for
 * each part. The order of every table is therefore part of its meaning, since a position becomes
 * the stored number or the bit. The readers differ mainly in what they return for an empty or
 * unknown word.
 */
#include "objects/Planemodel/typedata/keywords.h"

#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/ini_file.h"
#include "support/strings.h"

// The position is the bit number in a role mask: SWEEP is bit 0, SCRIPTED bit 16. Inserting a name
// in the middle would shift the bits of those after it.
const char* const kRoleNames[kRoleNameCount] = {
    "SWEEP",     "CAP",         "INTERCEPT", "ESCORT",   "STRIKE",  "CAS",
    "SEAD",      "ARMED_RECON", "ANTI_SHIP", "ANTI_SUB", "FAC",     "RECON",
    "TRANSPORT", "AIR_ASSAULT", "TRANSFER",  "TRAINING", "SCRIPTED"};

// The order must agree with WeaponClassBit in the header: ARM stands at position 10, IRM at 12,
// SAHM at 13 and AHM at 14. With 31 names the table just fits a 32-bit mask with one bit to spare.
const char* const kWeaponClassNames[kWeaponClassCount] = {
    "BOMB", "LGB", "EOGB", "AWD", "NUC", "RCKT", "WGR", "CGR", "LGR", "EOGR", "ARM",
    "ASM",  "IRM", "SAHM", "AHM", "RP",  "GP",   "EP",  "LP",  "NP",  "DLP",  "RCN",
    "IFP",  "FT",  "2BR",  "2IR", "2AR", "TER",  "TLR", "MER", "BFT"};

const char* const kAttachmentTypeNames[kAttachmentTypeCount] = {
    "NATO",      "WP",        "USAF",   "USN",   "SOVIET",    "UK",       "SWEDEN",
    "ITALY",     "ISRAEL",    "FRANCE", "CHINA", "BRAZIL",    "S_AFRICA", "TAIWAN",
    "ARGENTINA", "W_GERMANY", "NORWAY", "JAPAN", "YUGOSLAVIA"};

namespace {

using planeshared::kValueSize;
// A list value may name every entry of the largest table.
constexpr int kListSize = 1024;

const char* const kAircraftRoles[] = {"FIGHTER", "ATTACK", "BOMBER", "TRANSPORT"};
const char* const kCapabilities[] = {"DAY_ONLY", "NIGHT_ONLY", "DAY_AND_NIGHT"};
const char* const kBaseSizes[] = {"SMALL", "MEDIUM", "LARGE"};
// Same order as the DeploymentMethod enumeration, whose values are compared with the position
// returned from here.
const char* const kDeploymentMethods[] = {"MANUAL",
                                          "MANUAL_WITH_BLOWBACK",
                                          "AUTOMATIC_SPEED",
                                          "AUTOMATIC_MACH",
                                          "AUTOMATIC_G_LOADING",
                                          "AUTOMATIC_ANGLE_OF_ATTACK",
                                          "AUTOMATIC_AERODYNAMIC_LOAD"};
const char* const kStationTypes[] = {"EXTERNAL", "SEMI_RECESSED", "INTERNAL"};

// The table's length is deduced from the array, so a name added to a table is picked up without a
// separate count. An empty or unknown word yields 0, which is the same as naming the first entry.
template <size_t N>
int16_t keyword16(IniFile& ini, const char* section, const char* key, const char* const (&names)[N]) {
    char value[kValueSize];
    ini.iniGetString(section, key, "", value, sizeof value);
    return static_cast<int16_t>(keywordIndex(value, names, static_cast<int32_t>(N), 0));
}

uint32_t mask(IniFile& ini, const char* section, const char* key, const char* const* names, int32_t count,
              bool* known) {
    char value[kListSize];
    ini.iniGetString(section, key, "", value, sizeof value);
    return keywordMask(value, names, count, known);
}

}  // namespace

int32_t keywordIndex(const char* value, const char* const* names, int32_t count, int32_t none) {
    if (strIsEmpty(value)) return none;
    for (int32_t i = 0; i < count; ++i)
        if (strEqual(value, names[i], 0)) return i;
    return none;
}

// Cuts the list at each comma and sets one bit per known name. With the role table, "CAP, strike"
// gives bits 1 and 4, that is 18. Unknown names are skipped, and a repeated name sets the same bit
// again.
uint32_t keywordMask(const char* value, const char* const* names, int32_t count, bool* known) {
    if (known != nullptr) *known = false;
    if (strIsEmpty(value)) return 0;
    uint32_t bits = 0;
    const char* part = value;
    for (;;) {
        const char* end = part;
        while (*end != 0 && *end != ',') ++end;
        char name[kValueSize];
        // An overlong part is cut to fit the buffer. The cut comes before trimming, so leading
        // blanks count towards the length.
        const int length = end - part < kValueSize - 1 ? static_cast<int>(end - part) : kValueSize - 1;
        for (int i = 0; i < length; ++i) name[i] = part[i];
        name[length] = 0;
        strTrim(name);
        const int32_t index = keywordIndex(name, names, count, -1);
        // Shifting a 32-bit value by 32 or more is undefined, so positions past bit 31 are left
        // out.
        if (index >= 0 && index < 32) {
            bits |= 1u << index;
            if (known != nullptr) *known = true;
        }
        // The end is tested before stepping over the separator, so the scan never goes past the
        // terminating zero. A trailing comma just produces one empty part, which matches nothing.
        if (*end == 0) break;
        part = end + 1;
    }
    return bits;
}

uint32_t readRoleMask(IniFile& ini, const char* section, const char* key) {
    return mask(ini, section, key, kRoleNames, kRoleNameCount, nullptr);
}

int16_t readAircraftRole(IniFile& ini, const char* section, const char* key) {
    return keyword16(ini, section, key, kAircraftRoles);
}

int16_t readCapability(IniFile& ini, const char* section, const char* key) {
    return keyword16(ini, section, key, kCapabilities);
}

int16_t readBaseSize(IniFile& ini, const char* section, const char* key) {
    return keyword16(ini, section, key, kBaseSizes);
}

// Unlike the 16-bit readers, this one returns -1 for no match, so that an unknown type is not
// mistaken for the first one.
int32_t readSystemType(IniFile& ini, const char* section, const char* key) {
    char value[kValueSize];
    ini.iniGetString(section, key, "", value, sizeof value);
    return keywordIndex(value, kSystemTypeNames, kSystemTypeCount, -1);
}

int16_t readDeploymentMethod(IniFile& ini, const char* section, const char* key) {
    return keyword16(ini, section, key, kDeploymentMethods);
}

int16_t readStationType(IniFile& ini, const char* section, const char* key) {
    return keyword16(ini, section, key, kStationTypes);
}

uint32_t readWeaponClassMask(IniFile& ini, const char* section, const char* key) {
    return mask(ini, section, key, kWeaponClassNames, kWeaponClassCount, nullptr);
}

// The flag separates a list without any known name from a valid mask. "USAF,USN" gives 4 + 8 = 12;
// an empty text gives -1, in which all bits are set.
int32_t readAttachmentMask(IniFile& ini, const char* section, const char* key) {
    bool known = false;
    const uint32_t bits = mask(ini, section, key, kAttachmentTypeNames, kAttachmentTypeCount, &known);
    return known ? static_cast<int32_t>(bits) : -1;
}
