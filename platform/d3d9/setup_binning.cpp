// Draw processing on the calling thread (vertex processing and triangle set-up, split over the
// workers for big draws), binning into 64x64 tiles, and the tile flush on the workers.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/d3d9/pixel_format.h"
#include "platform/d3d9/raster.h"
#include "platform/d3d9/raster_internal.h"
#include "platform/d3d9/resources.h"
#include "platform/d3d9/thread_pool.h"
#include "platform/d3d9/vertex_processing.h"

namespace plat::d3d9 {

namespace {

constexpr int kTileShift = 6;
constexpr int kTileSize = 1 << kTileShift;
// A bin entry: the address of a set-up output block (its list for the tile), or (clear index << 1) | 1.
using BinEntry = uintptr_t;
// Waiting work beyond which a draw carries the queue out at once (memory for the processed vertices
// and set-up triangles stays bounded).
constexpr size_t kFlushPrimitiveCount = size_t(1) << 21;
constexpr size_t kFlushVertexCount = size_t(1) << 18;

struct ClearCmd {
    Rect rect;
    uint32_t flags;
    uint32_t argb;
    float z;
    uint32_t stencil;
};

// An allocator whose elements come default-initialised: a buffer of bytes that grows is not
// cleared before it is written.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Makes v hold at least n elements. The buffers the flush reuses from frame to frame never shrink,
// so that a small flush between two big ones does not make the next one clear them again.
template <class V>
void growTo(V& v, size_t n) {
    if (v.size() < n) v.resize(n);
}

float asFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void colorToFloats(uint32_t c, float* out) {
    const float k = 1.0f / 255.0f;
    out[0] = static_cast<float>((c >> 16) & 255) * k;
    out[1] = static_cast<float>((c >> 8) & 255) * k;
    out[2] = static_cast<float>(c & 255) * k;
    out[3] = static_cast<float>(c >> 24) * k;
}

// Items per piece when a draw's vertices or primitives are split over the workers: about four
// pieces per thread, so that threads that finish early find more, within these bounds. The
// pieces' outputs are joined in order, so the split does not change the picture.
uint32_t pieceSize(uint32_t items, int threads, uint32_t smallest, uint32_t largest) {
    const uint32_t pieces = static_cast<uint32_t>(std::max(threads, 1)) * 4;
    return std::clamp((items + pieces - 1) / pieces, smallest, largest);
}

// Indices a primitive run reads.
uint64_t indexCountOf(uint32_t type, uint32_t count) {
    switch (type) {
    case kPtTriangleList: return uint64_t(count) * 3;
    case kPtLineList: return uint64_t(count) * 2;
    case kPtLineStrip: return uint64_t(count) + 1;
    default: return uint64_t(count) + 2;  // strips and fans
    }
}

// Floor division by 16 of a fixed-point coordinate, for negative values too.
int32_t floorDiv16(int32_t v) { return v >> 4; }
int32_t ceilDiv16(int32_t v) { return -((-v) >> 4); }

// The triangles one worker set up from a run of primitives, binned by tile.
// Floats added at the end without being zeroed first (every one is written once).
class FloatPool {
public:
    void clear() { size_ = 0, moved_ = false; }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        std::unique_ptr<float[]> bigger(new float[n]);
        if (size_) std::memcpy(bigger.get(), data_.get(), size_ * sizeof(float));
        moved_ = moved_ || size_ > 0;
        data_ = std::move(bigger);
        capacity_ = n;
    }
    // Room for n more floats at the end; returns their offset.
    size_t grow(size_t n) {
        if (size_ + n > capacity_) reserve(std::max(2 * capacity_, size_ + n));
        const size_t at = size_;
        size_ += n;
        return at;
    }
    float* data() const { return data_.get(); }
    size_t size() const { return size_; }
    // Whether floats added since clear() were moved to a bigger buffer.
    bool moved() const { return moved_; }

private:
    std::unique_ptr<float[]> data_;
    size_t size_ = 0, capacity_ = 0;
    bool moved_ = false;
};

struct SetupOutput {
    std::vector<Tri> tris;
    FloatPool planes;
    std::vector<size_t> offsets;                   // plane offset of each triangle, should the pool move
    std::vector<std::vector<uint32_t>> tileLists;  // per tile: indices into tris, in order
    std::vector<int> touched;                      // tiles with a non-empty list
    std::vector<uint32_t> touchedCounts;           // the length of each of those lists
    // Made empty by the worker that fills it (the lists lie all over memory).
    void clear(size_t tiles) {
        tris.clear();
        planes.clear();
        offsets.clear();
        for (int t : touched) tileLists[static_cast<size_t>(t)].clear();
        touched.clear();
        touchedCounts.clear();
        if (tileLists.size() != tiles) tileLists.assign(tiles, {});
    }
    // Points every triangle at its planes again after the pool moved (once the last triangle was added).
    void link() {
        for (size_t i = 0; i < tris.size(); ++i) tris[i].planes = planes.data() + offsets[i];
    }
};

struct ScreenVertex {
    float x, y, z, q;
};

// A draw's processed vertices, projected once each: the screen position, whether the projection is
// usable, and the varyings the planes interpolate multiplied by 1/w (in plane order).
struct ProjectedVertices {
    const ClipVertex* first = nullptr;
    uint32_t count = 0;
    const ScreenVertex* screen = nullptr;
    const uint8_t* usable = nullptr;
    const float* varyings = nullptr;
    int stride = 0;  // varyings of a vertex
    // The index of a vertex of the draw's array, or -1 for another one (made by clipping).
    int64_t indexOf(const ClipVertex* v) const {
        const auto at = reinterpret_cast<uintptr_t>(v), begin = reinterpret_cast<uintptr_t>(first);
        if (first == nullptr || at < begin || at >= begin + count * sizeof(ClipVertex)) return -1;
        return static_cast<int64_t>((at - begin) / sizeof(ClipVertex));
    }
};

struct SetupContext {
    const PixelState* state;
    ScreenMap map;
    int varyings;
    uint32_t cull;  // kCullNone / kCullCw / kCullCcw
    ProjectedVertices projected;
};

bool projectVertex(const ScreenMap& map, const ClipVertex& v, ScreenVertex* s) {
    const float w = v.pos[3];
    if (!(w > 1e-30f) || !std::isfinite(w)) return false;
    const float q = 1.0f / w;
    s->x = v.pos[0] * q * map.sx + map.ox;
    s->y = v.pos[1] * q * map.sy + map.oy;
    s->z = v.pos[2] * q * map.sz + map.oz;
    s->q = q;
    return std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->z) &&
           std::fabs(s->x) <= kGuardBand + 16 && std::fabs(s->y) <= kGuardBand + 16;
}

bool projectVertex(const SetupContext& c, const ClipVertex& v, ScreenVertex* s) {
    return projectVertex(c.map, v, s);
}

