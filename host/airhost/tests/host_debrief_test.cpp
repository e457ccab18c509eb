// The debriefings of the sample game in the host program, headless, driven by input scripts: a
// generated single mission flown from the menus and ended with Escape opens the debriefing menu on
// the single-mission module's screen (summary, statistics and events pages), whose continue records
// the flight in the pilot's profile and leads back to the single-mission screen; the main menu's
// instant action flies the instant-action module's mission at once, whose debriefing enters the
// pilot's callsign in the high-score table, flies again and leaves to the main menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/airhost/tests/menu_walk.h"
#include "host/core/interface_manager.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/vmg.h"
#include "support/pilot_profile.h"

namespace {

using menuwalk::fileText;
using menuwalk::logged;
using menuwalk::runWalk;
using menuwalk::sampleGameWithOwnOptions;
using menuwalk::Script;
using menuwalk::Walk;

void expectGolden(const Walk& walk, size_t i, const char* name) {
    ASSERT_EQ(walk.pictures[i].width, 800) << "screenshot at frame " << walk.wanted[i];
    testkit::expectGoldenPicture(walk.pictures[i], std::string(GOLDEN_DIR) + "/" + name,
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

// A screenshot compared with its golden picture without the rows from..to (excluded), which hold
// what differs from run to run.
void expectGoldenWithout(const Walk& walk, size_t i, const char* name, int from, int to) {
    const testkit::Picture& shot = walk.pictures[i];
    ASSERT_EQ(shot.width, 800) << "screenshot at frame " << walk.wanted[i];
    testkit::Picture frame;
    frame.width = shot.width;
    for (int y = 0; y < shot.height; ++y) {
        if (y >= from && y < to) continue;
        for (int x = 0; x < shot.width; ++x) frame.pixels.push_back(shot.at(x, y));
        ++frame.height;
    }
    testkit::expectGoldenPicture(frame, std::string(GOLDEN_DIR) + "/" + name,
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

// The summary page's frame: the title, the page buttons and the mission's name above its text, the
// buttons below it. Its other rows are the flight's own: the briefing is one of the mission type's
// texts drawn at random (one or two lines), and the time flown follows the machine's pace.
void expectSummaryFrame(const Walk& walk, size_t i, const char* name) {
    expectGoldenWithout(walk, i, name, 152, 530);
}

// The debriefing's buttons (800 x 600 menus): page buttons above the text area, the aircraft,
// options and continue buttons below it.
constexpr int kStatsTab[2] = {320, 90};
constexpr int kEventsTab[2] = {510, 90};
constexpr int kContinue[2] = {660, 566};
constexpr int kAgain[2] = {140, 566};

// Frames of the single-mission walk: Escape in the flight, the debriefing's pages (summary, statistics
// and events, each shown after a click on its button), continue at 960, the single-mission screen's
// Back at 1040.
constexpr int kEscape = 700;
constexpr int64_t kSummaryShot = 860;
constexpr int64_t kStatsShot = 900;
constexpr int64_t kEventsShot = 940;

TEST(HostDebriefing, ASingleMissionsDebriefingShowsItsPagesAndContinueRecordsTheFlight) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    const PilotProfile before = menuwalk::firstPilot(game);
    Walk walk;
    walk.wanted = {kSummaryShot, kStatsShot, kEventsShot};
    Script script = menuwalk::toTheScreen();
    menuwalk::withChoices(script).click(400, 660, 563).click(540, 660, 563);  // accept, the hangar's Fly
    script
        .line(600, "key down SPACE")  // a burst of the gun, for the statistics and the events
        .line(640, "key up SPACE")
        .line(kEscape, "key tap ESCAPE")
        .recentre()
        .to(840, 790, 590)
        .click(870, kStatsTab[0], kStatsTab[1])
        .to(880, 790, 590)
        .click(910, kEventsTab[0], kEventsTab[1])
        .to(920, 790, 590)
        .click(960, kContinue[0], kContinue[1])
        .click(1040, 140, 563);  // the single-mission screen's Back
    ASSERT_EQ(runWalk(game, script.text(), 1120, walk), 0);

    EXPECT_EQ(logged(walk, "Theatre SELKIE: "), 1u) << "the generated mission flew";
    EXPECT_EQ(logged(walk, "Solosortie: mission "), 1u);
    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 1u);
    EXPECT_EQ(logged(walk, "...attempting to open Solosortiepage file..."), 2u) << "continue led back";
    expectSummaryFrame(walk, 0, "debrief_summary.bmp");
    expectGolden(walk, 1, "debrief_statistics.bmp");
    expectGolden(walk, 2, "debrief_events.bmp");

    const PilotProfile after = menuwalk::firstPilot(game);
    EXPECT_EQ(after.statistics.flights, before.statistics.flights + 1) << "continue recorded the flight once";
    EXPECT_STREQ(after.statistics.lastAircraft, "Swift");
    EXPECT_GT(after.statistics.flightMinutes * 60 + after.statistics.flightSeconds,
              before.statistics.flightMinutes * 60 + before.statistics.flightSeconds);
}

// The clocks of the flight in the status block while its debriefing shows, and the player's mission type.
struct FlownClocks {
    bool read = false;
    float missionClock = 0.0f;  // where the mission clock ended: it started at the mission's start offset
    float playerFlew = 0.0f;    // the time flown every debriefing shows
    int32_t missionType = -1;
};

FlownClocks readClocks(ImInterface* im) {
    FlownClocks c;
    MsnInterface* msn = nullptr;
    if (!imGet(im, "MSN", &msn)) return c;
    void* block = nullptr;
    void* data = nullptr;
    msn->msnGetMissionStatus(&block);
    msn->msnGetMissionData(&data);
    const auto* status = static_cast<const MissionStatus*>(block);
    const auto* mission = static_cast<const MissionData*>(data);
    const AircraftMissionRecord* own = nullptr;
    int32_t index = 0;
    for (const ListNode* n = mission != nullptr ? mission->aircraftMissions.first() : nullptr; n != nullptr;
         n = n->next, ++index)
        if (index == mission->playerMissionIndex) own = static_cast<const AircraftMissionRecord*>(n->data);
    if (status != nullptr && own != nullptr) {
        c.read = true;
        c.missionClock = status->endMissionTime;
        c.playerFlew = status->playerFlightTime;
        c.missionType = own->missionType;
    }
    imRelease(im, "MSN", &msn);
    return c;
}

// A generated escort starts where its flight meets the escorted one, its mission clock minutes on:
// its debriefing's time flown and the seconds the pilot record gains are both the time the player's
// aircraft flew, not the mission clock.
TEST(HostDebriefing, AGeneratedEscortsTimeFlownIsThePlayersInTheDebriefingAndTheRecord) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    const PilotProfile before = menuwalk::firstPilot(game);
    Walk walk;
    walk.wanted = {kSummaryShot};
    FlownClocks clocks;
    walk.each = [&](ImInterface* im, int64_t frame) {
        if (frame == kSummaryShot) clocks = readClocks(im);
    };
    Script script = menuwalk::toTheScreen();
    script
        .click(240, 370, 91)       // the set-up tab
        .choose(300, 200, 347, 0)  // ESCORT, the Swift's first mission type
        .choose(330, 560, 167, 3)  // noon
        .choose(360, 560, 247, 1)  // clear weather
        .to(375, 790, 590)
        .click(400, 660, 563)  // accept
        .click(540, 660, 563)  // the hangar's Fly
        .line(kEscape, "key tap ESCAPE")
        .recentre()
        .to(840, 790, 590)
        .click(960, kContinue[0], kContinue[1])
        .click(1040, 140, 563);  // the single-mission screen's Back
    ASSERT_EQ(runWalk(game, script.text(), 1120, walk), 0);

    EXPECT_EQ(logged(walk, "Solosortie: mission "), 1u);
    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 1u);
    ASSERT_TRUE(clocks.read) << "the status block while the debriefing shows";
    EXPECT_EQ(clocks.missionType, 3) << "mission control's number of ESCORT";
    EXPECT_GT(clocks.missionClock - clocks.playerFlew, 60.0f) << "the escort started minutes into its clock";
    EXPECT_GT(clocks.playerFlew, 1.0f);
    const PilotProfile after = menuwalk::firstPilot(game);
    const auto seconds = [](const PilotProfile& p) {
        return (p.statistics.flightHours * 60 + p.statistics.flightMinutes) * 60 + p.statistics.flightSeconds;
    };
    EXPECT_EQ(seconds(after) - seconds(before), static_cast<int>(clocks.playerFlew))
        << "the record gains the time the debriefing shows";
}

// A first flight earns the Northern wings whatever its outcome: the debriefing's continue leads to the
// award screen, which shows the medal and its citation and goes on to the single-mission screen on a
// key.
TEST(HostDebriefing, AFlightThatEarnsAMedalReachesTheAwardScreen) {
    namespace fs = std::filesystem;
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    fs::remove(game.file("NorthernMedals.ini"));
    game.write("NorthernMedals.ini",
               "[Medal001]\r\nName=NorthernWings\r\nAwardImage=MedalWings.bmp\r\nCitation=CiteTest.txt\r\n");
    // The missions linked one by one beside a template of the test's: the generated mission's date
    // differs from run to run, so the picture's citation names everything else.
    fs::remove(game.file("Missions"));
    fs::create_directory(game.file("Missions"));
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(AIRHOST_GAME_DIR) / "Missions"))
        fs::create_symlink(entry.path(), fs::path(game.file("Missions")) / entry.path().filename());
    game.write("Missions/CiteTest.txt",
               "<C\r\n#S\r\n<B\r\nThe #m\r\nis awarded to #P\r\nof the #u\r\n<B\r\nflying a #a from #b\r\n"
               "against #t\r\n<R\r\n#m\r\n");
    // A new pilot of the test's own (other runs may have flown the sample's pilot and won its medals).
    PilotProfile fresh{};
    std::strcpy(fresh.lastName, "Hale");
    std::strcpy(fresh.firstName, "Robin");
    std::strcpy(fresh.callsign, "Kestrel");
    std::strcpy(fresh.service, "Northern Air Arm");
    std::strcpy(fresh.services[0].serviceName, "Northern Air Arm");
    std::string bytes(kPilotProfileSize, '\0');
    pilotProfileEncode(fresh, reinterpret_cast<uint8_t*>(bytes.data()));
    game.write("Pilots/Pilot001.plt", bytes);
    game.write(
        "Pilots/Pilots.ini",
        "[CurrentPilot]\r\nPilotID=1\r\n[Pilot001]\r\nDisplayName=Robin Hale\r\nFilename=Pilot001.plt\r\n"
        "PilotID=1\r\n");
    Walk walk;
    // The award's picture well after the menus' fade (it runs on real time).
    walk.wanted = {1080, 1160};
    Script script = menuwalk::toTheScreen();
    menuwalk::withChoices(script).click(400, 660, 563).click(480, 660, 563);  // accept, the hangar's Fly
    script.line(kEscape, "key tap ESCAPE")
        .recentre()
        .to(840, 790, 590)
        .click(960, kContinue[0], kContinue[1])
        .to(980, 790, 590)
        .line(1100, "key tap A")
        .click(1200, 140, 563);  // the single-mission screen's Back
    ASSERT_EQ(runWalk(game, script.text(), 1280, walk), 0);
    EXPECT_EQ(logged(walk, "Medalpage: the award of Northern Wings"), 1u);
    EXPECT_EQ(logged(walk, "Medalpage: the citation"), 0u) << "the template was found";
    EXPECT_EQ(logged(walk, "...attempting to open Solosortiepage file..."), 2u) << "the award led back";
    expectGolden(walk, 0, "award.bmp");
    ASSERT_EQ(walk.pictures[1].width, 800);
    EXPECT_NE(walk.pictures[1].pixels, walk.pictures[0].pixels) << "the award screen was left";
    EXPECT_EQ(menuwalk::firstPilot(game).statistics.flights, 1) << "the flight recorded once";
}

