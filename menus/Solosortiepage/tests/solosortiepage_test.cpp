// The single-mission screen's pages and accept on the host core: the text manager (the screen's four
// text files and "MenuText.str") and the mission manager (the mission folder) loaded for real; the
// aircraft type list, the terrain list, mission control and the menu manager as doubles. The pages'
// embedded menus hold LIST items of the menu system's own code and noting TEXT parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Shellui/list_item.h"
#include "menus/Solosortiepage/solosortie_pages.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/list_field.h"
#include "testing/noop_services.h"
#include "testing/recording_mnu.h"
#include "testing/terrain_list_double.h"

namespace {

using Strings = std::vector<std::string>;

// Keeps what the page last wrote, so a test can compare it. A null text is noted as "(null)" to
// tell it apart from an empty one.
class NotedText final : public MenuText {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return visible; }
    void SetVisible(int flag) override { visible = flag; }
    void SetText(const char* t) override { text = t != nullptr ? t : "(null)"; }
    std::string text;
    int visible = 1;
};

// A page's embedded menu: lists and texts by item id.
class PageMenu final : public MenuSubMenu {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    // As a real embedded menu does, activating it shows its texts again.
    void SetActive(int flag) override {
        active = flag;
        // Texts a page has hidden become visible again here, so a page that hides its note before
        // activating the menu would fail the check on text 14.
        for (auto& [id, text] : texts) text.visible = flag;
    }
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    int GetMouseOverItem() override { return -1; }
    int GetClickedItem() override { return -1; }
    int GetFocusItem() override { return -1; }
    void SetSelectedItem(int) override {}
    void HandleInput(const InputMessage*) override {}
    // Lists pass the request on to their own item code, which decides by kind; texts answer to
    // kItemText alone. For any other id the result is 0 and out is left untouched, as for an item
    // the menu lacks.
    int GetItemInterface(int id, int kind, void** out) override {
        if (lists.count(id) != 0) return (*lists[id])->GetInterface(kind, out);
        if (texts.count(id) != 0 && kind == kItemText) {
            *out = static_cast<MenuText*>(&texts[id]);
            return 1;
        }
        return 0;
    }
    // The id must be one that SetUp created. For another, the map would add an empty pointer and
    // this line would dereference it.
    ListItem& list(int id) { return *lists[id]->get(); }
    // Copies the entries, so the result can be compared as a whole and stays valid when the list
    // is refilled.
    Strings entries(int id) {
        ListItem& l = list(id);
        return Strings(l.strings.begin(), l.strings.end());
    }
    std::map<int, std::unique_ptr<testkit::ListField>> lists;
    std::map<int, NotedText> texts;
    int active = 0;
};

// Mission control as the screen reaches it: headers by file name, the missions loaded, the block of
// the last creation; the mission data a test hands out, made by onMissionMade when set.
class PageMsn final : public testkit::NoopMsn {
public:
    // Notes the name, then runs the hook within the call, so mission data a test prepares there is
    // ready when the call returns.
    void msnLoadMission(const char* name) override {
        loadedMissions.emplace_back(name != nullptr ? name : "");
        if (onMissionMade) onMissionMade();
    }
    // Looks the name up exactly, including case. A file without an entry in headers returns 0,
    // which is how a test plays a mission file whose header cannot be read.
    int msnReadMissionHeader(const char* name, MissionParams* out) override {
        const auto it = headers.find(name != nullptr ? name : "");
        if (it == headers.end() || out == nullptr) return 0;
        *out = it->second;
        return 1;
    }
    // Keeps the pointer instead of a copy, so a test can check that the screen passed its own
    // request. The count tells a failed generation from one that was not started.
    void msnCreateMission(MissionParams* params) override {
        ++creations;
        createdWith = params;
        if (onMissionMade) onMissionMade();
    }
    // Null until a test sets it, which the screen treats as no mission prepared.
    void msnGetMissionData(void** out) override {
        if (out != nullptr) *out = missionData;
    }
    std::map<std::string, MissionParams> headers;
    std::vector<std::string> loadedMissions;
    MissionParams* createdWith = nullptr;
    int creations = 0;
    std::function<void()> onMissionMade;
    void* missionData = nullptr;
};

const Strings kActivities = {"Random", "Light", "Normal", "Heavy"};

