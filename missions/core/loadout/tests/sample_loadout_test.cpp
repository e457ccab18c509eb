// Loadouts worked by hand for the sample game's Swift with stores of the sample weapon list: the
// stations as its data file has them (Centre with the fuselage tank, inside-only racks and a 500 kg
// limit; Left and Right for missiles; the bomb bay of four), for a Northern Air Arm flight of four in
// 1995.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "missions/core/loadout/tests/loadout_fixture.h"
#include "missions/core/loadout/tests/sample_stores.h"
#include "missions/core/missionfile/loadout_reader.h"
#include "missions/core/missionfile/type_lookups.h"
#include "support/ini_file.h"
#include "testing/scripted_rnd.h"

namespace {

using loadouttest::LoadoutFixture;
using loadouttest::SampleStores;

class SampleLoadoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sample.swiftRead, 1);
        ASSERT_GT(sample.weapons.count(), 13);
        core.install(std::string(SAMPLE_GAME_DIR) + "/Nations.ini", "SampleNations.ini");
        f.mission.control.nations.readNationList("SampleNations.ini", &f.mission.control.formations);
        f.mission.control.missionData.header.startDate.year = 1995;
        f.planner.type = &sample.swift;
        f.planner.weapons = &sample.weapons;
        f.planner.loadoutBuildStationGroups();
        for (const char* name : {"FuselageTank", "Viper", "Viper B", "Mallet", "Maul", "Quad Rack"})
            ASSERT_GE(sample.weapon(name), 0) << name;
    }
    int32_t w(const char* name) { return sample.weapon(name); }
    StationLoad& load(int32_t station) { return f.flight->loads[station]; }

    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    bool installed =
        (core.install(std::string(SAMPLE_GAME_DIR) + "/Models/Swift/SwiftData.ini", "SwiftData.ini"), true);
    SampleStores sample{"SwiftData.ini", SAMPLE_GAME_DIR};
    LoadoutFixture f{core};
};

// Stations: Left 0, Centre 1, Right 2 in group 0 (Centre first in the data file's order), the bomb
// bay 3 in group 1.
TEST_F(SampleLoadoutTest, StationGroupsOfTheSwift) {
    ASSERT_EQ(f.planner.groups.size(), 2u);
    std::vector<int32_t> first;
    for (const WeaponStationData* s : f.planner.groups[0].stations) first.push_back(s->stationId);
    EXPECT_EQ(first, (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(f.planner.groups[0].pylon, 1);
    ASSERT_EQ(f.planner.groups[1].stations.size(), 1u);
    EXPECT_EQ(f.planner.groups[1].stations[0]->stationId, 3);
    EXPECT_EQ(f.planner.groups[1].pylon, 0);
}

TEST_F(SampleLoadoutTest, UnlimitedStockForAFlightOfFour) {
    // The Northern stores at 4 x their stock per aircraft; the Skerry Republic's (not exported), the
    // site's missile without a mount, racks and the never-carried mounting are left out; the tank
    // that fits the centre station comes 4 x 4; the anti-radiation and guided missiles for the wing
    // stations, the rocket pod and the strike loadouts' B250 come last, as the list has them.
    f.planner.loadoutAutoFill(0, 100);
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{w("Sting"), 8},
                                                   {w("Lance"), 8},
                                                   {w("Dart"), 16},
                                                   {w("Hailstone"), 8},
                                                   {w("Anvil"), 16},
                                                   {w("FuselageTank"), 16},
                                                   {w("Viper"), 8},
                                                   {w("Viper B"), 8},
                                                   {w("Mallet"), 8},
                                                   {w("Maul"), 8},
                                                   {w("Hound"), 8},
                                                   {w("Bodkin"), 8},
                                                   {w("Rocket Pod"), 8},
                                                   {w("B250"), 16}}));
    // Tank on the centre, a Viper either side: the group is fitted for the tank (its first station's
    // weapon; 2 x 380 kg is over the 500 kg limit, so one) and the Vipers keep their loads.
    load(0) = {w("Viper"), -1, 1, 0};
    load(1) = {w("FuselageTank"), -1, 3, 0};
    load(2) = {w("Viper"), -1, 1, 0};
    const std::vector<StoreEntry> before = f.stores();
    f.planner.loadoutBuildDefault();
    EXPECT_EQ(load(1).weaponType, w("FuselageTank"));
    EXPECT_EQ(load(1).count, 1);
    EXPECT_EQ(load(0).count, 1);
    EXPECT_EQ(load(2).count, 1);
    EXPECT_EQ(f.stores(), before);
}

TEST_F(SampleLoadoutTest, ShortByOneTakesALaterStoreOrEmptiesTheGroup) {
    // A Viper either side and two Mallets in the bay: needs 8 of each; one short of both.
    struct Case {
        const char* what;
        bool withLater;
    } cases[] = {{"later stores in stock", true}, {"nothing else in stock", false}};
    for (const Case& c : cases) {
        f.planner.loadoutClear();
        f.planner.loadoutAddWeapon(w("Viper"), 7);
        f.planner.loadoutAddWeapon(w("Mallet"), 7);
        if (c.withLater) {
            f.planner.loadoutAddWeapon(w("Viper B"), 8);
            f.planner.loadoutAddWeapon(w("Maul"), 8);
        }
        load(0) = {w("Viper"), -1, 1, 0};
        load(1) = {-1, -1, 0, 0};
        load(2) = {w("Viper"), -1, 1, 0};
        load(3) = {w("Mallet"), -1, 2, 0};
        const std::vector<StoreEntry> before = f.stores();
        f.planner.loadoutBuildDefault();
        if (c.withLater) {
            EXPECT_EQ(load(0).weaponType, w("Viper B")) << "in service 1988, after the Viper's 1975";
            EXPECT_EQ(load(2).weaponType, w("Viper B"));
            EXPECT_EQ(load(3).weaponType, w("Maul")) << "in service 1986, lighter than the Mallet";
            EXPECT_EQ(load(3).count, 2);
        } else {
            for (int32_t s : {0, 1, 2, 3}) {
                EXPECT_EQ(load(s).weaponType, -1) << c.what << " station " << s;
                EXPECT_EQ(load(s).count, 0) << c.what << " station " << s;
            }
        }
        // Substitutes took their need (8) and got back 4 x their capped loads (8): the stores are
        // as before either way.
        EXPECT_EQ(f.stores(), before) << c.what;
    }
}

