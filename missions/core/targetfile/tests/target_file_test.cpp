// The target file written back after the target editor changed the theatre: the sample theatre's
// files in a temporary game folder, edited through the editor's operations, released and read again;
// the keys the model does not hold kept; the backup; failed writes leaving the file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "missions/core/target_area_model.h"
#include "missions/core/targetfile/target_file_writer.h"
#include "platform/os/file.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/standard_object_ids.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/small_tmpfs.h"
#include "testing/temp_dir.h"
#include "testing/terrain_double.h"

namespace {

// One degree in radians: 37.0f * kRad is a heading of 37 degrees. The model holds headings in
// radians, the file in whole degrees.
constexpr float kRad = 0.017453292f;
constexpr float kPi = 3.14159265f;

// A file that cannot be read is recorded as a failure under its name, and the caller goes on with
// whatever text holds. An ASSERT is not possible here, since it returns without a value and this
// function returns a string.
std::string sampleFile(const char* name) {
    std::string text;
    EXPECT_TRUE(
        plat::os::readWholeFile((std::string(SAMPLE_DATA_DIR) + "/Terrain/Selkie/" + name).c_str(), text))
        << name;
    return text;
}

// What the file gives the model, in the units the file holds them.
struct TargetView {
    std::string type;
    float x, y, heading;
    int32_t activeYear, inactiveYear;
};
struct AreaView {
    std::string name;
    double position[2];
    float radius;
    int32_t activeYear, location, alignmentAsRead;
    int16_t carrierStation;
    std::vector<TargetView> targets;
    bool airfield;
    // Room for two runways: viewOf copies no more than that, while runwayCount still holds the
    // airfield's full count.
    float runwayHeading[2];
    int16_t runwayCount, squadrons;
};

// Copies the model's values out, so that the result can still be compared after tamReleaseTheater
// and a second load.
std::vector<AreaView> viewOf(TargetAreaModel& model) {
    std::vector<AreaView> out;
    for (int32_t a = 0; a < model.tamGetAreaCount(); ++a) {
        const TargetAreaRecord& area = *model.tamGetArea(a);
        AreaView v{area.name,
                   {area.position[0], area.position[1]},
                   area.radius,
                   area.activeYear,
                   area.location,
                   area.alignmentAsRead,
                   area.carrierStation,
                   {},
                   area.airfield != nullptr,
                   {0, 0},
                   0,
                   0};
        for (int32_t k = 0; k < area.targets.count; ++k) {
            const TargetRecord* t = area.targets.items[k];
            // The writer leaves out the same targets and numbers the rest without a gap. Skipping
            // them here makes index t of an edited area match index t of that area when read back.
            if (t == nullptr || t->type == nullptr) continue;
            v.targets.push_back({t->type->name, t->x, t->y, t->heading, t->activeYear, t->inactiveYear});
        }
        if (area.airfield != nullptr) {
            v.runwayCount = area.airfield->runwayCount;
            v.squadrons = area.airfield->squadronCount;
            for (int r = 0; r < 2 && r < area.airfield->runwayCount; ++r)
                v.runwayHeading[r] = area.airfield->runways[r].heading;
        }
        out.push_back(v);
    }
    return out;
}

// The shorter way round between two headings, 0 to pi. For 350 and 10 degrees the plain difference
// is 340, more than 180, so the result is 360 - 340 = 20. Headings that differ by whole turns
// count as equal.
float angleApart(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 2.0f * kPi);
    return d > kPi ? 2.0f * kPi - d : d;
}

