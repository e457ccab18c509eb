// The fastest pixel loops of this processor and the general loop against the reference ones, bit for
// bit, on generated scenes: random triangles from a pixel to the whole target, every state the specialised
// loops take (depth modes, blending, texture filters, mip modes and addressing, alpha sources, alpha test,
// fog, specular, stencil, colour write mask) on 32- and 16-bit targets, and any thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/kernels/kernel_modes.h"
#include "platform/d3d9/tests/render_fixture.h"

namespace {

using namespace d3dtest;

uint32_t noiseTexel(int level, int x, int y) {
    uint32_t h = static_cast<uint32_t>(level) * 7919u + static_cast<uint32_t>(x) * 73856093u +
                 static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

struct Scene {
    int width, height;
    uint32_t targetFormat, depthFormat;  // A8R8G8B8: a render-target texture, read back with its alpha
    uint32_t seed;
    int colourOnlyFirst = 0;  // draws at the start that write neither depth nor stencil, large ones
    // The depth, texture and blend modes of the specialised loops (kernel_modes.h) that every draw
    // takes, or kAnyMode: random ones.
    int depthMode = kAnyMode, textureMode = kAnyMode, blendMode = kAnyMode;
    // Every draw of one colour and one 1/w (white or any): the loops' whole blocks of such triangles
    // have a path of their own.
    bool oneColour = false;
    // Clears between the draws (of the target, the depth or both, whole or of a rectangle, the depth
    // to the far value or nearer), as a cockpit drawn over the world after a clear of the depth.
    bool clearsBetween = false;
    // After the scene's flush, flat quads at 32 depths show the depth it left: each one paints where
    // it is not beyond the stored depth, in a colour of its own.
    bool showDepth = false;
};

std::vector<uint32_t> drawScene(const Scene& scene) {
    const bool texture = scene.targetFormat == kFmtA8R8G8B8;
    DeviceFixture f(scene.width, scene.height, texture ? kFmtD24S8 : scene.depthFormat,
                    texture ? kFmtX8R8G8B8 : scene.targetFormat);
    Texture* target = nullptr;
    Surface* level = nullptr;
    if (texture) {
        EXPECT_EQ(f->CreateTexture(static_cast<uint32_t>(scene.width), static_cast<uint32_t>(scene.height), 1,
                                   kUsageRenderTarget, kFmtA8R8G8B8, kPoolDefault, &target, nullptr),
                  kOk);
        f.owned.push_back(target);
        Surface* depth = nullptr;
        EXPECT_EQ(f->CreateDepthStencilSurface(static_cast<uint32_t>(scene.width),
                                               static_cast<uint32_t>(scene.height), scene.depthFormat, 0, 0,
                                               1, &depth, nullptr),
                  kOk);
        f.owned.push_back(depth);
        target->GetSurfaceLevel(0, &level);
        f->SetRenderTarget(0, level);
        f->SetDepthStencilSurface(depth);
    }
    std::mt19937 rng(scene.seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&](std::initializer_list<uint32_t> values) { return values.begin()[rng() % values.size()]; };
    const Texture* textures[] = {f.makeTexture(64, 32, 0, noiseTexel), f.makeTexture(256, 256, 0, noiseTexel),
                                 f.makeTexture(24, 10, 1, noiseTexel), f.makeTexture(1, 4, 0, noiseTexel)};
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer | kClearStencil, 0xFF203040u, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    std::vector<ScreenVertex> v;
    for (int draw = 0; draw < 60; ++draw) {
        if (scene.clearsBetween && draw > scene.colourOnlyFirst && rng() % 6 == 0) {
            const uint32_t flags =
                pick({kClearZBuffer, kClearZBuffer, kClearTarget, kClearTarget | kClearZBuffer,
                      kClearTarget | kClearZBuffer, kClearZBuffer | kClearStencil});
            Rect rect;
            rect.left = static_cast<int32_t>(rng() % static_cast<uint32_t>(scene.width));
            rect.top = static_cast<int32_t>(rng() % static_cast<uint32_t>(scene.height));
            rect.right = rect.left + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(scene.width));
            rect.bottom = rect.top + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(scene.height));
            const bool whole = rng() % 2 == 0;
            f->Clear(whole ? 0 : 1, whole ? nullptr : &rect, flags, static_cast<uint32_t>(rng()),
                     rng() % 3 ? 1.0f : 0.25f, 1);
        }
        // Triangles of a few pixels, tens of pixels or the whole target; pixel centres on or off
        // whole coordinates; depth, 1/w and colour varying or flat.
        const bool colourOnly = draw < scene.colourOnlyFirst;
        const float size = colourOnly ? 400.0f : pick({3, 12, 60, 400}) * uniform(0.3f, 1.0f);
        const bool flat = scene.oneColour || rng() % 3 == 0;
        // A flat draw has one 1/w, maybe one depth, and maybe one colour (white, or any with its alpha).
        const bool flatDepth = flat && rng() % 3 != 0, oneColour = scene.oneColour || (flat && rng() % 2);
        const uint32_t drawColour = rng() % 2 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
        const float cx = uniform(-20, scene.width + 20.0f), cy = uniform(-20, scene.height + 20.0f);
        const float uvScale = pick({1, 4, 40});
        const float uvShift = std::initializer_list<float>{0, 0, -3, 1000}.begin()[rng() % 4];
        const int count = 1 + static_cast<int>(rng() % 12);
        v.clear();
        for (int i = 0; i < 3 * count; ++i) {
            ScreenVertex s;
            s.x = cx + uniform(-size, size);
            s.y = cy + uniform(-size, size);
            s.z = flatDepth ? 0.5f : uniform(0.0f, 1.0f);
            s.rhw = flat ? 1.0f : uniform(0.2f, 2.0f);
            s.diffuse = oneColour ? drawColour : static_cast<uint32_t>(rng());
            s.specular = static_cast<uint32_t>(rng()) & 0x00FFFFFFu;
            s.u = uniform(-1, 1) * uvScale + uvShift;
            s.v = uniform(-1, 1) * uvScale + uvShift;
            v.push_back(s);
        }
        f.bindVertices(v.data(), v.size() * sizeof(ScreenVertex), sizeof(ScreenVertex), kFvfScreen);
        f->SetTexture(0, const_cast<Texture*>(textures[rng() % 4]));
        const uint32_t filter = pick({kTexfPoint, kTexfLinear});
        f->SetSamplerState(0, kSampMagFilter, filter);
        f->SetSamplerState(0, kSampMinFilter, rng() % 4 ? filter : pick({kTexfPoint, kTexfLinear}));
        f->SetSamplerState(0, kSampMipFilter, pick({kTexfNone, kTexfPoint, kTexfLinear}));
        f->SetSamplerState(0, kSampAddressU,
                           rng() % 3 ? kTaddressWrap : pick({kTaddressClamp, kTaddressMirror}));
        f->SetSamplerState(0, kSampAddressV,
                           rng() % 3 ? kTaddressWrap : pick({kTaddressClamp, kTaddressMirror}));
        f->SetTextureStageState(0, kTssColorOp,
                                pick({kTopModulate, kTopModulate, kTopSelectArg1, kTopSelectArg2}));
        f->SetTextureStageState(0, kTssColorArg1, kTaTexture);
        f->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
        f->SetTextureStageState(0, kTssAlphaOp,
                                pick({kTopModulate, kTopSelectArg1, kTopSelectArg2, kTopDisable}));
        f->SetTextureStageState(0, kTssAlphaArg1, pick({kTaTexture, kTaTFactor}));
        f->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
        f->SetRenderState(kRsTextureFactor, static_cast<uint32_t>(rng()));
        f->SetRenderState(kRsZEnable, rng() % 4 ? 1 : 0);
        f->SetRenderState(kRsZWriteEnable, rng() % 3 && !colourOnly ? 1 : 0);
        f->SetRenderState(kRsAlphaBlendEnable, rng() % 2);
        // Blending over, added, added by the source's alpha, and darkening by the source's colour (by
        // blend mode from the second on).
        static constexpr uint32_t kBlendPairs[][2] = {{kBlendSrcAlpha, kBlendInvSrcAlpha},
                                                      {kBlendSrcAlpha, kBlendInvSrcAlpha},
                                                      {kBlendOne, kBlendOne},
                                                      {kBlendSrcAlpha, kBlendOne},
                                                      {kBlendZero, kBlendInvSrcColor}};
        const uint32_t* blendPair = kBlendPairs[rng() % 5];
        f->SetRenderState(kRsSrcBlend, blendPair[0]);
        f->SetRenderState(kRsDestBlend, blendPair[1]);
        f->SetRenderState(kRsAlphaTestEnable, rng() % 4 == 0);
        f->SetRenderState(kRsAlphaFunc, pick({kCmpGreater, kCmpLessEqual, kCmpNotEqual, kCmpGreaterEqual}));
        f->SetRenderState(kRsAlphaRef, rng() % 256);
        f->SetRenderState(kRsSpecularEnable, rng() % 4 == 0);
        const uint32_t fog = rng() % 6;
        f->SetRenderState(kRsFogEnable, fog < 2);
        f->SetRenderState(kRsFogTableMode, fog == 0 ? kFogLinear : kFogNone);
        f->SetRenderState(kRsFogColor, static_cast<uint32_t>(rng()));
        f->SetRenderState(kRsFogStart, floatBits(uniform(0.0f, 1.0f)));
        f->SetRenderState(kRsFogEnd, floatBits(uniform(1.0f, 5.0f)));
        const bool stencil = rng() % 6 == 0;
        f->SetRenderState(kRsStencilEnable, stencil && !colourOnly);
        f->SetRenderState(kRsStencilFunc, pick({kCmpAlways, kCmpEqual, kCmpGreater}));
        f->SetRenderState(kRsStencilPass, pick({kStencilOpIncr, kStencilOpReplace, kStencilOpKeep}));
        f->SetRenderState(kRsStencilZFail, pick({kStencilOpDecr, kStencilOpKeep}));
        f->SetRenderState(kRsStencilRef, rng() % 4);
        f->SetRenderState(kRsColorWriteEnable, rng() % 10 ? 0xFu : 0u);
        if (scene.depthMode != kAnyMode) {
            f->SetRenderState(kRsZEnable, scene.depthMode != kZOff);
            f->SetRenderState(kRsZWriteEnable, scene.depthMode == kZTestWrite);
        }
        if (scene.textureMode != kAnyMode) {
            f->SetTextureStageState(
                0, kTssColorOp,
                std::initializer_list<uint32_t>{kTopSelectArg2, kTopModulate, kTopSelectArg1}
                    .begin()[scene.textureMode]);
            // Without the texture's colour, the alpha does not come from it either.
            if (scene.textureMode == kTexNone) {
                f->SetTextureStageState(0, kTssAlphaOp, pick({kTopSelectArg1, kTopSelectArg2, kTopDisable}));
                f->SetTextureStageState(0, kTssAlphaArg1, kTaTFactor);
            }
        }
        if (scene.blendMode != kAnyMode) {
            f->SetRenderState(kRsAlphaBlendEnable, scene.blendMode != kBlendOff);
            f->SetRenderState(kRsSrcBlend, kBlendPairs[scene.blendMode][0]);
            f->SetRenderState(kRsDestBlend, kBlendPairs[scene.blendMode][1]);
        }
        f->DrawPrimitive(kPtTriangleList, 0, static_cast<uint32_t>(count));
    }
    f->EndScene();
    // The target's pixels; reading them carries out the waiting draws.
    std::vector<uint32_t> pixels;
    auto read = [&] {
        if (!texture) {
            const std::vector<uint32_t> shown = f.present().pixels;
            pixels.insert(pixels.end(), shown.begin(), shown.end());
            return;
        }
        LockedRect locked;
        EXPECT_EQ(level->LockRect(&locked, nullptr, kLockReadOnly), kOk);
        for (int y = 0; y < scene.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                                y * locked.pitch);
            pixels.insert(pixels.end(), row, row + scene.width);
        }
        level->UnlockRect();
    };
    read();
    if (scene.showDepth) {
        f->BeginScene();
        f->SetTexture(0, nullptr);
        f->SetTextureStageState(0, kTssColorOp, kTopSelectArg2);
        f->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg2);
        for (const auto& [state, value] :
             std::initializer_list<std::pair<uint32_t, uint32_t>>{{kRsZEnable, 1},
                                                                  {kRsZWriteEnable, 0},
                                                                  {kRsZFunc, kCmpLessEqual},
                                                                  {kRsAlphaBlendEnable, 0},
                                                                  {kRsAlphaTestEnable, 0},
                                                                  {kRsStencilEnable, 0},
                                                                  {kRsFogEnable, 0},
                                                                  {kRsSpecularEnable, 0},
                                                                  {kRsColorWriteEnable, 0xF}})
            f->SetRenderState(state, value);
        v.clear();
        for (int k = 0; k < 32; ++k) {
            auto corner = [&](float x, float y) {
                ScreenVertex s{};
                s.x = x, s.y = y, s.z = (k + 0.5f) / 32.0f, s.rhw = 1.0f;
                s.diffuse =
                    0xFF000000u | static_cast<uint32_t>(k * 8) << 16 | static_cast<uint32_t>(255 - k * 8);
                return s;
            };
            const float w = static_cast<float>(scene.width), h = static_cast<float>(scene.height);
            v.insert(v.end(),
                     {corner(0, 0), corner(w, 0), corner(0, h), corner(w, 0), corner(w, h), corner(0, h)});
        }
        f.bindVertices(v.data(), v.size() * sizeof(ScreenVertex), sizeof(ScreenVertex), kFvfScreen);
        f->DrawPrimitive(kPtTriangleList, 0, static_cast<uint32_t>(v.size() / 3));
        f->EndScene();
        read();
    }
    if (level != nullptr) level->Release();
    return pixels;
}

