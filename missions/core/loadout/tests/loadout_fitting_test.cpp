// Fitting a flight's station loads: rack, station and load-limit capacity, stores compared group by
// group, substitutes and emptied groups, and the stores given back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "missions/core/loadout/tests/loadout_fixture.h"
#include "testing/scripted_rnd.h"

namespace {

using loadouttest::kBomb;
using loadouttest::kGuidedBomb;
using loadouttest::LoadoutFixture;

class LoadoutFittingTest : public ::testing::Test {
protected:
    // Members are built in this order: core takes the address of rnd, and the fixture takes core.
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    LoadoutFixture f{core};

    // The ids index the flight's load table directly, so pass just ids that lie inside it.
    std::vector<int32_t> counts(std::initializer_list<int32_t> ids) const {
        std::vector<int32_t> out;
        for (int32_t id : ids) out.push_back(f.flight->loads[id].count);
        return out;
    }
    std::vector<int32_t> weaponsOn(std::initializer_list<int32_t> ids) const {
        std::vector<int32_t> out;
        for (int32_t id : ids) out.push_back(f.flight->loads[id].weaponType);
        return out;
    }
    // Leaves out loadoutAutoFill, so the stores are exactly what the test added. Grouping comes
    // first because the fitting goes group by group, and it clears old groups, so a test may call
    // this twice.
    void fit() {
        f.planner.loadoutBuildStationGroups();
        f.planner.loadoutBuildDefault();
    }
};

TEST_F(LoadoutFittingTest, CapacityTable) {
    // One station per case, each a group of its own, each loaded; unlimited stores of everything.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With a limit of 500 an infinite mass leaves room for none, while a NaN limit compares false
    // with everything: loadoutCanCarry refuses the rack, and the case expects the station's own 4.
    const float inf = std::numeric_limits<float>::infinity();
    // The expected count is the least of load, positions and what the limit bears. Positions are
    // the larger of the station's own and the rack's: 1 against a rack of 3 gives 3, 4 against it
    // gives 4. Outside-only keeps offsets -0.3 and 0, so 2. A limit of 500 over 200 kg bears 2. A
    // fitted value of 0 stands for no capacity.
    struct Case {
        const char* what;
        int16_t numWeapons;
        float loadLimit;
        int32_t flags;
        float mass;
        int16_t load;
        int16_t fitted;
    } cases[] = {
        {"rack of 3 over one weapon", 1, 10000.0f, 0, 100.0f, 6, 3},
        {"outside-only: offsets -0.3 and 0", 1, 10000.0f, kStationRackOutsideOnly, 100.0f, 6, 2},
        {"inside-only: offsets 0 and 0.3", 1, 10000.0f, kStationRackInsideOnly, 100.0f, 6, 2},
        {"bay of 4 over the rack", 4, 10000.0f, 0, 100.0f, 6, 4},
        {"load limit 500 over 4 x 200 kg", 4, 500.0f, 0, 200.0f, 4, 2},
        {"load below the capacity stays", 4, 10000.0f, 0, 100.0f, 2, 2},
        {"zero mass under a limit keeps C", 4, 500.0f, 0, 0.0f, 4, 4},
        {"zero mass under a negative limit", 4, -1.0f, 0, 0.0f, 4, 0},
        {"negative mass under a more negative limit", 4, -500.0f, 0, -100.0f, 4, 0},
        {"infinite mass", 4, 500.0f, 0, inf, 4, 0},
        {"limit not a number", 4, nan, 0, 100.0f, 4, 4},
    };
    // The rack fits every station (it is a bomb-kind store of 1 kg).
    f.weapon(
        {.name = "Rack3", .weaponClass = kWeaponClassRack, .mass = 1.0f, .rackOffsets = {-0.3f, 0.0f, 0.3f}});
    // Serves as station id, load index and case index at once, so the check below can find each
    // case again. The eleven cases use ids 0 to 10.
    int16_t id = 0;
    for (const Case& c : cases) {
        // The rack goes on every station whose limit bears its 1 kg.
        f.station({.id = id,
                   .group = static_cast<int16_t>(-1),
                   .loadLimit = c.loadLimit,
                   .numWeapons = c.numWeapons,
                   .flags = c.flags});
        const int32_t w = f.weapon({.name = c.what, .mass = c.mass});
        f.load(id, w, c.load);
        // Far above the largest need, 4 aircraft x 6 weapons = 24, so stock never decides a case.
        f.planner.loadoutAddWeapon(w, 1000);
        ++id;
    }
    // Called once after all stations are in. Negative groups are sorted last-added first, which is
    // harmless here because results are read by station id.
    fit();
    for (int16_t i = 0; i < id; ++i) {
        // No capacity: the group needs nothing and keeps its load as it was.
        const Case& c = cases[i];
        EXPECT_EQ(f.flight->loads[i].count, c.fitted != 0 ? c.fitted : c.load) << c.what;
    }
}

// Since 7 is one short of the need, the weapon must be replaced or its group emptied. A substitute
// is held to the same need, so 8 in stock serve and 7 do not.
TEST_F(LoadoutFittingTest, ShortStoresTakeASubstituteOrEmptyTheGroup) {
    // A flight of 4, one station loaded with 2: it needs 8 and the stores hold 7.
    struct Case {
        const char* what;
        int16_t substituteYear;  // 0: no substitute
        int32_t substituteStock;
        bool substituted, emptied;
    } cases[] = {
        {"a later bomb in stock", 1988, 8, true, false},
        {"the later bomb short too", 1988, 7, false, true},
        {"an earlier bomb serves too", 1960, 8, true, false},
        {"no other bomb", 0, 0, false, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own planner and flight, as fitting changes the loads that the next
        // case would start from.
        LoadoutFixture g{core};
        // Two stations share group 0 and one stands in group 1, which shows that emptying takes
        // the whole group and stops there.
        g.station({.id = 0, .group = 0, .numWeapons = 2});
        g.station({.id = 1, .group = 0, .numWeapons = 2});
        g.station({.id = 2, .group = 1, .numWeapons = 2});
        // Weighs 250 kg so that the 200 kg substitute passes the rule that a store of kind 1 may
        // not be replaced by a heavier one. Its year, 1975, sets no lower bound, which is why a
        // bomb of 1960 serves.
        const int32_t mallet = g.weapon({.name = "Mallet", .mass = 250.0f, .serviceStart = 1975});
        // Differs in class and store kind, so it cannot stand in for the bomb although 12 are in
        // stock.
        const int32_t other = g.weapon({.name = "Other",
                                        .weaponClass = kWeaponMissile,
                                        .storeKind = loadouttest::kIrMissile,
                                        .mass = 100.0f});
        int32_t sub = -1;
        if (c.substituteYear != 0)
            sub = g.weapon({.name = "Sledge", .mass = 200.0f, .serviceStart = c.substituteYear});
        g.load(0, mallet, 2);
        g.load(1, other, 1);  // the group's second weapon
        g.load(2, other, 2);
        g.planner.loadoutAddWeapon(mallet, 7);
        // Enough for both groups together: 4 aircraft x (1 + 2) = 12.
        g.planner.loadoutAddWeapon(other, 12);
        if (sub != -1) g.planner.loadoutAddWeapon(sub, c.substituteStock != 0 ? c.substituteStock : 20);
        // Copied before the fitting, which takes from the stores and gives back.
        const std::vector<StoreEntry> before = g.planner.stores;
        g.planner.loadoutBuildStationGroups();
        g.planner.loadoutBuildDefault();
        const StationLoad* l = g.flight->loads;
        if (c.substituted) {
            EXPECT_EQ(l[0].weaponType, sub) << c.what;
            EXPECT_EQ(l[0].count, 2) << c.what;
            EXPECT_EQ(l[1].weaponType, other) << c.what << ": the other weapon keeps its load";
            EXPECT_EQ(l[1].count, 1) << c.what;
        }
        if (c.emptied) {
            // A weapon of -1 with a count of 0 is the form of an empty station load.
            EXPECT_EQ(l[0].weaponType, -1) << c.what;
            EXPECT_EQ(l[0].count, 0) << c.what;
            EXPECT_EQ(l[1].weaponType, -1) << c.what << ": the whole group";
        }
        EXPECT_EQ(l[2].weaponType, other) << c.what << ": another group";
        EXPECT_EQ(l[2].count, 2) << c.what;
        // The stores hold what they held, but for a substitute: its need (8) was taken and its capped
        // loads (4 x 2) given back.
        EXPECT_EQ(g.planner.stores.size(), before.size()) << c.what;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(g.planner.stores[i].weaponType, before[i].weaponType) << c.what;
            EXPECT_EQ(g.planner.stores[i].count, before[i].count) << c.what << " entry " << i;
        }
    }
}

TEST_F(LoadoutFittingTest, SubstituteCappedForItsOwnMassKeepsTheNeedTaken) {
    f.station({.id = 0, .group = 0, .loadLimit = 500.0f, .numWeapons = 4});
    // Two aircraft with 4 each need 8 and the stock is 3. No other store of kind 2 exists, so the
    // search steps down to kind 1.
    const int32_t light =
        f.weapon({.name = "Light", .storeKind = kGuidedBomb, .mass = 100.0f, .serviceStart = 1970});
    // Despite its name it weighs less than the weapon it replaces, 90 against 100 kg, as kind 1
    // demands. Four of them make 360 kg, within the limit of 500, so the load stays at 4.
    const int32_t heavy =
        f.weapon({.name = "Heavy", .storeKind = kBomb, .mass = 90.0f, .serviceStart = 1980});
    f.flight->size = 2;
    f.load(0, light, 4);  // need 8, stock 3
    f.planner.loadoutAddWeapon(light, 3);
    f.planner.loadoutAddWeapon(heavy, 10);
    f.weapons.at(heavy).mass = 90.0f;
    fit();
    EXPECT_EQ(f.flight->loads[0].weaponType, heavy) << "a guided bomb falls back to a plain one";
    EXPECT_EQ(f.flight->loads[0].count, 4);
    // The 8 taken for the substitute come back as 2 x 4, so 10 remain, and the short weapon keeps
    // its 3.
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{light, 3}, {heavy, 10}}));
}

