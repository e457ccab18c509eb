// The dogfight screen on the host core: a client's fly waits for the host's launch, the host's year
// rebuilds the aircraft list from the host's list in the cache folder, and the squadron follows the
// paint scheme or the options. The menu system, network layer, mission manager, text manager (every
// text its own name) and aircraft type list are doubles; the lists are the menu system's own LIST items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Meleepage/meleepage_screen.h"
#include "menus/netsetup/aircraft_list_file.h"
#include "missions/core/mission_records.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/list_field.h"
#include "testing/noted_menu_parts.h"
#include "testing/recording_mnu.h"
#include "testing/recording_msn.h"
#include "testing/recording_net.h"
#include "testing/table_txt.h"

namespace {

// A last of 0 stands for no final year: Kite {1940, 0} is still listed in 1975, while Swift {1950,
// 1965} is not.
struct TypeSetup {
    const char* name;
    int16_t first, last;
};

// Prepares a session that is already under way: net holds a complete host block and the cache
// folder holds the aircraft list before start() runs, so InitMenuCode can find both. The flight
// and the options are raw pointers that TearDown releases. SetUp leaves net.host alone, so a test
// that plays the host has to set it before start().
class MeleepageTest : public ::testing::Test {
protected:
    void SetUp() override {
        txt.namesAsTexts = true;
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("TXT", static_cast<TxtInterface*>(&txt), nullptr));
        // Writing a placeholder makes the Cache folder exist before fmgSetCacheFolder names it.
        core.dir.write("Cache/.keep", "");
        moduleGlobals().fmg->fmgSetCacheFolder("Cache");
        options = new IniFile(core.dir.file("Options.ini").c_str(), 1, 1, 8192);
        const TypeSetup setups[3] = {{"Kite", 1940, 0}, {"Swift", 1950, 1965}, {"Tern", 1955, 1980}};
        for (int i = 0; i < 3; ++i) {
            records[i].missionData.serviceStartYear = setups[i].first;
            records[i].missionData.serviceEndYear = setups[i].last;
            testkit::FakeAircraftTypes::Type t;
            t.name = t.fullName = setups[i].name;
            // types keeps pointers into records, so that array is a fixture member and not a local
            // of SetUp.
            t.record = &records[i];
            types.types.push_back(t);
        }
        // The host's aircraft list: the three types.
        std::string bytes(4, '\0');
        // The list opens with a four-byte count, low byte first: 3 followed by three zero bytes,
        // then the three records.
        bytes[0] = 3;
        for (int i = 0; i < 3; ++i) {
            AircraftListRecord r;
            std::strcpy(r.shortName, setups[i].name);
            std::strcpy(r.fullName, setups[i].name);
            r.firstYear = setups[i].first;
            r.lastYear = setups[i].last;
            uint8_t out[kAircraftListRecordSize];
            // The encoder turns each record into kAircraftListRecordSize bytes, so the stored form
            // does not depend on how the struct lies in memory.
            aircraftListEncode(r, out);
            bytes.append(reinterpret_cast<const char*>(out), sizeof out);
        }
        core.dir.write(std::string("Cache/") + kAircraftListFileName, bytes);
        // Ties each list to the item number under which the screen looks it up; the tests then
        // read and select through the same lists.
        for (auto [id, field] : {std::pair<int, testkit::ListField*>{MeleepageScreen::kYearItem, &years},
                                 {MeleepageScreen::kAircraftItem, &aircraft},
                                 {MeleepageScreen::kSquadronItem, &squadrons},
                                 {MeleepageScreen::kTextureSetItem, &paint}})
            mnu.setItemPart(id, kItemList, static_cast<MenuList*>(field->get()));
        flight = aircraftMissionCreate();
        // The mission's list holds this same pointer and the player's index 0 selects it, so the
        // tests can read in flight what the screen stored.
        mission.aircraftMissions.listAppend(flight);
        mission.playerMissionIndex = 0;
        msn.missionData = &mission;
        net.inSession = 1;
        DogfightSessionData block;
        std::strcpy(block.missionMap, "Selkie");
        block.year = 1956;
        block.complete = 1;
        // dogfightWrite gets a bare pointer, so the buffer needs its full size first.
        net.sessionData.resize(kDogfightSessionDataSize);
        dogfightWrite(block, net.sessionData.data());
    }
    void TearDown() override {
        // The list lets go of the flight before the record is destroyed, so the mission never
        // points at a dead record. The cache folder is reset too, because it was set through the
        // module globals and not on a fixture member.
        mission.aircraftMissions.listClear();
        missionRecordDestroy(flight);
        delete options;
        moduleGlobals().fmg->fmgSetCacheFolder("");
        core.im().imUnregisterInterface("TXT");
        core.im().imUnregisterInterface("NET");
        core.im().imUnregisterInterface("MNU");
    }
    // Hands over the doubles before InitMenuCode, which already works with them. msn, options and
    // the aircraft types are not registered with the interface manager, so this is how the screen
    // gets them.
    void start(MeleepageScreen& screen) {
        screen.txt = &txt;
        screen.net = &net;
        screen.msn = &msn;
        screen.options = options;
        screen.aircraftTypes = &types;
        screen.InitMenuCode();
    }
    // Reads the list by selecting one entry after another, which leaves the last entry selected. A
    // test that depends on the selection has to set it again afterwards.
    std::vector<std::string> entries(testkit::ListField& field) {
        std::vector<std::string> out;
        char text[64];
        for (int i = 0; i < (*field).GetCount(); ++i) {
            (*field).SetSelection(i);
            (*field).GetSelectedText(text, sizeof text);
            out.emplace_back(text);
        }
        return out;
    }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingNet net;
    testkit::RecordingMsn msn;
    testkit::TableTxt txt;
    testkit::FakeAircraftTypes types;
    AircraftTypeRecord records[3];
    testkit::ListField years, aircraft, squadrons, paint;
    MissionData mission;
    AircraftMissionRecord* flight = nullptr;
    IniFile* options = nullptr;
};

