/*
 * Checks the geometry routines of support/box.h against results worked out by hand: box
 * arithmetic, segments against a box, segments against a list of flat quads, and a mesh seen
 * through a rotation. Most checks run from tables of cases whose text is printed on a failure. The
 * segment routines take the end point before the start point, while the tables list the start
 * first, so the calls swap the two. The tests share only a constant box and can run in any order.
 */
#include <gtest/gtest.h>

#include "support/box.h"

namespace {

// The maximum corner comes first in Box3, the minimum second; swapping them would turn the box
// inside out.
const Box3 kUnitBox{{1, 1, 1}, {0, 0, 0}};

// Starts from a box with non-zero corners, so that the zeros checked after boxClear can only come
// from the call.
TEST(BoxTest, ClearUnionTranslateAndContains) {
    Box3 box{{5, 5, 5}, {-5, -5, -5}};
    boxClear(box);
    EXPECT_EQ(box.maximum.x, 0);
    EXPECT_EQ(box.minimum.z, 0);
    // A cleared box is the point at the origin rather than an empty box, so the union keeps the
    // origin inside: maximum y stays 0 although the added box reaches only -1, and minimum x stays
    // 0 although that box starts at 1.
    boxUnion(box, Box3{{2, -1, 3}, {1, -4, 0.5f}});
    EXPECT_EQ(box.maximum.x, 2);
    EXPECT_EQ(box.maximum.y, 0);
    EXPECT_EQ(box.maximum.z, 3);
    EXPECT_EQ(box.minimum.x, 0);
    EXPECT_EQ(box.minimum.y, -4);
    EXPECT_EQ(box.minimum.z, 0);
    // Both corners move by the same vector: maximum x 2 + 1 = 3, minimum y -4 + 1 = -3, minimum z
    // 0 - 1 = -1.
    boxTranslate(box, Vec3{1, 1, -1});
    EXPECT_EQ(box.maximum.x, 3);
    EXPECT_EQ(box.minimum.y, -3);
    EXPECT_EQ(box.minimum.z, -1);

    struct Case {
        Vec3 p;
        int inside;
    };
    // The faces belong to the box, without tolerance: 1 is inside, while 1.0001 and -0.000001 are
    // outside.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, 1},
        {{0, 0, 0}, 1},
        {{1, 1, 1}, 1},
        {{1, 0.5f, 0}, 1},  // faces, corners
        {{1.0001f, 0.5f, 0.5f}, 0},
        {{0.5f, -1e-6f, 0.5f}, 0},
        {{0.5f, 0.5f, 2}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxContainsPoint(kUnitBox, c.p), c.inside) << c.p.x << c.p.y << c.p.z;
}

TEST(BoxTest, SegmentTestsOnFacesEdgesAndCorners) {
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 to;
        int hit;
        float t;  // entry fraction when hit
    };
    // The fraction runs from the start point: from x = -1 to 2 the face x = 0 is reached after 1
    // of 3 units, hence 1/3. A segment that lies in a face's plane, or only touches it with an end
    // from outside, is a miss, but one that meets an edge or corner midway is a hit. With two
    // slanted axes the later entry counts: from (1.1, -1) to (0.1, 3) x enters at 0.1 and y at
    // 0.25, so the result is 0.25.
    const Case cases[] = {
        {"through along x", {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, 1, 1.0f / 3},
        {"through along -z", {0.5f, 0.5f, 3}, {0.5f, 0.5f, -1}, 1, 0.5f},
        {"above, parallel", {-1, 0.5f, 2}, {2, 0.5f, 2}, 0, 0},
        {"lying in the top face", {-1, 0.5f, 1}, {2, 0.5f, 1}, 0, 0},
        {"ends on a face from outside", {2, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, 0, 0},
        {"leaves from a face outward", {0, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}, 0, 0},
        {"starts inside", {0.5f, 0.5f, 0.5f}, {3, 3, 3}, 1, 0},
        {"ends inside", {-1, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 1, 2.0f / 3},
        {"through a corner", {-1, -1, -1}, {3, 3, 3}, 1, 0.25f},
        {"touches an edge", {0, 2, 0.5f}, {2, 0, 0.5f}, 1, 0.5f},
        {"passes beside an edge", {0, 2.5f, 0.5f}, {2.5f, 0, 0.5f}, 0, 0},
        {"touches only a corner", {0, 2, 2}, {2, 0, 0}, 1, 0.5f},
        {"passes just beside a corner", {0, 2.01f, 2}, {2, 0.01f, 0}, 0, 0},
        {"runs along an edge", {-1, 1, 1}, {2, 1, 1}, 0, 0},  // on the top face's plane: fast rejection
        {"ends on a corner from outside", {2, 2, 2}, {1, 1, 1}, 0, 0},
        {"leaves from a corner", {1, 1, 1}, {2, 2, 2}, 0, 0},
        {"enters through the y face, misses the x face", {1.1f, -1, 0.5f}, {0.1f, 3, 0.5f}, 1, 0.25f},
        {"point outside", {2, 2, 2}, {2, 2, 2}, 0, 0},
        {"point inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boxSegmentCrosses(kUnitBox, c.to, c.from), c.hit) << c.what;
        // -7 lies outside the range 0 to 1 of a real fraction, so it shows whether the routine
        // wrote anything.
        float t = -7;
        EXPECT_EQ(boxIntersectSegment(kUnitBox, c.to, c.from, &t), c.hit) << c.what;
        if (c.hit)
            EXPECT_NEAR(t, c.t, 1e-6f) << c.what;
        else
            EXPECT_EQ(t, -7) << c.what << ": t untouched on a miss";
    }
}

TEST(BoxTest, QuadListFindsTheFirstCrossedQuadInsideBothCornerWedges) {
    // The unit square in z = 0 and a second one at z = 0.5 behind it in the list.
    const QuadRecord square{{0, 0, 1}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // Only the two corner points need raising; the normal and the three edge vectors are
    // directions and hold at any height.
    QuadRecord raised = square;
    raised.p0.z = raised.p1.z = 0.5f;
    const QuadRecord quads[] = {square, raised};
    const QuadList one{1, quads};
    const QuadList both{2, quads};

    struct Case {
        const char* what;
        const QuadList* list;
        Vec3 start;
        Vec3 end;
        int hit;
        float t;
    };
    // The fraction again runs from the start: z from 1 to -3 meets 0 after a quarter. Points on
    // the edges and corners count as hits, segments that only touch the plane with an end do not.
    // With both quads the raised one is met earlier, at 0.25, yet 0.5 is expected because the
    // first quad in the list is tested first.
    const Case cases[] = {
        {"centre", &one, {0.5f, 0.5f, 1}, {0.5f, 0.5f, -1}, 1, 0.5f},
        {"centre, upwards", &one, {0.5f, 0.5f, -1}, {0.5f, 0.5f, 3}, 1, 0.25f},
        {"slanted", &one, {0, 0, 1}, {1, 1, -3}, 1, 0.25f},
        {"beside the x = 1 edge", &one, {1.5f, 0.5f, 1}, {1.5f, 0.5f, -1}, 0, 0},
        {"beside the y = 0 edge", &one, {0.5f, -0.01f, 1}, {0.5f, -0.01f, -1}, 0, 0},
        {"on the x = 1 edge", &one, {1, 0.5f, 1}, {1, 0.5f, -1}, 1, 0.5f},
        {"on corner p0", &one, {0, 0, 1}, {0, 0, -1}, 1, 0.5f},
        {"on corner p1", &one, {1, 1, 1}, {1, 1, -1}, 1, 0.5f},
        {"end touches the plane", &one, {0.5f, 0.5f, 1}, {0.5f, 0.5f, 0}, 0, 0},
        {"start touches the plane", &one, {0.5f, 0.5f, 0}, {0.5f, 0.5f, -1}, 0, 0},
        {"in the plane", &one, {-1, 0.5f, 0}, {2, 0.5f, 0}, 0, 0},
        {"list order wins over distance", &both, {0.5f, 0.5f, 1}, {0.5f, 0.5f, -1}, 1, 0.5f},
        {"only the second is crossed", &both, {0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.25f}, 1, 2.0f / 3},
    };
    for (const Case& c : cases) {
        float t = -7;
        EXPECT_EQ(quadListIntersectSegment(*c.list, c.end, c.start, &t), c.hit) << c.what;
        if (c.hit)
            EXPECT_NEAR(t, c.t, 1e-6f) << c.what;
        else
            EXPECT_EQ(t, -7) << c.what;
    }
    // With no quads the call returns 0 even though the array and the fraction pointer are both
    // null.
    EXPECT_EQ(quadListIntersectSegment(QuadList{0, nullptr}, Vec3{0, 0, -1}, Vec3{0, 0, 1}, nullptr), 0);
}

TEST(BoxTest, MeshHitInAnotherFrame) {
    // One triangle (0,0,0), (1,0,0), (0,1,0): normal, v0, v1, unit(v1 - v0), unit(v2 - v0), unit(v2 - v1).
    const float r = 0.70710678f;
    // A triangle uses the same record as a quad: the directions at v0 and v1 bound it. The point
    // (0.8, 0.8) lies within the right angle at v0 but beyond the edge from v1 to v2, since 0.8 +
    // 0.8 is more than 1.
    const QuadRecord triangle{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-r, r, 0}};
    const QuadList mesh{1, &triangle};
    Matrix3 identity;
    matFromAngles(identity, 0, 0, 0);
    // The frame maps world y onto model z: a segment along world y crosses the model's plane.
    Matrix3 swap{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    struct Case {
        const char* what;
        const QuadList* mesh;
        const Matrix3* m;
        Vec3 p, q;
        int hit;
        float fraction;  // from q's image towards p's
    } cases[] = {
        {"inside", &mesh, &identity, {0.2f, 0.2f, -1}, {0.2f, 0.2f, 3}, 1, 0.75f},
        {"outside the hypotenuse", &mesh, &identity, {0.8f, 0.8f, -1}, {0.8f, 0.8f, 1}, 0, 0},
        {"turned frame", &mesh, &swap, {0.2f, 3, 0.2f}, {0.2f, -1, 0.2f}, 1, 0.25f},
        {"turned frame, unturned points", &mesh, &swap, {0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, 0, 0},
        {"no triangle list", nullptr, &identity, {0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, 0, 0},
    };
    // In the turned frame y and z change places, so p = (0.2, 3, 0.2) gets model z = 3 and q gets
    // -1; from q the plane is met after 1 of 4 units, 0.25. The unturned points both land at z =
    // 0.2, parallel to the plane, and miss.
    for (const Case& c : cases) {
        float fraction = -7;
        EXPECT_EQ(meshHitInFrameAt(c.mesh, *c.m, c.p, c.q, &fraction), c.hit) << c.what;
        EXPECT_EQ(meshHitInFrame(c.mesh, *c.m, c.p, c.q), c.hit) << c.what;
        // One comparison serves both outcomes: on a miss the fraction must still hold the -7 it
        // started with.
        EXPECT_NEAR(fraction, c.hit ? c.fraction : -7.0f, 1e-6f) << c.what;
    }
}

}  // namespace
