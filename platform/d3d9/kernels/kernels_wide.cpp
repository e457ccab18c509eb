// The specialised pixel kernels for processors with AVX-512 (F, BW, VL and DQ, and BMI2;
// chosen at run time): the same state combinations as kernels_impl.h (a loop of its own for each state of
// kOwnLoopStates, kernel_modes.h, and the loop of any state for the others), shaded two rows of an
// 8x8 block at a time (sixteen lanes), with the parts of the attribute planes that only depend on the
// column computed once per block. Textures that wrap with power-of-two sides are fetched as pairs of
// neighbouring texels and filtered in 16-bit fixed point on two planes of channel words (blue and red,
// green and alpha); each lane may use its own mip level. Every value is computed with the same operations, in
// the same order, as the kernels of kernels_impl.h (floating-point contraction is off), so the pictures are
// the same bit for bit.
//
// This file is compiled with the AVX-512 options: it uses no inline function with external linkage
// (nothing from the standard library's templates), so that none of its code can stand in for the
// baseline copies elsewhere.
//
// GCC 12's AVX-512 intrinsics fill unused parts from _mm*_undefined_*(), which its uninitialised
// value checks report once they are inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "platform/d3d9/kernels/kernels_wide_shading.h"

namespace plat::d3d9 {

namespace wide_kernels {
namespace {

// ---- Triangles ----

// Blocks with at least this many covered pixels are shaded two rows at a time; the pixels of
// sparser blocks join a batch that is shaded sixteen at a time, lanes from one triangle or from
// several consecutive ones. Pixels of different triangles only share a batch when they are
// different pixels, so the order in which the batch is shaded does not matter.
constexpr int kDenseBlock = 40;
constexpr int kBatchTriangles = 16;

// Lane i of a row pair: column i % 8, row i / 8.
constexpr V16i kLaneColumn = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr V16i kLaneRow = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};

struct Batch {
    Setup state;               // of the state below, for that kernel
    void (*shadeAll)(Batch&);  // the kernel of the pixels waiting
    const PixelState* st;
    int count, triangles;
    int tileX, tileY;
    int rowLo, rowHi;  // rows of the tile with waiting pixels
    alignas(64) int32_t x[32];
    alignas(64) int32_t y[32];
    alignas(64) int32_t slot[32];  // each lane's triangle
    // By triangle: the a, b and c of each plane, and the pixel the planes start from.
    alignas(64) float coefficient[kSlots][3][kBatchTriangles];
    alignas(64) int32_t minX[kBatchTriangles];
    alignas(64) int32_t minY[kBatchTriangles];
    uint64_t occupied[64];  // waiting pixels, by row and column of the tile
};
static_assert(sizeof(Batch) <= sizeof(TriangleBatch::storage), "the batch does not fit its storage");
static_assert(alignof(Batch) <= alignof(TriangleBatch), "the batch is aligned more than its storage");

// Shades the waiting pixels (at most sixteen) and empties the batch.
template <int Z, int T, int B>
void shadeBatch(Batch& b) {
    if (b.count > 0) {
        const PixelState& st = *b.st;
        const Setup& s = b.state;
        const __m512i slot = _mm512_load_si512(b.slot);
        const V16i x = ints(_mm512_load_si512(b.x)), y = ints(_mm512_load_si512(b.y));
        const V16f fx = cvt(x - ints(_mm512_permutexvar_epi32(slot, _mm512_load_si512(b.minX))));
        const V16f fy = cvt(y - ints(_mm512_permutexvar_epi32(slot, _mm512_load_si512(b.minY))));
        Columns c;
        auto lanes = [&b, slot](int k, int i) {
            return (V16f)_mm512_permutexvar_ps(slot, _mm512_load_ps(b.coefficient[k][i]));
        };
        for (int k = 0; k < kSlots; ++k) {
            if (!s.used[k]) continue;
            c.a[k] = lanes(k, 0), c.b[k] = lanes(k, 1);
            c.column[k] = fx * c.a[k];
            c.row[k] = c.b[k];
            c.constant[k] = lanes(k, 2);
        }
        const uint32_t live = b.count >= 16 ? 0xFFFF : (1u << b.count) - 1;
        shade<Z, T, B>(s, c, ScatteredLanes(st, x, y, s.target565 ? 2 : 4), fy, live);
    }
    // Rows outside rowLo..rowHi are empty already: whole groups of eight rows are cleared (a loop
    // of single rows would become a call to memset).
    for (int r = b.rowLo & ~7; r <= b.rowHi; r += 8)
        _mm512_storeu_si512(b.occupied + r, _mm512_setzero_si512());
    b.count = b.triangles = 0;
    b.rowLo = 64, b.rowHi = -1;
}

void finishBatch(TriangleBatch& storage) {
    Batch& b = *reinterpret_cast<Batch*>(storage.storage);
    if (b.count > 0) b.shadeAll(b);
}

// The batch of the tile's loop, made on first use, or when the storage held another loop's batch
// (its waiting pixels are shaded first).
WIDE_INLINE Batch& batchOf(TriangleBatch& storage) {
    if (storage.finish != &finishBatch) {
        storage.finishAll();
        // The storage's bytes hold the batch from now on (it is a plain record).
        Batch* b = reinterpret_cast<Batch*>(storage.storage);
        b->shadeAll = nullptr;
        b->st = nullptr;
        b->count = b->triangles = 0;
        b->rowLo = 64, b->rowHi = -1;
        for (uint64_t& row : b->occupied) row = 0;
        storage.finish = &finishBatch;
    }
    return *reinterpret_cast<Batch*>(storage.storage);
}

// Rasterises the part of a triangle inside the tile (x0, y0)-(x1, y1) with the same edge functions,
// fill rule and bounds as rasterizeTriangle, and shades what it covers (now or with the batch).
template <int Z, int T, int B>
void wideTriangle(const Tri& t, int x0, int y0, int x1, int y1, TriangleBatch& storage) {
    const int minX = t.minX > x0 ? t.minX : x0, maxX = t.maxX < x1 - 1 ? t.maxX : x1 - 1;
    const int minY = t.minY > y0 ? t.minY : y0, maxY = t.maxY < y1 - 1 ? t.maxY : y1 - 1;
    if (minX > maxX || minY > maxY) return;
    const PixelState& st = *t.state;
    Batch& b = batchOf(storage);
    // Pixels of another state or tile are shaded first; the stencil test needs rows of eight.
    const bool sameState = b.st == &st && b.shadeAll == &shadeBatch<Z, T, B>;
    if (b.count > 0 && (!sameState || b.tileX != x0 || b.tileY != y0)) b.shadeAll(b);
    if (!sameState) makeStateSetup<Z, T, B>(b.state, st);
    b.st = &st, b.shadeAll = &shadeBatch<Z, T, B>, b.tileX = x0, b.tileY = y0;
    const bool batch = !st.stencilEnable && x1 - x0 <= 64 && y1 - y0 <= 64;
    // The triangle's own set-up (flat planes) only for blocks shaded at once.
    Setup s;
    bool triangleSetUp = false;
    int slot = -1;  // this triangle's place in the batch
    // The loop's helpers name what they take: the batch and this triangle's slot in it by reference
    // (they change them), the rest by value.
    auto flush = [&b, &slot] {
        shadeBatch<Z, T, B>(b);
        slot = -1;
    };

    int64_t e0[3];  // edge value at pixel (0, 0), with the fill-rule bias
    int32_t stepX[3], stepY[3];
    V16u laneStep[3];  // edge change from a row pair's first pixel to each lane
    for (int e = 0; e < 3; ++e) {
        const int a = e, bb = (e + 1) % 3;
        const int32_t dx = t.x[bb] - t.x[a], dy = t.y[bb] - t.y[a];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        stepX[e] = -dy * 16;
        stepY[e] = dx * 16;
        e0[e] =
            static_cast<int64_t>(dx) * (-t.y[a]) - static_cast<int64_t>(dy) * (-t.x[a]) + (topLeft ? 0 : -1);
        laneStep[e] = (V16u)(kLaneColumn * stepX[e] + kLaneRow * stepY[e]);
    }
    // Adds the covered lanes m of a row pair (lane i at (x + i % 8, y + i / 8)) to the batch; waiting
    // pixels of earlier triangles under them are shaded first.
    auto enqueue = [&b, &slot, &flush, &t, x0, y0](uint32_t m, int x, int y) {
        const int r = y - y0, shift = x - x0;
        if (b.count > 0 && (((b.occupied[r] >> shift) & (m & 0xFF)) ||
                            (r + 1 < 64 && ((b.occupied[r + 1] >> shift) & (m >> 8)))))
            flush();
        const V16i px = kLaneColumn + x, py = kLaneRow + y;
        while (m) {
            if (slot < 0) {
                if (b.triangles == kBatchTriangles) flush();
                slot = b.triangles++;
                for (int k = 0; k < kSlots; ++k) {
                    if (!b.state.used[k]) continue;
                    const float* pl = t.planes + b.state.offset[k];
                    b.coefficient[k][0][slot] = pl[0];
                    b.coefficient[k][1][slot] = pl[1];
                    b.coefficient[k][2][slot] = pl[2];
                }
                b.minX[slot] = t.minX;
                b.minY[slot] = t.minY;
            }
            const int room = 16 - b.count;
            const uint32_t take = __builtin_popcount(m) <= room ? m : _pdep_u32((1u << room) - 1, m);
            const __mmask16 k = static_cast<__mmask16>(take);
            _mm512_storeu_si512(b.x + b.count, _mm512_maskz_compress_epi32(k, raw(px)));
            _mm512_storeu_si512(b.y + b.count, _mm512_maskz_compress_epi32(k, raw(py)));
            _mm512_storeu_si512(b.slot + b.count, _mm512_set1_epi32(slot));
            b.occupied[r] |= static_cast<uint64_t>(take & 0xFF) << shift;
            if (r + 1 < 64) b.occupied[r + 1] |= static_cast<uint64_t>(take >> 8) << shift;
            b.rowLo = r < b.rowLo ? r : b.rowLo;
            b.rowHi = r + 1 > b.rowHi ? (r + 1 < 64 ? r + 1 : 63) : b.rowHi;
            b.count += __builtin_popcount(take);
            m &= ~take;
            if (b.count == 16) {
                // A full batch is shaded; the triangle keeps its slot, whose planes stay in place for
                // its pixels in the next batch (a triangle of the sea's passes fills two batches or
                // more, and each had copied its planes again).
                shadeBatch<Z, T, B>(b);
                b.triangles = slot + 1;
            }
        }
    };

    // A triangle inside sixteen columns and eight rows, or inside four rows (most small ones: the
    // sea's far triangles are wide and flat): its rows two at a time, in groups of eight columns from
    // its first column, with the edge values of its first pixel when they and their steps are small
    // (its values stay within 31 bits over the 64 columns and four rows of a tile's piece). Walking
    // the 8x8 blocks under it instead costs more (such a triangle lies on four blocks or more), and
    // few of them would hold enough of its pixels to be shaded at once (none under four rows).
    if (batch && ((maxX - minX < 16 && maxY - minY < 8) || maxY - minY < 4)) {
        int32_t first[3];
        bool small = true;
        for (int e = 0; e < 3; ++e) {
            const int64_t v =
                e0[e] + static_cast<int64_t>(stepX[e]) * minX + static_cast<int64_t>(stepY[e]) * minY;
            small = small && v > -(int64_t{1} << 29) && v < (int64_t{1} << 29) && stepX[e] > -(1 << 24) &&
                    stepX[e] < (1 << 24) && stepY[e] > -(1 << 24) && stepY[e] < (1 << 24);
            first[e] = static_cast<int32_t>(v);
        }
        if (small) {
            const int width = maxX - minX + 1;
            for (int y = minY; y <= maxY; y += 2) {
                const bool two = y + 1 <= maxY;
                for (int g = 0; 8 * g < width; ++g) {
                    const int left = width - 8 * g;
                    const uint32_t columns = left < 8 ? (1u << left) - 1 : 0xFFu;
                    uint32_t m = columns | (two ? columns << 8 : 0);
                    for (int e = 0; e < 3 && m; ++e) {
                        const V16u value =
                            laneStep[e] +
                            static_cast<uint32_t>(first[e] + stepY[e] * (y - minY) + stepX[e] * (8 * g));
                        m &= _mm512_cmpge_epi32_mask(raw(value), _mm512_setzero_si512());
                    }
                    if (m) enqueue(m, minX + 8 * g, y);
                }
            }
            return;
        }
    }
    for (int by = minY & ~7; by <= maxY; by += 8) {
        const int rowLo = minY - by > 0 ? minY - by : 0, rowHi = maxY - by < 7 ? maxY - by : 7;
        for (int bx = minX & ~7; bx <= maxX; bx += 8) {
            const int colLo = minX - bx > 0 ? minX - bx : 0, colHi = maxX - bx < 7 ? maxX - bx : 7;
            const uint32_t colMask = (0xFFu >> (7 - colHi)) & (0xFFu << colLo);
            bool partial[3];
            int32_t base[3];
            bool empty = false;
            for (int e = 0; e < 3 && !empty; ++e) {
                const int64_t v =
                    e0[e] + static_cast<int64_t>(stepX[e]) * bx + static_cast<int64_t>(stepY[e]) * by;
                const int64_t sx = static_cast<int64_t>(stepX[e]) * 7,
                              sy = static_cast<int64_t>(stepY[e]) * 7;
                const int64_t lo = v + (sx < 0 ? sx : 0) + (sy < 0 ? sy : 0);
                const int64_t hi = v + (sx > 0 ? sx : 0) + (sy > 0 ? sy : 0);
                if (hi < 0) empty = true;
                partial[e] = lo < 0;
                base[e] = partial[e] ? static_cast<int32_t>(v) : 0;
            }
            if (empty) continue;
            // Coverage of the four row pairs.
            uint32_t pairs[4];
            int covered = 0;
            for (int p = 0; p < 4; ++p) {
                const int j = 2 * p;
                uint32_t m = (j >= rowLo && j <= rowHi ? colMask : 0) |
                             (j + 1 >= rowLo && j + 1 <= rowHi ? colMask << 8 : 0);
                for (int e = 0; e < 3 && m; ++e) {
                    if (!partial[e]) continue;
                    const V16u value = laneStep[e] + static_cast<uint32_t>(base[e] + stepY[e] * j);
                    m &= _mm512_cmpge_epi32_mask(raw(value), _mm512_setzero_si512());
                }
                pairs[p] = m;
                covered += __builtin_popcount(m);
            }
            if (!covered) continue;
            // Waiting pixels of earlier triangles under these ones go first.
            const int shift = bx - x0;
            auto overlaps = [&b, &pairs, by, y0, shift](int p) {
                const int r = by + 2 * p - y0;
                return ((b.occupied[r] >> shift) & (pairs[p] & 0xFF)) ||
                       (r + 1 < 64 && ((b.occupied[r + 1] >> shift) & (pairs[p] >> 8)));
            };
            if (!batch || covered >= kDenseBlock) {
                if (b.count > 0 && batch)
                    for (int p = 0; p < 4; ++p)
                        if (pairs[p] && overlaps(p)) {
                            flush();
                            break;
                        }
                uint8_t rows[8];
                for (int p = 0; p < 4; ++p) {
                    rows[2 * p] = static_cast<uint8_t>(pairs[p]);
                    rows[2 * p + 1] = static_cast<uint8_t>(pairs[p] >> 8);
                }
                shadeDenseBlock<Z, T, B>(b.state, s, triangleSetUp, t, bx, by, rows);
                continue;
            }
            for (int p = 0; p < 4; ++p)
                if (pairs[p]) enqueue(pairs[p], bx, by + 2 * p);
        }
    }
}

using KernelTable = BlockKernel[3][3][kFastBlendModes];
using TriangleTable = TriangleKernel[3][3][kFastBlendModes];

struct BlockLoops {
    template <int Z, int T, int B>
    static BlockKernel of() {
        return &wideKernel<Z, T, B>;
    }
};
struct TriangleLoops {
    template <int Z, int T, int B>
    static TriangleKernel of() {
        return &wideTriangle<Z, T, B>;
    }
};

struct Tables {
    KernelTable kernels{};
    TriangleTable triangles{};
    Tables() {
        fillLoopTable<BlockLoops>(kernels);
        fillLoopTable<TriangleLoops>(triangles);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace
}  // namespace wide_kernels

const BlockKernel (*wideKernelTable())[3][3][kFastBlendModes] { return &wide_kernels::tables().kernels; }

const TriangleKernel (*wideTriangleTable())[3][3][kFastBlendModes] {
    return &wide_kernels::tables().triangles;
}

}  // namespace plat::d3d9
