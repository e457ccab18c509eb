// The loadout planner's station groups, station test, stores and substitutes, each on a table of
// cases through the planner with weapon records of the weapon list double and a test type record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/core/loadout/tests/loadout_fixture.h"
#include "support/interfaces/menu_item.h"
#include "support/list.h"
#include "testing/scripted_rnd.h"

namespace {

using loadouttest::kBomb;
using loadouttest::kGuidedBomb;
using loadouttest::kIrMissile;
using loadouttest::kNato;
using loadouttest::kOther;
using loadouttest::kTank;
using loadouttest::LoadoutFixture;

// Member order matters: core is given the address of rnd and f is built from core, so rnd has to
// be constructed first and, as members are destroyed in reverse, goes away last.
class LoadoutPlannerTest : public ::testing::Test {
protected:
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    LoadoutFixture f{core};
};

TEST_F(LoadoutPlannerTest, StationGroupsAscendByIdAndUngroupedStationsStandAlone) {
    f.station({0, 1});
    f.station({1, 0});
    // Group -1 means no group: each such station gets a StationGroup of its own, so stations 2 and
    // 4 give two entries with id -1 instead of sharing one.
    f.station({2, -1});
    f.station({3, 1});
    // A plain station (type 0) with a pylon mass makes its group report a pylon; station 5 has the
    // same mass but type 2, and its group stays at 0.
    f.station({.id = 4, .group = -1, .stationType = 0, .pylonMass = 30.0f});
    f.station({.id = 5, .group = 0, .stationType = 2, .pylonMass = 30.0f});  // not a plain station: no pylon
    f.planner.loadoutBuildStationGroups();
    std::vector<int32_t> ids, pylons;
    std::vector<std::vector<int32_t>> members;
    for (const StationGroup& g : f.planner.groups) {
        ids.push_back(g.id);
        pylons.push_back(g.pylon);
        members.emplace_back();
        for (const WeaponStationData* s : g.stations) members.back().push_back(s->stationId);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{-1, -1, 0, 1}));
    // Inside a group the stations keep the order they were added in (1 before 5, 0 before 3), but
    // ungrouped ones come out newest first: station 4 stands ahead of station 2.
    EXPECT_EQ(members, (std::vector<std::vector<int32_t>>{{4}, {2}, {1, 5}, {0, 3}}));
    EXPECT_EQ(pylons, (std::vector<int32_t>{1, 0, 0, 0}));
    f.planner.loadoutResetStations();
    EXPECT_TRUE(f.planner.groups.empty());
    f.planner.type = nullptr;
    f.planner.loadoutBuildStationGroups();
    EXPECT_TRUE(f.planner.groups.empty()) << "no type: no groups";
}

