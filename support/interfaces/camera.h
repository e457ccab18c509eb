// The camera object of the graphics engine (gfxCreateCamera hands it out): where the viewer is,
// where it looks, its viewport and projection, and the geometric questions the drawing modules ask
// every frame. Operations in slot order; the deleting destructor is the last slot.
//
// An orientation is a 3 x 3 float matrix whose rows are the right, forward and up axes in world
// coordinates. A projected point is (screen x, depth / far, screen y). A sphere is {centre[3],
// radius}, a box {minimum[3], maximum[3]}, both in the object's frame; pos is the object's
// camera-relative position and rot its orientation. Tests answer 1 (may be seen) or 0.
#pragma once

#include <cstdint>

#include "support/interfaces/graphics_records.h"

class CameraObject {
public:
    // The address of the camera's parameters; callers write the inputs there.
    virtual void cameraGetParams(CameraParams** out) = 0;
    virtual void cameraSetPosition(const double position[3]) = 0;
    virtual void cameraSetOrientation(const float orientation[9]) = 0;
    virtual void cameraGetPosition(double out[3]) = 0;
    virtual void cameraGetOrientation(float out[9]) = 0;
    // The second orientation row.
    virtual void cameraGetForward(float out[3]) = 0;
    // w = s x size scale, h = w x aspect factor.
    virtual void cameraScaleSize(float s, float* width, float* height) = 0;
    virtual float cameraScaleByZoom(float value) = 0;
    virtual float cameraGetAspectFactor() = 0;
    virtual float cameraGetZoom() = 0;
    virtual float cameraGetMaxVisibleDistance(float radius) = 0;
    // Compass octant 0..7 of a horizontal direction.
    virtual int cameraClassifyDirection(double x, double y) = 0;
    virtual int cameraGetViewOctant() = 0;
    // The eight octant flags.
    virtual const int32_t* cameraGetOctantFlags() = 0;
    // world - position.
    virtual void cameraToRelative(float out[3], const double world[3]) = 0;
    virtual void cameraProjectWorld(float out[3], const double world[3]) = 0;
    virtual void cameraProject(float out[3], const float relative[3]) = 0;
    virtual void cameraUnproject(float out[3], const float screen[3], float depth) = 0;
    virtual int cameraIsOnScreenMargin(const float screen[3], int margin) = 0;
    virtual int cameraIsOnScreen(const float screen[3]) = 0;
    virtual int cameraClampToScreenMargin(float screen[3], int margin) = 0;
    virtual int cameraClampToScreen(float screen[3]) = 0;
    virtual int cameraSphereVisible(const float sphere[4], const float pos[3], const float rot[9]) = 0;
    virtual int cameraSphereVisibleAt(const float sphere[4], const float pos[3]) = 0;
    virtual int cameraSphereInDepth(const float sphere[4], const float pos[3], const float rot[9]) = 0;
    virtual int cameraSphereInDepthAt(const float sphere[4], const float pos[3]) = 0;
    virtual int cameraBoxVisible(const float box[6], const float pos[3], const float rot[9]) = 0;
    virtual int cameraBoxVisibleAt(const float box[6], const float pos[3]) = 0;
    // Derives the projection factors, scales, frustum and octants from the parameters.
    virtual void cameraUpdateProjection() = 0;
    virtual ~CameraObject() = default;
};
