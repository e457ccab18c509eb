#include "platform/d3d9/tests/render_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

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
    pp.enableAutoDepthStencil = depthFormat != kFmtUnknown;
    pp.autoDepthStencilFormat = depthFormat;
    EXPECT_EQ(object->CreateDevice(0, kDevTypeHal, nullptr,
                                   kCreateSoftwareVertexProcessing | kCreateFpuPreserve, &pp, &device),
              kOk);
}

DeviceFixture::~DeviceFixture() {
    if (device) {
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
    if (px) p.pixels.assign(px, px + static_cast<size_t>(p.width) * p.height);
    return p;
}

void DeviceFixture::bindVertices(const void* data, size_t bytes, uint32_t stride, uint32_t fvf) {
    VertexBuffer* vb = nullptr;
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
    for (uint32_t l = 0; l < t->GetLevelCount(); ++l) {
        SurfaceDesc d;
        t->GetLevelDesc(l, &d);
        LockedRect r;
        EXPECT_EQ(t->LockRect(l, &r, nullptr, 0), kOk);
        for (uint32_t y = 0; y < d.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch);
            for (uint32_t x = 0; x < d.width; ++x)
                row[x] = fn(static_cast<int>(l), static_cast<int>(x), static_cast<int>(y));
        }
        t->UnlockRect(l);
    }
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

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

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

uint32_t floatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

namespace {

bool readPpm(const std::string& path, Picture* p) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string magic;
    int maxv = 0;
    in >> magic >> p->width >> p->height >> maxv;
    in.get();
    if (magic != "P6" || maxv != 255 || p->width <= 0 || p->height <= 0) return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(p->width) * p->height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return false;
    p->pixels.resize(static_cast<size_t>(p->width) * p->height);
    for (size_t i = 0; i < p->pixels.size(); ++i)
        p->pixels[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

void writePpm(const std::string& path, const Picture& p) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    for (uint32_t c : p.pixels) {
        const char rgb[3] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
        out.write(rgb, 3);
    }
}

}  // namespace

void expectGolden(const Picture& picture, const std::string& name) {
    const std::string path = std::string(AIRHOST_D3D9_GOLDEN_DIR) + "/" + name + ".ppm";
    if (const char* dump = std::getenv("AIRHOST_D3D9_DUMP"))
        writePpm(std::string(dump) + "/" + name + ".ppm", picture);
    Picture golden;
    if (!readPpm(path, &golden)) {
        writePpm(path, picture);
        std::printf("golden picture %s written\n", path.c_str());
        return;
    }
    ASSERT_EQ(golden.width, picture.width);
    ASSERT_EQ(golden.height, picture.height);
    size_t bad = 0;
    for (size_t i = 0; i < golden.pixels.size(); ++i) {
        for (int s = 0; s < 24; s += 8) {
            const int d = static_cast<int>((golden.pixels[i] >> s) & 255) -
                          static_cast<int>((picture.pixels[i] >> s) & 255);
            if (d > 3 || d < -3) {
                ++bad;
                break;
            }
        }
    }
    EXPECT_LE(bad, golden.pixels.size() / 200) << name << ": " << bad << " pixels differ";
}

}  // namespace d3dtest
