/*
 * Keeps the device's bindings and fixed-function state and turns draw, clear and present calls
 * into work for raster_. Setters check their arguments and store values, giving state_ a new
 * version when fixed-function values change; draws check that the vertices and indices they
 * describe fit the bound buffers, then pass state, targets and input on together. Since raster_
 * may hold queued work, changing a target, unbinding everything and presenting all flush it first.
 * Bound objects each carry a reference held by the device, and the device itself lives until its
 * own count is zero and its last child is gone. A lost device accepts draws and clears without
 * doing them, and a successful Reset, which needs outside default-pool objects released, restores
 * it.
 */
#include "platform/d3d9/device_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d9/pixel_format.h"
#include "platform/d3d9/raster/raster_internal.h"
#include "platform/d3d9/raster/vertex_processing.h"
#include "platform/d3d9/resources.h"
#include "platform/win/window.h"

namespace plat::d3d9 {

// Creates no surfaces: createSwapChain must succeed before calls that use the targets, as many of
// them read renderTarget_ or backBuffer_ without a null test.
DeviceImpl::DeviceImpl(const AdapterProfile& profile, uint32_t adapter, const PresentParameters& params)
    : profile_(profile), adapter_(adapter), caps_(capsForProfile(profile, adapter)), params_(params) {}

DeviceImpl::~DeviceImpl() {
    // Queued work may still use the targets and bound resources, so it must finish before their
    // references go.
    raster_.flush();
    state_.releaseRefs();
    state_ = DeviceState();
    // The back buffer can be held twice, as renderTarget_ and as backBuffer_, and each pointer
    // gives back its own reference; the same holds for the depth surface.
    if (renderTarget_) renderTarget_->Release();
    if (depthStencil_) depthStencil_->Release();
    if (backBuffer_) backBuffer_->Release();
    if (autoDepth_) autoDepth_->Release();
}

Result DeviceImpl::createSwapChain() {
    const uint32_t w = params_.backBufferWidth, h = params_.backBufferHeight;
    // Counts 4 bytes per pixel for colour and 5 for depth: 640x480 with depth comes to 1228800 +
    // 1536000 = 2764800 bytes. The products are 64-bit so large sizes do not wrap.
    uint64_t bytes = uint64_t(w) * h * 4;
    if (params_.enableAutoDepthStencil) bytes += uint64_t(w) * h * 5;
    // A videoMemoryBytes of 0 means no limit. The test comes before any surface is created, so a
    // failure leaves nothing half built.
    if (profile_.videoMemoryBytes && bytes + defaultPoolBytes_ > profile_.videoMemoryBytes)
        return kErrOutOfVideoMemory;
    swapChainBytes_ = bytes;
    backBuffer_ = new SurfaceImpl(this, nullptr, w, h, params_.backBufferFormat, kUsageRenderTarget,
                                  kPoolDefault, true);
    autoDepth_ = nullptr;
    if (params_.enableAutoDepthStencil)
        autoDepth_ = new SurfaceImpl(this, nullptr, w, h, params_.autoDepthStencilFormat, kUsageDepthStencil,
                                     kPoolDefault, true);
    renderTarget_ = backBuffer_;
    // The binding needs a reference of its own besides the one from creation, because
    // SetRenderTarget releases renderTarget_ without regard to backBuffer_.
    renderTarget_->AddRef();
    depthStencil_ = autoDepth_;
    if (depthStencil_) depthStencil_->AddRef();
    state_.setDefaults(autoDepth_ != nullptr, w, h);
    return kOk;
}

uint32_t DeviceImpl::AddRef() { return ++refs_; }

uint32_t DeviceImpl::Release() {
    // Kept in a local because destroyIfUnused may delete the device before the return.
    const uint32_t n = --refs_;
    if (n == 0) {
        // Set before unbinding, so that when the last child goes away later, childDestroyed can
        // finish the deletion.
        released_ = true;
        ++children_;  // keeps the device while unbinding releases children
        unbindAll();
        --children_;
        destroyIfUnused();
    }
    return n;
}

// Called when an object counted in children_ goes away. It may delete the device, so the caller
// must not touch the device afterwards.
void DeviceImpl::childDestroyed() {
    --children_;
    destroyIfUnused();
}

// Both conditions are needed: children still refer to the device after the application has
// released it, and a device without children may still be in use.
void DeviceImpl::destroyIfUnused() {
    if (released_ && children_ == 0) delete this;
}

// Checks and books the bytes in one step; on failure nothing is booked. Call it before creating
// the object, and give the bytes back through releaseDefaultPool.
bool DeviceImpl::reserveDefaultPool(uint64_t bytes) {
    if (profile_.videoMemoryBytes && swapChainBytes_ + defaultPoolBytes_ + bytes > profile_.videoMemoryBytes)
        return false;
    defaultPoolBytes_ += bytes;
    return true;
}

void DeviceImpl::releaseDefaultPool(uint64_t bytes) {
    // The total is unsigned, so subtracting more than is booked would wrap to a huge value; the
    // min stops it at 0.
    defaultPoolBytes_ -= std::min(bytes, defaultPoolBytes_);
}

void DeviceImpl::flush() { raster_.flush(); }

// Drops the application's bindings and returns to the implicit targets. Used by the final Release
// and by Reset, which must not count the device's own bindings as objects the caller still holds.
void DeviceImpl::unbindAll() {
    raster_.flush();
    for (TextureImpl*& t : state_.textures) {
        if (t) t->Release();
        t = nullptr;
    }
    if (state_.stream) state_.stream->Release();
    state_.stream = nullptr;
    if (state_.indices) state_.indices->Release();
    state_.indices = nullptr;
    // When another surface was bound, its reference is given back and the back buffer gets a new
    // one for the binding. If the back buffer is already bound, its count must stay as it is.
    if (renderTarget_ != backBuffer_) {
        if (renderTarget_) renderTarget_->Release();
        renderTarget_ = backBuffer_;
        if (renderTarget_) renderTarget_->AddRef();
    }
    if (depthStencil_ != autoDepth_) {
        if (depthStencil_) depthStencil_->Release();
        depthStencil_ = autoDepth_;
        if (depthStencil_) depthStencil_->AddRef();
    }
}

// ---- Life cycle ----

Result DeviceImpl::TestCooperativeLevel() { return lossState_; }

// Sets the result that TestCooperativeLevel reports. While it is kErrDeviceLost, Reset refuses to
// run, so another state must be set before the device can recover.
void DeviceImpl::injectLoss(Result state) { lossState_ = state; }

// Works in three stages: check that nothing outside holds old objects, complete and check the
// parameters in a copy, then replace the surfaces. A refusal in the first two stages leaves the
// old surfaces in place, though unbindAll has already run unless the refusal was for null
// parameters or a lost device.
Result DeviceImpl::Reset(PresentParameters* params) {
    if (!params) return kErrInvalidCall;
    if (lossState_ == kErrDeviceLost) return kErrDeviceLost;
    unbindAll();
    // Everything in the default pool (and every state block) must have been released by the caller,
    // and nobody may hold the implicit surfaces beyond the device's own bindings.
    const uint32_t ownRefs = 2;  // the device's reference and its binding
    if (defaultPoolObjects_ != 0 || (backBuffer_ && backBuffer_->externalRefs() > ownRefs) ||
        (autoDepth_ && autoDepth_->externalRefs() > ownRefs)) {
        lossState_ = kErrDeviceNotReset;
        return kErrInvalidCall;
    }
    // The caller's structure is updated only once all values have passed the checks.
    PresentParameters p = *params;
    if (p.backBufferCount == 0) p.backBufferCount = 1;
    if (p.windowed && p.backBufferFormat == kFmtUnknown) p.backBufferFormat = profile_.desktop.format;
    auto* window = static_cast<plat::win::Window*>(p.deviceWindow ? p.deviceWindow : params_.deviceWindow);
    // If either side is 0, both are replaced: 800x0 takes width and height from the window, or
    // from the desktop when there is no window.
    if (p.windowed && (p.backBufferWidth == 0 || p.backBufferHeight == 0)) {
        // A minimized window can have an empty client area, so each side is at least 1; a zero
        // would be refused below.
        p.backBufferWidth =
            window ? static_cast<uint32_t>(std::max(1, window->clientWidth())) : profile_.desktop.width;
        p.backBufferHeight =
            window ? static_cast<uint32_t>(std::max(1, window->clientHeight())) : profile_.desktop.height;
    }
    // The last check before the old surfaces are given up.
    if (!isRenderTargetFormat(p.backBufferFormat) || p.backBufferWidth == 0 || p.backBufferHeight == 0 ||
        p.backBufferWidth > kMaxTargetSize || p.backBufferHeight > kMaxTargetSize ||
        (p.enableAutoDepthStencil && !isDepthFormat(p.autoDepthStencilFormat))) {
        lossState_ = kErrDeviceNotReset;
        return kErrInvalidCall;
    }
    *params = p;
    // Both references to each implicit surface are dropped before createSwapChain, which
    // overwrites the pointers without releasing what they held.
    renderTarget_->Release();
    renderTarget_ = nullptr;
    if (depthStencil_) depthStencil_->Release();
    depthStencil_ = nullptr;
    backBuffer_->Release();
    backBuffer_ = nullptr;
    if (autoDepth_) autoDepth_->Release();
    autoDepth_ = nullptr;
    // Must come before createSwapChain, which takes size and formats from params_.
    params_ = p;
    const Result r = createSwapChain();
    if (failed(r)) {
        lossState_ = kErrDeviceNotReset;
        return r;
    }
    lossState_ = kOk;
    // A scene left open before the reset does not carry over; the caller begins a new one.
    inScene_ = false;
    return kOk;
}

Result DeviceImpl::GetDeviceCaps(Caps* caps) {
    if (!caps) return kErrInvalidCall;
    *caps = caps_;
    return kOk;
}

Result DeviceImpl::GetDisplayMode(uint32_t swapChain, DisplayMode* mode) {
    if (swapChain != 0 || !mode) return kErrInvalidCall;
    // A windowed device shares the desktop's mode; otherwise the mode follows the back buffer's
    // size and format.
    if (params_.windowed) {
        *mode = profile_.desktop;
    } else {
        *mode = {params_.backBufferWidth, params_.backBufferHeight, 60, params_.backBufferFormat};
    }
    return kOk;
}

// Only records the wish as 0 or 1 and returns the value before the call.
int DeviceImpl::ShowCursor(int show) {
    const int previous = cursorShown_;
    cursorShown_ = show ? 1 : 0;
    return previous;
}

// Scenes do not nest: a second BeginScene without EndScene fails. Draws need an open scene, and
// Present needs a closed one.
Result DeviceImpl::BeginScene() {
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    return kOk;
}

Result DeviceImpl::EndScene() {
    if (!inScene_) return kErrInvalidCall;
    inScene_ = false;
    return kOk;
}

// The source and destination rectangles and the dirty region are ignored: the whole back buffer is
// shown.
Result DeviceImpl::Present(const Rect*, const Rect*, void* destWindow, const void*) {
    if (isLost()) return kErrDeviceLost;
    if (inScene_) return kErrInvalidCall;
    LevelData& bb = backBuffer_->level();
    frontWidth_ = static_cast<int>(bb.width);
    frontHeight_ = static_cast<int>(bb.height);
    // Sized before the flush because FrameCopy carries a raw pointer into front_, and a later
    // resize could move the storage.
    front_.resize(static_cast<size_t>(frontWidth_) * frontHeight_);
    // The queued work is carried out and the back buffer copied to the front on the workers.
    const FrameCopy copy{backBuffer_, front_.data()};
    raster_.flush(&copy);
    // destWindow takes precedence over the device's window. With neither, the call still succeeds
    // and front_ holds the frame for frontBuffer and GetFrontBufferData.
    auto* window = static_cast<plat::win::Window*>(destWindow ? destWindow : params_.deviceWindow);
    if (window) {
        plat::win::Frame frame;
        frame.pixels = front_.data();
        frame.width = frontWidth_;
        frame.height = frontHeight_;
        // Rows in front_ follow each other without padding, 4 bytes per pixel.
        frame.pitchBytes = frontWidth_ * 4;
        window->presentFrame(frame);
    }
    return kOk;
}

// Returns null until a frame has been presented. The pointer refers to front_ itself, so the next
// Present overwrites the pixels and may move them.
const uint32_t* DeviceImpl::frontBuffer(int* width, int* height) const {
    if (width) *width = frontWidth_;
    if (height) *height = frontHeight_;
    return front_.empty() ? nullptr : front_.data();
}

Result DeviceImpl::GetFrontBufferData(uint32_t swapChain, Surface* dest) {
    if (swapChain != 0 || !dest) return kErrInvalidCall;
    if (isLost()) return kErrDeviceLost;
    auto* s = static_cast<SurfaceImpl*>(dest);
    const SurfaceDesc& d = s->desc();
    // The copy neither converts nor scales, so the destination must be A8R8G8B8 at exactly the
    // back buffer's size.
    if (d.format != kFmtA8R8G8B8 || d.width != params_.backBufferWidth ||
        d.height != params_.backBufferHeight)
        return kErrInvalidCall;
    LevelData& l = s->level();
    for (uint32_t y = 0; y < d.height; ++y) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(l.bytes.data() + static_cast<size_t>(y) * l.pitch);
        for (uint32_t x = 0; x < d.width; ++x) {
            // front_ keeps the size of the last presented frame, which a Reset may have left
            // behind: after going from 640x480 to 800x600, column 700 has no pixel and becomes
            // opaque black.
            const bool have = static_cast<int>(x) < frontWidth_ && static_cast<int>(y) < frontHeight_;
            dst[x] = 0xFF000000u | (have ? front_[static_cast<size_t>(y) * frontWidth_ + x] : 0u);
        }
    }
    // The bytes were written directly, so the level's dirty flag is set by hand.
    l.argbDirty = true;
    return kOk;
}

