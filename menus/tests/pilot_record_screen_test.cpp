// The pilot record in menu runs: Logbookpage loaded by the menu manager with the mission manager
// (Sortiebook) and the text manager (LexiconA) loaded for real and the sample's menu texts. Pilots
// are chosen from the roster's drop-down list and the pages switched by clicking their tabs; the
// rating and kill ratio are read back from the menu's own text items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/Shellui/list_item.h"
#include "menus/Shellui/text_item.h"
#include "menus/tests/screens_fixture.h"
#include "platform/os/library.h"
#include "support/interfaces/mmg.h"
#include "support/pilot_profile.h"

namespace screenstest {
namespace {

// Items 1 to 28 of the record's menu: the roster (2) a drop-down list, the tabs (3, 4) spots side by
// side at the bottom, the others lines of text.
std::string recordMenu() {
    std::string menu = "[Record]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Logbookpage.so\n";
    std::string items;
    for (int id = 1; id <= 28; ++id) {
        char name[16];
        std::snprintf(name, sizeof name, "Rec%02d", id);
        char line[48];
        std::snprintf(line, sizeof line, "MenuItem%03d=%s\n", id, name);
        menu += line;
        items += std::string("[") + name + "]\n";
        if (id == 2)
            items += "MenuItemType=LIST\nPosition=10,10\nWidth=200\nHeight=20\nListFieldSetting=RosterStyle\n"
                     "DropDownListSize=6\nGenerateEventMessage=TRUE\nStickySelection=TRUE\n";
        else if (id == 3 || id == 4)
            items += "MenuItemType=HOTSPOT\nPosition=" + std::to_string(id == 3 ? 20 : 120) +
                     ",200\nWidth=80\nHeight=30\nStickySelection=TRUE\n";
        else
            items +=
                "MenuItemType=TEXT\nTextSetting=Label\nTextPosition=10," + std::to_string(30 + 6 * id) + "\n";
    }
    return menu + items + "[RosterStyle]\nTextSetting=Label\nSpacing=1\n";
}

struct Counts {
    int flights = 0, successful = 0, air = 0, ground = 0, targets = 0, hit = 0;
};

PilotStatistics blockOf(const Counts& c) {
    PilotStatistics s{};
    s.flights = static_cast<int16_t>(c.flights);
    s.successfulFlights = static_cast<int16_t>(c.successful);
    s.airKills = static_cast<int16_t>(c.air);
    s.groundKills = static_cast<int16_t>(c.ground);
    s.groundTargets = static_cast<int16_t>(c.targets);
    s.flightsWithLosses = static_cast<int16_t>(c.hit);
    return s;
}

struct Pilot {
    const char* name;
    Counts recorded, multiplayer;
    // What the record's page and the multiplayer page show: rating, kill ratio.
    const char* rating[2];
    const char* ratio[2];
};

class PilotRecordTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        if (HasFatalFailure()) return;
        core.install(std::string(GAME_MODULE_DIR) + "/Logbookpage.so");
        core.install(std::string(GAME_MODULE_DIR) + "/Logbookpage.str");
        core.install(std::string(GAME_MODULE_DIR) + "/Sortiebook.so");
        ASSERT_EQ(core.load("Sortiebook"), 1) << plat::os::libraryError();
        mmg = core.acquire<MmgInterface>("MMG");
        ASSERT_NE(mmg, nullptr);
        mmg->mmgSetPilotDirectory("Pilots");
        mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
        writeMenus(recordMenu());
    }
    void TearDown() override {
        ScreensTest::TearDown();
        if (mmg != nullptr) core.release("MMG", mmg);
    }
    // The pilots in the roster's order, the first the current one.
    void writePilots(const std::vector<Pilot>& pilots) {
        std::string list;
        for (size_t i = 0; i < pilots.size(); ++i) {
            char section[160];
            std::snprintf(section, sizeof section,
                          "[Pilot%03zu]\r\nDisplayName=%s\r\nFilename=Pilot%03zu.plt\r\nPilotID=%zu\r\n",
                          i + 1, pilots[i].name, i + 1, i + 1);
            list += section;
            PilotProfile p{};
            std::snprintf(p.lastName, sizeof p.lastName, "%s", pilots[i].name);
            p.totalScore = 101 + static_cast<int32_t>(i);
            p.statistics = blockOf(pilots[i].recorded);
            p.multiplayer = blockOf(pilots[i].multiplayer);
            std::string bytes(kPilotProfileSize, '\0');
            pilotProfileEncode(p, reinterpret_cast<uint8_t*>(bytes.data()));
            char file[64];
            std::snprintf(file, sizeof file, "Pilots/Pilot%03zu.plt", i + 1);
            dir.write(file, bytes);
        }
        dir.write("Pilots/Pilots.ini", list + "[CurrentPilot]\r\nPilotID=1\r\n");
    }
    // The text a text item of the open menu shows.
    std::string shown(int id) {
        void* part = nullptr;
        if (!manager.mnuGetItemInterface(id, kItemText, &part) || part == nullptr) return "(no item)";
        auto* item = dynamic_cast<TextItem*>(static_cast<MenuText*>(part));
        return item != nullptr ? item->text.text : "(not a text item)";
    }
    void choosePilot(int row) {
        void* part = nullptr;
        ASSERT_TRUE(manager.mnuGetItemInterface(2, kItemList, &part));
        auto* roster = dynamic_cast<ListItem*>(static_cast<MenuList*>(part));
        ASSERT_NE(roster, nullptr);
        roster->choose(row, 0);
    }
    void pointAtTab(int id) { mouseTo(id == 3 ? 60 : 160, 215); }

