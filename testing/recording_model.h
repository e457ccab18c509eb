// A model object for the tests of object code (the GFX double hands it out from its model and
// instance lists): named nodes (modelFindNode answers the index of the name, -1 otherwise), each
// node's visible, damaged and destroyed look kept, every call written down ("modelShowNodeDamaged 2"
// with the node where there is one), detached nodes made as new models of their own at the node's
// world position (owned by the caller, listed in `detached`; gfxDeleteModelInstance of the GFX double deletes
// them (found by address); `refuseDetach` makes the cut fail), and the answers a test sets: animations,
// visible distance, boxes and spheres of the model and of its nodes, world positions, the rotation set,
// collision triangles; the last turns of each node are kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/interfaces/model_object.h"

namespace testkit {

class RecordingModel final : public ModelObject {
public:
    RecordingModel();
    explicit RecordingModel(std::vector<std::string> nodeNames);
    ~RecordingModel() override;

    void modelSetPosition(const float pos[3]) override;
    void modelSetRotation(const float m[9]) override;
    void modelGetWorldPosition(double out[3]) override;
    void modelGetRotation(float out[9]) override;
    void modelGetBoundingBox(float out[6]) override;
    void modelGetBoundingSphere(float out[4]) override;
    int modelFindNode(const char* name) override;
    int modelIsNodeVisible(int node) override;
    void modelSetNodeVisible(int node, int visible) override;
    void modelSetNodeSelected(int node, int selected) override;
    void modelGetNodeWorldPosition(int node, double out[3]) override;
    void modelGetNodeWorldRotation(int node, float out[9]) override;
    void modelGetNodePosition(int node, float out[3]) override;
    void modelGetNodeRotation(int node, float out[9]) override;
    void modelSetNodePosition(int node, const float pos[3]) override;
    void modelSetNodeRotation(int node, const float m[9]) override;
    void modelRotateNode(int node, const float m[9]) override;
    void modelRotateNodeX(int node, float radians) override;
    void modelRotateNodeZ(int node, float radians) override;
    void modelRotateNodeY(int node, float radians) override;
    void modelOffsetNode(int node, const float d[3]) override;
    void modelCreateNodeDamagedMesh(int node) override;
    void modelShowNodeDamaged(int node, int16_t show) override;
    void modelCreateNodeDestroyedMesh(int node) override;
    void modelShowNodeDestroyed(int node, int16_t show) override;
    void modelGetNodeBoundingBox(int node, float out[6]) override;
    void modelGetNodeBoundingSphere(int node, float out[4]) override;
    int modelGetAnimationCount() override;
    int modelGetLastAnimation() override;
    int modelHasAnimation(int slot) override;
    void modelSetAnimationTime(int slot, float t) override;
    void modelSetTransformDirty(int dirty) override;
    void modelSetDrawAllNodes(int all) override;
    void modelClearNodeSelection() override;
    int modelDrawAt(const float pos[3], const float m[9]) override;
    int modelDrawAtPosition(const float pos[3]) override;
    int modelDraw() override;
    int modelQueueAt(const float pos[3], const float m[9]) override;
    int modelQueueAtPosition(const float pos[3]) override;
    int modelQueue() override;
    void modelUpdateTransforms() override;
    int modelGetNodeCount() override;
    ModelObject* modelDetachNode(int node) override;
    MaterialDefinition* modelGetNodeMaterial(int node) override;
    int modelGetMaterialCount() override;
    MaterialDefinition* modelGetMaterial(int index) override;
    int modelIsWithinVisibleDistance(float squaredDistance) override;
    void modelSetCastShadow(int cast) override;
    TriangleList* modelBuildTriangleList() override;
    ModelObject* modelGetSourceModel() override;
    void modelOffsetNodeTexCoords(int node, const float d[2]) override;
    int countOf(const std::string& operation) const;
    // The number of RecordingModel objects alive in the process (detached pieces included).
    static int alive();
    // Deletes the model when it is a detached piece still alive (found by address, never touched
    // otherwise): true when it was one.
    static bool deleteIfPiece(ModelObject* model);

    struct Node {
        std::string name;
        int visible = 1;
        int damaged = 0;    // modelShowNodeDamaged
        int destroyed = 0;  // modelShowNodeDestroyed
        float box[6] = {};
        float sphere[4] = {};
        double worldPosition[3] = {};
        float turnX = 0.0f;  // the last modelRotateNodeX, modelRotateNodeY and modelRotateNodeZ
        float turnY = 0.0f;
        float turnZ = 0.0f;
        float offset[3] = {};                             // the last modelOffsetNode
        float texOffset[2] = {};                          // the last modelOffsetNodeTexCoords
        float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // the last modelSetNodeRotation or modelRotateNode
        float worldRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // modelGetNodeWorldRotation's answer
        MaterialDefinition* material = nullptr;                // modelGetNodeMaterial's answer (the test's)
    };

    std::vector<std::string> calls;
    std::vector<Node> nodes;
    // The model's own materials (modelGetMaterialCount, modelGetMaterial); a node's material need
    // not be one of them.
    std::vector<MaterialDefinition*> materials;
    int lastAnimation = -1;  // modelGetLastAnimation; the count is one more
    int withinVisibleDistance = 1;
    int drawAllNodes = 1;
    float box[6] = {};
    float sphere[4] = {};
    double worldPosition[3] = {};
    std::vector<float> animationTimes = std::vector<float>(10, 0.0f);
    int drawCount = 0;                                // modelDrawAt calls
    int positionDrawCount = 0;                        // modelDrawAtPosition calls
    float lastDrawPosition[3] = {};                   // of either, and of modelQueueAt
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // modelSetRotation, modelGetRotation
    int castShadow = -1;                              // the last modelSetCastShadow
    // What modelBuildTriangleList hands out (one module-memory block the caller frees); none when
    // empty.
    std::vector<TriangleRecord> triangles;
    bool refuseDetach = false;
    std::vector<int> detached;  // nodes cut out, in order

private:
    bool validNode(int node) const { return node >= 0 && node < static_cast<int>(nodes.size()); }
    void note(const char* name) { calls.emplace_back(name); }
    void note(const char* name, int node) { calls.push_back(std::string(name) + " " + std::to_string(node)); }
};

}  // namespace testkit
