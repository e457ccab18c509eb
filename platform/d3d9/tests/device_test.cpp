// The object and device: adapters, capabilities and checks, creation, loss and reset, state,
// render targets, presentation and reference counting.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/tests/render_fixture.h"
#include "testing/recording_window.h"

namespace {

using namespace d3dtest;

// Holds a changed adapter profile for one scope. The destructor puts it back even when a failed
// ASSERT leaves the test early, so the next test does not inherit it. Tests declare the guard
// before the fixture, and locals are destroyed in reverse order, so the device goes before its
// profile does.
class ProfileGuard {
public:
    explicit ProfileGuard(const AdapterProfile& p) { setAdapterProfile(p); }
    // The earlier profile is not saved here, so an inner guard would not bring back the settings
    // of an outer one.
    ~ProfileGuard() { resetAdapterProfile(); }
};

TEST(Adapter, ModesIdentifierAndDisplayMode) {
    Object* o = Direct3DCreate9(kSdkVersion);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetAdapterCount(), 1u);
    AdapterIdentifier id;
    EXPECT_EQ(o->GetAdapterIdentifier(0, 0, &id), kOk);
    EXPECT_GT(std::strlen(id.description), 0u);
    EXPECT_EQ(o->GetAdapterIdentifier(1, 0, &id), kErrInvalidCall);
    // Modes are listed per display format. Valid indices run from 0 to n - 1, so asking for index
    // n must fail; that is how a caller finds the end of the list.
    for (uint32_t format : {kFmtR5G6B5, kFmtX8R8G8B8}) {
        const uint32_t n = o->GetAdapterModeCount(0, format);
        EXPECT_GE(n, 10u);
        DisplayMode m;
        ASSERT_EQ(o->EnumAdapterModes(0, format, 0, &m), kOk);
        EXPECT_EQ(m.width, 640u);
        EXPECT_EQ(m.format, format);
        EXPECT_EQ(o->EnumAdapterModes(0, format, n, &m), kErrInvalidCall);
        EXPECT_EQ(o->CheckDeviceType(0, kDevTypeHal, format, format, 0), kOk);
    }
    // An alpha format is no display format, and adapter 3 does not exist. The call returns a count
    // and not a result code, so both cases answer 0.
    EXPECT_EQ(o->GetAdapterModeCount(0, kFmtA8R8G8B8), 0u);
    EXPECT_EQ(o->GetAdapterModeCount(3, kFmtX8R8G8B8), 0u);
    // The back buffer must match the display format here, and only the hardware device type is
    // offered.
    EXPECT_EQ(o->CheckDeviceType(0, kDevTypeHal, kFmtX8R8G8B8, kFmtR5G6B5, 0), kErrNotAvailable);
    EXPECT_EQ(o->CheckDeviceType(0, kDevTypeRef, kFmtX8R8G8B8, kFmtX8R8G8B8, 0), kErrNotAvailable);
    DisplayMode desktop;
    EXPECT_EQ(o->GetAdapterDisplayMode(0, &desktop), kOk);
    EXPECT_EQ(desktop.format, kFmtX8R8G8B8);
    // A version other than the expected SDK version yields a null object, so callers must check
    // the pointer before using it.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    o->Release();
}

TEST(Adapter, FormatChecksFollowTheProfile) {
    AdapterProfile p;
    p.supportD24S8 = false;
    p.supportDxt1 = false;
    // Bit n of the mask allows n samples: with 1 << 2, two samples are accepted below and four are
    // refused.
    p.multiSampleMask = 1u << 2;
    p.desktop.format = kFmtR5G6B5;
    // The profile must be in place before the checks run, since their answers are expected to
    // follow it.
    ProfileGuard guard(p);
    Object* o = Direct3DCreate9(kSdkVersion);
    struct Case {
        uint32_t usage, type, format;
        Result expected;
    } cases[] = {
        {kUsageDepthStencil, kRTypeSurface, kFmtD24S8, kErrNotAvailable},
        {kUsageDepthStencil, kRTypeSurface, kFmtD16, kOk},
        {0, kRTypeTexture, kFmtDxt1, kErrNotAvailable},
        {0, kRTypeTexture, kFmtA4R4G4B4, kOk},
        {0, kRTypeTexture, kFmtP8, kErrNotAvailable},
        {kUsageRenderTarget, kRTypeTexture, kFmtR5G6B5, kOk},
        {kUsageRenderTarget, kRTypeTexture, kFmtL8, kErrNotAvailable},
    };
    // Usage matters as much as format: a 565 texture may be a render target, an L8 texture may
    // not. P8 is refused as a texture although the loading helper converts from it.
    for (const Case& c : cases)
        EXPECT_EQ(o->CheckDeviceFormat(0, kDevTypeHal, kFmtR5G6B5, c.usage, c.type, c.format), c.expected)
            << c.format;
    // D16 passed above with a 565 display format; with an unknown display format the same question
    // must fail.
    EXPECT_EQ(o->CheckDeviceFormat(0, kDevTypeHal, kFmtUnknown, kUsageDepthStencil, kRTypeSurface, kFmtD16),
              kErrNotAvailable);
    // Starts at 9 so that the later value of 1 proves the call wrote to it.
    uint32_t quality = 9;
    EXPECT_EQ(o->CheckDeviceMultiSampleType(0, kDevTypeHal, kFmtR5G6B5, 0, 2, &quality), kOk);
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(o->CheckDeviceMultiSampleType(0, kDevTypeHal, kFmtR5G6B5, 0, 4, nullptr), kErrNotAvailable);
    DisplayMode desktop;
    o->GetAdapterDisplayMode(0, &desktop);
    EXPECT_EQ(desktop.format, kFmtR5G6B5);
    Caps caps;
    EXPECT_EQ(o->GetDeviceCaps(0, kDevTypeHal, &caps), kOk);
    EXPECT_TRUE(caps.rasterCaps & kRasterCapsFogVertex);
    EXPECT_TRUE(caps.rasterCaps & kRasterCapsFogRange);
    EXPECT_TRUE(caps.textureOpCaps & kTexOpCapsModulate);
    EXPECT_TRUE(caps.stencilCaps & kStencilCapsTwoSided);
    EXPECT_EQ(caps.maxTextureBlendStages, 8u);
    o->Release();
}

