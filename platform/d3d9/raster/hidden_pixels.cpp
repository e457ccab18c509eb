// Pixels of a tile whose drawing nobody will see, and the drawing of a triangle that leaves them out.
//
// A draw's colour at a pixel is never seen when a later draw of the same tile replaces it whatever it
// was (no blending, no alpha test, no stencil, every channel written) and is sure to pass its depth
// test: the test is off, or always passes, or it is less-or-equal and the depth there is still the far
// value of a clear (every depth a triangle writes is at most that). A clear of the target replaces it
// too. A draw's depth is never used when a later clear of the depth buffer replaces it before any
// draw whose outcome is seen tests against it. Where all a draw writes is never seen, it need not be
// drawn: the sky under the ground and the sea, and the sea under the cockpit drawn after a clear of
// the depth buffer, are the cases this is for. Coverage is the same edge functions with the same fill
// rule as every pixel loop's, so a pixel counted as replaced is one the later triangle does write.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/d3d9/adapter_profile.h"
#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

namespace {
std::atomic<bool> gHiddenPixels{true};
}  // namespace

void setRasterHiddenPixels(bool allowed) { gHiddenPixels.store(allowed); }
bool rasterHiddenPixels() { return gHiddenPixels.load(std::memory_order_relaxed); }

namespace {

struct Edges {
    int64_t e0[3];  // edge value at pixel (0, 0), with the fill-rule bias
    int64_t stepX[3], stepY[3];
    double inverseX[3];  // 1 / stepX (0 for a level edge)
};

Edges edgesOf(const Tri& t) {
    Edges g;
    for (int e = 0; e < 3; ++e) {
        const int a = e, b = (e + 1) % 3;
        const int32_t dx = t.x[b] - t.x[a], dy = t.y[b] - t.y[a];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        g.stepX[e] = -static_cast<int64_t>(dy) * 16;
        g.stepY[e] = static_cast<int64_t>(dx) * 16;
        g.inverseX[e] = dy != 0 ? 1.0 / static_cast<double>(g.stepX[e]) : 0.0;
        g.e0[e] =
            static_cast<int64_t>(dx) * (-t.y[a]) - static_cast<int64_t>(dy) * (-t.x[a]) + (topLeft ? 0 : -1);
    }
    return g;
}

uint64_t spanBits(int lo, int hi) {  // bits lo..hi of a row (0 <= lo <= hi < 64)
    const uint64_t upTo = hi >= 63 ? ~uint64_t(0) : (uint64_t(1) << (hi + 1)) - 1;
    return upTo & ~((uint64_t(1) << lo) - 1);
}

// The first i >= 0 with v + step * i >= 0 (v < 0 < step): a quotient estimated in floating point,
// then corrected with the exact test, so it is the edge function's own answer.
int64_t firstInside(int64_t v, int64_t step, double inverse) {
    int64_t i = static_cast<int64_t>(static_cast<double>(-v) * inverse);
    while (i > 0 && v + step * (i - 1) >= 0) --i;
    while (v + step * i < 0) ++i;
    return i;
}

// The covered pixels of row y between columns xa and xb (inclusive), as bits from column x0 on.
uint64_t rowCoverage(const Edges& g, int y, int xa, int xb, int x0) {
    int lo = xa, hi = xb;
    const int64_t last = xb - xa;
    for (int e = 0; e < 3 && lo <= hi; ++e) {
        const int64_t v = g.e0[e] + g.stepX[e] * xa + g.stepY[e] * y;  // at column xa
        const int64_t sx = g.stepX[e];
        // v + sx * i >= 0 for the columns xa + i inside.
        if (sx > 0) {
            if (v >= 0) continue;
            if (v + sx * last < 0) return 0;
            lo = std::max<int>(lo, xa + static_cast<int>(firstInside(v, sx, g.inverseX[e])));
        } else if (sx < 0) {
            if (v < 0) return 0;
            if (v + sx * last >= 0) continue;
            // The last inside is one before the first outside: the first i with -v - 1 + (-sx) * i >= 0.
            hi = std::min<int>(hi, xa + static_cast<int>(firstInside(-v - 1, -sx, -g.inverseX[e])) - 1);
        } else if (v < 0) {
            return 0;
        }
    }
    return lo <= hi ? spanBits(lo - x0, hi - x0) : 0;
}

}  // namespace

void rectCoverage(int left, int top, int right, int bottom, int x0, int y0, int x1, int y1, uint64_t* rows) {
    left = std::max(left, x0), top = std::max(top, y0);
    right = std::min(right, x1), bottom = std::min(bottom, y1);
    if (left >= right || top >= bottom) return;
    const uint64_t bits = spanBits(left - x0, right - 1 - x0);
    for (int y = top; y < bottom; ++y) rows[y - y0] |= bits;
}

