/*
 * Turns a campaign's ini data into the plain definition records the rest of the campaign works
 * from. readCampaignDefinitions drives it: settings first, then forces, air units, ground units,
 * carriers and strategic nodes, with one numbered ini section per record. Names in the text are
 * resolved to indices through CampaignNameLookups while reading, so those look-ups must be ready
 * before the call. Air units, ground units and carriers share readUnit, which has to run before
 * their own fields and upgrades are read. Numbers are clamped and list lengths capped on the way
 * in, and absent names, indices and dates become fixed "none" values.
 */
#include "missions/Campaign/campaign_definitions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "missions/core/keyword_tables.h"
#include "support/ini_file.h"
#include "support/strings.h"

namespace {

// The order is part of the contract: the same index picks the name here, the slot in missionChance
// and the kCmp constants compared in readAirUnit. The words also form the MissionChance[...] ini
// keys, so changing one stops existing data from being found.
const char* const kMissionTypeNames[kCampaignMissionTypes] = {
    "SWEEP",     "CAP",         "INTERCEPT", "ESCORT",   "STRIKE",  "CAS",
    "SEAD",      "ARMED_RECON", "ANTI_SHIP", "ANTI_SUB", "FAC",     "RECON",
    "TRANSPORT", "AIR_ASSAULT", "TRANSFER",  "TRAINING", "SCRIPTED"};

// Dates outside years 0..9999 are taken as unset, so that no later day loop runs for ages.
CalendarDate readDate(IniFile& ini, const char* section, const char* key) {
    CalendarDate d = ini.iniGetDate(section, key);
    // The date {0, 1, 1} is the unset value throughout; empty rebase, upgrade and tour slots carry
    // it too. A year of 10000 or -5 becomes it, while 9999 is kept.
    if (d.year < 0 || d.year > 9999) d = CalendarDate{0, 1, 1};
    return d;
}

// A date key, or its ".Year" twin when the ".Date" key is missing.
CalendarDate readDateOrYear(IniFile& ini, const char* section, const char* dateKey, const char* yearKey) {
    return ini.iniKeyExists(section, dateKey) ? readDate(ini, section, dateKey)
                                              : readDate(ini, section, yearKey);
}

// out must have room for 260 characters: the array size is lost in the pointer, so the length is
// fixed here. An absent key is asked for with an empty default.
void readText(IniFile& ini, const char* section, const char* key, char* out) {
    ini.iniGetString(section, key, "", out, 260);
}

// Not a limit to 0..100: 150 and -20 pass unchanged, and only values beyond a million either way
// are cut, so 5000000 becomes 1000000.
int32_t clampPercent(int32_t v) { return std::clamp(v, -1000000, 1000000); }

// Saturates where a bare cast would wrap: 40000 is stored as 32767, not as -25536.
int16_t toInt16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// A 1-based index stored less 1; anything below 1 is none.
int32_t lessOne(int32_t v) { return v >= 1 ? v - 1 : -1; }

// Reads a name and resolves it with the look-up passed as a member pointer, so one routine serves
// nations, areas, aircraft, weapons and the rest. The look-up's answer is handed back unchanged.
int32_t lookUp(IniFile& ini, const char* section, const char* key,
               int32_t (CampaignNameLookups::*find)(const char*), CampaignNameLookups& names) {
    char text[260];
    ini.iniGetString(section, key, "", text, sizeof text);
    // An empty name is answered with -1 here and never reaches the look-up.
    if (text[0] == 0) return -1;
    return (names.*find)(text);
}

void readSettings(IniFile& ini, CampaignSettings& s) {
    const char* sec = "CampaignData";
    s.startDate = readDate(ini, sec, "StartDate");
    // A negative deviation counts as 0 and a large one stops at 3650.
    s.startDateDeviation = std::clamp(ini.iniGetInt(sec, "StartDateDeviation", 0), 0, 3650);
    // The file counts forces from 1, the program from 0: 2 is stored as 1, and an absent key (0)
    // as -1, no force.
    s.forceWithInitiative = lessOne(ini.iniGetInt(sec, "ForceWithInitiative", 0));
    s.maxMissions = ini.iniGetInt(sec, "MaxMissions", 0);
    s.normalMissionRate = ini.iniGetFloat(sec, "NormalMissionRate", 0.0f);
    s.normalMissionRateDeviation = ini.iniGetFloat(sec, "NormalMissionRateDeviation", 0.0f);
    s.offensiveMissionRate = ini.iniGetFloat(sec, "OffensiveMissionRate", 0.0f);
    s.offensiveMissionRateDeviation = ini.iniGetFloat(sec, "OffensiveMissionRateDeviation", 0.0f);
    readCampaignScreens(ini, sec, s.screens);
}

// Fills one force. Names that cannot be resolved leave an index of none rather than stopping the
// read, so users of nation and baseArea must expect negative values.
void readForce(IniFile& ini, const char* sec, CampaignNameLookups& names, ForceDefinition& f) {
    char text[260];
    ini.iniGetString(sec, "Alignment", "", text, sizeof text);
    f.alignment = text[0] != 0 ? names.statusFlags(text) : 0;
    // alignment is a set of flags, so a negative answer from the look-up is turned into no flags;
    // as a bit pattern it would have many bits set.
    if (f.alignment < 0) f.alignment = 0;
    f.nation = lookUp(ini, sec, "Nation", &CampaignNameLookups::nation, names);
    f.baseArea = lookUp(ini, sec, "BaseArea", &CampaignNameLookups::area, names);
    f.morale = clampPercent(ini.iniGetInt(sec, "Morale", 0));
    f.supply = clampPercent(ini.iniGetInt(sec, "Supply", 0));
    f.startAirDefenseLevel = ini.iniGetInt(sec, "StartAirDefenseLevel", 2);
    f.normalSupplyRate = ini.iniGetInt(sec, "NormalSupplyRate", 0);
    f.offensiveSupplyRate = ini.iniGetInt(sec, "OffensiveSupplyRate", 0);
    f.defensiveSupplyRate = ini.iniGetInt(sec, "DefensiveSupplyRate", 0);
    f.supplyForOffensive = ini.iniGetInt(sec, "SupplyForOffensive", 0);
    f.aircraftReplacementTime = ini.iniGetInt(sec, "AircraftReplacementTime", 0);
    f.aircraftReplacement = ini.iniGetInt(sec, "AircraftReplacement", 0);
    f.groundUnitReplacementTime = ini.iniGetInt(sec, "GroundUnitReplacementTime", 0);
    f.groundUnitReplacement = ini.iniGetInt(sec, "GroundUnitReplacement", 0);
    f.weaponResupplyTime = ini.iniGetInt(sec, "WeaponResupplyTime", 0);
    // The Primary keys alone decide how many phases there are. The list is a vector, so unlike the
    // fixed arrays of the units it has no cap.
    const int phases = ini.iniCountKeys(sec, "AirOffensive[%03d].Primary");
    f.airOffensive.clear();
    for (int i = 1; i <= phases; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "AirOffensive[%03d].Primary", i);
        AirOffensivePhase phase{};
        ini.iniGetString(sec, key, "", text, sizeof text);
        phase.primary = campaignTargetKindMask(text);
        std::snprintf(key, sizeof key, "AirOffensive[%03d].Secondary", i);
        ini.iniGetString(sec, key, "", text, sizeof text);
        // A phase without a Secondary entry gets the mask 0, since an empty list sets no bits.
        phase.secondary = campaignTargetKindMask(text);
        f.airOffensive.push_back(phase);
    }
    f.startGroundOffensive = lessOne(ini.iniGetInt(sec, "StartGroundOffensive", 0));
    f.startInterdiction = lessOne(ini.iniGetInt(sec, "StartInterdiction", 0));
    ini.iniGetString(sec, "RandomTransportType", "", text, sizeof text);
    // An absent or unrecognised word means kAvailAny, so a force is restricted only by an explicit
    // PRIMARY, FIXED, NEVER or NONE.
    f.randomTransportType = campaignAvailability(text);
    ini.iniGetString(sec, "RandomFACType", "", text, sizeof text);
    f.randomFacType = campaignAvailability(text);
}

