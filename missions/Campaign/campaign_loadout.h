// The campaign's loadout screen: the single mission's loadout with what a campaign unit may change.
// A unit that is not mercenary keeps its aircraft type, nation, squadron and aircraft number and sees
// no prices; it still chooses stores, fuel and ammunition. A mercenary unit buys: every store on the
// flight and every aircraft of another type than the unit's own is paid from its funds; the type list
// and the station choices offer only what the remaining funds can pay, the purchase summary (item 61)
// lists the purchases, their total and the funds left, and the total becomes the engine's loadout costs
// of the coming mission when the screen closes.
#pragma once

#include <cstdint>

#include "missions/Campaign/campaign_units.h"
#include "missions/screens/loadout_screen.h"

class CampaignEngine;

// The money text of an amount: its whole part without sign, in groups of three digits joined by the
// separator text, with the unit text after a blank when asked.
void campaignFormatFunds(float amount, const char* separator, const char* unitText, int withUnit, char* out,
                         int size);
// An aircraft type's price from its combat rating: trunc(r^3 x 0.0002) x 1000.
float campaignAircraftPrice(int32_t rating);

class CampaignLoadoutScreen : public LoadoutScreen {
public:
    CampaignLoadoutScreen(const LoadoutServices& services, CampaignEngine* engine)
        : LoadoutScreen(services), engine_(engine) {}
    // Without an engine until setEngine (tests make the screen before the engine's units).
    explicit CampaignLoadoutScreen(const LoadoutServices& services)
        : LoadoutScreen(services), engine_(nullptr) {}
    void setEngine(CampaignEngine* engine) { engine_ = engine; }

    void InitMenuCode() override;
    void ExitMenuCode() override;
    void FillAircraftTypeList() override;
    void OnAircraftTypeChanged() override;
    void OnTextureSetChanged() override;
    void FillNationList() override;
    void OnNationChanged() override;
    void SelectNation() override;
    int ReadNationSelection() override;
    void FillSquadronList() override;
    void OnSquadronChanged() override;
    void SelectSquadron() override;
    void ReadSquadronSelection() override;
    void FillNumberList() override;
    void SelectNumber() override;
    void ReadNumberSelection() override;
    void InitSupply() override;
    void FillStationOptions(LoadoutStation* station) override;
    void RefreshStationOptions() override;

    void ShowPurchaseSummary();
    // 0 for an unknown type.
    float aircraftPrice(int32_t type);
    void formatFunds(float amount, char* out, int size, int withUnit) const;

    CampaignAirUnit* unit = nullptr;
    int32_t mercenary = 0;
    float startingFunds = 0.0f;
    float remainingFunds = 0.0f;
    float purchaseCost = 0.0f;
    UnitAircraftSlot unitAircraft[kMaxUnitAircraft] = {};
    int32_t ownTypes[kMaxUnitAircraft] = {};

private:
    const char* text(const char* key) const;
    float storePrice(int32_t store) const;

    CampaignEngine* engine_;
};