TEST(Device, CreationFillsAndChecksThePresentationParameters) {
    Object* o = Direct3DCreate9(kSdkVersion);
    // The parameters are read and written: CreateDevice fills in what was left open, and the
    // caller reads the chosen format and count from the same structure afterwards.
    PresentParameters pp;
    pp.windowed = 1;
    pp.backBufferWidth = 320;
    pp.backBufferHeight = 200;
    pp.enableAutoDepthStencil = 1;
    pp.autoDepthStencilFormat = kFmtD24S8;
    Device* d = nullptr;
    ASSERT_EQ(o->CreateDevice(0, kDevTypeHal, nullptr, kCreateSoftwareVertexProcessing, &pp, &d), kOk);
    EXPECT_EQ(pp.backBufferFormat, kFmtX8R8G8B8);  // windowed: the desktop's format
    EXPECT_EQ(pp.backBufferCount, 1u);
    Surface* bb = nullptr;
    ASSERT_EQ(d->GetBackBuffer(0, 0, 0, &bb), kOk);
    SurfaceDesc desc;
    bb->GetDesc(&desc);
    EXPECT_EQ(desc.width, 320u);
    bb->Release();
    // ShowCursor returns the visibility from before the call: 1 at first, then 0 because the
    // previous line hid the cursor.
    EXPECT_EQ(d->ShowCursor(0), 1);
    EXPECT_EQ(d->ShowCursor(1), 0);
    d->Release();

    struct Case {
        const char* name;
        int windowed;
        uint32_t format, depth, behavior, samples;
    } bad[] = {
        {"full screen, unknown format", 0, kFmtUnknown, kFmtD16, kCreateSoftwareVertexProcessing, 0},
        {"depth format is not a depth format", 1, kFmtX8R8G8B8, kFmtX8R8G8B8, kCreateSoftwareVertexProcessing,
         0},
        {"no vertex processing", 1, kFmtX8R8G8B8, kFmtD16, kCreateFpuPreserve, 0},
        {"two vertex processings", 1, kFmtX8R8G8B8, kFmtD16,
         kCreateSoftwareVertexProcessing | kCreateHardwareVertexProcessing, 0},
        {"unsupported multisampling", 0, kFmtX8R8G8B8, kFmtD16, kCreateSoftwareVertexProcessing, 4},
    };
    // Each case starts from fresh parameters, because CreateDevice may write into the structure. A
    // refusal must also leave the device pointer null, so callers can rely on either the result or
    // the pointer.
    for (const Case& c : bad) {
        PresentParameters q;
        q.windowed = c.windowed;
        q.backBufferWidth = 64, q.backBufferHeight = 64;
        q.backBufferFormat = c.format;
        q.enableAutoDepthStencil = 1;
        q.autoDepthStencilFormat = c.depth;
        q.multiSampleType = c.samples;
        Device* dd = nullptr;
        EXPECT_EQ(o->CreateDevice(0, kDevTypeHal, nullptr, c.behavior, &q, &dd), kErrInvalidCall) << c.name;
        EXPECT_EQ(dd, nullptr);
    }
    o->Release();
    AdapterProfile p;
    // The profile can dictate the result of device creation. The parameters below worked earlier
    // in this test, so the failure comes from this setting alone.
    p.createDeviceResult = kErrNotAvailable;
    ProfileGuard guard(p);
    o = Direct3DCreate9(kSdkVersion);
    pp.windowed = 1;
    Device* dd = nullptr;
    EXPECT_EQ(o->CreateDevice(0, kDevTypeHal, nullptr, kCreateSoftwareVertexProcessing, &pp, &dd),
              kErrNotAvailable);
    o->Release();
}

