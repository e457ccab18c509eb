// Default render states, the state caches (bind and world matrix), viewport, camera, fog, ambient
// light, clears, antialiasing and lights.
#include "graphics/rasterizer/d3d_rasterizer.h"

#include <bit>
#include <cstring>

#include "graphics/rasterizer/vertex_format.h"
#include "platform/d3d9/d3d9.h"
#include "support/interfaces/camera.h"
#include "support/pointer_array.h"

namespace d3d = plat::d3d9;

namespace {

// Set when the device objects are made and at every frame's start, in this order.
constexpr uint32_t kDefaultStates[][2] = {
    {d3d::kRsFillMode, d3d::kFillSolid},
    {d3d::kRsShadeMode, d3d::kShadeGouraud},
    {d3d::kRsCullMode, d3d::kCullNone},
    {d3d::kRsAlphaTestEnable, 0},
    {d3d::kRsAlphaRef, 0},
    {d3d::kRsAlphaFunc, d3d::kCmpGreater},
    {d3d::kRsLastPixel, 1},
    {d3d::kRsZFunc, d3d::kCmpLessEqual},
    {d3d::kRsDitherEnable, 0},
    {d3d::kRsAlphaBlendEnable, 1},
    {d3d::kRsSrcBlend, d3d::kBlendSrcAlpha},
    {d3d::kRsDestBlend, d3d::kBlendInvSrcAlpha},
    {d3d::kRsSpecularEnable, 0},
    {d3d::kRsClipping, 1},
    {d3d::kRsLighting, 0},
    {d3d::kRsAmbient, 0xFFFFFFFFu},
    {d3d::kRsColorVertex, 1},
    {d3d::kRsLocalViewer, 1},
    {d3d::kRsNormalizeNormals, 0},
    {d3d::kRsVertexBlend, d3d::kVertexBlendDisable},
    {d3d::kRsIndexedVertexBlendEnable, 0},
    {d3d::kRsClipPlaneEnable, 0},
    {d3d::kRsFogEnable, 0},
    {d3d::kRsZWriteEnable, 0},
    {d3d::kRsZEnable, 0},
    {d3d::kRsDepthBias, 0},
    {d3d::kRsStencilEnable, 0},
};

}  // namespace

// Sends each call on without filtering and does not test device_, so callers must have done that.
void D3DRasterizer::setRenderState(uint32_t state, uint32_t value) { device_->SetRenderState(state, value); }

void D3DRasterizer::setDefaultStates() {
    for (const auto& s : kDefaultStates) device_->SetRenderState(s[0], s[1]);
}

// After a frame's start and a render-target switch the first material, world transform and binding
// are always sent again.
void D3DRasterizer::resetStateCaches() {
    // Everything remembered about the device is dropped before the defaults are sent, because
    // those defaults overwrite states that a material may have set.
    currentMaterial_ = nullptr;
    currentPassSet_ = nullptr;
    currentMaterialId_ = -1;
    resetBindCache();
    std::memset(worldCache_, 0, sizeof worldCache_);
    setDefaultStates();
}

// The cache is only right while all binding goes through bind. If the device loses or changes its
// bindings in another way, stale entries would make bind skip calls that are needed.
void D3DRasterizer::resetBindCache() {
    boundVertices_ = nullptr;
    boundIndices_ = nullptr;
    boundFvf_ = 0;
}

void D3DRasterizer::bind(d3d::VertexBuffer* vertices, d3d::IndexBuffer* indices, uint32_t fvf,
                         uint32_t stride) {
    // Null is a normal value here: draws without indices pass it and so unbind the index buffer,
    // and the next indexed draw binds it again.
    if (indices != boundIndices_) {
        device_->SetIndices(indices);
        boundIndices_ = indices;
    }
    // The stride is sent only when the buffer changes, so one buffer must always be used with the
    // same stride; a different stride for the bound buffer would go unnoticed.
    if (vertices != boundVertices_) {
        device_->SetStreamSource(0, vertices, 0, stride);
        boundVertices_ = vertices;
    }
    if (fvf != boundFvf_) {
        // Clearing the vertex shader selects the fixed-function pipeline, which reads its vertex
        // layout from the FVF code.
        device_->SetVertexShader(nullptr);
        device_->SetFVF(fvf);
        boundFvf_ = fvf;
    }
}

