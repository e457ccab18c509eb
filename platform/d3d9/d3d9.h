// The Direct3D 9 stand-in: the object (adapters, modes, capabilities, device creation), the device
// and its resources. Everything is drawn by a software rasterizer into a back buffer in memory; Present
// flips it to a front buffer, which a window (plat::win::Window) shows and GetFrontBufferData reads.
//
// Objects are reference counted: AddRef/Release return the new count and Release deletes at 0.
// Resources keep their device alive; what the device has bound (textures, streams, indices, render
// targets) holds a reference until it is unbound.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace plat::d3d9 {

class Device;

class Unknown {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~Unknown() = default;
};

class Resource : public Unknown {
public:
    virtual Result GetDevice(Device** device) = 0;
    // Managed-pool hints: stored, no other effect in a software device.
    virtual uint32_t SetPriority(uint32_t priority) = 0;
    virtual uint32_t GetPriority() = 0;
    virtual void PreLoad() = 0;
    virtual uint32_t GetType() = 0;
    // How often PreLoad was called (for tests of upload bookkeeping).
    virtual uint32_t preloadCount() const = 0;
};

class Surface : public Resource {
public:
    virtual Result GetDesc(SurfaceDesc* desc) = 0;
    virtual Result LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
    virtual Result UnlockRect() = 0;
};

class Texture : public Resource {
public:
    virtual uint32_t GetLevelCount() = 0;
    virtual Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) = 0;
    virtual Result GetSurfaceLevel(uint32_t level, Surface** surface) = 0;
    virtual Result LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
    virtual Result UnlockRect(uint32_t level) = 0;
};

class VertexBuffer : public Resource {
public:
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
    virtual uint32_t sizeBytes() const = 0;
};

class IndexBuffer : public Resource {
public:
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
    virtual uint32_t sizeBytes() const = 0;
};

class StateBlock : public Unknown {
public:
    virtual Result Capture() = 0;
    virtual Result Apply() = 0;
};

class Device : public Unknown {
public:
    // Life cycle and presentation.
    virtual Result TestCooperativeLevel() = 0;
    virtual Result Reset(PresentParameters* params) = 0;
    virtual Result GetDeviceCaps(Caps* caps) = 0;
    virtual Result GetDisplayMode(uint32_t swapChain, DisplayMode* mode) = 0;
    virtual int ShowCursor(int show) = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    virtual Result Present(const Rect* source, const Rect* dest, void* destWindow,
                           const void* dirtyRegion) = 0;
    virtual Result GetFrontBufferData(uint32_t swapChain, Surface* dest) = 0;
    virtual Result GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) = 0;

    // Resources.
    virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 uint32_t format, uint32_t pool, Texture** texture, void* sharedHandle) = 0;
    virtual Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                      VertexBuffer** buffer, void* sharedHandle) = 0;
    virtual Result CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                     IndexBuffer** buffer, void* sharedHandle) = 0;
    virtual Result CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                             uint32_t multiSample, uint32_t multiSampleQuality, int discard,
                                             Surface** surface, void* sharedHandle) = 0;
    virtual Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                               uint32_t pool, Surface** surface, void* sharedHandle) = 0;
    virtual Result CreateStateBlock(uint32_t type, StateBlock** block) = 0;

    // Targets.
    virtual Result SetRenderTarget(uint32_t index, Surface* surface) = 0;
    virtual Result GetRenderTarget(uint32_t index, Surface** surface) = 0;
    virtual Result SetDepthStencilSurface(Surface* surface) = 0;
    virtual Result GetDepthStencilSurface(Surface** surface) = 0;
    virtual Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                         uint32_t stencil) = 0;
    virtual Result SetViewport(const Viewport* viewport) = 0;
    virtual Result GetViewport(Viewport* viewport) = 0;

    // Fixed-function state.
    virtual Result SetTransform(uint32_t type, const Matrix* matrix) = 0;
    virtual Result GetTransform(uint32_t type, Matrix* matrix) = 0;
    virtual Result SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual Result GetRenderState(uint32_t state, uint32_t* value) = 0;
    virtual Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual Result GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) = 0;
    virtual Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
    virtual Result GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) = 0;
    virtual Result SetTexture(uint32_t stage, Texture* texture) = 0;
    virtual Result GetTexture(uint32_t stage, Texture** texture) = 0;
    virtual Result SetMaterial(const Material* material) = 0;
    virtual Result GetMaterial(Material* material) = 0;
    virtual Result SetLight(uint32_t index, const Light* light) = 0;
    virtual Result GetLight(uint32_t index, Light* light) = 0;
    virtual Result LightEnable(uint32_t index, int enable) = 0;
    virtual Result GetLightEnable(uint32_t index, int* enable) = 0;

    // Geometry.
    virtual Result SetVertexShader(void* shader) = 0;  // only null (fixed function) is accepted
    virtual Result SetFVF(uint32_t fvf) = 0;
    virtual Result GetFVF(uint32_t* fvf) = 0;
    virtual Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offsetBytes,
                                   uint32_t stride) = 0;
    virtual Result SetIndices(IndexBuffer* buffer) = 0;
    virtual Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual Result DrawIndexedPrimitive(uint32_t type, int32_t baseVertexIndex, uint32_t minIndex,
                                        uint32_t numVertices, uint32_t startIndex,
                                        uint32_t primitiveCount) = 0;

    // ---- Test and host hooks (not part of the emulated API) ----
    // Puts the device into a lost state: kErrDeviceLost (cannot be reset yet) or kErrDeviceNotReset
    // (may be reset now). kOk clears an injected loss without a reset.
    virtual void injectLoss(Result state) = 0;
    // The last presented picture (X8R8G8B8, back-buffer size); empty before the first Present.
    virtual const uint32_t* frontBuffer(int* width, int* height) const = 0;
    // Number of live default-pool resources and state blocks (they must be gone before a Reset).
    virtual int defaultPoolObjectCount() const = 0;
};

class Object : public Unknown {
public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual Result GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* identifier) = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) = 0;
    virtual Result EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, DisplayMode* mode) = 0;
    virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) = 0;
    virtual Result CheckDeviceType(uint32_t adapter, uint32_t deviceType, uint32_t displayFormat,
                                   uint32_t backBufferFormat, int windowed) = 0;
    virtual Result CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                     uint32_t usage, uint32_t resourceType, uint32_t checkFormat) = 0;
    virtual Result CheckDeviceMultiSampleType(uint32_t adapter, uint32_t deviceType, uint32_t surfaceFormat,
                                              int windowed, uint32_t type, uint32_t* qualityLevels) = 0;
    virtual Result GetDeviceCaps(uint32_t adapter, uint32_t deviceType, Caps* caps) = 0;
    virtual Result CreateDevice(uint32_t adapter, uint32_t deviceType, void* focusWindow,
                                uint32_t behaviorFlags, PresentParameters* params, Device** device) = 0;
};

// Creates the object; null when sdkVersion is not kSdkVersion or creation is switched off.
Object* Direct3DCreate9(uint32_t sdkVersion);

}  // namespace plat::d3d9
