// A camera double looking straight down, as the flight engine's map view does: world (x, y) to the
// screen at `scale` metres a pixel about the viewport's centre (+y up the screen; depth 0 at the
// camera's height, 0.5 on the ground), the viewport's corners back to the ground, the on-screen test
// with its margin and depth; every visibility test answers 1. For the tests and benchmarks of what is drawn
// over the map.
#pragma once

#include <algorithm>
#include <cstdint>

#include "support/interfaces/camera.h"

namespace testkit {

// Over (cx, cy) at 20 km, on a width x height viewport.
class MapCamera final : public CameraObject {
public:
    MapCamera(double cx, double cy, float scale, int width = 1000, int height = 800)
        : centre{cx, cy, 20000.0}, scale(scale) {
        params.viewportLeft = 0;
        params.viewportTop = 0;
        params.viewportRight = width;
        params.viewportBottom = height;
    }
    void cameraGetParams(CameraParams** out) override { *out = &params; }
    void cameraSetPosition(const double[3]) override {}
    void cameraSetOrientation(const float[9]) override {}
    void cameraGetPosition(double out[3]) override { std::copy(centre, centre + 3, out); }
    void cameraGetOrientation(float out[9]) override { std::fill(out, out + 9, 0.0f); }
    void cameraGetForward(float out[3]) override { out[0] = 0, out[1] = 0, out[2] = -1; }
    void cameraScaleSize(float, float* w, float* h) override { *w = *h = 0; }
    float cameraScaleByZoom(float v) override { return v; }
    float cameraGetAspectFactor() override { return 1.0f; }
    float cameraGetZoom() override { return 1.0f; }
    float cameraGetMaxVisibleDistance(float) override { return 0.0f; }
    int cameraClassifyDirection(double, double) override { return 0; }
    int cameraGetViewOctant() override { return 0; }
    const int32_t* cameraGetOctantFlags() override { return octants; }
    void cameraToRelative(float out[3], const double w[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(w[i] - centre[i]);
    }
    void cameraProjectWorld(float out[3], const double w[3]) override {
        out[0] = static_cast<float>((w[0] - centre[0]) / scale) + params.viewportRight * 0.5f;
        out[1] = static_cast<float>((centre[2] - w[2]) / (2.0 * centre[2]));  // the ground at 0.5
        out[2] = params.viewportBottom * 0.5f - static_cast<float>((w[1] - centre[1]) / scale);
    }
    void cameraProject(float out[3], const float r[3]) override {
        const double w[3] = {r[0] + centre[0], r[1] + centre[1], r[2] + centre[2]};
        cameraProjectWorld(out, w);
    }
    void cameraUnproject(float out[3], const float s[3], float) override {
        out[0] = (s[0] - params.viewportRight * 0.5f) * scale;
        out[1] = (params.viewportBottom * 0.5f - s[2]) * scale;
        out[2] = static_cast<float>(-centre[2]);
    }
    int cameraIsOnScreenMargin(const float s[3], int m) override {
        if (!(s[1] >= 0.0f && s[1] <= 1.0f)) return 0;  // behind the camera or beyond its far plane
        return s[0] >= -m && s[0] <= params.viewportRight + m && s[2] >= -m &&
               s[2] <= params.viewportBottom + m;
    }
    int cameraIsOnScreen(const float s[3]) override { return cameraIsOnScreenMargin(s, 0); }
    int cameraClampToScreenMargin(float[3], int) override { return 0; }
    int cameraClampToScreen(float[3]) override { return 0; }
    int cameraSphereVisible(const float[4], const float[3], const float[9]) override { return 1; }
    int cameraSphereVisibleAt(const float[4], const float[3]) override { return 1; }
    int cameraSphereInDepth(const float[4], const float[3], const float[9]) override { return 1; }
    int cameraSphereInDepthAt(const float[4], const float[3]) override { return 1; }
    int cameraBoxVisible(const float[6], const float[3], const float[9]) override { return 1; }
    int cameraBoxVisibleAt(const float[6], const float[3]) override { return 1; }
    void cameraUpdateProjection() override {}

    double centre[3];
    float scale;
    CameraParams params{};
    int32_t octants[8] = {};
};

}  // namespace testkit
