// The sample game's main menu (menu code Frontpage) in the host program, headless, driven by input
// scripts: its picture, quit, instant action flown at once, the campaign and multiplayer pages and
// back (the network layer unloaded and the instant-action module loaded again), a new pilot made
// through the new-pilot popup, a pilot folder without pilot files repaired, the pilot record's
// callsign, photo and pages, and a new campaign started on the campaign screen, through the base
// screen and the hangar to its flight; a pilot list cut short, a damaged pilot file's box over the
// pilot record (in the pictures of its fade-in too), a pilot file gone named in its box and started
// anew, and a notice of a flight shown when the menus are back.
#include <algorithm>
#include <cstring>
#include <utility>

#include "host/airhost/tests/menu_walk.h"
#include "support/pilot_profile.h"

namespace {

using namespace menuwalk;
namespace fs = std::filesystem;

// The right column of the main menu.
constexpr int kColumnX = 660;
constexpr int kInstantY = 179, kCampaignY = 233, kMultiplayerY = 287, kPilotsY = 341, kQuitY = 395;

// The splash ends on a key; the mouse goes to a known place off the items.
Script toTheMainMenu() {
    Script s;
    s.line(45, "key tap SPACE").home(88).to(90, 540, 580);
    return s;
}

Script& type(Script& s, int frame, const std::string& letters) {
    for (size_t i = 0; i < letters.size(); ++i)
        s.line(frame + 2 * static_cast<int>(i), std::string("key tap ") + letters[i]);
    return s.line(frame + 2 * static_cast<int>(letters.size()), "key tap RETURN");
}

// The notice box's line is drawn about y = 295 across the middle of the 800 x 600 menus; the part of
// the box above it is its panel alone. The brightest channel-minimum of a rectangle of a picture.
int brightest(const testkit::Picture& picture, int left, int top, int right, int bottom) {
    int most = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t p = picture.at(x, y);
            most = std::max(most, static_cast<int>(std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF})));
        }
    return most;
}
int boxLine(const testkit::Picture& picture) { return brightest(picture, 150, 284, 650, 306); }
int aboveBoxLine(const testkit::Picture& picture) { return brightest(picture, 150, 228, 650, 282); }

// The screenshot the run wrote last, as its log names it ("" before the first), as a path.
std::string lastShot(const Walk& walk) {
    constexpr const char* kSaid = "Airhost: screenshot Screenshots\\";
    for (auto line = walk.log.rbegin(); line != walk.log.rend(); ++line)
        if (line->rfind(kSaid, 0) == 0) return walk.shots + "/" + line->substr(std::strlen(kSaid));
    return {};
}

// The first frame whose log holds the text (-1 while none does), kept by a walk's `each`.
struct FirstSaid {
    std::string text;
    int64_t frame = -1;
    void look(const Walk& walk, int64_t now) {
        if (frame < 0 && logged(walk, text) > 0) frame = now;
    }
};

TEST(HostFrontpage, TheMainMenuShowsItsModesAndQuitEndsTheGame) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    // A pilot folder without pilot files, its list without pilots: the main menu makes the default pilot.
    fs::remove(game.file("Pilots/Pilot001.plt"));
    { std::ofstream(game.file("Pilots/Pilots.ini"), std::ios::binary) << "[CurrentPilot]\r\n"; }
    Walk walk;
    walk.wanted = {120};
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kQuitY);
    ASSERT_EQ(runWalk(game, script.text(), 600, walk), 0);
    EXPECT_LT(walk.frames, 400) << "quit ended the run";
    EXPECT_EQ(logged(walk, "Quickfight MissionControl DLL Initialized..."), 1u) << "loaded on opening";
    EXPECT_EQ(logged(walk, "Frontpage: no pilot file found; creating the default pilot"), 1u);
    const std::string pilots = fileText(game.file("Pilots/Pilots.ini"));
    EXPECT_NE(pilots.find("[Pilot001]"), std::string::npos);
    EXPECT_NE(pilots.find("PilotID=1"), std::string::npos);
    EXPECT_TRUE(fs::exists(game.file("Pilots/Pilot001.plt")));
    ASSERT_EQ(walk.pictures[0].width, 800);
    testkit::expectGoldenPicture(walk.pictures[0], std::string(GOLDEN_DIR) + "/main_menu.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

TEST(HostFrontpage, InstantActionFliesAtOnce) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    Walk walk;
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kInstantY);
    ASSERT_EQ(runWalk(game, script.text(), 400, walk), 0);
    EXPECT_EQ(logged(walk, "Frontpage: "), 0u) << "nothing refused";
    EXPECT_GE(logged(walk, "Flightgroup: formation "), 1u) << "the flight loaded";
}

