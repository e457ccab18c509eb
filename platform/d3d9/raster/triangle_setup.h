// Triangle and line set-up: the screen triangles of a draw's primitives (clipped, culled, snapped)
// with their attribute planes, written into a set-up output that the flush bins by tile.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3d9/raster/large_pages.h"
#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

// Floats added at the end without being zeroed first (every one is written once).
class FloatPool {
public:
    FloatPool() = default;
    FloatPool(const FloatPool&) = delete;
    FloatPool& operator=(const FloatPool&) = delete;
    ~FloatPool() {
        if (data_ != nullptr) LargePageAllocator<float>().deallocate(data_, capacity_);
    }
    void clear() { size_ = 0, moved_ = false; }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        LargePageAllocator<float> memory;
        float* bigger = memory.allocate(n);
        if (size_) std::memcpy(bigger, data_, size_ * sizeof(float));
        if (data_ != nullptr) memory.deallocate(data_, capacity_);
        moved_ = moved_ || size_ > 0;
        data_ = bigger;
        capacity_ = n;
    }
    // Room for n more floats at the end; returns their offset.
    size_t grow(size_t n) {
        if (size_ + n > capacity_) reserve(std::max(2 * capacity_, size_ + n));
        const size_t at = size_;
        size_ += n;
        return at;
    }
    float* data() const { return data_; }
    size_t size() const { return size_; }
    // Whether floats added since clear() were moved to a bigger buffer.
    bool moved() const { return moved_; }

private:
    float* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    bool moved_ = false;
};

// The triangles one worker set up from a run of primitives, binned by tile. They come from one draw,
// so they share its pixel state, and each triangle's planes follow the one before's in `planes`.
struct SetupOutput {
    const PixelState* state = nullptr;
    size_t planeFloats = 0;  // floats of planes per triangle: triangle i's start at i * planeFloats
    std::vector<Tri, LargePageAllocator<Tri>> tris;
    FloatPool planes;
    std::vector<std::vector<uint32_t>> tileLists;  // per tile: indices into tris, in order
    std::vector<int> touched;                      // tiles with a non-empty list
    std::vector<uint32_t> touchedCounts;           // the length of each of those lists
    // Made empty by the worker that fills it (the lists lie all over memory).
    void clear(size_t tiles) {
        tris.clear();
        planes.clear();
        for (int t : touched) tileLists[static_cast<size_t>(t)].clear();
        touched.clear();
        touchedCounts.clear();
        if (tileLists.size() != tiles) tileLists.assign(tiles, {});
    }
    // Points every triangle at its planes again after the pool moved (once the last triangle was added).
    void link() {
        for (size_t i = 0; i < tris.size(); ++i) tris[i].planes = planes.data() + i * planeFloats;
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

// The screen position of a processed vertex; false when it cannot be projected or lies outside the
// guard band.
bool projectVertex(const ScreenMap& map, const ClipVertex& v, ScreenVertex* s);
// The outcodes (outcode) of v[0..3] and their projections into s[0..3], with usable[0..3] what
// projectVertex returns (a projection that fails early is zeros).
void projectFour(const ScreenMap& map, ClipVertex* v, ScreenVertex* s, uint8_t* usable);

// Sets up a triangle (clipping it when it crosses the clip volume) or a one-pixel-wide line into out.
void setupTriangle(const SetupContext& c, const ClipVertex& a, const ClipVertex& b, const ClipVertex& d,
                   SetupOutput& out);
void setupLine(const SetupContext& c, const ClipVertex& a0, const ClipVertex& b0, SetupOutput& out);

}  // namespace plat::d3d9