// The instant action of the test: the sample's enemy pair, and the player alone within reach of a
// waypoint to pass (a training objective achieved at once, so that the flight scores); the radio
// exchange starts long after the flight, however slowly its frames run, so the flights hold no
// speech.
constexpr const char* kQuickfightIni =
    "[Quickfight]\r\nStartRadioDelay=3600\r\n"
    "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\n"
    "MissionType=TRAINING\r\nObjectiveID=1\r\nRatingForSuccess=50\r\nSize=1\r\n"
    "Position=16000,8000,600\r\nHeading=0\r\nSpeed=120\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=16000,8300,600\r\nWaypoint[01].Size=500\r\nWaypoint[01].Speed=120\r\n"
    "Waypoint[02].Position=16000,14000,600\r\nWaypoint[02].Size=1000\r\n"
    "[AircraftMission002]\r\nAircraftType=Tern\r\nNation=Skerry Republic Air Force\r\nName=Gale\r\n"
    "MissionType=SWEEP\r\nSize=2\r\nFormationType=Pair\r\nPosition=16000,3000,1500\r\nHeading=0\r\n"
    "Speed=180\r\nAlignment=ENEMY\r\nWaypoint[01].Position=16000,14000,1500\r\n"
    "[Debrief]\r\nMaxHighScores=20\r\nShowListSize=10\r\nHighScoresFile=HighScores.txt\r\n"
    "HighScoresPosition=360,100\r\nScoresLeftPosition=40,130\r\nScoresRightPosition=380,130\r\n"
    "ScorePositionOffset=120\r\nNamePositionOffset=140\r\n";