TEST_F(LoadoutPlannerTest, CanCarryTable) {
    // This station names a tank and limits classes and diameter; noTank sets only a load limit.
    // Comparing the two results shows which rule refused a weapon: the guided bomb and the 0.6
    // wide weapon fail here and pass there.
    const WeaponStationData& s = f.station({.id = 0,
                                            .group = 0,
                                            .classes = kBomb | kIrMissile | static_cast<uint32_t>(kTank),
                                            .loadLimit = 500.0f,
                                            .tankName = "BellyTank",
                                            .diameterLimit = 0.5f});
    const WeaponStationData& noTank = f.station({.id = 1, .group = 0, .loadLimit = 500.0f});
    // The load limit is inclusive: 500.0 passes and 500.001 does not. A tank goes by its name,
    // compared without case: bellytank fits although its mass of 2000 and diameter of 2 would each
    // bar an ordinary weapon, while WingTank is refused even though the station's classes include
    // tanks.
    struct Case {
        loadouttest::WeaponRow row;
        float diameter, length;
        int onS, onNoTank;
    } cases[] = {
        {{.name = "AtLimit", .mass = 500.0f}, 0.3f, 9.0f, 1, 1},  // no length limit
        {{.name = "GramOver", .mass = 500.001f}, 0.3f, 1.0f, 0, 0},
        {{.name = "OtherMount", .attachment = kOther}, 0.3f, 1.0f, 0, 0},
        {{.name = "OtherKind", .storeKind = kGuidedBomb}, 0.3f, 1.0f, 0, 1},
        {{.name = "NeverCarried", .flags = kWeaponNeverOnStation}, 0.3f, 1.0f, 0, 0},
        {{.name = "Wide"}, 0.6f, 1.0f, 0, 1},
        {{.name = "bellytank",
          .weaponClass = kWeaponTank,
          .storeKind = kTank,
          .attachment = 0,
          .mass = 2000.0f},
         2,
         9,
         1,
         0},
        {{.name = "WingTank", .weaponClass = kWeaponTank, .storeKind = kTank}, 0.3f, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        const int32_t w = f.weapon(c.row);
        f.weapons.at(w).diameter = c.diameter;
        f.weapons.at(w).length = c.length;
        EXPECT_EQ(f.planner.loadoutCanCarry(&f.weapons.at(w), s), c.onS) << c.row.name;
        EXPECT_EQ(f.planner.loadoutCanCarry(&f.weapons.at(w), noTank), c.onNoTank) << c.row.name;
    }
    EXPECT_EQ(f.planner.loadoutCanCarry(nullptr, s), 0);
}

TEST_F(LoadoutPlannerTest, StoresKeepWeaponOrderAndMayRunNegative) {
    f.planner.loadoutAddWeapon(9, 2);
    f.planner.loadoutAddWeapon(3, 5);
    f.planner.loadoutAddWeapon(7, 4);   // between 3 and 9
    f.planner.loadoutAddWeapon(3, 1);   // onto the entry
    f.planner.loadoutAddWeapon(5, 0);   // nothing
    f.planner.loadoutAddWeapon(5, -2);  // nothing
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{3, 6}, {7, 4}, {9, 2}}));
    // Removal does not stop at zero: 2 - 5 leaves -3 and the entry stays. Weapon 4 has no entry,
    // and removing it must not create one.
    f.planner.loadoutRemoveWeapon(9, 5);
    f.planner.loadoutRemoveWeapon(4, 1);   // no entry
    f.planner.loadoutRemoveWeapon(3, -1);  // nothing
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{3, 6}, {7, 4}, {9, -3}}));
    // The rule is count >= asked on an existing entry: with weapon 9 at -3, asking for 0 fails and
    // asking for -3 succeeds. A weapon without an entry fails even for 0.
    struct Case {
        int32_t weapon, count;
        int has;
    } cases[] = {{9, 1, 0}, {9, 0, 0}, {9, -3, 1}, {3, 6, 1}, {3, 7, 0}, {4, 0, 0}, {7, -5, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(f.planner.loadoutHasWeapon(c.weapon, c.count), c.has) << c.weapon << " x" << c.count;

    // Loading from a list replaces the old stores and merges duplicates: weapon 3 comes out as 5 +
    // 1 = 6, and the earlier entry for 7 is gone. Entries with a negative weapon, or a count of
    // zero or less, are passed over.
    StoreEntry listed[] = {{9, 2}, {3, 5}, {-1, 4}, {7, 0}, {3, 1}, {8, -2}};
    List list;
    for (StoreEntry& e : listed) list.listAppend(&e);
    f.planner.limitedStock = 0;
    f.planner.loadoutSetFromList(list);
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{3, 6}, {9, 2}}));
    EXPECT_EQ(f.planner.limitedStock, 1);
    f.planner.loadoutClear();
    EXPECT_TRUE(f.stores().empty());
}