// Sets up one screen triangle; cullSign: +1 keep only clockwise, -1 only counter-clockwise, 0 both.
void emitTriangle(const SetupContext& c, const ClipVertex* v[3], int cullSign, SetupOutput& out) {
    ScreenVertex s[3];
    const float* varyings[3];  // the vertex's varyings / w in plane order, when projected beforehand
    for (int i = 0; i < 3; ++i) {
        const int64_t index = c.projected.indexOf(v[i]);
        if (index >= 0) {
            if (!c.projected.usable[index]) return;
            s[i] = c.projected.screen[index];
            varyings[i] = c.projected.varyings + index * c.projected.stride;
        } else {
            if (!projectVertex(c, *v[i], &s[i])) return;
            varyings[i] = nullptr;
        }
    }
    int32_t fx[3], fy[3];
    // Snap to 1/16 pixel, rounding half away from zero (projectVertex bounded the values).
    for (int i = 0; i < 3; ++i) {
        const float x = s[i].x * 16.0f, y = s[i].y * 16.0f;
        fx[i] = static_cast<int32_t>(x + (x >= 0.0f ? 0.5f : -0.5f));
        fy[i] = static_cast<int32_t>(y + (y >= 0.0f ? 0.5f : -0.5f));
    }
    const int64_t area = static_cast<int64_t>(fx[1] - fx[0]) * (fy[2] - fy[0]) -
                         static_cast<int64_t>(fx[2] - fx[0]) * (fy[1] - fy[0]);
    if (area == 0) return;
    const bool clockwise = area > 0;
    if ((cullSign > 0 && !clockwise) || (cullSign < 0 && clockwise)) return;
    const PixelState& st = *c.state;
    int32_t minFx = std::min({fx[0], fx[1], fx[2]}), maxFx = std::max({fx[0], fx[1], fx[2]});
    int32_t minFy = std::min({fy[0], fy[1], fy[2]}), maxFy = std::max({fy[0], fy[1], fy[2]});
    const int32_t minX = std::max(ceilDiv16(minFx), st.clipX0),
                  maxX = std::min(floorDiv16(maxFx), st.clipX1 - 1);
    const int32_t minY = std::max(ceilDiv16(minFy), st.clipY0),
                  maxY = std::min(floorDiv16(maxFy), st.clipY1 - 1);
    if (minX > maxX || minY > maxY) return;
    // Written in place, field by field: a triangle built on the stack and copied whole was read back
    // in wider pieces than it was written, which the processor cannot forward from its stores.
    Tri& t = out.tris.emplace_back();
    t.state = c.state;
    t.minX = minX, t.maxX = maxX, t.minY = minY, t.maxY = maxY;
    t.backFace = !clockwise;
    // Edge functions want a positive area: swap the last two vertices of a counter-clockwise one.
    const int order[3] = {0, clockwise ? 1 : 2, clockwise ? 2 : 1};
    for (int i = 0; i < 3; ++i) t.x[i] = fx[order[i]], t.y[i] = fy[order[i]];
    // Attribute planes from the snapped positions.
    const float x0 = fx[0] / 16.0f, y0 = fy[0] / 16.0f;
    const float x1 = fx[1] / 16.0f - x0, y1 = fy[1] / 16.0f - y0;
    const float x2 = fx[2] / 16.0f - x0, y2 = fy[2] / 16.0f - y0;
    const float det = x1 * y2 - x2 * y1;
    const float inv = 1.0f / det;
    const float ox = static_cast<float>(t.minX) - x0, oy = static_cast<float>(t.minY) - y0;
    const int count = st.planeCount;
    const size_t planeOffset = out.planes.grow(3 * static_cast<size_t>(count));
    float* p = out.planes.data() + planeOffset;
    t.planes = p;  // pointed again at the end should the pool move
    // The values at the three vertices, then every plane at once: a * (x - minX) + b * (y - minY) + c,
    // all zero but c (the first vertex's value, or 0) when anything is not finite. Four planes at a
    // time (the values past the last plane are zeros and their results unused).
    constexpr int kValues = (kPlaneVar + kMaxVaryings + 3) & ~3;
    alignas(16) float f0[kValues + 4], f1[kValues + 4], f2[kValues + 4];  // room for the zeros below
    const float bias = st.depthBias;
    f0[kPlaneZ] = s[0].z + bias, f1[kPlaneZ] = s[1].z + bias, f2[kPlaneZ] = s[2].z + bias;
    f0[kPlaneQ] = s[0].q, f1[kPlaneQ] = s[1].q, f2[kPlaneQ] = s[2].q;
    float* f[3] = {f0, f1, f2};
    for (int i = 0; i < 3; ++i) {
        if (varyings[i]) {
            // Eight at a time, unrolled (a loop would become a call to memcpy): the projected varyings
            // have room for seven floats past the last vertex's, and the values past the last plane
            // are made zeros below.
            const float* from = varyings[i];
            float* to = f[i] + kPlaneVar;
            auto eight = [](float* d, const float* from) {
                _mm_storeu_ps(d, _mm_loadu_ps(from));
                _mm_storeu_ps(d + 4, _mm_loadu_ps(from + 4));
            };
            static_assert(kMaxVaryings <= 24 && kPlaneVar + 24 <= kValues, "three copies of eight");
            eight(to, from);
            if (count - kPlaneVar > 8) eight(to + 8, from + 8);
            if (count - kPlaneVar > 16) eight(to + 16, from + 16);
        } else {
            for (int k = kPlaneVar; k < count; ++k)
                f[i][k] = v[i]->var[st.planeSource[k - kPlaneVar]] * s[i].q;
        }
    }
    const int padded = (count + 3) & ~3;
    _mm_storeu_ps(f0 + count, _mm_setzero_ps());
    _mm_storeu_ps(f1 + count, _mm_setzero_ps());
    _mm_storeu_ps(f2 + count, _mm_setzero_ps());
    // Each lane does what one plane's scalar code would, in the same order: (d1 * y2 - d2 * y1) * inv,
    // (d2 * x1 - d1 * x2) * inv and (f0 + a * ox) + b * oy; a value is finite when its magnitude is
    // at most the largest float (false for NaN), and a lane masked off is +0.
    alignas(16) float pa[4], pb[4], pc[4];  // a last group of fewer than four planes
    const __m128 vx1 = _mm_set1_ps(x1), vy1 = _mm_set1_ps(y1), vx2 = _mm_set1_ps(x2), vy2 = _mm_set1_ps(y2);
    const __m128 vinv = _mm_set1_ps(inv), vox = _mm_set1_ps(ox), voy = _mm_set1_ps(oy);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
    auto finite = [magnitude, largest](__m128 x) { return _mm_cmple_ps(_mm_and_ps(x, magnitude), largest); };
    for (int k = 0; k < padded; k += 4) {
        const __m128 v0 = _mm_load_ps(f0 + k), v1 = _mm_load_ps(f1 + k), v2 = _mm_load_ps(f2 + k);
        const __m128 d1 = _mm_sub_ps(v1, v0), d2 = _mm_sub_ps(v2, v0);
        __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d1, vy2), _mm_mul_ps(d2, vy1)), vinv);
        __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d2, vx1), _mm_mul_ps(d1, vx2)), vinv);
        const __m128 cc = _mm_add_ps(_mm_add_ps(v0, _mm_mul_ps(a, vox)), _mm_mul_ps(b, voy));
        const __m128 ok = _mm_and_ps(_mm_and_ps(finite(a), finite(b)), finite(cc));
        a = _mm_and_ps(ok, a);
        b = _mm_and_ps(ok, b);
        const __m128 c = _mm_or_ps(_mm_and_ps(ok, cc), _mm_andnot_ps(ok, _mm_and_ps(finite(v0), v0)));
        if (k + 4 <= count) {
            // The four planes' a, b and c in the order they are kept: a0 b0 c0 a1 | b1 c1 a2 b2 |
            // c2 a3 b3 c3.
            const __m128 ab01 = _mm_unpacklo_ps(a, b);                             // a0 b0 a1 b1
            const __m128 ab23 = _mm_unpackhi_ps(a, b);                             // a2 b2 a3 b3
            const __m128 c0a1 = _mm_shuffle_ps(c, ab01, _MM_SHUFFLE(2, 2, 0, 0));  // c0 c0 a1 a1
            const __m128 b1c1 = _mm_shuffle_ps(ab01, c, _MM_SHUFFLE(1, 1, 3, 3));  // b1 b1 c1 c1
            const __m128 c2a3 = _mm_shuffle_ps(c, ab23, _MM_SHUFFLE(2, 2, 2, 2));  // c2 c2 a3 a3
            const __m128 b3c3 = _mm_shuffle_ps(ab23, c, _MM_SHUFFLE(3, 3, 3, 3));  // b3 b3 c3 c3
            _mm_storeu_ps(p + 3 * k, _mm_shuffle_ps(ab01, c0a1, _MM_SHUFFLE(2, 0, 1, 0)));
            _mm_storeu_ps(p + 3 * k + 4, _mm_shuffle_ps(b1c1, ab23, _MM_SHUFFLE(1, 0, 2, 0)));
            _mm_storeu_ps(p + 3 * k + 8, _mm_shuffle_ps(c2a3, b3c3, _MM_SHUFFLE(2, 0, 2, 0)));
            continue;
        }
        _mm_store_ps(pa, a);
        _mm_store_ps(pb, b);
        _mm_store_ps(pc, c);
        for (int i = 0; k + i < count; ++i) {
            p[3 * (k + i)] = pa[i];
            p[3 * (k + i) + 1] = pb[i];
            p[3 * (k + i) + 2] = pc[i];
        }
    }
    out.offsets.push_back(planeOffset);
}

