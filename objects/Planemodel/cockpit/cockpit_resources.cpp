/*
 * Loads the models and textures that a cockpit shows and gives them back at the end. The load goes
 * seat by seat: it loads the model, resolves the nodes of its instruments, then adapts the
 * material of each instrument's first node by instrument type; the gunsight images come last. The
 * mirror render target and the map textures are kept in file-level variables, not in the cockpit
 * record, so they serve one cockpit at a time. Release one cockpit before loading the next,
 * because the load starts with an empty mirror index and map slots come free only in the release.
 */
#include "objects/Planemodel/cockpit/cockpit_resources.h"

#include "objects/Planemodel/cockpit/instrument_nodes.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/module_state.h"
#include "support/checked_format.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/ter.h"
#include "support/material.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/record_array.h"
#include "support/strings.h"

namespace {

// Instrument types that show on their node's material (positions in the type table).
constexpr int32_t kRadarScopeInstrument = 68;
constexpr int32_t kHudInstrument = 74;
constexpr int32_t kReflectionInstrument = 75;
constexpr int32_t kMirrorInstrument = 76;
constexpr int32_t kRwrInstrument = 77;
constexpr int32_t kMovingMapInstrument = 81;
// The movement the instrument step gives a moving map whose map loaded.
constexpr int32_t kMovingMapMovement = 16;
constexpr int kMirrorSize = 256;
constexpr int kMirrorFormat = 24;
constexpr int32_t kTileAndMirrorStageFlags = kStageTileU | kStageTileV | kStageMirrorU | kStageMirrorV;
constexpr int kMapPathSize = 260;

// The render target of the cockpit's mirrors, made by the first mirror of the flight's cockpit.
int32_t g_mirrorTexture = -1;
// The moving maps' textures, loaded with the cockpit and released with it.
constexpr int kMaxMaps = 8;
// One slot for each map texture this code loaded, -1 when free. The release walks these slots, so
// a texture has to be entered here to be given back.
int32_t g_maps[kMaxMaps] = {-1, -1, -1, -1, -1, -1, -1, -1};

// Loads only into slots still at -1, so an image that is already there is kept. An empty name
// leaves its slot at -1, which the gunsight drawer reads as an image the sight does not have.
void loadSightImages(GfxInterface* gfx, GunsightData* sight) {
    if (sight->present == 0) return;
    const char* names[4] = {sight->gunsightName, sight->computedName, sight->rollTabsName,
                            sight->rangeBarName};
    for (int i = 0; i < 4; ++i)
        if (sight->textures[i] == -1 && !strIsEmpty(names[i]))
            sight->textures[i] = gfx->gfxLoadTexture(names[i], 1, 1);
}

// The material's first texture becomes the given one (the model's own released when it had one).
void replaceTexture(GfxInterface* gfx, MaterialDefinition* m, int32_t texture) {
    TextureStage& stage = m->stages[0];
    // The comparison matters when two instruments share a material: the second mirror finds the
    // shared render target already in the stage, and releasing it would take away the texture
    // being set.
    if (stage.textureIndex >= 0 && stage.textureIndex != texture) gfx->gfxReleaseTexture(stage.textureIndex);
    stage.textureIndex = texture;
    // A material without stages has nowhere to show a texture, so it gets one textured stage. The
    // passes are rebuilt only here, where the number of stages changes.
    if (m->stageCount < 1) {
        m->stageCount = 1;
        stage.colorOp = kStageTexture;
        stage.alphaOp = kStageTexture;
        mtlBuildPasses(m);
    }
}

// A picture the avionics draw each frame: unlit, without mipmaps (the picture has none).
void showAvionicsPicture(GfxInterface* gfx, MaterialDefinition* m, int32_t texture) {
    // Lighting goes off before the texture is checked, so a picture index below 0 leaves the
    // model's own texture in place but unlit.
    m->flags &= ~kMaterialLightEnabled;
    if (texture < 0) return;
    replaceTexture(gfx, m, texture);
    m->stages[0].flags &= ~kStageMipMap;
}

// The current terrain's first map on the moving map; the instrument then offsets it by the
// aircraft's place (values 2 and 3 the map's scale per metre).
void setUpMovingMap(GfxInterface* gfx, MaterialDefinition* m, InstrumentData* d) {
    // Zeroed before the checks, so a map that cannot be shown still has defined offsets. Each
    // early return below also leaves the instrument's movement as it was.
    d->positions[1] = d->positions[2] = 0.0f;
    TerInterface* ter = objectModuleState().ter;
    TerrainEntry* terrain = nullptr;
    // The negated comparisons reject NaN as well as zero and negative sizes, which protects the
    // divisions at the end.
    if (m == nullptr || ter == nullptr || ter->terGetCurrentTerrain(&terrain) == 0 || terrain == nullptr ||
        strIsEmpty(terrain->folder) || strIsEmpty(terrain->FilenameFormat) || !(terrain->Width > 0.0f) ||
        !(terrain->Height > 0.0f))
        return;
    // The map's file name is the terrain file's pattern (one whole number, the zoom level).
    char name[kMapPathSize], path[kMapPathSize];
    formatChecked(name, sizeof name, terrain->FilenameFormat, "d", 1);
    pathJoin(terrain->folder, name, path, sizeof path);
    int32_t* kept = nullptr;
    // Takes the first free slot before loading, so no texture is loaded that the release could not
    // find again.
    for (int32_t& slot : g_maps)
        if (kept == nullptr && slot < 0) kept = &slot;
    if (kept == nullptr) return;  // more moving maps than a cockpit shows
    const int32_t texture = gfx->gfxLoadTexture(path, 1, 0);
    if (texture < 0) return;
    *kept = texture;
    replaceTexture(gfx, m, texture);
    // The map is a single picture, so it must neither repeat nor mirror when the offset runs past
    // its edge.
    m->stages[0].flags &= ~kTileAndMirrorStageFlags;
    // These are the values 2 and 3 named above, counted from one. A terrain 200000 m wide gives
    // 0.000005, so 50000 m moves the map by a quarter of its width.
    d->values[1] = 1.0f / terrain->Width;
    d->values[2] = 1.0f / terrain->Height;
    // Set last, so the instrument step treats this as a moving map only once its texture and scale
    // are in place.
    d->movement = kMovingMapMovement;
}

// What an instrument shows on its node's material.
void setUpMaterial(GfxInterface* gfx, ModelObject* model, InstrumentData* d,
                   const CockpitResourceOptions& o) {
    // Needs the node indexes already resolved; -1 means the model has no such node, and the
    // instrument is left alone.
    if (model == nullptr || d->nodes[0] == -1) return;
    MaterialDefinition* m = model->modelGetNodeMaterial(d->nodes[0]);
    switch (d->type) {
    case kReflectionInstrument: model->modelSetNodeVisible(d->nodes[0], o.reflections != 0 ? 1 : 0); break;
    case kRadarScopeInstrument:
        if (o.avionics != nullptr && m != nullptr)
            showAvionicsPicture(gfx, m, o.avionics->avnGetRadarTexture());
        break;
    case kRwrInstrument:
        if (o.avionics != nullptr && m != nullptr)
            showAvionicsPicture(gfx, m, o.avionics->avnGetRWRTexture());
        break;
    case kHudInstrument:
        // 3 - 1 gives 2 and 3 - 2 gives 1; other offsets stay. Being a swap, it undoes itself if
        // it runs twice on the same material.
        if (m != nullptr && (m->zBufferOffset == 1 || m->zBufferOffset == 2))
            m->zBufferOffset = static_cast<int16_t>(3 - m->zBufferOffset);
        break;
    case kMirrorInstrument:
        if (o.mirrors == 0 || m == nullptr) break;
        // The first mirror creates the target and later ones reuse it. After a failure the index
        // stays negative, so the next mirror tries again.
        if (g_mirrorTexture < 0)
            g_mirrorTexture = gfx->gfxCreateRenderTarget(kMirrorSize, kMirrorSize, kMirrorFormat);
        if (g_mirrorTexture < 0) {
            // Brings any negative result to -1, the value cockpitMirrorTexture promises for no
            // target.
            g_mirrorTexture = -1;
            break;
        }
        replaceTexture(gfx, m, g_mirrorTexture);
        m->stages[0].flags &= ~kStageMipMap;
        break;
    case kMovingMapInstrument: setUpMovingMap(gfx, m, d); break;
    default: break;
    }
}

}  // namespace

