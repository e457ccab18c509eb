// CampaignEngine: the campaign's mission control. One object with two faces: CPE (the campaign
// operations the campaign screens call) and MSN (the single-player mission-control class). It keeps
// the campaign list, the selected campaign's INI, the definitions read from the campaign's data file,
// and the running campaign: date, forces with their units, strategic nodes, the player's unit, and what
// each day's mission was built from.
//
// Files: the campaign list and data (campaign_files.cpp), starting a campaign and the day
// (campaign_start.cpp), the next mission (campaign_tasking.cpp, campaign_ground.cpp,
// campaign_packages.cpp, campaign_routes.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "missions/Campaign/campaign_definitions.h"
#include "missions/Campaign/campaign_units.h"
#include "missions/core/single_player_control.h"
#include "missions/core/target_records.h"
#include "support/dates.h"
#include "support/interfaces/cpe.h"
#include "support/pilot_profile.h"

class IniFile;
class CampaignSaveStream;
struct AircraftMissionRecord;
struct AircraftTypeRecord;
struct PlanarPoint;

struct CampaignListEntry {
    std::string name;
    std::string folder;  // upper case
    std::string iniFile;
};

class CampaignEngine : public CpeInterface,
                       public SinglePlayerControl,
                       public CampaignRules,
                       public CampaignNameLookups {
public:
    CampaignEngine();
    ~CampaignEngine() override;

    // Module start and stop: the base start, then the campaign's own state emptied; the running
    // campaign and definitions freed, then the base stop.
    int engineStart();
    void engineStop();

    // CPE
    int cmpGetCampaignList() override;
    void cmpCopyCampaignNames(PackedStringBuffer* list) override;
    void cmpSelectCampaign(const char* name) override;
    int cmpGetServiceCount() override;
    int cmpGetServiceNames(PackedStringBuffer* list) override;
    int cmpGetUnitCount(int nationId) override;
    void cmpGetUnitNames(int nationId, PackedStringBuffer* list) override;
    int cmpGetUnitStartDate(int nationId, int unitIndex) override;
    void cmpGetUnitDescriptionFile(int nationId, int unitIndex, char* buffer, int size) override;
    int cmpStartNewCamapign(const CampaignStartRecord* start) override;
    void cmpSetCampaignName(const char* name) override;
    int cmpLoadCampaign(const char* name) override;
    int cmpSaveCampaign(const char* name) override;
    void cmpReadSaveHeader(const char* name, CampaignStartRecord* out) override;
    void cmpCreateNextMission() override;
    void cmpGetCampaignResult(CampaignResult** out) override;
    void cmpUpdateCampaign() override;
    CampaignStateRecord** cmpGetCampaignState(CampaignStateRecord** out) override;

    // CampaignRules
    int compareAlignments(int32_t a, int32_t b) override;
    int32_t areaAlignment(int32_t area) override;
    int32_t campaignLength() override { return start_.length; }
    int32_t findAirfield(int32_t alignment, int32_t aircraftType, int anyFriendly) override;
    // The airfield search: a weighted draw over the side's airfields that suit the type and hold fewer
    // units than the squadrons the airfield takes (its NumSquadrons). From an area only those nearer the
    // front (toward) or further from it, weighted by the difference in front distance / (units there + 1);
    // without one by the room left
    // ((capacity - units) x 5 + 25). With anyFriendly and none found: any airfield of the side, twice
    // the room weight, 1 when full. The chosen airfield counts one unit more; -1 for none.
    int32_t searchAirfield(int32_t alignment, int32_t aircraftType, int32_t fromArea, int toward,
                           int anyFriendly);
    bool aircraftTypeKnown(int32_t type) override;
    int32_t textureIndex(int32_t type, const char* name, int32_t nation) override;
    // The weapon record's stock per aircraft (0 for an unknown weapon).
    int32_t weaponStockStep(int32_t weapon) override;

    // CampaignNameLookups
    int32_t area(const char* name) override;
    int32_t nation(const char* name) override;
    int32_t statusFlags(const char* names) override;
    int32_t aircraftType(const char* name) override;
    int32_t groundType(const char* name) override;
    int32_t weaponType(const char* name) override;
    int32_t squadron(const char* name) override;

    // Reading a campaign: the data of the campaign named in the start record (definitions, theatre).
    void loadCampaignData(const char* campaignName);
    // The section of the player's unit in the campaign INI ("" when none).
    std::string playerUnitSection(const char* service, const char* unitName);
    void freeRunningCampaign();
    // Forces, units and nodes from the definitions.
    void createForces();
    // The day: player nation and side, per-day alignments, the units' day, the offensive force, nodes.
    void prepareDay();
    // The air unit a record would be flown by; -1 for none.
    int32_t taskAirMission(CampaignForce* force, int32_t type, int32_t target, int32_t size, int32_t nation);
    // The player's unit flies the record when its weight allows (lastResort: whatever its weight).
    int32_t taskPlayerMission(int32_t type, int32_t target, int32_t size, int weighted, int32_t nation,
                              int lastResort = 0);
    int32_t taskWithPreference(CampaignForce* force, int32_t type, int32_t target, int32_t size, int weighted,
                               int32_t nation);
    // The weight of a unit for a record; 0 when it cannot fly it.
    int32_t unitWeight(CampaignAirUnit& unit, const AircraftMissionRecord& record);
    void assignUnit(CampaignAirUnit& unit, AircraftMissionRecord& record);
    void sizeByFormation(AircraftMissionRecord& record);
    int32_t playerFlightSize(int32_t type);
    // The time-of-day rule for a later mission of the campaign (returns 1 when the date moved on).
    static int adjustMissionHour(TimeOfDay& time, int32_t nightCapability, int chance10, CalendarDate& date);
    // The times a flight's start is set from: the player's objective time t0, the escort lead and the
    // spacing between flights (the [Waypoint] EscortTimeDiff and ArrivalTimeDiff).
    struct FlightTiming {
        float t0;
        float escortLead;
        float spacing;
    };
    // When the flight at the index reaches its objective, by its mission type around the player's flight:
    // the flight the player escorts t0 - lead; a sweep t0 - spacing when its draw is not 0 and the player
    // does not fly against it (a flight objective); patrols and intercepts t0 + counter x spacing, the
    // counter of their side (sameSide: the player's) rising after use; escorts t0 + lead; SEAD, FAC and
    // transport t0 - spacing; any other t0.
    static float flightStartTime(const AircraftMissionRecord& m, int32_t index,
                                 const AircraftMissionRecord& player, int sameSide, int sweepDraw,
                                 const FlightTiming& timing, int32_t& ownCounter, int32_t& otherCounter);
    // The day's callsign set, then every flight's route, start, callsign, aircraft and rating; routes onto
    // their targets, escorts and intercepts joined to their partners; the start times around the player's
    // flight; the player's flight placed and the others around it.
    void routeAndTimeFlights();
    CampaignAirUnit* unitOfMission(int32_t index);
    int32_t strikePackage(CampaignForce* force, int full);
    // The air offensive's target area for a role (0 primary, 1 secondary), from the force's phase on:
    // the area of the kinds nearest the main target within 25 km, else one drawn by value within the
    // player type's radii (the primary one, failing that, the nearest anywhere). It becomes the day's
    // current target area; -1 when no phase finds one.
    int32_t chooseTarget(CampaignForce* force, int32_t role);
    // The target area of the player's own mission of a type: its kinds (mask), the side searched, the
    // chance of a strategic node's area (and whose), the least value of a target, the route kind (0 none).
    enum PlayerTargetSide : int32_t { kSideOwn = 0, kSideEnemy = 1, kSideBoth = 2 };
    struct PlayerTargetRule {
        uint32_t kinds;
        int32_t side;
        int32_t nodeChance;
        int32_t nodeSide;
        int32_t leastValue;
        int32_t routeKind;
    };
    static PlayerTargetRule playerTargetRule(int32_t type);
    // Near the main target the nearest area of the side with such targets within 25 km; failing that,
    // with the node chance, a front-line node's area of the side (weight 25 - km to the main target below
    // 25, or 100 each without one); failing that, an area of the side drawn by its targets' value within
    // the player type's radii. -1 for none.
    int32_t playerTargetArea(int32_t type);
    int32_t taskPlayerFallback();
    void taskBackground();
    CampaignForce* opposingForce(CampaignForce* force);
    // The ground offensive of the day: the attacking unit of the force and its target node (the day's
    // target area); null when no unit can attack.
    CampaignGroundUnit* chooseGroundOffensive(CampaignForce* force);
    // The attacker and the defender of the target node as two ground missions; 1 when the defender
    // existed.
    int32_t taskGroundMission(CampaignForce* force);
    // The carrier's own ship mission (a ground mission of the carrier alone at its station), once a day;
    // its index, -1 when it cannot be appended.
    int32_t taskCarrierMission(CampaignCarrierUnit& carrier);
    // Close support on both sides of the ground battle, with sweeps and patrols against it; 1 when the
    // attacker's close support was tasked.
    int32_t groundSupportPackage(CampaignForce* force);
    int32_t missionsOfType(int32_t aircraftType);
    // An aircraft type of the nation that can fly the mission type, drawn by rating, as the force's
    // policy allows (ANY: any role, PRIMARY: a primary role, FIXED and NEVER: none); -1 for none.
    int32_t policyAircraftType(int32_t policy, int32_t nationId, int32_t missionType);
    // One aircraft of such a type, flown for the force from the departure area to the target area
    // without a campaign squadron; its flight index or -1.
    int32_t taskPolicyFlight(CampaignForce* force, int32_t missionType, int32_t policy, int32_t objective,
                             int32_t departure, int32_t targetArea);
    // The area of the force's side nearest the day's main target (not the force's base); -1 none.
    int32_t transportDestination(CampaignForce* force);
    // The player's flight fitted from its squadron's weapon stock: the stock is the mission's stores, every
    // member carries the flight's loads and the stock gives up what they carry.
    void loadPlayerFlightFromStock(AircraftMissionRecord& flight);
    // Every flight's loads: the player's squadron's from its stock, the others' from their nation's.
    void assignLoadouts();
    // After the player's flight: the stock is the mission's stores less what the flight fired and what
    // its lost aircraft carried (an unflown flight gives all back).
    void settleFlightStock();
    // The player's stock topped up toward a test loadout of that many aircraft of the type (the weapon
    // supply's percent), a weapon not yet stocked added; dropUncarried: first the weapons the type
    // cannot carry leave (the stock made again for a new type).
    void topUpStock(int32_t type, int32_t aircraft, bool dropUncarried);
    // A reconnaissance flown over the area: the units there of every force hostile to the player's gain
    // intelligence by the outcome class (10, 40, 60 for classes 1 to 3).
    void reconIntelligence(int32_t area, int32_t outcomeClass);
    // The force's transport of the day, while fewer than 10 aircraft missions exist; its flight or -1.
    int32_t taskTransport(CampaignForce* force);
    // The save file's blocks after the start record is completed; the reading refuses (false) a file
    // whose fields, counts or end do not fit the campaign's data.
    void writeSave(CampaignSaveStream& out);
    bool readSave(CampaignSaveStream& in);
    // The theatre's front line replaced by the points.
    void setFrontLine(const std::vector<PlanarPoint>& points);

    // The flown mission's evaluation (campaign_result.cpp). With a percent of 0 or more a day without
    // the player: the battle by chance at that percent, every force's posture at it, no state record.
    void evaluateMission(int32_t simulatedPercent);
    // The campaign moves on to its next mission day; with the player: the roster, the save, options.
    void advanceCampaign(bool playerCampaign);
    // The date (d of 2 days or more) or the saved time of day moved on by d days.
    void advanceDate(double d);
    // The per-day arrays: the air units at each airfield (and the day's sides when not yet made).
    void rebuildDayArrays();
    // The player's entry of the results (an empty one for a position out of range).
    const PilotResultEntry& playerResult() const;
    // Members, survivors and success of the flight at an index of the status block.
    CampaignFlightOutcome flightOutcome(int32_t flightIndex);
    // The front line (the day's copy) moved by the attacker's capture of the area, and the areas its side
    // then holds taken for the day.
    void moveFrontLine(int32_t area, const CampaignForce& attacker);
    // The theatre's front line as points.
    std::vector<PlanarPoint> theatreFrontLine();
    // Whether the point lies in the force's side polygon of the line: on its base's side and not on
    // that of a force hostile to it (false for a line of fewer than 2 points or a force without a base).
    bool insideSidePolygon(const std::vector<PlanarPoint>& line, const CampaignForce& force,
                           const double point[2]);
    // Every area without an airfield inside the force's polygon takes its side for the day; then every
    // airfield (but the day's captured area) takes the side of the area it belongs to.
    void takeSidePolygon(const std::vector<PlanarPoint>& line, const CampaignForce& force);
    // Metres from the area to the theatre's front line (0 without either).
    double frontDistance(int32_t area);
    void updatePosture(CampaignForce& force, int32_t percent);
    void airUnitStrategy(CampaignForce& force, CampaignAirUnit& unit, int32_t percent, int32_t onOffensive);
    // A PRIMARY or ANY unit's new type drawn, pending by its chance.
    void drawUpgrade(CampaignForce& force, CampaignAirUnit& unit);
    // The BaseMoveChance move of a unit toward or away from the front (the airfield search).
    void moveBase(CampaignAirUnit& unit);
    // A ground unit's day: its losses, then a retreat when its area turned hostile, or a move forward.
    void groundUnitStrategy(CampaignGroundUnit& unit, int32_t percent);
    // Whether a ground unit (other than except) is moving to the area.
    bool groundUnitMovingTo(int32_t area, const CampaignGroundUnit* except);
    // A unit falls back to a friendly neighbour node (its occupant moving on in turn).
    void retreatGroundUnit(CampaignGroundUnit& unit);
    // The force's four role types (fighter, attack, bomber, transport): the core's weighted choice for
    // the role in the campaign's year and the force's nation. Drawn again, a type must rate at least
    // the old one's rating - 10, and a failed draw keeps the old type.
    void drawRoleTypes(CampaignForce& force, bool again);
    // The state record's text from a text file of the campaign, with the date given.
    void buildStateText(const char* fileName, const CalendarDate& textDate);
    // The day's end: the moved front line into the theatre, the sides of the areas, the theatre's
    // targets over the days that passed (damaged ones mended, destroyed ones repaired at their type's
    // rate, those whose years have come back in service), then the campaign's copy of the theatre.
    void endDay(double days);
    void forceAfterMission(CampaignForce& force);
    // A unit as it stood before the day's after-mission update, to log what the update changed.
    struct UnitBefore {
        CampaignUnit* unit;
        int32_t kind;  // CampaignSaveNames::Kind of its type
        int32_t strength, losses, type, base, active;
    };
    std::vector<UnitBefore> unitsBefore(CampaignForce& force);
    // One log line per change: losses and new aircraft or objects, a new type, a move, leaving.
    void logUnitChanges(const std::vector<UnitBefore>& before);
    // The player's weapon stock in one log line, with what made it so.
    void logStock(const char* why);
    // [Campaign] LoadCampaign and CampaignSavename of the options.
    void writeCampaignOptions(bool goesOn);
    // The days before the player's unit enters, run without the player up to the date.
    void runDaysBefore(const CalendarDate& until);

    // Selection
    std::vector<CampaignListEntry> campaigns;
    IniFile* campaignIni = nullptr;
    char selectedName[260] = {};
    char campaignFolder[260] = {};
    char saveName[260] = {};
    CampaignDefinitions definitions;

    // Running campaign
    bool campaignExists = false;
    // Set by a caller that seeded the random numbers itself (a fixed seed): the start keeps the seed.
    bool seedFixed = false;
    CampaignStartRecord start_{};
    // The theatre as the campaign keeps it from day to day (saved with the campaign). The mission
    // control's own copy, of the theatre before a flight, is another: each new mission clears that one.
    TargetModelSnapshot* campaignModel = nullptr;
    char campaignMapName[260] = {};
    char dataFileName[260] = {};
    CalendarDate date{};
    TimeOfDay savedTime{};
    int32_t firstMission = 0;
    int32_t savedWeather = 0;
    int32_t secondMission = 0;
    int32_t lastMissionType = -1;
    int32_t mainTargetArea = -1;
    int32_t currentTargetArea = -1;
    int32_t currentTargetMask = 0;
    int32_t missionsFlown = 0;
    std::vector<std::unique_ptr<CampaignForce>> forces;
    std::vector<std::unique_ptr<StrategicNode>> nodes;
    CampaignAirUnit* playerUnit = nullptr;
    CampaignForce* playerForce = nullptr;
    // The player's squadron as the campaign keeps it from mission to mission (saved with the campaign);
    // each mission's roster is a copy of it, and the flown mission's records come back into it.
    SquadronRoster squadronRoster;
    // What the player's unit bought for the coming mission on the loadout screen (charged to a
    // mercenary unit's funds with the mission's result).
    float loadoutCosts = 0.0f;
    CampaignForce* offensiveForce = nullptr;
    std::vector<int32_t> dayAlignments;
    std::vector<int32_t> airfieldUnits;
    std::vector<CampaignAirUnit*> missionUnits;  // the unit of each aircraft mission (none for others)
    CampaignResult result{};
    // The front line as the day's battle moved it; copied into the theatre at the day's end.
    std::vector<PlanarPoint> engineFront;
    CampaignStateRecord state{};
    CampaignScreens unitScreens{};
};