// The model read back is the model written: positions to 0.01 m, headings to the degree.
void expectSameModel(const std::vector<AreaView>& want, const std::vector<AreaView>& got) {
    // The sizes must agree before the loop, which indexes both vectors with the same a. The
    // targets' sizes are checked the same way below.
    ASSERT_EQ(got.size(), want.size());
    for (size_t a = 0; a < want.size(); ++a) {
        SCOPED_TRACE(want[a].name);
        EXPECT_EQ(got[a].name, want[a].name);
        // The position is written with "%.2f", so rounding moves it by at most 0.005. The radius
        // is written with "%.0f", which gives 0.5.
        EXPECT_NEAR(got[a].position[0], want[a].position[0], 0.005);
        EXPECT_NEAR(got[a].position[1], want[a].position[1], 0.005);
        EXPECT_NEAR(got[a].radius, want[a].radius, 0.5f);
        EXPECT_EQ(got[a].activeYear, want[a].activeYear);
        EXPECT_EQ(got[a].location, want[a].location);
        EXPECT_EQ(got[a].alignmentAsRead, want[a].alignmentAsRead);
        EXPECT_EQ(got[a].carrierStation, want[a].carrierStation);
        EXPECT_EQ(got[a].airfield, want[a].airfield);
        EXPECT_EQ(got[a].runwayCount, want[a].runwayCount);
        EXPECT_EQ(got[a].squadrons, want[a].squadrons);
        for (int r = 0; r < 2; ++r)
            EXPECT_LE(angleApart(got[a].runwayHeading[r], want[a].runwayHeading[r]), 0.6f * kRad);
        ASSERT_EQ(got[a].targets.size(), want[a].targets.size());
        for (size_t t = 0; t < want[a].targets.size(); ++t) {
            SCOPED_TRACE(t);
            const TargetView& w = want[a].targets[t];
            const TargetView& g = got[a].targets[t];
            EXPECT_EQ(g.type, w.type);
            // Wider than the 0.005 of the area's position, because an offset after a runway is
            // rounded in the runway's frame and then turned back. An error of 0.005 on both axes
            // can turn into 0.005 * 1.414 = 0.0071 on one.
            EXPECT_NEAR(g.x, w.x, 0.01f);
            EXPECT_NEAR(g.y, w.y, 0.01f);
            // Rounding to whole degrees moves a heading by up to half a degree; the remaining
            // tenth takes up the float arithmetic.
            EXPECT_LE(angleApart(g.heading, w.heading), 0.6f * kRad);
            EXPECT_EQ(g.activeYear, w.activeYear);
            EXPECT_EQ(g.inactiveYear, w.inactiveYear);
        }
    }
}

