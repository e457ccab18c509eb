// A place to show models through GFX alone: a camera looking from an eye at a target, a directional
// sun, a lit and fogged ground quad, a text font, and the frame around the models (sky, fog,
// shadows, fade, the render of the queued objects and a text line). The host's model viewer and
// the engine's sample frame both draw on it.
#pragma once

#include "support/interfaces/graphics_records.h"
#include "support/material.h"

class GfxInterface;
class CameraObject;
class DynamicMesh;
class LightObject;
class ModelObject;

struct ShowcaseView {
    double eye[3] = {};
    double target[3] = {};
    int width = 640;  // the viewport, from the top left corner
    int height = 480;
    float fieldOfView = 60.0f;
    float farDistance = 600.0f;  // the near distance is 1
    float groundHalfSize = 200.0f;
};

class ShowcaseScene {
public:
    ShowcaseScene() = default;
    ~ShowcaseScene();
    ShowcaseScene(const ShowcaseScene&) = delete;
    ShowcaseScene& operator=(const ShowcaseScene&) = delete;

    // Makes the camera (and sets it on GFX), the sun, the ground and the font on a started GFX.
    void create(GfxInterface* gfx, const ShowcaseView& view);
    // Gives them back; GFX keeps running.
    void release();

    // The frame's settings (the fade at the level: 0 black .. 100 clear; fog from fogNear to
    // fogFar), then the scene begun, cleared, lit by the sun, with the ground drawn. False when the
    // scene did not begin: the caller presents without drawing.
    bool beginFrame(int fadeLevel, float fogNear, float fogFar);
    // A model at a world position, turned about z by the heading (radians).
    void drawModel(ModelObject* instance, const float position[3], float heading);
    // Renders the queued objects under the lights and writes the text at the top left (none: no
    // text). The caller ends the scene and presents.
    void renderObjects(const char* text);

    // The camera's rows right, forward, up.
    const float* orientation() const { return orientation_; }
    // Moves the camera: an eye, rows right, forward, up, and a field of view in degrees.
    void setView(const double eye[3], const float orientation[9], float fieldOfView);

private:
    void makeGround(float halfSize);

    GfxInterface* gfx_ = nullptr;
    double eye_[3] = {};
    float orientation_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    MaterialDefinition groundMaterial_{};
    DynamicMesh* ground_ = nullptr;
    CameraObject* camera_ = nullptr;
    LightObject* sun_ = nullptr;
    int font_ = -1;
};