// The loops the processor's instructions and AIRHOST_RASTER_ISA call for: sixteen lanes on every
// processor with AVX-512 F, BW, VL and DQ and BMI2, eight with AVX2 and FMA, else the baseline
// loops.
TEST(KernelChoice, TheWidestLoopsOfTheProcessorAreTaken) {
    __builtin_cpu_init();
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("bmi2");
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    const char* env = std::getenv("AIRHOST_RASTER_ISA");
    const std::string isa = env != nullptr ? env : "";
    const RasterLoops eightLanes = avx2 && isa != "baseline" ? RasterLoops::kAvx2 : RasterLoops::kBaseline;
    RasterLoops widest = eightLanes;
    if (isa != "baseline" && isa != "avx2" && avx512) widest = RasterLoops::kAvx512;
    EXPECT_EQ(rasterLoops(), widest) << "AIRHOST_RASTER_ISA=" << isa;
    // The reference loops are the eight-lane ones; without vector extensions, the baseline ones.
    setRasterReferenceKernels(true);
    EXPECT_EQ(rasterLoops(), eightLanes);
    setRasterReferenceKernels(false);
    setRasterVectorExtensions(false);
    EXPECT_EQ(rasterLoops(), RasterLoops::kBaseline);
    setRasterVectorExtensions(true);
    EXPECT_EQ(rasterLoops(), widest);
}

