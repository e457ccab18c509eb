// The graphics rasterizer's frame: 2,000 cubes of 24 vertices (36 indices, format 1), each with its own
// world transform, the material changing every 10 meshes. Once over a device that draws nothing (the
// rasterizer's own cost: state caches, material application, vertex and index copies), once on the
// software stand-in. The time is per frame; items per second are draws per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/imagefile/image.h"
#include "graphics/rasterizer/d3d_rasterizer.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "platform/d3d9/adapter_profile.h"
#include "support/interfaces/camera.h"
#include "support/material.h"
#include "testing/counting_d3d9.h"
#include "testing/fixed_camera.h"

namespace {

// Times a whole frame of draws through the rasterizer's public calls, with all the scene data
// built beforehand. rasterizerFrame sets the shared GfxModuleState first, because the device is
// created from it, then registers one texture, fills the materials and places copies of the single
// cube that makeCube builds. The timed loop only replays calls: scene state once per frame, then
// transform, material and draw for each mesh. Afterwards the device is released and the module
// state goes back to its defaults, so the next run starts from the same point.
constexpr int kMeshes = 2000;
constexpr int kMaterialRun = 10;

struct CubeVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// A unit cube as 6 faces of 4 vertices and 12 triangles.
void makeCube(std::vector<CubeVertex>* vertices, std::vector<uint16_t>* indices) {
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        // Rotating the components of n gives a unit vector a at right angles to it, and b = n x a
        // completes the face's axes. For n = (1, 0, 0) that makes a = (0, 0, 1) and b = (0, -1,
        // 0). Since a x b = n on every face, one index pattern winds all six the same way.
        float a[3] = {n[f][1], n[f][2], n[f][0]}, b[3];
        b[0] = n[f][1] * a[2] - n[f][2] * a[1], b[1] = n[f][2] * a[0] - n[f][0] * a[2],
        b[2] = n[f][0] * a[1] - n[f][1] * a[0];
        const auto base = static_cast<uint16_t>(vertices->size());
        for (int c = 0; c < 4; ++c) {
            // Bit 0 of c picks the side along a and bit 1 the side along b. On the first face
            // corner 3 has s = t = 0.5, so it lands at (0.5, -0.5, 0.5) with texture coordinates
            // (1, 1).
            const float s = (c & 1) ? 0.5f : -0.5f, t = (c & 2) ? 0.5f : -0.5f;
            vertices->push_back({0.5f * n[f][0] + s * a[0] + t * b[0], 0.5f * n[f][1] + s * a[1] + t * b[1],
                                 0.5f * n[f][2] + s * a[2] + t * b[2], n[f][0], n[f][1], n[f][2],
                                 static_cast<float>(c & 1), static_cast<float>(c >> 1)});
        }
        // Both triangles, 0 1 2 and 1 3 2, run counter-clockwise seen from outside in right-handed
        // axes. Swapping two indices in one of them would turn it against its neighbour.
        indices->insert(indices->end(), {base, static_cast<uint16_t>(base + 1),
                                         static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                                         static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2)});
    }
}

