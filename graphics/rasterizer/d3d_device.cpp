// Device creation (full screen and windowed), the derived device properties, the device objects,
// loss, reset and restore, frames and presentation.
#include "graphics/rasterizer/d3d_rasterizer.h"

#include <algorithm>
#include <new>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/raster_font.h"
#include "platform/d3d9/d3d9.h"
#include "support/module_globals.h"

namespace d3d = plat::d3d9;

namespace {

// Settings give depth in bits, the device wants a format. 24 and 32 both become D24S8, so either
// brings a stencil. Any other value than 16, 24 or 32 gives kFmtUnknown, which depthCheck answers
// with 0, so no depth buffer is made.
uint32_t depthFormatFor(int32_t bits) {
    if (bits == 16) return d3d::kFmtD16;
    if (bits == 24 || bits == 32) return d3d::kFmtD24S8;
    return d3d::kFmtUnknown;
}

// Used for full screen only; a windowed device takes the desktop's format instead. Depths other
// than 16 and 32, 24 included, give kFmtUnknown.
uint32_t fullScreenFormatFor(int32_t colorDepth) {
    if (colorDepth == 16) return d3d::kFmtR5G6B5;
    if (colorDepth == 32) return d3d::kFmtX8R8G8B8;
    return d3d::kFmtUnknown;
}

}  // namespace

// The nothrow form makes a failed allocation come back as null, so callers must test the result.
// They also own it.
Rasterizer* rasterizerCreate() {
    Rasterizer* r = new (std::nothrow) D3DRasterizer();
    if (r == nullptr) dbgPrint("...failed to allocate memory for D3D rasterizer!");
    return r;
}

D3DRasterizer::D3DRasterizer() = default;

// A rasterizer that still holds its device gives it back, so that the shared object's user count
// stays right.
D3DRasterizer::~D3DRasterizer() {
    // Testing countedAsUser_ as well covers a rastCreateDevice that failed before it had a device:
    // device_ is null then, but the Direct3D object is still counted.
    if (device_ != nullptr || countedAsUser_) rastReleaseDevice();
}

