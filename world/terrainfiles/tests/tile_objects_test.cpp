// Tile-object files: round trips with and without the extra block, the byte layout of a block,
// placement chances at low density, malformed files refused with the good blocks kept, and a pass
// of mutated files.
#include "world/terrainfiles/tile_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/module_globals.h"
#include "testing/module_doubles.h"
#include "world/terrainfiles/byte_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills an object with a triangle (or a quad of two) and distinct values everywhere.
void makeObject(TileObject* o, int chance, int quads, int flag, float anchor) {
    // Clearing first leaves extra null when flag is 0, which is what a decoded object without the
    // block has. The caller owns the modAlloc blocks made below and must release them, or the
    // live-block check in TearDown fails.
    std::memset(o, 0, sizeof *o);
    o->chance = chance;
    o->vertexCount = static_cast<int16_t>(quads ? 4 : 3);
    o->indexCount = static_cast<int16_t>(quads ? 6 : 3);
    o->triangleCount = static_cast<int16_t>(quads ? 2 : 1);
    o->vertices = static_cast<TileObjectVertex*>(modAlloc(sizeof(TileObjectVertex) * o->vertexCount));
    for (int i = 0; i < o->vertexCount; ++i)
        o->vertices[i] = TileObjectVertex{anchor + i, 2.0f * i, 3.5f, 0, 0, 1, 0.25f * i, 1.0f - 0.25f * i};
    o->indices = static_cast<uint16_t*>(modAlloc(sizeof(uint16_t) * o->indexCount));
    // A quad uses all six entries as triangles 0-1-2 and 2-3-0. A lone triangle takes the first
    // three, so its indices stay below its vertex count of 3.
    const uint16_t order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < o->indexCount; ++i) o->indices[i] = order[i];
    o->extraFlag = static_cast<int16_t>(flag);
    if (flag) {
        o->extra = static_cast<uint8_t*>(modAlloc(kTileObjectExtraSize));
        // The product is cut to a byte, so the values wrap: extra[1] is 7 and extra[37] is 259 -
        // 256 = 3.
        for (int i = 0; i < kTileObjectExtraSize; ++i) o->extra[i] = static_cast<uint8_t>(i * 7);
    }
    // With the top bit set, these values pass through the file as negative int32 numbers and must
    // come back with the same bits.
    for (int i = 0; i < 5; ++i) o->kept[i] = 0xA0000000u + static_cast<uint32_t>(i);
    o->anchorX = anchor;
    o->anchorY = anchor * 2;
    o->tail[0] = -2;
    o->tail[1] = 31000;
}

// Compares by content, not by pointer. The counts are ASSERTs because the memcmp sizes come from
// a: with unequal counts the comparison could run past b's buffers. A failed ASSERT leaves just
// this helper; the calling test goes on.
void expectSame(const TileObject& a, const TileObject& b) {
    EXPECT_EQ(a.chance, b.chance);
    ASSERT_EQ(a.vertexCount, b.vertexCount);
    ASSERT_EQ(a.indexCount, b.indexCount);
    EXPECT_EQ(a.triangleCount, b.triangleCount);
    EXPECT_EQ(std::memcmp(a.vertices, b.vertices, sizeof(TileObjectVertex) * a.vertexCount), 0);
    EXPECT_EQ(std::memcmp(a.indices, b.indices, sizeof(uint16_t) * a.indexCount), 0);
    EXPECT_EQ(a.extraFlag, b.extraFlag);
    // Both objects must have the extra block or both lack it, otherwise the memcmp below could be
    // handed a null pointer.
    ASSERT_EQ(a.extra == nullptr, b.extra == nullptr);
    if (a.extra) {
        EXPECT_EQ(std::memcmp(a.extra, b.extra, kTileObjectExtraSize), 0);
    }
    EXPECT_EQ(std::memcmp(a.kept, b.kept, sizeof a.kept), 0);
    EXPECT_EQ(a.anchorX, b.anchorX);
    EXPECT_EQ(a.anchorY, b.anchorY);
    EXPECT_EQ(a.tail[0], b.tail[0]);
    EXPECT_EQ(a.tail[1], b.tail[1]);
}

