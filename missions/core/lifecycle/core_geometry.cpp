/*
 * Does the plane geometry, point list and random index work behind the mission code. The side test
 * builds on the segment test: pointListContains counts how often a segment crosses a polyline and
 * looks only at whether the count is even. Points in such a list are heap copies made by
 * pointListAppend.
 */
#include "missions/core/lifecycle/core_geometry.h"

#include <cmath>

#include "support/list.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

// The new point is complete before it is stored, which is what lets out be one of the operands.
PlanarPoint* vec2dAdd(PlanarPoint* out, const PlanarPoint* a, const PlanarPoint* b) {
    *out = PlanarPoint{a->x + b->x, a->y + b->y};
    return out;
}

PlanarPoint* vec2dSub(PlanarPoint* out, const PlanarPoint* a, const PlanarPoint* b) {
    *out = PlanarPoint{a->x - b->x, a->y - b->y};
    return out;
}

PlanarPoint* vec2dScale(PlanarPoint* out, const PlanarPoint* a, double s) {
    *out = PlanarPoint{a->x * s, a->y * s};
    return out;
}

PlanarPoint* vec2dScale(PlanarPoint* out, double s, const PlanarPoint* a) { return vec2dScale(out, a, s); }

PlanarPoint* vec2dDivide(PlanarPoint* out, const PlanarPoint* a, double s) {
    return vec2dScale(out, a, 1.0 / (s == 0.0 ? 1.0 : s));
}

// Each product is negative only if the two ends of one segment lie on opposite sides of the
// other's line, and both must be. For (0,0)-(2,2) and (0,2)-(2,0) both are 4 * -4 = -16, so they
// cross.
int segmentsCross(const PlanarPoint& p, const PlanarPoint& q, const PlanarPoint& a, const PlanarPoint& b) {
    const double d1 = ((q.y - a.y) * (b.x - a.x) - (q.x - a.x) * (b.y - a.y)) *
                      ((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y));
    if (d1 >= 0.0) return 0;
    const double d2 = ((b.y - p.y) * (q.x - p.x) - (b.x - p.x) * (q.y - p.y)) *
                      ((a.y - p.y) * (q.x - p.x) - (a.x - p.x) * (q.y - p.y));
    return d2 < 0.0 ? 1 : 0;
}

int pointListContains(const List& points, const PlanarPoint& p, const PlanarPoint& q) {
    if (points.count() < 3) return 0;
    int32_t crossings = 0;
    for (const ListNode* n = points.first(); n != nullptr && n->next != nullptr; n = n->next) {
        const auto* a = static_cast<const PlanarPoint*>(n->data);
        const auto* b = static_cast<const PlanarPoint*>(n->next->data);
        if (a != nullptr && b != nullptr) crossings += segmentsCross(q, p, *a, *b);
    }
    return crossings % 2 == 0 ? 1 : 0;
}

int pointListAppend(List& points, const PlanarPoint& point) {
    auto* copy = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint)));
    if (copy == nullptr) return 0;
    *copy = point;
    // The list holds the copy only once the append succeeds; until then it must be freed here.
    if (!points.listAppend(copy)) {
        modFree(copy);
        return 0;
    }
    return 1;
}

void* listGetAt(List& list, int32_t index) {
    ListNode* node = list.listSeek(index);
    return node != nullptr ? node->data : nullptr;
}

int32_t rndRandomIndex(int32_t n) {
    const float r = randomFloat(static_cast<float>(n));
    // Converting a float that is not finite or does not fit an int32_t is undefined, so such a
    // draw becomes 0.
    return std::isfinite(r) && std::fabs(r) < 2147483647.0f ? static_cast<int32_t>(r) : 0;
}

int16_t rndRandomIndex16(int16_t n) { return static_cast<int16_t>(rndRandomIndex(n)); }
