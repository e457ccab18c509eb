// The campaign screen's pages and buttons on the host core: the text manager (the screen's text files
// and "MenuText.str") and the mission manager (the pilot folder) loaded for real; the campaign engine,
// mission control (the nations) and the menu manager as doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Warmappage/warmappage_pages.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/txt.h"
#include "support/pilot_roster.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/page_menu_double.h"
#include "testing/recording_cpe.h"
#include "testing/recording_mnu.h"

namespace {

using Strings = std::vector<std::string>;

// Mission control's nations: ids 1.. in table order, display names in capitals.
class NationMsn final : public testkit::NoopMsn {
public:
    int32_t msnGetNationID(const char* name) override {
        for (size_t i = 0; i < names.size(); ++i)
            if (name != nullptr && names[i] == name) return static_cast<int32_t>(i + 1);
        return -1;
    }
    void msnGetNationName(int32_t id, char* buffer, int32_t size) override {
        const std::string name = id >= 1 && id <= static_cast<int32_t>(names.size()) ? names[id - 1] : "";
        snprintf(buffer, static_cast<size_t>(size), "%s", name.c_str());
    }
    const char* msnGetNationDisplayName(int32_t id) override {
        if (id < 1 || id > static_cast<int32_t>(names.size())) return nullptr;
        display = "The " + names[static_cast<size_t>(id - 1)];
        return display.c_str();
    }
    Strings names = {"North", "Skerry", "Volunteers"};
    std::string display;
};

const InputMessage kRelease{kControlMouseButton, 0, 0, 0};

class WarmappageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* module : {"Sortiebook", "LexiconA"}) {
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
            ASSERT_EQ(core.load(module), 1) << module;
        }
        for (const char* file : {kCampaignMenuTextFile, kSupplyTextFile, kLengthTextFile, kDifficultyTextFile,
                                 kScreenTextFile, kSavePopupTextFile})
            core.install(std::string(GAME_MODULE_DIR) + "/" + file);
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        s.mmg = core.acquire<MmgInterface>("MMG");
        s.txt = core.acquire<TxtInterface>("TXT");
        s.cpe = &cpe;
        s.msn = &msn;
        for (const char* file : {kCampaignMenuTextFile, kSupplyTextFile, kLengthTextFile, kDifficultyTextFile,
                                 kScreenTextFile, kSavePopupTextFile})
            ASSERT_NE(s.txt->txtLoadTextFile(file), 0) << file;
        s.mmg->mmgSetPilotDirectory("Pilots");
        s.mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
        s.mmg->mmgSetCampaignDirectory("Campaigns");
        core.dir.write("Pilots/.keep", "");
        ASSERT_EQ(pilotCreate("Hale", "Robin", "Kestrel"), 1);

        for (int id = 1; id <= 8; ++id) fresh.lists[id] = std::make_unique<testkit::ListField>();
        fresh.areas[19];
        fresh.texts[20];
        load.lists[1] = std::make_unique<testkit::ListField>();
        for (int id = 2; id <= 7; ++id) load.texts[id];
        mnu.setItemPart(6, kItemSubMenu, static_cast<MenuSubMenu*>(&fresh));
        mnu.setItemPart(7, kItemSubMenu, static_cast<MenuSubMenu*>(&load));
        mnu.setItemPart(kCampaignAcceptItem, kItemMenuItem, static_cast<MenuItem*>(accept.get()));
        mnu.setItemPart(kDeleteItem, kItemMenuItem, static_cast<MenuItem*>(remove.get()));
        mnu.menuStrings["TXT_MENU_CAMPAIGN_NOT_READY"] = "Not ready";
        options = std::make_unique<IniFile>("Options.ini", 0, 1, kIniReadReserve);
        s.options = options.get();

        cpe.campaigns = {"Selkie Island"};
        cpe.services = {"North", "Volunteers"};
        cpe.units[1] = {"Iron Kestrels", "Night Herons"};
        cpe.units[3] = {"Strait Volunteers"};
        cpe.descriptionFiles[2] = "SELKIE\\HERONS.TXT";
        core.dir.write("Campaigns/SELKIE/HERONS.TXT", "Night fighters of the north.");
    }
    void TearDown() override {
        if (screen.mnu != nullptr) screen.ExitMenuCode();
        core.release("TXT", s.txt);
        core.release("MMG", s.mmg);
        core.im().imUnregisterInterface("MNU");
    }
    void option(const char* key, const char* value) { options->iniSetString(kCampaignSection, key, value); }
    std::string stored(const char* key) {
        char text[260];
        return options->iniGetString(kCampaignSection, key, "(missing)", text, sizeof text);
    }
    void save(const std::string& name, const char* campaign = "Selkie Island") {
        core.dir.write("Pilots/" + name + ".SAV", "save");
        CampaignStartRecord header{};
        snprintf(header.campaignName, sizeof header.campaignName, "%s", campaign);
        snprintf(header.service, sizeof header.service, "%s", "North");
        cpe.headers[name] = header;
    }
    int click(int item) {
        mnu.clickedItem = item;
        mnu.setItemPart(item, kItemDestination, &mnu);
        mnu.posted.clear();
        return screen.InputEvent(&kRelease);
    }
    bool switched() const {
        for (const MenuMessage& m : mnu.posted)
            if (m.type == MENU_SWITCH && m.value == kCampaignAcceptItem) return true;
        return false;
    }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingCpe cpe;
    NationMsn msn;
    CampaignServices s;
    std::unique_ptr<IniFile> options;
    testkit::PageMenu fresh, load;
    testkit::ListField accept, remove;  // stand for the accept and delete buttons
    WarmappageClass screen{s};
};

