// A campaign walked through its screens in the host program, headless, driven by an input script: the
// sample campaign started by the trial, the menus open on the base screen, then the hangar, the
// briefing, its loadout, planning map and roster, the flight (ended with Escape), the campaign debriefing's
// summary and roster pages, and accept, which records the flight in the pilot's profile, updates and saves
// the campaign and leads to the next mission's base screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "host/airhost/tests/menu_walk.h"
#include "support/pilot_profile.h"

namespace {

using menuwalk::fileText;
using menuwalk::logged;
using menuwalk::runWalk;
using menuwalk::sampleGameWithOwnOptions;
using menuwalk::Script;
using menuwalk::Walk;

// Frames of the walk (800 x 600 menus). The base screen types its lines at one a frame and stays until
// a click; the campaign's seeds from the clock are fixed, so the mission, the hangar's objective and the
// briefing are the same in every run. Before each click the mouse is pushed into the top left corner,
// from where the moves are exact (a new menu may put the mouse elsewhere).
constexpr int64_t kBaseShot = 200;
constexpr int64_t kHangarShot = 280;
constexpr int64_t kBriefingShot = 370;
constexpr int64_t kRosterShot = 540;
constexpr int kEscape = 850;
constexpr int64_t kSummaryShot = 1000;
constexpr int64_t kRosterPageShot = 1060;
constexpr int64_t kNextBaseShot = 1170;
constexpr int kLowerRight[2] = {660, 566};
constexpr int kHangarBriefing[2] = {660, 530};
constexpr int kBriefingLoadout[2] = {150, 458};
constexpr int kLoadoutMap[2] = {130, 560};
constexpr int kMapRoster[2] = {110, 557};
constexpr int kRosterFly[2] = {660, 560};
constexpr int kRosterTab[2] = {685, 90};

// The pictures compared with goldens: the base screen, hangar, briefing, roster and the debriefing's
// two pages, each without the mouse cursor's corner (its animation follows the clock); of the summary
// page also not its time flown, which follows the machine's pace.
void blank(testkit::Picture& shot, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) shot.pixels[static_cast<size_t>(y) * shot.width + x] = 0;
}

void expectGolden(const Walk& walk, size_t i, const char* name, bool timeFlown = false) {
    testkit::Picture shot = walk.pictures[i];
    ASSERT_EQ(shot.width, 800) << "screenshot at frame " << walk.wanted[i];
    ASSERT_EQ(shot.height, 600) << "screenshot at frame " << walk.wanted[i];
    blank(shot, 740, 550, 800, 600);
    if (timeFlown) blank(shot, 260, 226, 760, 250);
    testkit::expectGoldenPicture(shot, std::string(GOLDEN_DIR) + "/" + name,
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

TEST(HostCampaignWalk, ACampaignMissionIsBriefedFlownDebriefedAndAccepted) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    menuwalk::baseScreenTypedAtOnce(game);
    const PilotProfile before = menuwalk::firstPilot(game);
    Walk walk;
    walk.wanted = {kBaseShot,    kHangarShot,     kBriefingShot, kRosterShot,
                   kSummaryShot, kRosterPageShot, kNextBaseShot};
    walk.seed = 1988;
    Script script;
    script.to(40, 790, 590)
        .home(205)
        .click(210, kLowerRight[0], kLowerRight[1])  // the base screen moves on to the hangar
        .to(220, 790, 590)
        .home(285)
        .click(290, kHangarBriefing[0], kHangarBriefing[1])  // the hangar's briefing
        .to(300, 790, 590)
        .home(375)
        .click(380, kBriefingLoadout[0], kBriefingLoadout[1])  // the briefing's loadout
        .home(430)
        .click(440, kLoadoutMap[0], kLoadoutMap[1])  // the loadout's planning map on top
        .home(485)
        .click(490, kMapRoster[0], kMapRoster[1])  // the map's roster on top
        .to(500, 790, 590)
        .home(545)
        .click(550, kRosterFly[0], kRosterFly[1])  // the roster's fly
        .line(kEscape, "key tap ESCAPE")
        .recentre()
        .to(990, 790, 590)
        .home(1005)
        .click(1010, kRosterTab[0], kRosterTab[1])
        .to(1020, 790, 590)
        .home(1065)
        .click(1070, kLowerRight[0], kLowerRight[1])  // accept
        .to(1080, 790, 590);
    HostOptions start;
    start.campaign = "Selkie Island";
    start.campaignSave = "Walk";
    ASSERT_EQ(runWalk(game, script.text(), 1210, walk, start), 0);

    EXPECT_EQ(logged(walk, "Airhost: the campaign's menus open on Airfieldpage"), 1u);
    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 1u)
        << "the flight ended in the debriefing";
    EXPECT_EQ(logged(walk, "CampaignEngine::cmpUpdateCampaign"), 1u) << "accepted once";
    EXPECT_EQ(logged(walk, "Campaign: mission "), 2u) << "the next mission was built";
    EXPECT_EQ(logged(walk, "Walk.SAV (1988-06-01, 0 missions)"), 1u) << "saved at the start";
    EXPECT_EQ(logged(walk, ", 1 mission)"), 1u) << "saved after the flight";
    EXPECT_EQ(logged(walk, "...attempting to open Airfieldpage file..."), 2u) << "the next mission's page";

    // Each screen was drawn, each its own picture.
    std::set<std::vector<uint32_t>> pictures;
    const char* dump = std::getenv("AIRHOST_GOLDEN_DUMP");
    for (size_t i = 0; i < walk.pictures.size(); ++i) {
        ASSERT_EQ(walk.pictures[i].width, 800) << "screenshot at frame " << walk.wanted[i];
        pictures.insert(walk.pictures[i].pixels);
        if (dump != nullptr)
            testkit::writeGoldenPicture(std::string(dump) + "/campaign_walk_" + std::to_string(i) + ".bmp",
                                        walk.pictures[i]);
    }
    EXPECT_GE(pictures.size(), walk.pictures.size() - 1) << "the two base pages may look alike";

    expectGolden(walk, 0, "campaign_base.bmp");
    expectGolden(walk, 1, "campaign_hangar.bmp");
    expectGolden(walk, 2, "campaign_briefing.bmp");
    expectGolden(walk, 3, "campaign_roster.bmp");
    expectGolden(walk, 4, "campaign_debrief_summary.bmp", true);
    expectGolden(walk, 5, "campaign_debrief_roster.bmp");

    const PilotProfile after = menuwalk::firstPilot(game);
    EXPECT_EQ(after.statistics.flights, before.statistics.flights + 1) << "accept recorded the flight";
}

}  // namespace