// The pixels of b that differ from a's (a and b of one size), and where the first is.
struct Differences {
    size_t count = 0;
    int x = 0, y = 0;
};
Differences differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    Differences d;
    size_t first = a.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) first = std::min(first, i), ++d.count;
    d.x = static_cast<int>(first % width), d.y = static_cast<int>(first / width);
    return d;
}

TEST(KernelEquality, FastestAndReferenceLoopsDrawTheSamePictures) {
    const Scene scenes[] = {
        {203, 150, kFmtX8R8G8B8, kFmtD24S8, 1},
        {128, 96, kFmtA8R8G8B8, kFmtD16, 2},
        {203, 150, kFmtR5G6B5, kFmtD24S8, 3},
        {64, 64, kFmtX8R8G8B8, kFmtD24X8, 4},
        {331, 77, kFmtA8R8G8B8, kFmtD24S8, 5},
        {203, 150, kFmtX8R8G8B8, kFmtD24S8, 6},
        {203, 150, kFmtX8R8G8B8, kFmtD24S8, 7, 0, kAnyMode, kAnyMode, kAnyMode, true},
        {128, 96, kFmtA8R8G8B8, kFmtD24S8, 8, 0, kAnyMode, kAnyMode, kAnyMode, true},
    };
    for (const Scene& scene : scenes) {
        setRasterReferenceKernels(true);
        setRasterThreadCount(1);
        const std::vector<uint32_t> reference = drawScene(scene);
        setRasterReferenceKernels(false);
        setRasterThreadCount(3);
        const std::vector<uint32_t> fastest = drawScene(scene);
        // The general loop, which takes every state, is the reference of the specialised ones.
        setRasterSpecialisedLoops(false);
        const std::vector<uint32_t> general = drawScene(scene);
        setRasterSpecialisedLoops(true);
        // The loops without vector instructions: the vector ones compute every value as they do.
        setRasterVectorExtensions(false);
        const std::vector<uint32_t> baseline = drawScene(scene);
        setRasterVectorExtensions(true);
        setRasterThreadCount(0);
        const std::pair<const char*, const std::vector<uint32_t>*> others[] = {
            {"fastest", &fastest}, {"general", &general}, {"baseline", &baseline}};
        for (const auto& [name, other] : others) {
            ASSERT_EQ(reference.size(), other->size());
            const Differences d = differences(reference, *other, scene.width);
            EXPECT_EQ(d.count, 0u) << name << " loops, seed " << scene.seed << ": first at " << d.x << ", "
                                   << d.y;
        }
    }
}