// Decodes into the two member arrays under a counting allocator and a recorded log. Members are
// built in order and destroyed in reverse, so mem is in place before the arrays and outlives them.
class TileObjectsTest : public ::testing::Test {
protected:
    // Two solid objects (flag 0 and flag 1) and one alpha object, encoded.
    Bytes sampleFile() {
        // These locals hide the fixture's members of the same names, so building the file leaves
        // the decode targets alone.
        TileObjectArray solid, alpha;
        solid.blockArrayAlloc(2);
        alpha.blockArrayAlloc(1);
        makeObject(solid.record(0), 100, 1, 0, 10.0f);
        makeObject(solid.record(1), 40, 0, 1, 20.0f);
        makeObject(alpha.record(0), 7, 1, 0, 30.0f);
        VectorWriter out;
        EXPECT_TRUE(encodeTileObjects(solid, alpha, out));
        freeTileObjects(&solid);
        freeTileObjects(&alpha);
        return out.bytes;
    }
    // The default density 2 is above the halving limit of 1, so chances come back as stored. A
    // test may call this repeatedly without cleaning up, because decodeTileObjects empties both
    // arrays first.
    int32_t decode(const Bytes& file, int32_t density = 2) {
        SpanReader in(file.data(), static_cast<int64_t>(file.size()));
        return decodeTileObjects(in, density, "Forest.TOD", &solid, &alpha);
    }
    void TearDown() override {
        freeTileObjects(&solid);
        freeTileObjects(&alpha);
        // Checked after both arrays are freed, so a block still counted here was lost along the
        // way.
        EXPECT_EQ(mem.liveBlocks(), 0u);
    }
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    TileObjectArray solid, alpha;
};

TEST_F(TileObjectsTest, BlocksRoundTripWithAndWithoutTheExtraBlock) {
    const Bytes file = sampleFile();
    ASSERT_EQ(decode(file), 3);
    ASSERT_EQ(solid.count(), 2);
    ASSERT_EQ(alpha.count(), 1);
    TileObject expected[3];
    makeObject(&expected[0], 100, 1, 0, 10.0f);
    makeObject(&expected[1], 40, 0, 1, 20.0f);
    makeObject(&expected[2], 7, 1, 0, 30.0f);
    expectSame(*solid.record(0), expected[0]);
    expectSame(*solid.record(1), expected[1]);
    expectSame(*alpha.record(0), expected[2]);
    // These objects sit in a plain array that freeTileObjects cannot take, so their buffers are
    // released one by one.
    for (TileObject& o : expected) {
        modFree(o.vertices);
        modFree(o.indices);
        modFree(o.extra);
    }
    VectorWriter again;
    ASSERT_TRUE(encodeTileObjects(solid, alpha, again));
    EXPECT_EQ(again.bytes, file);
    EXPECT_TRUE(log.lines.empty());

    // Layout: counts, then the first block's four counts, its 4 x 32 vertex bytes, 6 indices, the
    // flag 0, five values, the anchor and the two tail values: 8 + 16 + 128 + 12 + 4 + 20 + 8 + 8.
    int32_t v;
    std::memcpy(&v, file.data(), 4);
    EXPECT_EQ(v, 2);
    // Steps over the 8 bytes of counts and the first block's 4-byte chance.
    std::memcpy(&v, file.data() + 8 + 4, 4);
    EXPECT_EQ(v, 4);  // vertex count of the first block
    const size_t secondBlock = 8 + 16 + 128 + 12 + 4 + 20 + 8 + 8;
    std::memcpy(&v, file.data() + secondBlock, 4);
    EXPECT_EQ(v, 40);
    // In the second block the flag 1 is followed by a skipped int32 and the 288 bytes.
    const size_t flagAt = secondBlock + 16 + 96 + 6;
    std::memcpy(&v, file.data() + flagAt, 4);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(file[flagAt + 8 + 1], 7);  // extra[1]
    // The second block is 16 + 96 + 6 + 4 + 4 + 288 + 20 + 8 + 8 = 450 bytes; with the counts and
    // two quads of 196 the file has 850.
    EXPECT_EQ(file.size(), 8u + 196u + 450u + 196u);
}

