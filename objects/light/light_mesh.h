// The batched mesh of the light objects (spent shells, shrapnel, countermeasure kinds): one dynamic
// mesh of the graphics engine per kind, made at the flight's load with a material of the module's
// data file, emptied before the frame's objects render, filled by them with camera-relative
// triangles and drawn once after them.
#pragma once

#include <cstdint>

#include "support/material.h"

class DynamicMesh;
class GfxInterface;
class IniFile;
struct RenderMesh;

// Vertex format 1: position, normal, one texture pair.
struct NormalTexVertex {
    float position[3];
    float normal[3];
    float u;
    float v;
};
static_assert(sizeof(NormalTexVertex) == 32);

// The mesh counts its vertices and indices in 16 bits (signed counts, unsigned indices).
inline constexpr int32_t kLightMeshMaxCount = 32767;

// An integer count of the data file; one outside 0 .. kLightMeshMaxCount is clamped to that range
// with a log line naming the file, section and key.
int32_t readMeshCount(IniFile& ini, const char* file, const char* section, const char* key);

class LightMesh {
public:
    // gfxCreateMesh (maxVertices, maxIndices, 1) as triangle lists with the material of the INI
    // section (gfxLoadMaterial). 0 without GFX, with a count of 0 or when the engine gives no
    // buffers; the mesh then draws nothing.
    int create(GfxInterface* gfx, int32_t maxVertices, int32_t maxIndices, IniFile* ini, const char* section);
    // gfxReleaseMesh; counts and record forgotten.
    void release(GfxInterface* gfx);
    // Counts emptied (the frame's start).
    void clear();
    // When it holds triangles: bounds from the vertices, then drawn.
    void draw();
    // 1 when n more vertices and m more indices stay below the mesh's sizes.
    int fits(int32_t n, int32_t m) const;
    // The next free vertex and index (valid after fits).
    NormalTexVertex* nextVertex() const;
    // Counts grown by what was written.
    void grow(int32_t vertices, int32_t indices, int32_t triangles);

    RenderMesh* record = nullptr;
    DynamicMesh* mesh = nullptr;
    int32_t maxVertices = 0;
    int32_t maxIndices = 0;
    MaterialDefinition material{};
};
