// The sky's meshes and the three passes: the dome of eight 45-degree sectors (upper and lower
// meshes), the horizon cloud band of the weather level, the cloud layer's near and far tiles, and the
// sun, moon, star and lens-flare sprites through the primitive batcher. Everything is placed
// relative to the camera, so the sky never comes nearer.
//
// Sprite sizes (sun, moon, flares of the sun, stars) are metres at nine tenths of the sky distance,
// where the sprites are drawn; lens flares are pixels of a 480-line screen.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/checked_format.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "world/Skyweather/environment_module.h"

namespace {

// One sector's span. Vertex j of n in sector s stands at (s + j/n) times this angle, so the last
// column of a sector falls on the first of the next: the end of sector 1 is at 90 degrees, where x
// is the radius and y is 0.
constexpr float kSectorRadians = 0.78539816f;  // 45 degrees
// Sky panels per sector beyond which the meshes would not fit their 16-bit counts.
constexpr int32_t kMaxPanels = 512;
// Cloud tiles per edge beyond which the tile meshes would not fit their 16-bit counts.
constexpr int32_t kMaxCloudTiles = 90;
// Sprites stand inside the dome's radius, a tenth short of it, and the perspective makes their
// size in metres read as an angle: the same size looks smaller with a larger sky radius.
constexpr float kSpriteDistance = 0.9f;

void setColor(PrimitiveVertex& v, const float rgb[3], float alpha) {
    v.color = {rgb[0], rgb[1], rgb[2], alpha};
}

// A mesh of the counts, or null; its record comes back in *record.
DynamicMesh* makeMesh(GfxInterface* g, int vertices, int indices, RenderMesh** record) {
    DynamicMesh* mesh = g->gfxCreateMesh(vertices, indices, kVertexColorTex1);
    *record = nullptr;
    // Callers skip the part on null and leave its pointer empty, so the passes and the colouring
    // test each mesh pointer before using it.
    if (mesh == nullptr) return nullptr;
    mesh->meshGetRecord(record);
    // The callers write through the record without further checks, so both arrays must exist and
    // hold at least the counts asked for. A mesh that fails this is given back here rather than
    // returned half usable.
    if (*record == nullptr || (*record)->vertices == nullptr || (*record)->indices == nullptr ||
        (*record)->vertexCount < vertices || (*record)->indexCount < indices) {
        g->gfxReleaseMesh(&mesh);
        *record = nullptr;
        return nullptr;
    }
    return mesh;
}

// Rings of n + 1 vertices joined cell by cell with the diagonal alternating, then (when apex >= 0)
// the ring capRing to the apex. Returns the number of indices written.
int joinRings(uint16_t* out, int rings, int n, int apex, int capRing) {
    // With n = 2 the first cell is a=0, b=1, c=3, d=4 and gives triangles 0,3,1 and 1,3,4; the
    // second is a=1, b=2, c=4, d=5 and gives 1,4,5 and 1,5,2. Both diagonals meet at vertex 1. The
    // n + 1 vertices per ring are the stride from one ring to the next.
    int k = 0;
    for (int r = 0; r + 1 < rings; ++r)
        for (int j = 0; j < n; ++j) {
            const auto a = static_cast<uint16_t>(r * (n + 1) + j), b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + n + 1), d = static_cast<uint16_t>(c + 1);
            if (j % 2 == 0) {
                const uint16_t t[6] = {a, c, b, b, c, d};
                std::memcpy(out + k, t, sizeof t);
            } else {
                const uint16_t t[6] = {a, c, d, a, d, b};
                std::memcpy(out + k, t, sizeof t);
            }
            k += 6;
        }
    // A negative apex leaves the strip open, as the horizon band needs. Otherwise n more triangles
    // close one ring to a single vertex: ring 0 for the top of the upper dome, ring 2 for the
    // bottom of the lower one.
    if (apex >= 0)
        for (int j = 0; j < n; ++j) {
            const int base = capRing * (n + 1) + j;
            out[k++] = static_cast<uint16_t>(base);
            out[k++] = static_cast<uint16_t>(apex);
            out[k++] = static_cast<uint16_t>(base + 1);
        }
    return k;
}

// The copy keeps the stages and their settings but none of the texture indices the source may
// hold, so that a sector can load a texture of its own into stage 0.
void copyMaterialWithoutTextures(MaterialDefinition* out, const MaterialDefinition& in) {
    *out = in;
    for (TextureStage& stage : out->stages) stage.textureIndex = -1;
}

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

int32_t EnvironmentModule::meshCount() const {
    int32_t n = (cloudNear_ ? 1 : 0) + (cloudFar_ ? 1 : 0);
    for (int s = 0; s < kSectors; ++s) n += (upper_[s] ? 1 : 0) + (lower_[s] ? 1 : 0) + (horizon_[s] ? 1 : 0);
    return n;
}

