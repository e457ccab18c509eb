// Text from other machines where it leaves an Airhost process: its log, its standard error and the
// menus' box. A player of the test's own in an Airhost host's dogfight announces an aircraft whose name
// holds a terminal's escape sequences and a line of its own; an Airhost host whose Swift loadouts name a
// weapon so has an Airhost joiner read them. Neither log nor standard error holds a byte that could
// steer a terminal or a line that the other machine wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "network/Netlink/net_message.h"
#include "objects/create_params_codec.h"
#include "support/interfaces/object_create_params.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/game_copy.h"
#include "testing/net_players.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// The sample game in a folder of its own, on the small display; Models a copy for the players that
// share its files (a player asks for a file by where it lies, and a link out of the folder is never
// handed to a peer).
void makeGame(const fs::path& folder, bool ownModels = false) {
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Cache") continue;
        if (ownModels && name == "Models")
            fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
        else
            testkit::linkGameEntry(entry.path(), folder);
    }
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, folder);
}

// The lines of a text as a terminal or an editor breaks them: at line feeds, carriage returns and the
// line and paragraph separators.
std::vector<std::string> shownLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back();
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            lines.emplace_back();
            i += 2;
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Nothing of a text from outside steers the terminal or starts a line: no escape, no C1 byte 0x9B, no
// carriage return, no right-to-left override or line separator, and no line the other machine wrote.
void expectNothingRaw(const std::string& what, const std::string& text, const std::string& forged) {
    SCOPED_TRACE(what);
    EXPECT_EQ(text.find_first_of("\x1B\x9B\r"), std::string::npos) << text;
    for (const char* raw : {"\xE2\x80\xAE", "\xE2\x80\xA8"})
        EXPECT_EQ(text.find(raw), std::string::npos) << text;
    for (const std::string& line : shownLines(text)) EXPECT_NE(line.rfind(forged, 0), 0u) << text;
}

void appendI32(std::vector<uint8_t>& bytes, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// Alice, an Airhost process, hosts a dogfight; Mallory, a player of the test, joins and announces an
// aircraft (object type 0, the sample's Planemodel) of no aircraft type whose name holds ESC, 0x9B,
// U+202E, CR and LF before a line of her own. Alice's log names the aircraft escaped, and so does her
// standard error at the flight's end (the name says a file cannot be read, so the line is among the
// flight's failures).
TEST(AirhostNetworkText, APeersAircraftNameReachesTheHostsLogAndStandardErrorEscaped) {
    testkit::TempDir dir;
    const fs::path game = fs::path(dir.path()) / "alice";
    makeGame(game);
    const std::string session = "Raw names " + std::to_string(getpid());
    dir.write("alice.txt", "wait \"" + dir.file("done.txt") + "\" \"done\"\nframe +1 close\n");
    Process alice =
        launch(dir, "alice",
               {"--game", game.string(), "--flight", "--net-game", "dogfight", "--net-host", session,
                "--net-player", "Alice", "--input", dir.file("alice.txt"), "--seconds", "900"},
               {"AIRHOST_SCRIPT_WAIT_SECONDS=300"});
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    useProcessTransport();
    testkit::CoreBringup core;
    testkit::Player mallory("Mallory");
    ASSERT_EQ(mallory.join(session.c_str()), 1);
    ProgressWatch watch(dir.path());
    auto aliceLogs = [&](const std::string& text) {
        testkit::pumpUntil(
            {&mallory}, [&] { return has(alice.log, text) || watch.stalled(); }, kStallSeconds * 10000);
        return has(alice.log, text);
    };
    ASSERT_TRUE(aliceLogs("Network game: player Alice state 3")) << contents(alice.errors);

    const std::string forged = "Airhost: forged mirror";
    ObjectCreateParams params{};
    strCopy(params.name, ("Mig\x1B[2J\x9B\xE2\x80\xAE\r\n" + forged + ": Data.ini cannot be read").c_str(),
            sizeof params.name);
    const std::string shown = "Mig^[[2J<9B><U+202E>^M^J" + forged + ": Data.ini cannot be read";
    // The aircraft's own bytes: the type -1, and the type name's terminator that ends the record.
    std::vector<uint8_t> tail;
    appendI32(tail, -1);
    tail.resize(tail.size() + 8, 0);
    std::vector<uint8_t> creation(kCreateParamsHeadSize + tail.size());
    ASSERT_EQ(createParamsEncode(params, tail.data(), static_cast<int32_t>(tail.size()), creation.data(),
                                 static_cast<int32_t>(creation.size())),
              static_cast<int32_t>(creation.size()));
    constexpr int32_t kObject = 700;
    std::vector<uint8_t> created;
    for (int32_t v : {kObject, 0, 0, static_cast<int32_t>(creation.size())}) appendI32(created, v);
    created.insert(created.end(), creation.begin(), creation.end());
    std::vector<uint8_t> primary;
    for (int32_t v : {kObject, 8, 0, 0}) appendI32(primary, v);
    for (const auto& [type, payload] :
         {std::pair{kNetObjectCreated, &created}, std::pair{kNetObjectPrimary, &primary}})
        mallory->session()->queueSend(0, type, static_cast<int>(payload->size()), payload->data(),
                                      netFlagsOf(type));
    mallory->session()->pump();
    EXPECT_TRUE(aliceLogs("\n...aircraft " + shown + ": no aircraft type -1!\n")) << contents(alice.log);

    dir.write("done.txt", "done");
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors);
    const std::string errors = contents(alice.errors);
    EXPECT_TRUE(has(alice.errors, "\nAirhost:   ...aircraft " + shown + ": no aircraft type -1!\n"))
        << errors;
    expectNothingRaw("log", contents(alice.log), forged);
    expectNothingRaw("standard error", errors, forged);
}

