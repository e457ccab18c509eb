/*
 * Checks the INI reader and writer by putting small files into a temporary working folder, opening
 * them with IniFile, and comparing typed lookups, log lines and the bytes written back. Reading
 * happens in the constructor; lookups and sets then work on the object, and the disk changes only
 * when iniWriteFile is called. Several tests depend on that order, such as those where a write
 * fails and the old file must survive. The checked formatter that takes patterns with conversions
 * is tested here as well, and the last tests run the reader on top of a real file manager with a
 * catalog.
 */
#include "support/ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "platform/os/file.h"

#include "support/checked_format.h"
#include "support/dates.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/vector_math.h"
#include "testing/module_doubles.h"
#include "testing/small_tmpfs.h"
#include "testing/temp_dir.h"

namespace {

// Members are built in the order declared and destroyed in reverse: dir must come before cwd,
// which takes its path, and cwd is gone before the folder is. Each test gets a new set, so files
// and log lines do not carry over.
class IniFileTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
};

TEST_F(IniFileTest, ReadsSectionsKeysAndTypedValues) {
    dir.write("Game.ini", "; leading comment\r\n"
                          "orphan=1\r\n"
                          "[Main]\r\n"
                          "  Name = Falcon One  \r\n"
                          "Count=42abc\r\n"
                          "Scale=0.5\r\n"
                          "Empty=\r\n"
                          "Flag=true\r\n"
                          "Other=yes\r\n"
                          "Pair=3,-4\r\n"
                          "Triple=1.5,2.5,3.5\r\n"
                          "Time=13:75\r\n"
                          "Date=2/30/1998\r\n"
                          "=nameless\r\n"
                          "no equals sign\r\n"
                          "[Open section\r\n"
                          "k=v\r\n");
    // A name without an extension gets ".INI", yet the file on disk is "Game.ini": finding it must
    // not depend on the case of the name.
    IniFile ini("Game", 0, 0, kIniReadReserve);
    EXPECT_STREQ(ini.path(), ".\\Game.INI");
    char buf[64];
    EXPECT_STREQ(ini.iniGetString("MAIN", "name", "x", buf, sizeof buf), "Falcon One");
    EXPECT_STREQ(ini.iniGetString("Main", "Name", "x", buf, sizeof buf, kIniUpperCase), "FALCON ONE");
    // Four bytes hold three characters and the closing zero.
    EXPECT_STREQ(ini.iniGetString("Main", "Name", "x", buf, 4), "Fal");  // bounded
    // The number ends at the first character that is no digit, and the default 7 is not used.
    EXPECT_EQ(ini.iniGetInt("Main", "Count", 7), 42);
    EXPECT_FLOAT_EQ(ini.iniGetFloat("Main", "Scale", 0), 0.5f);
    // A key with an empty value counts as present, so the default "d" does not replace it.
    EXPECT_STREQ(ini.iniGetString("Main", "Empty", "d", buf, sizeof buf), "");
    EXPECT_EQ(ini.iniGetBool("Main", "Flag", 0), 1);
    EXPECT_EQ(ini.iniGetBool("Main", "Other", 1), 0);  // "yes" is 0 as a number
    // The default comes back as it was given, not turned into 0 or 1.
    EXPECT_EQ(ini.iniGetBool("Main", "Missing", 5), 5);
    int32_t a, b;
    ini.iniGetIntPair("Main", "Pair", a, b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -4);
    double t[3];
    ini.iniGetTriple("Main", "Triple", t);
    EXPECT_DOUBLE_EQ(t[2], 3.5);
    Vec3 v = ini.iniGetVec3("Main", "Triple");
    EXPECT_FLOAT_EQ(v.y, 2.5f);
    // Only two numbers are in the text. t[2] still held 3.5 from the call before, so 0.0 shows
    // that the third one is written, not left alone.
    ini.iniGetTriple("Main", "Pair", t);
    EXPECT_DOUBLE_EQ(t[2], 0.0);
    // 75 minutes carry over as one hour and 15 minutes, which makes 13:75 into 14:15.
    TimeOfDay time = ini.iniGetTime("Main", "Time");
    EXPECT_EQ(time.hours, 14);
    EXPECT_EQ(time.minutes, 15);
    // The order is month, day, year. February 1998 has 28 days, so day 30 runs two days over, into
    // March 2.
    CalendarDate date = ini.iniGetDate("Main", "Date");
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 2);
    EXPECT_EQ(date.year, 1998);
    // Ten named keys from Name to Date and the nameless one. The line without an equals sign is
    // not a key.
    EXPECT_EQ(ini.iniGetKeyCount("Main"), 11);   // "=nameless" is a key with an empty name
    EXPECT_FALSE(ini.iniKeyExists("Main", ""));  // which no lookup can name
    EXPECT_TRUE(ini.iniKeyExists("Open section", "k"));
    // "orphan=1" stands before the first section, so it makes neither a key nor a section.
    EXPECT_FALSE(ini.iniSectionExists("orphan"));
    // With no buffer the result only tells whether the key is there: null for "Nope" in spite of
    // its default, not null for "Empty" although its value is empty.
    EXPECT_EQ(ini.iniGetString("Main", "Nope", "d", nullptr, 0), nullptr);
    EXPECT_NE(ini.iniGetString("Main", "Empty", "d", nullptr, 0), nullptr);
}

