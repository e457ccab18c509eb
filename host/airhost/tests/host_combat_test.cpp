// AI pilots fighting in the sample game, flown headless with the player's aircraft left to its own
// pilot (ForceAIPilot): the duel, where both Swifts find each other, attack and fire, and the attack
// on the island's air defences, where the pairs go for the sites' radars, launchers and guns. The
// mission-control double flies them, since its lines of every logged event tell the rounds, hits and
// kills.
#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "support/interfaces/msn.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

// What the run's log tells of the fight.
struct FightLog {
    std::map<int, std::set<std::string>> begun;  // the actions each AI began, by object id
    std::map<int, int> rounds;                   // rounds fired, by shooter
    std::map<int, int> hits;                     // rounds and weapons that hit, by shooter
    int kills = 0;
};

FightLog readFight(const testkit::CoreLog& log) {
    FightLog f;
    std::map<int, int> lastBurst;  // the running count of the shooter's last burst entry, by entry
    for (const std::string& line : log.lines) {
        int id = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "AI %d begins %63s", &id, name) == 2) {
            f.begun[id].insert(name);
            continue;
        }
        int index = 0, kind = 0, count = 0, value = 0, by = 0, on = 0;
        if (std::sscanf(line.c_str(), "Mission control: event %d kind %d count %d value %d by %d on %d",
                        &index, &kind, &count, &value, &by, &on) != 6)
            continue;
        // A burst's entry is logged again each time a round merges into it: keep its last count.
        if (kind == kMissionEventBurst) {
            f.rounds[by] += count - lastBurst[index];
            lastBurst[index] = count;
        }
        if (kind == kMissionEventBulletHit || kind == kMissionEventWeaponHit) ++f.hits[by];
        if (kind == kMissionEventKill) ++f.kills;
    }
    return f;
}

bool attacked(const std::set<std::string>& actions) {
    for (const char* attack : {"GUN_ATTACK", "LEAD_PURSUIT", "LAG_PURSUIT", "ATA_ROCKET_ATTACK",
                               "RQ_IRM_ATTACK", "AS_IRM_ATTACK", "RHM_ATTACK"})
        if (actions.count(attack) != 0) return true;
    return false;
}

bool attackedGround(const std::set<std::string>& actions) {
    for (const char* attack : {"LEVEL_BOMB", "DIVE_BOMB", "ATG_LEVEL_BOMB", "ATG_DIVE_BOMB",
                               "ATG_ROCKET_ATTACK", "ATG_STRAFE", "ATG_ARM", "ATG_AGM"})
        if (actions.count(attack) != 0) return true;
    return false;
}

}  // namespace

// The duel's two Swifts start head-on 8 km apart: the enemy's pilot and, under ForceAIPilot, the
// player's own take each other as targets, turn into an attack and fire their cannon (pursuits from
// frame 200, the first rounds near frame 1,060 of the flight's stepped time).
TEST(HostCombat, BothDuellistsAttackEachOtherAndFire) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withForcedAIPilot(dir);
    withSmallDisplay(dir);
    testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(), STANDIN_MISSION_MODULE);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 1400);
    options.mission = "Duel";
    ASSERT_EQ(runHost(options), 0);
    const FightLog f = readFight(log);
    int attackers = 0;
    int shooters = 0;
    for (const auto& [id, actions] : f.begun) {
        std::string list;
        for (const std::string& a : actions) list += a + " ";
        std::printf("AI %d began: %s; rounds %d, hits %d\n", id, list.c_str(),
                    f.rounds.count(id) ? f.rounds.at(id) : 0, f.hits.count(id) ? f.hits.at(id) : 0);
        if (attacked(actions)) ++attackers;
    }
    for (const auto& [id, n] : f.rounds)
        if (n > 0) ++shooters;
    std::printf("kills %d\n", f.kills);
    EXPECT_EQ(attackers, 2) << "both pilots begin an attack";
    EXPECT_GE(shooters, 1) << "the cannon fires";
    EXPECT_FALSE(anyHeld(log));
}

// The three pairs of the attack mission start 15 km from their targets: the pilots sent at the
// defences begin their attack runs and fire at them, the SEAD pair with its anti-radiation missiles
// (strafing from frame 950, the missiles' attacks near frame 1,030).
TEST(HostCombat, ThePairsOfTheAttackMissionGoForTheDefences) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withForcedAIPilot(dir);
    withSmallDisplay(dir);
    testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(), STANDIN_MISSION_MODULE);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 1400);
    options.mission = "Attack";
    ASSERT_EQ(runHost(options), 0);
    const FightLog f = readFight(log);
    int attackers = 0, antiRadar = 0;
    for (const auto& [id, actions] : f.begun) {
        std::string list;
        for (const std::string& a : actions) list += a + " ";
        std::printf("AI %d began: %s\n", id, list.c_str());
        if (attackedGround(actions)) ++attackers;
        if (actions.count("ATG_ARM") != 0) ++antiRadar;
    }
    EXPECT_GE(attackers, 2) << "pilots of more than one pair begin ground attacks";
    EXPECT_GE(antiRadar, 1) << "the SEAD pair's anti-radiation missiles go for the site's radar";
    EXPECT_FALSE(anyHeld(log));
}
