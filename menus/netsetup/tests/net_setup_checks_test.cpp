// The multiplayer set-up checks on the host core's file manager (its cache folder "Cache") with the
// network layer as the recording double (the host's files and game state a test sets), the object
// manager double handing out the aircraft, missile and gun type lists, and the terrain list double.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Shellui/list_item.h"
#include "menus/netsetup/aircraft_list_file.h"
#include "menus/netsetup/net_setup_checks.h"
#include "missions/netplay/mp_object_types.h"
#include "missions/selection/selection_lists.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/fmg.h"
#include "support/list.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/list_field.h"
#include "testing/recording_net.h"
#include "testing/terrain_list_double.h"
#include "testing/weapon_lists_double.h"

namespace {

using Strings = std::vector<std::string>;

// Builds the bytes of a list file: the count in four little-endian bytes, then 204 bytes for each
// record. The count is a parameter of its own and not records.size(), so a test can state one that
// disagrees with the records: 2 with a single record gives 4 + 204 = 208 bytes.
std::string listBytes(int32_t count, const std::vector<AircraftListRecord>& records) {
    std::string bytes(4, '\0');
    // The count is made unsigned before it is shifted, so -1 comes out as four bytes FF and reads
    // back as a negative count.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(count) >> (8 * i));
    for (const AircraftListRecord& r : records) {
        uint8_t b[kAircraftListRecordSize];
        aircraftListEncode(r, b);
        bytes.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    return bytes;
}

// A record as the host would store it. The roles are a bit set, and a last year of 0 means service
// without an end.
AircraftListRecord record(const char* name, const char* fullName, int32_t first, int32_t last,
                          int32_t roles) {
    AircraftListRecord r;
    strCopy(r.shortName, name, sizeof r.shortName);
    strCopy(r.fullName, fullName, sizeof r.fullName);
    r.firstYear = first;
    r.lastYear = last;
    r.roles = roles;
    return r;
}

// Puts doubles for the object manager, the network and the terrain list behind the interface names
// the code under test looks up, and installs three aircraft types: Swift is index 0, Tern 1 and
// Kite 2. The expected reload lines and picker values below are these indexes, so the order of the
// addType calls matters.
class NetSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The numbers 4, 5 and 6 tie each type name to its entry in typeLists below; the two
        // tables must agree.
        obj.types = {{"Planemodel", 4}, {"Rocketmodel", 5}, {"Roundmodel", 6}};
        obj.typeLists = {{4, static_cast<ObjectTypeList*>(&types)},
                         {5, static_cast<WeaponTypeList*>(&missiles)},
                         {6, static_cast<GunTypeList*>(&guns)}};
        // A failed assertion here ends SetUp and gtest then skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(core.im().imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("TER", static_cast<TerInterface*>(&ter), nullptr));
        // A file is written under Cache before the file manager is pointed at that folder, so that
        // lists can be written there.
        core.dir.write("Cache/.keep", "");
        moduleGlobals().fmg->fmgSetCacheFolder("Cache");
        // The Swift's export years without an export availability make no second period.
        addType("Swift", "Swift Mk 2", 1950, 1965, 1940, 1990, 0, 1u << 1);
        // The one type with an export availability: its periods 1955 to 1970 and 1960 to 1980 join
        // into 1955 to 1980.
        addType("Tern", "Tern", 1955, 1970, 1960, 1980, 1, 1u << 4);
        // An end year of 0 leaves the service open. The role bits 1 and 4 make 2 + 16 = 18, which
        // is the 0x12 expected from the written list.
        addType("Kite", "Kite", 1940, 0, 0, 0, 0, 1u << 1 | 1u << 4);
    }
    void TearDown() override {
        // The type-file test turns the cache on; it is turned off here whatever the test did.
        moduleGlobals().fmg->fmgEnableCache(0);
        // The interfaces point at members of this fixture, so they are withdrawn before those
        // members are destroyed.
        for (const char* code : {"TER", "NET", "OBJ"}) core.im().imUnregisterInterface(code);
    }
    // Adds one installed type with its record. The folder and data file name together give the
    // path the type-file test expects: for Tern, Models\Tern plus Tern.dat. All types share the
    // loadout file name, each in its own folder.
    void addType(const char* name, const char* fullName, int16_t first, int16_t last, int16_t exportFirst,
                 int16_t exportLast, int16_t exportAvailability, uint32_t roles) {
        // Each record is allocated on its own, so the pointer stored in the type stays valid when
        // the vector grows.
        records.push_back(std::make_unique<AircraftTypeRecord>());
        AircraftTypeRecord& r = *records.back();
        r.missionData.serviceStartYear = first;
        r.missionData.serviceEndYear = last;
        r.missionData.exportStartYear = exportFirst;
        r.missionData.exportEndYear = exportLast;
        r.missionData.exportAvailability = exportAvailability;
        strCopy(r.folder, (std::string("Models\\") + name).c_str(), sizeof r.folder);
        strCopy(r.dataFile, (std::string(name) + ".dat").c_str(), sizeof r.dataFile);
        strCopy(r.loadoutFile, "Loadout.ini", sizeof r.loadoutFile);
        testkit::FakeAircraftTypes::Type t;
        t.name = name;
        t.fullName = fullName;
        t.primaryRoles = roles;
        t.record = &r;
        types.types.push_back(t);
    }
    void writeList(const std::string& bytes) { core.dir.write("Cache/AircraftList.dat", bytes); }
    // Compares the whole recorded line, arguments included: "netSendGameState 1" does not match a
    // call with another argument.
    bool sent(const std::string& call) const {
        for (const std::string& c : net.calls)
            if (c == call) return true;
        return false;
    }