TEST_F(MeleepageTest, AClientsFlyWaitsForTheHostsLaunchAlone) {
    MeleepageScreen screen;
    start(screen);
    // Map and aircraft are forced valid after start(), leaving the host's launch as the one
    // condition still open; the two updates differ in nothing but gameLaunched.
    screen.mapValid = screen.aircraftValid = 1;
    screen.Update();
    EXPECT_EQ(screen.flyEnabled, 0);
    net.gameLaunched = 1;
    screen.Update();
    EXPECT_EQ(screen.flyEnabled, 1);
    screen.ExitMenuCode();
}

TEST_F(MeleepageTest, TheHostsYearRebuildsTheAircraftListAndIsPublished) {
    net.host = 1;
    MeleepageScreen screen;
    start(screen);
    // The earliest first year among the three types, Kite's 1940, becomes the year list's base.
    EXPECT_EQ(screen.startYear, 1940);
    EXPECT_EQ(entries(aircraft), (std::vector<std::string>{"Kite", "Swift", "Tern"}));
    struct Case {
        int year;
        std::vector<std::string> listed;  // a type without a last year is always listed
    } cases[] = {{1975, {"Kite", "Tern"}}, {1945, {"Kite"}}, {1960, {"Kite", "Swift", "Tern"}}};
    for (const Case& c : cases) {
        // The list index counts from the start year: 1975 is entry 35, 1945 entry 5 and 1960 entry
        // 20. The test calls Notify itself to report the choice.
        SCOPED_TRACE(c.year);
        (*years).SetSelection(c.year - 1940);
        screen.Notify(MeleepageScreen::kYearItem);
        EXPECT_EQ(entries(aircraft), c.listed);
        // Reading the block back from net shows that the new year was published to the session and
        // not just kept in the screen.
        DogfightSessionData held;
        ASSERT_TRUE(dogfightRead(net.sessionData.data(), kDogfightSessionDataSize, &held));
        EXPECT_EQ(held.year, c.year);
    }
    screen.ExitMenuCode();
    // The last case was 1960, so that is the year left in the options after the exit.
    EXPECT_EQ(options->iniGetInt("DogfightHost", "MissionYear", 0), 1960);
}

TEST_F(MeleepageTest, TheSquadronFollowsThePaintSchemeOrFallsBackToNone) {
    // Both choices must be in the options before start(), since the screen takes them up while it
    // initialises.
    options->iniSetString("DogfightPlayer", "Squadron", "No Such Squadron");
    options->iniSetString("DogfightPlayer", "TextureSet", "Desert");
    MeleepageScreen screen;
    start(screen);
    // A squadron of the options that is not listed: the none entry, and no squadron in the flight.
    EXPECT_EQ((*squadrons).GetSelection(), 0);
    EXPECT_EQ(flight->squadron, -1);
    // A paint scheme without a squadron empties the squadron's name.
    std::strcpy(screen.squadronName, "Red Section");
    (*paint).AddString("Plain");
    (*paint).AddString("Striped");
    (*paint).SetSelection(1);
    // The planted squadron name makes the check meaningful: it must be gone after the
    // notification. Entry 1, Striped, is what the flight's textureSet has to show.
    screen.Notify(MeleepageScreen::kTextureSetItem);
    EXPECT_EQ(flight->textureSet, 1);
    EXPECT_STREQ(screen.squadronName, "");
    EXPECT_EQ((*squadrons).GetSelection(), 0);
    EXPECT_EQ(flight->squadron, -1);
    screen.ExitMenuCode();
    char kept[64] = {};
    options->iniGetString("DogfightPlayer", "TextureSet", "", kept, sizeof kept);
    EXPECT_STREQ(kept, "Desert");  // written back as it was read
}

}  // namespace