// Fills present_, picks formats the adapter accepts, creates the device, then derives its
// properties and builds its objects. The result is 1 only when all of that worked, and ready_ is
// set last. The window argument is where frames are shown; the focus window comes from the module
// globals. The module's DeviceSettings may be changed on the way, to match what was really chosen.
int D3DRasterizer::rastCreateDevice(WindowHandle window) {
    DeviceSettings& settings = gfxModuleState().deviceSettings;
    // A retry after a failed attempt must not count this rasterizer twice, since
    // releaseDevicePointer gives back one use only.
    if (!countedAsUser_) {
        d3d_ = gfxAcquireDirect3D();
        countedAsUser_ = true;
    }
    if (d3d_ == nullptr) {
        dbgPrint("...unable to create Direct3D9 interface!");
        return 0;
    }
    const uint32_t adapter = static_cast<uint32_t>(settings.adapter);
    antialias_ = 0;
    caps_ = d3d::Caps();
    d3d_->GetDeviceCaps(adapter, d3d::kDevTypeHal, &caps_);

    present_ = d3d::PresentParameters();
    // Negative sizes become 0 before the cast, which would turn -1 into 4294967295. For a windowed
    // device, Direct3D 9 reads 0 as the size of the window's client area.
    present_.backBufferWidth = static_cast<uint32_t>(std::max(settings.width, 0));
    present_.backBufferHeight = static_cast<uint32_t>(std::max(settings.height, 0));
    present_.backBufferCount = 1;
    present_.multiSampleType = d3d::kMultiSampleNone;
    present_.multiSampleQuality = 0;
    // Direct3D 9 allows multisampling only with the discard swap effect, so the sample type chosen
    // below depends on this line.
    present_.swapEffect = d3d::kSwapEffectDiscard;
    present_.deviceWindow = window;
    present_.autoDepthStencilFormat = depthFormatFor(settings.depthBits);
    present_.flags = d3d::kPresentFlagDiscardDepthStencil;
    // 0 leaves the refresh rate to the driver, and is the only value a windowed device accepts.
    present_.fullScreenRefreshRateInHz = 0;
    present_.presentationInterval = d3d::kPresentIntervalDefault;

    void* focusWindow = moduleGlobals().windowHandle;
    // Without the FPU flag, Direct3D 9 switches the calling thread's x87 unit to single precision,
    // which would change the results of double arithmetic elsewhere in the program.
    const uint32_t behavior = d3d::kCreateSoftwareVertexProcessing | d3d::kCreateFpuPreserve;
    if (settings.fullScreen) {
        present_.windowed = 0;
        present_.backBufferFormat = fullScreenFormatFor(settings.colorDepth);
        present_.enableAutoDepthStencil =
            depthCheck(present_.backBufferFormat, present_.autoDepthStencilFormat);
        // depthCheck may have lowered the settings from 24 to 16 bits, so the format is worked out
        // again. D24S8 refused and D16 taken, for example, must end as D16 here.
        if (present_.enableAutoDepthStencil)
            present_.autoDepthStencilFormat = depthFormatFor(settings.depthBits);
        d3d_->GetDeviceCaps(adapter, d3d::kDevTypeHal, &caps_);
        // Takes the lowest sample count that both the colour and the depth format support, because
        // the two surfaces must have the same sample type. If 2 is refused for either one and 4 is
        // the next accepted by both, 4 is used. With no match, present_ keeps kMultiSampleNone and
        // antialias_ stays 0.
        for (uint32_t type = 2; type <= 16; ++type) {
            if (!d3d::failed(d3d_->CheckDeviceMultiSampleType(adapter, d3d::kDevTypeHal,
                                                              present_.backBufferFormat, 0, type, nullptr)) &&
                !d3d::failed(d3d_->CheckDeviceMultiSampleType(
                    adapter, d3d::kDevTypeHal, present_.autoDepthStencilFormat, 0, type, nullptr))) {
                present_.multiSampleType = type;
                present_.multiSampleQuality = 0;
                antialias_ = 1;
                break;
            }
        }
        const d3d::Result r =
            d3d_->CreateDevice(adapter, d3d::kDevTypeHal, focusWindow, behavior, &present_, &device_);
        if (d3d::failed(r) || device_ == nullptr) {
            dbgPrint("...unable to create direct 3D device! <HRESULT: %d>", r);
            device_ = nullptr;
            return 0;
        }
        device_->ShowCursor(0);
    } else {
        d3d::DisplayMode mode;
        const d3d::Result modeResult = d3d_->GetAdapterDisplayMode(adapter, &mode);
        if (d3d::failed(modeResult)) {
            dbgPrint("...unable to get adapter display mode! <HRESULT: %d>", modeResult);
            return 0;
        }
        // The back buffer follows the desktop's format, and the settings are rewritten to agree
        // with it. A 32-bit desktop gives 32 colour and 24 depth bits, a 16-bit one 16 and 16.
        // With other formats the settings keep their values.
        present_.backBufferFormat = mode.format;
        present_.windowed = 1;
        if (mode.format == d3d::kFmtX8R8G8B8) {
            settings.colorDepth = 32;
            settings.depthBits = 24;
        } else if (mode.format == d3d::kFmtR5G6B5) {
            settings.colorDepth = 16;
            settings.depthBits = 16;
        }
        present_.autoDepthStencilFormat = depthFormatFor(settings.depthBits);
        present_.enableAutoDepthStencil =
            depthCheck(present_.backBufferFormat, present_.autoDepthStencilFormat);
        // Set a second time because depthCheck may have reduced settings.depthBits after the first
        // assignment.
        present_.autoDepthStencilFormat = depthFormatFor(settings.depthBits);
        d3d_->GetDeviceCaps(adapter, d3d::kDevTypeHal, &caps_);
        // Agrees with the software vertex processing asked for in behavior. dynamicBufferUsage
        // reads this field and adds the matching usage flag to the buffers.
        hardwareVertexProcessing_ = 0;
        const d3d::Result r =
            d3d_->CreateDevice(adapter, d3d::kDevTypeHal, focusWindow, behavior, &present_, &device_);
        if (d3d::failed(r) || device_ == nullptr) {
            dbgPrint("...unable to create direct 3D device! <HRESULT: %d>", r);
            device_ = nullptr;
            return 0;
        }
    }

    // Must come before createDeviceObjects, which reads stencil_ to decide whether shadow buffers
    // are made.
    deriveDeviceProperties();
    // On failure the device stays in device_; rastReleaseDevice or the destructor gives it back.
    if (!createDeviceObjects()) {
        dbgPrint("...error while creating vertex buffers!");
        return 0;
    }
    rastSetViewport(nullptr);
    allocateTextureSlots();
    ready_ = 1;
    return 1;
}

