// The display manager (the object behind DSP): display mode and presentation on Surfacedev 7, the
// background and the display list of overlay surfaces, dirty-rectangle composition once per frame
// interval, flip or blit, gamma, and the settings readers. It also owns the adapter list (D3D).
#pragma once

#include <cstdint>
#include <vector>

#include "devices/Surfacedev/adapter_list.h"
#include "devices/Surfacedev/compositor.h"
#include "platform/sd7/sd7_types.h"
#include "support/interfaces/app.h"
#include "support/reentrant_lock.h"

namespace plat::sd7 {
class Clipper;
class GammaControl;
}  // namespace plat::sd7

class BitmapSurface;

class DisplayManager final : public DspInterface, public SurfaceHost {
public:
    // Frames are composed at most once per this many milliseconds.
    static constexpr int kFrameInterval = 16;
    // Due frames that draw the whole background after a new background or a restore.
    static constexpr int kFullRedrawFrames = 60;

    DisplayManager() = default;
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    // The module object's start (before DSP is registered): the lock, the adapter list registered as
    // D3D without an owner, the Surfacedev object with the cooperative level for APP's windowed flag.
    // 1 when the Surfacedev object is ready.
    int start();
    // The module object's exit: D3D unregistered and the list freed, every surface and buffer
    // released, the Surfacedev object released.
    void stop();

    int dspSetDisplayMode(DisplayMode* mode) override;
    void dspShutdown() override;
    void dspSetActive(int active) override;
    DisplayMode* dspGetDisplayMode(DisplayMode* out) override;
    void dspGetScreenSize(int* width, int* height) override;
    int dspGetColorDepth() override { return mode_.bitsPerPixel; }
    void dspSetBrightness(int percent) override;
    DspBitmapSurface* dspCreateBackgroundSurface(const char* bmpFile) override;
    DspBitmapSurface* dspGetBackgroundSurface() override;
    void dspDestroyBackgroundSurface(DspBitmapSurface** surface) override;
    DspBitmapSurface* dspCreatePopupSurfaceFrom(DspBitmapSurface* source) override;
    DspBitmapSurface* dspCreatePopupSurface(const int size[2]) override;
    DspBitmapSurface* dspLoadPopupSurface(const char* bmpFile) override;
    void dspDestroyPopupSurface(DspBitmapSurface** surface) override;
    DspTextSurface* dspCreateTextSurface(const TextSettings* settings) override;
    void dspDestroyTextSurface(DspTextSurface** surface) override;
    DspAnimationSurface* dspCreateAnimationSurface(const AnimationSettings* settings) override;
    void dspDestroyAnimationSurface(DspAnimationSurface** surface) override;
    int dspUpdate(int elapsedMs) override;
    void dspRedraw() override;
    int dspReadTextSettings(TextSettings* out, IniFile* ini, const char* section) override;
    int dspReadPanelSettings(PanelSettings* out, IniFile* ini, const char* section) override;

    // Surface host.
    plat::sd7::Display* surfaceDisplay() override { return display_; }
    void moveToFront(DspCompositor* surface) override;
    void moveToBack(DspCompositor* surface) override;
    DspBitmapSurface* backgroundSurface() override;

    // For the module, the host and tests.
    AdapterList& adapterList() { return adapters_; }
    plat::sd7::Display* display() const { return display_; }
    plat::sd7::Surface* backBuffer() const { return back_; }
    int flipParity() const { return parity_; }
    int fullRedrawCount() const { return fullRedraw_; }
    int surfacesValid() const { return surfacesValid_; }
    const std::vector<DspCompositor*>& displayList() const { return list_; }

private:
    AppInterface* app() const;
    // Appends a new surface to the display list (destroying it when the list cannot grow).
    bool append(DspCompositor* surface);
    // Removes the surface whose client interface is given from the display list; null when it is
    // not listed. A surface that leaves the list leaves the screen: both buffers are redrawn.
    DspCompositor* unlist(void* client);
    // Creates the surfaces of a windowed or full-screen mode; false (logged) on failure.
    bool createWindowedBuffers(DisplayMode& mode);
    bool createFullScreenBuffers(DisplayMode& mode);
    // Releases buffers, clipper and gamma control (and destroys every surface when asked).
    void releaseBuffers();
    void clearToBlack(plat::sd7::Surface* surface);
    // Restores the Surfacedev surfaces and every surface's picture.
    void restoreSurfaces();
    void present();

    WindowHandle window_ = nullptr;
    DisplayMode mode_{0, 0, 0};
    int surfacesValid_ = 0;
    int fullRedraw_ = 0;
    int frameDue_ = 0;
    int accumulator_ = 0;
    int interval_ = kFrameInterval;
    int parity_ = 0;
    bool fullScreen_ = false;
    plat::sd7::Rect clientRect_;
    plat::sd7::Display* display_ = nullptr;
    plat::sd7::Surface* primary_ = nullptr;
    plat::sd7::Surface* back_ = nullptr;
    plat::sd7::Clipper* clipper_ = nullptr;
    plat::sd7::GammaControl* gamma_ = nullptr;
    plat::sd7::GammaRamp savedRamp_;
    BitmapSurface* background_ = nullptr;
    std::vector<DspCompositor*> list_;
    AdapterList adapters_;
    bool d3dRegistered_ = false;
    ReentrantLock lock_;
};
