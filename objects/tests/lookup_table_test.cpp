// One-dimensional look-up tables and the object data readers.
#include "objects/lookup_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/object_data_readers.h"
#include "support/ini_file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// Each load call writes Data.ini into a temporary directory and opens it anew. The directory is
// made the working directory before the file is opened, because IniFile is given only the bare
// name.
class ObjectDataTest : public ::testing::Test {
protected:
    // TearDown runs before the members are destroyed, so the table gives back its storage while
    // mem is still in place.
    void TearDown() override { lookupTableClear(&table); }
    // The next load call replaces the IniFile, so a reference returned earlier is valid only until
    // then.
    IniFile& load(const std::string& text) {
        dir.write("Data.ini", text);
        ini = std::make_unique<IniFile>("Data", 0, 0, kIniReadReserve);
        return *ini;
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
    std::unique_ptr<IniFile> ini;
    LookupTable1D table{};
};

TEST_F(ObjectDataTest, LookupsInterpolateHoldOrExtrapolate) {
    const float inf = std::numeric_limits<float>::infinity();
    load("[Drag]\r\nCdNumData=3\r\nCdStartX=0\r\nCdDeltaX=0.5\r\nCdData=1,2,4\r\n");
    ASSERT_EQ(readLookupTable1D(ini.get(), "Drag", "Cd", &table), 1);
    EXPECT_EQ(table.count, 3);
    struct Case {
        float x;
        float held;
        float extrapolated;
    };
    // The entries 1, 2, 4 stand at x = 0, 0.5 and 1. At 0.25, halfway between the first two, the
    // answer is 1.5. Beyond the ends the held answer is the nearest entry, and the extrapolated
    // one follows the last segment: at x = 2 the slope (4 - 2) / 0.5 = 4 gives 4 + 4 * 1 = 8, and
    // at -0.5 the first slope of 2 gives 1 - 1 = 0.
    const Case cases[] = {
        {0.25f, 1.5f, 1.5f}, {0.75f, 3.0f, 3.0f},  {1.0f, 4.0f, 4.0f}, {2.0f, 4.0f, 8.0f},
        {-0.5f, 1.0f, 0.0f}, {1e30f, 4.0f, 4e30f}, {-inf, 1.0f, -inf}, {inf, 4.0f, inf},
    };
    for (const Case& c : cases) {
        table.extrapolate = 0;
        EXPECT_FLOAT_EQ(tableLookup(&table, c.x), c.held) << c.x;
        table.extrapolate = 1;
        EXPECT_FLOAT_EQ(tableLookup(&table, c.x), c.extrapolated) << c.x << " extrapolated";
    }
    // extrapolate is still 1 from the last pass of the loop, so NaN gives the first entry even in
    // that mode.
    EXPECT_FLOAT_EQ(tableLookup(&table, std::nanf("")), 1.0f) << "NaN answers entry 0";
}

TEST_F(ObjectDataTest, SmallEmptyAndStepLessTables) {
    const float one[] = {7.0f};
    ASSERT_EQ(lookupTableSetData(&table, 1, 0.5f, 0.0f, one), 1);
    // With a single entry there is no segment to interpolate or extend, so the value is the same
    // at any distance.
    for (float x : {-100.0f, 0.0f, 100.0f}) EXPECT_EQ(tableLookup(&table, x), 7.0f);

    // A table read without DeltaX has step 0: it answers its first entry.
    load("[T]\r\nANumData=2\r\nAData=5,9\r\nBNumData=0\r\nBData=1\r\n");
    ASSERT_EQ(readLookupTable1D(ini.get(), "T", "A", &table), 1);
    for (float x : {-1.0f, 0.0f, 3.0f}) EXPECT_EQ(tableLookup(&table, x), 5.0f) << x;
    EXPECT_EQ(readLookupTable1D(ini.get(), "T", "B", &table), 0);
    EXPECT_EQ(table.count, 2) << "NumData 0 keeps what the table held";

    // The default is kept through the clear and the later set calls, which is why the last lookup
    // of this test still answers 1.
    table.defaultValue = 1.0f;
    lookupTableClear(&table);
    EXPECT_EQ(tableLookup(&table, 3.0f), 1.0f) << "a cleared table answers its default value";
    ASSERT_EQ(lookupTableSetData(&table, 3, 1.0f, 0.0f, nullptr), 1);
    // 1.5 lies between entries 1 and 2, so both take part in the answer and both must be zero.
    EXPECT_EQ(tableLookup(&table, 1.5f), 0.0f) << "values zero-filled";

    // A count beyond what a Data value can hold allocates no more than that.
    load("[T]\r\nCNumData=2000000000\r\nCDeltaX=1\r\nCData=3,4\r\n");
    ASSERT_EQ(readLookupTable1D(ini.get(), "T", "C", &table), 1);
    EXPECT_EQ(table.count, 2048);
    // Only 3 and 4 were given, so x = 1 with step 1 hits the second entry, 4.
    EXPECT_EQ(tableLookup(&table, 1.0f), 4.0f);
    EXPECT_TRUE(log.contains("...T: CNumData 2000000000 entries, only 2048 can be given: 2048 are kept!"));

    mem.failAllocations(true);
    // Four floats of 4 bytes make the 16 in the message. The table held 2048 entries before this
    // call; a failed allocation leaves it empty instead of keeping them.
    EXPECT_EQ(lookupTableSetData(&table, 4, 1.0f, 0.0f, nullptr), 0);
    mem.failAllocations(false);
    EXPECT_TRUE(log.contains("Unable to allocate memory for 1-D look-up table (size 16)!"));
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(tableLookup(&table, 0.0f), 1.0f);
}

TEST_F(ObjectDataTest, FloatListsAnglesAndKeywords) {
    load("[R]\r\nList=1,2\r\nFull=1, 2.5 ,x,4\r\nAngles=45,90\r\nThree=0,0,-90\r\nOne=45\r\n"
         "Axis=Y-AXIS\r\nBadAxis=W-Axis\r\nRare=very_rare\r\nEmpty=\r\n");
    // The 9s mark slots that were not written, which tells a missing value set to 0 from an
    // untouched one.
    float out[4] = {9, 9, 9, 9};
    // Two of three values are present: the result is 0, yet the values found are stored and the
    // missing one becomes 0.
    EXPECT_EQ(iniReadFloatList(ini.get(), "R", "List", 3, out), 0);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 9.0f) << "only n outputs are written";
    // Text that is not a number still fills its place, so four items count as a complete list.
    EXPECT_EQ(iniReadFloatList(ini.get(), "R", "Full", 4, out), 1);
    EXPECT_EQ(out[1], 2.5f);
    EXPECT_EQ(out[2], 0.0f) << "text that is not a number reads as 0";

