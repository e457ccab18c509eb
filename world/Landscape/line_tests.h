// Segment tests against the ground: whether a segment between two world points stays clear of the
// terrain, and where it first meets it seen from its second point.
//
// A cheap pass walks every tile the segment crosses and compares the piece of the segment over the
// tile with the tile's height range: a piece wholly on the other side of the ground than the second
// point is a crossing, a piece that overlaps the range leaves the segment undecided. Only an
// undecided segment (or, for terIntersectLine, a crossing whose point is wanted) is sampled along
// its length against the surface height, one line-test step at a time.
#pragma once

#include <cstdint>

struct TerrainState;
struct TerrainLineResult;

// 1 when clear; 0 when the segment crosses the ground or either end lies outside the rectangle.
int32_t terrainLineOfSight(const TerrainState& state, const double p0[3], const double p1[3]);
// 1 when clear (result->clear 1); 0 with the hit point when the segment meets the ground, or with
// the point where the segment coming from p1 enters the rectangle (p1 itself when inside, or when
// it never touches it) when an end lies outside.
int32_t terrainIntersectLine(const TerrainState& state, const double p0[3], const double p1[3],
                             TerrainLineResult* result);
