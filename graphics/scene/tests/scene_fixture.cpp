/*
 * Builds the surroundings that scene tests run in: stub engine calls that turn image draws into
 * text lines, a camera, materials and two small meshes with known geometry. Two fixtures wire
 * these into the shared module state, one over a recording rasterizer and one over a real device.
 * In both, SetUp fills in the engine, and a test must call start() before it uses the queue, since
 * only start() creates it. Tear-down releases the queue ahead of the objects it was set up with.
 */
#include "graphics/scene/tests/scene_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace scenetest {

void RecordingEngine::gfxDrawImage(int x, int y, int w, int h, int texture, int filter) {
    char line[128];
    std::snprintf(line, sizeof line, "image %d %d %d %d %d %d", x, y, w, h, texture, filter);
    images.emplace_back(line);
}

void RecordingEngine::gfxDrawImageRel(float x, float y, float w, float h, int texture, int filter) {
    char line[160];
    // %g keeps six significant digits and drops trailing zeros, so 0.5 is recorded as "0.5" and
    // 1.0 as "1"; expected strings must be written that way.
    std::snprintf(line, sizeof line, "imageRel %g %g %g %g %d %d", x, y, w, h, texture, filter);
    images.emplace_back(line);
}

std::unique_ptr<PerspectiveCamera> makeCamera(int width, int height) {
    auto camera = std::make_unique<PerspectiveCamera>();
    CameraParams* p = nullptr;
    // The call hands back a pointer to the camera's parameters, which are edited in place;
    // cameraUpdateProjection must follow the edits for the projection to match them.
    camera->cameraGetParams(&p);
    p->viewportLeft = 0;
    p->viewportTop = 0;
    // Right and bottom are the last pixel inside the viewport, so a width of 640 gives 639.
    p->viewportRight = width - 1;
    p->viewportBottom = height - 1;
    p->fieldOfView = 90.0f;
    p->aspect = static_cast<float>(width) / static_cast<float>(height);
    p->nearDistance = 1.0f;
    p->farDistance = 1000.0f;
    p->minPixelSize = 1.0f;
    camera->cameraUpdateProjection();
    return camera;
}

MaterialDefinition makeMaterial(int id, int flags, int blendOp, int zOffset) {
    MaterialDefinition m;
    std::memset(&m, 0, sizeof m);
    m.flags = flags;
    m.blendOp = static_cast<int16_t>(blendOp);
    m.zBufferOffset = static_cast<int16_t>(zOffset);
    for (int i = 0; i < 3; ++i) m.ambient[i] = m.diffuse[i] = 1.0f;
    mtlBuildPasses(&m);
    // Set after mtlBuildPasses so that the caller's id stands whatever that call leaves in the
    // record.
    m.materialId = id;
    return m;
}

// The mesh record points into this object's own arrays, so the object must stay in place and
// outlive every use of the record; a copy would still point at the original's arrays.
QuadMesh::QuadMesh(float side, MaterialDefinition* material) {
    const float h = side / 2;
    vertices[0] = {-h, 0, h, 0, -1, 0, 0, 0};
    vertices[1] = {h, 0, h, 0, -1, 0, 1, 0};
    vertices[2] = {-h, 0, -h, 0, -1, 0, 0, 1};
    vertices[3] = {h, 0, -h, 0, -1, 0, 1, 1};
    const uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(indices, quad, sizeof quad);
    mesh.kind = kMeshKindIndexed;
    mesh.vertexFormat = kVertexNormalTex1;
    mesh.vertexCount = 4;
    mesh.indexCount = 6;
    mesh.vertices = vertices;
    mesh.indices = indices;
    mesh.primitiveCount = 2;
    // A corner lies about 0.707 * side from the centre, so 0.75 * side encloses the quad with a
    // little to spare.
    mesh.sphere[3] = side * 0.75f;
    mesh.material = material;
}

