/*
 * Drapes a repeating noise texture over the ground around the camera with two layers of nine small
 * meshes. build fixes x, y, texture coordinates and indices once; fillHeights writes z for one
 * sample cell, fade turns z and the camera offset into vertex colours, and addTo hands the meshes
 * to a batch. The order matters, because fade reads the heights that fillHeights left. After a
 * failed build or a release, built_ is false and those three return at once.
 */
#include "world/Landscape/terrain_overlay.h"

#include <algorithm>
#include <cmath>

#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/render_mesh.h"
#include "support/material.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/terrain_batches.h"
#include "world/Landscape/terrain_meshes.h"
#include "world/Landscape/terrain_state.h"

namespace {

// The overlay lies on the same surface as the detail cells under it, but its positions come from
// another origin: rounded apart by a hair, the two would fight in the depth buffer. It is lifted
// by a height no picture shows.
constexpr float kOverlayLift = 0.1f;

// Null when the mesh has no record, so a caller that finds the vertices present may use the record
// without testing it again.
OverlayVertex* verticesOf(DynamicMesh* mesh) {
    RenderMesh* r = meshRecordOf(mesh);
    return r != nullptr ? static_cast<OverlayVertex*>(r->vertices) : nullptr;
}

}  // namespace

// Whatever an earlier build left is released first, so built_ is false on each failing return.
bool NoiseOverlay::build(const TerrainState& state, GfxInterface* gfx, int32_t subdivision) {
    release(gfx);
    const TerrainTextureList& textures = state.textures;
    spacing_ = state.heights.spacing;
    // The negated comparison also turns away a spacing that is not a number.
    if (gfx == nullptr || !(spacing_ > 0.0) || !std::isfinite(spacing_)) return false;
    // The cap of 64 keeps the counts within 16 bits: 65 x 65 = 4225 vertices and 6 x 64 x 64 =
    // 24576 indices. A subdivision of 32 gives 8 cells, 81 vertices and 384 indices.
    const int32_t n = std::clamp(subdivision / 4, 1, 64);
    cells_ = n;
    const int32_t vertexCount = (n + 1) * (n + 1), indexCount = 6 * n * n;
    MaterialDefinition* material = const_cast<MaterialDefinition*>(&textures.noiseMaterial);
    if (material->materialId < 0) gfx->gfxRegisterMaterial(material);

    const float scales[kLayers] = {1.0f, textures.ResolutionFactor};
    for (int32_t l = 0; l < kLayers; ++l) {
        Layer& layer = layers_[l];
        layer = Layer{};
        layer.scale = scales[l];
        // A layer without a positive finite repeat count would lay one texel over all the ground.
        layer.drawn = std::isfinite(layer.scale) && layer.scale > 0.0f;
        if (!layer.drawn) continue;
        // Both distances shrink with the scale, and StartFadeDistance is the width of the fade,
        // counted inwards from the far radius. With 100 and 40 at scale 4, far is 25 and near is
        // 15, so the squares are 625 and 225.
        const float far = std::max(textures.EndFadeDistance / layer.scale, 0.0f);
        const float near = std::clamp(far - textures.StartFadeDistance / layer.scale, 0.0f, far);
        layer.farSquared = far * far;
        layer.nearSquared = near * near;
        const float span = layer.farSquared - layer.nearSquared;
        // When the radii meet, fade settles each vertex by its two comparisons and does not reach
        // the factor.
        layer.inverseSpan = span > 0.0f && std::isfinite(span) ? 1.0f / span : 0.0f;
        // A tiny scale can push the squared radius past the float range; such a layer is left out.
        if (!std::isfinite(layer.farSquared)) layer.drawn = false;
    }

    const float cell = static_cast<float>(spacing_ / n);
    for (int32_t k = 0; k < kMeshes; ++k) {
        // The mesh index holds layer and place: 13 is layer 1, place 4, the camera's own sample
        // cell with its corner at 0, 0.
        const Layer& layer = layers_[k / kMeshesPerLayer];
        const int32_t m = k % kMeshesPerLayer;
        const float x0 = float(m % 3 - 1) * float(spacing_), y0 = float(m / 3 - 1) * float(spacing_);
        DynamicMesh* mesh = gfx->gfxCreateMesh(vertexCount, indexCount, 4);
        // Stored before the record is tested, so that release also frees a mesh that turns out
        // unusable.
        meshes_[k] = mesh;
        RenderMesh* r = meshRecordOf(mesh);
        if (r == nullptr || r->vertices == nullptr || r->indices == nullptr) {
            release(gfx);
            return false;
        }
        OverlayVertex* v = static_cast<OverlayVertex*>(r->vertices);
        // At scale 4 with 8 cells the texture advances 0.5 a cell, 4 repeats over the mesh. An
        // undrawn layer gets zeros, so a scale that is not finite stays out of the vertices.
        const float step = layer.drawn ? layer.scale / float(n) : 0.0f;
        for (int32_t j = 0; j <= n; ++j)
            for (int32_t i = 0; i <= n; ++i)
                v[j * (n + 1) + i] = OverlayVertex{x0 + float(i) * cell, y0 + float(j) * cell, 0, 0, 0, 0, 0,
                                                   float(i) * step,      float(j) * step};
        // Two triangles a cell, as the plain quad: D B A and D C B.
        uint16_t* out = r->indices;
        for (int32_t j = 0; j < n; ++j)
            for (int32_t i = 0; i < n; ++i) {
                const uint16_t a = static_cast<uint16_t>(j * (n + 1) + i);
                // With n = 1 the corners are a 0, b 2, c 3, d 1: b is the next row, d the next
                // column.
                const uint16_t b = static_cast<uint16_t>(a + n + 1), c = static_cast<uint16_t>(b + 1),
                               d = static_cast<uint16_t>(a + 1);
                const uint16_t triangles[6] = {d, b, a, d, c, b};
                out = std::copy(triangles, triangles + 6, out);
            }
        r->vertexCount = static_cast<int16_t>(vertexCount);
        r->indexCount = static_cast<int16_t>(indexCount);
        r->primitiveCount = static_cast<int16_t>(2 * n * n);
        // The record points into the state's texture list, so the list has to stay in place while
        // the meshes live.
        r->material = material;
        // Bounds come from the flat mesh, z still 0; the radius gets a tenth more, and fillHeights
        // later moves the centre's height.
        mesh->meshUpdateBounds();
        r->sphere[3] *= 1.1f;
        r->flags = kTerrainMeshFlags;
    }
    built_ = true;
    heightFills_ = 0;
    return true;
}

