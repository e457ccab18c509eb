// The display object: cooperative level, display mode, surfaces and clippers, presentation.
//
// Presentation: whenever the front buffer changes (a flip, or a blit, fill, unlock or device-context
// release on the primary surface) it is converted to an X8R8G8B8 picture with the gamma ramp
// applied, kept in memory and, when the cooperative level named a window, shown through
// plat::win::Window::presentFrame. In exclusive full-screen mode the whole front buffer is shown; in
// normal mode the primary stands for the desktop and the picture is the area that the last blit onto
// it covered (at first the window's client size at the origin).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sd7/clipper.h"
#include "platform/sd7/gamma_control.h"
#include "platform/sd7/sd7_types.h"
#include "platform/sd7/surface.h"

namespace plat::sd7 {

struct DisplayState;

class Display {
public:
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    uint32_t addRef();
    // The last reference restores the desktop mode; surfaces still held stay usable.
    uint32_t release();

    // window: a window handle (a plat::win::Window address) or null for none (headless). Flags:
    // kCoopNormal, or kCoopExclusive | kCoopFullscreen (kCoopAllowReboot, kCoopMultithreaded
    // accepted). Another window while surfaces exist gives kErrHwndAlreadySet and changes nothing.
    // Leaving exclusive mode restores the desktop mode.
    Result setCooperativeLevel(void* window, uint32_t flags);
    // Switches to one of the supported modes (kErrUnsupportedMode otherwise); video-memory surfaces
    // and the primary are lost when the mode changes.
    Result setDisplayMode(int width, int height, int bitsPerPixel, int refreshRate, uint32_t flags);
    Result restoreDisplayMode();
    // The current mode (the desktop's unless a mode was set): size, pitch and pixel format.
    Result getDisplayMode(SurfaceDesc* out);

    // desc.caps (kSdCaps) decides: kCapsPrimarySurface (one at a time; with kCapsFlip | kCapsComplex
    // and kSdBackBufferCount 1 a flipping chain, in exclusive mode only), otherwise an off-screen
    // surface of kSdWidth x kSdHeight in the display's format or the kSdPixelFormat given (R5G6B5 or
    // X8R8G8B8). kCapsSystemMemory surfaces are never lost.
    Result createSurface(const SurfaceDesc& desc, Surface** out);
    Result createClipper(uint32_t flags, Clipper** out);
    // Restores every lost surface of this display.
    Result restoreAllSurfaces();

    // What losing the display to another program does (for the host and tests): the primary chain
    // and every video-memory surface report lost until restored.
    void loseSurfaces();
    // The last presented picture (X8R8G8B8, gamma applied); false when nothing was presented yet.
    bool presentedFrame(std::vector<uint32_t>* pixels, int* width, int* height) const;
    uint64_t presentCount() const;
    // Writes the last presented picture as a 24-bit BMP file (a game path); false on failure.
    bool savePresentedFrame(const char* path) const;

private:
    friend Result createDisplay(Display** out);
    Display();
    ~Display();

    std::atomic<uint32_t> refs_{1};
    std::shared_ptr<DisplayState> state_;
};

// A display object on the default (only) device.
Result createDisplay(Display** out);

// Backend settings, read when a display is created (desktop) or a mode is set (supported modes).
// The host sets them from its window backend; tests set them to check fall-backs.
void setDesktopMode(const DisplayModeInfo& mode);
DisplayModeInfo desktopMode();
void setSupportedModes(const std::vector<DisplayModeInfo>& modes);
std::vector<DisplayModeInfo> supportedModes();

}  // namespace plat::sd7
