// What the perspective and orthographic cameras share: parameters, position and orientation, the
// derived scales, octants, the relative and screen-space helpers and the depth-only sphere tests.
// The kinds derive the projection, the frustum and the visibility tests (cameraUpdateProjection,
// cameraProject, cameraProjectWorld, the sphere and box tests).
//
// Camera space: r = v . right, d = v . forward, u = v . up, with the rows of the orientation.
#pragma once

#include <cstdint>

#include "support/interfaces/camera.h"
#include "support/module_new.h"

class CameraBase : public CameraObject, public ModuleObject {
public:
    void cameraGetParams(CameraParams** out) override;
    // A position that is not finite is refused with a log line.
    void cameraSetPosition(const double position[3]) override;
    void cameraSetOrientation(const float orientation[9]) override;
    void cameraGetPosition(double out[3]) override;
    void cameraGetOrientation(float out[9]) override;
    void cameraGetForward(float out[3]) override;
    void cameraScaleSize(float s, float* width, float* height) override;
    float cameraScaleByZoom(float value) override { return value * zoom_; }
    float cameraGetAspectFactor() override { return aspectFactor_; }
    float cameraGetZoom() override { return zoom_; }
    float cameraGetMaxVisibleDistance(float radius) override { return radius * params_.sizeCullFactor; }
    int cameraClassifyDirection(double x, double y) override;
    int cameraGetViewOctant() override { return viewOctant_; }
    const int32_t* cameraGetOctantFlags() override { return octantFlags_; }
    void cameraToRelative(float out[3], const double world[3]) override;
    void cameraProjectWorld(float out[3], const double world[3]) override;
    // The inverse of the perspective projection at a forward distance.
    void cameraUnproject(float out[3], const float screen[3], float depth) override;
    int cameraIsOnScreenMargin(const float screen[3], int margin) override;
    int cameraIsOnScreen(const float screen[3]) override { return cameraIsOnScreenMargin(screen, 0); }
    int cameraClampToScreenMargin(float screen[3], int margin) override;
    int cameraClampToScreen(float screen[3]) override { return cameraClampToScreenMargin(screen, 0); }
    int cameraSphereInDepth(const float sphere[4], const float pos[3], const float rot[9]) override;
    int cameraSphereInDepthAt(const float sphere[4], const float pos[3]) override;

    // Derived values, for tests: the half-field tangents, the screen scales and the frustum bounds
    // (left, right, bottom, top).
    float tangentX() const { return th_; }
    float tangentY() const { return tv_; }
    float screenXScale() const { return screenXScale_; }
    float screenYScale() const { return screenYScale_; }
    float sizeScale() const { return sizeScale_; }
    const float* frustum() const { return frustum_; }

protected:
    explicit CameraBase(int32_t kind);

    // The shared part of cameraUpdateProjection: false (logged once until the parameters are usable
    // again) when the viewport is empty, the field of view is not within (0, 180) degrees, the aspect
    // is not positive, or far is not beyond near; the derived values then stay as they were.
    // tripleWide: whether the half-field across is taken as four times the one upward.
    bool updateShared(bool tripleWide);
    // The view octant and the flags of it and of spread octants on each side.
    void updateOctants(int spread);
    // rot applied to a point of the object's frame, plus pos.
    static void toCameraRelative(float out[3], const float local[3], const float pos[3], const float* rot);
    void toCameraSpace(const float v[3], float* r, float* d, float* u) const;
    // Common to both kinds' box tests: outcodes against bounds that scale with d (perspective) or not.
    int boxVisible(const float box[6], const float pos[3], const float* rot, bool boundsScaleWithDepth) const;

    CameraParams params_{};
    double position_[3] = {0, 0, 0};
    float orientation_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float sizeScale_ = 0, zoom_ = 0, aspectFactor_ = 0;
    float centreX_ = 0, centreY_ = 0;
    int32_t viewOctant_ = 0;
    int32_t octantFlags_[8] = {};
    float screenXScale_ = 0, screenYScale_ = 0, depthScale_ = 0;
    float frustum_[4] = {};  // left, right, bottom, top
    float th_ = 0, tv_ = 0;
    bool refusedLogged_ = false;
};
