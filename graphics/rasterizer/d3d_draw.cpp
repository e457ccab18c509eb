// The dynamic vertex and index buffers, the conversion of the engine's vertex formats into device
// vertices, and the draws with their pass rule and the primitive counter.
//
// Every draw copies its vertices to offset 0 of the buffer of its layout with a discarding lock.
// A draw that does not fit the buffers (more vertices or indices than they hold, or more primitives
// than its indices make) is skipped and logged once per kind and frame.
#include "graphics/rasterizer/d3d_rasterizer.h"

#include <algorithm>
#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/vertex_format.h"
#include "platform/d3d9/d3d9.h"
#include "support/material.h"
#include "support/module_globals.h"

namespace d3d = plat::d3d9;

namespace {

constexpr uint32_t kScreenFvf = d3d::kFvfXyzRhw | d3d::kFvfDiffuse | d3d::kFvfSpecular;

struct BufferKind {
    uint32_t fvf;
    uint32_t stride;
    const char* failure;  // log line: size, result
};

// By the rasterizer's DynamicBuffer order.
constexpr BufferKind kBufferKinds[] = {
    {d3d::kFvfXyz | d3d::kFvfNormal | d3d::kFvfTex1, 32,
     "...failed to create normal vertex buffer, size %d! <HRESULT: %d>"},
    {d3d::kFvfXyz | d3d::kFvfNormal | d3d::kFvfTex2, 40,
     "...failed to create normal vertex 2 buffer, size %d! <HRESULT: %d>"},
    {d3d::kFvfXyz | d3d::kFvfNormal | d3d::kFvfTex8, 88,
     "...failed to create normal vertex 8 buffer, size %d! <HRESULT: %d>"},
    {d3d::kFvfXyz | d3d::kFvfDiffuse | d3d::kFvfTex1, 24,
     "...failed to create color vertex buffer, size %d! <HRESULT: %d>"},
    {d3d::kFvfXyz | d3d::kFvfDiffuse | d3d::kFvfTex2, 32,
     "...failed to create color 2 vertex buffer, size %d! <HRESULT: %d>"},
    {d3d::kFvfXyz | d3d::kFvfDiffuse | d3d::kFvfTex8, 80,
     "...failed to create color 8 vertex buffer, size %d! <HRESULT: %d>"},
    {d3d::kFvfXyz | d3d::kFvfDiffuse, 16, "...failed to create line vertex buffer, size %d! <HRESULT: %d>"},
    {kScreenFvf | d3d::kFvfTex1, 32, "...failed to create transformed vertex buffer, size %d! <HRESULT: %d>"},
    {kScreenFvf | d3d::kFvfTex2, 40,
     "...failed to create transformed vertex 2 buffer, size %d! <HRESULT: %d>"},
    {kScreenFvf | d3d::kFvfTex8, 88,
     "...failed to create transformed vertex 8 buffer, size %d! <HRESULT: %d>"},
};

// The buffer (DynamicBuffer index) a format draws from: world space 1-7, screen space 4-7; -1 for none.
int bufferFor(bool screenSpace, int format) {
    if (screenSpace) {
        switch (format) {
        case kVertexColorTex1:
        case kVertexLine: return 7;
        case kVertexColorTex2: return 8;
        case kVertexColorTex8: return 9;
        default: return -1;
        }
    }
    return format >= kVertexNormalTex1 && format <= kVertexLine ? format - 1 : -1;
}

// Engine vertex layouts, in floats: position 3, then normal 3 or colour 4, then texture pairs.
struct Source {
    const float* v;
    int floats;  // per vertex
};

uint32_t colorAt(const float* v) { return packColor(v[3], v[4], v[5], v[6]); }

// World-space colour vertices: x, y, z, packed colour, the first `pairs` texture pairs.
void convertColor(uint8_t* out, uint32_t stride, Source src, int count, int pairs) {
    for (int i = 0; i < count; ++i, out += stride) {
        const float* v = src.v + static_cast<size_t>(i) * src.floats;
        const uint32_t color = colorAt(v);
        std::memcpy(out, v, 12);
        std::memcpy(out + 12, &color, 4);
        if (pairs > 0) std::memcpy(out + 16, v + 7, static_cast<size_t>(pairs) * 8);
    }
}

// Screen-space vertices from (x, depth, y): x, y, z 0, rhw 1, packed colour, white specular, pairs.
void convertScreen(uint8_t* out, uint32_t stride, Source src, int count, int pairs) {
    static const uint32_t kWhite = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i, out += stride) {
        const float* v = src.v + static_cast<size_t>(i) * src.floats;
        const float position[4] = {v[0], v[2], 0.0f, 1.0f};
        const uint32_t color = colorAt(v);
        std::memcpy(out, position, 16);
        std::memcpy(out + 16, &color, 4);
        std::memcpy(out + 20, &kWhite, 4);
        if (pairs > 0) std::memcpy(out + 24, v + 7, static_cast<size_t>(pairs) * 8);
    }
}

}  // namespace

