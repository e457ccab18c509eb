// The infrared seeker's search before release, on a weapon list double: the player's growl grows
// with the candidate's strength, a seeker tick locks it by chance, the lock tone holds until a tick
// finds the lock lost; an AI pilot takes its own target and never asks for a tone; without a store
// nothing happens.
#include <gtest/gtest.h>

#include "objects/Planemodel/cockpit/cockpit_sounds.h"
#include "objects/Planemodel/cockpit/seeker_search.h"
#include "support/module_globals.h"
#include "testing/scripted_rnd.h"
#include "testing/weapon_lists_double.h"

namespace planetest {
namespace {

class SeekerSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        seekerTone() = SeekerTone{};
        savedRnd_ = moduleGlobals().rnd;
        moduleGlobals().rnd = &rnd;
        in.seeker = reinterpret_cast<GameObject*>(&storeBytes);
        in.weaponType = 3;
        in.player = true;
        in.dt = 0.5f;
        in.weapons = &weapons;
    }
    void TearDown() override {
        moduleGlobals().rnd = savedRnd_;
        seekerTone() = SeekerTone{};
    }
    // One step: the tone asked for (level, volume), the request then used up.
    std::pair<int32_t, int32_t> step() {
        seekerSearch(state, in);
        const std::pair<int32_t, int32_t> tone{seekerTone().requested, seekerTone().volume};
        seekerTone().requested = 0;
        seekerTone().volume = 0;
        return tone;
    }

    RndInterface* savedRnd_ = nullptr;
    int storeBytes = 0;  // stands for the store object; the double never looks at it
    testkit::ScriptedRnd rnd{0.1f, 0.9f};
    testkit::FakeWeaponTypes weapons;
    SeekerSearchInputs in;
    SeekerState state;
};

TEST_F(SeekerSearchTest, ThePlayersSeekerGrowlsLocksOnATickAndLosesTheLock) {
    weapons.seekerTarget = 77;
    weapons.seekerStrength = 30;
    EXPECT_EQ(step(), std::make_pair(1, 80)) << "the growl, no tick yet";
    EXPECT_EQ(state.lock, -1);
    EXPECT_EQ(step(), std::make_pair(2, 100)) << "a tick, the chance of 30 drawn at 10";
    EXPECT_EQ(state.lock, 77);
    EXPECT_EQ(state.ready, 1);
    weapons.seekerAccepts = {77};
    EXPECT_EQ(step(), std::make_pair(2, 100));
    EXPECT_EQ(step(), std::make_pair(2, 100)) << "the tick's test passes";
    weapons.seekerAccepts.clear();
    EXPECT_EQ(step(), std::make_pair(2, 100)) << "between ticks the lock holds";
    EXPECT_EQ(step(), std::make_pair(1, 50)) << "the tick finds the lock lost";
    EXPECT_EQ(state.lock, -1);
    EXPECT_EQ(state.ready, 0);
    EXPECT_EQ(weapons.seekerChecks, (std::vector<int32_t>{77, 77}));
    // At the next tick the chance is drawn at 90: no lock.
    step();
    EXPECT_EQ(step(), std::make_pair(1, 80));
    EXPECT_EQ(state.lock, -1);
}

TEST_F(SeekerSearchTest, ThePilotsTargetIsLockedAtOnceAtTheLowestEffectiveness) {
    in.pilotTarget = 12;
    weapons.seekerAccepts = {12};
    EXPECT_EQ(step(), std::make_pair(2, 100));
    EXPECT_EQ(state.lock, 12);
    in.weaponEffectiveness = 1;
    state = SeekerState{};
    EXPECT_EQ(step(), std::make_pair(1, 50)) << "searching: nothing in the cone";
}

TEST_F(SeekerSearchTest, AnAIPilotNeverAsksForATone) {
    in.player = false;
    in.pilotTarget = 12;
    EXPECT_EQ(step(), std::make_pair(0, 0));
    EXPECT_EQ(state.lock, 12);
    EXPECT_EQ(state.ready, 1);
    in.pilotTarget = -1;
    EXPECT_EQ(step(), std::make_pair(0, 0));
    EXPECT_EQ(state.lock, -1);
    EXPECT_EQ(state.ready, 1) << "no target and nothing the seeker objects to";
}

TEST_F(SeekerSearchTest, WithoutAStoreNothingIsSearched) {
    in.seeker = nullptr;
    weapons.seekerTarget = 77;
    EXPECT_EQ(step(), std::make_pair(0, 0));
    EXPECT_EQ(state.lock, -1);
    EXPECT_TRUE(weapons.seekerChecks.empty());
}

}  // namespace
}  // namespace planetest