// Instant action that cannot be flown names the file and what is wrong in it, in the box and as a
// notice, and the player stays on the main menu (and can quit): the aircraft type's data file
// missing, and a theatre of the option file that the terrain list does not hold (whose flight
// could not be loaded and ended the game).
TEST(HostFrontpage, InstantActionThatCannotBeFlownSaysWhyAndStays) {
    const struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"the data file missing",
         "Notice: instant action cannot be started: the aircraft type Swift ([Quickfight] AircraftType=Swift "
         "of "
         "Options.ini) cannot be flown: its data file Models\\Swift\\SwiftData.ini is missing"},
        {"no such theatre",
         "Notice: instant action cannot be started: the theatre Nowhere ([Quickfight] MissionMap=Nowhere of "
         "Options.ini) is not in the terrain list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir game;
        sampleGameWithOwnOptions(game);
        if (c.said == cases[0].said) {
            // The Swift's folder made of links to all its files but its data file.
            const fs::path models = fs::path(AIRHOST_GAME_DIR) / "Models";
            fs::remove(game.file("Models"));
            fs::create_directories(game.file("Models/Swift"));
            for (const fs::directory_entry& entry : fs::directory_iterator(models))
                if (entry.path().filename() != "Swift")
                    fs::create_symlink(entry.path(), fs::path(game.file("Models")) / entry.path().filename());
            for (const fs::directory_entry& entry : fs::directory_iterator(models / "Swift"))
                if (entry.path().filename() != "SwiftData.ini")
                    fs::create_symlink(entry.path(),
                                       fs::path(game.file("Models/Swift")) / entry.path().filename());
        } else {
            std::string options = fileText(game.file("Options.ini"));
            const size_t at = options.find("MissionMap=Selkie", options.find("[Quickfight]"));
            ASSERT_NE(at, std::string::npos);
            options.replace(at, std::strlen("MissionMap=Selkie"), "MissionMap=Nowhere");
            game.write("Options.ini", options);
        }
        Walk walk;
        walk.wanted = {180};
        Script script = toTheMainMenu();
        script.click(140, kColumnX, kInstantY).click(200, 400, 321).click(240, kColumnX, kQuitY);
        ASSERT_EQ(runWalk(game, script.text(), 400, walk), 0);
        EXPECT_LT(walk.frames, 300) << "quit ended the run";
        EXPECT_EQ(logged(walk, c.said), 1u);
        EXPECT_EQ(logged(walk, "Frontpage: instant action cannot be started; staying on the main menu"), 1u);
        EXPECT_EQ(logged(walk, "Flightgroup: formation "), 0u) << "no flight";
        ASSERT_EQ(walk.pictures.size(), 1u);
        EXPECT_EQ(walk.pictures[0].width, 800);
    }
}

