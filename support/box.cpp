/*
 * Tests points and segments against axis-aligned boxes and against lists of flat faces. The two
 * box segment tests share a quick rejection and one walk over the faces, and differ in what they
 * do with a crossing: one stops at the first, the other keeps the smallest fraction. The mesh
 * tests carry a segment into the model's frame and leave the rest to the face list test. Nothing
 * is kept between calls, and output fractions are written on a hit only.
 */
#include "support/box.h"

#include <algorithm>
#include <cmath>

namespace {

float component(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Both ends on or beyond the same face on some axis.
bool sameSideOfAFace(const Box3& box, const Vec3& to, const Vec3& from) {
    // One axis is enough to rule out a hit. With a box from 0 to 1 in x, ends at x = 1 and x = 3
    // are both on or beyond the maximum face, so the segment is dismissed.
    for (int axis = 0; axis < 3; ++axis) {
        const float hi = component(box.maximum, axis);
        const float lo = component(box.minimum, axis);
        const float a = component(to, axis);
        const float b = component(from, axis);
        if ((a >= hi && b >= hi) || (a <= lo && b <= lo)) return true;
    }
    return false;
}

// Walks the faces of the axes along which the segment moves (x, y, z; maximum face before minimum
// face) and calls visit(t) for each face crossing that lies within the face rectangle. visit
// returns true to stop.
template <typename Visit>
void forEachFaceCrossing(const Box3& box, const Vec3& to, const Vec3& from, Visit visit) {
    const Vec3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float da = component(d, axis);
        // Hardly any movement along this axis: the division below would blow up, and a crossing
        // would show on another axis.
        if (da >= -kGeometryEpsilon && da <= kGeometryEpsilon) continue;
        const float inverse = 1.0f / da;
        // The two axes that span the face, found by wrapping round: for axis 1 (y) they are 2 (z)
        // and 0 (x).
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (const float face : {component(box.maximum, axis), component(box.minimum, axis)}) {
            const float t = (face - component(from, axis)) * inverse;
            if (t < 0.0f || t > 1.0f) continue;
            const float pu = component(from, u) + t * component(d, u);
            const float pv = component(from, v) + t * component(d, v);
            if (pu < component(box.minimum, u) || pu > component(box.maximum, u)) continue;
            if (pv < component(box.minimum, v) || pv > component(box.maximum, v)) continue;
            if (visit(t)) return;
        }
    }
}

// The unit vector from a to b; the plain difference when its length is not above epsilon.
Vec3 directionTo(const Vec3& a, const Vec3& b) {
    Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z};
    // Leaves a vector that is too short as it is, so a caller may get something other than a unit
    // vector when the points nearly coincide.
    vecNormalize(u);
    return u;
}

}  // namespace

// The result is a point at the origin and not an empty box, so a union that starts from it takes
// in the origin.
void boxClear(Box3& box) { box = Box3{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}; }

void boxUnion(Box3& box, const Box3& other) {
    box.maximum = Vec3{std::max(box.maximum.x, other.maximum.x), std::max(box.maximum.y, other.maximum.y),
                       std::max(box.maximum.z, other.maximum.z)};
    box.minimum = Vec3{std::min(box.minimum.x, other.minimum.x), std::min(box.minimum.y, other.minimum.y),
                       std::min(box.minimum.z, other.minimum.z)};
}

void boxTranslate(Box3& box, const Vec3& v) {
    vecAdd(box.maximum, box.maximum, v);
    vecAdd(box.minimum, box.minimum, v);
}

int boxContainsPoint(const Box3& box, const Vec3& p) {
    return p.x >= box.minimum.x && p.x <= box.maximum.x && p.y >= box.minimum.y && p.y <= box.maximum.y &&
                   p.z >= box.minimum.z && p.z <= box.maximum.z
               ? 1
               : 0;
}

