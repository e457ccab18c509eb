// The player's own files on the command line: saves that fail on a full disk (a small memory file
// system), damaged or lost pilot files, a pilot list that lost its current pilot and a campaign that
// ends while advanced. Each case runs the host in this process on a copy of the sample game (links,
// but for the pilot folder and the option file, which runs write) with its exit code and the words
// the player reads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/airhost/command_line.h"
#include "host/airhost/host_program.h"
#include "host/airhost/tests/captured_output.h"
#include "support/pilot_profile.h"
#include "testing/game_copy.h"
#include "testing/noise_bytes.h"
#include "testing/small_tmpfs.h"
#include "testing/temp_dir.h"

namespace host_saves {

namespace fs = std::filesystem;

// The bytes come back unchanged, line ends included, because the stream is binary. A file that
// cannot be opened gives an empty string and no error, so a comparison with expected bytes or a
// size is what shows that it is missing.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file, or makes it when it is not there, since fs::remove merely returns false
// for a missing path. Without the removal, opening a link for writing would empty the file it
// points to.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::remove(file);  // a link to the game's file stays as it is
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before a following run or readFile opens the file.
    std::ofstream(file, std::ios::binary) << bytes;
}

// The sample game in `folder`: links, the pilot folder and the option file copied.
void copyGame(const fs::path& folder) {
    // The iterator does not go down into folders: a folder of the game is handed to linkGameEntry
    // as one entry.
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots") continue;
        // Runs write the option file, so it has to be a real copy here; through a link the write
        // would land in the sample game and change it for the tests that follow.
        if (name == "Options.ini")
            fs::copy_file(entry.path(), folder / name);
        else
            testkit::linkGameEntry(entry.path(), folder);
    }
}

// All but `left` bytes of the file system of `folder` taken by a file.
void fillDisk(const fs::path& folder, uintmax_t left) {
    // The sizes are unsigned, so the comparison below guards the subtraction: with 1500 bytes
    // available and 2048 to leave, the difference would wrap to a huge length, and an empty filler
    // is written instead. With 900000 available the filler takes 897952 bytes. The text is built
    // in memory first, so this suits just a small file system.
    const uintmax_t room = fs::space(folder).available;
    std::ofstream(folder / "Filler.bin", std::ios::binary) << std::string(room > left ? room - left : 0, 'x');
}

using SaveRun = testkit::HostRunResult;

// The script that takes the sample menus past the splash (a key) to the main menu.
constexpr const char* kToTheMainMenu = "frame 45 key tap SPACE\n";

// "{game}" in an argument stands for the game folder.
SaveRun runWith(const fs::path& game, std::vector<std::string> args) {
    // Replaced only at the start of an argument: the six characters of "{game}" are dropped and
    // the rest kept, so "{game}/Menus.txt" becomes the game folder followed by "/Menus.txt".
    for (std::string& a : args)
        if (a.rfind("{game}", 0) == 0) a = game.string() + a.substr(6);
    // The program's name comes first, as in a real argv, and the cases list just what differs
    // between them.
    args.insert(args.begin(), {"Airhost", "--headless", "--game", game.string()});
    // These pointers lead into the strings of args, so args must be complete before they are taken
    // and stay unchanged until the parsing is done; a later insert could leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    HostOptions options;
    std::string problem;
    SaveRun run;
    // A command line that is refused starts no host. Its problem is put where a run's standard
    // error would be, so the failure output of the case shows it.
    if (!parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, problem)) {
        run.errors = problem;
        return run;
    }
    return testkit::runHostCaptured(options);
}

// One row of the table. The words in errors and output are parts of the text, each looked for on
// its own, so their order in the row is not checked. Either function may be null, which skips that
// step.
struct SaveCase {
    const char* what;
    int64_t diskBytes;  // 0: an ordinary folder; else a small file system, filled after the set-up
    std::function<void(const fs::path& game)> setUp;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> errors;                  // said on standard error
    std::vector<std::string> output;                  // said on standard output
    std::vector<std::string> notSaid;                 // on neither
    std::function<void(const fs::path& game)> check;  // what the files hold afterwards
};

