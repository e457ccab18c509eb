// AI Swifts fighting each other through the real object types of the sample game over Selkie's
// southern sea: seeded duels head-on at 3,000 m, 8 km apart, each at most 240 simulated seconds, and
// the table of who won, when, with how many rounds and missiles, and the lowest height either flew.
// The skills must tell: the better pilot wins more duels; even pilots win about as often each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"

namespace {

using aircombat::kPi;
using aircombat::kStep;
constexpr float kMaxTime = 240.0f;

struct DuelSide {
    int skill;
    std::vector<std::string> stations;
};

struct DuelResult {
    int winner = -1;  // 0 the first side, 1 the second, -1 neither
    float time = 0.0f;
    int rounds[2] = {0, 0};
    int missiles[2] = {0, 0};
    int kills[2] = {0, 0};
    int hits[2] = {0, 0};
    double lowest = 1e9;
};

class AirDuelTest : public AirCombatWorld {
protected:
    // One duel: the first side from the west heading east, the second from the east heading west
    // (swapped places when swap is set).
    DuelResult duel(uint32_t seed, const DuelSide& first, const DuelSide& second, bool swap) {
        clear();
        rnd->rndSetSeed(seed);
        const DVec3 west{10000.0, 9000.0, 3000.0}, east{18000.0, 9000.0, 3000.0};
        const DVec3 at[2] = {swap ? east : west, swap ? west : east};
        const float heading[2] = {swap ? -kPi / 2 : kPi / 2, swap ? kPi / 2 : -kPi / 2};
        const DuelSide* side[2] = {&first, &second};
        const char* names[2] = {"First", "Second"};
        const char* sides[2] = {"FRIENDLY", "ENEMY"};
        ObjectHandle h[2];
        for (int i = 0; i < 2; ++i)
            h[i] = swift(patrol(at[i], heading[i]), names[i], at[i], heading[i], sides[i], side[i]->skill,
                         side[i]->stations);
        DuelResult r;
        for (float t = 0.0f; t < kMaxTime; t += kStep) {
            frame(kStep);
            bool up[2];
            for (int i = 0; i < 2; ++i) {
                up[i] = flying(h[i]);
                if (up[i]) r.lowest = std::min(r.lowest, height(h[i]));
            }
            if (!up[0] || !up[1]) {
                r.winner = up[0] ? 0 : (up[1] ? 1 : -1);
                r.time = t;
                break;
            }
            r.time = t;
        }
        for (int i = 0; i < 2; ++i) {
            r.rounds[i] = rounds(h[i]);
            r.missiles[i] = eventsBy(kMissionEventWeaponLaunched, h[i]);
            r.kills[i] = eventsBy(kMissionEventKill, h[i]);
            r.hits[i] = eventsBy(kMissionEventBulletHit, h[i]) + eventsBy(kMissionEventWeaponHit, h[i]);
        }
        return r;
    }

    struct Tally {
        int wins[2] = {0, 0};
        int kills = 0;
        int missiles = 0;
        int rounds = 0;
        double lowest = 1e9;
    };

    Tally series(const char* title, const DuelSide& a, const DuelSide& b, bool swapOnOdd, uint32_t seeds = 20,
                 uint32_t first = 1) {
        Tally tally;
        std::printf("%s\nseed winner   time  rounds    hits    missiles lowest\n", title);
        for (uint32_t seed = first; seed < first + seeds; ++seed) {
            const DuelResult r = duel(seed, a, b, swapOnOdd && seed % 2 == 1);
            if (r.winner >= 0) ++tally.wins[r.winner];
            tally.kills += r.kills[0] + r.kills[1];
            tally.missiles += r.missiles[0] + r.missiles[1];
            tally.rounds += r.rounds[0] + r.rounds[1];
            tally.lowest = std::min(tally.lowest, r.lowest);
            std::printf("%4u %-7s %6.1f %4d/%-4d %3d/%-3d %3d/%-3d %7.0f\n", seed,
                        r.winner == 0 ? "first" : (r.winner == 1 ? "second" : "none"), r.time, r.rounds[0],
                        r.rounds[1], r.hits[0], r.hits[1], r.missiles[0], r.missiles[1], r.lowest);
        }
        std::printf("first %d, second %d, kills %d, missiles %d, lowest %.0f m\n", tally.wins[0],
                    tally.wins[1], tally.kills, tally.missiles, tally.lowest);
        return tally;
    }
};

// The better pilot wins more duels than it loses, and every duel won is a kill on the mission's
// record by the winner (a loser that flew into the sea after a hit is the shooter's kill too). Forty
// seeds: the rear gunners fire too, and twenty duels were too few to tell the pilots apart. The Ace
// wins nearly half and loses at most one in ten; the Veteran wins three in five. (Over seeds 1-160
// the Ace wins 90 and loses 10, the Veteran wins 102 and loses 22.)
TEST_F(AirDuelTest, TheBetterPilotWinsMoreDuelsAndEveryWinIsAKill) {
    const std::vector<std::string> missiles = {"Viper", "", "Viper"};
    const struct {
        const char* title;
        DuelSide better, worse;
        int leastWins, mostLosses;
        bool missilesFly;
    } cases[] = {
        {"Ace against Novice, guns", {4, {}}, {0, {}}, 18, 4, false},
        {"Veteran against Green, guns and infrared missiles", {3, missiles}, {1, missiles}, 24, 40, true},
    };
    for (const auto& c : cases) {
        const Tally t = series(c.title, c.better, c.worse, false, 40);
        EXPECT_GE(t.wins[0], c.leastWins) << c.title;
        EXPECT_LE(t.wins[1], c.mostLosses) << c.title;
        EXPECT_GT(t.wins[0], t.wins[1]) << c.title;
        EXPECT_GE(t.kills, t.wins[0] + t.wins[1]) << c.title;
        EXPECT_GT(t.rounds, 0) << c.title;
        EXPECT_EQ(t.missiles > 0, c.missilesFly) << c.title;
    }
}

TEST_F(AirDuelTest, EvenPilotsWinAboutAsOftenEach) {
    const Tally t = series("Regular against Regular, sides swapped on odd seeds", {2, {}}, {2, {}}, true);
    for (int side = 0; side < 2; ++side) {
        EXPECT_GE(t.wins[side], 4) << side;
        EXPECT_LE(t.wins[side], 16) << side;
    }
}

}  // namespace
