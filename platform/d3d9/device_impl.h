// The device: state, targets, presentation, loss and reset; draws go to the software rasterizer.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/d3d9/adapter_profile.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/device_state.h"
#include "platform/d3d9/raster/raster.h"

namespace plat::d3d9 {

class SurfaceImpl;

// Lifetime rests on two counts: refs_ for references to the device itself and children_ for the
// objects made from it. A child such as StateBlockImpl keeps a raw DeviceImpl pointer and reads or
// replaces the device's state through state(), so the device has to outlive it. The other private
// members fall into three groups: loss and memory accounting, the current DeviceState, and the
// surfaces with the rasterizer.
class DeviceImpl final : public Device {
public:
    // Construction has two steps: the implicit surfaces come from createSwapChain, which can
    // report failure through its Result where a constructor has no return value.
    DeviceImpl(const AdapterProfile& profile, uint32_t adapter, const PresentParameters& params);
    ~DeviceImpl() override;
    // Creates the implicit back buffer and depth-stencil surface; false when out of memory.
    Result createSwapChain();

    uint32_t AddRef() override;
    uint32_t Release() override;

    Result TestCooperativeLevel() override;
    Result Reset(PresentParameters* params) override;
    Result GetDeviceCaps(Caps* caps) override;
    Result GetDisplayMode(uint32_t swapChain, DisplayMode* mode) override;
    int ShowCursor(int show) override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present(const Rect* source, const Rect* dest, void* destWindow, const void* dirtyRegion) override;
    Result GetFrontBufferData(uint32_t swapChain, Surface* dest) override;
    Result GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) override;

    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                         uint32_t pool, Texture** texture, void* sharedHandle) override;
    Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                              VertexBuffer** buffer, void* sharedHandle) override;
    Result CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                             IndexBuffer** buffer, void* sharedHandle) override;
    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSample,
                                     uint32_t multiSampleQuality, int discard, Surface** surface,
                                     void* sharedHandle) override;
    Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                       Surface** surface, void* sharedHandle) override;
    Result CreateStateBlock(uint32_t type, StateBlock** block) override;

    Result SetRenderTarget(uint32_t index, Surface* surface) override;
    Result GetRenderTarget(uint32_t index, Surface** surface) override;
    Result SetDepthStencilSurface(Surface* surface) override;
    Result GetDepthStencilSurface(Surface** surface) override;
    Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil) override;
    Result SetViewport(const Viewport* viewport) override;
    Result GetViewport(Viewport* viewport) override;

    Result SetTransform(uint32_t type, const Matrix* matrix) override;
    Result GetTransform(uint32_t type, Matrix* matrix) override;
    Result SetRenderState(uint32_t state, uint32_t value) override;
    Result GetRenderState(uint32_t state, uint32_t* value) override;
    Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    Result GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) override;
    Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    Result GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) override;
    Result SetTexture(uint32_t stage, Texture* texture) override;
    Result GetTexture(uint32_t stage, Texture** texture) override;
    Result SetMaterial(const Material* material) override;
    Result GetMaterial(Material* material) override;
    Result SetLight(uint32_t index, const Light* light) override;
    Result GetLight(uint32_t index, Light* light) override;
    Result LightEnable(uint32_t index, int enable) override;
    Result GetLightEnable(uint32_t index, int* enable) override;

    Result SetVertexShader(void* shader) override;
    Result SetFVF(uint32_t fvf) override;
    Result GetFVF(uint32_t* fvf) override;
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offsetBytes,
                           uint32_t stride) override;
    Result SetIndices(IndexBuffer* buffer) override;
    Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result DrawIndexedPrimitive(uint32_t type, int32_t baseVertexIndex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) override;

    void injectLoss(Result state) override;
    const uint32_t* frontBuffer(int* width, int* height) const override;
    // The figure moves only through countDefaultPoolObject as far as children are concerned, and
    // it includes state blocks as well as resources that occupy pool memory.
    int defaultPoolObjectCount() const override { return defaultPoolObjects_; }

    // ---- Internal ----
    const AdapterProfile& profile() const { return profile_; }
    const Caps& caps() const { return caps_; }
    // Hands out a mutable reference, which StateBlockImpl::Apply uses to overwrite the whole
    // structure. Whoever changes a value that draws depend on through it must also store a fresh
    // newStateVersion(), and must keep the reference counts of bound resources balanced.
    DeviceState& state() { return state_; }
    // Carries out queued drawing (before resources change or are read).
    void flush();
    // Child objects keep the device alive.
    void childCreated() { ++children_; }
    // Make this the last use of the device by a dying child. StateBlockImpl::Release copies its
    // device pointer, deletes itself, and only then calls this, so the child's destructor still
    // runs with the device present.
    void childDestroyed();
    // Default-pool accounting (bytes against the profile's budget).
    bool reserveDefaultPool(uint64_t bytes);
    void releaseDefaultPool(uint64_t bytes);
    // Takes +1 when an object is made and -1 when it goes. It is separate from the byte
    // accounting: a state block is counted here without reserving any bytes.
    void countDefaultPoolObject(int delta) { defaultPoolObjects_ += delta; }

private:
    // Both counts matter here: with refs_ at zero but children_ above it, a remaining state block
    // would still use its device pointer in Capture, Apply and Release.
    void destroyIfUnused();
    void unbindAll();
    // Any code other than kOk counts as lost, whichever stage of loss it names.
    bool isLost() const { return lossState_ != kOk; }

    // Held by value, so the reference returned by profile() stays valid for as long as the device
    // does.
    AdapterProfile profile_;
    uint32_t adapter_;
    Caps caps_;
    PresentParameters params_;
    // Starts at 1, the reference that belongs to the creator, so the creator does not call AddRef
    // for it.
    std::atomic<uint32_t> refs_{1};
    // Creating a state block raises this count and leaves refs_ alone.
    std::atomic<uint32_t> children_{0};
    bool released_ = false;
    Result lossState_ = kOk;
    bool inScene_ = false;
    int cursorShown_ = 1;
    int defaultPoolObjects_ = 0;
    // Unsigned, so subtracting more than was added would wrap to a huge total; reservations and
    // releases have to match byte for byte.
    uint64_t defaultPoolBytes_ = 0;
    uint64_t swapChainBytes_ = 0;

    // Its texture, stream and index pointers are counted by hand. DeviceState has no destructor
    // that releases them, and assigning one state to another copies the pointers without touching
    // the counts.
    DeviceState state_;
    SurfaceImpl* backBuffer_ = nullptr;    // implicit, owned
    SurfaceImpl* autoDepth_ = nullptr;     // implicit, owned (null without one)
    SurfaceImpl* renderTarget_ = nullptr;  // holds a reference
    SurfaceImpl* depthStencil_ = nullptr;  // holds a reference
    std::vector<uint32_t> front_;
    int frontWidth_ = 0, frontHeight_ = 0;
    // Declared after the other data members, so it is destroyed first, while state_ and front_
    // still exist.
    Rasterizer raster_;

    friend class StateBlockImpl;
    friend class SurfaceImpl;
};

// The capabilities of an adapter with this profile.
Caps capsForProfile(const AdapterProfile& profile, uint32_t adapter);

}  // namespace plat::d3d9
