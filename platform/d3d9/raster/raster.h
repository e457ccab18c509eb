// The software rasterizer behind the device's draws: vertex processing, clipping, triangle set-up,
// binning into screen tiles and tile shading on the worker threads. Work is queued per render target
// and carried out at flush(), which the device calls before anything reads or changes what the
// queued work uses (Present, locks, target switches, resource destruction).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d9/device_state.h"

namespace plat::d3d9 {

class SurfaceImpl;
struct RasterQueue;

struct DrawInput {
    uint32_t primitiveType = 0;
    uint32_t primitiveCount = 0;
    const uint8_t* vertexData = nullptr;  // first vertex of the range that may be referenced
    uint32_t vertexCount = 0;             // vertices in that range
    uint32_t stride = 0;
    uint32_t fvf = 0;
    const uint16_t* indices16 = nullptr;  // null: sequential vertices
    const uint32_t* indices32 = nullptr;
    int64_t indexBias = 0;  // subtracted from each index to address the range
};

// A copy of a target's pixels as 0x00RRGGBB (width x height of the target), made by a flush.
struct FrameCopy {
    SurfaceImpl* source;
    uint32_t* pixels;
};

class Rasterizer {
public:
    Rasterizer();
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Draws with the state; the targets are those the state's queue was opened for.
    void draw(const DeviceState& state, SurfaceImpl* color, SurfaceImpl* depth, const DrawInput& input);
    void clear(SurfaceImpl* color, SurfaceImpl* depth, const Rect& rect, uint32_t flags, uint32_t argb,
               float z, uint32_t stencil);
    // Carries out all queued work; with a copy, then copies the frame (tile by tile as they are drawn
    // when the queue's target is its source, else in bands afterwards).
    void flush(const FrameCopy* copy = nullptr);
    bool pending() const;

private:
    void openQueue(SurfaceImpl* color, SurfaceImpl* depth);
    std::unique_ptr<RasterQueue> queue_;
};

}  // namespace plat::d3d9
