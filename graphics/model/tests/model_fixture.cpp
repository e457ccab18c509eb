/*
 * Builds the small meshes, the sample model and the key tracks that the tests write to files, and
 * gives the tests their file and log helpers. boxMesh and triangleMesh add their corners through
 * pushVertex, and threeNodeModel puts three boxes into one hierarchy. The tests rely on the exact
 * numbers here, such as 8 vertices per box.
 */
#include "graphics/model/tests/model_fixture.h"

#include <cmath>

#include "graphics/rasterizer/vertex_format.h"

namespace modeltest {

using meshwriter::MeshDesc;

namespace {

// The format must be set in the mesh before the first call, because it decides how many floats a
// vertex has.
void pushVertex(MeshDesc& mesh, float x, float y, float z, float u, float v) {
    const int floats = vertexFormatSize(mesh.format) / 4;
    std::vector<float> vertex(static_cast<size_t>(floats), 0.0f);
    vertex[0] = x;
    vertex[1] = y;
    vertex[2] = z;
    for (int i = 3; i < floats; ++i) vertex[static_cast<size_t>(i)] = 0.25f * static_cast<float>(i % 5);
    // Where u and v go: floats 6 and 7 in formats 1 to 3, floats 7 and 8 in formats 4 to 6,
    // nowhere in the others.
    const int pair = mesh.format >= 1 && mesh.format <= 3 ? 6 : mesh.format >= 4 && mesh.format <= 6 ? 7 : -1;
    if (pair >= 0) {
        vertex[static_cast<size_t>(pair)] = u;
        vertex[static_cast<size_t>(pair) + 1] = v;
    }
    mesh.vertices.insert(mesh.vertices.end(), vertex.begin(), vertex.end());
}

}  // namespace

// The three low bits of a corner's number choose the sides in x, y and z: corner 5 is at +x, -y,
// +z. Only x is shifted by dx.
MeshDesc boxMesh(int format, float half, float dx) {
    MeshDesc mesh;
    mesh.format = format;
    for (int i = 0; i < 8; ++i)
        pushVertex(mesh, dx + ((i & 1) ? half : -half), (i & 2) ? half : -half, (i & 4) ? half : -half,
                   (i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f);
    // Outward faces, counter-clockwise seen from outside.
    mesh.indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                    2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return mesh;
}

MeshDesc triangleMesh(int format) {
    MeshDesc mesh;
    mesh.format = format;
    pushVertex(mesh, 0, 0, 0, 0, 0);
    pushVertex(mesh, 1, 0, 0, 1, 0);
    pushVertex(mesh, 0, 1, 0, 0, 1);
    mesh.indices = {0, 1, 2};
    return mesh;
}

meshwriter::LodDesc threeNodeModel() {
    meshwriter::LodDesc lod;
    lod.nodes.resize(3);
    lod.nodes[0].name = "Body";
    // The last three links are parent, next sibling and first child: Body leads to Gear, and Gear
    // to Canopy.
    lod.nodes[0].links = {0, -1, -1, 1};
    lod.nodes[0].material = 0;
    lod.nodes[0].mesh = boxMesh(1, 2.0f);
    lod.nodes[1].name = "Gear";
    lod.nodes[1].links = {0, 0, 2, -1};
    lod.nodes[1].material = 0;
    lod.nodes[1].position[2] = -2.0f;
    lod.nodes[1].mesh = boxMesh(1, 0.5f);
    lod.nodes[2].name = "Canopy";
    lod.nodes[2].links = {0, 0, -1, -1};
    lod.nodes[2].material = 0;
    lod.nodes[2].position[1] = 1.0f;
    lod.nodes[2].mesh = boxMesh(1, 0.5f);
    lod.materials.push_back(meshwriter::texturedMaterial("skin.tga", 1, 1, 1));
    return lod;
}

// Key 0 is a and key 9 is b; from z = -2 to -11, key 4 is -6.
PositionKeys lineKeys(const float a[3], const float b[3]) {
    PositionKeys keys{};
    for (int k = 0; k < kAnimationKeys; ++k)
        for (int i = 0; i < 3; ++i) keys.p[k][i] = a[i] + static_cast<float>(k) / 9.0f * (b[i] - a[i]);
    return keys;
}

RotationKeys turnKeys(float radians) {
    RotationKeys keys{};
    for (int k = 0; k < kAnimationKeys; ++k) {
        // A quaternion holds the half angle, hence the division by 2.
        const float half = radians * static_cast<float>(k) / 9.0f / 2.0f;
        keys.q[k] = {std::cos(half), 0, 0, std::sin(half)};
    }
    return keys;
}

void ModelTest::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    core.dir.write(name, std::string(bytes.begin(), bytes.end()));
}

// Finds the text anywhere within a line.
bool ModelTest::logged(const std::string& text) const {
    for (const std::string& line : core.log.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace modeltest
