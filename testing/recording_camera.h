// A camera double for the tests of modules that set cameras up and move them: its parameters are
// a plain record the caller writes, position and orientation are kept, and the calls that move it
// or update its projection are written down ("cameraSetPosition 1,2,3", "cameraUpdateProjection
// 100 1" with the far and near distance of that moment). The geometric questions answer "visible".
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/camera.h"

namespace testkit {

class RecordingCamera final : public CameraObject {
public:
    explicit RecordingCamera(int kind = 0) { params.kind = kind; }

    void cameraGetParams(CameraParams** out) override;
    void cameraSetPosition(const double position[3]) override;
    void cameraSetOrientation(const float orientation[9]) override;
    void cameraGetPosition(double out[3]) override;
    void cameraGetOrientation(float out[9]) override;
    void cameraGetForward(float out[3]) override;
    void cameraScaleSize(float s, float* width, float* height) override;
    float cameraScaleByZoom(float value) override { return value; }
    float cameraGetAspectFactor() override { return 1.0f; }
    float cameraGetZoom() override { return 1.0f; }
    float cameraGetMaxVisibleDistance(float) override { return params.farDistance; }
    int cameraClassifyDirection(double, double) override { return 0; }
    int cameraGetViewOctant() override { return 0; }
    const int32_t* cameraGetOctantFlags() override { return octants_; }
    void cameraToRelative(float out[3], const double world[3]) override;
    void cameraProjectWorld(float out[3], const double world[3]) override;
    void cameraProject(float out[3], const float relative[3]) override;
    void cameraUnproject(float out[3], const float screen[3], float depth) override;
    int cameraIsOnScreenMargin(const float[3], int) override { return 1; }
    int cameraIsOnScreen(const float[3]) override { return 1; }
    int cameraClampToScreenMargin(float[3], int) override { return 1; }
    int cameraClampToScreen(float[3]) override { return 1; }
    int cameraSphereVisible(const float[4], const float[3], const float[9]) override { return 1; }
    int cameraSphereVisibleAt(const float[4], const float[3]) override { return 1; }
    int cameraSphereInDepth(const float[4], const float[3], const float[9]) override { return 1; }
    int cameraSphereInDepthAt(const float[4], const float[3]) override { return 1; }
    int cameraBoxVisible(const float[6], const float[3], const float[9]) override { return 1; }
    int cameraBoxVisibleAt(const float[6], const float[3]) override { return 1; }
    void cameraUpdateProjection() override;

    CameraParams params{};
    double position[3] = {};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<std::string> calls;
    bool recording = true;  // off: nothing is written down (benchmarks)

private:
    int32_t octants_[8] = {};
};

}  // namespace testkit
