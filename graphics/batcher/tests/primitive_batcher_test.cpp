/*
 * Checks the batcher through the calls it makes on a recording rasterizer. The fixture puts a
 * rasterizer, a texture list and the scene flag into the global module state, and the tests then
 * feed vertices or draw single shapes and compare the recorded calls as strings. Most of them call
 * setup() first, which allocates the buffers and clears the record. Covered are the built-in
 * materials, batch kinds, splitting, dropped batches, image drawing, missing buffers and the
 * conversion to pixels.
 */
#include "graphics/batcher/primitive_batcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/devices/device_list.h"
#include "graphics/devices/texture_list.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "support/interfaces/gfx.h"
#include "testing/module_doubles.h"
#include "testing/recording_rasterizer.h"

namespace {

// The batcher in a scene on the recording rasterizer, with a texture list that holds texture 0
// (no alpha) and texture 1 (with alpha).
class BatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The module state is global to the test program, so it is reset here and again in
        // TearDown to keep one test from affecting the next.
        gfxModuleState() = GfxModuleState();
        gfxModuleState().rasterizer = &raster;
        gfxModuleState().inScene = 1;
        gfxModuleState().textures = &textures;
        textures.texListInit(4);
        // The asserts pin the texture numbers, because the tests refer to the textures as plain 0
        // and 1.
        ASSERT_EQ(textures.texListCreate(8, 24, 1), 0);
        ASSERT_EQ(textures.texListCreateNamed("alpha", 8, 8, 32, 1), 1);
    }
    void TearDown() override {
        // Buffers and textures are released while the module state still points to the fixture's
        // objects; the reset comes last.
        batcher.batchShutdown();
        textures.texListReleaseAll();
        gfxModuleState() = GfxModuleState();
    }
    // The default room of 64 vertices and 96 indices is large enough that tests using it see no
    // flush before batchEnd.
    void setup(int vertices = 64, int indices = 96) {
        ASSERT_EQ(batcher.batchSetup(vertices, indices), 1);
        raster.clear();
    }
    // "format primitives vertices indices" of the draws.
    std::vector<std::string> draws() const {
        std::vector<std::string> out;
        // T marks a screen-space draw and W a world-space one. The T draws are listed first
        // whatever the order of the calls, so the result shows order only within one type.
        for (const auto* c : raster.callsOf("rastDrawMeshTransformed")) out.push_back("T " + c->args);
        for (const auto* c : raster.callsOf("rastDrawMesh")) out.push_back("W " + c->args);
        return out;
    }
    // Returns the address that was passed, not a snapshot: the fields show the present state of
    // the built-in record, which a later draw may have changed.
    const MaterialDefinition* lastMaterial() const {
        auto calls = raster.callsOf("rastSetMaterial");
        return calls.empty() ? nullptr : static_cast<const MaterialDefinition*>(calls.back()->pointers[0]);
    }
    static PrimitiveVertex vertex(float x, float y) { return {{x, 0.0f, y}, {1, 1, 1, 1}, 0, 0}; }

    // Members are destroyed in reverse order, so the batcher goes first, while the allocator
    // double, the log and the texture list it may use still exist. textures takes devices, which
    // must therefore precede it.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::RecordingRasterizer raster;
    DeviceList devices;
    TextureList textures{devices};
    PrimitiveBatcher batcher;
};

TEST_F(BatcherTest, BuiltinMaterials) {
    struct Case {
        PrimitiveBatcher::Builtin which;
        int blendOp, stages, alphaOp;
        bool textured;
    };
    // Each row gives the expected blend, stage count and alpha operation of one built-in. The
    // constructor fills them in, so no setup() is needed here.
    const Case cases[] = {
        {PrimitiveBatcher::kPlain, kBlendOne, 0, kStageNoOp, false},
        {PrimitiveBatcher::kPlainBlended, kBlendSrcAlpha, 0, kStageTextureModulateCurrent, false},
        {PrimitiveBatcher::kTextured, kBlendOne, 1, kStageNoOp, true},
        {PrimitiveBatcher::kTexturedBlended, kBlendSrcAlpha, 1, kStageTextureModulateCurrent, true},
        {PrimitiveBatcher::kTexturedVertexAlpha, kBlendSrcAlpha, 1, kStageDiffuse, true},
    };
    for (const Case& c : cases) {
        const MaterialDefinition* m = batcher.builtin(c.which);
        EXPECT_EQ(m->blendOp, c.blendOp) << c.which;
        EXPECT_EQ(m->stageCount, c.stages) << c.which;
        EXPECT_EQ(m->stages[0].colorOp, kStageTextureModulateCurrent) << c.which;
        EXPECT_EQ(m->stages[0].alphaOp, c.alphaOp) << c.which;
        // The top flag bit is expected just on the materials with a texture stage.
        EXPECT_EQ((static_cast<uint32_t>(m->flags) & 0x80000000u) != 0, c.textured) << c.which;
        EXPECT_EQ(m->flags & (kMaterialDepthBufferCheck | kMaterialDepthBufferWrite), 0) << c.which;
        EXPECT_EQ(m->ambient[0], 1.0f);
        EXPECT_EQ(m->diffuse[2], 1.0f);
        EXPECT_EQ(m->materialId, -1);
        EXPECT_EQ(m->passSets[0].passCount, 1);
    }
    EXPECT_EQ(batcher.currentMaterial(), batcher.builtin(PrimitiveBatcher::kPlain));
}

