// The sample game's radio data file and text table, read from the game folder: thirteen menus,
// every one reachable, every title and item with a text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "services/Radiochat/tests/radio_host.h"

namespace radiotest {
namespace {

TEST(RadioSample, TheFlightStartUpFileNamesTheSampleFile) {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Flight.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("RadiochatDataFilename=Radiochat.ini"), std::string::npos);
}

TEST(RadioSample, ThirteenMenusEachWithTitleAndTexts) {
    RadioHost host("", AIRHOST_GAME_DIR);
    host.playerFlight(8, 0);
    host.mission->missionType = 2;  // an attack mission: the target vector request is allowed too
    host.load("Radiochat.ini");
    // Menus 1 to 10 from the root menu's items 1 to 10; 11 and 12 from menu 10's first two items.
    const std::vector<std::vector<int>> paths = {{},  {1}, {2}, {3},  {4},     {5},    {6},
                                                 {7}, {8}, {9}, {10}, {10, 1}, {10, 2}};
    std::vector<std::string> titles;
    for (const auto& path : paths) {
        host.com->comToggleMenu();
        for (int n : path) host.com->comSelectItem(n + 1);
        const std::vector<std::string> lines = host.render();
        ASSERT_GE(lines.size(), 2u) << "menu after " << path.size() << " keys";
        titles.push_back(lines[0]);
        EXPECT_FALSE(lines[0].empty());
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_NE(lines[i][0], '-') << lines[i] << ": all enabled for the flight's lead";
            EXPECT_GT(lines[i].size(), 3u) << lines[0] << " item " << i << " has a text";
        }
        host.com->comToggleMenu();
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Radio", "Wingman", "Lead element", "Second element",
                                                "Third element", "Fourth element", "All elements", "Requests",
                                                "Formation", "Spacing", "Tactics", "Altitude", "Speed"}));
}

}  // namespace
}  // namespace radiotest
