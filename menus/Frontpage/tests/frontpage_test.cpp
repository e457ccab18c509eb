// The main menu's screen (tidy-up, pilot list repair, buttons) and the new-pilot and high-score
// popups' screens on the host core: the mission manager and the text manager loaded for real, the
// mission manager's test modules as the mission controls ("Testmissiona" instant action,
// "Testmissionb" single mission) and the network layer, a pilot folder written by the test, and the
// menu manager as a double.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Frontpage/frontpage_screen.h"
#include "menus/Leaderboardbox/leaderboardbox_screen.h"
#include "menus/Recruitbox/recruitbox_screen.h"
#include "services/Sortiebook/tests/modules/test_mission_api.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/pilot_roster.h"
#include "testing/core_bringup.h"
#include "testing/recording_mnu.h"

namespace {

class NullRecorder final : public MissionRecorder {
public:
    void recNote(const char*, const char*) override {}
};

// An EDIT item: its text.
class Field final : public MenuEdit {
public:
    explicit Field(std::string t = "") : text(std::move(t)) {}
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    void Clear() override { text.clear(); }
    void SetText(const char* t) override { text = t != nullptr ? t : ""; }
    void GetText(char* buffer, int size) override {
        if (size <= 0) return;
        const std::string cut = text.substr(0, static_cast<size_t>(size - 1));
        std::copy(cut.begin(), cut.end(), buffer);
        buffer[cut.size()] = 0;
    }
    std::string text;
};

const InputMessage kRelease{kControlMouseButton, 0, 0, 0};
const InputMessage kEscape{kControlKey, 0, 1, 1};

class FrontpageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core.im().imRegisterInterface("REC", static_cast<MissionRecorder*>(&recorder), nullptr));
        for (const char* module : {"Sortiebook", "LexiconA"}) {
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
            ASSERT_EQ(core.load(module), 1) << module;
        }
        core.install(std::string(GAME_MODULE_DIR) + "/MenuText.str");
        for (const char* m : {"Testmissiona", "Testmissionb"})
            core.install(std::string(TEST_MODULE_DIR) + "/" + m + ".so",
                         std::string("MissionControl/") + m + ".so");
        core.install(std::string(TEST_MODULE_DIR) + "/Testnetwork.so", "Testnetwork.so");
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        mmg = core.acquire<MmgInterface>("MMG");
        ASSERT_NE(mmg, nullptr);
        core.dir.write(
            "MissionControl/List.ini",
            "[MissionControl001]\r\nDLLName=Testmissiona\r\n[MissionControl002]\r\nDLLName=Testmissionb\r\n");
        mmg->mmgSetMissionControlDirectory("MissionControl");
        mmg->mmgLoadMissionControlList("List.ini");
        mmg->mmgSetPilotDirectory("Pilots");
        mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
        menuIni = std::make_unique<IniFile>("Menus.ini", 0, 1, kIniReadReserve);
        menuIni->iniSetString("MissionControl", "Quickfight", "Testmissiona");
        menuIni->iniSetString("MissionControl", "Solosortie", "Testmissionb");
        menuIni->iniSetString("MissionControl", "Campaign", "Nocampaign");
        mnu.menuIni = menuIni.get();
        mnu.menuStrings["TXT_MENU_MODE_NOT_READY"] = "Not ready";
        core.dir.write("Pilots/.keep", "");
    }
    void TearDown() override {
        if (screen.mnu != nullptr) screen.ExitMenuCode();
        mmg->mmgUnloadAll();
        core.release("MMG", mmg);
        core.im().imUnregisterInterface("MNU");
        core.im().imUnregisterInterface("REC");
    }
    void start() {
        screen.mmg = mmg;
        screen.InitMenuCode();
    }
    std::string pilotList() const { return core.dir.read("Pilots/Pilots.ini"); }
    int click(int item) {
        mnu.clickedItem = item;
        mnu.setItemPart(item, kItemDestination, &mnu);
        mnu.posted.clear();
        return screen.InputEvent(&kRelease);
    }
    std::string posted() const {
        std::string out;
        for (const MenuMessage& m : mnu.posted)
            out += std::to_string(m.type) + ":" + std::to_string(m.value) + " ";
        return out;
    }

    NullRecorder recorder;
    testkit::RecordingMnu mnu;
    testkit::CoreBringup core;
    MmgInterface* mmg = nullptr;
    std::unique_ptr<IniFile> menuIni;
    FrontpageScreen screen;
};

