// What a player reads when a mission or a data file of a flight is wrong, and what the menus do with
// an input script and an instant action: copies of the sample game with one thing spoilt, each run
// in-process with its exit code and the words on standard error (in order), and for the menus the
// lines they log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/airhost/tests/sample_game_flight.h"
#include "host/airhost/tests/spoilt_game.h"
#include "testing/core_log.h"

namespace host_player_words_test {
namespace {

using namespace spoiltgame;

// The sample's prepared mission cut before the player's flight, and with one line changed.
std::string sampleMission() { return sampleFile("Missions/SelkieStrikeAir.MSN"); }
std::string missionCutBeforeThePlayer() {
    const std::string text = sampleMission();
    return text.substr(0, text.find("[AircraftMission001]") + 9);
}

Spoilt withMission(const std::string& text) {
    Spoilt s;
    s.written = {{"Missions/Bad.MSN", text}};
    return s;
}

// The sample's pilot file cut to its first 1,000 bytes.
Spoilt cutPilotFile() {
    Spoilt s;
    s.written = {{"Pilots/Pilot001.plt", sampleFile("Pilots/Pilot001.plt").substr(0, 1000)}};
    return s;
}

// The Swift's loadout file as its main file names it (`named`: in a folder of its own after a slash or
// a backslash), the strike's first station naming a weapon the weapon list lacks.
Spoilt swiftLoadout(const std::string& named) {
    Spoilt s;
    std::string file = named;
    std::replace(file.begin(), file.end(), '\\', '/');
    s.written = {{"Models/Swift/Swift.ini",
                  edited("Models/Swift/Swift.ini", "LoadoutFile=SwiftLoadouts.ini", "LoadoutFile=" + named)},
                 {"Models/Swift/" + file,
                  edited("Models/Swift/SwiftLoadouts.ini", "[Strike]\nLoadout[01].WeaponType=Sting",
                         "[Strike]\nLoadout[01].WeaponType=Nonesuch")}};
    return s;
}

struct Case {
    const char* what;
    Spoilt spoilt;
    const char* mission;  // flown with --flight; null: the sample's own
    int exitCode;
    std::vector<std::string> says;  // on standard error, in this order
};

TEST(HostPlayerWords, AMissionOrAFlightsFileThatCannotBeReadIsNamed) {
    const std::string noise("\x13\x07\xfe\x81\x02=\xff\x10\r\n\x7f\x80[\x01\x9c\x00\xee", 17);
    const Case cases[] = {
        {"a mission of random bytes",
         withMission(noise),
         "Bad",
         1,
         {"Airhost: the mission Bad has no player flight to fly",
          "the mission file Bad.MSN cannot be read as a mission: it holds no [MissionHeader] and no "
          "[AircraftMission001] section"}},
        {"a mission cut short",
         withMission(missionCutBeforeThePlayer()),
         "Bad",
         1,
         {"Airhost: the mission Bad has no player flight to fly",
          "the mission file Bad.MSN has no [AircraftMission001] section for the player's flight "
          "(PlayerMissionID=1): it is missing, or the file was cut short before it"}},
        {"a mission naming a type that does not exist",
         withMission(replacedIn(sampleMission(), "[AircraftMission001]\nAircraftType=Swift",
                                "[AircraftMission001]\nAircraftType=Zeppelin")),
         "Bad",
         1,
         {"Airhost: the mission Bad has no player flight to fly",
          "the mission file Bad.MSN: the aircraft type Zeppelin of [AircraftMission001] "
          "(AircraftType=Zeppelin) cannot be found in the aircraft list"}},
        {"a mission on a map that does not exist",
         withMission(replacedIn(sampleMission(), "MissionMap=Selkie", "MissionMap=Nowhere")),
         "Bad",
         1,
         {"Airhost: the flight could not be loaded:",
          "the mission file Bad.MSN: its map Nowhere (MissionMap of [MissionHeader]) cannot be found in the "
          "terrain list"}},
        {"the player's aircraft data",
         without({"Models/Swift/SwiftData.ini"}),
         nullptr,
         1,
         {"Airhost: the mission SelkieStrikeAir has no player flight to fly",
          "aircraft type Swift is left out: its data file SwiftData.ini cannot be read",
          "the aircraft type Swift of [AircraftMission001] (AircraftType=Swift) cannot be found in the "
          "aircraft "
          "list"}},
        {"the player's cockpit",
         without({"Models/Swift/SwiftCockpit.ini"}),
         nullptr,
         0,
         {"Airhost: the flight went on without what it could not read:",
          "aircraft type Swift: its cockpit file SwiftCockpit.ini cannot be read, the default cockpit takes "
          "its "
          "place"}},
        {"the weapon list",
         without({"Objects/Weapons/Weapons.dat"}),
         nullptr,
         0,
         {"Airhost: the flight went on without what it could not read:",
          "Weapons.dat: no missile, rocket or bomb is made"}},
        {"the gun list",
         without({"Objects/Weapons/Guns.dat"}),
         nullptr,
         0,
         {"Airhost: the flight went on without what it could not read:",
          "Guns.dat: the guns fire no rounds"}},
        {"the head-up display",
         without({"HUD.ini"}),
         nullptr,
         0,
         {"Airhost: the flight went on without what it could not read:",
          "the flight goes on without the head-up display's file HUD.ini: none of its displays is drawn"}},
        {"the ground types",
         without({"Objects/Landfixture/GroundTypes.ini"}),
         nullptr,
         0,
         {"Airhost: the flight went on without what it could not read:",
          "GroundTypes.ini cannot be read): no ground unit or target is made"}},
        {"the view list",
         without({"Views.ini"}),
         nullptr,
         0,
         {"Airhost: the flight went on without what it could not read:",
          "the flight goes on without its view list (Views.ini cannot be read): no view can be chosen"}},
        {"the particles",
         without({"Sparkfx.ini"}),
         nullptr,
         0,
         {"Airhost: the flight went on without what it could not read:",
          "the flight goes on without particle effects (Sparkfx.ini cannot be read): no smoke, fire or "
          "explosions"}},
        {"a loadout naming a weapon the list lacks",
         swiftLoadout("SwiftLoadouts.ini"),
         nullptr,
         0,
         {"Airhost: aircraft type Swift: its loadout file SwiftLoadouts.ini: [Strike] "
          "Loadout[01].WeaponType=Nonesuch is no weapon of the weapon list: the station stays empty"}},
        {"the same in a loadout file named with its folder",
         swiftLoadout("Loads/SwiftLoadouts.ini"),
         nullptr,
         0,
         {"Airhost: aircraft type Swift: its loadout file Loads/SwiftLoadouts.ini: [Strike] "
          "Loadout[01].WeaponType=Nonesuch is no weapon of the weapon list: the station stays empty"}},
        {"the same with the folder written the other way",
         swiftLoadout("Loads\\SwiftLoadouts.ini"),
         nullptr,
         0,
         {"Airhost: aircraft type Swift: its loadout file Loads\\SwiftLoadouts.ini: [Strike] "
          "Loadout[01].WeaponType=Nonesuch is no weapon of the weapon list: the station stays empty"}},
        {"nothing missing", {}, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        makeGame(dir, c.spoilt);
        HostOptions options = headlessFlight(dir, 10);
        if (c.mission != nullptr) options.mission = c.mission;
        const GameRun run = runCaptured(options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        expectSaidInOrder(run.errors, c.says);
        if (c.says.empty()) {
            EXPECT_EQ(run.errors, "") << "a flight with every file reads nothing";
        }
    }
}

// The menus: a script's mouse pos clicks the main menu's instant action (the menus' cursor moves
// only by relative movement); the instant action flown without the particle file comes back to the
// menus with a notice naming the file.
TEST(HostPlayerWords, TheMenusAreClickedWhereAScriptPutsTheMouseAndNameWhatAFlightWentOnWithout) {
    struct MenuCase {
        const char* what;
        Spoilt spoilt;
        const char* script;
        const char* quickfightMap;  // [Quickfight] MissionMap of the option file, null: the sample's
        int exitCode;
        std::vector<std::string> says;
        std::vector<std::string> logs;  // lines the log holds
    } cases[] = {
        {"mouse pos on the instant action",
         {},
         "frame 45 key tap SPACE\nframe 100 mouse pos 660 179\nframe 102 mouse tap 0\n",
         nullptr,
         0,
         {},
         {"Quickfight MissionControl DLL Initialized...",
          "Flightgroup: formation GANNET with 2 of 2 aircraft"}},
        {"an instant action without its particles",
         without({"Sparkfx.ini"}),
         "frame 45 key tap SPACE\nframe 100 mouse pos 660 179\nframe 102 mouse tap 0\n"
         "frame 200 key tap ESCAPE\n",
         nullptr,
         0,
         {"Airhost: the flight went on without what it could not read:",
          "the flight goes on without particle effects (Sparkfx.ini cannot be read)"},
         {"Airhost: the menus show the notice: The flight went on without files it could not read: "
          "Sparkfx.ini"}},
        // The pilot record's roster, its first entry (new pilot): the popup takes the typing at once in
        // the last name, Tab goes on to the first name, and one click on the callsign's field, while
        // the first name is edited, moves the typing there.
        {"a new pilot typed into the popup",
         {},
         "frame 45 key tap SPACE\nframe 100 mouse pos 660 341\nframe 102 mouse tap 0\n"
         "frame 140 mouse pos 170 123\nframe 142 mouse tap 0\nframe 146 key tap 0xC7\nframe 148 key tap "
         "RETURN\n"
         "frame 180 key tap M\nframe 182 key tap O\nframe 184 key tap TAB\nframe 186 key tap C\n"
         "frame 188 key tap Y\nframe 200 mouse pos 460 331\nframe 202 mouse tap 0\nframe 206 key tap H\n"
         "frame 208 key tap E\nframe 230 mouse pos 320 408\nframe 232 mouse tap 0\n",
         nullptr,
         0,
         {},
         {"Recruitbox: new pilot he added"}},
        // The game stays on the main menu, saying why (its flight could not be loaded).
        {"an instant action on a map that does not exist",
         {},
         "frame 45 key tap SPACE\nframe 100 mouse pos 660 179\nframe 102 mouse tap 0\n",
         "Nowhere",
         0,
         {"Airhost: instant action cannot be started: the theatre Nowhere ([Quickfight] MissionMap=Nowhere "
          "of "
          "Options.ini) is not in the terrain list"},
         {"Frontpage: instant action cannot be started; staying on the main menu"}},
        // A pilot file cut short is said as the pilot's, not as a file the flight went without.
        {"an instant action with the pilot file cut short",
         cutPilotFile(),
         "frame 45 key tap SPACE\nframe 100 mouse pos 660 179\nframe 102 mouse tap 0\n"
         "frame 200 key tap ESCAPE\n",
         nullptr,
         0,
         {"Airhost: the pilot file Pilots\\Pilot001.plt could not be read (it is cut short: 1000 bytes of "
          "23812): it is kept as it was, and flights are not recorded in it"},
         {"Flightgroup: formation GANNET with 2 of 2 aircraft"}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        makeGame(dir, c.spoilt);
        testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
        if (c.quickfightMap != nullptr) {
            const std::string options = dir.read("Options.ini");
            const size_t at = options.find("MissionMap=Selkie", options.find("[Quickfight]"));
            ASSERT_NE(at, std::string::npos);
            dir.write("Options.ini", options.substr(0, at) + "MissionMap=" + c.quickfightMap +
                                         options.substr(at + std::string("MissionMap=Selkie").size()));
        }
        dir.write("script.txt", c.script);
        testkit::CoreLog log(false);
        HostOptions options;
        options.gameDir = dir.path();
        options.headless = true;
        options.inputFile = dir.file("script.txt");
        options.frames = 260;
        const GameRun run = runCaptured(options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        expectSaidInOrder(run.errors, c.says);
        for (const std::string& line : c.logs) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_EQ(run.errors.find("Pilot001.plt", run.errors.find("went on without")), std::string::npos)
            << run.errors;
        EXPECT_FALSE(log.mentions("went on without files it could not read: Pilot001.plt"));
    }
}

// The value of a key in a section of a sample INI text ("" when either is missing).
std::string keyOf(const std::string& text, const std::string& section, const std::string& key) {
    const size_t start = text.find("\n[" + section + "]");
    if (start == std::string::npos) return "";
    const size_t end = text.find("\n[", start + 1);
    const size_t at = text.find("\n" + key + "=", start);
    if (at == std::string::npos || at > end) return "";
    const size_t from = at + key.size() + 2;
    return text.substr(from, text.find_first_of("\r\n", from) - from);
}

// Escape on the pilot record chooses its item 1, which opens the system menu as on the other
// screens (a new pilot is made from the roster's first entry).
TEST(HostPlayerWords, EscapeOnThePilotRecordOpensTheSystemMenu) {
    const std::string menus = sampleFile("Menus.ini");
    const std::string first = keyOf(menus, "PilotsMenu", "MenuItem001");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(keyOf(menus, first, "DestinationMenu"), "SystemMenu") << first;
}

}  // namespace
}  // namespace host_player_words_test
