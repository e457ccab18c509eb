// Triangle coverage: fixed-point edge functions with the top-left rule, evaluated per 8x8 block.
// Blocks entirely inside skip the per-pixel tests; the shading kernel gets one bit mask per row.
#include <algorithm>
#include <cstdint>

#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

void rasterizeTriangle(const Tri& t, int x0, int y0, int x1, int y1, TriangleBatch& batch) {
    if (t.state->triangleKernel) {
        t.state->triangleKernel(t, x0, y0, x1, y1, batch);
        return;
    }
    // A block kernel writes at once: pixels waiting in the batch go first.
    batch.finishAll();
    const float* planes = t.planes;
    const int minX = std::max(t.minX, x0), maxX = std::min(t.maxX, x1 - 1);
    const int minY = std::max(t.minY, y0), maxY = std::min(t.maxY, y1 - 1);
    if (minX > maxX || minY > maxY) return;
    const PixelState& st = *t.state;

    int64_t e0[3];  // edge value at pixel (0, 0), with the fill-rule bias
    int32_t stepX[3], stepY[3];
    for (int e = 0; e < 3; ++e) {
        const int a = e, b = (e + 1) % 3;
        const int32_t dx = t.x[b] - t.x[a], dy = t.y[b] - t.y[a];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        stepX[e] = -dy * 16;
        stepY[e] = dx * 16;
        e0[e] =
            static_cast<int64_t>(dx) * (-t.y[a]) - static_cast<int64_t>(dy) * (-t.x[a]) + (topLeft ? 0 : -1);
    }
    for (int by = minY & ~7; by <= maxY; by += 8) {
        // Rows of this block inside the bounds.
        const int rowLo = std::max(minY - by, 0), rowHi = std::min(maxY - by, 7);
        for (int bx = minX & ~7; bx <= maxX; bx += 8) {
            const int colLo = std::max(minX - bx, 0), colHi = std::min(maxX - bx, 7);
            const uint8_t colMask = static_cast<uint8_t>((0xFFu >> (7 - colHi)) & (0xFFu << colLo));
            bool partial[3];
            int32_t base[3];
            bool empty = false;
            for (int e = 0; e < 3 && !empty; ++e) {
                const int64_t v =
                    e0[e] + static_cast<int64_t>(stepX[e]) * bx + static_cast<int64_t>(stepY[e]) * by;
                const int64_t lo = v + std::min(0, stepX[e] * 7) + std::min(0, stepY[e] * 7);
                const int64_t hi = v + std::max(0, stepX[e] * 7) + std::max(0, stepY[e] * 7);
                if (hi < 0) empty = true;
                partial[e] = lo < 0;
                base[e] = partial[e] ? static_cast<int32_t>(v) : 0;
            }
            if (empty) continue;
            uint8_t rows[8] = {};
            bool any = false;
            for (int j = rowLo; j <= rowHi; ++j) {
                uint32_t m = colMask;
                for (int e = 0; e < 3; ++e) {
                    if (!partial[e]) continue;
                    const int32_t r = base[e] + stepY[e] * j;
                    uint32_t bits = 0;
                    for (int i = 0; i < 8; ++i) bits |= static_cast<uint32_t>(r + stepX[e] * i >= 0) << i;
                    m &= bits;
                }
                rows[j] = static_cast<uint8_t>(m);
                any |= m != 0;
            }
            if (any) st.kernel(st, t, planes, bx, by, rows);
        }
    }
}

}  // namespace plat::d3d9