void NoiseOverlay::release(GfxInterface* gfx) {
    for (DynamicMesh*& mesh : meshes_) {
        // Without an engine the pointers are only forgotten.
        if (mesh != nullptr && gfx != nullptr) gfx->gfxReleaseMesh(&mesh);
        mesh = nullptr;
    }
    built_ = false;
    cells_ = 0;
}

void NoiseOverlay::fillHeights(const TerrainState& state, int32_t column, int32_t row) {
    if (!built_) return;
    // The origin stays in double until the height is looked up. At spacing 10, column -1 starts at
    // -10 and the nine meshes span -20 to 10.
    const double x0 = column * spacing_, y0 = row * spacing_;
    for (DynamicMesh* mesh : meshes_) {
        RenderMesh* r = meshRecordOf(mesh);
        OverlayVertex* v = verticesOf(mesh);
        if (v == nullptr) continue;
        float highest = 0.0f;
        for (int32_t i = 0; i < r->vertexCount; ++i) {
            v[i].z = terrainSurfaceHeight(state, x0 + v[i].x, y0 + v[i].y) + kOverlayLift;
            // The first vertex seeds the maximum; starting from 0 would be wrong for ground wholly
            // below zero.
            highest = i == 0 ? v[i].z : std::max(highest, v[i].z);
        }
        r->sphere[2] = highest * 0.5f;
    }
    ++heightFills_;
}

void NoiseOverlay::fade(const float cameraOffset[3]) {
    if (!built_) return;
    for (int32_t k = 0; k < kMeshes; ++k) {
        const Layer& layer = layers_[k / kMeshesPerLayer];
        RenderMesh* r = meshRecordOf(meshes_[k]);
        OverlayVertex* v = verticesOf(meshes_[k]);
        if (!layer.drawn || v == nullptr) continue;
        for (int32_t i = 0; i < r->vertexCount; ++i) {
            const float x = cameraOffset[0] + v[i].x, y = cameraOffset[1] + v[i].y,
                        z = cameraOffset[2] + v[i].z;
            const float r2 = x * x + y * y + z * z;
            // Fades linearly in the squared distance, which spares a square root. With squares 225
            // and 625, a vertex at 425 gets 1 - 200 / 400 = 0.5.
            const float c = r2 <= layer.nearSquared ? 1.0f
                            : r2 >= layer.farSquared
                                ? 0.0f
                                : std::clamp(1.0f - (r2 - layer.nearSquared) * layer.inverseSpan, 0.0f, 1.0f);
            v[i].r = v[i].g = v[i].b = v[i].a = c;
        }
    }
}

// Expects heights and colours to be up to date for the same cameraOffset. A mesh the batch refuses
// is not counted.
int32_t NoiseOverlay::addTo(TerrainBatches& batches, int32_t batch, const float cameraOffset[3]) {
    if (!built_) return 0;
    int32_t added = 0;
    for (int32_t k = 0; k < kMeshes; ++k) {
        RenderMesh* r = meshRecordOf(meshes_[k]);
        if (!layers_[k / kMeshesPerLayer].drawn || r == nullptr) continue;
        if (batches.add(batch, *r, kBatchOverlay, cameraOffset, true, kBatchToDrawList)) ++added;
    }
    return added;
}

const RenderMesh* NoiseOverlay::mesh(int32_t i) const {
    return i >= 0 && i < kMeshes ? meshRecordOf(meshes_[i]) : nullptr;
}
