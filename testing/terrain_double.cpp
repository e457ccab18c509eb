/*
 * Answers terrain queries from replaceable functions over a rectangle with one corner at the
 * origin. Heights, normals and segment tests use the height function, the surface matrix is built
 * from the normal, and line of sight is the segment walk without its result, so changing that
 * function changes them together. Selection is separate state: terGetCurrentTerrain hands out the
 * entry only after terSelectTerrain has matched the name once.
 */
#include "testing/terrain_double.h"

#include <cmath>

#include "support/strings.h"

namespace testkit {

// The entry holds pointers to this object's own text arrays, so a later rename shows through it
// without another assignment.
FakeTerrain::FakeTerrain(float w, float l) : width(w), length(l) {
    height = [](double, double) { return 0.0f; };
    entry.name = name_;
    entry.TerrainFullName = fullName_;
    entry.GridScale = 10000.0f;
    entry.Longitude = -96.8f;
    entry.Latitude = 30.2f;
}

void FakeTerrain::rename(const char* name) { strCopy(name_, name, sizeof name_); }

const char* FakeTerrain::terGetTerrainFullName(int32_t index) { return index == 0 ? fullName_ : nullptr; }

const char* FakeTerrain::terGetTerrainName(int32_t index) { return index == 0 ? name_ : nullptr; }

// The match ignores case: "fake" finds "FAKE" at index 0, the only index there is.
int32_t FakeTerrain::terFindTerrain(const char* name) { return strEqual(name, name_, 0) ? 0 : -1; }

// A name that does not match is still recorded and leaves an earlier selection standing.
int32_t FakeTerrain::terSelectTerrain(const char* name) {
    record("terSelectTerrain");
    if (terFindTerrain(name) != 0) return 0;
    selected_ = true;
    return 1;
}

// The answer is 1 even with nothing selected, so a caller has to look at the pointer, which is
// then null.
int32_t FakeTerrain::terGetCurrentTerrain(TerrainEntry** out) {
    if (out) *out = selected_ ? &entry : nullptr;
    return 1;
}

int32_t FakeTerrain::terInitTerrainSystem(const TerrainDetailSettings* settings) {
    record("terInitTerrainSystem");
    if (settings) lastSettings = *settings;
    return initResult;
}

// The other height queries forward here and are counted too, as are points outside; normals and
// segment walks call height directly and are not.
float FakeTerrain::terGetSurfaceHeight(double x, double y) {
    ++queryCount;
    return inside(x, y) ? height(x, y) : 0.0f;
}

// A tileValue function replaces the whole sum, so tileMargin has no effect once one is set.
float FakeTerrain::terGetTileValue(double x, double y) {
    if (!inside(x, y)) return 0.0f;
    return tileValue ? tileValue(x, y) : height(x, y) + tileMargin;
}

void FakeTerrain::terGetNormal(double x, double y, float out[3]) {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = 1.0f;
    if (!inside(x, y)) return;
    // Near an edge the samples lie up to 1 m outside the rectangle, so the height function must
    // answer there too. With height 0.5 * x, gx is 0.5, n is about 1.118 and the normal about
    // (-0.447, 0, 0.894).
    const double gx = (height(x + 1, y) - height(x - 1, y)) / 2.0;
    const double gy = (height(x, y + 1) - height(x, y - 1)) / 2.0;
    const double n = std::sqrt(gx * gx + gy * gy + 1.0);
    out[0] = static_cast<float>(-gx / n);
    out[1] = static_cast<float>(-gy / n);
    out[2] = static_cast<float>(1.0 / n);
}

void FakeTerrain::terGetSurfaceMatrix(double x, double y, float out[9]) {
    float n[3];
    terGetNormal(x, y, n);
    // Along x: (1, 0, slope x) normalised; along y: normal x along-x; the normal last.
    const double sx = n[2] != 0.0f ? -n[0] / n[2] : 0.0;
    const double lx = std::sqrt(1.0 + sx * sx);
    const double ax[3] = {1.0 / lx, 0.0, sx / lx};
    const double ay[3] = {n[1] * ax[2] - n[2] * ax[1], n[2] * ax[0] - n[0] * ax[2],
                          n[0] * ax[1] - n[1] * ax[0]};
    // Flat ground gives the rows (1, 0, 0), (0, 1, 0), (0, 0, 1).
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(ax[i]);
        out[3 + i] = static_cast<float>(ay[i]);
        out[6 + i] = n[i];
    }
}

int32_t FakeTerrain::terIntersectLine(const double p0[3], const double p1[3], TerrainLineResult* out) {
    TerrainLineResult result{};
    for (int i = 0; i < 3; ++i) result.point[i] = p1[i];
    if (!inside(p0[0], p0[1]) || !inside(p1[0], p1[1])) {
        if (out) *out = result;
        return 0;
    }
    const double d[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The division is cut to a whole number, so samples may lie further apart than segmentStep:
    // 10.5 m at step 1 gives 10 steps of 1.05 m. A short segment or a step of zero or less tests
    // the two ends only.
    const int steps = segmentStep > 0 && len > segmentStep ? static_cast<int>(len / segmentStep) : 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double p[3] = {p1[0] + t * d[0], p1[1] + t * d[1], p1[2] + t * d[2]};
        // Touching the ground counts as a hit, so a p1 lying exactly on the surface is blocked at
        // once.
        if (p[2] <= height(p[0], p[1])) {
            for (int k = 0; k < 3; ++k) result.point[k] = p[k];
            if (out) *out = result;
            return 0;
        }
    }
    result.clear = 1;
    if (out) *out = result;
    return 1;
}

int32_t FakeTerrain::terLineOfSight(const double p0[3], const double p1[3]) {
    return terIntersectLine(p0, p1, nullptr);
}

int32_t FakeTerrain::terIsWater(double x, double y) { return inside(x, y) && water ? water(x, y) : 0; }

}  // namespace testkit