TEST_F(IniFileTest, FirstDefinitionsWinAndHashLinesEndASectionsKeys) {
    dir.write("Inc.ini",
              "[A]\r\nKey=1\r\nDup=first\r\nDup=second\r\n#include \"Other File.ini\"\r\nLate=ignored\r\n"
              "[A]\r\nKey=2\r\n[B]\r\nKey=b\r\n#comment-without-space\r\nAfter=kept? no\r\n");
    dir.write("Other File.ini", "[A]\r\nKey=3\r\n[C]\r\nFrom=other\r\n");
    IniFile ini("Inc.ini", 0, 0, kIniReadReserve);
    // Key is defined three times for section A: 1 in its first block, 2 in its second, 3 in the
    // included file. The first one read stands.
    EXPECT_EQ(ini.iniGetInt("A", "Key", 0), 1);
    char buf[32];
    EXPECT_STREQ(ini.iniGetString("A", "Dup", "", buf, sizeof buf), "first");
    // After a line starting with "#", key lines are not taken until the next section header. This
    // holds for an include line as well as for a comment.
    EXPECT_FALSE(ini.iniKeyExists("A", "Late"));
    EXPECT_FALSE(ini.iniKeyExists("B", "After"));
    EXPECT_STREQ(ini.iniGetString("C", "From", "", buf, sizeof buf), "other");
    EXPECT_TRUE(log.contains("Deleting duplicate key Dup from .\\Inc.ini..."));
    EXPECT_TRUE(log.contains("Deleting duplicate section A from .\\Inc.ini..."));
    EXPECT_TRUE(log.contains("Deleting duplicate section A from Other File.ini..."));
    // The included file's sections come after the including file's; the "#" line stays where it
    // stood, the include line and the lines not understood go.
    ASSERT_EQ(ini.iniWriteFile("Out"), 1);
    EXPECT_EQ(dir.read("Out.INI"),
              "[A]\r\nKey=1\r\nDup=first\r\n\r\n[B]\r\nKey=b\r\n#comment-without-space\r\n\r\n"
              "[C]\r\nFrom=other\r\n\r\n");
    EXPECT_EQ(ini.readFaults().lines, 2);  // "Late=ignored" and "After=kept? no"
    EXPECT_EQ(ini.readFaults().firstLine, 6);
}

TEST_F(IniFileTest, QuotedAndPlainIncludeNamesAndSelfIncludesStop) {
    dir.write("Self.ini", "#include Self.ini\r\n[S]\r\nk=1\r\n#INCLUDE \"Two.ini\"\r\n");
    dir.write("Two.ini", "[T]\r\nk=2\r\n#include Self.ini\r\n#include Two.ini\r\n");
    // Self.ini includes itself before its first section, and Two.ini includes both files, so a
    // reader that followed each include would not come back from this constructor. The directive
    // is also recognised in capitals.
    IniFile ini("Self.ini", 0, 0, kIniReadReserve);
    EXPECT_EQ(ini.iniGetInt("S", "k", 0), 1);
    EXPECT_EQ(ini.iniGetInt("T", "k", 0), 2);
    EXPECT_EQ(ini.sections().count(), 2);
}