TEST_F(BatcherTest, QuadsAndBatchKinds) {
    setup();
    const PrimitiveVertex quads[8] = {vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 1),
                                      vertex(2, 0), vertex(3, 0), vertex(3, 1), vertex(2, 1)};
    batcher.batchBegin(kPrimitiveBatchTriangles);
    batcher.batchAddQuads(2, quads);
    ASSERT_EQ(batcher.vertexCount(), 8);
    const std::vector<uint16_t> indices(batcher.indices(), batcher.indices() + batcher.indexCount());
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    batcher.batchEnd();
    // Format 4, then 4 triangles, 8 vertices and 12 indices: two quads of two triangles each.
    EXPECT_EQ(draws(), (std::vector<std::string>{"T 4 4 8 12"}));
    EXPECT_EQ(batcher.vertexCount(), 0);

    // A strip draws the triangle vertices without indices; kind 0 draws nothing.
    raster.clear();
    batcher.batchBegin(kPrimitiveBatchStrip);
    batcher.batchAddVertices(4, quads);
    batcher.batchEnd();
    // Four strip vertices make 4 - 2 = 2 triangles, and the index count is 0.
    EXPECT_EQ(draws(), (std::vector<std::string>{"T 4 2 4 0"}));
    raster.clear();
    batcher.batchBegin(kPrimitiveBatchNone);
    // The vertices are collected even for this kind; it is the flush in batchEnd that discards
    // them.
    batcher.batchAddVertices(3, quads);
    batcher.batchEnd();
    EXPECT_TRUE(draws().empty());

    // Lines in world space: the identity transform and a world draw.
    const LineVertex line[2] = {{{0, 0, 0}, {1, 0, 0, 1}}, {{1, 1, 1}, {1, 0, 0, 1}}};
    batcher.batchBegin(kPrimitiveBatchLines);
    batcher.batchSetTransformed(1);
    batcher.batchAddLineVertices(2, line);
    batcher.batchEnd();
    // One line in format 7 with 2 vertices and 2 indices. The W shows that the world path was
    // taken.
    EXPECT_EQ(draws(), (std::vector<std::string>{"W 7 1 2 2"}));
    EXPECT_EQ(raster.ops("rastSetWorld").size(), 1u);
}

TEST_F(BatcherTest, AFullBatchIsDrawnBeforeTheNextAdd) {
    // Room for exactly two triangles, which two separate adds cannot fill together because
    // reaching the limit already flushes.
    setup(6, 6);
    const PrimitiveVertex tri[3] = {vertex(0, 0), vertex(1, 0), vertex(0, 1)};
    batcher.batchBegin(kPrimitiveBatchTriangles);
    batcher.batchAddVertices(3, tri);
    batcher.batchAddVertices(3, tri);  // 3 + 3 reaches the room: the first triangle is drawn first
    EXPECT_EQ(draws().size(), 1u);
    batcher.batchEnd();
    EXPECT_EQ(draws(), (std::vector<std::string>{"T 4 1 3 3", "T 4 1 3 3"}));
}