void rasterizerFrame(benchmark::State& state) {
    const bool drawsNothing = state.range(0) != 0;
    plat::d3d9::resetAdapterProfile();
    // Start from defaults, then install the counting device's factory and the settings; all of
    // this has to precede rastCreateDevice.
    gfxModuleState() = GfxModuleState();
    gfxModuleState().createDirect3D = testkit::countingDirect3DCreate9;
    DeviceSettings& s = gfxModuleState().deviceSettings;
    s.width = 640, s.height = 480, s.colorDepth = 32, s.depthBufferWanted = 1, s.depthBits = 24;
    s.maxVertices = 1024, s.maxIndices = 4096, s.textureListSize = 16;
    Rasterizer* raster = rasterizerCreate();
    if (raster->rastCreateDevice(nullptr) != 1) {
        state.SkipWithError("no device");
        delete raster;
        return;
    }
    // The counting device exists only once rastCreateDevice has succeeded, so the switch between
    // the two variants is set here.
    testkit::lastCountingDevice()->drawsNothing = drawsNothing;

    Image* image = tgaImageCreate(64, 64, 32);
    for (int i = 0; i < 64 * 64; ++i) {
        // A checkerboard of 8 x 8 texel squares: i / 8 has the parity of the column block, since
        // each row adds 64 / 8 = 8, and i / 512 is the row block. Texel 8 gives 1 + 0, odd, the
        // first colour; texel 520 gives 65 + 1, even, the second.
        const uint32_t c = ((i / 8 + i / 512) & 1) ? 0xFFE0C040u : 0xFF3050A0u;
        std::memcpy(image->pixels() + 4 * i, &c, 4);
    }
    raster->rastRegisterTexture(1, image, 0);
    image->release();

    std::vector<MaterialDefinition> materials(kMeshes / kMaterialRun);
    for (size_t m = 0; m < materials.size(); ++m) {
        MaterialDefinition& mat = materials[m];
        std::memset(&mat, 0, sizeof mat);
        mat.flags = kMaterialLightEnabled | kMaterialDepthBufferCheck | kMaterialDepthBufferWrite;
        // The low three bits of m choose 0.5 or 1.0 for each channel: m = 5 gives (1.0, 0.5, 1.0).
        // Bit 0 flips from one material to the next, so neighbouring runs always differ in colour.
        for (int c = 0; c < 3; ++c)
            mat.ambient[c] = mat.diffuse[c] = 0.5f + 0.5f * static_cast<float>((m >> c) & 1);
        mat.stageCount = 1;
        mat.stages[0].textureIndex = 1;
        mat.stages[0].flags = kStageFilterEnabled | kStageMipMap | kStageTileU | kStageTileV;
        mat.stages[0].colorOp = kStageTextureModulateDiffuse;
        mat.stages[0].alphaOp = kStageTexture;
        // The passes are built from the flags and stage set above, so those must be complete by
        // now. All 200 materials then carry the same id, -1, which cannot tell them apart.
        mtlBuildPasses(&mat);
        mat.materialId = -1;
    }
    std::vector<CubeVertex> cube;
    std::vector<uint16_t> cubeIndices;
    makeCube(&cube, &cubeIndices);
    std::vector<float> positions;
    for (int i = 0; i < kMeshes; ++i) {  // a wall of 50 x 40 cubes in front of the camera
        // Mesh 1234 is column 34 and row 24, so x = (34 - 25) * 1.2 = 10.8 and z = (24 - 20) * 1.2
        // = 4.8.
        positions.push_back(static_cast<float>(i % 50 - 25) * 1.2f);
        positions.push_back(40.0f);
        positions.push_back(static_cast<float>(i / 50 - 20) * 1.2f);
    }
    // A turn about z with cosine 0.8 and sine 0.6; as 0.64 + 0.36 = 1 it scales nothing, and
    // normals keep their length.
    const float rotation[9] = {0.8f, 0.6f, 0, -0.6f, 0.8f, 0, 0, 0, 1};
    testkit::FixedCamera camera;
    camera.params.viewportRight = 639, camera.params.viewportBottom = 479;
    camera.params.nearDistance = 1, camera.params.farDistance = 200;
    camera.params.xProjection = 1, camera.params.yProjection = 4.0f / 3.0f;
    LightRecord sun{};
    sun.type = kLightKindDirectional;
    sun.diffuse = {1, 1, 1};
    sun.direction[0] = 0.3f, sun.direction[1] = 1, sun.direction[2] = -0.5f;
    PointerArray lights;
    lights.arrPush(&sun);
    const ColorRGB clear{0.1f, 0.1f, 0.2f}, ambient{0.2f, 0.2f, 0.2f};

    for (auto _ : state) {
        raster->rastBeginScene(nullptr);
        raster->rastSetViewport(nullptr);
        raster->rastClear(&clear, 1.0f);
        raster->rastSetCamera(&camera);
        raster->rastSetAmbientColor(&ambient);
        raster->rastSetLights(&lights);
        for (int i = 0; i < kMeshes; ++i) {
            raster->rastSetWorldTransform(&positions[3 * static_cast<size_t>(i)], rotation);
            // Set for every mesh, even when it repeats the previous one, so the cost of setting an
            // unchanged material is part of the frame. Meshes 0 to 9 use material 0, meshes 1990
            // to 1999 material 199.
            raster->rastSetMaterial(&materials[static_cast<size_t>(i / kMaterialRun)]);
            raster->rastDrawMesh(kVertexNormalTex1, 12, cube.data(), 24, cubeIndices.data(), 36);
        }
        raster->rastEndScene();
        raster->rastPresent();
    }
    // items_per_second are draws per second.
    state.SetItemsProcessed(state.iterations() * kMeshes);
    raster->rastReleaseDevice();
    delete raster;
    gfxModuleState() = GfxModuleState();
}

}  // namespace

// Wall-clock time is used so that any work done off the calling thread still counts.
BENCHMARK(rasterizerFrame)->Arg(1)->ArgName("draws_nothing")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rasterizerFrame)->Arg(0)->ArgName("draws_nothing")->Unit(benchmark::kMillisecond)->UseRealTime();