TEST(HostFrontpage, CampaignAndMultiplayerPagesAndBack) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    Walk walk;
    walk.wanted = {200, 340};
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kCampaignY)
        .click(220, 140, 563)  // the campaign screen's back
        .click(280, kColumnX, kMultiplayerY)
        .click(360, 690, 566)  // done: back from the lobby
        .click(440, kColumnX, kQuitY);
    ASSERT_EQ(runWalk(game, script.text(), 700, walk), 0);
    // The campaign module replaces instant action and stays when its page is left; back from the
    // lobby the network layer and that mission control go, and instant action comes again.
    EXPECT_EQ(logged(walk, "Campaign MissionControl DLL Initialized..."), 1u);
    EXPECT_EQ(logged(walk, "Campaign MissionControl DLL Deinitialized..."), 1u);
    EXPECT_EQ(logged(walk, "Netlink DLL Initialized..."), 1u);
    EXPECT_EQ(logged(walk, "Netlink DLL Deinitialized..."), 1u);
    EXPECT_EQ(logged(walk, "Quickfight MissionControl DLL Initialized..."), 2u);
    const auto netlinkGone = std::find(walk.log.begin(), walk.log.end(), "Netlink DLL Deinitialized...");
    EXPECT_NE(std::find(netlinkGone, walk.log.end(), "Quickfight MissionControl DLL Initialized..."),
              walk.log.end())
        << "instant action loaded again after the network layer went";
    EXPECT_EQ(logged(walk, "cannot be started"), 0u);
    for (const testkit::Picture& picture : walk.pictures) EXPECT_EQ(picture.width, 800);
}

TEST(HostFrontpage, ANewPilotIsMadeThroughThePopup) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    Walk walk;
    walk.wanted = {320};
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kPilotsY)
        .choose(220, 170, 123, 0);  // the pilots page, the roster's New pilot
    script.click(280, 460, 231);
    type(script, 284, "MOSS");
    script.click(300, 460, 281);
    type(script, 304, "CY");
    script.click(330, 460, 331);
    type(script, 334, "HERON");
    script
        .click(360, 320, 408)  // create
        .click(420, 680, 569)  // back
        .click(500, kColumnX, kQuitY);
    ASSERT_EQ(runWalk(game, script.text(), 800, walk), 0);
    const std::string pilots = fileText(game.file("Pilots/Pilots.ini"));
    EXPECT_NE(pilots.find("DisplayName=cy moss"), std::string::npos) << pilots;
    EXPECT_NE(pilots.find("[Pilot002]"), std::string::npos);
    EXPECT_NE(pilots.find("[CurrentPilot]\r\nPilotID=2"), std::string::npos) << pilots;
    EXPECT_TRUE(fs::exists(game.file("Pilots/Pilot002.plt")));
    ASSERT_EQ(walk.pictures[0].width, 800);
}

