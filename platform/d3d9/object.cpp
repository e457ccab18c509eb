// The object: adapters, display modes, capabilities, format checks and device creation.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/d3d9/adapter_profile.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/pixel_format.h"
#include "platform/d3d9/raster/raster_internal.h"
#include "platform/win/window.h"

namespace plat::d3d9 {

namespace {

// Guards the one AdapterProfile that profileStorage() returns; adapterProfile() and
// setAdapterProfile() hold it while they copy the profile out or in.
std::mutex gProfileMutex;
// The local static is built on first use, so code running during static initialisation can already
// reach it. Use the returned reference only while holding gProfileMutex.
AdapterProfile& profileStorage() {
    static AdapterProfile profile;
    return profile;
}

// Gives 17 sizes in two formats, 34 modes in all. ObjectImpl falls back on this list when the
// profile has no modes of its own.
std::vector<DisplayMode> builtInModes() {
    static const uint32_t sizes[][2] = {{640, 480},   {800, 600},  {1024, 768}, {1152, 864},  {1280, 720},
                                        {1280, 768},  {1280, 800}, {1280, 960}, {1280, 1024}, {1360, 768},
                                        {1366, 768},  {1440, 900}, {1600, 900}, {1600, 1200}, {1680, 1050},
                                        {1920, 1080}, {1920, 1200}};
    std::vector<DisplayMode> modes;
    // Order matters to callers: EnumAdapterModes counts its index through this list, so moving a
    // size changes which index finds it.
    for (uint32_t format : {kFmtR5G6B5, kFmtX8R8G8B8})
        for (const auto& s : sizes) modes.push_back({s[0], s[1], 60, format});
    return modes;
}

bool isDisplayFormat(uint32_t f) { return f == kFmtX8R8G8B8 || f == kFmtR5G6B5; }

// The profile decides for these four formats; any other format is refused whatever the profile
// says.
bool depthSupported(const AdapterProfile& p, uint32_t f) {
    switch (f) {
    case kFmtD16: return p.supportD16;
    case kFmtD24S8: return p.supportD24S8;
    case kFmtD24X8: return p.supportD24X8;
    case kFmtD15S1: return p.supportD15S1;
    default: return false;
    }
}

// Works from its own copy of the profile taken at construction, so a later setAdapterProfile()
// does not change an object that already exists. Its lifetime is governed by the reference count
// alone.
class ObjectImpl final : public Object {
public:
    explicit ObjectImpl(const AdapterProfile& profile) : profile_(profile) {
        // A profile's mode list replaces the built-in one entirely; the two are never merged.
        modes_ = profile_.modes.empty() ? builtInModes() : profile_.modes;
    }

    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override {
        // The atomic decrement yields the new count, so only one caller can see zero. Keeping it
        // in a local lets the return work after the object has deleted itself.
        const uint32_t n = --refs_;
        if (n == 0) delete this;
        return n;
    }

    uint32_t GetAdapterCount() override { return profile_.adapterCount; }

    Result GetAdapterIdentifier(uint32_t adapter, uint32_t, AdapterIdentifier* id) override {
        if (adapter >= profile_.adapterCount || !id) return kErrInvalidCall;
        *id = AdapterIdentifier();
        std::snprintf(id->driver, sizeof(id->driver), "airhost-soft");
        // The first adapter keeps the plain description, while later ones get a number counted
        // from one: adapter 1 ends in " #2" and has the device name DISPLAY2.
        if (adapter == 0)
            std::snprintf(id->description, sizeof(id->description), "%s", profile_.description.c_str());
        else
            std::snprintf(id->description, sizeof(id->description), "%s #%u", profile_.description.c_str(),
                          adapter + 1);
        std::snprintf(id->deviceName, sizeof(id->deviceName), "\\\\.\\DISPLAY%u", adapter + 1);
        return kOk;
    }

    // An adapter out of range gives 0, the same answer as a format without modes. Indexes below
    // the returned count are the ones EnumAdapterModes accepts.
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override {
        if (adapter >= profile_.adapterCount) return 0;
        return static_cast<uint32_t>(std::count_if(modes_.begin(), modes_.end(),
                                                   [&](const DisplayMode& m) { return m.format == format; }));
    }

