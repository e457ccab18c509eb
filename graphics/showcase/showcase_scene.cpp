/*
 * Builds a small lit stage on the graphics interface and draws models on it frame by frame. create
 * must come first, since it stores the interface pointer that beginFrame, renderObjects and
 * release test before doing anything. Each frame then runs beginFrame, any number of drawModel
 * calls, and renderObjects, which renders what was submitted. The eye position is the shared state
 * that ties these together: it is held in double, and the ground and every model are placed by
 * subtracting it, so setView moves the whole picture by changing it.
 */
#include "graphics/showcase/showcase_scene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/light.h"
#include "support/interfaces/model_object.h"
#include "support/text_style.h"
#include "support/vector_math.h"

namespace {

// Rows right, forward, up of a view from eye to target with z up.
void lookAt(const double eye[3], const double target[3], float out[9]) {
    // The subtraction is done in double and only the difference is narrowed to float, so an eye
    // and target far from the world origin keep their small offset exact enough. The eye and the
    // target must differ, or there is no direction to build the rows from. The copy relies on
    // Matrix3 being nine packed floats.
    Matrix3 m;
    matFromDirection(m, Vec3{static_cast<float>(target[0] - eye[0]), static_cast<float>(target[1] - eye[1]),
                             static_cast<float>(target[2] - eye[2])});
    std::memcpy(out, &m, sizeof m);
}

const ColorRGB kSky{0.55f, 0.65f, 0.8f};
const ColorRGB kAmbient{0.35f, 0.35f, 0.4f};

}  // namespace

ShowcaseScene::~ShowcaseScene() { release(); }

// Starts by releasing what an earlier call made, so it can be called again with another view. With
// a null interface the scene stays empty and the frame methods do nothing. The camera and the
// light may each fail to be created; their settings are then skipped and the rest is still built.
void ShowcaseScene::create(GfxInterface* gfx, const ShowcaseView& view) {
    release();
    if (gfx == nullptr) return;
    gfx_ = gfx;
    std::memcpy(eye_, view.eye, sizeof eye_);
    lookAt(view.eye, view.target, orientation_);

    camera_ = gfx->gfxCreateCamera(kCameraPerspective);
    CameraParams* params = nullptr;
    if (camera_ != nullptr) camera_->cameraGetParams(&params);
    if (params != nullptr) {
        params->viewportLeft = 0;
        params->viewportTop = 0;
        // The viewport edges are inclusive pixel positions: a width of 640 gives 0 to 639. The
        // aspect below uses the full sizes, 640 / 480 = 1.333, so the height must not be zero.
        params->viewportRight = view.width - 1;
        params->viewportBottom = view.height - 1;
        params->fieldOfView = view.fieldOfView;
        params->aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
        params->nearDistance = 1.0f;
        params->farDistance = view.farDistance;
        params->minPixelSize = 1.0f;
        camera_->cameraSetPosition(eye_);
        camera_->cameraSetOrientation(orientation_);
        camera_->cameraUpdateProjection();  // the first frame's visibility tests need the frustum
    }
    gfx->gfxSetCamera(camera_);

    sun_ = gfx->gfxCreateLight(kLightKindDirectional);
    LightRecord* light = nullptr;
    if (sun_ != nullptr) sun_->lightGetRecord(&light);
    if (light != nullptr) {
        light->diffuse = {1.0f, 0.95f, 0.85f};
        light->specular = {0.5f, 0.5f, 0.5f};
        // The length is sqrt(0.25 + 0.36 + 0.64) = 1.118, so the light gets about (0.447, 0.537,
        // -0.716) after normalizing.
        Vec3 direction{0.5f, 0.6f, -0.8f};
        vecNormalize(direction);
        std::memcpy(light->direction, &direction, sizeof direction);
        light->specularOn = 1;
    }

    makeGround(view.groundHalfSize);

    TextFontSettings font{};
    std::snprintf(font.fontName, sizeof font.fontName, "Arial");
    font.size = 16;
    font_ = gfx->gfxCreateFont(&font);
}

// One opaque, lit and fogged quad at z = 0.
void ShowcaseScene::makeGround(float halfSize) {
    MaterialDefinition& m = groundMaterial_;
    m = MaterialDefinition{};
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
    ground_ = gfx_->gfxCreateMesh(4, 6, kVertexNormalTex1);
    RenderMesh* r = nullptr;
    if (ground_ != nullptr) ground_->meshGetRecord(&r);
    // Without a record and its two buffers there is nowhere to write the quad, so the filling
    // stops here.
    if (r == nullptr || r->vertices == nullptr || r->indices == nullptr) return;
    struct Vertex {
        float position[3], normal[3], u, v;
    };
    const float h = halfSize;
    // The corners run round the quad from (-h, -h), and the two triangles 0-1-2 and 0-2-3 share
    // the diagonal 0-2. The struct must match the vertex format asked for above: position, normal
    // and one texture pair, eight floats each.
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
    // The mesh keeps a pointer to the member groundMaterial_, not to a local, so the material
    // lives as long as the scene that owns the mesh.
    r->material = &m;
    ground_->meshUpdateBounds();
}