TEST(HostFrontpage, ThePilotRecordKeepsTheCallsignAndPhotoAndShowsBothPages) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    // A pilot of the test's own (other runs may have flown the sample's pilot).
    PilotProfile pilot{};
    std::strcpy(pilot.lastName, "Hale");
    std::strcpy(pilot.firstName, "Robin");
    std::strcpy(pilot.callsign, "Kestrel");
    std::strcpy(pilot.service, "Northern Air Arm");
    pilot.totalScore = 1450;
    pilot.statistics = PilotStatistics{1450, 12, 9, 1, 0, 3, 20, 5, 4, 2, 3, 6, 0, "Swift"};
    pilot.multiplayer = PilotStatistics{200, 5, 2, 0, 0, 0, 40, 0, 7, 0, 4, 0, 1, "Swift"};
    std::string bytes(kPilotProfileSize, '\0');
    pilotProfileEncode(pilot, reinterpret_cast<uint8_t*>(bytes.data()));
    game.write("Pilots/Pilot001.plt", bytes);
    game.write(
        "Pilots/Pilots.ini",
        "[CurrentPilot]\r\nPilotID=1\r\n[Pilot001]\r\nDisplayName=Robin Hale\r\nFilename=Pilot001.plt\r\n"
        "PilotID=1\r\n");
    Walk walk;
    walk.wanted = {240, 360, 440};
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kPilotsY);
    // The callsign field: its old text erased, a new one typed. The mouse rests in the top right
    // corner, off the items (the cursor stays a cursor's size inside the screen).
    script.click(200, 525, 203);
    for (int i = 0; i < 10; ++i) script.line(204 + 2 * i, "key tap 0x0E");
    type(script, 226, "KITE");
    script.to(236, 770, 20);
    script.choose(260, 170, 193, 2);  // the photo list: the second photo
    script.to(280, 770, 20);
    script.click(300, 340, 350);  // the multiplayer page
    script.to(340, 770, 20);
    script.click(400, 140, 350).to(420, 770, 20);              // the page of recorded flights again
    script.click(460, 680, 569).click(540, kColumnX, kQuitY);  // back, quit
    ASSERT_EQ(runWalk(game, script.text(), 700, walk), 0);
    bytes = fileText(game.file("Pilots/Pilot001.plt"));
    ASSERT_EQ(bytes.size(), kPilotProfileSize);
    PilotProfile saved{};
    pilotProfileDecode(reinterpret_cast<const uint8_t*>(bytes.data()), saved);
    EXPECT_STREQ(saved.callsign, "kite");
    EXPECT_STREQ(saved.photo, "Photo02.bmp");
    EXPECT_STREQ(saved.lastName, "Hale") << "the names stay";
    EXPECT_EQ(saved.statistics.airKills, 4) << "the record stays";
    ASSERT_EQ(walk.pictures.size(), 3u);
    for (const testkit::Picture& picture : walk.pictures) ASSERT_EQ(picture.width, 800);
    EXPECT_NE(walk.pictures[1].pixels, walk.pictures[0].pixels) << "the photo and the page changed";
    EXPECT_NE(walk.pictures[2].pixels, walk.pictures[1].pixels) << "back on the first page";
    testkit::expectGoldenPicture(walk.pictures[1], std::string(GOLDEN_DIR) + "/pilot_record.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

// A pilot file cut short, opened on the pilot record: the notice box names the file, and none of the
// record's items, filled after the box opened, is drawn over it (a stray score stood above its line),
// in the pictures of the fade-in as in those after it.
TEST(HostFrontpage, ADamagedPilotFileIsNamedInItsBoxOverThePilotRecord) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    const std::string whole = fileText(game.file("Pilots/Pilot001.plt"));
    ASSERT_EQ(whole.size(), kPilotProfileSize);
    game.write("Pilots/Pilot001.plt", whole.substr(0, 1000));
    Walk walk;
    walk.every = 1;  // every picture of the fade-in
    FirstSaid notice{"Notice: the pilot file Pilots\\Pilot001.plt could not be read"};
    int looked = 0, covered = 0;
    std::string worst;
    testkit::Picture last;
    std::string seen;
    walk.each = [&](ImInterface*, int64_t frame) {
        notice.look(walk, frame);
        // The pictures taken once the box was open (the one of this frame is written before this call);
        // each is removed once looked at, so that a picture a frame takes little room.
        const std::string shot = lastShot(walk);
        if (shot.empty() || shot == seen) return;
        seen = shot;
        testkit::Picture picture;
        const bool wanted = notice.frame >= 0 && frame > notice.frame && frame <= notice.frame + 60 &&
                            testkit::readGoldenPicture(shot, &picture) && picture.width == 800;
        fs::remove(shot);
        if (!wanted) return;
        const int line = boxLine(picture), above = aboveBoxLine(picture);
        if (line < 40) return;  // the darkest pictures of the fade
        ++looked;
        if (above * 2 > line) {
            ++covered;
            worst = shot + ": line " + std::to_string(line) + ", above it " + std::to_string(above);
        }
        last = std::move(picture);
    };
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kPilotsY).to(150, 790, 590);
    ASSERT_EQ(runWalk(game, script.text(), 260, walk), 0);
    EXPECT_EQ(logged(walk, "Notice: the pilot file Pilots\\Pilot001.plt could not be read (it is cut short: "
                           "1000 bytes of 23812)"),
              1u);
    EXPECT_GT(looked, 30) << "the fade-in's pictures and those after it";
    EXPECT_EQ(covered, 0) << "something drawn over the box above its line, " << worst;
    ASSERT_EQ(last.width, 800);
    // Once the fade is over, the box's line is drawn white about y = 295 across the middle; the part
    // of the box above it is its panel alone.
    auto bright = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = last.at(x, y);
                if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) ++count;
            }
        return count;
    };
    EXPECT_GT(bright(150, 284, 650, 306), 100) << "the box's line";
    EXPECT_EQ(bright(150, 228, 650, 282), 0) << "nothing drawn over the box above its line";
    EXPECT_EQ(fileText(game.file("Pilots/Pilot001.plt")), whole.substr(0, 1000)) << "the file is kept";
}