int boxSegmentCrosses(const Box3& box, const Vec3& to, const Vec3& from) {
    // Has to come before the containment tests: an end on a face counts as inside, so a segment
    // that touches the box from outside with one end would otherwise be a hit.
    if (sameSideOfAFace(box, to, from)) return 0;
    if (boxContainsPoint(box, to) || boxContainsPoint(box, from)) return 1;
    bool crossed = false;
    // The lambda returns the value it assigns, true, which ends the walk at the first crossing.
    forEachFaceCrossing(box, to, from, [&](float) { return crossed = true; });
    return crossed ? 1 : 0;
}

int boxIntersectSegment(const Box3& box, const Vec3& to, const Vec3& from, float* t) {
    if (sameSideOfAFace(box, to, from)) return 0;
    if (boxContainsPoint(box, from)) {
        *t = 0.0f;
        return 1;
    }
    bool found = false;
    float best = 1.0f;
    forEachFaceCrossing(box, to, from, [&](float candidate) {
        // Faces come in axis order and not in order of distance, so all crossings are compared.
        // "<=" lets a crossing at exactly 1 count although best starts there.
        if (candidate <= best) {
            best = candidate;
            found = true;
        }
        return false;
    });
    if (!found) return 0;
    *t = best;
    return 1;
}

int quadListIntersectSegment(const QuadList& list, const Vec3& end, const Vec3& start, float* t) {
    const Vec3 d{end.x - start.x, end.y - start.y, end.z - start.z};
    for (int32_t i = 0; i < list.count; ++i) {
        const QuadRecord& q = list.quads[i];
        // e and c are the distances of start and end from the plane, with opposite signs when they
        // lie on different sides. With e = 2 and c = -6 the fraction is |2 / -8| = 0.25.
        const float e = dot(q.normal, Vec3{start.x - q.p0.x, start.y - q.p0.y, start.z - q.p0.z});
        const float c = dot(q.normal, Vec3{end.x - q.p0.x, end.y - q.p0.y, end.z - q.p0.z});
        // Written as a negation so that a NaN product also skips the face.
        if (!(e * c < 0.0f)) continue;
        const float f = std::fabs(e / (c - e));
        const Vec3 hit{start.x + f * d.x, start.y + f * d.y, start.z + f * d.z};

        const Vec3 u = directionTo(q.p0, hit);
        // The edges are unit vectors, so this is the cosine of the corner's angle. The hit lies in
        // the wedge when its direction is no further from either edge than that angle; at a right
        // angle, both products must be at least 0.
        const float cornerP0 = dot(q.e1, q.e2);
        if (!(dot(u, q.e1) >= cornerP0 && dot(u, q.e2) >= cornerP0)) continue;

        // The wedge at p0 is open on its far side, and the one at p1 closes it. Seen from p1, the
        // edge shared with e1 runs backwards, hence the sign change.
        const Vec3 u1 = directionTo(q.p1, hit);
        const Vec3 back{-q.e1.x, -q.e1.y, -q.e1.z};
        const float cornerP1 = dot(back, q.e3);
        if (!(dot(u1, back) >= cornerP1 && dot(u1, q.e3) >= cornerP1)) continue;

        *t = f;
        return 1;
    }
    return 0;
}

int meshHitInFrameAt(const QuadList* mesh, const Matrix3& m, const Vec3& p, const Vec3& q, float* fraction) {
    if (mesh == nullptr || mesh->quads == nullptr) return 0;
    // A row vector times m is the body-to-world product.
    Vec3 a, b;
    // a is q's image and serves as the start, b is p's image and the end, so the fraction counts
    // from q towards p.
    matTransposeMultiplyVector(a, m, q);
    matTransposeMultiplyVector(b, m, p);
    float t = 0.0f;
    if (!quadListIntersectSegment(*mesh, b, a, &t)) return 0;
    if (fraction != nullptr) *fraction = t;
    return 1;
}

int meshHitInFrame(const QuadList* mesh, const Matrix3& m, const Vec3& p, const Vec3& q) {
    return meshHitInFrameAt(mesh, m, p, q, nullptr);
}