bool loggedIn(const testkit::RecordingDbg& log, const std::string& part) {
    for (const std::string& line : log.lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A theatre named "Fake" in a temporary game folder. A test writes the files, loads the model,
// edits it and releases it; the release writes the target file when model.changed is set. The
// tests then compare the file's text, its .BAK and the lines in log.
class TargetFileTest : public ::testing::Test {
protected:
    bool logged(const std::string& part) const { return loggedIn(log, part); }
    void SetUp() override {
        // The three words the writer tries when it turns an area's alignment flags back into text.
        // They must be registered before a theatre is loaded, so that Alignment values in the file
        // can be matched with them.
        obj.objRegisterStatusFlag("FRIENDLY");
        obj.objRegisterStatusFlag("ENEMY");
        obj.objRegisterStatusFlag("NEUTRAL");
        moduleObjectManager() = &obj;
        terrain.entry.folder = folder;
        terrain.entry.TargetFile = targetFile;
        terrain.entry.TargetTypeFile = typeFile;
        terrain.entry.MovementFile = movementFile;
        model.terrain = &terrain;
    }
    void TearDown() override {
        // Released while the object manager is still set: if a test stopped early with changes
        // pending, the release writes the file, and the writer asks the manager for the side
        // words.
        model.tamReleaseTheater();
        plat::os::fileInjectWriteFailure(-1, 0);
        moduleObjectManager() = nullptr;
    }
    void writeSample() {
        std::string targets = sampleFile("SelkieTargets.ini");
        // A section that is no target area. The model has no place for it, so it can reach the
        // written file only by being copied from the file as read.
        targets += "\r\n[Notes]\r\nEditedBy=nobody\r\n";
        core.dir.write("Terrain/Fake/Targets.ini", targets);
        core.dir.write("Terrain/Fake/Types.ini", sampleFile("SelkieTargetTypes.ini"));
        core.dir.write("Terrain/Fake/SelkieField.ini", sampleFile("SelkieField.ini"));
        core.dir.write("Terrain/Fake/Moves.ini", "");
    }
    std::string fileText(const char* name = "Terrain/Fake/Targets.ini") { return core.dir.read(name); }
    TargetRecord& target(int32_t area, int32_t index) {
        return *model.tamGetTargetRecord(targetHandleMake(area, index));
    }
    int32_t typeIndex(const char* name) {
        for (int32_t i = 0; i < model.tamGetTargetTypeCount(); ++i)
            if (std::strcmp(model.tamGetTargetType(i)->name, name) == 0) return i;
        // The -1 that follows is also the value that takes a target's type away, so without this
        // failure a misspelt name would quietly leave the target untyped.
        ADD_FAILURE() << name;
        return -1;
    }
    // The camera 100 m above the point, looking down ahead of it.
    void lookAt(double x, double y) {
        model.frame.cameraPosition[0] = x;
        // The camera stands 75 m short of the point because of the slope of its view: the middle
        // row below goes 0.6 forward for 0.8 down. From 100 m up the ray is 100 / 0.8 = 125 m long
        // and covers 125 * 0.6 = 75 m, so it meets ground of height 0 at (x, y).
        model.frame.cameraPosition[1] = y - 75.0;
        model.frame.cameraPosition[2] = 100.0;
        const float rows[9] = {1, 0, 0, 0, 0.6f, -0.8f, 0, 0.8f, 0.6f};
        std::memcpy(model.frame.cameraOrientation, rows, sizeof rows);
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::FakeObj obj;
    testkit::FakeTerrain terrain{32000.0f, 32000.0f};
    // Written with a backslash, while the tests create their files under "Terrain/Fake/": loading
    // relies on both naming the same folder.
    char folder[32] = "Terrain\\Fake";
    char targetFile[32] = "Targets.ini";
    char typeFile[32] = "Types.ini";
    char movementFile[32] = "Moves.ini";
    // Declared last and therefore destroyed first, while the terrain it points to and the other
    // doubles still exist.
    TargetAreaModel model;
};

TEST_F(TargetFileTest, TheEditedSampleTheatreReadsBackAsItsModelAndWritesTheSameBytesAgain) {
    writeSample();
    const std::string original = fileText();
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    ASSERT_GE(model.tamGetAreaCount(), 4);
    // Through the editor: a hangar after the runway turned, the tower retyped, a fuel tank moved, a
    // gun added at Selkie Field and the harbour's pier left without a type.
    model.tamSetTargetHeading(targetHandleMake(0, 1), 37.0f * kRad);
    model.tamSetTargetType(targetHandleMake(0, 3), typeIndex("Hangar"));
    model.tamGetArea(0)->alignment = model.tamGetArea(0)->alignmentAsRead;
    model.tamGetArea(0)->active = 1;
    // The area's centre is at (16200, 15400), so this point is the offset (50, -100) and the next
    // one (-100, 100).
    lookAt(16250.0, 15300.0);
    model.tamMoveTargetToViewPoint(targetHandleMake(0, 5));
    lookAt(16100.0, 15500.0);
    model.tamAddTargetAtViewPoint(typeIndex("AAAGun"), -0.5f);
    ASSERT_EQ(model.tamGetArea(0)->targets.count, 8);
    // -1 takes the type away. The record stays in the model's list, but the writer skips it and
    // the targets behind it move down by one number.
    model.tamSetTargetType(targetHandleMake(2, 0), -1);
    ASSERT_EQ(model.changed, 1);
    // Taken before the release, as the state that the second load has to reproduce.
    const std::vector<AreaView> edited = viewOf(model);

    model.tamReleaseTheater();
    const std::string first = fileText();
    EXPECT_EQ(fileText("Terrain/Fake/Targets.ini.BAK"), original) << "the backup is the file before";
    // In the runway's frame (the runway lies at 90): 37 - 90, and -0.5 rad (-28.65) - 90 rounded away from
    // 0; the moved fuel tank at (50, -100) from the centre and the added gun at (-100, 100) turned with it.
    EXPECT_NE(first.find("Target[006].Offset=100.00,50.00\r\n"), std::string::npos);
    EXPECT_NE(first.find("Target[002].Heading=-53\r\n"), std::string::npos);
    EXPECT_NE(
        first.find(
            "Target[008].Type=AAAGun\r\nTarget[008].Offset=-100.00,-100.00\r\nTarget[008].Heading=-119\r\n"),
        std::string::npos);
    EXPECT_NE(first.find("[Notes]\r\nEditedBy=nobody\r\n"), std::string::npos) << "other sections kept";
    // Keys of the area that the model does not write follow its targets, in the order in which
    // they were read.
    EXPECT_NE(first.find("AirfieldDataFile=SelkieField.ini\r\nNumSquadrons=2\r\n"), std::string::npos);

    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    expectSameModel(edited, viewOf(model));
    EXPECT_EQ(model.tamGetArea(2)->targets.count, static_cast<int32_t>(edited[2].targets.size()))
        << "the untyped pier left no gap: every later target is read";

    // Written again unedited: the same bytes, and the backup is now the first write.
    model.changed = 1;
    model.tamReleaseTheater();
    EXPECT_EQ(fileText(), first);
    EXPECT_EQ(fileText("Terrain/Fake/Targets.ini.BAK"), first);
}

// The first target's type is not in the type file, so it is dropped together with its Colour=red.
// The hut behind it becomes Target[001] and keeps its own Colour=blue, which the writer finds by
// the number the target had when read.
TEST_F(TargetFileTest, KeysTheModelDoesNotHoldAreKept) {
    core.dir.write("Terrain/Fake/Types.ini", "[TargetType001]\r\nName=Runway\r\nTargetType=LARGE_RUNWAY\r\n"
                                             "[TargetType002]\r\nName=Hut\r\n");
    core.dir.write("Terrain/Fake/Field.ini", "[Runway001]\r\nHeading=0\r\nLength=900\r\nWidth=20\r\n");
    core.dir.write("Terrain/Fake/Targets.ini",
                   "[Header]\r\nVersion=3\r\n"
                   "[TargetArea001]\r\nName=Field\r\nPosition=1000,2000\r\nRadius=50\r\nLocation=3\r\n"
                   "Alignment=FRIENDLY+NEUTRAL\r\nAirfieldDataFile=Field.ini\r\nNumSquadrons=3\r\n"
                   "CarrierStation=TRUE\r\nMystery=1\r\n"
                   "Target[001].Type=Nothing\r\nTarget[001].Colour=red\r\n"
                   "Target[002].Type=Hut\r\nTarget[002].Offset=10,0\r\nTarget[002].InActiveYear=1960\r\n"
                   "Target[002].Colour=blue\r\n"
                   "Target[003].Type=Hut\r\nTarget[003].Heading=0.4\r\n");
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    // The file counts Location from 1 and the model from 0: 3 is read as 2 and written as 3 again.
    ASSERT_EQ(model.tamGetArea(0)->location, 2);
    model.tamSetTargetHeading(targetHandleMake(0, 2), 0.5f);
    model.tamReleaseTheater();
    // FRIENDLY+NEUTRAL equals the flags of no single word, so its text is copied. The area's
    // ActiveYear is written even when 0, a target's year only when above 0. The heading of 0.5 rad
    // is 28.65 degrees, written as 29. No typed runway comes before the huts, so their offsets are
    // not turned.
    EXPECT_EQ(fileText(),
              "[Header]\r\nVersion=3\r\n\r\n"
              "[TargetArea001]\r\nName=Field\r\nPosition=1000.00,2000.00\r\nRadius=50\r\n"
              "ActiveYear=0\r\nLocation=3\r\nAlignment=FRIENDLY+NEUTRAL\r\n"
              "Target[001].Type=Hut\r\nTarget[001].Offset=10.00,0.00\r\nTarget[001].Heading=0\r\n"
              "Target[001].InActiveYear=1960\r\nTarget[001].Colour=blue\r\n"
              "Target[002].Type=Hut\r\nTarget[002].Offset=0.00,0.00\r\nTarget[002].Heading=29\r\n"
              "AirfieldDataFile=Field.ini\r\nNumSquadrons=3\r\nCarrierStation=TRUE\r\nMystery=1\r\n\r\n");
}

// The hut lies 800 m from the centre, which makes a small error in the frame visible. Turned into
// a frame of 0.3 rad but read back out of one of 17 degrees (0.2967 rad), it would move by about
// 800 * 0.0033 = 2.6 m, far beyond the 0.01 allowed.
TEST_F(TargetFileTest, TargetsAfterARunwayTurnedByPartOfADegreeStayWhereTheyAre) {
    core.dir.write("Terrain/Fake/Types.ini", "[TargetType001]\r\nName=Runway\r\nTargetType=SMALL_RUNWAY\r\n"
                                             "[TargetType002]\r\nName=Hut\r\n");
    core.dir.write("Terrain/Fake/Field.ini", "[Runway001]\r\nHeading=0\r\nLength=900\r\nWidth=20\r\n");
    core.dir.write("Terrain/Fake/Targets.ini",
                   "[TargetArea001]\r\nName=Field\r\nAirfieldDataFile=Field.ini\r\n"
                   "Target[001].Type=Runway\r\nTarget[002].Type=Hut\r\n"
                   "Target[002].Offset=0,800\r\nTarget[002].Heading=10\r\n");
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    model.tamSetTargetHeading(targetHandleMake(0, 0), 0.3f);  // 17.19 degrees: written as 17
    std::vector<AreaView> edited = viewOf(model);
    model.tamReleaseTheater();
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    edited[0].runwayHeading[0] = 17.0f * kRad;  // the airfield, given in the runway's frame, turns with it
    // The runway itself reads back 0.19 degrees off, within the tolerance. The hut's heading is
    // written as 10 - 17 = -7 and comes back as 10.
    expectSameModel(edited, viewOf(model));
}

TEST(TargetHeadingDegrees, RoundsHalfAwayFromZeroAndRefusesWhatIsNoHeading) {
    // -0.00872665 rad is half a degree, which goes away from zero to -1. 1.0e20 is finite but
    // beyond the limit of 1.0e9 degrees, so it gives 0 before the conversion to int32_t, which
    // would be undefined for it.
    const struct {
        float radians;
        int32_t degrees;
    } cases[] = {{-0.5f, -29},       {0.5f, 29}, {0.0f, 0},     {90.0f * kRad, 90},
                 {-0.00872665f, -1}, {NAN, 0},   {INFINITY, 0}, {1.0e20f, 0}};
    for (const auto& c : cases) EXPECT_EQ(targetHeadingDegrees(c.radians), c.degrees) << c.radians;
}

TEST_F(TargetFileTest, AFailedWriteLeavesTheFileAndTheBackupAsTheyWereAndSaysWhy) {
    writeSample();
    const std::string original = fileText();
    core.dir.write("Terrain/Fake/Targets.ini.BAK", "older");
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    model.tamSetTargetHeading(targetHandleMake(1, 0), 1.0f);
    // The backup goes through; the new file does not.
    plat::os::fileInjectWriteFailure(static_cast<int64_t>(original.size()), ENOSPC);
    // The backup is exactly original.size() bytes long, so it just fits within the injected limit.
    EXPECT_EQ(tamWriteTargetFile(model), 0);
    plat::os::fileInjectWriteFailure(-1, 0);
    EXPECT_EQ(fileText(), original);
    EXPECT_TRUE(logged("No space left on device")) << "the reason";
    EXPECT_TRUE(logged("is not written"));
    // The writer clears the flag before its first step, so a failed write clears it too and a
    // later release does not try again. That is why the second half sets it by hand.
    EXPECT_EQ(model.changed, 0);

    // Nothing gets through: not even the backup, so the file is not replaced.
    core.dir.write("Terrain/Fake/Targets.ini.BAK", "older");
    model.changed = 1;
    plat::os::fileInjectWriteFailure(0, ENOSPC);
    model.tamReleaseTheater();
    plat::os::fileInjectWriteFailure(-1, 0);
    EXPECT_EQ(fileText(), original);
    // The older backup survives, and the writer returns before it starts on the target file.
    EXPECT_EQ(fileText("Terrain/Fake/Targets.ini.BAK"), "older");
    EXPECT_TRUE(logged("...cannot back up the target file"));
}

TEST_F(TargetFileTest, TheFileOfTheLoadIsWrittenWhateverTerrainOrFolderIsCurrentAndOnlyWhenChanged) {
    writeSample();
    const std::string original = fileText();
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    model.tamReleaseTheater();
    EXPECT_EQ(fileText(), original) << "unchanged: not written";
    EXPECT_FALSE(plat::os::fileExists("Terrain/Fake/Targets.ini.BAK"));

    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    model.tamSetTargetHeading(targetHandleMake(1, 0), 1.0f);
    // From here the terrain's entry names Types.ini. The write must go to the path the model kept
    // when it loaded.
    terrain.entry.TargetFile = typeFile;  // another terrain is current now
    // Creates the folder that the test changes into.
    core.dir.write("Elsewhere/x.txt", "");
    dirPush();
    pathChangeDirectory("Elsewhere");
    // Loading the same theatre again keeps it and writes its changes first.
    ASSERT_EQ(model.tamLoadTheater("fake"), 1);
    // Back to the game folder before the checks, because the last one uses a path relative to it.
    dirPop();
    EXPECT_EQ(model.changed, 0);
    EXPECT_NE(fileText(), original);
    EXPECT_EQ(fileText("Terrain/Fake/Targets.ini.BAK"), original);
    EXPECT_FALSE(plat::os::fileExists("Elsewhere/Terrain/Fake/Targets.ini"));
}

// Runs without the fixture, because the small disk has to be the working folder before CoreBringup
// starts in the current folder.
TEST(TargetFileFullDisk, AFullFileSystemLeavesTheTargetFileByteForByte) {
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    // The padded file is at least 40 KiB and its backup the same. Of 96 KiB, less than 16 remain
    // for a new file of about 40.
    testkit::SmallTmpfs disk(96 * 1024);
    if (!disk.available()) GTEST_SKIP() << "no small file system to fill: " << disk.reason();
    testkit::ScopedWorkingDir cwd(disk.path());
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().inCurrentFolder()};
    testkit::FakeObj obj;
    moduleObjectManager() = &obj;
    // The file and its backup take most of the disk: the new file does not fit beside them.
    std::string targets = sampleFile("SelkieTargets.ini");
    // The padding goes in a section the model does not hold, so it is copied to the new file and
    // keeps that large too. The text's length at that moment is part of each key, which makes the
    // keys differ.
    targets += "\r\n[Padding]\r\n";
    while (targets.size() < 40 * 1024) targets += "Line" + std::to_string(targets.size()) + "=0123456789\r\n";
    plat::os::makeDir("Theatre");
    ASSERT_TRUE(plat::os::writeWholeFile("Theatre/Targets.ini", targets.data(), targets.size()));
    const std::string types = sampleFile("SelkieTargetTypes.ini");
    ASSERT_TRUE(plat::os::writeWholeFile("Theatre/Types.ini", types.data(), types.size()));
    testkit::FakeTerrain terrain{32000.0f, 32000.0f};
    char folder[] = "Theatre", targetFile[] = "Targets.ini", typeFile[] = "Types.ini";
    terrain.entry.folder = folder;
    terrain.entry.TargetFile = targetFile;
    terrain.entry.TargetTypeFile = typeFile;
    TargetAreaModel model;
    model.terrain = &terrain;
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    model.tamSetTargetHeading(targetHandleMake(0, 0), 1.0f);
    model.tamReleaseTheater();
    std::string kept;
    ASSERT_TRUE(plat::os::readWholeFile("Theatre/Targets.ini", kept));
    // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of 40 KiB.
    EXPECT_TRUE(kept == targets);
    EXPECT_TRUE(loggedIn(log, "No space left on device"));
    // obj is local to this test; the global pointer must not outlive it.
    moduleObjectManager() = nullptr;
}

}  // namespace
