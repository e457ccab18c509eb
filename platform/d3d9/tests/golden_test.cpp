// Small scenes drawn through the device and compared with stored pictures (written on first run).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d9/tests/render_fixture.h"

namespace {

using namespace d3dtest;

// The fields lie in the order the matching FVF code fixes (position, normal, one texture pair),
// and the array is handed over as raw bytes with sizeof as the stride, so a reordered or added
// field shifts every attribute the device reads.
struct PosNormTex {
    float x, y, z, nx, ny, nz, u, v;
};
struct PosColor {
    float x, y, z;
    uint32_t color;
};
struct PosColorTex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Each code must describe exactly one of the structs above. Change the struct and its code
// together, since bindVertices gets the code and the stride as separate arguments.
constexpr uint32_t kFvfPosNormTex = kFvfXyz | kFvfNormal | kFvfTex1;
constexpr uint32_t kFvfPosColor = kFvfXyz | kFvfDiffuse;
constexpr uint32_t kFvfPosColorTex = kFvfXyz | kFvfDiffuse | kFvfTex1;

// Cells halve with each level, so the pattern keeps its look as the texture shrinks: a 32-texel
// level 0 with 4-texel cells and a 16-texel level 1 with 2-texel cells both show 8 cells across.
// From level 3 on the shift gives 0, and max keeps the divisor at 1. Texel (5, 2) at level 0 gives
// 1 + 0, odd, hence the yellow.
uint32_t checker(int level, int x, int y) {
    const int cell = std::max(1, 4 >> level);
    return ((x / cell + y / cell) & 1) ? 0xFFE0C040u : 0xFF3050A0u;
}

// Puts the eye at the origin with the scenes laid out along positive z, and resets world to
// identity. A scene that wants another view or world matrix must set it after this call, as
// drawLitCube and drawShadowScene do.
void setCamera(DeviceFixture& f) {
    f->SetTransform(kTsView, &(const Matrix&)identity());
    const Matrix proj = perspective(1.0f, 128.0f / 96.0f, 0.5f, 50.0f);
    f->SetTransform(kTsProjection, &proj);
    const Matrix world = identity();
    f->SetTransform(kTsWorld, &world);
}

void setSampler(DeviceFixture& f, uint32_t stage, uint32_t filter, uint32_t mip, uint32_t address) {
    f->SetSamplerState(stage, kSampMagFilter, filter);
    f->SetSamplerState(stage, kSampMinFilter, filter);
    f->SetSamplerState(stage, kSampMipFilter, mip);
    f->SetSamplerState(stage, kSampAddressU, address);
    f->SetSamplerState(stage, kSampAddressV, address);
}

// Cube triangles wound clockwise as seen from outside.
std::vector<PosNormTex> cubeTriangles() {
    std::vector<PosNormTex> out;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The normal has a single non-zero component, so rotating its components gives a perpendicular
    // axis a, and b is the cross product n x a. For n = (1, 0, 0), a is (0, 0, 1) and b is (0, -1,
    // 0).
    for (const auto& nn : n) {
        // Two axes spanning the face.
        float a[3] = {nn[1], nn[2], nn[0]}, b[3];
        b[0] = nn[1] * a[2] - nn[2] * a[1], b[1] = nn[2] * a[0] - nn[0] * a[2],
        b[2] = nn[0] * a[1] - nn[1] * a[0];
        // Starts at the face centre and steps s and t along the two axes. The factor 0.5 gives a
        // cube of side 1 centred on the origin, so rotations turn it about its own middle.
        auto corner = [&](float s, float t, float u, float v) {
            return PosNormTex{0.5f * (nn[0] + s * a[0] + t * b[0]),
                              0.5f * (nn[1] + s * a[1] + t * b[1]),
                              0.5f * (nn[2] + s * a[2] + t * b[2]),
                              nn[0],
                              nn[1],
                              nn[2],
                              u,
                              v};
        };
        PosNormTex q[4] = {corner(-1, -1, 0, 0), corner(1, -1, 1, 0), corner(1, 1, 1, 1),
                           corner(-1, 1, 0, 1)};
        const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : tris) {
            PosNormTex v0 = q[t[0]], v1 = q[t[1]], v2 = q[t[2]];
            const float e1[3] = {v1.x - v0.x, v1.y - v0.y, v1.z - v0.z},
                        e2[3] = {v2.x - v0.x, v2.y - v0.y, v2.z - v0.z};
            const float c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            // The cross product of the edges must point along the face normal for the winding to
            // be right. With the axes built as above a x b equals n, so the dot product is 1 for
            // each face and no swap happens; the test matters once the axes or the corner order
            // change.
            if (c[0] * nn[0] + c[1] * nn[1] + c[2] * nn[2] < 0) std::swap(v1, v2);
            out.push_back(v0), out.push_back(v1), out.push_back(v2);
        }
    }
    return out;
}

