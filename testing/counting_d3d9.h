// A counting wrapper of the Direct3D 9 stand-in: an object whose devices count every call that reaches
// them (and can write a trace of them) before handing it to the stand-in's device. It can also drop the
// draws, to measure a caller's own cost over a device that draws nothing. Resources are the
// stand-in's own; only the object and the device are wrapped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace testkit {

enum class D3dCall : int {
    TestCooperativeLevel,
    Reset,
    GetDeviceCaps,
    GetDisplayMode,
    ShowCursor,
    BeginScene,
    EndScene,
    Present,
    GetFrontBufferData,
    GetBackBuffer,
    CreateTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateDepthStencilSurface,
    CreateOffscreenPlainSurface,
    CreateStateBlock,
    SetRenderTarget,
    GetRenderTarget,
    SetDepthStencilSurface,
    GetDepthStencilSurface,
    Clear,
    SetViewport,
    GetViewport,
    SetTransform,
    GetTransform,
    SetRenderState,
    GetRenderState,
    SetTextureStageState,
    GetTextureStageState,
    SetSamplerState,
    GetSamplerState,
    SetTexture,
    GetTexture,
    SetMaterial,
    GetMaterial,
    SetLight,
    GetLight,
    LightEnable,
    GetLightEnable,
    SetVertexShader,
    SetFVF,
    GetFVF,
    SetStreamSource,
    SetIndices,
    DrawPrimitive,
    DrawIndexedPrimitive,
    Count
};

const char* d3dCallName(D3dCall call);

// One traced call with its first arguments (state and value, stage and type, index and flag...).
struct D3dTraceEntry {
    D3dCall call;
    uint32_t a = 0, b = 0, c = 0;
};

class CountingDevice final : public plat::d3d9::Device {
public:
    explicit CountingDevice(plat::d3d9::Device* inner);

    // Calls since the last reset, by kind, and in total.
    int count(D3dCall call) const { return counts_[static_cast<int>(call)]; }
    int total() const;
    // Calls that change device state or draw (every Set*, LightEnable, Clear and the draws).
    int stateAndDrawCalls() const;
    void resetCounts();
    // While on, every call is appended to trace().
    bool tracing = false;
    std::vector<D3dTraceEntry> trace;
    // Calls of one kind in the trace, as "a,b" texts (for compact expectations).
    std::vector<std::string> traced(D3dCall call) const;
    // While on, draws, clears and presentations are counted but not handed to the stand-in.
    bool drawsNothing = false;
    plat::d3d9::Device* inner() const { return inner_; }