TEST_F(IniFileTest, RoundTripWithAddedDefaultsAndNormalisedValues) {
    dir.write("Opt.ini", "[Graphics]\r\nWidth=800px\r\nGamma=0.5\r\nShadows=1\r\nName=old\r\n");
    {
        // With 1 as the second argument, a lookup that finds no key stores its default, and the
        // next write puts it into the file. That is how Mode, Volume and Music get there without a
        // set.
        IniFile ini("Opt.ini", 1, 0, kIniReadReserve);
        // A typed lookup also changes the stored text to the form of its type: "800px" is written
        // back as 800, 0.5 as 0.500000 and the flag 1 as TRUE.
        EXPECT_EQ(ini.iniGetInt("Graphics", "Width", 0), 800);
        EXPECT_FLOAT_EQ(ini.iniGetFloat("Graphics", "Gamma", 0), 0.5f);
        EXPECT_EQ(ini.iniGetBool("Graphics", "Shadows", 0), 1);
        char buf[16];
        // The upper-case option applies to values found in the file, as in the first test; a
        // default comes back in its own case.
        EXPECT_STREQ(ini.iniGetString("Graphics", "Mode", "windowed", buf, sizeof buf, kIniUpperCase),
                     "windowed");
        EXPECT_EQ(ini.iniGetInt("Sound", "Volume", 80), 80);
        EXPECT_EQ(ini.iniGetBool("Sound", "Music", 0), 0);
        EXPECT_EQ(ini.iniSetString("Graphics", "Name", "new"), 1);
        EXPECT_EQ(ini.iniSetFloat("Sound", "Pan", -0.25f), 1);
        // A null name writes to the path the object was opened with.
        ASSERT_EQ(ini.iniWriteFile(nullptr), 1);
    }
    EXPECT_EQ(dir.read("Opt.ini"),
              "[Graphics]\r\nWidth=800\r\nGamma=0.500000\r\nShadows=TRUE\r\nName=new\r\nMode=windowed\r\n\r\n"
              "[Sound]\r\nVolume=80\r\nMusic=FALSE\r\nPan=-0.250000\r\n\r\n");
    // Opened afresh, so the values come from the disk; TRUE must read as 1, just like the 1 it
    // replaced.
    IniFile again("Opt.ini", 0, 0, kIniReadReserve);
    EXPECT_EQ(again.iniGetInt("Sound", "Volume", 0), 80);
    EXPECT_EQ(again.iniGetBool("Graphics", "Shadows", 0), 1);
}

// A file written back keeps its comments and blank lines before what they stood before; keys and
// sections added go after the last key of their section and at the end.
TEST_F(IniFileTest, WrittenBackTheCommentsAndBlankLinesStay) {
    const std::string file = "; The player's options.\r\n"
                             "\r\n"
                             "[Sound]\r\n"
                             "; 0 to 100\r\n"
                             "Volume=80\r\n"
                             "\r\n"
                             "Music=70\r\n"
                             "\r\n"
                             "; The lobby's choices.\r\n"
                             "[Lobby]\r\n"
                             "Color=3\r\n"
                             "\r\n"
                             "; the end\r\n";
    dir.write("Opt.ini", file);
    {
        // Written under another name, so that the second half of the test still starts from the
        // original Opt.ini.
        IniFile same("Opt.ini", 0, 0, kIniReadReserve);
        ASSERT_EQ(same.iniWriteFile("Same"), 1);
        EXPECT_EQ(dir.read("Same.INI"), file) << "unchanged, byte for byte";
        EXPECT_FALSE(same.readFaults().any());
    }
    IniFile ini("Opt.ini", 0, 0, kIniReadReserve);
    ini.iniSetInt("Sound", "Volume", 60);
    ini.iniSetInt("Sound", "Speech", 50);
    ini.iniSetInt("Keys", "Repeat", 1);
    ASSERT_EQ(ini.iniWriteFile(nullptr), 1);
    // A blank line or comment belongs to what follows it. The blank line after Music=70 therefore
    // goes with Lobby's comment, and Speech is put before it. "; the end" has nothing after it and
    // stays the end of the old text, with Keys behind it after an added blank line.
    EXPECT_EQ(dir.read("Opt.ini"), "; The player's options.\r\n"
                                   "\r\n"
                                   "[Sound]\r\n"
                                   "; 0 to 100\r\n"
                                   "Volume=60\r\n"
                                   "\r\n"
                                   "Music=70\r\n"
                                   "Speech=50\r\n"
                                   "\r\n"
                                   "; The lobby's choices.\r\n"
                                   "[Lobby]\r\n"
                                   "Color=3\r\n"
                                   "\r\n"
                                   "; the end\r\n"
                                   "\r\n"
                                   "[Keys]\r\n"
                                   "Repeat=1\r\n"
                                   "\r\n");
    // A removed section takes its comments along.
    ini.iniRemoveSection("Lobby");
    ASSERT_EQ(ini.iniWriteFile("Less"), 1);
    EXPECT_EQ(dir.read("Less.INI").find("lobby's"), std::string::npos);
    // This comment stood after Lobby's last key but belongs to the end of the file, so it outlives
    // the section.
    EXPECT_NE(dir.read("Less.INI").find("; the end\r\n"), std::string::npos);
}