// A texture of any size whose addresses clamp (a picture of the screen's size, say) is read by the
// vector loops a whole row of lanes at a time: the same texels as the loops without vector
// instructions, point-sampled and filtered, on a quad over the whole target (whole blocks) and on a
// mesh of small triangles (pixels gathered from several), its coordinates running past both edges.
TEST(KernelEquality, ClampedTexturesOfAnySizeAreSampledAlikeByEveryLoop) {
    const int width = 160, height = 120;
    for (const auto& [tw, th] : {std::pair{24, 10}, std::pair{100, 60}})
        for (const uint32_t filter : {kTexfPoint, kTexfLinear}) {
            auto draw = [&, tw = tw, th = th] {
                DeviceFixture f(width, height, kFmtD24S8, kFmtX8R8G8B8);
                f->BeginScene();
                f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
                f->SetRenderState(kRsLighting, 0);
                f->SetRenderState(kRsCullMode, kCullNone);
                f->SetRenderState(kRsZEnable, 0);
                f->SetTexture(0, f.makeTexture(tw, th, 1, noiseTexel));
                f->SetSamplerState(0, kSampMagFilter, filter);
                f->SetSamplerState(0, kSampMinFilter, filter);
                f->SetSamplerState(0, kSampMipFilter, kTexfNone);
                f->SetSamplerState(0, kSampAddressU, kTaddressClamp);
                f->SetSamplerState(0, kSampAddressV, kTaddressClamp);
                // Modulated by a white diffuse colour (the loops' own state of an opaque picture).
                f->SetTextureStageState(0, kTssColorOp, kTopModulate);
                f->SetTextureStageState(0, kTssColorArg1, kTaTexture);
                f->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
                f->SetTextureStageState(0, kTssAlphaOp, kTopDisable);
                // Texture coordinates from -0.2 at the left and top to 1.2 at the right and bottom.
                auto vertex = [&](float x, float y) {
                    return ScreenVertex{x - 0.5f,
                                        y - 0.5f,
                                        0.5f,
                                        1.0f,
                                        0xFFFFFFFFu,
                                        0,
                                        -0.2f + 1.4f * x / width,
                                        -0.2f + 1.4f * y / height};
                };
                std::vector<ScreenVertex> v;
                const float half = width / 2.0f;
                for (const auto& [x0, y0, x1, y1] : {std::array{0.0f, 0.0f, half, float(height)}})
                    v.insert(v.end(), {vertex(x0, y0), vertex(x1, y0), vertex(x0, y1), vertex(x1, y0),
                                       vertex(x1, y1), vertex(x0, y1)});
                // The right half: triangles of a few pixels each.
                for (float y = 0; y < height; y += 3)
                    for (float x = half; x < width; x += 3)
                        v.insert(v.end(), {vertex(x, y), vertex(x + 3, y), vertex(x, y + 3), vertex(x + 3, y),
                                           vertex(x + 3, y + 3), vertex(x, y + 3)});
                f.bindVertices(v.data(), v.size() * sizeof(ScreenVertex), sizeof(ScreenVertex), kFvfScreen);
                f->DrawPrimitive(kPtTriangleList, 0, static_cast<uint32_t>(v.size() / 3));
                f->EndScene();
                return f.present().pixels;
            };
            setRasterVectorExtensions(false);
            const std::vector<uint32_t> baseline = draw();
            setRasterVectorExtensions(true);
            const std::vector<uint32_t> fastest = draw();
            ASSERT_EQ(baseline.size(), fastest.size());
            const Differences d = differences(baseline, fastest, width);
            EXPECT_EQ(d.count, 0u) << tw << " x " << th << ", filter " << filter << ": first at " << d.x
                                   << ", " << d.y;
            // The texture covers the target: not one flat colour.
            EXPECT_GT(
                std::count_if(fastest.begin(), fastest.end(), [&](uint32_t p) { return p != fastest[0]; }),
                width * height / 2);
        }
}