// Draws into a fixture supplied by the caller, so the caller can change rasteriser settings before
// the device is created. It sets no cull mode, so the winding from cubeTriangles decides which
// faces are seen.
Picture drawLitCube(DeviceFixture& f) {
    setCamera(f);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer | kClearStencil, 0xFF101830u, 1.0f, 0);
    // The translation comes last, so the cube turns in place and then moves 2.6 units ahead of the
    // eye. With the translation first, the rotations would swing it around the eye instead.
    const Matrix world = multiply(multiply(rotationY(0.6f), rotationX(0.4f)), translation(0, 0, 2.6f));
    f->SetTransform(kTsWorld, &world);
    auto cube = cubeTriangles();
    f.bindVertices(cube.data(), cube.size() * sizeof(PosNormTex), sizeof(PosNormTex), kFvfPosNormTex);
    Texture* tex = f.makeTexture(32, 32, 0, checker);
    f->SetTexture(0, tex);
    setSampler(f, 0, kTexfLinear, kTexfLinear, kTaddressWrap);
    Material m;
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {0.3f, 0.3f, 0.3f, 1};
    m.specular = {1, 1, 1, 1};
    m.power = 20;
    f->SetMaterial(&m);
    Light sun;
    sun.type = kLightDirectional;
    sun.diffuse = {0.8f, 0.8f, 0.8f, 1};
    sun.specular = {0.6f, 0.6f, 0.6f, 1};
    sun.direction = {0.5f, -0.7f, 1.0f};
    f->SetLight(0, &sun);
    f->LightEnable(0, 1);
    Light lamp;
    lamp.type = kLightPoint;
    lamp.diffuse = {1.0f, 0.3f, 0.2f, 1};
    lamp.position = {-1.5f, 1.0f, 1.5f};
    lamp.range = 10;
    lamp.attenuation0 = 1;
    // Direct3D divides the light by attenuation0 + attenuation1 * d + attenuation2 * d * d. The
    // lamp is at squared distance 2.25 + 1 + 1.21 = 4.46 from the cube's centre, so these two
    // terms give a divisor of about 2.34. The constant 1 keeps the divisor away from zero close to
    // the lamp.
    lamp.attenuation2 = 0.3f;
    f->SetLight(1, &lamp);
    f->LightEnable(1, 1);
    f->SetRenderState(kRsLighting, 1);
    f->SetRenderState(kRsSpecularEnable, 1);
    f->SetRenderState(kRsAmbient, 0xFF202020u);
    f->SetRenderState(kRsNormalizeNormals, 1);
    // Six faces of two triangles make 36 vertices, hence 12 primitives.
    f->DrawPrimitive(kPtTriangleList, 0, static_cast<uint32_t>(cube.size() / 3));
    f->EndScene();
    return f.present();
}

TEST(GoldenScene, LitTexturedCube) {
    DeviceFixture f;
    // Picture values hold red, green and blue without alpha, so the clear colour 0xFF101830 reads
    // back as 0x101830.
    const Picture p = drawLitCube(f);
    // The background stays, the cube covers the middle.
    EXPECT_EQ(p.at(2, 2), 0x101830u);
    // The stored picture is written on the first run, so fixed checks like these are what can
    // reject a wrong image at that point.
    EXPECT_NE(p.at(64, 48), 0x101830u);
    expectGolden(p, "lit_cube");
}

TEST(GoldenScene, SameResultForAnyThreadCount) {
    // The count is set before the fixture is built, and each run gets its own device, so no state
    // carries over from one picture to the next.
    setRasterThreadCount(1);
    DeviceFixture a;
    const Picture one = drawLitCube(a);
    setRasterThreadCount(8);
    DeviceFixture b;
    const Picture many = drawLitCube(b);
    // The setting outlives the fixtures, so it is put back before the comparison and the tests
    // that follow do not inherit 8 threads.
    setRasterThreadCount(0);
    EXPECT_EQ(one.pixels, many.pixels);
}

// Appends six vertices, two triangles sharing the diagonal a-d, clockwise when y points up. Quad
// number k therefore starts at vertex 6 * k, which the start arguments of the draw calls depend
// on.
void quad(std::vector<PosColor>& v, float x0, float y0, float x1, float y1, float z, uint32_t c) {
    const PosColor a{x0, y1, z, c}, b{x1, y1, z, c}, d{x1, y0, z, c}, e{x0, y0, z, c};
    v.insert(v.end(), {a, b, d, a, d, e});
}