bool tileCoverage(const Tri& t, int x0, int y0, int x1, int y1, uint64_t* rows, int& rowLo, int& rowHi) {
    const int minX = std::max(t.minX, x0), maxX = std::min(t.maxX, x1 - 1);
    const int minY = std::max(t.minY, y0), maxY = std::min(t.maxY, y1 - 1);
    if (minX > maxX || minY > maxY) return false;
    const Edges g = edgesOf(t);
    for (int y = minY; y <= maxY; ++y) rows[y - y0] = rowCoverage(g, y, minX, maxX, x0);
    rowLo = minY - y0, rowHi = maxY - y0;
    return true;
}

void rasterizeTriangleUnhidden(const Tri& t, int x0, int y0, int x1, int y1, const uint64_t* hidden,
                               TriangleBatch& batch) {
    const int minX = std::max(t.minX, x0), maxX = std::min(t.maxX, x1 - 1);
    const int minY = std::max(t.minY, y0), maxY = std::min(t.maxY, y1 - 1);
    if (minX > maxX || minY > maxY) return;
    const PixelState& st = *t.state;
    const TriangleKernel whole = st.triangleKernel;
    const int colLo = minX - x0, colHi = maxX - x0;
    const uint64_t cols = spanBits(colLo, colHi);
    // Most triangles lie wholly left out or wholly drawn (the sea's small ones under the cockpit or
    // above it): their bounds say so.
    bool allHidden = true, noneHidden = true;
    for (int r = minY - y0; r <= maxY - y0; ++r) {
        allHidden &= (hidden[r] & cols) == cols;
        noneHidden &= (hidden[r] & cols) == 0;
    }
    if (allHidden) return;
    if (noneHidden) {
        rasterizeTriangle(t, x0, y0, x1, y1, batch);
        return;
    }
    // The edge functions, made when a block is partly left out.
    Edges g;
    bool edgesMade = false;
    // Rows of 8 that nothing hides go to the triangle's own loop together; a block that is all
    // hidden is skipped; the others go to the block loop with the hidden pixels taken out.
    int pendingTop = -1;  // first row of the pending band of clear rows
    auto drawPending = [&](int end) {
        if (pendingTop >= 0) rasterizeTriangle(t, x0, pendingTop, x1, end, batch);
        pendingTop = -1;
    };
    for (int by = minY & ~7; by <= maxY; by += 8) {
        const int rLo = std::max(minY, by) - y0, rHi = std::min(maxY, by + 7) - y0;
        uint64_t any = 0;
        for (int r = rLo; r <= rHi; ++r) any |= hidden[r] & cols;
        if (any == 0 && whole) {
            if (pendingTop < 0) pendingTop = by;
            continue;
        }
        drawPending(by);
        int runStart = -1;  // first column of a run of blocks nothing hides
        auto drawRun = [&](int end) {
            if (runStart >= 0) rasterizeTriangle(t, runStart, by, end, std::min(by + 8, y1), batch);
            runStart = -1;
        };
        for (int bx = minX & ~7; bx <= maxX; bx += 8) {
            const int cLo = std::max(minX, bx) - x0, cHi = std::min(maxX, bx + 7) - x0;
            const uint64_t blockCols = spanBits(cLo, cHi);
            bool none = true, all = true;
            for (int r = rLo; r <= rHi; ++r) {
                const uint64_t h = hidden[r] & blockCols;
                none &= h == 0;
                all &= h == blockCols;
            }
            if (none && whole) {
                if (runStart < 0) runStart = bx;
                continue;
            }
            drawRun(bx);
            if (all) continue;
            if (!edgesMade) g = edgesOf(t), edgesMade = true;
            uint8_t rowMask[8] = {};
            bool covered = false;
            for (int r = rLo; r <= rHi; ++r) {
                const uint64_t m = rowCoverage(g, r + y0, cLo + x0, cHi + x0, x0) & ~hidden[r];
                rowMask[r + y0 - by] = static_cast<uint8_t>(m >> (bx - x0));
                covered |= m != 0;
            }
            if (!covered) continue;
            batch.finishAll();  // a block loop writes at once: waiting pixels go first
            st.kernel(st, t, t.planes, bx, by, rowMask);
        }
        drawRun(std::min(maxX + 1, x1));
    }
    drawPending(std::min(maxY + 1, y1));
}

}  // namespace plat::d3d9
