// The sample game's planning map in the host program, headless, driven by an input script: the load
// page's stored mission (SelkieStrike: its waypoints are the file's) goes to the hangar, the briefing
// and the loadout (fuel 50 %, a store), whose Map button opens the planning map on top. There a
// waypoint of the player's flight is dragged, the map zoomed in and an enemy flight hovered; Fly flies
// the mission with those records, read through MSN while the flight runs. A screenshot of each screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/airhost/tests/menu_walk.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mission_records.h"

namespace host_planning_map_test {
namespace {

using menuwalk::logged;
using menuwalk::Script;
using menuwalk::Walk;

// The player's fourth waypoint (a WAYPOINT at 24000, 10000) on the first level: the map is 512 px
// for 32 km (0.016 px/m) shown from (24, 64), scrolled 37 px down to centre between Selkie Field and
// the target.
constexpr int kWaypointX = 24 + 384, kWaypointY = 64 + 352 - 37;
constexpr int kDragX = -40, kDragY = 20;  // pixels: 2500 m west, 1250 m south

constexpr int64_t kBriefingShot = 560;
constexpr int64_t kLoadoutShot = 700;
constexpr int64_t kMapShot = 860;
constexpr int64_t kZoomedShot = 1000;
constexpr int64_t kInFlight = 1260;

struct Flown {
    Walk walk;
    int read = 0;
    int fuelPercent = -1;
    int loadedHardpoints = 0;
    double before[3] = {};  // the waypoint when the map opened
    float timingBefore = 0.0f;
    float laterTimingBefore = 0.0f;
    double after[3] = {};
    float timingAfter = 0.0f;
    float laterTimingAfter = 0.0f;
};

AircraftMissionRecord* playerFlight(ImInterface* im, void** msn) {
    if (!im->imGetInterface("MSN", msn) || *msn == nullptr) return nullptr;
    void* data = nullptr;
    static_cast<MsnInterface*>(*msn)->msnGetMissionData(&data);
    auto* mission = static_cast<MissionData*>(data);
    ListNode* node = mission != nullptr ? mission->aircraftMissions.first() : nullptr;
    for (int32_t i = 0; node != nullptr && i < mission->playerMissionIndex; ++i) node = node->next;
    return node != nullptr ? static_cast<AircraftMissionRecord*>(node->data) : nullptr;
}

void onFrame(void* context, ImInterface* im, int64_t frame) {
    auto* flown = static_cast<Flown*>(context);
    menuwalk::onFrame(&flown->walk, im, frame);
    if (frame != kMapShot && frame != kInFlight) return;
    void* msn = nullptr;
    if (AircraftMissionRecord* m = playerFlight(im, &msn); m != nullptr && m->waypointCount > 4) {
        const MissionWaypoint& w = m->waypoints[3];
        const MissionWaypoint& later = m->waypoints[4];
        if (frame == kMapShot) {
            for (int i = 0; i < 3; ++i) flown->before[i] = w.position[i];
            flown->timingBefore = w.arrivalTime;
            flown->laterTimingBefore = later.arrivalTime;
        } else {
            for (int i = 0; i < 3; ++i) flown->after[i] = w.position[i];
            flown->timingAfter = w.arrivalTime;
            flown->laterTimingAfter = later.arrivalTime;
            const AircraftRecord& player = m->members[0];
            flown->read = 1;
            flown->fuelPercent = player.fuelPercent;
            for (const StationLoad& load : player.loads)
                if (load.weaponType != -1 && load.count > 0) ++flown->loadedHardpoints;
        }
    }
    if (msn != nullptr) im->imReleaseInterface("MSN", &msn);
}

// A part of a screenshot.
testkit::Picture crop(const testkit::Picture& shot, int x0, int y0, int width, int height) {
    testkit::Picture part;
    part.width = width;
    part.height = height;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) part.pixels.push_back(shot.at(x, y));
    return part;
}

TEST(HostPlanningMap, TheMapMovesAWaypointThatIsFlown) {
    testkit::TempDir game;
    menuwalk::sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    Flown flown;
    flown.walk.wanted = {kBriefingShot, kLoadoutShot, kMapShot, kZoomedShot};
    Script script = menuwalk::toTheScreen();
    script
        .click(240, 660, 563)      // the load page's accept: the stored mission, the hangar
        .click(320, 660, 530)      // the hangar's briefing
        .to(540, 770, 575)         // off the items (the cursor's area ends short of 800 x 600)
        .click(580, 150, 460)      // the briefing's loadout
        .choose(620, 90, 442, 2)   // fuel 50 %
        .choose(650, 430, 272, 1)  // the first store of the first station row
        .to(690, 770, 575)
        .click(720, 130, 568)  // the loadout's map
        .to(880, kWaypointX, kWaypointY)
        .line(884, "mouse down 0");
    for (int i = 1; i <= 4; ++i)
        script.to(886 + 2 * i, kWaypointX + kDragX * i / 4, kWaypointY + kDragY * i / 4);
    script.line(898, "mouse up 0")
        .click(920, 258, 560)    // zoom in
        .to(960, 270, 246)       // onto the enemy pair at Gull Strip
        .click(1040, 691, 560);  // Fly

    testkit::TempDir dir;
    dir.write("walk.txt", script.text());
    HostOptions options;
    options.gameDir = game.path();
    options.headless = true;
    options.frames = kInFlight + 20;
    options.screenshotEvery = menuwalk::kShotEvery;
    options.inputFile = dir.file("walk.txt");
    flown.walk.shots = game.file("Screenshots");
    flown.walk.pictures.resize(flown.walk.wanted.size());
    HostHooks hooks;
    hooks.frame = onFrame;
    hooks.context = &flown;
    debugLogSetSink(menuwalk::keepLine, &flown.walk);
    const int code = runHost(options, hooks);
    debugLogSetSink(nullptr, nullptr);
    ASSERT_EQ(code, 0);

    EXPECT_EQ(logged(flown.walk, "...attempting to open PlanningMapMenu file..."), 1u);
    EXPECT_EQ(logged(flown.walk, "PlanningMap: "), 0u) << "the sample map has every level and icon";
    EXPECT_EQ(logged(flown.walk, "Theatre SELKIE: "), 1u) << "the mission flew";
    ASSERT_EQ(flown.read, 1) << "the mission's records were read in the flight";
    EXPECT_EQ(flown.fuelPercent, 50);
    EXPECT_GT(flown.loadedHardpoints, 0);
    EXPECT_DOUBLE_EQ(flown.before[0], 24000.0);
    EXPECT_DOUBLE_EQ(flown.before[1], 10000.0);
    EXPECT_NEAR(flown.after[0], 24000.0 + kDragX / 0.016, 70.0) << "moved west";
    EXPECT_NEAR(flown.after[1], 10000.0 - kDragY / 0.016, 70.0) << "moved south";
    EXPECT_DOUBLE_EQ(flown.after[2], flown.before[2]) << "the altitude stays";
    EXPECT_NE(flown.timingAfter, flown.timingBefore);
    EXPECT_NE(flown.laterTimingAfter, flown.laterTimingBefore) << "the later waypoints' timings follow";

    for (const testkit::Picture& shot : flown.walk.pictures) ASSERT_EQ(shot.width, 800);
    // The map at two levels: the view and the information box (the first shows the player's flight,
    // the second the hovered enemy pair's box).
    const std::string dump =
        std::getenv("AIRHOST_GOLDEN_DUMP") != nullptr ? std::getenv("AIRHOST_GOLDEN_DUMP") : "";
    testkit::expectGoldenPicture(crop(flown.walk.pictures[2], 24, 64, 752, 448),
                                 std::string(GOLDEN_DIR) + "/planning_map_level1.bmp",
                                 dump.empty() ? nullptr : dump.c_str());
    testkit::expectGoldenPicture(crop(flown.walk.pictures[3], 24, 64, 752, 448),
                                 std::string(GOLDEN_DIR) + "/planning_map_level2.bmp",
                                 dump.empty() ? nullptr : dump.c_str());
}

// The campaign's hangar path: the base screen, the hangar, the briefing, its loadout (the campaign's,
// for a unit that is not mercenary) and the loadout's map (the campaign's, with the war's units).
TEST(HostPlanningMap, TheCampaignsHangarPathReachesItsLoadoutAndMap) {
    testkit::TempDir game;
    menuwalk::sampleGameWithOwnOptions(game);
    Walk walk;
    constexpr int64_t kCampaignLoadoutShot = 300;
    constexpr int64_t kCampaignMapShot = 440;
    walk.wanted = {kCampaignLoadoutShot, kCampaignMapShot};
    Script script;
    script.to(40, 770, 575)
        .click(70, 660, 566)  // the base screen moves on to the hangar
        .to(80, 770, 575)
        .click(150, 660, 530)  // the hangar's briefing
        .to(160, 770, 575)
        .click(240, 150, 460)  // the briefing's loadout
        .to(250, 770, 575)
        .click(330, 130, 568)  // the loadout's map
        .to(340, 770, 575);
    HostOptions start;
    start.campaign = "Selkie Island";
    ASSERT_EQ(menuwalk::runWalk(game, script.text(), 460, walk, start), 0);
    EXPECT_EQ(logged(walk, "Airhost: the campaign's menus open on Airfieldpage"), 1u);
    EXPECT_EQ(logged(walk, "...attempting to open LoadoutMenu file..."), 1u);
    EXPECT_EQ(logged(walk, "...attempting to open PlanningMapMenu file..."), 1u);
    EXPECT_EQ(logged(walk, "PlanningMap: "), 0u);
    EXPECT_EQ(logged(walk, "LoadoutScreen: "), 0u);
    ASSERT_EQ(walk.pictures[0].width, 800);
    ASSERT_EQ(walk.pictures[1].width, 800);
    EXPECT_GT(testkit::countDifferentPixels(walk.pictures[0], walk.pictures[1], 8), 800u * 600u / 10u)
        << "the map covers the loadout";
}

}  // namespace
}  // namespace host_planning_map_test
