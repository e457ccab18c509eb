// The sample game's loadout in the host program, headless, driven by an input script: a generated
// single mission's briefing opens the loadout on top (its menu code serves the single-mission
// module's loadout screen); the player's aircraft gets a fuel fill of 50 % and a store on its first
// station row, and Fly flies the mission with those records, read through MSN while the flight runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/airhost/tests/menu_walk.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mission_records.h"

namespace host_loadout_test {
namespace {

using menuwalk::logged;
using menuwalk::Script;
using menuwalk::Walk;

// What the flown mission's records hold for the player's aircraft.
struct Flown {
    Walk walk;
    int read = 0;
    int fuelPercent = -1;
    int32_t firstStore = -1;  // the first hardpoint's store, -1 none
    int loadedHardpoints = 0;
};

constexpr int64_t kLoadoutShot = 800;
constexpr int64_t kInFlight = 1060;

void onFrame(void* context, ImInterface* im, int64_t frame) {
    auto* flown = static_cast<Flown*>(context);
    menuwalk::onFrame(&flown->walk, im, frame);
    if (frame != kInFlight) return;
    void* msn = nullptr;
    if (!im->imGetInterface("MSN", &msn) || msn == nullptr) return;
    void* data = nullptr;
    static_cast<MsnInterface*>(msn)->msnGetMissionData(&data);
    auto* mission = static_cast<MissionData*>(data);
    ListNode* node = mission != nullptr ? mission->aircraftMissions.first() : nullptr;
    for (int32_t i = 0; node != nullptr && i < mission->playerMissionIndex; ++i) node = node->next;
    if (node != nullptr && node->data != nullptr) {
        const AircraftRecord& player =
            static_cast<AircraftMissionRecord*>(node->data)->members[mission->playerPosition];
        flown->read = 1;
        flown->fuelPercent = player.fuelPercent;
        for (const StationLoad& load : player.loads) {
            if (load.weaponType == -1 || load.count <= 0) continue;
            if (flown->firstStore == -1) flown->firstStore = load.weaponType;
            ++flown->loadedHardpoints;
        }
    }
    im->imReleaseInterface("MSN", &msn);
}

TEST(HostLoadout, TheBriefingsLoadoutChangesWhatIsFlown) {
    testkit::TempDir game;
    menuwalk::sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    Flown flown;
    flown.walk.wanted = {kLoadoutShot};
    Script script = menuwalk::toTheScreen();
    menuwalk::withChoices(script)
        .click(400, 660, 563)      // accept: the hangar
        .click(480, 660, 530)      // the hangar's briefing
        .click(560, 150, 460)      // the briefing's loadout
        .choose(680, 90, 442, 2)   // fuel 50 %
        .choose(720, 430, 272, 1)  // the first store of the first station row
        .to(760, 790, 590)
        .click(820, 670, 568);  // Fly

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

    EXPECT_EQ(logged(flown.walk, "...attempting to open LoadoutMenu file..."), 1u);
    EXPECT_EQ(logged(flown.walk, "Theatre SELKIE: "), 1u) << "the mission flew";
    ASSERT_EQ(flown.read, 1) << "the mission's records were read in the flight";
    EXPECT_EQ(flown.fuelPercent, 50);
    EXPECT_NE(flown.firstStore, -1);
    EXPECT_GT(flown.loadedHardpoints, 0);
    // The loadout picture with its station lines and markers, the station rows and their weights: the
    // part of the screen that the mission's random callsign, date and stock leave alone.
    const testkit::Picture& shot = flown.walk.pictures[0];
    ASSERT_EQ(shot.width, 800);
    testkit::Picture stations;
    stations.width = 488;
    stations.height = 252;
    for (int y = 60; y < 60 + stations.height; ++y)
        for (int x = 296; x < 296 + stations.width; ++x) stations.pixels.push_back(shot.at(x, y));
    testkit::expectGoldenPicture(stations, std::string(GOLDEN_DIR) + "/loadout_stations.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

}  // namespace
}  // namespace host_loadout_test
