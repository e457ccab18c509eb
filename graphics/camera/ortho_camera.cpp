/*
 * Projects, unprojects and culls with scales and bounds that do not depend on a point's depth. The
 * update takes the tangents from updateShared and multiplies them by the far distance, so far sets
 * the magnification as well as the depth limit: doubling it halves the size on screen. Box tests
 * go to boxVisible with depth scaling off.
 */
#include "graphics/camera/ortho_camera.h"

namespace {

// Viewports of three screens side by side (right - left, bottom - top).
bool isTripleWideViewport(int32_t w, int32_t h) {
    // Each number is one less than the screen size, as right and bottom name the last pixel: 2400
    // by 600 becomes 2399 by 599.
    return (w == 1919 && h == 479) || (w == 2399 && h == 599) || (w == 3071 && h == 767) ||
           (w == 3839 && h == 1023);
}

}  // namespace

void OrthoCamera::cameraUpdateProjection() {
    const int32_t wi = params_.viewportRight - params_.viewportLeft;
    const int32_t hi = params_.viewportBottom - params_.viewportTop;
    if (!updateShared(isTripleWideViewport(wi, hi))) return;
    const float w = static_cast<float>(wi), h = static_cast<float>(hi), f = params_.farDistance;
    // Half the far cross-section spans half the device's view, as cameraProject maps it.
    params_.xProjection = 1.0f / (th_ * f);
    params_.yProjection = 1.0f / (tv_ * f);
    // Pixels per world unit: 1023 / (2 * 1 * 100000) is about 0.0051 for a 90 degree field and far
    // 100000.
    screenXScale_ = w / (2.0f * th_ * f);
    screenYScale_ = -h / (2.0f * tv_ * f);
    frustum_[0] = -th_ * f;
    frustum_[1] = th_ * f;
    frustum_[2] = -tv_ * f;
    frustum_[3] = tv_ * f;
    updateOctants(2);
    // Neither far nor the viewport width enters, unlike the perspective factor: th_ 1 and
    // minPixelSize 2 give 0.5.
    params_.sizeCullFactor = 1.0f / (th_ * params_.minPixelSize);
}

void OrthoCamera::cameraProject(float out[3], const float v[3]) {
    if (out == nullptr || v == nullptr) return;
    float r, d, u;
    toCameraSpace(v, &r, &d, &u);
    out[0] = r * screenXScale_ + centreX_;
    out[1] = d * depthScale_;
    out[2] = u * screenYScale_ + centreY_;
}

void OrthoCamera::cameraUnproject(float out[3], const float screen[3], float depth) {
    if (out == nullptr || screen == nullptr) return;
    const float r = (screen[0] - centreX_) / screenXScale_;
    const float u = (screen[2] - centreY_) / screenYScale_;
    for (int i = 0; i < 3; ++i)
        out[i] = r * orientation_[i] + depth * orientation_[3 + i] + u * orientation_[6 + i];
}

int OrthoCamera::cameraSphereVisible(const float sphere[4], const float pos[3], const float rot[9]) {
    if (sphere == nullptr || pos == nullptr) return 0;
    float c[3];
    toCameraRelative(c, sphere, pos, rot);
    float x, d, z;
    toCameraSpace(c, &x, &d, &z);
    const float r = sphere[3];
    if (d - r > params_.farDistance || d + r < params_.nearDistance) return 0;
    // The side planes run parallel to the view direction, so the plain radius is enough. With a
    // bound of 100, radius 2 at x 110 is out, since 108 > 100.
    if (x - r > frustum_[1] || x + r < frustum_[0] || z - r > frustum_[3] || z + r < frustum_[2]) return 0;
    return 1;
}

int OrthoCamera::cameraSphereVisibleAt(const float sphere[4], const float pos[3]) {
    return cameraSphereVisible(sphere, pos, nullptr);
}

int OrthoCamera::cameraBoxVisible(const float box[6], const float pos[3], const float rot[9]) {
    return boxVisible(box, pos, rot, false);
}

int OrthoCamera::cameraBoxVisibleAt(const float box[6], const float pos[3]) {
    return boxVisible(box, pos, nullptr, false);
}