TEST(CampaignKeywords, ReadAsPositionsAndWrittenClamped) {
    struct Case {
        CampaignKeywordTable table;
        const char* word;
        int32_t position;
    } reads[] = {{kTableDifficulty, "EASY", 0}, {kTableDifficulty, "HARD", 2}, {kTableDifficulty, "hard", 0},
                 {kTableLength, "LONG", 2},     {kTableLength, "", 0},         {kTableSupply, "UNLIMITED", 2},
                 {kTableSupply, "NORMAL", 1},   {kTableSupply, nullptr, 0}};
    for (const Case& c : reads)
        EXPECT_EQ(campaignKeywordFind(c.table, c.word), c.position) << (c.word ? c.word : "(null)");
    EXPECT_STREQ(campaignKeywordAt(kTableDifficulty, -3), "EASY");
    EXPECT_STREQ(campaignKeywordAt(kTableLength, 1), "NORMAL");
    EXPECT_STREQ(campaignKeywordAt(kTableSupply, 7), "UNLIMITED");
}

TEST_F(WarmappageTest, TheNewCampaignPageListsTheEngineChoices) {
    cpe.campaigns = {"Selkie Island", "Gannet Rock", "Selkie Island", "Alder"};
    option("PlayerService", "Skerry");  // not offered: the pilot's own service, else the first
    option("PlayerUnit", "night herons");
    option("Difficulty", "hard");
    option("Length", "LONG");
    screen.InitMenuCode();
    EXPECT_EQ(fresh.entries(2), (Strings{"Alder", "Gannet Rock", "Selkie Island", "Selkie Island"}));
    EXPECT_EQ(fresh.chosen(2), "Alder") << "no stored campaign: the first";
    EXPECT_EQ(fresh.entries(3), (Strings{"The North", "The Volunteers"}));
    EXPECT_EQ(fresh.chosen(3), "The North");
    EXPECT_EQ(fresh.chosen(4), "Night Herons") << "the stored unit, found without case";
    EXPECT_EQ(fresh.areas[19].shown, "Night fighters of the north.\n");
    EXPECT_EQ(fresh.texts[20].text, "In service from 1982");
    EXPECT_EQ(fresh.chosen(5), "Easy") << "lower-case keywords are not known";
    EXPECT_EQ(fresh.chosen(6), "Long");
    EXPECT_EQ(fresh.entries(7), (Strings{"Limited", "Normal", "Unlimited"}));
    EXPECT_EQ(mnu.backgroundMusic, "North.wav");
    EXPECT_EQ(screen.fresh.ready, 1);
    EXPECT_EQ(accept->IsEnabled(), 1);

    // A service of the list: its units, and its name kept on leaving.
    fresh.list(3).SetSelection(1);
    screen.Notify(3);
    EXPECT_EQ(fresh.entries(4), (Strings{"Strait Volunteers"}));
    EXPECT_EQ(fresh.areas[19].shown, "") << "a unit without a description";
    screen.ExitMenuCode();
    EXPECT_EQ(stored("PlayerService"), "Volunteers");
    EXPECT_EQ(stored("PlayerUnit"), "Strait Volunteers");
    EXPECT_EQ(stored("Difficulty"), "EASY");
    EXPECT_EQ(stored("CampaignName"), "Alder");
}

TEST_F(WarmappageTest, AServiceNamingNoNationIsLeftOutOfTheList) {
    cpe.services = {"North", "", "Volunteers"};  // three counted, two named
    screen.InitMenuCode();
    EXPECT_EQ(fresh.entries(3), (Strings{"The North", "The Volunteers"}));
    fresh.list(3).SetSelection(1);
    screen.Notify(3);
    EXPECT_EQ(fresh.entries(4), (Strings{"Strait Volunteers"}));
}