// Frames of the instant-action walk: Escape in the first flight, the debriefing's picture, fly again
// at 840, Escape in the second flight, the debriefing's continue (leave) at 1200.
constexpr int kFirstEscape = 700;
constexpr int64_t kHighScoreShot = 780;
constexpr int kSecondEscape = 1100;

TEST(HostDebriefing, AnInstantActionEntersTheCallsignInTheHighScoresFliesAgainAndLeaves) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    std::filesystem::remove(game.file("Quickfight.ini"));
    game.write("Quickfight.ini", kQuickfightIni);
    Walk walk;
    walk.wanted = {kHighScoreShot};
    Script script;
    script.line(45, "key tap SPACE")
        .home(100)
        .click(110, 660, 179)  // the main menu's instant action, which flies at once
        .line(kFirstEscape, "key tap ESCAPE")
        .recentre()
        .to(760, 790, 590)
        .click(840, kAgain[0], kAgain[1])
        .line(kSecondEscape, "key tap ESCAPE")
        .recentre()
        .click(1200, kContinue[0], kContinue[1]);
    ASSERT_EQ(runWalk(game, script.text(), 1280, walk), 0);

    EXPECT_EQ(logged(walk, "Quickfight MissionControl DLL Initialized..."), 1u);
    EXPECT_EQ(logged(walk, "Flightgroup: formation GANNET with 1 of 1 aircraft"), 2u) << "flown twice";
    EXPECT_EQ(logged(walk, "Flightgroup: formation GALE with 2 of 2 aircraft"), 2u)
        << "the enemy's pair of Terns";
    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 2u);
    EXPECT_EQ(logged(walk, "Quickfight MissionControl DLL Deinitialized..."), 1u) << "left at the end only";
    expectGolden(walk, 0, "debrief_high_scores.bmp");
    // Both outstanding flights (2,000 points) entered below the older 4,200 and 3,100, with the
    // current pilot's callsign; the table written back in the pilot folder.
    EXPECT_EQ(fileText(game.file("Pilots/HighScores.txt")),
              "Kestrel|4200\r\nGannet|3100\r\nKestrel|2000\r\nKestrel|2000\r\nOsprey|1750\r\n");
}