    testkit::FakeObj obj;
    testkit::FakeAircraftTypes types;
    testkit::FakeWeaponTypes missiles;
    testkit::FakeGunTypes guns;
    testkit::RecordingNet net;
    testkit::TerrainListDouble ter;
    // Owns the records that the entries of types point to.
    std::vector<std::unique_ptr<AircraftTypeRecord>> records;
    // Declared last, so it is destroyed first, while the doubles above still exist.
    testkit::CoreBringup core;
};

// Checks the record's layout of 204 bytes: names of 64 and 128 bytes, which put the first year at
// offset 192, then three numbers of four bytes.
TEST(AircraftListRecord, NamesEndWithinTheirFieldsAndNumbersReadBack) {
    uint8_t bytes[kAircraftListRecordSize];
    // No byte is a terminator, so decoding has to end the names itself, after 63 and 127
    // characters.
    std::memset(bytes, 'A', sizeof bytes);
    AircraftListRecord r;
    aircraftListDecode(bytes, &r);
    EXPECT_EQ(std::string(r.shortName), std::string(63, 'A'));
    EXPECT_EQ(std::string(r.fullName), std::string(127, 'A'));
    // The buffer still holds the letters from above, so the short names read back correctly only
    // if encoding also ends them. The roles of -7 show that the sign survives.
    aircraftListEncode(record("Swift", "Swift Mk 2", 1950, 0, -7), bytes);
    EXPECT_EQ(bytes[192], 0x9E);  // 1950 little-endian at offset 192 of the record
    EXPECT_EQ(bytes[193], 0x07);
    aircraftListDecode(bytes, &r);
    EXPECT_STREQ(r.shortName, "Swift");
    EXPECT_STREQ(r.fullName, "Swift Mk 2");
    EXPECT_EQ(r.firstYear, 1950);
    EXPECT_EQ(r.lastYear, 0);
    EXPECT_EQ(r.roles, -7);
}

