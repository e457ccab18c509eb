// AI aircraft fighting in the sample game, headless, through the real modules: the Duel mission
// (two Swifts head-on over the sea) with ForceAIPilot, so that the player's own pilot fights too,
// at four times the time compression. The log's "AI <id> begins <ACTION>" lines show who attacked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/airhost/command_line.h"
#include "host/airhost/host_program.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The sample game linked, its option file replaced by a copy that lets the AI fly the player's
// aircraft.
void linkGameWithForcedAIPilot(const testkit::TempDir& dir) {
    testkit::linkGameWithMissions(AIRHOST_GAME_DIR, dir.path(), {});
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Options.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string options = text.str();
    const size_t at = options.find("[MiscOptions]");
    ASSERT_NE(at, std::string::npos);
    options.insert(options.find('\n', at) + 1, "ForceAIPilot=TRUE\n");
    fs::remove(fs::path(dir.path()) / "Options.ini");
    dir.write("Options.ini", options);
}

bool anyHeld(const testkit::CoreLog& log) {
    return std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("has reference count") != std::string::npos;
    });
}

// The actions each aircraft began, by object id.
std::map<int, std::set<std::string>> actionsBegun(const testkit::CoreLog& log) {
    std::map<int, std::set<std::string>> begun;
    for (const std::string& line : log.lines) {
        int id = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "AI %d begins %63s", &id, name) == 2) begun[id].insert(name);
    }
    return begun;
}

bool attacks(const std::set<std::string>& actions) {
    for (const char* a : {"GUN_ATTACK", "ATA_ROCKET_ATTACK", "RQ_IRM_ATTACK", "AS_IRM_ATTACK", "RHM_ATTACK",
                          "LEAD_PURSUIT", "LAG_PURSUIT"})
        if (actions.count(a) != 0) return true;
    return false;
}

}  // namespace

TEST(AirCombatFlight, BothDuellistsAttackInTheDuel) {
    testkit::TempDir dir;
    linkGameWithForcedAIPilot(dir);
    dir.write("compress.txt", "frame 2 key tap PGUP\nframe 4 key tap PGUP\n");
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = 2500;
    options.mission = "Duel";
    options.inputFile = dir.file("compress.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    const std::map<int, std::set<std::string>> begun = actionsBegun(log);
    int attackers = 0;
    for (const auto& [id, actions] : begun) attackers += attacks(actions) ? 1 : 0;
    EXPECT_EQ(attackers, 2) << "both the enemy and the player's own pilot attack";
}
