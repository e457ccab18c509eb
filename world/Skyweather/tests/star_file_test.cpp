// The star file: its bytes field by field, counts that lie, short files, the spectral classes, and
// mutated environment and star files read without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/paths.h"
#include "testing/module_doubles.h"
#include "world/Skyweather/star_file.h"
#include "world/Skyweather/tests/sky_fixture.h"
#include "world/terrainfiles/byte_stream.h"

namespace skytest {
namespace {

std::vector<uint8_t> starBytes(const std::vector<StarFileRecord>& stars, int32_t count) {
    VectorWriter out;
    EXPECT_TRUE(starFileEncode(stars.data(), static_cast<int32_t>(stars.size()), out));
    std::memcpy(out.bytes.data(), &count, 4);  // the count as the file claims it (little-endian host)
    return out.bytes;
}

const std::vector<StarFileRecord> kThree = {
    {90.0f, 0.0f, 1.5f, {'A', '0', 'V', 0}},
    {0.0f, 90.0f, -1.0f, {'M', '2', 0, 0}},
    {45.0f, 30.0f, 4.0f, {'x', 0, 0, 0}},
};

TEST(StarFileTest, RecordsAreSixteenLittleEndianBytesAfterTheCount) {
    testkit::CountingMem mem;
    const std::vector<uint8_t> bytes = starBytes(kThree, 3);
    ASSERT_EQ(bytes.size(), 4u + 3 * 16u);
    const uint8_t head[] = {3, 0, 0,    0,    0x00, 0x00, 0xB4, 0x42, 0,   0,
                            0, 0, 0x00, 0x00, 0xC0, 0x3F, 'A',  '0',  'V', 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + sizeof head),
              std::vector<uint8_t>(head, head + sizeof head));

    StarList list;
    SpanReader in(bytes.data(), static_cast<int64_t>(bytes.size()));
    ASSERT_EQ(list.decode(in), 3);
    const Star* s = list.stars();
    EXPECT_EQ(s[0].longitude, 90.0f);
    EXPECT_EQ(s[0].magnitude, 1.5f);
    EXPECT_EQ(s[0].colorClass, 2) << "A";
    EXPECT_EQ(s[1].colorClass, 6) << "M";
    EXPECT_EQ(s[2].colorClass, 0) << "no class letter counts as O";
    // Sky vectors (cos a cos b, sin b, -cos b sin a).
    EXPECT_NEAR(s[0].skyVector[0], 0.0f, 1e-6);
    EXPECT_NEAR(s[0].skyVector[2], -1.0f, 1e-6);
    EXPECT_NEAR(s[1].skyVector[1], 1.0f, 1e-6);
    EXPECT_NEAR(s[2].skyVector[0], std::cos(0.7853982f) * std::cos(0.5235988f), 1e-6);
}

TEST(StarFileTest, ClassesAreMatchedCaseSensitivelyByTheirFirstLetter) {
    const char letters[] = "OBAFGKMobafgkm Z";
    for (int i = 0; letters[i]; ++i) {
        const int expected = i < 7 ? i : 0;
        EXPECT_EQ(starClassIndex(letters[i]), expected) << letters[i];
    }
}

TEST(StarFileTest, CountsAreBoundedByTheBytesThatFollow) {
    testkit::CountingMem mem;
    struct Case {
        int32_t claimed;
        size_t cut;  // bytes dropped from the end
        int32_t read;
    } cases[] = {
        {3, 0, 3}, {-1, 0, 0}, {0, 0, 0},  {1000000000, 0, 3}, {INT32_MAX, 0, 3}, {INT32_MIN, 0, 0},
        {3, 1, 2}, {3, 16, 2}, {3, 17, 1}, {2, 0, 2},          {3, 48, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = starBytes(kThree, c.claimed);
        bytes.resize(bytes.size() - c.cut);
        StarList list;
        SpanReader in(bytes.data(), static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(list.decode(in), c.read) << c.claimed << " cut " << c.cut;
        EXPECT_EQ(list.count(), c.read);
    }
    // Fewer than four bytes: no count at all.
    const uint8_t two[] = {5, 0};
    StarList list;
    SpanReader in(two, 2);
    EXPECT_EQ(list.decode(in), 0);
    list.clear();
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

using StarLoadTest = SkyweatherTest;

TEST_F(StarLoadTest, TheEnvironmentFileLoadsItsStarsFromTheWorkingFolder) {
    std::vector<uint8_t> bytes = starBytes(kThree, 99);
    core.dir.write("Sky/Stars.dat", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(load("[Stars]\nStarDataFile=Sky\\Stars.dat\n"), 1);
    EXPECT_EQ(env.starList().count(), 3);
    EXPECT_TRUE(core.log.contains("Skyweather: star file counts 99 stars but holds 3"));
    // A reload replaces them; an unload frees them.
    ASSERT_EQ(load("[Stars]\n"), 1);
    EXPECT_EQ(env.starList().count(), 0);
}

TEST_F(StarLoadTest, TheStarsAndTexturesComeFromTheFolderOfTheFirstLoad) {
    std::vector<uint8_t> bytes = starBytes(kThree, 3);
    core.dir.write("Stars.dat", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(load("[Stars]\nStarDataFile=Stars.dat\n"), 1);
    const std::string folder = env.textureFolder();
    // A later load from another working folder still finds them in the first one, and leaves the
    // working folder as it found it.
    core.dir.write("Other/Sky.ini", "[Stars]\nStarDataFile=Stars.dat\n");
    testkit::ScopedWorkingDir other(core.dir.file("Other"));
    ASSERT_EQ(ienv.envLoadEnvironmentData("Sky.ini"), 1);
    EXPECT_EQ(env.starList().count(), 3);
    EXPECT_EQ(env.textureFolder(), folder);
    char now[260];
    pathGetCurrentDirectory(now, sizeof now);
    EXPECT_NE(std::string(now), folder);
    EXPECT_EQ(std::string(now).substr(std::string(now).size() - 5), "Other");
}

// Mutated copies of an environment file and a star file: every load returns, reads only what is
// there and gives back what it took (the sanitizer build checks the reads).
TEST_F(StarLoadTest, MutatedFilesAreReadWithoutHarm) {
    const std::string base = kFullEnvironmentFile + std::string("[Stars]\nStarDataFile=Stars.dat\n");
    const std::vector<uint8_t> stars = starBytes(kThree, 3);
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 150; ++round) {
        std::string text = base;
        std::string starText(stars.begin(), stars.end());
        for (int m = 0; m < 8; ++m) {
            const size_t at = next() % text.size();
            switch (next() % 4) {
            case 0: text[at] = static_cast<char>(next()); break;
            case 1: text.erase(at, next() % 40); break;
            case 2: text.insert(at, next() % 2 ? "%s%n%999999d" : "=-1e39,nan,\n[", next() % 12); break;
            default: text.insert(at, std::to_string(static_cast<int32_t>(next() * 7919u)));
            }
            if (starText.empty()) continue;
            const size_t s = next() % starText.size();
            if (next() % 3 == 0)
                starText.resize(s);
            else
                starText[s] = static_cast<char>(next());
        }
        core.dir.write("Stars.dat", starText);
        ASSERT_EQ(load(text), 1) << round;
        ienv.envUpdate(0.1f);
        EXPECT_LE(env.starList().count(), static_cast<int32_t>(starText.size() / 16)) << round;
    }
    ienv.envUnloadEnvironmentData();
    EXPECT_EQ(gfx.liveTextures(), 0);
}

}  // namespace
}  // namespace skytest
