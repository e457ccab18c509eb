// The edge table of a shadow mesh: every triangle's three edges numbered so that the two triangles
// that share an edge share its number. The silhouette search of the stencil shadows toggles a flag
// per edge for every triangle that faces away from the light; an edge whose flag ends at 1 belongs
// to an odd number of such triangles and lies on the silhouette.
#pragma once

#include <cstdint>

struct RenderMesh;

struct ShadowEdgeTable {
    int32_t edgeCount;
    int32_t triangleCount;
    // Three edge numbers per triangle: edge 0 joins its first and second vertex, edge 1 the second
    // and third, edge 2 the third and first.
    uint16_t* edges;
};

// Edges numbered in order of first appearance, walking the triangles in order; one MEM block
// (shadowEdgeTableFree). Null, with a log line, for a mesh without triangles or with more edges than
// the 16-bit numbers hold.
ShadowEdgeTable* shadowEdgeTableBuild(const RenderMesh* mesh);
void shadowEdgeTableFree(ShadowEdgeTable* table);

// The flag bytes the toggles write: one per edge and one per triangle.
void shadowEdgeSetBuffers(uint8_t* edgeFlags, uint8_t* triangleFlags);
// Toggles the flags of the triangle's three edges and sets its own flag to 1 when any of them is 1
// afterwards.
void shadowEdgeToggleTriangle(const ShadowEdgeTable* table, int32_t triangle);
