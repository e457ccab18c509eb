// The pilot roster through the real mission manager (pilot list and folder) and text manager (joined
// names, the menu text file), on the host core, filling a menu system LIST made by the menu system's
// own item code (headless: no display). The new-pilot popup is asked of the MNU double.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Shellui/list_item.h"
#include "platform/os/file.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/opt.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/pilot_roster.h"
#include "testing/core_bringup.h"
#include "testing/list_field.h"
#include "testing/recording_mnu.h"

namespace {

// Fills a list from pilot list files, selects entries in it, creates pilots, and loads and saves
// the current one, then checks the entries, both kinds of file, the log and the calls made to the
// menu double. pilotFillList puts the new-pilot entry at position 0 and the named pilots after it.
// pilotSelectFromList turns a position back into the PilotID stored under CurrentPilot, which the
// load and save routines then follow. Failed writes are injected through a setting outside the
// fixture, which has to be switched off again after use.
const char* const kNewPilot = "New pilot...";

std::string bytesOf(const PilotProfile& p) {
    std::string bytes(kPilotProfileSize, '\0');
    pilotProfileEncode(p, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

// The decoder is given no length, so the string must hold at least one whole record.
PilotProfile profileOf(const std::string& bytes) {
    PilotProfile p{};
    pilotProfileDecode(reinterpret_cast<const uint8_t*>(bytes.data()), p);
    return p;
}

// The score of 321 tells a stored record from a newly created one, whose score is 0.
PilotProfile named(const char* first, const char* last) {
    PilotProfile p{};
    std::strcpy(p.firstName, first);
    std::strcpy(p.lastName, last);
    p.totalScore = 321;
    return p;
}

// Brings up the real modules with options, an empty pilot folder and a recording menu double. The
// tests write their own pilot list, since none is made here.
class PilotRosterTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* module : {"Sortiebook", "LexiconA"}) {
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
            ASSERT_EQ(core.load(module), 1) << module;
        }
        core.install(std::string(GAME_MODULE_DIR) + "/MenuText.str");
        // These options supply the default pilot for an empty roster, and also the service of
        // pilots made by pilotCreate, which takes names and callsign but no service.
        core.dir.write(
            "Options.ini",
            "[Pilot]\r\nLastName=Lark\r\nFirstName=Ada\r\nCallsign=Wren\r\nService=Northern Air Arm\r\n");
        opt = core.acquire<OptInterface>("OPT");
        ASSERT_NE(opt, nullptr);
        opt->optLoadOptions("Options.ini");
        mmg = core.acquire<MmgInterface>("MMG");
        ASSERT_NE(mmg, nullptr);
        mmg->mmgSetPilotDirectory("Pilots");
        mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
        std::filesystem::create_directories(core.dir.file("Pilots"));
        // The cast hands over the MnuInterface part of the double, whose address may differ from
        // that of the whole object.
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
    }
    void TearDown() override {
        // A negative count switches the injected failure off. A test that stops early at an
        // assertion would otherwise leave it on for the next one.
        plat::os::fileInjectWriteFailure(-1, 0);
        core.im().imUnregisterInterface("MNU");
        core.release("MMG", mmg);
        core.release("OPT", opt);
    }
    void writeList(const std::string& text) { core.dir.write("Pilots/Pilots.ini", text); }
    std::string listText() { return core.dir.read("Pilots/Pilots.ini"); }
    // The default of -99 is no id used in these lists, so a missing key cannot pass for a real
    // value.
    int32_t listInt(const char* section, const char* key) {
        IniFile ini("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
        return ini.iniGetInt(section, key, -99);
    }
    std::string listString(const char* section, const char* key) {
        IniFile ini("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
        char text[128];
        ini.iniGetString(section, key, "<none>", text, sizeof text);
        return text;
    }
    std::vector<std::string> entries() {
        return std::vector<std::string>(list.strings.begin(), list.strings.end());
    }
    // Counts log lines, not occurrences: a line that holds the text twice counts once.
    int logged(const std::string& part) const {
        int n = 0;
        for (const std::string& line : core.log.lines) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // Declared before core and so destroyed after it: the registered double outlives the core that
    // knows its address.
    testkit::RecordingMnu mnu;
    testkit::CoreBringup core;
    testkit::ListField field;
    // Bound to the item inside field, so field must stay declared above it.
    ListItem& list = *field;
    OptInterface* opt = nullptr;
    MmgInterface* mmg = nullptr;
};

// The list of a pilot list file: the entries shown and the entry selected.
struct FillCase {
    const char* what;
    const char* pilots;
    std::vector<std::string> shown;
    int selected;
};

TEST_F(PilotRosterTest, ListsAndSelectsPilotsBySection) {
    // Positions count the pilots shown, not the sections: with Pilot002 nameless, Pilot003 stands
    // at position 2. Sections are read in number order up to the first missing one, so with
    // Pilot002 absent Pilot003 is not reached, and its id 4, though current, leaves the selection
    // at 0.
    const FillCase cases[] = {
        {"two pilots, the second current",
         "[CurrentPilot]\r\nPilotID=7\r\n[Pilot001]\r\nDisplayName=Ann Early\r\nFilename=Pilot001.plt\r\n"
         "PilotID=1\r\n[Pilot002]\r\nDisplayName=Bo Second\r\nFilename=Second\r\nPilotID=7\r\n",
         {kNewPilot, "Ann Early", "Bo Second"},
         2},
        {"a current id no section has: the new-pilot entry",
         "[CurrentPilot]\r\nPilotID=9\r\n[Pilot001]\r\nDisplayName=Ann Early\r\nPilotID=1\r\n[Pilot002]\r\n"
         "DisplayName=Bo Second\r\nPilotID=2\r\n",
         {kNewPilot, "Ann Early", "Bo Second"},
         0},
        {"a pilot without a name is not listed and shifts nobody",
         "[CurrentPilot]\r\nPilotID=3\r\n[Pilot001]\r\nDisplayName=Ann Early\r\nPilotID=1\r\n[Pilot002]\r\n"
         "DisplayName=\r\nPilotID=2\r\n[Pilot003]\r\nDisplayName=Cal Third\r\nPilotID=3\r\n",
         {kNewPilot, "Ann Early", "Cal Third"},
         2},
        {"two pilots of one name: the current one, not the first",
         "[CurrentPilot]\r\nPilotID=2\r\n[Pilot001]\r\nDisplayName=Bo Twin\r\nPilotID=1\r\n[Pilot002]\r\n"
         "DisplayName=Bo Twin\r\nPilotID=2\r\n",
         {kNewPilot, "Bo Twin", "Bo Twin"},
         2},
        {"a section gap ends the list",
         "[CurrentPilot]\r\nPilotID=4\r\n[Pilot001]\r\nDisplayName=Ann Early\r\nPilotID=1\r\n[Pilot003]\r\n"
         "DisplayName=Cal Third\r\nPilotID=4\r\n",
         {kNewPilot, "Ann Early"},
         0},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.pilots);
        const std::string before = listText();
        // An entry from before must be gone after the fill; without it, a fill that merely
        // appended would pass the first case.
        list.AddString("left over");
        pilotFillList(&list);
        EXPECT_EQ(entries(), c.shown);
        EXPECT_EQ(list.GetSelection(), c.selected);
        EXPECT_EQ(listText(), before) << "filling changes no file";
    }
}

// A click on a list position: the PilotID that becomes current.
struct SelectCase {
    const char* what;
    const char* pilots;
    int position;
    int32_t current;
};

TEST_F(PilotRosterTest, MakesThePilotAtAPositionCurrent) {
    // Position 2 shows Cal Third of section Pilot003. Taking the position for a section number
    // would make the nameless pilot 2 current.
    const char* const gap =
        "[CurrentPilot]\r\nPilotID=1\r\n[Pilot001]\r\nDisplayName=Ann Early\r\nPilotID=1\r\n[Pilot002]\r\n"
        "DisplayName=\r\nPilotID=2\r\n[Pilot003]\r\nDisplayName=Cal Third\r\nPilotID=3\r\n";
    // Both entries read "Bo Twin", so a search by the shown name would end at id 1 for either
    // position.
    const char* const twins =
        "[CurrentPilot]\r\nPilotID=1\r\n[Pilot001]\r\nDisplayName=Bo Twin\r\nPilotID=1\r\n[Pilot002]\r\n"
        "DisplayName=Bo Twin\r\nPilotID=2\r\n";
    const SelectCase cases[] = {
        {"the entry after a pilot without a name is the third section", gap, 2, 3},
        {"the first entry", gap, 1, 1},
        {"the second of two pilots of one name", twins, 2, 2},
        {"the first of two pilots of one name", twins, 1, 1},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.pilots);
        // The list has to be filled from the same file before a selection, since a position has
        // meaning only against the entries shown.
        pilotFillList(&list);
        list.SetSelection(c.position);
        pilotSelectFromList(&list);
        EXPECT_EQ(listInt("CurrentPilot", "PilotID"), c.current);
        // Listed again, the same entry is selected.
        pilotFillList(&list);
        EXPECT_EQ(list.GetSelection(), c.position);
    }
    // Choosing existing pilots posts no message, so the single one expected further down comes
    // from the new-pilot entry.
    EXPECT_EQ(mnu.countOf("mnuPostMessage"), 0);

    // The new-pilot entry opens the popup on top and changes nothing.
    writeList(gap);
    const std::string before = listText();
    pilotFillList(&list);
    list.SetSelection(0);
    pilotSelectFromList(&list);
    EXPECT_EQ(mnu.defaultMenu, "Recruitbox");
    // Asserted rather than expected, because the next lines index the first message.
    ASSERT_EQ(mnu.posted.size(), 1u);
    EXPECT_EQ(mnu.posted[0].type, MENU_OPEN);
    // The popup is named through the default menu, and the open message itself carries -1.
    EXPECT_EQ(mnu.posted[0].value, -1);
    EXPECT_EQ(listText(), before);
}

TEST_F(PilotRosterTest, AnEmptyRosterGetsTheDefaultPilotFromTheOptions) {
    // The list file exists but has no sections. In this state the fill does write: it creates a
    // pilot, makes it current and selects it at position 1.
    writeList("");
    pilotFillList(&list);
    EXPECT_EQ(entries(), (std::vector<std::string>{kNewPilot, "Ada Lark"}));
    EXPECT_EQ(list.GetSelection(), 1);
    EXPECT_EQ(listInt("CurrentPilot", "PilotID"), 1);
    EXPECT_EQ(listInt("Pilot001", "PilotID"), 1);
    EXPECT_EQ(listString("Pilot001", "Filename"), "Pilot001.plt");
    // Names, callsign and service come from the options, while score and flights start at 0.
    const PilotProfile made = profileOf(core.dir.read("Pilots/Pilot001.plt"));
    EXPECT_STREQ(made.lastName, "Lark");
    EXPECT_STREQ(made.firstName, "Ada");
    EXPECT_STREQ(made.callsign, "Wren");
    EXPECT_STREQ(made.service, "Northern Air Arm");
    EXPECT_EQ(made.totalScore, 0);
    EXPECT_EQ(made.statistics.flights, 0);
}

TEST_F(PilotRosterTest, ANewPilotTakesTheNextIdAndAFreeFileName) {
    // Sections, ids and file names are out of step on purpose: section Pilot002 uses Pilot003.plt,
    // and section Pilot003 has id 5. The new pilot's section, id and file therefore each come out
    // with a different number.
    writeList("[CurrentPilot]\r\nPilotID=1\r\n[Pilot001]\r\nDisplayName=A One\r\nFilename=Pilot001.plt\r\n"
              "PilotID=1\r\n[Pilot002]\r\nDisplayName=B Two\r\nFilename=Pilot003.plt\r\nPilotID=2\r\n"
              "[Pilot003]\r\nDisplayName=C Five\r\nFilename=Five.plt\r\nPilotID=5\r\n");
    // Pilot004.plt lies in the folder without a section: it is nobody's to overwrite.
    const std::string orphan = bytesOf(named("Old", "Orphan"));
    core.dir.write("Pilots/Pilot004.plt", orphan);
    {
        // The inner scope closes this reader before pilotCreate changes the same list.
        IniFile pilots("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
        // The ids in use are 1, 2 and 5; the next is one above the highest, so 6, and the gap at 3
        // is not filled.
        EXPECT_EQ(pilotNextFreeId(&pilots), 6);
    }
    // The last name comes first in the arguments, yet the display name is joined as "Hugo Marsh".
    ASSERT_EQ(pilotCreate("Marsh", "Hugo", "Heron"), 1);
    EXPECT_EQ(listInt("Pilot004", "PilotID"), 6);
    EXPECT_EQ(listInt("CurrentPilot", "PilotID"), 6);
    EXPECT_EQ(listString("Pilot004", "DisplayName"), "Hugo Marsh");
    // Section Pilot004 would suggest Pilot004.plt, but that file exists in the folder, so the
    // number moves on to 5.
    EXPECT_EQ(listString("Pilot004", "Filename"), "Pilot005.plt");
    EXPECT_EQ(core.dir.read("Pilots/Pilot004.plt"), orphan);
    const PilotProfile made = profileOf(core.dir.read("Pilots/Pilot005.plt"));
    EXPECT_STREQ(made.callsign, "Heron");
    EXPECT_STREQ(made.service, "Northern Air Arm");

    // The new pilot is current: the record routines read and write its file.
    PilotProfile loaded = named("x", "y");
    // The record starts with other names, so reading "Marsh" shows that the load followed the new
    // current id.
    ASSERT_EQ(pilotLoadCurrent(&loaded), 1);
    EXPECT_STREQ(loaded.lastName, "Marsh");

    // Texts longer than a field are cut to 63 characters.
    const std::string longName(80, 'Q');
    ASSERT_EQ(pilotCreate(longName.c_str(), "", ""), 1);
    // Pilot005.plt already belongs to the pilot created above, so section Pilot005 gets
    // Pilot006.plt.
    EXPECT_EQ(listString("Pilot005", "Filename"), "Pilot006.plt");
    EXPECT_EQ(std::string(profileOf(core.dir.read("Pilots/Pilot006.plt")).lastName), longName.substr(0, 63));
    // A search and not an equality, as this pilot has no first name and the test leaves open how
    // the names are joined then.
    EXPECT_NE(listString("Pilot005", "DisplayName").find(longName.substr(0, 63)), std::string::npos);
}

TEST_F(PilotRosterTest, AFailedWriteKeepsTheListAndTheFolderAsTheyWere) {
    writeList(
        "[CurrentPilot]\r\nPilotID=1\r\n[Pilot001]\r\nDisplayName=Ann Early\r\nFilename=Pilot001.plt\r\n"
        "PilotID=1\r\n");
    const std::string old = bytesOf(named("Ann", "Early"));
    core.dir.write("Pilots/Pilot001.plt", old);
    const std::string before = listText();

    // The new profile cannot be written: no pilot, nothing left behind.
    plat::os::fileInjectWriteFailure(100, ENOSPC);
    EXPECT_EQ(pilotCreate("New", "Pilot", "Nemo"), 0);
    plat::os::fileInjectWriteFailure(-1, 0);
    EXPECT_EQ(listText(), before);
    EXPECT_FALSE(core.dir.exists("Pilots/Pilot002.plt"));
    EXPECT_FALSE(core.dir.exists("Pilots/Pilot002.plt.new"));

    // The profile is written but the list is not: the new file goes again.
    plat::os::fileInjectWriteFailure(static_cast<int64_t>(kPilotProfileSize), ENOSPC);
    EXPECT_EQ(pilotCreate("New", "Pilot", "Nemo"), 0);
    plat::os::fileInjectWriteFailure(-1, 0);
    EXPECT_EQ(listText(), before);
    EXPECT_FALSE(core.dir.exists("Pilots/Pilot002.plt"));
    // The log is not cleared between the two attempts, so this line comes from just one of them.
    // "Pilot New" is the first name followed by the last.
    EXPECT_EQ(logged("pilot Pilot New is not created"), 1);

    // Saving the current pilot fails half way: the old profile and its name stay.
    const PilotProfile changed = named("Changed", "Name");
    // 1000 bytes are less than a record. The old profile survives because it is not replaced until
    // the new one is complete.
    plat::os::fileInjectWriteFailure(1000, ENOSPC);
    EXPECT_EQ(pilotSaveCurrent(&changed), 0);
    plat::os::fileInjectWriteFailure(-1, 0);
    EXPECT_EQ(core.dir.read("Pilots/Pilot001.plt"), old);
    EXPECT_EQ(listText(), before);
}

TEST_F(PilotRosterTest, ADamagedProfileIsNeverReadNorWrittenOver) {
    writeList(
        "[CurrentPilot]\r\nPilotID=1\r\n[Pilot001]\r\nDisplayName=Ann Early\r\nFilename=Pilot001.plt\r\n"
        "PilotID=1\r\n[Pilot002]\r\nDisplayName=Bo Second\r\nFilename=Pilot002.plt\r\nPilotID=2\r\n");
    const std::string second = bytesOf(named("Bo", "Second"));
    core.dir.write("Pilots/Pilot002.plt", second);
    const std::string whole = bytesOf(named("Ann", "Early"));
    // Sizes at the edges: an empty file counts as damaged and not as missing, and a single byte
    // short of a record is enough to refuse it.
    for (size_t size : {size_t{0}, size_t{5000}, kPilotProfileSize - 1}) {
        SCOPED_TRACE(size);
        const std::string damaged = whole.substr(0, size);
        core.dir.write("Pilots/Pilot001.plt", damaged);
        // Log and calls are emptied for each size, as the counts below are for one failed load and
        // one failed save.
        core.log.clear();
        mnu.calls.clear();
        const PilotProfile mine = named("Kept", "Record");
        PilotProfile record = mine;
        EXPECT_EQ(pilotLoadCurrent(&record), 0);
        // Compared as bytes, so a load that filled in part of the record before failing would
        // show.
        EXPECT_EQ(bytesOf(record), bytesOf(mine));
        EXPECT_EQ(logged("Pilots\\Pilot001.plt is damaged (" + std::to_string(size) + " bytes)"), 1);
        // A fresh record saved after the failed read (as a flight's record is) does not replace it.
        EXPECT_EQ(pilotSaveCurrent(&record), 0);
        EXPECT_EQ(core.dir.read("Pilots/Pilot001.plt"), damaged);
        EXPECT_EQ(listString("Pilot001", "DisplayName"), "Ann Early");
        EXPECT_EQ(logged("is not written over"), 1);
        // The player's boxes (the file not read, the record not saved) name the file.
        size_t boxes = 0;
        for (const std::string& call : mnu.calls)
            if (call.rfind("mnuMessageBox", 0) == 0) {
                ++boxes;
                EXPECT_NE(call.find("Pilot001.plt"), std::string::npos) << call;
            }
        // One box from the load and one from the save.
        EXPECT_EQ(boxes, 2u);
    }

    // The rest of the roster works.
    pilotFillList(&list);
    // The entries come from the list file, so Ann stays listed although her profile cannot be
    // read.
    EXPECT_EQ(entries(), (std::vector<std::string>{kNewPilot, "Ann Early", "Bo Second"}));
    // Position 2 is Bo, whose profile is whole. Making him current moves the load and save away
    // from the damaged file.
    list.SetSelection(2);
    pilotSelectFromList(&list);
    PilotProfile record{};
    ASSERT_EQ(pilotLoadCurrent(&record), 1);
    EXPECT_EQ(bytesOf(record), second);
    record.totalScore = 999;
    ASSERT_EQ(pilotSaveCurrent(&record), 1);
    EXPECT_EQ(profileOf(core.dir.read("Pilots/Pilot002.plt")).totalScore, 999);

    // A file longer than a record is read up to the record and replaced whole by a save.
    core.dir.write("Pilots/Pilot002.plt", second + "trailing bytes");
    PilotProfile longer{};
    ASSERT_EQ(pilotLoadCurrent(&longer), 1);
    EXPECT_EQ(bytesOf(longer), second);
    ASSERT_EQ(pilotSaveCurrent(&longer), 1);
    EXPECT_EQ(core.dir.read("Pilots/Pilot002.plt"), second);

    // A missing file is made by a save.
    std::filesystem::remove(core.dir.file("Pilots/Pilot002.plt"));
    // Unlike a damaged file, a missing one holds nothing that a save could destroy, so the save
    // goes ahead and returns 1.
    ASSERT_EQ(pilotSaveCurrent(&longer), 1);
    EXPECT_EQ(core.dir.read("Pilots/Pilot002.plt"), second);
}

TEST(PilotProfileTest, FlightTimeCarriesAtSixtySecondsAndMinutes) {
    struct Case {
        int16_t h, m, s;
        int32_t added;
        int16_t wantH, wantM, wantS;
    };
    // Seconds carry into minutes and minutes into hours: 0:59:30 plus 59 seconds gives 89 seconds,
    // so 1:00:29. Two hours on top of 32766:59:59 would make 32768 hours, more than an int16_t
    // holds, so the hours stop at 32767 while minutes and seconds stay. A negative amount changes
    // nothing.
    const Case cases[] = {
        {0, 59, 30, 59, 1, 0, 29}, {0, 0, 0, 3599, 0, 59, 59}, {2, 10, 5, 0, 2, 10, 5},
        {2, 10, 5, -30, 2, 10, 5}, {1, 0, 0, 7200, 3, 0, 0},   {32766, 59, 59, 7200, 32767, 59, 59},
        {0, 75, 70, 0, 0, 75, 70},  // nothing added, nothing touched
    };
    for (const Case& c : cases) {
        PilotStatistics s{};
        s.flightHours = c.h;
        s.flightMinutes = c.m;
        s.flightSeconds = c.s;
        pilotAddFlightTime(s, c.added);
        // Expectations rather than assertions, so one wrong case does not hide the others; the
        // added seconds tell which one failed.
        EXPECT_EQ(s.flightHours, c.wantH) << c.added;
        EXPECT_EQ(s.flightMinutes, c.wantM) << c.added;
        EXPECT_EQ(s.flightSeconds, c.wantS) << c.added;
    }
}

TEST(PilotProfileTest, AServiceTakesItsEntryOrTheFirstFreeOneUntilAllAreTaken) {
    PilotProfile p{};
    // The service sits in entry 1 with entry 0 free before it, so a routine that took the first
    // free entry without searching them all would fail.
    std::strcpy(p.services[1].serviceName, "Northern Air Arm");
    p.services[1].flights = 4;
    p.services[0].score = 77;  // a free entry keeps no numbers once taken
    // The lookup ignores letter case.
    EXPECT_EQ(pilotServiceEntryFor(p, "northern air arm"), &p.services[1]);
    // Entry 0 is free because its name is empty, whatever its score. Taking it writes the name and
    // clears the 77.
    EXPECT_EQ(pilotServiceEntryFor(p, "Skerry Republic Air Force"), &p.services[0]);
    EXPECT_STREQ(p.services[0].serviceName, "Skerry Republic Air Force");
    EXPECT_EQ(p.services[0].score, 0);
    // Free entries have an empty name too, so an empty service must give null and not match one of
    // them.
    EXPECT_EQ(pilotServiceEntryFor(p, ""), nullptr);

    // Gives all entries a name, so that none is free; "Service 63" is then the last one.
    for (int i = 0; i < kPilotServiceEntries; ++i)
        std::snprintf(p.services[i].serviceName, 64, "Service %d", i);
    const std::string before = bytesOf(p);
    EXPECT_EQ(pilotServiceEntryFor(p, "Service 63"), &p.services[63]);
    EXPECT_EQ(pilotServiceEntryFor(p, "A 65th service"), nullptr);
    // With no entry free, the failed request must leave the whole record unchanged and must not
    // push out an existing service.
    EXPECT_EQ(bytesOf(p), before);
}

}  // namespace
