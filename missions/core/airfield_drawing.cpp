/*
 * Places an airfield's model and builds, redraws and releases its runway light quads. Setup
 * creates a mesh for each usable light set and writes what stays fixed: colours, texture corners
 * and indices. Each draw rewrites only the corner positions, so that the quads face the camera. A
 * null mesh marks a set with nothing to draw, so lights appear only after setup, and release puts
 * the sets back into that state.
 */
#include "missions/core/airfield_drawing.h"

#include <algorithm>

#include "support/interfaces/env.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

// The order matches the four setCorner calls in drawLightSet: the first texture coordinate runs
// along the camera's up axis, the second along its right axis.
constexpr float kTextureCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

void setupLightSet(LightSet& set, float groundHeight, AirfieldGraphics& graphics) {
    set.groundHeight = groundHeight;
    int32_t lights = set.lightCount;
    if (lights > kMaxLightsPerMesh) {
        dbgPrint("...a light set of %d lights keeps %d: a mesh holds no more", lights, kMaxLightsPerMesh);
        lights = kMaxLightsPerMesh;
    }
    set.mesh = graphics.createMesh(4 * lights, 6 * lights);
    if (set.mesh == nullptr) return;
    graphics.meshStorage(set.mesh, &set.vertices, &set.indices);
    // Both arrays are needed: the indices are filled here once, and the vertices are written again
    // on each draw.
    if (set.vertices == nullptr || set.indices == nullptr) {
        graphics.releaseMesh(&set.mesh);
        set.vertices = nullptr;
        set.indices = nullptr;
        return;
    }
    graphics.loadMaterialTextures(&set.material);
    graphics.meshSetMaterial(set.mesh, &set.material);
    // The draw loop runs to meshLights and not to lightCount, because a capped mesh holds fewer
    // lights than the set has positions.
    set.meshLights = lights;
    for (int32_t i = 0; i < lights; ++i) {
        for (int v = 0; v < 4; ++v) {
            LightVertex& vertex = set.vertices[4 * i + v];
            vertex.color[0] = set.color[0];
            vertex.color[1] = set.color[1];
            vertex.color[2] = set.color[2];
            vertex.color[3] = 1.0f;
            vertex.texture[0] = kTextureCorners[v][0];
            vertex.texture[1] = kTextureCorners[v][1];
        }
        // Each light owns four consecutive vertices, so light 2 gets the indices 8, 9, 10, 8, 10,
        // 11. With at most 5461 lights the highest vertex number is 21843, which fits 16 bits.
        for (int k = 0; k < 6; ++k) set.indices[6 * i + k] = static_cast<uint16_t>(4 * i + kQuadIndices[k]);
    }
}

void setCorner(LightVertex& vertex, const Vec3& p, float rs, const Vec3& r, float us, const Vec3& u) {
    vertex.position[0] = p.x + rs * r.x + us * u.x;
    vertex.position[1] = p.y + rs * r.y + us * u.y;
    vertex.position[2] = p.z + rs * r.z + us * u.z;
}

void drawLightSet(LightSet& set, float offsetX, float offsetY, float cameraZ, const Matrix3& camera,
                  float lightLevel, AirfieldGraphics& graphics) {
    // The negated comparison also skips the set when the light level is not a number.
    if (set.mesh == nullptr || !(lightLevel < set.lightThreshold)) return;
    if (set.directional) {
        // The product is negative when the camera looks against the light. For a light direction
        // of (0, 1, 0) and a camera looking along (0, -1, 0) it is -1 and the set is drawn; at a
        // right angle it is 0 and the set is skipped.
        const float facing = camera.forward.x * set.direction[0] + camera.forward.y * set.direction[1] +
                             camera.forward.z * set.direction[2];
        if (facing >= 0.0f) return;
    }
    const float lightScale = 1.0f - 0.5f * lightLevel;
    const float z = set.groundHeight + set.height - cameraZ;
    for (int32_t i = 0; i < set.meshLights; ++i) {
        const Vec3 p{offsetX + set.positions[2 * i], offsetY + set.positions[2 * i + 1], z};
        // The scale grows with distance, which slows the shrinking of far lights on screen. It
        // stays at 10 up to about 450 units, is about 21 at 1000 and stops at 120 from about 5950.
        // As q is half the quad's edge, a light of size 0.5 at 1000 units and light level 0 is
        // about 21 units across.
        const float k = std::clamp(vecFastLength(p) * 0.02f + 1.0f, 10.0f, 120.0f);
        const float q = lightScale * k * set.size;
        Vec3 r, u;
        vecScale(r, q, camera.right);
        vecScale(u, q, camera.up);
        LightVertex* quad = set.vertices + 4 * i;
        setCorner(quad[0], p, -1.0f, r, -1.0f, u);
        setCorner(quad[1], p, -1.0f, r, 1.0f, u);
        setCorner(quad[2], p, 1.0f, r, 1.0f, u);
        setCorner(quad[3], p, 1.0f, r, -1.0f, u);
    }
    graphics.meshUpdate(set.mesh);
    graphics.meshDraw(set.mesh);
}

}  // namespace

