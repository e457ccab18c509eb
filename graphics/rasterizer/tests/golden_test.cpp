// Scenes drawn through the rasterizer's operations on the stand-in and compared with pictures stored
// in golden/ (written on the first run; delete one to take it again after an intended change).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/rasterizer/tests/raster_fixture.h"

namespace rastertest {
namespace {

// Red follows x and green follows y in steps of 16, so the last texel of a 16-wide image gives 15
// * 16 = 0xF0. Coordinates must stay below 16: y = 16 would carry into the red byte.
uint32_t gradient(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 16) << 16 | static_cast<uint32_t>(y * 16) << 8 | 0x40u;
}
// Columns go in pairs: 0 and 1 are grey, 2 and 3 white, then the pattern repeats. The row is
// ignored, but the parameter stays because TestImage::argb takes a function of two ints.
uint32_t stripes(int x, int) { return (x / 2) & 1 ? 0xFFFFFFFFu : 0xFF606060u; }
// Alpha rising from left to right over a warm colour.
uint32_t alphaRamp(int x, int) { return static_cast<uint32_t>(x * 16 + 15) << 24 | 0xFF8020u; }
// Perturbation in red and green (0x80 = none), luminance in blue.
uint32_t bumps(int x, int y) {
    // An amplitude of 90 around 128 keeps both values between 38 and 218, so the casts to unsigned
    // never see a negative number and no channel spills into its neighbour.
    const double du = std::sin(x * 0.8) * 90.0, dv = std::cos(y * 0.8) * 90.0;
    return 0xFF000000u | static_cast<uint32_t>(128 + du) << 16 | static_cast<uint32_t>(128 + dv) << 8 |
           static_cast<uint32_t>(160 + 90 * ((x + y) & 1));
}

// The helpers work on the fixture's raster pointer, so a test calls make() before using them.
class Golden : public RasterTest {
protected:
    // The vertices travel as an untyped pointer, so format must name the layout of the struct
    // actually passed; the compiler cannot check the pair.
    void drawIndexed(int format, const void* vertices, int vertexCount,
                     const std::vector<uint16_t>& indices) {
        // The indices form a triangle list, three per primitive. A grid of 10 cells a side has 600
        // indices and so 200 triangles.
        raster->rastDrawMesh(format, static_cast<int>(indices.size() / 3), vertices, vertexCount,
                             indices.data(), static_cast<int>(indices.size()));
    }
    // Builds the grid afresh for one draw. The material, the lights and the world transform must
    // already be set, because this issues nothing but the draw itself.
    void drawGrid(int n, float cx, float depth, float cz, float side) {
        std::vector<NormalVertex> v;
        std::vector<uint16_t> i;
        makeGrid(n, cx, depth, cz, side, &v, &i);
        drawIndexed(kVertexNormalTex1, v.data(), static_cast<int>(v.size()), i);
    }
    // With the identity transform, the positions given to makeGrid are world positions.
    void setWorld() { raster->rastSetWorldTransform(kOrigin, kIdentity); }
};

// Three textured grids, lit by a directional scene light; the middle one also by a point light and the
// right one by a spot light (per-mesh lights).
TEST_F(Golden, LitTexturedMeshUnderDirectionalPointAndSpotLights) {
    // This creates the device and sets raster, so it comes before the first texture is registered.
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    FixedCamera camera(128, 96);
    beginFrame({0.05f, 0.05f, 0.1f});
    raster->rastSetCamera(&camera);
    const ColorRGB ambient{0.15f, 0.15f, 0.15f};
    raster->rastSetAmbientColor(&ambient);
    // The sun's direction runs mostly along +y, away from the viewer, and so meets the grids' -y
    // normals head on. The lamp stands 0.8 in front of the middle grid and the spot 2.0 in front
    // of the right one, both aimed at or near depth 4.
    LightRecord sun = directionalLight(0.4f, 1.0f, -0.3f, {0.5f, 0.5f, 0.45f});
    LightRecord lamp = pointLight(0.0f, 3.2f, 0.3f, 2.5f, {1.0f, 0.9f, 0.3f});
    LightRecord spot = spotLight(2.8f, 2.0f, 0.0f, 0.0f, 1.0f, 0.0f, 10, 30, 8.0f, {0.2f, 0.6f, 1.0f});
    // The arrays are filled with the addresses of the local light records, so those records have
    // to outlive the draws below.
    PointerArray scene, withLamp, withSpot;
    scene.arrPush(&sun);
    withLamp.arrPush(&lamp);
    withSpot.arrPush(&spot);
    raster->rastSetLights(&scene);
    MaterialDefinition m =
        makeMaterial(kMaterialLightEnabled | kMaterialDepthBufferCheck | kMaterialDepthBufferWrite, kBlendOne,
                     {{1, kStageTextureModulateDiffuse, kStageTexture}});
    setWorld();
    raster->rastSetMaterial(&m);
    // Extra lights are device state that applies to the draws that follow, so each grid is
    // preceded by its own setting. The left grid must be drawn with none.
    raster->rastDisableExtraLights();
    // Centres 2.8 apart and sides of 2.6 leave gaps of 0.2. The outer edges reach 4.1, slightly
    // past the 4.0 that the camera shows to either side at depth 4.
    drawGrid(10, -2.8f, 4.0f, 0.0f, 2.6f);
    raster->rastSetExtraLights(&withLamp);
    drawGrid(10, 0.0f, 4.0f, 0.0f, 2.6f);
    raster->rastSetExtraLights(&withSpot);
    drawGrid(10, 2.8f, 4.0f, 0.0f, 2.6f);
    expectGolden(endFrame(), "lit_mesh");
}

// A grid in formats 2 and 3 whose materials draw several passes with different blend ops.
TEST_F(Golden, MultiPassMaterialsOverBlendOps) {
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    registerTexture(raster, 2, TestImage::argb(16, 16, stripes));
    registerTexture(raster, 3, TestImage::argb(16, 16, alphaRamp));
    FixedCamera camera(128, 96);
    beginFrame({0.3f, 0.3f, 0.3f});
    raster->rastSetCamera(&camera);
    setWorld();

    std::vector<NormalVertex> grid;
    std::vector<uint16_t> indices;
    makeGrid(4, -1.5f, 4.0f, 0.0f, 2.8f, &grid, &indices);
    // Format 2: pass 0 the checker, pass 1 the stripes multiplied in (MODULATE).
    std::vector<Normal2Vertex> two;
    // The second coordinate pair runs to 2 where the first runs to 1, so a pass that read the
    // wrong pair would change the picture.
    for (const NormalVertex& v : grid)
        two.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v, v.u * 2, v.v * 2});
    MaterialDefinition m2 =
        makeMaterial(0, kBlendOne, {{1, kStageTexture, kStageTexture}, {2, kStageTexture, kStageTexture}});
    // The lists hold positions in the material's stage array, not texture ids: {1} is the second
    // stage, which uses texture 2. Both calls replace what makeMaterial built, in each pass set,
    // so the passes don't depend on how many stages the device has.
    setPass(m2, 0, kBlendOne, {0});
    setPass(m2, 1, kBlendModulate, {1});
    raster->rastSetMaterial(&m2);
    drawIndexed(kVertexNormalTex2, two.data(), static_cast<int>(two.size()), indices);

    // Format 3: the checker, the stripes added (ADD), the alpha ramp blended by its alpha.
    makeGrid(4, 1.5f, 4.0f, 0.0f, 2.8f, &grid, &indices);
    // makeGrid has cleared and refilled grid and indices for the right-hand half; the format 2
    // draw has already been issued by then.
    std::vector<Normal8Vertex> eight;
    for (const NormalVertex& v : grid) {
        Normal8Vertex e{v.x, v.y, v.z, v.nx, v.ny, v.nz, {}};
        // The same coordinates go into the eight pairs, so the three passes map their textures
        // alike whichever pair they read.
        for (int p = 0; p < 8; ++p) e.uv[2 * p] = v.u, e.uv[2 * p + 1] = v.v;
        eight.push_back(e);
    }
    MaterialDefinition m3 = makeMaterial(0, kBlendOne,
                                         {{1, kStageTexture, kStageTexture},
                                          {2, kStageTextureModulateDiffuse, kStageTexture},
                                          {3, kStageTexture, kStageTexture}});
    setPass(m3, 0, kBlendOne, {0});
    setPass(m3, 1, kBlendModulateAndAddDst, {1});
    // This pass blends by alpha, and alphaRamp runs from 15 in column 0 to 255 in column 15, so
    // the earlier passes show through on the left of the texture and are covered on the right.
    setPass(m3, 2, kBlendSrcAlpha, {2});
    raster->rastSetMaterial(&m3);
    drawIndexed(kVertexNormalTex8, eight.data(), static_cast<int>(eight.size()), indices);
    // A triangle counts once per pass. A 4 x 4 grid has 32 triangles, so two passes and three
    // passes give 64 + 96 = 160. An extra pass left over from makeMaterial would show here, since
    // setPass never lowers a pass count.
    EXPECT_EQ(raster->rastGetPrimitiveCount(), 32 * 2 + 32 * 3);
    expectGolden(endFrame(), "multipass");
}

