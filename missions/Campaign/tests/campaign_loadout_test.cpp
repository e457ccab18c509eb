// The campaign's loadout screen on the loadout screen's fixture, with a campaign engine whose player's
// unit the test makes (mercenary or not): what a unit may change, prices, the purchase summary, what the
// remaining funds allow, and the costs handed to the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_loadout.h"
#include "missions/screens/tests/loadout_screen_fixture.h"

namespace {

using loadoutscreentest::Strings;

TEST(CampaignLoadoutValues, MoneyTextsAndAircraftPrices) {
    const struct {
        float amount;
        int withUnit;
        const char* text;
    } funds[] = {{250000.0f, 1, "250,000 cr"}, {1250000.0f, 1, "1,250,000 cr"}, {999.9f, 0, "999"},
                 {-1500.0f, 0, "1,500"},       {1000.0f, 0, "1,000"},           {0.0f, 1, "0 cr"},
                 {1000005.0f, 0, "1,000,005"}};
    for (const auto& f : funds) {
        char out[64];
        campaignFormatFunds(f.amount, ",", "cr", f.withUnit, out, sizeof out);
        EXPECT_STREQ(out, f.text) << f.amount;
    }
    const float prices[][2] = {{50, 25000}, {0, 0}, {10, 0}, {100, 200000}, {17, 0}, {18, 1000}};
    for (const auto& p : prices) EXPECT_EQ(campaignAircraftPrice(static_cast<int32_t>(p[0])), p[1]) << p[0];
}

class CampaignLoadoutTest : public loadoutscreentest::LoadoutScreenTestOf<CampaignLoadoutScreen> {
protected:
    void SetUp() override {
        LoadoutScreenTestOf::SetUp();
        for (const char* key : {"TXT_MENU_ITEM", "TXT_MENU_PRICE", "TXT_MENU_TOTAL", "TXT_MENU_FUNDS"})
            txt.named[key] = key;
        txt.named["TXT_MENU_FUNDS_SEP"] = ",";
        txt.named["TXT_MENU_FUNDS_UNIT"] = "cr";
        fx.type.missionData.rating = 50;
        fx.type.missionData.serviceStartYear = 1980;
        fx.type.missionData.serviceEndYear = 2000;
        dearType.missionData.rating = 100;  // 200,000
        dearType.missionData.serviceStartYear = 1980;
        dearType.missionData.serviceEndYear = 2000;
        fx.mission.types.types[1].record = &dearType;
        fx.mission.types.types[1].cockpit = 1;
        fx.station({0, 0});
        fx.station({1, 0});
        fx.flight->size = 2;
        screen.setEngine(&engine);
    }
    void TearDown() override {
        LoadoutScreenTestOf::TearDown();
        engine.playerUnit = nullptr;
    }
    void makeUnit(int mercenary, float funds) {
        definition = AirUnitDefinition{};
        std::snprintf(definition.unitName, sizeof definition.unitName, "%s", "Free Lances");
        definition.mercenary = static_cast<int16_t>(mercenary);
        definition.startingFunds = funds;
        definition.maxStrength = 4;
        unit = std::make_unique<CampaignAirUnit>(&definition, &engine, nullptr);
        for (UnitAircraftSlot& slot : unit->slots) slot.type = 0;
        engine.playerUnit = unit.get();
    }

    AircraftTypeRecord dearType;
    AirUnitDefinition definition{};
    std::unique_ptr<CampaignAirUnit> unit;
    CampaignEngine engine;
};

// A unit that is not mercenary: one type, one nation, its own name as squadron, its number, no prices;
// it still chooses stores.
TEST_F(CampaignLoadoutTest, AUnitThatIsNotMercenaryChangesOnlyItsLoads) {
    makeUnit(0, 0.0f);
    const int32_t bomb =
        fx.weapon({"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f});
    stock(bomb, 4);
    fx.flight->members[0].aircraftNumber = 3;
    openScreen();
    EXPECT_EQ(list(39).GetCount(), 1);
    EXPECT_EQ(list(42).GetCount(), 1);
    EXPECT_EQ(entries(43), Strings{"Free Lances"});
    EXPECT_EQ(list(44).GetCount(), 1);
    EXPECT_EQ(screen.pricesShown, 0);
    EXPECT_EQ(purchases.active, 0) << "the purchase summary is hidden";
    choose(44, 0);
    EXPECT_EQ(fx.flight->members[0].aircraftNumber, 3) << "its one number entry keeps the number";
    choose(2, 1);
    EXPECT_EQ(fx.flight->members[0].loads[0].weaponType, bomb);
    screen.ExitMenuCode();
    open = false;
    EXPECT_EQ(engine.loadoutCosts, 0.0f) << "nothing bought";
}

// A mercenary unit of 1.5 million: stores of 250,000 on the flight; an option costing exactly the
// remaining funds stays, with a unit less it goes; a dearer type is refused while the funds cannot pay
// it, the own type again costs nothing; the total becomes the engine's loadout costs.
TEST_F(CampaignLoadoutTest, AMercenaryUnitPaysFromItsFunds) {
    makeUnit(1, 1500000.0f);
    const int32_t bomb = fx.weapon({"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f,
                                    1970, 0, "Northland", 2, 0, 0, 0, 0, 62500.0f});
    stock(bomb, 8);
    fx.flight->members[0].loads[0] = StationLoad{bomb, -1, 1, 0};
    fx.flight->members[0].loads[1] = StationLoad{bomb, -1, 1, 0};
    fx.flight->members[1].loads[0] = StationLoad{bomb, -1, 1, 0};
    fx.flight->members[1].loads[1] = StationLoad{bomb, -1, 1, 0};
    openScreen();
    EXPECT_EQ(screen.pricesShown, 1);
    EXPECT_EQ(purchases.lines, (Strings{"TXT_MENU_ITEM=TXT_MENU_PRICE", "4 B250=250,000",
                                        "TXT_MENU_TOTAL=250,000 cr", "TXT_MENU_FUNDS=1,250,000 cr"}));
    EXPECT_EQ(entries(39), (Strings{"Test Jet", "Test Lifter (200,000 cr)"}))
        << "the own type first, then priced";

    // The dearer type: 200,000 against 1,250,000 is paid; back to the own type refunds it.
    choose(39, 1);
    EXPECT_EQ(fx.flight->members[0].aircraftType, 1);
    EXPECT_EQ(purchases.lines[1], "Test Lifter=200,000");
    EXPECT_FLOAT_EQ(screen.remainingFunds, 1500000.0f - 200000.0f - 125000.0f)
        << "the second aircraft's stores stay";
    choose(39, 0);
    EXPECT_EQ(fx.flight->members[0].aircraftType, 0);

    // A row's choice of two stores costs 125,000: it stays with exactly that much left and goes with a
    // unit less; a type of 200,000 is then refused.
    screen.startingFunds = 250000.0f;
    screen.ShowPurchaseSummary();
    EXPECT_FLOAT_EQ(screen.remainingFunds, 125000.0f);
    screen.RefreshStationOptions();
    EXPECT_EQ(entries(2), (Strings{"Empty", "2 B250"}));
    screen.startingFunds = 249999.0f;
    screen.RefreshStationOptions();
    EXPECT_EQ(entries(2), Strings{"Empty"});
    choose(39, 1);
    EXPECT_EQ(fx.flight->members[0].aircraftType, 0) << "refused";
    EXPECT_EQ(list(39).GetSelection(), 0) << "the list shows the current type again";
    screen.ExitMenuCode();
    open = false;
    EXPECT_FLOAT_EQ(engine.loadoutCosts, 125000.0f);
}

}  // namespace
