/*
 * Wraps a Direct3D 9 object and its devices so that a test can see which calls a renderer makes.
 * countingDirect3DCreate9 returns a wrapping object, whose CreateDevice wraps the inner device in
 * turn; lastCountingDevice then lets the test reach that device without being handed it. Each
 * counted device method first calls note, which raises the counter of its kind and, while tracing
 * is on, appends up to three arguments, and then forwards to the inner device. A call is therefore
 * counted even when the inner device refuses it. Wrappers keep their own reference counts and hold
 * one reference to what they wrap.
 */
#include "testing/counting_d3d9.h"

#include <cstring>

namespace testkit {

namespace d3d = plat::d3d9;

namespace {

// Does not own the device: the constructor of CountingDevice sets it and the destructor clears it.
// It has no lock, so devices are to be made and released on one thread at a time.
CountingDevice* g_lastDevice = nullptr;

uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Forwards the adapter queries unchanged; CreateDevice is the one method that alters what the
// caller receives. It takes over the caller's reference to inner, and its destructor is private,
// so it has to live on the heap and end through Release.
class CountingObject final : public d3d::Object {
public:
    explicit CountingObject(d3d::Object* inner) : inner_(inner) {}

    // Counts references to the wrapper alone; the inner object keeps the single reference taken
    // over at construction, however many the wrapper has.
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override {
        // Kept in a local because refs_ is gone once the object has deleted itself, and the new
        // count is still to be returned.
        const uint32_t n = --refs_;
        if (n == 0) {
            inner_->Release();
            delete this;
        }
        return n;
    }
    uint32_t GetAdapterCount() override { return inner_->GetAdapterCount(); }
    d3d::Result GetAdapterIdentifier(uint32_t adapter, uint32_t flags, d3d::AdapterIdentifier* id) override {
        return inner_->GetAdapterIdentifier(adapter, flags, id);
    }
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override {
        return inner_->GetAdapterModeCount(adapter, format);
    }
    d3d::Result EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                 d3d::DisplayMode* mode) override {
        return inner_->EnumAdapterModes(adapter, format, index, mode);
    }
    d3d::Result GetAdapterDisplayMode(uint32_t adapter, d3d::DisplayMode* mode) override {
        return inner_->GetAdapterDisplayMode(adapter, mode);
    }
    d3d::Result CheckDeviceType(uint32_t adapter, uint32_t type, uint32_t display, uint32_t back,
                                int windowed) override {
        return inner_->CheckDeviceType(adapter, type, display, back, windowed);
    }
    d3d::Result CheckDeviceFormat(uint32_t adapter, uint32_t type, uint32_t adapterFormat, uint32_t usage,
                                  uint32_t resourceType, uint32_t format) override {
        return inner_->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, format);
    }
    d3d::Result CheckDeviceMultiSampleType(uint32_t adapter, uint32_t type, uint32_t format, int windowed,
                                           uint32_t samples, uint32_t* quality) override {
        return inner_->CheckDeviceMultiSampleType(adapter, type, format, windowed, samples, quality);
    }
    d3d::Result GetDeviceCaps(uint32_t adapter, uint32_t type, d3d::Caps* caps) override {
        return inner_->GetDeviceCaps(adapter, type, caps);
    }
    d3d::Result CreateDevice(uint32_t adapter, uint32_t type, void* focus, uint32_t flags,
                             d3d::PresentParameters* params, d3d::Device** device) override {
        // The inner device is received in a local, so that the caller's pointer is given the
        // wrapper and not the device behind it.
        d3d::Device* inner = nullptr;
        const d3d::Result r = inner_->CreateDevice(adapter, type, focus, flags, params, &inner);
        // A failed creation that leaves inner null gives the caller null as well, not a wrapper
        // around nothing. The result code is passed on as it came.
        if (device != nullptr) *device = inner != nullptr ? new CountingDevice(inner) : nullptr;
        return r;
    }

private:
    ~CountingObject() override = default;
    d3d::Object* inner_;
    uint32_t refs_ = 1;
};

