// The airfields' graphics seam bound to the graphics engine GFX: models and instances through
// gfxLoadModel and gfxCreateModelInstance, each light set a triangle-list mesh of coloured, textured
// vertices (gfxCreateMesh, format 4) drawn at the camera, the camera the engine's current one.
#pragma once

#include "missions/core/airfield_drawing.h"

class GfxInterface;

class GfxAirfieldGraphics final : public AirfieldGraphics {
public:
    // The engine is the caller's (acquired and released by it) and must outlive what was made.
    explicit GfxAirfieldGraphics(GfxInterface* gfx) : gfx_(gfx) {}

    int32_t loadModel(const char* name) override;
    ModelObject* createModelInstance(int32_t model) override;
    void placeModelInstance(ModelObject* instance, const float orientation[9]) override;
    void drawModelAtPosition(ModelObject* instance, const float position[3]) override;
    void deleteModelInstance(ModelObject** instance) override;
    DynamicMesh* createMesh(int32_t vertexCount, int32_t indexCount) override;
    void meshStorage(DynamicMesh* mesh, LightVertex** vertices, uint16_t** indices) override;
    void loadMaterialTextures(MaterialDefinition* material) override;
    void meshSetMaterial(DynamicMesh* mesh, MaterialDefinition* material) override;
    void meshUpdate(DynamicMesh* mesh) override;
    void meshDraw(DynamicMesh* mesh) override;
    void releaseMesh(DynamicMesh** mesh) override;
    // Without a camera: the origin, looking north.
    void cameraFrame(double position[3], float orientation[9]) override;

private:
    GfxInterface* gfx_;
};
