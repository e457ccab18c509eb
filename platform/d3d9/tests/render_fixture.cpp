/*
 * Sets up a Direct3D 9 device for drawing tests, feeds it vertices, indices and textures, and
 * turns what it presents into a picture to compare with a stored one. Buffers and textures go into
 * one owned list, which the destructor releases before the device and the object. The free
 * functions build matrices for row vectors, so a translation sits in the last row and products
 * apply from left to right.
 */
#include "platform/d3d9/tests/render_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace d3dtest {

DeviceFixture::DeviceFixture(int width, int height, uint32_t depthFormat, uint32_t backFormat) {
    object = Direct3DCreate9(kSdkVersion);
    EXPECT_NE(object, nullptr);
    PresentParameters pp;
    pp.backBufferWidth = static_cast<uint32_t>(width);
    pp.backBufferHeight = static_cast<uint32_t>(height);
    pp.backBufferFormat = backFormat;
    pp.backBufferCount = 1;
    pp.swapEffect = kSwapEffectDiscard;
    pp.windowed = 0;
    // Passing kFmtUnknown as the depth format gives a device without a depth buffer.
    pp.enableAutoDepthStencil = depthFormat != kFmtUnknown;
    pp.autoDepthStencilFormat = depthFormat;
    EXPECT_EQ(object->CreateDevice(0, kDevTypeHal, nullptr,
                                   kCreateSoftwareVertexProcessing | kCreateFpuPreserve, &pp, &device),
              kOk);
}

DeviceFixture::~DeviceFixture() {
    if (device) {
        // Unbinds the stream, the indices and texture stages 0 to 7 first, so that nothing
        // released below is still bound.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        for (uint32_t i = 0; i < 8; ++i) device->SetTexture(i, nullptr);
    }
    for (Unknown* u : owned) u->Release();
    if (device) device->Release();
    if (object) object->Release();
}

Picture DeviceFixture::present() {
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), kOk);
    Picture p;
    const uint32_t* px = device->frontBuffer(&p.width, &p.height);
    // Copied, so later presents cannot change the picture; without a front buffer the pixels stay
    // empty.
    if (px) p.pixels.assign(px, px + static_cast<size_t>(p.width) * p.height);
    return p;
}

void DeviceFixture::bindVertices(const void* data, size_t bytes, uint32_t stride, uint32_t fvf) {
    VertexBuffer* vb = nullptr;
    // A failed ASSERT leaves just this method: the test is marked failed, but its caller runs on
    // without the new binding.
    ASSERT_EQ(device->CreateVertexBuffer(static_cast<uint32_t>(bytes), kUsageWriteOnly, fvf, kPoolDefault,
                                         &vb, nullptr),
              kOk);
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(0, static_cast<uint32_t>(bytes), &p, kLockDiscard), kOk);
    std::memcpy(p, data, bytes);
    vb->Unlock();
    device->SetStreamSource(0, vb, 0, stride);
    device->SetFVF(fvf);
    owned.push_back(vb);
}

void DeviceFixture::bindIndices(const std::vector<uint16_t>& indices) {
    IndexBuffer* ib = nullptr;
    const uint32_t bytes = static_cast<uint32_t>(indices.size() * 2);
    ASSERT_EQ(device->CreateIndexBuffer(bytes, kUsageWriteOnly, kFmtIndex16, kPoolDefault, &ib, nullptr),
              kOk);
    void* p = nullptr;
    ASSERT_EQ(ib->Lock(0, bytes, &p, kLockDiscard), kOk);
    std::memcpy(p, indices.data(), bytes);
    ib->Unlock();
    device->SetIndices(ib);
    owned.push_back(ib);
}

Texture* DeviceFixture::makeTexture(int width, int height, int levels, uint32_t (*fn)(int, int, int)) {
    Texture* t = nullptr;
    EXPECT_EQ(device->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                    static_cast<uint32_t>(levels), 0, kFmtA8R8G8B8, kPoolManaged, &t,
                                    nullptr),
              kOk);
    if (!t) return nullptr;
    // The count comes from the texture, because a levels argument of 0 does not tell it.
    for (uint32_t l = 0; l < t->GetLevelCount(); ++l) {
        SurfaceDesc d;
        t->GetLevelDesc(l, &d);
        LockedRect r;
        EXPECT_EQ(t->LockRect(l, &r, nullptr, 0), kOk);
        for (uint32_t y = 0; y < d.height; ++y) {
            // The pitch is in bytes and may exceed width * 4, so the row is found by byte offset.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch);
            for (uint32_t x = 0; x < d.width; ++x)
                row[x] = fn(static_cast<int>(l), static_cast<int>(x), static_cast<int>(y));
        }
        t->UnlockRect(l);
    }
    // The fixture holds this reference until its destructor; callers must not release the returned
    // texture.
    owned.push_back(t);
    return t;
}

Matrix identity() {
    Matrix m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
    return m;
}

Matrix translation(float x, float y, float z) {
    Matrix m = identity();
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

// Turns +z towards +x: at a quarter turn (0, 0, 1) becomes (1, 0, 0).
Matrix rotationY(float a) {
    Matrix m = identity();
    m.m[0][0] = std::cos(a), m.m[0][2] = -std::sin(a);
    m.m[2][0] = std::sin(a), m.m[2][2] = std::cos(a);
    return m;
}

Matrix rotationX(float a) {
    Matrix m = identity();
    m.m[1][1] = std::cos(a), m.m[1][2] = std::sin(a);
    m.m[2][1] = -std::sin(a), m.m[2][2] = std::cos(a);
    return m;
}

// Applies a first, then b. The sums start from r as constructed, so Matrix has to begin as all
// zeros.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Maps view z from zn..zf to depth 0..1 after the divide by w, which equals z. With zn 1 and zf
// 101 the terms are 1.01 and -1.01: z 1 gives 0, z 101 gives 101 / 101 = 1. zn and zf must differ.
Matrix perspective(float fovY, float aspect, float zn, float zf) {
    Matrix m;
    const float sy = 1.0f / std::tan(fovY * 0.5f), sx = sy / aspect;
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1;
    m.m[3][2] = -zn * zf / (zf - zn);
    return m;
}

// Render states take floats as raw 32-bit values: 1.0f becomes 0x3F800000.
uint32_t floatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

void expectGolden(const Picture& picture, const std::string& name) {
    testkit::expectGoldenPicture(picture, std::string(AIRHOST_D3D9_GOLDEN_DIR) + "/" + name + ".ppm",
                                 std::getenv("AIRHOST_D3D9_DUMP"));
}

}  // namespace d3dtest