TEST_F(SampleLoadoutTest, RackLimitsOnTheCentreStation) {
    // The four-position rack fits the centre station; limited to one side it offers two positions.
    WeaponStationData& centre = const_cast<WeaponStationData&>(*f.planner.groups[0].stations[0]);
    ASSERT_EQ(centre.stationFlags & kStationRackInsideOnly, kStationRackInsideOnly);
    struct Case {
        int32_t flags;
        int16_t fitted;
    } cases[] = {{kStationRackInsideOnly, 2}, {kStationRackOutsideOnly, 2}, {0, 4}};
    for (const Case& c : cases) {
        centre.stationFlags = c.flags;
        f.planner.loadoutClear();
        f.planner.loadoutAddWeapon(w("Mallet"), 100);
        load(1) = {w("Mallet"), w("Quad Rack"), 6, 0};
        f.planner.loadoutBuildDefault();
        EXPECT_EQ(load(1).count, c.fitted) << c.flags;  // 4 x 120 kg stays under 500 kg
    }
}

// Every weapon and rack that the sample's loadout files name is a weapon of the sample weapon list: a
// name it lacks would leave its station empty in every flight that takes the loadout.
TEST_F(SampleLoadoutTest, TheSampleLoadoutsNameOnlyWeaponsOfTheList) {
    int32_t files = 0, names = 0;
    for (const auto& folder : std::filesystem::directory_iterator(std::string(SAMPLE_GAME_DIR) + "/Models")) {
        if (!folder.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = file.path().filename().string();
            if (name.size() < 12 || name.substr(name.size() - 12) != "Loadouts.ini") continue;
            ++files;
            std::ifstream in(file.path());
            std::string line, section;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty() && line[0] == '[') section = line;
                const size_t eq = line.find('=');
                if (eq == std::string::npos || line.rfind("Loadout[", 0) != 0) continue;
                const std::string key = line.substr(0, eq);
                if (key.find(".WeaponType") == std::string::npos &&
                    key.find(".RackType") == std::string::npos)
                    continue;
                ++names;
                EXPECT_GE(w(line.substr(eq + 1).c_str()), 0) << name << " " << section << " " << line;
            }
        }
    }
    EXPECT_EQ(files, 5) << "the Swift's, Teal's, Tern's, Vireo's and Wren's";
    EXPECT_GT(names, 50);
}

// The Swift's prepared strike loadout as the mission reader takes it from the file: two B250 on the
// tandem rack under the fuselage, a Sting under each wing; fitted to a flight of four, the centre
// station keeps both bombs (the rack's two positions lie on its centre line, which an inside-only
// station takes, and 2 x 250 kg is its 500 kg limit).
TEST_F(SampleLoadoutTest, TheStrikeCarriesItsBombsOnTheTandemRack) {
    core.install(std::string(SAMPLE_GAME_DIR) + "/Models/Swift/SwiftLoadouts.ini", "SwiftLoadouts.ini");
    MissionTypeLookups& lookups = missionTypeLookups();
    lookups.weaponContext = &sample.weapons;
    lookups.weaponFind = [](void* context, const char* name) {
        return static_cast<testkit::FakeWeaponTypes*>(context)->findType(name);
    };
    IniFile ini("SwiftLoadouts.ini", 0, 0, kIniReadReserve);
    for (StationLoad& l : f.flight->loads) l = StationLoad{-1, -1, 0, 0};
    readLoadoutEntries(ini, "Strike", f.flight->loads);
    missionTypeLookups() = MissionTypeLookups{};
    ASSERT_GE(w("B250"), 0);
    ASSERT_GE(w("Twin Rack"), 0);
    const StationLoad expected[] = {
        {w("Sting"), -1, 1, 0}, {w("B250"), w("Twin Rack"), 2, 0}, {w("Sting"), -1, 1, 0}, {-1, -1, 0, 0}};
    for (int32_t s = 0; s < 4; ++s) {
        EXPECT_EQ(load(s).weaponType, expected[s].weaponType) << s;
        EXPECT_EQ(load(s).rackType, expected[s].rackType) << s;
        EXPECT_EQ(load(s).count, expected[s].count) << s;
    }
    f.planner.loadoutAutoFill(0, 100);
    f.planner.loadoutBuildDefault();
    EXPECT_EQ(load(1).weaponType, w("B250"));
    EXPECT_EQ(load(1).rackType, w("Twin Rack"));
    EXPECT_EQ(load(1).count, 2);
    EXPECT_EQ(load(0).weaponType, w("Sting"));
    EXPECT_EQ(load(2).weaponType, w("Sting"));
}

}  // namespace