// What the reader could not make sense of: lines that are no blank, comment, section, key or include
// (the first one's number), and bytes no text holds.
TEST_F(IniFileTest, ReadFaultsNameTheFirstLineNotUnderstood) {
    // firstLine counts from 1 and is 0 when no line is at fault. An unclosed "[Ranged" at the very
    // end of the text is a fault, while the first test's "[Open section" with a line end behind it
    // is a section. The binary text is built with its length, because a plain C string would stop
    // at its zero byte.
    struct Case {
        const char* what;
        std::string text;
        int32_t lines, firstLine;
        bool binary;
    } cases[] = {
        {"a whole file", "; c\r\n[A]\r\nk=v\r\n\r\n#note\r\n#include X.ini\r\n[B]\r\n", 0, 0, false},
        {"a line cut short", "[A]\r\nk=v\r\nLongKe", 1, 3, false},
        {"a section cut short", "[A]\r\nk=v\r\n[Ranged", 1, 3, false},
        {"text before the first section", "garbage\n[A]\nk=v\n", 1, 1, false},
        {"keys after a # line", "[A]\nk=v\n#x\nlost=1\nlost=2\n", 2, 4, false},
        {"random bytes", std::string("[A]\r\nk=\x01\x02\x00v\r\n", 12), 1, 3, true},
        {"lone CRs end lines", "[A]\rk=v\rno key\r", 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("Faults.ini", c.text);
        // A new reader for each case, so the counts start again from nothing.
        IniFile ini("Faults.ini", 0, 0, kIniReadReserve);
        EXPECT_EQ(ini.readFaults().lines, c.lines);
        EXPECT_EQ(ini.readFaults().firstLine, c.firstLine);
        EXPECT_EQ(ini.readFaults().binary, c.binary);
        EXPECT_EQ(ini.readFaults().any(), c.lines > 0 || c.binary);
    }
}

// Options of many keys: a file well beyond the 8 KiB that a buffered write would put out first.
std::string manyOptions(int keys) {
    // Option1 holds 7, which the tests below change to 99. The blank line at the end is the one a
    // normal write puts after a section.
    std::string text = "[Options]\r\n";
    for (int i = 0; i < keys; ++i)
        text += "Option" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    return text + "\r\n";
}

TEST_F(IniFileTest, AWriteThatFailsKeepsThePreviousFileByteForByteAndLogsWhy) {
    const std::string previous = manyOptions(800);
    // Makes sure that the failure set at 8192 below falls inside the text and not after its end.
    ASSERT_GT(previous.size(), 12000u);
    dir.write("Options.ini", previous);
    IniFile ini("Options.ini", 0, 0, kIniReadReserve);
    ini.iniSetInt("Options", "Option1", 99);
    plat::os::fileInjectWriteFailure(8192, ENOSPC);
    EXPECT_EQ(ini.iniWriteFile(nullptr), 0);
    // Lifted before the second write below, which has to succeed.
    plat::os::fileInjectWriteFailure(-1, 0);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 12,000 characters.
    EXPECT_TRUE(dir.read("Options.ini") == previous);
    EXPECT_TRUE(
        log.contains("Unable to write INI file: cannot write .\\Options.ini: No space left on device"));
    // The failed write left the changed value in the object, so trying again is enough to save it.
    EXPECT_EQ(ini.iniWriteFile(nullptr), 1);
    EXPECT_NE(dir.read("Options.ini").find("Option1=99\r\n"), std::string::npos);
}

// Not on the fixture, which would already have moved to its own folder: here the folder is chosen
// only once it is known whether the small disk can be mounted.
TEST(IniFileFullDisk, OptionsOnAFullFileSystemStayAsTheyWere) {
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    // Room for the options once, not for the new file beside them.
    testkit::SmallTmpfs disk(64 * 1024);
    testkit::TempDir plain;
    // Where mounting is refused, an injected failure stands in for the full disk.
    const bool injected = !disk.available();
    testkit::ScopedWorkingDir cwd(injected ? plain.path() : disk.path());
    const std::string previous = manyOptions(2400);
    // Two copies of more than 36 KiB cannot both fit into 64 KiB, so the new file runs out of room
    // while the old one is still there.
    ASSERT_GT(previous.size(), 36 * 1024u);
    ASSERT_TRUE(plat::os::writeWholeFile("Options.ini", previous.data(), previous.size()));
    IniFile ini("Options.ini", 0, 0, kIniReadReserve);
    ini.iniSetInt("Options", "Option1", 99);
    // The failure comes at the number of bytes the small disk would have left: the 2400 options
    // take 40,514, and 65,536 - 40,514 = 25,022.
    if (injected) plat::os::fileInjectWriteFailure(64 * 1024 - static_cast<int64_t>(previous.size()), ENOSPC);
    EXPECT_EQ(ini.iniWriteFile(nullptr), 0);
    if (injected) plat::os::fileInjectWriteFailure(-1, 0);
    std::string kept;
    ASSERT_TRUE(plat::os::readWholeFile("Options.ini", kept));
    EXPECT_TRUE(kept == previous);
    EXPECT_TRUE(
        log.contains("Unable to write INI file: cannot write .\\Options.ini: No space left on device"));
}

TEST_F(IniFileTest, CountsNumberedSectionsAndKeysAndIteratesKeys) {
    dir.write("List.ini",
              "[Pilot001]\r\n[Pilot002]\r\n[Pilot004]\r\n[Keys]\r\nKey01=a\r\nKey02=b\r\nZ=c\r\n");
    IniFile ini("List.ini", 0, 0, kIniReadReserve);
    // Counting starts at 1 and stops at the first gap: Pilot003 is not there, so Pilot004 is not
    // counted.
    EXPECT_EQ(ini.iniCountSections("Pilot%03d"), 2);
    EXPECT_EQ(ini.iniCountKeys("Keys", "Key%02d"), 2);
    EXPECT_EQ(ini.iniCountKeys("Nope", "Key%02d"), 0);
    EXPECT_EQ(ini.iniCountSections("Pilot%s"), 0);     // a text conversion is not formatted
    EXPECT_EQ(ini.iniCountSections("Keys"), 1);        // no conversion: counted once
    EXPECT_EQ(ini.iniCountKeys("Keys", "Key0%%"), 0);  // formats to "Key0%", which is no key
    dir.write("Percent.ini", "[P]\r\nKey%=1\r\n");
    IniFile percent("Percent.ini", 0, 0, kIniReadReserve);
    EXPECT_EQ(percent.iniCountKeys("P", "Key%%"), 1);  // the same name every time: counted once
    std::vector<std::string> names;
    char name[16];
    // The object keeps the current key of a section between calls. It has to be rewound first, and
    // the key count ends the loop; names come in file order.
    ini.iniRewindKeys("Keys");
    for (int i = 0; i < ini.iniGetKeyCount("Keys"); ++i, ini.iniNextKey("Keys"))
        names.emplace_back(ini.iniGetCurrentKeyName("Keys", name, sizeof name));
    EXPECT_EQ(names, (std::vector<std::string>{"Key01", "Key02", "Z"}));
}

TEST_F(IniFileTest, AFullBufferRefusesSetsAndAFileThatFillsItStaysInside) {
    // There is no Scratch.ini, so 24 bytes are all the room there is. The first set fits; the
    // second value alone has 29 characters. A refused set must leave the old value in place, as
    // the lookup below checks.
    IniFile ini("Scratch.ini", 0, 1, 24);
    EXPECT_EQ(ini.iniSetString("S", "K", "v"), 1);
    EXPECT_EQ(ini.iniSetString("S", "K", "a much longer value than fits"), 0);
    EXPECT_TRUE(log.contains("Unable to append string a much longer value than fits to the buffer!"));
    char buf[8];
    EXPECT_STREQ(ini.iniGetString("S", "K", "", buf, sizeof buf), "v");

    // A file exactly as large as the free space: the zero behind the text stays inside the block.
    std::string text = "[S]\r\nk=" + std::string(40, 'x');
    dir.write("Exact.ini", text);
    // The text is 5 + 2 + 40 = 47 bytes, has no line end, and gets no extra room. Loading it once
    // more below takes the same path on an object already in use.
    IniFile exact("Exact.ini", 0, 1, 0);
    exact.iniLoad("Exact.ini");
    EXPECT_TRUE(exact.iniSectionExists("S"));
}

TEST_F(IniFileTest, SectionsAreRenamedAndRemovedWithTheirKeys) {
    dir.write("Sections.ini", "[First]\r\nA=1\r\n[Second]\r\nB=2\r\n[Third]\r\nC=3\r\n");
    IniFile ini("Sections", 0, 0, 16);
    // The old name is matched without regard to case. The new one is a letter longer and has to
    // fit into the 16 extra bytes; the 46 characters tried further down cannot.
    EXPECT_EQ(ini.iniRenameSection("second", "Renamed"), 1);
    EXPECT_EQ(ini.iniGetInt("Renamed", "B", 0), 2);
    EXPECT_FALSE(ini.iniSectionExists("Second"));
    EXPECT_EQ(ini.iniRenameSection("Missing", "X"), 0);
    EXPECT_EQ(ini.iniRenameSection("First", "A name longer than the room left in the buffer"), 0);
    EXPECT_TRUE(ini.iniSectionExists("First")) << "a name that does not fit changes nothing";

    ini.iniRemoveSection("FIRST");
    // Removing a section that is not there does nothing.
    ini.iniRemoveSection("Missing");
    EXPECT_FALSE(ini.iniSectionExists("First"));
    EXPECT_EQ(ini.iniGetInt("Third", "C", 0), 3);
    ASSERT_EQ(ini.iniWriteFile("Out"), 1);
    EXPECT_EQ(dir.read("Out.INI"), "[Renamed]\r\nB=2\r\n\r\n[Third]\r\nC=3\r\n\r\n");
}

// A file that keeps its form is written back with the bytes that did not change: its line ends (LF
// alone, or CR LF) and its blank lines, none added between its sections or after its last line; a
// key changed changes only its own line, and a section added after the file's own goes after a blank
// line. Without it, the lines end with CR LF and every section is followed by a blank line.
TEST_F(IniFileTest, AFileThatKeepsItsFormIsWrittenBackAsItWasRead) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"LF, no blank line at the end", "[A]\nX=1\n; a note\nY=two\n\n\n[B]\nZ=3\n"},
        {"LF, a blank line at the end", "[A]\nX=1\n\n[B]\nZ=3\n\n"},
        {"CR LF, no blank lines", "[A]\r\nX=1\r\n[B]\r\nZ=3\r\n"},
        {"CR LF, a comment at the end", "[A]\r\nX=1\r\n\r\n[B]\r\nZ=3\r\n; end\r\n"},
    };
    // Opens the file, asks for its form to be kept, applies one change and returns what is then on
    // disk. Each call starts from the result of the call before, so the order of the three calls
    // in the loop matters.
    auto rewrite = [&](const std::function<void(IniFile&)>& change) {
        IniFile ini("Kept.ini", 0, 0, kIniReadReserve);
        ini.iniKeepForm(true);
        change(ini);
        EXPECT_EQ(ini.iniWriteFile(nullptr), 1);
        return dir.read("Kept.ini");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One CR anywhere makes the expected line end CR LF; the texts above do not mix the two.
        const std::string eol = c.text.find('\r') == std::string::npos ? "\n" : "\r\n";
        dir.write("Kept.ini", c.text);
        EXPECT_EQ(rewrite([](IniFile&) {}), c.text) << "unchanged";
        std::string changed = c.text;
        changed.replace(changed.find("X=1"), 3, "X=7");
        EXPECT_EQ(rewrite([](IniFile& ini) { ini.iniSetInt("A", "X", 7); }), changed) << "one line changed";
        // The file already holds X=7 from the step before, so the old part is compared with
        // changed and not with c.text.
        const std::string added = rewrite([](IniFile& ini) { ini.iniSetString("C", "W", "new"); });
        // Has to stop the test on failure: the substr below throws if added is shorter than
        // changed.
        ASSERT_EQ(added.substr(0, changed.size()), changed);
        const std::string tail = added.substr(changed.size());
        const std::string section = "[C]" + eol + "W=new" + eol + eol;
        // A file ending in "Z=3" needs a line end of its own before the section, one that ends in
        // a blank line does not. Either tail is accepted for any of the files.
        EXPECT_TRUE(tail == section || tail == eol + section) << tail;
    }
    dir.write("Plain.ini", "[A]\nX=1\n[B]\nZ=3\n");
    IniFile plain("Plain.ini", 0, 0, kIniReadReserve);
    ASSERT_EQ(plain.iniWriteFile(nullptr), 1);
    EXPECT_EQ(dir.read("Plain.ini"), "[A]\r\nX=1\r\n\r\n[B]\r\nZ=3\r\n\r\n");
}

