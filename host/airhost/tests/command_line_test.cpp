/*
 * Feeds argument arrays to the command line parser and an INI file to the settings reader, and
 * checks the fields they fill. The parser tests go both ways: accepted lines are compared field by
 * field, then a table of refused lines is walked, each parsed into fresh options and expected to
 * return false with a message. Several tests also search the usage text, so parts of the help's
 * wording, indentation and order are pinned here too. The settings test writes its own file into a
 * temporary folder and reads it from there.
 */
#include "host/airhost/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/airhost/host_settings.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

TEST(CommandLine, NetworkTrialOptionsAndTheirConflicts) {
    const char* join[] = {"Airhost",      "--net-join", "Dawn patrol", "--net-address", "127.0.0.1",
                          "--net-player", "Bob",        "--net-chat",  "hello there"};
    HostOptions o;
    std::string error;
    // The count is written by hand and includes the program name, so it must be changed together
    // with the array.
    ASSERT_TRUE(parseCommandLine(9, join, o, error)) << error;
    EXPECT_EQ(o.netJoin, "Dawn patrol");
    EXPECT_EQ(o.netAddress, "127.0.0.1");
    EXPECT_EQ(o.netPlayer, "Bob");
    // A value with a space arrives as one argument, and the parser must keep it whole.
    EXPECT_EQ(o.netChat, "hello there");
    const char* lobby[] = {"Airhost", "--net-lobby", "--net-player", "Ann"};
    // Fresh options for each accepted line here, so a field left over from an earlier parse cannot
    // satisfy a check.
    HostOptions l;
    ASSERT_TRUE(parseCommandLine(4, lobby, l, error)) << error;
    EXPECT_TRUE(l.netLobby);
    const char* coop[] = {"Airhost", "--net-host",    "A", "--net-game", "coop", "--net-flight",
                          "3",       "--net-players", "16"};
    HostOptions c;
    ASSERT_TRUE(parseCommandLine(9, coop, c, error)) << error;
    EXPECT_EQ(c.netGame, "coop");
    EXPECT_EQ(c.netFlight, 3);
    // 16 players are accepted here, while 17 are refused in the table below; flight 3 is accepted,
    // 0 and 5 are not.
    EXPECT_EQ(c.netPlayers, 16);
    const char* dogfight[] = {"Airhost",  "--net-join",     "B",    "--net-game", "dogfight",
                              "--flight", "--net-aircraft", "Swift"};
    HostOptions d;
    // A dogfight needs --flight as well as a session: the table below refuses it with either one
    // left out.
    ASSERT_TRUE(parseCommandLine(8, dogfight, d, error)) << error;
    EXPECT_EQ(d.netGame, "dogfight");
    EXPECT_TRUE(d.flight);
    EXPECT_EQ(d.netAircraft, "Swift");
    // Each entry breaks a rule between options or gives a bad value: two ways into a session at
    // once, an option without the one it depends on, a missing or empty value, a number out of
    // range, or an unknown game kind. An entry added here should break just one rule, because the
    // loop cannot tell which of them caused the refusal.
    const std::vector<std::vector<const char*>> bad = {
        {"Airhost", "--net-host", "A", "--net-join", "B"},
        {"Airhost", "--net-host", "A", "--net-lobby"},
        {"Airhost", "--net-join", "B", "--net-lobby"},
        {"Airhost", "--net-host", "A", "--net-address", "127.0.0.1"},
        {"Airhost", "--net-player", "Bob"},
        {"Airhost", "--net-chat", "hi"},
        {"Airhost", "--net-host", ""},
        {"Airhost", "--net-join"},
        {"Airhost", "--net-host", "A", "--net-fetch", "Data.ini"},
        {"Airhost", "--net-join", "B", "--net-report"},
        {"Airhost", "--net-join", "B", "--net-fetch", ""},
        {"Airhost", "--net-game", "coop"},
        {"Airhost", "--net-lobby", "--net-game", "coop"},
        {"Airhost", "--net-host", "A", "--net-game", "dogfight"},
        {"Airhost", "--net-host", "A", "--net-flight", "1"},
        {"Airhost", "--net-host", "A", "--net-game", "coop", "--net-flight", "5"},
        {"Airhost", "--net-host", "A", "--net-game", "coop", "--net-flight", "0"},
        {"Airhost", "--net-host", "A", "--net-game", "coop", "--net-players", "17"},
        {"Airhost", "--net-join", "B", "--net-game", "coop", "--net-players", "2"},
        {"Airhost", "--net-host", "A", "--net-game", "melee", "--flight"},
        {"Airhost", "--net-host", "A", "--net-game", "dogfight", "--flight", "--net-players", "2"},
        {"Airhost", "--flight", "--net-game", "dogfight"},
        {"Airhost", "--net-host", "A", "--net-game", "coop", "--net-aircraft", "Swift"},
        {"Airhost", "--flight", "--net-aircraft", "Swift"},
        {"Airhost", "--net-host", "A", "--net-game", "dogfight", "--flight", "--net-aircraft", ""},
    };
    for (const auto& args : bad) {
        HostOptions b;
        std::string e;
        // On a failure the first option and the last argument are printed to identify the entry.
        EXPECT_FALSE(parseCommandLine(static_cast<int>(args.size()), args.data(), b, e))
            << args[1] << " " << args.back();
        EXPECT_FALSE(e.empty());
    }
    const std::string usage = commandLineUsage();
    const size_t trial = usage.find("Trial options:\n");
    // This must stop the test: if the heading were missing, trial would be npos and nearly every
    // position compared with it below would pass.
    ASSERT_NE(trial, std::string::npos);
    // Each basic option is described on a line of its own before the trial options.
    for (const char* basic :
         {"--game DIR", "--headless", "--input FILE", "--frames N", "--seconds S", "--screenshot-every N",
          "--sound-wav FILE", "--viewer", "--flight", "--version", "--help"}) {
        // The line break and two spaces tie the match to the start of a help line, and the space
        // after the name keeps a longer word from matching. An option that is not described yields
        // npos, the largest size_t, so the comparison below fails for it too.
        const size_t described = usage.find(std::string("\n  ") + basic + " ");
        EXPECT_LT(described, trial) << basic;
    }
    // Searching from the heading onwards proves that the network options are listed after it, not
    // merely somewhere in the text.
    EXPECT_NE(usage.find("\n  --net-host NAME", trial), std::string::npos);
    EXPECT_NE(usage.find("\n  --net-game coop", trial), std::string::npos);
}