    uint32_t AddRef() override;
    uint32_t Release() override;
    plat::d3d9::Result TestCooperativeLevel() override;
    plat::d3d9::Result Reset(plat::d3d9::PresentParameters* params) override;
    plat::d3d9::Result GetDeviceCaps(plat::d3d9::Caps* caps) override;
    plat::d3d9::Result GetDisplayMode(uint32_t swapChain, plat::d3d9::DisplayMode* mode) override;
    int ShowCursor(int show) override;
    plat::d3d9::Result BeginScene() override;
    plat::d3d9::Result EndScene() override;
    plat::d3d9::Result Present(const plat::d3d9::Rect* source, const plat::d3d9::Rect* dest, void* destWindow,
                               const void* dirtyRegion) override;
    plat::d3d9::Result GetFrontBufferData(uint32_t swapChain, plat::d3d9::Surface* dest) override;
    plat::d3d9::Result GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type,
                                     plat::d3d9::Surface** surface) override;
    plat::d3d9::Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                     uint32_t format, uint32_t pool, plat::d3d9::Texture** texture,
                                     void* sharedHandle) override;
    plat::d3d9::Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                          plat::d3d9::VertexBuffer** buffer, void* sharedHandle) override;
    plat::d3d9::Result CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                         plat::d3d9::IndexBuffer** buffer, void* sharedHandle) override;
    plat::d3d9::Result CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                                 uint32_t multiSample, uint32_t multiSampleQuality,
                                                 int discard, plat::d3d9::Surface** surface,
                                                 void* sharedHandle) override;
    plat::d3d9::Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                                   uint32_t pool, plat::d3d9::Surface** surface,
                                                   void* sharedHandle) override;
    plat::d3d9::Result CreateStateBlock(uint32_t type, plat::d3d9::StateBlock** block) override;
    plat::d3d9::Result SetRenderTarget(uint32_t index, plat::d3d9::Surface* surface) override;
    plat::d3d9::Result GetRenderTarget(uint32_t index, plat::d3d9::Surface** surface) override;
    plat::d3d9::Result SetDepthStencilSurface(plat::d3d9::Surface* surface) override;
    plat::d3d9::Result GetDepthStencilSurface(plat::d3d9::Surface** surface) override;
    plat::d3d9::Result Clear(uint32_t count, const plat::d3d9::Rect* rects, uint32_t flags, uint32_t color,
                             float z, uint32_t stencil) override;
    plat::d3d9::Result SetViewport(const plat::d3d9::Viewport* viewport) override;
    plat::d3d9::Result GetViewport(plat::d3d9::Viewport* viewport) override;
    plat::d3d9::Result SetTransform(uint32_t type, const plat::d3d9::Matrix* matrix) override;
    plat::d3d9::Result GetTransform(uint32_t type, plat::d3d9::Matrix* matrix) override;
    plat::d3d9::Result SetRenderState(uint32_t state, uint32_t value) override;
    plat::d3d9::Result GetRenderState(uint32_t state, uint32_t* value) override;
    plat::d3d9::Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    plat::d3d9::Result GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) override;
    plat::d3d9::Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    plat::d3d9::Result GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) override;
    plat::d3d9::Result SetTexture(uint32_t stage, plat::d3d9::Texture* texture) override;
    plat::d3d9::Result GetTexture(uint32_t stage, plat::d3d9::Texture** texture) override;
    plat::d3d9::Result SetMaterial(const plat::d3d9::Material* material) override;
    plat::d3d9::Result GetMaterial(plat::d3d9::Material* material) override;
    plat::d3d9::Result SetLight(uint32_t index, const plat::d3d9::Light* light) override;
    plat::d3d9::Result GetLight(uint32_t index, plat::d3d9::Light* light) override;
    plat::d3d9::Result LightEnable(uint32_t index, int enable) override;
    plat::d3d9::Result GetLightEnable(uint32_t index, int* enable) override;
    plat::d3d9::Result SetVertexShader(void* shader) override;
    plat::d3d9::Result SetFVF(uint32_t fvf) override;
    plat::d3d9::Result GetFVF(uint32_t* fvf) override;
    plat::d3d9::Result SetStreamSource(uint32_t stream, plat::d3d9::VertexBuffer* buffer,
                                       uint32_t offsetBytes, uint32_t stride) override;
    plat::d3d9::Result SetIndices(plat::d3d9::IndexBuffer* buffer) override;
    plat::d3d9::Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    plat::d3d9::Result DrawIndexedPrimitive(uint32_t type, int32_t baseVertexIndex, uint32_t minIndex,
                                            uint32_t numVertices, uint32_t startIndex,
                                            uint32_t primitiveCount) override;
    void injectLoss(plat::d3d9::Result state) override { inner_->injectLoss(state); }
    const uint32_t* frontBuffer(int* width, int* height) const override {
        return inner_->frontBuffer(width, height);
    }
    int defaultPoolObjectCount() const override { return inner_->defaultPoolObjectCount(); }

private:
    ~CountingDevice() override;
    void note(D3dCall call, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);

    plat::d3d9::Device* inner_;
    uint32_t refs_ = 1;
    int counts_[static_cast<int>(D3dCall::Count)] = {};
};

// The stand-in's object with counting devices; same signature as Direct3DCreate9.
plat::d3d9::Object* countingDirect3DCreate9(uint32_t sdkVersion);
// The counting device made last that still exists (null when none).
CountingDevice* lastCountingDevice();

}  // namespace testkit