TEST(Device, DefaultStatesAndStateRoundTrips) {
    DeviceFixture f;
    // States are stored as 32-bit words. Float states such as the fog end travel as the raw bits
    // of the float, hence floatBits; a plain conversion of 1.0f to an integer would store 1
    // instead.
    struct Case {
        uint32_t state, value;
    } defaults[] = {{kRsZEnable, 1},
                    {kRsCullMode, kCullCcw},
                    {kRsZFunc, kCmpLessEqual},
                    {kRsAlphaBlendEnable, 0},
                    {kRsSrcBlend, kBlendOne},
                    {kRsDestBlend, kBlendZero},
                    {kRsLighting, 1},
                    {kRsColorWriteEnable, 0xF},
                    {kRsStencilMask, 0xFFFFFFFFu},
                    {kRsTextureFactor, 0xFFFFFFFFu},
                    {kRsFogEnd, floatBits(1.0f)},
                    {kRsColorVertex, 1}};
    for (const Case& c : defaults) {
        uint32_t v = 0;
        EXPECT_EQ(f->GetRenderState(c.state, &v), kOk);
        EXPECT_EQ(v, c.value) << c.state;
    }
    uint32_t v = 0;
    // Stage 0 starts by multiplying its arguments and stage 1 starts disabled, so a new device
    // uses a single texture. Stage n reads coordinate set n by default, which is why stage 3 gives
    // 3.
    f->GetTextureStageState(0, kTssColorOp, &v);
    EXPECT_EQ(v, kTopModulate);
    f->GetTextureStageState(1, kTssColorOp, &v);
    EXPECT_EQ(v, kTopDisable);
    f->GetTextureStageState(3, kTssTexCoordIndex, &v);
    EXPECT_EQ(v, 3u);
    f->GetSamplerState(2, kSampAddressU, &v);
    EXPECT_EQ(v, kTaddressWrap);
    // A negative float must come back bit for bit, sign included.
    EXPECT_EQ(f->SetRenderState(kRsDepthBias, floatBits(-0.001f)), kOk);
    f->GetRenderState(kRsDepthBias, &v);
    EXPECT_EQ(v, floatBits(-0.001f));
    // The count constants are one past the last valid index, and stages run from 0 to 7. Each of
    // these calls is the first index out of range.
    EXPECT_EQ(f->SetRenderState(kRenderStateCount, 1), kErrInvalidCall);
    EXPECT_EQ(f->SetTextureStageState(8, kTssColorOp, 1), kErrInvalidCall);
    EXPECT_EQ(f->SetSamplerState(0, kSamplerStateCount, 1), kErrInvalidCall);
    // The cast binds the matrix to a const reference so that its address can be taken; it lives
    // until the call returns, which is long enough for a refused index.
    EXPECT_EQ(f->SetTransform(99, &(const Matrix&)identity()), kErrInvalidCall);
    // Only eight lights may be on at once.
    Light l;
    // Setting a light does not use up one of the eight places, only enabling does. All nine are
    // defined, the ninth is refused while eight are on, and turning off number 7 makes room for
    // it.
    for (uint32_t i = 0; i < 9; ++i) f->SetLight(i, &l);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(f->LightEnable(i, 1), kOk);
    EXPECT_EQ(f->LightEnable(8, 1), kErrInvalidCall);
    EXPECT_EQ(f->LightEnable(7, 0), kOk);
    EXPECT_EQ(f->LightEnable(8, 1), kOk);
    // Viewports must fit the render target.
    Viewport vp{0, 0, 129, 96, 0, 1};
    EXPECT_EQ(f->SetViewport(&vp), kErrInvalidCall);
    vp.width = 128;
    EXPECT_EQ(f->SetViewport(&vp), kOk);
    // Draws belong in a scene.
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleList, 0, 1), kErrInvalidCall);
    // Scenes must be strictly paired: no end without a begin, no second begin inside a scene, and
    // no Present until the scene has ended.
    EXPECT_EQ(f->EndScene(), kErrInvalidCall);
    EXPECT_EQ(f->BeginScene(), kOk);
    EXPECT_EQ(f->BeginScene(), kErrInvalidCall);
    EXPECT_EQ(f->Present(nullptr, nullptr, nullptr, nullptr), kErrInvalidCall);
    EXPECT_EQ(f->EndScene(), kOk);
}