TEST_F(LoadoutFittingTest, LoadsOutsideTheStationTableAndHugeFlightsStayInBounds) {
    // Ids 40 and -2 have no place in the load table. They share a group with station 0 so that the
    // fitting meets them on its way to a real load.
    f.station({.id = 40, .group = 0, .numWeapons = 4});  // no load of its own
    f.station({.id = 0, .group = 0, .numWeapons = 4});
    f.station({.id = -2, .group = 0, .numWeapons = 4});
    const int32_t bomb = f.weapon({.name = "Bomb"});
    f.load(0, bomb, 3);
    f.flight->size = 500;  // at most 32 aircraft
    // Exactly the need once the size of 500 is cut to 32: 3 x 32 = 96.
    f.planner.loadoutAddWeapon(bomb, 3 * 32);
    fit();
    EXPECT_EQ(f.flight->loads[0].weaponType, bomb);
    EXPECT_EQ(f.flight->loads[0].count, 3);
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{bomb, 96}}));
    // With 95 left for a need of 96 and no other weapon to turn to, the second fitting empties the
    // group.
    f.planner.loadoutRemoveWeapon(bomb, 1);
    fit();
    EXPECT_EQ(f.flight->loads[0].weaponType, -1) << "one short for 32 aircraft";
}

TEST_F(LoadoutFittingTest, AGroupWithoutLoadsOrWithoutTypeChangesNothing) {
    f.station({.id = 0, .group = 0});
    // The test adds no weapon record, so index 5 has nothing behind it; with a count of 0 the load
    // must be passed over as it stands.
    f.load(0, 5, 0);  // a weapon with no count
    f.planner.loadoutAddWeapon(5, 1);
    fit();
    EXPECT_EQ(weaponsOn({0}), (std::vector<int32_t>{5}));
    EXPECT_EQ(f.stores(), (std::vector<StoreEntry>{{5, 1}}));
    // The groups of the first fitting are still there, so this checks the missing flight by
    // itself.
    f.planner.flight = nullptr;
    f.planner.loadoutBuildDefault();
    // Without a type the grouping clears the old groups and adds none, which leaves the fitting
    // nothing to go over.
    f.planner.type = nullptr;
    f.planner.flight = f.flight;
    fit();
    EXPECT_EQ(counts({0}), (std::vector<int32_t>{0}));
}

}  // namespace
