/*
 * Turns the shared tangents into pixel scales and side bounds, then projects points and culls
 * spheres with them. The scales and bounds hold for depth 1, so each use brings in the forward
 * distance, by dividing in cameraProject and by multiplying in the sphere and box tests. A refused
 * update returns before any of them is changed.
 */
#include "graphics/camera/frustum_camera.h"

void PerspectiveCamera::cameraUpdateProjection() {
    if (!updateShared(params_.tripleWide != 0)) return;
    const float w = static_cast<float>(params_.viewportRight - params_.viewportLeft);
    const float h = static_cast<float>(params_.viewportBottom - params_.viewportTop);
    params_.xProjection = 1.0f / th_;
    params_.yProjection = 1.0f / tv_;
    screenXScale_ = (1.0f / th_) * w / 2.0f;
    // Negative because screen y grows downward while u grows upward.
    screenYScale_ = -(1.0f / tv_) * h / 2.0f;
    frustum_[0] = -th_;
    frustum_[1] = th_;
    frustum_[2] = -tv_;
    frustum_[3] = tv_;
    const float f = params_.fieldOfView;
    // A field of 45 degrees flags three octants, 90 flags five, and three screens flag seven.
    updateOctants(params_.tripleWide ? 3 : f < 90.0f ? 1 : f < 180.0f ? 2 : 3);
    // Times a radius, this is the depth at which the radius covers minPixelSize pixels: 511.5 / 2
    // = 255.75, so radius 2 lasts to 511.5.
    params_.sizeCullFactor = screenXScale_ / params_.minPixelSize;
}

// Points at or behind the camera are not divided by their distance.
void PerspectiveCamera::cameraProject(float out[3], const float v[3]) {
    if (out == nullptr || v == nullptr) return;
    float r, d, u;
    toCameraSpace(v, &r, &d, &u);
    const float k = d > 0.0f ? 1.0f / d : 1.0f;
    out[0] = r * screenXScale_ * k + centreX_;
    out[1] = d * depthScale_;
    out[2] = u * screenYScale_ * k + centreY_;
}

int PerspectiveCamera::cameraSphereVisible(const float sphere[4], const float pos[3], const float rot[9]) {
    if (sphere == nullptr || pos == nullptr) return 0;
    float c[3];
    toCameraRelative(c, sphere, pos, rot);
    float x, d, z;
    toCameraSpace(c, &x, &d, &z);
    const float r = sphere[3], n = params_.nearDistance;
    if (d - r > params_.farDistance || d + r < n) return 0;
    // Holding the depth at near or more keeps the side bounds from shrinking to nothing or
    // changing sign for a centre behind the camera.
    const float dn = d > n ? d : n;
    // Beyond a side plane: the distance outside it, against the radius scaled to the plane's normal.
    float e = x <= 0.0f ? -th_ * dn - x : x - th_ * dn;
    // The true distance to the slanted plane is e / sqrt(th_ * th_ + 1); squaring avoids the root.
    // With th_ 1, depth 50 and radius 5, x 53 passes (e = 3) and x 60 fails (100 > 50).
    if (e > r && e * e > r * r * (th_ * th_ + 1.0f)) return 0;
    e = z <= 0.0f ? -tv_ * dn - z : z - tv_ * dn;
    if (e <= r) return 1;
    return e * e <= r * r * (tv_ * tv_ + 1.0f) ? 1 : 0;
}

int PerspectiveCamera::cameraSphereVisibleAt(const float sphere[4], const float pos[3]) {
    return cameraSphereVisible(sphere, pos, nullptr);
}

int PerspectiveCamera::cameraBoxVisible(const float box[6], const float pos[3], const float rot[9]) {
    return boxVisible(box, pos, rot, true);
}

int PerspectiveCamera::cameraBoxVisibleAt(const float box[6], const float pos[3]) {
    return boxVisible(box, pos, nullptr, true);
}