    MmgInterface* mmg = nullptr;
};

TEST_F(PilotRecordTest, RatingsAndKillRatiosOfEachPilotOnBothPages) {
    const std::vector<Pilot> pilots = {
        {"New", {}, {}, {"0%", "0%"}, {"n/a", "n/a"}},
        // 10.94: 4.5 ln 3 + 6; 15: five flights, all successful.
        {"Three",
         {.air = 3, .hit = 10},
         {.flights = 5, .successful = 5, .hit = 10},
         {"11%", "15%"},
         {"1 : 3.3", "0 : 10"}},
        // 22.5 (shown as printf rounds it, to the even 22); 18.76: 4.5 ln 7 + 10.
        {"Twenty",
         {.flights = 20, .successful = 15, .hit = 10},
         {.air = 7, .hit = 2},
         {"22%", "19%"},
         {"0 : 10", "3.5 : 1"}},
        {"Ratio",
         {.air = 20, .ground = 4, .targets = 2, .hit = 2},
         {.air = 1, .hit = 4},
         {nullptr, nullptr},
         {"13 : 1", "1 : 4"}},
    };
    writePilots(pilots);
    // Each pilot: chosen from the roster (row 0 makes a new pilot; the first is current from the start)
    // and read once its
    // score shows; then the multiplayer tab clicked and read, and the record's tab clicked again.
    std::vector<std::vector<std::string>> seen(pilots.size());
    std::vector<Step> steps;
    auto onPage = [this](int tab) { return [this, tab] { return manager.mnuGetFocusItem() == tab; }; };
    const Step tap{[] { return true; }, [this] { inject("mouse tap 0"); }};  // a frame after the move
    for (size_t i = 0; i < pilots.size(); ++i) {
        if (i > 0)
            steps.push_back({[] { return true; }, [this, i] { choosePilot(static_cast<int>(i) + 1); }});
        const std::string score = std::to_string(101 + i);
        steps.push_back({[this, score] { return manager.mnuGetFocusItem() == 3 && shown(16) == score; },
                         [this, i, &seen] {
                             seen[i] = {shown(16), shown(15), shown(23)};
                             pointAtTab(4);
                         },
                         3});
        steps.push_back(tap);
        steps.push_back({onPage(4),
                         [this, i, &seen] {
                             seen[i].push_back(shown(15));
                             seen[i].push_back(shown(23));
                             pointAtTab(3);
                         },
                         3});
        steps.push_back(tap);
        steps.push_back({onPage(3), [] {}, 3});
    }
    pumpLimit = 200000;
    ASSERT_EQ(runSteps("Record", steps), steps.size()) << "the run stopped at a step";
    for (size_t i = 0; i < pilots.size(); ++i) {
        const Pilot& p = pilots[i];
        SCOPED_TRACE(p.name);
        ASSERT_EQ(seen[i].size(), 5u);
        EXPECT_EQ(seen[i][0], std::to_string(101 + i)) << "the chosen pilot's record is shown (its score)";
        if (p.rating[0] != nullptr) {
            EXPECT_EQ(seen[i][1], p.rating[0]);
        }
        EXPECT_EQ(seen[i][2], p.ratio[0]);
        if (p.rating[1] != nullptr) {
            EXPECT_EQ(seen[i][3], p.rating[1]);
        }
        EXPECT_EQ(seen[i][4], p.ratio[1]);
    }
}

}  // namespace
}  // namespace screenstest
