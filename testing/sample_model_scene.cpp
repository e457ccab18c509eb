/*
 * Builds a grid of turning model instances on a graphics engine and draws them frame by frame. A
 * successful start leaves gfx_ set, and that pointer decides whether drawFrame and stop do any
 * work. Start brings up the engine, then the models, the instances and last the showcase scene;
 * stop deletes the instances and releases the scene while the engine still runs, then shuts it
 * down.
 */
#include "testing/sample_model_scene.h"

#include <algorithm>
#include <cmath>

#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/paths.h"

namespace testkit {

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
// The three tables share one index, i % 4 of the instance, and start tests that index for the gear
// (0) and the turret (1), so their order must change together.
const char* const kModels[4] = {"Swift", "Warden", "Tower", "Cutter"};
const float kTurnRates[4] = {25.0f, -15.0f, 0.0f, 10.0f};  // degrees a second
const float kHeights[4] = {6.0f, 0.0f, 0.0f, 0.0f};        // the Swift flies low over its place

DeviceSettings deviceFor(const SampleSceneSettings& s) {
    DeviceSettings d{};
    d.width = s.width;
    d.height = s.height;
    d.colorDepth = 32;
    d.depthBufferWanted = 1;
    d.depthBits = 24;
    d.maxVertices = 8192;
    d.maxIndices = 24576;
    d.textureListSize = 64;
    d.modelListSize = 16;
    // Every instance queues a handful of nodes, and the ground is one more mesh.
    d.maxMeshesPerScene = 16 + s.instances * 8;
    d.maxModelsPerScene = 16 + s.instances;
    d.lightListSize = 8;
    return d;
}

}  // namespace

SampleModelScene::SampleModelScene() = default;

SampleModelScene::~SampleModelScene() { stop(); }

bool SampleModelScene::start(GfxInterface* gfx, const std::string& modelFolder,
                             const SampleSceneSettings& settings) {
    if (gfx == nullptr || settings.instances < 0) return false;
    settings_ = settings;
    const DeviceSettings device = deviceFor(settings);
    const EngineSettings engine{0, 0, 0, 2, 1};
    if (!gfx->gfxInitialize(&device, &engine)) return false;
    // Set before the steps below can fail, so that stop finds the engine and can undo a partial
    // start.
    gfx_ = gfx;
    gfx->gfxSetDataPath(modelFolder.c_str());

    char previous[260];
    pathGetCurrentDirectory(previous, sizeof previous);
    pathChangeDirectory(modelFolder.c_str());
    bool loaded = true;
    for (const char* name : kModels) {
        models_.push_back(gfx->gfxLoadModel(name, nullptr, 1));
        loaded = loaded && models_.back() >= 0;
    }
    // Four instances give 2 columns and a half width of 15 at spacing 30, so places lie at -15 and
    // 15; five give 3 columns. The minimum of 1 keeps the half width at 0, not negative, for an
    // empty grid.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(settings.instances))));
    const float half = static_cast<float>(columns - 1) * settings.spacing / 2.0f;
    for (int i = 0; loaded && i < settings.instances; ++i) {
        const int kind = i % 4;
        Placed p;
        p.instance = gfx->gfxCreateModelInstance(models_[static_cast<size_t>(kind)]);
        if (p.instance == nullptr) {
            loaded = false;
            break;
        }
        p.position[0] = static_cast<float>(i % columns) * settings.spacing - half;
        p.position[1] = static_cast<float>(i / columns) * settings.spacing - half;
        p.position[2] = kHeights[kind];
        p.turnRate = kTurnRates[kind] * kDegrees;
        p.instance->modelSetCastShadow(1);
        if (kind == 0) p.instance->modelSetAnimationTime(0, settings.gearTime);
        if (kind == 1) {
            const int turret = p.instance->modelFindNode("Turret");
            p.instance->modelCreateNodeDamagedMesh(turret);
            p.instance->modelShowNodeDamaged(turret, 1);
        }
        placed_.push_back(p);
    }
    // The directory goes back before the failure check, so a failed load restores it too.
    pathChangeDirectory(previous);
    if (!loaded) {
        stop();
        return false;
    }

    // The camera south of the grid, above it, looking at its middle; the ground reaches four
    // places beyond the grid.
    ShowcaseView view;
    view.eye[1] = -(half * 1.6 + 38.0);
    view.eye[2] = half * 0.7 + 14.0;
    view.target[2] = 3.0;
    view.width = settings.width;
    view.height = settings.height;
    view.fieldOfView = 60.0f;
    view.farDistance = 600.0f;
    view.groundHalfSize = half + 4.0f * settings.spacing;
    scene_.create(gfx, view);
    // With half at 15 the eye is 62 south, which makes this 200 + 62 * 4 = 448.
    fogFar_ = 200.0f + static_cast<float>(-view.eye[1]) * 4.0f;
    return true;
}

int SampleModelScene::drawFrame(float seconds, int fadeLevel) {
    if (gfx_ == nullptr) return 0;
    int triangles = 0;
    if (scene_.beginFrame(fadeLevel, 40.0f, fogFar_)) {
        // The angle comes from the time given, not from the last frame: at 2 seconds the Swift has
        // turned 50 degrees.
        for (Placed& p : placed_) scene_.drawModel(p.instance, p.position, p.turnRate * seconds);
        scene_.renderObjects(settings_.text);
        triangles = gfx_->gfxGetTriangleCount();
        gfx_->gfxEndScene();
    }
    gfx_->gfxPresent();
    return triangles;
}

void SampleModelScene::stop() {
    if (gfx_ == nullptr) return;
    GfxInterface* gfx = gfx_;
    for (Placed& p : placed_)
        if (p.instance != nullptr) gfx->gfxDeleteModelInstance(&p.instance);
    placed_.clear();
    scene_.release();
    gfx->gfxShutdown();
    models_.clear();
    gfx_ = nullptr;
}

}  // namespace testkit
