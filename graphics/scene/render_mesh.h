// The vertex routines every RenderMesh shares (dynamic meshes, the mesh file readers, model
// objects). Vertex buffers are the module's MEM blocks; layouts by format are in graphics_records.h.
#pragma once

#include <cstdint>

#include "support/interfaces/render_mesh.h"

// count x the vertex size of the format (12 bytes for codes other than 1-7).
int vertexSizeForFormat(int count, int format);
// Minimum and maximum of the vertex positions; nothing is written for a mesh without vertices.
void meshComputeBox(const RenderMesh* mesh, float box[6]);
// Centre = the middle of the box, radius = |centre - minimum| x 1.06, into the mesh's sphere.
void meshComputeSphere(RenderMesh* mesh);
// The format matching the material's stage count (1, 2 or 3 with normals; 4, 5 or 6 with colour);
// the vertices are copied into a new buffer of that format (position, normal or colour and the first
// pair kept, missing pairs zero, surplus pairs dropped). Formats 0 and 7 and meshes without material
// or vertices are left alone. 0 when the new buffer cannot be had (the mesh is unchanged).
int meshSetVertexFormatForMaterial(RenderMesh* mesh);
// The positions of a format 1-3 mesh, packed as float[3] (vertex count entries).
void meshCopyPositions(float* out, const RenderMesh* mesh);
// For meshes of the same format (0 to 6): every texture pair = the source vertex's pair + d.
void meshOffsetTexCoords(RenderMesh* mesh, const RenderMesh* source, const float d[2]);

// Two position sets of the first count vertices and a blend factor.
struct MeshMorph {
    int32_t count;
    const float* first;   // float[3] per vertex
    const float* second;  // float[3] per vertex
    float t;
};
// For formats 1-3: positions = first (t <= 0), second (t >= 1), or their linear blend.
void meshBlendPositions(RenderMesh* mesh, const MeshMorph* morph);
