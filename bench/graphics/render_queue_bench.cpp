// The render queue over a rasterizer that does nothing (its own cost): a pass of 5,000 meshes over
// 40 materials queued and flushed, beside std::sort of the same keys; and the stencil shadow volumes
// of 100 casters of 1,000 triangles each built into it (one thread). Items per second are meshes or
// casters per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/camera/frustum_camera.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/scene/mesh_render_queue.h"
#include "graphics/scene/shadow_edge_table.h"
#include "support/material.h"
#include "testing/recording_rasterizer.h"

namespace {

// Measures queueing and flushing of meshes and building of shadow volumes, with the surrounding
// graphics module replaced by a Scene. Scene publishes its rasterizer and camera through the
// global GfxModuleState and brings the queue up and down around each benchmark. Sequence supplies
// repeatable positions, material choices and rotations, all drawn before the timed loops. The
// std::sort reference draws its numbers in the same order as the queue benchmark, so both work on
// equal keys. ShadowSphere provides the one mesh and edge table that all the shadow casters share.
constexpr int kMeshes = 5000;
constexpr int kMaterials = 40;
constexpr int kCasters = 100;
const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// A fixed pseudo-random sequence, the same on every run.
struct Sequence {
    uint32_t state = 12345;
    float next() {
        // The product wraps modulo 2^32, which unsigned arithmetic defines. From 12345 the first
        // new state is 87628868.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in
        // 0..1 and never reaches 1. The first value is 342300 / 16777216, about 0.0204.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// The module state holds plain pointers to this object's own raster and camera, so a Scene must
// stay where it was built, and two must not be alive at once: each overwrites the other's global
// state.
struct Scene {
    Scene() {
        GfxModuleState& s = gfxModuleState();
        s = GfxModuleState();
        // Recording is off, so the benchmark does not pay for a growing log of calls.
        raster.recording = false;
        s.rasterizer = &raster;
        s.deviceSettings.maxVertices = 4096;
        s.deviceSettings.maxIndices = 12288;
        s.deviceSettings.lightListSize = 16;
        s.shadowsAllowed = 1;
        CameraParams* p = nullptr;
        camera.cameraGetParams(&p);
        p->viewportRight = 1023;
        p->viewportBottom = 767;
        p->fieldOfView = 90.0f;
        p->aspect = 1.333f;
        p->nearDistance = 1.0f;
        p->farDistance = 10000.0f;
        p->minPixelSize = 1.0f;
        // Recomputes the projection from the parameters just written through p, so it has to
        // follow the last of them.
        camera.cameraUpdateProjection();
        s.camera = &camera;
        // Comes last, once the rasterizer, settings and camera are all in the module state.
        queue.queueInit();
    }
    ~Scene() {
        // The queue shuts down while the module state still points to the rasterizer and camera;
        // only then are those pointers cleared.
        queue.queueShutdown();
        gfxModuleState() = GfxModuleState();
    }
    testkit::RecordingRasterizer raster;
    PerspectiveCamera camera;
    MeshRenderQueue queue;
};

void BM_QueueAndFlush5000Meshes(benchmark::State& state) {
    Scene scene;
    std::vector<MaterialDefinition> materials(kMaterials);
    for (int i = 0; i < kMaterials; ++i) {
        std::memset(&materials[i], 0, sizeof(MaterialDefinition));
        materials[i].materialId = i + 1;
        // Materials 7, 15, 23, 31 and 39 are blended, five of the 40.
        materials[i].blendOp = i % 8 == 7 ? kBlendSrcAlpha : kBlendOne;  // one material in eight blended
    }
    static float vertices[4 * 8];
    static uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    // One mesh per material, all on the same four vertices. Neither vector is resized after this,
    // so the addresses of materials and meshes that are handed out stay valid.
    std::vector<RenderMesh> meshes(kMaterials);
    for (int i = 0; i < kMaterials; ++i) {
        RenderMesh& m = meshes[i];
        m.vertexFormat = 1;
        m.vertexCount = 4;
        m.indexCount = 6;
        m.vertices = vertices;
        m.indices = indices;
        m.primitiveCount = 2;
        m.sphere[3] = 50.0f;
        m.material = &materials[i];
    }
    Sequence random;
    std::vector<float> positions(3 * kMeshes);
    std::vector<int> which(kMeshes);
    for (int i = 0; i < kMeshes; ++i) {
        positions[3 * i] = random.next() * 400 - 200;
        positions[3 * i + 1] = random.next() * 2000 + 10;
        positions[3 * i + 2] = random.next() * 100 - 50;
        // next() stays below 1, and even its largest value times 40 rounds to a float just under
        // 40, so the index is 0..39.
        which[i] = static_cast<int>(random.next() * kMaterials);
    }
    for (auto _ : state) {
        for (int i = 0; i < kMeshes; ++i)
            scene.queue.queueMesh(&meshes[which[i]], &positions[3 * i], kIdentity, 0);
        // The flush is inside the timed loop, so queueing and rendering are measured together; the
        // counter reset after it keeps the primitive count from adding up over iterations.
        scene.queue.queueRender(0);
        scene.queue.resetPrimitiveCounter();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(BM_QueueAndFlush5000Meshes)->Unit(benchmark::kMicrosecond);

// The reference: sorting the same 5,000 keys (material id, squared distance) with std::sort.
void BM_StdSortOf5000MeshKeys(benchmark::State& state) {
    Sequence random;
    struct Key {
        int32_t material;
        float distance;
    };
    std::vector<Key> keys(kMeshes);
    for (Key& k : keys) {
        const float x = random.next() * 400 - 200, y = random.next() * 2000 + 10,
                    z = random.next() * 100 - 50;
        // The fourth draw picks the material, as in the queue benchmark, and + 1 matches its ids
        // of 1..40. The distance is measured from the origin and left squared, which does not
        // change the order.
        k = {static_cast<int32_t>(random.next() * kMaterials) + 1, x * x + y * y + z * z};
    }
    std::vector<Key> work;
    for (auto _ : state) {
        // Every iteration needs unsorted input, so the copy is timed along with the sort. After
        // the first iteration work has the capacity and the copy allocates nothing.
        work = keys;
        std::sort(work.begin(), work.end(), [](const Key& a, const Key& b) {
            return a.material < b.material || (a.material == b.material && a.distance < b.distance);
        });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(BM_StdSortOf5000MeshKeys)->Unit(benchmark::kMicrosecond);

// A closed sphere of 25 slices and 21 stacks: 502 vertices, 1,000 triangles, with face normals.
struct ShadowSphere {
    ShadowSphere() {
        const int slices = 25, stacks = 21;
        auto vertex = [&](float x, float y, float z) {
            // On a unit sphere around the origin a point is its own normal, so the position is
            // written twice; the texture coordinates stay 0.
            const float v[8] = {x, y, z, x, y, z, 0, 0};
            vertices.insert(vertices.end(), v, v + 8);
        };
        vertex(0, 0, 1);
        for (int j = 1; j < stacks; ++j)
            for (int i = 0; i < slices; ++i) {
                const float theta = 3.14159265f * j / stacks, phi = 2 * 3.14159265f * i / slices;
                vertex(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
            }
        vertex(0, 0, -1);
        // The last vertex, after the top pole and 20 rings of 25: 1 + 25 * 20 = 501.
        const auto bottom = static_cast<uint16_t>(1 + slices * (stacks - 1));
        // The i % slices closes each ring on its own first vertex: ring(1, 25) is ring(1, 0) = 1.
        // With a duplicated seam vertex instead, the triangles on either side would not share an
        // edge by index.
        auto ring = [&](int j, int i) { return static_cast<uint16_t>(1 + (j - 1) * slices + (i % slices)); };
        for (int i = 0; i < slices; ++i) indices.insert(indices.end(), {0, ring(1, i), ring(1, i + 1)});
        for (int j = 1; j < stacks - 1; ++j)
            for (int i = 0; i < slices; ++i)
                indices.insert(indices.end(), {ring(j, i), ring(j + 1, i), ring(j + 1, i + 1), ring(j, i),
                                               ring(j + 1, i + 1), ring(j, i + 1)});
        // The ring indices run backwards compared with the top cap, so that these triangles face
        // outwards too.
        for (int i = 0; i < slices; ++i)
            indices.insert(indices.end(), {bottom, ring(stacks - 1, i + 1), ring(stacks - 1, i)});
        // One normal per triangle, the cross product of two edges. It points outwards and is not
        // normalized: its length is twice the triangle's area.
        for (size_t t = 0; t < indices.size() / 3; ++t) {
            const float* a = &vertices[8 * indices[3 * t]];
            const float* b = &vertices[8 * indices[3 * t + 1]];
            const float* c = &vertices[8 * indices[3 * t + 2]];
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                        v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            normals.insert(normals.end(),
                           {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]});
        }
        // The mesh borrows the vectors' storage, so it is filled in only after they have stopped
        // growing; a later insert could leave it with dangling pointers. The 3,000 indices fit the
        // 16-bit count.
        mesh.vertexFormat = 1;
        mesh.vertexCount = static_cast<int16_t>(vertices.size() / 8);
        mesh.indexCount = static_cast<int16_t>(indices.size());
        mesh.vertices = vertices.data();
        mesh.indices = indices.data();
        mesh.faceNormals = normals.data();
        mesh.primitiveCount = static_cast<int16_t>(indices.size() / 3);
        // Built from the finished mesh and owned by this struct, whose destructor frees it.
        edges = shadowEdgeTableBuild(&mesh);
    }
    ~ShadowSphere() { shadowEdgeTableFree(edges); }
    std::vector<float> vertices, normals;
    std::vector<uint16_t> indices;
    RenderMesh mesh{};
    ShadowEdgeTable* edges = nullptr;
};

void BM_ShadowVolumesOf100Casters(benchmark::State& state) {
    Scene scene;
    ShadowSphere sphere;
    LightRecord sun{};
    sun.type = kLightKindDirectional;
    sun.direction[0] = 0.3f;
    sun.direction[1] = 0.2f;
    sun.direction[2] = -0.93f;
    scene.queue.queueSetLights(&sun, 1);
    Sequence random;
    std::vector<float> positions(3 * kCasters), rotations(9 * kCasters);
    for (int i = 0; i < kCasters; ++i) {
        positions[3 * i] = random.next() * 200 - 100;
        positions[3 * i + 1] = random.next() * 300 + 20;
        positions[3 * i + 2] = random.next() * 20;
        const float a = random.next() * 6.28f, c = std::cos(a), s = std::sin(a);
        // A turn about z by a random angle of nearly 0 to a full circle, so the casters stay
        // upright while their silhouettes differ.
        const float r[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
        std::copy(r, r + 9, &rotations[9 * i]);
    }
    int drawn = 0;
    for (auto _ : state) {
        // The casters are added again in each iteration, so the time covers both adding them and
        // building their volumes.
        for (int i = 0; i < kCasters; ++i)
            scene.queue.queueAddShadowCaster(&sphere.mesh, sphere.edges, &positions[3 * i], &rotations[9 * i],
                                             1, 50.0f);
        drawn += scene.queue.queueBuildShadowVolumes();
    }
    benchmark::DoNotOptimize(drawn);
    state.counters["triangles"] = static_cast<double>(sphere.edges->triangleCount);
    state.SetItemsProcessed(state.iterations() * kCasters);
}
BENCHMARK(BM_ShadowVolumesOf100Casters)->Unit(benchmark::kMicrosecond);

}  // namespace
