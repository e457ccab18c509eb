// The campaign's planning map: the map, levels, panning, hovering and flight plan of the single
// mission's screen, with the campaign's war on it in place of the mission's flights: every active
// squadron and ground unit of every force at its base (squadrons sharing an airfield or the carriers
// spread around it), the player's squadron as the selected icon. Enemy units show by their
// intelligence rating: a squadron above 30 (above 10 when it is the first counted at its airfield), a
// ground unit above 10; their boxes tell the name from 80, the type and an estimated strength from 30.
#pragma once

#include <cstdint>

#include "missions/screens/planning_map_screen.h"

class CampaignAirUnit;
class CampaignEngine;
class CampaignGroundUnit;
class GroundTypeList;

// The offset in metres on map x and y of the n-th unit counted at one airfield (or carrier).
void campaignUnitIconOffset(int32_t n, double& dx, double& dy);
// The shown estimate of an enemy ground unit's strength percent: the next multiple of 10 above it,
// at most 100.
int32_t campaignGroundStrengthEstimate(int32_t percent);

class CampaignPlanningMapScreen : public PlanningMapScreen {
public:
    // A null ground type list is the running module's.
    CampaignPlanningMapScreen(const PlanningMapServices& services, CampaignEngine* engine,
                              GroundTypeList* groundTypes = nullptr)
        : PlanningMapScreen(services), engine_(engine), groundTypes_(groundTypes) {}

    void InitMenuCode() override;
    void CreateUnitIcons() override;
    void CreateGroundUnitIcons() override;
    void ShowAirUnitInfo(void* unit, MapIcon* icon) override;
    void ShowGroundUnitInfo(void* unit, MapIcon* icon) override;

    CampaignAirUnit* playerUnit = nullptr;

protected:
    void* waypointBoxUnit() override { return playerUnit; }

private:
    GroundTypeList* groundTypes() const;
    // The unit's base position; 0 without one.
    int basePosition(const CampaignAirUnit& unit, double out[3]) const;

    CampaignEngine* engine_;
    GroundTypeList* groundTypes_;
};
