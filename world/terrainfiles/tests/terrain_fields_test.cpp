// Height and tile field files: byte fixtures, round trips, refused headers and short files, reads
// and writes through the file manager, and a pass of mutated files.
#include "world/terrainfiles/terrain_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "world/terrainfiles/byte_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 3 x 2 height field, spacing 10 m: samples 1 2 3 / 4 5 65535.
const Bytes kHeightFile = {
    0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // width 3, length 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x40,  // 10.0
    0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0xFF, 0xFF,
};

// A 2 x 1 tile field of 40 m tiles: texture 7 turned once with noise, and texture 1 with a height
// map, its four reserved bytes set.
const Bytes kTileFile = {
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x44, 0x40, 0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF,
};

// Performs no checks, so the tests can build headers that the decoders must refuse. The result is
// 16 bytes long.
Bytes header(int32_t width, int32_t length, double size) {
    VectorWriter w;
    w.writeInt32(width);
    w.writeInt32(length);
    w.writeFloat64(size);
    return w.bytes;
}

// GoogleTest builds a new fixture object for each test, so block counts and log lines do not carry
// over from one test to the next.
class TerrainFieldsTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
};

// Decoding and encoding are checked against fixed bytes as well as each other, so an error made
// the same way in both directions would still show.
TEST_F(TerrainFieldsTest, FixturesDecodeFieldByFieldAndEncodeToTheSameBytes) {
    HeightField heights;
    SpanReader h(kHeightFile.data(), static_cast<int64_t>(kHeightFile.size()));
    ASSERT_EQ(decodeHeightField(h, &heights), 1);
    EXPECT_EQ(heights.width, 3);
    EXPECT_EQ(heights.length, 2);
    EXPECT_EQ(heights.spacing, 10.0);
    EXPECT_DOUBLE_EQ(heights.inverseSpacing, 0.1);
    EXPECT_EQ(heights.count, 6);
    // The last sample, 65535, would come out wrong if samples were treated as signed.
    const uint16_t samples[6] = {1, 2, 3, 4, 5, 65535};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(heights.samples[i], samples[i]) << i;
    VectorWriter hw;
    ASSERT_TRUE(encodeHeightField(heights, hw));
    EXPECT_EQ(hw.bytes, kHeightFile);

    TileField tiles;
    SpanReader t(kTileFile.data(), static_cast<int64_t>(kTileFile.size()));
    ASSERT_EQ(decodeTileField(t, &tiles), 1);
    EXPECT_EQ(tiles.width, 2);
    EXPECT_EQ(tiles.length, 1);
    EXPECT_EQ(tiles.tileSize, 40.0);
    EXPECT_EQ(tiles.tiles[0].texture, 7);
    EXPECT_EQ(tiles.tiles[0].orientation, 1);
    EXPECT_EQ(tiles.tiles[0].reliefKind, 1);
    // File bytes 34 12: swapped byte order would give 0x3412.
    EXPECT_EQ(tiles.tiles[0].neighbourFlags, 0x1234);
    EXPECT_EQ(tiles.tiles[1].orientation, 3);
    EXPECT_EQ(tiles.tiles[1].reliefKind, 2);
    EXPECT_EQ(tiles.tiles[1].reserved[0], 0xDE);
    EXPECT_EQ(tiles.tiles[1].reserved[3], 0xEF);
    VectorWriter tw;
    ASSERT_TRUE(encodeTileField(tiles, tw));
    EXPECT_EQ(tw.bytes, kTileFile);  // the reserved bytes go back unchanged

    // The fields have no destructor that frees their block, so both must be released before the
    // live block count can be zero.
    freeHeightField(&heights);
    freeTileField(&tiles);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(TerrainFieldsTest, BadHeadersAndShortFilesAreRefusedBeforeAnythingIsAllocated) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        int32_t width, length;
        double size;
        // Applied only to rows with small positive sides; see the computation of data below.
        int64_t dataBytesMissing;  // data bytes cut from the end
    };
    // The first nine rows each break one header rule. The last two have legal headers and fail on
    // length: 3 x 2 heights need 12 bytes and get 11, 3 x 2 tiles need 72 and get 71, and the
    // 32767 x 32767 field gets 24.
    const Case cases[] = {
        {"width 0", 0, 2, 10.0, 0},
        {"negative width", -3, 2, 10.0, 0},
        {"width above 32767", 32768, 1, 10.0, 0},
        {"length 0", 3, 0, 10.0, 0},
        {"length above 32767", 1, 40000, 10.0, 0},
        {"size 0", 3, 2, 0.0, 0},
        {"negative size", 3, 2, -10.0, 0},
        {"size NaN", 3, 2, nan, 0},
        {"size infinite", 3, 2, inf, 0},
        {"one byte short", 3, 2, 10.0, 1},
        {"a huge field in a small file", 32767, 32767, 10.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row runs against both decoders, first heights with 2-byte records, then tiles with
        // 12-byte records.
        for (int kind = 0; kind < 2; ++kind) {
            const int64_t record = kind == 0 ? 2 : kTileRecordSize;
            Bytes file = header(c.width, c.length, c.size);
            // Small valid sides get exactly the data they ask for, less the cut, so a bad size is
            // the only thing wrong in those rows. Other rows get a fixed 24 bytes, which avoids
            // building gigabytes for the huge field.
            const int64_t data = c.width > 0 && c.length > 0 && c.width < 100 && c.length < 100
                                     ? static_cast<int64_t>(c.width) * c.length * record - c.dataBytesMissing
                                     : 24;
            file.resize(file.size() + static_cast<size_t>(data), 0x11);
            SpanReader in(file.data(), static_cast<int64_t>(file.size()));
            // Without this, a message left by an earlier row could satisfy the check for this one.
            log.lines.clear();
            if (kind == 0) {
                HeightField f;
                EXPECT_EQ(decodeHeightField(in, &f), 0);
                EXPECT_EQ(f.samples, nullptr);
                EXPECT_TRUE(log.contains("Error while reading height field!"));
            } else {
                TileField f;
                EXPECT_EQ(decodeTileField(in, &f), 0);
                EXPECT_EQ(f.tiles, nullptr);
                EXPECT_TRUE(log.contains("Error while reading tile field!"));
            }
            EXPECT_EQ(mem.liveBlocks(), 0u);
        }
    }
    // A header cut short, and no memory for the data.
    SpanReader shortHeader(kHeightFile.data(), 12);
    // Twelve bytes hold both sides but only half of the float64, so the header read fails on its
    // last value.
    HeightField f;
    EXPECT_EQ(decodeHeightField(shortHeader, &f), 0);
    // From here allocations fail. The two files below are valid, so their decoders get past the
    // header check and reach the out-of-memory branch, whose message carries the sides.
    mem.failAllocations(true);
    SpanReader h(kHeightFile.data(), static_cast<int64_t>(kHeightFile.size()));
    EXPECT_EQ(decodeHeightField(h, &f), 0);
    EXPECT_TRUE(log.contains("Unable to allocate memory for height field (size 3 x 2!)"));
    TileField t;
    SpanReader tin(kTileFile.data(), static_cast<int64_t>(kTileFile.size()));
    EXPECT_EQ(decodeTileField(tin, &t), 0);
    EXPECT_TRUE(log.contains("Unable to allocate memory for tile field!  w = 2, h = 1"));
}