int32_t cockpitMirrorTexture() { return g_mirrorTexture; }

void loadCockpitResources(CockpitData* cockpit, const char* typeName, const CockpitResourceOptions& options) {
    GfxInterface* gfx = objectModuleState().gfx;
    if (cockpit == nullptr || gfx == nullptr) return;
    // Everything up to dirPop loads relative to the cockpit's folder. A return added in between
    // would leave the current directory changed for the caller.
    dirPush();
    if (!strIsEmpty(cockpit->directory)) pathChangeDirectory(cockpit->directory);
    g_mirrorTexture = -1;
    for (int32_t s = 0; s < cockpit->seats.count(); ++s) {
        CockpitSeatData* seat = *cockpit->seats.record(s);
        if (seat == nullptr) continue;
        // Cleared first, so a seat without a model name ends up the same as one whose load failed,
        // and the release skips both.
        seat->modelIndex = -1;
        if (!strIsEmpty(seat->modelName)) seat->modelIndex = gfx->gfxLoadModel(typeName, seat->modelName, 0);
        if (seat->modelIndex == -1) continue;
        ModelObject* model = gfx->gfxGetModel(seat->modelIndex);
        for (int32_t i = 0; i < seat->instruments.count(); ++i) {
            InstrumentData* d = seat->instruments.record(i);
            // Must come before setUpMaterial, which reads the first resolved node.
            resolveInstrumentNodes(gfx, seat->modelIndex, d);
            setUpMaterial(gfx, model, d, options);
        }
    }
    for (int32_t s = 0; s < cockpit->gunsights.count(); ++s)
        loadSightImages(gfx, cockpit->gunsights.record(s));
    cockpit->resourcesLoaded = 1;
    dirPop();
}

