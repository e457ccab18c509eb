// Surfaces: rectangles of 16-bit R5G6B5 or 32-bit X8R8G8B8 pixels (primary, back buffer or
// off-screen), reference counted. Every operation takes the display's lock, so surfaces may be used
// from several threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sd7/sd7_types.h"

namespace plat::gdi {
class Bitmap;
class DeviceContext;
class Object;
}  // namespace plat::gdi

namespace plat::sd7 {

class Clipper;
class GammaControl;
struct DisplayState;

class Surface {
public:
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    uint32_t addRef();
    // Drops a reference; the last one destroys the surface (a primary also drops its back buffer).
    uint32_t release();

    // Locks the whole surface (rect null) or a part; desc gets the size, pitch, format and the
    // memory of the rectangle's top-left pixel. Fails while lost, locked or its device context is out.
    Result lock(const Rect* rect, SurfaceDesc* desc, uint32_t flags);
    // Ends the lock (the rectangle is not looked at); a primary shows the change.
    Result unlock(const Rect* rect);
    Result getSurfaceDesc(SurfaceDesc* out) const;
    Result getPixelFormat(PixelFormat* out) const;

    // kColorKeySrcBlt with a key sets the source key, with null removes it.
    Result setColorKey(uint32_t flags, const ColorKey* key);
    Result getColorKey(uint32_t flags, ColorKey* out) const;

    // kErrSurfaceLost while the surface's memory is lost, else kOk.
    Result isLost() const;
    // Gives a lost surface its memory back (cleared to 0); the caller redraws it.
    Result restore();

    // Copies src's rectangle (whole surface when null) to this surface's rectangle (whole when
    // null), stretched when the sizes differ, clipped to this surface and to its clipper's list.
    // kBltColorFill fills the rectangle with fx->fillColor instead; kBltKeySrc and
    // kBltKeySrcOverride skip the source pixels of the key. The two surfaces may differ in format.
    Result blt(const Rect* dstRect, Surface* src, const Rect* srcRect, uint32_t flags, const BltFx* fx);
    // An unstretched copy to (x, y), clipped to this surface; fails when a clipper is attached.
    Result bltFast(int x, int y, Surface* src, const Rect* srcRect, uint32_t flags);
    // Front buffer of a flipping primary: exchanges front and back buffer and shows the new front.
    Result flip(Surface* override, uint32_t flags);
    // The back buffer of a flipping primary (kCapsBackBuffer), with a reference added.
    Result getAttachedSurface(uint32_t caps, Surface** out);

    // A device context drawing on the surface; the surface is busy until releaseDC. On a 16-bit
    // surface the context draws on a 32-bit copy that releaseDC converts back.
    Result getDC(plat::gdi::DeviceContext** out);
    Result releaseDC(plat::gdi::DeviceContext* dc);

    // Attaches (adding a reference) or, with null, detaches a clipper.
    Result setClipper(Clipper* clipper);
    Result getClipper(Clipper** out);
    // The gamma control of the primary surface (kErrUnsupported for other surfaces).
    Result getGammaControl(GammaControl** out);

    // The bytes of the surface's pixels, and of a surface of that size and format.
    size_t bytes() const { return storage_.size() * sizeof(uint32_t); }
    static size_t bytesFor(int width, int height, const PixelFormat& format);

private:
    friend struct DisplayState;
    friend class Display;
    Surface(std::shared_ptr<DisplayState> state, uint32_t caps, int width, int height,
            const PixelFormat& format);
    ~Surface();

    uint8_t* row(int y) {
        return reinterpret_cast<uint8_t*>(storage_.data()) + static_cast<size_t>(y) * pitch_;
    }
    const uint8_t* row(int y) const {
        return reinterpret_cast<const uint8_t*>(storage_.data()) + static_cast<size_t>(y) * pitch_;
    }
    bool busy() const { return locked_ || dc_ != nullptr; }
    bool isFront() const { return (caps_ & kCapsPrimarySurface) != 0; }
    // After a change of the front buffer: remembers the area a blit covered and presents.
    void changedFront(const Rect* blitArea);
    Result blitChecked(const Rect& dst, Surface& src, const Rect& srcArea, const ColorKey* key,
                       const Rect* clipTo);

    std::atomic<uint32_t> refs_{1};
    std::shared_ptr<DisplayState> state_;
    uint32_t caps_;
    int width_;
    int height_;
    int pitch_;
    PixelFormat format_;
    std::vector<uint32_t> storage_;
    bool hasKey_ = false;
    ColorKey key_;
    bool lost_ = false;
    bool locked_ = false;
    bool lockedReadOnly_ = false;
    plat::gdi::DeviceContext* dc_ = nullptr;
    plat::gdi::Bitmap* dcBitmap_ = nullptr;
    plat::gdi::Object* dcOldBitmap_ = nullptr;
    Clipper* clipper_ = nullptr;
    Surface* backBuffer_ = nullptr;
};

}  // namespace plat::sd7
