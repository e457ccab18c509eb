// The award screen in menu runs: the medal's picture and citation filled with the flight's names, and
// the first input leaving once for the next screen that mission control keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/tests/screens_fixture.h"
#include "missions/core/mission_records.h"
#include "platform/os/library.h"
#include "support/interfaces/mmg.h"
#include "testing/recording_msn.h"

namespace screenstest {
namespace {

using Notes = std::vector<std::string>;

// The text area is item 1 and the picture item 2. The picture names no image, so what it shows has
// to come from the screen's code. The area starts at 0 and is 320 wide, which puts its centre at
// 160.
const char* const kAwardMenu = R"(
[Award]
BackgroundImage=Back.bmp
MenuCodeDLL=Medalpage.so
MenuItem001=AwardText
MenuItem002=AwardPicture
[AwardText]
MenuItemType=TEXTAREA
Position=0,0
Width=320
Height=160
TextSetting=Label
[AwardPicture]
MenuItemType=IMAGE
Position=0,160
)";

// Runs the award module in real menu runs, with mission control replaced by a recording double.
// Pilot and mission files come from the test's own folder.
class AwardTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // An assertion that fails in the base SetUp leaves only that function, so the failure has
        // to be asked for here.
        if (HasFatalFailure()) return;
        core.install(std::string(GAME_MODULE_DIR) + "/Medalpage.so");
        core.install(std::string(GAME_MODULE_DIR) + "/Sortiebook.so");
        ASSERT_EQ(core.load("Sortiebook"), 1) << plat::os::libraryError();
        mmg = core.acquire<MmgInterface>("MMG");
        ASSERT_NE(mmg, nullptr);
        mmg->mmgSetPilotDirectory("Pilots");
        mmg->mmgSetMissionDirectory("Missions");
        // The section number 002 answers to the squadron marking 2 set on the flight member below;
        // its display name is what #u becomes.
        dir.write("Pilots/SquadronList.ini", "[Squadron002]\r\nDisplayName=Sea Eagles\r\n");
        writeMenus(kAwardMenu);
        // The start-up file names the start menu, where an award without a next screen goes.
        std::string menus = dir.read("Menus.ini");
        // The 10 is the length of "FadeTime=0", which is put back with the StartMenu line after
        // it.
        menus.replace(menus.find("FadeTime=0"), 10, "FadeTime=0\nStartMenu=Next");
        dir.write("Menus.ini", menus);
        dir.write("Medal.bmp", dir.read("Back.bmp"));

        AircraftMissionRecord* flight = aircraftMissionCreate();
        ASSERT_NE(flight, nullptr);
        // Areas 4 and 7 are the keys of the area names below, which fill #t and #b.
        flight->targetArea = 4;
        flight->departureArea = 7;
        flight->members[1].nationalMarking = 1;
        flight->members[1].squadronMarking = 2;
        ASSERT_TRUE(data.aircraftMissions.listAppend(flight));
        data.playerMissionIndex = 0;
        // The player is member 1 of mission 0, matching the members entry filled above and the key
        // {0, 1} of the name Ann Hale.
        data.playerPosition = 1;
        status.medalBits = 1;
        status.medalName = "Silver Wing";
        status.medalImage = "Medal.bmp";
        status.medalCitation = "Wing.txt";
        msn.missionData = &data;
        msn.missionStatus = &status;
        msn.nations.push_back({"North", "Northern Isles"});
        msn.memberNames[{0, 1}] = "Ann Hale";
        msn.areaNames[{4, 0}] = "Rubha Point";
        msn.areaNationNames[4] = "Skerry";
        msn.areaNames[{7, 1}] = "Gull Strip";
        msn.areaNationNames[7] = "Northern Isles";
        msn.nextScreenName = "Next";
        ASSERT_EQ(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);
    }
    void TearDown() override {
        ScreensTest::TearDown();
        // The registered double is a member of this class and is destroyed before the base
        // fixture, so it is withdrawn here.
        core.im().imUnregisterInterface("MSN");
        // SetUp may have stopped before MMG was acquired, and then there is nothing to release.
        if (mmg != nullptr) core.release("MMG", mmg);
    }
    // The award opened, the input of the lines at pump 4, the run ended at pump 12.
    void runAward(const std::vector<std::string>& input) {
        // A test may run the award several times; each run starts with empty notes and no placed
        // text.
        mnu.notes.clear();
        mnu.area.placed.clear();
        at(4, [this, input] {
            for (const std::string& line : input) inject(line);
        });
        pumpLimit = 12;
        run("Award");
    }

    testkit::RecordingMsn msn;
    MmgInterface* mmg = nullptr;
    MissionData data;
    MissionStatus status;
};