// The part common to air units, ground units and carriers. It also blanks the upgrade list and
// reads upgradeType, so readUpgrades must come after it; run the other way round, the upgrades
// would be wiped.
void readUnit(IniFile& ini, const char* sec, CampaignNameLookups& names, UnitDefinition& u) {
    char text[260];
    readText(ini, sec, "UnitName", u.unitName);
    u.forceId = toInt16(lessOne(ini.iniGetInt(sec, "ForceID", 0)));
    u.nation = toInt16(lookUp(ini, sec, "Nation", &CampaignNameLookups::nation, names));
    u.baseArea = lookUp(ini, sec, "BaseArea", &CampaignNameLookups::area, names);
    u.randomChance = toInt16(ini.iniGetInt(sec, "RandomChance", 100));
    u.startDate = readDate(ini, sec, "StartDate");
    u.startDateDeviation = std::clamp(ini.iniGetInt(sec, "StartDateDeviation", 0), 0, 3650);
    if (ini.iniKeyExists(sec, "RetireDate")) {
        u.retireDate = readDate(ini, sec, "RetireDate");
        // A retire date counts only when it lies after the start date. With a start in 1965, a
        // retire year of 10000 is first reduced to the unset date and then rejected here, so the
        // unit has no retirement.
        u.hasRetireDate = dateGreater(u.retireDate, u.startDate);
    } else {
        u.retireDate = CalendarDate{0, 1, 1};
        u.hasRetireDate = 0;
    }
    u.experience = clampPercent(ini.iniGetInt(sec, "Experience", 0));
    u.morale = clampPercent(ini.iniGetInt(sec, "Morale", 0));
    u.supply = clampPercent(ini.iniGetInt(sec, "Supply", 0));
    u.intelligence = clampPercent(ini.iniGetInt(sec, "Intelligence", 0));
    ini.iniGetString(sec, "UpgradeType", "", text, sizeof text);
    u.upgradeType = campaignAvailability(text);
    u.rebaseCount = std::min(ini.iniCountKeys(sec, "Rebase[%02d].BaseArea"), kMaxRebases);
    // Runs over the whole array, not just the entries found, so that slots past rebaseCount hold
    // an unset date and area -1.
    for (int i = 0; i < kMaxRebases; ++i) {
        u.rebases[i] = UnitRebase{CalendarDate{0, 1, 1}, -1};
        if (i >= u.rebaseCount) continue;
        char dateKey[64], yearKey[64], areaKey[64];
        std::snprintf(dateKey, sizeof dateKey, "Rebase[%02d].Date", i + 1);
        std::snprintf(yearKey, sizeof yearKey, "Rebase[%02d].Year", i + 1);
        std::snprintf(areaKey, sizeof areaKey, "Rebase[%02d].BaseArea", i + 1);
        u.rebases[i].date = readDateOrYear(ini, sec, dateKey, yearKey);
        u.rebases[i].area = lookUp(ini, sec, areaKey, &CampaignNameLookups::area, names);
    }
    // Not read from the file: the unit's alignment starts at 0 here.
    u.alignment = 0;
    for (UnitUpgrade& up : u.upgrades) up = UnitUpgrade{CalendarDate{0, 1, 1}, -1};
    u.upgradeCount = 0;
}