TEST(Device, StateBlockCapturesAndAppliesEverything) {
    DeviceFixture f;
    Texture* t = f.makeTexture(4, 4, 1, [](int, int, int) { return 0xFFFFFFFFu; });
    f->SetTexture(0, t);
    f->SetRenderState(kRsFogEnable, 1);
    const Matrix world = translation(1, 2, 3);
    f->SetTransform(kTsWorld, &world);
    StateBlock* block = nullptr;
    // The block records the values current at this moment. The changes further down overwrite the
    // device's state but not the block, which is what lets Apply bring the old values back.
    ASSERT_EQ(f->CreateStateBlock(kSbtAll, &block), kOk);
    ASSERT_NE(block, nullptr);
    StateBlock* partial = nullptr;
    // Only kSbtAll is accepted of the two types tried here; type 2 is refused.
    EXPECT_EQ(f->CreateStateBlock(2, &partial), kErrInvalidCall);
    f->SetRenderState(kRsFogEnable, 0);
    f->SetTexture(0, nullptr);
    f->SetTransform(kTsWorld, &(const Matrix&)identity());
    EXPECT_EQ(block->Apply(), kOk);
    uint32_t v = 0;
    f->GetRenderState(kRsFogEnable, &v);
    EXPECT_EQ(v, 1u);
    Texture* bound = nullptr;
    // GetTexture hands out a new reference, so the pointer is released again even though it equals
    // the texture made above.
    f->GetTexture(0, &bound);
    EXPECT_EQ(bound, t);
    bound->Release();
    Matrix m;
    f->GetTransform(kTsWorld, &m);
    // Translation sits in the fourth row of the matrix, so m[3][1] is the y offset of
    // translation(1, 2, 3).
    EXPECT_EQ(m.m[3][1], 2.0f);
    // A state block counts as a default-pool object (it must be gone before a reset).
    EXPECT_EQ(f->defaultPoolObjectCount(), 1 + static_cast<int>(0));
    block->Release();
    EXPECT_EQ(f->defaultPoolObjectCount(), 0);
}

TEST(Device, PresentShowsTheFrameAndFrontBufferReadsItBack) {
    testkit::RecordingWindow window;
    window.width = 200;
    window.height = 150;
    Object* o = Direct3DCreate9(kSdkVersion);
    PresentParameters pp;
    pp.windowed = 1;
    pp.deviceWindow = &window;
    pp.backBufferFormat = kFmtR5G6B5;
    Device* d = nullptr;
    // A windowed back buffer must have the desktop's format. Leaving the format unknown, as the
    // next attempt does, makes the device choose that format itself.
    ASSERT_EQ(o->CreateDevice(0, kDevTypeHal, &window, kCreateSoftwareVertexProcessing, &pp, &d),
              kErrInvalidCall)
        << "a 16-bit back buffer on a 32-bit desktop is refused";
    pp.backBufferFormat = kFmtUnknown;
    ASSERT_EQ(o->CreateDevice(0, kDevTypeHal, &window, kCreateSoftwareVertexProcessing, &pp, &d), kOk);
    EXPECT_EQ(pp.backBufferWidth, 200u);  // windowed, size 0: the window's client size
    d->Clear(0, nullptr, kClearTarget, 0xFF336699u, 1.0f, 0);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), kOk);
    ASSERT_EQ(window.pictures.size(), 1u);
    EXPECT_EQ(window.last().width, 200);
    // The window receives colours without alpha, so 0xFF336699 arrives as 0x336699. The front
    // buffer copy further down is A8R8G8B8 and does carry the opaque alpha.
    EXPECT_EQ(window.last().pixels[0], 0x336699u);
    Surface* shot = nullptr;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(200, 150, kFmtA8R8G8B8, kPoolSystemMem, &shot, nullptr), kOk);
    d->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);  // the back buffer changes, the front does not
    ASSERT_EQ(d->GetFrontBufferData(0, shot), kOk);
    LockedRect lr;
    ASSERT_EQ(shot->LockRect(&lr, nullptr, kLockReadOnly | kLockNoSysLock), kOk);
    // Index 199 is the last pixel of the first row of 200. Staying in row 0 avoids having to use
    // the pitch.
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[199], 0xFF336699u);
    shot->UnlockRect();
    shot->Release();
    Surface* wrong = nullptr;
    // The receiving surface must have the size of the front buffer: 100 wide instead of 200 is
    // refused, with no scaling or cropping.
    d->CreateOffscreenPlainSurface(100, 150, kFmtA8R8G8B8, kPoolSystemMem, &wrong, nullptr);
    EXPECT_EQ(d->GetFrontBufferData(0, wrong), kErrInvalidCall);
    wrong->Release();
    d->Release();
    o->Release();
}

TEST(Device, SixteenBitTargetsDrawAndPresent) {
    AdapterProfile p;
    p.desktop.format = kFmtR5G6B5;
    ProfileGuard guard(p);
    // The profile has already made the desktop 565, so the fixture may ask for a 565 back buffer.
    DeviceFixture f(64, 32, kFmtD16, kFmtR5G6B5);
    ASSERT_NE(f.device, nullptr);
    EXPECT_EQ(f->Clear(0, nullptr, kClearStencil, 0, 1.0f, 0), kErrInvalidCall);  // D16 has no stencil
    EXPECT_EQ(f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFFFF8040u, 1.0f, 0), kOk);
    const Picture pic = f.present();
    // Green 0x80 becomes 32 of 63 and widens to 130 (0x82); blue 0x40 becomes 8 of 31 and widens
    // to 66 (0x42). Red is full and stays exact.
    EXPECT_EQ(pic.at(5, 5), 0xFF8242u);  // 565 keeps 5/6/5 bits, expanded back
}

