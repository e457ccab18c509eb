/*
 * Fills in the default fixed-function state of a device and lets state blocks save and restore all
 * of it as one plain structure copy. Such a copy duplicates resource pointers without counting
 * them, so Capture and Apply first add references for the incoming state and drop those of the
 * state about to be overwritten. Resetting and applying both finish with a version number not used
 * before, which marks the state as changed for draws.
 */
#include "platform/d3d9/device_state.h"

#include <atomic>
#include <cstring>

#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/resources.h"

namespace plat::d3d9 {

namespace {
// Render states are 32-bit slots, so float settings are stored as their bit pattern: 1.0f becomes
// 0x3F800000. Copying the bytes avoids the aliasing trouble of a pointer cast.
uint32_t floatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
// Sets only the diagonal and relies on Matrix starting out zeroed.
Matrix identity() {
    Matrix m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}
}  // namespace

void DeviceState::setDefaults(bool hasDepth, uint32_t width, uint32_t height) {
    // Must precede the assignment below, which nulls the pointers and would leak their references.
    releaseRefs();
    *this = DeviceState();
    version = newStateVersion();
    uint32_t* rs = renderStates;
    rs[kRsZEnable] = hasDepth ? kZbTrue : kZbFalse;
    rs[kRsFillMode] = kFillSolid;
    rs[kRsShadeMode] = kShadeGouraud;
    rs[kRsZWriteEnable] = 1;
    rs[kRsAlphaTestEnable] = 0;
    rs[kRsLastPixel] = 1;
    rs[kRsSrcBlend] = kBlendOne;
    rs[kRsDestBlend] = kBlendZero;
    rs[kRsCullMode] = kCullCcw;
    rs[kRsZFunc] = kCmpLessEqual;
    rs[kRsAlphaRef] = 0;
    rs[kRsAlphaFunc] = kCmpAlways;
    rs[kRsFogColor] = 0;
    rs[kRsFogTableMode] = kFogNone;
    rs[kRsFogStart] = floatBits(0.0f);
    rs[kRsFogEnd] = floatBits(1.0f);
    rs[kRsFogDensity] = floatBits(1.0f);
    rs[kRsStencilFail] = kStencilOpKeep;
    rs[kRsStencilZFail] = kStencilOpKeep;
    rs[kRsStencilPass] = kStencilOpKeep;
    rs[kRsStencilFunc] = kCmpAlways;
    rs[kRsStencilMask] = 0xFFFFFFFFu;
    rs[kRsStencilWriteMask] = 0xFFFFFFFFu;
    rs[kRsTextureFactor] = 0xFFFFFFFFu;
    rs[kRsClipping] = 1;
    rs[kRsLighting] = 1;
    rs[kRsAmbient] = 0;
    rs[kRsFogVertexMode] = kFogNone;
    rs[kRsColorVertex] = 1;
    rs[kRsLocalViewer] = 1;
    rs[kRsDiffuseMaterialSource] = kMcsColor1;
    rs[kRsSpecularMaterialSource] = kMcsColor2;
    rs[kRsAmbientMaterialSource] = kMcsMaterial;
    rs[kRsEmissiveMaterialSource] = kMcsMaterial;
    rs[kRsMultiSampleAntialias] = 1;
    rs[kRsMultiSampleMask] = 0xFFFFFFFFu;
    rs[kRsColorWriteEnable] = 0xF;
    rs[kRsBlendOp] = 1;  // add
    rs[kRsCcwStencilFail] = kStencilOpKeep;
    rs[kRsCcwStencilZFail] = kStencilOpKeep;
    rs[kRsCcwStencilPass] = kStencilOpKeep;
    rs[kRsCcwStencilFunc] = kCmpAlways;
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
        uint32_t* ts = stageStates[s];
        // Only stage 0 starts active, multiplying texture and current colour; its alpha comes from
        // the texture alone.
        ts[kTssColorOp] = s == 0 ? kTopModulate : kTopDisable;
        ts[kTssColorArg1] = kTaTexture;
        ts[kTssColorArg2] = kTaCurrent;
        ts[kTssAlphaOp] = s == 0 ? kTopSelectArg1 : kTopDisable;
        ts[kTssAlphaArg1] = kTaTexture;
        ts[kTssAlphaArg2] = kTaCurrent;
        ts[kTssTexCoordIndex] = s;
        uint32_t* ss = samplerStates[s];
        ss[kSampAddressU] = ss[kSampAddressV] = ss[kSampAddressW] = kTaddressWrap;
        ss[kSampMagFilter] = ss[kSampMinFilter] = kTexfPoint;
        ss[kSampMipFilter] = kTexfNone;
        ss[kSampMaxAnisotropy] = 1;
        textureMatrices[s] = identity();
    }
    world = view = projection = identity();
    for (Light& l : lights) {
        l = Light();
        l.diffuse = {1, 1, 1, 0};
        l.direction = {0, 0, 1};
    }
    viewport = {0, 0, width, height, 0.0f, 1.0f};
}

// A texture bound to two stages is counted twice, which releaseRefs mirrors.
void DeviceState::addRefs() const {
    for (TextureImpl* t : textures)
        if (t) t->AddRef();
    if (stream) stream->AddRef();
    if (indices) indices->AddRef();
}

void DeviceState::releaseRefs() const {
    for (TextureImpl* t : textures)
        if (t) t->Release();
    if (stream) stream->Release();
    if (indices) indices->Release();
}

StateBlockImpl::StateBlockImpl(DeviceImpl* device) : device_(device) {
    device_->childCreated();
    device_->countDefaultPoolObject(1);
    // saved_ still holds null pointers here, so the release inside Capture does nothing this first
    // time.
    Capture();
}

StateBlockImpl::~StateBlockImpl() { saved_.releaseRefs(); }

uint32_t StateBlockImpl::AddRef() { return ++refs_; }

uint32_t StateBlockImpl::Release() {
    const uint32_t n = --refs_;
    if (n == 0) {
        // Copied because device_ is gone after the delete, yet childDestroyed has to come last.
        DeviceImpl* device = device_;
        device->countDefaultPoolObject(-1);
        delete this;
        device->childDestroyed();
    }
    return n;
}

Result StateBlockImpl::Capture() {
    const DeviceState& s = device_->state();
    s.addRefs();
    saved_.releaseRefs();
    saved_ = s;
    return kOk;
}

// saved_ keeps its own references, so a block can be applied repeatedly.
Result StateBlockImpl::Apply() {
    DeviceState& s = device_->state();
    saved_.addRefs();
    s.releaseRefs();
    s = saved_;
    // The copy brought back the version from capture time, which has been used already.
    s.version = newStateVersion();
    return kOk;
}

uint64_t newStateVersion() {
    static std::atomic<uint64_t> last{0};
    // Adding 1 makes the first result 1, leaving 0 to default-constructed states. Relaxed order
    // suffices because only uniqueness matters.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace plat::d3d9
