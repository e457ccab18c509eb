#include "avionics/shared/picture_line.h"

#include <cstdlib>

namespace {

// Conversions are cut to this reach, far beyond any picture and well inside int32 (NaN gives 0).
constexpr float kReach = 1.0e6f;

int32_t roundCut(float value) {
    value = value < 0.0f ? value - 0.5f : value + 0.5f;
    if (!(value == value)) return 0;
    if (value > kReach) value = kReach;
    if (value < -kReach) value = -kReach;
    return static_cast<int32_t>(value);
}

void addInside(float* picture, int32_t width, const PictureLimits& l, int32_t x, int32_t y, float value) {
    if (x < l.left || x > l.right || y < l.top || y > l.bottom) return;
    picture[y * width + x] += value;
}

// The part of the segment inside the rectangle (Liang-Barsky); false when none of it is.
bool clipSegment(float& x0, float& y0, float& x1, float& y1, float left, float top, float right,
                 float bottom) {
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = x1 - x0, dy = y1 - y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    const float ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

}  // namespace

// A vertical or horizontal line adds the intensity to each pixel inside the limits. Any other line
// is first cut back to the limits along its slope, then walked along its longer axis, one pixel per
// step; an error term starting at 0.5 drops by q = (shorter + 1) / (longer + 1) per step, and when
// it falls to 0 or below the line steps sideways (the error grows by 1) and, unless it is the last
// step, the two pixels next to the step get I (1 - q) / 4 (long axis horizontal) or / 2 (vertical).
// The walk can end one pixel beside its end on the short axis: a pixel outside the limits is left.
void pictureAddLine(float* picture, int32_t width, const PictureLimits& l, int32_t x0, int32_t y0, int32_t x1,
                    int32_t y1, float intensity) {
    if (x0 == x1 || y0 == y1) {
        int32_t ax = x0 < x1 ? x0 : x1, bx = x0 < x1 ? x1 : x0;
        int32_t ay = y0 < y1 ? y0 : y1, by = y0 < y1 ? y1 : y0;
        ax = ax < l.left ? l.left : ax;
        bx = bx > l.right ? l.right : bx;
        ay = ay < l.top ? l.top : ay;
        by = by > l.bottom ? l.bottom : by;
        for (int32_t y = ay; y <= by; ++y)
            for (int32_t x = ax; x <= bx; ++x) picture[y * width + x] += intensity;
        return;
    }
    float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
    float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    if (!clipSegment(fx0, fy0, fx1, fy1, static_cast<float>(l.left), static_cast<float>(l.top),
                     static_cast<float>(l.right), static_cast<float>(l.bottom)))
        return;
    x0 = roundCut(fx0);
    y0 = roundCut(fy0);
    x1 = roundCut(fx1);
    y1 = roundCut(fy1);
    const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int32_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool horizontal = dx >= dy;
    const int32_t longer = horizontal ? dx : dy, shorter = horizontal ? dy : dx;
    const float q = static_cast<float>(shorter + 1) / static_cast<float>(longer + 1);
    const float side = intensity * (1.0f - q) * (horizontal ? 0.25f : 0.5f);
    float error = 0.5f;
    int32_t x = x0, y = y0;
    for (int32_t step = 0; step <= longer; ++step) {
        addInside(picture, width, l, x, y, intensity);
        error -= q;
        const bool sideways = error <= 0.0f;
        if (sideways) {
            error += 1.0f;
            if (step != longer) {
                if (horizontal) {
                    addInside(picture, width, l, x + sx, y, side);
                    addInside(picture, width, l, x, y + sy, side);
                } else {
                    addInside(picture, width, l, x, y + sy, side);
                    addInside(picture, width, l, x + sx, y, side);
                }
            }
        }
        if (horizontal) {
            x += sx;
            if (sideways) y += sy;
        } else {
            y += sy;
            if (sideways) x += sx;
        }
    }
}
