// The fixed-function state of a device, its default values, and the state block that captures it.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"

namespace plat::d3d9 {

class TextureImpl;
class DeviceImpl;
template <class I>
class BufferImpl;

constexpr uint32_t kMaxLights = 64;       // light indices that can be set
constexpr uint32_t kMaxActiveLights = 8;  // lights enabled at once

struct DeviceState {
    uint32_t renderStates[kRenderStateCount] = {};
    uint32_t stageStates[kMaxTextureStages][kTextureStageStateCount] = {};
    uint32_t samplerStates[kMaxTextureStages][kSamplerStateCount] = {};
    TextureImpl* textures[kMaxTextureStages] = {};  // each holds a reference
    Matrix world, view, projection;
    Matrix textureMatrices[kMaxTextureStages];
    Material material;
    Light lights[kMaxLights];
    bool lightEnabled[kMaxLights] = {};
    Viewport viewport;
    uint32_t fvf = 0;
    BufferImpl<VertexBuffer>* stream = nullptr;  // holds a reference
    uint32_t streamOffset = 0, streamStride = 0;
    BufferImpl<IndexBuffer>* indices = nullptr;  // holds a reference
    // A number that changes (to one never used before) whenever a value above that draws depend on
    // changes; the streams and indices do not count (a draw is given them).
    uint64_t version = 0;

    // Default values; hasDepth selects the z-enable default.
    void setDefaults(bool hasDepth, uint32_t width, uint32_t height);
    // Reference bookkeeping of the resources the state names.
    void addRefs() const;
    void releaseRefs() const;
};

// A state version never handed out before.
uint64_t newStateVersion();

class StateBlockImpl final : public StateBlock {
public:
    explicit StateBlockImpl(DeviceImpl* device);
    ~StateBlockImpl() override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    Result Capture() override;
    Result Apply() override;

private:
    DeviceImpl* device_;
    uint32_t refs_ = 1;
    DeviceState saved_;
};

}  // namespace plat::d3d9