TEST(CommandLine, ParsesEveryOptionAndRefusesBadValues) {
    const char* good[] = {
        "Airhost", "--game",    "G",   "--headless",         "--input", "in.txt",    "--frames",
        "100",     "--seconds", "2.5", "--screenshot-every", "10",      "--version", "--sound-wav",
        "mix.wav", "--viewer"};
    HostOptions o;
    std::string error;
    // --version is parsed like any other option and does not stop the parser: --sound-wav and
    // --viewer come after it and still have to take effect.
    ASSERT_TRUE(parseCommandLine(16, good, o, error)) << error;
    EXPECT_TRUE(o.viewer);
    EXPECT_EQ(o.soundWav, "mix.wav");
    EXPECT_EQ(o.gameDir, "G");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.frames, 100);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.screenshotEvery, 10);
    EXPECT_TRUE(o.version);
    const char* flight[] = {"Airhost", "--flight"};
    // New options are needed for the viewer check below, since o already has the viewer set, and
    // the two modes together are refused.
    HostOptions f;
    ASSERT_TRUE(parseCommandLine(2, flight, f, error)) << error;
    EXPECT_TRUE(f.flight);
    EXPECT_FALSE(f.viewer);
    EXPECT_LT(f.flightSeconds, 0.0);  // flights end only as they would
    const char* timed[] = {"Airhost", "--flight", "--flight-seconds", "25"};
    // f is reused from here on, so the seed checked below has been through two parses that did not
    // name it.
    ASSERT_TRUE(parseCommandLine(4, timed, f, error)) << error;
    EXPECT_DOUBLE_EQ(f.flightSeconds, 25.0);
    EXPECT_EQ(f.seed, -1);  // the clock's seed unless one is given
    const char* seeded[] = {"Airhost", "--seed", "4294967295"};
    ASSERT_TRUE(parseCommandLine(3, seeded, f, error)) << error;
    // 4294967295 is 2^32 - 1, the largest seed accepted; one more is refused below. The field has
    // to be wider than 32 bits to hold it and still keep -1 for no seed.
    EXPECT_EQ(f.seed, 4294967295ll);

    // "10x" checks that text left over after a number is refused, not cut off. "nan" and "inf" are
    // there because the standard conversions read them as numbers, so the parser has to turn them
    // away itself.
    const std::vector<std::vector<const char*>> bad = {{"Airhost", "--frames"},
                                                       {"Airhost", "--frames", "-1"},
                                                       {"Airhost", "--frames", "10x"},
                                                       {"Airhost", "--seconds", "nan"},
                                                       {"Airhost", "--what"},
                                                       {"Airhost", "--game"},
                                                       {"Airhost", "--sound-wav"},
                                                       {"Airhost", "--sound-wav", ""},
                                                       {"Airhost", "--viewer", "--flight"},
                                                       {"Airhost", "--flight-seconds", "-3"},
                                                       {"Airhost", "--flight-seconds", "inf"},
                                                       {"Airhost", "--seed", "-1"},
                                                       {"Airhost", "--seed", "4294967296"}};
    for (const auto& args : bad) {
        HostOptions b;
        std::string e;
        // Only the last argument is printed on a failure, which is the bad value or the option
        // that lacks one.
        EXPECT_FALSE(parseCommandLine(static_cast<int>(args.size()), args.data(), b, e)) << args.back();
        EXPECT_FALSE(e.empty());
    }
}