void setupTriangle(const SetupContext& c, const ClipVertex& a, const ClipVertex& b, const ClipVertex& d,
                   SetupOutput& out) {
    ClipVertex flat[3];
    const ClipVertex* v[3] = {&a, &b, &d};
    if (c.state->flatShade) {
        // Flat shading: every vertex takes the colours of the first.
        for (int i = 0; i < 3; ++i) {
            flat[i] = *v[i];
            std::memcpy(&flat[i].var[kVarDiffuse], &a.var[kVarDiffuse], 8 * sizeof(float));
            v[i] = &flat[i];
        }
    }
    const uint32_t c0 = a.code, c1 = b.code, c2 = d.code;
    if (c0 & c1 & c2) return;
    int cullSign = 0;
    if (c.cull == kCullCcw) cullSign = 1;
    if (c.cull == kCullCw) cullSign = -1;
    if ((c0 | c1 | c2) == 0) {
        emitTriangle(c, v, cullSign, out);
        return;
    }
    ClipVertex in[3] = {*v[0], *v[1], *v[2]};
    ClipVertex poly[12], scratch[12];
    const int n = clipPolygon(c.map, in, 3, poly, scratch, c.varyings);
    if (n < 3) return;
    // Winding of the clipped polygon decides culling for all of its pieces.
    double area = 0;
    ScreenVertex sv[12];
    for (int i = 0; i < n; ++i)
        if (!projectVertex(c, poly[i], &sv[i])) return;
    for (int i = 1; i + 1 < n; ++i)
        area += (static_cast<double>(sv[i].x) - sv[0].x) * (static_cast<double>(sv[i + 1].y) - sv[0].y) -
                (static_cast<double>(sv[i + 1].x) - sv[0].x) * (static_cast<double>(sv[i].y) - sv[0].y);
    if (area == 0) return;
    if ((cullSign > 0 && area < 0) || (cullSign < 0 && area > 0)) return;
    for (int i = 1; i + 1 < n; ++i) {
        const ClipVertex* tri[3] = {&poly[0], &poly[i], &poly[i + 1]};
        emitTriangle(c, tri, 0, out);
    }
}

void setupLine(const SetupContext& c, const ClipVertex& a0, const ClipVertex& b0, SetupOutput& out) {
    ClipVertex a = a0, b = b0;
    if (!clipLine(c.map, a, b, c.varyings)) return;
    ScreenVertex sa, sb;
    if (!projectVertex(c, a, &sa) || !projectVertex(c, b, &sb)) return;
    // A one-pixel-wide quad along the major axis covers one pixel per column (or row).
    const bool xMajor = std::fabs(sb.x - sa.x) >= std::fabs(sb.y - sa.y);
    const float ox = xMajor ? 0.0f : 0.5f, oy = xMajor ? 0.5f : 0.0f;
    ClipVertex q[4] = {a, a, b, b};
    const float offs[4][2] = {{-ox, -oy}, {ox, oy}, {-ox, -oy}, {ox, oy}};
    for (int i = 0; i < 4; ++i) {
        const ScreenVertex& s = i < 2 ? sa : sb;
        const float w = q[i].pos[3];
        // Move the clip position so that it projects to the offset screen position.
        q[i].pos[0] = ((s.x + offs[i][0] - c.map.ox) / c.map.sx) * w;
        q[i].pos[1] = ((s.y + offs[i][1] - c.map.oy) / c.map.sy) * w;
    }
    const ClipVertex* t1[3] = {&q[0], &q[2], &q[1]};
    const ClipVertex* t2[3] = {&q[1], &q[2], &q[3]};
    emitTriangle(c, t1, 0, out);
    emitTriangle(c, t2, 0, out);
}

// Number of leading texture stages in use.
int activeStageCount(const DeviceState& s) {
    int n = 0;
    while (n < static_cast<int>(kMaxTextureStages) && s.stageStates[n][kTssColorOp] != kTopDisable) ++n;
    return n;
}

void makeSampler(const DeviceState& s, int stage, TextureImpl* tex, SamplerView& v) {
    v = SamplerView{};
    const uint32_t levels = std::min<uint32_t>(tex->GetLevelCount(), 16);
    for (uint32_t i = 0; i < levels; ++i) {
        LevelData& l = tex->levelSurface(i)->level();
        v.levels[i] = l.samplePixels();
        v.width[i] = static_cast<int>(l.width);
        v.height[i] = static_cast<int>(l.height);
    }
    v.levelCount = static_cast<int>(levels);
    const uint32_t* ss = s.samplerStates[stage];
    auto address = [](uint32_t a) {
        return (a == kTaddressMirror || a == kTaddressClamp) ? a : static_cast<uint32_t>(kTaddressWrap);
    };
    auto filter = [](uint32_t f) { return f >= kTexfLinear ? static_cast<uint32_t>(kTexfLinear) : f; };
    v.addressU = address(ss[kSampAddressU]);
    v.addressV = address(ss[kSampAddressV]);
    v.magFilter = filter(ss[kSampMagFilter]) == kTexfLinear ? kTexfLinear : kTexfPoint;
    v.minFilter = filter(ss[kSampMinFilter]) == kTexfLinear ? kTexfLinear : kTexfPoint;
    v.mipFilter = filter(ss[kSampMipFilter]);
    v.pow2Rows = levels > 0 && v.addressU != kTaddressMirror && v.addressV != kTaddressMirror;
    for (uint32_t i = 0; i < levels; ++i) {
        const int w = v.width[i], h = v.height[i];
        v.widthF[i] = static_cast<float>(w);
        v.heightF[i] = static_cast<float>(h);
        v.maskW[i] = w - 1;
        v.maskH[i] = h - 1;
        v.shiftW[i] = w > 0 ? std::countr_zero(static_cast<uint32_t>(w)) : 0;
        v.pow2Rows = v.pow2Rows && w > 0 && h > 0 && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    }
}

}  // namespace

// A draw waiting for the flush: its state, vertex program and copies of the vertices and indices it
// uses, so that the application may change its buffers at once. The flush processes the vertices and
// sets up the primitives of all waiting draws on the workers.
struct DrawCommand {
    PixelState* state;
    VertexProgram* program;
    ScreenMap map;
    uint32_t cull;
    int varyings;  // of the vertex program's output
    uint32_t type, primitiveCount, vertexCount, stride;
    size_t vertexData;   // offset of the vertices in the queue's copies
    size_t indexData;    // offset of the indices there (indexSize 2 or 4), or unused (0)
    uint32_t indexSize;  // 0: sequential vertices
    int64_t indexBias;
    // Set by the flush: where the processed vertices go, how the work is split, the first output.
    size_t firstVertex, firstVarying;
    uint32_t vertexChunk, primitiveChunk;
    int vertexChunks, primitiveChunks;
    size_t firstOutput;
};

// Items of the flush's vertex and set-up work.
struct GeometryTask {
    uint32_t draw;
    int chunk;
    enum Kind : uint8_t { kVertices, kPrimitives, kWhole } kind;
};

// Objects kept from frame to frame, handed out again after each flush.
template <class T>
class ReusedObjects {
public:
    T& take() {
        if (used_ == objects_.size()) objects_.push_back(std::make_unique<T>());
        return *objects_[used_++];
    }
    T& operator[](size_t i) const { return *objects_[i]; }
    size_t size() const { return used_; }
    void reset(size_t count = 0) { used_ = count; }

private:
    std::vector<std::unique_ptr<T>> objects_;
    size_t used_ = 0;
};

