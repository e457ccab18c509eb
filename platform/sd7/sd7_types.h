// Result codes, flags and records of the 2-D display layer.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace plat::sd7 {

using Rect = plat::gdi::Rect;

// Result of every operation: kOk or a negative failure code.
using Result = int32_t;

constexpr Result kOk = 0;
constexpr Result kErrGeneric = -0x7789FF01;
constexpr Result kErrInvalidParams = -0x7789FF02;
constexpr Result kErrOutOfMemory = -0x7789FF03;
constexpr Result kErrUnsupported = -0x7789FF04;
constexpr Result kErrSurfaceLost = -0x7789FF05;
constexpr Result kErrWasStillDrawing = -0x7789FF06;  // never returned: every operation completes at once
constexpr Result kErrSurfaceBusy = -0x7789FF07;      // locked or its device context is out
constexpr Result kErrNotLocked = -0x7789FF08;
constexpr Result kErrInvalidRect = -0x7789FF09;
constexpr Result kErrInvalidPixelFormat = -0x7789FF0A;
constexpr Result kErrInvalidCaps = -0x7789FF0B;
constexpr Result kErrNoCooperativeLevelSet = -0x7789FF0C;
constexpr Result kErrNoExclusiveMode = -0x7789FF0D;
constexpr Result kErrHwndAlreadySet = -0x7789FF0E;  // another window while surfaces exist
constexpr Result kErrPrimarySurfaceAlreadyExists = -0x7789FF0F;
constexpr Result kErrUnsupportedMode = -0x7789FF10;
constexpr Result kErrNotFlippable = -0x7789FF11;
constexpr Result kErrNotFound = -0x7789FF12;
constexpr Result kErrNoColorKey = -0x7789FF13;
constexpr Result kErrDcAlreadyCreated = -0x7789FF14;
constexpr Result kErrNoDc = -0x7789FF15;
constexpr Result kErrBltFastCantClip = -0x7789FF16;

inline bool failed(Result r) { return r < 0; }

// Cooperative levels: kCoopNormal, or kCoopExclusive together with kCoopFullscreen.
constexpr uint32_t kCoopNormal = 0x1;
constexpr uint32_t kCoopExclusive = 0x2;
constexpr uint32_t kCoopFullscreen = 0x4;
constexpr uint32_t kCoopAllowReboot = 0x8;
constexpr uint32_t kCoopMultithreaded = 0x10;

// Surface capabilities.
constexpr uint32_t kCapsPrimarySurface = 0x1;
constexpr uint32_t kCapsOffscreenPlain = 0x2;
constexpr uint32_t kCapsFlip = 0x4;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsBackBuffer = 0x10;
constexpr uint32_t kCapsFrontBuffer = 0x20;
constexpr uint32_t kCapsVideoMemory = 0x40;
constexpr uint32_t kCapsSystemMemory = 0x80;
constexpr uint32_t kCaps3DDevice = 0x100;
constexpr uint32_t kCapsLocalVidMem = 0x200;

// Which fields of a SurfaceDesc are valid.
constexpr uint32_t kSdCaps = 0x1;
constexpr uint32_t kSdWidth = 0x2;
constexpr uint32_t kSdHeight = 0x4;
constexpr uint32_t kSdPitch = 0x8;
constexpr uint32_t kSdBackBufferCount = 0x10;
constexpr uint32_t kSdPixelFormat = 0x20;
constexpr uint32_t kSdSrcColorKey = 0x40;
constexpr uint32_t kSdSurface = 0x80;
constexpr uint32_t kSdRefreshRate = 0x100;

// Pixel format flags.
constexpr uint32_t kPfRgb = 0x1;

// Colour key kinds (only the source key for blits exists).
constexpr uint32_t kColorKeySrcBlt = 0x1;

// Blt flags.
constexpr uint32_t kBltWait = 0x1;
constexpr uint32_t kBltDoNotWait = 0x2;
constexpr uint32_t kBltAsync = 0x4;
constexpr uint32_t kBltColorFill = 0x8;        // fill the destination with BltFx::fillColor (a pixel value)
constexpr uint32_t kBltKeySrc = 0x10;          // skip source pixels equal to the source's colour key
constexpr uint32_t kBltKeySrcOverride = 0x20;  // ... to BltFx::srcColorKeyOverride

// BltFast flags.
constexpr uint32_t kBltFastNoColorKey = 0x0;
constexpr uint32_t kBltFastSrcColorKey = 0x1;
constexpr uint32_t kBltFastWait = 0x10;
constexpr uint32_t kBltFastDoNotWait = 0x20;

// Lock flags.
constexpr uint32_t kLockWait = 0x1;
constexpr uint32_t kLockReadOnly = 0x2;
constexpr uint32_t kLockWriteOnly = 0x4;
constexpr uint32_t kLockNoSysLock = 0x8;
constexpr uint32_t kLockDoNotWait = 0x10;

// Flip flags.
constexpr uint32_t kFlipWait = 0x1;
constexpr uint32_t kFlipDoNotWait = 0x2;

struct PixelFormat {
    uint32_t flags = 0;  // kPfRgb
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};

// A colour-key range of pixel values, low to high inclusive (usually equal).
struct ColorKey {
    uint32_t low = 0;
    uint32_t high = 0;
};

struct SurfaceDesc {
    uint32_t flags = 0;  // kSd* bits: which fields are valid (or wanted, for createSurface)
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;  // bytes from one row to the next
    uint32_t backBufferCount = 0;
    uint32_t refreshRate = 0;
    void* surface = nullptr;  // the locked memory
    ColorKey srcColorKey;
    PixelFormat pixelFormat;
    uint32_t caps = 0;  // kCaps* bits
};

struct BltFx {
    uint32_t fillColor = 0;
    ColorKey srcColorKeyOverride;
};

// Output = entry[component] >> 8 for each 8-bit component.
struct GammaRamp {
    uint16_t red[256] = {};
    uint16_t green[256] = {};
    uint16_t blue[256] = {};
};

struct DisplayModeInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // 16 (R5G6B5) or 32 (X8R8G8B8)
};

// The two pixel formats of the layer.
constexpr PixelFormat kFormatR5G6B5{kPfRgb, 16, 0xF800, 0x07E0, 0x001F, 0};
constexpr PixelFormat kFormatX8R8G8B8{kPfRgb, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0};

}  // namespace plat::sd7
