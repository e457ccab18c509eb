/*
 * Reads an aircraft type's cockpit from its ini file into a CockpitData and frees it again. The
 * cockpit-wide keys come first, then one seat and one gunsight for each counted seat section; the
 * seat's keys in turn name the sections of its instruments and its gunsight, so the data is
 * followed by section name. Seats are allocated singly and owned through an array of pointers,
 * while gunsights lie by value in a second array under the same index, and both arrays must keep
 * the same length. Reading starts by freeing the target, so a cockpit can be read again, and the
 * destructor uses the same release.
 */
#include "objects/Planemodel/typedata/cockpit_data.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/keywords.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/strings.h"
#include "support/units.h"

// The position of a name is the stored movement value, so the order must follow the kMove
// constants. readInstrument also tests for values up to kMoveTextureV, so the ten names from NONE
// to TEXTURE_V form one range that takes Set tables; a name inserted among them joins that range.
const char* const kMovementNames[kMovementCount] = {
    "NONE",        "ROTATION_X", "ROTATION_Y",        "ROTATION_Z",     "POSITION_X",
    "POSITION_Y",  "POSITION_Z", "ANIMATION",         "TEXTURE_U",      "TEXTURE_V",
    "ORIENTATION", "ATTITUDE",   "STICK_ORIENTATION", "ANALOG_COUNTER", "DIGITAL_DISPLAY",
    "LIGHT",
};

// The position of a name is the stored instrument type, so entries must stay in step with the
// kInstrument constants that readInstrument switches on. Data files are matched against these
// exact spellings: a changed one turns the instruments that use it into type -1.
const char* const kInstrumentTypeNames[kInstrumentTypeCount] = {
    "AIRSPEED_INDICATOR",
    "TRUE_AIRSPEED_INDICATOR",
    "GROUND_SPEED_INDICATOR",
    "MACH_NUMBER_INDICATOR",
    "SIDESLIP_VELOCITY_INDICATOR",
    "TURN_INDICATOR",
    "PRESSURE_ALTIMETER",
    "PRESSURE_ALTIMETER_1",
    "PRESSURE_ALTIMETER_2",
    "PRESSURE_ALTIMETER_3",
    "RADAR_ALTIMETER",
    "LOW_ALT_WARNING_LIGHT",
    "VERTICAL_VELOCITY_INDICATOR",
    "ACCELEROMETER",
    "ANGLE_OF_ATTACK_INDICATOR",
    "ANGLE_OF_ATTACK_INDEXER",
    "ATTITUDE_DIRECTOR_INDICATOR",
    "BANK_INDICATOR",
    "BEARING_MARKER",
    "HEADING_MARKER",
    "COURSE_ARROW",
    "COURSE_DEVIATION",
    "MAGNETIC_COMPASS",
    "GYRO_COMPASS",
    "RANGE_INDICATOR",
    "TACHOMETER",
    "MANIFOLD_PRESSURE",
    "INETERNAL_FUEL_QUANTITY_INDICATOR",
    "EXTERNAL_FUEL_QUANTITY_INDICATOR",
    "TOTAL_FUEL_QUANTITY_INDICATOR",
    "FUEL_FLOW_INDICATOR",
    "INLET_TEMPERATURE_INDICATOR",
    "EXHAUST_GAS_TEMPERATURE_INDICATOR",
    "NOZZLE_POSITION_INDICATOR",
    "OIL_PRESSURE_INDICATOR",
    "HYDRAULIC_PRESSURE_INDICATOR",
    "PNEUMATIC_PRESSURE_INDICATOR",
    "THREAT_AIR_INTERCEPT_WARNING_LIGHT",
    "THREAT_GROUND_RADAR_WARNING_LIGHT",
    "THREAT_LAUNCH_WARNING_LIGHT",
    "MASTER_CAUTION_LIGHT",
    "LANDING_GEAR_WARNING_LIGHT",
    "INLET_TEMPERATURE_WARNING",
    "ENGINE_OVERHEAT_WARNING_LIGHT",
    "ENGINE_FIRE_WARNING_LIGHT",
    "HUD_MODE_INDIDCATOR",
    "WEAPON_TYPE_SELECTOR",
    "AIR_TO_AIR_MODE_INDICATOR",
    "AIR_TO_GROUND_MODE_INDICATOR",
    "GUN_ROUNDS_INDICATOR",
    "GUNSIGHT_DEPRESSION_INDICATOR",
    "GUN_GROUP_INDICATOR",
    "RADAR_MODE_SELECTOR",
    "WEAPON_STATION_SELECTOR",
    "MASTER_ARM_INDICATOR",
    "RADAR_IN_RANGE_INDICATOR",
    "EXTERNAL_TANK_INDICATOR",
    "CONTROL_STICK",
    "CONTROL_STICK_PITCH",
    "CONTROL_STICK_ROLL",
    "RUDDER_PEDAL",
    "THROTTLE_CONTROL",
    "THRUST_VECTOR_CONTROL",
    "LANDING_GEAR_INDICATOR",
    "AIR_BRAKE_INDICATOR",
    "WHEEL_BRAKE_INDICATOR",
    "FLAPS_CONTROL_HANDLE",
    "ARRESTING_HOOK_INDICATOR",
    "RADAR_SCOPE",
    "THREAT_INDICATOR",
    "MULTI_FUNCTION_DISPLAY",
    "CLOCK_SECOND",
    "CLOCK_MINUTE",
    "CLOCK_HOUR",
    "HUD",
    "REFLECTION",
    "MIRROR",
    "RWR",
    "ECM",
    "PITCH_INDICATOR",
    "ROLL_INDICATOR",
    "MOVING_MAP",
};