// The sectors of the dome; rings at heights e of the panel, a top or bottom vertex to close them.
void EnvironmentModule::buildDome() {
    // This takes the horizon band and its materials down too, so buildHorizonBand has to run after
    // this method, not before it. It comes ahead of the graphics check, so old meshes go even when
    // no new ones can be made.
    releaseSkyMeshes();
    GfxInterface* g = gfxOrSkip();
    if (g == nullptr) return;
    SkySettings& sky = data_.sky;
    if (sky.SkyPanelCount > kMaxPanels) {
        dbgPrint("Skyweather: SkyPanelCount %d cut to %d", sky.SkyPanelCount, kMaxPanels);
        // The cut value is written back to the settings because colorDome and buildHorizonBand
        // read the count from there and must step through the vertices with the same stride as the
        // mesh.
        sky.SkyPanelCount = kMaxPanels;
    }
    const int n = sky.SkyPanelCount;
    const float h = sky.HorizonVertexHeight;
    // The middle ring lies halfway between the top and the horizon: h = 0.2 gives 1, 0.6 and 0.2.
    // The last upper ring and the first lower ring share the height h, and colorDome paints both
    // alike, so the halves join without a visible seam.
    const float upperRings[3] = {1.0f, h + (1.0f - h) / 2.0f, h};
    const float lowerRings[3] = {h, 0.0f, -1.0f};
    // Three rings and one closing vertex; the indices are two bands of n cells at six each, plus n
    // closing triangles at three. For n = 8 that is 28 vertices and 120 indices.
    const int vertices = 3 * (n + 1) + 1;
    const int indices = 2 * n * 6 + n * 3;
    // The material stays registered across rebuilds; a second call finds an id that is not
    // negative and leaves it alone.
    if (sky.SkyMaterial.materialId < 0) g->gfxRegisterMaterial(&sky.SkyMaterial);
    for (int s = 0; s < kSectors; ++s) {
        for (int part = 0; part < 2; ++part) {
            RenderMesh* rec = nullptr;
            DynamicMesh* mesh = makeMesh(g, vertices, indices, &rec);
            if (mesh == nullptr) continue;
            auto* v = static_cast<PrimitiveVertex*>(rec->vertices);
            const float* rings = part == 0 ? upperRings : lowerRings;
            for (int r = 0; r < 3; ++r)
                for (int j = 0; j <= n; ++j) {
                    const float angle = (static_cast<float>(s) + static_cast<float>(j) / n) * kSectorRadians;
                    PrimitiveVertex& p = v[r * (n + 1) + j];
                    p.position[0] = std::sin(angle) * sky.radius;
                    p.position[1] = std::cos(angle) * sky.radius;
                    p.position[2] = rings[r] * sky.SkyPanelHeight + sky.SkyHeightPosition;
                    p.color = {1, 1, 1, 1};
                    p.u = static_cast<float>(j) / n;
                    p.v = 1.0f - rings[r];
                }
            PrimitiveVertex& last = v[3 * (n + 1)];
            // The closing vertex comes after the three rings, at index 3(n + 1), which is the apex
            // handed to joinRings below and the one colorDome paints separately. The upper part
            // closes at the height of the sky radius, the lower one panel height below the sky's
            // base.
            last = PrimitiveVertex{
                {0.0f, 0.0f, part == 0 ? sky.radius : sky.SkyHeightPosition - sky.SkyPanelHeight},
                {1, 1, 1, 1},
                0.5f,
                part == 0 ? 0.0f : 1.0f};
            rec->primitiveCount =
                static_cast<int16_t>(joinRings(rec->indices, 3, n, 3 * (n + 1), part == 0 ? 0 : 2) / 3);
            rec->kind = kMeshKindIndexed;
            // The mesh points into the settings rather than holding a copy, so the settings have
            // to stay in place as long as the meshes do.
            rec->material = &sky.SkyMaterial;
            mesh->meshUpdateBounds();
            (part == 0 ? upper_ : lower_)[s] = mesh;
        }
    }
    // The vertices are still plain white here; the current lighting gives them their colours.
    colorDome();
}