TEST_F(FrontpageTest, ThePilotListIsRepairedAndOnlyFilesCount) {
    core.dir.write("Pilots/Pilots.ini",
                   "[Pilot001]\r\nDisplayName=Ann Hale\r\nFilename=Pilot001.plt\r\n"
                   "[Pilot002]\r\nDisplayName=Bo Lind\r\nFilename=Gone.plt\r\nPilotID=2\r\n"
                   "[Pilot003]\r\nDisplayName=Cy Moss\r\nFilename=Pilot003.plt\r\nPilotID=5\r\n"
                   "[Pilot004]\r\nDisplayName=Di Ray\r\nFilename=\r\n"
                   "[Pilot005]\r\nDisplayName=Ed Toll\r\nFilename=Pilot005\r\n"
                   "[CurrentPilot]\r\nPilotID=5\r\n");
    for (const char* f : {"Pilot001.plt", "Pilot003.plt", "Pilot005.plt"})
        core.dir.write(std::string("Pilots/") + f, std::string(kPilotProfileSize, '\0'));
    screen.mmg = mmg;
    EXPECT_EQ(screen.repairPilotList(), 3);
    IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
    // Two sections without an id get consecutive ids from the next free one; a whole section whose
    // file is missing stays as it is; a section that names no file and lacks its id is no pilot and
    // is left out, the sections after it numbered on.
    ASSERT_EQ(list.iniCountSections("Pilot%03d"), 4);
    EXPECT_EQ(list.iniGetInt("Pilot001", "PilotID", -1), 6);
    EXPECT_EQ(list.iniGetInt("Pilot002", "PilotID", -1), 2);
    EXPECT_EQ(list.iniGetInt("Pilot003", "PilotID", -1), 5);
    EXPECT_EQ(list.iniGetInt("Pilot004", "PilotID", -1), 7);
    char text[64];
    EXPECT_STREQ(list.iniGetString("Pilot002", "Filename", "", text, sizeof text), "Gone.plt");
    EXPECT_STREQ(list.iniGetString("Pilot004", "Filename", "", text, sizeof text), "Pilot005");
    EXPECT_EQ(list.iniGetInt("CurrentPilot", "PilotID", -1), 5);
    EXPECT_TRUE(core.log.mentions("[Pilot004] Di Ray (no Filename, no PilotID)"));
}

TEST_F(FrontpageTest, AListWithoutPilotsGetsTheDefaultPilot) {
    // The empty Filename names the pilot folder itself, which is no pilot file: the section is no pilot.
    core.dir.write("Pilots/Pilots.ini", "[Pilot001]\r\nDisplayName=Bo Lind\r\nFilename=\r\n");
    screen.mmg = mmg;
    EXPECT_EQ(screen.repairPilotList(), 0);
    IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
    EXPECT_EQ(list.iniCountSections("Pilot%03d"), 1);
    EXPECT_TRUE(core.dir.exists("Pilots/Pilot001.plt"));
    EXPECT_EQ(list.iniGetInt("CurrentPilot", "PilotID", -1), list.iniGetInt("Pilot001", "PilotID", -2));
    EXPECT_TRUE(core.log.contains("Frontpage: no pilot file found; creating the default pilot"));
}