Picture drawAlphaQuads() {
    DeviceFixture f;
    setCamera(f);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFFFFFFFFu, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    std::vector<PosColor> v;
    // Blending depends on draw order, so the quads are stored from far to near: z falls from 4.0
    // through 3.5 and 3.0 to 2.0. They start at vertices 0, 6, 12 and 18.
    quad(v, -1.6f, -1.2f, 0.4f, 0.6f, 4.0f, 0x80FF0000u);  // far, translucent red
    quad(v, -0.2f, -1.5f, 1.2f, 0.2f, 3.5f, 0xFF00A000u);  // opaque green
    quad(v, -1.0f, -0.5f, 0.6f, 1.0f, 3.0f, 0x800000FFu);  // translucent blue
    quad(v, 0.0f, -0.2f, 1.0f, 0.8f, 2.0f, 0x80FFFF00u);   // near, translucent yellow
    f.bindVertices(v.data(), v.size() * sizeof(PosColor), sizeof(PosColor), kFvfPosColor);
    // Without a texture the stage takes colour and alpha from the vertices.
    f->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    f->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
    f->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
    f->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
    f->SetRenderState(kRsAlphaBlendEnable, 1);
    f->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    f->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    // Translucent quads leave the depth buffer alone, so they never hide what is drawn later. The
    // opaque green one turns writing on for its own draw only.
    f->SetRenderState(kRsZWriteEnable, 0);
    f->DrawPrimitive(kPtTriangleList, 0, 2);  // red
    f->SetRenderState(kRsZWriteEnable, 1);
    f->DrawPrimitive(kPtTriangleList, 6, 2);  // green writes depth
    f->SetRenderState(kRsZWriteEnable, 0);
    f->DrawPrimitive(kPtTriangleList, 12, 4);  // blue then yellow
    // A quad behind the green one is hidden where they overlap.
    std::vector<PosColor> hidden;
    // Seen from the eye this quad lies wholly inside the green one: x / z runs from 0.13 to 0.29
    // against green's -0.06 to 0.34, and y / z from -0.37 to -0.16 against -0.43 to 0.06. If
    // green's depth were not written, magenta would show.
    quad(hidden, 0.5f, -1.4f, 1.1f, -0.6f, 3.8f, 0xFFFF00FFu);
    f.bindVertices(hidden.data(), hidden.size() * sizeof(PosColor), sizeof(PosColor), kFvfPosColor);
    f->DrawPrimitive(kPtTriangleList, 0, 2);
    f->EndScene();
    return f.present();
}

TEST(GoldenScene, AlphaBlendedQuadsInDepthOrder) {
    const Picture p = drawAlphaQuads();
    // The red over white blends to pink (alpha 128/255).
    const uint32_t pink = p.at(31, 60);
    EXPECT_EQ(pink >> 16, 255u);
    // White's green channel keeps 127/255 of 255 and red adds nothing, which gives 127; the
    // tolerance of 2 allows for rounding. The red channel is 255 in both source and target, so it
    // has to stay at 255.
    EXPECT_NEAR(static_cast<int>((pink >> 8) & 255), 127, 2);
    expectGolden(p, "alpha_quads");
}