    // The index counts only modes of the requested format, because the decrement runs only after
    // the format has matched. With the built-in list and kFmtR5G6B5, index 2 passes 640x480 and
    // 800x600 and returns 1024x768. An index past the last match fails.
    Result EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, DisplayMode* mode) override {
        if (adapter >= profile_.adapterCount || !mode) return kErrInvalidCall;
        for (const DisplayMode& m : modes_)
            if (m.format == format && index-- == 0) {
                *mode = m;
                return kOk;
            }
        return kErrInvalidCall;
    }

    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
        if (adapter >= profile_.adapterCount || !mode) return kErrInvalidCall;
        *mode = profile_.desktop;
        return kOk;
    }

    Result CheckDeviceType(uint32_t adapter, uint32_t deviceType, uint32_t displayFormat,
                           uint32_t backBufferFormat, int windowed) override {
        if (adapter >= profile_.adapterCount) return kErrInvalidCall;
        if (deviceType != kDevTypeHal || !isDisplayFormat(displayFormat)) return kErrNotAvailable;
        // In a window, an unknown back buffer format means "use the desktop's", which CreateDevice
        // fills in before it calls this check.
        if (windowed && backBufferFormat == kFmtUnknown) return kOk;
        if (backBufferFormat == displayFormat) return kOk;
        // The one permitted mismatch: an alpha back buffer on the 32-bit display format. A
        // kFmtR5G6B5 display accepts only its own format.
        if (displayFormat == kFmtX8R8G8B8 && backBufferFormat == kFmtA8R8G8B8) return kOk;
        return kErrNotAvailable;
    }