// The specialised and the general pixel loops agree on 16-bit targets.
TEST(Device, SixteenBitBlendingMatchesTheGeneralLoop) {
    AdapterProfile p;
    p.desktop.format = kFmtR5G6B5;
    ProfileGuard guard(p);
    // Each call builds its own device and draws the same picture, so the two results differ only
    // by the loop that was chosen.
    auto draw = [](bool general) {
        DeviceFixture f(64, 32, kFmtD24S8, kFmtR5G6B5);
        // The four corners have different colours and alphas, so the interpolated source alpha
        // runs over a wide range and the blend is tested with many values. The positions are
        // already in pixels, with rhw 1.
        struct V {
            float x, y, z, rhw;
            uint32_t c;
        } q[4] = {{0, 32, 0.5f, 1, 0x20FF0000u},
                  {0, 0, 0.5f, 1, 0xFF00FF00u},
                  {64, 32, 0.5f, 1, 0x800000FFu},
                  {64, 0, 0.5f, 1, 0xC0FFFFFFu}};
        f.bindVertices(q, sizeof(q), sizeof(V), kFvfXyzRhw | kFvfDiffuse);
        f->SetRenderState(kRsLighting, 0);
        f->SetRenderState(kRsCullMode, kCullNone);
        f->SetRenderState(kRsAlphaBlendEnable, 1);
        f->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        f->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        // Both colour and alpha are taken straight from the interpolated vertex colour; no texture
        // is bound.
        f->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
        f->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
        f->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
        f->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
        // The switch is not part of the device, so it outlives the fixture. It is set before the
        // draw and turned on again after both pictures are made, so later tests run with the
        // specialised loops.
        setRasterSpecialisedLoops(!general);
        f->BeginScene();
        f->Clear(0, nullptr, kClearTarget | kClearZBuffer | kClearStencil, 0xFF3366CCu, 1.0f, 0);
        f->DrawPrimitive(kPtTriangleStrip, 0, 2);
        f->EndScene();
        return f.present();
    };
    const Picture fast = draw(false), general = draw(true);
    setRasterSpecialisedLoops(true);
    EXPECT_EQ(fast.pixels, general.pixels);
    EXPECT_NE(fast.at(32, 16), 0x3366CCu);
}

TEST(Device, LossDuringAFrameAndReset) {
    DeviceFixture f(64, 48);
    // One managed texture and two default-pool objects: the first must live through the reset, the
    // other two must be released before it is allowed.
    Texture* managed = f.makeTexture(4, 4, 1, [](int, int, int) { return 0xFF00FF00u; });
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(f->CreateVertexBuffer(256, kUsageDynamic | kUsageWriteOnly, 0, kPoolDefault, &vb, nullptr),
              kOk);
    Texture* target = nullptr;
    ASSERT_EQ(f->CreateTexture(32, 32, 1, kUsageRenderTarget, kFmtX8R8G8B8, kPoolDefault, &target, nullptr),
              kOk);
    // Both default-pool objects are also bound to the device. After the caller's releases the
    // count below is 0 all the same, so a binding alone does not block a reset.
    f->SetStreamSource(0, vb, 0, 16);
    f->SetTexture(1, target);

    ASSERT_EQ(f->TestCooperativeLevel(), kOk);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget, 0xFF0000FFu, 1.0f, 0);
    f->injectLoss(kErrDeviceLost);  // lost in the middle of the frame
    // Calls inside the frame go on returning success after the loss; it is first reported by
    // Present. A caller can therefore finish its frame without checking each call.
    EXPECT_EQ(f->Clear(0, nullptr, kClearTarget, 0xFFFF0000u, 1.0f, 0), kOk);
    EXPECT_EQ(f->EndScene(), kOk);
    EXPECT_EQ(f->Present(nullptr, nullptr, nullptr, nullptr), kErrDeviceLost);
    EXPECT_EQ(f->TestCooperativeLevel(), kErrDeviceLost);
    PresentParameters pp;
    pp.backBufferWidth = 80, pp.backBufferHeight = 60, pp.backBufferFormat = kFmtX8R8G8B8;
    pp.enableAutoDepthStencil = 1, pp.autoDepthStencilFormat = kFmtD24S8;
    // While the state is lost, Reset repeats that result. Only after the device reports
    // kErrDeviceNotReset does a reset get as far as checking the remaining objects.
    EXPECT_EQ(f->Reset(&pp), kErrDeviceLost) << "not yet resettable";

    f->injectLoss(kErrDeviceNotReset);
    EXPECT_EQ(f->TestCooperativeLevel(), kErrDeviceNotReset);
    EXPECT_EQ(f->Reset(&pp), kErrInvalidCall) << "default-pool objects are still alive";
    // A refused reset leaves the device waiting, so the caller can release what is left and try
    // again.
    EXPECT_EQ(f->TestCooperativeLevel(), kErrDeviceNotReset);
    vb->Release();
    // The vertex buffer is gone but the render target still lives; a single remaining object is
    // enough to refuse.
    EXPECT_EQ(f->Reset(&pp), kErrInvalidCall);
    target->Release();
    EXPECT_EQ(f->defaultPoolObjectCount(), 0);
    ASSERT_EQ(f->Reset(&pp), kOk);
    EXPECT_EQ(f->TestCooperativeLevel(), kOk);
    // The reset device has the new size, default states and nothing bound; managed textures survive.
    Texture* bound = reinterpret_cast<Texture*>(1);
    f->GetTexture(1, &bound);
    EXPECT_EQ(bound, nullptr);
    Viewport vp;
    f->GetViewport(&vp);
    EXPECT_EQ(vp.width, 80u);
    LockedRect lr;
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, kLockReadOnly), kOk);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[0], 0xFF00FF00u);
    managed->UnlockRect(0);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget, 0xFF123456u, 1.0f, 0);
    f->EndScene();
    const Picture p = f.present();
    EXPECT_EQ(p.width, 80);
    // The last pixel of the 80x60 picture, outside the old 64x48 size, shows that the whole new
    // area is drawn.
    EXPECT_EQ(p.at(79, 59), 0x123456u);
    // A reset while the caller still holds the back buffer is refused.
    Surface* bb = nullptr;
    f->GetBackBuffer(0, 0, 0, &bb);
    EXPECT_EQ(f->Reset(&pp), kErrInvalidCall);
    bb->Release();
    // The device is in working order here, so a reset is also allowed without a loss before it.
    EXPECT_EQ(f->Reset(&pp), kOk);
}