// The string after the pattern names the conversions the arguments can serve. A pattern that asks
// for anything else comes back as plain text, so printf does not read arguments that were not
// passed.
TEST(CheckedFormat, OnlyTheExpectedConversionsAreFormatted) {
    char out[64];
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"Pilot%03d", "Pilot007"},
        {"%d%%", "7%"},
        {"Plain", "Plain"},
        {"%s crash", "%s crash"},
        {"%d and %d", "%d and %d"},
        {"%n", "%n"},
        {"%*d", "%*d"},
        {"%5.2x|", "   07|"},
        // Widths and precisions the C library would spend seconds or gigabytes on are refused.
        {"%.2000000000d", "%.2000000000d"},
        {"%513d", "%513d"},
    };
    // "%%" is no conversion and takes no argument. "%*d" is refused because the star would take
    // one more. In "%5.2x|" the precision makes 7 into 07 and the width puts three blanks before
    // it.
    for (const Case& c : cases)
        EXPECT_STREQ(formatChecked(out, sizeof out, c.pattern, "d", 7), c.expected) << c.pattern;
    // A precision of 512 is still accepted, while the width 513 above is not. The result is 511
    // zeros and a 7, of which the 64-byte buffer keeps the first 63 characters.
    EXPECT_EQ(std::string(formatChecked(out, sizeof out, "%.512d|", "d", 7)),
              std::string(63, '0'));  // the bound
    EXPECT_STREQ(formatChecked(out, sizeof out, "%8444.888E", "f", 1.0), "%8444.888E");
    // The letters go with the conversions in order: s takes "Shot", d takes 12, padded to 012.
    EXPECT_STREQ(formatChecked(out, sizeof out, "%s-%03d.bmp", "sd", "Shot", 12), "Shot-012.bmp");
    EXPECT_STREQ(formatChecked(out, 6, "%s", "s", "truncated"), "trunc");
}

