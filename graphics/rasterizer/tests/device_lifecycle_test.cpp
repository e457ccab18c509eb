// Device creation on the stand-in's adapter profiles, its failures, the shared Direct3D object, device
// loss and reset, and the release and restore of the device resources.
#include <gtest/gtest.h>

#include "graphics/rasterizer/tests/raster_fixture.h"
#include "platform/win/headless_window.h"
#include "support/module_globals.h"

namespace rastertest {
namespace {

using testkit::D3dCall;

// Follows a device through creation, refusal, loss, release and restore. An adapter profile set
// beforehand decides what the device can offer, the engine settings carry the request, and results
// are read back from the settings, the presentation parameters, the log and the counted device
// calls. Tests that expect creation to fail or that choose the window build the rasterizer
// themselves instead of calling make().
class DeviceLifecycle : public RasterTest {};

// One row: what the adapter supports and what the settings ask for, then what creation must leave
// in the settings, the presentation parameters and the rasterizer's own state.
struct CreationCase {
    const char* name;
    uint32_t desktopFormat;
    int fullScreen;
    int colorDepth;
    int depthBits;
    bool d24s8, d16;
    // The full-screen row with 0x4 | 0x10, that is 1 << 2 and 1 << 4, expects multisample type 2,
    // the lower of the two offered.
    uint32_t multiSampleMask;
    // Expected:
    int settingsColorDepth, settingsDepthBits;
    uint32_t backBufferFormat;
    int autoDepth;
    // Compared even when autoDepth is 0: the last row still expects D24S8 here, which Direct3D
    // ignores while the automatic depth buffer is off.
    uint32_t depthFormat;
    int stencil;
    uint32_t multiSample;
    int antialias;
};

TEST_F(DeviceLifecycle, CreationFollowsTheDesktopAndTheDepthFallbacks) {
    const CreationCase cases[] = {
        // Windowed devices take the desktop's depth, whatever was asked for, and never multisample.
        {"windowed on 32 bits", d3d::kFmtX8R8G8B8, 0, 16, 16, true, true, 0x4, 32, 24, d3d::kFmtX8R8G8B8, 1,
         d3d::kFmtD24S8, 1, d3d::kMultiSampleNone, 0},
        {"windowed on 16 bits", d3d::kFmtR5G6B5, 0, 32, 24, true, true, 0x4, 16, 16, d3d::kFmtR5G6B5, 1,
         d3d::kFmtD16, 0, d3d::kMultiSampleNone, 0},
        {"full screen 32 bits, 2 samples", d3d::kFmtX8R8G8B8, 1, 32, 24, true, true, 0x4 | 0x10, 32, 24,
         d3d::kFmtX8R8G8B8, 1, d3d::kFmtD24S8, 1, 2, 1},
        {"full screen without D24S8: D16", d3d::kFmtX8R8G8B8, 1, 32, 24, false, true, 0, 32, 16,
         d3d::kFmtX8R8G8B8, 1, d3d::kFmtD16, 0, d3d::kMultiSampleNone, 0},
        {"full screen without any depth", d3d::kFmtX8R8G8B8, 1, 16, 32, false, false, 0, 16, 16,
         d3d::kFmtR5G6B5, 0, d3d::kFmtD24S8, 0, d3d::kMultiSampleNone, 0},
    };
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh profile per row keeps one row's limits out of the next; it has to be installed
        // before make(), which creates the device from it.
        d3d::AdapterProfile profile;
        profile.desktop.format = c.desktopFormat;
        profile.supportD24S8 = c.d24s8;
        profile.supportD16 = c.d16;
        profile.multiSampleMask = c.multiSampleMask;
        d3d::setAdapterProfile(profile);
        DeviceSettings s = defaultSettings();
        s.fullScreen = c.fullScreen;
        s.colorDepth = c.colorDepth;
        s.depthBits = c.depthBits;
        make(s);
        ASSERT_EQ(raster->rastIsDeviceReady(), 1);
        EXPECT_EQ(settings().colorDepth, c.settingsColorDepth);
        EXPECT_EQ(settings().depthBits, c.settingsDepthBits);
        const d3d::PresentParameters& pp = raster->presentParameters();
        EXPECT_EQ(pp.backBufferFormat, c.backBufferFormat);
        EXPECT_EQ(pp.windowed, c.fullScreen ? 0 : 1);
        EXPECT_EQ(pp.enableAutoDepthStencil, c.autoDepth);
        EXPECT_EQ(pp.autoDepthStencilFormat, c.depthFormat);
        EXPECT_EQ(raster->rastHasStencil(), c.stencil);
        EXPECT_EQ(raster->hasDepthBuffer(), c.autoDepth);
        EXPECT_EQ(pp.multiSampleType, c.multiSample);
        EXPECT_EQ(raster->antialiasState(), c.antialias);
        // fullScreen is 0 or 1, so it doubles as the expected number of ShowCursor calls: one in
        // full screen, none in a window.
        EXPECT_EQ(counting()->count(D3dCall::ShowCursor), c.fullScreen);
        // A device without depth clears colour only, whatever z is given.
        counting()->tracing = true;
        const ColorRGB black{0, 0, 0};
        raster->rastClear(&black, 0.25f);
        ASSERT_EQ(counting()->trace.size(), 1u);
        // The traced value holds the Direct3D clear flags: target 1, depth 2, stencil 4. D24S8
        // gives 1 + 2 + 4 = 7, D16 has no stencil and gives 3, and no depth buffer leaves 1.
        EXPECT_EQ(counting()->trace[0].a, c.autoDepth ? (c.stencil ? 7u : 3u) : 1u);
        delete raster;
        raster = nullptr;
    }
}

TEST_F(DeviceLifecycle, DerivedPropertiesFromTheCapabilities) {
    d3d::AdapterProfile profile;
    profile.textureStages = 3;
    profile.maxTextureSize = 1024;
    profile.supportDxt1 = false;
    profile.supportRenderTargetTextures = false;
    d3d::setAdapterProfile(profile);
    make();
    EXPECT_EQ(raster->rastGetMaxTextureStages(), 3);
    // The stage class is a coarser value than the stage count: three stages fall into class 1.
    EXPECT_EQ(raster->stageClass(), 1);
    EXPECT_EQ(raster->rastGetMaxTextureSize(), 1024);
    EXPECT_EQ(raster->supportsDxt1(), 0);
    EXPECT_EQ(raster->rastSupportsRenderTargetTextures(), 0);
    EXPECT_EQ(raster->rastGetAdapterCount(), 1);
    EXPECT_EQ(raster->rastReservedQuery(), 0);
    // Vertex fog with range fog on this adapter.
    uint32_t value = 0;
    counting()->inner()->GetRenderState(d3d::kRsFogVertexMode, &value);
    EXPECT_EQ(value, d3d::kFogLinear);
    // Direct3D applies range-based fog to vertex fog, so this state has an effect only together
    // with the vertex mode checked above.
    counting()->inner()->GetRenderState(d3d::kRsRangeFogEnable, &value);
    EXPECT_EQ(value, 1u);
}

TEST_F(DeviceLifecycle, EachCreationFailureLogsAndGivesZero) {
    struct Failure {
        const char* name;
        void (*arrange)(d3d::AdapterProfile&, DeviceSettings&);
        const char* line;
        // -1 is expected only where the Direct3D object itself could not be made; the later
        // failures leave that object in place, so its one adapter is still reported.
        int adapterCount;
    };
    // The numbers in the log lines are HRESULTs printed as signed integers: -2005530516 is
    // 0x8876086C (D3DERR_INVALIDCALL) and -2005532292 is 0x8876017C (D3DERR_OUTOFVIDEOMEMORY).
    const Failure failures[] = {
        {"no object", [](d3d::AdapterProfile& p, DeviceSettings&) { p.createObjectFails = true; },
         "...unable to create Direct3D9 interface!", -1},
        {"no display mode of the adapter", [](d3d::AdapterProfile&, DeviceSettings& s) { s.adapter = 3; },
         "...unable to get adapter display mode! <HRESULT: -2005530516>", 1},
        {"device refused",
         [](d3d::AdapterProfile& p, DeviceSettings&) { p.createDeviceResult = d3d::kErrOutOfVideoMemory; },
         "...unable to create direct 3D device! <HRESULT: -2005532292>", 1},
        {"full screen of 24 bits",
         [](d3d::AdapterProfile&, DeviceSettings& s) { s.fullScreen = 1, s.colorDepth = 24; },
         "...unable to create direct 3D device! <HRESULT: -2005530516>", 1},
        {"no vertex buffers", [](d3d::AdapterProfile&, DeviceSettings& s) { s.maxVertices = 0; },
         "...error while creating vertex buffers!", 1},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        d3d::AdapterProfile profile;
        DeviceSettings s = defaultSettings();
        // Must run before the profile and the settings are installed below, because it changes
        // these local objects.
        f.arrange(profile, s);
        d3d::setAdapterProfile(profile);
        settings() = s;
        log.lines.clear();
        raster = static_cast<D3DRasterizer*>(rasterizerCreate());
        EXPECT_EQ(raster->rastCreateDevice(nullptr), 0);
        EXPECT_TRUE(logged(f.line)) << (log.lines.empty() ? std::string("(no log)") : log.lines.back());
        EXPECT_EQ(raster->rastIsDeviceReady(), 0);
        EXPECT_EQ(raster->rastGetAdapterCount(), f.adapterCount);
        EXPECT_EQ(raster->rastBeginScene(nullptr), 0);
        // Whatever failed, a release gives the shared object back.
        raster->rastReleaseDevice();
        EXPECT_EQ(gfxModuleState().direct3DUsers, 0);
        delete raster;
        raster = nullptr;
    }
    // The log is cleared at the start of a row, not at its end, so it still holds the last row's
    // lines: the buffer's own failure comes in addition to the summary line checked in the loop.
    EXPECT_TRUE(logged("...failed to create normal vertex buffer, size 0! <HRESULT: -2005530516>"));
}

TEST_F(DeviceLifecycle, FramesArePresentedToTheWindowOfTheirScene) {
    plat::win::HeadlessWindow main, device, other;
    moduleGlobals().windowHandle = &main;  // the focus window
    settings() = defaultSettings();
    raster = static_cast<D3DRasterizer*>(rasterizerCreate());
    ASSERT_EQ(raster->rastCreateDevice(&device), 1);
    EXPECT_EQ(raster->presentParameters().deviceWindow, &device);
    // First a scene with its own window, then one with none. The cast gives both list elements the
    // same type; a bare nullptr would keep the list's type from being deduced.
    for (plat::win::HeadlessWindow* target : {&other, static_cast<plat::win::HeadlessWindow*>(nullptr)}) {
        ASSERT_EQ(raster->rastBeginScene(target), 1);
        const ColorRGB green{0, 1, 0};
        raster->rastClear(&green, 1.0f);
        raster->rastEndScene();
        raster->rastPresent();
    }
    EXPECT_EQ(other.lastFrame().width, 128);
    EXPECT_EQ(other.lastFrame().pixels[0], 0x00FF00u);
    EXPECT_EQ(device.lastFrame().width, 128);  // no window given: the device's own
    EXPECT_EQ(main.lastFrame().width, 0);
    // The window is a local of this test, so the global pointer must not outlive it.
    moduleGlobals().windowHandle = nullptr;
}

TEST_F(DeviceLifecycle, TheSharedObjectIsCountedByItsUsers) {
    make();
    d3d::Object* shared = gfxModuleState().direct3D;
    ASSERT_NE(shared, nullptr);
    Rasterizer* second = rasterizerCreate();
    ASSERT_EQ(second->rastCreateDevice(nullptr), 1);
    // The second rasterizer takes the existing object instead of making another. The user count
    // goes 1, 2, 1, and the pointer becomes null when the last user releases its device.
    EXPECT_EQ(gfxModuleState().direct3D, shared);
    EXPECT_EQ(gfxModuleState().direct3DUsers, 2);
    second->rastReleaseDevice();
    delete second;
    EXPECT_EQ(gfxModuleState().direct3DUsers, 1);
    EXPECT_EQ(gfxModuleState().direct3D, shared);
    raster->rastReleaseDevice();
    EXPECT_EQ(gfxModuleState().direct3D, nullptr);
}

// A lit, textured square: the frame that the loss tests compare before and after.
testkit::Picture drawSquare(D3DRasterizer* raster, MaterialDefinition* material) {
    std::vector<NormalVertex> vertices;
    std::vector<uint16_t> indices;
    makeGrid(2, 0.0f, 4.0f, 0.0f, 4.0f, &vertices, &indices);
    FixedCamera camera(128, 96);
    const ColorRGB clear{0.2f, 0.1f, 0.1f};
    // After a loss this call also brings the device back: it can return 1 only once the device is
    // ready again, so the same helper serves for the pictures before and after.
    EXPECT_EQ(raster->rastBeginScene(nullptr), 1);
    raster->rastClear(&clear, 1.0f);
    raster->rastSetCamera(&camera);
    const float position[3] = {0, 0, 0}, rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    raster->rastSetWorldTransform(position, rotation);
    raster->rastSetMaterial(material);
    raster->rastDrawMesh(kVertexNormalTex1, static_cast<int>(indices.size() / 3), vertices.data(),
                         static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
    raster->rastEndScene();
    raster->rastPresent();
    testkit::Picture p;
    // Reads the presented picture, so it has to come after rastPresent. A null result leaves the
    // picture without pixels.
    const uint32_t* px = raster->device()->frontBuffer(&p.width, &p.height);
    if (px != nullptr) p.pixels.assign(px, px + static_cast<size_t>(p.width) * p.height);
    return p;
}

TEST_F(DeviceLifecycle, LossMidFrameThenResetBringsEverythingBack) {
    make();
    registerTexture(raster, 3, TestImage::argb(16, 16, checker));
    // Unlike the managed texture in slot 3, a render target does not survive a reset, so slot 5
    // shows whether the rasterizer makes it again.
    ASSERT_EQ(raster->rastCreateRenderTargetTexture(5, 64, 64, 32), 1);
    MaterialDefinition material = makeMaterial(kMaterialDepthBufferCheck | kMaterialDepthBufferWrite,
                                               kBlendOne, {{3, kStageTexture, kStageTexture}});
    const testkit::Picture before = drawSquare(raster, &material);
    ASSERT_EQ(before.width, 128);
    // Components are multiplied by 255 and truncated: 0.2 gives 51 (0x33), and 0.1 gives 25.5, cut
    // to 25 (0x19).
    EXPECT_EQ(before.at(2, 2), 0x331919u);  // the clear colour around the square
    EXPECT_NE(before.at(64, 48), 0x331919u);
    d3d::Texture* managed = raster->slotTexture(3);
    ASSERT_NE(managed, nullptr);

    // Lost in the middle of a frame: the frame goes on, Present notices, and nothing is drawn while lost.
    ASSERT_EQ(raster->rastBeginScene(nullptr), 1);
    counting()->injectLoss(d3d::kErrDeviceLost);
    raster->rastEndScene();
    raster->rastPresent();
    EXPECT_EQ(raster->rastIsDeviceReady(), 0);
    EXPECT_EQ(raster->rastBeginScene(nullptr), 0);
    EXPECT_EQ(raster->rastBeginScene(nullptr), 0);
    // A device that is still lost cannot be reset yet, so the two refused frames must not have
    // tried.
    EXPECT_EQ(counting()->count(D3dCall::Reset), 0);

    // Once the device can be reset, the next frame resets it and draws the same picture.
    counting()->injectLoss(d3d::kErrDeviceNotReset);
    const testkit::Picture after = drawSquare(raster, &material);
    EXPECT_EQ(counting()->count(D3dCall::Reset), 1);
    EXPECT_EQ(raster->rastIsDeviceReady(), 1);
    EXPECT_EQ(raster->slotTexture(3), managed);  // the managed texture survived
    EXPECT_NE(raster->slotTexture(5), nullptr);  // the render target came back in its slot
    EXPECT_NE(raster->shadowQuadBuffer(), nullptr);
    EXPECT_NE(raster->fadeQuadBuffer(), nullptr);
    EXPECT_EQ(testkit::countDifferentPixels(before, after, 0), 0u);
}

TEST_F(DeviceLifecycle, ReleaseWithoutLossThenRestoreMakesTheObjectsAgain) {
    make();
    MaterialDefinition material = makeMaterial(0, kBlendOne, {});
    const testkit::Picture before = drawSquare(raster, &material);
    raster->rastReleaseDeviceResources();
    EXPECT_EQ(raster->rastIsDeviceReady(), 0);
    EXPECT_EQ(raster->shadowQuadBuffer(), nullptr);
    // Nothing that needs the buffers may touch them meanwhile.
    const float volume[9] = {0, 1, 0, 1, 1, 0, 0, 1, 1};
    raster->rastDrawShadowVolume(volume, 3);
    NormalVertex strip[3] = {};
    raster->rastDrawMesh(kVertexNormalTex1, 1, strip, 3, nullptr, 0);

    raster->rastRestoreDevice();
    // The device was not lost, so restoring has to rebuild the buffers without a Reset; this
    // separates the path from the one after a loss.
    EXPECT_EQ(counting()->count(D3dCall::Reset), 0);
    EXPECT_EQ(raster->rastIsDeviceReady(), 1);
    EXPECT_NE(raster->shadowQuadBuffer(), nullptr);
    const testkit::Picture after = drawSquare(raster, &material);
    EXPECT_EQ(testkit::countDifferentPixels(before, after, 0), 0u);
}

TEST_F(DeviceLifecycle, ADeviceWithoutBuffersStaysNotReady) {
    DeviceSettings s = defaultSettings();
    s.maxIndices = 0;
    settings() = s;
    raster = static_cast<D3DRasterizer*>(rasterizerCreate());
    EXPECT_EQ(raster->rastCreateDevice(nullptr), 0);
    EXPECT_TRUE(logged("...failed to create index buffer, size 0! <HRESULT: -2005530516>"));
    // The settings still ask for 0 indices, so the second attempt at the buffers fails like the
    // first and must not set the ready flag.
    raster->rastRestoreDevice();
    EXPECT_EQ(raster->rastIsDeviceReady(), 0);
    EXPECT_EQ(raster->rastBeginScene(nullptr), 0);
    // Draws check their buffers.
    const uint16_t indices[3] = {0, 1, 2};
    NormalVertex triangle[3] = {};
    raster->rastDrawMesh(kVertexNormalTex1, 1, triangle, 3, indices, 3);
    EXPECT_EQ(counting()->count(D3dCall::DrawIndexedPrimitive), 0);
}

}  // namespace
}  // namespace rastertest