TEST(Device, RenderIntoATextureThenSampleIt) {
    DeviceFixture f(64, 64);
    Texture* rt = nullptr;
    ASSERT_EQ(f->CreateTexture(32, 32, 1, kUsageRenderTarget, kFmtX8R8G8B8, kPoolDefault, &rt, nullptr), kOk);
    // No Release follows for this texture or for the depth surface; both are handed to the
    // fixture's owned list.
    f.owned.push_back(rt);
    Surface* depth = nullptr;
    // The depth surface may be larger than the colour target: 256x256 serves the 32x32 texture
    // level.
    ASSERT_EQ(f->CreateDepthStencilSurface(256, 256, kFmtD24S8, 0, 0, 1, &depth, nullptr), kOk);
    f.owned.push_back(depth);
    Surface *level = nullptr, *savedTarget = nullptr, *savedDepth = nullptr;
    rt->GetSurfaceLevel(0, &level);
    // Both getters return new references. They keep the original surfaces reachable while others
    // are set, and are released once the originals are back in place.
    f->GetRenderTarget(0, &savedTarget);
    f->GetDepthStencilSurface(&savedDepth);
    ASSERT_EQ(f->SetRenderTarget(0, level), kOk);
    ASSERT_EQ(f->SetDepthStencilSurface(depth), kOk);
    Viewport vp;
    f->GetViewport(&vp);
    EXPECT_EQ(vp.width, 32u);  // the viewport follows the target
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer | kClearStencil, 0xFFFF0000u, 1.0f, 0);
    f->EndScene();
    // The texture must stop being the render target before it is sampled; drawing from a texture
    // into itself has no defined result.
    f->SetRenderTarget(0, savedTarget);
    f->SetDepthStencilSurface(savedDepth);
    savedTarget->Release();
    savedDepth->Release();
    level->Release();
    // Draw the texture over the whole screen.
    struct V {
        float x, y, z, rhw;
        uint32_t c;
        float u, v;
    } quad[4] = {{-0.5f, 63.5f, 0, 1, 0xFFFFFFFFu, 0, 1},
                 {-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0},
                 {63.5f, 63.5f, 0, 1, 0xFFFFFFFFu, 1, 1},
                 {63.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0}};
    f.bindVertices(quad, sizeof(quad), sizeof(V), kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
    f->SetTexture(0, rt);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->SetRenderState(kRsLighting, 0);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    f->DrawPrimitive(kPtTriangleStrip, 0, 2);
    f->EndScene();
    const Picture p = f.present();
    EXPECT_EQ(p.at(0, 0), 0xFF0000u);
    EXPECT_EQ(p.at(63, 63), 0xFF0000u);
    // A render-target surface must be one; a plain texture level is refused.
    Texture* plain = f.makeTexture(8, 8, 1, [](int, int, int) { return 0u; });
    Surface* plainLevel = nullptr;
    plain->GetSurfaceLevel(0, &plainLevel);
    // The level has a usable size, but its texture was created without render-target usage.
    EXPECT_EQ(f->SetRenderTarget(0, plainLevel), kErrInvalidCall);
    plainLevel->Release();
}

