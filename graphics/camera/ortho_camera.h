// The orthographic camera (gfxCreateCamera kind 1; the flight engine's map): a parallel projection
// that maps the cross-section of the matching perspective frustum at the far distance onto the
// viewport. The factors it hands the device scale the same way, so geometry drawn through the device
// lands where cameraProject puts it; cameraUnproject is the parallel inverse (the depth only gives
// the forward distance).
#pragma once

#include "graphics/camera/camera_base.h"

class OrthoCamera final : public CameraBase {
public:
    OrthoCamera() : CameraBase(kCameraOrthographic) {}

    void cameraProject(float out[3], const float relative[3]) override;
    void cameraUnproject(float out[3], const float screen[3], float depth) override;
    int cameraSphereVisible(const float sphere[4], const float pos[3], const float rot[9]) override;
    int cameraSphereVisibleAt(const float sphere[4], const float pos[3]) override;
    int cameraBoxVisible(const float box[6], const float pos[3], const float rot[9]) override;
    int cameraBoxVisibleAt(const float box[6], const float pos[3]) override;
    void cameraUpdateProjection() override;
};