namespace {

const char* const kHudModeNames[] = {"CAGED", "AA", "AG"};
const char* const kRangeBarOrientationNames[] = {"6TO12", "3TO9"};
constexpr float kMilToRadians = 0.0005585f;

// The keyword of a key as its index in the table; `none` for a missing or unknown name.
int32_t readKeyword(IniFile& ini, const char* section, const char* key, const char* const* names,
                    int32_t count, int32_t none) {
    char text[260];
    ini.iniGetString(section, key, "", text, sizeof text);
    return keywordIndex(text, names, count, none);
}

// Whole numbers separated by ",", each part trimmed; at most kRippleListSize. Parts that are not
// numbers are 0; numbers beyond the int range are held at its ends.
int32_t readIntList(IniFile& ini, const char* section, const char* key, int32_t out[kRippleListSize]) {
    char text[4096];
    ini.iniGetString(section, key, "", text, sizeof text);
    // Blank text has to leave here: the loop below takes at least one part, so it would report one
    // number, 0. The output is not written in this case and keeps what the caller had in it.
    if (strIsEmpty(strTrim(text))) return 0;
    int32_t n = 0;
    char* part = text;
    // "4, 8,,x" gives 4, 8, 0, 0 and a count of 4, and a trailing comma adds one more 0. Parts
    // beyond the list size are dropped without a message.
    while (part != nullptr && n < kRippleListSize) {
        char* comma = std::strchr(part, ',');
        // Ending the part at its comma keeps the trim and the number conversion from running into
        // the next one.
        if (comma != nullptr) *comma = 0;
        errno = 0;
        const long long v = std::strtoll(strTrim(part), nullptr, 10);
        // strtoll itself stops at the ends of the long long range, so even a number too long for
        // that type is clamped correctly here.
        out[n++] = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
        part = comma != nullptr ? comma + 1 : nullptr;
    }
    return n;
}

Matrix3 matrixFromAngleKey(IniFile& ini, const char* section, const char* key) {
    // The triple holds pitch in x and heading in y, but the matrix call takes the heading first,
    // hence y before x.
    const Vec3 a = readAngleTriple(ini, section, key);  // pitch, heading, roll
    Matrix3 m{};
    matFromAngles(m, a.y, a.x, a.z);
    return m;
}

void readGunsight(IniFile& ini, const char* section, GunsightData* g) {
    // These flags and the texture indices are set before the early return, so a seat without a
    // gunsight section has defined values for them and present stays 0.
    g->present = g->computed = g->fixedSight = 0;
    for (int32_t& t : g->textures) t = -1;
    if (strIsEmpty(section) || ini.iniSectionExists(section) == 0) return;
    g->present = 1;
    g->fixedSight = readBool16(ini, section, "FixedSight");
    readText(ini, section, "GunsightName", g->gunsightName, sizeof g->gunsightName);
    // A GunsightMilSize of 100 becomes 0.05585. The product is checked again because a finite
    // factor can still overflow a float.
    g->milSize = finiteOrZero(readFiniteFloat(ini, section, "GunsightMilSize", 0.0f) * kMilToRadians);
    // A fixed sight ends here: its range bar, lead and depression keys are not read even when the
    // section has them.
    if (g->fixedSight != 0) return;
    readText(ini, section, "GunsightRollTabsName", g->rollTabsName, sizeof g->rollTabsName);
    readText(ini, section, "GunsightRangeBarName", g->rangeBarName, sizeof g->rangeBarName);
    g->rangeBarOrientation = static_cast<int16_t>(
        readKeyword(ini, section, "RangeBarOrientation", kRangeBarOrientationNames, 2, 0));
    g->rangeBarMax = readFiniteFloat(ini, section, "RangeBarMax", 0.0f);
    g->rangeBarMin = readFiniteFloat(ini, section, "RangeBarMin", 0.0f);
    g->rangeBarHasGunRange = readBool16(ini, section, "RangeBarHasGunRange");
    if (g->rangeBarHasGunRange != 0) {
        g->rangeBarMaxGun = readFiniteFloat(ini, section, "RangeBarMaxGun", 0.0f);
        g->rangeBarMinGun = readFiniteFloat(ini, section, "RangeBarMinGun", 0.0f);
    }
    g->rangeBarUseWeaponRange = readBool16(ini, section, "RangeBarUseWeaponRange");
    if (g->rangeBarUseWeaponRange != 0)
        g->rangeBarWeaponRangeAtCenter = readBool16(ini, section, "RangeBarWeaponRangeAtCenter");
    g->leadComputing = readBool16(ini, section, "LeadComputing");
    if (g->leadComputing != 0) {
        g->minLeadRange = readFiniteFloat(ini, section, "MinLeadRange", 0.0f);
        g->maxLeadRange = readFiniteFloat(ini, section, "MaxLeadRange", 0.0f);
        g->defaultLeadRange = readFiniteFloat(ini, section, "DefaultLeadRange", 0.0f);
        // The computed sight needs both LeadComputing and this key; with LeadComputing off the
        // name is ignored and computed stays 0.
        if (ini.iniKeyExists(section, "GunsightComputedName") != 0) {
            g->computed = 1;
            readText(ini, section, "GunsightComputedName", g->computedName, sizeof g->computedName);
        }
    }
    g->maxDepression = readInt16(ini, section, "MaxDepression", 0);
    g->defaultDepression = readInt16(ini, section, "DefaultDepression", 0);
}

void readSeat(IniFile& ini, const char* section, CockpitSeatData* seat, GunsightData* gunsight) {
    readText(ini, section, "ModelName", seat->modelName, sizeof seat->modelName);
    seat->modelIndex = -1;
    seat->offset = readVector(ini, section, "Offset");
    seat->position = readVector(ini, section, "Position");
    seat->viewMatrix = matrixFromAngleKey(ini, section, "ViewAngles");
    const int32_t instruments = ini.iniCountKeys(section, "Instrument[%03d]");
    seat->maxYaw = readDegrees(ini, section, "MaxYaw", 0.0f);
    seat->minYaw = readDegrees(ini, section, "MinYaw", 0.0f);
    seat->maxPitch = readDegrees(ini, section, "MaxPitch", 0.0f);
    seat->minPitchFront = readDegrees(ini, section, "MinPitchFront", 0.0f);
    seat->minPitchRear = readDegrees(ini, section, "MinPitchRear", 0.0f);
    seat->lightRange = readFiniteFloat(ini, section, "LightRange", 0.0f);
    // The two cone angles are kept as the file gives them, unlike the view limits above, which go
    // through readDegrees.
    seat->lightOuterConeAngle = readFiniteFloat(ini, section, "LightOuterConeAngle", 0.0f);
    seat->lightInnerConeAngle = readFiniteFloat(ini, section, "LightInnerConeAngle", 0.0f);
    const Matrix3 light = matrixFromAngleKey(ini, section, "LightAngles");
    // The light's angles are relative to the seat's view, so viewMatrix must already be set, and
    // the order of the factors matters.
    matMultiply(seat->lightMatrix, light, seat->viewMatrix);
    seat->diffuseLightFactor = readFiniteFloat(ini, section, "DiffuseLightFactor", 0.0f);
    seat->nightLightOn = readFiniteFloat(ini, section, "NightLightOn", 0.0f);
    iniGetColor3(seat->nightLightColor, &ini, section, "NightLightColor");
    // When the array cannot be allocated the seat is kept without instruments and the reading of
    // the cockpit still succeeds.
    if (instruments > 0 && seat->instruments.blockArrayAlloc(instruments) != 0) {
        for (int32_t i = 0; i < instruments; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "Instrument[%03d]", i + 1);
            char name[260];
            ini.iniGetString(section, key, "", name, sizeof name);
            // The key's value is the name of the instrument's own section. Records follow the key
            // numbers, so Instrument[003] fills record 2.
            readInstrument(ini, name, seat->instruments.record(i));
        }
    }
    char sight[260];
    ini.iniGetString(section, "Gunsight", "", sight, sizeof sight);
    readGunsight(ini, sight, gunsight);
}

}  // namespace