// Alice, an Airhost process, hosts a co-operative game from a folder whose Swift loadouts name the
// weapon "Sting" followed by ESC [2J, the C1 byte 0x9B, U+202E and U+2028 before "Airhost: forged".
// Bob, an Airhost process with the sample's menus, joins: he fetches her loadouts, builds the mission
// from them and tells the player of each unknown name on standard error and in the menus' box (kept for
// the menus, as the flight runs). His standard error, his log and the box's text hold the names
// escaped.
TEST(AirhostNetworkText, AHostsLoadoutNamesReachAJoinersStandardErrorLogAndBoxEscaped) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    makeGame(aliceGame, true);
    makeGame(bobGame, true);
    const std::string forged = "Airhost: forged";
    const fs::path loadouts = aliceGame / "Models" / "Swift" / "SwiftLoadouts.ini";
    std::string text = contents(loadouts.string());
    const std::string sting = "WeaponType=Sting";
    const std::string weapon = "Sting\x1B[2J\x9B\xE2\x80\xAE\xE2\x80\xA8" + forged;
    for (size_t at = text.find(sting); at != std::string::npos; at = text.find(sting, at + 1))
        text.replace(at + sting.size() - 5, 5, weapon);
    fs::remove(loadouts);
    dir.write("alice/Models/Swift/SwiftLoadouts.ini", text);
    const std::string shown = "Sting^[[2J<9B><U+202E><U+2028>" + forged + " is no weapon of the weapon list";

    const std::string session = "Raw loadouts " + std::to_string(getpid());
    dir.write("alice.txt", "wait \"" + dir.file("done.txt") + "\" \"done\"\nframe +1 close\n");
    dir.write("bob.txt", "wait \"" + dir.file("bob.log") +
                             "\" \"...the notice waits for the message box: \"\n"
                             "frame +1 close\n");
    const std::vector<std::string> env = {"AIRHOST_SCRIPT_WAIT_SECONDS=300"};
    Process alice = launch(dir, "alice",
                           {"--game", aliceGame.string(), "--flight", "--net-game", "coop", "--net-host",
                            session, "--net-player", "Alice", "--net-players", "2", "--input",
                            dir.file("alice.txt"), "--seconds", "900"},
                           env);
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    Process bob = launch(dir, "bob",
                         {"--game", bobGame.string(), "--flight", "--net-game", "coop", "--net-join", session,
                          "--net-address", "127.0.0.1", "--net-player", "Bob", "--input", dir.file("bob.txt"),
                          "--seconds", "900"},
                         env);
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors);
    dir.write("done.txt", "done");
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors);

    const std::string errors = contents(bob.errors);
    const std::string log = contents(bob.log);
    EXPECT_TRUE(has(bob.log, "Network: joined " + session)) << errors;
    EXPECT_TRUE(has(bob.errors, "Airhost: aircraft type Swift: its loadout file SwiftLoadouts.ini: [Strike] "
                                "Loadout[01].WeaponType=" +
                                    shown))
        << errors;
    EXPECT_TRUE(has(bob.log, "\nNotice: aircraft type Swift: its loadout file SwiftLoadouts.ini: [Strike] "
                             "Loadout[01].WeaponType=" +
                                 shown))
        << log;
    // The box's text, as it waits for the menus.
    EXPECT_TRUE(has(bob.log, "...the notice waits for the message box: Aircraft type Swift: its loadout file "
                             "SwiftLoadouts.ini: " +
                                 shown))
        << log;
    expectNothingRaw("log", log, forged);
    expectNothingRaw("standard error", errors, forged);
}

}  // namespace