Result DeviceImpl::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t, Surface** surface) {
    if (swapChain != 0 || index != 0 || !surface) return kErrInvalidCall;
    // The caller owns this reference and must release it before Reset, which refuses while it is
    // held.
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return kOk;
}

// ---- Resources ----

Result DeviceImpl::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 uint32_t format, uint32_t pool, Texture** texture, void*) {
    if (!texture) return kErrInvalidCall;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight)
        return kErrInvalidCall;
    // P8 counts as a storage format for colour but is not accepted for textures, so it needs its
    // own test.
    if (!isColorStorageFormat(format) || format == kFmtP8) return kErrInvalidCall;
    if (format == kFmtDxt1 && !profile_.supportDxt1) return kErrInvalidCall;
    // A render target texture has to live in the default pool, be in a format that can be drawn to
    // and stay within kMaxTargetSize, besides the texture limits above.
    if (usage & kUsageRenderTarget) {
        if (pool != kPoolDefault || !isRenderTargetFormat(format) || !profile_.supportRenderTargetTextures ||
            width > kMaxTargetSize || height > kMaxTargetSize)
            return kErrInvalidCall;
    }
    if (pool > kPoolScratch) return kErrInvalidCall;
    // Number of levels down to 1x1; 8x2 gives 8x2, 4x1, 2x1 and 1x1, so 4. A request for 0 takes
    // them all and a larger one fails.
    uint32_t full = 1;
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    if (levels == 0) levels = full;
    if (levels > full) return kErrInvalidCall;
    // Adds up all levels. formatLayout gives pitch and row count because block formats store fewer
    // rows than pixels; at 4 bytes per pixel without padding, a full 4x4 chain takes 64 + 16 + 4 =
    // 84 bytes.
    uint64_t bytes = 0;
    for (uint32_t i = 0, w = width, h = height; i < levels;
         ++i, w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
        uint32_t pitch, rows;
        formatLayout(format, w, h, &pitch, &rows);
        bytes += uint64_t(pitch) * rows;
    }
    // Only the default pool counts against video memory. This is the last step that can refuse, so
    // no booking is left behind by a failed check.
    if (pool == kPoolDefault && !reserveDefaultPool(bytes)) return kErrOutOfVideoMemory;
    *texture = new TextureImpl(this, width, height, levels, usage, format, pool);
    return kOk;
}

