// The sample models of tools/modelgen (Swift, Warden, Tower, Cutter) set up and drawn through GFX
// alone, for the graphics engine's golden frame and its frame benchmark: a ground plane, a
// directional sun, fog, stencil shadows, a damaged overlay on the Warden's turret, the Swift's gear
// sequence at a chosen time, a text line and the screen fade. Instances stand in a square grid (model
// i % 4), the Swift lifted off the ground, and the camera looks at the grid from the south.
#pragma once

#include <string>
#include <vector>

#include "graphics/showcase/showcase_scene.h"
#include "support/interfaces/graphics_records.h"

class GfxInterface;
class ModelObject;

namespace testkit {

struct SampleSceneSettings {
    int width = 320;
    int height = 240;
    int instances = 4;
    float spacing = 30.0f;  // metres between grid places
    float gearTime = 0.5f;  // the Swift's sequence 0 (gear up) is set to this time
    const char* text = "Rendercore";
};

class SampleModelScene {
public:
    SampleModelScene();
    ~SampleModelScene();
    SampleModelScene(const SampleModelScene&) = delete;
    SampleModelScene& operator=(const SampleModelScene&) = delete;

    // Starts GFX on a device of the settings' size and loads the models from modelFolder (the game's
    // "Models" folder); false when the device does not start or a model is missing.
    bool start(GfxInterface* gfx, const std::string& modelFolder, const SampleSceneSettings& settings);
    // One frame, begin to present: the instances turned by seconds x their turn rate, the fade at the
    // level (0 black .. 100 clear). Returns the triangles drawn (gfxGetTriangleCount before the end).
    int drawFrame(float seconds, int fadeLevel);
    // Deletes what start made and shuts GFX down.
    void stop();
    // Moves the camera (an eye, rows right, forward, up, a field of view in degrees).
    void setCamera(const double eye[3], const float orientation[9], float fieldOfView) {
        scene_.setView(eye, orientation, fieldOfView);
    }
    // Where instance i stands, and its heading (radians) at a time.
    const float* placeOf(int i) const { return placed_[static_cast<size_t>(i)].position; }
    float headingOf(int i, float seconds) const { return placed_[static_cast<size_t>(i)].turnRate * seconds; }

private:
    struct Placed {
        ModelObject* instance = nullptr;
        float position[3] = {};
        float turnRate = 0.0f;  // radians a second
    };

    GfxInterface* gfx_ = nullptr;
    SampleSceneSettings settings_;
    std::vector<Placed> placed_;
    std::vector<int> models_;
    ShowcaseScene scene_;
    float fogFar_ = 0.0f;
};

}  // namespace testkit
