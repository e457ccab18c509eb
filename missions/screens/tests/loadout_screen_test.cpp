// The loadout screen against the recording MNU with list items of the menu system's own code, the
// loadout planner's fixture (weapon records of the weapon list double, a test type whose component
// carries the stations a test lists) and a flight of that type as the mission's player flight.
#include <gtest/gtest.h>

#include "missions/core/loadout/tests/sample_stores.h"
#include "missions/screens/tests/loadout_screen_fixture.h"

namespace {

using loadoutscreentest::kRelease;
using loadoutscreentest::Strings;
using loadouttest::StationRow;
using loadouttest::WeaponRow;
using LoadoutScreenTest = loadoutscreentest::LoadoutScreenTestOf<LoadoutScreen>;

// Runs the loadout screen through its menu items and checks what it writes back. A test first lays
// out stations, weapons, supply and the flight's loads, then opens the screen, which builds its
// lists from those records. It picks list entries and compares the flight record, the shown
// weights and the supply lines, which must agree after every choice. Weights are kept in kilograms
// and shown in pounds, and a load is stored under its hardpoint's number, not its row. Tests that
// leave the screen themselves clear the fixture's open flag as well.
TEST(LoadoutWeightText, PoundsRoundedToTensWithSeparators) {
    struct Case {
        float kg;
        const char* text;
    } cases[] = {{0.0f, "none"}, {-3.0f, "none"},   {1.0f, "0"},
                 {4.5f, "10"},   {453.6f, "1,000"}, {500000.0f, "1,102,310"},
                 {2.2f, "0"},    {2.4f, "10"},      {2.0e6f, "4,409,250"}};
    // The pound value is rounded to the nearest ten: 2.2 kg is 4.85 lb and gives 0, while 2.4 kg
    // is 5.29 lb and gives 10. The text for nothing appears at zero and below, so 1 kg still reads
    // "0" and not "none".
    for (const Case& c : cases) {
        char out[64];
        loadoutFormatWeight(c.kg, "none", out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.kg;
    }
}

// A member's number is its element followed by its position in that element. The formation read
// here has two positions to an element, so the third of four members is "21". With formation type
// -1 each member is an element of its own, and the third becomes "31".
TEST_F(LoadoutScreenTest, MembersAreNumberedByElementAndPosition) {
    core.dir.write("Finger.ini",
                   "[FormationType001]\r\nName=Finger\r\nLevel[01].Name=Flight\r\nLevel[01].Size=2\r\n"
                   "Level[01].Formation[01]=Two\r\nLevel[02].Name=Element\r\nLevel[02].Size=2\r\n"
                   "Level[02].Formation[01]=Two\r\n[Two]\r\nPosition[01].Offset=0,0,0\r\n"
                   "Position[02].Offset=40,-40,0\r\n");
    fx.mission.control.formations.readFormationFile("Finger.ini");
    struct Case {
        int16_t formationType;
        int16_t size;
        Strings names;
    } cases[] = {
        {0, 4, {"Lance 11", "Lance 12", "Lance 21", "Lance 22"}},  // two to an element
        {-1, 3, {"Lance 11", "Lance 21", "Lance 31"}},             // no formation: one position to an element
        {0, 40, {}},                                               // above 32 counts as 32
    };
    for (const Case& c : cases) {
        fx.flight->formationType = c.formationType;
        fx.flight->size = c.size;
        openScreen();
        const Strings names = entries(41);
        // An empty name list marks the oversized flight. Its 40 members are cut to 32, which makes
        // 16 elements of two, so the last entry is element 16, position 2: "162".
        if (c.names.empty()) {
            ASSERT_EQ(names.size(), 32u);
            EXPECT_EQ(names.back(), "Lance 162");
        } else {
            EXPECT_EQ(names, c.names);
        }
        screen.ExitMenuCode();
        open = false;
    }
}

// Fuel and ammunition percentages are matched to list entries on opening and written back on
// leaving. The gun gives the type ammunition to fill, without which the ammunition list would be
// disabled.
TEST_F(LoadoutScreenTest, FillsSelectTheirEntriesAndAreKeptOnLeaving) {
    fx.station({0, 0});
    FixedGunData gun{};
    gun.systemType = kSystemFixedGun;
    std::strncpy(gun.gunTypeName, "Cannon", sizeof gun.gunTypeName);
    gun.maxAmmo = 100;
    guns.add("Cannon").roundMass = 0.1f;
    fx.type.components.record(0)->systems.arrPush(&gun);

    struct Case {
        int16_t fuel, ammo;
        int fuelEntry, ammoEntry;
    } cases[] = {{100, 100, 0, 0}, {75, 75, 1, 1}, {50, 50, 2, 2}, {25, 25, 3, 3}, {0, 0, 3, 4}};
    // Entries run downwards from 100 % in steps of 25. The lists differ at the bottom: 0 %
    // ammunition has entry 4, but 0 % fuel selects entry 3, the same one as 25 %.
    for (const Case& c : cases) {
        fx.flight->members[0].fuelPercent = c.fuel;
        fx.flight->members[0].ammoPercent = c.ammo;
        openScreen();
        EXPECT_EQ(list(9).GetSelection(), c.fuelEntry) << c.fuel;
        EXPECT_EQ(list(10).GetSelection(), c.ammoEntry) << c.ammo;
        EXPECT_EQ(list(10).IsEnabled(), 1);
        screen.ExitMenuCode();
        open = false;
    }
    // 100 rounds of 0.1 kg count 30.5 kg (3.05 each): 67 lb, shown 70.
    openScreen();
    EXPECT_EQ(texts[12].text, "none");  // 0 % from the last case
    choose(10, 0);
    EXPECT_EQ(texts[12].text, "70");
    // No Notify follows this selection, so the 50 % must be read from the list when the release on
    // item 27 leaves the screen. The ammunition chosen above has to survive the same step. The
    // destination part is what makes the release count as a click.
    list(9).SetSelection(2);
    mnu.clickedItem = 27;
    mnu.setItemPart(27, kItemDestination, &mnu);
    EXPECT_EQ(screen.InputEvent(&kRelease), 27);
    EXPECT_EQ(fx.flight->members[0].fuelPercent, 50);
    EXPECT_EQ(fx.flight->members[0].ammoPercent, 100);
}

// The type has a station but no gun, so the ammunition list is disabled and must not be read back.
// Entry 0 stands for 100 %, and reading it anyway would replace the 40 in the record.
TEST_F(LoadoutScreenTest, ATypeWithoutGunsLeavesTheAmmunitionAlone) {
    fx.station({0, 0});
    fx.flight->members[0].ammoPercent = 40;
    openScreen();
    EXPECT_EQ(list(10).IsEnabled(), 0);
    EXPECT_EQ(texts[12].text, "none");
    list(10).SetSelection(0);
    screen.ReadFuelAndAmmo();
    EXPECT_EQ(fx.flight->members[0].ammoPercent, 40);
}

TEST_F(LoadoutScreenTest, StationOffersWhatTheSupplyAndTheLimitsAllow) {
    struct Case {
        const char* what;
        std::vector<StationRow> stations;
        WeaponRow weapon;
        // What is left beside the load. The store list entry is built as stock plus loaded,
        // because the screen subtracts what the flight carries: stock 10 with 1 loaded is listed
        // as 11.
        int32_t stock;
        int16_t loaded;  // on the first hardpoint
        Strings options;
        int selected = 0;
    } cases[] = {
        {"one store per hardpoint: n of it",
         {{0, 0}, {1, 0}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         5,
         0,
         {"Empty", "2 B250"}},
        {"the supply short of n",
         {{0, 0}, {1, 0}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         1,
         0,
         {"Empty"}},
        {"700 kg of 250 kg stores: 2 per hardpoint",
         {{0, 0, ~0u, loadouttest::kNato, 700.0f, 4}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         10,
         0,
         {"Empty", "2 B250"}},
        {"the same with one in the supply",
         {{0, 0, ~0u, loadouttest::kNato, 700.0f, 4}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         1,
         0,
         {"Empty", "1 B250"}},
        {"a weightless store: every position",
         {{0, 0, ~0u, loadouttest::kNato, 700.0f, 4}},
         {"Flare", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 0.0f},
         10,
         0,
         {"Empty", "4 Flare"}},
        {"the current load first",
         {{0, 0, ~0u, loadouttest::kNato, 700.0f, 4}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         10,
         1,
         {"Empty", "1 B250", "2 B250"},
         1},
        {"uneven current load beside n",
         {{0, 0}, {1, 0}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         3,
         3,
         {"Empty", "2 B250", "6 B250"},
         2},
        {"a store the hardpoint cannot take",
         {{0, 0, ~0u, loadouttest::kOther}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         10,
         0,
         {"Empty"}},
        {"a hardpoint outside 0..31 takes no part",
         {{0, 0}, {40, 0}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         5,
         0,
         {"Empty", "1 B250"}},
    };
    // Each case has a planner fixture of its own, so stations, weapons and supply do not carry
    // over. The menu items, texts and guns are still those of the outer fixture, which is why
    // list(2) shows what the local screen filled in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadouttest::LoadoutFixture local{core};
        std::strncpy(local.flight->name, "Lance", sizeof local.flight->name);
        local.flight->size = 1;
        local.flight->members[0].aircraftType = 0;
        local.mission.types.types[0].record = &local.type;
        for (const StationRow& row : c.stations) local.station(row);
        const int32_t w = local.weapon(c.weapon);
        if (c.loaded > 0) local.flight->members[0].loads[0] = StationLoad{w, -1, c.loaded, 0};
        auto* entry = static_cast<StoreEntry*>(modAlloc(sizeof(StoreEntry)));
        // The supply is the store list less what the flight carries.
        *entry = StoreEntry{w, c.stock + c.loaded};
        local.mission.control.missionData.stores.listAppend(entry);
        local.mission.control.missionData.aircraftMissions.listAppend(local.flight);
        LoadoutScreen s{
            LoadoutServices{&local.mission.control, &txt, &local.planner, &local.mission.types, &guns}};
        s.InitMenuCode();
        EXPECT_EQ(entries(2), c.options);
        EXPECT_EQ(list(2).GetSelection(), c.selected);
        // The screen is left and the mission list emptied while local still exists, since both
        // refer to its mission and flight.
        s.ExitMenuCode();
        local.mission.control.missionData.aircraftMissions.listClear();
    }
}

// One row of two hardpoints is followed through two aircraft that draw on one supply of 5. Each
// fill takes 2, so the supply goes 5, 3, 1, and emptying the first aircraft brings it back to 3.
TEST_F(LoadoutScreenTest, ChoosingAStationLoadTakesItFromTheSupplyAndEmptyGivesItBack) {
    fx.station({0, 0, ~0u, loadouttest::kNato, 1000.0f, 1, 0, "", 0, 50.0f});
    fx.station({1, 0, ~0u, loadouttest::kNato, 1000.0f, 1, 0, "", 0, 50.0f});
    const int32_t bomb =
        fx.weapon({"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f});
    fx.flight->size = 2;
    stock(bomb, 5);
    openScreen();
    EXPECT_EQ(supply.lines, Strings{"B250=5"});
    EXPECT_EQ(texts[32].visible, 1) << "the pylon weight of a row with pylons is shown";
    // Both hardpoints are in group 0 and make a single row, so the second row's text stays hidden
    // and its list inactive.
    EXPECT_EQ(texts[33].visible, 0);
    EXPECT_EQ(list(3).IsActive(), 0);
    choose(2, 1);
    EXPECT_EQ(fx.flight->members[0].loads[0].weaponType, bomb);
    EXPECT_EQ(fx.flight->members[0].loads[1].count, 1);
    EXPECT_EQ(supply.lines, Strings{"B250=3"});
    EXPECT_EQ(texts[13].text, "1,100");  // 500 kg of stores
    EXPECT_EQ(texts[19].text, "220");    // two 50 kg pylons
    EXPECT_EQ(texts[25].text, "3,530");  // 1000 + 500 + 100 kg
    // Another aircraft of the flight keeps its own stores; the supply is the flight's.
    choose(41, 1);
    EXPECT_EQ(list(2).GetSelection(), 0);
    choose(2, 1);
    EXPECT_EQ(supply.lines, Strings{"B250=1"});
    // One bomb is left in the supply, yet the entry for 2 stays, because the 2 this aircraft
    // already carries are added back: 1 + 2 covers the row.
    EXPECT_EQ(entries(2), (Strings{"Empty", "2 B250"})) << "its own loads count as available";
    choose(41, 0);
    EXPECT_EQ(list(2).GetSelection(), 1);
    choose(2, 0);
    EXPECT_EQ(fx.flight->members[0].loads[0].weaponType, -1);
    EXPECT_EQ(supply.lines, Strings{"B250=3"});
    EXPECT_EQ(texts[13].text, "none");
    // A fill chosen before a station change stays chosen.
    choose(9, 2);
    choose(2, 1);
    EXPECT_EQ(list(9).GetSelection(), 2);
    EXPECT_EQ(fx.flight->members[0].fuelPercent, 50);
}

// Changing the aircraft type drops the loads of the old type, gives them back to the supply and
// builds the rows from the new type's stations.
TEST_F(LoadoutScreenTest, AnotherTypeReturnsTheStoresAndBuildsItsOwnStations) {
    fx.station({0, 0});
    const int32_t bomb =
        fx.weapon({"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f});
    AircraftTypeRecord other;
    other.components.allocate(1);
    WeaponStationData wing{};
    wing.systemType = kSystemWeaponStation;
    // The number differs from the first type's hardpoint 0, so a load chosen after the change must
    // land in loads[3] and shows that the new stations are in use.
    wing.stationId = 3;
    wing.stationGroupId = 0;
    wing.allowedWeaponClass = ~0u;
    wing.attachmentType = loadouttest::kNato;
    wing.loadLimit = 1000.0f;
    wing.bayPositionCount = 1;
    other.components.record(0)->systems.arrPush(&wing);
    other.components.record(0)->mass = 500.0f;
    auto& types = fx.mission.types.types;
    types[1].record = &other;
    // Cockpit, roles and service years are set on both types so that both are offered in list 39.
    for (auto& t : types) t.cockpit = 1, t.primaryRoles = ~0u;
    for (AircraftTypeRecord* r : {&fx.type, &other}) {
        r->missionData.serviceStartYear = 1980;
        r->missionData.serviceEndYear = 2000;
    }
    fx.flight->size = 1;
    fx.flight->members[0].loads[0] = StationLoad{bomb, -1, 1, 0};
    stock(bomb, 3);
    openScreen();
    ASSERT_EQ(entries(39).size(), 2u);
    EXPECT_EQ(supply.lines, Strings{"B250=2"});
    // The place of the other type in the list is found by its name, so the test does not depend on
    // the list's order.
    const int otherEntry = entries(39)[0] == "Test Lifter" ? 0 : 1;
    choose(39, 1 - otherEntry);  // the type it has: nothing changes
    EXPECT_EQ(fx.flight->members[0].loads[0].count, 1);
    // The type change clears the bomb on hardpoint 0 and returns it, taking the supply from 2 back
    // to 3.
    choose(39, otherEntry);
    EXPECT_EQ(fx.flight->members[0].aircraftType, 1);
    EXPECT_EQ(fx.flight->members[0].loads[0].weaponType, -1);
    EXPECT_EQ(supply.lines, Strings{"B250=3"});
    EXPECT_EQ(entries(2), (Strings{"Empty", "1 B250"}));
    choose(2, 1);
    EXPECT_EQ(fx.flight->members[0].loads[3].weaponType, bomb);
    EXPECT_EQ(texts[8].text, "1,100");
    // The screen is left before the components of other are released, because the type table still
    // points to that record.
    screen.ExitMenuCode();
    open = false;
    other.components.release();
}

// The current load of 3 is offered as 6 for the row, but the supply holds 3 in all, counting those
// already carried. Choosing it refills the first hardpoint, leaves the second empty and stops the
// supply at 0 instead of -3.
TEST_F(LoadoutScreenTest, TheCurrentLoadNeverDrawsTheSupplyBelowNothing) {
    fx.station({0, 0});
    fx.station({1, 0});
    const int32_t bomb =
        fx.weapon({"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f});
    fx.flight->size = 1;
    fx.flight->members[0].loads[0] = StationLoad{bomb, -1, 3, 0};
    stock(bomb, 3);  // all of it on the first hardpoint
    openScreen();
    ASSERT_EQ(entries(2), (Strings{"Empty", "2 B250", "6 B250"}));
    choose(2, 2);
    EXPECT_EQ(fx.flight->members[0].loads[0].count, 3);
    EXPECT_EQ(fx.flight->members[0].loads[1].weaponType, -1) << "the supply could not fill it";
    EXPECT_EQ(supply.lines, Strings{"B250=0"});
}

// Racks: a single-store station offers its store on every rack it can carry that takes the store (a
// rack of the store's kind, longer than the store, whose maximum mass per position is above the
// store's), as many as the rack's usable positions and the station's load limit allow; never the rack
// as a store of its own.
TEST_F(LoadoutScreenTest, RacksCarryTheStoresTheyTakeOnSingleStoreStations) {
    struct Case {
        const char* what;
        std::vector<StationRow> stations;
        WeaponRow store;
        int32_t stock;
        Strings options;
    } cases[] = {
        {"three positions",
         {{0, 0}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         5,
         {"Empty", "1 B250", "3 B250"}},
        {"inside positions only",
         {{0, 0, ~0u, loadouttest::kNato, 1000.0f, 1, kStationRackInsideOnly}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         5,
         {"Empty", "1 B250", "2 B250"}},
        {"a load limit of 600 kg bears two",
         {{0, 0, ~0u, loadouttest::kNato, 600.0f}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         5,
         {"Empty", "1 B250", "2 B250"}},
        {"the supply short of three",
         {{0, 0}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         2,
         {"Empty", "1 B250"}},
        {"a store as long as the rack",
         {{0, 0}},
         {"B250",
          kWeaponUnpowered,
          loadouttest::kBomb,
          loadouttest::kNato,
          250.0f,
          1970,
          0,
          "Northland",
          2,
          0,
          0,
          0,
          0,
          0.0f,
          {},
          2.5f},
         5,
         {"Empty", "1 B250"}},
        {"the row's last hardpoint takes no bombs: the limits are the bombs' hardpoint's",
         {{0, 0}, {1, 0, static_cast<uint32_t>(loadouttest::kIrMissile), loadouttest::kNato, 250.0f}},
         {"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f},
         5,
         {"Empty", "1 B250", "3 B250"}},
        {"a store of another kind",
         {{0, 0}},
         {"IR9", kWeaponMissile, loadouttest::kIrMissile, loadouttest::kNato, 80.0f},
         5,
         {"Empty", "1 IR9"}},
        {"a store as heavy as the rack's positions bear",
         {{0, 0}},
         {"B300", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 300.0f},
         5,
         {"Empty", "1 B300"}},
        {"a store just lighter than that",
         {{0, 0}},
         {"B299", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 299.0f},
         5,
         {"Empty", "1 B299", "3 B299"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadouttest::LoadoutFixture local{core};
        local.flight->size = 1;
        local.flight->members[0].aircraftType = 0;
        local.mission.types.types[0].record = &local.type;
        for (const StationRow& row : c.stations) local.station(row);
        WeaponRow store = c.store;
        // A row that sets no length gets 2.2, shorter than the rack's 2.5. The case with 2.5 keeps
        // its own and is refused for being no shorter than the rack.
        if (store.length == 0.0f) store.length = 2.2f;
        const int32_t w = local.weapon(store);
        WeaponRow rackRow{"Triple Rack", kWeaponClassRack, loadouttest::kBomb, loadouttest::kNato, 40.0f};
        // The number of offsets is the number of positions, three here.
        rackRow.rackOffsets = {-0.3f, 0.0f, 0.3f};
        rackRow.length = 2.5f;
        rackRow.rackMaxMass = 300.0f;
        const int32_t rack = local.weapon(rackRow);
        // The rack is in the supply too, so its absence from the expected entries shows that it is
        // not offered as a store.
        for (const StoreEntry e : {StoreEntry{w, c.stock}, StoreEntry{rack, 5}}) {
            auto* entry = static_cast<StoreEntry*>(modAlloc(sizeof(StoreEntry)));
            *entry = e;
            local.mission.control.missionData.stores.listAppend(entry);
        }
        local.mission.control.missionData.aircraftMissions.listAppend(local.flight);
        LoadoutScreen s{
            LoadoutServices{&local.mission.control, &txt, &local.planner, &local.mission.types, &guns}};
        s.InitMenuCode();
        EXPECT_EQ(entries(2), c.options);
        // A third entry means the rack is offered. Choosing it must record both store and rack.
        // The count is read from the front of the label, "3 B250" giving 3, which works because
        // one hardpoint carries the whole load.
        if (c.options.size() == 3u) {
            list(2).SetSelection(2);
            s.Notify(2);
            const StationLoad& load = local.flight->members[0].loads[0];
            EXPECT_EQ(load.weaponType, w);
            EXPECT_EQ(load.rackType, rack);
            EXPECT_EQ(load.count, std::stoi(c.options[2]));
        }
        s.ExitMenuCode();
        local.mission.control.missionData.aircraftMissions.listClear();
    }
}

// The sample Swift with the sample weapons: its first row (the centre station between the two wing
// stations, inside positions only, 500 kg) offers the light bombs two to a rack.
TEST_F(LoadoutScreenTest, TheSampleSwiftOffersBombsOnARack) {
    core.install(std::string(SAMPLE_GAME_DIR) + "/Models/Swift/SwiftData.ini", "SwiftData.ini");
    loadouttest::SampleStores sample{"SwiftData.ini", SAMPLE_GAME_DIR};
    ASSERT_EQ(sample.swiftRead, 1);
    fx.mission.types.types[0].record = &sample.swift;
    fx.planner.weapons = &sample.weapons;
    fx.flight->size = 1;
    stock(sample.weapon("Mallet"), 4);
    openScreen();
    EXPECT_EQ(entries(2), (Strings{"Empty", "1 Mallet Light Bomb", "2 Mallet Light Bomb"}));
    choose(2, 2);
    // The first row belongs to hardpoint 1, so the load is looked up under 1 and not 0.
    const StationLoad& centre = fx.flight->members[0].loads[1];
    EXPECT_EQ(centre.weaponType, sample.weapon("Mallet"));
    EXPECT_EQ(sample.weapons.at(centre.rackType).weaponClass, kWeaponClassRack);
    EXPECT_EQ(centre.count, 2);
    // The screen is left and the type's record set back before sample, which owns the Swift
    // record, goes out of scope.
    screen.ExitMenuCode();
    open = false;
    fx.mission.types.types[0].record = &fx.type;
}

// The sample weapon list's racks carry their maximum mass per position: the quad rack takes the light
// bombs and not the 250 kg general-purpose bomb, the triple rack takes both.
TEST_F(LoadoutScreenTest, TheSampleRacksBearTheirMassPerPosition) {
    core.install(std::string(SAMPLE_GAME_DIR) + "/Models/Swift/SwiftData.ini", "SwiftData.ini");
    loadouttest::SampleStores sample{"SwiftData.ini", SAMPLE_GAME_DIR};
    const WeaponRecord& quad = sample.weapons.at(sample.weapon("Quad Rack"));
    const WeaponRecord& triple = sample.weapons.at(sample.weapon("Triple Rack"));
    const WeaponRecord& mallet = sample.weapons.at(sample.weapon("Mallet"));
    const WeaponRecord& anvil = sample.weapons.at(sample.weapon("Anvil"));
    EXPECT_EQ(loadoutRackTakes(quad, mallet), 1);
    EXPECT_EQ(loadoutRackTakes(quad, anvil), 0) << "250 kg on positions that bear 150";
    EXPECT_EQ(loadoutRackTakes(triple, mallet), 1);
    EXPECT_EQ(loadoutRackTakes(triple, anvil), 1);
}

// A rack the record holds stays with the current load, and its mass counts in the pylon weight.
TEST_F(LoadoutScreenTest, ARackOfTheRecordIsTheCurrentLoadAndWeighs) {
    fx.station({0, 0});
    WeaponRow bombRow{"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f};
    bombRow.length = 2.2f;
    const int32_t bomb = fx.weapon(bombRow);
    WeaponRow rackRow{"Triple Rack", kWeaponClassRack, loadouttest::kBomb, loadouttest::kNato, 40.0f};
    rackRow.rackOffsets = {-0.3f, 0.0f, 0.3f};
    rackRow.length = 2.5f;
    rackRow.rackMaxMass = 300.0f;
    const int32_t rack = fx.weapon(rackRow);
    fx.flight->size = 1;
    stock(bomb, 5);
    stock(rack, 5);
    fx.flight->members[0].loads[0] = StationLoad{bomb, rack, 3, 0};
    openScreen();
    ASSERT_EQ(entries(2), (Strings{"Empty", "1 B250", "3 B250"}));
    EXPECT_EQ(list(2).GetSelection(), 2) << "the current load";
    EXPECT_EQ(texts[19].text, "90") << "the rack's 40 kg (88 lb, shown to the ten)";
    choose(2, 2);
    EXPECT_EQ(fx.flight->members[0].loads[0].weaponType, bomb);
    EXPECT_EQ(fx.flight->members[0].loads[0].rackType, rack);
    EXPECT_EQ(fx.flight->members[0].loads[0].count, 3);
    // The 3 carried bombs leave 2 of 5, while the rack count stays at 5 although one is in use.
    EXPECT_EQ(supply.lines, (Strings{"B250=2", "Triple Rack=5"})) << "the rack is no store of the supply";
    choose(2, 1);
    EXPECT_EQ(fx.flight->members[0].loads[0].rackType, -1);
    EXPECT_EQ(fx.flight->members[0].loads[0].count, 1);
    EXPECT_EQ(texts[19].text, "none");
    EXPECT_EQ(entries(2), (Strings{"Empty", "1 B250", "3 B250"})) << "the rack is offered again";
}

// Seven groups would need seven rows, but the lists 2 to 7 hold six. The load on the seventh
// station is neither shown nor weighed, and opening the screen must leave it in the record.
TEST_F(LoadoutScreenTest, OnlySixStationRowsAreShown) {
    for (int16_t g = 0; g < 7; ++g) fx.station({g, g});
    const int32_t bomb =
        fx.weapon({"B250", kWeaponUnpowered, loadouttest::kBomb, loadouttest::kNato, 250.0f});
    fx.flight->members[0].loads[6] = StationLoad{bomb, -1, 1, 0};
    openScreen();
    EXPECT_EQ(screen.stationRows().size(), 6u);
    for (int id = 2; id <= 7; ++id) EXPECT_EQ(list(id).IsActive(), 1) << id;
    // The empty aircraft weighs 1000 kg, or 2,205 lb, shown as 2,200. The total being the same
    // shows that the 250 kg bomb was left out.
    EXPECT_EQ(texts[8].text, "2,200");
    EXPECT_EQ(texts[25].text, "2,200") << "the seventh station's load is not weighed";
    EXPECT_EQ(fx.flight->members[0].loads[6].count, 1);
}

// One open screen takes all three releases. Item 26 comes last because it replaces the player's
// type 7 with the flight's type 0, while the other two must leave the 7 alone.
TEST_F(LoadoutScreenTest, LeavingAcceptsBackOrFlies) {
    fx.station({0, 0});
    fx.mission.control.missionData.playerAircraftType = 7;
    struct Case {
        int item;
        int type;
        int value;
        int32_t playerType;
    } cases[] = {{27, MENU_EXIT, 1, 7}, {1, MENU_OPEN, 1, 7}, {26, MENU_BACK, 0, 0}};
    openScreen();
    for (const Case& c : cases) {
        mnu.posted.clear();
        mnu.clickedItem = c.item;
        mnu.setItemPart(c.item, kItemDestination, &mnu);
        EXPECT_EQ(screen.InputEvent(&kRelease), c.item);
        ASSERT_FALSE(mnu.posted.empty());
        EXPECT_EQ(mnu.posted.back().type, c.type) << c.item;
        EXPECT_EQ(mnu.posted.back().value, c.value) << c.item;
        EXPECT_EQ(fx.mission.control.missionData.playerAircraftType, c.playerType) << c.item;
    }
    EXPECT_EQ(texts[55].visible, 0);
    EXPECT_EQ(images[60].visible, 0);
    EXPECT_EQ(purchases.active, 0);
}

}  // namespace
