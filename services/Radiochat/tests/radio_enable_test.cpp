// Which items of the root menu a flight allows, worked out at load from the player's place in the
// flight, the formation's element and section sizes and the mission kind; and the request that
// only some mission types allow.
#include <gtest/gtest.h>

#include "services/Radiochat/tests/radio_host.h"

namespace radiotest {
namespace {

// The root menu's commands 1 to 6 as drawn: 1 enabled, 0 disabled.
std::vector<int> rootCommands(RadioHost& host) {
    host.com->comToggleMenu();
    const std::vector<std::string> lines = host.render();
    host.com->comToggleMenu();
    std::vector<int> enabled;
    for (size_t i = 1; i < lines.size() && i <= 6; ++i) enabled.push_back(lines[i][0] == '-' ? 0 : 1);
    return enabled;
}

TEST(RadioEnableRules, RootCommandsFollowThePlayersPlaceInTheFlight) {
    const struct {
        const char* what;
        int size, position, element, section;
        std::vector<int> enabled;  // commands 1 .. 6
    } cases[] = {
        {"flight of 4, player leads", 4, 0, 2, 2, {1, 1, 1, 0, 0, 1}},
        {"flight of 4, player leads element 1", 4, 2, 2, 2, {1, 0, 1, 0, 0, 0}},
        {"flight of 4, player is a wingman", 4, 1, 2, 2, {0, 0, 0, 0, 0, 0}},
        {"flight of 8, player leads", 8, 0, 2, 2, {1, 1, 1, 1, 1, 1}},
        {"flight of 8, player leads element 2", 8, 4, 2, 2, {1, 0, 0, 1, 0, 0}},
        {"flight of 8, player leads element 3", 8, 6, 2, 2, {1, 0, 0, 0, 1, 0}},
        {"alone", 1, 0, 2, 2, {0, 0, 0, 0, 0, 0}},
        {"sizes below 1 count as 1", 2, 0, 0, -3, {1, 1, 1, 0, 0, 1}},
        {"player outside the flight", 4, 4, 2, 2, {0, 0, 0, 0, 0, 0}},
        {"negative player position", 4, -1, 2, 2, {0, 0, 0, 0, 0, 0}},
    };
    RadioHost host;
    for (const auto& c : cases) {
        host.playerFlight(c.size, c.position, c.element, c.section);
        host.obj.playerObject = host.handle(0);  // the menu opens whatever the position
        host.load();
        EXPECT_EQ(rootCommands(host), c.enabled) << c.what;
    }
}

TEST(RadioEnableRules, MissionsWithoutAPlayersFlightDisableTheRootMenu) {
    const struct {
        const char* what;
        int kind;
        int playerFlight;
        bool withStatus;
    } cases[] = {
        {"instant action", 0, 0, true},
        {"dogfight", 3, 0, true},
        {"flight index past the lists", 1, 1, true},
        {"negative flight index", 1, -1, true},
        {"no status block", 1, 0, false},
    };
    RadioHost host;
    for (const auto& c : cases) {
        host.playerFlight(4, 0);
        host.data.header.missionKind = c.kind;
        host.data.playerMissionIndex = c.playerFlight;
        if (!c.withStatus) host.msn.missionStatus = nullptr;
        host.load();
        EXPECT_EQ(rootCommands(host), (std::vector<int>{0, 0, 0, 0, 0, 0})) << c.what;
        host.pick({7, 5});  // every root item is disabled, the requests too
        EXPECT_TRUE(host.said().empty()) << c.what << ": the disabled root item opens nothing";
    }
}

TEST(RadioEnableRules, TheTargetVectorRequestNeedsAnAttackMission) {
    RadioHost host;
    for (int type = 0; type <= 5; ++type) {
        host.playerFlight(2, 0);
        host.mission->missionType = static_cast<int16_t>(type);
        host.load();
        host.pick({7});
        const std::vector<std::string> lines = host.render();
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[3][0] != '-', type >= 2 && type <= 4) << "mission type " << type;
        // The request still answers by type when picked while enabled.
        host.com->comSelectItem(4);
        if (type >= 2 && type <= 4) {
            EXPECT_EQ(host.said(),
                      (std::vector<Said>{{kNoObject, kNoObject, type == 4 ? 14 : 15, kNoObject}}));
        } else {
            EXPECT_TRUE(host.said().empty());
        }
    }
}

}  // namespace
}  // namespace radiotest
