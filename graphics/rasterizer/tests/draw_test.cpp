// Draws: which formats draw how often with the current material's passes, the primitive counter,
// strips, and draws that do not fit the buffers.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/rasterizer/tests/raster_fixture.h"

namespace rastertest {
namespace {

using testkit::D3dCall;

// Counts what draw calls send to the device and what they add to the rasterizer's primitive
// counter. A test starts inside an open frame on a fresh device, issues its draws and compares
// both numbers with the expected ones; several also check the log.
class Draws : public RasterTest {
protected:
    void SetUp() override {
        RasterTest::SetUp();
        make();
        beginFrame();
    }
    void TearDown() override {
        // The frame is closed before the base class tears down, and only on a ready device, since
        // a scene cannot run on any other.
        if (raster != nullptr && raster->rastIsDeviceReady()) endFrame();
        RasterTest::TearDown();
    }
    // Strips and indexed meshes reach the device through different calls, so both are added. The
    // sum runs on until resetCounts.
    int draws() const {
        return counting()->count(D3dCall::DrawPrimitive) + counting()->count(D3dCall::DrawIndexedPrimitive);
    }
    // Vertex data big enough for any format (all zero: degenerate, nothing is shaded).
    std::vector<float> vertexData = std::vector<float>(23 * 300, 0.0f);
    // 800 entries cover the largest index count drawn from this array, 768.
    std::vector<uint16_t> indexData = std::vector<uint16_t>(800, 0);
};

TEST_F(Draws, PassesAndThePrimitiveCounterByFormat) {
    MaterialDefinition threePass = makeMaterial(0, kBlendOne, {{}, {}});
    setPass(threePass, 1, kBlendAdd, {1});
    setPass(threePass, 2, kBlendModulate, {0});
    struct Case {
        bool screen;
        int format;
        bool indexed;
        int expectDraws;
        int expectCount;  // for 4 primitives (or a 6-vertex strip)
    };
    // The material has three passes. Tex1 and line formats draw once and count 4; Tex2 draws twice
    // and Tex8 three times, yet both count 4 x 3 = 12. Lines need indices, screen draws reject the
    // normal formats, and formats 0 and 8 lie outside the valid range.
    const Case cases[] = {
        {false, kVertexNormalTex1, true, 1, 4},
        {false, kVertexNormalTex2, true, 2, 12},
        {false, kVertexNormalTex8, true, 3, 12},
        {false, kVertexColorTex1, true, 1, 4},
        {false, kVertexColorTex2, false, 2, 12},
        {false, kVertexColorTex8, false, 3, 12},
        {false, kVertexLine, true, 1, 4},
        {false, kVertexLine, false, 0, 0},
        {true, kVertexNormalTex1, true, 0, 0},
        {true, kVertexColorTex1, true, 1, 4},
        {true, kVertexColorTex2, true, 2, 12},
        {true, kVertexColorTex8, true, 3, 12},
        {true, kVertexLine, true, 1, 4},
        {true, kVertexLine, false, 0, 0},
        {false, 0, true, 0, 0},
        {false, 8, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.screen ? "screen " : "world ") << c.format << (c.indexed ? " indexed" : " strip"));
        raster->rastSetMaterial(&threePass);
        counting()->resetCounts();
        // The primitive counter runs from the start of the frame and is not cleared by
        // resetCounts, so a row is judged by the difference.
        const int before = raster->rastGetPrimitiveCount();
        const uint16_t* indices = c.indexed ? indexData.data() : nullptr;
        if (c.screen)
            raster->rastDrawMeshTransformed(c.format, 4, vertexData.data(), 6, indices, 12);
        else
            raster->rastDrawMesh(c.format, 4, vertexData.data(), 6, indices, 12);
        EXPECT_EQ(draws(), c.expectDraws);
        EXPECT_EQ(raster->rastGetPrimitiveCount() - before, c.expectCount);
    }
    // Without a material the multi-pass formats draw once and count nothing.
    raster->rastSetMaterial(nullptr);
    const int before = raster->rastGetPrimitiveCount();
    counting()->resetCounts();
    raster->rastDrawMesh(kVertexNormalTex2, 4, vertexData.data(), 6, indexData.data(), 12);
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(raster->rastGetPrimitiveCount(), before);
}

TEST_F(Draws, ShortStripsDrawAndCountNothing) {
    MaterialDefinition material = makeMaterial(0);
    raster->rastSetMaterial(&material);
    for (int n : {0, 1, 2}) {
        raster->rastDrawMesh(kVertexNormalTex1, 0, vertexData.data(), n, nullptr, 0);
        raster->rastDrawMeshTransformed(kVertexColorTex1, 0, vertexData.data(), n, nullptr, 0);
    }
    EXPECT_EQ(draws(), 0);
    EXPECT_EQ(raster->rastGetPrimitiveCount(), 0);
    // The count comes from the vertices, not from the primitive argument, which is 0 here: a strip
    // of 3 vertices has 3 - 2 = 1 triangle.
    raster->rastDrawMesh(kVertexNormalTex1, 0, vertexData.data(), 3, nullptr, 0);
    EXPECT_EQ(raster->rastGetPrimitiveCount(), 1);
}

TEST_F(Draws, DrawsThatDoNotFitAreSkippedAndLoggedOncePerFrame) {
    MaterialDefinition material = makeMaterial(0);
    raster->rastSetMaterial(&material);
    std::vector<float> many(23 * 400, 0.0f);
    std::vector<uint16_t> manyIndices(1000, 0);
    // The second round repeats the same failures within one frame, so a message logged per draw
    // would show up twice.
    for (int i = 0; i < 2; ++i) {
        raster->rastDrawMesh(kVertexColorTex8, 1, many.data(), 257, indexData.data(), 3);
        // Also too large, but the 257-vertex mesh has already used up this frame's message for the
        // vertex buffer, so no line for 300 appears.
        raster->rastDrawMeshTransformed(kVertexColorTex1, 1, many.data(), 300, nullptr, 0);
        raster->rastDrawMesh(kVertexNormalTex1, 1, vertexData.data(), 3, manyIndices.data(), 769);
        // Five triangles need 15 indices and 12 are given.
        raster->rastDrawMesh(kVertexNormalTex1, 5, vertexData.data(), 3, indexData.data(), 12);
        raster->rastDrawMesh(kVertexNormalTex1, -3, vertexData.data(), 3, indexData.data(), 12);
        raster->rastDrawShadowVolume(many.data(), 258);
    }
    EXPECT_EQ(draws(), 0);
    EXPECT_EQ(raster->rastGetPrimitiveCount(), 0);
    EXPECT_EQ(loggedCount("...mesh of 257 vertices does not fit the vertex buffer (256), not drawn!"), 1);
    EXPECT_FALSE(logged("...mesh of 300 vertices does not fit the vertex buffer (256), not drawn!"));
    EXPECT_EQ(loggedCount("...mesh of 769 indices does not fit the index buffer (768), not drawn!"), 1);
    EXPECT_EQ(loggedCount("...mesh of 5 primitives has only 12 indices, not drawn!"), 1);
    EXPECT_EQ(loggedCount("...shadow volume of 258 vertices does not fit its buffer (256), not drawn!"), 1);
    // The next frame logs again; what fits is drawn.
    endFrame();
    beginFrame();
    raster->rastDrawMesh(kVertexColorTex8, 1, many.data(), 257, indexData.data(), 3);
    EXPECT_EQ(loggedCount("...mesh of 257 vertices does not fit the vertex buffer (256), not drawn!"), 2);
    // Exactly 256 vertices and 768 indices: the limits themselves still fit.
    raster->rastDrawMesh(kVertexColorTex8, 1, many.data(), 256, indexData.data(), 768);
    EXPECT_EQ(draws(), 1);
}

TEST_F(Draws, ShadowVolumesAndOverlayCount) {
    const std::vector<float> volume(18, 0.0f);  // two triangles
    raster->rastBeginShadowVolumes();
    raster->rastDrawShadowVolume(volume.data(), 6);
    raster->rastEndShadowVolumes();
    raster->rastDrawShadowOverlay();
    // Two triangles of the volume, drawn once with two-sided stencil, and two of the overlay.
    EXPECT_EQ(raster->rastGetPrimitiveCount(), 2 + 2);
    EXPECT_EQ(raster->currentMaterialId(), -1);
    endFrame();

    d3d::AdapterProfile oneSided;
    oneSided.twoSidedStencil = false;
    d3d::setAdapterProfile(oneSided);
    delete raster;
    make();
    beginFrame();
    counting()->resetCounts();
    raster->rastBeginShadowVolumes();
    raster->rastDrawShadowVolume(volume.data(), 6);
    // Without two-sided stencil the volume is drawn twice, so its two triangles count as 2 x 2 =
    // 4.
    EXPECT_EQ(raster->rastGetPrimitiveCount(), 4);
    EXPECT_EQ(counting()->count(D3dCall::DrawPrimitive), 2);
    raster->rastEndShadowVolumes();
}

}  // namespace
}  // namespace rastertest
