// What the rasterizer needs of a text font: a glyph texture and its own vertex and index buffers, into
// which a frame's text is queued and from which it is drawn in as few calls as possible. Results are
// the device's: 0 for success, negative for failure.
#pragma once

#include <cstdint>

namespace plat::d3d9 {
class Device;
}

class Rasterizer;
struct TextFontSettings;

// Font flags.
enum RasterFontFlag : int32_t { kFontBold = 1, kFontItalic = 2 };

class RasterFont {
public:
    virtual ~RasterFont() = default;
    // Makes the glyph texture (managed: it survives device resets) on the device.
    virtual int fontCreateDeviceObjects(plat::d3d9::Device* device) = 0;
    // Makes the buffers the font lacks (default pool); nothing when they exist.
    virtual int fontRestoreDeviceObjects() = 0;
    // Releases the default-pool buffers (before a device reset); nothing when there are none.
    virtual int fontInvalidateDeviceObjects() = 0;
    // Releases the buffers and the texture and forgets the device.
    virtual int fontDeleteDeviceObjects() = 0;
    // Locks the glyph buffers for a frame's text unless they are locked already.
    virtual int fontBegin() = 0;
    // Queues text at a pixel position in a packed colour (it may draw what is queued when full).
    virtual int fontDrawText(float x, float y, uint32_t color, const char* text, int flags) = 0;
    // Draws the queued text.
    virtual int fontFlush() = 0;
    // Draws the queued text when the buffers are locked, and unlocks them.
    virtual int fontEnd() = 0;
    // Width of the widest line and the total height of the lines, whole pixels.
    virtual int fontGetTextExtent(const char* text, int* width, int* height) = 0;
    virtual const char* fontFaceName() const = 0;
    virtual int fontPixelHeight() const = 0;
    virtual int fontFlags() const = 0;
};

// Builds a font (with new; the rasterizer deletes it) of a face at a pixel height with RasterFontFlag
// bits for a rasterizer; null when it cannot be made.
using RasterFontMaker = RasterFont* (*)(Rasterizer* owner, const TextFontSettings& settings, int pixelHeight,
                                        int flags);
