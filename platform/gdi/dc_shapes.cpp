// Lines, rectangles and polygons of the device context.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/raster.h"

namespace plat::gdi {
namespace {

// The round tip holds roughly 0.785 times the width squared in offsets, about 51,000 at 255, and
// they are stamped at each step of a line.
constexpr int kMaxPenWidth = 255;  // wider pens draw at this width

// With no bitmap or a stock one the shapes draw nothing, yet the callers below still report
// success.
bool drawable(const Bitmap* bm) { return bm != nullptr && !bm->isStock(); }

// Visits the pixels of the line from a to b (b itself only when withEnd).
template <typename Plot>
void walkLine(Point a, Point b, bool withEnd, Plot&& plot) {
    // Bresenham's walk with one error term for all directions; dy is kept negative. From (0,0) to
    // (3,1) dx is 3, dy is -1 and err starts at 2; the walk plots (0,0), (1,0), (2,1), and (3,1)
    // only when withEnd is set.
    const int dx = std::abs(b.x - a.x);
    const int dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x;
    int y = a.y;
    for (;;) {
        const bool atEnd = x == b.x && y == b.y;
        if (atEnd && !withEnd) return;
        plot(x, y);
        if (atEnd) return;
        // Taken once, so both tests see the error from before this step; when both hold, the walk
        // moves diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// False for a segment that lies wholly on one outside side of the area (grown by margin) or whose
// coordinates are too far out to walk.
bool worthWalking(Point a, Point b, int width, int height, int margin) {
    // Within this limit differences stay at or below 2^29, so walkLine's doubled error fits in an
    // int.
    constexpr int kFar = 1 << 28;
    if (std::abs(a.x) > kFar || std::abs(a.y) > kFar || std::abs(b.x) > kFar || std::abs(b.y) > kFar)
        return false;
    // A quick rejection, not exact clipping: a slanted line passing outside a corner is still
    // walked, so the plot functions must check their bounds themselves.
    if (std::max(a.x, b.x) < -margin || std::max(a.y, b.y) < -margin) return false;
    return std::min(a.x, b.x) < width + margin && std::min(a.y, b.y) < height + margin;
}

// Pixel offsets of a round pen tip of the given width around its centre pixel.
std::vector<Point> penTip(int width) {
    std::vector<Point> tip;
    // An even width puts the extra pixel to the right and below: width 4 gives lo = -3 / 2 = -1
    // and hi = 2, centred on 0.5. The radius squared is then 4.01, so the four corners at 4.5 drop
    // out and 12 offsets remain.
    const int lo = -(width - 1) / 2;
    const int hi = lo + width - 1;
    const double centre = (lo + hi) / 2.0;
    const double radius2 = width * width / 4.0 + 0.01;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx)
            if ((dx - centre) * (dx - centre) + (dy - centre) * (dy - centre) <= radius2)
                tip.push_back({dx, dy});
    return tip;
}

}  // namespace

void DeviceContext::strokePath(const Point* points, int count, bool closed) {
    if (pen_ == nullptr || pen_->style() == kPsNull || !drawable(bitmap_)) return;
    const Bitmap& bm = *bitmap_;
    const Color color = pen_->color();
    const int w = bm.width();
    const int h = bm.height();
    // A closed path has one segment more, from the last point back to the first through the modulo
    // below: four corners give four segments.
    const int segments = closed ? count : count - 1;
    if (pen_->width() <= 1) {
        const auto plot = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < w && y < h) bm.row(y)[x] = color;
        };
        for (int i = 0; i < segments; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % count];
            // End pixels are left out because the next segment begins on them. An open thin line
            // therefore leaves its last point undrawn.
            if (worthWalking(a, b, w, h, 0)) walkLine(a, b, false, plot);
        }
        return;
    }
    const std::vector<Point> tip = penTip(std::min(pen_->width(), kMaxPenWidth));
    const auto stamp = [&](int x, int y) {
        for (const Point& o : tip) {
            const int px = x + o.x;
            const int py = y + o.y;
            if (px >= 0 && py >= 0 && px < w && py < h) bm.row(py)[px] = color;
        }
    };
    for (int i = 0; i < segments; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % count];
        // Wide lines include their end, so the tip is stamped at the last point too; overlapping
        // stamps just write the same colour again. The margin keeps lines outside the bitmap whose
        // thickness reaches into it.
        if (worthWalking(a, b, w, h, pen_->width())) walkLine(a, b, true, stamp);
    }
}

bool DeviceContext::polyline(const Point* points, int count) {
    if (points == nullptr || count < 2) return false;
    strokePath(points, count, false);
    return true;
}

bool DeviceContext::rectangle(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (!drawable(bitmap_)) return true;
    if (brush_ != nullptr && !brush_->isNull())
        fillClipped(*bitmap_, intersect(bounds(*bitmap_), {left, top, right, bottom}), brush_->color());
    if (right - left >= 1 && bottom - top >= 1) {
        // Right and bottom are exclusive, so the outline runs one pixel inside them: (10,10,14,13)
        // has its far corner at (13,12). Stroking after the fill keeps the border on top.
        const Point corners[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
        strokePath(corners, 4, true);
    }
    return true;
}

bool DeviceContext::polygon(const Point* points, int count) {
    if (points == nullptr || count < 2) return false;
    if (!drawable(bitmap_)) return true;
    const Bitmap& bm = *bitmap_;
    if (brush_ != nullptr && !brush_->isNull()) {
        int minY = points[0].y;
        int maxY = points[0].y;
        for (int i = 1; i < count; ++i) {
            minY = std::min(minY, points[i].y);
            maxY = std::max(maxY, points[i].y);
        }
        // Rows are clipped before the loop, so a polygon reaching far outside costs no time for
        // rows that cannot be seen.
        minY = std::max(minY, 0);
        maxY = std::min(maxY, bm.height());
        std::vector<double> xs;
        for (int y = minY; y < maxY; ++y) {
            // Even-odd rule, sampled at the pixel centres.
            const double yc = y + 0.5;
            xs.clear();
            for (int i = 0; i < count; ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % count];
                // Points have whole coordinates and yc ends in .5, so no vertex lies on the
                // sampled line. Horizontal edges fail this test, which rules out a division by
                // zero, and the crossings come in pairs.
                if ((a.y > yc) != (b.y > yc))
                    xs.push_back(a.x + (yc - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // A pixel belongs to the span when its centre is at or past the left crossing and
                // before the right one: crossings 2.0 and 5.0 give ceil(1.5) = 2 and ceil(4.5) =
                // 5, so pixels 2, 3 and 4 are filled.
                const int x0 = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
                const int x1 = std::min(bm.width(), static_cast<int>(std::ceil(xs[k + 1] - 0.5)));
                // After clamping, a span outside the bitmap has x0 at or past x1 and must be
                // skipped.
                if (x0 < x1) std::fill(bm.row(y) + x0, bm.row(y) + x1, brush_->color());
            }
        }
    }
    strokePath(points, count, true);
    return true;
}

// Uses the brush passed in, not the selected one, and draws no outline. A missing brush is an
// error, while a null-style brush succeeds and paints nothing.
bool DeviceContext::fillRect(const Rect& rect, const Brush* brush) {
    if (brush == nullptr) return false;
    if (!brush->isNull() && drawable(bitmap_))
        fillClipped(*bitmap_, intersect(bounds(*bitmap_), rect), brush->color());
    return true;
}

}  // namespace plat::gdi