// What the last draw queued was given and made, for the next one in the same state.
struct LastDraw {
    PixelState* state = nullptr;  // null: none since the last flush
    VertexProgram* program = nullptr;
    ScreenMap map;
    uint64_t version = 0, switches = 0;
    SurfaceImpl *color = nullptr, *depth = nullptr;
    uint32_t fvf = 0;
};

struct RasterQueue {
    LastDraw lastDraw;
    SurfaceImpl* color = nullptr;
    SurfaceImpl* depth = nullptr;
    int width = 0, height = 0;
    int tilesX = 0, tilesY = 0;
    std::vector<std::vector<BinEntry>> bins;
    // Set-up output blocks, reused from frame to frame; the first `used` hold queued triangles.
    std::vector<std::unique_ptr<SetupOutput>> outputs;
    size_t used = 0;
    std::vector<ClearCmd> clears;
    std::vector<DrawCommand> draws;
    std::vector<BinEntry> order;  // the commands as given: (draw << 1) or (clear << 1) | 1
    ReusedObjects<PixelState> states;
    ReusedObjects<VertexProgram> programs;
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> copies;  // the waiting draws' vertices and indices
    size_t primitives = 0, queuedVertices = 0;
    std::vector<GeometryTask> tasks, lateTasks;
    std::vector<int> tileOrder;      // the order in which flush hands out the tiles
    std::vector<size_t> tileWeight;  // work per tile, for that order
    // Processed vertices of a flush; they keep the size of the biggest flush so far.
    std::vector<ClipVertex> vertices;
    std::vector<ScreenVertex> screen;  // the vertices projected
    std::vector<uint8_t> usable;
    std::vector<float> varyings;

    bool empty() const { return order.empty(); }
    SetupOutput* takeOutput() {
        if (used == outputs.size()) outputs.push_back(std::make_unique<SetupOutput>());
        return outputs[used++].get();
    }
    // Room for `bytes` more bytes of copies, eight-byte aligned; returns their offset.
    size_t copy(const void* from, size_t bytes) {
        const size_t at = (copies.size() + 7) & ~size_t(7);
        copies.resize(at + bytes);
        std::memcpy(copies.data() + at, from, bytes);
        return at;
    }
    // Bins the output's triangles into its own per-tile lists (run by the worker that set them up).
    void binOutput(SetupOutput& o) const {
        for (uint32_t i = 0; i < o.tris.size(); ++i) {
            const Tri& t = o.tris[i];
            const int tx0 = std::max(t.minX, 0) >> kTileShift, ty0 = std::max(t.minY, 0) >> kTileShift;
            const int tx1 = std::min(t.maxX, width - 1) >> kTileShift,
                      ty1 = std::min(t.maxY, height - 1) >> kTileShift;
            for (int ty = ty0; ty <= ty1; ++ty)
                for (int tx = tx0; tx <= tx1; ++tx) {
                    const int tile = ty * tilesX + tx;
                    std::vector<uint32_t>& list = o.tileLists[static_cast<size_t>(tile)];
                    if (list.empty()) o.touched.push_back(tile);
                    list.push_back(i);
                }
        }
        for (int tile : o.touched)
            o.touchedCounts.push_back(static_cast<uint32_t>(o.tileLists[static_cast<size_t>(tile)].size()));
    }
    void reset() {
        lastDraw = LastDraw{};
        for (auto& b : bins) b.clear();
        used = 0;
        clears.clear();
        draws.clear();
        order.clear();
        states.reset();
        programs.reset();
        copies.clear();
        primitives = queuedVertices = 0;
    }
    // Bins a clear (a unit of work for each tile it touches).
    void binRect(int x0, int y0, int x1, int y1, BinEntry entry) {
        const int tx0 = std::max(x0, 0) >> kTileShift, ty0 = std::max(y0, 0) >> kTileShift;
        const int tx1 = std::min(x1, width - 1) >> kTileShift, ty1 = std::min(y1, height - 1) >> kTileShift;
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const auto tile = static_cast<size_t>(ty * tilesX + tx);
                bins[tile].push_back(entry);
                tileWeight[tile] += 1;
            }
    }

    // The vertices of chunk `chunk` of a draw: processed, given their outcodes, projected once with
    // their varyings / w as the planes take them.
    void processChunk(const DrawCommand& d, int chunk) {
        const PixelState& ps = *d.state;
        const uint32_t first = static_cast<uint32_t>(chunk) * d.vertexChunk;
        const uint32_t n = std::min(d.vertexChunk, d.vertexCount - first);
        ClipVertex* out = vertices.data() + d.firstVertex + first;
        processVertices(*d.program, copies.data() + d.vertexData + static_cast<size_t>(first) * d.stride,
                        d.stride, n, out);
        const int stride = ps.planeCount - kPlaneVar;
        for (uint32_t k = 0; k < n; ++k) {
            const ClipVertex& v = out[k];
            out[k].code = outcode(d.map, v);
            const size_t index = d.firstVertex + first + k;
            ScreenVertex& sv = screen[index];
            sv = ScreenVertex{};
            usable[index] = projectVertex(d.map, v, &sv) ? 1 : 0;
            float* vq = varyings.data() + d.firstVarying + static_cast<size_t>(first + k) * stride;
            for (int p = 0; p < stride; ++p) vq[p] = v.var[ps.planeSource[p]] * sv.q;
        }
    }

    // Sets up the primitives of chunk `chunk` of a draw into its output and bins them.
    void setupChunk(const DrawCommand& d, int chunk) {
        const PixelState& ps = *d.state;
        SetupOutput& out = *outputs[d.firstOutput + static_cast<size_t>(chunk)];
        out.clear(bins.size());
        const uint32_t first = static_cast<uint32_t>(chunk) * d.primitiveChunk;
        const uint32_t end = std::min(d.primitiveCount, first + d.primitiveChunk);
        const bool lines = d.type == kPtLineList || d.type == kPtLineStrip;
        const size_t expected = (lines ? 2u : 1u) * (end - first);
        out.tris.reserve(expected);
        out.offsets.reserve(expected);
        out.planes.reserve(expected * 3 * static_cast<size_t>(ps.planeCount));
        SetupContext ctx;
        ctx.state = &ps;
        ctx.map = d.map;
        ctx.varyings = d.varyings;
        ctx.cull = d.cull;
        const ClipVertex* verts = vertices.data() + d.firstVertex;
        // Flat shading gives the triangles copies of their vertices: those are projected as they come.
        if (!ps.flatShade)
            ctx.projected = ProjectedVertices{verts,
                                              d.vertexCount,
                                              screen.data() + d.firstVertex,
                                              usable.data() + d.firstVertex,
                                              varyings.data() + d.firstVarying,
                                              ps.planeCount - kPlaneVar};
        const uint8_t* indices = copies.data() + d.indexData;
        const int64_t vcount = d.vertexCount;
        auto vertexIndex = [&](uint32_t i, int64_t* out) {
            int64_t v;
            if (d.indexSize == 2)
                v = static_cast<int64_t>(reinterpret_cast<const uint16_t*>(indices)[i]) - d.indexBias;
            else if (d.indexSize == 4)
                v = static_cast<int64_t>(reinterpret_cast<const uint32_t*>(indices)[i]) - d.indexBias;
            else
                v = static_cast<int64_t>(i);
            *out = v;
            return v >= 0 && v < vcount;
        };
        for (uint32_t p = first; p < end; ++p) {
            uint32_t i0, i1, i2 = 0;
            switch (d.type) {
            case kPtTriangleList: i0 = 3 * p, i1 = 3 * p + 1, i2 = 3 * p + 2; break;
            case kPtTriangleStrip:
                i0 = p, i1 = p + 1, i2 = p + 2;
                if (p & 1) std::swap(i1, i2);
                break;
            case kPtTriangleFan: i0 = 0, i1 = p + 1, i2 = p + 2; break;
            case kPtLineList: i0 = 2 * p, i1 = 2 * p + 1; break;
            default: i0 = p, i1 = p + 1; break;  // line strip
            }
            int64_t a, b, c = 0;
            if (!vertexIndex(i0, &a) || !vertexIndex(i1, &b)) continue;
            if (lines) {
                setupLine(ctx, verts[a], verts[b], out);
                continue;
            }
            if (!vertexIndex(i2, &c)) continue;
            setupTriangle(ctx, verts[a], verts[b], verts[c], out);
        }
        if (out.planes.moved()) out.link();
        binOutput(out);
    }
};