TEST_F(LoadoutPlannerTest, MemberLoadsComeOffTheStock) {
    f.flight->size = 2;
    f.flight->members[0].loads[0] = {3, -1, 2, 0};
    f.flight->members[0].loads[31] = {7, -1, 1, 0};
    f.flight->members[1].loads[0] = {3, -1, 2, 0};
    f.flight->members[1].loads[5] = {5, -1, 4, 0};  // no entry
    f.flight->members[1].loads[6] = {7, -1, 0, 0};  // nothing carried
    f.flight->members[2].loads[0] = {3, -1, 9, 0};  // beyond the flight's size
    f.planner.loadoutAddWeapon(3, 5);
    f.planner.loadoutAddWeapon(7, 1);
    // Weapon 3 goes from 5 to 1 by two loads of 2; weapon 7 goes from 1 to 0 and keeps its entry.
    // Weapon 5 has no entry and gets none.
    EXPECT_EQ(f.planner.loadoutSubtractMemberLoads(), f.flight);
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{3, 1}, {7, 0}}));
    f.flight->size = 99;  // at most the 32 members
    // This subtracts again from the reduced stock, now with the third member included: 1 - (2 + 2
    // + 9) = -12 for weapon 3 and 0 - 1 = -1 for weapon 7.
    f.planner.loadoutSubtractMemberLoads();
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{3, -12}, {7, -1}}));
}

// A third nation on the player's side for the export rules.
void addFriendlyNation(LoadoutFixture& f, testkit::CoreBringup& core) {
    core.dir.write("Nations3.ini", std::string(missiontest::kNations) +
                                       "[Nation003]\r\nName=Eastvale\r\nAlignment=FRIENDLY\r\n");
    f.mission.control.nations.readNationList("Nations3.ini", &f.mission.control.formations);
}

TEST_F(LoadoutPlannerTest, AutoFillTakesWhatTheNationMayHaveInTheYear) {
    addFriendlyNation(f, core);
    f.station({.id = 0, .group = 0, .tankName = "BellyTank"});
    f.station({.id = 1, .group = 1, .tankName = "BellyTank"});
    f.planner.loadoutBuildStationGroups();
    // The mission year behind these rows is 1990, and the bounds are inclusive. For an ally's
    // weapon the export start decides instead of the service start, so AllyExport passes with 1990
    // despite its 2000. The tank that the stations name is taken whatever its nation and service
    // start.
    struct Case {
        loadouttest::WeaponRow row;
        int32_t unlimited;  // -1 left out
    } cases[] = {
        {{.name = "Own", .stock = 2}, 8},
        {{.name = "EndsThisYear", .serviceEnd = 1990, .stock = 3}, 12},
        {{.name = "Retired", .serviceEnd = 1989}, -1},
        {{.name = "Future", .serviceStart = 1991}, -1},
        {{.name = "AllyExport",
          .serviceStart = 2000,
          .nation = "Eastvale",
          .exported = 1,
          .exportStart = 1990},
         8},
        {{.name = "AllyLateExport", .nation = "Eastvale", .exported = 1, .exportStart = 1991}, -1},
        {{.name = "AllyKept", .nation = "Eastvale"}, -1},
        {{.name = "EnemyExport", .nation = "Southmark", .exported = 1}, -1},
        {{.name = "Rack", .weaponClass = kWeaponClassRack, .rackOffsets = {0.0f}}, -1},
        {{.name = "OtherMount", .attachment = kOther}, -1},
        {{.name = "NeverCarried", .flags = kWeaponNeverOnStation}, -1},
        {{.name = "BellyTank",
          .weaponClass = kWeaponTank,
          .storeKind = kTank,
          .attachment = 0,
          .serviceStart = 2005,
          .nation = "Southmark"},
         16},
        {{.name = "WingTank", .weaponClass = kWeaponTank, .storeKind = kTank}, -1},
    };
    std::vector<StoreEntry> expected;
    for (const Case& c : cases) {
        const int32_t w = f.weapon(c.row);
        if (c.unlimited >= 0) expected.push_back({w, c.unlimited});
    }
    // For the flight of four an unlimited count is 4 x stock, so 2 gives 8 and 3 gives 12. The
    // tank's 16 does not grow with the two stations that take it.
    f.planner.loadoutAutoFill(0, 100);
    EXPECT_EQ(f.stores(), expected);
    EXPECT_EQ(f.planner.limitedStock, 0);
    EXPECT_TRUE(rnd.draws.empty());

    // Limited: each member (trunc(draw of the variation) + 1) x stock, then the percent; a tank
    // (size + trunc(draw of 2)) x the stations that take it. Every draw here is the middle of its range.
    rnd.whenEmpty = 0.5f;
    // Half of a variation of 3 is 1.5, cut to 1, so each member gets 2 x stock: 2 x 2 x 4 = 16,
    // which 50 percent turns into 8. The percent leaves the tanks alone at 5 x 2 = 10.
    for (const Case& c : cases) f.weapons.at(f.weapons.findType(c.row.name)).stockVariation = 3;
    f.planner.loadoutAutoFill(1, 50);
    const std::vector<int32_t> limited = {8, 12, 8, 5 * 2};  // (1 + 1) x stock x 4 / 2; (4 + 1) x 2
    ASSERT_EQ(f.stores().size(), limited.size());
    for (size_t i = 0; i < limited.size(); ++i) EXPECT_EQ(f.stores()[i].count, limited[i]) << i;
    EXPECT_EQ(f.planner.limitedStock, 1);
}

