// The AVX2 triangle loops: dense 8x8 blocks shaded row by row (those of the common states by a
// lean loop, rows side by side), the pixels of sparse blocks and small triangles gathered in a
// per-tile batch and shaded eight at a time, and the triangle loop of each state (triangleKernel).
//
// Included only by the file compiled with -mavx2 -mfma (kernels_avx2_triangles.cpp): everything here
// has internal linkage and no inline function with external linkage is used (nothing from the standard
// library's templates), so that none of this code can stand in for the baseline copies elsewhere.
#pragma once

#include "platform/d3d9/kernels/kernels_avx2_shading.h"

namespace plat::d3d9 {
namespace avx2_triangles {

using TriangleTable = TriangleKernel[3][3][kFastBlendModes];

namespace {

// ---- Dense blocks of the common states ----

// Level 0 of a power-of-two texture with wrapped or clamped rows (or of a texture of any size with
// clamped rows), as sampleLevels reads it, its values taken out of the sampler once for a block.
struct LevelRows {
    const SamplerView* sv;
    const uint32_t* texels;
    int32_t count;  // texels of the level
    V8f fw, fh;
    V8i wm, hm, shift;
    bool clampU, clampV, pow2;
    explicit LevelRows(const SamplerView& s)
        : sv(&s), texels(s.levels[0]), count((s.maskW[0] + 1) * (s.maskH[0] + 1)), fw(splat(s.widthF[0])),
          fh(splat(s.heightF[0])), wm(splati(s.maskW[0])), hm(splati(s.maskH[0])), shift(splati(s.shiftW[0])),
          clampU(s.addressU == kTaddressClamp), clampV(s.addressV == kTaddressClamp), pow2(s.pow2Rows) {}
};

// The texels of a few rows of lanes as sampleLevels gives them: through windows of neighbouring
// texels, or, where a lane falls outside them or a neighbour wraps, sampleLevels itself. (The sparse
// lanes that sampleLevels fetches one by one get the same texels from a window.) The rows' work goes
// side by side, so that the processor has one row's operations to run while another's wait for their
// inputs (a row is one long chain from its texture coordinates to its pixels).
template <bool Linear, int Rows>
AVX2_INLINE void sampleRows(const LevelRows& l, const V8f* u, const V8f* v, const uint32_t* live,
                            __m256i* out) {
    const V8f lo = splat(-4.0e6f), hi = splat(4.0e6f);
    V8f fu[Rows], fv[Rows], flooredU[Rows], flooredV[Rows];
    V8i x0[Rows], x1[Rows], row0[Rows], row1[Rows];
    bool windows = true;
    for (int k = 0; k < Rows; ++k) {
        fu[k] = minv(maxv(u[k] * l.fw, lo), hi), fv[k] = minv(maxv(v[k] * l.fh, lo), hi);
        if (Linear) fu[k] -= 0.5f, fv[k] -= 0.5f;
        flooredU[k] = (V8f)_mm256_floor_ps((__m256)fu[k]), flooredV[k] = (V8f)_mm256_floor_ps((__m256)fv[k]);
        const V8i iu = cvtt(flooredU[k]), iv = cvtt(flooredV[k]);
        x0[k] = columnOf(iu, l.clampU, l.wm), row0[k] = rowStartOf(iv, l.clampV, l.hm, l.shift, l.pow2, l.wm);
        if (Linear) {
            x1[k] = columnOf(iu + 1, l.clampU, l.wm);
            row1[k] = rowStartOf(iv + 1, l.clampV, l.hm, l.shift, l.pow2, l.wm);
            windows = windows && !bits(x1[k] != x0[k] + 1);
        }
    }
    __m256i t0[Rows], t1[Rows], t2[Rows], t3[Rows];
    for (int k = 0; k < Rows && windows; ++k) {
        windows = windowFetch<Linear>(l.texels, l.count, row0[k] + x0[k], t0[k], t1[k]);
        if (Linear && windows) windows = windowFetch<true>(l.texels, l.count, row1[k] + x0[k], t2[k], t3[k]);
    }
    if (!windows) {
        for (int k = 0; k < Rows; ++k)
            out[k] = sampleLevels<Linear>(*l.sv, LevelChoice{V8i{}, 0}, u[k], v[k], live[k]);
        return;
    }
    for (int k = 0; k < Rows; ++k)
        out[k] = Linear ? filterTexels(t0[k], t1[k], t2[k], t3[k], cvtt((fu[k] - flooredU[k]) * 256.0f),
                                       cvtt((fv[k] - flooredV[k]) * 256.0f))
                        : t0[k];
}

// The covered pixels of a dense block of a lean triangle (Setup::lean), rows side by side: what
// shade() decides by state and triangle is decided once for the block, and its planes' values per
// column are worked out once, so that a row is its depth test, texels, colour, blend and writes.
// Every value goes through the same operations in the same order as in shade(). A row without
// covered pixels (or none passing the depth test) goes through the work with no lanes to write.
template <int Z, int T, int B, bool Linear>
__attribute__((noinline)) void leanBlock(const Setup& s, const Tri& t, int bx, int by, const uint8_t* rows) {
    // Rows worked side by side: four when blending (its longer chains), two otherwise (fewer
    // registers spilled).
    constexpr int kLeanRows = B == kBlendOff ? 2 : 4;
    const PixelState& st = *s.st;
    const LevelRows level(st.stages[0].sampler);
    const V8f fx = kColumn + static_cast<float>(bx - t.minX);
    const float* pu = s.plane[kSlotU].p;
    const float* pv = s.plane[kSlotV].p;
    const V8f uColumn = fx * pu[0], uRow = splat(pu[1]), uConstant = splat(pu[2]);
    const V8f vColumn = fx * pv[0], vRow = splat(pv[1]), vConstant = splat(pv[2]);
    const bool flatZ = s.plane[kSlotZ].flat;
    const float* pz = s.plane[kSlotZ].p;
    const V8f zColumn = flatZ ? V8f{} : fx * pz[0], zRow = splat(flatZ ? 0.0f : pz[1]),
              zConstant = splat(flatZ ? 0.0f : pz[2]);
    const V8f depthScale = splat(st.depthScale);
    const V8i zFlat = s.flatZ;
    const V8f w = s.blockW;
    const bool bytes = s.bytes, white = s.white, textureAlpha = s.textureAlpha, keepAlpha = !s.alphaOr;
    const int alphaSource = st.fastAlphaSource;
    const V8f tfactorA = splat(st.tfactor[3]);
    const V8u alphaOr = V8u{} + s.alphaOr;
    uint32_t* const depth24 = st.target.depth24;
    uint16_t* const depth16 = st.target.depth16;
    const size_t depthPitch = static_cast<size_t>(st.target.depthPitch);
    const size_t colorPitch = static_cast<size_t>(st.target.colorPitch);
    for (int j = 0; j < 8; j += kLeanRows) {
        uint32_t live[kLeanRows], any = 0;
        for (int k = 0; k < kLeanRows; ++k) any |= live[k] = rows[j + k];
        if (!any) continue;
        V8f fy[kLeanRows], u[kLeanRows], v[kLeanRows];
        V8i zq[kLeanRows] = {};
        size_t depthIndex[kLeanRows];
        uint32_t* color[kLeanRows];
        for (int k = 0; k < kLeanRows; ++k) {
            const int y = by + j + k;
            fy[k] = splat(static_cast<float>(y - t.minY));
            depthIndex[k] = static_cast<size_t>(y) * depthPitch + bx;
            if (Z != kZOff) {
                zq[k] =
                    flatZ ? zFlat : cvtt(clampv(zColumn + (zRow * fy[k] + zConstant)) * depthScale + 0.5f);
                const V8i depth = depth24 ? loadRow32(depth24 + depthIndex[k], live[k])
                                          : loadRow16(depth16 + depthIndex[k], live[k]);
                live[k] &= bits(zq[k] <= depth);
            }
        }
        any = 0;
        for (int k = 0; k < kLeanRows; ++k) any |= live[k];
        if (!any) continue;
        for (int k = 0; k < kLeanRows; ++k) {
            const int y = by + j + k;
            color[k] =
                reinterpret_cast<uint32_t*>(st.target.color + static_cast<size_t>(y) * colorPitch) + bx;
            // The same row of the block below is asked for ahead: the rows of a block lie a pitch
            // apart, too far apart for the processor to fetch them ahead by itself. (Prefetching
            // never faults, below the target's last row too.)
            __builtin_prefetch(
                reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(color[k]) + 8 * colorPitch), 1);
            u[k] = (uColumn + (uRow * fy[k] + uConstant)) * w,
            v[k] = (vColumn + (vRow * fy[k] + vConstant)) * w;
        }
        __m256i texels[kLeanRows];
        sampleRows<Linear, kLeanRows>(level, u, v, live, texels);
        if (Z == kZTestWrite)
            for (int k = 0; k < kLeanRows; ++k) {
                if (depth24)
                    storeRow32(depth24 + depthIndex[k], live[k], zq[k]);
                else
                    storeRow16(depth16 + depthIndex[k], live[k], zq[k]);
            }
        if (bytes) {
            for (int k = 0; k < kLeanRows; ++k)
                storeRow32(color[k], live[k], (V8i)((V8u)texels[k] | alphaOr));
            continue;
        }
        V8f r[kLeanRows], g[kLeanRows], b[kLeanRows], a[kLeanRows];
        for (int k = 0; k < kLeanRows; ++k) {
            r[k] = s.colorR, g[k] = s.colorG, b[k] = s.colorB, a[k] = s.colorA;
            const Channels tc = channelsOf(texels[k], textureAlpha);
            if (T == kTexModulate && !white) {
                r[k] *= tc.r, g[k] *= tc.g, b[k] *= tc.b;
            } else {
                r[k] = tc.r, g[k] = tc.g, b[k] = tc.b;
            }
            if (alphaSource == 1)
                a[k] = tc.a;
            else if (alphaSource == 2)
                a[k] *= tc.a;
            else if (alphaSource == 3)
                a[k] = tfactorA;
        }
        if (B != kBlendOff)
            for (int k = 0; k < kLeanRows; ++k)
                blendWith(B, (V8u)loadRow32(color[k], live[k]), keepAlpha, r[k], g[k], b[k], a[k]);
        // toBytes without its clamp, which cannot change a byte here: every channel is at least zero
        // (bytes and a colour clamped at set-up, through products and sums) and at most one but for
        // a rounding, which the conversion absorbs (no blend that adds the target takes this loop).
        static_assert(B != kBlendAdd && B != kBlendAlphaAdd, "a sum of two channels needs the clamp");
        auto byteOf = [](V8f x) { return (V8u)cvtt(x * 255.0f + 0.5f); };
        for (int k = 0; k < kLeanRows; ++k) {
            const V8u alpha = keepAlpha ? byteOf(a[k]) << 24 : alphaOr;
            storeRow32(color[k], live[k],
                       (V8i)(alpha | byteOf(r[k]) << 16 | byteOf(g[k]) << 8 | byteOf(b[k])));
        }
    }
}

// The covered pixels of an 8x8 block of one triangle, row by row (rows[j] bit i: pixel (bx + i, by + j)).
template <int Z, int T, int B>
AVX2_INLINE void shadeBlock(const Setup& s, const Tri& t, int bx, int by, const uint8_t* rows) {
    Columns c;
    oneTriangleColumns(s, kColumn + static_cast<float>(bx - t.minX), c);
    for (int j = 0; j < 8; ++j) {
        if (!rows[j]) continue;
        const int y = by + j;
        shade<Z, T, B>(s, c, RowLanes(*s.st, bx, y), splat(static_cast<float>(y - t.minY)), rows[j]);
    }
}

// A block of one triangle shaded at once; the triangle's own set-up is made on its first such block.
// Out of line, so that the loop over small triangles stays small.
template <int Z, int T, int B>
__attribute__((noinline)) void shadeDenseBlock(const Setup& state, Setup& s, bool& setUp, const Tri& t,
                                               int bx, int by, const uint8_t* rows) {
    if (!setUp) {
        s = state;
        setTriangle<Z>(s, t);
        setUp = true;
    }
    if constexpr (kOneState<Z, T, B> && T != kTexNone) {
        if (s.lean) {
            if (s.linear)
                leanBlock<Z, T, B, true>(s, t, bx, by, rows);
            else
                leanBlock<Z, T, B, false>(s, t, bx, by, rows);
            return;
        }
    }
    shadeBlock<Z, T, B>(s, t, bx, by, rows);
}

// ---- Triangles ----

// Blocks with at least this many covered pixels are shaded row by row; the pixels of sparser blocks
// join a batch that is shaded eight at a time, lanes from one triangle or from several consecutive
// ones. Pixels of different triangles only share a batch when they are different pixels, so the
// order in which the batch is shaded does not matter.
constexpr int kDenseBlock = 40;
constexpr int kBatchTriangles = 8;

struct Batch {
    Setup state;               // of the state below, for that kernel
    void (*shadeAll)(Batch&);  // the kernel of the pixels waiting
    const PixelState* st;
    int count, triangles;
    int tileX, tileY;
    int rowLo, rowHi;  // rows of the tile with waiting pixels
    // Lanes 0..7 wait; a row added at lane count writes eight values from there (the others unused).
    alignas(32) int32_t x[16];
    alignas(32) int32_t y[16];
    alignas(32) int32_t slot[16];  // each lane's triangle
    // By triangle: the a, b and c of each plane, and the pixel the planes start from.
    alignas(32) float coefficient[kSlots][3][kBatchTriangles];
    alignas(32) int32_t minX[kBatchTriangles];
    alignas(32) int32_t minY[kBatchTriangles];
    uint64_t occupied[64];  // waiting pixels, by row and column of the tile
};
static_assert(sizeof(Batch) <= sizeof(TriangleBatch::storage), "the batch does not fit its storage");
static_assert(alignof(Batch) <= alignof(TriangleBatch), "the batch is aligned more than its storage");

// For each mask of eight lanes, the indices of its set bits in order (the other bytes 0).
struct PackedLanes {
    alignas(8) uint8_t index[256][8];
    constexpr PackedLanes() : index() {
        for (int m = 0; m < 256; ++m) {
            int n = 0;
            for (int i = 0; i < 8; ++i)
                if ((m >> i) & 1) index[m][n++] = static_cast<uint8_t>(i);
        }
    }
};
constexpr PackedLanes kPackedLanes;
constexpr const uint8_t (&kPacked)[256][8] = kPackedLanes.index;

// Shades the waiting pixels (at most eight) and empties the batch.
template <int Z, int T, int B>
void shadeBatch(Batch& b) {
    if (b.count > 0) {
        const PixelState& st = *b.st;
        const Setup& s = b.state;
        const __m256i slot = _mm256_load_si256(reinterpret_cast<const __m256i*>(b.slot));
        auto load = [](const int32_t* p) {
            return ints(_mm256_load_si256(reinterpret_cast<const __m256i*>(p)));
        };
        const V8i x = load(b.x), y = load(b.y);
        const V8f fx = cvt(x - ints(_mm256_permutevar8x32_epi32(raw(load(b.minX)), slot)));
        const V8f fy = cvt(y - ints(_mm256_permutevar8x32_epi32(raw(load(b.minY)), slot)));
        Columns c;
        for (int k = 0; k < kSlots; ++k) {
            if (!s.used[k]) continue;
            c.a[k] = (V8f)_mm256_permutevar8x32_ps(_mm256_load_ps(b.coefficient[k][0]), slot);
            c.b[k] = (V8f)_mm256_permutevar8x32_ps(_mm256_load_ps(b.coefficient[k][1]), slot);
            c.column[k] = fx * c.a[k];
            c.row[k] = c.b[k];
            c.constant[k] = (V8f)_mm256_permutevar8x32_ps(_mm256_load_ps(b.coefficient[k][2]), slot);
        }
        const uint32_t live = (1u << b.count) - 1;
        shade<Z, T, B>(s, c, ScatteredLanes(st, x, y, s.target565 ? 2 : 4), fy, live);
    }
    // Rows outside rowLo..rowHi are empty already: whole groups of four rows are cleared (a loop
    // of single rows would become a call to memset).
    for (int r = b.rowLo & ~3; r <= b.rowHi; r += 4)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.occupied + r), _mm256_setzero_si256());
    b.count = b.triangles = 0;
    b.rowLo = 64, b.rowHi = -1;
}