Result DeviceImpl::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t, uint32_t pool,
                                      VertexBuffer** buffer, void*) {
    if (!buffer) return kErrInvalidCall;
    *buffer = nullptr;
    // The length may be at most 2^30 bytes, and an empty buffer is refused.
    if (length == 0 || pool > kPoolScratch || length > (1u << 30)) return kErrInvalidCall;
    if (pool == kPoolDefault && !reserveDefaultPool(length)) return kErrOutOfVideoMemory;
    *buffer = new VertexBufferImpl(this, length, usage, 0, pool);
    return kOk;
}

Result DeviceImpl::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                     IndexBuffer** buffer, void*) {
    if (!buffer) return kErrInvalidCall;
    *buffer = nullptr;
    if (length == 0 || pool > kPoolScratch || length > (1u << 30)) return kErrInvalidCall;
    // The draw call derives the index size from this format, treating everything but kFmtIndex32
    // as 2 bytes, so no other format may get in.
    if (format != kFmtIndex16 && format != kFmtIndex32) return kErrInvalidCall;
    if (pool == kPoolDefault && !reserveDefaultPool(length)) return kErrOutOfVideoMemory;
    *buffer = new IndexBufferImpl(this, length, usage, format, pool);
    return kOk;
}

Result DeviceImpl::CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t,
                                             uint32_t, int, Surface** surface, void*) {
    if (!surface) return kErrInvalidCall;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > kMaxTargetSize || height > kMaxTargetSize ||
        !isDepthFormat(format))
        return kErrInvalidCall;
    // Booked at 5 bytes per pixel whatever the depth format, the same rate createSwapChain uses
    // for the automatic depth surface.
    if (!reserveDefaultPool(uint64_t(width) * height * 5)) return kErrOutOfVideoMemory;
    *surface = new SurfaceImpl(this, nullptr, width, height, format, kUsageDepthStencil, kPoolDefault);
    return kOk;
}

