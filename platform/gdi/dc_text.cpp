// Text output and measurement of the device context.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_impl.h"
#include "platform/gdi/raster.h"

namespace plat::gdi {
namespace {

// Resolves a negative count in place, so callers must go on with the changed count. Null text
// passes only when the count ends up 0: null with -1 becomes 0 and succeeds, null with 3 fails.
bool textLength(const char* text, int& count) {
    if (count < 0) count = text == nullptr ? 0 : static_cast<int>(std::strlen(text));
    return text != nullptr || count == 0;
}

const unsigned char* bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

// The glyph's left counts rightwards from the pen and its top upwards from the baseline. With the
// pen at 10, the baseline at 20, left 1 and top 9, the coverage map starts at pixel (11, 11).
void drawGlyph(const Bitmap& bm, const Rect& clip, const Glyph& g, int penX, int baseline, Color color) {
    const int gx = penX + g.left;
    const int gy = baseline - g.top;
    const Rect area = intersect(clip, {gx, gy, gx + g.width, gy + g.rows});
    if (isEmpty(area)) return;
    for (int y = area.top; y < area.bottom; ++y) {
        // Coverage is indexed from the glyph's own corner, not from the clipped area: if clipping
        // removes the top 3 rows, reading starts at row 3 of the map.
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width;
        uint32_t* row = bm.row(y);
        for (int x = area.left; x < area.right; ++x)
            if (const uint8_t c = cov[x - gx]; c != 0) row[x] = blend(row[x], color, c);
    }
}

}  // namespace

bool DeviceContext::textOut(int x, int y, const char* text, int count) {
    if (!textLength(text, count)) return false;
    return drawText(x, y, 0, nullptr, bytes(text), count);
}

bool DeviceContext::extTextOut(int x, int y, uint32_t options, const Rect* rect, const char* text,
                               int count) {
    if (!textLength(text, count)) return false;
    return drawText(x, y, options, rect, bytes(text), count);
}

bool DeviceContext::drawText(int x, int y, uint32_t options, const Rect* rect, const unsigned char* text,
                             int count) {
    if (font_ == nullptr) return false;
    FontImpl& font = font_->impl();
    std::vector<const Glyph*> glyphs(static_cast<size_t>(count));
    int width = 0;
    {
        // glyph() may render into the shared font, so the lookups need the lock. The pointers are
        // used after it is released; a glyph marked ready is not rendered again.
        std::lock_guard<std::mutex> lock(fontMutex());
        for (int i = 0; i < count; ++i) {
            glyphs[i] = &font.glyph(text[i]);
            width += glyphs[i]->advance;
        }
    }
    // With a stock bitmap the call succeeds without drawing, but only after the glyphs were looked
    // up, so they are already rendered for later calls.
    if (bitmap_ == nullptr || bitmap_->isStock()) return true;
    const Bitmap& bm = *bitmap_;
    const TextMetrics& tm = font.metrics;

    // The cell position is worked out in 64 bits because x or y near the ends of the int range,
    // less a width or height, would not fit an int. Centring a width of 25 moves the cell left by
    // 12.
    int64_t cellLeft = x;
    switch (textAlign_ & kTaHorizontalMask) {
    case kTaCenter: cellLeft -= width / 2; break;
    case kTaRight: cellLeft -= width; break;
    default: break;
    }
    int64_t cellTop = y;
    switch (textAlign_ & kTaVerticalMask) {
    case kTaBaseline: cellTop -= tm.ascent; break;
    case kTaBottom: cellTop -= tm.height; break;
    default: break;
    }

    Rect clip = bounds(bm);
    if (rect != nullptr && (options & kEtoClipped) != 0) clip = intersect(clip, *rect);
    // This comes before the test for text off the bitmap, so the rectangle is filled even when the
    // text is empty or out of sight.
    if (rect != nullptr && (options & kEtoOpaque) != 0)
        fillClipped(bm, intersect(bounds(bm), *rect), bkColor_);
    // A text whose cell, with a margin of the font's height for the glyphs and lines that reach past
    // it, lies wholly off the bitmap draws nothing; its coordinates near the ends of the int range
    // would overflow on the way. Anything nearer keeps every coordinate within a cell of the bitmap.
    const int64_t margin = 2 * int64_t{std::max(0, tm.height)} + 2;
    // With a height of 16 the margin is 34. A text 50 wide at cellLeft -84 gives 0 and is skipped,
    // while at -83 it is drawn. The narrowing casts below rely on this test.
    if (cellLeft + width + margin <= 0 || cellLeft - margin >= bm.width() || cellTop + margin <= 0 ||
        cellTop - margin >= bm.height())
        return true;
    const int left = static_cast<int>(cellLeft);
    const int top = static_cast<int>(cellTop);
    if (bkMode_ == kOpaque)
        fillClipped(bm, intersect(clip, {left, top, left + width, top + tm.height}), bkColor_);

    const int baseline = top + tm.ascent;
    int pen = left;
    for (const Glyph* g : glyphs) {
        // A blank glyph such as a space has no coverage to draw, yet its advance must still move
        // the pen.
        if (!g->coverage.empty()) drawGlyph(bm, clip, *g, pen, baseline, textColor_);
        pen += g->advance;
    }
    if (tm.underlined) {
        // underlinePosition counts down from the baseline and strikeOutPosition up, hence the
        // opposite signs. Both lines are painted after the glyphs and so cover them.
        const int t = baseline + font.underlinePosition;
        fillClipped(bm, intersect(clip, {left, t, left + width, t + font.underlineThickness}), textColor_);
    }
    if (tm.struckOut) {
        const int t = baseline - font.strikeOutPosition;
        fillClipped(bm, intersect(clip, {left, t, left + width, t + font.strikeOutThickness}), textColor_);
    }
    return true;
}

bool DeviceContext::getTextExtentPoint(const char* text, int count, Size* size) {
    return getTextExtentExPoint(text, count, 0, nullptr, nullptr, size);
}

bool DeviceContext::getTextExtentExPoint(const char* text, int count, int maxExtent, int* fit, int* extents,
                                         Size* size) {
    if (font_ == nullptr || !textLength(text, count)) return false;
    std::vector<int> advances(static_cast<size_t>(count));
    // advances() takes fontMutex() itself, so this method must not be called with that lock held.
    font_->impl().advances(bytes(text), count, advances.data());
    int total = 0;
    int fitting = 0;
    for (int i = 0; i < count; ++i) {
        total += advances[i];
        if (extents != nullptr) extents[i] = total;
        // The second condition counts only an unbroken run from the start. Advances 5, 5, 5 with
        // maxExtent 12 give totals 5, 10, 15 and a fit of 2.
        if (total <= maxExtent && fitting == i) fitting = i + 1;
    }
    if (fit != nullptr) *fit = fitting;
    if (size != nullptr) *size = {total, font_->metrics().height};
    return true;
}

bool DeviceContext::getTextMetrics(TextMetrics* out) {
    if (font_ == nullptr || out == nullptr) return false;
    *out = font_->metrics();
    return true;
}

}  // namespace plat::gdi
