/*
 * Batches triangles into an engine mesh by writing through its record and advancing the record's
 * counts. After create, a frame runs clear, then fits, nextVertex and grow for each addition, then
 * draw. A null record makes clear and draw do nothing and fits return 0, but nextVertex and grow
 * use it unchecked, so fits must come first.
 */
#include "objects/light/light_mesh.h"

#include "support/ini_file.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/render_mesh.h"
#include "support/module_globals.h"

// Clamps -5 to 0 and 40000 to 32767, which keeps the 16-bit counts in grow from overflowing.
int32_t readMeshCount(IniFile& ini, const char* file, const char* section, const char* key) {
    const int32_t n = ini.iniGetInt(section, key, 0);
    if (n >= 0 && n <= kLightMeshMaxCount) return n;
    const int32_t clamped = n < 0 ? 0 : kLightMeshMaxCount;
    dbgPrint("%s: [%s] %s=%d is outside 0..%d, %d used", file, section, key, n, kLightMeshMaxCount, clamped);
    return clamped;
}

int LightMesh::create(GfxInterface* gfx, int32_t vertices, int32_t indices, IniFile* ini,
                      const char* section) {
    // Old pointers are dropped here without a release, so a mesh still held must go through
    // release first.
    record = nullptr;
    mesh = nullptr;
    maxVertices = maxIndices = 0;
    if (gfx == nullptr || vertices <= 0 || indices <= 0) return 0;
    material = MaterialDefinition{};
    gfx->gfxLoadMaterial(&material, ini, section);
    gfx->gfxRegisterMaterial(&material);
    mesh = gfx->gfxCreateMesh(vertices, indices, kVertexNormalTex1);
    if (mesh == nullptr) return 0;
    RenderMesh* m = nullptr;
    mesh->meshGetRecord(&m);
    if (m == nullptr || m->vertices == nullptr || m->indices == nullptr) {
        gfx->gfxReleaseMesh(&mesh);
        mesh = nullptr;
        return 0;
    }
    m->kind = kMeshKindIndexed;
    m->vertexFormat = kVertexNormalTex1;
    // The engine's record points into this object, so a LightMesh must stay at its address while
    // the mesh lives.
    m->material = &material;
    m->vertexCount = m->indexCount = m->primitiveCount = 0;
    record = m;
    maxVertices = vertices;
    maxIndices = indices;
    return 1;
}

void LightMesh::release(GfxInterface* gfx) {
    if (mesh != nullptr && gfx != nullptr) gfx->gfxReleaseMesh(&mesh);
    mesh = nullptr;
    record = nullptr;
    maxVertices = maxIndices = 0;
}

void LightMesh::clear() {
    if (record == nullptr) return;
    record->vertexCount = record->indexCount = record->primitiveCount = 0;
}

void LightMesh::draw() {
    if (record == nullptr || record->primitiveCount <= 0) return;
    mesh->meshUpdateBounds();
    mesh->meshDraw();
}

int LightMesh::fits(int32_t n, int32_t m) const {
    // Strictly below: with room for 100 vertices and 96 used, 4 more are refused.
    return record != nullptr && record->vertexCount + n < maxVertices && record->indexCount + m < maxIndices;
}

NormalTexVertex* LightMesh::nextVertex() const {
    return static_cast<NormalTexVertex*>(record->vertices) + record->vertexCount;
}

void LightMesh::grow(int32_t vertices, int32_t indices, int32_t triangles) {
    record->vertexCount = static_cast<int16_t>(record->vertexCount + vertices);
    record->indexCount = static_cast<int16_t>(record->indexCount + indices);
    record->primitiveCount = static_cast<int16_t>(record->primitiveCount + triangles);
}