    Result CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
                             uint32_t resourceType, uint32_t format) override {
        if (adapter >= profile_.adapterCount) return kErrInvalidCall;
        if (deviceType != kDevTypeHal || !isDisplayFormat(adapterFormat)) return kErrNotAvailable;
        // Depth usage is tested first, so a request carrying both usage bits is judged purely as a
        // depth request. Depth textures are refused; only surfaces can pass.
        if (usage & kUsageDepthStencil)
            return resourceType == kRTypeSurface && depthSupported(profile_, format) ? kOk : kErrNotAvailable;
        if (usage & kUsageRenderTarget) {
            if (!isRenderTargetFormat(format)) return kErrNotAvailable;
            if (resourceType == kRTypeTexture)
                return profile_.supportRenderTargetTextures ? kOk : kErrNotAvailable;
            return resourceType == kRTypeSurface ? kOk : kErrNotAvailable;
        }
        if (resourceType != kRTypeTexture && resourceType != kRTypeSurface) return kErrNotAvailable;
        // These two formats are settled before isColorStorageFormat() is asked, so its answer for
        // them has no effect here.
        if (format == kFmtDxt1) return profile_.supportDxt1 ? kOk : kErrNotAvailable;
        if (format == kFmtP8) return kErrNotAvailable;
        return isColorStorageFormat(format) ? kOk : kErrNotAvailable;
    }

    Result CheckDeviceMultiSampleType(uint32_t adapter, uint32_t deviceType, uint32_t surfaceFormat, int,
                                      uint32_t type, uint32_t* qualityLevels) override {
        if (adapter >= profile_.adapterCount) return kErrInvalidCall;
        if (deviceType != kDevTypeHal) return kErrNotAvailable;
        if (!isRenderTargetFormat(surfaceFormat) && !isDepthFormat(surfaceFormat)) return kErrNotAvailable;
        // Bit n of the mask enables sample type n. With mask 0x14, type 4 passes (0x14 >> 4 is 1)
        // and type 3 fails (0x14 >> 3 is 2, whose low bit is 0). Type 1 is always refused, and the
        // upper bound keeps the shift at 16 or less.
        bool ok =
            type == kMultiSampleNone || (type >= 2 && type <= 16 && (profile_.multiSampleMask >> type) & 1u);
        // Written for supported and unsupported types alike, but the earlier error returns leave
        // the caller's value untouched.
        if (qualityLevels) *qualityLevels = ok ? 1 : 0;
        return ok ? kOk : kErrNotAvailable;
    }

    Result GetDeviceCaps(uint32_t adapter, uint32_t deviceType, Caps* caps) override {
        if (adapter >= profile_.adapterCount || !caps) return kErrInvalidCall;
        if (deviceType != kDevTypeHal) return kErrNotAvailable;
        *caps = capsForProfile(profile_, adapter);
        return kOk;
    }

    Result CreateDevice(uint32_t adapter, uint32_t deviceType, void* focusWindow, uint32_t behaviorFlags,
                        PresentParameters* params, Device** device) override {
        if (!device) return kErrInvalidCall;
        *device = nullptr;
        if (adapter >= profile_.adapterCount || !params) return kErrInvalidCall;
        if (deviceType != kDevTypeHal) return kErrNotAvailable;
        // Lets a profile make device creation fail with a chosen code, ahead of any look at the
        // behaviour flags or presentation parameters.
        if (failed(profile_.createDeviceResult)) return profile_.createDeviceResult;
        const uint32_t vp = behaviorFlags & (kCreateSoftwareVertexProcessing |
                                             kCreateHardwareVertexProcessing | kCreateMixedVertexProcessing);
        // Exactly one vertex processing flag must be set. Subtracting one and masking clears the
        // lowest set bit: binary 100 & 011 gives 0 and passes, while 110 & 101 leaves 100 and is
        // refused.
        if (vp == 0 || (vp & (vp - 1)) != 0) return kErrInvalidCall;
        // Defaults are filled into a copy, which goes back to the caller only on success; a failed
        // call leaves *params as it was.
        PresentParameters p = *params;
        if (p.backBufferCount == 0) p.backBufferCount = 1;
        if (p.backBufferCount > 3 || p.swapEffect < kSwapEffectDiscard || p.swapEffect > kSwapEffectCopy)
            return kErrInvalidCall;
        // Only windowed mode gets a default format and size. A full-screen request must state
        // both, since zero or unknown values are refused by the checks below.
        if (p.windowed) {
            if (p.backBufferFormat == kFmtUnknown) p.backBufferFormat = profile_.desktop.format;
            // The device window takes precedence over the focus window. The cast is unchecked, so
            // either handle must really point to a plat::win::Window.
            auto* window = static_cast<plat::win::Window*>(p.deviceWindow ? p.deviceWindow : focusWindow);
            // A window with an empty client area yields 1 rather than 0, which would fail the size
            // check below. Without a window the desktop size is used.
            if (p.backBufferWidth == 0)
                p.backBufferWidth = window ? static_cast<uint32_t>(std::max(1, window->clientWidth()))
                                           : profile_.desktop.width;
            if (p.backBufferHeight == 0)
                p.backBufferHeight = window ? static_cast<uint32_t>(std::max(1, window->clientHeight()))
                                            : profile_.desktop.height;
        }
        // Full screen, the back buffer format doubles as the display format, so kFmtA8R8G8B8 is
        // refused there although it works in a window on a kFmtX8R8G8B8 desktop. Any failure is
        // reported as kErrInvalidCall.
        if (failed(CheckDeviceType(adapter, deviceType,
                                   p.windowed ? profile_.desktop.format : p.backBufferFormat,
                                   p.backBufferFormat, p.windowed)))
            return kErrInvalidCall;
        if (p.backBufferWidth == 0 || p.backBufferHeight == 0 || p.backBufferWidth > kMaxTargetSize ||
            p.backBufferHeight > kMaxTargetSize)
            return kErrInvalidCall;
        if (p.enableAutoDepthStencil && !depthSupported(profile_, p.autoDepthStencilFormat))
            return kErrInvalidCall;
        if (p.multiSampleType != kMultiSampleNone &&
            failed(CheckDeviceMultiSampleType(adapter, deviceType, p.backBufferFormat, p.windowed,
                                              p.multiSampleType, nullptr)))
            return kErrInvalidCall;
        auto* d = new DeviceImpl(profile_, adapter, p);
        const Result r = d->createSwapChain();
        // The new device is given up through Release(), and the caller's device pointer stays null
        // as set at the top.
        if (failed(r)) {
            d->Release();
            return r;
        }
        *params = p;
        *device = d;
        return kOk;
    }