// The FIXED upgrades of a unit: type (by the look-up given), date; returns the count.
int readUpgrades(IniFile& ini, const char* sec, CampaignNameLookups& names,
                 int32_t (CampaignNameLookups::*find)(const char*), UnitDefinition& u,
                 char (*textures)[260]) {
    // Only FIXED units have a dated list. For the others the Upgrade keys are ignored and the
    // blank slots and zero count from readUnit stand.
    if (u.upgradeType != kAvailFixed) return 0;
    const int n = std::min(ini.iniCountKeys(sec, "Upgrade[%02d].Type"), kMaxUpgrades);
    for (int i = 0; i < n; ++i) {
        char typeKey[64], dateKey[64], yearKey[64], textureKey[64];
        std::snprintf(typeKey, sizeof typeKey, "Upgrade[%02d].Type", i + 1);
        std::snprintf(dateKey, sizeof dateKey, "Upgrade[%02d].Date", i + 1);
        std::snprintf(yearKey, sizeof yearKey, "Upgrade[%02d].Year", i + 1);
        std::snprintf(textureKey, sizeof textureKey, "Upgrade[%02d].Texture", i + 1);
        u.upgrades[i].type = lookUp(ini, sec, typeKey, find, names);
        u.upgrades[i].date = readDateOrYear(ini, sec, dateKey, yearKey);
        // textures is null for units without upgrade skins; otherwise it needs kMaxUpgrades rows,
        // in step with u.upgrades.
        if (textures != nullptr) readText(ini, sec, textureKey, textures[i]);
    }
    u.upgradeCount = n;
    return n;
}