// Upper rings: sky, between, horizon, the apex sky; lower: horizon then fog. Vertices facing the sun
// glow toward its colour while the state has a twilight flare; the band takes the cloud tint.
void EnvironmentModule::colorDome() {
    const TimeOfDayRecord& st = lighting_;
    const int n = data_.sky.SkyPanelCount;
    float between[3];
    for (int i = 0; i < 3; ++i) between[i] = (st.SkyColor[i] + st.HorizonColor[i]) / 2.0f;
    const float sunLength = std::hypot(sunDirection_[0], sunDirection_[1]);
    const float glow = std::clamp(st.TwilightLensFlare, 0.0f, 1.0f);
    // Share of the sun's colour for a vertex, from the horizontal angle between it and the sun:
    // the cosine squared times the glow, and 0 on the far side. At 60 degrees with full glow it is
    // 0.25. The length tests keep a vertex on the axis, or a sun straight overhead, from dividing
    // by zero.
    auto facing = [&](const PrimitiveVertex& p) {
        const float r = std::hypot(p.position[0], p.position[1]);
        if (glow <= 0.0f || r <= 0.0f || sunLength <= 0.0f) return 0.0f;
        const float c =
            (p.position[0] * sunDirection_[0] + p.position[1] * sunDirection_[1]) / (r * sunLength);
        return c > 0.0f ? glow * c * c : 0.0f;
    };
    // Mixes from the base colour toward the sun's: a share of 0 keeps the base, 1 gives the sun's
    // colour. The middle ring takes half the glow of the horizon ring, so the glow fades upward;
    // at 60 degrees it gets 0.125 where the horizon gets 0.25.
    auto paint = [&](PrimitiveVertex& p, const float color[3], float glowShare) {
        float c[3];
        const float k = facing(p) * glowShare;
        for (int i = 0; i < 3; ++i) c[i] = color[i] + (st.SunColor[i] - color[i]) * k;
        setColor(p, c, 1.0f);
    };
    for (int s = 0; s < kSectors; ++s) {
        RenderMesh* rec = nullptr;
        if (upper_[s] && (upper_[s]->meshGetRecord(&rec), rec)) {
            auto* v = static_cast<PrimitiveVertex*>(rec->vertices);
            for (int j = 0; j <= n; ++j) {
                paint(v[j], st.SkyColor, 0.0f);
                paint(v[(n + 1) + j], between, 0.5f);
                paint(v[2 * (n + 1) + j], st.HorizonColor, 1.0f);
            }
            setColor(v[3 * (n + 1)], st.SkyColor, 1.0f);
        }
        // Cleared before each part, so that a record left from the previous mesh cannot pass the
        // test for this one.
        rec = nullptr;
        if (lower_[s] && (lower_[s]->meshGetRecord(&rec), rec)) {
            auto* v = static_cast<PrimitiveVertex*>(rec->vertices);
            for (int j = 0; j <= n; ++j) {
                paint(v[j], st.HorizonColor, 1.0f);
                setColor(v[(n + 1) + j], st.FogColor, 1.0f);
                setColor(v[2 * (n + 1) + j], st.FogColor, 1.0f);
            }
            setColor(v[3 * (n + 1)], st.FogColor, 1.0f);
        }
        rec = nullptr;
        if (horizon_[s] && (horizon_[s]->meshGetRecord(&rec), rec)) {
            auto* v = static_cast<PrimitiveVertex*>(rec->vertices);
            // The fade works through alpha: a cloudFade of 0 shows the band fully, 1 makes it
            // invisible while its mesh stays in place.
            for (int i = 0; i < rec->vertexCount; ++i) setColor(v[i], st.cloudTint, 1.0f - st.cloudFade);
        }
    }
}

void EnvironmentModule::buildHorizonBand(int32_t level) {
    GfxInterface* g = gfxOrSkip();
    if (g == nullptr) return;
    const SkySettings& sky = data_.sky;
    // No limit is checked here; the count is the one buildDome has already cut to fit.
    const int n = sky.SkyPanelCount;
    for (int s = 0; s < kSectors; ++s) {
        g->gfxReleaseMesh(&horizon_[s]);
        releaseMaterial(&horizonMaterials_[s]);
        copyMaterialWithoutTextures(&horizonMaterials_[s], sky.HorizonCloud);
        MaterialDefinition& material = horizonMaterials_[s];
        if (material.stageCount > 0 && sky.HorizonCloudTexture[0] != '\0') {
            // Level and sector both count from 0 in the code and from 1 in the file names: level
            // 2, sector 0 fills the pattern with 3 and 1. Because the texture differs by sector,
            // each sector has its own material.
            formatChecked(material.stages[0].textureName, kTextureNameSize, sky.HorizonCloudTexture, "dd",
                          level + 1, s + 1);
            material.stages[0].textureIndex = loadSkyTexture(material.stages[0].textureName, 1, 2);
        }
        // The copy brought the source's id along. Dropping it before registering keeps the
        // sector's material, with its different texture, apart from the one it was copied from.
        material.materialId = -1;
        g->gfxRegisterMaterial(&material);
        RenderMesh* rec = nullptr;
        DynamicMesh* mesh = makeMesh(g, 2 * (n + 1), n * 6, &rec);
        if (mesh == nullptr) continue;
        auto* v = static_cast<PrimitiveVertex*>(rec->vertices);
        for (int r = 0; r < 2; ++r)
            for (int j = 0; j <= n; ++j) {
                const float e = r == 0 ? 1.0f : 0.0f;
                const float angle = (static_cast<float>(s) + static_cast<float>(j) / n) * kSectorRadians;
                PrimitiveVertex& p = v[r * (n + 1) + j];
                p.position[0] = std::sin(angle) * sky.radius;
                p.position[1] = std::cos(angle) * sky.radius;
                p.position[2] = e * sky.SkyPanelHeight + sky.SkyHeightPosition;
                p.color = {1, 1, 1, 1};
                p.u = static_cast<float>(j) / n;
                p.v = 1.0f - e;
            }
        // Two rings and no apex give 2n triangles, matching the n * 6 indices asked for above.
        rec->primitiveCount = static_cast<int16_t>(joinRings(rec->indices, 2, n, -1, 0) / 3);
        rec->kind = kMeshKindIndexed;
        rec->material = &material;
        mesh->meshUpdateBounds();
        horizon_[s] = mesh;
    }
    horizonLevel_ = level;
    // The new band is white and opaque until this applies the cloud tint and fade. It repaints the
    // dome as well, which gives the same colours again under unchanged lighting.
    colorDome();
}

