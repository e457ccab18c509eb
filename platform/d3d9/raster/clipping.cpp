// Homogeneous clipping against the near and far planes and a guard band around the viewport.
#include <cmath>

#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

namespace {

float planeDistance(const float* plane, const float* p) {
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3] * p[3];
}

void lerpVertex(const ClipVertex& a, const ClipVertex& b, float t, int varyings, ClipVertex& out) {
    for (int i = 0; i < 4; ++i) out.pos[i] = a.pos[i] + (b.pos[i] - a.pos[i]) * t;
    for (int i = 0; i < varyings; ++i) out.var[i] = a.var[i] + (b.var[i] - a.var[i]) * t;
}

bool finite4(const float* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3]);
}

// Adds the pair of planes lo <= (axis / w) <= hi.
void addAxisPlanes(ScreenMap& map, int axis, float lo, float hi) {
    map.planeAxis[map.planeCount] = axis;
    map.planeAxis[map.planeCount + 1] = axis;
    float* p = map.planes[map.planeCount++];
    p[0] = p[1] = p[2] = 0;
    p[axis] = 1;
    p[3] = -lo;
    float* q = map.planes[map.planeCount++];
    q[0] = q[1] = q[2] = 0;
    q[axis] = -1;
    q[3] = hi;
}

// The range of p / w for which scale * (p / w) + offset stays inside the guard band.
void guardRange(float scale, float offset, float* lo, float* hi) {
    float a = (-kGuardBand - offset) / scale, b = (kGuardBand - offset) / scale;
    if (a > b) std::swap(a, b);
    *lo = a;
    *hi = b;
}

}  // namespace

ScreenMap makeScreenMap(const Viewport& vp, bool pretransformed) {
    ScreenMap map;
    if (pretransformed) {
        map.sx = 1, map.ox = 0, map.sy = 1, map.oy = 0, map.sz = 1, map.oz = 0;
    } else {
        const float w = static_cast<float>(vp.width), h = static_cast<float>(vp.height);
        map.sx = w * 0.5f;
        map.ox = static_cast<float>(vp.x) + w * 0.5f;
        map.sy = -h * 0.5f;
        map.oy = static_cast<float>(vp.y) + h * 0.5f;
        map.sz = vp.maxZ - vp.minZ;
        map.oz = vp.minZ;
    }
    float lo = -1, hi = 1;
    if (map.sx != 0) {
        guardRange(map.sx, map.ox, &lo, &hi);
        addAxisPlanes(map, 0, lo, hi);
    }
    if (map.sy != 0) {
        guardRange(map.sy, map.oy, &lo, &hi);
        addAxisPlanes(map, 1, lo, hi);
    }
    if (!pretransformed) addAxisPlanes(map, 2, 0.0f, 1.0f);  // near z >= 0, far z <= w
    return map;
}

uint32_t outcode(const ScreenMap& map, const ClipVertex& v) {
    if (!finite4(v.pos)) return 0x3F;
    uint32_t code = 0;
    for (int i = 0; i < map.planeCount; ++i)
        if (planeDistance(map.planes[i], v.pos) < 0) code |= 1u << i;
    return code;
}

int clipPolygon(const ScreenMap& map, const ClipVertex* in, int count, ClipVertex* out, ClipVertex* scratch,
                int varyings) {
    // Ping-pong between out and scratch; the source of the first pass is the input.
    const ClipVertex* src = in;
    ClipVertex* bufs[2] = {out, scratch};
    int which = 0;
    for (int i = 0; i < count; ++i)
        if (!finite4(in[i].pos)) return 0;
    // The result must end up in out: start writing into the buffer that the last pass leaves in out.
    const int passes = map.planeCount;
    which = (passes % 2 == 0) ? 1 : 0;
    if (passes == 0) {
        for (int i = 0; i < count; ++i) out[i] = in[i];
        return count;
    }
    for (int p = 0; p < passes; ++p) {
        const float* plane = map.planes[p];
        ClipVertex* dst = bufs[which];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& a = src[i];
            const ClipVertex& b = src[(i + 1) % count];
            const float da = planeDistance(plane, a.pos), db = planeDistance(plane, b.pos);
            if (da >= 0) dst[n++] = a;
            if ((da >= 0) != (db >= 0)) {
                const float t = da / (da - db);
                ClipVertex& v = dst[n++];
                lerpVertex(a, b, t, varyings, v);
                // Put the new vertex exactly on the plane: with huge coordinates the interpolation
                // alone can miss it by far more than the guard band.
                const int axis = map.planeAxis[p];
                v.pos[axis] = -plane[3] * v.pos[3] / plane[axis];
            }
        }
        count = n;
        src = dst;
        which ^= 1;
        if (count < 3) return 0;
    }
    return count;
}

bool clipLine(const ScreenMap& map, ClipVertex& a, ClipVertex& b, int varyings) {
    if (!finite4(a.pos) || !finite4(b.pos)) return false;
    float t0 = 0, t1 = 1;
    for (int p = 0; p < map.planeCount; ++p) {
        const float da = planeDistance(map.planes[p], a.pos), db = planeDistance(map.planes[p], b.pos);
        if (da < 0 && db < 0) return false;
        if (da < 0) t0 = std::fmax(t0, da / (da - db));
        if (db < 0) t1 = std::fmin(t1, da / (da - db));
    }
    if (t0 > t1) return false;
    const ClipVertex a0 = a, b0 = b;
    if (t0 > 0) lerpVertex(a0, b0, t0, varyings, a);
    if (t1 < 1) lerpVertex(a0, b0, t1, varyings, b);
    // Keep the ends inside every plane despite rounding (see clipPolygon).
    for (int p = 0; p < map.planeCount; ++p) {
        const float* plane = map.planes[p];
        const int axis = map.planeAxis[p];
        for (ClipVertex* v : {&a, &b})
            if (planeDistance(plane, v->pos) < 0) v->pos[axis] = -plane[3] * v->pos[3] / plane[axis];
    }
    return true;
}

}  // namespace plat::d3d9
