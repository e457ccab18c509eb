/*
 * Implements the display object on top of a shared DisplayState that its surfaces and clippers
 * also hold, so they can outlive it. A caller sets a cooperative level first, then optionally a
 * mode, then creates surfaces; createSurface refuses to work without a level. Mode changes go
 * through the state, which marks video-memory surfaces lost. The desktop mode and the supported
 * modes are process-wide settings with a mutex of their own, apart from the one in each display
 * state.
 */
#include "platform/sd7/display.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "platform/sd7/display_state.h"
#include "platform/win/frame_image.h"

namespace plat::sd7 {
namespace {

constexpr int kMaxSurfaceSide = 16384;
// All live surfaces of a display together, as a card's memory would hold them: an offscreen surface
// that would pass it is refused as out of memory (menu files can ask for sides of 16384 pixels, a
// gigabyte each, on every item).
constexpr size_t kSurfaceMemory = size_t{512} << 20;

// Defaults until the host sets its own: a 1024x768 desktop at 32 bits, and ten sizes at two
// depths, which makes 20 modes.
struct BackendSettings {
    std::mutex mutex;
    DisplayModeInfo desktop{1024, 768, 32};
    std::vector<DisplayModeInfo> modes;
    BackendSettings() {
        const int sizes[][2] = {{640, 480},  {800, 600},   {1024, 768}, {1152, 864},  {1280, 720},
                                {1280, 960}, {1280, 1024}, {1600, 900}, {1600, 1200}, {1920, 1080}};
        for (int bits : {16, 32})
            for (const auto& s : sizes) modes.push_back({s[0], s[1], bits});
    }
};

// Built on first use, so it is ready even for a call made while other statics are still being set
// up.
BackendSettings& settings() {
    static BackendSettings s;
    return s;
}

bool sameMode(const DisplayModeInfo& a, const DisplayModeInfo& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel;
}

// Compares the depth and the three colour masks only; other fields of a caller's format do not
// matter.
bool sameFormat(const PixelFormat& a, const PixelFormat& b) {
    return a.bitCount == b.bitCount && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask;
}

// The caller holds the state's mutex. When the desktop mode is already current nothing happens, so
// no surface is lost without need.
void restoreDesktop(DisplayState& state) {
    if (sameMode(state.current, state.desktop)) return;
    state.current = state.desktop;
    state.loseSurfaces();
}

}  // namespace

void setDesktopMode(const DisplayModeInfo& mode) {
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().desktop = mode;
    if (mode.bitsPerPixel != 16) settings().desktop.bitsPerPixel = 32;  // the two depths the layer has
}

DisplayModeInfo desktopMode() {
    std::lock_guard<std::mutex> lock(settings().mutex);
    return settings().desktop;
}

// Replaces the whole list. The next setDisplayMode call uses it; a mode that is already set stays
// as it is.
void setSupportedModes(const std::vector<DisplayModeInfo>& modes) {
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().modes = modes;
}

std::vector<DisplayModeInfo> supportedModes() {
    std::lock_guard<std::mutex> lock(settings().mutex);
    return settings().modes;
}

// The new object starts with one reference, which belongs to the caller and is given up with
// release().
Result createDisplay(Display** out) {
    if (out == nullptr) return kErrInvalidParams;
    *out = new (std::nothrow) Display;
    return *out == nullptr ? kErrOutOfMemory : kOk;
}

Display::Display() : state_(std::make_shared<DisplayState>()) {}
Display::~Display() = default;

uint32_t Display::addRef() { return ++refs_; }

uint32_t Display::release() {
    const uint32_t left = --refs_;
    if (left == 0) {
        {
            // The inner block drops the lock before the delete. Deleting the display may free the
            // state along with its mutex, and the guard would then unlock freed memory.
            std::lock_guard<std::recursive_mutex> lock(state_->mutex);
            restoreDesktop(*state_);
            state_->coopFlags = 0;
            state_->window = nullptr;
        }
        delete this;
    }
    return left;
}

Result Display::setCooperativeLevel(void* window, uint32_t flags) {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    const bool normal = (flags & kCoopNormal) != 0;
    const bool exclusive = (flags & kCoopExclusive) != 0;
    const bool fullscreen = (flags & kCoopFullscreen) != 0;
    // Exactly one of normal and exclusive must be given, and exclusive and full-screen only
    // together. Normal with full-screen is refused as well.
    if (normal == exclusive || exclusive != fullscreen) return kErrInvalidParams;
    if (state_->coopFlags != 0 && window != state_->window && !state_->surfaces.empty())
        return kErrHwndAlreadySet;
    // Has to come before the flags are replaced, since exclusive() must still answer for the old
    // level here.
    if (state_->exclusive() && !exclusive) restoreDesktop(*state_);
    state_->coopFlags = flags;
    state_->window = window;
    return kOk;
}

Result Display::setDisplayMode(int width, int height, int bitsPerPixel, int /*refreshRate*/,
                               uint32_t /*flags*/) {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    if (!state_->exclusive()) return kErrNoExclusiveMode;
    const DisplayModeInfo wanted{width, height, bitsPerPixel};
    // Works on a copy, so the settings mutex is held only inside that call. It is taken after the
    // state's mutex here; code that took them the other way round could deadlock.
    const std::vector<DisplayModeInfo> modes = supportedModes();
    // The depth is tested apart from the list because the host may list modes of other depths,
    // which the surfaces have no format for.
    if (std::none_of(modes.begin(), modes.end(),
                     [&](const DisplayModeInfo& m) { return sameMode(m, wanted); }) ||
        (bitsPerPixel != 16 && bitsPerPixel != 32))
        return kErrUnsupportedMode;
    // Setting the mode that is already current succeeds and leaves the surfaces intact.
    if (!sameMode(state_->current, wanted)) {
        state_->current = wanted;
        state_->loseSurfaces();
    }
    return kOk;
}

Result Display::restoreDisplayMode() {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    restoreDesktop(*state_);
    return kOk;
}

Result Display::getDisplayMode(SurfaceDesc* out) {
    if (out == nullptr) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    *out = SurfaceDesc{};
    out->flags = kSdWidth | kSdHeight | kSdPitch | kSdPixelFormat | kSdRefreshRate;
    out->width = state_->current.width;
    out->height = state_->current.height;
    // Bytes per row without padding: 1024 pixels at 16 bits give 2048.
    out->pitch = state_->current.width * (state_->current.bitsPerPixel / 8);
    out->refreshRate = 60;
    out->pixelFormat = state_->format();
    return kOk;
}

// Makes either the primary, alone or with one back buffer, or an off-screen surface. The caller's
// pointer is cleared before the checks, so a refused request leaves it null.
Result Display::createSurface(const SurfaceDesc& desc, Surface** out) {
    if (out == nullptr) return kErrInvalidParams;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    if (state_->coopFlags == 0) return kErrNoCooperativeLevelSet;
    if ((desc.flags & kSdCaps) == 0) return kErrInvalidParams;
    const uint32_t caps = desc.caps;
    try {
        if ((caps & kCapsPrimarySurface) != 0) {
            if (state_->primary != nullptr) return kErrPrimarySurfaceAlreadyExists;
            const bool flipping = (caps & kCapsFlip) != 0;
            if (flipping && !state_->exclusive()) return kErrNoExclusiveMode;
            if (flipping && ((desc.flags & kSdBackBufferCount) == 0 || desc.backBufferCount != 1))
                return kErrInvalidParams;
            // Front and back buffer share these caps, so both count as video memory and are lost
            // together.
            const uint32_t common = kCapsVideoMemory | kCapsLocalVidMem | (caps & kCaps3DDevice) |
                                    (flipping ? kCapsFlip | kCapsComplex : 0);
            // The primary takes its size from the current mode; a width or height in the
            // description is not looked at.
            const int w = state_->current.width;
            const int h = state_->current.height;
            auto* front =
                new Surface(state_, common | kCapsPrimarySurface | (flipping ? kCapsFrontBuffer : 0), w, h,
                            state_->format());
            if (flipping) {
                try {
                    front->backBuffer_ =
                        new Surface(state_, common | kCapsBackBuffer, w, h, state_->format());
                } catch (const std::bad_alloc&) {
                    // Without its back buffer the chain is useless, so the front goes too.
                    // state_->primary is set only once the chain is complete.
                    front->release();
                    return kErrOutOfMemory;
                }
            }
            state_->primary = front;
            // Forgets the area of the last blit, so in normal mode presentation starts again from
            // the window's client size.
            state_->viewSet = false;
            *out = front;
            return kOk;
        }
        // Chain caps make sense only together with the primary, which was dealt with above.
        if ((caps & (kCapsFlip | kCapsBackBuffer | kCapsFrontBuffer)) != 0) return kErrInvalidCaps;
        if ((caps & kCapsSystemMemory) != 0 && (caps & kCapsVideoMemory) != 0) return kErrInvalidCaps;
        if ((desc.flags & (kSdWidth | kSdHeight)) != (kSdWidth | kSdHeight) || desc.width < 1 ||
            desc.height < 1 || desc.width > kMaxSurfaceSide || desc.height > kMaxSurfaceSide)
            return kErrInvalidParams;
        // Without a format in the description the surface takes the display's current one.
        PixelFormat format = state_->format();
        if ((desc.flags & kSdPixelFormat) != 0) {
            if (sameFormat(desc.pixelFormat, kFormatR5G6B5))
                format = kFormatR5G6B5;
            else if (sameFormat(desc.pixelFormat, kFormatX8R8G8B8))
                format = kFormatX8R8G8B8;
            else
                return kErrInvalidPixelFormat;
        }
        // Counts the new surface together with the live ones, whether they are in system or video
        // memory. A total of exactly the limit still passes.
        size_t used = Surface::bytesFor(desc.width, desc.height, format);
        for (const Surface* live : state_->surfaces) used += live->bytes();
        if (used > kSurfaceMemory) return kErrOutOfMemory;
        uint32_t surfaceCaps =
            kCapsOffscreenPlain | (caps & (kCapsSystemMemory | kCapsVideoMemory | kCaps3DDevice));
        // A request that names no memory kind gets video memory, so such a surface is lost on a
        // mode change.
        if ((surfaceCaps & kCapsSystemMemory) == 0) surfaceCaps |= kCapsVideoMemory | kCapsLocalVidMem;
        *out = new Surface(state_, surfaceCaps, desc.width, desc.height, format);
        return kOk;
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
}

// Needs no cooperative level. The clipper gets its own share of the state and starts with one
// reference for the caller.
Result Display::createClipper(uint32_t /*flags*/, Clipper** out) {
    if (out == nullptr) return kErrInvalidParams;
    *out = new (std::nothrow) Clipper(state_);
    return *out == nullptr ? kErrOutOfMemory : kOk;
}

Result Display::restoreAllSurfaces() {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    for (Surface* s : state_->surfaces)
        if (s->lost_) s->restore();
    return kOk;
}

// The state's own function takes no lock, so it is taken here for callers from outside.
void Display::loseSurfaces() {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    state_->loseSurfaces();
}

// Each out pointer may be null. The pixels are copied under the lock, so a later presentation does
// not change what the caller got.
bool Display::presentedFrame(std::vector<uint32_t>* pixels, int* width, int* height) const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    if (state_->presents == 0) return false;
    if (pixels != nullptr) *pixels = state_->frame;
    if (width != nullptr) *width = state_->frameWidth;
    if (height != nullptr) *height = state_->frameHeight;
    return true;
}

uint64_t Display::presentCount() const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    return state_->presents;
}

// presentedFrame has dropped the lock by the time the file is written, so a slow disk does not
// hold up drawing.
bool Display::savePresentedFrame(const char* path) const {
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    if (path == nullptr || !presentedFrame(&pixels, &w, &h)) return false;
    plat::win::Frame frame;
    frame.pixels = pixels.data();
    frame.width = w;
    frame.height = h;
    frame.pitchBytes = w * 4;
    return plat::win::writeFrameBmp(frame, path);
}

}  // namespace plat::sd7