// Tiles of TileSize on a TileCount grid centred on the origin, fading out toward its edge; the
// central NearTileCount square in the near mesh, the rest in the far one.
void EnvironmentModule::buildCloudLayer(int32_t level) {
    releaseCloudLayer();
    GfxInterface* g = gfxOrSkip();
    if (g == nullptr) return;
    CloudLayerSettings& layer = data_.cloudLayer;
    const char* patterns[2] = {layer.TopTexture, layer.BottomTexture};
    for (int side = 0; side < 2; ++side) {
        MaterialDefinition& m = layer.materials[side];
        if (m.stageCount > 0 && patterns[side][0] != '\0') {
            // The layer's two materials outlive a change of level, so the texture of the former
            // level is released before its index is overwritten.
            if (m.stages[0].textureIndex >= 0) g->gfxReleaseTexture(m.stages[0].textureIndex);
            formatChecked(m.stages[0].textureName, kTextureNameSize, patterns[side], "d", level + 1);
            m.stages[0].textureIndex = loadSkyTexture(m.stages[0].textureName, 1, 3);
        }
        if (m.materialId < 0) g->gfxRegisterMaterial(&m);
    }
    int32_t count = layer.TileCount;
    // At 90 tiles per edge one mesh can hold 8100 tiles: 32400 vertices and 16200 triangles, both
    // within a signed 16-bit count. At 91 there would be 33124 vertices. The cut is written back
    // to the settings.
    if (count > kMaxCloudTiles) {
        dbgPrint("Skyweather: TileCount %d cut to %d", count, kMaxCloudTiles);
        count = layer.TileCount = kMaxCloudTiles;
    }
    if (count <= 0) return;
    const int32_t near = std::clamp(layer.NearTileCount, 0, count);
    // Index of the first near tile along either axis. A count of 8 with 4 near tiles gives 2, so
    // tiles 2 to 5 are near; with an odd difference the division rounds down and the near square
    // sits half a tile off centre.
    const int32_t first = (count - near) / 2;
    const float t = layer.TileSize;
    // The fade radius ends half a tile inside the grid's edge, so the outermost vertices are fully
    // transparent and the border does not show. With 8 tiles of 1000 it is 3500: a vertex 2000
    // from the centre gets alpha 0.67, the edge at 4000 gets 0. A single tile has radius 0 and
    // stays opaque, avoiding the division.
    const float rc = static_cast<float>(count - 1) * t / 2.0f;
    const int tiles[2] = {near * near, count * count - near * near};
    DynamicMesh** meshes[2] = {&cloudNear_, &cloudFar_};
    for (int which = 0; which < 2; ++which) {
        // No near tiles, or nothing but near tiles, leaves the other mesh null, which the drawing
        // and colouring code accepts.
        if (tiles[which] == 0) continue;
        RenderMesh* rec = nullptr;
        DynamicMesh* mesh = makeMesh(g, tiles[which] * 4, tiles[which] * 6, &rec);
        if (mesh == nullptr) continue;
        auto* v = static_cast<PrimitiveVertex*>(rec->vertices);
        int k = 0;
        for (int32_t i = 0; i < count; ++i)
            for (int32_t j = 0; j < count; ++j) {
                const bool inner = i >= first && i < first + near && j >= first && j < first + near;
                // The first pass keeps the tiles of the near square, the second those outside it.
                // The counter k advances for kept tiles alone, so it ends at the tile count the
                // mesh was sized for.
                if (inner != (which == 0)) continue;
                const float x0 = (static_cast<float>(i) - static_cast<float>(count) / 2.0f) * t;
                const float y0 = (static_cast<float>(j) - static_cast<float>(count) / 2.0f) * t;
                const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int c = 0; c < 4; ++c) {
                    PrimitiveVertex& p = v[k * 4 + c];
                    p.position[0] = x0 + corners[c][0] * t;
                    p.position[1] = y0 + corners[c][1] * t;
                    // The grid is built flat at height 0 around the origin; queueCloudLayer
                    // supplies the altitude and the shift to the camera when it is drawn.
                    p.position[2] = 0.0f;
                    const float d2 = p.position[0] * p.position[0] + p.position[1] * p.position[1];
                    const float alpha = rc > 0.0f ? std::clamp(1.0f - d2 / (rc * rc), 0.0f, 1.0f) : 1.0f;
                    p.color = {1, 1, 1, alpha};
                    p.u = corners[c][0];
                    p.v = corners[c][1];
                }
                const uint16_t b = static_cast<uint16_t>(k * 4);
                const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                          b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
                std::memcpy(rec->indices + k * 6, quad, sizeof quad);
                ++k;
            }
        rec->primitiveCount = static_cast<int16_t>(tiles[which] * 2);
        rec->kind = kMeshKindIndexed;
        // A starting value; queueCloudLayer picks the top or bottom material each time it draws
        // the mesh.
        rec->material = &layer.materials[0];
        mesh->meshUpdateBounds();
        *meshes[which] = mesh;
    }
    colorCloudLayer();
}

