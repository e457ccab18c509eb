#include "host/airhost/model_viewer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/airhost/host_sound.h"
#include "host/core/app_service.h"
#include "host/core/frame_clock.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "support/interfaces/light.h"
#include "support/interfaces/model_object.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/text_style.h"
#include "support/vector_math.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

struct ViewerModel {
    char name[64];
    float position[3];
    float heading;   // radians at time 0
    float turnRate;  // radians a second
    int textureSet;
    int animation;  // sequence set to time 0.5, -1 for none
    char damagedNode[64];
    ModelObject* instance;
};

struct ViewerSettings {
    DeviceSettings device{};
    char modelFolder[260];
    double camera[3];
    double target[3];
    float fieldOfView;
    float farDistance;
    float groundSize;
    float fadeSeconds;
    char text[128];
    std::vector<ViewerModel> models;
};

void readSettings(IniFile& ini, int width, int height, ViewerSettings& out) {
    const char* v = "Viewer";
    DeviceSettings& d = out.device;
    d.width = ini.iniGetInt(v, "Width", width);
    d.height = ini.iniGetInt(v, "Height", height);
    d.colorDepth = 32;
    d.depthBufferWanted = 1;
    d.depthBits = 24;
    d.maxVertices = ini.iniGetInt(v, "MaxVertices", 8192);
    d.maxIndices = ini.iniGetInt(v, "MaxIndices", 24576);
    d.textureListSize = 256;
    d.modelListSize = 32;
    d.maxMeshesPerScene = 64;
    d.maxModelsPerScene = 64;
    d.lightListSize = 8;
    ini.iniGetString(v, "ModelFolder", "Models", out.modelFolder, sizeof out.modelFolder);
    ini.iniGetTriple(v, "Camera", out.camera);
    ini.iniGetTriple(v, "Target", out.target);
    out.fieldOfView = ini.iniGetFloat(v, "FieldOfView", 60.0f);
    out.farDistance = ini.iniGetFloat(v, "FarDistance", 2000.0f);
    out.groundSize = ini.iniGetFloat(v, "GroundSize", 400.0f);
    out.fadeSeconds = ini.iniGetFloat(v, "FadeSeconds", 1.0f);
    ini.iniGetString(v, "Text", "Rendercore", out.text, sizeof out.text);
    for (int i = 1;; ++i) {
        char section[32];
        formatChecked(section, sizeof section, "Model%03d", "d", i);
        if (!ini.iniSectionExists(section)) break;
        ViewerModel m{};
        ini.iniGetString(section, "Name", "", m.name, sizeof m.name);
        double p[3];
        ini.iniGetTriple(section, "Position", p);
        for (int k = 0; k < 3; ++k) m.position[k] = static_cast<float>(p[k]);
        m.heading = ini.iniGetFloat(section, "Heading", 0.0f) * kDegrees;
        m.turnRate = ini.iniGetFloat(section, "TurnRate", 20.0f) * kDegrees;
        m.textureSet = ini.iniGetInt(section, "TextureSet", 0);
        m.animation = ini.iniGetInt(section, "Animation", -1);
        ini.iniGetString(section, "DamagedNode", "", m.damagedNode, sizeof m.damagedNode);
        if (m.name[0] != 0) out.models.push_back(m);
    }
}

// Rows right, forward, up of a view from eye to target with z up.
void lookAt(const double eye[3], const double target[3], float out[9]) {
    Matrix3 m;
    matFromDirection(m, Vec3{static_cast<float>(target[0] - eye[0]), static_cast<float>(target[1] - eye[1]),
                             static_cast<float>(target[2] - eye[2])});
    std::memcpy(out, &m, sizeof m);
}