TEST_F(LoadoutPlannerTest, SubstituteIsTheLatestOfTheSameKindThatFits) {
    const WeaponStationData& s = f.station({.id = 0, .group = 0, .loadLimit = 400.0f});
    const int32_t mallet = f.weapon({.name = "Mallet", .mass = 250.0f, .serviceStart = 1975});
    // With Mallet at 250 kg and four wanted, Heavy weighs too much, Short has only 3, and Guided
    // and Rocket differ in kind or class. Of Old, NewA and NewB the latest year wins, and the tie
    // at 1985 goes to the entry that comes first in the stores.
    struct Row {
        loadouttest::WeaponRow row;
        int32_t count;
    } rows[] = {
        {{.name = "Heavy", .mass = 300.0f, .serviceStart = 1990}, 10},  // heavier than the bomb it replaces
        {{.name = "Old", .mass = 200.0f, .serviceStart = 1972}, 10},
        {{.name = "NewA", .mass = 200.0f, .serviceStart = 1985}, 10},
        {{.name = "NewB", .mass = 180.0f, .serviceStart = 1985}, 10},  // the same year, later in the stores
        {{.name = "Short", .mass = 100.0f, .serviceStart = 1995}, 3},
        {{.name = "Guided", .storeKind = kGuidedBomb, .mass = 100.0f, .serviceStart = 1999}, 10},
        {{.name = "Rocket", .weaponClass = kWeaponMissile, .mass = 100.0f, .serviceStart = 1999}, 10},
        {{.name = "TooHeavyForStation", .storeKind = kGuidedBomb, .mass = 500.0f, .serviceStart = 2001}, 10},
    };
    for (const Row& r : rows) f.planner.loadoutAddWeapon(f.weapon(r.row), r.count);
    f.planner.loadoutAddWeapon(mallet, 10);
    const int32_t newA = f.weapons.findType("NewA");
    const int32_t guided = f.weapons.findType("Guided");
    EXPECT_EQ(f.planner.loadoutFindSubstitute(mallet, 4, kWeaponUnpowered, kBomb, s), newA);
    // One entry has to cover the whole count: none holds 11, and counts of several suitable bombs
    // are not added up.
    EXPECT_EQ(f.planner.loadoutFindSubstitute(mallet, 11, kWeaponUnpowered, kBomb, s), -1);
    EXPECT_EQ(f.planner.loadoutFindSubstitute(mallet, 4, kWeaponUnpowered, kGuidedBomb, s), guided);
    EXPECT_EQ(f.planner.loadoutFindSubstitute(99, 1, kWeaponUnpowered, kBomb, s), -1) << "no record";

    // Stepping the store kind down: a guided bomb without guided substitutes takes a plain bomb.
    const int32_t smart =
        f.weapon({.name = "Smart", .storeKind = kGuidedBomb, .mass = 250.0f, .serviceStart = 2010});
    // With Guided down to 0, no guided bomb in stock fits and the search goes on to plain bombs.
    // NewA from 1985 then replaces Smart from 2010: a substitute need not be newer than the weapon
    // it stands in for.
    f.planner.loadoutRemoveWeapon(guided, 10);
    EXPECT_EQ(f.planner.loadoutFindSubstituteWithFallback(smart, 4, s), newA);
    const int32_t odd = f.weapon({.name = "Odd", .storeKind = 0x8, .mass = 250.0f});
    EXPECT_EQ(f.planner.loadoutFindSubstituteWithFallback(odd, 4, s), -1) << "no step below this kind";
    EXPECT_EQ(f.planner.loadoutFindSubstituteWithFallback(-1, 4, s), -1);
}