// Gives both tile meshes one grey level from sunlight plus moonlight, capped at 1. Alpha is left
// alone because it holds the fade toward the edge that buildCloudLayer computed, so this can be
// repeated for new lighting without a rebuild.
void EnvironmentModule::colorCloudLayer() {
    const float level = std::clamp(lighting_.SunLightLevel + moonLight(), 0.0f, 1.0f);
    for (DynamicMesh* mesh : {cloudNear_, cloudFar_}) {
        RenderMesh* rec = nullptr;
        if (mesh == nullptr || (mesh->meshGetRecord(&rec), rec == nullptr)) continue;
        auto* v = static_cast<PrimitiveVertex*>(rec->vertices);
        for (int i = 0; i < rec->vertexCount; ++i) v[i].color.r = v[i].color.g = v[i].color.b = level;
    }
}

// Frees the meshes and keeps the layer's materials and textures, which buildCloudLayer reuses or
// replaces. Without graphics the pointers are simply cleared.
void EnvironmentModule::releaseCloudLayer() {
    if (GfxInterface* g = gfx()) {
        g->gfxReleaseMesh(&cloudNear_);
        g->gfxReleaseMesh(&cloudFar_);
    }
    cloudNear_ = cloudFar_ = nullptr;
}

void EnvironmentModule::releaseSkyMeshes() {
    GfxInterface* g = gfx();
    for (int s = 0; s < kSectors; ++s) {
        if (g) {
            g->gfxReleaseMesh(&upper_[s]);
            g->gfxReleaseMesh(&lower_[s]);
            g->gfxReleaseMesh(&horizon_[s]);
        }
        upper_[s] = lower_[s] = horizon_[s] = nullptr;
        releaseMaterial(&horizonMaterials_[s]);
    }
    horizonLevel_ = 0;
}

// A square facing the camera (its right and up axes) in the direction, at the sprite distance.
void EnvironmentModule::drawSprite(MaterialDefinition* material, const float direction[3], float size,
                                   const float color[4]) {
    GfxInterface* g = gfx();
    // Written as a negated comparison so that a size that is not a number is refused along with
    // zero and negative ones.
    if (g == nullptr || !(size > 0.0f)) return;
    const float d = data_.sky.radius * kSpriteDistance;
    // The orientation holds three rows: right at 0, forward at 3, up at 6. The corners are offsets
    // along right and up from a point on the direction; the camera's position is not added, since
    // the result is relative to it.
    const float* right = camera_.orientation;
    const float* up = camera_.orientation + 6;
    const float h = size / 2.0f;
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    PrimitiveVertex quad[4];
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 3; ++i)
            quad[c].position[i] = direction[i] * d + (corners[c][0] * right[i] + corners[c][1] * up[i]) * h;
        quad[c].color = {color[0], color[1], color[2], color[3]};
        quad[c].u = corners[c][0] > 0 ? 1.0f : 0.0f;
        quad[c].v = corners[c][1] > 0 ? 0.0f : 1.0f;
    }
    g->gfxSetPrimitiveTransformed(1);
    g->gfxSetPrimitiveMaterial(material);
    g->gfxBeginPrimitives(kPrimitiveBatchTriangles);
    g->gfxAddQuads(1, quad);
    g->gfxEndPrimitives();
}

// A sector counts as visible if either test passes: the camera's flag for the octant of its centre
// direction, or that centre lying less than 90 degrees from the forward axis. The centre of sector
// 0 is at 22.5 degrees. Missing flags or an octant out of range leave the decision to the second
// test, which needs the orientation envRender has just fetched.
bool EnvironmentModule::sectorVisible(CameraObject* camera, int sector) const {
    const float c = (static_cast<float>(sector) + 0.5f) * kSectorRadians;
    const float dir[3] = {std::sin(c), std::cos(c), 0.0f};
    const int32_t* flags = camera->cameraGetOctantFlags();
    const int octant = camera->cameraClassifyDirection(dir[0], dir[1]);
    if (flags != nullptr && octant >= 0 && octant < 8 && flags[octant]) return true;
    return dot3(camera_.orientation + 3, dir) > 0.0f;
}

