/*
 * Runs the display from device creation to teardown and owns the surfaces that are drawn on it.
 * start() creates the device, dspSetDisplayMode() builds the buffers for windowed or full-screen
 * use, and the create calls then add a background or listed overlays, which dspUpdate() composes.
 * Setting a mode or shutting down destroys the background and the whole display list, so clients
 * must create their surfaces again afterwards. Drawing and list changes share one reentrant lock,
 * which lets locked methods call each other.
 */
#include "devices/Surfacedev/display_manager.h"

#include <algorithm>
#include <new>

#include "devices/Surfacedev/animation_surface.h"
#include "devices/Surfacedev/bitmap_surface.h"
#include "devices/Surfacedev/surface_settings.h"
#include "devices/Surfacedev/text_surface.h"
#include "platform/sd7/clipper.h"
#include "platform/sd7/display.h"
#include "platform/sd7/gamma_control.h"
#include "platform/sd7/surface.h"
#include "platform/win/window.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"

namespace sd7 = plat::sd7;

namespace {

// Takes the pointer by reference and nulls it, so releasing the same member twice does nothing the
// second time.
template <typename T>
void releaseObject(T*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

}  // namespace

AppInterface* DisplayManager::app() const { return moduleGlobals().app; }

DspBitmapSurface* DisplayManager::backgroundSurface() { return background_; }

int DisplayManager::start() {
    lock_.init();
    list_.clear();
    background_ = nullptr;
    interval_ = kFrameInterval;
    ModuleGlobals& g = moduleGlobals();

    // The list is built before it is registered, so a client that obtains D3D finds it filled. A
    // failed registration is only logged and does not fail the start.
    adapters_.build();
    d3dRegistered_ = g.im != nullptr &&
                     g.im->imRegisterInterface("D3D", static_cast<D3dInterface*>(&adapters_), nullptr) != 0;
    if (!d3dRegistered_) dbgPrint("Unable to create Display3D interface!");

    // The primary surface of a windowed display stands for the screen the window is on: the layer
    // learns the screen's size from the window.
    window_ = g.windowHandle;
    if (plat::win::Window* w = plat::win::windowFromHandle(window_)) {
        const int width = w->systemMetric(plat::win::kMetricScreenWidth);
        const int height = w->systemMetric(plat::win::kMetricScreenHeight);
        // Only the size is replaced; the colour depth of the desktop mode is carried over. This
        // has to come before createDisplay, so that the device is made with the right screen size.
        if (width > 0 && height > 0) sd7::setDesktopMode({width, height, sd7::desktopMode().bitsPerPixel});
    }

    sd7::Result r = sd7::createDisplay(&display_);
    if (sd7::failed(r)) {
        display_ = nullptr;
        dbgPrint("Unable to Create Surfacedev7 object! <HRESULT: %d>", r);
        surfacesValid_ = 0;
        return 0;
    }
    // Without an application object the display is treated as windowed, the same rule that
    // dspSetDisplayMode applies.
    const bool windowed = app() == nullptr || app()->appIsWindowed() != 0;
    const uint32_t flags = windowed ? sd7::kCoopNormal | sd7::kCoopMultithreaded
                                    : sd7::kCoopExclusive | sd7::kCoopFullscreen | sd7::kCoopAllowReboot |
                                          sd7::kCoopMultithreaded;
    r = display_->setCooperativeLevel(window_, flags);
    // A window that is already set for the device counts as success.
    if (r == sd7::kErrHwndAlreadySet) r = sd7::kOk;
    if (sd7::failed(r))
        dbgPrint(windowed ? "Unable to SetCooperativeLevel to Normal Mode! <HRESULT: %d>"
                          : "Unable to SetCooperativeLevel to Exclusive Mode! <HRESULT: %d>",
                 r);
    // The device is kept even when the cooperative level failed; stop() releases it.
    surfacesValid_ = sd7::failed(r) ? 0 : 1;
    return surfacesValid_;
}

// Teardown runs from the users to what they use: D3D is withdrawn before its list is cleared, and
// the surfaces go before the buffers and the device they were made on.
void DisplayManager::stop() {
    LockScope scope(lock_);
    ModuleGlobals& g = moduleGlobals();
    if (d3dRegistered_ && g.im != nullptr) g.im->imUnregisterInterface("D3D");
    d3dRegistered_ = false;
    adapters_.clear();
    for (DspCompositor* c : list_) c->destroy();
    list_.clear();
    if (background_ != nullptr) background_->destroy();
    background_ = nullptr;
    releaseBuffers();
    releaseObject(display_);
}

// Releases in reverse order of creation, so the gamma control and the clipper go before the
// surfaces. It also cleans up after a mode that was only partly set up, because members not yet
// created are null.
void DisplayManager::releaseBuffers() {
    releaseObject(gamma_);
    releaseObject(clipper_);
    releaseObject(back_);
    releaseObject(primary_);
}

// Null is accepted because dspShutdown() also runs before any mode has been set. The null
// rectangles make the fill cover the whole surface.
void DisplayManager::clearToBlack(sd7::Surface* surface) {
    if (surface == nullptr) return;
    sd7::BltFx fx;
    fx.fillColor = 0;
    surface->blt(nullptr, nullptr, nullptr, sd7::kBltColorFill | sd7::kBltWait, &fx);
}

// A window can't choose its own colour depth, so the desktop's depth is written into the caller's
// mode. On failure the surfaces made so far stay in the members, and dspSetDisplayMode() releases
// them.
bool DisplayManager::createWindowedBuffers(DisplayMode& mode) {
    sd7::SurfaceDesc desktop;
    display_->getDisplayMode(&desktop);
    mode.bitsPerPixel = static_cast<int32_t>(desktop.pixelFormat.bitCount);
    sd7::SurfaceDesc desc;
    desc.flags = sd7::kSdCaps;
    desc.caps = sd7::kCapsPrimarySurface;
    sd7::Result r = display_->createSurface(desc, &primary_);
    if (sd7::failed(r)) {
        primary_ = nullptr;
        dbgPrint("Unable to Create PrimarySurface! <HRESULT: %d>", r);
        return false;
    }
    // The flags tell createSurface which fields of the description count, so width and height must
    // be flagged as well as filled in.
    desc.flags = sd7::kSdCaps | sd7::kSdWidth | sd7::kSdHeight;
    desc.caps = sd7::kCapsOffscreenPlain | sd7::kCapsVideoMemory | sd7::kCaps3DDevice;
    desc.width = mode.width;
    desc.height = mode.height;
    r = display_->createSurface(desc, &back_);
    if (sd7::failed(r)) {
        back_ = nullptr;
        dbgPrint("Unable to Create Back Buffer Surface! <HRESULT: %d>", r);
        return false;
    }
    // The client area on the screen (our windows add no frame around it).
    WindowRect rect;
    if (app() != nullptr) app()->appGetWindowRect(&rect);
    const plat::win::Window* w = plat::win::windowFromHandle(window_);
    const int width = w != nullptr ? w->clientWidth() : mode.width;
    const int height = w != nullptr ? w->clientHeight() : mode.height;
    // The origin comes from the application and the size from the window, or from the mode when
    // there is no window object. An origin of 100,50 with a 640x480 client area gives
    // 100,50,740,530, the rectangle present() copies to.
    clientRect_ = sd7::Rect{rect.left, rect.top, rect.left + width, rect.top + height};
    fullScreen_ = false;
    return true;
}

bool DisplayManager::createFullScreenBuffers(DisplayMode& mode) {
    AppInterface* a = app();
    if (a != nullptr) {
        a->appBringToForeground();
        a->appShowCursor(0);
    }
    sd7::Result r = display_->setDisplayMode(mode.width, mode.height, mode.bitsPerPixel, 0, 0);
    if (sd7::failed(r)) {
        dbgPrint("Unable to SetDisplayMode to %dx%dx%d. <HRESULT: %d>", mode.width, mode.height,
                 mode.bitsPerPixel, r);
        // Only a request for 24 bits or more is retried at 16. A refused 32-bit mode is tried
        // again at 16 bits and, if accepted, reported back through the caller's mode; a refused
        // 16-bit mode fails at once.
        if (mode.bitsPerPixel < 24) return false;
        r = display_->setDisplayMode(mode.width, mode.height, 16, 0, 0);
        if (sd7::failed(r)) {
            dbgPrint("Unable to SetDisplayMode to %dx%dx%d. <HRESULT: %d>", mode.width, mode.height, 16, r);
            return false;
        }
        mode.bitsPerPixel = 16;
    }
    sd7::SurfaceDesc desc;
    desc.flags = sd7::kSdCaps | sd7::kSdBackBufferCount;
    desc.caps = sd7::kCapsPrimarySurface | sd7::kCapsFlip | sd7::kCapsComplex;
    // One back buffer makes a chain of two, which is what the two values of the flip parity stand
    // for.
    desc.backBufferCount = 1;
    r = display_->createSurface(desc, &primary_);
    if (sd7::failed(r)) {
        primary_ = nullptr;
        dbgPrint("Unable to Create PrimarySurface! <HRESULT: %d>", r);
        return false;
    }
    // The back buffer is not created separately here: it belongs to the primary's chain, which is
    // what allows present() to flip.
    r = primary_->getAttachedSurface(sd7::kCapsBackBuffer, &back_);
    if (sd7::failed(r)) {
        back_ = nullptr;
        dbgPrint("Unable to Create Attached Back Buffer Surface! <HRESULT: %d>", r);
        return false;
    }
    if (a != nullptr) {
        a->appBringToForeground();
        a->appSetWindowPosition(0, 0, mode.width, mode.height);
        a->appShowCursor(0);
    }
    clientRect_ = sd7::Rect{0, 0, mode.width, mode.height};
    fullScreen_ = true;
    return true;
}

// The old mode is torn down first, so a failure leaves no buffers at all and dspUpdate() returns 0
// until a later call succeeds. The caller's structure may come back with another colour depth than
// requested, and mode_ takes over that result only on success.
int DisplayManager::dspSetDisplayMode(DisplayMode* mode) {
    LockScope scope(lock_);
    if (mode == nullptr) return 0;
    dspShutdown();
    if (display_ == nullptr) return 0;
    const bool windowed = app() == nullptr || app()->appIsWindowed() != 0;
    if (!(windowed ? createWindowedBuffers(*mode) : createFullScreenBuffers(*mode))) {
        releaseBuffers();
        return 0;
    }
    // New surfaces have undefined contents, so they are blackened before anything is shown. In
    // windowed mode the primary is the desktop itself and is left alone.
    clearToBlack(back_);
    if (fullScreen_) clearToBlack(primary_);
    sd7::Result r = display_->createClipper(0, &clipper_);
    if (!sd7::failed(r)) r = clipper_->setHWnd(0, window_);
    if (sd7::failed(r)) {
        dbgPrint("Unable to Create Surfacedev Clipper! <HRESULT: %d>", r);
        releaseBuffers();
        return 0;
    }
    // Gamma is optional: without a control, or without a readable ramp, gamma_ stays null and
    // dspSetBrightness() does nothing. The ramp saved here is the full-brightness reference.
    if (sd7::failed(primary_->getGammaControl(&gamma_)))
        gamma_ = nullptr;
    else if (sd7::failed(gamma_->getGammaRamp(0, &savedRamp_)))
        releaseObject(gamma_);
    frameDue_ = 0;
    parity_ = 0;
    mode_ = *mode;
    return 1;
}

// The device survives, so another mode can be set later. Blackening has to come before the buffers
// are released, and the window is restored only when leaving full screen.
void DisplayManager::dspShutdown() {
    LockScope scope(lock_);
    clearToBlack(back_);
    clearToBlack(primary_);
    for (DspCompositor* c : list_) c->destroy();
    list_.clear();
    if (background_ != nullptr) background_->destroy();
    background_ = nullptr;
    releaseBuffers();
    if (fullScreen_ && app() != nullptr) {
        app()->appRestoreWindow();
        app()->appShowCursor(0);
    }
    fullScreen_ = false;
}

// Only deactivation does work here; on activation, dspUpdate() sees the cleared flag and restores.
// Pictures are saved only while the surfaces are valid, so a repeated deactivation does not save
// them again.
void DisplayManager::dspSetActive(int active) {
    LockScope scope(lock_);
    if (active || !surfacesValid_) return;
    for (DspCompositor* c : list_) c->savePicture();
    if (background_ != nullptr) background_->savePicture();
    surfacesValid_ = 0;
}

DisplayMode* DisplayManager::dspGetDisplayMode(DisplayMode* out) {
    if (out != nullptr) *out = mode_;
    return out;
}

void DisplayManager::dspGetScreenSize(int* width, int* height) {
    if (width != nullptr) *width = mode_.width;
    if (height != nullptr) *height = mode_.height;
}

// Scales the saved ramp, not the current one, so repeated calls don't add up. The percentage is
// limited to 0..100.
void DisplayManager::dspSetBrightness(int percent) {
    const float f = std::clamp(static_cast<float>(percent) * 0.01f, 0.0f, 1.0f);
    if (gamma_ == nullptr) return;
    sd7::GammaRamp ramp;
    uint16_t* const channels[3] = {ramp.red, ramp.green, ramp.blue};
    const uint16_t* const saved[3] = {savedRamp_.red, savedRamp_.green, savedRamp_.blue};
    for (int c = 0; c < 3; ++c) {
        channels[c][0] = 0;
        for (int i = 1; i < 256; ++i)
            channels[c][i] = static_cast<uint16_t>(std::max(256, static_cast<int>(saved[c][i] * f)));
    }
    gamma_->setGammaRamp(0, &ramp);
}

// The old background is destroyed before the new one is loaded, so pointers to it are dead even if
// loading fails. An unreadable file gives an empty surface of the mode's size; null is returned
// only if that fails too.
DspBitmapSurface* DisplayManager::dspCreateBackgroundSurface(const char* bmpFile) {
    LockScope scope(lock_);
    if (background_ != nullptr) background_->destroy();
    background_ = nullptr;
    BitmapSurface* bg = BitmapSurface::createFromFile(this, bmpFile);
    // An object can exist without a picture. It is in no list yet, so it is destroyed directly.
    if (bg == nullptr || !bg->hasPicture()) {
        if (bg != nullptr) bg->destroy();
        dbgPrint("Unable to open %s, creating empty background surface instead...", logText(bmpFile));
        bg = BitmapSurface::createEmpty(this, mode_.width, mode_.height);
        if (bg == nullptr || !bg->hasPicture()) {
            if (bg != nullptr) bg->destroy();
            bg = nullptr;
            dbgPrint("Unable to Create Background Surface!");
        }
    }
    background_ = bg;
    fullRedraw_ = kFullRedrawFrames;
    accumulator_ = 0;
    return bg;
}

DspBitmapSurface* DisplayManager::dspGetBackgroundSurface() {
    LockScope scope(lock_);
    return background_;
}

void DisplayManager::dspDestroyBackgroundSurface(DspBitmapSurface** surface) {
    LockScope scope(lock_);
    if (surface == nullptr) return;
    // The cast compares client interface pointers, since that is what the caller holds. A pointer
    // to something else is logged and nothing is destroyed, but the caller's variable is nulled
    // either way.
    if (*surface != nullptr && *surface == static_cast<DspBitmapSurface*>(background_)) {
        background_->destroy();
        background_ = nullptr;
    } else {
        dbgPrint("DestroyBackgroundSurface called with surface other than the current background!");
    }
    *surface = nullptr;
}

// Takes ownership in both outcomes: after false the surface is already gone, and the caller must
// not touch it.
bool DisplayManager::append(DspCompositor* surface) {
    try {
        list_.push_back(surface);
        return true;
    } catch (const std::bad_alloc&) {
        surface->destroy();
        return false;
    }
}

// The list holds compositor pointers while clients hold another interface of the same object, and
// the two addresses may differ. Each entry is therefore asked for its client interface and that is
// compared.
DspCompositor* DisplayManager::unlist(void* client) {
    for (auto it = list_.begin(); it != list_.end(); ++it) {
        void* own = nullptr;
        (*it)->query(kDspClientInterface, &own);
        if (own == client) {
            DspCompositor* found = *it;
            list_.erase(it);
            // Two full redraws cover both buffers of a flip chain. A count of 0 becomes 2, while a
            // count of 45 stays, so a longer redraw is not cut short.
            fullRedraw_ = std::max(fullRedraw_, 2);
            return found;
        }
    }
    return nullptr;
}

DspBitmapSurface* DisplayManager::dspCreatePopupSurfaceFrom(DspBitmapSurface* source) {
    LockScope scope(lock_);
    if (source == nullptr) return nullptr;
    BitmapSurface* s = BitmapSurface::createCopy(this, static_cast<BitmapSurface*>(source));
    if (s == nullptr || !append(s)) {
        // The name is taken from the source because append() may already have destroyed the copy.
        dbgPrint("Unable to allocate memory for Popup Surface %s!", logText(source->getFileName()));
        return nullptr;
    }
    return s;
}

DspBitmapSurface* DisplayManager::dspCreatePopupSurface(const int size[2]) {
    LockScope scope(lock_);
    if (size == nullptr) return nullptr;
    // The size is width, then height; both must be at least 1.
    if (size[0] < 1 || size[1] < 1) {
        dbgPrint("Invalid popup surface dimension! w = %d, h = %d", size[0], size[1]);
        return nullptr;
    }
    BitmapSurface* s = BitmapSurface::createEmpty(this, size[0], size[1]);
    if (s == nullptr || !append(s)) {
        dbgPrint("Unable to allocate memory for Popup Surface!");
        return nullptr;
    }
    return s;
}

// Unlike the background, a popup has no fall back to an empty surface when none can be made from
// the file.
DspBitmapSurface* DisplayManager::dspLoadPopupSurface(const char* bmpFile) {
    LockScope scope(lock_);
    BitmapSurface* s = BitmapSurface::createFromFile(this, bmpFile);
    if (s == nullptr || !append(s)) {
        dbgPrint("Unable to allocate memory for Popup Surface %s!", logText(bmpFile));
        return nullptr;
    }
    return s;
}

void DisplayManager::dspDestroyPopupSurface(DspBitmapSurface** surface) {
    LockScope scope(lock_);
    if (surface == nullptr) return;
    if (*surface != nullptr) {
        // The surface leaves the list before it is destroyed, so the list never holds a dead
        // pointer. The current background is accepted here too, although it is never listed.
        if (DspCompositor* listed = unlist(*surface)) {
            listed->destroy();
        } else if (*surface == static_cast<DspBitmapSurface*>(background_)) {
            background_->destroy();
            background_ = nullptr;
        }
    }
    *surface = nullptr;
}

DspTextSurface* DisplayManager::dspCreateTextSurface(const TextSettings* settings) {
    LockScope scope(lock_);
    if (settings == nullptr) return nullptr;
    // The manager passes itself as the host, through which the surface can reach the device, the
    // background and its place in the list.
    TextSurface* t = TextSurface::create(this, *settings);
    if (t == nullptr || !append(t)) {
        dbgPrint("Unable to allocate memory for Text Surface %s!", logText(settings->text));
        return nullptr;
    }
    return t;
}

void DisplayManager::dspDestroyTextSurface(DspTextSurface** surface) {
    LockScope scope(lock_);
    if (surface == nullptr) return;
    if (*surface != nullptr)
        if (DspCompositor* listed = unlist(*surface)) listed->destroy();
    *surface = nullptr;
}

DspAnimationSurface* DisplayManager::dspCreateAnimationSurface(const AnimationSettings* settings) {
    LockScope scope(lock_);
    if (settings == nullptr) return nullptr;
    // A new surface is appended at the end of the list, so it is drawn above the existing ones
    // until something is reordered.
    AnimationSurface* a = AnimationSurface::create(this, *settings);
    if (a == nullptr || !append(a)) {
        dbgPrint("Unable to allocate memory for Animation Surface %s!", settings->fileName);
        return nullptr;
    }
    return a;
}

void DisplayManager::dspDestroyAnimationSurface(DspAnimationSurface** surface) {
    LockScope scope(lock_);
    if (surface == nullptr) return;
    if (*surface != nullptr)
        if (DspCompositor* listed = unlist(*surface)) listed->destroy();
    *surface = nullptr;
}

void DisplayManager::moveToFront(DspCompositor* surface) {
    LockScope scope(lock_);
    const auto it = std::find(list_.begin(), list_.end(), surface);
    // The rotation keeps the order of the others: moving 2 in 1,2,3,4 gives 1,3,4,2. An unlisted
    // surface, such as the background, is ignored.
    if (it != list_.end()) std::rotate(it, it + 1, list_.end());
}

void DisplayManager::moveToBack(DspCompositor* surface) {
    LockScope scope(lock_);
    const auto it = std::find(list_.begin(), list_.end(), surface);
    // The mirror case: moving 3 in 1,2,3,4 gives 3,1,2,4, so it is drawn first and the rest cover
    // it.
    if (it != list_.end()) std::rotate(list_.begin(), it, it + 1);
}

// The settings readers use no state of the manager, so they take no lock.
int DisplayManager::dspReadTextSettings(TextSettings* out, IniFile* ini, const char* section) {
    return dspReadTextSettingsFrom(out, ini, section);
}

int DisplayManager::dspReadPanelSettings(PanelSettings* out, IniFile* ini, const char* section) {
    return dspReadPanelSettingsFrom(out, ini, section);
}