// Fills one air unit. Several values depend on earlier ones: start strength and pilots default to
// their maximum, and the carrier number and funds hang on flags, so the order of reading matters.
void readAirUnit(IniFile& ini, const char* sec, CampaignNameLookups& names, AirUnitDefinition& a) {
    readUnit(ini, sec, names, a);
    a.aircraftType = lookUp(ini, sec, "AircraftType", &CampaignNameLookups::aircraftType, names);
    a.squadron = lookUp(ini, sec, "Squadron", &CampaignNameLookups::squadron, names);
    readText(ini, sec, "DefaultTexture", a.defaultTexture);
    // An air unit has 32 aircraft slots: its maximum strength never passes them.
    a.maxStrength = std::clamp(ini.iniGetInt(sec, "MaxAircraft", 0), 0, kMaxUnitAircraft);
    // Without StartAircraft the unit starts at full strength, and the default is the already
    // clamped maximum: MaxAircraft=40 gives 32 for both.
    a.startStrength = std::max(ini.iniGetInt(sec, "StartAircraft", a.maxStrength), 0);
    a.maxPilots = std::max(ini.iniGetInt(sec, "MaxPilots", 0), 0);
    a.startPilots = std::max(ini.iniGetInt(sec, "StartPilots", a.maxPilots), 0);
    for (int t = 0; t < kCampaignMissionTypes; ++t) {
        char key[64];
        std::snprintf(key, sizeof key, "MissionChance[%s]", kMissionTypeNames[t]);
        // Sweep, CAP and strike are flown unless the file says otherwise; other types need an
        // explicit chance. A written 0 still switches one of the three off, as the fallback covers
        // only an absent key.
        const int32_t fallback = (t == kCmpSweep || t == kCmpCap || t == kCmpStrike) ? 100 : 0;
        a.missionChance[t] = toInt16(ini.iniGetInt(sec, key, fallback));
    }
    readUpgrades(ini, sec, names, &CampaignNameLookups::aircraftType, a, a.upgradeTextures);
    // Weapon -1 marks a free slot; zero would not do, because 0 is a valid weapon index.
    for (WeaponSupply& s : a.supplies) s = WeaponSupply{-1, 0};
    const int supplies = std::min(ini.iniCountKeys(sec, "Supply[%03d].WeaponType"), kMaxWeaponSupplies);
    int kept = 0;
    for (int i = 1; i <= supplies; ++i) {
        char weaponKey[64], quantityKey[64];
        std::snprintf(weaponKey, sizeof weaponKey, "Supply[%03d].WeaponType", i);
        std::snprintf(quantityKey, sizeof quantityKey, "Supply[%03d].Quantity", i);
        const int32_t weapon = lookUp(ini, sec, weaponKey, &CampaignNameLookups::weaponType, names);
        const int32_t quantity = ini.iniGetInt(sec, quantityKey, 0);
        // Entries with an unknown weapon or no quantity are dropped and the rest close up: if the
        // second of three is bad, the first and third land in slots 0 and 1. kept never passes the
        // capped supplies count, so the array cannot overflow.
        if (weapon >= 0 && quantity > 0) a.supplies[kept++] = WeaponSupply{weapon, quantity};
    }
    a.mercenary = toInt16(ini.iniGetBool(sec, "MercenaryUnit", 0));
    a.playerOnly = toInt16(ini.iniGetBool(sec, "PlayerOnly", 0));
    a.baseMoveChance = toInt16(ini.iniGetInt(sec, "BaseMoveChance", 100));
    a.carrierBased = toInt16(ini.iniGetBool(sec, "CarrierBased", 0));
    // A land-based unit gets -1 even if the file gives a CarrierNumber, and likewise only a
    // mercenary unit gets starting funds. Both flags must therefore be read before these lines.
    a.carrierNumber = a.carrierBased ? ini.iniGetInt(sec, "CarrierNumber", 0) : -1;
    a.startingFunds = a.mercenary ? ini.iniGetFloat(sec, "StartingFunds", 0.0f) : 0.0f;
    a.startNumber = ini.iniGetInt(sec, "StartNumber", -1);
    a.missionRate = ini.iniGetFloat(sec, "MissionRate", 1.0f);
}

// Follows the air unit's pattern with objects in place of aircraft: the start strength defaults to
// the maximum, and upgrades are resolved as ground types without textures.
void readGroundUnit(IniFile& ini, const char* sec, CampaignNameLookups& names, GroundUnitDefinition& g) {
    readUnit(ini, sec, names, g);
    g.groundType = lookUp(ini, sec, "LandfixtureType", &CampaignNameLookups::groundType, names);
    g.maxStrength = std::max(ini.iniGetInt(sec, "MaxObjects", 0), 0);
    g.startStrength = std::max(ini.iniGetInt(sec, "StartObjects", g.maxStrength), 0);
    readUpgrades(ini, sec, names, &CampaignNameLookups::groundType, g, nullptr);
}