Result DeviceImpl::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                               uint32_t pool, Surface** surface, void*) {
    if (!surface) return kErrInvalidCall;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return kErrInvalidCall;
    // Any pool up to kPoolScratch is accepted except the managed one.
    if (!isColorStorageFormat(format) || pool == kPoolManaged || pool > kPoolScratch) return kErrInvalidCall;
    // Booked at 4 bytes per pixel whatever the format, so narrower formats count for more than
    // their pixels need.
    if (pool == kPoolDefault && !reserveDefaultPool(uint64_t(width) * height * 4))
        return kErrOutOfVideoMemory;
    *surface = new SurfaceImpl(this, nullptr, width, height, format, 0, pool);
    return kOk;
}

Result DeviceImpl::CreateStateBlock(uint32_t type, StateBlock** block) {
    if (!block) return kErrInvalidCall;
    *block = nullptr;
    // Blocks covering only part of the state are not supported.
    if (type != kSbtAll) return kErrInvalidCall;
    *block = new StateBlockImpl(this);
    return kOk;
}

// ---- Targets ----

Result DeviceImpl::SetRenderTarget(uint32_t index, Surface* surface) {
    // A null target is refused because Clear, SetViewport and GetRenderTarget use renderTarget_
    // without testing it.
    if (index != 0 || !surface) return kErrInvalidCall;
    auto* s = static_cast<SurfaceImpl*>(surface);
    if (!(s->desc().usage & kUsageRenderTarget) || !isRenderTargetFormat(s->desc().format))
        return kErrInvalidCall;
    // Queued draws still refer to the old target, which may disappear with the Release below.
    raster_.flush();
    // The new reference comes first: if the same surface is set again, releasing first could
    // destroy it.
    s->AddRef();
    renderTarget_->Release();
    renderTarget_ = s;
    // A new target resets the viewport to its full area and the depth range 0..1, so a caller
    // wanting a smaller viewport must set it after the target.
    state_.viewport = {0, 0, s->desc().width, s->desc().height, 0.0f, 1.0f};
    state_.version = newStateVersion();
    return kOk;
}

