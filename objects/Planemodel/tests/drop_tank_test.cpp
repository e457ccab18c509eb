// Drop tanks on the Jet's pylons, read from the weapon list as the stations build them: the tank's
// fuel as a tank number of its own, fed from before the Jet's two tanks and counted by the fuel
// percentage, its jettison by the drop tanks' key or the jettison of every store (unless the station
// keeps its tank), and the right side's own tank model.
#include <gtest/gtest.h>

#include <string>

#include "objects/Planemodel/tests/armament_fixture.h"
#include "support/interfaces/aircraft_values.h"

namespace planetest {
namespace {

class DropTankTest : public ArmamentTest {
protected:
    void SetUp() override {
        ArmamentTest::SetUp();
        tank = &weapons.add("Tank", kWeaponTank, kStoreType, 51);
        tank->mass = 150.0f;
        tank->tank.contentMass = 120.0f;
        tank->length = 3.0f;
        tank->diameter = 0.4f;
    }
    // The Jet with a tank on the left pylon (station 0), the given fuel percentage and station keys.
    Aircraft* tanked(int32_t fuelPercent = 100, const std::string& pylonKeys = "") {
        std::string data = armedJetData();
        const std::string pylon = "[Pylon1]\nSystemType=WEAPON_STATION\n";
        data.replace(data.find(pylon), pylon.size(), pylon + pylonKeys);
        // An engine that burns at least 1 kg/s.
        data.replace(data.find("SLThrustDry=10000\n"), 18, "SLThrustDry=10000\nMinFuelFlow=1\n");
        begin("[GameplayOptions]\nFlightModel=1\n", data);
        AircraftRecord r = airborne();
        r.fuelPercent = fuelPercent;
        r.loads[0] = StationLoad{3, -1, 1, 0};
        Aircraft* a = makeAirframe(r);
        if (a != nullptr) obj.add(77, a);
        return a;
    }
    // The fuel of the drop tank and of the Jet's tanks 1 and 2.
    std::array<float, 3> fuel(Aircraft* a) {
        std::array<float, 3> out{-1.0f, -1.0f, -1.0f};
        if (const FuelTankSystem* t = station(a, 0)->dropTank()) out[0] = t->fuel;
        for (FuelTankSystem* t : systems<FuelTankSystem>(a, kSystemFuelTank))
            out[1 + t->getFuelTankNumber()] = t->fuel;
        return out;
    }

    WeaponRecord* tank = nullptr;
};

TEST_F(DropTankTest, TheTanksFuelIsATankNumberOfItsOwnFedFromFirst) {
    Aircraft* a = tanked();
    ASSERT_NE(a, nullptr);
    FlightState& f = a->flight();
    EXPECT_NE(f.flags & kFlightDropTanks, 0u);
    EXPECT_EQ(f.fuelTankPriority, 2) << "after the Jet's tanks 1 and 2 (numbers 0 and 1)";
    const FuelTankSystem* t = station(a, 0)->dropTank();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getFuelTankNumber(), 2);
    EXPECT_FLOAT_EQ(t->getFuelCapacity(), 120.0f);
    EXPECT_EQ(f.stationWeapons[0], tank);
    EXPECT_EQ(a->executeCommand(65, -1, nullptr), 0) << "tanks carried";
    EXPECT_FLOAT_EQ(a->getFloatValue(kInfoFuelFraction), 1.0f);

    // The engine burns from the drop tank while it holds fuel; its fuel is the aircraft's.
    f.controls[3] = 0.5f;
    for (int i = 0; i < 10; ++i) a->update(0.1f);
    const std::array<float, 3> after = fuel(a);
    EXPECT_LT(after[0], 120.0f);
    EXPECT_GT(after[0], 110.0f);
    EXPECT_FLOAT_EQ(after[1], 100.0f);
    EXPECT_FLOAT_EQ(after[2], 100.0f);
    EXPECT_NEAR(a->getFloatValue(17), after[0] + 200.0f, 0.2f) << "the step's fuel total";
}

// The fuel percentage of the creation record takes its share of 320 kg from the drop tank first.
struct PercentCase {
    int32_t percent;
    std::array<float, 3> fuel;  // drop tank, tank 1, tank 2
};
class DropTankPercent : public DropTankTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(DropTankPercent, TheFuelPercentageEmptiesTheDropTankFirst) {
    const PercentCase& c = GetParam();
    Aircraft* a = tanked(c.percent);
    ASSERT_NE(a, nullptr);
    const std::array<float, 3> got = fuel(a);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.fuel[i], 1e-3f) << i;
    const float total = c.fuel[0] + c.fuel[1] + c.fuel[2];
    if (c.percent < 100) {
        EXPECT_NEAR(a->lowFuelLevel(), total * 0.3f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Percentages, DropTankPercent,
                         ::testing::Values(PercentCase{100, {120, 100, 100}}, PercentCase{75, {40, 100, 100}},
                                           PercentCase{50, {0, 100, 60}}, PercentCase{0, {0, 0, 0}}));

struct JettisonCase {
    const char* keys;
    int32_t event;
    bool gone;
};
class DropTankJettison : public DropTankTest, public ::testing::WithParamInterface<JettisonCase> {};

TEST_P(DropTankJettison, TheTanksGoOnTheirKeyUnlessTheStationKeepsThem) {
    const JettisonCase& c = GetParam();
    Aircraft* a = tanked(100, c.keys);
    ASSERT_NE(a, nullptr);
    a->handleControlEvent(c.event);
    EXPECT_EQ(a->executeCommand(65, -1, nullptr), 1) << "no drop tanks carried any more";
    a->flight().controls[3] = 0.5f;
    for (int i = 0; i < 5; ++i) a->update(0.1f);
    EXPECT_EQ(obj.countOf("objDestroyObject"), c.gone ? 1 : 0);
    EXPECT_EQ(logged("jettisons the drop tank of station 1 with"), c.gone);
    EXPECT_EQ(station(a, 0)->dropTank() == nullptr, c.gone);
    EXPECT_EQ(a->flight().stores[0].quantity, c.gone ? 0 : 1);
    // Without the tank the feed falls back to the Jet's second tank.
    const std::array<float, 3> after = fuel(a);
    EXPECT_EQ(a->flight().fuelTankPriority, c.gone ? 1 : 2);
    EXPECT_LT(c.gone ? after[2] : after[0], c.gone ? 100.0f : 120.0f);
}

INSTANTIATE_TEST_SUITE_P(Keys, DropTankJettison,
                         ::testing::Values(JettisonCase{"", kEventJettisonTanks, true},
                                           JettisonCase{"", kEventJettisonAll, true},
                                           JettisonCase{"NoJettisionTank=TRUE\n", kEventJettisonTanks, false},
                                           JettisonCase{"NoJettisionTank=TRUE\n", kEventJettisonAll, false}));

// A tank with a right-side model hangs it on the right pylon; the left one takes the tank's own.
TEST_F(DropTankTest, TheRightPylonTakesTheTanksRightSideModel) {
    tank->tank.secondModel = 1;
    tank->tank.secondModelIndex = 9;
    begin();
    AircraftRecord r = airborne();
    r.loads[0] = StationLoad{3, -1, 1, 0};
    r.loads[1] = StationLoad{3, -1, 1, 0};
    ASSERT_NE(makeAirframe(r), nullptr);
    ASSERT_EQ(storeParams.size(), 2u);
    EXPECT_EQ(storeParams[0].modelIndex, -1) << "left, x = -2";
    EXPECT_EQ(storeParams[1].modelIndex, 9) << "right, x = 2";
}

}  // namespace
}  // namespace planetest