// The short names of the player's flight's members, as the debriefing's statistics rows and events
// name them (empty for a member without a name).
std::vector<std::string> memberNames(ImInterface* im) {
    std::vector<std::string> names;
    MsnInterface* msn = nullptr;
    if (!imGet(im, "MSN", &msn)) return names;
    void* block = nullptr;
    void* data = nullptr;
    msn->msnGetMissionStatus(&block);
    msn->msnGetMissionData(&data);
    const auto* status = static_cast<const MissionStatus*>(block);
    const auto* mission = static_cast<const MissionData*>(data);
    if (status != nullptr && mission != nullptr && mission->playerMissionIndex >= 0 &&
        mission->playerMissionIndex < status->flights.count()) {
        const FlightRecord& own = *status->flights.record(mission->playerMissionIndex);
        for (int32_t member = 0; member < own.size && member < kMissionMembers; ++member) {
            char name[260] = "";
            msn->msnGetFlightMemberShortName(mission->playerMissionIndex, member, name, sizeof name);
            names.emplace_back(name);
        }
    }
    imRelease(im, "MSN", &msn);
    return names;
}

// The sample's instant action flies the player's pair: the wingman is a pilot of a roster of the
// player's nation, whose rank and name head his row of the debriefing's statistics page (and name him
// in its events), as the player's own row is headed.
TEST(HostDebriefing, TheInstantActionsWingmanHasANameInTheDebriefing) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    constexpr int64_t kStatsPage = 520;
    Walk walk;
    walk.wanted = {kStatsPage};
    std::vector<std::string> names;
    walk.each = [&](ImInterface* im, int64_t frame) {
        if (frame == kStatsPage) names = memberNames(im);
    };
    Script script;
    script.line(45, "key tap SPACE")
        .home(100)
        .click(110, 660, 179)  // the main menu's instant action, which flies at once
        .line(400, "key tap ESCAPE")
        .recentre()
        .click(470, kStatsTab[0], kStatsTab[1])
        .to(490, 790, 590)
        .click(560, kContinue[0], kContinue[1]);
    ASSERT_EQ(runWalk(game, script.text(), 640, walk), 0);

    EXPECT_EQ(logged(walk, "Flightgroup: formation GANNET with 2 of 2 aircraft"), 1u) << "the player's pair";
    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 1u);
    ASSERT_EQ(names.size(), 2u) << "read while the debriefing shows";
    EXPECT_NE(names[0], "") << "the player";
    EXPECT_NE(names[1], "") << "the wingman";
    EXPECT_NE(names[1], names[0]);
}