// The seed is fixed and mt19937 gives the same numbers everywhere, so a text that fails comes up
// again in the next run. The alphabet is made of brackets, quotes, line ends and pieces of names,
// so the texts often come close to real sections, keys and includes.
TEST_F(IniFileTest, RandomTextsKeepTheReadersBoundedAndTheFileUsable) {
    std::mt19937 rng(99);
    const char alphabet[] = "[]=;#\r\n \"abcKEY12include.";
    int stored = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        size_t n = rng() % 200;
        for (size_t i = 0; i < n; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
        dir.write("Fuzz.ini", text);
        // Odd rounds store defaults, even ones do not. The extra room runs from 0 to 63 bytes, so
        // some of the sets below are refused for lack of space.
        IniFile ini("Fuzz.ini", round % 2, 0, static_cast<int32_t>(rng() % 64));
        char buf[16];
        // Filled with 'z' so that a zero found within the 16 bytes must have been put there by the
        // lookup.
        std::memset(buf, 'z', sizeof buf);
        ini.iniGetString("abc", "KEY", "d", buf, sizeof buf);
        ASSERT_LT(std::strlen(buf), sizeof buf) << text;
        EXPECT_GE(ini.iniCountSections("KEY%d"), 0);
        // Whatever was read, a new key that fits the buffer (file size plus the extra bytes) can be
        // set and read back, and survives a write.
        if (ini.iniSetString("new", "k", "value") != 1) continue;
        ++stored;
        EXPECT_STREQ(ini.iniGetString("new", "k", "", buf, sizeof buf), "value") << text;
        // True for the 1st, 101st, 201st stored key and so on, which keeps the number of files
        // written low.
        if (stored % 100 == 1) {
            ASSERT_EQ(ini.iniWriteFile("Fuzzed.ini"), 1) << text;
            IniFile back("Fuzzed.ini", 0, 0, kIniReadReserve);
            EXPECT_STREQ(back.iniGetString("new", "k", "", buf, sizeof buf), "value") << text;
        }
    }
    // Without this the test would pass even if each set were refused and the loop skipped its
    // checks.
    EXPECT_GT(stored, 1000);  // most rounds have room for it
}

}  // namespace