// The menus' corner shows the modules' version, --version the host's: the line names both.
TEST(CommandLine, TheVersionLinesSayWhichVersionIsWhich) {
    const std::string text = versionText("v12.16.26", "v07.05.05");
    // The open bracket is part of the match, so the explanation must directly follow the version
    // it belongs to.
    EXPECT_NE(text.find("Airhost v12.16.26 (the host program"), std::string::npos) << text;
    EXPECT_NE(text.find("\nModules v07.05.05 (shown in the menus"), std::string::npos) << text;
    // One of the two line breaks is the one before "Modules", which leaves room for just one more
    // in the whole text.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

TEST(CommandLine, TheMissionOfAFlightIsAFileNameOfTheMissionFolder) {
    const char* good[] = {"Airhost", "--flight", "--mission", "SelkieStrike.MSN"};
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parseCommandLine(4, good, o, error)) << error;
    // The name comes back just as typed, with its extension and its case.
    EXPECT_EQ(o.mission, "SelkieStrike.MSN");
    // Whatever could lead out of the mission folder is refused: either kind of slash, a drive
    // colon and "..". The first and last entries have plain names and fail for another reason, as
    // a mission needs --flight.
    const std::vector<std::vector<const char*>> bad = {
        {"Airhost", "--mission", "SelkieStrike"},          {"Airhost", "--flight", "--mission"},
        {"Airhost", "--flight", "--mission", "..\\Other"}, {"Airhost", "--flight", "--mission", "Sub/Other"},
        {"Airhost", "--flight", "--mission", "C:Other"},   {"Airhost", "--flight", "--mission", ".."},
        {"Airhost", "--flight", "--mission", ""},          {"Airhost", "--viewer", "--mission", "Other"}};
    for (const auto& args : bad) {
        HostOptions b;
        std::string e;
        EXPECT_FALSE(parseCommandLine(static_cast<int>(args.size()), args.data(), b, e)) << args.back();
        EXPECT_FALSE(e.empty()) << args.back();
    }
    const std::string usage = commandLineUsage();
    // The heading and the option are matched as one string, so --mission has to stay the first
    // trial option in the help.
    EXPECT_NE(usage.find("Trial options:\n  --mission NAME"), std::string::npos) << usage;
}

