#include "objects/bounds.h"

#include <cmath>
#include <initializer_list>

void sphereClear(BoundingSphere& sphere) { sphere = BoundingSphere{{0, 0, 0}, 0.0f}; }

void sphereFromBox(BoundingSphere& sphere, const Box3& box) {
    sphere.centre = Vec3{(box.maximum.x + box.minimum.x) * 0.5f, (box.maximum.y + box.minimum.y) * 0.5f,
                         (box.maximum.z + box.minimum.z) * 0.5f};
    Vec3 half;
    vecSubtract(half, box.maximum, sphere.centre);
    sphere.radius = 1.06f * vecFastLength(half);
}

int sphereContainsPoint(const BoundingSphere& sphere, const Vec3& point) {
    const float r = sphere.radius;
    const float d[3] = {point.x - sphere.centre.x, point.y - sphere.centre.y, point.z - sphere.centre.z};
    // A component beyond the radius already puts the point outside, so most far points leave
    // before the squares are summed.
    for (float c : d)
        if (c > r || c < -r) return 0;
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= r * r ? 1 : 0;
}

namespace {

float axis(const Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

int boxLineCrosses(const Box3& box, const Vec3& p, const Vec3& q) {
    const Vec3 d{p.x - q.x, p.y - q.y, p.z - q.z};
    for (int i = 0; i < 3; ++i) {
        const float di = axis(d, i);
        // A line parallel to this pair of faces never crosses them, and dividing by di would blow
        // up; the other axes still decide.
        if (std::fabs(di) <= kGeometryEpsilon) continue;
        for (const float face : {axis(box.maximum, i), axis(box.minimum, i)}) {
            // The parameter is not limited to 0..1, which makes the line infinite: with q.x = -3,
            // p.x = -2 and a face at x = 1, t is 4 and the hit still counts.
            const float t = (face - axis(q, i)) / di;
            const Vec3 hit{q.x + t * d.x, q.y + t * d.y, q.z + t * d.z};
            bool inside = true;
            for (int j = 0; j < 3 && inside; ++j)
                if (j != i)
                    inside = axis(hit, j) >= axis(box.minimum, j) && axis(hit, j) <= axis(box.maximum, j);
            if (inside) return 1;
        }
    }
    return 0;
}