Picture drawFog() {
    DeviceFixture f;
    setCamera(f);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    std::vector<PosColorTex> v;
    // Appends one flat strip at y = -1 from z = 1 to z = 40. The two calls meet at x = 0, the
    // middle column of the screen, and take six vertices each, so the halves can be drawn with
    // different fog from starts 0 and 6.
    auto ground = [&](float x0, float x1) {
        const PosColorTex a{x0, -1, 1, 0xFFFFFFFFu, 0, 0}, b{x1, -1, 1, 0xFFFFFFFFu, 4, 0},
            c{x1, -1, 40, 0xFFFFFFFFu, 4, 40}, d{x0, -1, 40, 0xFFFFFFFFu, 0, 40};
        v.insert(v.end(), {a, d, c, a, c, b});
    };
    ground(-12, 0);
    ground(0, 12);
    f.bindVertices(v.data(), v.size() * sizeof(PosColorTex), sizeof(PosColorTex), kFvfPosColorTex);
    f->SetTexture(0, f.makeTexture(16, 16, 0, checker));
    setSampler(f, 0, kTexfLinear, kTexfLinear, kTaddressWrap);
    f->SetRenderState(kRsFogEnable, 1);
    f->SetRenderState(kRsFogColor, 0xFF8090A0u);
    // Render states are 32-bit integers, and Direct3D reads the fog distances as the bit pattern
    // of a float. Passing 4 directly would be read as a number close to zero.
    f->SetRenderState(kRsFogStart, floatBits(4.0f));
    f->SetRenderState(kRsFogEnd, floatBits(25.0f));
    f->SetRenderState(kRsFogVertexMode, kFogLinear);
    // Range fog measures the true distance from the eye instead of depth. In Direct3D it applies
    // to vertex fog only, so it affects the left half and not the right.
    f->SetRenderState(kRsRangeFogEnable, 1);
    f->DrawPrimitive(kPtTriangleList, 0, 2);  // left: vertex fog
    // Vertex fog is turned off before table fog is turned on, so each half shows just one kind.
    f->SetRenderState(kRsFogVertexMode, kFogNone);
    f->SetRenderState(kRsFogTableMode, kFogLinear);
    f->DrawPrimitive(kPtTriangleList, 6, 2);  // right: table fog
    f->EndScene();
    return f.present();
}

TEST(GoldenScene, VertexAndTableFog) {
    const Picture p = drawFog();
    // Table fog reaches the fog colour beyond the fog end; vertex fog is interpolated across the big
    // triangles and stays short of it at the same place.
    EXPECT_EQ(p.at(70, 51), 0x8090A0u);
    EXPECT_NE(p.at(60, 51), 0x8090A0u);
    // Close by, the ground is not fogged at all on either side.
    EXPECT_NE(p.at(20, 95), 0x8090A0u);
    EXPECT_NE(p.at(108, 95), 0x8090A0u);
    expectGolden(p, "fog");
}

// A prism under a floating triangle, extruded downwards past the ground.
std::vector<float> shadowVolume() {
    const float top[3][3] = {{-1.2f, 0.3f, 4.0f}, {1.2f, 0.3f, 4.5f}, {0.0f, 0.3f, 6.5f}};
    const float drop[3] = {0.8f, -4.0f, 0.6f};
    float bottom[3][3];
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) bottom[i][c] = top[i][c] + drop[c];
    float centre[3] = {0, 0, 0};
    // Averages the six corners. The result lies inside the prism and serves as the reference point
    // for telling outward from inward.
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) centre[c] += (top[i][c] + bottom[i][c]) / 6.0f;
    std::vector<float> out;
    auto tri = [&](const float* a, const float* b, const float* d) {
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                    e2[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        const float m[3] = {(a[0] + b[0] + d[0]) / 3 - centre[0], (a[1] + b[1] + d[1]) / 3 - centre[1],
                            (a[2] + b[2] + d[2]) / 3 - centre[2]};
        // The prism is convex, so a triangle faces outward exactly when its normal points the same
        // way as the line from the centre to the triangle's middle. Otherwise the last two corners
        // are swapped, and callers may pass corners in any order.
        const bool outward = n[0] * m[0] + n[1] * m[1] + n[2] * m[2] > 0;
        const float* order[3] = {a, outward ? b : d, outward ? d : b};
        for (const float* p : order) out.insert(out.end(), p, p + 3);
    };
    tri(top[0], top[1], top[2]);
    tri(bottom[0], bottom[1], bottom[2]);
    for (int i = 0; i < 3; ++i) {
        // Wraps round to corner 0, so the third side closes the prism.
        const int j = (i + 1) % 3;
        tri(top[i], top[j], bottom[j]);
        tri(top[i], bottom[j], bottom[i]);
    }
    return out;
}

