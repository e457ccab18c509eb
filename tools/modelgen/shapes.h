// Meshes for the sample models, as mesh writer descriptions: boxes with flat-shaded faces (format 1,
// one texture pair mapped per face), closed boxes with shared corners for shadow volumes, and a
// wavy grid for large test models.
#pragma once

#include "tools/meshwriter/mesh_writer.h"

namespace modelgen {

struct Box {
    float min[3];
    float max[3];
};

// 24 vertices, 12 triangles, outward normals; texture coordinates span each face's extent / uvScale.
meshwriter::MeshDesc flatBox(const Box& box, float uvScale = 4.0f);
// Several flat boxes in one mesh.
meshwriter::MeshDesc flatBoxes(const std::vector<Box>& boxes, float uvScale = 4.0f);
// 8 shared corners, 12 triangles: a closed mesh for the stencil shadows.
meshwriter::MeshDesc closedBox(const Box& box);
// A pointed cone along +y (tip at y = length, base at y = 0) with the number of flat sides and its
// closed base, outward normals per face.
meshwriter::MeshDesc flatCone(float radius, float length, int sides);
// A grid of columns x rows quads (2 triangles each) over x, y in [-size, size], z a gentle wave.
meshwriter::MeshDesc waveGrid(int columns, int rows, float size);

}  // namespace modelgen
