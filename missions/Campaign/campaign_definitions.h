// What a campaign's data file defines: the campaign settings, the forces, the air, ground and carrier
// units and the strategic nodes; the value vocabularies of its keys; and the readers that fill the
// definitions from the data file. Names of areas, nations, types and squadrons are turned into indexes
// through CampaignNameLookups, so that the readers run on the sample theatre, on a test's table or on
// nothing at all (every look-up -1).
#pragma once

#include <cstdint>
#include <vector>

#include "support/dates.h"

class IniFile;

inline constexpr int kCampaignMissionTypes = 17;  // SWEEP .. SCRIPTED
inline constexpr int kMaxRebases = 16;
inline constexpr int kMaxUpgrades = 8;
inline constexpr int kMaxWeaponSupplies = 32;
inline constexpr int kMaxTours = 8;
inline constexpr int kMaxNodeConnections = 8;
inline constexpr int kMaxUnitAircraft = 32;  // aircraft slots of an air unit

enum CampaignAvailability : int32_t { kAvailAny = 0, kAvailPrimary = 1, kAvailFixed = 2, kAvailNever = 3 };
enum CampaignLength : int32_t { kLengthShort = 0, kLengthNormal = 1, kLengthLong = 2 };

// The mission types a campaign tasks, in MissionChance order.
enum CampaignMissionType : int16_t {
    kCmpSweep = 0,
    kCmpCap = 1,
    kCmpIntercept = 2,
    kCmpEscort = 3,
    kCmpStrike = 4,
    kCmpCas = 5,
    kCmpSead = 6,
    kCmpArmedRecon = 7,
    kCmpAntiShip = 8,
    kCmpAntiSub = 9,
    kCmpFac = 10,
    kCmpRecon = 11,
    kCmpTransport = 12,
    kCmpAirAssault = 13,
    kCmpTransfer = 14,
    kCmpTraining = 15,
    kCmpScripted = 16,
};
const char* campaignMissionTypeName(int32_t type);

// Vocabularies, matched without regard to case.
int32_t campaignAvailability(const char* word);  // ANY 0, PRIMARY 1, FIXED 2, NEVER/NONE 3, other 0
int32_t campaignSizeWord(const char* word);      // SMALL 0, MEDIUM 1, LARGE 2, other 0
// A comma-separated list of target-kind names: bit n per kind n; ANY anywhere gives -1; empty 0.
int32_t campaignTargetKindMask(const char* list);

// What the readers ask of the theatre and the type lists; each answers -1 for an unknown name.
class CampaignNameLookups {
public:
    virtual int32_t area(const char* name) = 0;
    virtual int32_t nation(const char* name) = 0;
    virtual int32_t statusFlags(const char* names) = 0;  // "FRIENDLY+AIR" -> union of the flags
    virtual int32_t aircraftType(const char* name) = 0;
    virtual int32_t groundType(const char* name) = 0;
    virtual int32_t weaponType(const char* name) = 0;
    virtual int32_t squadron(const char* name) = 0;  // 1-based
    // The weapon type's resupply amount (the stock step of the weapon's record); 0 unknown.
    virtual int32_t weaponStockStep(int32_t weaponType) { return weaponType >= 0 ? 1 : 0; }

protected:
    ~CampaignNameLookups() = default;
};

// The per-unit or campaign-wide menus, movies and texts: start and base, and each ending.
struct CampaignScreens {
    char startMovie[260];
    char startScreen[260];
    char startText[260];
    char airfieldPage[260];
    char endMovie[3][260];  // win, lose, stall
    char endScreen[3][260];
    char endText[3][260];
};

struct CampaignSettings {
    CalendarDate startDate;
    int32_t startDateDeviation;
    int32_t forceWithInitiative;  // 0-based, -1 none
    int32_t maxMissions;
    float normalMissionRate;
    float normalMissionRateDeviation;
    float offensiveMissionRate;
    float offensiveMissionRateDeviation;
    CampaignScreens screens;
};

