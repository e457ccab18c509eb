/*
 * Turns one mesh from a byte stream into a RenderMesh whose buffers come from module memory, or
 * steps over it. Reading and skipping both start with the same header check, so the size
 * arithmetic after it works on bounded counts. A read collects everything in local buffers and
 * fills the record only once all checks have passed, so a failure leaves the caller's record as it
 * was. Face normals are not part of a read: they are computed later from the stored vertices and
 * indices, and are freed together with them.
 */
#include "graphics/meshfile/mesh_block.h"

#include <cmath>
#include <cstring>

#include "graphics/meshfile/mesh_records.h"
#include "graphics/meshfile/mesh_source.h"
#include "graphics/rasterizer/vertex_format.h"
#include "graphics/scene/render_mesh.h"
#include "support/module_globals.h"

namespace {

bool readHeader(MeshSource& source, MeshHeader& header) {
    uint8_t bytes[kMeshHeaderSize];
    if (!source.readExact(bytes, kMeshHeaderSize)) {
        dbgPrint("...error reading mesh header!");
        return false;
    }
    header = decodeMeshHeader(bytes);
    // The upper limit makes the later casts of the counts to int16_t lossless. The largest index
    // count that passes is 32766, which is 10922 triangles, because 32767 leaves a remainder of 1.
    // Zero passes for either count.
    if (header.vertexCount < 0 || header.vertexCount > kMeshMaxCount || header.indexCount < 0 ||
        header.indexCount > kMeshMaxCount || header.indexCount % 3 != 0) {
        dbgPrint("...invalid mesh counts, vertices %d, indices %d!", header.vertexCount, header.indexCount);
        return false;
    }
    return true;
}

}  // namespace

// The pointers already in the record are overwritten, not freed, so a record that still owns
// buffers must go through meshFreeBuffers first. The source is not moved back after a failure.
int meshReadBlock(MeshSource& source, RenderMesh* mesh) {
    MeshHeader header{};
    if (!readHeader(source, header)) return 0;
    const auto format = static_cast<int16_t>(header.format);
    const int32_t bytes = vertexSizeForFormat(header.vertexCount, format);
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (header.vertexCount > 0) {
        vertices = modAlloc(static_cast<size_t>(bytes));
        if (vertices == nullptr || !source.readExact(vertices, bytes)) {
            dbgPrint("...error reading vertex list, size %d!", header.vertexCount);
            modFree(vertices);
            return 0;
        }
        // The file's floats, decoded in place.
        auto* raw = static_cast<uint8_t*>(vertices);
        auto* values = static_cast<float*>(vertices);
        const int32_t floats = bytes / 4;
        // Decoding in place works because float i is read from the same four bytes it is then
        // written to, so no value is overwritten before it has been read.
        for (int32_t i = 0; i < floats; ++i) values[i] = getF32(raw + 4 * static_cast<size_t>(i));
        // The stride is counted in floats, not bytes, since it steps a float pointer. Only the
        // first three floats of each vertex, its position, are tested; the other components are
        // accepted as they come.
        const int32_t stride = vertexFormatSize(format) / 4;
        for (int32_t v = 0; v < header.vertexCount; ++v) {
            const float* p = values + static_cast<size_t>(v) * stride;
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                dbgPrint("...vertex %d is not a finite position!", v);
                modFree(vertices);
                return 0;
            }
        }
    }
    if (header.indexCount > 0) {
        indices = static_cast<uint16_t*>(modAlloc(static_cast<size_t>(header.indexCount) * 2));
        if (indices == nullptr || !source.readExact(indices, header.indexCount * 2)) {
            dbgPrint("...error reading index list, size %d!", header.indexCount);
            modFree(vertices);
            modFree(indices);
            return 0;
        }
        const auto* raw = reinterpret_cast<const uint8_t*>(indices);
        for (int32_t i = 0; i < header.indexCount; ++i) {
            // getI16 returns a signed value, and the cast back restores the unsigned one: a stored
            // 40000 comes back as -25536 and becomes 40000 again, which then fails the range test
            // instead of passing as a negative number. In a mesh with no vertices the first index
            // already fails.
            const auto index = static_cast<uint16_t>(getI16(raw + 2 * static_cast<size_t>(i)));
            if (index >= header.vertexCount) {
                dbgPrint("...vertex index %d out of range in a mesh of %d vertices!", index,
                         header.vertexCount);
                modFree(vertices);
                modFree(indices);
                return 0;
            }
            indices[i] = index;
        }
    }
    // Nothing below can fail, so from here on the record takes over both buffers. A count of zero
    // leaves its pointer null.
    mesh->kind = static_cast<int16_t>(header.kind);
    mesh->vertexFormat = format;
    mesh->vertexCount = static_cast<int16_t>(header.vertexCount);
    mesh->indexCount = static_cast<int16_t>(header.indexCount);
    mesh->vertices = vertices;
    mesh->indices = indices;
    mesh->faceNormals = nullptr;
    mesh->primitiveCount = static_cast<int16_t>(header.indexCount / 3);
    std::memset(mesh->sphere, 0, sizeof mesh->sphere);
    meshComputeSphere(mesh);
    return 1;
}