// Can be called twice, since each index is -1 after the first pass. Without a graphics interface
// the indexes are still cleared, though nothing is given back.
void releaseCockpitResources(CockpitData* cockpit) {
    if (cockpit == nullptr) return;
    GfxInterface* gfx = objectModuleState().gfx;
    for (int32_t s = 0; s < cockpit->seats.count(); ++s) {
        CockpitSeatData* seat = *cockpit->seats.record(s);
        if (seat == nullptr) continue;
        if (seat->modelIndex != -1 && gfx != nullptr) gfx->gfxUnloadModel(seat->modelIndex);
        seat->modelIndex = -1;
    }
    if (g_mirrorTexture >= 0 && gfx != nullptr) gfx->gfxReleaseTexture(g_mirrorTexture);
    g_mirrorTexture = -1;
    for (int32_t& map : g_maps) {
        if (map >= 0 && gfx != nullptr) gfx->gfxReleaseTexture(map);
        map = -1;
    }
    for (int32_t s = 0; s < cockpit->gunsights.count(); ++s) {
        GunsightData* sight = cockpit->gunsights.record(s);
        for (int32_t& texture : sight->textures) {
            if (texture != -1 && gfx != nullptr) gfx->gfxReleaseTexture(texture);
            texture = -1;
        }
    }
    cockpit->resourcesLoaded = 0;
}