namespace {

void buildPixelState(const DeviceState& s, SurfaceImpl* color, SurfaceImpl* depth, PixelState& ps) {
    const uint32_t* rs = s.renderStates;
    LevelData& target = color->level();
    // The record is reused from earlier draws: every field the loops read is set here (stages past
    // stageCount, and the sampler of a stage without texture, are never read).
    ps.target = TargetView{};
    ps.target.color = target.bytes.data();
    ps.target.colorPitch = static_cast<int>(target.pitch);
    ps.target.colorFormat = target.format;
    int w = static_cast<int>(target.width), h = static_cast<int>(target.height);
    const bool hasDepth = depth != nullptr;
    if (hasDepth) {
        ps.target.depthPitch = static_cast<int>(depth->desc().width);
        ps.target.depth16 = depth->depthBits() == 16 ? depth->depth16().data() : nullptr;
        ps.target.depth24 = depth->depthBits() == 24 ? depth->depth24().data() : nullptr;
        ps.target.stencil = depth->hasStencil() ? depth->stencil().data() : nullptr;
    }
    const Viewport& vp = s.viewport;
    ps.clipX0 = static_cast<int>(std::min<uint32_t>(vp.x, static_cast<uint32_t>(w)));
    ps.clipY0 = static_cast<int>(std::min<uint32_t>(vp.y, static_cast<uint32_t>(h)));
    ps.clipX1 = static_cast<int>(std::min<uint64_t>(uint64_t(vp.x) + vp.width, static_cast<uint64_t>(w)));
    ps.clipY1 = static_cast<int>(std::min<uint64_t>(uint64_t(vp.y) + vp.height, static_cast<uint64_t>(h)));
    ps.zEnable = hasDepth && rs[kRsZEnable] != 0;
    ps.zWrite = hasDepth && rs[kRsZWriteEnable] != 0 && ps.zEnable;
    ps.zFunc = rs[kRsZFunc];
    ps.depthBias = asFloat(rs[kRsDepthBias]);
    if (!std::isfinite(ps.depthBias)) ps.depthBias = 0;
    ps.depthScale = !hasDepth ? 0.0f : (depth->depthBits() == 16 ? 65535.0f : 16777215.0f);
    if (hasDepth) {
        // The depth buffer bounds drawing too (a smaller one than the target is allowed).
        ps.clipX1 = std::min(ps.clipX1, static_cast<int>(depth->desc().width));
        ps.clipY1 = std::min(ps.clipY1, static_cast<int>(depth->desc().height));
    }
    ps.stencilEnable = rs[kRsStencilEnable] != 0 && ps.target.stencil != nullptr;
    ps.twoSided = rs[kRsTwoSidedStencilMode] != 0;
    ps.front = {rs[kRsStencilFunc], rs[kRsStencilFail], rs[kRsStencilZFail], rs[kRsStencilPass]};
    ps.back = ps.twoSided ? StencilFace{rs[kRsCcwStencilFunc], rs[kRsCcwStencilFail], rs[kRsCcwStencilZFail],
                                        rs[kRsCcwStencilPass]}
                          : ps.front;
    ps.stencilRef = rs[kRsStencilRef] & 0xFF;
    ps.stencilMask = rs[kRsStencilMask] & 0xFF;
    ps.stencilWriteMask = rs[kRsStencilWriteMask] & 0xFF;
    ps.alphaTest = rs[kRsAlphaTestEnable] != 0;
    ps.alphaFunc = rs[kRsAlphaFunc];
    ps.alphaRef = rs[kRsAlphaRef] & 0xFF;
    ps.blend = rs[kRsAlphaBlendEnable] != 0;
    ps.srcBlend = rs[kRsSrcBlend];
    ps.destBlend = rs[kRsDestBlend];
    ps.colorWriteMask = rs[kRsColorWriteEnable] & 0xF;
    ps.fogMode = 0;
    if (rs[kRsFogEnable]) ps.fogMode = rs[kRsFogTableMode] == kFogLinear ? 2 : 1;
    float fc[4];
    colorToFloats(rs[kRsFogColor], fc);
    ps.fogColor[0] = fc[0], ps.fogColor[1] = fc[1], ps.fogColor[2] = fc[2];
    ps.fogStart = asFloat(rs[kRsFogStart]);
    ps.fogEnd = asFloat(rs[kRsFogEnd]);
    ps.specular = rs[kRsSpecularEnable] != 0;
    colorToFloats(rs[kRsTextureFactor], ps.tfactor);
    ps.flatShade = rs[kRsShadeMode] == kShadeFlat;
    ps.stageCount = activeStageCount(s);
    for (int i = 0; i < ps.stageCount; ++i) {
        StageState& st = ps.stages[i];
        const uint32_t* ts = s.stageStates[i];
        st.colorOp = ts[kTssColorOp], st.colorArg1 = ts[kTssColorArg1], st.colorArg2 = ts[kTssColorArg2];
        st.alphaOp = ts[kTssAlphaOp], st.alphaArg1 = ts[kTssAlphaArg1], st.alphaArg2 = ts[kTssAlphaArg2];
        st.bump[0] = asFloat(ts[kTssBumpEnvMat00]), st.bump[1] = asFloat(ts[kTssBumpEnvMat01]);
        st.bump[2] = asFloat(ts[kTssBumpEnvMat10]), st.bump[3] = asFloat(ts[kTssBumpEnvMat11]);
        st.lumScale = asFloat(ts[kTssBumpEnvLScale]), st.lumOffset = asFloat(ts[kTssBumpEnvLOffset]);
        st.textured = s.textures[i] != nullptr && s.textures[i]->GetLevelCount() > 0;
        if (st.textured) makeSampler(s, i, s.textures[i], st.sampler);
    }
    // Only the varyings the pixel stage reads get planes.
    int n = kPlaneVar;
    auto add = [&](int var) { ps.planeSource[n++ - kPlaneVar] = static_cast<uint8_t>(var); };
    ps.planeDiffuse = n;
    for (int c = 0; c < 4; ++c) add(kVarDiffuse + c);
    bool specularUsed = ps.specular;
    for (int i = 0; i < ps.stageCount; ++i) {
        const StageState& st = ps.stages[i];
        for (uint32_t arg : {st.colorArg1, st.colorArg2, st.alphaArg1, st.alphaArg2})
            specularUsed |= (arg & kTaSelectMask) == kTaSpecular;
    }
    ps.planeSpecular = -1;
    if (specularUsed) {
        ps.planeSpecular = n;
        for (int c = 0; c < 3; ++c) add(kVarSpecular + c);
    }
    ps.planeFog = -1;
    if (ps.fogMode == 1) {
        ps.planeFog = n;
        add(kVarFog);
    }
    ps.planeTex = n;
    for (int i = 0; i < ps.stageCount; ++i) add(kVarTex + 2 * i), add(kVarTex + 2 * i + 1);
    ps.planeCount = n;
    chooseKernel(ps);
}

bool sameSampler(const SamplerView& a, const SamplerView& b) {
    const size_t n = static_cast<size_t>(a.levelCount);
    return a.levelCount == b.levelCount && std::equal(a.levels, a.levels + n, b.levels) &&
           std::equal(a.width, a.width + n, b.width) && std::equal(a.height, a.height + n, b.height) &&
           a.addressU == b.addressU && a.addressV == b.addressV && a.magFilter == b.magFilter &&
           a.minFilter == b.minFilter && a.mipFilter == b.mipFilter;
}

bool sameStencil(const StencilFace& a, const StencilFace& b) {
    return a.func == b.func && a.fail == b.fail && a.zfail == b.zfail && a.pass == b.pass;
}

// Whether two states made by buildPixelState shade alike: every field it sets from the device's state
// (the others follow from these).
bool sameShading(const PixelState& a, const PixelState& b) {
    const TargetView &ta = a.target, &tb = b.target;
    if (ta.color != tb.color || ta.colorPitch != tb.colorPitch || ta.colorFormat != tb.colorFormat ||
        ta.depth16 != tb.depth16 || ta.depth24 != tb.depth24 || ta.stencil != tb.stencil ||
        ta.depthPitch != tb.depthPitch)
        return false;
    if (a.clipX0 != b.clipX0 || a.clipY0 != b.clipY0 || a.clipX1 != b.clipX1 || a.clipY1 != b.clipY1 ||
        a.zEnable != b.zEnable || a.zWrite != b.zWrite || a.zFunc != b.zFunc ||
        std::memcmp(&a.depthBias, &b.depthBias, sizeof(float)) != 0 || a.depthScale != b.depthScale)
        return false;
    if (a.stencilEnable != b.stencilEnable || a.twoSided != b.twoSided || !sameStencil(a.front, b.front) ||
        !sameStencil(a.back, b.back) || a.stencilRef != b.stencilRef || a.stencilMask != b.stencilMask ||
        a.stencilWriteMask != b.stencilWriteMask)
        return false;
    if (a.alphaTest != b.alphaTest || a.alphaFunc != b.alphaFunc || a.alphaRef != b.alphaRef ||
        a.blend != b.blend || a.srcBlend != b.srcBlend || a.destBlend != b.destBlend ||
        a.colorWriteMask != b.colorWriteMask || a.fogMode != b.fogMode || a.specular != b.specular ||
        a.flatShade != b.flatShade || a.stageCount != b.stageCount)
        return false;
    // Bit for bit, so that NaN values compare too.
    if (std::memcmp(a.fogColor, b.fogColor, sizeof a.fogColor) != 0 ||
        std::memcmp(&a.fogStart, &b.fogStart, sizeof(float)) != 0 ||
        std::memcmp(&a.fogEnd, &b.fogEnd, sizeof(float)) != 0 ||
        std::memcmp(a.tfactor, b.tfactor, sizeof a.tfactor) != 0)
        return false;
    for (int i = 0; i < a.stageCount; ++i) {
        const StageState &sa = a.stages[i], &sb = b.stages[i];
        if (sa.colorOp != sb.colorOp || sa.colorArg1 != sb.colorArg1 || sa.colorArg2 != sb.colorArg2 ||
            sa.alphaOp != sb.alphaOp || sa.alphaArg1 != sb.alphaArg1 || sa.alphaArg2 != sb.alphaArg2 ||
            std::memcmp(sa.bump, sb.bump, sizeof sa.bump) != 0 ||
            std::memcmp(&sa.lumScale, &sb.lumScale, sizeof(float)) != 0 ||
            std::memcmp(&sa.lumOffset, &sb.lumOffset, sizeof(float)) != 0 || sa.textured != sb.textured ||
            (sa.textured && !sameSampler(sa.sampler, sb.sampler)))
            return false;
    }
    // The loops chosen may also depend on switches of the process.
    return a.kernel == b.kernel && a.triangleKernel == b.triangleKernel;
}

}  // namespace

