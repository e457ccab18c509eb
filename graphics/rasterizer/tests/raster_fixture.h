// Test set-up for the rasterizer: a fresh module state with the counting Direct3D object, a recorded
// log, the stand-in's adapter profile, and builders of materials, images, cameras, lights and
// vertices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/imagefile/image.h"
#include "graphics/rasterizer/d3d_rasterizer.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "platform/d3d9/adapter_profile.h"
#include "platform/d3d9/d3d9.h"
#include "support/interfaces/camera.h"
#include "support/material.h"
#include "support/pointer_array.h"
#include "testing/counting_d3d9.h"
#include "testing/fixed_camera.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"

namespace rastertest {

namespace d3d = plat::d3d9;

// Windowed 128 x 96 on the stand-in's 32-bit desktop, depth wanted, 256 vertices and 768 indices per
// mesh, 32 texture slots.
DeviceSettings defaultSettings();

class RasterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rasterizer with a device for settings (the module's current settings become them); the test
    // fails when the device cannot be made.
    D3DRasterizer* make(const DeviceSettings& settings = defaultSettings());
    // The device the last make() created, as the counting wrapper sees it.
    testkit::CountingDevice* counting() const { return testkit::lastCountingDevice(); }
    DeviceSettings& settings() { return gfxModuleState().deviceSettings; }
    // A begun frame, cleared to a colour with depth 1.
    void beginFrame(const ColorRGB& clear = {0.1f, 0.1f, 0.2f});
    // Ends and presents the frame and returns what was presented.
    testkit::Picture endFrame();
    bool logged(const std::string& line) const { return log.contains(line); }
    int loggedCount(const std::string& line) const;

    testkit::CountingMem mem;  // the rasterizer's tables come from MEM; none may be left
    testkit::RecordingDbg log;
    D3DRasterizer* raster = nullptr;
};

// An image of any pixel format code over its own pixel bytes (rows top-down), with an optional
// palette of 256 blue, green, red, 0 entries.
class TestImage final : public Image {
public:
    TestImage(int width, int height, int formatCode, int bytesPerPixel);
    int isValid() const override { return 1; }
    void release() override { delete this; }
    int save(ImageFileAccess&, const char*) override { return 0; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    int bitsPerPixel() const override { return bytesPerPixel_ * 8; }
    int rowPitch() const override { return width_ * bytesPerPixel_; }
    int dataSize() const override { return static_cast<int>(pixels_.size()); }
    int pixelFormatCode() const override { return code_; }
    int copyRectToBuffer(void*, int, const PixelFormatDescriptor&, const ImageRect*,
                         const ImagePoint*) override {
        return 0;
    }
    int copyToBuffer(void*, int, const PixelFormatDescriptor&) override { return 0; }
    int copyPixels(void*) override { return 0; }
    int copyFromBuffer(const void*, int, const PixelFormatDescriptor&) override { return 0; }
    uint8_t* pixels() override { return pixels_.data(); }
    uint8_t* palette() override { return palette_.empty() ? nullptr : palette_.data(); }

    // A 32-bit image (code 10) whose pixel (x, y) is fn(x, y) as 0xAARRGGBB.
    static TestImage* argb(int width, int height, uint32_t (*fn)(int x, int y));
    void setArgb(int x, int y, uint32_t argb);
    std::vector<uint8_t>& bytes() { return pixels_; }
    std::vector<uint8_t>& paletteBytes() { return palette_; }

private:
    int width_, height_, code_, bytesPerPixel_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> palette_;
};

// A 4-pixel checkerboard of two colours, for TestImage::argb.
inline uint32_t checker(int x, int y) { return ((x / 4 + y / 4) & 1) ? 0xFFE0C040u : 0xFF3050A0u; }

// A position at the world origin and the identity orientation, for objects drawn in place.
inline const float kOrigin[3] = {0, 0, 0};
inline const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Registers an image in a texture slot (the image is deleted afterwards); the test fails when the
// rasterizer refuses it.
void registerTexture(Rasterizer* raster, int id, Image* image, int mipLevels = 1);

// The camera double of testing/ set up as a perspective camera: a 90-degree horizontal field over
// the whole viewport, near 0.5, far 100, looking along world +y; the test may change its parameters
// and orientation.
class FixedCamera final : public testkit::FixedCamera {
public:
    FixedCamera(int width, int height);
};

// A material with every pass set built from its stages (one pass of the blend op over the first
// 1, 2, 4 or 8 stages). Stage i uses texture index textures[i] with the given flags and ops.
struct StageSpec {
    int texture = -1;
    int colorOp = kStageTextureModulateDiffuse;
    int alphaOp = kStageTextureModulateDiffuse;
    int flags = kStageFilterEnabled | kStageTileU | kStageTileV;
};
MaterialDefinition makeMaterial(int flags, int blendOp = kBlendOne, std::vector<StageSpec> stages = {});
// Pass p of every pass set: the blend op and the material stages it uses.
void setPass(MaterialDefinition& m, int pass, int blendOp, std::vector<int> stages);

LightRecord directionalLight(float dx, float dy, float dz, ColorRGB color);
LightRecord pointLight(float x, float y, float z, float range, ColorRGB color);
LightRecord spotLight(float x, float y, float z, float dx, float dy, float dz, int inner, int outer,
                      float range, ColorRGB color);

// Engine vertex layouts.
struct NormalVertex {  // format 1
    float x, y, z, nx, ny, nz, u, v;
};
struct Normal2Vertex {  // format 2
    float x, y, z, nx, ny, nz, u0, v0, u1, v1;
};
struct Normal8Vertex {  // format 3
    float x, y, z, nx, ny, nz, uv[16];
};
struct ColorVertex {  // format 4 (screen space: x, depth, y)
    float x, y, z, r, g, b, a, u, v;
};
struct Color2Vertex {  // format 5
    float x, y, z, r, g, b, a, u0, v0, u1, v1;
};
struct Color8Vertex {  // format 6
    float x, y, z, r, g, b, a, uv[16];
};
struct LineVertex {  // format 7
    float x, y, z, r, g, b, a;
};

// A grid of n x n quads facing the camera (normal -y) in the plane y = depth, centred on (cx, cz),
// side s, texture coordinates 0..1 over the whole grid.
void makeGrid(int n, float cx, float depth, float cz, float side, std::vector<NormalVertex>* vertices,
              std::vector<uint16_t>* indices);

// Golden pictures beside the tests.
void expectGolden(const testkit::Picture& picture, const std::string& name);

}  // namespace rastertest