// A turn about z by a heading (rows right, forward, up).
void headingMatrix(float heading, float out[9]) {
    const float c = std::cos(heading), s = std::sin(heading);
    const float m[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    std::memcpy(out, m, sizeof m);
}

struct Ground {
    struct Vertex {
        float position[3];
        float normal[3];
        float u, v;
    };
    MaterialDefinition material{};
    DynamicMesh* mesh = nullptr;

    void make(GfxInterface* gfx, float size) {
        material.flags = kMaterialLightEnabled | kMaterialFogEnabled | kMaterialDepthBufferCheck |
                         kMaterialDepthBufferWrite;
        const float colour[3] = {0.35f, 0.45f, 0.3f};
        std::memcpy(material.ambient, colour, sizeof colour);
        std::memcpy(material.diffuse, colour, sizeof colour);
        material.blendOp = kBlendOne;
        material.cullMode = kCullNone;
        for (TextureStage& s : material.stages) s.textureIndex = -1;
        material.materialId = -1;
        mtlBuildPasses(&material);
        mesh = gfx->gfxCreateMesh(4, 6, kVertexNormalTex1);
        if (mesh == nullptr) return;
        RenderMesh* r = nullptr;
        mesh->meshGetRecord(&r);
        if (r == nullptr || r->vertices == nullptr || r->indices == nullptr) return;
        const float h = size / 2;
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
        r->material = &material;
        mesh->meshUpdateBounds();
    }
};

}  // namespace