BoxMesh::BoxMesh(float sx, float sy, float sz, MaterialDefinition* material) {
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index pick the sign of x, y and z: corner 5 is (+x, -y, +z).
        const float x = (i & 1) ? sx / 2 : -sx / 2, y = (i & 2) ? sy / 2 : -sy / 2,
                    z = (i & 4) ? sz / 2 : -sz / 2;
        const float length = std::sqrt(x * x + y * y + z * z);
        vertices[i] = {x, y, z, x / length, y / length, z / length, 0, 0};
    }
    // Two triangles per face (corners in order round the face).
    const uint16_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (int f = 0; f < 6; ++f) {
        const uint16_t* q = faces[f];
        const uint16_t tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        std::memcpy(indices + 6 * f, tri, sizeof tri);
    }
    // Face normals (p1 - p0) x (p2 - p0), each triangle wound so that its normal points outward.
    for (int t = 0; t < 12; ++t) {
        // The box is centred on the origin, so a normal points outward when its dot product with
        // the corner sum is positive. Otherwise two corners are swapped and the second pass
        // recomputes the normal. For a 2 x 2 x 2 box, triangle 0, 2, 6 first gives (4, 0, 0) on
        // the -x side, a product of -12; after the swap it is (-4, 0, 0). Normals are left
        // unnormalised.
        for (int pass = 0; pass < 2; ++pass) {
            const auto& a = vertices[indices[3 * t]];
            const auto& b = vertices[indices[3 * t + 1]];
            const auto& c = vertices[indices[3 * t + 2]];
            const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
            float* n = normals + 3 * t;
            n[0] = u[1] * v[2] - u[2] * v[1];
            n[1] = u[2] * v[0] - u[0] * v[2];
            n[2] = u[0] * v[1] - u[1] * v[0];
            const float out = n[0] * (a.x + b.x + c.x) + n[1] * (a.y + b.y + c.y) + n[2] * (a.z + b.z + c.z);
            if (out >= 0.0f) break;
            std::swap(indices[3 * t + 1], indices[3 * t + 2]);
        }
    }
    mesh.kind = kMeshKindIndexed;
    mesh.vertexFormat = kVertexNormalTex1;
    mesh.vertexCount = 8;
    mesh.indexCount = 36;
    mesh.vertices = vertices;
    mesh.indices = indices;
    mesh.faceNormals = normals;
    mesh.primitiveCount = 12;
    mesh.sphere[3] = 0.5f * std::sqrt(sx * sx + sy * sy + sz * sz);
    mesh.material = material;
}

// ---- QueueTest ----

void QueueTest::SetUp() {
    gfxModuleState() = GfxModuleState();
    gfxModuleState().rasterizer = &raster;
    gfxModuleState().engine = &engine;
    camera = makeCamera();
    gfxModuleState().camera = camera.get();
}

void QueueTest::TearDown() {
    // The queue is destroyed while the module state is still filled in, the state is cleared
    // before the camera it points to goes, and live blocks are counted last.
    queue.reset();
    gfxModuleState() = GfxModuleState();
    camera.reset();
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

DeviceSettings QueueTest::settings() {
    DeviceSettings s = rastertest::defaultSettings();
    s.maxVertices = 4096;
    s.maxIndices = 12288;
    return s;
}

void QueueTest::start(const DeviceSettings& s, int shadowsAllowed) {
    // Settings and the shadow switch are stored before queueInit, so they are in place while the
    // queue initialises.
    gfxModuleState().deviceSettings = s;
    gfxModuleState().shadowsAllowed = shadowsAllowed;
    queue = std::make_unique<MeshRenderQueue>();
    EXPECT_EQ(queue->queueInit(), 1);
    gfxModuleState().queue = queue.get();
}

std::vector<const void*> QueueTest::drawnVertices() const {
    std::vector<const void*> out;
    // The first recorded pointer of each draw is its vertex array, which identifies the mesh a
    // test queued.
    for (const testkit::RasterCall* c : raster.callsOf("rastDrawMesh")) out.push_back(c->pointers[0]);
    return out;
}

// ---- SceneOnDevice ----

void SceneOnDevice::SetUp() {
    RasterTest::SetUp();
    gfxModuleState().engine = &engine;
}

void SceneOnDevice::TearDown() {
    queue.reset();
    textures.reset();
    // The texture list was built on this device list, so it is released before the devices are
    // cleared.
    devices.deviceListClear();
    camera.reset();
    gfxModuleState().rasterizer = nullptr;
    RasterTest::TearDown();
}

void SceneOnDevice::start(const DeviceSettings& s, int shadowsAllowed) {
    // Must come first: the rasterizer stored below and the devices behind the texture list are
    // expected to exist by then.
    make(s);
    GfxModuleState& state = gfxModuleState();
    state.rasterizer = raster;
    state.shadowsAllowed = shadowsAllowed;
    textures = std::make_unique<TextureList>(devices);
    textures->texListInit(s.textureListSize);
    state.textures = textures.get();
    camera = makeCamera(s.width, s.height);
    state.camera = camera.get();
    queue = std::make_unique<MeshRenderQueue>();
    queue->queueInit();
    state.queue = queue.get();
}

void expectGolden(const testkit::Picture& picture, const std::string& name) {
    testkit::expectGoldenPicture(picture, std::string(AIRHOST_SCENE_GOLDEN_DIR) + "/" + name + ".bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

}  // namespace scenetest