TEST_F(WarmappageTest, WithoutCampaignsOrSavesNothingCanBeAccepted) {
    cpe.campaigns.clear();
    screen.InitMenuCode();
    EXPECT_EQ(fresh.entries(2).size(), 1u);
    EXPECT_EQ(fresh.list(2).IsEnabled(), 0);
    EXPECT_EQ(accept->IsEnabled(), 0);
    EXPECT_EQ(load.list(1).IsEnabled(), 0) << "no saves";
    EXPECT_EQ(load.entries(1), fresh.entries(2)) << "the same 'none' text";
    click(kCampaignAcceptItem);
    EXPECT_FALSE(switched());
    EXPECT_EQ(mnu.countOf("mnuInputBox"), 0);
    EXPECT_EQ(mnu.countOf("mnuMessageBox"), 1) << "told why";
}

TEST_F(WarmappageTest, ANewCampaignIsNamedAndItsMissionBuilt) {
    save("Robin's campaign 1");
    struct Case {
        const char* what;
        int startResult;
        int inputBoxResult;
        std::string typed;
        std::string named;  // "" none
        bool moves;
    } cases[] = {
        {"accepted: the name made fit for a file", 1, 1, "Dawn: over *Selkie?", "Dawn_ over _Selkie_", true},
        {"a name of dots is refused", 1, 1, "..", "", false},
        {"cancelled: the screen stays", 1, 0, "x", "", false},
        {"a start the engine refused asks no name", 0, 1, "x", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cpe.calls.clear();
        mnu.calls.clear();
        cpe.startResult = c.startResult;
        mnu.inputBoxResult = c.inputBoxResult;
        mnu.inputBoxText = c.typed;
        screen.InitMenuCode();
        click(kCampaignAcceptItem);
        EXPECT_EQ(std::string(cpe.started.campaignName), "Selkie Island");
        EXPECT_EQ(std::string(cpe.started.pilotName), "Robin Hale");
        EXPECT_EQ(mnu.countOf("mnuInputBox"), c.startResult);
        for (const std::string& call : mnu.calls) {
            if (call.rfind("mnuInputBox", 0) == 0) {
                EXPECT_NE(call.find("Robin's campaign 2"), std::string::npos)
                    << "the first free number: " << call;
            }
        }
        const bool named =
            std::find(cpe.calls.begin(), cpe.calls.end(), "cmpSetCampaignName " + c.named) != cpe.calls.end();
        EXPECT_EQ(named, !c.named.empty());
        EXPECT_EQ(std::count(cpe.calls.begin(), cpe.calls.end(), "cmpCreateNextMission"), c.moves ? 1 : 0);
        EXPECT_EQ(switched(), c.moves);
        screen.ExitMenuCode();
    }
}

TEST_F(WarmappageTest, TheLoadPageListsLoadsAndDeletesSaves) {
    save("Alpha");
    save("Bravo");
    option("LoadCampaign", "TRUE");  // as the campaign engine writes it
    option("CampaignSavename", "bravo");
    screen.InitMenuCode();
    EXPECT_EQ(screen.current, 1);
    EXPECT_EQ(load.entries(1), (Strings{"Alpha", "Bravo"}));
    EXPECT_EQ(load.chosen(1), "Bravo") << "the stored save, found without case";
    EXPECT_EQ(load.texts[3].text, "Selkie Island");
    EXPECT_EQ(load.texts[4].text, "The North");
    EXPECT_EQ(remove->IsEnabled(), 1);

    // Delete: kept on no, gone on yes; the last one leaves the 'none' text.
    mnu.messageBoxResult = 3;
    click(kDeleteItem);
    EXPECT_TRUE(core.dir.exists("Pilots/Bravo.SAV"));
    EXPECT_NE(mnu.calls.back().find("Delete the saved campaign Bravo?"), std::string::npos)
        << mnu.calls.back();
    mnu.messageBoxResult = 4;
    click(kDeleteItem);
    EXPECT_FALSE(core.dir.exists("Pilots/Bravo.SAV"));
    EXPECT_EQ(load.entries(1), (Strings{"Alpha"}));
    click(kDeleteItem);
    EXPECT_FALSE(core.dir.exists("Pilots/Alpha.SAV"));
    EXPECT_EQ(load.list(1).IsEnabled(), 0);
    EXPECT_EQ(remove->IsEnabled(), 0);
    EXPECT_EQ(accept->IsEnabled(), 0);

    // A load the engine refused builds nothing.
    save("Charlie");
    screen.load.listSaves();
    cpe.loadResult = 0;
    click(kCampaignAcceptItem);
    EXPECT_FALSE(switched());
    cpe.loadResult = 1;
    click(kCampaignAcceptItem);
    EXPECT_TRUE(switched());
    EXPECT_EQ(mnu.countOf("mnuInputBox"), 0) << "a loaded campaign keeps its name";
    EXPECT_NE(std::find(cpe.calls.begin(), cpe.calls.end(), "cmpLoadCampaign Charlie"), cpe.calls.end());
    screen.ExitMenuCode();
    EXPECT_EQ(stored("CampaignSavename"), "Charlie");
    EXPECT_EQ(options->iniGetInt(kCampaignSection, "LoadCampaign", -1), 1);
}

}  // namespace
