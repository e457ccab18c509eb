// Vertex fetch, transform, lighting, fog factor and texture-coordinate generation.
#pragma once

#include <cstdint>

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/raster/lighting.h"
#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

struct VertexLayout {
    bool valid = false;
    bool pretransformed = false;
    int normal = -1, diffuse = -1, specular = -1, tex = -1;  // byte offsets, -1 = absent
    int texCount = 0;
    uint32_t size = 0;  // bytes of one vertex
};
VertexLayout vertexLayoutOf(uint32_t fvf);

struct VertexProgram {
    VertexLayout layout;
    float worldView[4][4] = {};
    float projection[4][4] = {};
    float normalMatrix[3][3] = {};
    bool lighting = false;
    bool normalizeNormals = false;
    LightingSetup lights;
    bool fogVertex = false, rangeFog = false;
    float fogStart = 0, fogEnd = 1;
    int stageCount = 0;  // stages whose coordinates are produced
    struct Stage {
        uint32_t set = 0, generate = 0, transformFlags = 0;
        float matrix[4][4] = {};
    } stages[8];
    int varyings = kVarTex;
};

// stageCount: the number of leading stages in use (as the pixel stage counts them).
void buildVertexProgram(const DeviceState& state, uint32_t fvf, int stageCount, VertexProgram* program);
// Processes count vertices starting at data (stride bytes apart).
void processVertices(const VertexProgram& program, const uint8_t* data, uint32_t stride, uint32_t count,
                     ClipVertex* out);

void multiplyMatrix(const Matrix& a, const Matrix& b, Matrix* out);

}  // namespace plat::d3d9