void EnvironmentModule::queueCloudLayer(DynamicMesh* mesh, bool now) {
    RenderMesh* rec = nullptr;
    if (mesh == nullptr || (mesh->meshGetRecord(&rec), rec == nullptr)) return;
    const float t = data_.cloudLayer.TileSize;
    const double x = camera_.position[0], y = camera_.position[1], z = camera_.position[2];
    // Shifts the grid by less than a tile so that it stays around the camera while its tiles stay
    // fixed to the world. With tiles of 1000 and the camera at x = 2500 the offset is -500, at x =
    // 2999 it is -999, and at 3000 it returns to 0; the identical tile textures hide the jump. The
    // subtraction is done in double, before narrowing, to keep precision far from the origin.
    const float offset[3] = {t > 0.0f ? static_cast<float>(std::trunc(x / t) * t - x) : 0.0f,
                             t > 0.0f ? static_cast<float>(std::trunc(y / t) * t - y) : 0.0f,
                             static_cast<float>(weather_.altitude() - z)};
    // The side the camera sees: the bottom while the layer is above it.
    const bool layerAbove = weather_.altitude() > z;
    // Chosen at each draw because the camera can pass through the layer between frames. At exactly
    // the layer's altitude the top material is used.
    rec->material = &data_.cloudLayer.materials[layerAbove ? 1 : 0];
    // The immediate path renders what is queued before returning and uses the graphics interface
    // unchecked, so the caller must already have it, as envRender does.
    if (now) {
        mesh->meshQueueAtPosition(offset);
        gfx()->gfxRenderMeshes();
    } else {
        mesh->meshDrawAtPosition(offset);
    }
}

// Has to run before envRender and envRenderOverlay in a frame, since it sets the cloud-side flags
// they read. The near cloud tiles are submitted here; the far ones wait for the end of envRender.
void EnvironmentModule::envRenderBackground() {
    const auto z = static_cast<float>(camera_.position[2]);
    aboveClouds_ = weather_.isAbove(z) != 0;
    belowClouds_ = weather_.isBelow(z) != 0;
    applyAmbientAndLights();
    if (gfx() && weather_.level() > 2) queueCloudLayer(cloudNear_, false);
}

void EnvironmentModule::envRender() {
    GfxInterface* g = gfxOrSkip();
    CameraObject* camera = g ? g->gfxGetCamera() : nullptr;
    // Cleared before the early return, so that a frame without a camera, or one in which the sun
    // is not drawn, leaves the overlay no old flare position to use.
    sunOnScreen_ = false;
    glare_ = 0.0f;
    if (camera == nullptr) return;
    camera->cameraGetOrientation(camera_.orientation);
    // The dome follows the camera sideways exactly but sinks by a tenth of its height: with the
    // camera at 10000 the dome is 1000 lower relative to it, so the horizon drops as one climbs.
    const float dome[3] = {0.0f, 0.0f, static_cast<float>(-0.1 * camera_.position[2])};
    // 1. The upper dome, drawn now so that the sprites lie over it.
    bool visible[kSectors];
    for (int s = 0; s < kSectors; ++s) {
        visible[s] = sectorVisible(camera, s);
        if (visible[s] && upper_[s]) upper_[s]->meshQueueAtPosition(dome);
    }
    g->gfxRenderMeshes();
    // 2. Above the clouds: stars and moon at night, the sun while it gives light.
    if (aboveClouds_) {
        if (lighting_.SunLightLevel < 1.0f) {
            drawStars(camera);
            const int32_t phases = data_.moon.NumMoonPhase;
            if (moonPhaseIndex_ >= 2 && moonPhaseIndex_ < phases && moonDirection_[2] > 0.0f) {
                MaterialDefinition& moon = data_.moon.material;
                // The phase texture is lent to the shared moon material for this one sprite, then
                // the material's own index is put back. With no phase texture the material is
                // drawn as it is. The moon's alpha is the missing sunlight: a level of 0.25 gives
                // 0.75.
                const int32_t own = moon.stages[0].textureIndex;
                if (moonPhaseTexture_ >= 0) moon.stages[0].textureIndex = moonPhaseTexture_;
                const float color[4] = {1, 1, 1, 1.0f - lighting_.SunLightLevel};
                drawSprite(&moon, moonDirection_, data_.moon.MoonSize, color);
                moon.stages[0].textureIndex = own;
            }
        }
        if (visibility_ > 0.0f && lighting_.SunLightLevel > 0.0f) drawSun(camera);
    }
    // 3. The lower dome and, below the clouds, the horizon band.
    for (int s = 0; s < kSectors; ++s) {
        if (!visible[s]) continue;
        RenderMesh* rec = nullptr;
        // The lower half gets a further bounding-sphere test at the dome's offset; the sector test
        // from step 1 is reused for both the lower dome and the band.
        if (lower_[s] && (lower_[s]->meshGetRecord(&rec), rec) &&
            camera->cameraSphereVisibleAt(rec->sphere, dome))
            lower_[s]->meshQueueAtPosition(dome);
        if (belowClouds_ && horizon_[s]) horizon_[s]->meshQueueAtPosition(dome);
    }
    g->gfxRenderMeshes();
    // 4. The far tiles of the cloud layer.
    if (weather_.level() > 2) queueCloudLayer(cloudFar_, true);
}