// The short name of an aircraft, ground or weapon type (CampaignSaveNames::Kind) of the module's lists;
// "" for none.
const char* campaignTypeName(int32_t kind, int32_t index);

// The FMG path of a save name in the pilot folder ("SAV" added without an extension); false (logged)
// for a name that is not a plain file name. And the real path of an FMG name.
bool campaignSavePath(const char* name, char* out, int32_t size);
bool campaignLocalPath(const char* name, char* out, int32_t size);

// A mercenary unit's balances after a mission: before = earned - the loadout costs, after = the funds
// - the costs + earned (held to what an int32 takes; costs that are not finite count 0).
void campaignMercenaryBalance(int32_t earned, float costs, float funds, int32_t& before, int32_t& after);
// The mission's outcome percent from the player's flight status and value, the core's outcome class
// and the difficulty (EASY 0, HARD 2).
int32_t campaignOutcomePercent(int32_t flightStatus, int32_t flightValue, int32_t outcomeClass,
                               int32_t difficulty);
// The end state: capturedBaseOwnerSide 0 when the captured area is a hostile force's base, 1 when it
// is a friendly or neutral force's, -1 when no base was taken; then the player member's result, the
// missions and the unit's presence.
int32_t campaignEndState(int32_t capturedBaseOwnerSide, int32_t playerMemberResult, int32_t maxMissions,
                         int32_t length, int32_t missionsFlown, int32_t playerUnitPresent);
