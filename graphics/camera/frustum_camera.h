// The perspective camera (gfxCreateCamera kind 0): a pinhole projection whose frustum bounds are
// slopes per unit of forward distance.
#pragma once

#include "graphics/camera/camera_base.h"

class PerspectiveCamera final : public CameraBase {
public:
    PerspectiveCamera() : CameraBase(kCameraPerspective) {}

    void cameraProject(float out[3], const float relative[3]) override;
    int cameraSphereVisible(const float sphere[4], const float pos[3], const float rot[9]) override;
    int cameraSphereVisibleAt(const float sphere[4], const float pos[3]) override;
    int cameraBoxVisible(const float box[6], const float pos[3], const float rot[9]) override;
    int cameraBoxVisibleAt(const float box[6], const float pos[3]) override;
    void cameraUpdateProjection() override;
};