Rasterizer::Rasterizer() : queue_(std::make_unique<RasterQueue>()) {}
Rasterizer::~Rasterizer() = default;

bool Rasterizer::pending() const { return !queue_->empty(); }

void Rasterizer::openQueue(SurfaceImpl* color, SurfaceImpl* depth) {
    RasterQueue& q = *queue_;
    if (q.color == color && q.depth == depth && q.width > 0) return;
    flush();
    q.color = color;
    q.depth = depth;
    q.width = static_cast<int>(color->desc().width);
    q.height = static_cast<int>(color->desc().height);
    q.tilesX = (q.width + kTileSize - 1) >> kTileShift;
    q.tilesY = (q.height + kTileSize - 1) >> kTileShift;
    // The bins (empty between flushes) keep their memory across target switches.
    growTo(q.bins, static_cast<size_t>(q.tilesX) * q.tilesY);
}

void Rasterizer::clear(SurfaceImpl* color, SurfaceImpl* depth, const Rect& rect, uint32_t flags,
                       uint32_t argb, float z, uint32_t stencil) {
    openQueue(color, depth);
    RasterQueue& q = *queue_;
    Rect r = rect;
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, q.width), r.bottom = std::min(r.bottom, q.height);
    if (r.left >= r.right || r.top >= r.bottom) return;
    const uint32_t index = static_cast<uint32_t>(q.clears.size());
    q.clears.push_back({r, flags, argb, std::fmin(std::fmax(z, 0.0f), 1.0f), stencil & 0xFF});
    q.order.push_back((BinEntry(index) << 1) | 1);
}

void Rasterizer::draw(const DeviceState& s, SurfaceImpl* color, SurfaceImpl* depth, const DrawInput& in) {
    const VertexLayout layout = vertexLayoutOf(in.fvf);
    if (!layout.valid || in.vertexCount == 0 || in.primitiveCount == 0) return;
    const Viewport& vp = s.viewport;
    if (vp.width == 0 || vp.height == 0) return;
    openQueue(color, depth);
    RasterQueue& q = *queue_;
    // Nothing the state and program depend on changed since the last draw queued: both are taken
    // again as they are.
    const uint64_t switches = kernelSwitchesVersion();
    const bool unchanged = q.lastDraw.state != nullptr && q.lastDraw.version == s.version &&
                           q.lastDraw.switches == switches && q.lastDraw.color == color &&
                           q.lastDraw.depth == depth && q.lastDraw.fvf == in.fvf;
    DrawCommand d{};
    if (unchanged) {
        d.state = q.lastDraw.state;
        d.program = q.lastDraw.program;
        d.map = q.lastDraw.map;
    } else {
        PixelState* ps = &q.states.take();
        buildPixelState(s, color, depth, *ps);
        if (ps->clipX0 >= ps->clipX1 || ps->clipY0 >= ps->clipY1) {
            q.states.reset(q.states.size() - 1);
            return;
        }
        // A draw in the same state as the one before shares its record, so that the tiles' loops take
        // their triangles as one run (small triangles of both shaded together).
        if (q.states.size() > 1 && sameShading(*ps, q.states[q.states.size() - 2])) {
            q.states.reset(q.states.size() - 1);
            ps = &q.states[q.states.size() - 1];
        }
        VertexProgram& program = q.programs.take();
        buildVertexProgram(s, in.fvf, ps->stageCount, &program);
        d.state = ps;
        d.program = &program;
        d.map = makeScreenMap(vp, layout.pretransformed);
        q.lastDraw = LastDraw{ps, &program, d.map, s.version, switches, color, depth, in.fvf};
    }
    d.cull = s.renderStates[kRsCullMode];
    d.varyings = d.program->varyings;
    d.type = in.primitiveType;
    d.primitiveCount = in.primitiveCount;
    d.vertexCount = in.vertexCount;
    d.stride = in.stride;
    // The last vertex needs only its own size, not a whole stride.
    d.vertexData = q.copy(in.vertexData, static_cast<size_t>(in.vertexCount - 1) * in.stride + layout.size);
    const uint64_t indexCount = indexCountOf(in.primitiveType, in.primitiveCount);
    if (in.indices16) {
        d.indexSize = 2;
        d.indexData = q.copy(in.indices16, indexCount * 2);
    } else if (in.indices32) {
        d.indexSize = 4;
        d.indexData = q.copy(in.indices32, indexCount * 4);
    }
    d.indexBias = in.indexBias;
    q.order.push_back(BinEntry(q.draws.size()) << 1);
    q.draws.push_back(d);
    q.primitives += in.primitiveCount;
    q.queuedVertices += in.vertexCount;
    if (q.primitives > kFlushPrimitiveCount || q.queuedVertices > kFlushVertexCount) flush();
}