TEST_F(TileObjectsTest, LowDensityHalvesEveryChanceAsItIsRead) {
    const Bytes file = sampleFile();
    ASSERT_EQ(decode(file, 1), 3);
    EXPECT_EQ(solid.record(0)->chance, 50);
    EXPECT_EQ(solid.record(1)->chance, 20);
    EXPECT_EQ(alpha.record(0)->chance, 3);  // integer division
    // Density 0 halves too. The result is 50 and not 25 because each decode starts again from the
    // stored 100.
    ASSERT_EQ(decode(file, 0), 3);
    EXPECT_EQ(solid.record(0)->chance, 50);
    ASSERT_EQ(decode(file, 2), 3);
    EXPECT_EQ(solid.record(0)->chance, 100);
}

TEST_F(TileObjectsTest, MalformedFilesKeepTheBlocksReadBeforeTheFault) {
    const Bytes good = sampleFile();
    const size_t secondBlock = 8 + 16 + 128 + 12 + 4 + 20 + 8 + 8;
    // Each call changes four bytes in a fresh copy, so one case cannot affect another.
    auto patch = [&good](size_t at, int32_t value) {
        Bytes b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    Bytes badIndex = good;
    badIndex[secondBlock + 16 + 96 + 2] = 3;  // the second block's second index names vertex 3 of 3
    struct Case {
        const char* what;
        Bytes file;
        int solid, alpha;
    };
    // Within a block, +4 is the vertex count, +8 the index count and +12 the triangle count. A bad
    // header count leaves both arrays empty, since no block is read. A fault in the second solid
    // block keeps the first and leaves the alpha list unread.
    const Case cases[] = {
        {"negative solid count", patch(0, -1), 0, 0},
        {"negative alpha count", patch(4, -5), 0, 0},
        {"vertex count beyond 16 bits", patch(secondBlock + 4, 40000), 1, 0},
        {"index count beyond 16 bits", patch(secondBlock + 8, 70000), 1, 0},
        {"negative vertex count", patch(secondBlock + 4, -3), 1, 0},
        {"more triangles than indices", patch(secondBlock + 12, 2), 1, 0},
        {"an index beyond the vertices", badIndex, 1, 0},
        {"cut in the second block", Bytes(good.begin(), good.begin() + secondBlock + 60), 1, 0},
        {"cut in the alpha block", Bytes(good.begin(), good.end() - 10), 2, 0},
        // The alpha block is then read as a third solid one; the fourth finds no bytes.
        {"a count far beyond the file", patch(0, 1 << 30), 3, 0},
        {"header only", Bytes(good.begin(), good.begin() + 6), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        EXPECT_EQ(decode(c.file), c.solid + c.alpha);
        EXPECT_EQ(solid.count(), c.solid);
        EXPECT_EQ(alpha.count(), c.alpha);
        EXPECT_TRUE(log.contains("Error while reading tile objects of Forest.TOD!"));
        // Each sample block has vertices, so a null pointer would mean that a failed, cleared
        // record is still counted.
        for (int i = 0; i < solid.count(); ++i) EXPECT_NE(solid.record(i)->vertices, nullptr);
    }
}

TEST_F(TileObjectsTest, MutatedFilesNeverReadOutsideTheirBuffers) {
    const Bytes good = sampleFile();
    // The fixed seed makes every run produce the same files, so a failing round can be repeated.
    uint32_t seed = 777;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        Bytes file = good;
        // Makes one to six edits. The empty check also keeps the modulo by file.size() from
        // dividing by zero after a cut to nothing.
        for (int e = 0, n = 1 + static_cast<int>(next() % 6); e < n && !file.empty(); ++e) {
            const uint32_t r = next();
            if (r % 4 == 0)
                file.resize((r >> 8) % (file.size() + 1));
            else
                file[(r >> 8) % file.size()] = static_cast<uint8_t>(next() >> 24);
        }
        // The count returned is ignored, as a mutated file may yield any number of blocks; what
        // matters is that the kept ones obey the limits below.
        decode(file);
        for (TileObjectArray* list : {&solid, &alpha})
            for (int i = 0; i < list->count(); ++i) {
                const TileObject& o = *list->record(i);
                ASSERT_LE(o.triangleCount * 3, o.indexCount);
                for (int k = 0; k < o.indexCount; ++k) ASSERT_LT(o.indices[k], o.vertexCount);
            }
    }
}

}  // namespace