// The seat array holds plain pointers, so releasing the arrays alone would leak the seats;
// freeCockpitData deletes them first.
CockpitData::~CockpitData() { freeCockpitData(this); }

// The record is reset first, so nothing of an earlier reading remains. The order of the steps
// matters: the movement decides whether a node name or an animation number is read and whether Set
// pairs apply, the unit factor must be known before values are scaled, and the type comes last
// because some types replace values that the Set pairs have just filled.
void readInstrument(IniFile& ini, const char* section, InstrumentData* d) {
    *d = InstrumentData{};
    // 1.
    d->type = readKeyword(ini, section, "Type", kInstrumentTypeNames, kInstrumentTypeCount, -1);
    d->movement = readKeyword(ini, section, "MovementType", kMovementNames, kMovementCount, kMoveNone);
    d->itemNumber = ini.iniGetInt(section, "ItemNumber", -1);
    // 2.
    if (d->movement == kMoveAnimation) {
        const int32_t id = ini.iniGetInt(section, "AnimationID", 0);
        // AnimationID counts from 1 and the stored number from 0: 3 becomes 2, and a missing key
        // gives -1. The lowest int is left alone because subtracting from it would overflow.
        d->nodes[0] = id > INT32_MIN ? id - 1 : id;
    } else {
        readText(ini, section, "NodeName", d->nodeName, sizeof d->nodeName);
    }
    // 3.
    char unit[64];
    ini.iniGetString(section, "ValueUnit", "", unit, sizeof unit);
    const float factor = unitGetFactor(unit);
    d->valueScale = factor;
    // 4.
    if (d->movement <= kMoveTextureV || d->movement == kMoveLight) {
        // Only rotations have their positions converted from degrees, so 90 is stored as about
        // 1.5708; offsets, animation and texture positions are kept as written.
        const bool degrees =
            d->movement == kMoveRotationX || d->movement == kMoveRotationY || d->movement == kMoveRotationZ;
        const float positionFactor = degrees ? kDegreesToRadians : 1.0f;
        int32_t n = ini.iniCountKeys(section, "Set[%02d].Position");
        // The position and value arrays have a fixed size, so pairs beyond it are ignored.
        if (n > kInstrumentSetPairs) n = kInstrumentSetPairs;
        d->valueCount = n;
        for (int32_t i = 0; i < n; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "Set[%02d].Position", i + 1);
            d->positions[i] = finiteOrZero(readFiniteFloat(ini, section, key, 0.0f) * positionFactor);
            std::snprintf(key, sizeof key, "Set[%02d].Value", i + 1);
            d->values[i] = finiteOrZero(readFiniteFloat(ini, section, key, 0.0f) * factor);
        }
    }
    // 5.
    if (d->movement == kMoveAnalogCounter) {
        readText(ini, section, "CounterNodeFormat", d->counterNodeFormat, sizeof d->counterNodeFormat);
        const float scale = readFiniteFloat(ini, section, "Scale", 1.0f);
        // A unit factor of 0.5 with Scale 10 gives 0.05. Scale 0 is turned into infinity instead
        // of being divided by, so it takes the same fallback as a tiny Scale whose quotient
        // overflows.
        const float q = scale != 0.0f ? factor / scale : INFINITY;
        if (std::isfinite(q)) {
            d->valueScale = q;
        } else {
            dbgPrint("...cockpit instrument %s: Scale %g gives no finite value scale; 1.0 used", section,
                     static_cast<double>(scale));
            // The fallback drops the unit factor too, not just the Scale.
            d->valueScale = 1.0f;
        }
    }
    // 6.
    switch (d->type) {
    // These altimeters need the counter's node format whatever their movement is, while step 5
    // reads it for analog counters only.
    case kInstrumentPressureAltimeter1:
    case kInstrumentPressureAltimeter2:
    case kInstrumentPressureAltimeter3:
        readText(ini, section, "CounterNodeFormat", d->counterNodeFormat, sizeof d->counterNodeFormat);
        break;
    case kInstrumentAngleOfAttackIndexer:
        // Both limits are read as degrees and replace what step 4 stored, so ValueUnit has no
        // effect on them. valueCount is not raised, since it counts Position keys only.
        d->values[0] = readDegrees(ini, section, "Set[01].Value", 0.0f);
        d->values[1] = readDegrees(ini, section, "Set[02].Value", 0.0f);
        break;
    case kInstrumentLowAltWarningLight:
        // Read here as well because step 4 takes a value only where a Position key goes with it,
        // and a warning light may have none.
        d->values[0] = finiteOrZero(readFiniteFloat(ini, section, "Set[01].Value", 0.0f) * factor);
        break;
    default: break;
    }
}