namespace {

// Copies (x0, y0)-(x1, y1) of the frame's source into its pixels as 0x00RRGGBB.
void copyFrame(const FrameCopy& copy, int x0, int y0, int x1, int y1) {
    const LevelData& level = copy.source->level();
    const int width = static_cast<int>(level.width);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* src = level.bytes.data() + static_cast<size_t>(y) * level.pitch;
        uint32_t* dst = copy.pixels + static_cast<size_t>(y) * width;
        if (level.format == kFmtR5G6B5) {
            decodeRow(level.format, src + 2 * x0, x1 - x0, nullptr, dst + x0);
            for (int x = x0; x < x1; ++x) dst[x] &= 0x00FFFFFFu;
        } else {
            const uint32_t* s = reinterpret_cast<const uint32_t*>(src);
            for (int x = x0; x < x1; ++x) dst[x] = s[x] & 0x00FFFFFFu;
        }
    }
}

// The whole frame copied in bands of rows on the workers.
void copyWhole(const FrameCopy& copy, ThreadPool& pool) {
    const LevelData& level = copy.source->level();
    const int width = static_cast<int>(level.width), height = static_cast<int>(level.height);
    const int bands = (height + 31) / 32;
    pool.run(bands,
             [&](int band) { copyFrame(copy, 0, band * 32, width, std::min(height, band * 32 + 32)); });
}

// Fills n 32-bit values (a row of a cleared tile) sixteen bytes a store.
static void fillWords(uint32_t* p, ptrdiff_t n, uint32_t v) {
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(v));
    ptrdiff_t i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
    for (; i < n; ++i) p[i] = v;
#else
    for (ptrdiff_t i = 0; i < n; ++i) p[i] = v;
#endif
}

void runClear(const ClearCmd& c, SurfaceImpl* color, SurfaceImpl* depth, int x0, int y0, int x1, int y1) {
    const int l = std::max(c.rect.left, x0), t = std::max(c.rect.top, y0);
    const int r = std::min(c.rect.right, x1), b = std::min(c.rect.bottom, y1);
    if (l >= r || t >= b) return;
    if (c.flags & kClearTarget) {
        LevelData& lv = color->level();
        for (int y = t; y < b; ++y) {
            uint8_t* row = lv.bytes.data() + static_cast<size_t>(y) * lv.pitch;
            if (lv.format == kFmtR5G6B5) {
                const uint32_t v =
                    ((c.argb >> 8) & 0xF800) | ((c.argb >> 5) & 0x07E0) | ((c.argb >> 3) & 0x001F);
                uint16_t* p = reinterpret_cast<uint16_t*>(row);
                std::fill(p + l, p + r, static_cast<uint16_t>(v));
            } else {
                const uint32_t v = lv.format == kFmtX8R8G8B8 ? (c.argb | 0xFF000000u) : c.argb;
                fillWords(reinterpret_cast<uint32_t*>(row) + l, r - l, v);
            }
        }
    }
    if (!depth) return;
    const int dw = static_cast<int>(depth->desc().width), dh = static_cast<int>(depth->desc().height);
    const int dr = std::min(r, dw), db = std::min(b, dh);
    if (c.flags & kClearZBuffer) {
        for (int y = t; y < db; ++y) {
            const size_t row = static_cast<size_t>(y) * dw;
            if (depth->depthBits() == 16)
                std::fill(depth->depth16().begin() + row + l, depth->depth16().begin() + row + dr,
                          static_cast<uint16_t>(c.z * 65535.0f + 0.5f));
            else
                fillWords(depth->depth24().data() + row + l, dr - l,
                          static_cast<uint32_t>(c.z * 16777215.0f + 0.5f));
        }
    }
    if ((c.flags & kClearStencil) && depth->hasStencil()) {
        for (int y = t; y < db; ++y) {
            const size_t row = static_cast<size_t>(y) * dw;
            std::fill(depth->stencil().begin() + row + l, depth->stencil().begin() + row + dr,
                      static_cast<uint8_t>(c.stencil));
        }
    }
}

// The colour-only triangles a tile begins with (after its last clear) whose pixels later opaque
// triangles are sure to paint over (see hidden_pixels.cpp): bin entries first..end-1 are drawn without
// the pixels set in rows.
struct HiddenScan {
    size_t first = 0, end = 0;
    uint64_t rows[64];
};

// Changes nothing but the colour of its pixels.
bool colourOnly(const PixelState& st) { return !st.zWrite && !st.stencilEnable; }

// Replaces the colour of every pixel it covers where its depth test passes against the far value.
bool paintsOver(const PixelState& st) {
    return !st.blend && !st.alphaTest && !st.stencilEnable && st.colorWriteMask == 0xF &&
           (!st.zEnable || st.zFunc == kCmpLessEqual || st.zFunc == kCmpAlways);
}

// A clear that leaves the whole tile's depth at the far value (1.0, which every depth written is at
// most, whatever the depth test).
bool clearsDepthToFar(const ClearCmd& c, const SurfaceImpl* depth, int x0, int y0, int x1, int y1) {
    return (c.flags & kClearZBuffer) && depth != nullptr && c.z == 1.0f && c.rect.left <= x0 &&
           c.rect.top <= y0 && c.rect.right >= x1 && c.rect.bottom >= y1 &&
           static_cast<int>(depth->desc().width) >= x1 && static_cast<int>(depth->desc().height) >= y1;
}

void findHidden(const RasterQueue& q, const std::vector<BinEntry>& bin, int tile, int x0, int y0, int x1,
                int y1, HiddenScan& scan) {
    const auto tileIndex = static_cast<size_t>(tile);
    auto stateOf = [&](BinEntry entry) -> const PixelState* {
        const SetupOutput& out = *reinterpret_cast<const SetupOutput*>(entry);
        const std::vector<uint32_t>& list = out.tileLists[tileIndex];
        return list.empty() ? nullptr : out.tris[list.front()].state;
    };
    // The colour-only draws after the last clear, up to the first draw that is not; the depth must
    // be known to be far everywhere there.
    bool depthFar = false;
    size_t first = 0, i = 0;
    for (; i < bin.size(); ++i) {
        if (bin[i] & 1) {
            const ClearCmd& c = q.clears[bin[i] >> 1];
            if (c.flags & kClearZBuffer) depthFar = clearsDepthToFar(c, q.depth, x0, y0, x1, y1);
            first = i + 1;
            continue;
        }
        const PixelState* st = stateOf(bin[i]);
        if (st != nullptr && !colourOnly(*st)) break;
    }
    if (!depthFar || first >= i || i >= bin.size()) return;
    // Later triangles: what paints over pixels whose depth nothing has written since the clear hides
    // them; what writes depth takes its pixels out of the far ones.
    uint64_t* hidden = scan.rows;
    uint64_t written[64] = {}, cover[64];
    for (int r = 0; r < 64; ++r) hidden[r] = 0;
    bool anyHidden = false;
    for (size_t k = i; k < bin.size(); ++k) {
        if (bin[k] & 1) {
            const ClearCmd& c = q.clears[bin[k] >> 1];
            if (c.flags & kClearTarget) break;  // the colours before it are painted over, but stop here
            if (!(c.flags & kClearZBuffer)) continue;
            if (!clearsDepthToFar(c, q.depth, x0, y0, x1, y1)) break;
            for (uint64_t& w : written) w = 0;
            continue;
        }
        const PixelState* st = stateOf(bin[k]);
        if (st == nullptr) continue;
        const bool paints = paintsOver(*st), writes = st->zWrite;
        if (!paints && !writes) continue;
        const SetupOutput& out = *reinterpret_cast<const SetupOutput*>(bin[k]);
        for (uint32_t index : out.tileLists[tileIndex]) {
            const Tri& t = out.tris[index];
            int lo = 0, hi = -1;
            if (!tileCoverage(t, x0, y0, x1, y1, cover, lo, hi)) continue;
            for (int r = lo; r <= hi; ++r) {
                if (paints) {
                    const uint64_t h = cover[r] & ~written[r];
                    hidden[r] |= h;
                    anyHidden |= h != 0;
                }
                if (writes) written[r] |= cover[r];
            }
        }
    }
    if (!anyHidden) return;
    scan.first = first;
    scan.end = i;
}

}  // namespace