TEST(CommandLine, TheCampaignTrialAndItsConflicts) {
    const char* good[] = {"Airhost",         "--campaign",   "Selkie Island",
                          "--campaign-unit", "Night Herons", "--flight"};
    HostOptions o;
    std::string error;
    // A campaign may be combined with --flight, but the table below refuses it with a mission of
    // its own, the viewer, a network session or a campaign load.
    ASSERT_TRUE(parseCommandLine(6, good, o, error)) << error;
    EXPECT_EQ(o.campaign, "Selkie Island");
    EXPECT_EQ(o.campaignUnit, "Night Herons");
    // --campaign-save and --campaign-advance are refused without a campaign to work on, and the
    // unit needs --campaign. Load and save names follow the mission's rule against folders, here
    // "../A" and "Sub\B". Advancing a loaded campaign cannot be combined with --flight.
    const std::vector<std::vector<const char*>> bad = {
        {"Airhost", "--campaign"},
        {"Airhost", "--campaign", ""},
        {"Airhost", "--campaign-unit", "Night Herons"},
        {"Airhost", "--campaign", "Selkie Island", "--viewer"},
        {"Airhost", "--campaign", "Selkie Island", "--net-host", "Game"},
        {"Airhost", "--campaign", "Selkie Island", "--flight", "--mission", "SelkieStrike.MSN"},
        {"Airhost", "--campaign", "Selkie Island", "--campaign-load", "A"},
        {"Airhost", "--campaign-save", "A"},
        {"Airhost", "--campaign-advance", "3"},
        {"Airhost", "--campaign-load", "A", "--campaign-advance", "-1"},
        {"Airhost", "--campaign-load", "A", "--campaign-advance", "three"},
        {"Airhost", "--campaign-load", "A", "--campaign-advance", "2", "--flight"},
        {"Airhost", "--campaign-load", "../A"},
        {"Airhost", "--campaign-load", "A", "--campaign-save", "Sub\\B"},
        {"Airhost", "--campaign-load", "A", "--viewer"}};
    for (const auto& args : bad) {
        HostOptions b;
        std::string e;
        EXPECT_FALSE(parseCommandLine(static_cast<int>(args.size()), args.data(), b, e)) << args.back();
        EXPECT_FALSE(e.empty()) << args.back();
    }
    EXPECT_NE(std::string(commandLineUsage()).find("  --campaign NAME "), std::string::npos);
    const char* load[] = {"Airhost", "--campaign-load",    "A", "--campaign-save",
                          "B",       "--campaign-advance", "3"};
    HostOptions l;
    // Load, save and advance are accepted together, and the two names are kept apart.
    ASSERT_TRUE(parseCommandLine(7, load, l, error)) << error;
    EXPECT_EQ(l.campaignLoad, "A");
    EXPECT_EQ(l.campaignSave, "B");
    EXPECT_EQ(l.campaignAdvance, 3);
    EXPECT_NE(std::string(commandLineUsage()).find("  --campaign-advance N "), std::string::npos);
}

TEST(HostSettings, ReadsTheFoldersCatalogsAndModulesInOrder) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    // Declared after the temporary folder, so it is destroyed before it.
    testkit::ScopedWorkingDir cwd(dir.path());
    // The file uses CR LF line ends, so the comparisons below also show that no carriage return
    // stays in a value.
    dir.write(
        "Airhost.ini",
        "[Airhost]\r\nLibraryFolder=Modules\r\nWindowWidth=1024\r\nWindowHeight=99999\r\nWindowed=FALSE\r\n"
        "[Catalogs]\r\nCatalog001=A.cat\r\nCatalog002=B.cat\r\n"
        "[Missions]\r\nFlightMissionControl=Solosortie\r\nFlightMission=SelkieStrike\r\n"
        "[Modules]\r\nModule001=Surfacedev\r\nModule002=Inputdev\r\nModule004=Skipped\r\n"
        "[MissionModules]\r\nModule001=Worldgrid\r\nModule002=Aerodyn\r\n");
    HostSettings s;
    ASSERT_TRUE(readHostSettings("Airhost.ini", s));
    EXPECT_EQ(s.libraryFolder, "Modules");
    EXPECT_EQ(s.windowWidth, 1024);
    EXPECT_EQ(s.windowHeight, 600);  // out of range: the default stays
    EXPECT_FALSE(s.windowed);
    EXPECT_EQ(s.catalogs, (std::vector<std::string>{"A.cat", "B.cat"}));
    // Module003 is absent, so the list ends at Module002 and Module004 is not taken: the numbering
    // must run without a gap.
    EXPECT_EQ(s.modules, (std::vector<std::string>{"Surfacedev", "Inputdev"}));
    // Both module sections count from Module001; the same keys must not mix between them.
    EXPECT_EQ(s.missionModules, (std::vector<std::string>{"Worldgrid", "Aerodyn"}));
    EXPECT_EQ(s.flightMissionControl, "Solosortie");
    EXPECT_EQ(s.flightMission, "SelkieStrike");
    // The file does not set the option file, so this is the default.
    EXPECT_EQ(s.optionFile, "Options.ini");
    // A file that is not there makes the reader return false, which tells it apart from one that
    // leaves defaults standing.
    HostSettings none;
    EXPECT_FALSE(readHostSettings("Missing.ini", none));
}

}  // namespace