// Covers what the in-memory tests cannot: replacing the extension, opening and creating by name,
// and closing through the reader and writer destructors.
TEST_F(TerrainFieldsTest, FieldsAreReadAndWrittenThroughTheFileManager) {
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    const testkit::TempDir& dir = core.dir;
    dir.write("Isle.HFD", std::string(kHeightFile.begin(), kHeightFile.end()));

    HeightField heights;
    TileField tiles;
    // Only the HFD file exists, so this fails and leaves tiles empty, which the write further down
    // relies on.
    EXPECT_EQ(readTileField("Isle.ini", &tiles), 0);  // the extension is replaced by TFD
    EXPECT_TRUE(log.contains("Unable to open file Isle.TFD!"));
    ASSERT_EQ(readHeightField("Isle.ini", &heights), 1);
    EXPECT_EQ(heights.samples[5], 65535);

    // A terrain with a height field and no tile field writes the HFD file only.
    EXPECT_EQ(writeTerrainFields("Copy", heights, tiles), 1);
    EXPECT_TRUE(dir.exists("Copy.HFD"));
    EXPECT_FALSE(dir.exists("Copy.TFD"));
    // The comparison covers the whole file, so missing, extra or changed bytes would all fail it.
    EXPECT_EQ(dir.read("Copy.HFD"), std::string(kHeightFile.begin(), kHeightFile.end()));
    // The folder does not exist, so the height file cannot be created; the empty tile field is
    // skipped, which makes the count 0.
    EXPECT_EQ(writeTerrainFields("No\\Such\\Folder\\Copy", heights, tiles), 0);
    EXPECT_TRUE(log.contains("Unable to create file No\\Such\\Folder\\Copy.HFD!"));

    freeHeightField(&heights);
}