// The pilot's file gone (the sample pilot's, the list's only one): the main menu keeps the pilot (no
// default pilot made beside it), and the pilot record, which reads it, starts a new record in that file
// under the pilot's own section and names the file in its box over the screen.
TEST(HostFrontpage, APilotWhoseFileIsGoneIsNamedInItsBoxAndGetsANewRecord) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    fs::remove(game.file("Pilots/Pilot001.plt"));
    Walk walk;
    walk.wanted = {230};
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kPilotsY).to(150, 790, 590);
    ASSERT_EQ(runWalk(game, script.text(), 260, walk), 0);
    EXPECT_EQ(logged(walk, "Notice: the pilot file Pilots\\Pilot001.plt of Robin Hale is not there: a new "
                           "record was started in it"),
              1u);
    EXPECT_EQ(logged(walk, "creating the default pilot"), 0u);
    EXPECT_EQ(logged(walk, "Logbookpage: the current pilot's record cannot be read"), 0u);
    const std::string list = fileText(game.file("Pilots/Pilots.ini"));
    EXPECT_NE(list.find("[Pilot001]\r\nDisplayName=Robin Hale\r\nFilename=Pilot001.plt\r\nPilotID=1"),
              std::string::npos)
        << list;
    EXPECT_EQ(list.find("[Pilot002]"), std::string::npos) << list;
    const PilotProfile record = menuwalk::firstPilot(game);
    EXPECT_STREQ(record.firstName, "Robin");
    EXPECT_STREQ(record.lastName, "Hale");
    ASSERT_EQ(walk.pictures[0].width, 800);
    EXPECT_GT(boxLine(walk.pictures[0]), 200) << "the box's line over the pilot record";
}