    const float pi = static_cast<float>(M_PI);
    const struct {
        // Degrees become radians. Two values leave z at 0, but a single value is not taken as x:
        // the whole vector is zero.
        const char* key;
        Vec3 expected;
    } angles[] = {{"Angles", {pi / 4, pi / 2, 0}}, {"Three", {0, 0, -pi / 2}}, {"One", {0, 0, 0}}};
    for (const auto& a : angles) {
        const Vec3 v = iniReadAngles(ini.get(), "R", a.key);
        EXPECT_NEAR(v.x, a.expected.x, 1e-6f) << a.key;
        EXPECT_NEAR(v.y, a.expected.y, 1e-6f) << a.key;
        EXPECT_NEAR(v.z, a.expected.z, 1e-6f) << a.key;
    }
    EXPECT_EQ(readAxis(ini.get(), "R", "Axis"), kAxisY);
    // An unknown axis name falls back to X.
    EXPECT_EQ(readAxis(ini.get(), "R", "BadAxis"), kAxisX);
    EXPECT_EQ(readAvailability(ini.get(), "R", "Rare"), kVeryRare);
    EXPECT_EQ(readAvailability(ini.get(), "R", "Empty"), kNotAvailable);
    EXPECT_EQ(readAvailability(ini.get(), "R", "Missing"), kNotAvailable);
}

}  // namespace