// The eye and the rows are stored before the camera is looked at, because beginFrame and drawModel
// place everything by eye_ even when no camera could be made. The projection is updated last,
// after the new field of view and pose are in.
void ShowcaseScene::setView(const double eye[3], const float orientation[9], float fieldOfView) {
    std::memcpy(eye_, eye, sizeof eye_);
    std::memcpy(orientation_, orientation, sizeof orientation_);
    if (camera_ == nullptr) return;
    CameraParams* params = nullptr;
    camera_->cameraGetParams(&params);
    if (params != nullptr) params->fieldOfView = fieldOfView;
    camera_->cameraSetPosition(eye_);
    camera_->cameraSetOrientation(orientation_);
    camera_->cameraUpdateProjection();
}

void ShowcaseScene::release() {
    if (gfx_ == nullptr) return;
    if (ground_ != nullptr) gfx_->gfxReleaseMesh(&ground_);
    if (sun_ != nullptr) gfx_->gfxReleaseLight(&sun_);
    // The camera is taken off the interface before it is released, so the interface is not left
    // set to a camera that is gone.
    gfx_->gfxSetCamera(nullptr);
    if (camera_ != nullptr) gfx_->gfxReleaseCamera(&camera_);
    font_ = -1;
    // Clearing the pointer makes a second release, such as the destructor's after an explicit one,
    // return at once.
    gfx_ = nullptr;
}

bool ShowcaseScene::beginFrame(int fadeLevel, float fogNear, float fogFar) {
    if (gfx_ == nullptr) return false;
    GfxInterface* gfx = gfx_;
    const ColorRGBA black{0, 0, 0, 0};  // the level alone darkens
    gfx->gfxSetScreenFadeColor(&black);
    gfx->gfxSetScreenFadeLevel(fadeLevel);
    gfx->gfxSetLightingEnabled(1);
    gfx->gfxSetAmbientColor(&kAmbient);
    gfx->gfxSetBackgroundColor(&kSky);
    gfx->gfxSetFogEnabled(1);
    // The fog has the sky's colour, so distant ground fades into the background instead of ending
    // at a visible edge.
    gfx->gfxSetFogColor(&kSky);
    gfx->gfxSetFogRange(fogNear, fogFar);
    gfx->gfxSetShadowsEnabled(1);
    gfx->gfxSetShadowAlpha(0.45f);
    if (!gfx->gfxBeginScene()) return false;
    gfx->gfxClearBackground();
    if (sun_ != nullptr) sun_->lightAdd();
    // Everything drawn is given relative to the camera.
    const float origin[3] = {static_cast<float>(-eye_[0]), static_cast<float>(-eye_[1]),
                             static_cast<float>(-eye_[2])};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (ground_ != nullptr) ground_->meshDrawAt(origin, identity);
    return true;
}

void ShowcaseScene::drawModel(ModelObject* instance, const float position[3], float heading) {
    if (instance == nullptr) return;
    const float c = std::cos(heading), s = std::sin(heading);
    const float rotation[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    // With the eye at x = 1000 and the model at x = 1010 the model is drawn at x = 10. The
    // ground's origin is shifted by the same eye, which keeps models standing on it.
    const float at[3] = {position[0] - static_cast<float>(eye_[0]), position[1] - static_cast<float>(eye_[1]),
                         position[2] - static_cast<float>(eye_[2])};
    instance->modelDrawAt(at, rotation);
}

void ShowcaseScene::renderObjects(const char* text) {
    if (gfx_ == nullptr) return;
    GfxInterface* gfx = gfx_;
    gfx->gfxSetFPUControl();
    gfx->gfxEnableLights();
    gfx->gfxRenderObjects();
    gfx->gfxDisableLights();
    gfx->gfxEndFrameStatistics();
    // A font index below 0 means no font, as before create and after release; the objects are
    // still rendered and only the text is left out.
    if (font_ >= 0 && text != nullptr) {
        const ColorRGBA white{1, 1, 1, 1};
        gfx->gfxSelectFont(font_);
        gfx->gfxSetTextColor(&white);
        gfx->gfxBeginText();
        gfx->gfxDrawTextRel(text, 0.02f, 0.03f, 0, kTextAlignLeft | kTextAlignTop);
        gfx->gfxEndText();
    }
}