// The pilot list as the game writes it once the player made a pilot beside the sample one, cut short
// at a line: the main menu lists the player's pilot again from its file with its id, keeps it current
// and says so in its box; the pilot record shows the player's record, and choosing the player's name
// keeps the player's id current.
TEST(HostFrontpage, APilotListCutShortKeepsThePlayersPilot) {
    const std::string whole =
        "[CurrentPilot]\r\nPilotID=2\r\n\r\n"
        "[Pilot001]\r\nDisplayName=Robin Hale\r\nFilename=Pilot001.plt\r\nPilotID=1\r\n\r\n"
        "[Pilot002]\r\nDisplayName=Cy Moss\r\nFilename=Pilot002.plt\r\nPilotID=2\r\n";
    const struct {
        const char* name;
        size_t cut;
        const char* said;
    } cases[] = {
        {"before the player's Filename", whole.find("Filename=Pilot002"),
         "Notice: the pilot list Pilots\\Pilots.ini holds sections that are no pilots: [Pilot002] Cy Moss "
         "(no "
         "Filename, no PilotID); it lists again the pilots of the pilot files found in the folder: Cy Moss "
         "(Pilot002.plt); the current pilot is Cy Moss"},
        {"before the player's section", whole.find("[Pilot002]"),
         "Notice: the pilot list Pilots\\Pilots.ini does not name every pilot file; it lists again the "
         "pilots "
         "of the pilot files found in the folder: Cy Moss (Pilot002.plt); the current pilot is Cy Moss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir game;
        sampleGameWithOwnOptions(game);
        PilotProfile pilot{};
        std::strcpy(pilot.lastName, "Moss");
        std::strcpy(pilot.firstName, "Cy");
        std::strcpy(pilot.callsign, "Heron");
        std::string bytes(kPilotProfileSize, '\0');
        pilotProfileEncode(pilot, reinterpret_cast<uint8_t*>(bytes.data()));
        game.write("Pilots/Pilot002.plt", bytes);
        game.write("Pilots/Pilots.ini", whole.substr(0, c.cut));
        Walk walk;
        walk.wanted = {120};  // the main menu with its box
        Script script = toTheMainMenu();
        script.line(130, "key tap SPACE");  // the box closes
        script.click(140, kColumnX, kPilotsY)
            .choose(220, 170, 123, 2)  // the roster: the player's name
            .click(280, 680, 569)      // back
            .click(360, kColumnX, kQuitY);
        ASSERT_EQ(runWalk(game, script.text(), 600, walk), 0);
        EXPECT_EQ(logged(walk, c.said), 1u);
        EXPECT_EQ(logged(walk, "Logbookpage: the current pilot's record cannot be read"), 0u);
        const std::string list = fileText(game.file("Pilots/Pilots.ini"));
        EXPECT_NE(list.find("[CurrentPilot]\r\nPilotID=2\r\n"), std::string::npos) << list;
        EXPECT_NE(list.find("[Pilot002]\r\nDisplayName=Cy Moss\r\nFilename=Pilot002.plt\r\nPilotID=2\r\n"),
                  std::string::npos)
            << list;
        const std::string record = fileText(game.file("Pilots/Pilot002.plt"));
        ASSERT_EQ(record.size(), kPilotProfileSize);
        PilotProfile read{};
        pilotProfileDecode(reinterpret_cast<const uint8_t*>(record.data()), read);
        EXPECT_STREQ(read.lastName, "Moss") << "the player's record";
        ASSERT_EQ(walk.pictures[0].width, 800);
        EXPECT_GT(boxLine(walk.pictures[0]), 200) << "the box's line on the main menu";
    }
}

// A pilot file cut short, met at the end of an instant-action flight (its record cannot take the
// flight): the notice waits for the menus, and the debriefing shows it in its box.
TEST(HostFrontpage, ANoticeOfTheFlightShowsWhenTheMenusAreBack) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    game.write("Pilots/Pilot001.plt", fileText(game.file("Pilots/Pilot001.plt")).substr(0, 690));
    Walk walk;
    FirstSaid shown{"...a waiting notice is shown: The pilot file Pilot001.plt could not be read"};
    testkit::Picture box;
    std::string before;  // the last picture before the box
    walk.each = [&](ImInterface*, int64_t frame) {
        shown.look(walk, frame);
        // The first picture taken after the box opened.
        const std::string shot = lastShot(walk);
        if (shown.frame >= 0 && frame > shown.frame && box.width == 0 && !shot.empty() && shot != before)
            testkit::readGoldenPicture(shot, &box);
        if (shown.frame < 0) before = shot;
    };
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kInstantY);
    HostOptions start;
    start.flightSeconds = 3;
    ASSERT_EQ(runWalk(game, script.text(), 600, walk, start), 0);
    EXPECT_GE(logged(walk, "Flightgroup: formation "), 1u) << "the flight loaded";
    EXPECT_EQ(logged(walk, "...the notice waits for the message box: The pilot file Pilot001.plt could not "
                           "be read: it is kept, and flights are not recorded in it"),
              1u);
    EXPECT_EQ(logged(walk, "message box not available"), 0u);
    EXPECT_EQ(logged(walk, "Airhost: the menus open on DebriefMenu"), 1u);
    ASSERT_GE(shown.frame, 0) << "the notice was shown";
    ASSERT_EQ(box.width, 800);
    EXPECT_GT(boxLine(box), 200) << "the box's line over the debriefing";
}