// An instant action whose player is shot down: two flights of four Terns start 250 and 450 m behind
// the lone Swift, whose pilot presses nothing; their guns bring it down within some 300 frames of the
// flight (a frame steps at least 16 ms of flight time), long before Escape. The Swift's own objective,
// a waypoint within reach of its start, is achieved at once: the flight scores as a success unless
// the loss of the player's aircraft fails it.
std::string shotDownIni() {
    auto enemy = [](int n, const char* name, const char* position) {
        return "[AircraftMission00" + std::to_string(n) +
               "]\r\nAircraftType=Tern\r\nNation=Skerry Republic Air Force\r\nName=" + name +
               "\r\nMissionType=SWEEP\r\nSize=4\r\nFormationType=Finger Four\r\nPosition=" + position +
               "\r\nHeading=180\r\nSpeed=160\r\nAlignment=ENEMY\r\nWaypoint[01].Position=16000,4000,1500\r\n";
    };
    return "[Quickfight]\r\nStartRadioDelay=3600\r\n"
           "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\n"
           "MissionType=TRAINING\r\nObjectiveID=1\r\nRatingForSuccess=50\r\nSize=1\r\n"
           "Position=16000,12000,1500\r\nHeading=180\r\nSpeed=150\r\nAlignment=FRIENDLY\r\n"
           "Waypoint[01].Position=16000,11700,1500\r\nWaypoint[01].Size=500\r\n"
           "Waypoint[02].Position=16000,6000,1500\r\nWaypoint[02].Size=1000\r\n" +
           enemy(2, "Gale", "16000,12250,1500") + enemy(3, "Squall", "16000,12450,1530") +
           "[Debrief]\r\nMaxHighScores=20\r\nShowListSize=10\r\nHighScoresFile=HighScores.txt\r\n"
           "HighScoresPosition=360,100\r\nScoresLeftPosition=40,130\r\nScoresRightPosition=380,130\r\n"
           "ScorePositionOffset=120\r\nNamePositionOffset=140\r\n";
}

// What the instant action's status block says while its debriefing shows.
struct Outcome {
    bool read = false;
    int16_t result = -1, score = -1, playerState = -1;
    int kills = 0;  // kill events whose victim is the player's aircraft
};

Outcome readOutcome(ImInterface* im) {
    Outcome o;
    MsnInterface* msn = nullptr;
    if (!imGet(im, "MSN", &msn)) return o;
    void* block = nullptr;
    void* data = nullptr;
    msn->msnGetMissionStatus(&block);
    msn->msnGetMissionData(&data);
    const auto* status = static_cast<const MissionStatus*>(block);
    const auto* mission = static_cast<const MissionData*>(data);
    if (status != nullptr && mission != nullptr && mission->playerMissionIndex >= 0 &&
        mission->playerMissionIndex < status->flights.count() && mission->playerPosition >= 0 &&
        mission->playerPosition < kMissionMembers) {
        const FlightRecord& own = *status->flights.record(mission->playerMissionIndex);
        o.read = true;
        o.result = status->result;
        o.score = status->score;
        o.playerState = own.memberStates[mission->playerPosition];
        for (int32_t i = 0; i < status->eventCount && i < status->events.count(); ++i) {
            const MissionEvent& e = *status->events.record(i);
            if (e.kind == kMissionEventKill && e.other == own.members[mission->playerPosition]) ++o.kills;
        }
    }
    imRelease(im, "MSN", &msn);
    return o;
}

