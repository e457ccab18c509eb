#include "testing/sample_model_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/light.h"
#include "support/interfaces/model_object.h"
#include "support/material.h"
#include "support/paths.h"
#include "support/text_style.h"
#include "support/vector_math.h"

namespace testkit {

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
const char* const kModels[4] = {"Swift", "Warden", "Tower", "Cutter"};
const float kTurnRates[4] = {25.0f, -15.0f, 0.0f, 10.0f};  // degrees a second
const float kHeights[4] = {6.0f, 0.0f, 0.0f, 0.0f};        // the Swift flies low over its place

// Rows right, forward, up of a view from eye to target with z up.
void lookAt(const double eye[3], const double target[3], float out[9]) {
    Matrix3 m;
    matFromDirection(m, Vec3{static_cast<float>(target[0] - eye[0]), static_cast<float>(target[1] - eye[1]),
                             static_cast<float>(target[2] - eye[2])});
    std::memcpy(out, &m, sizeof m);
}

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
    pathChangeDirectory(previous);
    if (!loaded) {
        stop();
        return false;
    }

    // The ground: one opaque, lit and fogged quad under the grid.
    groundMaterial_ = new MaterialDefinition{};
    MaterialDefinition& m = *groundMaterial_;
    m.flags =
        kMaterialLightEnabled | kMaterialFogEnabled | kMaterialDepthBufferCheck | kMaterialDepthBufferWrite;
    const float colour[3] = {0.35f, 0.45f, 0.3f};
    std::memcpy(m.ambient, colour, sizeof colour);
    std::memcpy(m.diffuse, colour, sizeof colour);
    m.blendOp = kBlendOne;
    m.cullMode = kCullNone;
    for (TextureStage& s : m.stages) s.textureIndex = -1;
    m.materialId = -1;
    mtlBuildPasses(&m);
    ground_ = gfx->gfxCreateMesh(4, 6, kVertexNormalTex1);
    RenderMesh* r = nullptr;
    if (ground_ != nullptr) ground_->meshGetRecord(&r);
    if (r != nullptr && r->vertices != nullptr && r->indices != nullptr) {
        struct Vertex {
            float position[3], normal[3], u, v;
        };
        const float h = half + 4.0f * settings.spacing;
        const Vertex v[4] = {{{-h, -h, 0}, {0, 0, 1}, 0, 0},
                             {{h, -h, 0}, {0, 0, 1}, 1, 0},
                             {{h, h, 0}, {0, 0, 1}, 1, 1},
                             {{-h, h, 0}, {0, 0, 1}, 0, 1}};
        std::memcpy(r->vertices, v, sizeof v);
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(r->indices, idx, sizeof idx);
        r->kind = kMeshKindIndexed;
        r->vertexCount = 4;
        r->indexCount = 6;
        r->primitiveCount = 2;
        r->flags = kMeshDrawEarly;
        r->material = groundMaterial_;
        ground_->meshUpdateBounds();
    }

    // The camera south of the grid, above it, looking at its middle.
    eye_[0] = 0.0;
    eye_[1] = -(half * 1.6 + 38.0);
    eye_[2] = half * 0.7 + 14.0;
    const double target[3] = {0.0, 0.0, 3.0};
    camera_ = gfx->gfxCreateCamera(kCameraPerspective);
    CameraParams* params = nullptr;
    if (camera_ != nullptr) camera_->cameraGetParams(&params);
    if (params != nullptr) {
        params->viewportLeft = 0;
        params->viewportTop = 0;
        params->viewportRight = settings.width - 1;
        params->viewportBottom = settings.height - 1;
        params->fieldOfView = 60.0f;
        params->aspect = static_cast<float>(settings.width) / static_cast<float>(settings.height);
        params->nearDistance = 1.0f;
        params->farDistance = 600.0f;
        params->minPixelSize = 1.0f;
        float orientation[9];
        lookAt(eye_, target, orientation);
        camera_->cameraSetPosition(eye_);
        camera_->cameraSetOrientation(orientation);
        camera_->cameraUpdateProjection();  // the frustum of the first frame's visibility tests
    }
    gfx->gfxSetCamera(camera_);
    sun_ = gfx->gfxCreateLight(kLightKindDirectional);
    LightRecord* light = nullptr;
    if (sun_ != nullptr) sun_->lightGetRecord(&light);
    if (light != nullptr) {
        light->diffuse = {1.0f, 0.95f, 0.85f};
        light->specular = {0.5f, 0.5f, 0.5f};
        Vec3 direction{0.5f, 0.6f, -0.8f};
        vecNormalize(direction);
        std::memcpy(light->direction, &direction, sizeof direction);
        light->specularOn = 1;
    }
    TextFontSettings font{};
    std::snprintf(font.fontName, sizeof font.fontName, "Arial");
    font.size = 16;
    font_ = gfx->gfxCreateFont(&font);
    return true;
}