// Both variants must give the same picture: one draws front and back faces in a single call with
// separate stencil operations, the other in two culled passes. Depth-pass counting needs the eye
// outside the volume; here the eye is at z = 0 and the volume starts at z = 4.
Picture drawShadowScene(bool twoSided) {
    DeviceFixture f;
    setCamera(f);
    // Replaces the view from setCamera. Shifting the world down by 0.5 puts the eye at y = 0.5,
    // and the rotation then tilts the view.
    const Matrix view = multiply(translation(0, -0.5f, 0), rotationX(-0.15f));
    f->SetTransform(kTsView, &view);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer | kClearStencil, 0xFF406080u, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    std::vector<PosColor> ground;
    quad(ground, -4, 2, 4, 12, 0, 0xFFC0B090u);
    // The quad is built upright with y from 2 to 12. Swapping y and z turns that range into depth
    // and leaves y = 0, which is then lowered by 1.
    for (PosColor& p : ground) std::swap(p.y, p.z), p.y -= 1.0f;  // lay it flat at y = -1
    f.bindVertices(ground.data(), ground.size() * sizeof(PosColor), sizeof(PosColor), kFvfPosColor);
    // The ground has to be drawn with depth writes before the volume, since its depth decides
    // which volume faces pass.
    f->DrawPrimitive(kPtTriangleList, 0, 2);
    // Shadow-volume pass: depth test on, no depth or colour writes, front faces increment, back faces
    // decrement.
    f->SetRenderState(kRsZEnable, 1);
    f->SetRenderState(kRsZWriteEnable, 0);
    f->SetRenderState(kRsStencilEnable, 1);
    f->SetRenderState(kRsColorWriteEnable, 0);
    f->SetRenderState(kRsShadeMode, kShadeFlat);
    f->SetRenderState(kRsAlphaBlendEnable, 1);
    f->SetRenderState(kRsSrcBlend, kBlendZero);
    f->SetRenderState(kRsDestBlend, kBlendOne);
    f->SetRenderState(kRsStencilFunc, kCmpAlways);
    // Volume faces behind the ground leave the count alone. Where the ground lies inside the
    // volume, the front face adds 1 and the back face fails, leaving 1; where both faces are in
    // front of the ground, +1 and -1 cancel to 0.
    f->SetRenderState(kRsStencilZFail, kStencilOpKeep);
    f->SetRenderState(kRsStencilFail, kStencilOpKeep);
    f->SetRenderState(kRsStencilRef, 1);
    f->SetRenderState(kRsStencilMask, 0xFFFFFFFFu);
    f->SetRenderState(kRsStencilWriteMask, 0xFFFFFFFFu);
    // Direct3D's INCR and DECR wrap instead of saturating. In the two-sided draw a back face may
    // come first, taking 0 to 255 and then back to 0, so triangle order does not change the
    // result.
    f->SetRenderState(kRsStencilPass, kStencilOpIncr);
    f->SetTextureStageState(0, kTssColorOp, kTopDisable);
    const std::vector<float> volume = shadowVolume();
    f.bindVertices(volume.data(), volume.size() * 4, 12, kFvfXyz);
    const uint32_t triangles = static_cast<uint32_t>(volume.size() / 9);
    if (twoSided) {
        // Cull mode is still none here, so both windings reach the stencil. The ordinary stencil
        // states serve the clockwise front faces and the Ccw states the back faces.
        f->SetRenderState(kRsTwoSidedStencilMode, 1);
        f->SetRenderState(kRsCcwStencilFunc, kCmpAlways);
        f->SetRenderState(kRsCcwStencilZFail, kStencilOpKeep);
        f->SetRenderState(kRsCcwStencilFail, kStencilOpKeep);
        f->SetRenderState(kRsCcwStencilPass, kStencilOpDecr);
        f->DrawPrimitive(kPtTriangleList, 0, triangles);
    } else {
        // Culling counter-clockwise faces leaves the front faces to increment; the second pass
        // culls the clockwise ones and decrements.
        f->SetRenderState(kRsCullMode, kCullCcw);
        f->SetRenderState(kRsStencilPass, kStencilOpIncr);
        f->DrawPrimitive(kPtTriangleList, 0, triangles);
        f->SetRenderState(kRsCullMode, kCullCw);
        f->SetRenderState(kRsStencilPass, kStencilOpDecr);
        f->DrawPrimitive(kPtTriangleList, 0, triangles);
    }
    f->SetRenderState(kRsShadeMode, kShadeGouraud);
    // Colour writes must come back on before the overlay, or the marked pixels would not change.
    // Stencil test and alpha blending stay enabled from the volume pass.
    f->SetRenderState(kRsColorWriteEnable, 0xF);
    f->SetRenderState(kRsTwoSidedStencilMode, 0);
    // Overlay: darken every pixel whose stencil value is 1 or more.
    f->SetRenderState(kRsZEnable, 0);
    f->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    f->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->SetTextureStageState(0, kTssColorOp, kTopSelectArg2);
    f->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    f->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg2);
    f->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    f->SetRenderState(kRsStencilRef, 1);
    // Direct3D compares the reference with the stored value in that order, so this passes where 1
    // <= stencil.
    f->SetRenderState(kRsStencilFunc, kCmpLessEqual);
    f->SetRenderState(kRsStencilPass, kStencilOpKeep);
    const uint32_t shade = 51u << 24;  // black at 51/255
    const ScreenColor overlay[4] = {
        {0, 96, 0, 1, shade}, {0, 0, 0, 1, shade}, {128, 96, 0, 1, shade}, {128, 0, 0, 1, shade}};
    f.bindVertices(overlay, sizeof(overlay), sizeof(ScreenColor), kFvfScreenColor);
    f->DrawPrimitive(kPtTriangleStrip, 0, 2);
    f->EndScene();
    return f.present();
}