// A list whose pilots' files are all gone (deleted, or left behind on a move) keeps its pilots: no
// default pilot is made beside them. The current one, read, starts a new record in its own file under
// its own section, the player told which file, and its flights are recorded there from then on.
TEST_F(FrontpageTest, APilotWhoseFileIsGoneKeepsItsSectionAndStartsANewRecordInItsFile) {
    core.dir.write("Pilots/Pilots.ini",
                   "[CurrentPilot]\r\nPilotID=3\r\n"
                   "[Pilot001]\r\nDisplayName=Ann Hale\r\nFilename=Pilot001.plt\r\nPilotID=1\r\n"
                   "[Pilot002]\r\nDisplayName=Cy van Moss\r\nFilename=Gone.plt\r\nPilotID=3\r\n");
    core.dir.write("Pilots/Pilot009.plt", std::string(100, '\0'));  // cut short: not listed, but told
    const std::string before = pilotList();
    screen.mmg = mmg;
    EXPECT_EQ(screen.repairPilotList(), 0);
    EXPECT_EQ(pilotList(), before) << "the list stays as it was";
    EXPECT_FALSE(core.dir.exists("Pilots/Pilot003.plt")) << "no default pilot";
    EXPECT_FALSE(core.log.contains("creating the default pilot"));
    EXPECT_TRUE(core.log.mentions("pilot files that could not be read: Pilot009.plt (it is cut short"));
    EXPECT_FALSE(core.log.mentions("a new pilot was made"));
    mnu.calls.clear();

    PilotProfile record{};
    std::strcpy(record.callsign, "stale");
    ASSERT_EQ(pilotLoadCurrent(&record), 1);
    EXPECT_STREQ(record.firstName, "Cy van");
    EXPECT_STREQ(record.lastName, "Moss");
    EXPECT_STREQ(record.callsign, "") << "a new record";
    EXPECT_EQ(record.statistics.flights, 0);
    ASSERT_TRUE(core.dir.exists("Pilots/Gone.plt"));
    EXPECT_FALSE(core.dir.exists("Pilots/Pilot001.plt")) << "only the current pilot's record is read";
    EXPECT_TRUE(
        core.log.mentions("Notice: the pilot file Pilots\\Gone.plt of Cy van Moss is not there: a new "
                          "record was started in it"));
    ASSERT_EQ(mnu.calls.size(), 1u);
    EXPECT_NE(mnu.calls[0].find("The pilot file Gone.plt is not there: a new record was started in it"),
              std::string::npos)
        << mnu.calls[0];

    // A flight recorded: the file holds it, and the list still names the pilot under its section.
    record.statistics.flights = 1;
    ASSERT_EQ(pilotSaveCurrent(&record), 1);
    PilotProfile again{};
    ASSERT_EQ(pilotLoadCurrent(&again), 1);
    EXPECT_EQ(again.statistics.flights, 1);
    IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
    EXPECT_EQ(list.iniCountSections("Pilot%03d"), 2);
    char text[64];
    EXPECT_STREQ(list.iniGetString("Pilot002", "DisplayName", "", text, sizeof text), "Cy van Moss");
    EXPECT_STREQ(list.iniGetString("Pilot002", "Filename", "", text, sizeof text), "Gone.plt");
    EXPECT_EQ(list.iniGetInt("Pilot002", "PilotID", -1), 3);
    EXPECT_EQ(list.iniGetInt("CurrentPilot", "PilotID", -1), 3);
    EXPECT_EQ(mnu.calls.size(), 1u) << "told once";
}

// The file of the test's folder as written that many hours ago.
void writtenHoursAgo(const testkit::TempDir& dir, const std::string& name, int hours) {
    std::filesystem::last_write_time(dir.file(name), std::filesystem::file_time_type::clock::now() -
                                                         std::chrono::hours(hours));
}