// Returns 1 when at least one seat was set up, even if memory ran out for later ones, and 0
// otherwise. With no seat sections the directory, HUD modes and ripple lists already read stay in
// the cockpit; when the very first seat cannot be allocated everything is cleared.
int readCockpitData(IniFile& ini, CockpitData* cockpit) {
    freeCockpitData(cockpit);
    // 1.
    char directory[260];
    ini.iniGetString("CockpitData", "Directory", "", directory, sizeof directory);
    if (!strIsEmpty(directory)) cockpit->directory = strDuplicate(directory);
    char modes[260];
    ini.iniGetString("CockpitData", "HUDMode", "", modes, sizeof modes);
    cockpit->hudModes = static_cast<int32_t>(keywordMask(modes, kHudModeNames, 3) & 0xFFFFu);
    cockpit->rippleCount = readIntList(ini, "CockpitData", "RippleQuantity", cockpit->rippleQuantity);
    // The number of intervals is not kept: rippleCount comes from the quantities alone, and
    // intervals missing from a shorter list stay at the 0 set by freeCockpitData.
    readIntList(ini, "CockpitData", "RippleInterval", cockpit->rippleInterval);
    // 2.
    const int32_t count = ini.iniCountSections("CockpitSeat%03d");
    if (count <= 0 || cockpit->seats.blockArrayAlloc(count) == 0) return 0;
    if (cockpit->gunsights.blockArrayAlloc(count) == 0) {
        // No seat exists yet, so freeing the pointer array is enough, and the two arrays never
        // differ in length.
        cockpit->seats.blockArrayFree();
        return 0;
    }
    // All seats are allocated before any is read, so a shortage of memory is settled before seat
    // data is filled in.
    for (int32_t k = 0; k < count; ++k) {
        CockpitSeatData* seat = modNew<CockpitSeatData>();
        if (seat == nullptr) {
            dbgPrint("...cockpit seats from %d on not read: out of memory!", k + 1);
            if (k == 0) {
                freeCockpitData(cockpit);
                return 0;
            }
            // With three sections and a failure on the third, k is 2: both arrays are cut to two
            // entries and the cockpit is used with those seats.
            cockpit->seats.blockArrayTruncate(k);
            cockpit->gunsights.blockArrayTruncate(k);
            break;
        }
        *cockpit->seats.record(k) = seat;
    }
    // 3.
    for (int32_t k = 0; k < cockpit->seats.count(); ++k) {
        char section[32];
        std::snprintf(section, sizeof section, "CockpitSeat%03d", k + 1);
        readSeat(ini, section, *cockpit->seats.record(k), cockpit->gunsights.record(k));
    }
    return 1;
}

// Accepts null and a cockpit already freed. It leaves the cockpit empty and ready for
// readCockpitData, which relies on the ripple lists being zeroed here because readIntList writes
// only the entries it finds.
void freeCockpitData(CockpitData* cockpit) {
    if (cockpit == nullptr) return;
    for (int32_t k = 0; k < cockpit->seats.count(); ++k) {
        modDelete(*cockpit->seats.record(k));
        *cockpit->seats.record(k) = nullptr;
    }
    cockpit->seats.blockArrayFree();
    cockpit->gunsights.blockArrayFree();
    strFree(&cockpit->directory);
    // Only the flag is cleared; no model or texture is released here.
    cockpit->resourcesLoaded = 0;
    cockpit->hudModes = 0;
    cockpit->rippleCount = 0;
    for (int32_t i = 0; i < kRippleListSize; ++i) cockpit->rippleQuantity[i] = cockpit->rippleInterval[i] = 0;
}