// New campaign, accept, a save name typed in the box, the base screen (typed at a character a frame
// and left with a key), the hangar, Fly: the campaign's first mission is flown. The base screen's
// timer is long in this copy, so the key decides when it is left.
TEST(HostFrontpage, ANewCampaignIsStartedFromItsScreenAndFlown) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    menuwalk::baseScreenTypedAtOnce(game);
    Walk walk;
    // The new-campaign page, the load page without saves, the save-name box, the base screen, the hangar.
    walk.wanted = {240, 300, 400, 720, 840};
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kCampaignY).to(230, 790, 590);
    script.click(250, 370, 91).to(270, 790, 590);  // the load tab
    script.click(310, 150, 91);                    // the new-campaign tab
    script.click(340, 660, 563);                   // accept
    script.line(476, "key tap 0x0E");
    type(script, 480, "DAWN");  // the default name's number replaced; Return closes the box
    script.to(510, 790, 590);
    script.line(760, "key tap SPACE");  // the base screen moves on
    script.click(880, 660, 563);        // the hangar's Fly
    ASSERT_EQ(runWalk(game, script.text(), 1180, walk), 0);
    EXPECT_EQ(logged(walk, "Campaign MissionControl DLL Initialized..."), 1u);
    EXPECT_EQ(logged(walk, "Warmappage: new campaign Selkie Island, saved as Robin's campaign dawn"), 1u);
    EXPECT_EQ(logged(walk, "Airfieldpage: typed "), 1u) << "typed before the key";
    EXPECT_GE(logged(walk, "Flightgroup: formation "), 1u) << "the flight loaded";
    for (size_t i = 0; i < walk.pictures.size(); ++i)
        ASSERT_EQ(walk.pictures[i].width, 800) << "screenshot at frame " << walk.wanted[i];
    EXPECT_GT(testkit::countDifferentPixels(walk.pictures[0], walk.pictures[1], 24), 1000u)
        << "the tabs show different pages";
    EXPECT_GT(testkit::countDifferentPixels(walk.pictures[3], walk.pictures[4], 24), 1000u)
        << "the base screen and the hangar differ";
    if (std::getenv("AIRHOST_GOLDEN_DUMP") != nullptr)
        for (size_t i = 0; i < walk.pictures.size(); ++i)
            testkit::writeGoldenPicture(std::string(std::getenv("AIRHOST_GOLDEN_DUMP")) + "/campaign_walk" +
                                            std::to_string(i) + ".bmp",
                                        walk.pictures[i]);
    testkit::expectGoldenPicture(walk.pictures[0], std::string(GOLDEN_DIR) + "/new_campaign.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    const std::string options = fileText(game.file("Options.ini"));
    for (const char* line :
         {"CampaignName=Selkie Island", "PlayerService=Northern Air Arm", "LoadCampaign=0"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
}

// A campaign saved by the trial options is listed on the load page with its header, and accept loads
// it and builds its next mission: the base screen follows.
TEST(HostFrontpage, ASavedCampaignIsLoadedFromItsScreen) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    {
        HostOptions trial;
        trial.gameDir = game.path();
        trial.headless = true;
        trial.campaign = "Selkie Island";
        trial.campaignSave = "Kestrel days";
        ASSERT_EQ(runHost(trial, HostHooks{}), 0);
    }
    ASSERT_TRUE(fs::exists(game.file("Pilots/Kestrel days.SAV")));
    Walk walk;
    walk.wanted = {300};  // the load page with the save's header
    Script script = toTheMainMenu();
    script.click(140, kColumnX, kCampaignY).click(250, 370, 91).to(270, 790, 590);
    script.click(320, 660, 563);  // accept
    ASSERT_EQ(runWalk(game, script.text(), 520, walk), 0);
    EXPECT_EQ(logged(walk, "Warmappage: campaign Kestrel days loaded"), 1u);
    EXPECT_EQ(logged(walk, "CampaignEngine::cmpLoadCampaign Kestrel days"), 1u);
    EXPECT_EQ(logged(walk, "...attempting to open Airfieldpage file..."), 1u) << "the base screen follows";
    ASSERT_EQ(walk.pictures[0].width, 800);
    if (std::getenv("AIRHOST_GOLDEN_DUMP") != nullptr)
        testkit::writeGoldenPicture(std::string(std::getenv("AIRHOST_GOLDEN_DUMP")) + "/campaign_load.bmp",
                                    walk.pictures[0]);
}

}  // namespace