// A text area that writes down what the planner writes.
class RecordingTextArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int GetVisibleLineCount() override { return 10; }
    int GetLineHeight() override { return 14; }
    void GetCursor(int out[2]) override { out[0] = x, out[1] = y; }
    // The position changes only here, since NewLine does nothing. The second row's y of 14 in the
    // expectations therefore comes from the planner setting the cursor itself, one GetLineHeight
    // further down.
    void SetCursor(int cx, int cy) override { x = cx, y = cy; }
    void GetSize(int* w, int* h) override { *w = 300, *h = 200; }
    void Clear() override { calls.push_back("clear"); }
    void SetClearOnRedraw(int) override {}
    void AddColouredText(const char*, int, const uint8_t*) override {}
    void AddText(const char* text, int flags) override {
        calls.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text + " /" +
                        std::to_string(flags));
    }
    void AddTextAt(const char*, int, int, int) override {}
    void NewLine() override {}
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    int x = 0, y = 0;
    std::vector<std::string> calls;
};

TEST_F(LoadoutPlannerTest, DescribeWritesOneLinePerStoreWithARecord) {
    const int32_t a = f.weapon({.name = "Anvil Bomb", .value = 1250.4f});
    // Values are rounded, not cut: 89999.5 is written as 90000 and 1250.4 as 1250. They are per
    // weapon, so twelve Anvil Bombs still show 1250.
    const int32_t b = f.weapon({.name = "Sting Missile", .value = 89999.5f});
    f.planner.loadoutAddWeapon(b, 6);
    f.planner.loadoutAddWeapon(a, 12);
    f.planner.loadoutAddWeapon(40, 3);  // no record: no line
    f.planner.loadoutRemoveWeapon(b, 8);
    RecordingTextArea area;
    // The two numbers are the x positions of the count and value columns. Rows follow the weapon
    // order of the stores, not the order of adding, and a count below zero is written as it stands
    // (6 - 8 = -2).
    f.planner.loadoutDescribe(&area, 200, 260);
    EXPECT_EQ(area.calls,
              (std::vector<std::string>{"clear", "0,0 Anvil Bomb /2", "200,0 12 /4", "260,0 1250 /4",
                                        "0,14 Sting Missile /2", "200,14 -2 /4", "260,14 90000 /4"}));
    area.calls.clear();
    // A negative value column leaves the values out.
    f.planner.loadoutDescribe(&area, 150, -1);
    EXPECT_EQ(area.calls, (std::vector<std::string>{"clear", "0,0 Anvil Bomb /2", "150,0 12 /4",
                                                    "0,14 Sting Missile /2", "150,14 -2 /4"}));
    f.planner.loadoutDescribe(nullptr, 0, 0);
}

}  // namespace
