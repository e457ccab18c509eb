// The campaign screen over the real campaign engine (on the test's globals) and the sample campaign in
// a copy of the sample game: the landscape, language, object and mission manager modules loaded for
// real, a folder of real saves; the menu manager and the screen's items as doubles. A new campaign is
// started from the page and named, its save listed with its header on the load page, deleted only
// after a yes, and a save loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Warmappage/warmappage_pages.h"
#include "missions/Campaign/campaign_engine.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/txt.h"
#include "testing/core_bringup.h"
#include "testing/game_copy.h"
#include "testing/page_menu_double.h"
#include "testing/recording_mnu.h"
#include "testing/sample_mission_world.h"
#include "testing/scripted_rnd.h"
#include "testing/temp_dir.h"

namespace {

using Strings = std::vector<std::string>;

const InputMessage kRelease{kControlMouseButton, 0, 0, 0};

std::string linkedGame(const testkit::TempDir& dir) {
    testkit::linkGameWithMissions(SAMPLE_GAME_DIR, dir.path(), {});
    return dir.path();
}

class WarmappageCampaignTest : public ::testing::Test {
protected:
    void SetUp() override {
        rnd.whenEmpty = 0.5f;
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        mmg->mmgSetCampaignDirectory("Campaigns");
        mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
        ASSERT_EQ(engine.engineStart(), 1);
        started = true;
        engine.seedFixed = true;
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        s.mmg = mmg;
        s.txt = core.acquire<TxtInterface>("TXT");
        s.cpe = &engine;
        s.msn = static_cast<MsnInterface*>(&engine);
        for (const char* file : {kCampaignMenuTextFile, kSupplyTextFile, kLengthTextFile, kDifficultyTextFile,
                                 kScreenTextFile, kSavePopupTextFile})
            ASSERT_NE(s.txt->txtLoadTextFile(file), 0) << file;
        for (int id = 1; id <= 8; ++id) fresh.lists[id] = std::make_unique<testkit::ListField>();
        fresh.areas[19];
        fresh.texts[20];
        load.lists[1] = std::make_unique<testkit::ListField>();
        for (int id = 2; id <= 7; ++id) load.texts[id];
        mnu.setItemPart(6, kItemSubMenu, static_cast<MenuSubMenu*>(&fresh));
        mnu.setItemPart(7, kItemSubMenu, static_cast<MenuSubMenu*>(&load));
        mnu.setItemPart(kCampaignAcceptItem, kItemMenuItem, static_cast<MenuItem*>(accept.get()));
        mnu.setItemPart(kDeleteItem, kItemMenuItem, static_cast<MenuItem*>(remove.get()));
        std::filesystem::remove(dir.file("Options.ini"));  // the test's own option file
        options = std::make_unique<IniFile>("Options.ini", 0, 1, kIniReadReserve);
        s.options = options.get();
    }
    void TearDown() override {
        if (screen.mnu != nullptr) screen.ExitMenuCode();
        if (s.txt != nullptr) core.release("TXT", s.txt);
        core.im().imUnregisterInterface("MNU");
        if (started) engine.engineStop();
        world.close(core, ter, obj, mmg);
    }
    int click(int item) {
        mnu.clickedItem = item;
        mnu.setItemPart(item, kItemDestination, &mnu);
        mnu.posted.clear();
        return screen.InputEvent(&kRelease);
    }
    bool switched() const {
        return std::any_of(mnu.posted.begin(), mnu.posted.end(), [](const MenuMessage& m) {
            return m.type == MENU_SWITCH && m.value == kCampaignAcceptItem;
        });
    }
    bool exists(const std::string& save) const { return std::filesystem::exists(dir.file("Pilots/" + save)); }
    std::string inputBoxCall() const {
        for (const std::string& call : mnu.calls)
            if (call.rfind("mnuInputBox", 0) == 0) return call;
        return "";
    }

    testkit::ScriptedRnd rnd;
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{linkedGame(dir)};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder().use(&rnd)};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    CampaignEngine engine;
    bool started = false;
    testkit::RecordingMnu mnu;
    CampaignServices s;
    std::unique_ptr<IniFile> options;
    testkit::PageMenu fresh, load;
    testkit::ListField accept, remove;  // stand for the accept and delete buttons
    WarmappageClass screen{s};
};

TEST_F(WarmappageCampaignTest, TheSampleCampaignIsStartedNamedListedDeletedAndLoaded) {
    // The new-campaign page offers what the engine reads from the sample campaign.
    screen.InitMenuCode();
    EXPECT_EQ(fresh.entries(2), (Strings{"Selkie Island"}));
    ASSERT_EQ(fresh.entries(3).size(), 2u) << "the campaign's two services";
    EXPECT_EQ(fresh.entries(4), (Strings{"Iron Kestrels", "Night Herons"}));
    EXPECT_EQ(accept->IsEnabled(), 1);
    EXPECT_EQ(load.list(1).IsEnabled(), 0) << "no saves yet";

    // A first start left at an empty name (the box comes back: nothing built), the started campaign
    // saved under the default name's first number; the next start offers the second.
    click(kCampaignAcceptItem);
    EXPECT_FALSE(switched());
    EXPECT_NE(inputBoxCall().find("Robin's campaign 1"), std::string::npos) << inputBoxCall();
    screen.ExitMenuCode();
    engine.cmpSaveCampaign("Robin's campaign 1");
    ASSERT_TRUE(exists("Robin's campaign 1.SAV"));

    mnu.calls.clear();
    mnu.inputBoxText = "Dawn: over *Selkie?";
    screen.InitMenuCode();
    click(kCampaignAcceptItem);
    EXPECT_NE(inputBoxCall().find("Robin's campaign 2"), std::string::npos) << inputBoxCall();
    EXPECT_TRUE(switched()) << "the engine built the first mission";
    EXPECT_STREQ(engine.saveName, "Dawn_ over _Selkie_") << "forbidden characters replaced";
    EXPECT_GE(engine.missionData.aircraftMissions.count(), 1);
    screen.ExitMenuCode();
    engine.cmpSaveCampaign(engine.saveName);  // with its next mission built
    ASSERT_TRUE(exists("Dawn_ over _Selkie_.SAV"));

    // The load page lists both saves with their headers; delete keeps a save on no, removes it on yes.
    options->iniSetString(kCampaignSection, "LoadCampaign", "TRUE");  // as the engine writes it
    options->iniSetString(kCampaignSection, "CampaignSavename", "Robin's campaign 1");
    screen.InitMenuCode();
    EXPECT_EQ(load.entries(1), (Strings{"Dawn_ over _Selkie_", "Robin's campaign 1"}));
    EXPECT_EQ(load.chosen(1), "Robin's campaign 1");
    EXPECT_EQ(load.texts[3].text, "Selkie Island");
    EXPECT_EQ(screen.current, 1) << "the load page";
    mnu.messageBoxResult = 3;  // no
    click(kDeleteItem);
    EXPECT_TRUE(exists("Robin's campaign 1.SAV"));
    mnu.messageBoxResult = 4;  // yes
    click(kDeleteItem);
    EXPECT_FALSE(exists("Robin's campaign 1.SAV"));
    EXPECT_EQ(load.entries(1), (Strings{"Dawn_ over _Selkie_"}));

    // The one left is loaded by the engine and its next mission built.
    click(kCampaignAcceptItem);
    EXPECT_TRUE(switched());
    EXPECT_STREQ(engine.saveName, "Dawn_ over _Selkie_");
    screen.ExitMenuCode();
}

}  // namespace
