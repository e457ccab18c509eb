// The campaign's loadout in a menu run: the menu manager loads the loadout menu whose code is the
// screen-link module of place 4, which takes the campaign's loadout screen from mission control (MSN);
// the lists and the purchase summary are the manager's own items, the texts the sample's through the
// text manager (LexiconA). A mercenary unit pays for its stores and may buy a dearer type.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Shellui/list_item.h"
#include "menus/tests/screens_fixture.h"
#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_loadout.h"
#include "missions/core/loadout/tests/loadout_fixture.h"
#include "missions/screens/tests/loadout_menu.h"
#include "support/interfaces/txt.h"
#include "testing/recording_msn.h"

namespace screenstest {
namespace {

using Strings = std::vector<std::string>;

// Fixture that puts the campaign's loadout screen behind a real menu manager. The screen, the
// engine and the mercenary unit are real, while mission control is a recording double that hands
// out the screen. A test changes the flight and the stores, runs the menu in steps, and then
// compares the summary's texts, the flight's members and the costs held by the engine.
class CampaignLoadoutMenuTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        core.install(std::string(GAME_MODULE_DIR) + "/Loadoutlink.so");
        core.install(std::string(GAME_MODULE_DIR) + "/LoadoutScreen.str");
        txt = core.acquire<TxtInterface>("TXT");
        ASSERT_NE(txt, nullptr);
        screen = std::make_unique<CampaignLoadoutScreen>(
            LoadoutServices{&fx.mission.control, txt, &fx.planner, &fx.mission.types, &guns}, &engine);
        msn.loadoutScreen = screen.get();
        // Has to be registered before the menu is loaded, because the link module asks MSN for the
        // screen.
        ASSERT_EQ(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);
        writeMenus(loadouttest::loadoutMenu(61));

        std::strncpy(fx.flight->name, "Lance", sizeof fx.flight->name);
        fx.flight->type = 0;
        fx.flight->formationType = 0;
        fx.flight->size = 2;
        for (AircraftRecord& member : fx.flight->members) {
            member.aircraftType = 0;
            member.fuelPercent = 100;
            member.ammoPercent = 100;
        }
        // The flight is the only mission in the list, so index 0 makes it the player's.
        fx.mission.control.missionData.aircraftMissions.listAppend(fx.flight);
        fx.mission.control.missionData.playerMissionIndex = 0;
        fx.type.components.record(0)->mass = 1000.0f;
        fx.type.missionData.rating = 80;
        fx.type.missionData.serviceStartYear = 1980;
        fx.type.missionData.serviceEndYear = 2000;
        fx.mission.types.types[0].record = &fx.type;
        // Both types have a cockpit and the same service years, so they differ in rating and not
        // in whether they may be offered.
        fx.mission.types.types[0].cockpit = 1;
        otherType.missionData.rating = 50;  // 25,000
        otherType.missionData.serviceStartYear = 1980;
        otherType.missionData.serviceEndYear = 2000;
        fx.mission.types.types[1].record = &otherType;
        fx.mission.types.types[1].cockpit = 1;
        // Two stations, one for each hardpoint the test loads.
        fx.station({0, 0});
        fx.station({1, 0});

        // The definition is filled in before the unit is built from it. The starting funds of
        // 1,500,000 are what the summary's remaining money is worked out from.
        std::snprintf(definition.unitName, sizeof definition.unitName, "%s", "Free Lances");
        definition.mercenary = 1;
        definition.startingFunds = 1500000.0f;
        definition.maxStrength = 4;
        unit = std::make_unique<CampaignAirUnit>(&definition, &engine, nullptr);
        for (UnitAircraftSlot& slot : unit->slots) slot.type = 0;
        engine.playerUnit = unit.get();
    }
    // The menus go first, while the screen and its services still exist. Then the engine lets go
    // of the unit, the mission list is emptied of the fixture's flight, and the interfaces are
    // given back. The text manager is released only if set-up got far enough to acquire it.
    void TearDown() override {
        ScreensTest::TearDown();
        engine.playerUnit = nullptr;
        fx.mission.control.missionData.aircraftMissions.listClear();
        core.im().imUnregisterInterface("MSN");
        if (txt != nullptr) core.release("TXT", txt);
    }
    // The texts the summary placed in its columns since the last look.
    Strings summaryTexts() const {
        Strings texts;
        // Each entry holds the text, then " @" and its position; only the text is kept.
        for (const std::string& placed : mnu.area.placed)
            texts.push_back(placed.substr(0, placed.find(" @")));
        return texts;
    }
    ListItem* list(int id) {
        void* part = nullptr;
        if (!manager.mnuGetItemInterface(id, kItemList, &part)) return nullptr;
        // The manager hands out an untyped pointer to the MenuList part, so it must be cast back
        // to exactly that type before the dynamic cast can find the item.
        return dynamic_cast<ListItem*>(static_cast<MenuList*>(part));
    }

