/*
 * Carries the airfield drawing calls over to GFX. Without an engine the creating calls return -1
 * or null, which keeps airfieldSetup from reaching the calls that use an instance or a mesh
 * unchecked. A mesh's arrays, kind and material are reached through its RenderMesh record, which
 * is fetched again in each method that needs it.
 */
#include "missions/core/airfield_gfx.h"

#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/render_mesh.h"

int32_t GfxAirfieldGraphics::loadModel(const char* name) {
    return gfx_ != nullptr ? gfx_->gfxLoadModel(name, nullptr, 1) : -1;
}

ModelObject* GfxAirfieldGraphics::createModelInstance(int32_t model) {
    return gfx_ != nullptr ? gfx_->gfxCreateModelInstance(model) : nullptr;
}

// The instance must not be null; airfieldSetup checks it first.
void GfxAirfieldGraphics::placeModelInstance(ModelObject* instance, const float orientation[9]) {
    instance->modelSetCastShadow(0);
    instance->modelSetRotation(orientation);
}

void GfxAirfieldGraphics::drawModelAtPosition(ModelObject* instance, const float position[3]) {
    instance->modelDrawAtPosition(position);
}

void GfxAirfieldGraphics::deleteModelInstance(ModelObject** instance) {
    if (gfx_ != nullptr) gfx_->gfxDeleteModelInstance(instance);
}

DynamicMesh* GfxAirfieldGraphics::createMesh(int32_t vertexCount, int32_t indexCount) {
    // The 36 bytes are three position, four colour and two texture floats of 4 bytes each. The
    // engine reads the array by its format, so a changed LightVertex needs another format too.
    static_assert(sizeof(LightVertex) == 36, "the light quads are format 4 vertices");
    if (gfx_ == nullptr) return nullptr;
    DynamicMesh* mesh = gfx_->gfxCreateMesh(vertexCount, indexCount, kVertexColorTex1);
    if (mesh == nullptr) return nullptr;
    RenderMesh* record = nullptr;
    mesh->meshGetRecord(&record);
    if (record != nullptr) record->kind = kMeshKindIndexed;
    return mesh;
}

void GfxAirfieldGraphics::meshStorage(DynamicMesh* mesh, LightVertex** vertices, uint16_t** indices) {
    RenderMesh* record = nullptr;
    mesh->meshGetRecord(&record);
    *vertices = record != nullptr ? static_cast<LightVertex*>(record->vertices) : nullptr;
    *indices = record != nullptr ? record->indices : nullptr;
}

void GfxAirfieldGraphics::loadMaterialTextures(MaterialDefinition* material) {
    if (gfx_ != nullptr) gfx_->gfxLoadMaterialTextures(material);
}

void GfxAirfieldGraphics::meshSetMaterial(DynamicMesh* mesh, MaterialDefinition* material) {
    RenderMesh* record = nullptr;
    mesh->meshGetRecord(&record);
    // The record keeps the pointer and not a copy, so the material inside the LightSet must stay
    // in place for as long as the mesh is drawn.
    if (record != nullptr) record->material = material;
}

// The corners move with the camera on each draw, so bounds worked out from earlier positions would
// no longer fit.
void GfxAirfieldGraphics::meshUpdate(DynamicMesh* mesh) { mesh->meshUpdateBounds(); }

void GfxAirfieldGraphics::meshDraw(DynamicMesh* mesh) { mesh->meshDraw(); }

void GfxAirfieldGraphics::releaseMesh(DynamicMesh** mesh) {
    if (gfx_ != nullptr) gfx_->gfxReleaseMesh(mesh);
}

void GfxAirfieldGraphics::cameraFrame(double position[3], float orientation[9]) {
    CameraObject* camera = gfx_ != nullptr ? gfx_->gfxGetCamera() : nullptr;
    if (camera == nullptr) {
        // The rows are right, forward and up, so x points right, y ahead and z up.
        static const float kNorth[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 3; ++i) position[i] = 0.0;
        for (int i = 0; i < 9; ++i) orientation[i] = kNorth[i];
        return;
    }
    camera->cameraGetPosition(position);
    camera->cameraGetOrientation(orientation);
}