TEST(GoldenScene, StencilShadowVolumeOverPlane) {
    const Picture two = drawShadowScene(true);
    const Picture one = drawShadowScene(false);
    EXPECT_EQ(two.pixels, one.pixels) << "one- and two-sided stencil must mark the same pixels";
    // Lit ground, shadowed ground (0.8 of the colour) and sky.
    size_t shadowed = 0;
    // The overlay keeps 204/255 = 0.8 of the ground colour 0xC0B090: 192 becomes 154 (0x9A), 176
    // becomes 141 (0x8D) and 144 becomes 115 (0x73).
    for (uint32_t c : two.pixels) shadowed += c == 0x9A8D73u ? 1 : 0;
    // Two pictures without any shadow would also be equal, so the comparison above needs this
    // lower bound.
    EXPECT_GT(shadowed, 100u);
    expectGolden(two, "stencil_shadow");
}

uint32_t arrow(int, int x, int y) {
    // An asymmetric 8x8 pattern: a diagonal and a marked first column, so mirroring shows.
    if (x == 0) return 0xFFFF0000u;
    // The column test comes first, so texel (0, 0) is red although it is also on the diagonal.
    if (x == y) return 0xFF000000u;
    return y < 4 ? 0xFFFFFFFFu : 0xFF00C0FFu;
}

TEST(GoldenScene, TextureAddressModes) {
    DeviceFixture f;
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsZEnable, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->SetTexture(0, f.makeTexture(8, 8, 1, arrow));
    const uint32_t modes[3] = {kTaddressWrap, kTaddressMirror, kTaddressClamp};
    std::vector<ScreenVertex> v;
    for (int i = 0; i < 3; ++i) {
        // Pixel centres sit on whole coordinates in Direct3D 9, so the -0.5 puts edges between
        // pixels: the first quad runs from 3.5 to 41.5 and fills columns 4 to 41. Texture
        // coordinates from -1 to 2 show three repeats, with the plain 0..1 image in the middle.
        const float x0 = 4.0f + 42 * i - 0.5f, x1 = x0 + 38, y0 = 20 - 0.5f, y1 = y0 + 57;
        v.push_back({x0, y1, 0, 1, 0xFFFFFFFFu, 0, -1, 2});
        v.push_back({x0, y0, 0, 1, 0xFFFFFFFFu, 0, -1, -1});
        v.push_back({x1, y1, 0, 1, 0xFFFFFFFFu, 0, 2, 2});
        v.push_back({x1, y0, 0, 1, 0xFFFFFFFFu, 0, 2, -1});
    }
    f.bindVertices(v.data(), v.size() * sizeof(ScreenVertex), sizeof(ScreenVertex), kFvfScreen);
    for (int i = 0; i < 3; ++i) {
        setSampler(f, 0, kTexfPoint, kTexfNone, modes[i]);
        f->DrawPrimitive(kPtTriangleStrip, static_cast<uint32_t>(4 * i), 2);
    }
    f->EndScene();
    const Picture p = f.present();
    expectGolden(p, "address_modes");
}

uint32_t levelColor(int level, int, int) {
    static const uint32_t colors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                      0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu, 0xFF808080u};
    // The mask keeps the index within the eight entries. A full chain for 64x64 has seven levels,
    // 0 to 6, each with its own colour.
    return colors[level & 7];
}

Picture drawMipLevels() {
    DeviceFixture f;
    setCamera(f);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    std::vector<PosColorTex> v;
    auto ground = [&](float x0, float x1) {
        const PosColorTex a{x0, -1, 1, 0xFFFFFFFFu, 0, 0}, b{x1, -1, 1, 0xFFFFFFFFu, 3, 0},
            c{x1, -1, 40, 0xFFFFFFFFu, 3, 30}, d{x0, -1, 40, 0xFFFFFFFFu, 0, 30};
        v.insert(v.end(), {a, d, c, a, c, b});
    };
    ground(-8, 0);
    ground(0, 8);
    f.bindVertices(v.data(), v.size() * sizeof(PosColorTex), sizeof(PosColorTex), kFvfPosColorTex);
    f->SetTexture(0, f.makeTexture(64, 64, 0, levelColor));
    setSampler(f, 0, kTexfPoint, kTexfPoint, kTaddressWrap);
    f->DrawPrimitive(kPtTriangleList, 0, 2);  // nearest level
    setSampler(f, 0, kTexfLinear, kTexfLinear, kTaddressWrap);
    f->DrawPrimitive(kPtTriangleList, 6, 2);  // blended levels
    f->EndScene();
    return f.present();
}