int meshSkipBlock(MeshSource& source) {
    MeshHeader header{};
    if (!readHeader(source, header)) return 0;
    // Each index takes two bytes, so a mesh with 6 indices adds 12 bytes to the size of its
    // vertices. Only the header is checked here; indices and positions that meshReadBlock would
    // refuse are passed over.
    const int32_t bytes =
        vertexSizeForFormat(header.vertexCount, static_cast<int16_t>(header.format)) + 2 * header.indexCount;
    if (!source.skip(bytes)) {
        dbgPrint("...error reading vertex list, size %d!", header.vertexCount);
        return 0;
    }
    return 1;
}

// Clearing the pointers lets the record be freed again or refilled without touching the old
// buffers. Kind, format and sphere keep their values.
void meshFreeBuffers(RenderMesh* mesh) {
    if (mesh == nullptr) return;
    modFree(mesh->vertices);
    modFree(mesh->indices);
    modFree(mesh->faceNormals);
    mesh->vertices = nullptr;
    mesh->indices = nullptr;
    mesh->faceNormals = nullptr;
    mesh->vertexCount = mesh->indexCount = mesh->primitiveCount = 0;
}

int meshComputeFaceNormals(RenderMesh* mesh) {
    // A mesh without geometry counts as success, so 0 only ever means that the allocation failed.
    if (mesh == nullptr || mesh->vertices == nullptr || mesh->indices == nullptr) return 1;
    const int triangles = mesh->indexCount / 3;
    if (triangles <= 0) return 1;
    // An existing buffer is overwritten in place, so it must have room for three floats per
    // triangle and must not be shared with a mesh whose normals should stay as they are.
    if (mesh->faceNormals == nullptr) {
        mesh->faceNormals = static_cast<float*>(modAlloc(static_cast<size_t>(triangles) * 3 * sizeof(float)));
        if (mesh->faceNormals == nullptr) return 0;
    }
    const auto* v = static_cast<const float*>(mesh->vertices);
    const size_t stride = static_cast<size_t>(vertexFormatSize(mesh->vertexFormat) / 4);
    for (int t = 0; t < triangles; ++t) {
        // The indices are used without a range check; they must already be below the vertex count,
        // as meshReadBlock guarantees.
        const float* p0 = v + mesh->indices[3 * t] * stride;
        const float* p1 = v + mesh->indices[3 * t + 1] * stride;
        const float* p2 = v + mesh->indices[3 * t + 2] * stride;
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        float* n = mesh->faceNormals + 3 * static_cast<size_t>(t);
        // The corners (0,0,0), (1,0,0), (0,1,0) give a = (1,0,0), b = (0,1,0) and the normal
        // (0,0,1). Swapping two corners flips the sign, and a triangle with no area gives a zero
        // vector.
        n[0] = a[1] * b[2] - a[2] * b[1];
        n[1] = a[2] * b[0] - a[0] * b[2];
        n[2] = a[0] * b[1] - a[1] * b[0];
    }
    return 1;
}
