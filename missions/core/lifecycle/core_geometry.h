// Small routines the mission-control code uses throughout: planar vector arithmetic on pairs of
// doubles, the segment-crossing test and the same-side test against a polyline (the front line and
// area outlines, lists of PlanarPoint), list access by index, and random integers from RND.
#pragma once

#include <cstdint>

#include "missions/core/target_records.h"

class List;

// out = a + b; out = a - b; out = a x s (the second form takes the factor first); out = a x (1 / s)
// with s taken as 1 when it is 0. Each returns out, which may be a or b.
PlanarPoint* vec2dAdd(PlanarPoint* out, const PlanarPoint* a, const PlanarPoint* b);
PlanarPoint* vec2dSub(PlanarPoint* out, const PlanarPoint* a, const PlanarPoint* b);
PlanarPoint* vec2dScale(PlanarPoint* out, const PlanarPoint* a, double s);
PlanarPoint* vec2dScale(PlanarPoint* out, double s, const PlanarPoint* a);
PlanarPoint* vec2dDivide(PlanarPoint* out, const PlanarPoint* a, double s);

// 1 when the segments p-q and a-b cross properly; touching or collinear segments do not cross.
int segmentsCross(const PlanarPoint& p, const PlanarPoint& q, const PlanarPoint& a, const PlanarPoint& b);
// 1 when the segment p-q crosses the open polyline of the list (PlanarPoint*, in order) an even
// number of times: p and q lie on the same side. A list of fewer than 3 points gives 0.
int pointListContains(const List& points, const PlanarPoint& p, const PlanarPoint& q);
// Appends a heap copy of the point (modAlloc): 1; 0 when no memory.
int pointListAppend(List& points, const PlanarPoint& point);
// The data of the node at the index, which becomes current; none outside the list.
void* listGetAt(List& list, int32_t index);

// trunc(rndRandomFloat(n)) of the module's RND: 0 .. n - 1 (n only should the draw be exactly 1).
int32_t rndRandomIndex(int32_t n);
int16_t rndRandomIndex16(int16_t n);
