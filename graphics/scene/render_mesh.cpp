/*
 * Reads and rewrites interleaved float vertex buffers through one addressing scheme: the format
 * gives the stride in floats and the start of the texture pairs, and a vertex is found at index
 * times stride. The position fills the first three floats, so the box, copy and blend routines
 * need nothing else from the layout. The bounding sphere is derived from the box. Only the format
 * change replaces a mesh's buffer; the other routines leave it where it is, and unusable input
 * makes them return without writing.
 */
#include "graphics/scene/render_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/rasterizer/vertex_format.h"
#include "support/material.h"
#include "support/module_globals.h"

namespace {

int floatsPerVertex(int format) { return vertexFormatSize(format) / 4; }

// Texture pairs of a format and the float where they start.
int pairsOf(int format) {
    switch (format) {
    case kVertexNormalTex1:
    case kVertexColorTex1: return 1;
    case kVertexNormalTex2:
    case kVertexColorTex2: return 2;
    case kVertexNormalTex8:
    case kVertexColorTex8: return 8;
    default: return 0;
    }
}
// Three floats of position and three of normal make 6; the colour formats have four floats of
// colour instead, which makes 7.
int pairStart(int format) { return format >= kVertexColorTex1 ? 7 : 6; }

bool hasNormals(int format) { return format >= kVertexNormalTex1 && format <= kVertexNormalTex8; }

}  // namespace

int vertexSizeForFormat(int count, int format) { return count * vertexFormatSize(format); }

void meshComputeBox(const RenderMesh* mesh, float box[6]) {
    if (mesh == nullptr || box == nullptr || mesh->vertices == nullptr || mesh->vertexCount <= 0) return;
    const auto* v = static_cast<const float*>(mesh->vertices);
    const int stride = floatsPerVertex(mesh->vertexFormat);
    // Starting from the first vertex instead of zero keeps the origin out of the box of a mesh
    // that lies away from it.
    for (int k = 0; k < 3; ++k) box[k] = box[3 + k] = v[k];
    for (int i = 1; i < mesh->vertexCount; ++i) {
        const float* p = v + static_cast<size_t>(i) * stride;
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], p[k]);
            box[3 + k] = std::max(box[3 + k], p[k]);
        }
    }
}

void meshComputeSphere(RenderMesh* mesh) {
    if (mesh == nullptr) return;
    // Zeroed because meshComputeBox writes nothing for a mesh without vertices, which then gets a
    // sphere of radius 0 at the origin.
    float box[6] = {};
    meshComputeBox(mesh, box);
    float squared = 0.0f;
    for (int k = 0; k < 3; ++k) {
        mesh->sphere[k] = (box[k] + box[3 + k]) / 2.0f;
        const float half = mesh->sphere[k] - box[k];
        squared += half * half;
    }
    // Half extents of 1, 2 and 2 give the root of 9, which is 3, and a radius of 3.18.
    mesh->sphere[3] = std::sqrt(squared) * 1.06f;
}

int meshSetVertexFormatForMaterial(RenderMesh* mesh) {
    if (mesh == nullptr || mesh->material == nullptr || mesh->vertices == nullptr || mesh->vertexCount <= 0)
        return 1;
    const int format = mesh->vertexFormat;
    if (format < kVertexNormalTex1 || format > kVertexColorTex8) return 1;
    const int stages = mesh->material->stageCount;
    const int base = hasNormals(format) ? kVertexNormalTex1 : kVertexColorTex1;
    // Format 5 with one stage becomes 4; format 1 with three or more stages becomes 3.
    const int wanted = base + (stages <= 1 ? 0 : stages == 2 ? 1 : 2);
    if (wanted == format) return 1;
    const int count = mesh->vertexCount;
    auto* fresh = static_cast<float*>(modAlloc(static_cast<size_t>(vertexSizeForFormat(count, wanted))));
    if (fresh == nullptr) return 0;
    std::memset(fresh, 0, static_cast<size_t>(vertexSizeForFormat(count, wanted)));
    const int from = floatsPerVertex(format), to = floatsPerVertex(wanted);
    // Position and normal or colour, then the first pair.
    const int head = pairStart(format) + 2;
    const auto* old = static_cast<const float*>(mesh->vertices);
    for (int i = 0; i < count; ++i)
        std::memcpy(fresh + static_cast<size_t>(i) * to, old + static_cast<size_t>(i) * from,
                    static_cast<size_t>(head) * sizeof(float));
    // The old block goes only after the copy, so a failed allocation above leaves the mesh usable.
    // Pointers taken into the old buffer are dead from here on.
    modFree(mesh->vertices);
    mesh->vertices = fresh;
    mesh->vertexFormat = static_cast<int16_t>(wanted);
    return 1;
}

void meshCopyPositions(float* out, const RenderMesh* mesh) {
    if (out == nullptr || mesh == nullptr || mesh->vertices == nullptr || !hasNormals(mesh->vertexFormat))
        return;
    const auto* v = static_cast<const float*>(mesh->vertices);
    const int stride = floatsPerVertex(mesh->vertexFormat);
    for (int i = 0; i < mesh->vertexCount; ++i)
        std::memcpy(out + 3 * i, v + static_cast<size_t>(i) * stride, 12);
}

void meshOffsetTexCoords(RenderMesh* mesh, const RenderMesh* source, const float d[2]) {
    if (mesh == nullptr || source == nullptr || d == nullptr || mesh->vertices == nullptr ||
        source->vertices == nullptr || mesh->vertexFormat != source->vertexFormat || mesh->vertexFormat < 0 ||
        mesh->vertexFormat > kVertexColorTex8)
        return;
    const int format = mesh->vertexFormat, pairs = pairsOf(format), first = pairStart(format);
    const int stride = floatsPerVertex(format);
    const int count = std::min(mesh->vertexCount, source->vertexCount);
    auto* out = static_cast<float*>(mesh->vertices);
    const auto* in = static_cast<const float*>(source->vertices);
    for (int i = 0; i < count; ++i)
        for (int p = 0; p < pairs; ++p) {
            // With a stride of 10, pair 1 of vertex 1 starts at float 10 + 6 + 2 = 18. Values come
            // from the source, so repeated calls with a separate source do not add up, while a
            // mesh used as its own source drifts by d each time.
            const size_t at = static_cast<size_t>(i) * stride + first + 2 * p;
            out[at] = in[at] + d[0];
            out[at + 1] = in[at + 1] + d[1];
        }
}

void meshBlendPositions(RenderMesh* mesh, const MeshMorph* morph) {
    if (mesh == nullptr || morph == nullptr || mesh->vertices == nullptr || !hasNormals(mesh->vertexFormat) ||
        morph->first == nullptr || morph->second == nullptr)
        return;
    const int count = std::min<int>(morph->count, mesh->vertexCount);
    const int stride = floatsPerVertex(mesh->vertexFormat);
    auto* v = static_cast<float*>(mesh->vertices);
    const float t = morph->t;
    for (int i = 0; i < count; ++i) {
        float* p = v + static_cast<size_t>(i) * stride;
        const float* a = morph->first + 3 * i;
        const float* b = morph->second + 3 * i;
        // The ends copy one set exactly, and t outside 0 to 1 does not extrapolate. With a = 2, b
        // = 6 and t = 0.25 the result is 1.5 + 1.5 = 3.
        for (int k = 0; k < 3; ++k) p[k] = t <= 0.0f ? a[k] : t >= 1.0f ? b[k] : (1.0f - t) * a[k] + t * b[k];
    }
}