Result DeviceImpl::GetRenderTarget(uint32_t index, Surface** surface) {
    if (index != 0 || !surface) return kErrInvalidCall;
    renderTarget_->AddRef();
    *surface = renderTarget_;
    return kOk;
}

// Null is allowed and means drawing without depth; anything else must be a depth surface. The
// order of flush, AddRef and Release matters as in SetRenderTarget.
Result DeviceImpl::SetDepthStencilSurface(Surface* surface) {
    auto* s = static_cast<SurfaceImpl*>(surface);
    if (s && !s->isDepth()) return kErrInvalidCall;
    raster_.flush();
    if (s) s->AddRef();
    if (depthStencil_) depthStencil_->Release();
    depthStencil_ = s;
    return kOk;
}

Result DeviceImpl::GetDepthStencilSurface(Surface** surface) {
    if (!surface) return kErrInvalidCall;
    *surface = nullptr;
    // Having no depth surface is reported as an error, with the output already set to null.
    if (!depthStencil_) return kErrNotFound;
    depthStencil_->AddRef();
    *surface = depthStencil_;
    return kOk;
}

Result DeviceImpl::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                         uint32_t stencil) {
    // This test must come first: the stencil test below uses depthStencil_ without checking it for
    // null.
    if ((flags & (kClearZBuffer | kClearStencil)) && !depthStencil_) return kErrInvalidCall;
    if ((flags & kClearStencil) && !depthStencil_->hasStencil()) return kErrInvalidCall;
    // Written as a negated range so that a NaN, for which every comparison is false, is refused
    // too.
    if ((flags & kClearZBuffer) && !(z >= 0.0f && z <= 1.0f)) return kErrInvalidCall;
    if (count > 0 && !rects) return kErrInvalidCall;
    // A lost device reports success without clearing, but only after the arguments have been
    // checked.
    if (isLost() || !(flags & (kClearTarget | kClearZBuffer | kClearStencil))) return kOk;
    const Viewport& vp = state_.viewport;
    const Rect view{static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y),
                    static_cast<int32_t>(vp.x + vp.width), static_cast<int32_t>(vp.y + vp.height)};
    // Left null for a colour-only clear, so raster_ gets a depth surface only when depth or
    // stencil is to be cleared.
    SurfaceImpl* depth = (flags & (kClearZBuffer | kClearStencil)) ? depthStencil_ : nullptr;
    // Clips to the viewport and skips what becomes empty: with a viewport from 100 to 300, a
    // rectangle from 0 to 150 clears 100 to 150, and one from 0 to 50 clears nothing.
    auto one = [&](Rect r) {
        r.left = std::max(r.left, view.left), r.top = std::max(r.top, view.top);
        r.right = std::min(r.right, view.right), r.bottom = std::min(r.bottom, view.bottom);
        if (r.left < r.right && r.top < r.bottom)
            raster_.clear(renderTarget_, depth, r, flags, color, z, stencil);
    };
    // Without rectangles the viewport is cleared, which may be smaller than the target.
    if (count == 0) {
        one(view);
    } else {
        for (uint32_t i = 0; i < count; ++i) one(rects[i]);
    }
    return kOk;
}

