// A camera double standing at a world position for the tests of code that draws relative to the
// camera: cameraToRelative answers world - position, the visibility tests answer `visible`, every
// other query zeros (an identity orientation), and cameraToRelative calls are counted.
#pragma once

#include <cstring>

#include "support/interfaces/camera.h"

namespace testkit {

// `position` and `visible` steer the answers and can be changed between calls; orientation and
// zoom stay fixed.
class PlacedCamera final : public CameraObject {
public:
    PlacedCamera(double x, double y, double z) : position{x, y, z} {}

    // The caller gets a null pointer, so code that reads the parameters without checking cannot
    // run against this double.
    void cameraGetParams(CameraParams** out) override {
        if (out != nullptr) *out = nullptr;
    }
    void cameraSetPosition(const double p[3]) override {
        // sizeof is taken of the member array, all three doubles; the parameter `p` is a pointer,
        // and its size would copy too little. A null `p` keeps the old position.
        if (p != nullptr) std::memcpy(position, p, sizeof position);
    }
    void cameraSetOrientation(const float[9]) override {}
    void cameraGetPosition(double out[3]) override {
        if (out != nullptr) std::memcpy(out, position, sizeof position);
    }
    void cameraGetOrientation(float out[9]) override {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (out != nullptr) std::memcpy(out, identity, sizeof identity);
    }
    // The unit y axis, matching the middle row of the identity that cameraGetOrientation answers.
    void cameraGetForward(float out[3]) override {
        if (out != nullptr) out[0] = 0, out[1] = 1, out[2] = 0;
    }
    void cameraScaleSize(float, float* width, float* height) override {
        if (width != nullptr) *width = 0;
        if (height != nullptr) *height = 0;
    }
    float cameraScaleByZoom(float value) override { return value; }
    float cameraGetAspectFactor() override { return 1.0f; }
    float cameraGetZoom() override { return 1.0f; }
    float cameraGetMaxVisibleDistance(float) override { return 0.0f; }
    int cameraClassifyDirection(double, double) override { return 0; }
    int cameraGetViewOctant() override { return 0; }
    // Points into this object, so a test can fill `octants` beforehand, and the pointer must not
    // outlive the camera.
    const int32_t* cameraGetOctantFlags() override { return octants; }
    void cameraToRelative(float out[3], const double world[3]) override {
        // Counted before the null check, so calls with null arguments show up in the total too.
        ++relativeCalls;
        if (out == nullptr || world == nullptr) return;
        // Subtract in double and narrow afterwards. With the camera at 100000000 and the point at
        // 100000001 this gives 1; as floats both would round to the same number and give 0.
        for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(world[i] - position[i]);
    }
    // The projections write zeros whatever the input, so a test cannot judge screen positions by
    // them.
    void cameraProjectWorld(float out[3], const double[3]) override { zero(out); }
    void cameraProject(float out[3], const float[3]) override { zero(out); }
    void cameraUnproject(float out[3], const float[3], float) override { zero(out); }
    int cameraIsOnScreenMargin(const float[3], int) override { return visible; }
    int cameraIsOnScreen(const float[3]) override { return visible; }
    // The clamps leave the point unchanged and answer 0 even when `visible` is 0.
    int cameraClampToScreenMargin(float[3], int) override { return 0; }
    int cameraClampToScreen(float[3]) override { return 0; }
    // The sphere and box tests ignore their geometry: one `visible` value decides for every
    // object, so a test cannot have one shown and another culled without changing it between
    // calls.
    int cameraSphereVisible(const float[4], const float[3], const float[9]) override { return visible; }
    int cameraSphereVisibleAt(const float[4], const float[3]) override { return visible; }
    int cameraSphereInDepth(const float[4], const float[3], const float[9]) override { return visible; }
    int cameraSphereInDepthAt(const float[4], const float[3]) override { return visible; }
    int cameraBoxVisible(const float[6], const float[3], const float[9]) override { return visible; }
    int cameraBoxVisibleAt(const float[6], const float[3]) override { return visible; }
    void cameraUpdateProjection() override {}

    double position[3];
    int visible = 1;
    int relativeCalls = 0;
    int32_t octants[8] = {};

private:
    static void zero(float out[3]) {
        if (out != nullptr) out[0] = out[1] = out[2] = 0.0f;
    }
};

}  // namespace testkit
