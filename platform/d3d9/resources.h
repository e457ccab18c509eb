// Internal classes behind the resource interfaces: surfaces (colour, depth-stencil), textures,
// vertex and index buffers and state blocks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/raster/large_pages.h"

namespace plat::d3d9 {

class DeviceImpl;
class TextureImpl;

// Pixel storage starts on a cache line: the rasterizer's tiles are 64 pixels wide, so with an
// aligned start two tiles drawn at once on different threads never write to the same line.
template <class T>
using CacheLineAllocator = LargePageAllocator<T, ~size_t(0)>;
template <class T>
using PixelVector = std::vector<T, CacheLineAllocator<T>>;

// Pixels of one colour level, in its own format, plus a 0xAARRGGBB copy for sampling.
struct LevelData {
    uint32_t format = kFmtUnknown;
    uint32_t width = 0, height = 0;
    uint32_t pitch = 0, rows = 0;
    PixelVector<uint8_t> bytes;
    PixelVector<uint32_t> argb;  // decoded copy (unused for A8R8G8B8, which is sampled in place)
    bool argbDirty = true;
    // Pixels for sampling, decoding first when needed.
    const uint32_t* samplePixels();
};

class SurfaceImpl final : public Surface {
public:
    // A standalone surface (refcount of its own) or a level of a texture (refcount of the texture).
    // Implicit surfaces (the back buffer and the automatic depth buffer) belong to the device and do not
    // keep it alive.
    SurfaceImpl(DeviceImpl* device, TextureImpl* container, uint32_t width, uint32_t height, uint32_t format,
                uint32_t usage, uint32_t pool, bool implicit = false);
    ~SurfaceImpl() override;

    uint32_t AddRef() override;
    uint32_t Release() override;
    Result GetDevice(Device** device) override;
    uint32_t SetPriority(uint32_t priority) override;
    uint32_t GetPriority() override { return priority_; }
    void PreLoad() override { ++preloads_; }
    uint32_t GetType() override { return kRTypeSurface; }
    uint32_t preloadCount() const override { return preloads_; }
    Result GetDesc(SurfaceDesc* desc) override;
    Result LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) override;
    Result UnlockRect() override;

    DeviceImpl* device() const { return device_; }
    TextureImpl* container() const { return container_; }
    const SurfaceDesc& desc() const { return desc_; }
    bool isDepth() const;
    LevelData& level() { return level_; }
    // Depth-stencil storage (depth 16 or 24 bits in uint16/uint32, stencil bytes).
    int depthBits() const { return depthBits_; }
    PixelVector<uint16_t>& depth16() { return depth16_; }
    PixelVector<uint32_t>& depth24() { return depth24_; }
    PixelVector<uint8_t>& stencil() { return stencil_; }
    bool hasStencil() const { return !stencil_.empty(); }
    // The rasterizer wrote into this colour surface: the sampling copy is stale.
    void markRendered() { level_.argbDirty = true; }
    uint32_t externalRefs() const { return refs_.load(); }

private:
    DeviceImpl* device_;
    TextureImpl* container_;
    std::atomic<uint32_t> refs_{1};
    SurfaceDesc desc_;
    LevelData level_;
    int depthBits_ = 0;
    PixelVector<uint16_t> depth16_;
    PixelVector<uint32_t> depth24_;
    PixelVector<uint8_t> stencil_;
    bool locked_ = false;
    bool implicit_ = false;
    uint32_t priority_ = 0;
    uint32_t preloads_ = 0;
};

class TextureImpl final : public Texture {
public:
    TextureImpl(DeviceImpl* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                uint32_t format, uint32_t pool);
    ~TextureImpl() override;

    uint32_t AddRef() override;
    uint32_t Release() override;
    Result GetDevice(Device** device) override;
    uint32_t SetPriority(uint32_t priority) override;
    uint32_t GetPriority() override { return priority_; }
    void PreLoad() override { ++preloads_; }
    uint32_t GetType() override { return kRTypeTexture; }
    uint32_t preloadCount() const override { return preloads_; }
    uint32_t GetLevelCount() override { return static_cast<uint32_t>(levels_.size()); }
    Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) override;
    Result GetSurfaceLevel(uint32_t level, Surface** surface) override;
    Result LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) override;
    Result UnlockRect(uint32_t level) override;

    SurfaceImpl* levelSurface(uint32_t level) { return levels_[level].get(); }
    uint32_t pool() const { return pool_; }

private:
    DeviceImpl* device_;
    std::atomic<uint32_t> refs_{1};
    uint32_t pool_;
    std::vector<std::unique_ptr<SurfaceImpl>> levels_;
    uint32_t priority_ = 0;
    uint32_t preloads_ = 0;
};

template <class Interface>
class BufferImpl final : public Interface {
public:
    BufferImpl(DeviceImpl* device, uint32_t length, uint32_t usage, uint32_t format, uint32_t pool);
    ~BufferImpl() override;

    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override;
    Result GetDevice(Device** device) override;
    uint32_t SetPriority(uint32_t priority) override;
    uint32_t GetPriority() override { return priority_; }
    void PreLoad() override { ++preloads_; }
    uint32_t GetType() override;
    uint32_t preloadCount() const override { return preloads_; }
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    Result Unlock() override;
    uint32_t sizeBytes() const override { return static_cast<uint32_t>(data_.size()); }

    const uint8_t* data() const { return data_.data(); }
    uint32_t format() const { return format_; }

private:
    DeviceImpl* device_;
    std::atomic<uint32_t> refs_{1};
    uint32_t usage_, format_, pool_;
    std::vector<uint8_t> data_;
    bool locked_ = false;
    uint32_t priority_ = 0;
    uint32_t preloads_ = 0;
};

using VertexBufferImpl = BufferImpl<VertexBuffer>;
using IndexBufferImpl = BufferImpl<IndexBuffer>;

}  // namespace plat::d3d9
