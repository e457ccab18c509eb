/*
 * Builds meshes in memory as a list of floats, eight to a vertex (position, normal, texture pair),
 * and a list of 16-bit triangle indices. Flat-shaded shapes repeat a corner for each face that
 * meets there, because a vertex holds a single normal; the closed box and the grid share their
 * vertices instead. Single boxes go through the same path as lists of boxes, which append to one
 * growing mesh. Triangles wind counter-clockwise seen from outside, or from above for the grid.
 * The functions keep no state between calls, so equal arguments give equal meshes.
 */
#include "tools/modelgen/shapes.h"

#include <cmath>

namespace modelgen {

using meshwriter::MeshDesc;

namespace {

// Expects min <= max on each axis, as a swapped pair would turn normals and winding inward. With
// 24 vertices a box, 16-bit indices reach 2730 boxes in one mesh (65520 vertices).
void appendFlatBox(MeshDesc& mesh, const Box& b, float uvScale) {
    // Per face: normal axis and sign, then the two in-plane axes.
    struct Face {
        int axis;
        float sign;
        int u, v;
    };
    const Face faces[6] = {{0, 1, 1, 2},  {0, -1, 1, 2}, {1, 1, 0, 2},
                           {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 0, 1}};
    for (const Face& f : faces) {
        // Taken before the face's corners are added, so the indices below count from this face's
        // first vertex even when the mesh already holds other boxes.
        const auto base = static_cast<uint16_t>(mesh.vertices.size() / 8);
        const float fixed = f.sign > 0 ? b.max[f.axis] : b.min[f.axis];
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            float p[3];
            p[f.axis] = fixed;
            p[f.u] = c[0] == 0 ? b.min[f.u] : b.max[f.u];
            p[f.v] = c[1] == 0 ? b.min[f.v] : b.max[f.v];
            float n[3] = {0, 0, 0};
            n[f.axis] = f.sign;
            // Texture coordinates come from the position itself, not from the face's corner: an
            // edge from -6 to 6 at scale 4 runs from -1.5 to 1.5, and adjoining boxes continue the
            // same mapping.
            mesh.vertices.insert(mesh.vertices.end(),
                                 {p[0], p[1], p[2], n[0], n[1], n[2], p[f.u] / uvScale, p[f.v] / uvScale});
        }
        // Counter-clockwise seen from outside: flip the winding on the faces whose (u, v, n) is left-handed.
        const bool rightHanded = ((f.u + 1) % 3 == f.v) == (f.sign > 0);
        if (rightHanded)
            mesh.indices.insert(mesh.indices.end(),
                                {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                 static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
        else
            mesh.indices.insert(mesh.indices.end(),
                                {base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1), base,
                                 static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2)});
    }
}

}  // namespace

MeshDesc flatBox(const Box& box, float uvScale) { return flatBoxes({box}, uvScale); }

MeshDesc flatBoxes(const std::vector<Box>& boxes, float uvScale) {
    MeshDesc mesh;
    mesh.format = 1;
    for (const Box& b : boxes) appendFlatBox(mesh, b, uvScale);
    return mesh;
}

MeshDesc closedBox(const Box& b) {
    MeshDesc mesh;
    mesh.format = 1;
    // Bits 0, 1 and 2 of the corner number choose max over min for x, y and z, so corner 5 is (max
    // x, min y, max z). The index table below relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? b.max[0] : b.min[0], y = (i & 2) ? b.max[1] : b.min[1],
                    z = (i & 4) ? b.max[2] : b.min[2];
        // A shared corner cannot carry the normals of three faces, so all get the same placeholder
        // normal and texture pair.
        mesh.vertices.insert(mesh.vertices.end(), {x, y, z, 0, 0, 1, 0, 0});
    }
    // Two triangles each for -z, +z, -y, +y, -x and +x. Each edge is used by two triangles in
    // opposite directions, which keeps the surface closed; changing one triangle's order would
    // break that.
    mesh.indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                    2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return mesh;
}

MeshDesc flatCone(float radius, float length, int sides) {
    MeshDesc mesh;
    mesh.format = 1;
    const float step = 6.2831853f / static_cast<float>(sides);
    auto corner = [&](int i, float out[3]) {
        out[0] = radius * std::cos(step * static_cast<float>(i));
        out[1] = 0.0f;
        out[2] = radius * std::sin(step * static_cast<float>(i));
    };
    auto triangle = [&](const float a[3], const float b[3], const float c[3]) {
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product makes the normal follow the winding, so the order of the arguments
        // decides both together.
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area gets a zero normal instead of a division by zero.
        for (float& x : n) x = l > 0.0f ? x / l : 0.0f;
        const auto base = static_cast<uint16_t>(mesh.vertices.size() / 8);
        for (const float* p : {a, b, c})
            mesh.vertices.insert(mesh.vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2], 0, 0});
        mesh.indices.insert(mesh.indices.end(),
                            {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    };
    const float tip[3] = {0.0f, length, 0.0f}, centre[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < sides; ++i) {
        float a[3], b[3];
        corner(i, a);
        corner(i + 1, b);
        triangle(a, tip, b);     // the side, seen from outside
        triangle(a, b, centre);  // the base, seen from behind
    }
    return mesh;
}

// Both counts must be at least 1, since u and v divide by them, and (columns + 1) * (rows + 1) may
// not exceed 65536 for the 16-bit indices.
MeshDesc waveGrid(int columns, int rows, float size) {
    MeshDesc mesh;
    mesh.format = 1;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(columns);
            const float v = static_cast<float>(j) / static_cast<float>(rows);
            const float x = (u * 2.0f - 1.0f) * size, y = (v * 2.0f - 1.0f) * size;
            const float z = 0.05f * size * std::sin(u * 12.0f) * std::cos(v * 9.0f);
            // The normal stays straight up and does not follow the wave's slope.
            mesh.vertices.insert(mesh.vertices.end(), {x, y, z, 0, 0, 1, u, v});
        }
    // A row has one more vertex than it has quads. With 2 columns the stride is 3, so the quad at
    // i = 0, j = 1 has a = 3, b = 4, c = 6, d = 7 and gives triangles 3, 4, 7 and 3, 7, 6.
    const int stride = columns + 1;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const auto a = static_cast<uint16_t>(j * stride + i);
            const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + stride),
                       d = static_cast<uint16_t>(a + stride + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
    return mesh;
}

}  // namespace modelgen