TEST(GoldenScene, MipLevelSelection) {
    const Picture p = drawMipLevels();
    // Close to the camera the large levels are used, far away the small ones: red, then green, ...
    EXPECT_EQ(p.at(10, 94), 0x00FF00u);
    EXPECT_EQ(p.at(10, 80), 0x0000FFu);
    EXPECT_EQ(p.at(10, 70), 0xFFFF00u);
    expectGolden(p, "mip_levels");
}

uint32_t disc(int, int x, int y) {
    const int dx = x - 8, dy = y - 8;
    // Radius is just over 6 texels around (8, 8): (14, 8) gives 36 and is opaque, (14, 10) gives
    // 40 and is not. Outside, only alpha drops to zero.
    return dx * dx + dy * dy < 40 ? 0xFFFFFFFFu : 0x00FFFFFFu;
}

Picture drawScreenOverlay() {
    DeviceFixture f;
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget, 0xFF202020u, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsZEnable, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    // A Gouraud-shaded panel.
    const ScreenVertex panel[4] = {{10, 80, 0, 1, 0xFFFF0000u, 0, 0, 0},
                                   {10, 10, 0, 1, 0xFF00FF00u, 0, 0, 0},
                                   {70, 80, 0, 1, 0xFF0000FFu, 0, 0, 0},
                                   {70, 10, 0, 1, 0xFFFFFFFFu, 0, 0, 0}};
    f.bindVertices(panel, sizeof(panel), sizeof(ScreenVertex), kFvfScreen);
    f->SetTextureStageState(0, kTssColorOp, kTopSelectArg2);
    f->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    f->DrawPrimitive(kPtTriangleStrip, 0, 2);
    // Glyph-like quads: alpha-tested, blended, texture x diffuse, placed with the -0.5 offset.
    f->SetTexture(0, f.makeTexture(16, 16, 1, disc));
    setSampler(f, 0, kTexfPoint, kTexfNone, kTaddressClamp);
    f->SetRenderState(kRsAlphaTestEnable, 1);
    // Texels outside the disc have alpha 0 and fail the test against 8. Inside it, the lowest
    // vertex alpha, 0x80, still passes.
    f->SetRenderState(kRsAlphaRef, 8);
    f->SetRenderState(kRsAlphaFunc, kCmpGreaterEqual);
    f->SetRenderState(kRsAlphaBlendEnable, 1);
    f->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    f->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    f->SetTextureStageState(0, kTssColorOp, kTopModulate);
    f->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    f->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    f->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    f->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    f->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    std::vector<ScreenVertex> glyphs;
    for (int i = 0; i < 3; ++i) {
        // Each glyph is 16 pixels wide for 16 texels, so with the half-pixel shift one texel lands
        // on one pixel. The first covers columns 50 to 65 and rows 30 to 45.
        const float x = 50.0f + 22 * i - 0.5f, y = 30.0f + 12 * i - 0.5f;
        const uint32_t c = i == 0 ? 0xFFFFFF00u : (i == 1 ? 0xC000FFFFu : 0x80FF80FFu);
        glyphs.push_back({x, y + 16, 0.9f, 1, c, 0, 0, 1});
        glyphs.push_back({x, y, 0.9f, 1, c, 0, 0, 0});
        glyphs.push_back({x + 16, y + 16, 0.9f, 1, c, 0, 1, 1});
        glyphs.push_back({x + 16, y, 0.9f, 1, c, 0, 1, 0});
    }
    f.bindVertices(glyphs.data(), glyphs.size() * sizeof(ScreenVertex), sizeof(ScreenVertex), kFvfScreen);
    // Each quad stores bottom left, top left, bottom right, top right. Taking 0, 1, 2 and then 3,
    // 2, 1 keeps both triangles clockwise; the next quads add 4 and 8.
    f.bindIndices({0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9});
    f->DrawIndexedPrimitive(kPtTriangleList, 0, 0, 12, 0, 6);
    f->EndScene();
    return f.present();
}