// Sets up one screen with real text and mission managers and doubles for the rest. A test writes
// options, calls InitMenuCode, works the lists, and calls ExitMenuCode to have the choices written
// back.
class SolosortiepageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both modules must be loaded before the managers can be acquired below.
        for (const char* module : {"Sortiebook", "LexiconA"}) {
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
            ASSERT_EQ(core.load(module), 1) << module;
        }
        for (const char* file : {"MenuText.str", kMissionTypeTextFile, kMissionTimeTextFile,
                                 kMissionWeatherTextFile, kActivityTextFile})
            core.install(std::string(GAME_MODULE_DIR) + "/" + file);
        // The doubles are registered under their interface names as well as put into the services,
        // so code that asks the host for them by name reaches the same objects.
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("TER", static_cast<TerInterface*>(&ter), nullptr));
        s.mmg = core.acquire<MmgInterface>("MMG");
        s.txt = core.acquire<TxtInterface>("TXT");
        s.msn = &msn;
        s.ter = &ter;
        s.types = &types;
        for (const char* file :
             {kMissionTypeTextFile, kMissionTimeTextFile, kMissionWeatherTextFile, kActivityTextFile})
            ASSERT_NE(s.txt->txtLoadTextFile(file), 0) << file;
        s.mmg->mmgSetMissionDirectory("Missions");
        // Makes the mission folder exist without a mission file in it, so the load page finds a
        // folder with nothing to list.
        core.dir.write("Missions/.keep", "");

        // type, full name, service and export years, roles (primary, secondary)
        addType("Kite", "Kite", 1960, 1975, 1, 1990, 1u << 4, 1u << 5);
        // Role bits are numbered like the mission types, so this one flies types 0 and 3. Its full
        // name puts it at the top of the aircraft list although it is the second type, which shows
        // up any mix-up of position and type index.
        addType("Gull", "Albatross", 1950, 1990, 0, 0, 1u << 0 | 1u << 3, 0);
        // An end year of 0 without export leaves just 1970. Its roles 6 and 7 are listed in number
        // order, whichever of them is primary.
        addType("Tern", "Tern", 1970, 0, 0, 0, 1u << 7, 1u << 6);
        // The 1 marks a terrain for dogfights only. The first terrain here, Selkie, is not the
        // first in the sorted list, Fjord Coast, so the two kinds of fallback can be told apart.
        ter.terrains = {{"Selkie", "Selkie Island", 0}, {"Arena", "Arena", 1}, {"Fjord", "Fjord Coast", 0}};

        for (int id = 1; id <= 8; ++id) setup.lists[id] = std::make_unique<testkit::ListField>();
        load.lists[2] = std::make_unique<testkit::ListField>();
        // Naming the key is enough to create the text, which starts out visible.
        for (int id : {1, 3, 4, 5, 14}) load.texts[id];
        // Items 6 and 7 are where the screen looks for the load page and the set-up page. The cast
        // matters because the part travels as a void pointer and must have the address of the
        // MenuSubMenu base.
        mnu.setItemPart(6, kItemSubMenu, static_cast<MenuSubMenu*>(&load));
        mnu.setItemPart(7, kItemSubMenu, static_cast<MenuSubMenu*>(&setup));
        // The page turns the part from void* back into a MenuItem*, so it has to be converted to
        // exactly that type before it is handed over.
        MenuItem* acceptItem = accept.get();
        mnu.setItemPart(kAcceptItem, kItemMenuItem, acceptItem);
        options = std::make_unique<IniFile>("Options.ini", 0, 1, kIniReadReserve);
        s.options = options.get();
    }
    // Undoes SetUp backwards: the text files are unloaded while the text manager is still held,
    // then the managers are released and the doubles taken out of the host.
    void TearDown() override {
        for (const char* file :
             {kMissionTypeTextFile, kMissionTimeTextFile, kMissionWeatherTextFile, kActivityTextFile})
            s.txt->txtUnloadTextFile(file);
        core.release("TXT", s.txt);
        core.release("MMG", s.mmg);
        core.im().imUnregisterInterface("TER");
        core.im().imUnregisterInterface("MSN");
        core.im().imUnregisterInterface("MNU");
    }
    // Adds a type to the list double together with the record its years are read from.
    void addType(const char* name, const char* fullName, int16_t first, int16_t last,
                 int16_t exportAvailability, int16_t exportEnd, uint32_t primary, uint32_t secondary) {
        testkit::FakeAircraftTypes::Type t;
        t.name = name;
        t.fullName = fullName;
        t.folder = std::string("Models\\") + name;
        t.cockpit = 1;
        t.primaryRoles = primary;
        t.secondaryRoles = secondary;
        // Each record has its own allocation, so the pointer kept in t.record stays valid when the
        // vector grows with the next type.
        records.push_back(std::make_unique<AircraftTypeRecord>());
        AircraftTypeRecord& r = *records.back();
        strCopy(r.name, name, sizeof r.name);
        r.missionData.serviceStartYear = first;
        r.missionData.serviceEndYear = last;
        r.missionData.exportAvailability = exportAvailability;
        r.missionData.exportEndYear = exportEnd;
        t.record = &r;
        types.types.push_back(t);
    }
    // Options are read when the pages are attached, so these calls belong before InitMenuCode.
    void option(const char* key, const char* value) { options->iniSetString(kSolosortieSection, key, value); }
    void option(const char* key, int value) { options->iniSetInt(kSolosortieSection, key, value); }
    // The default of -99 sets a missing key apart from a stored 0.
    int storedInt(const char* key) { return options->iniGetInt(kSolosortieSection, key, -99); }
    std::string stored(const char* key) {
        char text[260];
        return options->iniGetString(kSolosortieSection, key, "(missing)", text, sizeof text);
    }
    // Starts from the initialised block, so the fields a test does not name hold their usual
    // defaults.
    MissionParams header(const char* type, const char* map, int missionType, int year) {
        MissionParams p{};
        missionParamsInit(&p);
        strCopy(p.aircraftTypeName, type, sizeof p.aircraftTypeName);
        strCopy(p.mapName, map, sizeof p.mapName);
        p.missionType = missionType;
        p.startDate.year = year;
        return p;
    }
    // The selected entry's text of a set-up list.
    std::string chosen(int id) {
        // A selection outside the entries gives "(none)", so a wrong selection fails with a
        // readable text instead of an access past the end.
        ListItem& l = setup.list(id);
        return l.selection >= 0 && l.selection < static_cast<int>(l.strings.size())
                   ? l.strings[static_cast<size_t>(l.selection)]
                   : "(none)";
    }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    PageMsn msn;
    testkit::TerrainListDouble ter;
    testkit::FakeAircraftTypes types;
    std::vector<std::unique_ptr<AircraftTypeRecord>> records;
    SolosortieServices s;
    std::unique_ptr<IniFile> options;
    PageMenu load, setup;
    testkit::ListField accept;  // stands for the accept button: an item that can be disabled
    // The screen and its pages hold references to s, so it must be declared after s, and the
    // services that SetUp fills in later are still seen.
    SolosortiepageClass screen{s};
};