TEST_F(NetSetupTest, TheHostWritesItsTypesInOrderWithBothServicePeriodsAndSendsTheGameState) {
    // The argument 1 takes the host's side; the client tests pass 0.
    ASSERT_EQ(aircraftListExchange(1), 1);
    EXPECT_TRUE(sent("netSendGameState 1"));
    // The double notes the type index and the file. Here -1 and "-" stand where the type-file test
    // expects index 1 and Tern's path, so this is one reload not tied to a single type.
    EXPECT_EQ(types.reloads, Strings{"-1 -"});  // the local files again
    EXPECT_EQ(missiles.reloads, 1);
    AircraftListContents list;
    ASSERT_TRUE(aircraftListRead(&list));
    ASSERT_EQ(list.statedCount, 3);
    // Checked as an assertion, because the lines below index the records.
    ASSERT_EQ(list.records.size(), 3u);
    EXPECT_STREQ(list.records[0].shortName, "Swift");
    EXPECT_STREQ(list.records[0].fullName, "Swift Mk 2");
    EXPECT_EQ(list.records[0].roles, 2);
    EXPECT_EQ(list.records[0].firstYear, 1950) << "export years without an export availability";
    EXPECT_EQ(list.records[0].lastYear, 1965);
    EXPECT_STREQ(list.records[1].shortName, "Tern");
    EXPECT_EQ(list.records[1].firstYear, 1955);  // the smaller first year of the two periods
    EXPECT_EQ(list.records[1].lastYear, 1980);   // the larger last year
    EXPECT_EQ(list.records[2].lastYear, 0);
    EXPECT_EQ(list.records[2].roles, 0x12);
    // Four bytes of count and three records: 4 + 612 = 616 bytes, with nothing after them.
    EXPECT_EQ(core.dir.read("Cache/AircraftList.dat").size(), 4u + 3u * 204u);
    // The set-up screens' years count the same second periods.
    int32_t first = 0, last = 0;
    // The span starts with Kite's 1940 and ends with Tern's export year 1980. Swift's export end
    // of 1990 would show up in the last year if a period without an availability were counted, and
    // Kite's open end of 0 does not lower it.
    serviceYearSpan(&types, 0, 0, &first, &last);
    EXPECT_EQ(first, 1940);
    EXPECT_EQ(last, 1980);
}

TEST_F(NetSetupTest, AHostWhoseListCannotBeWrittenStillSendsTheGameState) {
    // Nothing was created under this name, so writing the list fails. The exchange must still
    // return 1, since clients wait for the game state and give up without it.
    moduleGlobals().fmg->fmgSetCacheFolder("NoSuchFolder");
    EXPECT_EQ(aircraftListExchange(1), 1);
    EXPECT_TRUE(sent("netSendGameState 1"));
}

// Follows the client's side: ask until the state arrives, fetch the host's files into the cache
// folder, then reload the lists whose files came from the host.
TEST_F(NetSetupTest, TheClientWaitsForTheGameStateFetchesTheHostsFilesAndReloads) {
    // The double gives the state at the third ask, so exactly three asks are expected well within
    // the wait of 5000.
    net.gameStateAfterAsks = 3;
    net.hostFiles["Planemodel.ini"] = "host aircraft data";
    // The host's list names only Kite, which is installed here, so the check at the end of the
    // test passes.
    net.hostFiles["Cache\\AircraftList.dat"] = listBytes(1, {record("Kite", "Kite", 1940, 0, 2)});
    net.sameFiles = {"Weapons.dat"};  // the same here: nothing to reload
    ASSERT_EQ(aircraftListExchange(0, 5000), 1);
    EXPECT_EQ(net.gameStateAsks, 3);
    // The aircraft data was fetched, so the aircraft types are reloaded once; the missiles and
    // guns keep what they have.
    EXPECT_EQ(types.reloads, Strings{"-1 -"});
    EXPECT_EQ(missiles.reloads, 0);
    EXPECT_EQ(guns.reloads, 0);
    // The host's copy lands in the cache folder, which is where the client reads it.
    EXPECT_EQ(core.dir.read("Cache/Planemodel.ini"), "host aircraft data");
    EXPECT_EQ(aircraftListCheck(&types), 1);
}

// The double is left without a game state to give. The client asks more than once, returns 0 when
// the wait of 300 is over, and neither fetches the list nor reloads a type.
TEST_F(NetSetupTest, AHostThatNeverSendsTheGameStateFailsTheClientAfterTheWait) {
    EXPECT_EQ(aircraftListExchange(0, 300), 0);
    EXPECT_GT(net.gameStateAsks, 1);
    EXPECT_FALSE(sent("netSyncFileFromHost Cache\\AircraftList.dat"));
    EXPECT_TRUE(types.reloads.empty());
}