// 1 when the adapter takes the depth format with the back-buffer format. A refused format other than
// D16 lowers the settings' depth bits to 16 and tries D16.
int D3DRasterizer::depthCheck(uint32_t backBufferFormat, uint32_t depthFormat) {
    DeviceSettings& settings = gfxModuleState().deviceSettings;
    if (!settings.depthBufferWanted || depthFormat == d3d::kFmtUnknown) return 0;
    const uint32_t adapter = static_cast<uint32_t>(settings.adapter);
    auto supported = [&](uint32_t format) {
        return !d3d::failed(d3d_->CheckDeviceFormat(adapter, d3d::kDevTypeHal, backBufferFormat,
                                                    d3d::kUsageDepthStencil, d3d::kRTypeSurface, format));
    };
    if (supported(depthFormat)) return 1;
    if (depthFormat != d3d::kFmtD16) {
        // The change stays in the shared settings, even if D16 is refused too. The caller's format
        // was passed by value, so the caller has to derive it again from depthBits.
        settings.depthBits = 16;
        return supported(d3d::kFmtD16) ? 1 : 0;
    }
    return 0;
}

// Reads the capabilities of the device itself and turns them into the fields that materials and
// drawing use. Needs device_, d3d_ and a filled present_. It also sets the fog modes, so it has to
// run again after a reset, which returns device states to their defaults.
void D3DRasterizer::deriveDeviceProperties() {
    device_->GetDeviceCaps(&caps_);
    rangeFog_ = 0;
    // Vertex fog is preferred and is the only branch that can turn on range fog. Table fog is used
    // only when the device also has W fog. With neither, no fog mode is set here.
    if (caps_.rasterCaps & d3d::kRasterCapsFogVertex) {
        setRenderState(d3d::kRsFogTableMode, d3d::kFogNone);
        setRenderState(d3d::kRsFogVertexMode, d3d::kFogLinear);
        if (caps_.rasterCaps & d3d::kRasterCapsFogRange) {
            rangeFog_ = 1;
            setRenderState(d3d::kRsRangeFogEnable, 1);
        }
    } else if ((caps_.rasterCaps & d3d::kRasterCapsFogTable) && (caps_.rasterCaps & d3d::kRasterCapsWFog)) {
        setRenderState(d3d::kRsFogVertexMode, d3d::kFogNone);
        setRenderState(d3d::kRsFogTableMode, d3d::kFogLinear);
    }
    // Without modulate, textures cannot be combined in one pass, so one stage is used. Otherwise
    // both limits count: 8 blend stages with 4 simultaneous textures give 4.
    textureStages_ = 1;
    if (caps_.textureOpCaps & d3d::kTexOpCapsModulate)
        textureStages_ =
            static_cast<int32_t>(std::min(caps_.maxTextureBlendStages, caps_.maxSimultaneousTextures));
    // The class is the index of the material pass set that rastSetMaterial picks: 8 or more stages
    // give 3, 4 to 7 give 2, 2 or 3 give 1, fewer give 0.
    stageClass_ = textureStages_ >= 8 ? 3 : textureStages_ >= 4 ? 2 : textureStages_ >= 2 ? 1 : 0;
    maxTextureSize_ = static_cast<int32_t>(std::min(caps_.maxTextureWidth, caps_.maxTextureHeight));
    maxLights_ = 8;
    const uint32_t filters = caps_.textureFilterCaps;
    // Best filter first. applyStageTexture uses these choices for stages that ask for filtering,
    // and point sampling for the others.
    magFilter_ = (filters & d3d::kFilterCapsMagAnisotropic) ? d3d::kTexfAnisotropic
                 : (filters & d3d::kFilterCapsMagLinear)    ? d3d::kTexfLinear
                                                            : d3d::kTexfPoint;
    minFilter_ = (filters & d3d::kFilterCapsMinAnisotropic) ? d3d::kTexfAnisotropic
                 : (filters & d3d::kFilterCapsMinLinear)    ? d3d::kTexfLinear
                                                            : d3d::kTexfPoint;
    mipFilter_ = (filters & d3d::kFilterCapsMipLinear) ? d3d::kTexfLinear : d3d::kTexfPoint;
    depthBuffer_ = present_.enableAutoDepthStencil ? 1 : 0;
    // A device without a depth buffer has no stencil either, whatever depth format was asked for.
    const uint32_t depthFormat = present_.autoDepthStencilFormat;
    stencil_ = depthBuffer_ && (depthFormat == d3d::kFmtD15S1 || depthFormat == d3d::kFmtD24S8 ||
                                depthFormat == d3d::kFmtD24X4S4);
    // DXT1 and render-target textures are checked on the device's own adapter.
    const uint32_t adapter = caps_.adapterOrdinal;
    // Both stay 0 if the display mode cannot be read, because the format checks need it.
    dxt1_ = 0;
    renderTargetTextures_ = 0;
    d3d::DisplayMode mode;
    if (!d3d::failed(d3d_->GetAdapterDisplayMode(adapter, &mode))) {
        dxt1_ = !d3d::failed(d3d_->CheckDeviceFormat(adapter, d3d::kDevTypeHal, mode.format, 0,
                                                     d3d::kRTypeTexture, d3d::kFmtDxt1));
        renderTargetTextures_ = !d3d::failed(
            d3d_->CheckDeviceFormat(adapter, d3d::kDevTypeHal, mode.format, d3d::kUsageRenderTarget,
                                    d3d::kRTypeTexture, present_.backBufferFormat));
    }
}