// Indexed by the value of D3dCall, so the order must be the order of the enum:
// TestCooperativeLevel is 0, Reset is 1, Present is 7. A new kind needs its name at the same place
// in both lists.
const char* const kCallNames[] = {
    "TestCooperativeLevel",
    "Reset",
    "GetDeviceCaps",
    "GetDisplayMode",
    "ShowCursor",
    "BeginScene",
    "EndScene",
    "Present",
    "GetFrontBufferData",
    "GetBackBuffer",
    "CreateTexture",
    "CreateVertexBuffer",
    "CreateIndexBuffer",
    "CreateDepthStencilSurface",
    "CreateOffscreenPlainSurface",
    "CreateStateBlock",
    "SetRenderTarget",
    "GetRenderTarget",
    "SetDepthStencilSurface",
    "GetDepthStencilSurface",
    "Clear",
    "SetViewport",
    "GetViewport",
    "SetTransform",
    "GetTransform",
    "SetRenderState",
    "GetRenderState",
    "SetTextureStageState",
    "GetTextureStageState",
    "SetSamplerState",
    "GetSamplerState",
    "SetTexture",
    "GetTexture",
    "SetMaterial",
    "GetMaterial",
    "SetLight",
    "GetLight",
    "LightEnable",
    "GetLightEnable",
    "SetVertexShader",
    "SetFVF",
    "GetFVF",
    "SetStreamSource",
    "SetIndices",
    "DrawPrimitive",
    "DrawIndexedPrimitive",
};
// Catches a name added or left out on one side only. It compares the number of entries, so two
// names that changed places still compile.
static_assert(sizeof kCallNames / sizeof kCallNames[0] == static_cast<size_t>(D3dCall::Count));

}  // namespace

// Values outside the table, D3dCall::Count among them, give "?" instead of a read past the end, so
// the result can be printed without a null check.
const char* d3dCallName(D3dCall call) {
    const int i = static_cast<int>(call);
    return i >= 0 && i < static_cast<int>(D3dCall::Count) ? kCallNames[i] : "?";
}

// The wrapper takes over the reference that the creation returned; the caller gives it back by
// calling Release on the wrapper. A null from the creation is passed on as null.
d3d::Object* countingDirect3DCreate9(uint32_t sdkVersion) {
    d3d::Object* inner = d3d::Direct3DCreate9(sdkVersion);
    return inner != nullptr ? new CountingObject(inner) : nullptr;
}

CountingDevice* lastCountingDevice() { return g_lastDevice; }

// Takes over the reference to inner without an AddRef; the last Release of the wrapper gives it
// back.
CountingDevice::CountingDevice(d3d::Device* inner) : inner_(inner) { g_lastDevice = this; }

CountingDevice::~CountingDevice() {
    // Only the device made last clears the pointer. With A made before B, the end of A leaves B in
    // place, and the end of B sets null.
    if (g_lastDevice == this) g_lastDevice = nullptr;
}

// Sums every kind, so queries and resource creation count as well as drawing.
int CountingDevice::total() const {
    int sum = 0;
    for (int c : counts_) sum += c;
    return sum;
}

// The kinds are listed by hand because the enum mixes setters with getters, so a new
// state-changing kind must be added here too. Reset, Present and the Create calls are not in it.
// After one SetTexture, one GetTexture and one DrawPrimitive, total gives 3 and this gives 2.
int CountingDevice::stateAndDrawCalls() const {
    static const D3dCall kinds[] = {D3dCall::SetRenderTarget,
                                    D3dCall::SetDepthStencilSurface,
                                    D3dCall::Clear,
                                    D3dCall::SetViewport,
                                    D3dCall::SetTransform,
                                    D3dCall::SetRenderState,
                                    D3dCall::SetTextureStageState,
                                    D3dCall::SetSamplerState,
                                    D3dCall::SetTexture,
                                    D3dCall::SetMaterial,
                                    D3dCall::SetLight,
                                    D3dCall::LightEnable,
                                    D3dCall::SetVertexShader,
                                    D3dCall::SetFVF,
                                    D3dCall::SetStreamSource,
                                    D3dCall::SetIndices,
                                    D3dCall::DrawPrimitive,
                                    D3dCall::DrawIndexedPrimitive};
    int sum = 0;
    for (D3dCall k : kinds) sum += count(k);
    return sum;
}

// Starts a new measurement: counters and trace go together, while tracing and drawsNothing stay as
// the test set them. The device's own Reset does not come through here and keeps the counts.
void CountingDevice::resetCounts() {
    for (int& c : counts_) c = 0;
    trace.clear();
}