// The flight's current view, and whether it is its death view (-1 and false without a flight).
struct ViewShown {
    int32_t view = -1;
    bool death = false;
};

ViewShown viewShown(ImInterface* im) {
    ViewShown shown;
    if (static_cast<InterfaceManager*>(im)->findEntry("VMG") == nullptr) return shown;  // no flight yet
    VmgInterface* vmg = nullptr;
    if (!imGet(im, "VMG", &vmg)) return shown;
    const int32_t death = vmg->vmgFindView("DeathView");
    shown.view = vmg->vmgGetCurrentView();
    shown.death = death >= 0 && shown.view == death;
    imRelease(im, "VMG", &vmg);
    return shown;
}

// The flight waits in the death view until Escape, which the script presses once the player's aircraft
// was lost, the death view following the flight's own (the test marks it in a file the script waits
// for, however many frames that took); the
// debriefing then says the mission failed with a score of 0 (its time-flown row follows the flight's
// length and is left out of the picture), and the high-score table gains no line.
TEST(HostDebriefing, AnInstantActionWhosePlayerIsShotDownFailsAndAddsNoHighScore) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    std::filesystem::remove(game.file("Quickfight.ini"));
    game.write("Quickfight.ini", shotDownIni());
    const std::string scores = fileText(game.file("Pilots/HighScores.txt"));
    testkit::TempDir marks;
    // Escape 600 frames (some 10 s) after the loss, when the wreck has come down and the flight
    // counts the aircraft lost; the debriefing's picture 110 frames after Escape (its fade-in over),
    // its continue 200 frames after Escape.
    constexpr int64_t kEscapeAfter = 600, kShotAfterEscape = 110, kContinueAfterEscape = 200;
    Walk walk;
    Outcome outcome;
    int64_t lostAt = -1, debriefShot = -1;
    bool flying = false;
    walk.each = [&](ImInterface* im, int64_t frame) {
        if (frame < 180) return;  // the flight starts with the click at frame 179
        const ViewShown shown = viewShown(im);
        if (shown.view >= 0 && !shown.death) flying = true;  // the flight's own views came first
        if (lostAt < 0 && flying && shown.death) {
            lostAt = frame;
            marks.write("lost", "lost");
            const int64_t shot = frame + 1 + kEscapeAfter + kShotAfterEscape;
            debriefShot = (shot + menuwalk::kShotEvery - 1) / menuwalk::kShotEvery * menuwalk::kShotEvery;
            walk.wanted.push_back(debriefShot);
            walk.pictures.resize(walk.wanted.size());
        }
        if (frame == debriefShot) outcome = readOutcome(im);
    };
    Script script;
    script.line(45, "key tap SPACE")
        .home(100)
        .click(110, 660, 179)  // the main menu's instant action, which flies at once
        .wait(marks.file("lost"), "lost")
        .after(kEscapeAfter, "key tap ESCAPE")
        .recentre()
        .moveAfter(60, 790, 590)  // out of the way of the debriefing's picture
        .clickAfter(kContinueAfterEscape - 60 - 2, kContinue[0], kContinue[1])
        .after(60, "close");
    ASSERT_EQ(runWalk(game, script.text(), 20000, walk), 0);
    ASSERT_GE(lostAt, 0) << "the player's Swift was never lost";

    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 1u);
    ASSERT_TRUE(outcome.read) << "the status block while the debriefing shows";
    EXPECT_GE(outcome.playerState, 4) << "the player's Swift was lost";
    EXPECT_EQ(outcome.kills, 1) << "and shot down";
    EXPECT_EQ(outcome.result, kMissionFailure);
    EXPECT_EQ(outcome.score, 0);
    ASSERT_EQ(walk.pictures.size(), 1u);
    expectGoldenWithout(walk, 0, "debrief_shot_down.bmp", 152, 178);
    EXPECT_EQ(fileText(game.file("Pilots/HighScores.txt")), scores) << "no line for a failed flight";
}

}  // namespace