TEST_F(SolosortiepageTest, TheSetupPageListsTheStoredChoices) {
    // Each row gives the stored options first and then what the lists must show: the type, both
    // ends of the year list, the selected year and the selected mission type.
    struct Case {
        const char* what;
        const char* type;
        int year;
        int startYear;
        const char* missionType;
        std::string shownType, firstYear, lastYear, shownYear, shownMission;
    } cases[] = {
        {"export years lengthen the list; StartYear shortens it", "Kite", 1970, 1965, "CAS", "Kite", "1965",
         "1990", "1970", "Close Air Support"},
        {"year 0: the first", "kite", 0, 0, "STRIKE", "Kite", "1960", "1990", "1960", "Strike"},
        {"a year beyond the last: the last", "Kite", 2050, 0, "strike", "Kite", "1960", "1990", "1990",
         "Strike"},
        {"unknown type: the first of the type list", "Nope", 1980, 0, "SEAD", "Kite", "1960", "1990", "1980",
         "Strike"},
        {"no end year: the start year alone", "Tern", 1999, 0, "INTERDICTION", "Tern", "1970", "1970", "1970",
         "Armed Reconnaissance"},
        {"StartYear after the end: that year alone", "Gull", 0, 2001, "ESCORT", "Albatross", "2001", "2001",
         "2001", "Escort"},
    };
    // All rows share one screen and one option file, and ExitMenuCode writes the shown choices
    // back. So each row sets every option it depends on, or it would inherit the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        option("AircraftType", c.type);
        option("MissionYear", c.year);
        option("StartYear", c.startYear);
        option("MissionType", c.missionType);
        screen.InitMenuCode();
        EXPECT_EQ(chosen(2), c.shownType);
        const Strings years = setup.entries(1);
        ASSERT_FALSE(years.empty());
        EXPECT_EQ(years.front(), c.firstYear);
        EXPECT_EQ(years.back(), c.lastYear);
        // Checks the clamping: 1999 for the Tern lies past its single year and shows 1970, while
        // 1980 for the Kite lies inside 1960 to 1990 and is kept.
        EXPECT_EQ(chosen(1), c.shownYear);
        EXPECT_EQ(chosen(3), c.shownMission);
        screen.ExitMenuCode();
    }

    // Only the offered mission types the type flies, in type order.
    option("AircraftType", "Kite");
    screen.InitMenuCode();
    EXPECT_EQ(setup.entries(3), (Strings{"Strike", "Close Air Support"}));
    EXPECT_EQ(setup.entries(4), (Strings{"Fjord Coast", "Selkie Island"})) << "no dogfight-only theatre";
    // These sizes are the counts given in the set-up page's table of choice lists, and must equal
    // the number of keywords too.
    EXPECT_EQ(setup.entries(5).size(), 8u);
    EXPECT_EQ(setup.entries(6).size(), 6u);
    EXPECT_EQ(setup.entries(7), kActivities);
    EXPECT_EQ(setup.entries(8), kActivities);
    screen.ExitMenuCode();
}