void EnvironmentModule::drawSun(CameraObject* camera) {
    const SunSettings& sun = data_.sun;
    CameraParams* params = nullptr;
    camera->cameraGetParams(&params);
    const double d = data_.sky.radius * kSpriteDistance;
    const double world[3] = {camera_.position[0] + sunDirection_[0] * d,
                             camera_.position[1] + sunDirection_[1] * d,
                             camera_.position[2] + sunDirection_[2] * d};
    float screen[3] = {};
    camera->cameraProjectWorld(screen, world);
    // The projection's middle component is the depth, so this leaves out a sun behind the camera;
    // the first and third are the pixel column and row.
    if (params != nullptr && screen[1] > 0.0f) {
        const float halfWidth = static_cast<float>(params->viewportRight - params->viewportLeft + 1) / 2.0f;
        const float halfHeight = static_cast<float>(params->viewportBottom - params->viewportTop + 1) / 2.0f;
        const float dx = screen[0] - (static_cast<float>(params->viewportLeft) + halfWidth);
        const float dy = screen[2] - (static_cast<float>(params->viewportTop) + halfHeight);
        if (halfWidth > 0.0f && halfHeight > 0.0f) {
            // Full glare at the centre of the view, falling to 0 on a diamond through the middles
            // of the four edges, times the visibility. On a 640 by 480 view, a sun 160 pixels to
            // the side gives 0.5. Further out the value goes negative, which is why its users test
            // for more than 0.
            glare_ = (1.0f - std::fabs(dx) / halfWidth - std::fabs(dy) / halfHeight) * visibility_;
            sunScreen_[0] = dx;
            sunScreen_[1] = dy;
            sunOnScreen_ = true;
        }
    }
    // As the sun dims, the twilight sprite steps through its frames while the day sprite fades out
    // over it. With 8 frames a brightness of 0.5 picks frame 4; a brightness of 0 would give 8 and
    // is held to 7, the last.
    const float dim = 1.0f - lighting_.SunBrightness;
    if (dim > 0.0f && sun.TwilightSunAnimation > 0) {
        const auto frames = static_cast<float>(sun.TwilightSunAnimation);
        const int32_t frame = std::min(static_cast<int32_t>(std::clamp(frames * dim, 0.0f, frames)),
                                       sun.TwilightSunAnimation - 1);
        const float white[4] = {1, 1, 1, 1};
        drawSprite(&sun.frames[frame], sunDirection_, sun.TwilightSunSize, white);
    }
    const float faded[4] = {1, 1, 1, lighting_.SunBrightness};
    drawSprite(&data_.sun.dayMaterial, sunDirection_, sun.DaySunSize, faded);
    if (glare_ > 0.0f) {
        const float white[4] = {1, 1, 1, 1};
        drawSprite(&data_.sun.flareMaterial, sunDirection_, sun.SunFlareSize * glare_, white);
    }
    if (lighting_.TwilightLensFlare > 0.0f) {
        // The twilight flare lies along the horizon: squeezed upright by its obliqueness.
        const float color[4] = {1, 1, 1, std::min(lighting_.TwilightLensFlare, 1.0f)};
        // drawSprite takes its up axis from camera_, so shortening that axis flattens the sprite:
        // a factor of 0.25 makes it a quarter as high. The saved axis must go back, or whatever
        // reads the orientation afterwards would use the short one.
        const float saved[3] = {camera_.orientation[6], camera_.orientation[7], camera_.orientation[8]};
        for (int i = 0; i < 3; ++i) camera_.orientation[6 + i] *= sun.TwilightSunFlareObliqueness;
        drawSprite(&data_.sun.twilightFlareMaterial, sunDirection_, sun.TwilightSunFlareSize, color);
        std::memcpy(camera_.orientation + 6, saved, sizeof saved);
    }
}

