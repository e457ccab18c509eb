// Axis-aligned boxes with point and segment tests, and a segment test against a list of planar
// quadrilaterals. Faces and edges count as inside; segments run from `from` (t = 0) to `to`
// (t = 1).
#pragma once

#include <cstdint>

#include "support/vector_math.h"

// Six floats: maximum x, y, z, then minimum x, y, z.
struct Box3 {
    Vec3 maximum;
    Vec3 minimum;
};

// One planar quadrilateral: plane normal; corner p0 and the opposite corner p1; unit edge
// directions e1 (from p0 along one edge, the reverse of the matching edge at p1), e2 (the other
// edge at p0) and e3 (the other edge at p1).
struct QuadRecord {
    Vec3 normal;
    Vec3 p0;
    Vec3 p1;
    Vec3 e1;
    Vec3 e2;
    Vec3 e3;
};

struct QuadList {
    int32_t count;
    const QuadRecord* quads;
};

static_assert(sizeof(Box3) == 24 && sizeof(QuadRecord) == 72);

// All six values 0.
void boxClear(Box3& box);
// Raises each maximum and lowers each minimum to contain other.
void boxUnion(Box3& box, const Box3& other);
// Adds v to both corners.
void boxTranslate(Box3& box, const Vec3& v);
// 1 when minimum <= p <= maximum on all three axes.
int boxContainsPoint(const Box3& box, const Vec3& p);
// 1 when the segment touches the box. Both ends on or beyond the same face is a miss (also for a
// segment lying in a face's plane); otherwise an end inside, or a face crossing inside the face
// rectangle, is a hit.
int boxSegmentCrosses(const Box3& box, const Vec3& to, const Vec3& from);
// 1 with *t the entry fraction (0 when `from` is inside) when the segment touches the box.
int boxIntersectSegment(const Box3& box, const Vec3& to, const Vec3& from, float* t);
// The first quadrilateral of the list (in list order, not the nearest) whose plane the segment
// crosses strictly, at a point inside both corner wedges: 1 with *t the crossing fraction from
// start. A segment that only touches a plane at one end crosses nothing.
int quadListIntersectSegment(const QuadList& list, const Vec3& end, const Vec3& start, float* t);

// A model's collision triangles (QuadList records: face normal, vertex 0, vertex 1 and the unit
// edge directions v1 - v0, v2 - v0, v2 - v1) hit by a segment given in another frame: the points are
// taken into the model's frame as row vectors times m (component j = sum over i of p_i m[i][j]), and
// the list's segment test runs from q's image to p's image. 0 for a null list. The At form also
// writes the hit fraction.
int meshHitInFrame(const QuadList* mesh, const Matrix3& m, const Vec3& p, const Vec3& q);
int meshHitInFrameAt(const QuadList* mesh, const Matrix3& m, const Vec3& p, const Vec3& q, float* fraction);