    loadouttest::LoadoutFixture fx{core};
    testkit::FakeGunTypes guns;
    testkit::RecordingMsn msn;
    AircraftTypeRecord otherType;
    AirUnitDefinition definition{};
    std::unique_ptr<CampaignAirUnit> unit;
    CampaignEngine engine;
    TxtInterface* txt = nullptr;
    // Declared last and so destroyed first, before the mission, gun types and engine it points to.
    std::unique_ptr<CampaignLoadoutScreen> screen;
};

// Four stores of 62,500 on the flight: the summary in the sample's words and money; the other type
// (rating 50) offered at 25,000 and bought from the list; leaving hands the total to the engine.
TEST_F(CampaignLoadoutMenuTest, AMercenaryUnitsPurchasesInTheSampleWords) {
    const int32_t bomb = fx.weapon({"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f,
                                    1970, 0, "Northland", 2, 0, 0, 0, 0, 62500.0f});
    auto* entry = static_cast<StoreEntry*>(modAlloc(sizeof(StoreEntry)));
    *entry = StoreEntry{bomb, 8};
    fx.mission.control.missionData.stores.listAppend(entry);
    // Two aircraft with two hardpoints and one bomb each make four bombs, 4 x 62,500 = 250,000.
    for (int member = 0; member < 2; ++member)
        for (int hardpoint = 0; hardpoint < 2; ++hardpoint)
            fx.flight->members[member].loads[hardpoint] = StationLoad{bomb, -1, 1, 0};
    Strings summary, types, bought;
    std::vector<Step> steps = {{[] { return true; },
                                [&] {
                                    summary = summaryTexts();
                                    types = list(39)->strings;
                                    // Cleared before the choice, so that the second step sees only
                                    // what the summary writes after the purchase.
                                    mnu.area.placed.clear();
                                    // Row 1 is the other type, as the flight's own type comes
                                    // first in the list.
                                    list(39)->choose(1, 0);
                                },
                                3},
                               {[] { return true; }, [&] { bought = summaryTexts(); }, 3}};
    pumpLimit = 20000;
    ASSERT_EQ(runSteps("Loadout", steps), steps.size());
    // The funds left are 1,500,000 - 250,000 = 1,250,000.
    EXPECT_EQ(summary, (Strings{"Item", "Price", "4 B250", "250,000", "Total", "250,000 cr", "Funds left",
                                "1,250,000 cr"}));
    EXPECT_EQ(types, (Strings{"Test Jet", "Test Lifter (25,000 cr)"})) << "the own type first, then priced";
    // The purchase changes the first aircraft.
    EXPECT_EQ(fx.flight->members[0].aircraftType, 1);
    // Entries 2 and 3 are read next. The two column headings fill 0 and 1, so the first purchase
    // line starts at 2.
    ASSERT_GE(bought.size(), 4u);
    EXPECT_EQ(bought[2], "Test Lifter");
    EXPECT_EQ(bought[3], "25,000");
    // 25,000 for the aircraft and 2 x 62,500 for the remaining bombs make 150,000.
    EXPECT_FLOAT_EQ(engine.loadoutCosts, 25000.0f + 125000.0f)
        << "the other type, and the second aircraft's two stores (the first's went back with its type)";
}

}  // namespace
}  // namespace screenstest