// Days to the next mission: rate + the deviation's draw, length-scaled, x the unit's rate, + the
// normal rate for an extra day; non-finite or negative rates count 0.
double campaignDaysToNext(double rate, double deviationDrawn, int32_t length, double unitRate, int extraDay,
                          double normalRate);

// The current pilot's profile with one of its single-player campaign counters (campaigns started or
// completed) raised by one, held at the largest int16, and written back; nothing when it cannot be read.
void campaignRaisePilotCounter(int16_t PilotStatistics::*counter);

// The index of a weighted draw over the weights (those below 1 count nothing); -1 when they add up to
// nothing.
int32_t campaignDrawWeighted(const std::vector<int32_t>& weights);

// The record of an aircraft type of the module's list; null for none.
const AircraftTypeRecord* campaignAircraftRecord(int32_t type);

// The module's engine (the campaign screens compiled into the module reach it so); null outside a start.
CampaignEngine* campaignEngine();
void setCampaignEngine(CampaignEngine* engine);

// The value of the area's live targets of the kinds worth at least the least value (and 1; air defences
// only when the mask is theirs alone), the sum of their TargetValue held at 1,000,000; 0 for an unknown
// area.
int32_t campaignAreaTargetValue(TargetAreaModel& model, int32_t area, uint32_t kindMask,
                                int32_t leastValue = 1);

// A plain-text summary of the mission last built: date and time, the player's flight, every aircraft
// mission (type, size, unit, target area, objective; callsign, altitude class, start time and place,
// each waypoint with its planned time) and the ground missions; one item a line.
std::string campaignMissionSummary(CampaignEngine& engine);