#include "host/core/catalog_writer.h"
#include "host/core/file_manager.h"
#include "testing/core_bringup.h"

namespace {

TEST_F(IniFileTest, FilesAreFoundThroughTheFileManagerAlsoInsideCatalogs) {
    // Declared before the readers, which sit in an inner block, so they are gone before the file
    // manager is taken down.
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().inCurrentFolder()};
    ASSERT_TRUE(
        catalogWriteFile("Data.cat", {{"Packed.ini", "[Packed]\r\nValue=17\r\n#include Inner.ini\r\n"},
                                      {"Inner.ini", "[Inner]\r\nValue=18\r\n"}}));
    // The catalog has to be open before the reader is built, because the constructor looks for the
    // file at once.
    ASSERT_EQ(fileManager().fmgOpenCatalog("Data.cat"), 1);
    {
        // Neither file exists in the folder, so both the name without extension and the include
        // inside it must be found in the catalog.
        IniFile ini("Packed", 0, 0, kIniReadReserve);
        EXPECT_EQ(ini.iniGetInt("Packed", "Value", 0), 17);
        EXPECT_EQ(ini.iniGetInt("Inner", "Value", 0), 18);
        ini.iniSetInt("Packed", "Value", 19);
        ASSERT_EQ(ini.iniWriteFile(nullptr), 1);  // written to the folder, never into the catalog
    }
    // The section from Inner.ini is now part of the written file and the include line is gone, so
    // the file no longer needs the catalog.
    EXPECT_EQ(dir.read("Packed.INI"), "[Packed]\r\nValue=19\r\n\r\n[Inner]\r\nValue=18\r\n\r\n");
}