// Texts come in call order and in decimal. The third value is left out, so a test that needs it
// reads trace itself. Calls made while tracing was off are missing here, though count includes
// them.
std::vector<std::string> CountingDevice::traced(D3dCall call) const {
    std::vector<std::string> out;
    for (const D3dTraceEntry& e : trace)
        if (e.call == call) out.push_back(std::to_string(e.a) + "," + std::to_string(e.b));
    return out;
}

// The counter rises whether or not tracing is on. The kind is used as an index unchecked, so it
// must be below D3dCall::Count. Arguments that a caller does not pass are stored as 0.
void CountingDevice::note(D3dCall call, uint32_t a, uint32_t b, uint32_t c) {
    ++counts_[static_cast<int>(call)];
    if (tracing) trace.push_back({call, a, b, c});
}

uint32_t CountingDevice::AddRef() { return ++refs_; }

// Works as in CountingObject: the last reference gives back the one held on the inner device and
// deletes the wrapper, so pointers to it, and the counts in it, end here. Read the counts before
// that.
uint32_t CountingDevice::Release() {
    const uint32_t n = --refs_;
    if (n == 0) {
        inner_->Release();
        delete this;
    }
    return n;
}

d3d::Result CountingDevice::TestCooperativeLevel() {
    note(D3dCall::TestCooperativeLevel);
    return inner_->TestCooperativeLevel();
}
d3d::Result CountingDevice::Reset(d3d::PresentParameters* params) {
    note(D3dCall::Reset);
    return inner_->Reset(params);
}
d3d::Result CountingDevice::GetDeviceCaps(d3d::Caps* caps) {
    note(D3dCall::GetDeviceCaps);
    return inner_->GetDeviceCaps(caps);
}
d3d::Result CountingDevice::GetDisplayMode(uint32_t swapChain, d3d::DisplayMode* mode) {
    note(D3dCall::GetDisplayMode);
    return inner_->GetDisplayMode(swapChain, mode);
}
int CountingDevice::ShowCursor(int show) {
    // The flag is stored as unsigned, so -1 would appear in the trace as 4294967295.
    note(D3dCall::ShowCursor, static_cast<uint32_t>(show));
    return inner_->ShowCursor(show);
}
d3d::Result CountingDevice::BeginScene() {
    note(D3dCall::BeginScene);
    return inner_->BeginScene();
}
d3d::Result CountingDevice::EndScene() {
    note(D3dCall::EndScene);
    return inner_->EndScene();
}
d3d::Result CountingDevice::Present(const d3d::Rect* source, const d3d::Rect* dest, void* window,
                                    const void* dirty) {
    note(D3dCall::Present);
    // With drawsNothing the answer is kOk whatever the inner device would have said, so an error
    // it would report here does not reach the caller.
    return drawsNothing ? d3d::kOk : inner_->Present(source, dest, window, dirty);
}
d3d::Result CountingDevice::GetFrontBufferData(uint32_t swapChain, d3d::Surface* dest) {
    note(D3dCall::GetFrontBufferData);
    return inner_->GetFrontBufferData(swapChain, dest);
}
d3d::Result CountingDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type,
                                          d3d::Surface** surface) {
    note(D3dCall::GetBackBuffer);
    // The surface comes from the inner device unwrapped, so calls made on it are not counted.
    return inner_->GetBackBuffer(swapChain, index, type, surface);
}
d3d::Result CountingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                          uint32_t format, uint32_t pool, d3d::Texture** texture,
                                          void* shared) {
    // Levels, usage and pool are not traced; two textures that differ only in these leave equal
    // entries.
    note(D3dCall::CreateTexture, width, height, format);
    return inner_->CreateTexture(width, height, levels, usage, format, pool, texture, shared);
}
d3d::Result CountingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                               d3d::VertexBuffer** buffer, void* shared) {
    // The third value is the vertex format here and the index format in CreateIndexBuffer; the
    // pool is in neither entry.
    note(D3dCall::CreateVertexBuffer, length, usage, fvf);
    return inner_->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared);
}
d3d::Result CountingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                              d3d::IndexBuffer** buffer, void* shared) {
    note(D3dCall::CreateIndexBuffer, length, usage, format);
    return inner_->CreateIndexBuffer(length, usage, format, pool, buffer, shared);
}
d3d::Result CountingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                                      uint32_t multiSample, uint32_t quality, int discard,
                                                      d3d::Surface** surface, void* shared) {
    note(D3dCall::CreateDepthStencilSurface, width, height, format);
    return inner_->CreateDepthStencilSurface(width, height, format, multiSample, quality, discard, surface,
                                             shared);
}
d3d::Result CountingDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                                        uint32_t pool, d3d::Surface** surface, void* shared) {
    note(D3dCall::CreateOffscreenPlainSurface, width, height, format);
    return inner_->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
}
d3d::Result CountingDevice::CreateStateBlock(uint32_t type, d3d::StateBlock** block) {
    note(D3dCall::CreateStateBlock, type);
    return inner_->CreateStateBlock(type, block);
}
d3d::Result CountingDevice::SetRenderTarget(uint32_t index, d3d::Surface* surface) {
    note(D3dCall::SetRenderTarget, index);
    return inner_->SetRenderTarget(index, surface);
}
d3d::Result CountingDevice::GetRenderTarget(uint32_t index, d3d::Surface** surface) {
    note(D3dCall::GetRenderTarget, index);
    return inner_->GetRenderTarget(index, surface);
}
d3d::Result CountingDevice::SetDepthStencilSurface(d3d::Surface* surface) {
    // Stores 1 for a surface and 0 for null instead of the address, so expected texts do not
    // depend on where objects lie in memory. SetTexture, SetStreamSource and SetIndices do the
    // same.
    note(D3dCall::SetDepthStencilSurface, surface != nullptr);
    return inner_->SetDepthStencilSurface(surface);
}
d3d::Result CountingDevice::GetDepthStencilSurface(d3d::Surface** surface) {
    note(D3dCall::GetDepthStencilSurface);
    return inner_->GetDepthStencilSurface(surface);
}
d3d::Result CountingDevice::Clear(uint32_t count, const d3d::Rect* rects, uint32_t flags, uint32_t color,
                                  float z, uint32_t stencil) {
    // Flags and colour come first, so they are what traced shows; the depth is kept as its bit
    // pattern. The rectangles and the stencil value are not recorded.
    note(D3dCall::Clear, flags, color, bitsOf(z));
    return drawsNothing ? d3d::kOk : inner_->Clear(count, rects, flags, color, z, stencil);
}
d3d::Result CountingDevice::SetViewport(const d3d::Viewport* viewport) {
    // Four numbers have to fit three values, so x goes into the upper 16 bits of the first and y
    // into the lower. A viewport at x 2, y 3 with width 640 is traced as "131075,640", since 2 *
    // 65536 + 3 is 131075. This is unambiguous while both are below 65536. A null viewport is
    // noted with zeros and still forwarded.
    if (viewport != nullptr)
        note(D3dCall::SetViewport, viewport->x << 16 | viewport->y, viewport->width, viewport->height);
    else
        note(D3dCall::SetViewport);
    return inner_->SetViewport(viewport);
}
d3d::Result CountingDevice::GetViewport(d3d::Viewport* viewport) {
    note(D3dCall::GetViewport);
    return inner_->GetViewport(viewport);
}
d3d::Result CountingDevice::SetTransform(uint32_t type, const d3d::Matrix* matrix) {
    // Only the kind of transform is traced, not the matrix.
    note(D3dCall::SetTransform, type);
    return inner_->SetTransform(type, matrix);
}
d3d::Result CountingDevice::GetTransform(uint32_t type, d3d::Matrix* matrix) {
    note(D3dCall::GetTransform, type);
    return inner_->GetTransform(type, matrix);
}
d3d::Result CountingDevice::SetRenderState(uint32_t state, uint32_t value) {
    note(D3dCall::SetRenderState, state, value);
    return inner_->SetRenderState(state, value);
}
d3d::Result CountingDevice::GetRenderState(uint32_t state, uint32_t* value) {
    note(D3dCall::GetRenderState, state);
    return inner_->GetRenderState(state, value);
}
d3d::Result CountingDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    // The value lands in the third place, so traced shows stage and type only. SetSamplerState is
    // the same, whereas SetRenderState has its value in the second place and shows it.
    note(D3dCall::SetTextureStageState, stage, type, value);
    return inner_->SetTextureStageState(stage, type, value);
}
d3d::Result CountingDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) {
    note(D3dCall::GetTextureStageState, stage, type);
    return inner_->GetTextureStageState(stage, type, value);
}
d3d::Result CountingDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    note(D3dCall::SetSamplerState, sampler, type, value);
    return inner_->SetSamplerState(sampler, type, value);
}
d3d::Result CountingDevice::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) {
    note(D3dCall::GetSamplerState, sampler, type);
    return inner_->GetSamplerState(sampler, type, value);
}
d3d::Result CountingDevice::SetTexture(uint32_t stage, d3d::Texture* texture) {
    note(D3dCall::SetTexture, stage, texture != nullptr);
    return inner_->SetTexture(stage, texture);
}
d3d::Result CountingDevice::GetTexture(uint32_t stage, d3d::Texture** texture) {
    note(D3dCall::GetTexture, stage);
    return inner_->GetTexture(stage, texture);
}
d3d::Result CountingDevice::SetMaterial(const d3d::Material* material) {
    note(D3dCall::SetMaterial);
    return inner_->SetMaterial(material);
}
d3d::Result CountingDevice::GetMaterial(d3d::Material* material) {
    note(D3dCall::GetMaterial);
    return inner_->GetMaterial(material);
}
d3d::Result CountingDevice::SetLight(uint32_t index, const d3d::Light* light) {
    // The type is read only from a light that exists; null is noted as 0 and still handed on.
    note(D3dCall::SetLight, index, light != nullptr ? light->type : 0);
    return inner_->SetLight(index, light);
}
d3d::Result CountingDevice::GetLight(uint32_t index, d3d::Light* light) {
    note(D3dCall::GetLight, index);
    return inner_->GetLight(index, light);
}
d3d::Result CountingDevice::LightEnable(uint32_t index, int enable) {
    note(D3dCall::LightEnable, index, static_cast<uint32_t>(enable));
    return inner_->LightEnable(index, enable);
}
d3d::Result CountingDevice::GetLightEnable(uint32_t index, int* enable) {
    note(D3dCall::GetLightEnable, index);
    return inner_->GetLightEnable(index, enable);
}
d3d::Result CountingDevice::SetVertexShader(void* shader) {
    note(D3dCall::SetVertexShader);
    return inner_->SetVertexShader(shader);
}
d3d::Result CountingDevice::SetFVF(uint32_t fvf) {
    note(D3dCall::SetFVF, fvf);
    return inner_->SetFVF(fvf);
}
d3d::Result CountingDevice::GetFVF(uint32_t* fvf) {
    note(D3dCall::GetFVF);
    return inner_->GetFVF(fvf);
}
d3d::Result CountingDevice::SetStreamSource(uint32_t stream, d3d::VertexBuffer* buffer, uint32_t offset,
                                            uint32_t stride) {
    // The offset is not traced, so binding the same buffer again at another offset gives an equal
    // entry.
    note(D3dCall::SetStreamSource, stream, buffer != nullptr, stride);
    return inner_->SetStreamSource(stream, buffer, offset, stride);
}
d3d::Result CountingDevice::SetIndices(d3d::IndexBuffer* buffer) {
    note(D3dCall::SetIndices, buffer != nullptr);
    return inner_->SetIndices(buffer);
}
d3d::Result CountingDevice::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    // The primitive count is put before the start vertex, unlike in the parameters, so that traced
    // shows it: type 4, start 30 and count 2 give "4,2", with 30 in the third value.
    note(D3dCall::DrawPrimitive, type, primitiveCount, startVertex);
    return drawsNothing ? d3d::kOk : inner_->DrawPrimitive(type, startVertex, primitiveCount);
}
d3d::Result CountingDevice::DrawIndexedPrimitive(uint32_t type, int32_t baseVertexIndex, uint32_t minIndex,
                                                 uint32_t numVertices, uint32_t startIndex,
                                                 uint32_t primitiveCount) {
    // Type and primitive count stand where DrawPrimitive has them, so one form of expected text
    // fits both draws. The third value is the vertex count here; base vertex, minimum index and
    // start index are not recorded.
    note(D3dCall::DrawIndexedPrimitive, type, primitiveCount, numVertices);
    return drawsNothing ? d3d::kOk
                        : inner_->DrawIndexedPrimitive(type, baseVertexIndex, minIndex, numVertices,
                                                       startIndex, primitiveCount);
}

}  // namespace testkit