void finishBatch(TriangleBatch& storage) {
    Batch& b = *reinterpret_cast<Batch*>(storage.storage);
    if (b.count > 0) b.shadeAll(b);
}

// The batch of the tile's loop, made on first use.
AVX2_INLINE Batch& batchOf(TriangleBatch& storage) {
    if (storage.finish == nullptr) {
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
void triangleKernel(const Tri& t, int x0, int y0, int x1, int y1, TriangleBatch& storage) {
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
    auto flush = [&] {
        shadeBatch<Z, T, B>(b);
        slot = -1;
    };

    int64_t e0[3];  // edge value at pixel (0, 0), with the fill-rule bias
    int32_t stepX[3], stepY[3];
    V8u laneStep[3];  // edge change from a row's first pixel to each lane
    for (int e = 0; e < 3; ++e) {
        const int a = e, bb = (e + 1) % 3;
        const int32_t dx = t.x[bb] - t.x[a], dy = t.y[bb] - t.y[a];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        stepX[e] = -dy * 16;
        stepY[e] = dx * 16;
        e0[e] =
            static_cast<int64_t>(dx) * (-t.y[a]) - static_cast<int64_t>(dy) * (-t.x[a]) + (topLeft ? 0 : -1);
        laneStep[e] = (V8u)(kLane * stepX[e]);
    }
    // Adds the covered lanes m of a row (lane i at (x + i, y)) to the batch; waiting pixels of
    // earlier triangles under them are shaded first.
    auto enqueue = [&](uint32_t m, int x, int y) {
        const int r = y - y0, shift = x - x0;
        if (b.count > 0 && ((b.occupied[r] >> shift) & m)) flush();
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
            // As many of the row's lanes as there is room for, their columns packed by a table.
            uint32_t take = m;
            const int room = 8 - b.count;
            while (__builtin_popcount(take) > room) take &= ~(0x80000000u >> __builtin_clz(take));
            const __m256i columns =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPacked[take])));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.x + b.count),
                                _mm256_add_epi32(columns, _mm256_set1_epi32(x)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.y + b.count), _mm256_set1_epi32(y));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.slot + b.count), _mm256_set1_epi32(slot));
            b.count += __builtin_popcount(take);
            b.occupied[r] |= static_cast<uint64_t>(take) << shift;
            b.rowLo = r < b.rowLo ? r : b.rowLo;
            b.rowHi = r > b.rowHi ? r : b.rowHi;
            m &= ~take;
            if (b.count == 8) {
                // A full batch is shaded; the triangle keeps its slot, whose planes stay in place for
                // its pixels in the next batch.
                shadeBatch<Z, T, B>(b);
                b.triangles = slot + 1;
            }
        }
    };
    // The lanes of a row whose three edge values (first pixel's, changing by the lanes' steps) are
    // not negative.
    auto rowCover = [&](const int32_t* first, uint32_t m) {
        for (int e = 0; e < 3 && m; ++e) {
            const V8u value = laneStep[e] + static_cast<uint32_t>(first[e]);
            m &= ~bits((V8i)value);  // the sign bits of the negative ones
        }
        return m;
    };

    // A triangle inside sixteen columns and eight rows, or inside four rows (most small ones: the
    // sea's far triangles are wide and flat): its rows, in groups of eight columns from its first
    // column, with the edge values of its first pixel when they and their steps are small (its values
    // stay within 31 bits over the 64 columns and four rows of a tile's piece). Walking the 8x8 blocks
    // under it instead costs more (such a triangle lies on four blocks or more), and few of them would
    // hold enough of its pixels to be shaded at once (none under four rows).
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
            for (int y = minY; y <= maxY; ++y) {
                for (int g = 0; 8 * g < width; ++g) {
                    const int left = width - 8 * g;
                    const int32_t at[3] = {first[0] + 8 * g * stepX[0], first[1] + 8 * g * stepX[1],
                                           first[2] + 8 * g * stepX[2]};
                    const uint32_t m = rowCover(at, left < 8 ? (1u << left) - 1 : 0xFFu);
                    if (m) enqueue(m, minX + 8 * g, y);
                }
                for (int e = 0; e < 3; ++e) first[e] += stepY[e];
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
            // Coverage of the rows (all of the bounds' pixels when no edge crosses the block).
            uint8_t rows[8];
            int covered = 0;
            if (!partial[0] && !partial[1] && !partial[2]) {
                for (int j = 0; j < 8; ++j)
                    rows[j] = static_cast<uint8_t>(j >= rowLo && j <= rowHi ? colMask : 0);
                covered = (rowHi - rowLo + 1) * __builtin_popcount(colMask);
            } else {
                for (int j = 0; j < 8; ++j) {
                    uint32_t m = j >= rowLo && j <= rowHi ? colMask : 0;
                    for (int e = 0; e < 3 && m; ++e) {
                        if (!partial[e]) continue;
                        const V8u value = laneStep[e] + static_cast<uint32_t>(base[e] + stepY[e] * j);
                        m &= ~bits((V8i)value);
                    }
                    rows[j] = static_cast<uint8_t>(m);
                    covered += __builtin_popcount(m);
                }
            }
            if (!covered) continue;
            const int shift = bx - x0;
            if (!batch || covered >= kDenseBlock) {
                // Waiting pixels of earlier triangles under these ones go first.
                if (b.count > 0 && batch)
                    for (int j = 0; j < 8; ++j)
                        if ((b.occupied[by + j - y0] >> shift) & rows[j]) {
                            flush();
                            break;
                        }
                shadeDenseBlock<Z, T, B>(b.state, s, triangleSetUp, t, bx, by, rows);
                continue;
            }
            for (int j = 0; j < 8; ++j)
                if (rows[j]) enqueue(rows[j], bx, by + j);
        }
    }
}

struct Loops {
    template <int Z, int T, int B>
    static TriangleKernel of() {
        return &triangleKernel<Z, T, B>;
    }
};

}  // namespace

}  // namespace avx2_triangles
}  // namespace plat::d3d9
