// The rasterizer benchmark's scenes, shared by our rows (d3d9_raster_bench.cpp) and the OpenGL
// program that draws the same scenes on Mesa's llvmpipe (llvmpipe_peer.cpp), so that both draw the
// same pixels from the same data: four full-screen textured layers at 1024 x 768 (opaque and
// depth-tested, or alpha-blended over each other), and a lit, textured mesh of 100,352 triangles.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace rastercases {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kLayers = 4;
constexpr int kTextureSize = 256;  // with every mip level down to 1 x 1
constexpr int kGrid = 224;         // 224 * 224 * 2 = 100352 triangles

// The scenes, in the order the peer program takes them.
enum Scene { kFillBilinear, kFillPoint, kFillBlended, kLitMesh, kSceneCount };

// Texel (x, y) of any level, 0xAARRGGBB; the blended layers' texture has a ramp of alpha.
inline uint32_t texel(uint32_t x, uint32_t y, bool alpha) {
    return (alpha ? ((x * 3) & 255) << 24 : 0xFF000000u) | ((x * 0x10203u + y * 0x30201u) & 0xFFFFFFu);
}

// A corner of a layer in screen pixels (pixel centres at whole coordinates), its depth in 0..1, its
// colour (0xAARRGGBB) and texture coordinates (the texture repeats 4 x 3 times over the screen).
struct LayerCorner {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Four layers, front ones last, each a strip of four corners.
inline std::vector<LayerCorner> layerCorners(bool blended) {
    std::vector<LayerCorner> v;
    for (int i = 0; i < kLayers; ++i) {
        const float z = 0.8f - 0.1f * static_cast<float>(i), w = kWidth - 0.5f, h = kHeight - 0.5f;
        const uint32_t c = blended ? 0xC0FFFFFFu : 0xFFFFFFFFu;
        v.push_back({-0.5f, h, z, c, 0, 3});
        v.push_back({-0.5f, -0.5f, z, c, 0, 0});
        v.push_back({w, h, z, c, 4, 3});
        v.push_back({w, -0.5f, z, c, 4, 0});
    }
    return v;
}

struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// A rippled grid 2.2 units in front of the camera, filling most of the screen.
inline void litMesh(std::vector<MeshVertex>& vertices, std::vector<uint32_t>& indices) {
    for (int j = 0; j <= kGrid; ++j)
        for (int i = 0; i <= kGrid; ++i) {
            const float x = (static_cast<float>(i) / float(kGrid) - 0.5f) * 2.6f,
                        y = (static_cast<float>(j) / float(kGrid) - 0.5f) * 2.0f;
            const float z = 0.2f * std::sin(x * 5) * std::cos(y * 4);
            vertices.push_back({x, y, z, -std::cos(x * 5) * std::cos(y * 4),
                                std::sin(x * 5) * std::sin(y * 4) * 0.8f, -1.0f,
                                static_cast<float>(i) / 16.0f, static_cast<float>(j) / 16.0f});
        }
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            const uint32_t a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 1, d = c + 1;
            for (uint32_t k : {a, c, b, b, c, d}) indices.push_back(k);
        }
}

// The mesh's camera: a projection of 1 radian vertically, 4:3, depth from 0.5 to 100 (row vectors,
// depth 0..1), and the mesh moved 2.2 units along the view.
inline void meshProjection(float m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = 0;
    m[0][0] = 1.0f / std::tan(0.5f) / (4.0f / 3), m[1][1] = 1.0f / std::tan(0.5f);
    m[2][2] = 100.0f / 99.5f, m[2][3] = 1, m[3][2] = -0.5f * 100.0f / 99.5f;
}
constexpr float kMeshDistance = 2.2f;
// One white directional light along (0.3, -0.5, 1), a white material with ambient 0.2 and a scene
// ambient of 0x40 a channel.
constexpr float kLightDirection[3] = {0.3f, -0.5f, 1.0f};
constexpr float kMaterialAmbient = 0.2f;
constexpr uint32_t kSceneAmbient = 0xFF404040u;

}  // namespace rastercases