TEST_F(SolosortiepageTest, UnknownStoredNamesAndKeywordsFallBack) {
    // An empty name counts as unknown, so the first type of the type list is taken, not the first
    // entry of the sorted list.
    option("AircraftType", "");
    option("MissionMap", "Arena");  // dogfight-only: not offered
    // A word that no table holds must read as 0, RANDOM, while "overcast" below must be found
    // despite its case.
    option("MissionTime", "TEATIME");
    option("MissionWeather", "overcast");
    option("AirActivity", "HEAVY");
    option("AirDefenseActivity", "");
    screen.InitMenuCode();
    EXPECT_EQ(chosen(2), "Kite");
    // Arena is a known terrain, so its name is kept, but it has no entry to select; the first
    // entry of the list is taken.
    EXPECT_EQ(chosen(4), "Fjord Coast") << "the first entry";
    EXPECT_EQ(setup.list(5).selection, 0);
    EXPECT_EQ(setup.list(6).selection, 4);
    EXPECT_EQ(setup.list(7).selection, 3);
    EXPECT_EQ(setup.list(8).selection, 0);
    screen.ExitMenuCode();
    // Closing stores what the lists showed, so the fallbacks replace the unusable names in the
    // options.
    EXPECT_EQ(stored("AircraftType"), "Kite");
    EXPECT_EQ(stored("MissionMap"), "Fjord");

    // This name is unknown to the terrain list, so it is replaced before the selection. The result
    // is the first mission terrain, which is the second entry, not the first.
    option("MissionMap", "nowhere");
    screen.InitMenuCode();
    EXPECT_EQ(chosen(4), "Selkie Island") << "the first terrain of the list";
    screen.ExitMenuCode();
}

// Choosing another aircraft must rebuild the lists that depend on it and keep the old year and
// mission type where the new type allows them.
TEST_F(SolosortiepageTest, AnotherTypeRebuildsMissionTypesAndYears) {
    option("AircraftType", "Kite");
    option("MissionType", "CAS");
    option("MissionYear", 1962);
    screen.InitMenuCode();
    ASSERT_EQ(chosen(3), "Close Air Support");
    // The Gull flies sweeps and escorts only.
    setup.list(2).SetSelection(0);  // Albatross
    // Page 1 is the set-up page; without this the notification could go to the load page.
    screen.current = 1;
    // Selecting in the list does not tell the page by itself here, so the test sends the
    // notification the menu would send.
    screen.Notify(kNotifySelectionChanged);
    EXPECT_EQ(setup.entries(3), (Strings{"Fighter Sweep", "Escort"}));
    // The Gull does not fly close air support, so the old mission type has no entry and the first
    // one is selected.
    EXPECT_EQ(chosen(3), "Fighter Sweep");
    EXPECT_EQ(setup.entries(1).front(), "1950");
    // 1962 was entry 2 for the Kite and is entry 12 for the Gull, so this fails if the position is
    // carried over instead of the year.
    EXPECT_EQ(chosen(1), "1962") << "the year is kept inside the new range";
    EXPECT_STREQ(screen.setup.request.params.aircraftTypeName, "Gull");
    screen.ExitMenuCode();
}