// Hours below zero borrow a day: "-1:2:3" becomes 23:02:03 with days at -1. A text without a colon
// gives all zeros, the same as a key that is not there, and seconds left out are 0.
TEST_F(IniFileTest, TimesNeedAColonAndBooleansBecomeTexts) {
    dir.write("Times.ini", "[T]\r\nShort=7:30\r\nNoColon=730\r\nFull=-1:2:3\r\nFlag=1\r\n");
    IniFile ini("Times", 0, 0, kIniReadReserve);
    struct Case {
        const char* key;
        int32_t h, m, s, days;
    } cases[] = {
        {"Short", 7, 30, 0, 0}, {"NoColon", 0, 0, 0, 0}, {"Full", 23, 2, 3, -1}, {"Missing", 0, 0, 0, 0}};
    for (const Case& c : cases) {
        TimeOfDay t = ini.iniGetTime("T", c.key);
        EXPECT_TRUE(t.hours == c.h && t.minutes == c.m && t.seconds == c.s && t.days == c.days) << c.key;
    }
    // An existing entry takes the shared text and becomes a text entry; a new one is added.
    EXPECT_EQ(ini.iniSetBool("T", "Flag", 0), 1);
    IniEntry* flag = ini.findEntry("T", "Flag");
    // Ends the test here on null, since the lines below read through the pointer.
    ASSERT_NE(flag, nullptr);
    EXPECT_STREQ(flag->text, "FALSE");
    EXPECT_EQ(flag->type, kIniString);
    // Neither the section nor the key exists yet; the set creates both, and the stored text reads
    // back as 1.
    EXPECT_EQ(ini.iniSetBool("New", "On", 1), 1);
    EXPECT_EQ(ini.iniGetBool("New", "On", 0), 1);
}

}  // namespace