TEST_F(AwardTest, TheCitationIsFilledWithTheFlightsNames) {
    // Of the seven lines, the two that begin with "<" and the empty one place no text, which
    // leaves four. #P is the name in capitals and #p the name as it is. The unknown #q and the
    // single # at the end turn into nothing, so the last line keeps only its trailing space.
    dir.write("Missions/Wing.txt",
              "<C and more\r\n#P\r\n#p of the #u\r\n<b\r\nover #t from #b, #m\r\n#s #q#\r\n");
    bool pictureShown = false;
    // Looked up at pump 3, during the run, because the menu's items exist only while it is open.
    at(3, [&] {
        void* part = nullptr;
        pictureShown = manager.mnuGetItemInterface(2, kItemImage, &part) && part != nullptr &&
                       static_cast<MenuImage*>(part)->GetSurface() != nullptr;
    });
    runAward({});
    EXPECT_TRUE(pictureShown);
    // An assertion, because the lines below index the four texts.
    ASSERT_EQ(mnu.area.placed.size(), 4u) << ::testing::PrintToString(mnu.area.placed);
    // Cuts off the position that the recording appends after " @".
    auto text = [this](size_t i) { return mnu.area.placed[i].substr(0, mnu.area.placed[i].find(" @")); };
    EXPECT_EQ(text(0), "ANN HALE");
    EXPECT_EQ(text(1), "Ann Hale of the Sea Eagles");
    EXPECT_EQ(text(2), "over Rubha Point, Skerry from Gull Strip, Northern Isles, Silver Wing");
    EXPECT_EQ(text(3), "Northern Isles ");
    for (const std::string& placed : mnu.area.placed)
        EXPECT_NE(placed.find(" @160,"), std::string::npos) << placed << ": centred on the area";
    EXPECT_TRUE(notesOf("post").empty()) << "no input, no switch";
}

// Each case is a run of its own and expects one switch or none. An empty next screen also ends in
// Next, since the fixture's start-up file names that as the start menu.
TEST_F(AwardTest, TheFirstInputLeavesOnceForTheNextScreen) {
    struct Case {
        const char* what;
        std::vector<std::string> input;
        std::string next;  // mission control's next screen
        bool citation;     // the template file exists
        Notes defaults;
    };
    const std::vector<Case> cases = {
        {"a key", {"key tap A"}, "Next", true, {"default Next"}},
        {"a mouse button", {"mouse tap 1"}, "Next", true, {"default Next"}},
        {"two presses in one frame switch once",
         {"key tap A", "key tap B", "mouse tap 0"},
         "Next",
         true,
         {"default Next"}},
        {"no next screen: the start menu", {"key tap A"}, "", true, {"default Next"}},
        {"no citation file: still leaves", {"key tap A"}, "Next", false, {"default Next"}},
        {"mouse movement is no input", {"mouse move 5 5"}, "Next", true, {}},
    };
    for (const Case& c : cases) {
        // The file is written or removed for every case, so no case depends on what the one before
        // it left.
        if (c.citation)
            dir.write("Missions/Wing.txt", "#p\r\n");
        else
            std::remove(dir.file("Missions/Wing.txt").c_str());
        msn.nextScreenName = c.next;
        // Drops the input scheduled by the previous case, which would otherwise be injected again.
        actions.clear();
        runAward(c.input);
        EXPECT_EQ(notesOf("default"), c.defaults) << c.what;
        // The number of posts must equal the number of new default menus, so two presses in one
        // frame may post only once.
        EXPECT_EQ(notesOf("post").size(), c.defaults.size()) << c.what << ::testing::PrintToString(mnu.notes);
        EXPECT_EQ(mnu.area.placed.size(), c.citation ? 1u : 0u) << c.what;
        // Mouse movement alone causes no switch, so there is no next menu to look for.
        if (!c.defaults.empty()) {
            EXPECT_EQ(menusAtPump.back(), "Next/1") << c.what << ::testing::PrintToString(menusAtPump);
        }
    }
}

}  // namespace
}  // namespace screenstest