int SampleModelScene::drawFrame(float seconds, int fadeLevel) {
    if (gfx_ == nullptr) return 0;
    GfxInterface* gfx = gfx_;
    const ColorRGB sky{0.55f, 0.65f, 0.8f}, ambient{0.35f, 0.35f, 0.4f};
    const ColorRGBA white{1, 1, 1, 1}, black{0, 0, 0, 0};  // the level alone darkens
    gfx->gfxSetScreenFadeColor(&black);
    gfx->gfxSetScreenFadeLevel(fadeLevel);
    gfx->gfxSetLightingEnabled(1);
    gfx->gfxSetAmbientColor(&ambient);
    gfx->gfxSetBackgroundColor(&sky);
    gfx->gfxSetFogEnabled(1);
    gfx->gfxSetFogColor(&sky);
    const float far = 200.0f + static_cast<float>(-eye_[1]) * 4.0f;
    gfx->gfxSetFogRange(40.0f, far);
    gfx->gfxSetShadowsEnabled(1);
    gfx->gfxSetShadowAlpha(0.45f);
    int triangles = 0;
    if (gfx->gfxBeginScene()) {
        gfx->gfxClearBackground();
        if (sun_ != nullptr) sun_->lightAdd();
        // Everything is placed relative to the camera.
        const float origin[3] = {static_cast<float>(-eye_[0]), static_cast<float>(-eye_[1]),
                                 static_cast<float>(-eye_[2])};
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (ground_ != nullptr) ground_->meshDrawAt(origin, identity);
        for (Placed& p : placed_) {
            const float heading = p.turnRate * seconds;
            const float c = std::cos(heading), s = std::sin(heading);
            const float rotation[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
            const float at[3] = {origin[0] + p.position[0], origin[1] + p.position[1],
                                 origin[2] + p.position[2]};
            p.instance->modelDrawAt(at, rotation);
        }
        gfx->gfxSetFPUControl();
        gfx->gfxEnableLights();
        gfx->gfxRenderObjects();
        gfx->gfxDisableLights();
        gfx->gfxEndFrameStatistics();
        if (font_ >= 0 && settings_.text != nullptr) {
            gfx->gfxSelectFont(font_);
            gfx->gfxSetTextColor(&white);
            gfx->gfxBeginText();
            gfx->gfxDrawTextRel(settings_.text, 0.02f, 0.03f, 0, kTextAlignLeft | kTextAlignTop);
            gfx->gfxEndText();
        }
        triangles = gfx->gfxGetTriangleCount();
        gfx->gfxEndScene();
    }
    gfx->gfxPresent();
    return triangles;
}

void SampleModelScene::stop() {
    if (gfx_ == nullptr) return;
    GfxInterface* gfx = gfx_;
    for (Placed& p : placed_)
        if (p.instance != nullptr) gfx->gfxDeleteModelInstance(&p.instance);
    placed_.clear();
    if (ground_ != nullptr) gfx->gfxReleaseMesh(&ground_);
    if (sun_ != nullptr) gfx->gfxReleaseLight(&sun_);
    gfx->gfxSetCamera(nullptr);
    if (camera_ != nullptr) gfx->gfxReleaseCamera(&camera_);
    gfx->gfxShutdown();
    models_.clear();
    delete groundMaterial_;
    groundMaterial_ = nullptr;
    font_ = -1;
    gfx_ = nullptr;
}

}  // namespace testkit