// Each visible star as a camera-facing square of its class colour, twinkling by SizeDeviation.
void EnvironmentModule::drawStars(CameraObject*) {
    GfxInterface* g = gfx();
    const StarSettings& s = data_.stars;
    const int32_t n = stars_.count();
    if (g == nullptr || n == 0) return;
    RndInterface* rnd = moduleGlobals().rnd;
    const float d = data_.sky.radius * kSpriteDistance;
    const float* right = camera_.orientation;
    const float* forward = camera_.orientation + 3;
    const float* up = camera_.orientation + 6;
    const float uv = s.TextureCoordinate > 0.0f ? s.TextureCoordinate : 1.0f;
    // The same square as drawSprite makes, but with one material and one batch around the whole
    // loop, so the stars do not cost a batch each.
    g->gfxSetPrimitiveTransformed(1);
    g->gfxSetPrimitiveMaterial(&data_.stars.material);
    g->gfxBeginPrimitives(kPrimitiveBatchTriangles);
    const Star* stars = stars_.stars();
    for (int32_t i = 0; i < n; ++i) {
        const Star& star = stars[i];
        // Leaves out stars no larger than MinSize and those at or behind the plane of the camera,
        // before any random number is drawn for them.
        if (!(star.size > s.MinSize) || dot3(star.direction, forward) <= 0.0f) continue;
        // Drawn anew for each star on each frame, which makes the sizes flicker. Without the
        // random module the stars keep their full size.
        const float twinkle = rnd ? 1.0f - rnd->rndRandomFloat(s.SizeDeviation) : 1.0f;
        const float h = star.size * twinkle / 2.0f;
        const float* color = s.classColors[std::clamp(star.colorClass, 0, kStarClassCount - 1)];
        const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        PrimitiveVertex quad[4];
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 3; ++k)
                quad[c].position[k] =
                    star.direction[k] * d + (corners[c][0] * right[k] + corners[c][1] * up[k]) * h;
            quad[c].color = {color[0], color[1], color[2], color[3]};
            quad[c].u = corners[c][0] > 0 ? uv : 0.0f;
            quad[c].v = corners[c][1] > 0 ? 0.0f : uv;
        }
        g->gfxAddQuads(1, quad);
    }
    g->gfxEndPrimitives();
}

// Draws the lens flares along the line from the screen centre through the sun, from the glare and
// sun offset that drawSun stored, so it must follow envRender in the same frame.
void EnvironmentModule::envRenderOverlay() {
    GfxInterface* g = gfx();
    if (g == nullptr || !aboveClouds_ || !sunOnScreen_ || !(visibility_ > 0.0f) ||
        !(lighting_.SunBrightness > 0.0f) || !(glare_ > 0.0f))
        return;
    CameraObject* camera = g->gfxGetCamera();
    CameraParams* params = nullptr;
    if (camera) camera->cameraGetParams(&params);
    if (params == nullptr) return;
    // The same centre drawSun measured from: a viewport of columns 0 to 639 gives 320. The scale
    // is 1 on 480 lines and 2 on 960.
    const float cx = static_cast<float>(params->viewportLeft + params->viewportRight + 1) / 2.0f;
    const float cy = static_cast<float>(params->viewportTop + params->viewportBottom + 1) / 2.0f;
    const float scale = static_cast<float>(params->viewportBottom - params->viewportTop + 1) / 480.0f;
    g->gfxSetPrimitiveTransformed(0);
    for (int32_t i = 0; i < data_.flareCount; ++i) {
        LensFlare& f = data_.flares[i];
        float alpha = f.Color[3], size = f.Size;
        // Normal flares grow and fade as the sun nears the centre, reverse ones shrink and
        // brighten. At a glare of 0.8 a size of 100 becomes 130 with alpha times 0.2, or 70 with
        // alpha times 0.8.
        if (f.Fade == kFadeNormal) {
            alpha *= 1.0f - glare_;
            size *= glare_ + 0.5f;
        } else if (f.Fade == kFadeReverse) {
            alpha *= glare_;
            size *= 1.0f - glare_ + 0.5f;
        }
        // A factor of 0 puts the flare at the screen centre, 1 on the sun, and -1 opposite the sun
        // across the centre.
        const float x = cx + sunScreen_[0] * f.positionFactor;
        const float y = cy + sunScreen_[1] * f.positionFactor;
        const float h = size * scale / 2.0f;
        if (!(h > 0.0f)) continue;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        PrimitiveVertex quad[4];
        for (int c = 0; c < 4; ++c) {
            quad[c].position[0] = x + corners[c][0] * h;
            // Screen positions keep the projection's layout, with the column first and the row
            // third, so the middle component is unused and set to 0.
            quad[c].position[1] = 0.0f;
            quad[c].position[2] = y + corners[c][1] * h;
            quad[c].color = {f.Color[0], f.Color[1], f.Color[2], alpha};
            quad[c].u = corners[c][0] > 0 ? 1.0f : 0.0f;
            quad[c].v = corners[c][1] > 0 ? 1.0f : 0.0f;
        }
        // Each flare has its own material, hence a batch for each one.
        g->gfxSetPrimitiveMaterial(&f.material);
        g->gfxBeginPrimitives(kPrimitiveBatchTriangles);
        g->gfxAddQuads(1, quad);
        g->gfxEndPrimitives();
    }
}