TEST(Device, ResourcesKeepTheDeviceAliveAndBudgetsApply) {
    AdapterProfile p;
    // With the swap chain paid for, about 4096 bytes remain: the buffer of 2048 fits, the one of
    // 8192 does not.
    p.videoMemoryBytes = 128 * 96 * 9 + 4096;  // the swap chain and a little more
    ProfileGuard guard(p);
    DeviceFixture f;
    VertexBuffer *small = nullptr, *big = nullptr;
    EXPECT_EQ(f->CreateVertexBuffer(2048, 0, 0, kPoolDefault, &small, nullptr), kOk);
    EXPECT_EQ(f->CreateVertexBuffer(8192, 0, 0, kPoolDefault, &big, nullptr), kErrOutOfVideoMemory);
    EXPECT_EQ(big, nullptr);
    // Managed resources have no budget.
    Texture* t = nullptr;
    // Its first level alone needs 256 * 256 * 4 = 262144 bytes, more than the whole budget, so
    // success shows that managed memory is not counted. The chain from 256 down to 1 has nine
    // levels.
    EXPECT_EQ(f->CreateTexture(256, 256, 0, 0, kFmtA8R8G8B8, kPoolManaged, &t, nullptr), kOk);
    EXPECT_EQ(t->GetLevelCount(), 9u);
    // The device may be released first; its children keep it.
    Device* d = f.device;
    // The fixture's pointer is cleared so that the fixture does not release the device a second
    // time.
    f.device = nullptr;
    d->Release();
    void* data = nullptr;
    // A size of 0 locks the whole buffer. A second lock is refused until Unlock, and a range of
    // 2000 + 100 bytes runs past the end at 2048.
    EXPECT_EQ(small->Lock(0, 0, &data, 0), kOk);
    EXPECT_EQ(small->Lock(0, 0, &data, 0), kErrInvalidCall);
    small->Unlock();
    EXPECT_EQ(small->Lock(2000, 100, &data, 0), kErrInvalidCall);
    Device* back = nullptr;
    t->GetDevice(&back);
    EXPECT_EQ(back, d);
    // GetDevice adds a reference to the device; without this release it would outlive its last
    // child.
    back->Release();
    small->Release();
    t->Release();
}

}  // namespace

namespace {

// Eight floats in the order the vertex format flags demand: position, normal, texture coordinates.
// The stride is taken from this type, so a new field would need a matching flag.
struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Two draws of a lit, textured quad in one scene with a state change between them; with
// `carryOut` the first draw is carried out before the change (a lock of the back buffer).
Picture drawAcrossAChange(void (*change)(DeviceFixture&, Texture* other, StateBlock* before), bool carryOut) {
    DeviceFixture f(64, 48);
    // Two quads side by side (strips of four vertices), overlapping in the middle.
    LitVertex quads[8];
    for (int q = 0; q < 2; ++q) {
        // The quads are two units wide and centred at -0.6 and 0.6, so they share the strip from
        // -0.4 to 0.4. Texture coordinates run from -0.5 to 1.5, beyond the 0 to 1 range, so that
        // a change of address mode can be seen.
        const float x = q == 0 ? -0.6f : 0.6f;
        const LitVertex corners[4] = {{x - 1, -1, 0, 0, 0, -1, -0.5f, 1.5f},
                                      {x - 1, 1, 0, 0, 0, -1, -0.5f, -0.5f},
                                      {x + 1, -1, 0, 0, 0, -1, 1.5f, 1.5f},
                                      {x + 1, 1, 0, 0, 0, -1, 1.5f, -0.5f}};
        for (int i = 0; i < 4; ++i) quads[4 * q + i] = corners[i];
    }
    f.bindVertices(quads, sizeof quads, sizeof(LitVertex), kFvfXyz | kFvfNormal | kFvfTex1);
    // The two textures differ in pattern as well as in colour, so swapping them cannot give the
    // same picture.
    Texture* checks =
        f.makeTexture(8, 8, 1, [](int, int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF4080C0u; });
    Texture* other =
        f.makeTexture(8, 8, 1, [](int, int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF00FF00u; });
    f->SetTexture(0, checks);
    const Matrix projection = perspective(1.0f, 4.0f / 3.0f, 0.5f, 10.0f), world = translation(0, 0, 3);
    f->SetTransform(kTsProjection, &projection);
    f->SetTransform(kTsWorld, &world);
    Light light{};
    light.type = kLightDirectional;
    light.diffuse = {1, 1, 1, 1};
    // The light shines along +z and the normals point along -z, so the quads are fully lit and
    // changes of light or material show clearly.
    light.direction = {0, 0, 1};
    f->SetLight(0, &light);
    f->LightEnable(0, 1);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->SetSamplerState(0, kSampAddressU, kTaddressWrap);
    f->SetSamplerState(0, kSampAddressV, kTaddressWrap);
    // A block of the state with a greenish material, then the grey one of the first draw.
    Material m{};
    m.diffuse = {0.1f, 0.9f, 0.3f, 1};
    f->SetMaterial(&m);
    StateBlock* before = nullptr;
    // Apart from the material, the state at the first draw equals the recorded one, so applying
    // the block later changes the material alone.
    f->CreateStateBlock(kSbtAll, &before);
    m.diffuse = {0.6f, 0.6f, 0.6f, 1};
    f->SetMaterial(&m);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    f->DrawPrimitive(kPtTriangleStrip, 0, 2);
    if (carryOut) {
        Surface* back = nullptr;
        f->GetBackBuffer(0, 0, 0, &back);
        LockedRect locked;
        // Nothing is read from the lock; it is taken because the device must finish waiting draws
        // before it can hand out the pixels.
        back->LockRect(&locked, nullptr, kLockReadOnly);
        back->UnlockRect();
        back->Release();
    }
    change(f, other, before);
    // Starts at vertex 4, the second quad. The vertices are the same whatever the change is, so
    // differences between pictures come from state.
    f->DrawPrimitive(kPtTriangleStrip, 4, 2);
    f->EndScene();
    before->Release();
    return f.present();
}

}  // namespace

