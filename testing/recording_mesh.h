// A dynamic-mesh double for the tests of modules that fill meshes of the graphics engine: buffers of
// the asked capacities (positions and formats as the engine lays them out), the bounds from the
// used vertices, and every draw or queue counted with the position it was given. RecordingGfx hands
// these out when its makeMeshes switch is on.
#pragma once

#include <cstdint>
#include <vector>

#include "support/interfaces/dynamic_mesh.h"

namespace testkit {

class RecordingMesh final : public DynamicMesh {
public:
    RecordingMesh(int vertexCount, int indexCount, int vertexFormat);

    void meshGetRecord(RenderMesh** out) override;
    void meshUpdateBounds() override;
    void meshSetPosition(const float pos[3]) override;
    void meshSetRotation(const float m[9]) override;
    void meshDrawAt(const float pos[3], const float m[9]) override;
    void meshDrawAtPosition(const float pos[3]) override;
    void meshDraw() override;
    void meshQueueTestedAt(const float pos[3], const float m[9]) override;
    void meshQueueTestedAtPosition(const float pos[3]) override;
    void meshQueueTested() override;
    void meshQueueAt(const float pos[3], const float m[9]) override;
    void meshQueueAtPosition(const float pos[3]) override;
    void meshQueue() override;

    RenderMesh record{};
    int vertexCapacity = 0;
    int indexCapacity = 0;
    int format = 0;
    // meshDraw* calls (the engine's draw lists) and meshQueue* calls (the render queue).
    int draws = 0;
    int queues = 0;
    float position[3] = {0, 0, 0};
    bool released = false;

private:
    std::vector<float> vertexBytes_;
    std::vector<uint16_t> indexBytes_;
};

}  // namespace testkit
