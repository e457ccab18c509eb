// The airfield model and the runway lights at night. What the drawing needs of the graphics engine
// (models and their instances, dynamic meshes, material textures, the camera) sits behind the
// small seam below, which airfield_gfx.h binds to GFX (tests bind a recording one); the light
// level comes from the environment ENV. Without a graphics binding nothing is created or drawn,
// and the records only take their ground heights.
#pragma once

#include <cstdint>

#include "missions/core/target_records.h"

class EnvInterface;
struct MaterialDefinition;

// The graphics engine as the airfields use it.
class AirfieldGraphics {
public:
    virtual ~AirfieldGraphics() = default;
    // A model by name, -1 when it cannot be loaded; an instance of it, none when it cannot be made.
    virtual int32_t loadModel(const char* name) = 0;
    virtual ModelObject* createModelInstance(int32_t model) = 0;
    // The instance casts no shadow and takes the orientation (rows right, forward, up).
    virtual void placeModelInstance(ModelObject* instance, const float orientation[9]) = 0;
    // Draws the instance at a camera-relative position.
    virtual void drawModelAtPosition(ModelObject* instance, const float position[3]) = 0;
    virtual void deleteModelInstance(ModelObject** instance) = 0;
    // A triangle-list mesh of coloured, textured vertices with its storage; none when it cannot be made.
    virtual DynamicMesh* createMesh(int32_t vertexCount, int32_t indexCount) = 0;
    virtual void meshStorage(DynamicMesh* mesh, LightVertex** vertices, uint16_t** indices) = 0;
    virtual void loadMaterialTextures(MaterialDefinition* material) = 0;
    virtual void meshSetMaterial(DynamicMesh* mesh, MaterialDefinition* material) = 0;
    // The vertices were rewritten; then the mesh is drawn with its material.
    virtual void meshUpdate(DynamicMesh* mesh) = 0;
    virtual void meshDraw(DynamicMesh* mesh) = 0;
    virtual void releaseMesh(DynamicMesh** mesh) = 0;
    // The current camera: world position and orientation rows (right, forward, up).
    virtual void cameraFrame(double position[3], float orientation[9]) = 0;
};

// A mesh holds at most this many lights: its vertex and index counts are 16-bit.
inline constexpr int32_t kMaxLightsPerMesh = 32767 / 6;

// At the area's placement: the ground height, the model instance turned to the airfield heading and
// one mesh per light set with positions (colour, texture corners and indices filled once). A set of
// more lights than a mesh holds keeps the first kMaxLightsPerMesh, with a log line.
void airfieldSetup(AirfieldRecord& airfield, float groundHeight, AirfieldGraphics* graphics);
// Per frame, for an area within its draw distance: the model at (offset x, offset y, ground height -
// camera height), and each light set while the light level is below its threshold and, for a
// directional set, while the camera looks against its direction: one quad a light facing the camera,
// sized by distance and light level. Without an environment it is day: no lights.
void airfieldDraw(AirfieldRecord& airfield, float offsetX, float offsetY, AirfieldGraphics* graphics,
                  EnvInterface* environment);
// Deletes the model instance and releases the meshes.
void airfieldRelease(AirfieldRecord& airfield, AirfieldGraphics* graphics);
