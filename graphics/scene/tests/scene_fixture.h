// Test set-up for the scene objects and the render queue: a recording double of the engine's frame
// lists and screen images, a module state with a camera, a device list, a texture list and a render
// queue, over either the recording rasterizer (order tests) or the real rasterizer on the stand-in
// (pictures).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/camera/frustum_camera.h"
#include "graphics/devices/device_list.h"
#include "graphics/devices/texture_list.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/tests/raster_fixture.h"
#include "graphics/scene/engine_calls.h"
#include "graphics/scene/mesh_render_queue.h"
#include "support/interfaces/render_mesh.h"
#include "testing/module_doubles.h"
#include "testing/recording_rasterizer.h"

namespace scenetest {

// The identity orientation, for objects placed unrotated.
using rastertest::kIdentity;

// Keeps what the scene objects hand to the engine: copies of the lights, the meshes with their list,
// and the images drawn ("image x y w h texture filter").
class RecordingEngine final : public GfxEngineCalls {
public:
    void engineAddLight(const LightRecord* light) override { lights.push_back(*light); }
    void engineAddDrawMesh(DynamicMesh* mesh, int early) override { meshes.push_back({mesh, early}); }
    int engineAddDrawModel(ModelObject* model) override {
        models.push_back(model);
        return 1;
    }
    int engineEnterDataPath() override { return 1; }
    void gfxDrawImage(int x, int y, int w, int h, int texture, int filter) override;
    void gfxDrawImageRel(float x, float y, float w, float h, int texture, int filter) override;

    std::vector<LightRecord> lights;
    std::vector<std::pair<DynamicMesh*, int>> meshes;
    std::vector<std::string> images;
    std::vector<ModelObject*> models;
};

// A perspective camera over a width x height viewport: 90 degrees across, near 1, far 1000,
// minimum pixel size 1, looking along +y, its projection derived.
std::unique_ptr<PerspectiveCamera> makeCamera(int width = 640, int height = 480);

// A material record with a fixed id (so that the sort order is known) and a blend op.
MaterialDefinition makeMaterial(int id, int flags = 0, int blendOp = kBlendOne, int zOffset = 0);

// A quad of format-1 vertices facing -y (two triangles) around a centre in its own frame, side s.
struct QuadMesh {
    QuadMesh(float side, MaterialDefinition* material);
    rastertest::NormalVertex vertices[4];
    uint16_t indices[6];
    RenderMesh mesh{};
};

// A closed box of format-1 vertices with its face normals: 8 vertices, 12 triangles (outward).
struct BoxMesh {
    BoxMesh(float sx, float sy, float sz, MaterialDefinition* material);
    rastertest::NormalVertex vertices[8];
    uint16_t indices[36];
    float normals[36];
    RenderMesh mesh{};
};

// The order tests: the queue over the recording rasterizer.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Device settings the queue is made with (before start()).
    DeviceSettings settings();
    // Makes the queue with the settings; shadows allowed unless told otherwise.
    void start(const DeviceSettings& s, int shadowsAllowed = 1);
    // The vertex data pointers of the drawn meshes, in order.
    std::vector<const void*> drawnVertices() const;

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::RecordingRasterizer raster;
    RecordingEngine engine;
    std::unique_ptr<PerspectiveCamera> camera;
    std::unique_ptr<MeshRenderQueue> queue;
};

// Scene objects over the real rasterizer: a device, its texture list and a render queue.
class SceneOnDevice : public rastertest::RasterTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void start(const DeviceSettings& s = rastertest::defaultSettings(), int shadowsAllowed = 1);

    RecordingEngine engine;
    DeviceList devices;
    std::unique_ptr<TextureList> textures;
    std::unique_ptr<PerspectiveCamera> camera;
    std::unique_ptr<MeshRenderQueue> queue;
};

// Golden pictures of the scene tests.
void expectGolden(const testkit::Picture& picture, const std::string& name);

}  // namespace scenetest
