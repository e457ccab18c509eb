/*
 * Keeps the state and arithmetic that both projections build on. Callers fill the parameters
 * through the pointer from cameraGetParams, set position and orientation, then run the kind's
 * cameraUpdateProjection, which goes through updateShared and updateOctants. Until that call the
 * scales, centre and octants still describe the earlier input, while a new position or orientation
 * acts on projection and culling at once. World points are made camera-relative first, and the
 * projection, sphere and box tests work on those float vectors.
 */
#include "graphics/camera/camera_base.h"

#include <cmath>
#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "support/module_globals.h"

namespace {

// Three screens side by side.
bool isTripleWideScreen(int32_t width, int32_t height) {
    return (width == 1920 && height == 480) || (width == 2400 && height == 600) ||
           (width == 3072 && height == 768) || (width == 3840 && height == 1024);
}

float dot(const float a[3], const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// The triple-wide flag is taken from the device size once, here; a later change of that size does
// not reach params_ by itself.
CameraBase::CameraBase(int32_t kind) {
    params_.kind = kind;
    const DeviceSettings& s = gfxModuleState().deviceSettings;
    params_.tripleWide = isTripleWideScreen(s.width, s.height) ? 1 : 0;
}

void CameraBase::cameraGetParams(CameraParams** out) {
    if (out != nullptr) *out = &params_;
}

void CameraBase::cameraSetPosition(const double p[3]) {
    if (p == nullptr) return;
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        dbgPrint("...camera position is not a number, ignored!");
        return;
    }
    std::memcpy(position_, p, sizeof position_);
}

// The rows must be orthonormal, because cameraUnproject uses their transpose as the inverse;
// nothing here checks it.
void CameraBase::cameraSetOrientation(const float m[9]) {
    if (m != nullptr) std::memcpy(orientation_, m, sizeof orientation_);
}

void CameraBase::cameraGetPosition(double out[3]) {
    if (out != nullptr) std::memcpy(out, position_, sizeof position_);
}

void CameraBase::cameraGetOrientation(float out[9]) {
    if (out != nullptr) std::memcpy(out, orientation_, sizeof orientation_);
}

void CameraBase::cameraGetForward(float out[3]) {
    if (out != nullptr) std::memcpy(out, orientation_ + 3, 3 * sizeof(float));
}

void CameraBase::cameraScaleSize(float s, float* width, float* height) {
    const float w = s * sizeScale_;
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = w * aspectFactor_;
}

// Clockwise seen from above, starting at +y.
int CameraBase::cameraClassifyDirection(double x, double y) {
    // The comparisons give each border to one octant: (0, 1) is 0, the diagonal (1, 1) is 1, (1,
    // 0) is 2, and the zero vector falls through to 3.
    if (x >= 0 && y > 0) return x < y ? 0 : 1;
    if (x >= 0) return x > -y ? 2 : 3;
    if (y < 0) return -y > -x ? 4 : 5;
    return -x > y ? 6 : 7;
}

void CameraBase::cameraToRelative(float out[3], const double world[3]) {
    if (out == nullptr || world == nullptr) return;
    // Subtract in double, then narrow: near 10000000 a float moves in steps of 1, so narrowing
    // first would lose fractions of a unit.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(world[i] - position_[i]);
}

void CameraBase::cameraProjectWorld(float out[3], const double world[3]) {
    if (out == nullptr || world == nullptr) return;
    float relative[3];
    cameraToRelative(relative, world);
    cameraProject(out, relative);
}

void CameraBase::cameraUnproject(float out[3], const float screen[3], float depth) {
    if (out == nullptr || screen == nullptr) return;
    // Solves the perspective cameraProject for r and u. With scale and centre both 511.5, screen x
    // 1023 at depth 10 gives r = 10. The result stays relative to the camera.
    const float r = (screen[0] - centreX_) / screenXScale_ * depth;
    const float u = (screen[2] - centreY_) / screenYScale_ * depth;
    for (int i = 0; i < 3; ++i)
        out[i] = r * orientation_[i] + depth * orientation_[3 + i] + u * orientation_[6 + i];
}

// Screen x and y count by their whole part (truncated); coordinates that are not finite are off the
// screen.
int CameraBase::cameraIsOnScreenMargin(const float s[3], int margin) {
    if (s == nullptr || !std::isfinite(s[0]) || !std::isfinite(s[2])) return 0;
    // Written as a negated range so that a depth that is not a number fails too.
    if (!(s[1] >= 0.0f && s[1] <= 1.0f)) return 0;
    const double x = std::trunc(static_cast<double>(s[0])), y = std::trunc(static_cast<double>(s[2]));
    const double m = margin;
    return x >= params_.viewportLeft - m && x <= params_.viewportRight + m && y >= params_.viewportTop - m &&
                   y <= params_.viewportBottom + m
               ? 1
               : 0;
}

// A positive margin moves the borders inward here, while in cameraIsOnScreenMargin it moves them
// outward.
int CameraBase::cameraClampToScreenMargin(float s[3], int margin) {
    if (s == nullptr) return 0;
    const float left = static_cast<float>(params_.viewportLeft + margin);
    const float right = static_cast<float>(params_.viewportRight - margin);
    const float top = static_cast<float>(params_.viewportTop + margin);
    const float bottom = static_cast<float>(params_.viewportBottom - margin);
    int moved = 0;
    if (s[0] < left || s[0] > right) {
        const float border = s[0] < left ? left : right;
        // Slides the point along its line to the screen centre, which keeps its direction from
        // there: (2000, 483.5) with centre (511.5, 383.5) and border 1023 gets y 417.9.
        s[2] = (border - centreX_) / (s[0] - centreX_) * (s[2] - centreY_) + centreY_;
        s[0] = border;
        moved = 1;
    }
    if (s[2] < top || s[2] > bottom) {
        const float border = s[2] < top ? top : bottom;
        // Uses the y left by the first step. With the centre between the borders, x only moves
        // towards it and so stays inside the side borders.
        s[0] = (border - centreY_) / (s[2] - centreY_) * (s[0] - centreX_) + centreX_;
        s[2] = border;
        moved = 1;
    }
    return moved;
}

void CameraBase::toCameraRelative(float out[3], const float local[3], const float pos[3], const float* rot) {
    for (int i = 0; i < 3; ++i) {
        out[i] = pos[i];
        if (rot != nullptr)
            out[i] += local[0] * rot[i] + local[1] * rot[3 + i] + local[2] * rot[6 + i];
        else
            out[i] += local[i];
    }
}

void CameraBase::toCameraSpace(const float v[3], float* r, float* d, float* u) const {
    *r = dot(v, orientation_);
    *d = dot(v, orientation_ + 3);
    *u = dot(v, orientation_ + 6);
}

int CameraBase::cameraSphereInDepth(const float sphere[4], const float pos[3], const float rot[9]) {
    if (sphere == nullptr || pos == nullptr) return 0;
    float c[3];
    toCameraRelative(c, sphere, pos, rot);
    const float d = dot(c, orientation_ + 3), r = sphere[3];
    // Strict at both ends: a sphere that just touches near or far is out here, while
    // cameraSphereVisible still lets it pass on depth.
    return d - r < params_.farDistance && d + r > params_.nearDistance ? 1 : 0;
}

int CameraBase::cameraSphereInDepthAt(const float sphere[4], const float pos[3]) {
    return cameraSphereInDepth(sphere, pos, nullptr);
}

bool CameraBase::updateShared(bool tripleWide) {
    const CameraParams& p = params_;
    const float left = static_cast<float>(p.viewportLeft), top = static_cast<float>(p.viewportTop);
    const float right = static_cast<float>(p.viewportRight), bottom = static_cast<float>(p.viewportBottom);
    const float w = right - left, h = bottom - top;
    // A field of view or aspect that is not a number fails its comparisons. An infinite far needs
    // its own check, since it passes far > near and would make depthScale_ zero.
    const bool usable = w > 0.0f && h > 0.0f && p.fieldOfView > 0.0f && p.fieldOfView < 180.0f &&
                        p.aspect > 0.0f && std::isfinite(p.aspect) && std::isfinite(p.nearDistance) &&
                        std::isfinite(p.farDistance) && p.farDistance > p.nearDistance;
    if (!usable) {
        if (!refusedLogged_)
            dbgPrint("...camera refused: viewport %d,%d,%d,%d, field of view %g, aspect %g, near %g, far %g!",
                     p.viewportLeft, p.viewportTop, p.viewportRight, p.viewportBottom,
                     static_cast<double>(p.fieldOfView), static_cast<double>(p.aspect),
                     static_cast<double>(p.nearDistance), static_cast<double>(p.farDistance));
        refusedLogged_ = true;
        return false;
    }
    refusedLogged_ = false;
    const GfxModuleState& state = gfxModuleState();
    depthScale_ = 1.0f / p.farDistance;
    zoom_ = state.referenceFieldOfView / p.fieldOfView;
    sizeScale_ = zoom_ / state.referenceWidth * w;
    aspectFactor_ = h / w * p.aspect;
    centreX_ = (left + right) / 2.0f;
    centreY_ = (top + bottom) / 2.0f;
    th_ = static_cast<float>(std::tan(static_cast<double>(p.fieldOfView) * 3.14159265358979323846 / 360.0));
    tv_ = th_ / p.aspect;
    // tv_ has to be derived before th_ is replaced. For 45 degrees and aspect 3.75, th_ is 0.414,
    // tv_ 0.110, and th_ then becomes 0.442.
    if (tripleWide) th_ = 4.0f * tv_;
    return true;
}

void CameraBase::updateOctants(int spread) {
    viewOctant_ = cameraClassifyDirection(orientation_[3], orientation_[4]);
    std::memset(octantFlags_, 0, sizeof octantFlags_);
    // Adding 8 keeps the index from going negative before the wrap: octant 0 with spread 1 sets
    // flags 7, 0 and 1.
    for (int k = -spread; k <= spread; ++k) octantFlags_[(viewOctant_ + k + 8) & 7] = 1;
}

int CameraBase::boxVisible(const float box[6], const float pos[3], const float* rot,
                           bool boundsScaleWithDepth) const {
    if (box == nullptr || pos == nullptr) return 0;
    float t[2][3];
    toCameraRelative(t[0], box, pos, rot);
    toCameraRelative(t[1], box + 3, pos, rot);
    const float n = params_.nearDistance, f = params_.farDistance;
    int mask = 255;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner pick x, y and z from one of the two points: corner 5 (binary
        // 101) takes x and z from t[1] and y from t[0].
        const float v[3] = {t[corner & 1][0], t[(corner >> 1) & 1][1], t[(corner >> 2) & 1][2]};
        float x, d, z;
        toCameraSpace(v, &x, &d, &z);
        const float scale = boundsScaleWithDepth ? d : 1.0f;
        int code = 0;
        if (d > f)
            code |= 16;
        else if (d < n)
            code |= 32;
        if (x < frustum_[0] * scale)
            code |= 8;
        else if (x > frustum_[1] * scale)
            code |= 2;
        if (z < frustum_[2] * scale)
            code |= 4;
        else if (z > frustum_[3] * scale)
            code |= 1;
        // A bit survives only while each corner so far is outside that same plane. One corner to
        // the left (8) and one to the right (2) leave 0, so the box counts as visible though
        // neither is inside.
        mask &= code;
        if (code == 0 || mask == 0) return 1;
    }
    return 0;
}
