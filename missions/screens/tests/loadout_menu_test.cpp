// The loadout in menu runs: the menu manager loads a loadout menu whose code is the screen-link module
// of place 4 (Loadoutlink), which takes the screen from mission control (MSN); the station rows, the
// flight's members, the weights and the supply are the manager's own items, the texts the sample's
// through the text manager (LexiconA). The flight and its type are the loadout planner's fixture.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Shellui/list_item.h"
#include "menus/Shellui/text_item.h"
#include "menus/tests/screens_fixture.h"
#include "missions/core/loadout/tests/loadout_fixture.h"
#include "missions/screens/loadout_screen.h"
#include "missions/screens/tests/loadout_menu.h"
#include "support/interfaces/txt.h"
#include "testing/recording_msn.h"

namespace screenstest {
namespace {

using Strings = std::vector<std::string>;

class LoadoutMenuTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        if (HasFatalFailure()) return;
        core.install(std::string(GAME_MODULE_DIR) + "/Loadoutlink.so");
        core.install(std::string(GAME_MODULE_DIR) + "/LoadoutScreen.str");
        txt = core.acquire<TxtInterface>("TXT");
        ASSERT_NE(txt, nullptr);
        screen = std::make_unique<LoadoutScreen>(
            LoadoutServices{&fx.mission.control, txt, &fx.planner, &fx.mission.types, &guns});
        msn.loadoutScreen = screen.get();
        ASSERT_EQ(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);
        writeMenus(loadouttest::loadoutMenu(56));

        MissionControlBase& control = fx.mission.control;
        std::strncpy(fx.flight->name, "Lance", sizeof fx.flight->name);
        fx.flight->type = 0;
        fx.flight->formationType = 0;
        for (AircraftRecord& member : fx.flight->members) {
            member.aircraftType = 0;
            member.fuelPercent = 100;
            member.ammoPercent = 100;
        }
        control.missionData.aircraftMissions.listAppend(fx.flight);
        control.missionData.playerMissionIndex = 0;
        fx.mission.types.types[0].record = &fx.type;
        fx.mission.types.types[0].cockpit = 1;
    }
    void TearDown() override {
        ScreensTest::TearDown();
        fx.mission.control.missionData.aircraftMissions.listClear();  // the fixture's flight is its own
        core.im().imUnregisterInterface("MSN");
        if (txt != nullptr) core.release("TXT", txt);
    }
    ListItem* list(int id) {
        void* part = nullptr;
        if (!manager.mnuGetItemInterface(id, kItemList, &part)) return nullptr;
        return dynamic_cast<ListItem*>(static_cast<MenuList*>(part));
    }
    Strings entries(int id) {
        ListItem* l = list(id);
        return l != nullptr ? l->strings : Strings{"(no list)"};
    }
    std::string shown(int id) {
        void* part = nullptr;
        if (!manager.mnuGetItemInterface(id, kItemText, &part) || part == nullptr) return "(no item)";
        auto* item = dynamic_cast<TextItem*>(static_cast<MenuText*>(part));
        return item != nullptr ? item->text.text : "(not a text item)";
    }
    // The menu run: `atOpen` a few frames in, then each step a frame apart.
    void runLoadout(const std::vector<std::function<void()>>& steps) {
        std::vector<Step> run;
        for (size_t i = 0; i < steps.size(); ++i)
            run.push_back({[] { return true; }, steps[i], i == 0 ? 3 : 2});
        pumpLimit = 20000;
        EXPECT_EQ(runSteps("Loadout", run), run.size());
    }

    loadouttest::LoadoutFixture fx{core};
    testkit::FakeGunTypes guns;
    testkit::RecordingMsn msn;
    TxtInterface* txt = nullptr;
    std::unique_ptr<LoadoutScreen> screen;
};

// The empty weight of 1 kg, 453.6 kg and 500,000 kg in pounds to the ten; the members of a flight of
// four two to an element; a hardpoint of 700 kg takes two 250 kg stores, chosen from the row's list,
// which the supply and the stores' weight show.
TEST_F(LoadoutMenuTest, WeightsMembersAndAStationChosenFromItsList) {
    const struct {
        float kg;
        const char* text;
    } weights[] = {{1.0f, "0"}, {453.6f, "1,000"}, {500000.0f, "1,102,310"}};
    for (const auto& w : weights) {
        fx.type.components.record(0)->mass = w.kg;
        std::string empty;
        runLoadout({[&] { empty = shown(8); }});
        EXPECT_EQ(empty, w.text) << w.kg;
    }

    fx.type.components.record(0)->mass = 1000.0f;
    fx.station({0, 0, ~0u, loadouttest::kNato, 700.0f, 4});
    const int32_t bomb =
        fx.weapon({"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f});
    auto* entry = static_cast<StoreEntry*>(modAlloc(sizeof(StoreEntry)));
    *entry = StoreEntry{bomb, 10};
    fx.mission.control.missionData.stores.listAppend(entry);
    fx.flight->size = 4;
    core.dir.write("Finger.ini",
                   "[FormationType001]\r\nName=Finger\r\nLevel[01].Name=Flight\r\nLevel[01].Size=2\r\n"
                   "Level[01].Formation[01]=Two\r\nLevel[02].Name=Element\r\nLevel[02].Size=2\r\n"
                   "Level[02].Formation[01]=Two\r\n[Two]\r\nPosition[01].Offset=0,0,0\r\n"
                   "Position[02].Offset=40,-40,0\r\n");
    fx.mission.control.formations.readFormationFile("Finger.ini");
    Strings members, options, supplyBefore, supplyAfter;
    std::string stores;
    runLoadout({[&] {
                    members = entries(41);
                    options = entries(2);
                    supplyBefore = mnu.area.lines;
                    list(2)->choose(1, 0);
                },
                [&] {
                    supplyAfter = mnu.area.lines;
                    stores = shown(13);
                }});
    EXPECT_EQ(members, (Strings{"Lance 11", "Lance 12", "Lance 21", "Lance 22"}));
    EXPECT_EQ(options, (Strings{"Empty", "2 B250"})) << "700 kg of 250 kg stores: 2 a hardpoint";
    EXPECT_EQ(supplyBefore, (Strings{"B250", "10"}));
    EXPECT_EQ(supplyAfter, (Strings{"B250", "8"}));
    EXPECT_EQ(fx.flight->members[0].loads[0].weaponType, bomb);
    EXPECT_EQ(fx.flight->members[0].loads[0].count, 2);
    EXPECT_EQ(stores, "1,100") << "500 kg";
}

}  // namespace
}  // namespace screenstest