private:
    // Starts at one: that reference belongs to whoever called Direct3DCreate9().
    std::atomic<uint32_t> refs_{1};
    AdapterProfile profile_;
    std::vector<DisplayMode> modes_;
};

}  // namespace

// Only the texture size limit, two-sided stencil and the number of texture stages depend on the
// profile; the other capabilities are the same for every adapter.
Caps capsForProfile(const AdapterProfile& p, uint32_t adapter) {
    Caps c;
    c.deviceType = kDevTypeHal;
    c.adapterOrdinal = adapter;
    c.rasterCaps = kRasterCapsDither | kRasterCapsZTest | kRasterCapsFogVertex | kRasterCapsFogTable |
                   kRasterCapsFogRange | kRasterCapsWFog | kRasterCapsDepthBias;
    c.zCmpCaps = c.alphaCmpCaps = kCmpCapsAll;
    c.srcBlendCaps = c.destBlendCaps = kBlendCapsAll;
    c.textureCaps = kTextureCapsPerspective | kTextureCapsAlpha | kTextureCapsMipMap;
    c.textureFilterCaps = kFilterCapsMinPoint | kFilterCapsMinLinear | kFilterCapsMagPoint |
                          kFilterCapsMagLinear | kFilterCapsMipPoint | kFilterCapsMipLinear;
    c.textureAddressCaps = kAddressCapsWrap | kAddressCapsMirror | kAddressCapsClamp;
    c.maxTextureWidth = c.maxTextureHeight = p.maxTextureSize;
    c.stencilCaps = kStencilCapsKeep | kStencilCapsZero | kStencilCapsReplace | kStencilCapsIncrSat |
                    kStencilCapsDecrSat | kStencilCapsInvert | kStencilCapsIncr | kStencilCapsDecr |
                    (p.twoSidedStencil ? kStencilCapsTwoSided : 0u);
    c.fvfCaps = 8;
    c.textureOpCaps = kTexOpCapsDisable | kTexOpCapsSelectArg1 | kTexOpCapsSelectArg2 | kTexOpCapsModulate |
                      kTexOpCapsModulate2x | kTexOpCapsModulate4x | kTexOpCapsAdd |
                      kTexOpCapsBlendDiffuseAlpha | kTexOpCapsBlendTextureAlpha | kTexOpCapsBlendFactorAlpha |
                      kTexOpCapsBlendCurrentAlpha | kTexOpCapsBumpEnvMap | kTexOpCapsBumpEnvMapLuminance;
    // The profile can lower the stage count but not raise it above kMaxTextureStages. Both fields
    // get the same value.
    c.maxTextureBlendStages = c.maxSimultaneousTextures =
        std::min<uint32_t>(p.textureStages, kMaxTextureStages);
    c.maxActiveLights = kMaxActiveLights;
    c.maxPrimitiveCount = 0xFFFFF;
    c.maxVertexIndex = 0xFFFFFF;
    c.maxStreams = 1;
    return c;
}

// Returns a copy made while the lock is still held, so the caller can read it freely afterwards.
AdapterProfile adapterProfile() {
    std::lock_guard<std::mutex> lock(gProfileMutex);
    return profileStorage();
}

void setAdapterProfile(const AdapterProfile& profile) {
    std::lock_guard<std::mutex> lock(gProfileMutex);
    profileStorage() = profile;
}

// Takes the lock through setAdapterProfile(). The mutex is not recursive, so calling this with
// gProfileMutex held would deadlock.
void resetAdapterProfile() { setAdapterProfile(AdapterProfile()); }

// Takes one snapshot of the profile for both the checks and the new object, so a concurrent change
// cannot split them. Returns null on a version mismatch, a profile set to fail, or no adapters;
// otherwise the caller must Release() the result.
Object* Direct3DCreate9(uint32_t sdkVersion) {
    const AdapterProfile profile = adapterProfile();
    if (sdkVersion != kSdkVersion || profile.createObjectFails || profile.adapterCount == 0) return nullptr;
    return new ObjectImpl(profile);
}

}  // namespace plat::d3d9
