// The running campaign's forces, units and strategic nodes. A CampaignForce is made from each force
// definition and keeps its air, ground and carrier units (the CampaignUnit family, made from the unit
// definitions); StrategicNode objects are the places the ground war is fought over. The rules that
// need the theatre or the campaign's settings ask CampaignRules, which the engine answers (and a test
// may answer from a table). Random draws use the module's RND.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "missions/Campaign/campaign_definitions.h"
#include "support/dates.h"
#include "support/vector_math.h"

namespace campaigncommon {

// trunc(rnd(range)): the campaign's whole-number draws. The sources take it with a
// using-declaration inside their own unnamed namespace.
inline int32_t truncDraw(float range) { return static_cast<int32_t>(std::trunc(randomFloat(range))); }

}  // namespace campaigncommon

class CampaignForce;
class CampaignCarrierUnit;
class CampaignSaveStream;
struct AircraftRecord;

class CampaignRules {
public:
    // 1 when the two alignments are on the same side, 0 hostile, as the core compares them.
    virtual int compareAlignments(int32_t a, int32_t b) = 0;
    // The side bits of an area (the day's alignment when the day has begun); 0 for none.
    virtual int32_t areaAlignment(int32_t area) = 0;
    virtual int32_t campaignLength() = 0;  // CampaignLength
    // An airfield of the side that suits the aircraft type (-1 none); anyFriendly: any airfield of the
    // side when none suits.
    virtual int32_t findAirfield(int32_t alignment, int32_t aircraftType, int anyFriendly) = 0;
    // Whether the aircraft type has a type record.
    virtual bool aircraftTypeKnown(int32_t type) = 0;
    // The texture set of a type by name, else the nation's set for the type, else 0.
    virtual int32_t textureIndex(int32_t type, const char* name, int32_t nation) = 0;
    // The weapon's stock step (the amount a supply draw multiplies); 0 unknown.
    virtual int32_t weaponStockStep(int32_t weapon) = 0;

protected:
    ~CampaignRules() = default;
};

// The rating step: from a value below 2, near(change); else near(value + 25 / value × change); the
// result 0 when below 1 and at most 100.
int32_t campaignRatingStep(int32_t value, float change);
// x rounded half away from zero.
int32_t campaignNear(double x);
// A length-scaled value: 2x SHORT, x NORMAL, 0.5x LONG.
double campaignLengthScaled(double x, int32_t length);

// What the flown mission said of a unit's flight.
struct CampaignFlightOutcome {
    int32_t members;    // member count of the flight
    int32_t survivors;  // members back
    int32_t achieved;   // the flight achieved its task
};

class CampaignUnit {
public:
    CampaignUnit(const UnitDefinition* definition, CampaignRules* rules);
    virtual ~CampaignUnit();
    virtual void updateDay(const CalendarDate& date);
    virtual void activate();
    virtual int32_t getTypeIndex();
    virtual void updateStrategy(const CampaignFlightOutcome* outcome, int32_t offensive, int32_t percent);
    virtual void updateAfterMission(int32_t* pool, int32_t percent, int32_t forceSupply, int32_t forceMorale);
    virtual void setMoveTarget(int32_t area);
    // The unit's record in the save file: the common part, then the kind's own fields.
    virtual void save(CampaignSaveStream& out);
    virtual void load(CampaignSaveStream& in);

    const UnitDefinition* definition() const { return definition_; }
    int32_t alignment() const { return definition_->alignment; }
    int32_t maxStrength() const { return definition_->maxStrength; }
    // Percent of the maximum; a unit whose maximum is 0 counts 0 %.
    int32_t strengthPercent() const;
    int32_t effectiveStrength() const;
    int32_t effectiveStrengthPercent() const;
    int32_t missing() const;
    void addIntelligence(int32_t n, int raw);
    // A FIXED unit's upgrade on its date: the latest upgrade whose date has come gives the pending type
    // when it is another than the unit's.
    void takeFixedUpgrade(const CalendarDate& date);