TEST(GoldenScene, ScreenSpaceOverlay) {
    const Picture p = drawScreenOverlay();
    // The panel's corners take their vertex colours (pixel centres sit on whole coordinates).
    EXPECT_EQ(p.at(10, 10), 0x00FF00u);
    EXPECT_EQ(p.at(9, 10), 0x202020u);
    EXPECT_EQ(p.at(70, 10), 0x202020u);  // right and bottom edges are not filled
    EXPECT_EQ(p.at(10, 80), 0x202020u);
    // Pixel (58, 38) is 8 pixels into the first glyph both ways, the centre texel of the disc, so
    // opaque yellow replaces the panel.
    EXPECT_EQ(p.at(58, 38), 0xFFFF00u);
    expectGolden(p, "screen_overlay");
}

TEST(GoldenScene, LineList) {
    DeviceFixture f;
    setCamera(f);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    std::vector<PosColor> v;
    std::vector<uint16_t> idx;
    for (int i = 0; i < 16; ++i) {
        // The step is pi / 8, so 16 spokes make a full turn.
        const float a = static_cast<float>(i) * 0.3926991f;
        // Red rises and green falls by 16 per spoke while blue stays at 0x80, which the pixel
        // check below uses to recognise a spoke.
        const uint32_t c = 0xFF000000u | (static_cast<uint32_t>(i * 16) << 16) |
                           (static_cast<uint32_t>(255 - i * 16) << 8) | 0x80;
        v.push_back({0, 0, 3, c});
        v.push_back({1.5f * std::cos(a), 1.5f * std::sin(a), 3 + std::sin(a), c});
        idx.push_back(static_cast<uint16_t>(2 * i));
        idx.push_back(static_cast<uint16_t>(2 * i + 1));
    }
    // A grid on the ground, reaching behind the camera (clipped at the near plane).
    for (int i = -5; i <= 5; ++i) {
        // Taken before the two vertices are added, so it is the index of the line's first end. The
        // whole scene has 32 + 22 = 54 vertices, well within 16-bit indices.
        const uint16_t base = static_cast<uint16_t>(v.size());
        v.push_back({static_cast<float>(i), -1, -2, 0xFFFFFFFFu});
        v.push_back({static_cast<float>(i), -1, 20, 0xFF404040u});
        idx.push_back(base);
        idx.push_back(static_cast<uint16_t>(base + 1));
    }
    f.bindVertices(v.data(), v.size() * sizeof(PosColor), sizeof(PosColor), kFvfPosColor);
    f.bindIndices(idx);
    f->DrawIndexedPrimitive(kPtLineList, 0, 0, static_cast<uint32_t>(v.size()), 0,
                            static_cast<uint32_t>(idx.size() / 2));
    f->EndScene();
    const Picture p = f.present();
    // A horizontal line (angle 0) is one pixel thick.
    int lit = 0;
    // Column 90 crosses the spoke at angle 0, which runs right from the screen centre.
    for (int y = 0; y < 96; ++y) lit += p.at(90, y) != 0 && (p.at(90, y) & 0xFF) == 0x80 ? 1 : 0;
    EXPECT_GE(lit, 1);
    expectGolden(p, "line_list");
}

// The specialised loops exist twice (baseline and AVX2); both must draw the same pictures.
TEST(GoldenScene, VectorVariantsDrawTheSamePictures) {
    // Each scene function builds its own device after the switch is set, so the two pictures
    // differ only in that setting. The loop ends with the extensions enabled, which is what later
    // tests then run with.
    Picture (*scenes[])() = {drawAlphaQuads, drawFog, drawMipLevels};
    for (auto scene : scenes) {
        setRasterVectorExtensions(false);
        const Picture baseline = scene();
        setRasterVectorExtensions(true);
        const Picture wide = scene();
        EXPECT_EQ(baseline.pixels, wide.pixels);
    }
}

// The specialised pixel loops and the general one draw the same pictures.
TEST(GoldenScene, SpecialisedAndGeneralLoopsAgree) {
    // drawLitCube needs a fixture and drawShadowScene an argument, so both are wrapped to fit the
    // array. The lambdas must capture nothing, or they would not convert to plain function
    // pointers.
    auto cube = [] {
        DeviceFixture f;
        return drawLitCube(f);
    };
    auto shadow = [] { return drawShadowScene(true); };
    Picture (*scenes[])() = {cube, shadow, drawAlphaQuads, drawFog, drawMipLevels, drawScreenOverlay};
    for (auto scene : scenes) {
        setRasterSpecialisedLoops(false);
        const Picture general = scene();
        setRasterSpecialisedLoops(true);
        const Picture fast = scene();
        EXPECT_EQ(general.pixels, fast.pixels);
    }
}

}  // namespace