void D3DRasterizer::rastSetWorldTransform(const float position[3], const float rotation[9]) {
    if (device_ == nullptr || position == nullptr || rotation == nullptr) return;
    // Row-vector layout: the three rotation rows come first, each padded with 0, and the position
    // is the fourth row, in elements 12 to 14.
    const float m[16] = {rotation[0], rotation[1], rotation[2], 0.0f,        rotation[3], rotation[4],
                         rotation[5], 0.0f,        rotation[6], rotation[7], rotation[8], 0.0f,
                         position[0], position[1], position[2], 1.0f};
    // Compares bits, not numbers. 0.0 and -0.0 count as different, which costs one extra call and
    // nothing else.
    if (std::memcmp(m, worldCache_, sizeof m) == 0) return;
    d3d::Matrix world;
    std::memcpy(world.m, m, sizeof m);
    device_->SetTransform(d3d::kTsWorld, &world);
    std::memcpy(worldCache_, m, sizeof m);
}

void D3DRasterizer::rastSetCamera(CameraObject* camera) {
    if (device_ == nullptr || camera == nullptr) return;
    float o[9];
    camera->cameraGetOrientation(o);
    CameraParams* params = nullptr;
    camera->cameraGetParams(&params);
    // Left before the first SetTransform, so a camera without parameters keeps the previous view,
    // projection and viewport.
    if (params == nullptr) return;
    // Rows of the orientation: right (0..2), forward (3..5), up (6..8). The device looks along z with
    // y up; the translation is zero because everything is drawn relative to the camera.
    d3d::Matrix view;
    // Each axis becomes a column, so a row vector times this matrix yields its dot products with
    // right, up and forward. For a pure rotation this transpose is also the inverse. Only some
    // elements are written, which relies on a new Matrix being zero.
    for (int i = 0; i < 3; ++i) {
        view.m[i][0] = o[i];
        view.m[i][1] = o[6 + i];
        view.m[i][2] = o[3 + i];
    }
    view.m[3][3] = 1.0f;
    device_->SetTransform(d3d::kTsView, &view);

    const float n = params->nearDistance, f = params->farDistance;
    d3d::Matrix projection;
    projection.m[0][0] = params->xProjection;
    projection.m[1][1] = params->yProjection;
    if (params->kind == kCameraPerspective) {
        // Maps depth n to 0 and f to 1 after the division by w, which receives z through element
        // [2][3]. With n = 1 and f = 101 the two terms are 1.01 and -1.01: z = 1 gives 0, and z =
        // 101 gives 101 / 101 = 1. The distances must differ, as f - n is the divisor.
        projection.m[2][2] = f / (f - n);
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -n * f / (f - n);
    } else {
        // Depth is linear here and w stays 1. With n = 1 and f = 101, z = 51 gives 0.51 - 0.01 =
        // 0.5.
        projection.m[2][2] = 1.0f / (f - n);
        projection.m[3][2] = -n / (f - n);
        projection.m[3][3] = 1.0f;
    }
    device_->SetTransform(d3d::kTsProjection, &projection);
    const int32_t rect[4] = {params->viewportLeft, params->viewportTop, params->viewportRight,
                             params->viewportBottom};
    rastSetViewport(rect);
}

