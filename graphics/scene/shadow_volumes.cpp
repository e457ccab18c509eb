// Stencil shadows of the render queue: the casters recorded during a pass and the volumes built from
// their silhouettes along the first directional light, drawn into the stencil buffer in
// camera-relative world coordinates.
#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/rasterizer.h"
#include "graphics/scene/mesh_render_queue.h"
#include "graphics/scene/shadow_edge_table.h"
#include "support/module_globals.h"

namespace {

// Volume vertices are already in camera-relative world coordinates, so they are drawn with a
// transform that changes nothing.
constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Shadow meshes have format 1: 8 floats per vertex, the position first.
constexpr int kShadowVertexFloats = 8;

}  // namespace

// Records pointers only, so the mesh, edge table, position and rotation must stay valid until
// queueBuildShadowVolumes or queueRender clears the casters.
void MeshRenderQueue::queueAddShadowCaster(RenderMesh* mesh, const ShadowEdgeTable* edges, const float* pos,
                                           const float* rot, int type, float distance) {
    if (!shadowsSupported_ || directionalLights_.count() == 0 || casterCount_ >= casters_.count()) return;
    if (mesh == nullptr || edges == nullptr || pos == nullptr || rot == nullptr ||
        mesh->vertexFormat != kVertexNormalTex1 || mesh->vertices == nullptr || mesh->indices == nullptr ||
        mesh->faceNormals == nullptr)
        return;
    // The work buffers are sized by DeviceSettings; a larger caster would overrun them.
    if (mesh->vertexCount > maxVertices_ || edges->edgeCount > maxEdges_ ||
        edges->triangleCount > maxTriangles_ || edges->triangleCount > mesh->indexCount / 3) {
        if (!casterTooLargeLogged_)
            dbgPrint("...shadow caster of %d vertices and %d edges does not fit the shadow buffers, skipped!",
                     mesh->vertexCount, edges->edgeCount);
        casterTooLargeLogged_ = true;
        return;
    }
    *casters_.record(casterCount_++) = {mesh, edges, type, distance, pos, rot};
}