TEST_F(SolosortiepageTest, EveryChoiceIsStoredAsAKeywordAndAcceptCreatesTheMission) {
    option("AircraftType", "Tern");
    option("MissionMap", "SELKIE");
    screen.InitMenuCode();
    // The Tern's entries stand for mission types 6 and 7, so position 1 must reach the request as
    // 7.
    setup.list(3).SetSelection(1);  // the Tern's second mission type, ARMED_RECON
    setup.list(5).SetSelection(0);
    setup.list(6).SetSelection(5);
    setup.list(7).SetSelection(2);
    setup.list(8).SetSelection(1);
    screen.current = 1;

    // Accept: the request with every choice; the mission has the player's flight, so on to item 5's
    // menu over the type's picture.
    MissionData data;
    // Its address merely gives the list an element; one entry is enough for the player's mission
    // index to count as present.
    int flight = 0;
    // The flight is added during the creation, so the screen can find the mission ready only if
    // accept really started one.
    msn.onMissionMade = [&] {
        data.aircraftMissions.listAppend(&flight);
        // The name is looked up in the type list to find the picture for the shared background.
        strCopy(data.header.aircraftTypeName, "Tern", sizeof data.header.aircraftTypeName);
    };
    msn.missionData = &data;
    mnu.clickedItem = kAcceptItem;
    int destination = 0;
    // The screen asks for the clicked item that has a destination, so the button needs this part
    // for the click to count.
    mnu.setItemPart(kAcceptItem, kItemDestination, &destination);
    const InputMessage release{kControlMouseButton, 0, 0, 0};
    EXPECT_EQ(screen.InputEvent(&release), kAcceptItem);
    // Compares addresses: the page must hand over its own parameter block, not a copy.
    ASSERT_EQ(msn.createdWith, &screen.setup.request.params);
    const MissionSetupRequest& r = screen.setup.request;
    EXPECT_STREQ(r.params.aircraftTypeName, "Tern");
    EXPECT_STREQ(r.params.mapName, "Selkie");
    EXPECT_EQ(r.params.missionType, 7);
    // No MissionYear was stored, so it read as 0 and the first year of the list was selected.
    EXPECT_EQ(r.params.startDate.year, 1970);
    EXPECT_EQ(r.choices.missionTime, 0);
    EXPECT_EQ(r.choices.missionWeather, 5);
    EXPECT_EQ(r.choices.airActivity, 2);
    EXPECT_EQ(r.choices.airDefenseActivity, 1);
    ASSERT_EQ(mnu.posted.size(), 1u);
    EXPECT_EQ(mnu.posted[0].type, MENU_SWITCH);
    EXPECT_EQ(mnu.posted[0].value, kAcceptItem);
    EXPECT_EQ(mnu.countOf("mnuSetSharedBackground"), 1);

    // The choices reach the options only when the page is detached, so the stored values are
    // checked after this call.
    screen.ExitMenuCode();
    const std::pair<const char*, const char*> keys[] = {
        {"AircraftType", "Tern"},        {"MissionMap", "Selkie"},        {"MissionType", "INTERDICTION"},
        {"MissionTime", "RANDOM"},       {"MissionWeather", "INCREMENT"}, {"AirActivity", "NORMAL"},
        {"AirDefenseActivity", "LIGHT"},
    };
    for (const auto& [key, value] : keys) EXPECT_EQ(stored(key), value) << key;
    EXPECT_EQ(storedInt("LoadMission"), 1);
    EXPECT_EQ(storedInt("MissionYear"), 1970);
    EXPECT_EQ(storedInt("StartYear"), 0) << "added with its default";
    EXPECT_EQ(storedInt("EndYear"), 0);
    EXPECT_EQ(stored("LoadMissionFilename"), "(missing)") << "no files were listed";
    // The list holds the address of a local variable and is emptied before data goes out of scope.
    data.aircraftMissions.listClear();
}