// A pilot file of the test's: the names its record holds.
std::string pilotFile(const char* firstName, const char* lastName) {
    PilotProfile pilot{};
    std::strcpy(pilot.firstName, firstName);
    std::strcpy(pilot.lastName, lastName);
    std::string bytes(kPilotProfileSize, '\0');
    pilotProfileEncode(pilot, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

// A list that lost the player's pilots (damaged, or naming none of the pilot files) lists the pilot
// files again, each under the name its record holds, and the player is told; no new pilot is made
// beside them. A damaged list keeps the pilots it still names whose files exist, and its current one.
TEST_F(FrontpageTest, APilotListThatLostItsPilotsIsMadeAgainFromThePilotFiles) {
    const struct {
        const char* name;
        std::string list;
        int found;
        std::vector<std::string> names;  // DisplayName of Pilot001, Pilot002, ...
        std::string current;             // DisplayName of the current pilot
        const char* told;
    } cases[] = {
        {"bytes no text holds",
         std::string("[Pilot001]\r\nDisplayName=Ann Hale\r\nFilename=Pilot001.plt\r\nPilotID=1\r\n"
                     "[CurrentPilot]\r\nPilotID=1\r\n\x01\x02[Pilot0\x03\xff"),
         2,
         {"Ann Hale", "Robin Gunn"},
         "Ann Hale",
         "could not be read (it holds bytes that are no text)"},
        {"cut off in the middle of its first section",
         "[Pilot00",
         2,
         {"Ann Hale", "Robin Gunn"},
         "Ann Hale",
         "could not be read (line 1"},
        {"naming none of the files",
         "[Pilot001]\r\nDisplayName=Ann "
         "Hale\r\nFilename=Gone.plt\r\nPilotID=4\r\n[CurrentPilot]\r\nPilotID=4\r\n",
         2,
         {"Ann Hale", "Ann Hale", "Robin Gunn"},
         "Ann Hale",
         "names none of the pilot files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core.dir.write("Pilots/Pilots.ini", c.list);
        core.dir.write("Pilots/Pilot001.plt", pilotFile("Ann", "Hale"));
        core.dir.write("Pilots/Pilot007.plt", pilotFile("Robin", "Gunn"));
        core.dir.write("Pilots/Pilot009.plt", std::string(100, '\0'));  // cut short: not listed
        // Where the list lost the current id (cut off in its first section), the pilot whose file was
        // written last is current.
        writtenHoursAgo(core.dir, "Pilots/Pilot007.plt", 2);
        mnu.calls.clear();
        core.log.clear();
        screen.mmg = mmg;
        EXPECT_EQ(screen.repairPilotList(), c.found);
        IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
        EXPECT_FALSE(list.readFaults().any());
        ASSERT_EQ(list.iniCountSections("Pilot%03d"), static_cast<int>(c.names.size()));
        std::vector<int32_t> ids;
        for (size_t i = 0; i < c.names.size(); ++i) {
            const std::string section = "Pilot00" + std::to_string(i + 1);
            char name[128];
            list.iniGetString(section.c_str(), "DisplayName", "", name, sizeof name);
            EXPECT_EQ(name, c.names[i]) << section;
            ids.push_back(list.iniGetInt(section.c_str(), "PilotID", -1));
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "ids stay unique";
        char section[32];
        ASSERT_EQ(pilotFindCurrentSection(&list, section, sizeof section), 1);
        char current[128];
        list.iniGetString(section, "DisplayName", "", current, sizeof current);
        EXPECT_EQ(current, c.current);
        char file[64];
        list.iniGetString(c.names.size() == 2 ? "Pilot002" : "Pilot003", "Filename", "", file, sizeof file);
        EXPECT_STREQ(file, "Pilot007.plt");
        EXPECT_FALSE(core.dir.exists("Pilots/Pilot002.plt")) << "no new pilot";
        EXPECT_TRUE(core.log.mentions(c.told));
        EXPECT_TRUE(core.log.mentions("Robin Gunn (Pilot007.plt)"));
        EXPECT_TRUE(core.log.mentions("Pilot009.plt (it is cut short"));
        ASSERT_EQ(mnu.calls.size(), 1u);
        EXPECT_NE(mnu.calls[0].find("Pilots.ini"), std::string::npos) << mnu.calls[0];
        EXPECT_NE(mnu.calls[0].find("made again from the pilot files"), std::string::npos) << mnu.calls[0];
    }
}

// The list as the game writes it after the player made a pilot beside the sample one, cut short at a
// line: the player's pilot is listed whole again from its file, keeps its id and stays current, and
// the player is told (but where only the id was lost, which the repair gives back as before).
TEST_F(FrontpageTest, APilotListCutShortKeepsThePlayersPilotCurrent) {
    const std::string whole =
        "[CurrentPilot]\r\nPilotID=2\r\n\r\n"
        "[Pilot001]\r\nDisplayName=Robin Hale\r\nFilename=Pilot001.plt\r\nPilotID=1\r\n\r\n"
        "[Pilot002]\r\nDisplayName=Cy Moss\r\nFilename=Pilot002.plt\r\nPilotID=2\r\n";
    auto before = [&whole](const std::string& text, size_t skip = 0) {
        return whole.substr(0, whole.find(text, whole.find("[Pilot002]")) + skip);
    };
    const struct {
        const char* name;
        std::string list;
        bool told;
    } cases[] = {
        {"before the player's Filename", before("Filename="), true},
        {"inside its value", before("Filename=", 12), true},
        {"before its PilotID", before("PilotID="), false},
        {"before its DisplayName", before("DisplayName="), true},
        {"before the player's section", before("[Pilot002]"), true},
        {"inside the sample pilot's Filename", whole.substr(0, whole.find("Filename=") + 12), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core.dir.write("Pilots/Pilots.ini", c.list);
        core.dir.write("Pilots/Pilot001.plt", pilotFile("Robin", "Hale"));
        core.dir.write("Pilots/Pilot002.plt", pilotFile("Cy", "Moss"));
        mnu.calls.clear();
        core.log.clear();
        screen.mmg = mmg;
        EXPECT_EQ(screen.repairPilotList(), 2);
        IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
        ASSERT_EQ(list.iniCountSections("Pilot%03d"), 2);
        const char* names[][2] = {{"Robin Hale", "Pilot001.plt"}, {"Cy Moss", "Pilot002.plt"}};
        for (int i = 0; i < 2; ++i) {
            const std::string section = "Pilot00" + std::to_string(i + 1);
            char text[64];
            EXPECT_STREQ(list.iniGetString(section.c_str(), "DisplayName", "", text, sizeof text),
                         names[i][0]);
            EXPECT_STREQ(list.iniGetString(section.c_str(), "Filename", "", text, sizeof text), names[i][1]);
            EXPECT_EQ(list.iniGetInt(section.c_str(), "PilotID", -1), i + 1) << section;
        }
        EXPECT_EQ(list.iniGetInt("CurrentPilot", "PilotID", -1), 2) << "the player's pilot stays current";
        // The record is the player's, and choosing the player's name makes the player's id current.
        PilotProfile record{};
        ASSERT_EQ(pilotLoadCurrent(&record), 1);
        EXPECT_STREQ(record.lastName, "Moss");
        EXPECT_EQ(pilotSectionAtPosition(&list, 2), 2);
        EXPECT_EQ(core.log.mentions("Notice: the pilot list"), c.told);
        EXPECT_EQ(mnu.calls.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_TRUE(core.log.mentions("; the current pilot is Cy Moss"));
        }
    }
}

// The list as the game writes it after the player made a pilot beside the sample one, cut down to its
// [CurrentPilot] line: the pilots are listed again from their files, and the current id being lost,
// the pilot whose file was written last is current (the player's, who flew last; not the first file of
// the folder, the sample pilot's).
TEST_F(FrontpageTest, WhereTheCurrentIdIsLostThePilotWrittenLastIsCurrent) {
    const struct {
        const char* name;
        const char* list;
        const char* older;  // the file written the earlier
        const char* current;
    } cases[] = {
        {"cut after the section's line", "[CurrentPilot]\r\n", "Pilot001.plt", "Cy Moss"},
        {"cut inside the id", "[CurrentPilot]\r\nPilotID=", "Pilot001.plt", "Cy Moss"},
        {"the sample pilot's file written last", "[CurrentPilot]\r\n", "Pilot002.plt", "Robin Hale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core.dir.write("Pilots/Pilots.ini", c.list);
        core.dir.write("Pilots/Pilot001.plt", pilotFile("Robin", "Hale"));
        core.dir.write("Pilots/Pilot002.plt", pilotFile("Cy", "Moss"));
        writtenHoursAgo(core.dir, std::string("Pilots/") + c.older, 2);
        core.log.clear();
        screen.mmg = mmg;
        EXPECT_EQ(screen.repairPilotList(), 2);
        IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
        ASSERT_EQ(list.iniCountSections("Pilot%03d"), 2);
        char section[32];
        ASSERT_EQ(pilotFindCurrentSection(&list, section, sizeof section), 1);
        char current[128];
        list.iniGetString(section, "DisplayName", "", current, sizeof current);
        EXPECT_STREQ(current, c.current);
    }
}

TEST_F(FrontpageTest, OpeningUnloadsANetworkLayerAndLoadsInstantAction) {
    mmg->mmgLoadMissionControl("Testmissionb");
    mmg->mmgSetNetworkLayerName("Testnetwork");
    ASSERT_EQ(mmg->mmgLoadNetworkLayer(), 1);
    start();
    EXPECT_EQ(mmg->mmgIsNetworkLayerLoaded(), 0);
    ASSERT_EQ(mmg->mmgIsMissionControlLoaded(), 1);
    EXPECT_TRUE(core.log.contains("Testmissiona DLL Initialized...")) << "the instant-action module";
    EXPECT_EQ(mnu.countOf("mnuClearMenuHistory"), 1);
    // A pilot folder without a list gets its default pilot.
    EXPECT_TRUE(core.dir.exists("Pilots/Pilot001.plt"));
}

TEST_F(FrontpageTest, ButtonsLoadTheirModuleFirstAndStayWhenItDoesNotLoad) {
    mmg->mmgSetNetworkLayerName("Testnetwork");
    start();
    struct Case {
        int item;
        std::string posted;
        int boxes;  // message boxes shown
    };
    const std::vector<Case> cases = {
        {1, "2:1 ", 0},  // the quick pulldown on top
        {3, "3:3 ", 0},  // single mission: Testmissionb loaded first
        {4, "", 1},      // the campaign module does not load: a box, no switch
        {5, "3:5 ", 0},  // multiplayer: the network layer
        {6, "3:6 ", 0},  // any other item with a destination
        {8, "0:2 ", 0},  // quit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int boxes = mnu.countOf("mnuMessageBox");
        EXPECT_EQ(click(c.item), c.item);
        EXPECT_EQ(posted(), c.posted);
        EXPECT_EQ(mnu.countOf("mnuMessageBox") - boxes, c.boxes);
    }
    EXPECT_TRUE(core.log.contains("Frontpage: the campaign cannot be started; staying on the main menu"));
    // Escape is item 1.
    mnu.posted.clear();
    mnu.clickedItem = -1;
    screen.InputEvent(&kEscape);
    EXPECT_EQ(posted(), "2:1 ");
}

TEST_F(FrontpageTest, InstantActionWithoutItsModuleOrAMissionStays) {
    menuIni->iniSetString("MissionControl", "Quickfight", "");
    start();
    EXPECT_EQ(click(2), 2);
    EXPECT_EQ(posted(), "");
    EXPECT_EQ(mnu.countOf("mnuMessageBox"), 1);
    EXPECT_TRUE(core.log.contains("Frontpage: [MissionControl] Quickfight not given"));
    EXPECT_TRUE(core.log.contains("Frontpage: instant action cannot be started; staying on the main menu"));
}

class PopupTest : public FrontpageTest {};

TEST_F(PopupTest, CreateMakesANewCurrentPilotEvenFromEmptyFieldsAndCancelWritesNothing) {
    core.dir.write("Pilots/Pilots.ini",
                   "[Pilot001]\r\nDisplayName=Ann Hale\r\nFilename=Pilot001.plt\r\nPilotID=1\r\n"
                   "[CurrentPilot]\r\nPilotID=1\r\n");
    RecruitboxScreen popup;
    popup.InitMenuCode();
    EXPECT_NE(std::find(mnu.calls.begin(), mnu.calls.end(), "mnuFocusItem 3"), mnu.calls.end())
        << "the last name takes the typing from the start";
    Field last("Moss"), first("Cy"), callsign("Heron");
    mnu.setItemPart(3, kItemEdit, static_cast<MenuEdit*>(&last));
    mnu.setItemPart(4, kItemEdit, static_cast<MenuEdit*>(&first));
    mnu.setItemPart(5, kItemEdit, static_cast<MenuEdit*>(&callsign));
    const std::string before = pilotList();

    // Keys (Escape too) and a press do nothing; cancel closes without writing.
    mnu.clickedItem = 2;
    EXPECT_EQ(popup.InputEvent(&kEscape), 0);
    const InputMessage press{kControlMouseButton, 0, 0, 1};
    EXPECT_EQ(popup.InputEvent(&press), 0);
    EXPECT_TRUE(mnu.posted.empty());
    EXPECT_EQ(popup.InputEvent(&kRelease), 2);
    EXPECT_EQ(pilotList(), before);
    ASSERT_EQ(mnu.posted.size(), 1u);
    EXPECT_EQ(mnu.posted[0].type, MENU_CLOSE);

    mnu.clickedItem = 1;
    EXPECT_EQ(popup.InputEvent(&kRelease), 1);
    PilotProfile current{};
    ASSERT_EQ(pilotLoadCurrent(&current), 1);
    EXPECT_STREQ(current.callsign, "Heron");
    EXPECT_STREQ(current.lastName, "Moss");
    // Empty fields still make a pilot.
    last.text = first.text = callsign.text = "";
    EXPECT_EQ(popup.InputEvent(&kRelease), 1);
    IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
    EXPECT_EQ(list.iniCountSections("Pilot%03d"), 3);
    EXPECT_EQ(list.iniGetInt("CurrentPilot", "PilotID", -1), list.iniGetInt("Pilot003", "PilotID", -2));
    popup.ExitMenuCode();
}

TEST_F(PopupTest, TheHighScoreBoxShowsTheCallsignAndClosesOnItemOneOrEscape) {
    core.dir.write("Pilots/Pilots.ini", "");
    ASSERT_EQ(pilotCreate("Hale", "Ann", "Kestrel"), 1);
    Field name;
    mnu.setItemPart(2, kItemEdit, static_cast<MenuEdit*>(&name));
    LeaderboardboxScreen box;
    box.InitMenuCode();
    EXPECT_EQ(name.text, "Kestrel");
    mnu.clickedItem = -1;
    mnu.setItemPart(1, kItemDestination, &mnu);
    EXPECT_EQ(box.InputEvent(&kEscape), 1);
    mnu.clickedItem = 2;
    mnu.setItemPart(2, kItemDestination, &mnu);
    EXPECT_EQ(box.InputEvent(&kRelease), 2);
    mnu.clickedItem = 1;
    EXPECT_EQ(box.InputEvent(&kRelease), 1);
    ASSERT_EQ(mnu.posted.size(), 2u);
    EXPECT_EQ(mnu.posted[0].type, MENU_CLOSE);
    EXPECT_EQ(mnu.posted[1].type, MENU_CLOSE);
    box.ExitMenuCode();
}

}  // namespace