Result DeviceImpl::SetViewport(const Viewport* viewport) {
    if (!viewport) return kErrInvalidCall;
    const SurfaceDesc& d = renderTarget_->desc();
    // Added in 64 bits: x = 0xFFFFFFFF with width 2 would wrap to 1 in 32 bits and pass.
    if (uint64_t(viewport->x) + viewport->width > d.width ||
        uint64_t(viewport->y) + viewport->height > d.height)
        return kErrInvalidCall;
    // The negated form also refuses NaN depths. Equal minZ and maxZ are allowed.
    if (!(viewport->minZ >= 0.0f && viewport->maxZ <= 1.0f && viewport->minZ <= viewport->maxZ))
        return kErrInvalidCall;
    state_.viewport = *viewport;
    state_.version = newStateVersion();
    return kOk;
}

Result DeviceImpl::GetViewport(Viewport* viewport) {
    if (!viewport) return kErrInvalidCall;
    *viewport = state_.viewport;
    return kOk;
}

// ---- Fixed-function state ----

namespace {
// Maps a transform type to its matrix inside the state, or null for types not kept here.
// SetTransform writes through the pointer and GetTransform reads through it, so both support the
// same types.
Matrix* transformSlot(DeviceState& s, uint32_t type) {
    if (type == kTsWorld) return &s.world;
    if (type == kTsView) return &s.view;
    if (type == kTsProjection) return &s.projection;
    if (type >= kTsTexture0 && type < kTsTexture0 + kMaxTextureStages)
        return &s.textureMatrices[type - kTsTexture0];
    return nullptr;
}
}  // namespace

Result DeviceImpl::SetTransform(uint32_t type, const Matrix* matrix) {
    Matrix* slot = transformSlot(state_, type);
    if (!slot || !matrix) return kErrInvalidCall;
    // Setting the same bytes again keeps the version, so repeated calls do not make the state look
    // new. A matrix that differs only in the sign of a zero counts as changed.
    if (std::memcmp(slot, matrix, sizeof(Matrix)) != 0) {
        *slot = *matrix;
        state_.version = newStateVersion();
    }
    return kOk;
}

Result DeviceImpl::GetTransform(uint32_t type, Matrix* matrix) {
    Matrix* slot = transformSlot(state_, type);
    if (!slot || !matrix) return kErrInvalidCall;
    *matrix = *slot;
    return kOk;
}

// Only the index is checked; the value is stored as given. As with the stage and sampler setters,
// the version changes only when the value does.
Result DeviceImpl::SetRenderState(uint32_t state, uint32_t value) {
    if (state >= kRenderStateCount) return kErrInvalidCall;
    if (state_.renderStates[state] != value) {
        state_.renderStates[state] = value;
        state_.version = newStateVersion();
    }
    return kOk;
}

Result DeviceImpl::GetRenderState(uint32_t state, uint32_t* value) {
    if (state >= kRenderStateCount || !value) return kErrInvalidCall;
    *value = state_.renderStates[state];
    return kOk;
}

// States are stored per stage, so both indices must be in range before the table is touched.
Result DeviceImpl::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) return kErrInvalidCall;
    if (state_.stageStates[stage][type] != value) {
        state_.stageStates[stage][type] = value;
        state_.version = newStateVersion();
    }
    return kOk;
}

Result DeviceImpl::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) {
    if (stage >= kMaxTextureStages || type >= kTextureStageStateCount || !value) return kErrInvalidCall;
    *value = state_.stageStates[stage][type];
    return kOk;
}

// Samplers are numbered like texture stages and share the limit kMaxTextureStages.
Result DeviceImpl::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    if (sampler >= kMaxTextureStages || type >= kSamplerStateCount) return kErrInvalidCall;
    if (state_.samplerStates[sampler][type] != value) {
        state_.samplerStates[sampler][type] = value;
        state_.version = newStateVersion();
    }
    return kOk;
}

Result DeviceImpl::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) {
    if (sampler >= kMaxTextureStages || type >= kSamplerStateCount || !value) return kErrInvalidCall;
    *value = state_.samplerStates[sampler][type];
    return kOk;
}

