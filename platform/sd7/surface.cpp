/*
 * Keeps a surface's pixels in a row-padded buffer and lets callers reach them through a lock, a
 * device context or a flip. Only one lock or device context can be out at a time: lock and getDC
 * set the state that busy() reports, unlock and releaseDC clear it. Changes to the front buffer go
 * through changedFront to DisplayState::present, while flip presents directly. Surfaces of a
 * display share its DisplayState, whose recursive mutex lets these methods call one another while
 * holding it.
 */
#include "platform/sd7/surface.h"

#include <algorithm>
#include <mutex>

#include "platform/gdi/device_context.h"
#include "platform/sd7/clipper.h"
#include "platform/sd7/display_state.h"
#include "platform/sd7/gamma_control.h"

namespace plat::sd7 {
namespace {

// Rows are padded to 16 bytes: callers must step by the pitch, not by the width.
int pitchFor(int width, const PixelFormat& format) {
    // Adding 15 and clearing the low four bits rounds up: 101 pixels of 16 bits need 202 bytes and
    // get a pitch of 208.
    return (width * static_cast<int>(format.bitCount / 8) + 15) & ~15;
}

}  // namespace

size_t Surface::bytesFor(int width, int height, const PixelFormat& format) {
    return static_cast<size_t>(pitchFor(width, format)) * static_cast<size_t>(height);
}

// The pitch is a multiple of 16, so pitch_ / 4 words hold a row exactly (208 bytes are 52 words).
// The storage size reads pitch_, which must therefore stay declared before storage_. No lock is
// taken here, so the creator has to hold the display's mutex while the surface joins the list.
Surface::Surface(std::shared_ptr<DisplayState> state, uint32_t caps, int width, int height,
                 const PixelFormat& format)
    : state_(std::move(state)), caps_(caps), width_(width), height_(height), pitch_(pitchFor(width, format)),
      format_(format), storage_(static_cast<size_t>(pitch_ / 4) * height, 0) {
    state_->surfaces.push_back(this);
}

Surface::~Surface() {
    if (dc_ != nullptr) {
        // The bitmap leaves the context before either of them is deleted.
        dc_->selectObject(dcOldBitmap_);
        plat::gdi::deleteDc(dc_);
        plat::gdi::deleteObject(dcBitmap_);
    }
    if (clipper_ != nullptr) clipper_->release();
    if (backBuffer_ != nullptr) backBuffer_->release();
    auto& list = state_->surfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The view and the ramp belong to the display but last only as long as its primary, so the
    // next primary starts without them.
    if (state_->primary == this) {
        state_->primary = nullptr;
        state_->viewSet = false;
        state_->resetGamma();
    }
}

uint32_t Surface::addRef() { return ++refs_; }

uint32_t Surface::release() {
    const uint32_t left = --refs_;
    if (left == 0) {
        // Deleting the surface drops its state_, possibly the last reference to the mutex being
        // held. This copy is declared before the lock, so it is destroyed after the unlock.
        const std::shared_ptr<DisplayState> keep = state_;
        std::lock_guard<std::recursive_mutex> lock(keep->mutex);
        delete this;
    }
    return left;
}

Result Surface::lock(const Rect* rect, SurfaceDesc* desc, uint32_t flags) {
    if (desc == nullptr) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    if (lost_) return kErrSurfaceLost;
    if (busy()) return kErrSurfaceBusy;
    const Rect r = rect != nullptr ? *rect : Rect{0, 0, width_, height_};
    if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.left >= r.right ||
        r.top >= r.bottom)
        return kErrInvalidRect;
    // getSurfaceDesc overwrites the whole record, so the memory pointer and its flag have to be
    // added afterwards.
    getSurfaceDesc(desc);
    desc->flags |= kSdSurface;
    // With 16-bit pixels and a pitch of 208, a rectangle starting at (10, 5) begins 5 * 208 + 10 *
    // 2 = 1060 bytes into the storage.
    desc->surface = row(r.top) + static_cast<size_t>(r.left) * (format_.bitCount / 8);
    locked_ = true;
    lockedReadOnly_ = (flags & kLockReadOnly) != 0;
    return kOk;
}

Result Surface::unlock(const Rect* /*rect*/) {
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    if (!locked_) return kErrNotLocked;
    locked_ = false;
    // A read-only lock promised no change, so nothing is presented. Null leaves the shown area as
    // it was.
    if (!lockedReadOnly_) changedFront(nullptr);
    return kOk;
}

Result Surface::getSurfaceDesc(SurfaceDesc* out) const {
    if (out == nullptr) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    *out = SurfaceDesc{};
    out->flags = kSdCaps | kSdWidth | kSdHeight | kSdPitch | kSdPixelFormat;
    out->width = width_;
    out->height = height_;
    out->pitch = pitch_;
    out->pixelFormat = format_;
    out->caps = caps_;
    if (backBuffer_ != nullptr) {
        out->flags |= kSdBackBufferCount;
        out->backBufferCount = 1;
    }
    if (hasKey_) {
        out->flags |= kSdSrcColorKey;
        out->srcColorKey = key_;
    }
    return kOk;
}

Result Surface::getPixelFormat(PixelFormat* out) const {
    if (out == nullptr) return kErrInvalidParams;
    *out = format_;
    return kOk;
}

Result Surface::setColorKey(uint32_t flags, const ColorKey* key) {
    if ((flags & kColorKeySrcBlt) == 0) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    // A null key only clears hasKey_; the old value stays in key_ but is not used while the flag
    // is off.
    hasKey_ = key != nullptr;
    if (key != nullptr) key_ = *key;
    return kOk;
}

