/*
 * Fills a GroundTypeRecord from the ini file of one ground type and frees it again.
 * readGroundTypeData reads the type's own keys first, then its components with their systems, then
 * links the components to parents, and last reads the mission, sensor, weapon and movement
 * sections. The system readers collect type flags on the way, and those flags together with the
 * target bits from the sensor section decide which weapon keys are read, so the sections cannot be
 * reordered freely. Small helpers clean the input: numbers that are not finite fall back to a
 * default, and 16-bit fields are clamped. The record owns its components and each component owns
 * its systems, until freeGroundTypeRecord releases them.
 */
#include "objects/groundunit/ground_type_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "objects/component_data.h"
#include "objects/damage_model.h"
#include "objects/groundunit/ground_system_data.h"
#include "objects/object_data_readers.h"
#include "objects/radar_signal.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_unit.h"
#include "support/module_new.h"
#include "support/strings.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr const char* kTypeSection = "LandfixtureData";

// The position of a name is the role number that groundRoleFromName returns, so the order must
// follow the kGroundRole constants. A new role needs its name at the matching place.
constexpr const char* kRoleNames[kGroundRoleCount] = {"TANK",       "TROOP",      "APC",         "RECON",
                                                      "ARTILLERY",  "TRANSPORT",  "MOBILE_AAA",  "STATIC_AAA",
                                                      "MOBILE_SAM", "STATIC_SAM", "EW_RADAR",    "SAM_RADAR",
                                                      "COMMAND",    "CARGO_SHIP", "PATROL_BOAT", "WARSHIP"};

// The position is the system type that readSystem switches on. The names without a record, such as
// FUEL_TANK or WHEEL, must stay in place, or the types after them would shift to wrong numbers.
constexpr const char* kSystemNames[] = {"ENGINE",       "GUN",         "MISSILE",  "RADAR",
                                        "FUEL_TANK",    "AMMO",        "TRACK",    "WHEEL",
                                        "SEARCH_LIGHT", "FLIGHT_DECK", "CATAPULT", "ARRESTER_CABLE"};

// Same order as GroundRadarType: SEARCH is 0 and FIRE_CONTROL is 4.
constexpr const char* kRadarNames[] = {"SEARCH", "SEARCH_AND_TRACK", "TRACK", "HEIGHT_FINDER",
                                       "FIRE_CONTROL"};

// The index of a name in a table (case ignored), -1 when it is not there.
template <size_t N>
int32_t keyword(const char* const (&table)[N], const char* name) {
    for (size_t i = 0; i < N; ++i)
        if (strEqual(table[i], name, 0)) return static_cast<int32_t>(i);
    return -1;
}

// Numbers that are not finite read as the key's default.
float finite(IniFile& ini, const char* section, const char* key, float defaultValue) {
    const float v = ini.iniGetFloat(section, key, defaultValue);
    // The default stands in both for a missing key and for a value such as NaN or infinity, so one
    // bad number cannot spread through later arithmetic.
    return std::isfinite(v) ? v : defaultValue;
}

float degrees(IniFile& ini, const char* section, const char* key) {
    // The files give degrees and the records hold radians: 90 becomes about 1.5708. A missing or
    // non-finite angle is 0.
    return finite(ini, section, key, 0.0f) * kDegreesToRadians;
}

Vec3 vector(IniFile& ini, const char* section, const char* key) {
    const Vec3 v = ini.iniGetVec3(section, key);
    // One bad coordinate drops the whole vector to zero, rather than leaving a point mixed from
    // read and default parts.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : Vec3{};
}