// Screen-space quads, one per stage op: TEXTURE, DIFFUSE, TEXTURE_ADD_DIFFUSE, TEXTURE_MODULATE_DIFFUSE,
// TEXTURE_BLEND_TEXTURE_ALPHA, the alpha op TRANSPARENCY (alpha from the material's transparency), and
// BUMPMAP perturbing the next stage's texture.
TEST_F(Golden, StageOpTables) {
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, gradient));
    registerTexture(raster, 2, TestImage::argb(16, 16, alphaRamp));
    registerTexture(raster, 3, TestImage::argb(16, 16, bumps));
    registerTexture(raster, 4, TestImage::argb(16, 16, checker));
    beginFrame({0.2f, 0.4f, 0.2f});
    // Cells run four to a row. Cell 5 is column 1, row 1, so its corner is x0 = 4 + 31 = 35 and y0
    // = 6 + 46 = 52. The last cell ends at 125 x 92, inside the 128 x 96 picture.
    auto quad = [&](int cell, MaterialDefinition& m, bool twoPairs) {
        const float x0 = 4.0f + static_cast<float>(cell % 4) * 31.0f,
                    y0 = 6.0f + static_cast<float>(cell / 4) * 46.0f;
        // The corners go top left, top right, bottom left, bottom right, the order a strip needs,
        // because the quads are drawn without indices.
        const float corner[4][2] = {{0, 0}, {28, 0}, {0, 40}, {28, 40}};
        // Alpha is 1 at the two top corners and 0.5 at the two bottom ones, so an op that uses the
        // vertex alpha fades down the quad.
        const float colour[4][4] = {
            {1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.2f, 1}, {0.2f, 0.2f, 1, 0.5f}, {1, 1, 1, 0.5f}};
        std::vector<Color2Vertex> v;
        for (int i = 0; i < 4; ++i) {
            const float u = corner[i][0] / 28.0f, t = corner[i][1] / 40.0f;
            // In these vertices the screen row goes into z, and the middle component is a constant
            // for the whole quad.
            v.push_back({x0 + corner[i][0], 0.5f, y0 + corner[i][1], colour[i][0], colour[i][1], colour[i][2],
                         colour[i][3], u, t, u, t});
        }
        raster->rastSetMaterial(&m);
        // The format constant and the vertex struct have to change together, so for one pair the
        // vertices are copied into the smaller struct without their second coordinates.
        if (twoPairs) {
            raster->rastDrawMeshTransformed(kVertexColorTex2, 0, v.data(), 4, nullptr, 0);
        } else {
            std::vector<ColorVertex> one;
            for (const Color2Vertex& c : v) one.push_back({c.x, c.y, c.z, c.r, c.g, c.b, c.a, c.u0, c.v0});
            raster->rastDrawMeshTransformed(kVertexColorTex1, 0, one.data(), 4, nullptr, 0);
        }
    };
    // The alpha op of these four materials takes the texture's alpha, which gradient fixes at
    // 0xFF. The source-alpha blend therefore leaves the quads opaque, and the colour op alone
    // decides what is seen.
    const int ops[] = {kStageTexture, kStageDiffuse, kStageTextureAddDiffuse, kStageTextureModulateDiffuse};
    for (int i = 0; i < 4; ++i) {
        MaterialDefinition m = makeMaterial(0, kBlendSrcAlpha, {{1, ops[i], kStageTexture}});
        quad(i, m, false);
    }
    // Texture 2 is the alpha ramp, so the weight of the blend changes from left to right across
    // this quad.
    MaterialDefinition blendAlpha =
        makeMaterial(0, kBlendOne, {{2, kStageTextureBlendTextureAlpha, kStageTextureModulateDiffuse}});
    quad(4, blendAlpha, false);
    MaterialDefinition transparent =
        makeMaterial(0, kBlendSrcAlpha, {{1, kStageTexture, kStageTransparency}});
    // Set after makeMaterial, which zeroes the fields it has no argument for; at 0 the alpha op
    // would have nothing to show.
    transparent.transparency = 0.6f;
    quad(5, transparent, false);
    // The order of the stages matters: the bump stage comes first because it shifts the
    // coordinates of the stage after it.
    MaterialDefinition bump =
        makeMaterial(0, kBlendOne, {{3, kStageBumpMap, kStageBumpMap}, {4, kStageTexture, kStageTexture}});
    quad(6, bump, true);
    // The same checker without the bump stage, drawn in the next cell, so the picture shows the
    // distorted and the plain version side by side.
    MaterialDefinition plain = makeMaterial(0, kBlendOne, {{4, kStageTexture, kStageTexture}});
    quad(7, plain, true);
    expectGolden(endFrame(), "stage_ops");
}