TEST_F(BatcherTest, AnAddLargerThanTheBatchIsSplitIntoWholePrimitivesOrRefused) {
    setup(8, 8);
    std::vector<PrimitiveVertex> many(20, vertex(1, 1));
    batcher.batchBegin(kPrimitiveBatchTriangles);
    // 6 + 6 + 6 + 2 vertices: whole triangles per batch; the last two make no triangle.
    batcher.batchAddVertices(20, many.data());
    batcher.batchEnd();
    // The last 2 vertices do form a batch, but 2 / 3 is 0 triangles, so there are three draws and
    // not four.
    EXPECT_EQ(draws(), (std::vector<std::string>{"T 4 2 6 6", "T 4 2 6 6", "T 4 2 6 6"}));
    EXPECT_EQ(log.lines.size(), 1u);

    raster.clear();
    // No new batchBegin is needed, as batchEnd keeps the triangle kind. Room is the smaller of 8 /
    // 4 = 2 and 8 / 6 = 1, hence five draws for five quads.
    batcher.batchAddQuads(5, many.data());  // one quad (6 indices) per batch
    batcher.batchEnd();
    EXPECT_EQ(draws().size(), 5u);
    EXPECT_EQ(log.lines.size(), 1u) << "logged once";

    // A strip cannot be cut.
    raster.clear();
    batcher.batchBegin(kPrimitiveBatchStrip);
    // 20 vertices exceed the 8 available, and cutting a strip would lose the triangles across the
    // cut, so the whole add is refused.
    batcher.batchAddVertices(20, many.data());
    batcher.batchEnd();
    EXPECT_TRUE(draws().empty());
}

TEST_F(BatcherTest, SingleCallDrawingDropsThePendingBatch) {
    setup();
    const PrimitiveVertex v = vertex(5, 5);
    const ColorRGBA opaque{1, 0, 0, 1}, half{1, 0, 0, 0.5f};
    const int a[2] = {1, 2}, b[2] = {30, 40};
    batcher.batchBegin(kPrimitiveBatchTriangles);
    batcher.batchAddVertex(&v);
    batcher.drawLine(a, b, &opaque);
    batcher.batchEnd();
    // The line is the sole draw: the pending vertex was dropped by drawLine, which leaves batchEnd
    // with nothing to flush.
    EXPECT_EQ(draws(), (std::vector<std::string>{"T 7 1 2 2"}));
    EXPECT_EQ(lastMaterial(), batcher.builtin(PrimitiveBatcher::kPlain));

    raster.clear();
    batcher.drawRectangle(a, b, &half);
    // Four lines over 4 shared corners, 8 indices in total. The alpha of 0.5 selects the blended
    // material.
    EXPECT_EQ(draws(), (std::vector<std::string>{"T 7 4 4 8"}));
    EXPECT_EQ(lastMaterial(), batcher.builtin(PrimitiveBatcher::kPlainBlended));
    raster.clear();
    batcher.fillRectangle(a, b, &opaque);
    EXPECT_EQ(draws(), (std::vector<std::string>{"T 4 2 4 6"}));
    const std::vector<uint16_t> indices(batcher.indices(), batcher.indices() + 6);
    // Both triangles use corners 0 and 3, the diagonal of a rectangle whose corners are stored row
    // by row.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 3, 0, 3, 2}));
}

TEST_F(BatcherTest, ImagesChooseTheirMaterialAndNeedATexture) {
    setup();
    batcher.drawImage(10, 20, 30, 40, 0, -1.0f, 1);
    EXPECT_EQ(lastMaterial(), batcher.builtin(PrimitiveBatcher::kTextured));
    // Texture 1 has alpha, so the blended material is expected, and filter 0 must clear the filter
    // bit.
    batcher.drawImage(10, 20, 30, 40, 1, -1.0f, 0);
    EXPECT_EQ(lastMaterial(), batcher.builtin(PrimitiveBatcher::kTexturedBlended));
    EXPECT_EQ(lastMaterial()->stages[0].textureIndex, 1);
    EXPECT_EQ(lastMaterial()->stages[0].flags & kStageFilterEnabled, 0);
    // An explicit alpha takes precedence over the texture: texture 0 has none of its own, yet the
    // vertex alpha material is used and the value is written to the vertices.
    batcher.drawImage(10, 20, 30, 40, 0, 0.5f, 1);
    EXPECT_EQ(lastMaterial(), batcher.builtin(PrimitiveBatcher::kTexturedVertexAlpha));
    EXPECT_FLOAT_EQ(batcher.triangleVertices()[3].color.a, 0.5f);
    EXPECT_EQ(draws().size(), 3u);
    EXPECT_EQ(draws()[0], "T 4 2 4 0");
    raster.clear();
    // Texture 7 was not created and -1 is no index at all; both calls must return before touching
    // the rasterizer.
    batcher.drawImage(10, 20, 30, 40, 7, -1.0f, 1);
    batcher.drawImageRotated(10, 20, 30, 40, -1, -1.0f, 0.5f);
    EXPECT_TRUE(draws().empty());
}

