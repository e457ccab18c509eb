// A model object that does nothing: every operation answers 0, null or -1 (its source model is
// itself), and modelQueue counts its calls and answers queueResult. Tests of code that holds or
// draws models derive from it and override what they watch.
#pragma once

#include "support/interfaces/model_object.h"

namespace testkit {

// Getters that return through a pointer write nothing, so the caller's buffer keeps its earlier
// contents. A test whose code reads a position, rotation or bound must override that getter, or
// the code works on whatever the buffer held before.
class NullModelObject : public ModelObject {
public:
    void modelSetPosition(const float*) override {}
    void modelSetRotation(const float*) override {}
    void modelGetWorldPosition(double*) override {}
    void modelGetRotation(float*) override {}
    void modelGetBoundingBox(float*) override {}
    void modelGetBoundingSphere(float*) override {}
    // -1 cannot be mistaken for node 0, so code that looks nodes up by name sees each one as
    // absent.
    int modelFindNode(const char*) override { return -1; }
    int modelIsNodeVisible(int) override { return 0; }
    void modelSetNodeVisible(int, int) override {}
    void modelSetNodeSelected(int, int) override {}
    void modelGetNodeWorldPosition(int, double*) override {}
    void modelGetNodeWorldRotation(int, float*) override {}
    void modelGetNodePosition(int, float*) override {}
    void modelGetNodeRotation(int, float*) override {}
    void modelSetNodePosition(int, const float*) override {}
    void modelSetNodeRotation(int, const float*) override {}
    void modelRotateNode(int, const float*) override {}
    void modelRotateNodeX(int, float) override {}
    void modelRotateNodeZ(int, float) override {}
    void modelRotateNodeY(int, float) override {}
    void modelOffsetNode(int, const float*) override {}
    void modelCreateNodeDamagedMesh(int) override {}
    void modelShowNodeDamaged(int, int16_t) override {}
    void modelCreateNodeDestroyedMesh(int) override {}
    void modelShowNodeDestroyed(int, int16_t) override {}
    void modelGetNodeBoundingBox(int, float*) override {}
    void modelGetNodeBoundingSphere(int, float*) override {}
    int modelGetAnimationCount() override { return 0; }
    int modelGetLastAnimation() override { return 0; }
    int modelHasAnimation(int) override { return 0; }
    void modelSetAnimationTime(int, float) override {}
    void modelSetTransformDirty(int) override {}
    void modelSetDrawAllNodes(int) override {}
    void modelClearNodeSelection() override {}
    // The draw calls answer 0 and leave no trace; a test that watches drawing overrides the ones
    // it needs.
    int modelDrawAt(const float*, const float*) override { return 0; }
    int modelDrawAtPosition(const float*) override { return 0; }
    int modelDraw() override { return 0; }
    // The two positioned queue calls do not pass through modelQueue: they leave `queued` alone and
    // answer 0 whatever `queueResult` holds.
    int modelQueueAt(const float*, const float*) override { return 0; }
    int modelQueueAtPosition(const float*) override { return 0; }
    // An override in a derived double replaces the counting too, so it must call this version or
    // raise `queued` itself if the test reads the count.
    int modelQueue() override {
        ++queued;
        return queueResult;
    }
    void modelUpdateTransforms() override {}
    int modelGetNodeCount() override { return 0; }
    // Nothing is detached and no object is created, so there is nothing for the caller to release.
    ModelObject* modelDetachNode(int) override { return nullptr; }
    MaterialDefinition* modelGetNodeMaterial(int) override { return nullptr; }
    int modelGetMaterialCount() override { return 0; }
    MaterialDefinition* modelGetMaterial(int) override { return nullptr; }
    int modelIsWithinVisibleDistance(float) override { return 0; }
    void modelSetCastShadow(int) override {}
    TriangleList* modelBuildTriangleList() override { return nullptr; }
    // This is the same object, not a copy, so calls made through the result reach the derived
    // double's overrides and counters. The pointer is good only as long as the double lives.
    ModelObject* modelGetSourceModel() override { return this; }
    void modelOffsetNodeTexCoords(int, const float*) override {}

    int queued = 0;
    // The default of 1 makes modelQueue the one operation here that answers with a nonzero count
    // or flag; set it to 0 to exercise the caller's other branch.
    int queueResult = 1;
};

}  // namespace testkit