void airfieldSetup(AirfieldRecord& airfield, float groundHeight, AirfieldGraphics* graphics) {
    airfield.modelInstance = nullptr;
    airfield.groundHeight = groundHeight;
    // The heights are set before the graphics check, so they are right without graphics and also
    // for sets that get no mesh.
    for (int32_t i = 0; i < airfield.lightSets.count; ++i)
        if (LightSet* set = airfield.lightSets.items[i]) set->groundHeight = groundHeight;
    if (graphics == nullptr) return;
    if (airfield.modelName != nullptr) {
        const int32_t model = graphics->loadModel(airfield.modelName);
        if (model != -1) airfield.modelInstance = graphics->createModelInstance(model);
        if (airfield.modelInstance != nullptr) {
            Matrix3 orientation;
            matFromAngles(orientation, airfield.heading, 0.0f, 0.0f);
            // The matrix is passed as nine floats, so right, forward and up must lie next to each
            // other in Matrix3.
            graphics->placeModelInstance(airfield.modelInstance, &orientation.right.x);
        }
    }
    for (int32_t i = 0; i < airfield.lightSets.count; ++i) {
        LightSet* set = airfield.lightSets.items[i];
        if (set != nullptr && set->lightCount > 0 && set->positions != nullptr && set->mesh == nullptr)
            setupLightSet(*set, groundHeight, *graphics);
    }
}

void airfieldDraw(AirfieldRecord& airfield, float offsetX, float offsetY, AirfieldGraphics* graphics,
                  EnvInterface* environment) {
    if (graphics == nullptr) return;
    const float lightLevel = environment != nullptr ? environment->envGetLightLevel() : 1.0f;
    double cameraPosition[3];
    Matrix3 camera;
    graphics->cameraFrame(cameraPosition, &camera.right.x);
    const float cameraZ = static_cast<float>(cameraPosition[2]);
    if (airfield.modelInstance != nullptr) {
        const float position[3] = {offsetX, offsetY, airfield.groundHeight - cameraZ};
        graphics->drawModelAtPosition(airfield.modelInstance, position);
    }
    for (int32_t i = 0; i < airfield.lightSets.count; ++i)
        if (LightSet* set = airfield.lightSets.items[i])
            drawLightSet(*set, offsetX, offsetY, cameraZ, camera, lightLevel, *graphics);
}

// This has to run before airfieldFree, which frees the light sets without releasing their meshes.
void airfieldRelease(AirfieldRecord& airfield, AirfieldGraphics* graphics) {
    if (graphics != nullptr && airfield.modelInstance != nullptr)
        graphics->deleteModelInstance(&airfield.modelInstance);
    airfield.modelInstance = nullptr;
    for (int32_t i = 0; i < airfield.lightSets.count; ++i) {
        LightSet* set = airfield.lightSets.items[i];
        if (set == nullptr) continue;
        if (graphics != nullptr && set->mesh != nullptr) graphics->releaseMesh(&set->mesh);
        set->mesh = nullptr;
        set->vertices = nullptr;
        set->indices = nullptr;
        set->meshLights = 0;
    }
}
