// A recording binding of the airfields' graphics seam for the tests and benchmarks: models and
// instances are numbers, meshes own plain vertex and index storage, the camera is a field, and
// every call is written down (draws keep the position they were given). Header only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "missions/core/airfield_drawing.h"
#include "testing/recording_env.h"

namespace airfieldtest {

// What a test's mesh holds.
struct RecordedMesh {
    int32_t vertexCount;
    int32_t indexCount;
    std::vector<LightVertex> vertices;
    std::vector<uint16_t> indices;
    MaterialDefinition* material = nullptr;
    int updates = 0;
    int draws = 0;
};

class RecordingAirfieldGraphics final : public AirfieldGraphics {
public:
    int32_t loadModel(const char* name) override {
        calls.push_back(std::string("loadModel ") + name);
        return failModels ? -1 : static_cast<int32_t>(calls.size());
    }
    ModelObject* createModelInstance(int32_t model) override {
        calls.push_back("createModelInstance");
        return reinterpret_cast<ModelObject*>(static_cast<intptr_t>(0x1000 + model));
    }
    void placeModelInstance(ModelObject*, const float orientation[9]) override {
        calls.push_back("placeModelInstance");
        placedOrientation.assign(orientation, orientation + 9);
    }
    void drawModelAtPosition(ModelObject*, const float position[3]) override {
        modelDraws.push_back({position[0], position[1], position[2]});
    }
    void deleteModelInstance(ModelObject** instance) override {
        calls.push_back("deleteModelInstance");
        *instance = nullptr;
    }
    DynamicMesh* createMesh(int32_t vertexCount, int32_t indexCount) override {
        calls.push_back("createMesh " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
        auto mesh = std::make_unique<RecordedMesh>();
        mesh->vertexCount = vertexCount;
        mesh->indexCount = indexCount;
        mesh->vertices.resize(static_cast<size_t>(vertexCount));
        mesh->indices.resize(static_cast<size_t>(indexCount));
        meshes.push_back(std::move(mesh));
        return reinterpret_cast<DynamicMesh*>(meshes.back().get());
    }
    void meshStorage(DynamicMesh* mesh, LightVertex** vertices, uint16_t** indices) override {
        RecordedMesh& m = *of(mesh);
        *vertices = m.vertices.data();
        *indices = m.indices.data();
    }
    void loadMaterialTextures(MaterialDefinition*) override { calls.push_back("loadMaterialTextures"); }
    void meshSetMaterial(DynamicMesh* mesh, MaterialDefinition* material) override {
        of(mesh)->material = material;
    }
    void meshUpdate(DynamicMesh* mesh) override { ++of(mesh)->updates; }
    void meshDraw(DynamicMesh* mesh) override { ++of(mesh)->draws; }
    void releaseMesh(DynamicMesh** mesh) override {
        calls.push_back("releaseMesh");
        ++released;
        *mesh = nullptr;
    }
    void cameraFrame(double position[3], float orientation[9]) override {
        for (int i = 0; i < 3; ++i) position[i] = cameraPosition[i];
        for (int i = 0; i < 9; ++i) orientation[i] = cameraOrientation[i];
    }

    static RecordedMesh* of(DynamicMesh* mesh) { return reinterpret_cast<RecordedMesh*>(mesh); }

    bool failModels = false;
    double cameraPosition[3] = {0.0, 0.0, 0.0};
    // Looking north: right +x, forward +y, up +z.
    float cameraOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<std::string> calls;
    std::vector<std::vector<float>> modelDraws;
    std::vector<float> placedOrientation;
    std::vector<std::unique_ptr<RecordedMesh>> meshes;
    int released = 0;
};

// The environment double at a light level the test sets.
inline testkit::RecordingEnv atLightLevel(float level) {
    testkit::RecordingEnv env;
    env.lightLevel = level;
    return env;
}

}  // namespace airfieldtest