// The dynamic buffers that are missing, then the fade quad. 1 when every dynamic buffer exists.
int D3DRasterizer::createDynamicBuffers() {
    const DeviceSettings& settings = gfxModuleState().deviceSettings;
    const int64_t vertices = settings.maxVertices, indices = settings.maxIndices;
    auto bytesFor = [](int64_t count, uint32_t size) -> uint32_t {
        const int64_t bytes = count * size;
        return count > 0 && bytes <= (int64_t{1} << 30) ? static_cast<uint32_t>(bytes) : 0;
    };
    const uint32_t usage = dynamicBufferUsage();
    int ok = 1;
    for (int i = 0; i < kDynamicBufferCount; ++i) {
        if (buffers_[i] != nullptr) continue;
        const BufferKind& kind = kBufferKinds[i];
        const uint32_t bytes = bytesFor(vertices, kind.stride);
        const d3d::Result r = bytes ? device_->CreateVertexBuffer(bytes, usage, kind.fvf, d3d::kPoolDefault,
                                                                  &buffers_[i], nullptr)
                                    : d3d::kErrInvalidCall;
        if (d3d::failed(r) || buffers_[i] == nullptr) {
            dbgPrint(kind.failure, static_cast<int>(vertices), r);
            buffers_[i] = nullptr;
            ok = 0;
        }
    }
    if (indexBuffer_ == nullptr) {
        const uint32_t bytes = bytesFor(indices, 2);
        const d3d::Result r = bytes ? device_->CreateIndexBuffer(bytes, usage, d3d::kFmtIndex16,
                                                                 d3d::kPoolDefault, &indexBuffer_, nullptr)
                                    : d3d::kErrInvalidCall;
        if (d3d::failed(r) || indexBuffer_ == nullptr) {
            dbgPrint("...failed to create index buffer, size %d! <HRESULT: %d>", static_cast<int>(indices),
                     r);
            indexBuffer_ = nullptr;
            ok = 0;
        }
    }
    createFadeQuad();
    return ok;
}

// Dynamic and write-only; for software vertex processing unless the device processes vertices itself.
uint32_t D3DRasterizer::dynamicBufferUsage() const {
    return d3d::kUsageDynamic | d3d::kUsageWriteOnly |
           (hardwareVertexProcessing_ ? 0u : d3d::kUsageSoftwareProcessing);
}

void D3DRasterizer::noteSkipped(SkipKind kind, int count, int capacity) {
    if (skipLogged_[kind]) return;
    skipLogged_[kind] = true;
    switch (kind) {
    case kSkipVertices:
        dbgPrint("...mesh of %d vertices does not fit the vertex buffer (%d), not drawn!", count, capacity);
        break;
    case kSkipIndices:
        dbgPrint("...mesh of %d indices does not fit the index buffer (%d), not drawn!", count, capacity);
        break;
    case kSkipPrimitives:
        dbgPrint("...mesh of %d primitives has only %d indices, not drawn!", count, capacity);
        break;
    case kSkipShadowVolume:
        dbgPrint("...shadow volume of %d vertices does not fit its buffer (%d), not drawn!", count, capacity);
        break;
    default: break;
    }
}

void D3DRasterizer::rastDrawMesh(int vertexFormat, int primitiveCount, const void* vertices, int vertexCount,
                                 const uint16_t* indices, int indexCount) {
    draw(false, vertexFormat, primitiveCount, vertices, vertexCount, indices, indexCount);
}

void D3DRasterizer::rastDrawMeshTransformed(int vertexFormat, int primitiveCount, const void* vertices,
                                            int vertexCount, const uint16_t* indices, int indexCount) {
    draw(true, vertexFormat, primitiveCount, vertices, vertexCount, indices, indexCount);
}