// Three grids with bent normals and a reflection-mapped stage; reflectivity 0, 0.5 and 1 pick the
// first, second and third texture of the reflection set.
TEST_F(Golden, ReflectionMappingPicksByReflectivity) {
    make();
    // The lambdas capture nothing, which lets them convert to the plain function pointer that
    // TestImage::argb takes. The three textures are mainly red, green and blue, so the picture
    // tells which one was picked.
    registerTexture(raster, 5, TestImage::argb(16, 16, [](int x, int y) {
                        return 0xFF000000u | static_cast<uint32_t>(x * 16) << 16 |
                               static_cast<uint32_t>(y * 4);
                    }));
    registerTexture(raster, 6, TestImage::argb(16, 16, [](int x, int y) {
                        return 0xFF000000u | static_cast<uint32_t>(y * 16) << 8 |
                               static_cast<uint32_t>(x * 4) << 16;
                    }));
    registerTexture(raster, 7, TestImage::argb(16, 16, [](int x, int y) {
                        return 0xFF000000u | static_cast<uint32_t>((x + y) * 8);
                    }));
    // The order of the ids matters: reflectivity selects by position in this array, so swapping
    // two entries would swap the grids' colours.
    const int set[3] = {5, 6, 7};
    raster->rastSetReflectionTextures(2, 3, set);
    FixedCamera camera(128, 96);
    beginFrame({0.1f, 0.1f, 0.1f});
    raster->rastSetCamera(&camera);
    setWorld();
    const float reflectivity[3] = {0.0f, 0.5f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        std::vector<NormalVertex> v;
        std::vector<uint16_t> i;
        const float cx = -2.8f + 2.8f * static_cast<float>(k);
        makeGrid(8, cx, 4.0f, 0.0f, 2.6f, &v, &i);
        // At the middle of the right edge dx is 1.3 * 0.6 = 0.78 and dz is 0, so len is about 1.27
        // and the normal about (0.62, -0.79, 0). The added 1 keeps len at 1 or more, so the
        // division is sound at the centre too.
        for (NormalVertex& n : v) {  // a bulge: normals lean outward from the centre
            const float dx = (n.x - cx) * 0.6f, dz = n.z * 0.6f;
            const float len = std::sqrt(dx * dx + dz * dz + 1.0f);
            n.nx = dx / len, n.ny = -1.0f / len, n.nz = dz / len;
        }
        // The stage has texture index -1 because the reflection set supplies the texture.
        MaterialDefinition m =
            makeMaterial(0, kBlendOne,
                         {{-1, kStageTexture, kStageTexture, kStageReflectionMapping | kStageFilterEnabled}});
        // makeMaterial leaves reflectivity at 0, so it has to be written before the material is
        // set for this grid.
        m.reflectivity = reflectivity[k];
        raster->rastSetMaterial(&m);
        drawIndexed(kVertexNormalTex1, v.data(), static_cast<int>(v.size()), i);
    }
    expectGolden(endFrame(), "reflection");
}