// Draws wait for the flush and a draw in an unchanged state takes the state of the draw before:
// every kind of state change between two draws shows in the second, as it does when the first was
// carried out before the change.
TEST(Device, EveryStateChangeBetweenTwoDrawsShowsInTheSecond) {
    using Change = void (*)(DeviceFixture&, Texture*, StateBlock*);
    // Each entry is a plain function pointer, so the lambdas capture nothing and get the fixture,
    // the other texture and the recorded block as arguments. A new kind of device state that
    // affects drawing belongs in this table, with a change large enough to alter the picture.
    const std::pair<const char*, Change> changes[] = {
        {"render state",
         [](DeviceFixture& f, Texture*, StateBlock*) { f->SetRenderState(kRsColorWriteEnable, 0x1); }},
        {"stage state", [](DeviceFixture& f, Texture*,
                           StateBlock*) { f->SetTextureStageState(0, kTssColorOp, kTopSelectArg2); }},
        {"sampler state", [](DeviceFixture& f, Texture*,
                             StateBlock*) { f->SetSamplerState(0, kSampAddressU, kTaddressClamp); }},
        {"texture", [](DeviceFixture& f, Texture* other, StateBlock*) { f->SetTexture(0, other); }},
        {"view",
         [](DeviceFixture& f, Texture*, StateBlock*) {
             const Matrix turned = rotationY(0.3f);
             f->SetTransform(kTsView, &turned);
         }},
        {"material",
         [](DeviceFixture& f, Texture*, StateBlock*) {
             Material m{};
             m.diffuse = {0.2f, 1, 0.5f, 1};
             f->SetMaterial(&m);
         }},
        {"light",
         [](DeviceFixture& f, Texture*, StateBlock*) {
             Light l{};
             l.type = kLightDirectional;
             l.diffuse = {0.3f, 0.3f, 1, 1};
             l.direction = {0.5f, 0, 1};
             f->SetLight(0, &l);
         }},
        {"light enable", [](DeviceFixture& f, Texture*, StateBlock*) { f->LightEnable(0, 0); }},
        {"viewport",
         [](DeviceFixture& f, Texture*, StateBlock*) {
             // The viewport lies inside the 64x48 target; one reaching outside would be refused
             // and would change nothing.
             const Viewport vp{8, 4, 40, 30, 0, 1};
             f->SetViewport(&vp);
         }},
        {"state block", [](DeviceFixture&, Texture*, StateBlock* before) { before->Apply(); }},
    };
    for (const auto& [name, change] : changes) {
        // The same two draws are made twice, once with the first still waiting when the state
        // changes and once with it already finished. If a waiting draw picked up the new state, or
        // the second draw kept the old one, the pictures would differ.
        const Picture waiting = drawAcrossAChange(change, false),
                      carriedOut = drawAcrossAChange(change, true);
        // Comparing inside EXPECT_TRUE keeps a failure message down to the name of the change
        // instead of a dump of the pixels.
        EXPECT_TRUE(waiting.pixels == carriedOut.pixels) << name;
        // A picture without a change is the counter-check: if it equalled the changed one, the
        // comparison above would pass without proving anything.
        const Picture unchanged = drawAcrossAChange([](DeviceFixture&, Texture*, StateBlock*) {}, true);
        EXPECT_FALSE(waiting.pixels == unchanged.pixels) << name << " changes nothing";
    }
}