Result DeviceImpl::SetTexture(uint32_t stage, Texture* texture) {
    if (stage >= kMaxTextureStages) return kErrInvalidCall;
    auto* t = static_cast<TextureImpl*>(texture);
    // Taken before the old reference is dropped, so setting the bound texture again cannot destroy
    // it.
    if (t) t->AddRef();
    if (state_.textures[stage]) state_.textures[stage]->Release();
    // Only the addresses are compared, which does not touch the old texture even if the Release
    // above destroyed it.
    if (state_.textures[stage] != t) state_.version = newStateVersion();
    state_.textures[stage] = t;
    return kOk;
}

// An empty stage gives null and still succeeds. A texture is returned with a reference that the
// caller must release.
Result DeviceImpl::GetTexture(uint32_t stage, Texture** texture) {
    if (stage >= kMaxTextureStages || !texture) return kErrInvalidCall;
    *texture = state_.textures[stage];
    if (*texture) (*texture)->AddRef();
    return kOk;
}

Result DeviceImpl::SetMaterial(const Material* material) {
    if (!material) return kErrInvalidCall;
    // Compared before the copy below, after which the two would always be equal.
    if (std::memcmp(&state_.material, material, sizeof(Material)) != 0) state_.version = newStateVersion();
    state_.material = *material;
    return kOk;
}

Result DeviceImpl::GetMaterial(Material* material) {
    if (!material) return kErrInvalidCall;
    *material = state_.material;
    return kOk;
}

Result DeviceImpl::SetLight(uint32_t index, const Light* light) {
    if (index >= kMaxLights || !light) return kErrInvalidCall;
    // Accepts the range from kLightPoint to kLightDirectional. Storing a light does not switch it
    // on; LightEnable does that.
    if (light->type < kLightPoint || light->type > kLightDirectional) return kErrInvalidCall;
    if (std::memcmp(&state_.lights[index], light, sizeof(Light)) != 0) state_.version = newStateVersion();
    state_.lights[index] = *light;
    return kOk;
}

Result DeviceImpl::GetLight(uint32_t index, Light* light) {
    if (index >= kMaxLights || !light) return kErrInvalidCall;
    *light = state_.lights[index];
    return kOk;
}

Result DeviceImpl::LightEnable(uint32_t index, int enable) {
    if (index >= kMaxLights) return kErrInvalidCall;
    // Only a light going from off to on needs a free place, so enabling a lit one again succeeds
    // even at the limit.
    if (enable && !state_.lightEnabled[index]) {
        uint32_t active = 0;
        for (bool on : state_.lightEnabled) active += on ? 1 : 0;
        // The light being enabled is not in the count yet, so the limit is already reached when
        // active equals kMaxActiveLights.
        if (active >= kMaxActiveLights) return kErrInvalidCall;
    }
    if (state_.lightEnabled[index] != (enable != 0)) state_.version = newStateVersion();
    state_.lightEnabled[index] = enable != 0;
    return kOk;
}

Result DeviceImpl::GetLightEnable(uint32_t index, int* enable) {
    if (index >= kMaxLights || !enable) return kErrInvalidCall;
    *enable = state_.lightEnabled[index] ? 1 : 0;
    return kOk;
}

// ---- Geometry ----

Result DeviceImpl::SetVertexShader(void* shader) { return shader ? kErrInvalidCall : kOk; }

// Any value is stored; the draw calls refuse it if vertexLayoutOf finds the layout invalid.
Result DeviceImpl::SetFVF(uint32_t fvf) {
    if (state_.fvf != fvf) state_.version = newStateVersion();
    state_.fvf = fvf;
    return kOk;
}

Result DeviceImpl::GetFVF(uint32_t* fvf) {
    if (!fvf) return kErrInvalidCall;
    *fvf = state_.fvf;
    return kOk;
}

Result DeviceImpl::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offsetBytes,
                                   uint32_t stride) {
    // Only stream 0 exists. Offset and stride are stored unchecked, since whether they fit depends
    // on the vertex layout and count known at the draw.
    if (stream != 0) return kErrInvalidCall;
    auto* b = static_cast<VertexBufferImpl*>(buffer);
    if (b) b->AddRef();
    if (state_.stream) state_.stream->Release();
    state_.stream = b;
    // The version stays the same here: draws hand over the vertex address and stride in DrawInput.
    state_.streamOffset = offsetBytes;
    state_.streamStride = stride;
    return kOk;
}

// Null unbinds, after which indexed draws fail. The new buffer is referenced before the old one is
// released, in case they are the same.
Result DeviceImpl::SetIndices(IndexBuffer* buffer) {
    auto* b = static_cast<IndexBufferImpl*>(buffer);
    if (b) b->AddRef();
    if (state_.indices) state_.indices->Release();
    state_.indices = b;
    return kOk;
}

