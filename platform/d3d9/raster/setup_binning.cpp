// The queue of draws and clears: draws processed on the workers (vertex processing and set-up, split
// over them for big draws), binned into 64x64 tiles, and the tile flush on the workers.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/d3d9/pixel_format.h"
#include "platform/d3d9/raster/pixel_state.h"
#include "platform/d3d9/raster/raster.h"
#include "platform/d3d9/raster/raster_internal.h"
#include "platform/d3d9/raster/thread_pool.h"
#include "platform/d3d9/raster/triangle_setup.h"
#include "platform/d3d9/raster/vertex_processing.h"
#include "platform/d3d9/resources.h"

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
struct UninitialisedAllocator : LargePageAllocator<T> {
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
    std::vector<ClipVertex, LargePageAllocator<ClipVertex>> vertices;
    std::vector<ScreenVertex, LargePageAllocator<ScreenVertex>> screen;  // the vertices projected
    std::vector<uint8_t, LargePageAllocator<uint8_t>> usable;
    std::vector<float, LargePageAllocator<float>> varyings;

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
        const size_t base = d.firstVertex + first;
        uint32_t k = 0;
        for (; k + 4 <= n; k += 4)
            projectFour(d.map, out + k, screen.data() + base + k, usable.data() + base + k);
        for (; k < n; ++k) {
            out[k].code = outcode(d.map, out[k]);
            ScreenVertex& sv = screen[base + k];
            sv = ScreenVertex{};
            usable[base + k] = projectVertex(d.map, out[k], &sv) ? 1 : 0;
        }
        for (k = 0; k < n; ++k) {
            const float q = screen[base + k].q;
            float* vq = varyings.data() + d.firstVarying + static_cast<size_t>(first + k) * stride;
            for (int p = 0; p < stride; ++p) vq[p] = out[k].var[ps.planeSource[p]] * q;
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
        out.state = &ps;
        out.planeFloats = 3 * static_cast<size_t>(ps.planeCount);
        out.tris.reserve(expected);
        out.planes.reserve(expected * out.planeFloats);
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

// Rows of a tile's pixels, bits from its first column.
struct TileRows {
    uint64_t r[64];
};

// What each bin entry of a tile leaves out (see hidden_pixels.cpp): a draw's triangles are drawn without
// the pixels set in masks[maskOf[i] - 1] (none where maskOf[i] is 0); a clear leaves out what its
// maskOf holds of kClearTarget and kClearZBuffer. The sure paint of a draw (pixels whose colour before
// it the draw replaces whatever it was) is kept while the tile is searched.
struct HiddenScan {
    std::vector<uint32_t> maskOf;
    std::vector<TileRows> masks;
    std::vector<uint32_t> sureOf;
    std::vector<TileRows> sure;
    const uint64_t* rowsOf(size_t i) const { return maskOf[i] != 0 ? masks[maskOf[i] - 1].r : nullptr; }
};

// Replaces the colour of every pixel it covers where its depth test passes against the far value.
bool paintsOver(const PixelState& st) {
    return !st.blend && !st.alphaTest && !st.stencilEnable && st.colorWriteMask == 0xF &&
           (!st.zEnable || st.zFunc == kCmpLessEqual || st.zFunc == kCmpAlways);
}

// The pixels of the tile whose depth a clear sets (its rectangle within the depth buffer).
void depthClearRows(const ClearCmd& c, const SurfaceImpl* depth, int x0, int y0, int x1, int y1,
                    TileRows& rows) {
    rows = {};
    if (!(c.flags & kClearZBuffer) || depth == nullptr) return;
    rectCoverage(c.rect.left, c.rect.top, std::min(c.rect.right, static_cast<int>(depth->desc().width)),
                 std::min(c.rect.bottom, static_cast<int>(depth->desc().height)), x0, y0, x1, y1, rows.r);
}

// Adds a clear's pixels to those unseen; false when all of them were unseen already (the clear's
// own values are then never seen).
bool addUnseen(TileRows& unseen, const TileRows& cleared) {
    bool seen = false;
    for (int r = 0; r < 64; ++r) {
        seen |= (cleared.r[r] & ~unseen.r[r]) != 0;
        unseen.r[r] |= cleared.r[r];
    }
    return seen;
}

// Finds, for each draw of the tile, the pixels where nothing it writes is ever seen: its colour is
// replaced (by a clear of the target or a later draw's sure paint) before anything shows it, and its
// depth, if it writes depth, is set by a later clear before any draw whose outcome is seen tests
// against it. Draws that use the stencil are drawn whole. The colour and depth of the flush's end
// are seen.
void findHidden(const RasterQueue& q, const std::vector<BinEntry>& bin, int tile, int x0, int y0, int x1,
                int y1, HiddenScan& scan) {
    const size_t n = bin.size();
    const auto tileIndex = static_cast<size_t>(tile);
    scan.maskOf.assign(n, 0);
    scan.masks.clear();
    auto outputOf = [](BinEntry entry) { return reinterpret_cast<const SetupOutput*>(entry); };
    auto clearOf = [&](BinEntry entry) -> const ClearCmd& { return q.clears[entry >> 1]; };
    // From the states alone: the first entry that could leave anything out. A draw may when it changes
    // no stencil, something later may replace its colour (if it writes colour), and a later clear may
    // set its depth (if it writes depth). A clear of the target may when a later draw paints whatever
    // the depth: searching a tile of depth-tested triangles (a mesh over a clear) for the few tiles they
    // wholly cover costs more than the clears it would save. Clears of the depth alone are looked at
    // when the tile is searched for the others.
    size_t first = n;
    {
        bool paintLater = false, paintAlwaysLater = false, depthClearLater = false;
        for (size_t k = n; k-- > 0;) {
            if (bin[k] & 1) {
                const ClearCmd& c = clearOf(bin[k]);
                if ((c.flags & kClearTarget) && paintAlwaysLater) first = k;
                paintLater |= (c.flags & kClearTarget) != 0;
                paintAlwaysLater |= (c.flags & kClearTarget) != 0;
                depthClearLater |= (c.flags & kClearZBuffer) != 0;
                continue;
            }
            const PixelState* st = outputOf(bin[k])->state;
            if (st == nullptr) continue;
            if (!st->stencilEnable && (st->colorWriteMask == 0 || paintLater) &&
                (!st->zWrite || depthClearLater))
                first = k;
            paintLater |= paintsOver(*st);
            paintAlwaysLater |= paintsOver(*st) && (!st->zEnable || st->zFunc == kCmpAlways);
        }
    }
    if (first == n) return;

    // Forwards: each later draw's sure paint. The depth is known to be far where a clear set it to
    // 1.0 and no draw has written depth since.
    scan.sureOf.assign(n, 0);
    scan.sure.clear();
    TileRows far{}, rows, written;
    bool farAny = false;
    uint64_t cover[64];
    for (size_t k = 0; k < n; ++k) {
        if (bin[k] & 1) {
            const ClearCmd& c = clearOf(bin[k]);
            if (!(c.flags & kClearZBuffer)) continue;
            depthClearRows(c, q.depth, x0, y0, x1, y1, rows);
            farAny = false;
            for (int r = 0; r < 64; ++r) {
                far.r[r] = c.z == 1.0f ? far.r[r] | rows.r[r] : far.r[r] & ~rows.r[r];
                farAny |= far.r[r] != 0;
            }
            continue;
        }
        const SetupOutput& out = *outputOf(bin[k]);
        if (out.state == nullptr) continue;
        const PixelState& st = *out.state;
        const bool passes = !st.zEnable || st.zFunc == kCmpAlways;
        const bool paints = k > first && paintsOver(st) && (passes || farAny);
        const bool writes = st.zWrite && farAny;
        if (!paints && !writes) continue;
        if (paints) {
            scan.sure.emplace_back();
            scan.sureOf[k] = static_cast<uint32_t>(scan.sure.size());
        }
        // The colour before the draw is replaced wherever one of its triangles covers a pixel whose
        // depth was far when the draw began: the first of them to cover it passes its test.
        TileRows& sure = paints ? scan.sure.back() : rows;
        sure = {};
        written = {};
        for (uint32_t index : out.tileLists[tileIndex]) {
            int lo = 0, hi = -1;
            if (!tileCoverage(out.tris[index], x0, y0, x1, y1, cover, lo, hi)) continue;
            for (int r = lo; r <= hi; ++r) {
                sure.r[r] |= cover[r];
                written.r[r] |= cover[r];
            }
        }
        if (paints && !passes)
            for (int r = 0; r < 64; ++r) sure.r[r] &= far.r[r];
        if (writes) {
            farAny = false;
            for (int r = 0; r < 64; ++r) {
                far.r[r] &= ~written.r[r];
                farAny |= far.r[r] != 0;
            }
        }
    }

    // Backwards from the flush's end, where everything is seen: the pixels whose colour, and whose
    // depth, is replaced before anyone looks at it.
    TileRows colourUnseen{}, depthUnseen{}, unseen;
    bool colourAny = false, depthAny = false;
    for (size_t k = n; k-- > first;) {
        if (bin[k] & 1) {
            const ClearCmd& c = clearOf(bin[k]);
            if (c.flags & kClearTarget) {
                rows = {};
                rectCoverage(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, x0, y0, x1, y1, rows.r);
                if (!addUnseen(colourUnseen, rows)) scan.maskOf[k] |= kClearTarget;
                colourAny = true;
            }
            // Clears of the depth one after the other (the sample's world and cockpit passes): all
            // but the last are unseen where no draw between them tests the depth.
            if ((c.flags & kClearZBuffer) && q.depth != nullptr) {
                depthClearRows(c, q.depth, x0, y0, x1, y1, rows);
                if (!addUnseen(depthUnseen, rows)) scan.maskOf[k] |= kClearZBuffer;
                depthAny = true;
            }
            continue;
        }
        const PixelState* st = outputOf(bin[k])->state;
        // Pixels where all the draw writes is unseen; nothing when it uses the stencil.
        bool unseenAny = false;
        if (st != nullptr && !st->stencilEnable && (st->colorWriteMask == 0 || colourAny) &&
            (!st->zWrite || depthAny)) {
            for (int r = 0; r < 64; ++r) {
                unseen.r[r] = (st->colorWriteMask != 0 ? colourUnseen.r[r] : ~uint64_t(0)) &
                              (st->zWrite ? depthUnseen.r[r] : ~uint64_t(0));
                unseenAny |= unseen.r[r] != 0;
            }
            if (unseenAny) {
                scan.masks.push_back(unseen);
                scan.maskOf[k] = static_cast<uint32_t>(scan.masks.size());
            }
        }
        if (scan.sureOf[k] != 0) {
            const TileRows& sure = scan.sure[scan.sureOf[k] - 1];
            for (int r = 0; r < 64; ++r) colourUnseen.r[r] |= sure.r[r];
            colourAny = true;
        }
        // A depth test looks at the depth wherever the draw's outcome is seen (anywhere in the tile,
        // for all that is known here).
        if ((st == nullptr || st->zEnable) && depthAny) {
            depthAny = false;
            for (int r = 0; r < 64; ++r) {
                depthUnseen.r[r] &= unseenAny ? unseen.r[r] : 0;
                depthAny |= depthUnseen.r[r] != 0;
            }
        }
    }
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
    growTo(q.varyings, varyingFloats);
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
        // Kept by each thread, so that its buffers are reused tile after tile.
        thread_local HiddenScan hidden;
        if (leaveOutHidden)
            findHidden(q, bin, tile, x0, y0, x1, y1, hidden);
        else
            hidden.maskOf.assign(bin.size(), 0);
        for (size_t i = 0; i < bin.size(); ++i) {
            const BinEntry entry = bin[i];
            if (entry & 1) {
                batch.finishAll();
                ClearCmd c = q.clears[entry >> 1];
                c.flags &= ~hidden.maskOf[i];
                runClear(c, q.color, q.depth, x0, y0, x1, y1);
                continue;
            }
            const SetupOutput& out = *reinterpret_cast<const SetupOutput*>(entry);
            const uint64_t* leaveOut = hidden.rowsOf(i);
            const std::vector<uint32_t>& list = out.tileLists[static_cast<size_t>(tile)];
            const Tri* tris = out.tris.data();
            const float* planeBase = out.planes.data();
            const size_t planeFloats = out.planeFloats, n = list.size();
            for (size_t k = 0; k < n; ++k) {
                // A tile's triangles lie apart among the others set up with them, too far apart for
                // the processor to fetch them ahead by itself: the record of the triangle six ahead
                // is asked for, and the first planes of the one three ahead.
                if (k + 6 < n) __builtin_prefetch(&tris[list[k + 6]]);
                if (k + 3 < n) {
                    const float* planes = planeBase + list[k + 3] * planeFloats;
                    __builtin_prefetch(planes);
                    __builtin_prefetch(planes + 16);
                }
                const Tri& t = tris[list[k]];
                if (leaveOut)
                    rasterizeTriangleUnhidden(t, x0, y0, x1, y1, leaveOut, batch);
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