TEST_F(BatcherTest, RotatedImageCorners) {
    setup();
    batcher.drawImage(0, 0, 20, 10, 0, -1.0f, 1);
    // Copied because the next image overwrites the same vertex buffer.
    std::vector<PrimitiveVertex> plain(batcher.triangleVertices(), batcher.triangleVertices() + 4);
    batcher.drawImageRotated(0, 0, 20, 10, 0, -1.0f, 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(batcher.triangleVertices()[i].position[0], plain[i].position[0]) << i;
        EXPECT_FLOAT_EQ(batcher.triangleVertices()[i].position[2], plain[i].position[2]) << i;
        EXPECT_EQ(batcher.triangleVertices()[i].u, plain[i].u);
    }
    // A quarter turn about the centre (10, 5) takes the first corner from (0, 0) to (15, -5). The
    // tolerance allows for the cosine not being exactly 0 in float.
    batcher.drawImageRotated(0, 0, 20, 10, 0, -1.0f, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(batcher.triangleVertices()[0].position[0], 15.0f, 1e-4);
    EXPECT_NEAR(batcher.triangleVertices()[0].position[2], -5.0f, 1e-4);
}

TEST_F(BatcherTest, NothingIsDrawnOutsideAScene) {
    setup();
    gfxModuleState().inScene = 0;
    const PrimitiveVertex v[3] = {vertex(0, 0), vertex(1, 0), vertex(0, 1)};
    const ColorRGBA c{1, 1, 1, 1};
    const int a[2] = {0, 0};
    batcher.batchBegin(kPrimitiveBatchTriangles);
    batcher.batchAddVertices(3, v);
    batcher.batchEnd();
    batcher.drawLine(a, a, &c);
    batcher.fillRectangle(a, a, &c);
    batcher.drawImage(0, 0, 1, 1, 0, -1.0f, 0);
    // Checks the full call list, not just the draws, so setting a material outside a scene would
    // fail the test too.
    EXPECT_TRUE(raster.calls.empty());
}

TEST_F(BatcherTest, NoRoomOrNoBuffers) {
    // Sizes below 1: batch adds are dropped, single-call drawing still has its own room.
    ASSERT_EQ(batcher.batchSetup(0, -5), 1);
    const PrimitiveVertex v[4] = {vertex(0, 0), vertex(1, 0), vertex(0, 1), vertex(1, 1)};
    batcher.batchBegin(kPrimitiveBatchTriangles);
    // The three adds take different paths: a single vertex, a chunk of whole triangles, and quads
    // with their own room calculation.
    batcher.batchAddVertex(v);
    batcher.batchAddVertices(3, v);
    batcher.batchAddQuads(1, v);
    EXPECT_EQ(batcher.vertexCount(), 0);
    const ColorRGBA c{1, 1, 1, 1};
    const int a[2] = {0, 0}, b[2] = {5, 5};
    // The outline needs 4 vertices and 8 indices, exactly the minimum room.
    batcher.drawRectangle(a, b, &c);
    EXPECT_EQ(raster.callsOf("rastDrawMeshTransformed").size(), 1u);

    // A set-up whose buffers cannot be had draws nothing at all.
    raster.clear();
    mem.failAllocations(true);
    // The working buffers from the first set-up are released before the new ones are requested, so
    // the failure leaves none behind.
    EXPECT_EQ(batcher.batchSetup(64, 96), 0);
    mem.failAllocations(false);
    EXPECT_TRUE(log.contains("Failed to allcoate memory for color vertex list, size 64!"));
    batcher.batchAddVertices(3, v);
    batcher.batchEnd();
    batcher.drawRectangle(a, b, &c);
    // Alpha 1 and a valid texture would otherwise draw, so the empty record comes from the missing
    // buffers.
    batcher.drawImage(0, 0, 1, 1, 0, 1.0f, 0);
    EXPECT_TRUE(raster.calls.empty());
}

TEST(BatcherRel, FractionsOfTheScreenDropTheirFraction) {
    struct Case {
        float fraction;
        int size, pixels;
    };
    // The rows cover exact results, truncation toward zero for both signs, a value far above the
    // int range held at the largest float below 2^31, and NaN giving 0.
    const Case cases[] = {{0.25f, 1024, 256},  {0.25f, 768, 192},         {0.5f, 768, 384}, {0.3f, 1024, 307},
                          {-0.3f, 1024, -307}, {1e30f, 1024, 2147483520}, {NAN, 1024, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PrimitiveBatcher::relToPixels(c.fraction, c.size), c.pixels) << c.fraction;
}

}  // namespace