int MeshRenderQueue::queueBuildShadowVolumes() {
    if (!shadowsSupported_) return 0;
    Rasterizer* raster = gfxModuleState().rasterizer;
    const auto* light = static_cast<const LightRecord*>(directionalLights_.item(0));
    // Tested before rastBeginShadowVolumes, so an early return leaves no begin without its end.
    if (casterCount_ == 0 || raster == nullptr || light == nullptr) {
        casterCount_ = 0;
        return 0;
    }
    raster->rastBeginShadowVolumes();
    raster->rastSetWorldTransform(kOrigin, kIdentity);
    const float* D = light->direction;
    // One edge adds at most six vertices. With a maximum of 1000 the budget is 994, so an edge
    // accepted at 993 ends at 999 and stays inside the buffer.
    const int32_t budget = maxVertices_ - 6;
    shadowEdgeSetBuffers(edgeFlags_, faceFlags_);
    int drawn = 0;
    for (int32_t c = 0; c < casterCount_; ++c) {
        const ShadowCaster& caster = *casters_.record(c);
        const RenderMesh& mesh = *caster.mesh;
        const ShadowEdgeTable& table = *caster.edges;
        const float* M = caster.rotation;
        const float* P = caster.position;
        // The light's direction in the caster's own frame.
        const float dl[3] = {M[0] * D[0] + M[1] * D[1] + M[2] * D[2], M[3] * D[0] + M[4] * D[1] + M[5] * D[2],
                             M[6] * D[0] + M[7] * D[1] + M[8] * D[2]};
        // Only the part this caster's table uses is cleared; flags left from the previous caster
        // would upset the parity of the toggles.
        std::memset(edgeFlags_, 0, static_cast<size_t>(table.edgeCount));
        std::memset(faceFlags_, 0, static_cast<size_t>(table.triangleCount));
        bool away = false;
        for (int32_t t = 0; t < table.triangleCount; ++t) {
            const float* n = mesh.faceNormals + 3 * t;
            // A normal that points along the light means the triangle faces away. With dl (0, -1,
            // 0), the normal (0, -1, 0) gives 1 and is toggled, while (0, 1, 0) gives -1 and is
            // not. Working in the caster's frame means turning one light vector instead of every
            // normal.
            if (n[0] * dl[0] + n[1] * dl[1] + n[2] * dl[2] >= 0.0f) {
                shadowEdgeToggleTriangle(&table, t);
                away = true;
            }
        }
        if (!away) continue;

        // The extrusion is as long as the caster's distance only when the light's direction has
        // unit length.
        const float e[3] = {D[0] * caster.distance, D[1] * caster.distance, D[2] * caster.distance};
        std::memset(vertexMarks_, 0, sizeof(uint16_t) * static_cast<size_t>(mesh.vertexCount));
        const auto* vertices = static_cast<const float*>(mesh.vertices);
        // Each vertex is moved into camera-relative world coordinates once, on first use.
        auto world = [&](uint16_t k) -> const float* {
            float* out = transformed_ + 3 * k;
            if (!vertexMarks_[k]) {
                const float* v = vertices + static_cast<size_t>(k) * kShadowVertexFloats;
                for (int i = 0; i < 3; ++i) out[i] = P[i] + v[0] * M[i] + v[1] * M[3 + i] + v[2] * M[6 + i];
                vertexMarks_[k] = 1;
            }
            return out;
        };
        float* out = volumeVertices_;
        int32_t emitted = 0;
        for (int32_t t = 0; t < table.triangleCount; ++t) {
            if (!faceFlags_[t]) continue;
            const uint16_t* index = mesh.indices + 3 * t;
            for (int k = 0; k < 3; ++k) {
                // An edge between two triangles that face away was toggled back to 0 and is
                // skipped. The edge is taken from a triangle that faces away, and that triangle's
                // vertex order sets the winding of the side drawn.
                if (!edgeFlags_[table.edges[3 * t + k]] || emitted >= budget) continue;
                const uint16_t ia = index[k], ib = index[(k + 1) % 3];
                // The mark and position buffers were checked against the vertex count, so an index
                // beyond it must not reach them.
                if (ia >= mesh.vertexCount || ib >= mesh.vertexCount) continue;
                const float* a = world(ia);
                const float* b = world(ib);
                auto put = [&](const float* p, const float* offset) {
                    for (int i = 0; i < 3; ++i) *out++ = p[i] + (offset ? offset[i] : 0.0f);
                };
                if (caster.type != 0) {
                    // The edge extruded along the light: two triangles.
                    put(a, nullptr);
                    put(b, nullptr);
                    put(a, e);
                    // Runs along the shared diagonal from a + e to b, opposite to the first
                    // triangle, so both wind the same way.
                    put(a, e);
                    put(b, nullptr);
                    put(b, e);
                    emitted += 6;
                } else {
                    // A fan from the silhouette to one point behind the object.
                    put(a, nullptr);
                    put(b, nullptr);
                    // The tip is the caster's position moved by e: direction (0, -1, 0) and
                    // distance 50 put it 50 units down the y axis.
                    put(P, e);
                    emitted += 3;
                }
            }
        }
        if (emitted > 0) {
            raster->rastDrawShadowVolume(volumeVertices_, emitted);
            drawn = 1;
        }
    }
    raster->rastEndShadowVolumes();
    casterCount_ = 0;
    return drawn;
}

// The volumes are drawn once the opaque meshes are in place, and the blended meshes come last,
// over the finished opaque picture and its shadows.
void MeshRenderQueue::queueRender(int shadowsOn) {
    queueFlushOpaque();
    if (shadowsOn && gfxModuleState().shadowsAllowed && queueBuildShadowVolumes()) {
        if (Rasterizer* raster = gfxModuleState().rasterizer) raster->rastDrawShadowOverlay();
    }
    queueFlushBlended();
    // Matters when the condition above skipped the build; after a build the count is already 0.
    casterCount_ = 0;
}
