// Test helpers: a headless device, vertex and texture builders, matrices and golden pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/adapter_profile.h"
#include "platform/d3d9/d3d9.h"
#include "testing/golden_picture.h"

namespace d3dtest {

using namespace plat::d3d9;

using Picture = testkit::Picture;

// A device on a headless back buffer of the given size (X8R8G8B8, D24S8 unless depthFormat says otherwise).
class DeviceFixture {
public:
    explicit DeviceFixture(int width = 128, int height = 96, uint32_t depthFormat = kFmtD24S8,
                           uint32_t backFormat = kFmtX8R8G8B8);
    ~DeviceFixture();
    Device* operator->() const { return device; }
    // Presents and returns the front buffer.
    Picture present();
    // Fills a vertex buffer (default pool) with bytes and binds it with the stride and format.
    void bindVertices(const void* data, size_t bytes, uint32_t stride, uint32_t fvf);
    void bindIndices(const std::vector<uint16_t>& indices);
    // A managed A8R8G8B8 texture whose level l pixel (x, y) is fn(l, x, y); levels 0 = full chain.
    Texture* makeTexture(int width, int height, int levels, uint32_t (*fn)(int level, int x, int y));

    Object* object = nullptr;
    Device* device = nullptr;
    std::vector<Unknown*> owned;
};

Matrix identity();
Matrix translation(float x, float y, float z);
Matrix rotationY(float radians);
Matrix rotationX(float radians);
Matrix multiply(const Matrix& a, const Matrix& b);
// Left-handed perspective projection (row vectors): the one the engine builds.
Matrix perspective(float fovY, float aspect, float zn, float zf);
uint32_t floatBits(float f);

// Pre-transformed screen vertices: with diffuse, specular and one texture coordinate, and with colour only.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};
struct ScreenColor {
    float x, y, z, rhw;
    uint32_t diffuse;
};
constexpr uint32_t kFvfScreen = kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1;
constexpr uint32_t kFvfScreenColor = kFvfXyzRhw | kFvfDiffuse;

// Compares with the stored golden picture (platform/d3d9/tests/golden/<name>.ppm), writing it when
// it does not exist yet. Passes when at most 0.5% of the pixels differ by more than 3 in a channel.
void expectGolden(const Picture& picture, const std::string& name);

}  // namespace d3dtest
