/*
 * Owns the pixel and buffer memory that draws read and write, and ties its lifetime to reference
 * counts and to the device's bookkeeping. A texture holds its mip levels as surfaces that share
 * the texture's count, while standalone surfaces and buffers count for themselves. Constructors
 * register the object with the device, and destructors and Release undo exactly that. Callers
 * reach the memory through a lock and unlock pair. For surfaces the lock flushes the device first,
 * and the unlock marks the decoded sampling copy stale.
 */
#include "platform/d3d9/resources.h"

#include <algorithm>

#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/pixel_format.h"

namespace plat::d3d9 {

namespace {
// Depth, stencil and colour rows get this many spare elements at the end, so that the 8-wide pixel
// loops may read (never write) past the last pixel of the last row.
constexpr size_t kSpare = 8;

// Size given back to the default pool's budget on destruction. Depth formats count five bytes a
// pixel whatever their real depth, enough for a 32-bit depth value and a stencil byte: 256x256
// gives 327680. The product is taken in 64 bits so that large sizes do not wrap.
uint64_t surfaceBytes(uint32_t format, uint32_t width, uint32_t height) {
    uint32_t pitch, rows;
    formatLayout(format, width, height, &pitch, &rows);
    if (isDepthFormat(format)) return uint64_t(width) * height * 5;
    return uint64_t(pitch) * rows;
}
}  // namespace

// Returns width * height packed pixels with no row padding. Decoding happens only on the first
// call after the pixels changed, so whatever writes to bytes must set argbDirty or sampling keeps
// showing the old picture.
const uint32_t* LevelData::samplePixels() {
    if (format == kFmtA8R8G8B8) return reinterpret_cast<const uint32_t*>(bytes.data());
    if (argbDirty) {
        argb.resize(static_cast<size_t>(width) * height + kSpare);
        if (format == kFmtDxt1) {
            uint32_t block[16];
            for (uint32_t by = 0; by < rows; ++by)
                for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
                    dxt1DecodeBlock(bytes.data() + by * pitch + bx * 8, block);
                    for (uint32_t j = 0; j < 4; ++j)
                        for (uint32_t i = 0; i < 4; ++i) {
                            const uint32_t x = bx * 4 + i, y = by * 4 + j;
                            // A DXT1 block decodes to 4x4 texels even where the level ends inside
                            // it, so the surplus is dropped: a width of 6 takes two blocks, and
                            // columns 6 and 7 of the second are skipped.
                            if (x < width && y < height)
                                argb[static_cast<size_t>(y) * width + x] = block[j * 4 + i];
                        }
                }
        } else {
            for (uint32_t y = 0; y < height; ++y)
                decodeRow(format, bytes.data() + static_cast<size_t>(y) * pitch, static_cast<int>(width),
                          nullptr, argb.data() + static_cast<size_t>(y) * width);
        }
        argbDirty = false;
    }
    return argb.data();
}

// ---- Surface ----

SurfaceImpl::SurfaceImpl(DeviceImpl* device, TextureImpl* container, uint32_t width, uint32_t height,
                         uint32_t format, uint32_t usage, uint32_t pool, bool implicit)
    : device_(device), container_(container), implicit_(implicit) {
    desc_.format = format;
    desc_.type = kRTypeSurface;
    desc_.usage = usage;
    desc_.pool = pool;
    desc_.width = width;
    desc_.height = height;
    const size_t pixels = static_cast<size_t>(width) * height;
    if (isDepthFormat(format)) {
        depthBits_ = formatDepthBits(format);
        // Depth starts at the largest value, which is the far plane, and exactly one of the two
        // depth arrays is filled. The stencil array stays empty for formats without stencil, which
        // is what hasStencil tests.
        if (depthBits_ == 16)
            depth16_.assign(pixels + kSpare, 0xFFFF);
        else
            depth24_.assign(pixels + kSpare, 0xFFFFFF);
        if (formatHasStencil(format)) stencil_.assign(pixels + kSpare, 0);
    } else {
        level_.format = format;
        level_.width = width;
        level_.height = height;
        formatLayout(format, width, height, &level_.pitch, &level_.rows);
        // The spare is counted in bytes here: eight pixels of up to four bytes each.
        level_.bytes.assign(static_cast<size_t>(level_.pitch) * level_.rows + 4 * kSpare, 0);
        if (format == kFmtX8R8G8B8 && (usage & kUsageRenderTarget)) {
            // Render targets hold opaque black, so that they can be sampled in place.
            uint32_t* p = reinterpret_cast<uint32_t*>(level_.bytes.data());
            std::fill(p, p + pixels, 0xFF000000u);
        }
    }
    // Texture levels are accounted for by their texture, and implicit surfaces belong to the
    // device, so neither is registered. The destructor must test the same condition or the
    // device's counts drift.
    if (!container_ && !implicit_) {
        device_->childCreated();
        if (pool == kPoolDefault) device_->countDefaultPoolObject(1);
    }
}