int runModelViewer(ImInterface* im, const char* viewerFile, int windowWidth, int windowHeight) {
    GfxInterface* gfx = nullptr;
    if (!imGet(im, "GFX", &gfx)) {
        std::fprintf(stderr, "Airhost: --viewer needs the graphics module (Rendercore) in Airhost.ini\n");
        return 1;
    }
    IniFile ini(viewerFile, 0, 0, kIniReadReserve);
    ViewerSettings settings;
    if (!ini.iniSectionExists("Viewer"))
        std::fprintf(stderr, "Airhost: the viewer file %s cannot be read; an empty scene is shown\n",
                     viewerFile);
    readSettings(ini, windowWidth, windowHeight, settings);
    const EngineSettings engine{0, 0, 0, 2, 1};
    if (!gfx->gfxInitialize(&settings.device, &engine)) {
        std::fprintf(stderr, "Airhost: the graphics device cannot start\n");
        imRelease(im, "GFX", &gfx);
        return 1;
    }
    gfx->gfxSetDataPath(settings.modelFolder);

    // The models are read from their folder under the model folder.
    char game[260];
    pathGetCurrentDirectory(game, sizeof game);
    pathChangeDirectory(settings.modelFolder);
    for (ViewerModel& m : settings.models) {
        const int index = gfx->gfxLoadModel(m.name, nullptr, 1);
        if (index < 0) {
            std::fprintf(stderr, "Airhost: the model %s cannot be loaded\n", m.name);
            continue;
        }
        m.instance = m.textureSet > 0 ? gfx->gfxCreateModelInstanceEx(index, m.textureSet, nullptr)
                                      : gfx->gfxCreateModelInstance(index);
        if (m.instance == nullptr) continue;
        m.instance->modelSetCastShadow(1);
        if (m.animation >= 0) m.instance->modelSetAnimationTime(m.animation, 0.5f);
        if (m.damagedNode[0] != 0) {
            const int node = m.instance->modelFindNode(m.damagedNode);
            m.instance->modelCreateNodeDamagedMesh(node);
            m.instance->modelShowNodeDamaged(node, 1);
        }
    }
    pathChangeDirectory(game);

    CameraObject* camera = gfx->gfxCreateCamera(kCameraPerspective);
    CameraParams* params = nullptr;
    float orientation[9];
    lookAt(settings.camera, settings.target, orientation);
    if (camera != nullptr) camera->cameraGetParams(&params);
    if (params != nullptr) {
        params->viewportLeft = 0;
        params->viewportTop = 0;
        params->viewportRight = settings.device.width - 1;
        params->viewportBottom = settings.device.height - 1;
        params->fieldOfView = settings.fieldOfView;
        params->aspect =
            static_cast<float>(settings.device.width) / static_cast<float>(settings.device.height);
        params->nearDistance = 1.0f;
        params->farDistance = settings.farDistance;
        params->minPixelSize = 1.0f;
        camera->cameraSetPosition(settings.camera);
        camera->cameraSetOrientation(orientation);
        camera->cameraUpdateProjection();  // the first frame's visibility tests need the frustum
    }
    gfx->gfxSetCamera(camera);
    LightObject* sun = gfx->gfxCreateLight(kLightKindDirectional);
    if (sun != nullptr) {
        LightRecord* r = nullptr;
        sun->lightGetRecord(&r);
        if (r != nullptr) {
            r->diffuse = {1.0f, 0.95f, 0.85f};
            r->specular = {0.5f, 0.5f, 0.5f};
            Vec3 direction{0.5f, 0.6f, -0.8f};
            vecNormalize(direction);
            std::memcpy(r->direction, &direction, sizeof direction);
            r->specularOn = 1;
        }
    }
    Ground ground;
    ground.make(gfx, settings.groundSize);
    TextFontSettings font{};
    std::snprintf(font.fontName, sizeof font.fontName, "Arial");
    font.size = 16;
    const int fontIndex = gfx->gfxCreateFont(&font);

    // The camera is the listener; the message window shows the spoken sentence's subtitle.
    ViewerSound sound;
    sound.start(im, ini);

    const ColorRGB sky{0.55f, 0.65f, 0.8f}, ambient{0.35f, 0.35f, 0.4f};
    const ColorRGBA white{1, 1, 1, 1}, black{0, 0, 0, 0};
    gfx->gfxSetScreenFadeColor(&black);
    FrameClock& clock = frameClock();
    clock.clkSetMinFramePeriod(16);
    clock.clkReset();
    float seconds = 0.0f;
    while (applicationService().appProcessMessages()) {
        clock.clkTick();
        const float frameSeconds = static_cast<float>(clock.clkGetFrameMs()) / 1000.0f;
        seconds += frameSeconds;
        sound.frame(frameSeconds, seconds, settings.camera, orientation);
        const float fade = settings.fadeSeconds > 0.0f ? seconds / settings.fadeSeconds : 1.0f;
        gfx->gfxSetScreenFadeLevel(fade >= 1.0f ? 100 : static_cast<int>(fade * 100.0f));
        gfx->gfxSetLightingEnabled(1);
        gfx->gfxSetAmbientColor(&ambient);
        gfx->gfxSetBackgroundColor(&sky);
        gfx->gfxSetFogEnabled(1);
        gfx->gfxSetFogColor(&sky);
        gfx->gfxSetFogRange(settings.farDistance * 0.3f, settings.farDistance);
        gfx->gfxSetShadowsEnabled(1);
        gfx->gfxSetShadowAlpha(0.45f);
        if (gfx->gfxBeginScene()) {
            gfx->gfxClearBackground();
            if (sun != nullptr) sun->lightAdd();
            // Everything drawn is given relative to the camera.
            const float origin[3] = {static_cast<float>(-settings.camera[0]),
                                     static_cast<float>(-settings.camera[1]),
                                     static_cast<float>(-settings.camera[2])};
            const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            if (ground.mesh != nullptr) ground.mesh->meshDrawAt(origin, identity);
            for (ViewerModel& m : settings.models) {
                if (m.instance == nullptr) continue;
                float rotation[9];
                headingMatrix(m.heading + m.turnRate * seconds, rotation);
                const float at[3] = {origin[0] + m.position[0], origin[1] + m.position[1],
                                     origin[2] + m.position[2]};
                m.instance->modelDrawAt(at, rotation);
            }
            gfx->gfxSetFPUControl();
            gfx->gfxEnableLights();
            gfx->gfxRenderObjects();
            gfx->gfxDisableLights();
            gfx->gfxEndFrameStatistics();
            if (fontIndex >= 0) {
                gfx->gfxSelectFont(fontIndex);
                gfx->gfxSetTextColor(&white);
                gfx->gfxBeginText();
                gfx->gfxDrawTextRel(settings.text, 0.02f, 0.03f, 0, kTextAlignLeft | kTextAlignTop);
                gfx->gfxEndText();
            }
            sound.render();
            gfx->gfxEndScene();
        }
        gfx->gfxPresent();
    }

    sound.stop(im);
    for (ViewerModel& m : settings.models)
        if (m.instance != nullptr) gfx->gfxDeleteModelInstance(&m.instance);
    gfx->gfxReleaseMesh(&ground.mesh);
    gfx->gfxReleaseLight(&sun);
    gfx->gfxSetCamera(nullptr);
    gfx->gfxReleaseCamera(&camera);
    gfx->gfxShutdown();
    imRelease(im, "GFX", &gfx);
    return 0;
}