void vectorInto(IniFile& ini, const char* section, const char* key, float out[3]) {
    const Vec3 v = vector(ini, section, key);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

int16_t int16Of(int32_t v) {
    // Clamps instead of letting the cast wrap: 40000 becomes 32767, where a plain cast would give
    // -25536.
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

void text(IniFile& ini, const char* section, const char* key, char* out, int size) {
    ini.iniGetString(section, key, "", out, size);
}

// The system record of a section, by its SystemType; null for the types that make none. Type flags
// of the systems are collected in typeFlags.
SystemData* readSystem(IniFile& ini, const char* section, uint32_t& typeFlags) {
    char name[64];
    text(ini, section, "SystemType", name, sizeof name);
    const int32_t type = groundSystemTypeFromName(name);
    SystemData* record = nullptr;
    switch (type) {
    case kGroundSystemEngine: {
        auto* r = modNew<GroundEngineData>();
        if (r == nullptr) break;
        text(ini, section, "ExhaustEmitterName", r->exhaustEmitterName, sizeof r->exhaustEmitterName);
        r->exhaustEmitterSize = finite(ini, section, "ExhaustEmitterSize", 1.0f);
        r->exhaustPosition = vector(ini, section, "ExhaustPosition");
        record = r;
        break;
    }
    case kGroundSystemGun: {
        auto* r = modNew<GroundGunData>();
        if (r == nullptr) break;
        text(ini, section, "GunTypeName", r->gunTypeName, sizeof r->gunTypeName);
        const int32_t tracers = ini.iniGetInt(section, "TracerLoading", 1);
        // The count is raised to the field's limits on both sides: anything below 1 is stored as 0
        // and means no tracers, anything above 32767 is stored as 32767.
        r->tracerLoading = tracers < 1 ? 0 : int16Of(tracers);
        r->maxAmmo = ini.iniGetInt(section, "MaxAmmo", 0);
        const int32_t burst = ini.iniGetInt(section, "BurstAmount", 1);
        r->burstAmount = burst < 1 ? 1 : int16Of(burst);
        r->muzzlePosition = vector(ini, section, "MuzzlePosition");
        typeFlags |= kGroundTypeGun;
        record = r;
        break;
    }
    case kGroundSystemMissile: {
        auto* r = modNew<GroundMissileData>();
        if (r == nullptr) break;
        r->missileId = ini.iniGetInt(section, "MissileID", 1);
        text(ini, section, "WeaponTypeName", r->weaponTypeName, sizeof r->weaponTypeName);
        r->weaponPosition = vector(ini, section, "WeaponPosition");
        r->showMissile = ini.iniGetBool(section, "ShowMissile", 0) ? 1 : 0;
        r->independentPitch = ini.iniGetBool(section, "IndependentPitchMovement", 0) ? 1 : 0;
        // Without independent pitch the node name keeps its empty initial value, even if the
        // section has the key.
        if (r->independentPitch)
            text(ini, section, "PitchModelNodeName", r->pitchNodeName, sizeof r->pitchNodeName);
        const int32_t animation = ini.iniGetInt(section, "DeployAnimationID", 0);
        // Animation ids count from 1 in the file and from 0 in the record: id 3 is stored as 2,
        // and a missing or zero id becomes -1, no animation. In that last case the time stays at
        // its initial 1 second.
        r->deployAnimation = animation - 1;
        if (animation != 0) r->deployAnimationTime = finite(ini, section, "DeployAnimationTime", 1.0f);
        typeFlags |= kGroundTypeMissile;
        record = r;
        break;
    }
    case kGroundSystemRadar: {
        auto* r = modNew<GroundRadarData>();
        if (r == nullptr) break;
        text(ini, section, "PitchModelNodeName", r->pitchNodeName, sizeof r->pitchNodeName);
        text(ini, section, "YawModelNodeName", r->yawNodeName, sizeof r->yawNodeName);
        // The name buffer is reused here; the system type has already been taken from it.
        text(ini, section, "RadarType", name, sizeof name);
        r->radarType = groundRadarTypeFromName(name);
        r->turnsPerSecond = -1.0f;
        // Only the two searching types take a turn rate from the file, and the key must be
        // present: going by the reader's default would make an antenna without the key turn once a
        // second instead of staying at -1. A search time of 4 seconds gives 0.25 turns per second.
        if ((r->radarType == kRadarSearch || r->radarType == kRadarSearchAndTrack) &&
            ini.iniKeyExists(section, "RadarSearchTime")) {
            // A search time that is not above 0 turns nothing: the antenna stays unset.
            const float time = finite(ini, section, "RadarSearchTime", 1.0f);
            if (time > 0.0f) r->turnsPerSecond = 1.0f / time;
        }
        typeFlags |= kGroundTypeRadar;
        record = r;
        break;
    }
    case kGroundSystemFlightDeck: {
        auto* r = modNew<FlightDeckData>();
        if (r == nullptr) break;
        r->deckHeight = finite(ini, section, "FlightDeckHeight", 0.0f);
        // Both spellings of the key are accepted. The correct one wins when both are present, and
        // the misspelled one is tried only in its absence, so removing it would give decks that
        // use it a length of 0.
        const char* lengthKey =
            ini.iniKeyExists(section, "FlightDeckLength") ? "FlightDeckLength" : "FlightDeckLenght";
        // Length and width are stored as halves, measured from the middle: a 300 long deck keeps
        // 150.
        r->halfLength = 0.5f * finite(ini, section, lengthKey, 0.0f);
        r->halfWidth = 0.5f * finite(ini, section, "FlightDeckWidth", 0.0f);
        r->landDeckAngle = degrees(ini, section, "LandDeckAngle");
        r->launchDeckAngle = degrees(ini, section, "LaunchDeckAngle");
        float a = 0.0f, b = 0.0f;
        ini.iniGetFloatPair(section, "LandingAimPoint", a, b);
        // Unlike a vector read with the helper above, each coordinate is checked by itself, so a
        // bad one does not discard the other.
        r->landingAimPoint[0] = std::isfinite(a) ? a : 0.0f;
        r->landingAimPoint[1] = std::isfinite(b) ? b : 0.0f;
        text(ini, section, "CollisionMesh", r->collisionMesh, sizeof r->collisionMesh);
        typeFlags |= kGroundTypeFlightDeck;
        record = r;
        break;
    }
    case kGroundSystemCatapult: {
        auto* r = modNew<CatapultData>();
        if (r == nullptr) break;
        r->catapultId = ini.iniGetInt(section, "CatapultID", 1);
        r->startPosition = vector(ini, section, "StartPosition");
        r->endPosition = vector(ini, section, "EndPosition");
        r->launchTime = finite(ini, section, "LaunchTime", 1.0f);
        // The launch time is squared and divided by below, so zero and negative values must be
        // replaced before that point.
        if (!(r->launchTime > 0.0f)) {
            dbgPrint("...%s LaunchTime %g is not above 0, 1 used", section,
                     static_cast<double>(r->launchTime));
            r->launchTime = 1.0f;
        }
        text(ini, section, "CatapultEffect", r->catapultEffect, sizeof r->catapultEffect);
        text(ini, section, "LaunchEffect", r->launchEffect, sizeof r->launchEffect);
        r->readyAnimation = ini.iniGetInt(section, "ReadyAnimationID", 0) - 1;
        r->readyAnimationTime = finite(ini, section, "ReadyAnimationTime", 1.0f);
        Vec3 d;
        vecSubtract(d, r->endPosition, r->startPosition);
        // With x as the first argument the heading is measured from the +y axis towards +x: a
        // track running along +y gives 0, one along +x gives pi/2.
        r->heading = std::atan2(d.x, d.y);
        const float length = vecLength(d);
        // Constant acceleration from rest that covers the track in exactly the launch time.
        // Scaling the whole difference vector by 2/T^2 already contains the length, so no unit
        // vector is needed. For a 90 long track and 3 seconds the factor is 2/9 and the
        // acceleration 20; 0.5 x 20 x 9 gives the 90 back. Equal start and end points leave it at
        // zero.
        if (length > 0.0f) vecScale(r->acceleration, 2.0f / (r->launchTime * r->launchTime), d);
        record = r;
        break;
    }
    case kGroundSystemArresterCable: {
        auto* r = modNew<ArresterCableData>();
        if (r == nullptr) break;
        r->cableId = ini.iniGetInt(section, "CableID", 1);
        r->startPosition = vector(ini, section, "StartPosition");
        r->endPosition = vector(ini, section, "EndPosition");
        record = r;
        break;
    }
    default:  // unknown names and the types without a record (FUEL_TANK .. SEARCH_LIGHT)
        // Returns without a log line, unlike a failed allocation: a system of such a type is
        // skipped and the component reads on.
        return nullptr;
    }
    if (record == nullptr) {
        dbgPrint("...unable to allocate the system %s!", section);
        return nullptr;
    }
    // Must be set before the record leaves this function, since deleteSystem picks the type to
    // delete by it.
    record->systemType = type;
    readSystemArmor(ini, section, record, nullptr, 0.0f);
    return record;
}

// Deletes a system as the type it was allocated as, chosen by systemType. A new record type needs
// a case here as well as in readSystem; otherwise it would be deleted as a plain SystemData.
void deleteSystem(SystemData* s) {
    switch (s->systemType) {
    case kGroundSystemEngine: modDelete(static_cast<GroundEngineData*>(s)); break;
    case kGroundSystemGun: modDelete(static_cast<GroundGunData*>(s)); break;
    case kGroundSystemMissile: modDelete(static_cast<GroundMissileData*>(s)); break;
    case kGroundSystemRadar: modDelete(static_cast<GroundRadarData*>(s)); break;
    case kGroundSystemFlightDeck: modDelete(static_cast<FlightDeckData*>(s)); break;
    case kGroundSystemCatapult: modDelete(static_cast<CatapultData*>(s)); break;
    case kGroundSystemArresterCable: modDelete(static_cast<ArresterCableData*>(s)); break;
    default: modDelete(s); break;
    }
}

// The component of one Component[%03d] key and its systems; a missing section gives an entry with
// the own index -1 and nothing read.
ComponentData* readComponent(IniFile& ini, const char* section, int32_t keyIndex, uint32_t& typeFlags) {
    auto* c = modNew<ComponentData>();
    if (c == nullptr) {
        dbgPrint("...unable to allocate the component %s!", section);
        return nullptr;
    }
    if (!ini.iniSectionExists(section)) return c;
    readComponentData(ini, section, c, nullptr, 0.0f);
    // Set after the common reader, and only for a section that exists. The parent search tells
    // present components from absent ones by this index.
    c->ownIndex = keyIndex;
    char key[32], systemSection[260];
    for (int i = 1;; ++i) {
        std::snprintf(key, sizeof key, "SystemName[%03d]", i);
        // Numbering starts at 001 and must have no gap: with 001, 002 and 004 present, the last is
        // not read.
        if (!ini.iniKeyExists(section, key)) break;
        text(ini, section, key, systemSection, sizeof systemSection);
        // A key that names a missing section is skipped, but unlike a missing key it does not end
        // the loop.
        if (!ini.iniSectionExists(systemSection)) continue;
        SystemData* s = readSystem(ini, systemSection, typeFlags);
        if (s == nullptr) continue;
        // The list takes ownership when the push succeeds. After a failed push nobody else holds
        // the system, so it is deleted here.
        if (!c->systems.arrPush(s)) {
            dbgPrint("...unable to keep the system %s!", systemSection);
            deleteSystem(s);
        }
    }
    return c;
}

void readMissionData(IniFile& ini, GroundMissionData& m) {
    const char* s = "MissionData";
    text(ini, s, "NationName", m.nation, 64);
    char name[64];
    text(ini, s, "LandfixtureRole", name, sizeof name);
    m.role = groundRoleFromName(name);
    m.serviceStartYear = int16Of(ini.iniGetInt(s, "ServiceStartYear", 0));
    m.serviceEndYear = int16Of(ini.iniGetInt(s, "ServiceEndYear", 0));
    m.availability = int16Of(readAvailability(&ini, s, "Availability"));
    // The export fields are read only for exported types and otherwise keep the record's initial
    // values. Their years default to the service years, which are read and clamped just above and
    // so have to come first.
    if (ini.iniGetBool(s, "Exported", 0)) {
        m.exportStartYear = int16Of(ini.iniGetInt(s, "ExportStartYear", m.serviceStartYear));
        m.exportEndYear = int16Of(ini.iniGetInt(s, "ExportEndYear", m.serviceEndYear));
        m.exportAvailability = int16Of(readAvailability(&ini, s, "ExportAvailability"));
    }
    m.roleValue = groundRoleValue(m.role);
    m.formationSizeBase = int16Of(ini.iniGetInt(s, "FormationSizeBase", 1));
    m.formationSizeVariation = int16Of(ini.iniGetInt(s, "FormationSizeVariation", 1));
}

// Reads what the unit can sense and how visible it is to others. The capability flags are derived
// from usable values rather than read directly: a radar counts only when both its range and its
// strength are above 0.
void readDetectData(IniFile& ini, GroundDetectData& d) {
    const char* s = "DetectSystem";
    char name[64];
    text(ini, s, "TargetType", name, sizeof name);
    // The target type is a bit mask in the low bits of the flags: 1 air, 2 ground, 3 both. It is
    // passed on to the weapon reader through kDetectTargetMask.
    const uint32_t target = strEqual(name, "AIR", 0)              ? 1u
                            : strEqual(name, "GROUND", 0)         ? 2u
                            : strEqual(name, "AIR_AND_GROUND", 0) ? 3u
                                                                  : 0u;
    d.flags = target;
    // An unknown or missing target type switches off the sensors entirely: no range, position or
    // capability flag is read. The signature values at the end do not depend on it.
    if (target != 0) {
        d.searchTime = finite(ini, s, "RadarSearchTime", 0.0f);
        d.searchRange = finite(ini, s, "RadarSearchRange", 0.0f);
        d.searchStrength = radarStrengthForRange(d.searchRange, finite(ini, s, "RadarSearchStrength", 0.0f));
        // The strength is computed, so finite inputs alone do not guarantee a finite result.
        // Setting it to 0 also makes the test below leave the radar flags off.
        if (!std::isfinite(d.searchStrength)) d.searchStrength = 0.0f;
        if (d.searchRange > 0.0f && d.searchStrength > 0.0f) d.flags |= kDetectRadar | kDetectSearchRadar;
        d.trackTime = finite(ini, s, "RadarTrackTime", 0.0f);
        d.trackRange = finite(ini, s, "RadarTrackRange", 0.0f);
        d.trackStrength = radarStrengthForRange(d.trackRange, finite(ini, s, "RadarTrackStrength", 0.0f));
        if (!std::isfinite(d.trackStrength)) d.trackStrength = 0.0f;
        if (d.trackRange > 0.0f && d.trackStrength > 0.0f) {
            d.flags |= kDetectRadar | kDetectTrackRadar;
            // Backup optics are looked up only for a type with a working track radar.
            if (ini.iniGetBool(s, "BackupOptics", 0)) d.flags |= kDetectBackupOptics;
        }
        vectorInto(ini, s, "RadarPosition", d.radarPosition);
        d.minimumRange = finite(ini, s, "RadarMinimumRange", 0.0f);
        d.minimumAlt = finite(ini, s, "RadarMinimumAlt", 0.0f);
        if (ini.iniGetBool(s, "DataLink", 0)) d.flags |= kDetectDataLink;
        d.visualRange = finite(ini, s, "VisualRange", 0.0f);
        // The visual range decides whether there are optics at all; night sight, minimum altitude
        // and viewport position are ignored without it.
        if (d.visualRange > 0.0f) {
            d.flags |= kDetectVisual;
            d.visualMinimumAlt = finite(ini, s, "VisualMinimumAlt", 0.0f);
            if (ini.iniGetBool(s, "NightSight", 0)) d.flags |= kDetectNightSight;
            vectorInto(ini, s, "ViewportPosition", d.viewportPosition);
        }
    }
    d.maxVisibleDistance = finite(ini, s, "MaxVisibleDistance", 0.0f);
    d.heatSignature = finite(ini, s, "HeatSignature", 1.0f);
    d.radarCrossSection = finite(ini, s, "RadarCrossSection", 1.0f);
}

// Takes the flags gathered from the component systems and the target bits of the sensor section,
// so it has to run after both. Gun keys are read only if a gun system was found, missile keys only
// if a launcher was.
void readWeaponData(IniFile& ini, GroundWeaponData& w, uint32_t typeFlags, uint32_t targetType) {
    const char* s = "WeaponSystem";
    w.pitchRate = degrees(ini, s, "PitchAngleRate");
    w.maxPitch = degrees(ini, s, "MaxPitch");
    w.minPitch = degrees(ini, s, "MinPitch");
    w.defaultPitch = degrees(ini, s, "DefaultPitchAngle");
    w.yawLimited = ini.iniGetBool(s, "YawLimited", 0) ? 1 : 0;
    w.yawRate = degrees(ini, s, "YawAngleRate");
    // The yaw limits keep their initial values for a turret that turns freely, so yawLimited has
    // to be checked before they are used.
    if (w.yawLimited) {
        w.maxYaw = degrees(ini, s, "MaxYaw");
        w.minYaw = degrees(ini, s, "MinYaw");
    }
    w.defaultYaw = degrees(ini, s, "DefaultYawAngle");
    if (typeFlags & kGroundTypeGun) {
        // A plain assignment that starts the flags afresh, so the optional bits have to be added
        // after it.
        w.flags = kWeaponGun | targetType;
        w.gunRange = finite(ini, s, "GunRange", 0.0f);
        w.gunMinAltitude = finite(ini, s, "GunMinAltitude", 0.0f);
        if (ini.iniGetBool(s, "GunStabilization", 0)) w.flags |= kWeaponGunStabilized;
        if (ini.iniGetBool(s, "GunRadarTracking", 0)) w.flags |= kWeaponGunRadarTracking;
        w.rangeFinder = int16Of(ini.iniGetInt(s, "RangeFinder", 0));
        w.ballisticComputer = int16Of(ini.iniGetInt(s, "BallisticComputer", 0));
        if (ini.iniGetBool(s, "ReloadGunAtAngle", 0)) {
            w.flags |= kWeaponReloadAtAngle;
            w.reloadPitch = degrees(ini, s, "GunReloadPitchAngle");
        }
        w.gunRecoil = finite(ini, s, "GunRecoil", 0.0f);
    }
    if (typeFlags & kGroundTypeMissile) {
        w.missileRange = finite(ini, s, "MissileRange", 0.0f);
        w.minMissileRange = finite(ini, s, "MinMissileRange", 0.0f);
        w.missileLaunchTime = finite(ini, s, "MissileLaunchTime", 0.0f);
    }
    text(ini, s, "PitchModelNodeName", w.pitchNodeName, sizeof w.pitchNodeName);
    text(ini, s, "YawModelNodeName", w.yawNodeName, sizeof w.yawNodeName);
}

void readMovementData(IniFile& ini, GroundMovementData& m) {
    const char* s = "MovementSystem";
    m.maxRoadSpeed = finite(ini, s, "MaxRoadSpeed", 0.0f);
    m.maxOffRoadSpeed = finite(ini, s, "MaxOffRoadSpeed", 0.0f);
    m.powerAvailable = finite(ini, s, "PowerAvailable", 0.0f);
    m.maxDeceleration = finite(ini, s, "MaxDeceleration", 0.0f);
    m.maxTurnRate = degrees(ini, s, "MaxTurnRate");
    m.suspensionConstant = finite(ini, s, "SuspensionConstant", 0.0f);
    vectorInto(ini, s, "MovementEmitterPosition", m.emitterPosition);
    text(ini, s, "MovementEmitterName", m.emitterName, sizeof m.emitterName);
    m.emitterSize = finite(ini, s, "MovementEmitterSize", 1.0f);
    // The bit is added to whatever the field holds, which relies on the record starting zeroed.
    if (ini.iniGetBool(s, "MovementUseEffect", 0)) m.flags |= kMovementEmitterIsEffect;
    m.pitchAngle = degrees(ini, s, "MovementPitchAngle");
    m.emitterId = -1;
}

}  // namespace

int16_t groundRoleFromName(const char* name) {
    const int32_t role = keyword(kRoleNames, name);
    // An unknown role name becomes role 0, the first entry of the table, TANK.
    return static_cast<int16_t>(role < 0 ? 0 : role);
}

int16_t groundRoleValue(int32_t role) {
    switch (role) {
    case kGroundRoleTroop: return 25;
    case kGroundRoleApc:
    case kGroundRoleRecon:
    case kGroundRolePatrolBoat: return 50;
    case kGroundRoleMobileSam:
    case kGroundRoleStaticSam:
    case kGroundRoleWarship: return 150;
    case kGroundRoleEwRadar:
    case kGroundRoleSamRadar:
    case kGroundRoleCargoShip: return 200;
    case kGroundRoleCommand: return 250;
    // Covers the roles not listed above, among them tanks, artillery and transports.
    default: return 100;
    }
}

// Gives -1 for an unknown name, which readSystem sends to its default case.
int32_t groundSystemTypeFromName(const char* name) { return keyword(kSystemNames, name); }

int32_t groundRadarTypeFromName(const char* name) {
    const int32_t type = keyword(kRadarNames, name);
    // An unknown radar name counts as a search radar, and therefore also takes its turn rate from
    // RadarSearchTime.
    return type < 0 ? kRadarSearch : type;
}

GroundTypeRecord* groundTypeRecordCreate() {
    void* block = modAlloc(sizeof(GroundTypeRecord));
    if (block == nullptr) return nullptr;
    // The block is zeroed and no constructor runs. Fields that a reader skips are therefore 0,
    // while ids and nodes that need -1 for "none" have to be set explicitly by readGroundTypeData.
    std::memset(block, 0, sizeof(GroundTypeRecord));
    return static_cast<GroundTypeRecord*>(block);
}

// Frees from the inside out: the systems, their component, then the record itself, which came from
// modAlloc and so goes back through modFree. Null is accepted, and so are null entries in the
// list, which a failed component allocation leaves behind.
void freeGroundTypeRecord(GroundTypeRecord* record) {
    if (record == nullptr) return;
    GroundComponentList& list = record->components;
    for (int32_t i = 0; i < list.count && i < kGroundMaxComponents; ++i) {
        ComponentData* c = list.items[i];
        if (c == nullptr) continue;
        for (int32_t k = 0; k < c->systems.count(); ++k)
            if (auto* s = static_cast<SystemData*>(c->systems.item(k))) deleteSystem(s);
        // Emptied before the component is handed on, so the list no longer holds pointers to
        // deleted systems.
        c->systems.arrClear();
        releaseComponentList(c);
        modDelete(c);
        list.items[i] = nullptr;
    }
    list.count = 0;
    modFree(record);
}

// Expects a freshly created record whose name is already set, since the log lines print it.
// Returns 0 only when the type names no component, and then no component has been allocated; the
// record remains the caller's to free. Returns 1 otherwise, even if single components or systems
// could not be read.
int readGroundTypeData(IniFile& ini, GroundTypeRecord& r) {
    // 1. The type's own keys.
    uint32_t typeFlags = 0;
    text(ini, kTypeSection, "DamagedModel", r.damagedModel, sizeof r.damagedModel);
    text(ini, kTypeSection, "DestroyedModel", r.destroyedModel, sizeof r.destroyedModel);
    text(ini, kTypeSection, "DestroyedEffect", r.destroyedEffect, sizeof r.destroyedEffect);
    r.sinkTime = finite(ini, kTypeSection, "SinkTime", 15.0f);
    r.sinkTimeVariation = finite(ini, kTypeSection, "SinkTimeVariation", 15.0f);
    const float emptyMass = finite(ini, kTypeSection, "EmptyMass", 0.0f);
    // These stay -1 here because only names are read from the file; the ids and nodes are found
    // when the type's resources are loaded.
    r.modelId = r.damagedModelId = r.destroyedModelId = r.destroyedEffectId = -1;
    r.engineSoundId = r.movementSoundId = -1;
    r.pitchNode = r.yawNode = -1;
    for (int32_t& i : r.componentOrder) i = -1;

    // 2. The components in key order; each keeps its key position as its index.
    char key[32];
    // The section names outlive the reading loop because parents are matched by them, and a parent
    // may be listed after its child.
    char sections[kGroundMaxComponents][260];
    int32_t keys = 0;
    // Counts the keys up to the first gap in the numbering before anything is allocated, so an
    // empty or overlong list is dealt with first.
    while (true) {
        std::snprintf(key, sizeof key, "Component[%03d]", keys + 1);
        if (!ini.iniKeyExists(kTypeSection, key)) break;
        ++keys;
    }
    if (keys == 0) {
        dbgPrint("...the ground type %s names no component!", r.name);
        return 0;
    }
    if (keys > kGroundMaxComponents) {
        dbgPrint("...the ground type %s has %d components, the first %d are kept", r.name, keys,
                 kGroundMaxComponents);
        // Keeps the loops below within the fixed arrays sections and list.items.
        keys = kGroundMaxComponents;
    }
    GroundComponentList& list = r.components;
    list.current = 0;
    for (int32_t i = 0; i < keys; ++i) {
        std::snprintf(key, sizeof key, "Component[%03d]", i + 1);
        text(ini, kTypeSection, key, sections[i], sizeof sections[i]);
        list.items[i] = readComponent(ini, sections[i], i, typeFlags);
        // Counts failed entries too, so that index i is always key position i + 1; parent indices
        // depend on this.
        list.count = i + 1;
    }

    // 4. Parents by key position: the first other present component of that section name. The
    // first component without a parent is the main one: it carries the empty mass and losing it
    // destroys the unit.
    bool mainFound = false;
    // Example: Hull without a parent, Turret with parent Hull and Barrel with parent Turret get
    // the parent indices -1, 0 and 1, and Hull becomes the main component.
    for (int32_t i = 0; i < list.count; ++i) {
        ComponentData* c = list.items[i];
        if (c == nullptr || c->ownIndex == -1) continue;
        c->parentIndex = -1;
        if (!strIsEmpty(c->parentName))
            for (int32_t j = 0; j < list.count; ++j) {
                const ComponentData* p = list.items[j];
                // Skipping the component itself means that one naming its own section as parent
                // ends up without a parent.
                if (j == i || p == nullptr || p->ownIndex == -1) continue;
                if (strEqual(sections[j], c->parentName, 0)) {
                    c->parentIndex = j;
                    break;
                }
            }
        if (c->parentIndex != -1) continue;
        // Applies to each component without a parent, not just the main one: the centre that was
        // read is replaced by the origin.
        c->centre = Vec3{};
        if (mainFound) continue;
        mainFound = true;
        // Replaces whatever mass the component's own section gave.
        c->mass = emptyMass;
        c->damageRating = kDamageDestroyed;
    }

    // 5-9. Mission data, sensors, weapons, movement, sounds.
    readMissionData(ini, r.mission);
    readDetectData(ini, r.detect);
    // Uses the flags from the components and the target bits that readDetectData has just stored.
    readWeaponData(ini, r.weapon, typeFlags, r.detect.flags & kDetectTargetMask);
    readMovementData(ini, r.movement);
    text(ini, "Sound", "EngineSoundName", r.engineSound, sizeof r.engineSound);
    text(ini, "Sound", "MovementSoundName", r.movementSound, sizeof r.movementSound);
    r.maxSoundRange2 = 0.0f;

    // 10. Patrol boats and warships always stabilise their guns; a type with a road speed moves.
    if (r.mission.role == kGroundRolePatrolBoat || r.mission.role == kGroundRoleWarship)
        r.weapon.flags |= kWeaponGunStabilized;
    // Only the road speed counts here; an off-road speed alone does not make the type a moving
    // one.
    if (r.movement.maxRoadSpeed > 0.0f) typeFlags |= kGroundTypeMoves;
    // Stored last, once the systems and the movement data have added their bits.
    r.typeFlags = typeFlags;
    return 1;
}
