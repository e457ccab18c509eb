// Stencil shadows: shadow volumes are drawn with depth test on and depth and colour writes off, front
// faces incrementing and back faces decrementing the stencil value (in one pass with two-sided
// stencil, else in two); then one screen quad in the shadow colour darkens every pixel whose stencil
// value is 1 or more.
#include "graphics/rasterizer/d3d_rasterizer.h"

#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/vertex_format.h"
#include "platform/d3d9/d3d9.h"
#include "support/module_globals.h"

namespace d3d = plat::d3d9;

namespace {

constexpr uint32_t kQuadFvf = d3d::kFvfXyzRhw | d3d::kFvfDiffuse;
// Four floats for x, y, z and rhw (16 bytes), then the packed colour (4 bytes); writeScreenQuad
// relies on the colour starting at byte 16.
constexpr uint32_t kQuadStride = 20;

// The four pre-transformed corners of the back buffer as a strip, in one colour.
void writeScreenQuad(uint8_t* out, float width, float height, uint32_t color) {
    // Bottom left, top left, bottom right, top right: in a strip the first three corners make one
    // triangle and the last three the other, which together fill the screen.
    const float corners[4][2] = {{0.0f, height}, {0.0f, 0.0f}, {width, height}, {width, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        const float v[4] = {corners[i][0], corners[i][1], 0.0f, 1.0f};
        std::memcpy(out + i * kQuadStride, v, sizeof v);
        std::memcpy(out + i * kQuadStride + 16, &color, 4);
    }
}

}  // namespace

// Made with the device objects when the device has stencil; only what is missing is made.
void D3DRasterizer::createShadowBuffers() {
    if (shadowQuad_ == nullptr) {
        const d3d::Result r = device_->CreateVertexBuffer(4 * kQuadStride, d3d::kUsageWriteOnly, kQuadFvf,
                                                          d3d::kPoolDefault, &shadowQuad_, nullptr);
        if (d3d::failed(r) || shadowQuad_ == nullptr) {
            dbgPrint("...failed to create shadow vertex buffer! <HRESULT: %d>", r);
            shadowQuad_ = nullptr;
            return;
        }
        // A quad made after a reset has undefined contents, while shadowColor_ may still hold the
        // black set below. Zeroing it first makes the comparison in rastSetShadowColor fail, so
        // the new buffer is really filled, with the present back-buffer size.
        shadowColor_ = {0.0f, 0.0f, 0.0f, 0.0f};
        const ColorRGBA black{0.0f, 0.0f, 0.0f, 1.0f};
        rastSetShadowColor(&black);
    }
    if (shadowVolume_ == nullptr) {
        // Room for maxVertices positions of 12 bytes each. A limit of 0 or less is turned into an
        // error without asking the device, and then goes through the same failure path.
        const int32_t vertices = gfxModuleState().deviceSettings.maxVertices;
        const d3d::Result r =
            vertices > 0
                ? device_->CreateVertexBuffer(static_cast<uint32_t>(vertices) * 12, dynamicBufferUsage(),
                                              d3d::kFvfXyz, d3d::kPoolDefault, &shadowVolume_, nullptr)
                : d3d::kErrInvalidCall;
        if (d3d::failed(r) || shadowVolume_ == nullptr) {
            dbgPrint("...failed to create shadow volume vertex buffer, size %d! <HRESULT: %d>", vertices, r);
            shadowVolume_ = nullptr;
            return;
        }
    }
}

void D3DRasterizer::rastSetShadowColor(const ColorRGBA* c) {
    // Without the quad the colour is not remembered either.
    if (shadowQuad_ == nullptr || c == nullptr) return;
    if (c->r == shadowColor_.r && c->g == shadowColor_.g && c->b == shadowColor_.b && c->a == shadowColor_.a)
        return;
    // The overlay's alpha is scaled by 51, not 255: a shadow alpha of 1.0 darkens by a fifth.
    float alpha = c->a * 51.0f;
    // Written with a negated comparison so that a NaN alpha also becomes 0; converting NaN to an
    // integer would be undefined. Alpha 1.0 gives 51, or 0x33, and 51 / 255 is 0.2; alpha 0.5
    // gives 25.5, cut to 25.
    alpha = !(alpha > 0.0f) ? 0.0f : alpha > 255.0f ? 255.0f : alpha;
    const uint32_t color = (packColor(c->r, c->g, c->b, 0.0f) & 0x00FFFFFFu) | static_cast<uint32_t>(alpha)
                                                                                   << 24;
    void* data = nullptr;
    if (d3d::failed(shadowQuad_->Lock(0, 0, &data, 0)) || data == nullptr) return;
    writeScreenQuad(static_cast<uint8_t*>(data), static_cast<float>(present_.backBufferWidth),
                    static_cast<float>(present_.backBufferHeight), color);
    shadowQuad_->Unlock();
    // Stored only after the write, so that a failed lock leaves the old colour here and the next
    // call with the same colour tries again.
    shadowColor_ = *c;
}

void D3DRasterizer::rastBeginShadowVolumes() {
    if (device_ == nullptr || !stencil_) return;
    setRenderState(d3d::kRsZEnable, 1);
    // Volumes are tested against the depth of the scene but must not write their own, or they
    // would hide each other and spoil the counts.
    setRenderState(d3d::kRsZWriteEnable, 0);
    setRenderState(d3d::kRsStencilEnable, 1);
    setRenderState(d3d::kRsDepthBias, 0);
    setRenderState(d3d::kRsAlphaTestEnable, 0);
    setRenderState(d3d::kRsColorWriteEnable, 0);
    setRenderState(d3d::kRsShadeMode, d3d::kShadeFlat);
    setRenderState(d3d::kRsFogEnable, 0);
    setRenderState(d3d::kRsSpecularEnable, 0);
    setRenderState(d3d::kRsAlphaBlendEnable, 1);
    // Source times zero plus target times one leaves the picture as it was, in agreement with the
    // colour write mask of 0.
    setRenderState(d3d::kRsSrcBlend, d3d::kBlendZero);
    setRenderState(d3d::kRsDestBlend, d3d::kBlendOne);
    setRenderState(d3d::kRsStencilFunc, d3d::kCmpAlways);
    // Only pixels that pass the depth test are counted; faces hidden behind the scene change
    // nothing. A visible surface inside a volume has the front face before it and the back face
    // behind it, so its count stays at 1. One beyond the volume gets +1 and -1, which is 0.
    setRenderState(d3d::kRsStencilZFail, d3d::kStencilOpKeep);
    setRenderState(d3d::kRsStencilFail, d3d::kStencilOpKeep);
    setRenderState(d3d::kRsStencilRef, 1);
    // The overlay compares through this mask without setting it again, so it must be left at all
    // bits.
    setRenderState(d3d::kRsStencilMask, 0xFFFFFFFFu);
    setRenderState(d3d::kRsStencilWriteMask, 0xFFFFFFFFu);
    setRenderState(d3d::kRsStencilPass, d3d::kStencilOpIncr);
    device_->SetTextureStageState(0, d3d::kTssColorOp, d3d::kTopDisable);
    device_->SetTexture(0, nullptr);
    if (caps_.stencilCaps & d3d::kStencilCapsTwoSided) {
        setRenderState(d3d::kRsTwoSidedStencilMode, 1);
        setRenderState(d3d::kRsCcwStencilFunc, d3d::kCmpAlways);
        setRenderState(d3d::kRsCcwStencilZFail, d3d::kStencilOpKeep);
        setRenderState(d3d::kRsCcwStencilFail, d3d::kStencilOpKeep);
        setRenderState(d3d::kRsCcwStencilPass, d3d::kStencilOpDecr);
        // Both facings have to reach the stencil in one draw. Clockwise faces use the normal
        // operation and increment; counter-clockwise ones use the Ccw states and decrement.
        setRenderState(d3d::kRsCullMode, d3d::kCullNone);
    }
    // The states above have replaced those of the last material, so it may no longer be taken as
    // current.
    currentMaterialId_ = -1;
}

void D3DRasterizer::rastEndShadowVolumes() {
    if (device_ == nullptr || !stencil_) return;
    setRenderState(d3d::kRsShadeMode, d3d::kShadeGouraud);
    setRenderState(d3d::kRsStencilEnable, 0);
    setRenderState(d3d::kRsColorWriteEnable, 0xF);
    // Left on, two-sided mode would apply the counter-clockwise stencil rules to later drawing.
    if (caps_.stencilCaps & d3d::kStencilCapsTwoSided) setRenderState(d3d::kRsTwoSidedStencilMode, 0);
}

void D3DRasterizer::rastDrawShadowVolume(const float* positions, int n) {
    if (device_ == nullptr || !stencil_ || shadowVolume_ == nullptr || positions == nullptr || n <= 0) return;
    // Taken from the buffer itself and not from the settings, which may have changed since it was
    // made: 12000 bytes hold 1000 vertices.
    const int capacity = static_cast<int>(shadowVolume_->sizeBytes() / 12);
    if (n > capacity) {
        noteSkipped(kSkipShadowVolume, n, capacity);
        return;
    }
    // Vertices beyond the last whole triangle are not drawn: 7 vertices give 2 triangles, and 2
    // give none and return before the lock.
    const uint32_t triangles = static_cast<uint32_t>(n / 3);
    if (triangles == 0) return;
    void* data = nullptr;
    // Discard hands out fresh memory if the device is still reading the previous volume, so
    // several volumes in one frame can share this buffer without waiting.
    if (d3d::failed(shadowVolume_->Lock(0, static_cast<uint32_t>(n) * 12, &data, d3d::kLockDiscard)) ||
        data == nullptr)
        return;
    std::memcpy(data, positions, static_cast<size_t>(n) * 12);
    shadowVolume_->Unlock();
    bind(shadowVolume_, nullptr, d3d::kFvfXyz, 12);
    if (caps_.stencilCaps & d3d::kStencilCapsTwoSided) {
        device_->DrawPrimitive(d3d::kPtTriangleList, 0, triangles);
        primitiveCount_ += static_cast<int32_t>(triangles);
    } else {
        // Culling counter-clockwise faces leaves the front faces, which increment; the second pass
        // culls the clockwise ones and decrements for the back faces. The same vertices serve both
        // passes.
        setRenderState(d3d::kRsCullMode, d3d::kCullCcw);
        setRenderState(d3d::kRsStencilPass, d3d::kStencilOpIncr);
        device_->DrawPrimitive(d3d::kPtTriangleList, 0, triangles);
        setRenderState(d3d::kRsCullMode, d3d::kCullCw);
        setRenderState(d3d::kRsStencilPass, d3d::kStencilOpDecr);
        device_->DrawPrimitive(d3d::kPtTriangleList, 0, triangles);
        primitiveCount_ += 2 * static_cast<int32_t>(triangles);
    }
}

void D3DRasterizer::rastDrawShadowOverlay() {
    if (device_ == nullptr || !stencil_ || shadowQuad_ == nullptr) return;
    // The quad has to cover the whole screen whatever depth the scene has left.
    setRenderState(d3d::kRsZEnable, 0);
    setRenderState(d3d::kRsStencilEnable, 1);
    setRenderState(d3d::kRsShadeMode, d3d::kShadeFlat);
    setRenderState(d3d::kRsFogEnable, 0);
    setRenderState(d3d::kRsSpecularEnable, 0);
    setRenderState(d3d::kRsAlphaBlendEnable, 1);
    setRenderState(d3d::kRsSrcBlend, d3d::kBlendSrcAlpha);
    setRenderState(d3d::kRsDestBlend, d3d::kBlendInvSrcAlpha);
    setRenderState(d3d::kRsCullMode, d3d::kCullNone);
    // Takes colour and alpha from the quad's vertices alone; disabling stage 1 ends the chain, so
    // that stages of the last material add nothing.
    device_->SetTextureStageState(0, d3d::kTssColorOp, d3d::kTopSelectArg2);
    device_->SetTextureStageState(0, d3d::kTssColorArg2, d3d::kTaDiffuse);
    device_->SetTextureStageState(0, d3d::kTssAlphaOp, d3d::kTopSelectArg2);
    device_->SetTextureStageState(0, d3d::kTssAlphaArg2, d3d::kTaDiffuse);
    device_->SetTextureStageState(1, d3d::kTssColorOp, d3d::kTopDisable);
    device_->SetTexture(0, nullptr);
    setRenderState(d3d::kRsStencilRef, 1);
    // The reference stands on the left of the comparison: 1 <= stencil value. A pixel with 0 stays
    // as it is; one with 1, 2 or more is darkened once, so overlapping shadows do not get darker.
    setRenderState(d3d::kRsStencilFunc, d3d::kCmpLessEqual);
    setRenderState(d3d::kRsStencilPass, d3d::kStencilOpKeep);
    bind(shadowQuad_, nullptr, kQuadFvf, kQuadStride);
    device_->DrawPrimitive(d3d::kPtTriangleStrip, 0, 2);
    primitiveCount_ += 2;
    // Puts back shading, stencil and colour writes. Depth test, blending, culling and the texture
    // stage stay as set here, which is why the material is dropped as well.
    rastEndShadowVolumes();
    currentMaterialId_ = -1;
}

void D3DRasterizer::rastSetStencilTest(int ref) {
    if (device_ == nullptr || !stencil_) return;
    if (ref == 0) {
        setRenderState(d3d::kRsStencilEnable, 0);
        return;
    }
    setRenderState(d3d::kRsStencilRef, static_cast<uint32_t>(ref));
    // With ref as the mask too, the equal comparison asks whether all bits of ref are set in the
    // stencil value: for ref 2, the values 2, 3 and 6 match, while 1 and 4 do not.
    setRenderState(d3d::kRsStencilMask, static_cast<uint32_t>(ref));
    setRenderState(d3d::kRsStencilFunc, d3d::kCmpEqual);
    setRenderState(d3d::kRsStencilPass, d3d::kStencilOpKeep);
}
