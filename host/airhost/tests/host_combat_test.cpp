// AI pilots fighting in the sample game, flown headless: the duel, where both Swifts find each other,
// attack and fire, and the attack on the island's air defences, where the pairs go for the sites'
// radars, launchers and guns, both with the player's aircraft left to its own pilot (ForceAIPilot) and
// the mission-control double, since its lines of every logged event tell the rounds, hits and kills;
// and the dive attack of the sample's GullCampDive, flown as it ships.
#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "host/core/debug_log.h"
#include "support/interfaces/msn.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// The run's log lines, kept as they come; the first pull-out of a dive-bomb pass leaves a mark, on
// which the run's input script waits to end the flight.
struct DiveWatch {
    std::vector<std::string> lines;
    std::string mark;
    bool marked = false;
};

void watchDive(void* context, const char* line) {
    auto* watch = static_cast<DiveWatch*>(context);
    watch->lines.emplace_back(line);
    if (!watch->marked && std::strstr(line, "ATG_DIVE_BOMB phase 2") != nullptr) {
        watch->marked = true;
        std::ofstream(watch->mark) << "pulled out\n";
    }
}

// Horizontal distance (m) from a point to the segment a-b.
double distanceToLeg(double x, double y, const double a[2], const double b[2]) {
    const double vx = b[0] - a[0], vy = b[1] - a[1];
    double t = ((x - a[0]) * vx + (y - a[1]) * vy) / (vx * vx + vy * vy);
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    return std::hypot(a[0] + t * vx - x, a[1] + t * vy - y);
}

}  // namespace

// The duel's two Swifts start head-on 8 km apart: the enemy's pilot and, under ForceAIPilot, the
// player's own take each other as targets, turn into an attack and fire their cannon (pursuits from
// frame 200, the first rounds near frame 1,060 of the flight's stepped time; the flight ends at 1,200).
TEST(HostCombat, BothDuellistsAttackEachOtherAndFire) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withForcedAIPilot(dir);
    withSmallDisplay(dir);
    testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(), STANDIN_MISSION_MODULE);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 1200);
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
// (strafing from frame 950, the missiles' attacks near frame 1,030; the flight ends at 1,200).
TEST(HostCombat, ThePairsOfTheAttackMissionGoForTheDefences) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withForcedAIPilot(dir);
    withSmallDisplay(dir);
    testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(), STANDIN_MISSION_MODULE);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 1200);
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

// The sample's GullCampDive as it ships, with its own mission control: the close-support Vireos carry
// bombs and no rockets and reach the tank column at 2,500 m, above the height below which an attack
// pilot bombs in level flight ([LevelBombAI] ReleaseAlt of Planemodel.ini, 1,000 m), so both choose the
// dive: each runs its pass (the attack run, then the pull-out once its bombs are away) and no pilot
// bombs level. The bombs burst on the column's road and the column loses tanks. The flight ends 600
// frames (9.6 s of its stepped time) after the first pull-out, when the bombs have fallen; the frame
// limit only bounds a run in which no pass comes to its pull-out.
TEST(HostCombat, TheVireosOfGullCampDiveDiveBombTheColumn) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withSmallDisplay(dir);
    DiveWatch watch;
    watch.mark = dir.file("pulled_out.txt");
    dir.write("end.txt", "wait \"" + watch.mark + "\" \"pulled out\"\nframe +600 key tap ESCAPE\n");
    HostOptions options = headlessFlight(dir, 8000);
    options.mission = "GullCampDive";
    options.seed = 1;
    options.inputFile = dir.file("end.txt");
    // The wait is bounded by the frame limit, not by the clock of a machine that may be busy.
    const char* kWait = "AIRHOST_SCRIPT_WAIT_SECONDS";
    const char* previous = std::getenv(kWait);
    const std::string kept = previous != nullptr ? previous : "";
    setenv(kWait, "86400", 1);
    debugLogSetSink(watchDive, &watch);
    const int code = runHost(options);
    debugLogSetSink(nullptr, nullptr);
    if (previous != nullptr)
        setenv(kWait, kept.c_str(), 1);
    else
        unsetenv(kWait);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(watch.marked) << "no dive-bomb pass came to its pull-out";

    std::map<int, std::set<std::string>> begun;
    std::map<int, std::vector<int>> phases;   // the dive-bomb phases each pilot logged, in order
    size_t pulledOut = 0;                     // the line of the first pull-out
    std::vector<std::vector<double>> bursts;  // detonations after it: x, y, height
    int columnAlive = -1, columnSize = -1;
    for (size_t i = 0; i < watch.lines.size(); ++i) {
        const char* line = watch.lines[i].c_str();
        int id = 0, phase = 0, weapon = 0, alive = 0, size = 0;
        char name[64] = {};
        double x = 0, y = 0, z = 0;
        if (std::sscanf(line, "AI %d begins %63s", &id, name) == 2) {
            begun[id].insert(name);
        } else if (std::sscanf(line, "AI %d ATG_DIVE_BOMB phase %d", &id, &phase) == 2) {
            phases[id].push_back(phase);
            if (phase == 2 && pulledOut == 0) pulledOut = i;
        } else if (std::sscanf(line, "Rocketmodel: weapon %d detonated at %lf %lf %lf", &weapon, &x, &y,
                               &z) == 4 &&
                   pulledOut > 0) {
            bursts.push_back({x, y, z});
        } else if (std::sscanf(line, "Airhost: outcome of flight 4: %*[^,], result value %*d, %d of %d alive",
                               &alive, &size) == 2) {
            columnAlive = alive;
            columnSize = size;
        }
    }
    int divers = 0;
    for (const auto& [pilot, actions] : begun) {
        EXPECT_EQ(actions.count("LEVEL_BOMB") + actions.count("ATG_LEVEL_BOMB"), 0u)
            << "AI " << pilot << " bombed in level flight";
        if (actions.count("ATG_DIVE_BOMB") == 0) continue;
        ++divers;
        const std::vector<int>& p = phases[pilot];
        auto run = std::find(p.begin(), p.end(), 1);
        EXPECT_NE(run, p.end()) << "AI " << pilot << " began no attack run";
        EXPECT_NE(std::find(run, p.end(), 2), p.end()) << "AI " << pilot << " did not pull out after its run";
    }
    EXPECT_EQ(divers, 2) << "both Vireos dive";
    // The column's road from Gull Camp: its first leg, which it drives while the Vireos come.
    const double camp[2] = {16300, 16850}, bend[2] = {16500, 16400};
    int onTheRoad = 0;
    for (const std::vector<double>& b : bursts)
        if (b[2] < 150.0 && distanceToLeg(b[0], b[1], camp, bend) < 100.0) ++onTheRoad;
    EXPECT_GE(onTheRoad, 1) << "a bomb bursts on the column's road";
    EXPECT_EQ(columnSize, 4);
    EXPECT_GE(columnAlive, 0);
    EXPECT_LT(columnAlive, 4) << "the column loses tanks";
}
