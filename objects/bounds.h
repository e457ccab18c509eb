// Bounding volumes of objects and components: the bounding sphere (centre in the body frame) and the
// line test of a bounding box (support/box.h). Lengths use the fast estimate, and the sphere test
// rejects by components before it multiplies.
#pragma once

#include "support/box.h"
#include "support/vector_math.h"

struct BoundingSphere {
    Vec3 centre;  // body frame
    float radius;
};

// All four values 0.
void sphereClear(BoundingSphere& sphere);
// Centre = the middle of the box; radius = 1.06 x the fast length from the centre to the maximum
// corner.
void sphereFromBox(BoundingSphere& sphere, const Box3& box);
// 1 when the point lies inside or on the sphere.
int sphereContainsPoint(const BoundingSphere& sphere, const Vec3& point);
// 1 when the infinite line through q and p meets the box (faces included), in either direction and
// beyond both points.
int boxLineCrosses(const Box3& box, const Vec3& p, const Vec3& q);
