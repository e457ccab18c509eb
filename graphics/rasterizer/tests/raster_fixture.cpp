/*
 * Sets up and tears down a rasterizer for each test, and builds the images, camera, materials,
 * lights and grids that tests feed it. SetUp puts the module state and adapter profile back to
 * defaults, make() then creates the device, and beginFrame and endFrame bracket the drawing.
 * endFrame returns a copy of the front buffer, which expectGolden compares with a stored picture.
 * TearDown deletes the rasterizer and checks that memory blocks and Direct3D users are back to
 * none.
 */
#include "graphics/rasterizer/tests/raster_fixture.h"

#include <cstdlib>
#include <cstring>

namespace rastertest {

// The braces zero the fields not listed. The size matches the 128 x 96 viewport that tests give
// their cameras, so change the two together.
DeviceSettings defaultSettings() {
    DeviceSettings s{};
    s.adapter = 0;
    s.width = 128;
    s.height = 96;
    s.colorDepth = 32;
    s.fullScreen = 0;
    s.depthBufferWanted = 1;
    s.depthBits = 24;
    s.maxVertices = 256;
    s.maxIndices = 768;
    s.textureListSize = 32;
    s.modelListSize = 16;
    s.maxMeshesPerScene = 64;
    s.maxModelsPerScene = 64;
    s.lightListSize = 16;
    return s;
}

void RasterTest::SetUp() {
    d3d::resetAdapterProfile();
    // The whole state is replaced so that nothing carries over from an earlier test. The factory
    // and settings are assigned afterwards, or this line would wipe them.
    gfxModuleState() = GfxModuleState();
    gfxModuleState().createDirect3D = testkit::countingDirect3DCreate9;
    gfxModuleState().deviceSettings = defaultSettings();
}

void RasterTest::TearDown() {
    // Deleting comes first because the checks below count what the rasterizer should have given
    // back. A null pointer is fine here, for a test that made no rasterizer.
    delete raster;
    raster = nullptr;
    EXPECT_EQ(mem.liveBlocks(), 0u);
    EXPECT_EQ(gfxModuleState().direct3DUsers, 0);
    EXPECT_EQ(gfxModuleState().direct3D, nullptr);
    gfxModuleState() = GfxModuleState();
    d3d::resetAdapterProfile();
}

// The settings are stored before the rasterizer is created. The result also goes into raster,
// which TearDown deletes; a test that calls this twice must delete the first one itself.
D3DRasterizer* RasterTest::make(const DeviceSettings& s) {
    gfxModuleState().deviceSettings = s;
    raster = static_cast<D3DRasterizer*>(rasterizerCreate());
    EXPECT_NE(raster, nullptr);
    EXPECT_EQ(raster->rastCreateDevice(nullptr), 1);
    return raster;
}

void RasterTest::beginFrame(const ColorRGB& clear) {
    // A failed ASSERT leaves this function but not the calling test, which carries on to its next
    // statement.
    ASSERT_EQ(raster->rastBeginScene(nullptr), 1);
    raster->rastSetViewport(nullptr);
    raster->rastClear(&clear, 1.0f);
}

testkit::Picture RasterTest::endFrame() {
    raster->rastEndScene();
    raster->rastPresent();
    testkit::Picture p;
    const uint32_t* px = raster->device()->frontBuffer(&p.width, &p.height);
    // Copied after presenting, so the picture outlives the device. Without a front buffer the
    // pixel list stays empty.
    if (px != nullptr) p.pixels.assign(px, px + static_cast<size_t>(p.width) * p.height);
    return p;
}

// Counts lines equal to the whole text; a line that merely contains it does not count.
int RasterTest::loggedCount(const std::string& line) const {
    int n = 0;
    for (const std::string& l : log.lines) n += l == line ? 1 : 0;
    return n;
}

// ---- TestImage ----

TestImage::TestImage(int width, int height, int formatCode, int bytesPerPixel)
    : width_(width), height_(height), code_(formatCode), bytesPerPixel_(bytesPerPixel),
      pixels_(static_cast<size_t>(width) * height * bytesPerPixel, 0) {}

// Returns a new image that the caller has to release; registerTexture does so for the tests.
TestImage* TestImage::argb(int width, int height, uint32_t (*fn)(int, int)) {
    auto* image = new TestImage(width, height, kPixelFormatA8R8G8B8, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image->setArgb(x, y, fn(x, y));
    return image;
}

void TestImage::setArgb(int x, int y, uint32_t argb) {
    // Four bytes per pixel are assumed and coordinates are not checked. In an image 16 wide, (3,
    // 2) starts at byte (2 * 16 + 3) * 4 = 140.
    std::memcpy(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4], &argb, 4);
}

void registerTexture(Rasterizer* raster, int id, Image* image, int mipLevels) {
    EXPECT_EQ(raster->rastRegisterTexture(id, image, mipLevels), 1) << "texture " << id;
    // Gives up the caller's reference whether or not registering succeeded, so the image must not
    // be used after this call.
    image->release();
}

// ---- FixedCamera ----

FixedCamera::FixedCamera(int width, int height) {
    params.kind = kCameraPerspective;
    params.viewportLeft = 0;
    params.viewportTop = 0;
    // Right and bottom are inclusive, so a width of 128 gives 127.
    params.viewportRight = width - 1;
    params.viewportBottom = height - 1;
    params.fieldOfView = 90.0f;
    params.aspect = static_cast<float>(width) / static_cast<float>(height);
    params.nearDistance = 0.5f;
    params.farDistance = 100.0f;
    params.xProjection = 1.0f;  // 1 / tan(45 degrees)
    // Scaling y by the aspect keeps pixels square: at 128 x 96 it is 1.33, so the view reaches
    // 0.75 of the depth up and down and 1.0 sideways.
    params.yProjection = params.aspect;
}

// ---- Materials ----

MaterialDefinition makeMaterial(int flags, int blendOp, std::vector<StageSpec> stages) {
    MaterialDefinition m;
    // Fields without an argument, such as transparency and reflectivity, start at 0; tests set
    // them on the returned value.
    std::memset(&m, 0, sizeof m);
    m.flags = flags;
    for (int i = 0; i < 3; ++i) m.ambient[i] = m.diffuse[i] = 1.0f;
    m.specularLevel = 1.0f;
    m.specularPower = 16.0f;
    m.blendOp = static_cast<int16_t>(blendOp);
    m.cullMode = kCullNone;
    m.stageCount = static_cast<int16_t>(stages.size());
    for (size_t i = 0; i < stages.size() && i < kMaterialMaxStages; ++i) {
        m.stages[i].textureIndex = stages[i].texture;
        m.stages[i].flags = stages[i].flags;
        m.stages[i].colorOp = static_cast<int16_t>(stages[i].colorOp);
        m.stages[i].alphaOp = static_cast<int16_t>(stages[i].alphaOp);
    }
    // Runs after the flags, blend op and stages are filled in, as it derives the passes from the
    // definition.
    mtlBuildPasses(&m);
    m.materialId = -1;
    return m;
}

// Writes the same pass into each pass set, so the device's stage count makes no difference. The
// pass count can grow but not shrink: setting pass 1 makes it at least 2. Unused stage slots
// become -1.
void setPass(MaterialDefinition& m, int pass, int blendOp, std::vector<int> stages) {
    for (PassSet& set : m.passSets) {
        set.passCount = std::max(set.passCount, pass + 1);
        MaterialPass& p = set.passes[pass];
        p.blendOp = static_cast<int16_t>(blendOp);
        p.stageCount = static_cast<int16_t>(stages.size());
        for (int j = 0; j < kMaterialMaxStages; ++j)
            p.stages[j] = static_cast<int8_t>(j < static_cast<int>(stages.size()) ? stages[j] : -1);
    }
}

// ---- Lights ----

namespace {
LightRecord baseLight(int type, ColorRGB color) {
    // Zeroed first, so a directional light, for example, has position and range 0.
    LightRecord l;
    std::memset(&l, 0, sizeof l);
    l.type = type;
    l.diffuse = color;
    return l;
}
}  // namespace

LightRecord directionalLight(float dx, float dy, float dz, ColorRGB color) {
    LightRecord l = baseLight(kLightKindDirectional, color);
    l.direction[0] = dx, l.direction[1] = dy, l.direction[2] = dz;
    return l;
}

LightRecord pointLight(float x, float y, float z, float range, ColorRGB color) {
    LightRecord l = baseLight(kLightKindPoint, color);
    l.position[0] = x, l.position[1] = y, l.position[2] = z;
    l.range = range;
    // Attenuation is the inverse of the range, 0.4 for a range of 2.5, so the range must not be 0.
    // spotLight does the same.
    l.attenuation = 1.0f / range;
    return l;
}

LightRecord spotLight(float x, float y, float z, float dx, float dy, float dz, int inner, int outer,
                      float range, ColorRGB color) {
    LightRecord l = baseLight(kLightKindSpot, color);
    l.position[0] = x, l.position[1] = y, l.position[2] = z;
    l.direction[0] = dx, l.direction[1] = dy, l.direction[2] = dz;
    l.innerAngle = static_cast<int16_t>(inner);
    l.outerAngle = static_cast<int16_t>(outer);
    l.range = range;
    l.attenuation = 1.0f / range;
    return l;
}

// ---- Geometry ----

void makeGrid(int n, float cx, float depth, float cz, float side, std::vector<NormalVertex>* vertices,
              std::vector<uint16_t>* indices) {
    // Old contents are dropped, so callers can reuse their vectors.
    vertices->clear();
    indices->clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // n cells need n + 1 vertices a side, and n must be at least 1 for the division. v
            // grows downwards while z falls, so v = 0 is the top edge.
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            vertices->push_back({cx + (u - 0.5f) * side, depth, cz + (0.5f - v) * side, 0, -1, 0, u, v});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // For n = 4, cell i = 1, j = 2 gives a = 11, b = 12, c = 16, d = 17. Both triangles
            // run clockwise seen from -y. The 16-bit indices limit n to 255.
            const auto a = static_cast<uint16_t>(j * (n + 1) + i);
            const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + n + 1),
                       d = static_cast<uint16_t>(a + n + 2);
            indices->insert(indices->end(), {a, b, c, b, d, c});
        }
}

void expectGolden(const testkit::Picture& picture, const std::string& name) {
    std::string path = AIRHOST_RASTER_GOLDEN_DIR "/";
    path += name;
    path += ".bmp";
    // getenv gives null when the variable is unset, and that null is passed on as it is.
    testkit::expectGoldenPicture(picture, path, std::getenv("AIRHOST_GOLDEN_DUMP"));
}

}  // namespace rastertest