// The stated count must be covered by the records held and must not exceed the number of types
// installed here, and every short name must be installed. An empty list passes, while a missing
// file or one shorter than the count fails.
TEST_F(NetSetupTest, TheCheckPassesOnlyForAWholeListOfTypesInstalledHere) {
    // Lower case on purpose, and with another full name than the installed "Swift Mk 2": the match
    // is by short name, without regard to case.
    const AircraftListRecord swift = record("swift", "Swift", 1950, 1965, 2);
    const AircraftListRecord kite = record("Kite", "Kite", 1940, 0, 2);
    const AircraftListRecord gannet = record("Gannet", "Gannet", 1950, 0, 2);
    // Three types are installed, so the case with four records fails on the count alone, although
    // each of its names is known. Its neighbour states 2 but holds one record.
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    } cases[] = {
        {"every type here", listBytes(2, {swift, kite}), 1},
        {"no records", listBytes(0, {}), 1},
        {"a type not here", listBytes(2, {swift, gannet}), 0},
        {"more records than types here", listBytes(4, {swift, kite, swift, kite}), 0},
        {"a count beyond the records held", listBytes(2, {swift}), 0},
        {"a negative count", listBytes(-1, {}), 0},
        {"no count", std::string(2, '\0'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.bytes);
        EXPECT_EQ(aircraftListCheck(&types), c.expected);
    }
    // With the file gone there is no count to read, and the check answers 0.
    std::remove(core.dir.file("Cache/AircraftList.dat").c_str());
    EXPECT_EQ(aircraftListCheck(&types), 0);
}

