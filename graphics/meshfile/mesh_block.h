// One mesh of a LOD node record or an SHD record: kind, vertex format, counts, vertices and indices,
// checked before anything is used: counts within 0..32767, an index count that is a multiple of 3,
// every index below the vertex count, finite positions.
#pragma once

#include <cstdint>

class MeshSource;
struct RenderMesh;

// Reads the mesh into the record (buffers from the module's memory; no face normals; bounding
// sphere; primitive count). 1, or 0 with a log line and nothing allocated.
int meshReadBlock(MeshSource& source, RenderMesh* mesh);
// Reads the mesh header and skips the mesh's data. 1, or 0 with a log line.
int meshSkipBlock(MeshSource& source);
// Frees the vertex, index and face-normal buffers and clears the pointers and counts.
void meshFreeBuffers(RenderMesh* mesh);
// One face normal per triangle, (p1 - p0) x (p2 - p0), not normalised, read with the mesh's own
// vertex stride; the buffer is allocated when the mesh has none. 0 when it cannot be had.
int meshComputeFaceNormals(RenderMesh* mesh);