    int32_t active = 0;
    int32_t retired = 0;
    int32_t destroyed = 0;
    int32_t strength = 0;
    int32_t supply = 0;
    int32_t morale = 0;
    int32_t experience = 0;
    int32_t intelligence = 0;
    int32_t baseArea = -1;
    int32_t moveTarget = -1;
    int32_t type = -1;
    int32_t pendingType = -1;
    int32_t reequipped = 0;
    int32_t inMission = 0;
    int32_t missionIndex = -1;
    int32_t losses = 0;
    int32_t present = 0;

protected:
    // The entry and retirement rule shared by the unit kinds.
    void baseUpdateDay(const CalendarDate& date);
    // The replacements and ratings after the day's mission; reequippedToday: the unit changed its type
    // before (the flag is the day's).
    void afterMission(int32_t* pool, int32_t percent, int32_t forceSupply, int32_t forceMorale,
                      int32_t reequippedToday);

    const UnitDefinition* definition_;
    CampaignRules* rules_;
};

struct UnitAircraftSlot {
    int32_t inUse;
    int32_t textureSet;
    int32_t type;
    int16_t number;
    int16_t nation;
    int16_t squadron;
};

struct WeaponStock {
    int32_t weapon;
    int32_t quantity;
};

class CampaignAirUnit : public CampaignUnit {
public:
    CampaignAirUnit(const AirUnitDefinition* definition, CampaignRules* rules, CampaignForce* force);
    void updateDay(const CalendarDate& date) override;
    void activate() override;
    int32_t getTypeIndex() override;
    void updateAfterMission(int32_t* pool, int32_t percent, int32_t forceSupply,
                            int32_t forceMorale) override;
    void save(CampaignSaveStream& out) override;
    void load(CampaignSaveStream& in) override;

    const AirUnitDefinition* airDefinition() const {
        return static_cast<const AirUnitDefinition*>(definition_);
    }
    // Whether the unit may fly mission type t: without a draw its chance is above 0; with one, chance().
    int mayFly(int32_t missionType, int draw) const;
    // A mission type drawn by the 17 chances; -1 when all are 0.
    int32_t randomMissionType() const;
    float missionRate() const { return definition_ != nullptr ? airDefinition()->missionRate : 1.0f; }
    float getFunds() const { return airDefinition()->mercenary ? funds : 0.0f; }
    void setFunds(float value) {
        if (airDefinition()->mercenary) funds = value;
    }
    // Aircraft slots 1..strength numbered from StartNumber or the force's counter.
    void numberAircraft();
    void resolveTexture();
    // The base rule of activation: an airfield of the side when the unit has none.
    void checkBase();
    // The slots after the day (not on a day the unit re-equipped): the members of the flight it flew
    // (count of them, with their end states; none when it did not fly) back into the slots they flew
    // from, a lost one's slot emptied (number 65535) unless the unit's aircraft supply level keeps it
    // (the first two members at 1, all at 2); the damaged ones (state above 1) put behind the sound
    // ones; then as many aircraft as the strength, new ones numbered on from the force's counter. A
    // FIXED unit first takes the paint of its latest upgrade of its own type whose date has come.
    void takeAircraftBack(const AircraftRecord* members, const int16_t* states, int32_t count,
                          const CalendarDate& date);

    int32_t playerFlag = 0;
    int32_t pilots = 0;
    int32_t aircraftSupplyLevel = 0;
    float funds = 0.0f;
    int32_t textureSet = 0;
    char textureName[260] = {};
    int32_t carrierBased = 0;
    int32_t carrierNumber = -1;
    CampaignCarrierUnit* carrier = nullptr;
    UnitAircraftSlot slots[kMaxUnitAircraft] = {};
    std::vector<WeaponStock> stocks;
    CampaignForce* force;
};

class StrategicNode;

class CampaignGroundUnit : public CampaignUnit {
public:
    CampaignGroundUnit(const GroundUnitDefinition* definition, CampaignRules* rules,
                       std::vector<std::unique_ptr<StrategicNode>>* nodes);
    void updateDay(const CalendarDate& date) override;
    void updateStrategy(const CampaignFlightOutcome* outcome, int32_t offensive, int32_t percent) override;
    void updateAfterMission(int32_t* pool, int32_t percent, int32_t forceSupply,
                            int32_t forceMorale) override;
    void save(CampaignSaveStream& out) override;
    void load(CampaignSaveStream& in) override;

    int32_t targetNodeArea = -1;
    int32_t connectionIndex = -1;
    StrategicNode* node = nullptr;

private:
    std::vector<std::unique_ptr<StrategicNode>>* nodes_;
};