// The device objects, made after creation and after every reset. Only what is missing is made, so
// that a restore without a reset can bring back what rastReleaseDeviceResources released. The result
// is whether the dynamic buffers exist.
int D3DRasterizer::createDeviceObjects() {
    setDefaultStates();
    for (int32_t i = 0; i < fonts_.count(); ++i)
        static_cast<RasterFont*>(fonts_.item(i))->fontRestoreDeviceObjects();
    if (stencil_) createShadowBuffers();
    for (int32_t i = 0; i < renderTargets_.count(); ++i) {
        const auto* record = static_cast<const RenderTargetRecord*>(renderTargets_.item(i));
        // The slot is tested because a restore without a reset may find the texture still there;
        // making it again would replace a live one.
        if (validTextureId(record->textureId) && slots_.record(record->textureId)->texture == nullptr)
            createRenderTargetTexture(*record);
    }
    fadeRebuilt_ = 0;
    return createDynamicBuffers();
}

// Covers just the index buffer and the dynamic vertex buffers. A missing fade quad or shadow
// buffer does not keep frames from starting.
bool D3DRasterizer::deviceObjectsReady() const {
    if (indexBuffer_ == nullptr) return false;
    for (const d3d::VertexBuffer* b : buffers_)
        if (b == nullptr) return false;
    return true;
}

// Direct3D 9 refuses to reset a device while default-pool resources exist, so this has to run
// before Reset. The device, the fonts, the render target records and the ordinary texture slots
// stay, which lets createDeviceObjects rebuild from them.
void D3DRasterizer::rastReleaseDeviceResources() {
    // A device still rendering into a texture goes back to the screen first.
    if (device_ != nullptr && renderTargetSurface_ != nullptr) rastSetRenderTarget(-1);
    if (device_ != nullptr) {
        // The device holds its own references to bound buffers and textures. Unless they are
        // unbound, the releases below would not free them.
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetIndices(nullptr);
        for (uint32_t stage = 0; stage < d3d::kMaxTextureStages; ++stage) device_->SetTexture(stage, nullptr);
    }
    resetBindCache();
    auto release = [](auto*& object) {
        if (object != nullptr) object->Release();
        // Null is the mark by which createDynamicBuffers recognises a missing buffer, so the
        // pointer must be cleared along with the release.
        object = nullptr;
    };
    release(indexBuffer_);
    for (int i = kDynamicBufferCount - 1; i >= 0; --i) release(buffers_[i]);
    release(fadeQuad_);
    release(shadowVolume_);
    release(shadowQuad_);
    for (int32_t i = 0; i < renderTargets_.count(); ++i) {
        const auto* record = static_cast<const RenderTargetRecord*>(renderTargets_.item(i));
        // Only the texture goes; the record keeps its id, and the empty slot tells
        // createDeviceObjects to make the texture again.
        if (validTextureId(record->textureId)) putSlotTexture(record->textureId, nullptr);
    }
    if (device_ != nullptr)
        for (int32_t i = 0; i < fonts_.count(); ++i)
            static_cast<RasterFont*>(fonts_.item(i))->fontInvalidateDeviceObjects();
    releaseRenderTargetSurfaces();
    // Makes the next rastBeginScene go through rastRestoreDevice before anything is drawn.
    ready_ = 0;
}