struct AirOffensivePhase {
    int32_t primary;  // target-kind masks
    int32_t secondary;
};

struct ForceDefinition {
    int32_t alignment;
    int32_t nation;
    int32_t baseArea;
    int32_t morale;
    int32_t supply;
    int32_t startAirDefenseLevel;
    int32_t normalSupplyRate;
    int32_t offensiveSupplyRate;
    int32_t defensiveSupplyRate;
    int32_t supplyForOffensive;
    int32_t aircraftReplacementTime;
    int32_t aircraftReplacement;
    int32_t groundUnitReplacementTime;
    int32_t groundUnitReplacement;
    int32_t weaponResupplyTime;
    std::vector<AirOffensivePhase> airOffensive;
    int32_t startGroundOffensive;  // the phase from which the ground offensive may start, 0-based
    int32_t startInterdiction;     // 0-based node, -1 none
    int32_t randomTransportType;   // CampaignAvailability
    int32_t randomFacType;
};

struct UnitRebase {
    CalendarDate date;
    int32_t area;
};

struct UnitUpgrade {
    CalendarDate date;
    int32_t type;
};

struct UnitDefinition {
    char unitName[260];
    int16_t forceId;  // 0-based, -1 none
    int16_t nation;
    int32_t baseArea;
    int16_t randomChance;
    CalendarDate startDate;
    int32_t startDateDeviation;
    CalendarDate retireDate;
    int32_t hasRetireDate;  // the key is present and after StartDate
    int32_t experience;
    int32_t morale;
    int32_t supply;
    int32_t intelligence;
    int32_t upgradeType;  // CampaignAvailability
    int32_t rebaseCount;
    UnitRebase rebases[kMaxRebases];
    int32_t startStrength;
    int32_t maxStrength;
    int32_t alignment;  // the force's, set at creation
    int32_t upgradeCount;
    UnitUpgrade upgrades[kMaxUpgrades];
};

struct WeaponSupply {
    int32_t weapon;  // -1 unused
    int32_t quantity;
};

struct AirUnitDefinition : UnitDefinition {
    int32_t aircraftType;
    int32_t squadron;  // 1-based, -1 none
    char defaultTexture[260];
    int32_t maxPilots;
    int32_t startPilots;
    int16_t missionChance[kCampaignMissionTypes];
    char upgradeTextures[kMaxUpgrades][260];
    WeaponSupply supplies[kMaxWeaponSupplies];
    int16_t mercenary;
    int16_t playerOnly;
    int16_t baseMoveChance;
    int16_t carrierBased;
    int32_t carrierNumber;  // -1 when not carrier-based
    float startingFunds;
    int32_t startNumber;
    float missionRate;
};

struct GroundUnitDefinition : UnitDefinition {
    int32_t groundType;
};

struct CarrierTour {
    CalendarDate start;
    CalendarDate retire;
};

struct CarrierUnitDefinition : UnitDefinition {
    int32_t carrierType;
    int32_t carrierNumber;
    int16_t numSquadron;
    int16_t baseSize;
    int32_t tourCount;
    CarrierTour tours[kMaxTours];
};

struct NodeConnection {
    int32_t target;  // area, -1 unset
    double basePoint[2];
};

struct StrategicNodeDefinition {
    int32_t area;
    int32_t connectionCount;
    NodeConnection connections[kMaxNodeConnections];
};

struct CampaignDefinitions {
    CampaignSettings settings{};
    std::vector<ForceDefinition> forces;
    std::vector<AirUnitDefinition> airUnits;
    std::vector<GroundUnitDefinition> groundUnits;
    std::vector<CarrierUnitDefinition> carriers;
    std::vector<StrategicNodeDefinition> nodes;

    void clear();
};

// The screens' keys of a section (data file [CampaignData] or a unit section of the campaign INI).
void readCampaignScreens(IniFile& ini, const char* section, CampaignScreens& out);
// Reads the whole data file into the definitions (cleared first).
void readCampaignDefinitions(IniFile& ini, CampaignNameLookups& names, CampaignDefinitions& out);
