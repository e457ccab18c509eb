#include "world/Landscape/line_tests.h"

#include <algorithm>
#include <cmath>

#include "support/interfaces/ter.h"
#include "support/vector_math.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/terrain_state.h"

namespace {

enum Verdict { kClear, kCrossing, kUndecided };

// Class of a point against a height range: 0 above it, 1 below it, 2 within it.
int rangeClass(const TileRange& range, double z) {
    if (z > range.highest) return 0;
    if (z < range.lowest) return 1;
    return 2;
}

const TileRange* rangeAt(const TerrainState& s, double x, double y) {
    TileHit hit;
    if (s.ranges == nullptr || !terrainLookupTile(s, x, y, &hit)) return nullptr;
    return &s.ranges[hit.index];
}

// Exact class: 0 above the ground, 1 at or under it.
int exactClass(const TerrainState& s, const DVec3& p) {
    if (const TileRange* range = rangeAt(s, p.x, p.y)) {
        const int c = rangeClass(*range, p.z);
        if (c != 2) return c;
    }
    return terrainSurfaceHeight(s, p.x, p.y) >= p.z ? 1 : 0;
}

// The cheap pass over the tiles from b (t = 0) to a (t = 1).
Verdict cheapPass(const TerrainState& s, const DVec3& a, const DVec3& b) {
    const TileRange* rb = rangeAt(s, b.x, b.y);
    const TileRange* ra = rangeAt(s, a.x, a.y);
    if (rb == nullptr || ra == nullptr) return kUndecided;
    const int cb = rangeClass(*rb, b.z);
    const int ca = rangeClass(*ra, a.z);
    if (cb == 2 || ca == 2) return kUndecided;
    if (cb != ca) return kCrossing;
    if (rb == ra) return kClear;

    // Walk the tiles along the segment's ground track (the pieces between tile edges).
    const TileField& t = s.tiles;
    const double ax = a.x * t.inverseTileSize, ay = a.y * t.inverseTileSize;
    const double bx = b.x * t.inverseTileSize, by = b.y * t.inverseTileSize;
    const double dx = ax - bx, dy = ay - by;
    auto cellOf = [](double v, int32_t n) { return std::min(static_cast<int32_t>(v), n - 1); };
    int32_t column = cellOf(bx, t.width), row = cellOf(by, t.length);
    const int32_t endColumn = cellOf(ax, t.width), endRow = cellOf(ay, t.length);
    const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
    constexpr double kNever = 2.0;
    double nextX = dx != 0 ? ((stepX > 0 ? column + 1 : column) - bx) / dx : kNever;
    double nextY = dy != 0 ? ((stepY > 0 ? row + 1 : row) - by) / dy : kNever;
    const double deltaX = dx != 0 ? std::fabs(1.0 / dx) : kNever;
    const double deltaY = dy != 0 ? std::fabs(1.0 / dy) : kNever;
    bool undecided = false;
    double t0 = 0.0;
    const int64_t maxPieces = static_cast<int64_t>(t.width) + t.length + 2;
    for (int64_t piece = 0; piece < maxPieces; ++piece) {
        const bool last = (column == endColumn && row == endRow);
        double t1 = last ? 1.0 : std::min(nextX, nextY);
        if (t1 > 1.0) t1 = 1.0;
        const double z0 = b.z + (a.z - b.z) * t0;
        const double z1 = b.z + (a.z - b.z) * t1;
        if (column < 0 || column >= t.width || row < 0 || row >= t.length) {
            undecided = true;
        } else {
            const TileRange& range = s.ranges[row * t.width + column];
            const int c0 = rangeClass(range, z0), c1 = rangeClass(range, z1);
            if (c0 != c1 || c0 == 2)
                undecided = true;
            else if (c0 != cb)
                return kCrossing;
        }
        if (last || t1 >= 1.0) break;
        if (nextX < nextY) {
            column += stepX;
            nextX += deltaX;
        } else {
            row += stepY;
            nextY += deltaY;
        }
        t0 = t1;
    }
    return undecided ? kUndecided : kClear;
}

// Where the segment crosses the ground between sample q (above or under as c says) and sample p
// (on the other side): p + (q - p) x |zp - gp| / (|zp - gp| + |zq - gq|).
DVec3 hitBetween(const TerrainState& s, const DVec3& q, const DVec3& p) {
    const double dp = std::fabs(p.z - terrainSurfaceHeight(s, p.x, p.y));
    const double dq = std::fabs(q.z - terrainSurfaceHeight(s, q.x, q.y));
    const double sum = dp + dq;
    const double f = sum > 0.0 && std::isfinite(sum) ? dp / sum : 0.0;
    return DVec3{p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.z + (q.z - p.z) * f};
}

// The exact pass from b toward a: true when clear; otherwise the hit point when asked.
bool exactPass(const TerrainState& s, const DVec3& a, const DVec3& b, DVec3* hit) {
    const int c = exactClass(s, b);
    const DVec3 d{a.x - b.x, a.y - b.y, a.z - b.z};
    // Before a terrain has started the step is that of the bare field (never 0).
    double step = s.lineStep > 0.0 ? s.lineStep : s.heights.spacing * 0.5;
    DVec3 previous = b;
    const double length = vec3FastLength(d);
    if (step > 0.0 && (std::fabs(d.x) > step || std::fabs(d.y) > step) && length > step) {
        const double ds = step / length;
        for (int64_t i = 1;; ++i) {
            const double t = static_cast<double>(i) * ds;
            if (!(t < 1.0)) break;
            const DVec3 p{b.x + t * d.x, b.y + t * d.y, b.z + t * d.z};
            if (exactClass(s, p) != c) {
                if (hit) *hit = hitBetween(s, previous, p);
                return false;
            }
            previous = p;
        }
    }
    if (exactClass(s, a) == c) return true;
    if (hit) *hit = hitBetween(s, previous, a);
    return false;
}

DVec3 point(const double p[3]) { return DVec3{p[0], p[1], p[2]}; }

// Inside the closed rectangle 0 .. width, 0 .. length.
bool insideRect(const TerrainState& s, const DVec3& p) {
    return p.x >= 0.0 && p.x <= s.width && p.y >= 0.0 && p.y <= s.length;
}

// The fraction at which the segment from b toward a enters the rectangle (z unbounded); false
// when it never touches it.
bool entryFraction(const TerrainState& s, const DVec3& a, const DVec3& b, double* t) {
    double lo = 0.0, hi = 1.0;
    const double start[2] = {b.x, b.y};
    const double delta[2] = {a.x - b.x, a.y - b.y};
    const double limit[2] = {s.width, s.length};
    for (int i = 0; i < 2; ++i) {
        if (!std::isfinite(start[i]) || !std::isfinite(delta[i])) return false;
        if (delta[i] == 0.0) {
            if (start[i] < 0.0 || start[i] > limit[i]) return false;
            continue;
        }
        double t0 = (0.0 - start[i]) / delta[i];
        double t1 = (limit[i] - start[i]) / delta[i];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    *t = lo;
    return true;
}

}  // namespace

int32_t terrainLineOfSight(const TerrainState& s, const double p0[3], const double p1[3]) {
    const DVec3 a = point(p0), b = point(p1);
    if (!insideRect(s, a) || !insideRect(s, b) || s.heights.samples == nullptr) return 0;
    switch (cheapPass(s, a, b)) {
    case kClear: return 1;
    case kCrossing: return 0;
    case kUndecided: break;
    }
    return exactPass(s, a, b, nullptr) ? 1 : 0;
}

int32_t terrainIntersectLine(const TerrainState& s, const double p0[3], const double p1[3],
                             TerrainLineResult* result) {
    const DVec3 a = point(p0), b = point(p1);
    TerrainLineResult r{};
    r.point[0] = b.x;
    r.point[1] = b.y;
    r.point[2] = b.z;
    int32_t clear = 0;
    if (!insideRect(s, a) || !insideRect(s, b) || s.heights.samples == nullptr) {
        double t;
        if (entryFraction(s, a, b, &t)) {
            r.point[0] = b.x + (a.x - b.x) * t;
            r.point[1] = b.y + (a.y - b.y) * t;
            r.point[2] = b.z + (a.z - b.z) * t;
        }
    } else if (cheapPass(s, a, b) == kClear) {
        clear = 1;
    } else {
        DVec3 hit = b;
        clear = exactPass(s, a, b, &hit) ? 1 : 0;
        if (!clear) {
            r.point[0] = hit.x;
            r.point[1] = hit.y;
            r.point[2] = hit.z;
        }
    }
    r.clear = clear;
    if (result) {
        result->clear = r.clear;  // the spare word is left as the caller had it
        for (int i = 0; i < 3; ++i) result->point[i] = r.point[i];
    }
    return clear;
}