void D3DRasterizer::rastSetViewport(const int32_t rect[4]) {
    if (device_ == nullptr) return;
    d3d::Viewport vp;
    if (rect != nullptr) {
        // An inclusive rectangle; one the device cannot take is refused by the device.
        vp.x = static_cast<uint32_t>(rect[0]);
        vp.y = static_cast<uint32_t>(rect[1]);
        // The +1 counts the last column: 0 to 639 is 640 wide. Computing in 64 bits keeps extreme
        // corners from overflowing a signed 32-bit subtraction.
        vp.width = static_cast<uint32_t>(int64_t{rect[2]} - rect[0] + 1);
        vp.height = static_cast<uint32_t>(int64_t{rect[3]} - rect[1] + 1);
    } else {
        vp.x = vp.y = 0;
        vp.width = present_.backBufferWidth;
        vp.height = present_.backBufferHeight;
    }
    vp.minZ = 0.0f;
    vp.maxZ = 1.0f;
    device_->SetViewport(&vp);
}

void D3DRasterizer::rastSetFogColor(const ColorRGB* color) {
    if (device_ != nullptr && color != nullptr) setRenderState(d3d::kRsFogColor, packColor(*color));
}

void D3DRasterizer::rastSetFogRange(float start, float end) {
    if (device_ == nullptr) return;
    // Render states are 32-bit integers, and these two expect the bits of a float: 10.0f goes out
    // as 0x41200000, where a plain conversion would send 10.
    setRenderState(d3d::kRsFogStart, std::bit_cast<uint32_t>(start));
    setRenderState(d3d::kRsFogEnd, std::bit_cast<uint32_t>(end));
}

void D3DRasterizer::rastSetAmbientColor(const ColorRGB* color) {
    if (device_ != nullptr && color != nullptr) setRenderState(d3d::kRsAmbient, packColor(*color));
}

void D3DRasterizer::rastClear(const ColorRGB* color, float z) {
    if (device_ == nullptr || color == nullptr) return;
    uint32_t flags = d3d::kClearTarget;
    // Direct3D refuses the whole Clear, colour included, if it names a depth or stencil buffer
    // that is not there, so each flag is added only when its buffer exists. With no rectangles
    // given, the clear covers the current viewport, not always the full target.
    if (depthBuffer_) flags |= d3d::kClearZBuffer;
    if (depthBuffer_ && stencil_) flags |= d3d::kClearStencil;
    device_->Clear(0, nullptr, flags, packColor(*color), z, 0);
}

void D3DRasterizer::rastClearTarget(const ColorRGB* color) {
    if (device_ == nullptr || color == nullptr) return;
    // Depth and stencil values are ignored without their flags.
    device_->Clear(0, nullptr, d3d::kClearTarget, packColor(*color), 1.0f, 0);
}

void D3DRasterizer::rastClearDepth(float z) {
    if (device_ == nullptr || !depthBuffer_) return;
    device_->Clear(0, nullptr, d3d::kClearZBuffer, 0, z, 0);
}

void D3DRasterizer::rastClearStencil(int value) {
    if (device_ == nullptr || !stencil_) return;
    device_->Clear(0, nullptr, d3d::kClearStencil, 0, 1.0f, static_cast<uint32_t>(value));
}

// Without multisampling the state stays 0, so every call with 1 sends the render state again.
void D3DRasterizer::rastSetAntialias(int on) {
    if (device_ == nullptr || on == antialias_) return;
    setRenderState(d3d::kRsMultiSampleAntialias, static_cast<uint32_t>(on));
    if (present_.multiSampleType != d3d::kMultiSampleNone) antialias_ = on;
}

// ---- Lights ----