// Each depth, texture and blend mode of the specialised loops, whether it has a loop of its own or takes
// the loop of any state, draws what the reference loops draw, on each kind of target.
TEST(KernelEquality, EveryDepthTextureAndBlendModeDrawsTheReferencePictures) {
    const uint32_t formats[][2] = {
        {kFmtX8R8G8B8, kFmtD24S8}, {kFmtA8R8G8B8, kFmtD24S8}, {kFmtR5G6B5, kFmtD16}};
    for (int depth = 0; depth < kZModes; ++depth)
        for (int texture = 0; texture < kTexModes; ++texture)
            for (int blend = 0; blend < kBlendModes; ++blend) {
                const int index = (depth * kTexModes + texture) * kBlendModes + blend;
                for (const auto& [target, depthFormat] : formats)
                    for (const bool oneColour : {false, true}) {
                        Scene scene{72, 40, target, depthFormat, static_cast<uint32_t>(100 + index)};
                        scene.depthMode = depth, scene.textureMode = texture, scene.blendMode = blend;
                        scene.oneColour = oneColour;
                        setRasterReferenceKernels(true);
                        const std::vector<uint32_t> reference = drawScene(scene);
                        setRasterReferenceKernels(false);
                        const std::vector<uint32_t> fastest = drawScene(scene);
                        ASSERT_EQ(reference.size(), fastest.size());
                        const Differences d = differences(reference, fastest, scene.width);
                        EXPECT_EQ(d.count, 0u)
                            << "depth " << depth << ", texture " << texture << ", blend " << blend
                            << ", target format " << target << (oneColour ? ", draws of one colour" : "")
                            << ": first at " << d.x << ", " << d.y;
                    }
            }
}