namespace {
// Vertices (or indices) a primitive run uses; 0 for unsupported types.
uint64_t elementsFor(uint32_t type, uint32_t count) {
    // Strips and fans share two vertices between neighbouring triangles, so 4 triangles need 6
    // vertices where a list needs 12. Counting in 64 bits keeps large lists from wrapping.
    switch (type) {
    case kPtTriangleList: return uint64_t(count) * 3;
    case kPtTriangleStrip:
    case kPtTriangleFan: return uint64_t(count) + 2;
    case kPtLineList: return uint64_t(count) * 2;
    case kPtLineStrip: return uint64_t(count) + 1;
    default: return 0;
    }
}
}  // namespace

Result DeviceImpl::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!inScene_) return kErrInvalidCall;
    const VertexLayout layout = vertexLayoutOf(state_.fvf);
    const uint64_t needed = elementsFor(type, primitiveCount);
    // Refusing needed == 0 also keeps needed - 1 below from wrapping. A stride smaller than the
    // vertex would make vertices overlap.
    if (!state_.stream || !layout.valid || needed == 0 || state_.streamStride < layout.size)
        return kErrInvalidCall;
    // End of the last vertex, which needs only its own size and not a full stride: start 10, 6
    // vertices, stride 32, size 24 and offset 0 give 15 * 32 + 24 = 504.
    const uint64_t end = uint64_t(state_.streamOffset) +
                         (uint64_t(startVertex) + needed - 1) * state_.streamStride + layout.size;
    if (end > state_.stream->sizeBytes()) return kErrInvalidCall;
    // Tested after the checks, so a bad call fails on a lost device as well, while a good one
    // succeeds without drawing.
    if (isLost()) return kOk;
    DrawInput in;
    in.primitiveType = type;
    in.primitiveCount = primitiveCount;
    // The start vertex is already part of the address, so the rasterizer counts vertices from 0.
    in.vertexData = state_.stream->data() + state_.streamOffset + uint64_t(startVertex) * state_.streamStride;
    in.vertexCount = static_cast<uint32_t>(needed);
    in.stride = state_.streamStride;
    in.fvf = state_.fvf;
    raster_.draw(state_, renderTarget_, depthStencil_, in);
    return kOk;
}

Result DeviceImpl::DrawIndexedPrimitive(uint32_t type, int32_t baseVertexIndex, uint32_t minIndex,
                                        uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) {
    if (!inScene_) return kErrInvalidCall;
    const VertexLayout layout = vertexLayoutOf(state_.fvf);
    const uint64_t needed = elementsFor(type, primitiveCount);
    if (!state_.stream || !state_.indices || !layout.valid || needed == 0 || numVertices == 0 ||
        state_.streamStride < layout.size)
        return kErrInvalidCall;
    const uint32_t indexSize = state_.indices->format() == kFmtIndex32 ? 4 : 2;
    // Counts in bytes from the start of the index buffer: start 6 with 12 indices of 2 bytes needs
    // 36 bytes.
    if ((uint64_t(startIndex) + needed) * indexSize > state_.indices->sizeBytes()) return kErrInvalidCall;
    // Signed and 64-bit because the base may be negative as long as the sum is not: base -10 with
    // minIndex 12 starts at vertex 2.
    const int64_t first = int64_t(baseVertexIndex) + minIndex;
    if (first < 0) return kErrInvalidCall;
    // Covers the numVertices vertices from first on, the range the caller says the indices stay
    // in.
    const uint64_t end = uint64_t(state_.streamOffset) +
                         (uint64_t(first) + numVertices - 1) * state_.streamStride + layout.size;
    if (end > state_.stream->sizeBytes()) return kErrInvalidCall;
    if (isLost()) return kOk;
    DrawInput in;
    in.primitiveType = type;
    in.primitiveCount = primitiveCount;
    in.vertexData = state_.stream->data() + state_.streamOffset + uint64_t(first) * state_.streamStride;
    in.vertexCount = numVertices;
    in.stride = state_.streamStride;
    in.fvf = state_.fvf;
    const uint8_t* indexData = state_.indices->data() + uint64_t(startIndex) * indexSize;
    // Only the pointer matching the index size is set.
    if (indexSize == 4)
        in.indices32 = reinterpret_cast<const uint32_t*>(indexData);
    else
        in.indices16 = reinterpret_cast<const uint16_t*>(indexData);
    // vertexData starts at base + minIndex while the stored indices count from the base, so index
    // i means vertex i - minIndex there: with minIndex 12, index 12 is element 0.
    in.indexBias = minIndex;
    raster_.draw(state_, renderTarget_, depthStencil_, in);
    return kOk;
}

}  // namespace plat::d3d9
