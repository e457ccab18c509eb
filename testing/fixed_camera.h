// A camera double for the tests of modules that only read the current camera's parameters (the
// triple-wide flag, the viewport): `params` is what cameraGetParams hands out; positions and
// orientations are kept as set; every test answers "may be seen" and projections give zeros.
#pragma once

#include <cstring>

#include "support/interfaces/camera.h"

namespace testkit {

// Answers camera calls from four public fields that a test may also write directly. The setters
// and getters copy whole arrays in and out of position and orientation, and cameraToRelative and
// cameraGetForward work from the same two. Nothing is derived between fields: moving or turning
// the camera leaves params and octants as they were, and the visibility answers do not depend on
// any of them.
class FixedCamera : public CameraObject {
public:
    // Hands out the member's own address, so a caller sees later changes to params and must not
    // keep the pointer beyond the camera's life.
    void cameraGetParams(CameraParams** out) override { *out = &params; }
    // The size is taken from the member array; sizeof p would be that of a pointer.
    void cameraSetPosition(const double p[3]) override { std::memcpy(position, p, sizeof position); }
    void cameraSetOrientation(const float o[9]) override { std::memcpy(orientation, o, sizeof orientation); }
    void cameraGetPosition(double out[3]) override { std::memcpy(out, position, sizeof position); }
    void cameraGetOrientation(float out[9]) override { std::memcpy(out, orientation, sizeof orientation); }
    // Forward is the matrix's second row, elements 3 to 5: (0, 1, 0) at the start.
    void cameraGetForward(float out[3]) override { std::memcpy(out, orientation + 3, 3 * sizeof(float)); }
    void cameraScaleSize(float s, float* width, float* height) override { *width = *height = s; }
    float cameraScaleByZoom(float value) override { return value; }
    float cameraGetAspectFactor() override { return 1.0f; }
    float cameraGetZoom() override { return 1.0f; }
    float cameraGetMaxVisibleDistance(float) override { return params.farDistance; }
    int cameraClassifyDirection(double, double) override { return 0; }
    int cameraGetViewOctant() override { return 0; }
    const int32_t* cameraGetOctantFlags() override { return octants; }
    // Subtracts in double and narrows afterwards: 1000000.01 against 1000000 gives about 0.01,
    // which floats that far out could not hold. The orientation is not applied.
    void cameraToRelative(float out[3], const double world[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(world[i] - position[i]);
    }
    void cameraProjectWorld(float out[3], const double*) override { out[0] = out[1] = out[2] = 0.0f; }
    void cameraProject(float out[3], const float*) override { out[0] = out[1] = out[2] = 0.0f; }
    void cameraUnproject(float out[3], const float*, float) override { out[0] = out[1] = out[2] = 0.0f; }
    int cameraIsOnScreenMargin(const float*, int) override { return 1; }
    int cameraIsOnScreen(const float*) override { return 1; }
    int cameraClampToScreenMargin(float*, int) override { return 0; }
    int cameraClampToScreen(float*) override { return 0; }
    int cameraSphereVisible(const float*, const float*, const float*) override { return 1; }
    int cameraSphereVisibleAt(const float*, const float*) override { return 1; }
    int cameraSphereInDepth(const float*, const float*, const float*) override { return 1; }
    int cameraSphereInDepthAt(const float*, const float*) override { return 1; }
    int cameraBoxVisible(const float*, const float*, const float*) override { return 1; }
    int cameraBoxVisibleAt(const float*, const float*) override { return 1; }
    void cameraUpdateProjection() override {}

    CameraParams params{};
    double position[3] = {};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t octants[8] = {};
};

}  // namespace testkit