void Rasterizer::flush(const FrameCopy* copy) {
    RasterQueue& q = *queue_;
    if (q.empty()) {
        if (copy != nullptr) copyWhole(*copy, *sharedThreadPool());
        return;
    }
    const std::shared_ptr<ThreadPool> held = sharedThreadPool();  // kept alive while this flush uses it
    ThreadPool& pool = *held;
    const int threads = pool.threadCount();

    // The vertices and primitives of every waiting draw, in pieces of about four per thread for big
    // draws; a small draw is one piece that processes its vertices and sets up its primitives. The
    // pieces' outputs are binned in order, so the split does not change the picture.
    size_t vertices = 0, varyingFloats = 0;
    q.tasks.clear();
    q.lateTasks.clear();
    for (size_t i = 0; i < q.draws.size(); ++i) {
        DrawCommand& d = q.draws[i];
        d.firstVertex = vertices;
        d.firstVarying = varyingFloats;
        vertices += d.vertexCount;
        varyingFloats +=
            static_cast<size_t>(d.vertexCount) * static_cast<size_t>(d.state->planeCount - kPlaneVar);
        d.vertexChunk = pieceSize(d.vertexCount, threads, 256, 2048);
        d.vertexChunks = static_cast<int>((d.vertexCount + d.vertexChunk - 1) / d.vertexChunk);
        d.primitiveChunk = pieceSize(d.primitiveCount, threads, 512, 4096);
        d.primitiveChunks = static_cast<int>((d.primitiveCount + d.primitiveChunk - 1) / d.primitiveChunk);
        d.firstOutput = q.used;
        for (int c = 0; c < d.primitiveChunks; ++c) q.takeOutput();
        const auto draw = static_cast<uint32_t>(i);
        if (d.vertexChunks == 1 && d.primitiveChunks == 1) {
            q.tasks.push_back({draw, 0, GeometryTask::kWhole});
            continue;
        }
        for (int c = 0; c < d.vertexChunks; ++c) q.tasks.push_back({draw, c, GeometryTask::kVertices});
        for (int c = 0; c < d.primitiveChunks; ++c)
            q.lateTasks.push_back({draw, c, GeometryTask::kPrimitives});
    }
    growTo(q.vertices, vertices);
    growTo(q.screen, vertices);
    growTo(q.usable, vertices);
    growTo(q.varyings, varyingFloats + 7);  // room for the set-up's eight-float reads
    auto runTask = [&](const GeometryTask& t) {
        const DrawCommand& d = q.draws[t.draw];
        if (t.kind != GeometryTask::kPrimitives) q.processChunk(d, t.chunk);
        if (t.kind != GeometryTask::kVertices) q.setupChunk(d, t.chunk);
    };
    pool.run(static_cast<int>(q.tasks.size()), [&](int i) { runTask(q.tasks[static_cast<size_t>(i)]); });
    pool.run(static_cast<int>(q.lateTasks.size()),
             [&](int i) { runTask(q.lateTasks[static_cast<size_t>(i)]); });

    // Each tile gets the clears and the draws' pieces that touch it, in the order they were given,
    // and its work (triangles and clears) is counted.
    const int tiles = q.tilesX * q.tilesY;
    q.tileWeight.assign(static_cast<size_t>(tiles), 0);
    for (BinEntry command : q.order) {
        if (command & 1) {
            const ClearCmd& c = q.clears[command >> 1];
            q.binRect(c.rect.left, c.rect.top, c.rect.right - 1, c.rect.bottom - 1, command);
            continue;
        }
        const DrawCommand& d = q.draws[command >> 1];
        for (int c = 0; c < d.primitiveChunks; ++c) {
            const SetupOutput& out = *q.outputs[d.firstOutput + static_cast<size_t>(c)];
            for (size_t k = 0; k < out.touched.size(); ++k) {
                const auto tile = static_cast<size_t>(out.touched[k]);
                q.bins[tile].push_back(reinterpret_cast<BinEntry>(&out));
                q.tileWeight[tile] += out.touchedCounts[k];
            }
        }
    }

    // The tiles are handed out busiest first (by their count of triangles and clears), so that the
    // last ones to start are short and the threads finish together. With several threads, the tiles
    // go column by column, and each thread's range of the hand-out order (busiest first within it)
    // is a band of columns: a thread draws the same part of the target frame after frame, in its own
    // caches, and threads draw tiles one above the other, in different memory pages. Side by side,
    // two threads would write the same rows of a page, and the processor's prefetching of one
    // thread's next lines pulls in the lines the other is writing (that cost two threads a quarter
    // of their fill rate). One thread goes row by row and keeps that order: busiest first only
    // matters to threads that are to finish together.
    q.tileOrder.resize(static_cast<size_t>(tiles));
    for (int tile = 0; tile < tiles; ++tile)
        q.tileOrder[static_cast<size_t>(tile)] =
            threads > 1 ? (tile % q.tilesY) * q.tilesX + tile / q.tilesY : tile;
    for (int r = 0; r < threads && threads > 1; ++r)
        std::stable_sort(
            q.tileOrder.begin() + ThreadPool::rangeBegin(tiles, threads, r),
            q.tileOrder.begin() + ThreadPool::rangeBegin(tiles, threads, r + 1), [&](int a, int b) {
                return q.tileWeight[static_cast<size_t>(a)] > q.tileWeight[static_cast<size_t>(b)];
            });
    // A frame copy of the target drawn here is made tile by tile, while the tiles are in the caches.
    const bool copyTiles = copy != nullptr && copy->source == q.color;
    const bool leaveOutHidden = rasterHiddenPixels();
    pool.run(tiles, [&](int slot) {
        const int tile = q.tileOrder[static_cast<size_t>(slot)];
        const std::vector<BinEntry>& bin = q.bins[static_cast<size_t>(tile)];
        const int x0 = (tile % q.tilesX) * kTileSize, y0 = (tile / q.tilesX) * kTileSize;
        const int x1 = std::min(x0 + kTileSize, q.width), y1 = std::min(y0 + kTileSize, q.height);
        if (bin.empty()) {
            if (copyTiles) copyFrame(*copy, x0, y0, x1, y1);
            return;
        }
        TriangleBatch batch;
        HiddenScan hidden;
        if (leaveOutHidden) findHidden(q, bin, tile, x0, y0, x1, y1, hidden);
        for (size_t i = 0; i < bin.size(); ++i) {
            const BinEntry entry = bin[i];
            if (entry & 1) {
                batch.finishAll();
                runClear(q.clears[entry >> 1], q.color, q.depth, x0, y0, x1, y1);
                continue;
            }
            const SetupOutput& out = *reinterpret_cast<const SetupOutput*>(entry);
            const bool leaveOut = i >= hidden.first && i < hidden.end;
            const std::vector<uint32_t>& list = out.tileLists[static_cast<size_t>(tile)];
            const Tri* tris = out.tris.data();
            const size_t n = list.size();
            for (size_t k = 0; k < n; ++k) {
                // A tile's triangles lie apart among the others set up with them, too far apart for
                // the processor to fetch them ahead by itself: the record of the triangle six ahead
                // is asked for, and the first planes of the one three ahead (whose record was asked
                // for three triangles ago).
                if (k + 6 < n) __builtin_prefetch(&tris[list[k + 6]]);
                if (k + 3 < n) {
                    const float* planes = tris[list[k + 3]].planes;
                    __builtin_prefetch(planes);
                    __builtin_prefetch(planes + 16);
                }
                const Tri& t = tris[list[k]];
                if (leaveOut)
                    rasterizeTriangleUnhidden(t, x0, y0, x1, y1, hidden.rows, batch);
                else
                    rasterizeTriangle(t, x0, y0, x1, y1, batch);
            }
        }
        batch.finishAll();
        if (copyTiles) copyFrame(*copy, x0, y0, x1, y1);
    });
    q.color->markRendered();
    q.reset();
    if (copy != nullptr && !copyTiles) copyWhole(*copy, pool);
}

}  // namespace plat::d3d9