// An installed type is listed by the host's full name, so Swift appears as "Albatross", while a
// missing one is listed by its short name between stars. The value beside each text is the local
// type index, or -1 for a missing type, and keeps its place when the texts are ordered.
TEST_F(NetSetupTest, ThePickerListsTheHostsTypesByYearAndRoleWithMissingTypesStarred) {
    writeList(listBytes(4, {record("Tern", "Tern", 1955, 1980, 1 << 4), record("Kite", "Kite", 1940, 0, 2),
                            record("Gannet", "Gannet", 1950, 1960, 2),
                            record("Swift", "Albatross", 1950, 1965, 2)}));
    testkit::ListField field;
    ListItem& item = *field;
    List values;
    // A year or role of -1 does not filter; otherwise the role is a bit number, so role 1 tests
    // the value 2. The year 1975 drops Gannet (to 1960) and Swift (to 1965). Role 4 leaves out
    // Kite although the local Kite has that bit, because the roles come from the host's record,
    // which holds only 2.
    struct Case {
        int32_t year;
        int32_t role;
        Strings texts;
        std::vector<int32_t> values;
    } cases[] = {
        {-1, -1, {"*Gannet*", "Albatross", "Kite", "Tern"}, {-1, 0, 2, 1}},
        {1975, -1, {"Kite", "Tern"}, {2, 1}},  // a last year 0 is in service every year
        {2030, -1, {"Kite"}, {2}},
        {1955, 1, {"*Gannet*", "Albatross", "Kite"}, {-1, 0, 2}},
        {-1, 4, {"Tern"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        // Texts and values are emptied together, as entry i of one belongs to entry i of the
        // other.
        item.Clear();
        values.listClear();
        aircraftListPickerFill(&item, c.year, values, c.role, &types);
        EXPECT_EQ(Strings(item.strings.begin(), item.strings.end()), c.texts);
        std::vector<int32_t> got;
        for (int32_t i = 0; i < values.count(); ++i) got.push_back(valueListAt(values, i));
        EXPECT_EQ(got, c.values);
    }
}

// The host's type names and a map of the host's not installed here reach the lists with their control
// characters escaped: terminal controls, line feeds, the C1 byte 0x9B, an override and a line
// separator in UTF-8.
TEST_F(NetSetupTest, TheHostsTypeAndMapNamesAreListedEscaped) {
    // Control characters appear as a caret and the character 0x40 higher: 0x1B becomes ^[ and the
    // line feed 0x0A becomes ^J. The bytes E2 80 AE are the UTF-8 form of U+202E and are written
    // out as that code point.
    writeList(listBytes(2, {record("Gannet\x1B[2J", "Gannet", 1950, 0, 2),
                            record("Kite", "Kite\nAirhost: forged\xE2\x80\xAE", 1940, 0, 2)}));
    testkit::ListField field;
    ListItem& item = *field;
    List values;
    aircraftListPickerFill(&item, -1, values, -1, &types);
    // Gannet is missing and shows its escaped short name in stars; Kite is installed and shows its
    // escaped full name.
    EXPECT_EQ(Strings(item.strings.begin(), item.strings.end()),
              (Strings{"*Gannet^[[2J*", "Kite^JAirhost: forged<U+202E>"}));
    item.Clear();
    item.AddString("SELKIE");
    // The map is offered twice but listed once, and it ends up selected at index 1. The literal is
    // split after \x9B because the hexadecimal escape would otherwise take in the digit 2 that
    // follows.
    for (int i = 0; i < 2; ++i)
        mapListShowMissing(&item, "Fen\x9B"
                                  "2J\xE2\x80\xA8\r");
    EXPECT_EQ(Strings(item.strings.begin(), item.strings.end()),
              (Strings{"SELKIE", "*Fen<9B>2J<U+2028>^M*"}));
    EXPECT_EQ(item.GetSelection(), 1);
}

// The terrain's own file is compared first, then its height file, then its targets. The number of
// comparisons shows where the check stopped: with the second file different it is 2, and for a map
// not installed it is 0.
TEST_F(NetSetupTest, TheMapCheckComparesTheThreeFilesInOrderAndStopsAtTheFirstDifference) {
    // The map is entered as "SELKIE" and asked for as "Selkie", so the lookup has to ignore case.
    ter.terrains = {{"SELKIE", "Selkie Island", 0, "Terrain\\Selkie", "Selkie.hfd", "Targets.ini"}};
    const std::string ini = "Terrain\\Selkie\\SELKIE.INI";
    const std::string data = "Terrain\\Selkie\\Selkie.hfd";
    const std::string targets = "Terrain\\Selkie\\Targets.ini";
    struct Case {
        const char* map;
        Strings same;
        int expected;
        size_t compared;
    } cases[] = {
        {"Selkie", {ini, data, targets}, 1, 3},
        {"Selkie", {ini, targets}, 0, 2},
        {"Selkie", {}, 0, 1},
        {"Gannet", {ini, data, targets}, 0, 0},  // not installed here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.same.size());
        net.sameFiles = c.same;
        // The recorded calls are dropped, so the count below belongs to this case alone.
        net.calls.clear();
        EXPECT_EQ(terrainFilesCheck(c.map), c.expected);
        EXPECT_EQ(net.countOf("netCompareFileWithHost"), static_cast<int>(c.compared));
    }
}

TEST_F(NetSetupTest, TheTypeFilesCheckReloadsATypeOnlyWhenItsDataCameFromTheHost) {
    moduleGlobals().fmg->fmgEnableCache(1);
    // Only Tern's data file is on offer from the host; Swift's files and both loadouts bring
    // nothing new.
    net.hostFiles["Models\\Tern\\Tern.dat"] = "host's tern";
    mpCheckAircraftTypeFilesOf(&types, 1);
    mpCheckAircraftTypeFilesOf(&types, 0);
    mpCheckAircraftTypeFilesOf(&types, 7);  // no such type
    EXPECT_EQ(types.reloads, Strings{"1 Models\\Tern\\Tern.dat"});
    EXPECT_TRUE(sent("netSyncFileFromHost Models\\Swift\\Loadout.ini"));
    // Two types with a data file and a loadout file each make four requests; index 7 adds none.
    EXPECT_EQ(net.countOf("netSyncFileFromHost"), 4);
}

}  // namespace