// Does one attempt and never waits. If it fails, ready_ is left unset for a device that was
// already marked not ready, and the next rastBeginScene tries again.
void D3DRasterizer::rastRestoreDevice() {
    if (device_ == nullptr) return;
    const d3d::Result r = device_->TestCooperativeLevel();
    if (!d3d::failed(r)) {
        // Not lost, but what rastReleaseDeviceResources released must exist again before drawing.
        createDeviceObjects();
        ready_ = deviceObjectsReady() ? 1 : 0;
        return;
    }
    // Any other error, such as a device that is still lost, means that Reset cannot work yet.
    if (r != d3d::kErrDeviceNotReset) return;
    rastReleaseDeviceResources();
    if (d3d::failed(device_->Reset(&present_))) return;
    createDeviceObjects();
    // The reset dropped the fog states, so they are set again here along with the derived
    // properties.
    deriveDeviceProperties();
    ready_ = deviceObjectsReady() ? 1 : 0;
}

// Returns 1 only when a scene was opened. On 0 the device is unusable for now or BeginScene
// failed.
int D3DRasterizer::rastBeginScene(WindowHandle window) {
    if (!ready_) {
        rastRestoreDevice();
        if (!ready_) return 0;
    }
    resetStateCaches();
    // Kept for rastPresent, which shows the frame in this window rather than the one the device
    // was made with.
    presentWindow_ = window;
    primitiveCount_ = 0;
    // Lets noteSkipped report each kind of skipped draw again in the new frame.
    for (bool& logged : skipLogged_) logged = false;
    setRenderState(d3d::kRsMultiSampleAntialias, static_cast<uint32_t>(antialias_));
    return d3d::failed(device_->BeginScene()) ? 0 : 1;
}

void D3DRasterizer::rastEndScene() {
    if (!ready_) return;
    // Text and fade quad are draws and so must come before EndScene. The fade quad goes last, over
    // the text.
    flushFonts();
    drawFadeQuad();
    device_->EndScene();
}

void D3DRasterizer::rastPresent() {
    if (device_ == nullptr) return;
    const d3d::Result r = device_->Present(nullptr, nullptr, presentWindow_, nullptr);
    // Restoring usually cannot succeed right after the loss. ready_ then stays 0 and
    // rastBeginScene takes over the retries.
    if (r == d3d::kErrDeviceLost) {
        ready_ = 0;
        rastRestoreDevice();
    }
}

// Full teardown, in order of dependency: device resources while the device still exists, then
// fonts, records and slots, then the device, and last the use of the Direct3D object. The null
// tests let it also run after a creation that failed halfway.
void D3DRasterizer::rastReleaseDevice() {
    rastReleaseDeviceResources();
    reflectionIds_.clear();
    reflectionIds_.shrink_to_fit();
    // With the old key left in place, rastSetReflectionTextures would take the same set for
    // already loaded and leave the list empty.
    reflectionKey_ = -1;
    for (int32_t i = 0; i < fonts_.count(); ++i) {
        auto* font = static_cast<RasterFont*>(fonts_.item(i));
        font->fontDeleteDeviceObjects();
        // The rasterizer owns its fonts, so font pointers held elsewhere are dead after this.
        delete font;
    }
    fonts_.arrClear();
    currentFont_ = nullptr;
    for (int32_t i = 0; i < renderTargets_.count(); ++i)
        delete static_cast<RenderTargetRecord*>(renderTargets_.item(i));
    renderTargets_.arrClear();
    // The slots must give up their textures before the array holding them is freed.
    for (int32_t i = 0; i < slots_.count(); ++i) putSlotTexture(i, nullptr);
    slots_.blockArrayFree();
    if (device_ != nullptr) device_->Release();
    device_ = nullptr;
    releaseDevicePointer();
}

void D3DRasterizer::releaseDevicePointer() {
    d3d_ = nullptr;
    // Tests the flag and not d3d_, because a use is counted even when acquiring returned null.
    // Clearing it below makes a second call harmless.
    if (countedAsUser_) gfxReleaseDirect3D();
    countedAsUser_ = false;
}

// Gives -1 until rastCreateDevice has obtained the Direct3D object, and again after
// rastReleaseDevice.
int D3DRasterizer::rastGetAdapterCount() {
    return d3d_ != nullptr ? static_cast<int>(d3d_->GetAdapterCount()) : -1;
}

// The Direct3D rasterizer keeps the settings its device was made with.
void D3DRasterizer::rastUpdateSettings(const DeviceSettings*) {}