Result Surface::getColorKey(uint32_t flags, ColorKey* out) const {
    if ((flags & kColorKeySrcBlt) == 0 || out == nullptr) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    if (!hasKey_) return kErrNoColorKey;
    *out = key_;
    return kOk;
}

Result Surface::isLost() const {
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    return lost_ ? kErrSurfaceLost : kOk;
}

Result Surface::restore() {
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    // A surface that is not lost keeps its pixels. The back buffer is not touched here and needs
    // its own restore before flip works again.
    if (lost_) {
        lost_ = false;
        std::fill(storage_.begin(), storage_.end(), 0u);
    }
    return kOk;
}

Result Surface::flip(Surface* override, uint32_t /*flags*/) {
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    if (!isFront() || backBuffer_ == nullptr) return kErrNotFlippable;
    if (override != nullptr && override != backBuffer_) return kErrInvalidParams;
    if (lost_ || backBuffer_->lost_) return kErrSurfaceLost;
    // A lock or a 32-bit device context points into the storage, and after the swap that memory
    // would belong to the other surface.
    if (busy() || backBuffer_->busy()) return kErrSurfaceBusy;
    // Only the pixel buffers change places: the Surface objects keep their caps, keys and
    // clippers, so callers' pointers still mean front and back.
    storage_.swap(backBuffer_->storage_);
    state_->present();
    return kOk;
}

Result Surface::getAttachedSurface(uint32_t caps, Surface** out) {
    if (out == nullptr) return kErrInvalidParams;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    if ((caps & kCapsBackBuffer) == 0 || backBuffer_ == nullptr) return kErrNotFound;
    backBuffer_->addRef();
    *out = backBuffer_;
    return kOk;
}

Result Surface::getDC(plat::gdi::DeviceContext** out) {
    if (out == nullptr) return kErrInvalidParams;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    if (dc_ != nullptr) return kErrDcAlreadyCreated;
    if (lost_) return kErrSurfaceLost;
    if (locked_) return kErrSurfaceBusy;
    plat::gdi::Bitmap* bitmap = nullptr;
    if (format_.bitCount == 32) {
        // The 32-bit bitmap is laid over storage_ itself, so drawing needs no copy back, but the
        // vector must not be swapped or resized until releaseDC.
        bitmap = plat::gdi::createBitmapOnMemory(storage_.data(), width_, height_, pitch_);
    } else {
        bitmap = plat::gdi::createDibSection(width_, height_, nullptr);
        if (bitmap != nullptr)
            for (int y = 0; y < height_; ++y) {
                const auto* src = reinterpret_cast<const uint16_t*>(row(y));
                uint32_t* dst = bitmap->row(y);
                for (int x = 0; x < width_; ++x) dst[x] = colorFrom565(src[x]);
            }
    }
    if (bitmap == nullptr) return kErrOutOfMemory;
    dc_ = plat::gdi::createCompatibleDc(nullptr);
    dcOldBitmap_ = dc_->selectObject(bitmap);
    dcBitmap_ = bitmap;
    *out = dc_;
    return kOk;
}

Result Surface::releaseDC(plat::gdi::DeviceContext* dc) {
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    if (dc_ == nullptr) return kErrNoDc;
    if (dc != dc_) return kErrInvalidParams;
    if (format_.bitCount == 16)
        for (int y = 0; y < height_; ++y) {
            const uint32_t* src = dcBitmap_->row(y);
            auto* dst = reinterpret_cast<uint16_t*>(row(y));
            // Each component keeps its top bits: 0x123456 gives 2, 13 and 10, stored as 0x11AA.
            for (int x = 0; x < width_; ++x) dst[x] = static_cast<uint16_t>(colorTo565(src[x]));
        }
    dc_->selectObject(dcOldBitmap_);
    plat::gdi::deleteDc(dc_);
    plat::gdi::deleteObject(dcBitmap_);
    dc_ = nullptr;
    dcBitmap_ = nullptr;
    dcOldBitmap_ = nullptr;
    changedFront(nullptr);
    return kOk;
}

Result Surface::setClipper(Clipper* clipper) {
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    // Adding the new reference first keeps the clipper alive when the one already attached is set
    // again and this surface holds its last reference.
    if (clipper != nullptr) clipper->addRef();
    if (clipper_ != nullptr) clipper_->release();
    clipper_ = clipper;
    return kOk;
}

Result Surface::getClipper(Clipper** out) {
    if (out == nullptr) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> guard(state_->mutex);
    *out = clipper_;
    if (clipper_ == nullptr) return kErrNotFound;
    clipper_->addRef();
    return kOk;
}

Result Surface::getGammaControl(GammaControl** out) {
    if (out == nullptr) return kErrInvalidParams;
    *out = nullptr;
    // The new control starts with one reference, which the caller owns. It holds the display
    // state, not this surface.
    if (!isFront()) return kErrUnsupported;
    *out = new GammaControl(state_);
    return kOk;
}

void Surface::changedFront(const Rect* blitArea) {
    if (!isFront()) return;
    // In normal mode a blit's destination becomes the shown area. Exclusive mode ignores it, and a
    // null area keeps the previous view.
    if (blitArea != nullptr && !state_->exclusive()) {
        state_->view = *blitArea;
        state_->viewSet = true;
    }
    state_->present();
}

}  // namespace plat::sd7
