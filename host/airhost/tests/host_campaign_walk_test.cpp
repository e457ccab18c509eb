// A campaign walked through its screens in the host program, headless, driven by an input script: the
// sample campaign started by the trial, the menus open on the base screen, then the hangar, the
// briefing, the flight (ended with Escape), the campaign debriefing's summary and roster pages, and
// accept, which records the flight in the pilot's profile, updates and saves the campaign and leads
// to the next mission's base screen.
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

// Frames of the walk (800 x 600 menus): a click on the base screen (which moves on to the hangar), the
// hangar's briefing button, the briefing's fly, Escape in the flight, the debriefing's roster page and
// accept.
constexpr int64_t kBaseShot = 60;
constexpr int64_t kHangarShot = 140;
constexpr int64_t kBriefingShot = 220;
constexpr int kEscape = 610;
constexpr int64_t kSummaryShot = 760;
constexpr int64_t kRosterPageShot = 820;
constexpr int64_t kNextBaseShot = 940;
constexpr int kLowerRight[2] = {660, 566};
constexpr int kHangarBriefing[2] = {660, 530};
constexpr int kBriefingFly[2] = {400, 460};
constexpr int kRosterTab[2] = {685, 90};

TEST(HostCampaignWalk, ACampaignMissionIsBriefedFlownDebriefedAndAccepted) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    const PilotProfile before = menuwalk::firstPilot(game);
    Walk walk;
    walk.wanted = {kBaseShot, kHangarShot, kBriefingShot, kSummaryShot, kRosterPageShot, kNextBaseShot};
    Script script;
    script.to(40, 790, 590)
        .click(70, kLowerRight[0], kLowerRight[1])  // the base screen moves on to the hangar
        .to(80, 790, 590)
        .click(150, kHangarBriefing[0], kHangarBriefing[1])  // the hangar's briefing
        .to(160, 790, 590)
        .to(230, 790, 590)
        .click(310, kBriefingFly[0], kBriefingFly[1])  // the briefing's fly
        .line(kEscape, "key tap ESCAPE")
        .recentre()
        .to(750, 790, 590)
        .click(770, kRosterTab[0], kRosterTab[1])
        .to(790, 790, 590)
        .click(840, kLowerRight[0], kLowerRight[1])  // accept
        .to(860, 790, 590);
    HostOptions start;
    start.campaign = "Selkie Island";
    start.campaignSave = "Walk";
    ASSERT_EQ(runWalk(game, script.text(), 980, walk, start), 0);

    EXPECT_EQ(logged(walk, "Airhost: the campaign's menus open on Airfieldpage"), 1u);
    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 1u)
        << "the flight ended in the debriefing";
    EXPECT_EQ(logged(walk, "CampaignEngine::cmpUpdateCampaign"), 1u) << "accepted once";
    EXPECT_EQ(logged(walk, "Campaign: mission "), 2u) << "the next mission was built";
    EXPECT_EQ(logged(walk, "Walk.SAV (1988-06-01, 0 missions)"), 1u) << "saved at the start";
    EXPECT_EQ(logged(walk, ", 1 missions)"), 1u) << "saved after the flight";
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

    const PilotProfile after = menuwalk::firstPilot(game);
    EXPECT_EQ(after.statistics.flights, before.statistics.flights + 1) << "accept recorded the flight";
}

}  // namespace
