// Blits and colour fills between surfaces: same-size copies, nearest-pixel stretching, source colour
// keys and format conversion, clipped to the destination and its clipper's list.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sd7/clipper.h"
#include "platform/sd7/display_state.h"
#include "platform/sd7/surface.h"

namespace plat::sd7 {
namespace {

// Rectangles that do not meet give an inverted result, not a zero one: columns 0 to 10 against 20
// to 30 yield left 20 and right 10. Callers must test isEmpty or use loops that then do nothing.
Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool isEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Source pixels as seen by a kernel: origin is the source rectangle's top-left pixel.
struct Source {
    const uint8_t* origin;
    int pitch;
    int bits;
    int width;  // of the source rectangle
    int height;
};

// Unlike Source, base is the top-left pixel of the whole surface, so destination coordinates are
// used on it unshifted.
struct Target {
    uint8_t* base;
    int pitch;
    int bits;
};

// Copying the bytes out avoids reading the byte buffer through a pointer of another type.
template <typename T>
T pixelAt(const uint8_t* row, int x) {
    T v;
    std::memcpy(&v, row + static_cast<size_t>(x) * sizeof(T), sizeof(T));
    return v;
}

// The pixel sizes pick the conversion at compile time. Equal sizes pass the value through
// unchanged, including the unused top byte of a 32-bit pixel.
template <typename S, typename D>
D convertPixel(S p) {
    if constexpr (sizeof(S) == sizeof(D))
        return static_cast<D>(p);
    else if constexpr (sizeof(D) == 2)
        return static_cast<D>(colorTo565(p));
    else
        return static_cast<D>(colorFrom565(p));
}

// Copies the clip area of the destination rectangle dst from the source (stretched when their sizes
// differ), leaving out source pixels inside the key range.
template <typename S, typename D>
void copyArea(const Target& t, const Rect& dst, const Rect& clip, const Source& s, const ColorKey* key) {
    const int dw = dst.right - dst.left;
    const int dh = dst.bottom - dst.top;
    const bool stretch = dw != s.width || dh != s.height;
    // The top byte of a 32-bit pixel carries no colour, so it is masked from both the key and the
    // pixel before they are compared.
    const uint32_t keyMask = sizeof(S) == 2 ? 0xFFFFu : 0xFFFFFFu;
    const uint32_t keyLow = key != nullptr ? key->low & keyMask : 0;
    const uint32_t keyHigh = key != nullptr ? key->high & keyMask : 0;
    std::vector<int> columns;
    if (stretch) {
        columns.resize(static_cast<size_t>(clip.right - clip.left));
        // Columns are measured from dst.left, not from the clip, so clipping cuts the picture
        // without shifting it. Four source pixels stretched over six give columns 0, 0, 1, 2, 2,
        // 3. The division rounds down, so the last index stays below s.width, and the 64-bit
        // product cannot overflow.
        for (int x = clip.left; x < clip.right; ++x)
            columns[x - clip.left] = static_cast<int>(static_cast<int64_t>(x - dst.left) * s.width / dw);
    }
    for (int y = clip.top; y < clip.bottom; ++y) {
        const int sy =
            stretch ? static_cast<int>(static_cast<int64_t>(y - dst.top) * s.height / dh) : y - dst.top;
        const uint8_t* srow = s.origin + static_cast<ptrdiff_t>(sy) * s.pitch;
        uint8_t* drow = t.base + static_cast<ptrdiff_t>(y) * t.pitch;
        const int sx0 = clip.left - dst.left;
        // With equal formats, equal sizes and no key, the visible part of a row can be copied as
        // one block.
        if (!stretch && key == nullptr && sizeof(S) == sizeof(D)) {
            std::memcpy(drow + static_cast<size_t>(clip.left) * sizeof(D),
                        srow + static_cast<size_t>(sx0) * sizeof(S),
                        static_cast<size_t>(clip.right - clip.left) * sizeof(D));
            continue;
        }
        for (int x = clip.left; x < clip.right; ++x) {
            const S p = pixelAt<S>(srow, stretch ? columns[x - clip.left] : sx0 + (x - clip.left));
            if (key != nullptr) {
                const uint32_t k = p & keyMask;
                // Both ends of the range count as key, and a skipped pixel leaves the destination
                // as it was.
                if (k >= keyLow && k <= keyHigh) continue;
            }
            const D out = convertPixel<S, D>(p);
            std::memcpy(drow + static_cast<size_t>(x) * sizeof(D), &out, sizeof(D));
        }
    }
}

// Turns the run-time depths into one of the four compiled kernels; any other depth would copy
// nothing.
void copy(const Target& t, const Rect& dst, const Rect& clip, const Source& s, const ColorKey* key) {
    if (s.bits == 16 && t.bits == 16) copyArea<uint16_t, uint16_t>(t, dst, clip, s, key);
    if (s.bits == 16 && t.bits == 32) copyArea<uint16_t, uint32_t>(t, dst, clip, s, key);
    if (s.bits == 32 && t.bits == 16) copyArea<uint32_t, uint16_t>(t, dst, clip, s, key);
    if (s.bits == 32 && t.bits == 32) copyArea<uint32_t, uint32_t>(t, dst, clip, s, key);
}

bool insideSurface(const Rect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && !isEmpty(r);
}

}  // namespace

// srcArea must already lie inside src, which blt and bltFast check with insideSurface. dst may
// reach past this surface, since only the clipped part is written, and a fully clipped copy still
// succeeds.
Result Surface::blitChecked(const Rect& dst, Surface& src, const Rect& srcArea, const ColorKey* key,
                            const Rect* clipTo) {
    Rect clip = intersect(dst, {0, 0, width_, height_});
    if (clipTo != nullptr) clip = intersect(clip, *clipTo);
    if (isEmpty(clip)) return kOk;
    const int bytes = static_cast<int>(src.format_.bitCount / 8);
    Source s{src.row(srcArea.top) + static_cast<size_t>(srcArea.left) * bytes, src.pitch_,
             static_cast<int>(src.format_.bitCount), srcArea.right - srcArea.left,
             srcArea.bottom - srcArea.top};
    std::vector<uint8_t> copyOfSelf;
    if (&src == this) {
        // Source and destination may overlap: read from a copy of the source rectangle.
        const size_t rowBytes = static_cast<size_t>(s.width) * bytes;
        copyOfSelf.resize(rowBytes * s.height);
        for (int y = 0; y < s.height; ++y)
            std::memcpy(copyOfSelf.data() + y * rowBytes, s.origin + static_cast<ptrdiff_t>(y) * s.pitch,
                        rowBytes);
        s.origin = copyOfSelf.data();
        // The copied rows are packed without padding, so the source pitch shrinks to the row's own
        // length.
        s.pitch = static_cast<int>(rowBytes);
    }
    copy({row(0), pitch_, static_cast<int>(format_.bitCount)}, dst, clip, s, key);
    return kOk;
}

Result Surface::blt(const Rect* dstRect, Surface* src, const Rect* srcRect, uint32_t flags, const BltFx* fx) {
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    if (lost_) return kErrSurfaceLost;
    if (busy()) return kErrSurfaceBusy;
    const Rect whole{0, 0, width_, height_};
    const Rect dst = dstRect != nullptr ? *dstRect : whole;
    if (isEmpty(dst)) return kErrInvalidRect;
    std::vector<Rect> areas{whole};
    // An attached clipper with an empty list does not restrict the blit: the whole surface stays
    // as the single area.
    if (clipper_ != nullptr && !clipper_->clipList().empty()) areas = clipper_->clipList();

    if ((flags & kBltColorFill) != 0) {
        if (fx == nullptr) return kErrInvalidParams;
        for (const Rect& area : areas) {
            // An area that misses the rectangle gives an inverted r: either the row loop does not
            // run, or std::fill_n gets a count that is not positive and writes nothing.
            const Rect r = intersect(intersect(dst, whole), area);
            for (int y = r.top; y < r.bottom; ++y) {
                if (format_.bitCount == 16)
                    std::fill_n(reinterpret_cast<uint16_t*>(row(y)) + r.left, r.right - r.left,
                                static_cast<uint16_t>(fx->fillColor));
                else
                    std::fill_n(reinterpret_cast<uint32_t*>(row(y)) + r.left, r.right - r.left,
                                fx->fillColor);
            }
        }
        // A fill redraws the front buffer but does not move the shown area, unlike the copy below.
        changedFront(nullptr);
        return kOk;
    }

    if (src == nullptr) return kErrInvalidParams;
    if (src->lost_) return kErrSurfaceLost;
    // This surface's own busy state was tested above.
    if (src != this && src->busy()) return kErrSurfaceBusy;
    const Rect from = srcRect != nullptr ? *srcRect : Rect{0, 0, src->width_, src->height_};
    if (!insideSurface(from, src->width_, src->height_)) return kErrInvalidRect;
    ColorKey key;
    const ColorKey* useKey = nullptr;
    // The override wins when both key flags are set. kBltKeySrc on a source without a key is no
    // error and copies every pixel.
    if ((flags & kBltKeySrcOverride) != 0) {
        if (fx == nullptr) return kErrInvalidParams;
        key = fx->srcColorKeyOverride;
        useKey = &key;
    } else if ((flags & kBltKeySrc) != 0 && src->hasKey_) {
        key = src->key_;
        useKey = &key;
    }
    for (const Rect& area : areas) blitChecked(dst, *src, from, useKey, &area);
    // The shown area is the destination cut to the surface, not to the clipper's list. If nothing
    // is left, null keeps the old view, though the front buffer is still presented.
    const Rect shown = intersect(dst, whole);
    changedFront(isEmpty(shown) ? nullptr : &shown);
    return kOk;
}

Result Surface::bltFast(int x, int y, Surface* src, const Rect* srcRect, uint32_t flags) {
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    // Any attached clipper is refused, even one with an empty list, which blt would accept.
    if (clipper_ != nullptr) return kErrBltFastCantClip;
    if (src == nullptr) return kErrInvalidParams;
    if (lost_ || src->lost_) return kErrSurfaceLost;
    if (busy() || (src != this && src->busy())) return kErrSurfaceBusy;
    const Rect from = srcRect != nullptr ? *srcRect : Rect{0, 0, src->width_, src->height_};
    if (!insideSurface(from, src->width_, src->height_)) return kErrInvalidRect;
    const ColorKey* useKey = (flags & kBltFastSrcColorKey) != 0 && src->hasKey_ ? &src->key_ : nullptr;
    // The size comes from the source, so nothing is stretched. x and y may be negative: a
    // 20-pixel-wide source at x = -5 covers -5 to 15, is clipped to 0 to 15, and copying starts at
    // its column 5.
    const Rect dst{x, y, x + (from.right - from.left), y + (from.bottom - from.top)};
    blitChecked(dst, *src, from, useKey, nullptr);
    const Rect shown = intersect(dst, {0, 0, width_, height_});
    changedFront(isEmpty(shown) ? nullptr : &shown);
    return kOk;
}

}  // namespace plat::sd7