TEST(HostSaves, EachCaseEndsWithItsCodeAndTellsThePlayer) {
    // Holds the bytes a set-up saw so that the check of the same case can compare them. Being
    // static, it can be used by the lambdas without a capture. Two cases share it, and each fills
    // it in its own set-up, so neither depends on the other having run.
    static std::string savedBefore;
    const SaveCase cases[] = {
        {"a campaign saved on a full disk",
         1024 * 1024,
         [](const fs::path& game) {
             // This first save is made while the disk still has room, as the filler is written
             // after the set-up. A failed ASSERT in here leaves just the lambda; the loop still
             // goes on to run the case.
             ASSERT_EQ(runWith(game, {"--campaign", "Selkie Island", "--campaign-save", "A"}).exitCode, 0);
             savedBefore = readFile(game / "Pilots/A.SAV");
         },
         {"--campaign-load", "A", "--campaign-save", "A"},
         kExitNotSaved,
         {"Airhost: the campaign could not be saved as ", "A.SAV (No space left on device); the last save is "
                                                          "kept as it was"},
         {"Airhost: the campaign A is loaded"},
         {"the campaign is saved as"},
         [](const fs::path& game) {
             // Compared inside EXPECT_TRUE so that a difference does not print two binary files
             // into the test output.
             EXPECT_TRUE(readFile(game / "Pilots/A.SAV") == savedBefore) << "the old save, byte for byte";
             EXPECT_FALSE(fs::exists(game / "Pilots/A.SAV.new"));
         }},
        {"a campaign advanced past its end",
         0,
         nullptr,
         {"--campaign", "Selkie Island", "--campaign-save", "A", "--campaign-advance", "200"},
         0,
         {},
         {"Airhost: the campaign is saved as A", "Campaign: the campaign has ended (end ",
          "; its save A was removed"},
         {"day 0000-00-00", "missions -1"},
         [](const fs::path& game) { EXPECT_FALSE(fs::exists(game / "Pilots/A.SAV")); }},
        {"a pilot list of random bytes",
         0,
         [](const fs::path& game) {
             // Goes through writeFile, so the list in the test's folder is replaced and not
             // written through.
             writeFile(game / "Pilots/Pilots.ini", testkit::noiseBytes(2000, 2024));
             writeFile(game / "Menus.txt", kToTheMainMenu);
         },
         {"--frames", "60", "--input", "{game}/Menus.txt"},
         0,
         {"Airhost: the pilot list Pilots\\Pilots.ini could not be read (it holds bytes that are no text); "
          "it "
          "lists again the pilots of the pilot files found in the folder: Robin Hale (Pilot001.plt)"},
         {},
         {},
         [](const fs::path& game) {
             EXPECT_EQ(readFile(game / "Pilots/Pilot001.plt").size(), 23812u);
             EXPECT_FALSE(fs::exists(game / "Pilots/Pilot002.plt")) << "no new pilot beside the player's";
             EXPECT_NE(readFile(game / "Pilots/Pilots.ini").find("Filename=Pilot001.plt"), std::string::npos);
         }},
        {"a pilot list cut short",
         0,
         [](const fs::path& game) {
             const std::string list = readFile(game / "Pilots/Pilots.ini");
             // The cut falls inside the first file name: "Filename=" has 9 characters, so 12 from
             // its start keep three of the name, "Pil" for Pilot001.plt. The list is still
             // readable text, but the name it holds matches no pilot file.
             writeFile(game / "Pilots/Pilots.ini", list.substr(0, list.find("Filename=") + 12));
             writeFile(game / "Menus.txt", kToTheMainMenu);
         },
         {"--frames", "60", "--input", "{game}/Menus.txt"},
         0,
         {"Airhost: the pilot list Pilots\\Pilots.ini names none of the pilot files; it lists again the "
          "pilots "
          "of the pilot files found in the folder: Robin Hale (Pilot001.plt)"},
         {},
         {},
         [](const fs::path& game) {
             EXPECT_FALSE(fs::exists(game / "Pilots/Pilot002.plt")) << "no new pilot";
         }},
        {"a pilot file cut short, then a flight",
         0,
         [](const fs::path& game) {
             writeFile(game / "Pilots/Pilot001.plt", readFile(game / "Pilots/Pilot001.plt").substr(0, 690));
         },
         {"--flight", "--frames", "20"},
         kExitNotSaved,
         {"Airhost: the pilot file Pilots\\Pilot001.plt could not be read (it is cut short: 690 bytes of "
          "23812): "
          "it is kept as it was, and flights are not recorded in it",
          "Airhost: the flight was not added to the pilot record: its file Pilots\\Pilot001.plt could not be "
          "read"},
         {},
         {},
         [](const fs::path& game) { EXPECT_EQ(readFile(game / "Pilots/Pilot001.plt").size(), 690u); }},
        {"a pilot file of random bytes, then a flight",
         0,
         [](const fs::path& game) {
             // The noise has the full 23812 bytes of a record, so the file cannot be turned down
             // for its length as in the case before; its contents have to give it away.
             writeFile(game / "Pilots/Pilot001.plt", testkit::noiseBytes(23812, 2024));
         },
         {"--flight", "--frames", "20"},
         kExitNotSaved,
         {"Airhost: the pilot file Pilots\\Pilot001.plt could not be read (the ",
          "is kept as it was, and flights are not recorded in it"},
         {},
         {},
         [](const fs::path& game) {
             // noiseBytes is called again with the arguments of the set-up, which relies on it
             // giving the same bytes for the same arguments.
             EXPECT_TRUE(readFile(game / "Pilots/Pilot001.plt") == testkit::noiseBytes(23812, 2024));
         }},
        {"the pilot's file gone, then a flight",
         0,
         [](const fs::path& game) { fs::remove(game / "Pilots/Pilot001.plt"); },
         {"--flight", "--frames", "20"},
         0,
         {"Airhost: the pilot file Pilots\\Pilot001.plt of Robin Hale is not there: a new record was started "
          "in "
          "it, and the flights from now on are recorded there"},
         {},
         {"the flight went on without"},
         [](const fs::path& game) {
             const std::string record = readFile(game / "Pilots/Pilot001.plt");
             // Must stop here on a wrong size: the decoder below gets a bare pointer without a
             // length and would read past the end of a shorter record.
             ASSERT_EQ(record.size(), 23812u);
             PilotProfile pilot{};
             pilotProfileDecode(reinterpret_cast<const uint8_t*>(record.data()), pilot);
             EXPECT_STREQ(pilot.firstName, "Robin");
             EXPECT_STREQ(pilot.lastName, "Hale");
             // The record was started anew by this run, so its single flight makes the count 1.
             EXPECT_EQ(pilot.statistics.flights, 1) << "the flight is recorded in the new record";
             EXPECT_NE(
                 readFile(game / "Pilots/Pilots.ini")
                     .find("[Pilot001]\r\nDisplayName=Robin Hale\r\nFilename=Pilot001.plt\r\nPilotID=1"),
                 std::string::npos)
                 << "under the same section";
         }},
        {"the pilot's file gone, in the menus",
         0,
         [](const fs::path& game) {
             fs::remove(game / "Pilots/Pilot001.plt");
             writeFile(game / "Menus.txt", kToTheMainMenu);
         },
         {"--frames", "60", "--input", "{game}/Menus.txt"},
         0,
         {},
         {},
         {"the pilot list"},
         [](const fs::path& game) {
             EXPECT_FALSE(fs::exists(game / "Pilots/Pilot002.plt")) << "no default pilot beside the player's";
             EXPECT_EQ(readFile(game / "Pilots/Pilots.ini").find("[Pilot002]"), std::string::npos);
         }},
        {"a pilot list cut down to its [CurrentPilot] line, the player's pilot flown last",
         0,
         [](const fs::path& game) {
             // Value-initialised, so the fields not set here are zero. The second pilot is encoded
             // into a buffer that already has the full record size, as the encoder writes through
             // a plain pointer.
             PilotProfile pilot{};
             std::strcpy(pilot.lastName, "Moss");
             std::strcpy(pilot.firstName, "Cy");
             std::string bytes(kPilotProfileSize, '\0');
             pilotProfileEncode(pilot, reinterpret_cast<uint8_t*>(bytes.data()));
             writeFile(game / "Pilots/Pilot002.plt", bytes);
             // Puts Pilot001 two hours back, so that Pilot002, written just now, is clearly the
             // later of the two. The list left below names no current pilot, and the expected one,
             // Cy Moss with PilotID=2, follows from these times.
             fs::last_write_time(game / "Pilots/Pilot001.plt",
                                 fs::file_time_type::clock::now() - std::chrono::hours(2));
             writeFile(game / "Pilots/Pilots.ini", "[CurrentPilot]\r\n");
             writeFile(game / "Menus.txt", kToTheMainMenu);
         },
         {"--frames", "60", "--input", "{game}/Menus.txt"},
         0,
         {"Airhost: the pilot list Pilots\\Pilots.ini names none of the pilot files; it lists again the "
          "pilots of the pilot files found in the folder: Robin Hale (Pilot001.plt), Cy Moss (Pilot002.plt); "
          "the current pilot is Cy Moss"},
         {},
         {},
         [](const fs::path& game) {
             EXPECT_NE(readFile(game / "Pilots/Pilots.ini").find("[CurrentPilot]\r\nPilotID=2\r\n"),
                       std::string::npos);
         }},
        {"a flight's record on a full disk",
         1024 * 1024,
         [](const fs::path& game) { savedBefore = readFile(game / "Pilots/Pilot001.plt"); },
         {"--flight", "--frames", "20"},
         kExitNotSaved,
         {"Airhost: the pilot record could not be saved in Pilots\\Pilot001.plt (No space left on device); "
          "the "
          "previous record is kept"},
         {},
         {},
         [](const fs::path& game) {
             EXPECT_TRUE(readFile(game / "Pilots/Pilot001.plt") == savedBefore)
                 << "the old record, byte for byte";
         }},
    };
    // Each case gets a fresh folder and a fresh copy of the game, so what one run writes or
    // damages does not reach the next.
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir plain;
        std::unique_ptr<testkit::SmallTmpfs> disk;
        if (c.diskBytes > 0) {
            disk = std::make_unique<testkit::SmallTmpfs>(c.diskBytes);
            // An ASSERT in the test body ends the whole test: where the small file system cannot
            // be had, the cases after this one are not run either.
            ASSERT_TRUE(disk->available()) << disk->reason();
        }
        const fs::path game = fs::path(disk ? disk->path() : plain.path()) / "game";
        fs::create_directory(game);
        copyGame(game);
        if (c.setUp) c.setUp(game);
        // The place of this call matters. Earlier, the copy and the set-up would run out of room
        // themselves; later, the run would find space to save. With 2048 bytes left, a second copy
        // of a 23812-byte pilot record does not fit beside the old one.
        if (disk) fillDisk(game, 2048);
        const SaveRun run = runWith(game, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        for (const std::string& words : c.errors)
            EXPECT_NE(run.errors.find(words), std::string::npos) << "\"" << words << "\" not in:\n"
                                                                 << run.errors;
        for (const std::string& words : c.output)
            EXPECT_NE(run.output.find(words), std::string::npos) << "\"" << words << "\" not in:\n"
                                                                 << run.output;
        // Both streams are searched as one text, so the words may turn up on neither.
        for (const std::string& words : c.notSaid)
            EXPECT_EQ(testkit::timesIn(run.output + run.errors, words), 0) << words << " in:\n"
                                                                           << run.output << run.errors;
        // Looks at the files after the run while the folder still exists; the folder objects
        // belong to this turn of the loop.
        if (c.check) c.check(game);
    }
}

}  // namespace host_saves