// A floor and a floating plate whose shadow volume (a box from the plate down through the floor) marks
// the floor in the stencil buffer; the overlay darkens it. One- and two-sided stencil agree.
testkit::Picture drawShadowScene(D3DRasterizer* raster) {
    FixedCamera camera(128, 96);
    // The second row is the viewing direction, +y tilted towards -z by about 20 degrees. 0.94 and
    // 0.34 keep the rows at nearly unit length.
    const float down[9] = {1, 0, 0, 0, 0.94f, -0.34f, 0, 0.34f, 0.94f};  // looking a little down
    camera.cameraSetOrientation(down);
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and this
    // function returns a picture.
    EXPECT_EQ(raster->rastBeginScene(nullptr), 1);
    const ColorRGB sky{0.5f, 0.6f, 0.8f};
    raster->rastClear(&sky, 1.0f);
    raster->rastSetCamera(&camera);
    raster->rastSetWorldTransform(kOrigin, kIdentity);
    // The floor and the plate write depth, and the shadow volume drawn later is tested against it,
    // so both must be drawn first.
    MaterialDefinition floor = makeMaterial(kMaterialDepthBufferCheck | kMaterialDepthBufferWrite, kBlendOne,
                                            {{1, kStageTexture, kStageTexture}});
    raster->rastSetMaterial(&floor);
    std::vector<NormalVertex> v;
    std::vector<uint16_t> idx;
    makeGrid(4, 0.0f, 0.0f, 0.0f, 8.0f, &v, &idx);
    // The grid was made with sides of 8 around the origin, so the floor ends up spanning y from 2
    // to 10. Its normals still point along -y, which does not matter here as the material does not
    // enable lighting.
    for (NormalVertex& n : v) {  // lay the grid flat: z -> y + 6, at height -1.5
        const float z = n.z;
        n.y = z + 6.0f;
        n.z = -1.5f;
    }
    raster->rastDrawMesh(kVertexNormalTex1, static_cast<int>(idx.size() / 3), v.data(),
                         static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    // The plate.
    MaterialDefinition plate = makeMaterial(kMaterialDepthBufferCheck | kMaterialDepthBufferWrite, kBlendOne,
                                            {{2, kStageTexture, kStageTexture}});
    raster->rastSetMaterial(&plate);
    std::vector<NormalVertex> p;
    std::vector<uint16_t> pi;
    makeGrid(1, 0.0f, 0.0f, 0.0f, 1.6f, &p, &pi);
    // The plate covers x from -0.8 to 0.8 and y from 4.2 to 5.8, the same rectangle that the
    // volume below uses. Change one and the other has to follow.
    for (NormalVertex& n : p) {
        const float z = n.z;
        n.y = z + 5.0f;
        n.z = 0.3f;
    }
    raster->rastDrawMesh(kVertexNormalTex1, 2, p.data(), 4, pi.data(), 6);

    // The volume: the plate's box extruded straight down to below the floor; faces wound clockwise
    // on the screen as seen from outside.
    const float x0 = -0.8f, x1 = 0.8f, y0 = 4.2f, y1 = 5.8f, z0 = -2.5f, z1 = 0.25f;
    // Corners 0 to 3 go round the bottom and 4 to 7 go round the top in the same order, so corner
    // k + 4 is above corner k.
    const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[6][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                             {3, 0, 4, 7}, {4, 5, 6, 7}, {3, 2, 1, 0}};
    // The device looks along +y with z up, so a face is clockwise on the screen when the cross
    // product of its edges points into the box.
    const float centre[3] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
    std::vector<float> volume;
    for (const auto& f : faces) {
        // The vector from the box's centre to the face's centre points outward because the box is
        // convex. It makes the winding independent of the order in which the faces table lists the
        // corners.
        float outward[3];
        for (int a = 0; a < 3; ++a)
            outward[a] = (c[f[0]][a] + c[f[1]][a] + c[f[2]][a] + c[f[3]][a]) / 4 - centre[a];
        int tri[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
        for (auto& t3 : tri) {
            float e1[3], e2[3];
            for (int a = 0; a < 3; ++a) e1[a] = c[t3[1]][a] - c[t3[0]][a], e2[a] = c[t3[2]][a] - c[t3[0]][a];
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            // Swapping two corners reverses the winding. For the top face {4, 5, 6, 7} the first
            // triangle has the cross product (0, 0, 2.56) and outward is (0, 0, 1.375); the dot
            // product is positive, so 4, 5, 6 becomes 4, 6, 5.
            if (n[0] * outward[0] + n[1] * outward[1] + n[2] * outward[2] > 0) std::swap(t3[1], t3[2]);
            for (int k : t3) volume.insert(volume.end(), {c[k][0], c[k][1], c[k][2]});
        }
    }
    raster->rastBeginShadowVolumes();
    // The count is in vertices, three floats apiece: 6 faces of 2 triangles give 36 vertices from
    // 108 floats.
    raster->rastDrawShadowVolume(volume.data(), static_cast<int>(volume.size() / 3));
    raster->rastEndShadowVolumes();
    const ColorRGBA shadow{0.0f, 0.0f, 0.1f, 3.0f};
    raster->rastSetShadowColor(&shadow);
    // The overlay comes after the volumes have ended, because it darkens the pixels they marked in
    // the stencil buffer, in the colour set just before.
    raster->rastDrawShadowOverlay();
    raster->rastEndScene();
    raster->rastPresent();
    testkit::Picture picture;
    const uint32_t* px = raster->device()->frontBuffer(&picture.width, &picture.height);
    // The pixels are copied out because the caller deletes this rasterizer, and its device with
    // it, before it compares the two pictures.
    picture.pixels.assign(px, px + static_cast<size_t>(picture.width) * picture.height);
    return picture;
}

TEST_F(Golden, StencilShadowOneAndTwoSidedAgree) {
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    registerTexture(raster, 2, TestImage::argb(16, 16, stripes));
    const testkit::Picture twoSided = drawShadowScene(raster);
    expectGolden(twoSided, "stencil_shadow");
    // The first rasterizer goes before the second is made, since make() overwrites the pointer
    // without deleting. Clearing it keeps TearDown from deleting it twice if make() does not get
    // as far as storing a new one.
    delete raster;
    raster = nullptr;
    d3d::AdapterProfile oneSided;
    oneSided.twoSidedStencil = false;
    // The profile is installed before make(), so that the new device is created under it. The
    // textures are registered again below because the new rasterizer starts without them.
    d3d::setAdapterProfile(oneSided);
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    registerTexture(raster, 2, TestImage::argb(16, 16, stripes));
    const testkit::Picture single = drawShadowScene(raster);
    EXPECT_EQ(testkit::countDifferentPixels(twoSided, single, 0), 0u);
    // The shadow is there: below the plate the floor (yellow E0C040 or blue 3050A0) is darkened.
    const uint32_t shadowed = twoSided.at(64, 45);
    // Green must drop below both floor colours, 0xC0 and 0x50, so this check holds whichever
    // checker square the pixel falls on. The blue check can fail on the blue square alone, as
    // yellow has just 0x40.
    EXPECT_LT((shadowed >> 8) & 0xFF, 0x4Eu);
    EXPECT_LT(shadowed & 0xFF, 0x60u);
    const uint32_t lit = twoSided.at(20, 45);
    // Outside the shadow the floor must keep one of the two checker colours exactly, which also
    // shows that the overlay left unmarked pixels alone.
    EXPECT_TRUE(lit == 0xE0C040u || lit == 0x3050A0u) << std::hex << lit;
}

// Screen-space formats 4 (an indexed quad and a strip), 5, 6 and an indexed line list of format 7.
TEST_F(Golden, ScreenSpaceFormats) {
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    registerTexture(raster, 2, TestImage::argb(16, 16, stripes));
    beginFrame({0.0f, 0.0f, 0.0f});
    // Two triangles over corners listed top left, top right, bottom left, bottom right. The three
    // indexed quads below share it, so they must keep that corner order.
    const uint16_t quadIndices[6] = {0, 1, 2, 1, 3, 2};
    MaterialDefinition textured =
        makeMaterial(0, kBlendOne, {{1, kStageTextureModulateDiffuse, kStageTexture}});
    raster->rastSetMaterial(&textured);
    const ColorVertex q4[4] = {{4, 0, 4, 1, 1, 1, 1, 0, 0},
                               {44, 0, 4, 1, 0.5f, 0.5f, 1, 1, 0},
                               {4, 0, 44, 0.5f, 0.5f, 1, 1, 0, 1},
                               {44, 0, 44, 0.5f, 1, 0.5f, 1, 1, 1}};
    raster->rastDrawMeshTransformed(kVertexColorTex1, 2, q4, 4, quadIndices, 6);
    // The rows alternate between 44 and 4, so the five vertices zigzag and form three triangles.
    // The draw passes no indices and a primitive count of 0, unlike the indexed quad before it.
    const ColorVertex strip[5] = {{50, 0, 44, 1, 0, 0, 1, 0, 1},
                                  {60, 0, 4, 1, 1, 0, 1, 0.25f, 0},
                                  {70, 0, 44, 0, 1, 0, 1, 0.5f, 1},
                                  {80, 0, 4, 0, 1, 1, 1, 0.75f, 0},
                                  {90, 0, 44, 0, 0, 1, 1, 1, 1}};
    raster->rastDrawMeshTransformed(kVertexColorTex1, 0, strip, 5, nullptr, 0);

    MaterialDefinition twoStages = makeMaterial(
        0, kBlendOne, {{1, kStageTexture, kStageTexture}, {2, kStageTextureModulateCurrent, kStageTexture}});
    raster->rastSetMaterial(&twoStages);
    // The second pair's u runs to 3 while the first stops at 1, so the stripes are mapped three
    // times as densely across the quad as the checker.
    const Color2Vertex q5[4] = {{4, 0, 50, 1, 1, 1, 1, 0, 0, 0, 0},
                                {44, 0, 50, 1, 1, 1, 1, 1, 0, 3, 0},
                                {4, 0, 90, 1, 1, 1, 1, 0, 1, 0, 1},
                                {44, 0, 90, 1, 1, 1, 1, 1, 1, 3, 1}};
    raster->rastDrawMeshTransformed(kVertexColorTex2, 2, q5, 4, quadIndices, 6);

    Color8Vertex q6[4];
    const float pos6[4][2] = {{50, 50}, {90, 50}, {50, 90}, {90, 90}};
    for (int i = 0; i < 4; ++i) {
        q6[i] = {pos6[i][0], 0, pos6[i][1], i * 0.3f, 0.6f, 1.0f - i * 0.3f, 1, {}};
        // Bit 0 of i picks the right column and bit 1 the bottom row, matching pos6: corner 2 is
        // bottom left and gets (0, 2). Two pairs are filled because the material has two stages;
        // the others stay zero from the braces above.
        q6[i].uv[0] = q6[i].uv[2] = (i & 1) ? 2.0f : 0.0f;
        q6[i].uv[1] = q6[i].uv[3] = (i & 2) ? 2.0f : 0.0f;
    }
    MaterialDefinition modulated = makeMaterial(
        0, kBlendOne,
        {{2, kStageTextureModulateDiffuse, kStageTexture}, {1, kStageTextureAddCurrent, kStageTexture}});
    raster->rastSetMaterial(&modulated);
    raster->rastDrawMeshTransformed(kVertexColorTex8, 2, q6, 4, quadIndices, 6);

    // No stages, so no texture takes part and the lines show their vertex colours.
    MaterialDefinition lines = makeMaterial(0, kBlendOne, {});
    raster->rastSetMaterial(&lines);
    std::vector<LineVertex> star;
    std::vector<uint16_t> starIndices;
    for (int k = 0; k < 12; ++k) {
        // 0.5236 is about a twelfth of a full turn in radians, 30 degrees, so the twelve spokes
        // close the circle.
        const float a = static_cast<float>(k) * 0.5236f;
        // The centre is repeated for each spoke because a line list takes two vertices per line.
        // Spoke k uses vertices 2k and 2k + 1, which makes 24 vertices and 24 indices for the 12
        // lines.
        star.push_back({110, 0, 30, 1, 1, 0, 1});
        star.push_back({110 + 16 * std::cos(a), 0, 30 + 16 * std::sin(a), 0, 1, 1, 1});
        starIndices.push_back(static_cast<uint16_t>(2 * k));
        starIndices.push_back(static_cast<uint16_t>(2 * k + 1));
    }
    raster->rastDrawMeshTransformed(kVertexLine, 12, star.data(), static_cast<int>(star.size()),
                                    starIndices.data(), static_cast<int>(starIndices.size()));
    expectGolden(endFrame(), "screen_formats");
}

// A lit grid drawn into a 64 x 64 texture, then the texture on a quad in the back buffer.
TEST_F(Golden, RenderIntoATextureThenDrawWithIt) {
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    // ASSERT, because the rest of the test draws into texture 9 and then from it.
    ASSERT_EQ(raster->rastCreateRenderTargetTexture(9, 64, 64, 32), 1);
    beginFrame({0.1f, 0.1f, 0.1f});
    // beginFrame has cleared the back buffer by now. The texture needs a clear of its own after
    // the switch, and a camera whose viewport is 64 x 64.
    raster->rastSetRenderTarget(9);
    FixedCamera small(64, 64);
    raster->rastSetCamera(&small);
    const ColorRGB rtClear{0.6f, 0.2f, 0.2f};
    raster->rastClear(&rtClear, 1.0f);
    setWorld();
    MaterialDefinition m = makeMaterial(kMaterialDepthBufferCheck | kMaterialDepthBufferWrite, kBlendOne,
                                        {{1, kStageTexture, kStageTexture}});
    raster->rastSetMaterial(&m);
    // Side 3 at depth 3 fills the middle half of the square view in both directions, so the clear
    // colour remains as a frame around the grid.
    drawGrid(2, 0.0f, 3.0f, 0.0f, 3.0f);
    // Back to the back buffer before texture 9 is used as a source; Direct3D does not define
    // reading a texture while it is the render target.
    raster->rastSetRenderTarget(-1);

    FixedCamera camera(128, 96);
    raster->rastSetCamera(&camera);
    setWorld();
    MaterialDefinition onTexture =
        makeMaterial(0, kBlendOne, {{9, kStageTexture, kStageTexture, kStageFilterEnabled}});
    raster->rastSetMaterial(&onTexture);
    std::vector<NormalVertex> v;
    std::vector<uint16_t> i;
    makeGrid(1, 0.0f, 4.0f, 0.0f, 5.0f, &v, &i);
    // The two top corners move right and the two bottom ones left, so the quad becomes a
    // parallelogram and the texture is drawn sheared.
    for (NormalVertex& n : v) n.x += (n.z > 0 ? 0.8f : -0.8f);  // a slanted quad
    drawIndexed(kVertexNormalTex1, v.data(), static_cast<int>(v.size()), i);
    expectGolden(endFrame(), "render_target");
}

// Grids further and further away in linear fog.
TEST_F(Golden, Fog) {
    make();
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    FixedCamera camera(128, 96);
    // The clear colour equals the fog colour, so the grids fade into the background as the fog
    // thickens.
    beginFrame({0.7f, 0.7f, 0.75f});
    raster->rastSetCamera(&camera);
    raster->rastSetFogEnabled(1);
    const ColorRGB fog{0.7f, 0.7f, 0.75f};
    raster->rastSetFogColor(&fog);
    raster->rastSetFogRange(3.0f, 18.0f);
    setWorld();
    // Fog is switched on twice, on the rasterizer above and by a flag in the material here.
    MaterialDefinition m =
        makeMaterial(kMaterialFogEnabled | kMaterialDepthBufferCheck | kMaterialDepthBufferWrite, kBlendOne,
                     {{1, kStageTexture, kStageTexture}});
    raster->rastSetMaterial(&m);
    for (int k = 0; k < 5; ++k) {  // the same size on the screen, side by side
        // Depths are 3, 5.5, 8, 10.5 and 13. In a range from 3 to 18 the fog's share is (depth -
        // 3) / 15, so it grows from 0 through about 0.17, 0.33 and 0.5 to 0.67.
        const float depth = 3.0f + 2.5f * static_cast<float>(k);
        // Offset and side are multiples of depth, so the perspective division cancels it: the
        // grids sit 0.32 apart and 0.26 wide on the screen at any depth.
        drawGrid(3, (-0.64f + 0.32f * static_cast<float>(k)) * depth, depth, 0.0f, 0.26f * depth);
    }
    expectGolden(endFrame(), "fog");
}

// One material of two stages: on a device of one stage it draws its pass set of two passes (the second
// multiplied in by blending), on a device of eight stages its pass set of one pass (multiplied by the
// stage op). Both give the same picture.
testkit::Picture drawStageClassScene(D3DRasterizer* raster) {
    registerTexture(raster, 1, TestImage::argb(16, 16, checker));
    registerTexture(raster, 2, TestImage::argb(16, 16, gradient));
    MaterialDefinition m = makeMaterial(
        0, kBlendOne, {{1, kStageTexture, kStageTexture}, {2, kStageTextureModulateCurrent, kStageTexture}});
    // Class 0 (one stage): two passes.
    PassSet& single = m.passSets[0];
    // Emptied first, so that nothing mtlBuildPasses put there survives beside the two passes
    // written here.
    single = PassSet{};
    single.passCount = 2;
    // A pass holds its blend op, its stage count and the stage positions, with -1 in unused slots.
    // Pass 1 therefore draws the material's second stage by itself and multiplies it over the
    // result of pass 0.
    single.passes[0] = {kBlendOne, 1, {0, -1, -1, -1, -1, -1, -1, -1}};
    single.passes[1] = {kBlendModulate, 1, {1, -1, -1, -1, -1, -1, -1, -1}};
    // The remaining classes share one pass that runs both stages, where the second stage's op does
    // the multiplying.
    for (int k = 1; k < 4; ++k) {
        m.passSets[k] = PassSet{};
        m.passSets[k].passCount = 1;
        m.passSets[k].passes[0] = {kBlendOne, 2, {0, 1, -1, -1, -1, -1, -1, -1}};
    }
    FixedCamera camera(128, 96);
    EXPECT_EQ(raster->rastBeginScene(nullptr), 1);
    const ColorRGB black{0, 0, 0};
    raster->rastClear(&black, 1.0f);
    raster->rastSetCamera(&camera);
    raster->rastSetWorldTransform(kOrigin, kIdentity);
    raster->rastSetMaterial(&m);
    std::vector<NormalVertex> grid;
    std::vector<uint16_t> idx;
    makeGrid(4, 0.0f, 4.0f, 0.0f, 5.0f, &grid, &idx);
    std::vector<Normal2Vertex> two;
    // Both pairs carry the same coordinates, so the two textures line up the same way in either
    // pass set.
    for (const NormalVertex& v : grid) two.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v, v.u, v.v});
    raster->rastDrawMesh(kVertexNormalTex2, static_cast<int>(idx.size() / 3), two.data(),
                         static_cast<int>(two.size()), idx.data(), static_cast<int>(idx.size()));
    raster->rastEndScene();
    raster->rastPresent();
    testkit::Picture picture;
    const uint32_t* px = raster->device()->frontBuffer(&picture.width, &picture.height);
    picture.pixels.assign(px, px + static_cast<size_t>(picture.width) * picture.height);
    return picture;
}

TEST_F(Golden, FewerTextureStagesDrawAnotherPassSetOfTheSameMaterial) {
    d3d::AdapterProfile oneStage;
    oneStage.textureStages = 1;
    d3d::setAdapterProfile(oneStage);
    make();
    // Makes sure that the picture really comes from pass set 0; with another class the comparison
    // at the end would prove nothing.
    ASSERT_EQ(raster->stageClass(), 0);
    const testkit::Picture fewer = drawStageClassScene(raster);
    expectGolden(fewer, "stage_class");
    delete raster;
    raster = nullptr;
    // Back to the default profile before the second make(), which is expected to give class 3.
    d3d::resetAdapterProfile();
    make();
    ASSERT_EQ(raster->stageClass(), 3);
    const testkit::Picture more = drawStageClassScene(raster);
    // A small difference is allowed, since the two-pass route stores the first result in the frame
    // buffer before multiplying and may round differently. For 128 x 96 pixels the limit is 12288
    // / 200 = 61.
    EXPECT_LE(testkit::countDifferentPixels(fewer, more, 2), fewer.pixels.size() / 200);
}

}  // namespace
}  // namespace rastertest