// Carrier types are found through the ground type look-up, the same one ground units use.
// readUpgrades is not called, so a carrier's upgradeCount stays 0 whatever its UpgradeType.
void readCarrier(IniFile& ini, const char* sec, CampaignNameLookups& names, CarrierUnitDefinition& c) {
    char text[260];
    readUnit(ini, sec, names, c);
    c.carrierType = lookUp(ini, sec, "CarrierType", &CampaignNameLookups::groundType, names);
    c.carrierNumber = ini.iniGetInt(sec, "CarrierNumber", 0);
    c.numSquadron = toInt16(ini.iniGetInt(sec, "NumSquadron", 0));
    ini.iniGetString(sec, "BaseSize", "", text, sizeof text);
    c.baseSize = toInt16(campaignSizeWord(text));
    c.tourCount = std::min(ini.iniCountKeys(sec, "Tour[%02d].StartDate"), kMaxTours);
    // Tours are counted by their StartDate keys; slots beyond that count keep both dates unset.
    for (int i = 0; i < kMaxTours; ++i) {
        c.tours[i] = CarrierTour{CalendarDate{0, 1, 1}, CalendarDate{0, 1, 1}};
        if (i >= c.tourCount) continue;
        char key[64];
        std::snprintf(key, sizeof key, "Tour[%02d].StartDate", i + 1);
        c.tours[i].start = readDate(ini, sec, key);
        std::snprintf(key, sizeof key, "Tour[%02d].RetireDate", i + 1);
        c.tours[i].retire = readDate(ini, sec, key);
    }
    // A carrier serves one ship: its strength is 1.
    c.maxStrength = 1;
    c.startStrength = 1;
}

// Connections name areas, not node numbers: target is an index from the same look-up as n.area, so
// finding the neighbouring node means comparing areas.
void readNode(IniFile& ini, const char* sec, CampaignNameLookups& names, StrategicNodeDefinition& n) {
    n.area = lookUp(ini, sec, "Area", &CampaignNameLookups::area, names);
    n.connectionCount = std::min(ini.iniCountKeys(sec, "ConnectTo[%03d].Target"), kMaxNodeConnections);
    for (int i = 0; i < kMaxNodeConnections; ++i) {
        // Unused slots get target -1, as the zero fill in readAll would make them point at area 0.
        n.connections[i] = NodeConnection{-1, {0.0, 0.0}};
        if (i >= n.connectionCount) continue;
        char key[64];
        std::snprintf(key, sizeof key, "ConnectTo[%03d].Target", i + 1);
        n.connections[i].target = lookUp(ini, sec, key, &CampaignNameLookups::area, names);
        std::snprintf(key, sizeof key, "ConnectTo[%03d].BasePoint", i + 1);
        ini.iniGetDoublePair(sec, key, n.connections[i].basePoint[0], n.connections[i].basePoint[1]);
    }
}

// Reads a run of numbered sections into out, one record per section, in order. The pattern serves
// both for counting and as the snprintf format, so it must take exactly one int. Section n goes to
// index n - 1 (AirUnit003 to out[2]), and a section with bad content still keeps its place, so
// later indices do not shift.
template <typename Def, typename Reader>
void readAll(IniFile& ini, const char* pattern, CampaignNameLookups& names, std::vector<Def>& out,
             Reader reader) {
    const int n = ini.iniCountSections(pattern);
    out.clear();
    if (n < 1) return;
    out.resize(n);
    for (int i = 0; i < n; ++i) {
        char sec[64];
        std::snprintf(sec, sizeof sec, pattern, i + 1);
        // Clears fields the readers may leave alone, such as texture rows past the upgrade count.
        // Writing raw bytes is valid only for plain data: a Def with a vector or string member
        // must not be read through this template.
        std::memset(static_cast<void*>(&out[i]), 0, sizeof(Def));
        reader(ini, sec, names, out[i]);
    }
}

}  // namespace

// Accepts any number; one outside the table gives "NONE", so the result is never null.
const char* campaignMissionTypeName(int32_t type) {
    return type >= 0 && type < kCampaignMissionTypes ? kMissionTypeNames[type] : "NONE";
}

int32_t campaignAvailability(const char* word) {
    if (word == nullptr) return kAvailAny;
    if (strEqual(word, "PRIMARY", 0)) return kAvailPrimary;
    if (strEqual(word, "FIXED", 0)) return kAvailFixed;
    if (strEqual(word, "NEVER", 0) || strEqual(word, "NONE", 0)) return kAvailNever;
    return kAvailAny;
}