// A tile leaves out the pixels of draws whose colour a later draw or clear replaces unseen and whose
// depth, if they write it, a later clear replaces unseen: the pictures are those of every pixel drawn,
// and so is the depth the scene leaves. Scenes of a sky-like start (large colour-only draws over a
// cleared depth) then random draws, of which the opaque ones hide what lies under them (depth-tested
// where nothing wrote depth before, or with the test off), some with clears between the draws.
TEST(KernelEquality, LeavingOutHiddenPixelsChangesNoPicture) {
    std::vector<Scene> scenes = {
        {203, 150, kFmtX8R8G8B8, kFmtD24S8, 11, 3}, {128, 96, kFmtA8R8G8B8, kFmtD16, 12, 1},
        {203, 150, kFmtR5G6B5, kFmtD24S8, 13, 2},   {331, 77, kFmtX8R8G8B8, kFmtD24X8, 14, 4},
        {256, 192, kFmtX8R8G8B8, kFmtD24S8, 15, 6},
    };
    for (uint32_t seed = 21; seed < 31; ++seed) {
        Scene scene = scenes[seed % scenes.size()];
        scene.seed = seed;
        scene.clearsBetween = scene.showDepth = true;
        scenes.push_back(scene);
    }
    for (const Scene& scene : scenes) {
        for (const bool reference : {false, true}) {
            setRasterReferenceKernels(reference);
            setRasterThreadCount(3);
            setRasterHiddenPixels(false);
            const std::vector<uint32_t> every = drawScene(scene);
            setRasterHiddenPixels(true);
            const std::vector<uint32_t> leftOut = drawScene(scene);
            ASSERT_EQ(every.size(), leftOut.size());
            const Differences d = differences(every, leftOut, scene.width);
            EXPECT_EQ(d.count, 0u) << "seed " << scene.seed << (reference ? ", reference loops" : "")
                                   << ": first at " << d.x << ", " << d.y
                                   << (d.y >= scene.height ? " (the depth left)" : "");
        }
    }
    setRasterReferenceKernels(false);
    setRasterThreadCount(0);
}

}  // namespace