// Deterministic mutations of a valid file: byte changes, cuts and grown headers. The readers either
// refuse or give a field whose every sample lies inside its block (AddressSanitizer watches).
TEST_F(TerrainFieldsTest, MutatedFilesNeverReadOutsideTheirBuffers) {
    // The fixed seed and wrapping unsigned arithmetic give the same sequence on each run, so a
    // failing round can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const Bytes* original : {&kHeightFile, &kTileFile}) {
        for (int round = 0; round < 4000; ++round) {
            Bytes file = *original;
            // One to four edits per round, each applied to the result of the one before.
            const int edits = 1 + static_cast<int>(next() % 4);
            for (int e = 0; e < edits; ++e) {
                // The remainder by 3 picks the kind of edit, and the bits from 8 upwards pick the
                // position or new length.
                const uint32_t r = next();
                switch (r % 3) {
                case 0: file[(r >> 8) % file.size()] = static_cast<uint8_t>(next()); break;
                // The + 1 makes both the full length and an empty file possible outcomes.
                case 1: file.resize((r >> 8) % (file.size() + 1)); break;
                // Flips the top bit of a header byte: on byte 3 a width of 3 turns negative, on
                // byte 15 the size changes sign. The second remainder keeps the index inside a
                // file already cut below 16 bytes.
                default: file[(r >> 8) % 16 % std::max<size_t>(file.size(), 1)] ^= 0x80; break;
                }
                // A further edit of an empty file would take a remainder by zero.
                if (file.empty()) break;
            }
            SpanReader in(file.data(), static_cast<int64_t>(file.size()));
            if (original == &kHeightFile) {
                HeightField f;
                if (decodeHeightField(in, &f)) {
                    // Both sides are promoted to int, and even 32767 x 32767 = 1073676289 fits.
                    ASSERT_EQ(f.count, f.width * f.length);
                    uint32_t sum = 0;
                    // Reading each sample makes a block shorter than count visible to
                    // AddressSanitizer.
                    for (int i = 0; i < f.count; ++i) sum += f.samples[i];
                    (void)sum;
                }
                // Also runs after a refused file, when the field is already empty.
                freeHeightField(&f);
            } else {
                TileField f;
                if (decodeTileField(in, &f)) {
                    ASSERT_GT(f.tileSize, 0.0);
                    for (int i = 0; i < f.width * f.length; ++i) (void)f.tiles[i].texture;
                }
                freeTileField(&f);
            }
        }
    }
    // Checked once after all 8000 rounds, so a block lost on either the accepting or the refusing
    // path shows up here.
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