// Maps the size word to 0, 1 or 2; null, empty and unrecognised words all count as the smallest,
// 0.
int32_t campaignSizeWord(const char* word) {
    if (word == nullptr) return 0;
    if (strEqual(word, "MEDIUM", 0)) return 1;
    if (strEqual(word, "LARGE", 0)) return 2;
    return 0;
}

// Builds a bit mask from a comma-separated list, with bit k standing for kind k: kinds 3 and 5
// give 8 + 32 = 40. Unknown names and empty items are skipped, and null or an empty list gives 0.
int32_t campaignTargetKindMask(const char* list) {
    if (list == nullptr) return 0;
    uint32_t mask = 0;
    const char* p = list;
    while (*p != 0) {
        const char* end = std::strchr(p, ',');
        const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        char name[64] = {};
        // Copies at most 63 characters; the zeroed buffer then guarantees the terminator that
        // strTrim and the comparisons need.
        std::memcpy(name, p, std::min(length, sizeof name - 1));
        strTrim(name);
        // ANY wins over the rest of the list: -1 has all 32 bits set, including those of kinds not
        // named.
        if (strEqual(name, "ANY", 0)) return -1;
        const int32_t kind = keywordFind(kTargetKindWords, name);
        // The table's fallback (0) answers unknown names too: only INVALID itself sets bit 0.
        const bool known = kind > 0 || strEqual(name, "INVALID", 0);
        // Shifting a 32-bit value by 32 or more is undefined, so kinds from 32 up are left out of
        // the mask.
        if (known && kind < 32) mask |= 1u << kind;
        if (end == nullptr) break;
        p = end + 1;
    }
    return static_cast<int32_t>(mask);
}

void CampaignDefinitions::clear() {
    settings = CampaignSettings{};
    forces.clear();
    airUnits.clear();
    groundUnits.clear();
    carriers.clear();
    nodes.clear();
}

// Reads the campaign's movies, screens and texts. The end arrays follow the order of kEnds, so
// index 1 comes from CampaignEndLoseMovie, CampaignEndLoseScreen and CampaignEndLoseText;
// reordering the words would swap the endings.
void readCampaignScreens(IniFile& ini, const char* sec, CampaignScreens& s) {
    static const char* const kEnds[3] = {"Win", "Lose", "Stall"};
    readText(ini, sec, "StartMovie", s.startMovie);
    readText(ini, sec, "StartScreen", s.startScreen);
    readText(ini, sec, "StartText", s.startText);
    readText(ini, sec, "CampaignAirfieldpage", s.airfieldPage);
    for (int e = 0; e < 3; ++e) {
        char key[64];
        std::snprintf(key, sizeof key, "CampaignEnd%sMovie", kEnds[e]);
        readText(ini, sec, key, s.endMovie[e]);
        std::snprintf(key, sizeof key, "CampaignEnd%sScreen", kEnds[e]);
        readText(ini, sec, key, s.endScreen[e]);
        std::snprintf(key, sizeof key, "CampaignEnd%sText", kEnds[e]);
        readText(ini, sec, key, s.endText[e]);
    }
}

// Replaces the contents of out completely, so the same object can be reused for another campaign
// without old records remaining.
void readCampaignDefinitions(IniFile& ini, CampaignNameLookups& names, CampaignDefinitions& out) {
    out.clear();
    readSettings(ini, out.settings);
    out.forces.clear();
    const int forces = ini.iniCountSections("Force%03d");
    for (int i = 1; i <= forces; ++i) {
        char sec[64];
        std::snprintf(sec, sizeof sec, "Force%03d", i);
        // Forces do not go through readAll because airOffensive is a vector, which its byte-wise
        // zero fill would corrupt; the braces give a properly constructed empty record. Force001
        // still ends up at index 0, matching the shift lessOne applies to force numbers.
        ForceDefinition f{};
        readForce(ini, sec, names, f);
        out.forces.push_back(std::move(f));
    }
    readAll(ini, "AirUnit%03d", names, out.airUnits, readAirUnit);
    readAll(ini, "GroundUnit%03d", names, out.groundUnits, readGroundUnit);
    readAll(ini, "CarrierUnit%03d", names, out.carriers, readCarrier);
    readAll(ini, "StrategicNode%03d", names, out.nodes, readNode);
}
