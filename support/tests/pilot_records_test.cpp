// The current pilot's record saved and loaded inside a menu-code module, through the real mission
// manager (pilot list and folder) and text manager (the joined display name).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/tests/menu_screen_fixture.h"
#include "testing/noise_bytes.h"

namespace menutest {
namespace {

// Writes a pilot list and pilot files into the test folder, runs savePilot and loadPilot on them,
// and compares the bytes on disk, the display names in the list, the log and the message boxes.
// The id given to pilotList decides who is current: 1 or 7 picks a pilot, 99 matches no section.
// makeProfile builds valid records, and bytesOf turns them into file contents for writing and
// comparing. The fixture loads the modules first, then points the mission manager at the folder
// and the list, and sets up the menu code last.
std::string pilotList(int current) {
    // Bo sits in section Pilot002 with PilotID 7 and a Filename without extension, so a lookup by
    // section number or a forgotten .plt shows up as a failure.
    return "[CurrentPilot]\r\nPilotID=" + std::to_string(current) +
           "\r\n"
           "[Pilot001]\r\nDisplayName=Ann Early\r\nFilename=Pilot001.plt\r\nPilotID=1\r\n"
           "[Pilot002]\r\nDisplayName=Bo Second\r\nFilename=Second\r\nPilotID=7\r\n";
}

// Starts from a zeroed record, so fields not set here are equal in any two profiles and a byte
// comparison shows just the intended differences. The names are copied without a length check and
// must fit their fields.
PilotProfile makeProfile(const char* first, const char* last, int32_t score) {
    PilotProfile p{};
    std::strcpy(p.firstName, first);
    std::strcpy(p.lastName, last);
    std::strcpy(p.callsign, "Kite");
    p.totalScore = score;
    p.rank = 3;
    p.statistics.flights = 12;
    std::strcpy(p.services[0].serviceName, "Northern Air Arm");
    // The load into a zeroed record in the second test would differ from the file at this byte if
    // the reserved area were not carried over.
    p.reserved5380[100] = 0x5A;
    return p;
}

// The string gets its full size before the encoder writes through the raw pointer. The encoded
// form is what lies on disk, so the result serves both as file contents and as the expected value.
std::string bytesOf(const PilotProfile& p) {
    std::string bytes(kPilotProfileSize, '\0');
    pilotProfileEncode(p, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

class PilotRecordsTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        loadModule("Sortiebook");
        loadModule("LexiconA");
        mmg = core.acquire<MmgInterface>("MMG");
        ASSERT_NE(mmg, nullptr);
        mmg->mmgSetPilotDirectory("Pilots");
        mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
        registerExchange();
        initMenuCode();  // the routines run on the module's own interface pointers
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the pointer may still be
        // null. The reference goes back before the base class takes its part down.
        if (mmg != nullptr) core.release("MMG", mmg);
        MenuScreenTest::TearDown();
    }
    // Opens the list anew on each call, so it sees what the last save left on disk. A missing key
    // reads as an empty string.
    std::string displayName(const char* section) {
        IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
        char name[128];
        list.iniGetString(section, "DisplayName", "", name, sizeof name);
        return name;
    }
    MmgInterface* mmg = nullptr;
};

// PilotID 7 leads to section Pilot002, whose Filename "Second" becomes Second.plt; the section
// number plays no part in it.
TEST_F(PilotRecordsTest, SaveThenLoadTheCurrentPilot) {
    dir.write("Pilots/Pilots.ini", pilotList(7));
    const PilotProfile saved = makeProfile("First", "Last", 4200);
    ASSERT_EQ(savePilot(saved), 1);
    EXPECT_EQ(dir.read("Pilots/Second.plt"), bytesOf(saved));
    // The record is first written to a .new file beside the real one; after a good save that file
    // must be gone.
    EXPECT_FALSE(dir.exists("Pilots/Second.plt.new"));
    EXPECT_EQ(displayName("Pilot002"), "First Last");
    EXPECT_EQ(displayName("Pilot001"), "Ann Early");

    // Filled with other names and another score, so a load that returned 1 but changed nothing
    // would fail the comparison.
    PilotProfile loaded = makeProfile("x", "y", 0);
    ASSERT_EQ(loadPilot(loaded), 1);
    EXPECT_EQ(bytesOf(loaded), bytesOf(saved));

    // Saved again: the file is replaced whole.
    const PilotProfile again = makeProfile("First", "Later", 4300);
    ASSERT_EQ(savePilot(again), 1);
    EXPECT_EQ(dir.read("Pilots/Second.plt"), bytesOf(again));
    EXPECT_EQ(displayName("Pilot002"), "First Later");
}

// No section has id 99. A save then has no file to go to and returns 0, while a load falls back to
// section Pilot001.
TEST_F(PilotRecordsTest, WithoutACurrentPilotSaveWritesNothingAndLoadReadsTheFirstPilot) {
    dir.write("Pilots/Pilots.ini", pilotList(99));
    const std::string listBefore = dir.read("Pilots/Pilots.ini");
    EXPECT_EQ(savePilot(makeProfile("No", "One", 1)), 0);
    EXPECT_FALSE(dir.exists("Pilots/Pilot001.plt"));
    EXPECT_FALSE(dir.exists("Pilots/Second.plt"));
    EXPECT_EQ(dir.read("Pilots/Pilots.ini"), listBefore);

    const PilotProfile first = makeProfile("Ann", "Early", 77);
    dir.write("Pilots/Pilot001.plt", bytesOf(first));
    PilotProfile loaded{};
    ASSERT_EQ(loadPilot(loaded), 1);
    EXPECT_EQ(bytesOf(loaded), bytesOf(first));

    // A current pilot whose section names no file is not saved anywhere.
    dir.write("Pilots/Pilots.ini", "[CurrentPilot]\r\nPilotID=3\r\n[Pilot001]\r\nPilotID=3\r\n");
    EXPECT_EQ(savePilot(first), 0);
    EXPECT_EQ(loggedContaining("names no file"), 1);
    // An empty file name joined with the suffix would leave a file called .new, so both the base
    // folder and the pilot folder are checked for one.
    EXPECT_FALSE(dir.exists(".new"));
    EXPECT_FALSE(dir.exists("Pilots/.new"));
}

TEST_F(PilotRecordsTest, AShortFileLeavesTheRecordAsItWas) {
    dir.write("Pilots/Pilots.ini", pilotList(1));
    const PilotProfile mine = makeProfile("Kept", "Record", 5);
    PilotProfile record = mine;
    // 5000 bytes hold the start of a valid record, names included. A load that decoded before
    // checking the size would put "Cut Short" into the caller's record.
    dir.write("Pilots/Pilot001.plt", bytesOf(makeProfile("Cut", "Short", 9)).substr(0, 5000));
    EXPECT_EQ(loadPilot(record), 0);
    EXPECT_EQ(bytesOf(record), bytesOf(mine));
    EXPECT_EQ(loggedContaining("is too short, pilot record not read"), 1);
}

// The current pilot's file gone: a new record under the name the list shows is written to the file the
// section names and read, and the player is told which file (a notice and a box), as of a damaged
// file. A section without a name is no pilot: nothing is written for it.
TEST_F(PilotRecordsTest, AMissingFileStartsANewRecordUnderTheListedName) {
    registerMnu();
    dir.write("Pilots/Pilots.ini", pilotList(7));
    PilotProfile record = makeProfile("Kept", "Record", 5);
    // The result is 1 although there was no file to read, because the caller gets a usable new
    // record, the same one that is written to disk.
    ASSERT_EQ(loadPilot(record), 1);
    // The listed name "Bo Second" is split into first and last name; the score of 5 that the
    // caller's record held is gone.
    EXPECT_STREQ(record.firstName, "Bo");
    EXPECT_STREQ(record.lastName, "Second");
    EXPECT_EQ(record.totalScore, 0);
    EXPECT_EQ(dir.read("Pilots/Second.plt"), bytesOf(record));
    EXPECT_EQ(displayName("Pilot002"), "Bo Second");
    EXPECT_EQ(loggedContaining("Notice: the pilot file Pilots\\Second.plt of Bo Second is not there: a new "
                               "record was started in it"),
              1);
    // The box names just the file, while the log line gives the path with its folder, so the two
    // are matched by different texts.
    EXPECT_EQ(std::count_if(mnu.calls.begin(), mnu.calls.end(),
                            [](const std::string& call) {
                                return call.rfind("mnuMessageBox", 0) == 0 &&
                                       call.find("The pilot file Second.plt is not there") !=
                                           std::string::npos;
                            }),
              1);

    // This section has a file name but no DisplayName, the reverse of the list that names no file.
    dir.write("Pilots/Pilots.ini",
              "[CurrentPilot]\r\nPilotID=3\r\n[Pilot001]\r\nFilename=Nameless\r\nPilotID=3\r\n");
    EXPECT_EQ(loadPilot(record), 0);
    EXPECT_FALSE(dir.exists("Pilots/Nameless.plt"));
}

TEST_F(PilotRecordsTest, AFailedWriteKeepsTheOldFileAndDisplayName) {
    dir.write("Pilots/Pilots.ini", pilotList(1));
    const PilotProfile old = makeProfile("Ann", "Early", 10);
    dir.write("Pilots/Pilot001.plt", bytesOf(old));
    // A directory under the name of the .new file makes creating it fail. The save thus stops
    // before the old file is replaced.
    std::filesystem::create_directories(
        dir.file("Pilots/Pilot001.plt.new"));  // the file beside cannot be made

    EXPECT_EQ(savePilot(makeProfile("New", "Name", 20)), 0);
    EXPECT_EQ(dir.read("Pilots/Pilot001.plt"), bytesOf(old));
    // The name in the list has to match the record in the file, so a failed file write must leave
    // it alone too.
    EXPECT_EQ(displayName("Pilot001"), "Ann Early");
    EXPECT_EQ(loggedContaining("the old file is kept"), 1);
}

// A pilot file that is cut short or holds what the game never writes is not read and never written
// over: the player is told which file and why, once, and that flights are not recorded in it.
TEST_F(PilotRecordsTest, ADamagedFileIsRefusedKeptAndTold) {
    // Starts from a valid record and spoils one thing, so the reason in the notice shows which
    // check refused the file.
    auto edited = [](void (*edit)(PilotProfile&)) {
        PilotProfile p = makeProfile("Ann", "Early", 10);
        edit(p);
        return bytesOf(p);
    };
    const std::string random = testkit::noiseBytes(kPilotProfileSize, 12345);
    // The limits follow from makeProfile: with 12 flights, 13 successful ones are one too many.
    // Ranks run from 0 to 9, so 10 is the first refused, and 64 letters fill the last name and
    // leave no room for its terminator.
    struct Case {
        const char* what;
        std::string file;
        const char* why;
    } cases[] = {
        {"cut short", bytesOf(makeProfile("Ann", "Early", 10)).substr(0, 690),
         "it is cut short: 690 bytes of 23812"},
        {"random bytes", random, "the photo is no text"},
        {"negative kills", edited([](PilotProfile& p) { p.statistics.airKills = -3; }),
         "the record's air kills are -3"},
        {"a flight time of -24727 hours", edited([](PilotProfile& p) { p.statistics.flightHours = -24727; }),
         "the record's flight hours are -24727"},
        {"75 minutes", edited([](PilotProfile& p) { p.statistics.flightMinutes = 75; }),
         "the record's flight minutes are 75"},
        {"more successful flights than flights",
         edited([](PilotProfile& p) { p.statistics.successfulFlights = 13; }),
         "the record's flights are fewer than the successful ones"},
        {"a name without its end", edited([](PilotProfile& p) { std::memset(p.lastName, 'x', 64); }),
         "the last name is no text"},
        {"rank 32767", edited([](PilotProfile& p) { p.rank = 32767; }), "the rank is 32767"},
        {"a rank past the ten of the promotion table", edited([](PilotProfile& p) { p.rank = 10; }),
         "the rank is 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("Pilots/Pilots.ini", pilotList(1));
        dir.write("Pilots/Pilot001.plt", c.file);
        const PilotProfile mine = makeProfile("Kept", "Record", 5);
        PilotProfile record = mine;
        EXPECT_EQ(loadPilot(record), 0);
        EXPECT_EQ(bytesOf(record), bytesOf(mine));
        EXPECT_EQ(
            loggedContaining(std::string("Notice: the pilot file Pilots\\Pilot001.plt could not be read (")),
            1);
        EXPECT_EQ(loggedContaining(std::string("Pilot001.plt could not be read (") + c.why), 1);
        // The second load fails as well but stays silent: the count of notices is still 1.
        EXPECT_EQ(loadPilot(record), 0);
        EXPECT_EQ(loggedContaining("Notice: the pilot file"), 1) << "told once";
        // The record to save is valid; it is refused because of the file it would replace.
        EXPECT_EQ(savePilot(makeProfile("New", "Flight", 20)), 0);
        EXPECT_TRUE(dir.read("Pilots/Pilot001.plt") == c.file) << "kept as it was";
        EXPECT_EQ(loggedContaining("Not saved: the pilot record was not saved: its file Pilots\\Pilot001.plt "
                                   "could not be read ("),
                  1);
        EXPECT_EQ(displayName("Pilot001"), "Ann Early");
        // The counts above are per case. The next case expects its own notice again, although the
        // path is the same.
        core.log.lines.clear();
    }
}

TEST_F(PilotRecordsTest, WithoutTheMissionManagerNoPilotFileIsTouched) {
    // The list names a current pilot, so the failures below come from the missing mission manager
    // and not from an empty roster.
    dir.write("Pilots/Pilots.ini", pilotList(1));
    // The test's own reference is given back before the module that provides the interface is
    // unloaded.
    core.release("MMG", mmg);
    ASSERT_EQ(core.unload("Sortiebook"), 1);
    PilotProfile record = makeProfile("A", "B", 1);
    EXPECT_EQ(savePilot(record), 0);
    EXPECT_EQ(loadPilot(record), 0);
    EXPECT_FALSE(dir.exists("Pilots/Pilot001.plt"));
    EXPECT_EQ(loggedContaining("unable to save the current pilot"), 1);
    EXPECT_EQ(loggedContaining("unable to read the current pilot"), 1);
}

}  // namespace
}  // namespace menutest