class CampaignCarrierUnit : public CampaignUnit {
public:
    CampaignCarrierUnit(const CarrierUnitDefinition* definition, CampaignRules* rules);
    void updateDay(const CalendarDate& date) override;
    void updateStrategy(const CampaignFlightOutcome* outcome, int32_t offensive, int32_t percent) override;
    void updateAfterMission(int32_t* pool, int32_t percent, int32_t forceSupply,
                            int32_t forceMorale) override;
    void save(CampaignSaveStream& out) override;
    void load(CampaignSaveStream& in) override;

    const CarrierUnitDefinition* carrierDefinition() const {
        return static_cast<const CarrierUnitDefinition*>(definition_);
    }

    int32_t tourState = 0;  // 0 undecided, 1 serving, 2 never serves
    int32_t currentTour = 0;
    std::vector<CampaignAirUnit*> airUnits;
};

class StrategicNode {
public:
    explicit StrategicNode(const StrategicNodeDefinition* definition) : definition_(definition) {}
    // For each connection the node of that area (none and the node itself skipped).
    void buildNeighbours(std::vector<std::unique_ptr<StrategicNode>>& nodes);

    int32_t area() const { return definition_->area; }
    int32_t neighbourCount() const { return static_cast<int32_t>(neighbours_.size()); }
    StrategicNode* neighbour(int32_t i) const {
        return i >= 0 && i < neighbourCount() ? neighbours_[i] : nullptr;
    }
    // The base point of connection i; 0, 0 out of range.
    void basePoint(int32_t i, double out[2]) const;
    // Drops an occupant that is inactive, retired or no longer based at the node's area.
    void checkOccupant();
    // Least number of hops to the other node (breadth first), 0 to itself, -1 unreachable.
    int32_t hopDistance(const StrategicNode* target) const;
    const StrategicNodeDefinition* definition() const { return definition_; }

    CampaignGroundUnit* occupant = nullptr;
    mutable int32_t visitMark = -1;

private:
    const StrategicNodeDefinition* definition_;
    std::vector<StrategicNode*> neighbours_;
};

class CampaignForce {
public:
    CampaignForce(const ForceDefinition* definition, const CalendarDate& startDate);

    const ForceDefinition* definition() const { return definition_; }
    int32_t alignment() const { return definition_->alignment; }
    int32_t nation() const { return definition_->nation; }
    int32_t airUnitCount() const { return static_cast<int32_t>(airUnits.size()); }
    int32_t groundUnitCount() const { return static_cast<int32_t>(groundUnits.size()); }
    CampaignAirUnit* airUnit(int32_t i) const {
        return i >= 0 && i < airUnitCount() ? airUnits[i].get() : nullptr;
    }
    CampaignGroundUnit* groundUnit(int32_t i) const {
        return i >= 0 && i < groundUnitCount() ? groundUnits[i].get() : nullptr;
    }
    // The target-kind mask of the current air-offensive phase for a role (0 primary, 1 secondary),
    // with the next phase's joined when asked; 0 for a force without phases.
    int32_t phaseMask(int32_t role, int joinNext) const;
    // The force record of the save file (not its units).
    void save(CampaignSaveStream& out);
    void load(CampaignSaveStream& in);

    int32_t offensive = 0;
    int32_t offensiveRunning = 0;
    int32_t phase = 0;
    int32_t offensiveUnit = -1;
    int32_t morale = 0;
    int32_t supply = 0;
    int32_t moraleChange = 0;
    int32_t supplyChange = 0;
    // The flight index of the force's transport of the day (-1 none): a force sends one a day.
    int32_t transportMission = -1;
    int32_t dayFlag = 0;
    int32_t nextAircraftNumber = 0;
    CalendarDate lastAircraftReplacement{};
    CalendarDate lastGroundReplacement{};
    CalendarDate lastWeaponResupply{};
    int32_t roleTypes[4] = {-1, -1, -1, -1};
    int32_t weaponResupply = 0;
    std::vector<std::unique_ptr<CampaignAirUnit>> airUnits;
    std::vector<std::unique_ptr<CampaignGroundUnit>> groundUnits;
    std::vector<std::unique_ptr<CampaignCarrierUnit>> carriers;

private:
    const ForceDefinition* definition_;
};