// Accept must keep the player on the screen, with a message, when the generation yields no flight.
TEST_F(SolosortiepageTest, AMissionWithoutThePlayersFlightStaysWithABox) {
    screen.InitMenuCode();
    screen.current = 1;
    // With no flights the count is 0, which is not above any index, so the mission is not ready.
    MissionData data;  // no flights: the generation made nothing
    msn.missionData = &data;
    mnu.clickedItem = kAcceptItem;
    int destination = 0;
    mnu.setItemPart(kAcceptItem, kItemDestination, &destination);
    const InputMessage release{kControlMouseButton, 0, 0, 0};
    screen.InputEvent(&release);
    // The generation was tried once; it is its result, not a skipped call, that keeps the screen
    // open.
    EXPECT_EQ(msn.creations, 1);
    EXPECT_TRUE(mnu.posted.empty()) << "the screen stays";
    EXPECT_EQ(mnu.countOf("mnuMessageBox"), 1);
    // The message box must be the last call made, and its recorded text must contain the box kind,
    // 2.
    EXPECT_NE(mnu.calls.back().find(" 2"), std::string::npos) << mnu.calls.back();
    EXPECT_TRUE(
        core.log.contains("Solosortiepage: the mission could not be prepared (no player flight); staying"));
    screen.ExitMenuCode();
}

// Opens the same screen twice, first with an empty folder and then with files, so the second round
// also shows that the list and the accept button recover from the disabled state.
TEST_F(SolosortiepageTest, TheLoadPageListsInstalledMissionsAndLoadsTheChosenOne) {
    // Without files: text 30 in a disabled list, accept disabled.
    screen.InitMenuCode();
    EXPECT_EQ(load.entries(2), (Strings{"No missions found"}));
    EXPECT_EQ(load.list(2).IsEnabled(), 0);
    EXPECT_EQ(accept->IsEnabled(), 0);
    screen.ExitMenuCode();

    for (const char* name : {"Alpha.MSN", "Bravo.MSN", "Charlie.MSN", "Delta.MSN"})
        core.dir.write(std::string("Missions/") + name, "");
    // Has a different extension, so it must not appear among the missions.
    core.dir.write("Missions/Notes.txt", "");
    msn.headers["Alpha.MSN"] = header("Kite", "Selkie", 4, 1968);
    msn.headers["Bravo.MSN"] = header("Zeppelin", "Selkie", 4, 1968);  // unknown type: not listed
    msn.headers["Charlie.MSN"] = header("Gull", "Atlantis", 0, 1955);  // unknown theatre
    // The names are in lower case on purpose: type and theatre must still be recognised and shown
    // with their full names.
    msn.headers["Delta.MSN"] = header("gull", "fjord", 3, 1955);
    option("LoadMissionFilename", "delta.msn");
    screen.InitMenuCode();
    EXPECT_EQ(load.entries(2), (Strings{"Alpha.MSN", "Delta.MSN"}));
    // Delta is the fourth file but the second entry, because two are left out; the stored name is
    // matched without regard to case.
    EXPECT_EQ(load.list(2).selection, 1);
    EXPECT_EQ(load.texts[1].text, "1955");
    EXPECT_EQ(load.texts[3].text, "Albatross");
    EXPECT_EQ(load.texts[4].text, "Escort");
    EXPECT_EQ(load.texts[5].text, "Fjord Coast");
    // Activating the menu shows its texts again, so the page has to hide this one afterwards.
    EXPECT_EQ(load.texts[14].visible, 0);
    EXPECT_EQ(accept->IsEnabled(), 1);

    // Selecting is followed by the notification, after which the header texts must belong to the
    // other mission.
    load.list(2).SetSelection(0);
    screen.Notify(kNotifySelectionChanged);
    EXPECT_EQ(load.texts[3].text, "Kite");
    screen.Notify(kNotifyAccept);
    // Accept on this page loads the selected file by name and generates nothing.
    EXPECT_EQ(msn.loadedMissions, (Strings{"Alpha.MSN"}));
    screen.ExitMenuCode();
    EXPECT_EQ(stored("LoadMissionFilename"), "Alpha.MSN");
    EXPECT_EQ(storedInt("LoadMission"), 0);
}

