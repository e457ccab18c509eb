// The noise overlay: the generated noise texture laid over the ground right under a low camera, in
// two layers (the texture once per height-sample cell, and ResolutionFactor times finer) of 3 x 3
// meshes, one per sample cell around the camera's. Each layer fades out with the distance from the
// camera, the finer one sooner. Positions are relative to the corner of the camera's sample cell.
#pragma once

#include <cstdint>

class DynamicMesh;
class GfxInterface;
class TerrainBatches;
struct MaterialDefinition;
struct RenderMesh;
struct TerrainState;

class NoiseOverlay {
public:
    static constexpr int32_t kLayers = 2;
    static constexpr int32_t kMeshesPerLayer = 9;
    static constexpr int32_t kMeshes = kLayers * kMeshesPerLayer;

    NoiseOverlay() = default;
    ~NoiseOverlay() = default;
    NoiseOverlay(const NoiseOverlay&) = delete;
    NoiseOverlay& operator=(const NoiseOverlay&) = delete;

    // The eighteen meshes with N / 4 cells per edge (N relief cells per tile edge), drawn with the
    // terrain's noise material. False when the engine gives no mesh (nothing is then drawn).
    bool build(const TerrainState& state, GfxInterface* gfx, int32_t subdivision);
    void release(GfxInterface* gfx);
    bool built() const { return built_; }

    // Heights of every vertex from the surface under it (lifted by 0.1 m), for the sample cell
    // (column, row).
    void fillHeights(const TerrainState& state, int32_t column, int32_t row);
    // Colours faded by each vertex's distance from the camera; cameraOffset is the sample cell's
    // corner relative to the camera.
    void fade(const float cameraOffset[3]);
    // Adds every mesh of a layer that draws to the batch (mode 4, left out when the batch is full).
    // The number of meshes added.
    int32_t addTo(TerrainBatches& batches, int32_t batch, const float cameraOffset[3]);

    // For tests.
    const RenderMesh* mesh(int32_t i) const;
    float nearSquared(int32_t layer) const { return layers_[layer].nearSquared; }
    float farSquared(int32_t layer) const { return layers_[layer].farSquared; }
    bool layerDrawn(int32_t layer) const { return layers_[layer].drawn; }
    int32_t heightFills() const { return heightFills_; }

private:
    struct Layer {
        float scale = 1.0f;
        float nearSquared = 0.0f;
        float farSquared = 0.0f;
        float inverseSpan = 0.0f;  // 1 / (far^2 - near^2), 0 when they meet
        bool drawn = false;
    };

    DynamicMesh* meshes_[kMeshes] = {};
    Layer layers_[kLayers];
    int32_t cells_ = 0;  // per mesh edge
    double spacing_ = 0.0;
    bool built_ = false;
    int32_t heightFills_ = 0;
};