SurfaceImpl::~SurfaceImpl() {
    if (!container_ && !implicit_) {
        if (desc_.pool == kPoolDefault) {
            device_->countDefaultPoolObject(-1);
            device_->releaseDefaultPool(surfaceBytes(desc_.format, desc_.width, desc_.height));
        }
    }
}

bool SurfaceImpl::isDepth() const { return depthBits_ != 0; }

// A level has no lifetime of its own: references to it are references to its texture, so holding
// one level keeps all of them alive.
uint32_t SurfaceImpl::AddRef() {
    if (container_) return container_->AddRef();
    return ++refs_;
}

uint32_t SurfaceImpl::Release() {
    if (container_) return container_->Release();
    const uint32_t n = --refs_;
    if (n == 0) {
        // Copied to locals because the members are gone after delete this. The device is told
        // last, once the destructor has finished using it.
        DeviceImpl* device = device_;
        const bool child = !implicit_;
        delete this;
        if (child) device->childDestroyed();
    }
    return n;
}

// The caller receives a counted reference and must release it.
Result SurfaceImpl::GetDevice(Device** device) {
    if (!device) return kErrInvalidCall;
    device_->AddRef();
    *device = device_;
    return kOk;
}

uint32_t SurfaceImpl::SetPriority(uint32_t priority) {
    const uint32_t old = priority_;
    priority_ = priority;
    return old;
}

Result SurfaceImpl::GetDesc(SurfaceDesc* desc) {
    if (!desc) return kErrInvalidCall;
    *desc = desc_;
    return kOk;
}

// One lock at a time, and none on depth surfaces. A rectangle must be non-empty and lie wholly
// inside the surface; null means all of it.
Result SurfaceImpl::LockRect(LockedRect* locked, const Rect* rect, uint32_t) {
    if (!locked || locked_ || isDepth()) return kErrInvalidCall;
    Rect r{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return kErrInvalidCall;
        r = *rect;
    }
    // Queued draws hold raw pointers into pixel storage, so they must finish before the caller
    // reads or overwrites it.
    device_->flush();
    const int bpp = formatBytesPerPixel(desc_.format);
    size_t offset;
    if (desc_.format == kFmtDxt1) {
        if ((r.left & 3) || (r.top & 3)) return kErrInvalidCall;
        // Rows here are rows of blocks, eight bytes for each 4x4 block: left 8, top 4 gives one
        // pitch plus 16 bytes. A corner inside a block has no address of its own, hence the check
        // above.
        offset = static_cast<size_t>(r.top / 4) * level_.pitch + static_cast<size_t>(r.left / 4) * 8;
    } else {
        offset = static_cast<size_t>(r.top) * level_.pitch + static_cast<size_t>(r.left) * bpp;
    }
    locked->pitch = static_cast<int32_t>(level_.pitch);
    locked->bits = level_.bytes.data() + offset;
    locked_ = true;
    return kOk;
}

Result SurfaceImpl::UnlockRect() {
    if (!locked_) return kErrInvalidCall;
    locked_ = false;
    // Set even if the caller only read, since nothing records whether pixels were written.
    level_.argbDirty = true;
    return kOk;
}

// ---- Texture ----