// A mission file that cannot be flown here is left out of the list, and the player is told which file
// and why (a notice and the box): one that cannot be read as a mission, and one whose aircraft type or
// theatre is not installed.
TEST_F(SolosortiepageTest, AMissionFileThatCannotBeFlownIsLeftOutAndNamed) {
    // Each row is one bad file and what must be said about it: why is looked for in the log, box
    // in the message box. A null box means that just the file's name is checked there.
    const struct {
        const char* name;
        std::string files[2];  // the file's name and text
        bool header;           // mission control reads its header (type, theatre)
        const char* type;
        const char* map;
        const char* why;
        const char* box;
    } cases[] = {
        {"bytes no text holds",
         {"Echo.MSN", std::string("\x01\x02\x03[Mission", 10)},
         false,
         "",
         "",
         "Echo.MSN (it holds bytes that are no text)",
         "The mission file Echo.MSN (it holds bytes that are no text) is not listed"},
        {"no header",
         {"Golf.MSN", "[Aircraft001]\r\nAircraftType=Kite\r\n"},
         false,
         "",
         "",
         "Golf.MSN (it has no [MissionHeader])",
         "The mission file Golf.MSN (it has no [MissionHeader]) is not listed"},
        {"a header without a theatre",
         {"Hotel.MSN", "[MissionHeader]\r\nAircraftType=Kite\r\n"},
         true,
         "Kite",
         "",
         "Hotel.MSN (its [MissionHeader] names no MissionMap)",
         nullptr},
        {"an aircraft type that is not installed",
         {"Bravo.MSN", ""},
         true,
         "Zeppelin",
         "Selkie",
         "Bravo.MSN (its aircraft type Zeppelin is not installed)",
         "The mission file Bravo.MSN (its aircraft type Zeppelin is not installed) is not listed"},
        {"a theatre that is not installed",
         {"Charlie.MSN", ""},
         true,
         "Gull",
         "Atlantis",
         "Charlie.MSN (its theatre Atlantis is not installed)",
         "The mission file Charlie.MSN (its theatre Atlantis is not installed) is not listed"},
        {"neither installed",
         {"India.MSN", ""},
         true,
         "Zeppelin",
         "Atlantis",
         "India.MSN (its aircraft type Zeppelin and its theatre Atlantis are not installed)",
         nullptr},
    };
    // One good mission stays in the folder throughout, so each round also proves that a bad file
    // does not take the good one out of the list.
    core.dir.write("Missions/Alpha.MSN", "");
    msn.headers["Alpha.MSN"] = header("Kite", "Selkie", 4, 1968);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core.dir.write("Missions/" + c.files[0], c.files[1]);
        // Without this entry mission control reports that it cannot read the header, which is the
        // case of the first two rows.
        if (c.header) msn.headers[c.files[0]] = header(c.type, c.map, 4, 1968);
        // Drops the calls of the round before, so the boxes counted below belong to this opening.
        mnu.calls.clear();
        screen.InitMenuCode();
        EXPECT_EQ(load.entries(2), (Strings{"Alpha.MSN"}));
        EXPECT_TRUE(core.log.mentions(c.why)) << c.why;
        EXPECT_TRUE(
            core.log.mentions("Notice: the single-mission list leaves out mission files of Missions"));
        size_t boxes = 0;
        // Calls are recorded as text beginning with the function's name, so a match at position 0
        // picks out the message boxes.
        for (const std::string& call : mnu.calls)
            if (call.rfind("mnuMessageBox", 0) == 0) {
                ++boxes;
                if (c.box != nullptr) {
                    EXPECT_NE(call.find(c.box), std::string::npos) << call;
                }
                EXPECT_NE(call.find(c.files[0]), std::string::npos) << call;
            }
        // One bad file must bring up exactly one box, neither none nor a repeat.
        EXPECT_EQ(boxes, 1u);
        screen.ExitMenuCode();
        // The file and its header go together, so the next row finds just the good mission and its
        // own bad file.
        std::filesystem::remove(core.dir.file("Missions/" + c.files[0]));
        msn.headers.erase(c.files[0]);
    }
}

}  // namespace