void D3DRasterizer::setDeviceLight(uint32_t index, const LightRecord& record) {
    d3d::Light light;
    light.type = 0;  // a record of an unknown kind stays an invalid light, which the device refuses
    // Alpha is always 0, so the alpha of a lit pixel cannot come from a light.
    light.diffuse = {record.diffuse.r, record.diffuse.g, record.diffuse.b, 0.0f};
    if (record.specularOn) light.specular = {record.specular.r, record.specular.g, record.specular.b, 0.0f};
    const d3d::Vector3 position{record.position[0], record.position[1], record.position[2]};
    const d3d::Vector3 direction{record.direction[0], record.direction[1], record.direction[2]};
    switch (record.type) {
    case kLightKindDirectional:
        light.type = d3d::kLightDirectional;
        light.direction = direction;
        break;
    case kLightKindPoint:
        light.type = d3d::kLightPoint;
        light.position = position;
        light.range = record.range;
        light.attenuation0 = 1.0f;
        // Device brightness falls as 1 / (a0 + a2 * d * d). An attenuation of 0.1 gives a2 = 0.06,
        // so at distance 10 a seventh of the light is left; beyond the range there is none.
        light.attenuation2 = 6.0f * record.attenuation * record.attenuation;
        break;
    case kLightKindSpot:
        light.type = d3d::kLightSpot;
        light.position = position;
        light.direction = direction;
        light.range = record.range;
        light.falloff = 1.0f;
        // The constant term alone means that a spot does not fade with distance; it ends at its
        // range.
        light.attenuation0 = 1.0f;
        // Degrees to radians, as Direct3D takes the full cone angles: 30 becomes about 0.524. The
        // inner angle must not be larger than the outer one.
        light.theta = static_cast<float>(record.innerAngle) * 0.017453292f;
        light.phi = static_cast<float>(record.outerAngle) * 0.017453292f;
        break;
    default: break;
    }
    device_->SetLight(index, &light);
}

void D3DRasterizer::rastSetLights(const PointerArray* lights) {
    if (device_ == nullptr) return;
    const int32_t count = lights != nullptr ? lights->count() : 0;
    // Marks where the extra lights begin; rastSetExtraLights and rastDisableExtraLights count from
    // here.
    sceneLights_ = count;
    for (int32_t i = 0; i < count; ++i) {
        const auto* record = static_cast<const LightRecord*>(lights->item(i));
        if (record != nullptr) setDeviceLight(static_cast<uint32_t>(i), *record);
        device_->LightEnable(static_cast<uint32_t>(i), 1);
    }
    enabledLights_ = sceneLights_;
}

void D3DRasterizer::rastSetExtraLights(const PointerArray* lights) {
    if (device_ == nullptr) return;
    int32_t index = sceneLights_;
    const int32_t count = lights != nullptr ? lights->count() : 0;
    for (int32_t i = 0; i < count && index < maxLights_; ++i) {
        const auto* record = static_cast<const LightRecord*>(lights->item(i));
        // A null entry uses up no index, so the extra lights stay without gaps.
        if (record == nullptr) continue;
        setDeviceLight(static_cast<uint32_t>(index), *record);
        device_->LightEnable(static_cast<uint32_t>(index), 1);
        ++index;
    }
    // Switches off what an earlier, longer list left on. With 2 scene lights, 3 extra ones take
    // indices 2 to 4; a later list of 1 takes index 2, and 3 and 4 are disabled. A null or empty
    // list disables all the extra lights.
    for (int32_t j = index; j < enabledLights_; ++j) device_->LightEnable(static_cast<uint32_t>(j), 0);
    enabledLights_ = index;
}

void D3DRasterizer::rastDisableExtraLights() {
    if (device_ == nullptr) return;
    // The scene lights below sceneLights_ stay on, so this can be called between objects that need
    // different extra lights.
    for (int32_t j = sceneLights_; j < enabledLights_; ++j) device_->LightEnable(static_cast<uint32_t>(j), 0);
    enabledLights_ = sceneLights_;
}

void D3DRasterizer::rastDisableLights() {
    if (device_ == nullptr) return;
    // Goes over the indices 0 to 7 whatever the counters say, so lights that the counters no
    // longer cover in that range are switched off too.
    for (uint32_t i = 0; i < 8; ++i) device_->LightEnable(i, 0);
    sceneLights_ = 0;
    enabledLights_ = 0;
}