TextureImpl::TextureImpl(DeviceImpl* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         uint32_t format, uint32_t pool)
    : device_(device), pool_(pool) {
    device_->childCreated();
    if (pool == kPoolDefault) device_->countDefaultPoolObject(1);
    for (uint32_t i = 0; i < levels; ++i) {
        levels_.push_back(std::make_unique<SurfaceImpl>(device, this, width, height, format, usage, pool));
        // Each side halves and stops at 1, so 8x2 is followed by 4x1, 2x1 and 1x1.
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
}

TextureImpl::~TextureImpl() {
    if (pool_ == kPoolDefault) {
        device_->countDefaultPoolObject(-1);
        uint64_t bytes = 0;
        // The levels still exist here, as members are destroyed after the destructor's body. Their
        // own destructors return nothing because they have a container.
        for (auto& l : levels_) bytes += surfaceBytes(l->desc().format, l->desc().width, l->desc().height);
        device_->releaseDefaultPool(bytes);
    }
}

uint32_t TextureImpl::AddRef() { return ++refs_; }

uint32_t TextureImpl::Release() {
    const uint32_t n = --refs_;
    if (n == 0) {
        DeviceImpl* device = device_;
        // Waiting draws may still sample these levels through raw pointers, so they are carried
        // out before the memory goes.
        device->flush();
        delete this;
        device->childDestroyed();
    }
    return n;
}

Result TextureImpl::GetDevice(Device** device) {
    if (!device) return kErrInvalidCall;
    device_->AddRef();
    *device = device_;
    return kOk;
}

uint32_t TextureImpl::SetPriority(uint32_t priority) {
    const uint32_t old = priority_;
    priority_ = priority;
    return old;
}

Result TextureImpl::GetLevelDesc(uint32_t level, SurfaceDesc* desc) {
    if (level >= levels_.size() || !desc) return kErrInvalidCall;
    *desc = levels_[level]->desc();
    return kOk;
}

Result TextureImpl::GetSurfaceLevel(uint32_t level, Surface** surface) {
    if (level >= levels_.size() || !surface) return kErrInvalidCall;
    // The reference goes to the texture, and the caller's Release on the surface is forwarded back
    // to it.
    AddRef();
    *surface = levels_[level].get();
    return kOk;
}

Result TextureImpl::LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) {
    if (level >= levels_.size()) return kErrInvalidCall;
    return levels_[level]->LockRect(locked, rect, flags);
}

Result TextureImpl::UnlockRect(uint32_t level) {
    if (level >= levels_.size()) return kErrInvalidCall;
    return levels_[level]->UnlockRect();
}

// ---- Buffers ----

template <class I>
BufferImpl<I>::BufferImpl(DeviceImpl* device, uint32_t length, uint32_t usage, uint32_t format, uint32_t pool)
    : device_(device), usage_(usage), format_(format), pool_(pool), data_(length, 0) {
    device_->childCreated();
    if (pool == kPoolDefault) device_->countDefaultPoolObject(1);
}

template <class I>
BufferImpl<I>::~BufferImpl() {
    if (pool_ == kPoolDefault) {
        device_->countDefaultPoolObject(-1);
        device_->releaseDefaultPool(data_.size());
    }
}

// Needs no flush, unlike a texture: draws keep their own copies of vertices and indices.
template <class I>
uint32_t BufferImpl<I>::Release() {
    const uint32_t n = --refs_;
    if (n == 0) {
        DeviceImpl* device = device_;
        delete this;
        device->childDestroyed();
    }
    return n;
}

template <class I>
Result BufferImpl<I>::GetDevice(Device** device) {
    if (!device) return kErrInvalidCall;
    device_->AddRef();
    *device = device_;
    return kOk;
}

template <class I>
uint32_t BufferImpl<I>::SetPriority(uint32_t priority) {
    const uint32_t old = priority_;
    priority_ = priority;
    return old;
}

template <class I>
uint32_t BufferImpl<I>::GetType() {
    return std::is_same_v<I, VertexBuffer> ? kRTypeVertexBuffer : kRTypeIndexBuffer;
}

// The end is computed in 64 bits: offset 16 with size 0xFFFFFFF8 would wrap to 8 in 32 bits and
// pass the check. A second lock before Unlock fails.
template <class I>
Result BufferImpl<I>::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
    if (!data || locked_) return kErrInvalidCall;
    // Size 0 locks the whole buffer from offset.
    if (offset > data_.size() || (size != 0 && uint64_t(offset) + size > data_.size()))
        return kErrInvalidCall;
    // Draws copy what they use when they are issued, so a lock never has to wait for the rasterizer.
    *data = data_.data() + offset;
    locked_ = true;
    return kOk;
}

template <class I>
Result BufferImpl<I>::Unlock() {
    if (!locked_) return kErrInvalidCall;
    locked_ = false;
    return kOk;
}

// The member definitions are visible only in this source file, so both buffer kinds must be
// instantiated here for other files to link against them.
template class BufferImpl<VertexBuffer>;
template class BufferImpl<IndexBuffer>;

}  // namespace plat::d3d9