void D3DRasterizer::draw(bool screenSpace, int format, int primitiveCount, const void* vertices,
                         int vertexCount, const uint16_t* indices, int indexCount) {
    if (device_ == nullptr || vertices == nullptr || vertexCount <= 0) return;
    const int bufferIndex = bufferFor(screenSpace, format);
    if (bufferIndex < 0) return;
    d3d::VertexBuffer* vb = buffers_[bufferIndex];
    if (vb == nullptr) return;
    const BufferKind& kind = kBufferKinds[bufferIndex];
    const int capacity = static_cast<int>(vb->sizeBytes() / kind.stride);
    if (vertexCount > capacity) {
        noteSkipped(kSkipVertices, vertexCount, capacity);
        return;
    }

    const bool indexed = indices != nullptr;
    uint32_t type;
    uint32_t primitives;
    if (indexed) {
        if (indexBuffer_ == nullptr || indexCount <= 0 || primitiveCount <= 0) return;
        const int indexCapacity = static_cast<int>(indexBuffer_->sizeBytes() / 2);
        if (indexCount > indexCapacity) {
            noteSkipped(kSkipIndices, indexCount, indexCapacity);
            return;
        }
        const int64_t perPrimitive = format == kVertexLine ? 2 : 3;
        if (primitiveCount * perPrimitive > indexCount) {
            noteSkipped(kSkipPrimitives, primitiveCount, indexCount);
            return;
        }
        type = format == kVertexLine ? d3d::kPtLineList : d3d::kPtTriangleList;
        primitives = static_cast<uint32_t>(primitiveCount);
        void* data = nullptr;
        const uint32_t bytes = static_cast<uint32_t>(indexCount) * 2;
        if (d3d::failed(indexBuffer_->Lock(0, bytes, &data, d3d::kLockDiscard)) || data == nullptr) return;
        std::memcpy(data, indices, bytes);
        indexBuffer_->Unlock();
    } else {
        // Strips of triangles only; a strip needs three vertices for its first triangle.
        if (format == kVertexLine || vertexCount < 3) return;
        type = d3d::kPtTriangleStrip;
        primitives = static_cast<uint32_t>(vertexCount - 2);
    }

    void* data = nullptr;
    if (d3d::failed(
            vb->Lock(0, static_cast<uint32_t>(vertexCount) * kind.stride, &data, d3d::kLockDiscard)) ||
        data == nullptr)
        return;
    auto* out = static_cast<uint8_t*>(data);
    const Source src{static_cast<const float*>(vertices), vertexFormatSize(format) / 4};
    const int materialPairs = std::clamp(stageCount_, 0, 8);
    if (format <= kVertexNormalTex8) {
        std::memcpy(out, vertices, static_cast<size_t>(vertexCount) * kind.stride);
    } else {
        const int pairs = format == kVertexColorTex1   ? 1
                          : format == kVertexColorTex2 ? 2
                          : format == kVertexColorTex8 ? materialPairs
                                                       : 0;
        if (screenSpace)
            convertScreen(out, kind.stride, src, vertexCount, pairs);
        else
            convertColor(out, kind.stride, src, vertexCount, pairs);
    }
    vb->Unlock();

    bind(vb, indexed ? indexBuffer_ : nullptr, kind.fvf, kind.stride);
    auto drawOnce = [&] {
        if (indexed)
            device_->DrawIndexedPrimitive(type, 0, 0, static_cast<uint32_t>(vertexCount), 0, primitives);
        else
            device_->DrawPrimitive(type, 0, primitives);
    };
    drawOnce();
    // The material left its first pass on the device. One-pair formats draw once; two-pair formats
    // draw at most two passes; eight-pair formats every pass.
    if (format == kVertexNormalTex2 || format == kVertexColorTex2) {
        if (passCount_ > 1) {
            applyPass(1);
            drawOnce();
        }
    } else if (format == kVertexNormalTex8 || format == kVertexColorTex8) {
        for (int p = 1; p < passCount_; ++p) {
            applyPass(p);
            drawOnce();
        }
    }
    const bool multiPassFormat = format == kVertexNormalTex2 || format == kVertexNormalTex8 ||
                                 format == kVertexColorTex2 || format == kVertexColorTex8;
    // Multi-pass formats count the material's passes, also when fewer were drawn.
    primitiveCount_ += static_cast<int32_t>(primitives) * (multiPassFormat ? passCount_ : 1);
}
