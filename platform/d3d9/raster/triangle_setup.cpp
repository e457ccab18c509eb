#include "platform/d3d9/raster/triangle_setup.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3d9/raster/four_lanes.h"

namespace plat::d3d9 {

bool projectVertex(const ScreenMap& map, const ClipVertex& v, ScreenVertex* s) {
    const float w = v.pos[3];
    if (!(w > 1e-30f) || !std::isfinite(w)) return false;
    const float q = 1.0f / w;
    s->x = v.pos[0] * q * map.sx + map.ox;
    s->y = v.pos[1] * q * map.sy + map.oy;
    s->z = v.pos[2] * q * map.sz + map.oz;
    s->q = q;
    return std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->z) &&
           std::fabs(s->x) <= kGuardBand + 16 && std::fabs(s->y) <= kGuardBand + 16;
}

// Four at a time, a vertex in each lane, with the same operations in the same order as outcode and
// projectVertex (contraction is off).
void projectFour(const ScreenMap& map, ClipVertex* v, ScreenVertex* s, uint8_t* usable) {
    using namespace four_lanes;
    __m128 r0 = _mm_loadu_ps(v[0].pos), r1 = _mm_loadu_ps(v[1].pos), r2 = _mm_loadu_ps(v[2].pos),
           r3 = _mm_loadu_ps(v[3].pos);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const F4 x = (F4)r0, y = (F4)r1, z = (F4)r2, w = (F4)r3;
    // The outcodes: 0x3F for a position that is not finite.
    I4 code = {0, 0, 0, 0};
    for (int i = 0; i < map.planeCount; ++i) {
        const float* pl = map.planes[i];
        code |= (pl[0] * x + pl[1] * y + pl[2] * z + pl[3] * w < 0.0f) & (1 << i);
    }
    const I4 allFinite = finite4(x) & finite4(y) & finite4(z) & finite4(w);
    code = (code & allFinite) | (0x3F & ~allFinite);
    for (int i = 0; i < 4; ++i) v[i].code = static_cast<uint32_t>(code[i]);
    // The projections: zero where w cannot be divided by.
    const I4 ok = (w > 1e-30f) & finite4(w);
    const F4 q = 1.0f / w;
    const F4 sx = x * q * map.sx + map.ox, sy = y * q * map.sy + map.oy, sz = z * q * map.sz + map.oz;
    const F4 band = splat4(kGuardBand + 16);
    const I4 inside = ok & finite4(sx) & finite4(sy) & finite4(sz) & (abs4(sx) <= band) & (abs4(sy) <= band);
    const F4 zero = {};
    static_assert(sizeof(ScreenVertex) == 16, "a projected vertex is four floats");
    float* const at[4] = {&s[0].x, &s[1].x, &s[2].x, &s[3].x};
    store4(select4(ok, sx, zero), select4(ok, sy, zero), select4(ok, sz, zero), select4(ok, q, zero), at);
    for (int i = 0; i < 4; ++i) usable[i] = inside[i] != 0 ? 1 : 0;
}

namespace {

// Floor division by 16 of a fixed-point coordinate, for negative values too.
int32_t floorDiv16(int32_t v) { return v >> 4; }
int32_t ceilDiv16(int32_t v) { return -((-v) >> 4); }

bool projectVertex(const SetupContext& c, const ClipVertex& v, ScreenVertex* s) {
    return projectVertex(c.map, v, s);
}

// Sets up one screen triangle; cullSign: +1 keep only clockwise, -1 only counter-clockwise, 0 both.
void emitTriangle(const SetupContext& c, const ClipVertex* v[3], int cullSign, SetupOutput& out) {
    ScreenVertex s[3];
    const float* varyings[3];  // the vertex's varyings / w in plane order, when projected beforehand
    for (int i = 0; i < 3; ++i) {
        const int64_t index = c.projected.indexOf(v[i]);
        if (index >= 0) {
            if (!c.projected.usable[index]) return;
            s[i] = c.projected.screen[index];
            varyings[i] = c.projected.varyings + index * c.projected.stride;
        } else {
            if (!projectVertex(c, *v[i], &s[i])) return;
            varyings[i] = nullptr;
        }
    }
    int32_t fx[3], fy[3];
    // Snap to 1/16 pixel, rounding half away from zero (projectVertex bounded the values).
    for (int i = 0; i < 3; ++i) {
        const float x = s[i].x * 16.0f, y = s[i].y * 16.0f;
        fx[i] = static_cast<int32_t>(x + (x >= 0.0f ? 0.5f : -0.5f));
        fy[i] = static_cast<int32_t>(y + (y >= 0.0f ? 0.5f : -0.5f));
    }
    const int64_t area = static_cast<int64_t>(fx[1] - fx[0]) * (fy[2] - fy[0]) -
                         static_cast<int64_t>(fx[2] - fx[0]) * (fy[1] - fy[0]);
    if (area == 0) return;
    const bool clockwise = area > 0;
    if ((cullSign > 0 && !clockwise) || (cullSign < 0 && clockwise)) return;
    const PixelState& st = *c.state;
    int32_t minFx = std::min({fx[0], fx[1], fx[2]}), maxFx = std::max({fx[0], fx[1], fx[2]});
    int32_t minFy = std::min({fy[0], fy[1], fy[2]}), maxFy = std::max({fy[0], fy[1], fy[2]});
    const int32_t minX = std::max(ceilDiv16(minFx), st.clipX0),
                  maxX = std::min(floorDiv16(maxFx), st.clipX1 - 1);
    const int32_t minY = std::max(ceilDiv16(minFy), st.clipY0),
                  maxY = std::min(floorDiv16(maxFy), st.clipY1 - 1);
    if (minX > maxX || minY > maxY) return;
    // Written in place, field by field: a triangle built on the stack and copied whole was read back
    // in wider pieces than it was written, which the processor cannot forward from its stores.
    Tri& t = out.tris.emplace_back();
    t.state = c.state;
    t.minX = minX, t.maxX = maxX, t.minY = minY, t.maxY = maxY;
    t.backFace = !clockwise;
    // Edge functions want a positive area: swap the last two vertices of a counter-clockwise one.
    const int order[3] = {0, clockwise ? 1 : 2, clockwise ? 2 : 1};
    for (int i = 0; i < 3; ++i) t.x[i] = fx[order[i]], t.y[i] = fy[order[i]];
    // Attribute planes from the snapped positions.
    const float x0 = fx[0] / 16.0f, y0 = fy[0] / 16.0f;
    const float x1 = fx[1] / 16.0f - x0, y1 = fy[1] / 16.0f - y0;
    const float x2 = fx[2] / 16.0f - x0, y2 = fy[2] / 16.0f - y0;
    const float det = x1 * y2 - x2 * y1;
    const float inv = 1.0f / det;
    const float ox = static_cast<float>(t.minX) - x0, oy = static_cast<float>(t.minY) - y0;
    const int count = st.planeCount;
    const size_t planeOffset = out.planes.grow(3 * static_cast<size_t>(count));
    float* p = out.planes.data() + planeOffset;
    t.planes = p;  // pointed again at the end should the pool move
    // The values at the three vertices, then every plane at once: a * (x - minX) + b * (y - minY) + c,
    // all zero but c (the first vertex's value, or 0) when anything is not finite. Four planes at a
    // time (the values past the last plane are zeros and their results unused). The values of a group
    // are put together in registers: read back from a buffer written in pieces of other sizes, they
    // waited for the writes to reach the cache (a fifth of the set-up's time).
    const float bias = st.depthBias;
    // Vertex i's value of plane k (k >= kPlaneVar) is from[i][k - kPlaneVar]: its projected varyings,
    // or, for a vertex made by clipping, the values worked out here.
    alignas(16) float made[3][kMaxVaryings + 8];
    const float* from[3];
    for (int i = 0; i < 3; ++i) {
        if (varyings[i]) {
            from[i] = varyings[i];
            continue;
        }
        for (int k = kPlaneVar; k < count; ++k)
            made[i][k - kPlaneVar] = v[i]->var[st.planeSource[k - kPlaneVar]] * s[i].q;
        for (int k = count; k < kPlaneVar + kMaxVaryings + 8; ++k) made[i][k - kPlaneVar] = 0.0f;
        from[i] = made[i];
    }
    static_assert(kPlaneVar == 2, "the first group is depth, 1/w and two varyings");
    const int padded = (count + 3) & ~3;
    // A group is read whole only where all its planes are the vertex's: the floats past a projected
    // vertex's last plane are the next vertex's, which another thread may be projecting meanwhile.
    auto values = [&](int i, int k) {
        const float* f = from[i] + (k - kPlaneVar);
        if (k == 0)
            return _mm_setr_ps(s[i].z + bias, s[i].q, count > 2 ? f[2] : 0.0f, count > 3 ? f[3] : 0.0f);
        if (k + 4 <= count) return _mm_loadu_ps(f);
        const int left = count - k;
        return _mm_setr_ps(f[0], left > 1 ? f[1] : 0.0f, left > 2 ? f[2] : 0.0f, 0.0f);
    };
    // Each lane does what one plane's scalar code would, in the same order: (d1 * y2 - d2 * y1) * inv,
    // (d2 * x1 - d1 * x2) * inv and (f0 + a * ox) + b * oy; a value is finite when its magnitude is
    // at most the largest float (false for NaN), and a lane masked off is +0.
    alignas(16) float pa[4], pb[4], pc[4];  // a last group of fewer than four planes
    const __m128 vx1 = _mm_set1_ps(x1), vy1 = _mm_set1_ps(y1), vx2 = _mm_set1_ps(x2), vy2 = _mm_set1_ps(y2);
    const __m128 vinv = _mm_set1_ps(inv), vox = _mm_set1_ps(ox), voy = _mm_set1_ps(oy);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
    auto finite = [magnitude, largest](__m128 x) { return _mm_cmple_ps(_mm_and_ps(x, magnitude), largest); };
    for (int k = 0; k < padded; k += 4) {
        const __m128 v0 = values(0, k), v1 = values(1, k), v2 = values(2, k);
        const __m128 d1 = _mm_sub_ps(v1, v0), d2 = _mm_sub_ps(v2, v0);
        __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d1, vy2), _mm_mul_ps(d2, vy1)), vinv);
        __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d2, vx1), _mm_mul_ps(d1, vx2)), vinv);
        const __m128 cc = _mm_add_ps(_mm_add_ps(v0, _mm_mul_ps(a, vox)), _mm_mul_ps(b, voy));
        const __m128 ok = _mm_and_ps(_mm_and_ps(finite(a), finite(b)), finite(cc));
        a = _mm_and_ps(ok, a);
        b = _mm_and_ps(ok, b);
        const __m128 c = _mm_or_ps(_mm_and_ps(ok, cc), _mm_andnot_ps(ok, _mm_and_ps(finite(v0), v0)));
        if (k + 4 <= count) {
            // The four planes' a, b and c in the order they are kept: a0 b0 c0 a1 | b1 c1 a2 b2 |
            // c2 a3 b3 c3.
            const __m128 ab01 = _mm_unpacklo_ps(a, b);                             // a0 b0 a1 b1
            const __m128 ab23 = _mm_unpackhi_ps(a, b);                             // a2 b2 a3 b3
            const __m128 c0a1 = _mm_shuffle_ps(c, ab01, _MM_SHUFFLE(2, 2, 0, 0));  // c0 c0 a1 a1
            const __m128 b1c1 = _mm_shuffle_ps(ab01, c, _MM_SHUFFLE(1, 1, 3, 3));  // b1 b1 c1 c1
            const __m128 c2a3 = _mm_shuffle_ps(c, ab23, _MM_SHUFFLE(2, 2, 2, 2));  // c2 c2 a3 a3
            const __m128 b3c3 = _mm_shuffle_ps(ab23, c, _MM_SHUFFLE(3, 3, 3, 3));  // b3 b3 c3 c3
            _mm_storeu_ps(p + 3 * k, _mm_shuffle_ps(ab01, c0a1, _MM_SHUFFLE(2, 0, 1, 0)));
            _mm_storeu_ps(p + 3 * k + 4, _mm_shuffle_ps(b1c1, ab23, _MM_SHUFFLE(1, 0, 2, 0)));
            _mm_storeu_ps(p + 3 * k + 8, _mm_shuffle_ps(c2a3, b3c3, _MM_SHUFFLE(2, 0, 2, 0)));
            continue;
        }
        _mm_store_ps(pa, a);
        _mm_store_ps(pb, b);
        _mm_store_ps(pc, c);
        for (int i = 0; k + i < count; ++i) {
            p[3 * (k + i)] = pa[i];
            p[3 * (k + i) + 1] = pb[i];
            p[3 * (k + i) + 2] = pc[i];
        }
    }
}

}  // namespace

void setupTriangle(const SetupContext& c, const ClipVertex& a, const ClipVertex& b, const ClipVertex& d,
                   SetupOutput& out) {
    ClipVertex flat[3];
    const ClipVertex* v[3] = {&a, &b, &d};
    if (c.state->flatShade) {
        // Flat shading: every vertex takes the colours of the first.
        for (int i = 0; i < 3; ++i) {
            flat[i] = *v[i];
            std::memcpy(&flat[i].var[kVarDiffuse], &a.var[kVarDiffuse], 8 * sizeof(float));
            v[i] = &flat[i];
        }
    }
    const uint32_t c0 = a.code, c1 = b.code, c2 = d.code;
    if (c0 & c1 & c2) return;
    int cullSign = 0;
    if (c.cull == kCullCcw) cullSign = 1;
    if (c.cull == kCullCw) cullSign = -1;
    if ((c0 | c1 | c2) == 0) {
        emitTriangle(c, v, cullSign, out);
        return;
    }
    ClipVertex in[3] = {*v[0], *v[1], *v[2]};
    ClipVertex poly[12], scratch[12];
    const int n = clipPolygon(c.map, in, 3, poly, scratch, c.varyings);
    if (n < 3) return;
    // Winding of the clipped polygon decides culling for all of its pieces.
    double area = 0;
    ScreenVertex sv[12];
    for (int i = 0; i < n; ++i)
        if (!projectVertex(c, poly[i], &sv[i])) return;
    for (int i = 1; i + 1 < n; ++i)
        area += (static_cast<double>(sv[i].x) - sv[0].x) * (static_cast<double>(sv[i + 1].y) - sv[0].y) -
                (static_cast<double>(sv[i + 1].x) - sv[0].x) * (static_cast<double>(sv[i].y) - sv[0].y);
    if (area == 0) return;
    if ((cullSign > 0 && area < 0) || (cullSign < 0 && area > 0)) return;
    for (int i = 1; i + 1 < n; ++i) {
        const ClipVertex* tri[3] = {&poly[0], &poly[i], &poly[i + 1]};
        emitTriangle(c, tri, 0, out);
    }
}

void setupLine(const SetupContext& c, const ClipVertex& a0, const ClipVertex& b0, SetupOutput& out) {
    ClipVertex a = a0, b = b0;
    if (!clipLine(c.map, a, b, c.varyings)) return;
    ScreenVertex sa, sb;
    if (!projectVertex(c, a, &sa) || !projectVertex(c, b, &sb)) return;
    // A one-pixel-wide quad along the major axis covers one pixel per column (or row).
    const bool xMajor = std::fabs(sb.x - sa.x) >= std::fabs(sb.y - sa.y);
    const float ox = xMajor ? 0.0f : 0.5f, oy = xMajor ? 0.5f : 0.0f;
    ClipVertex q[4] = {a, a, b, b};
    const float offs[4][2] = {{-ox, -oy}, {ox, oy}, {-ox, -oy}, {ox, oy}};
    for (int i = 0; i < 4; ++i) {
        const ScreenVertex& s = i < 2 ? sa : sb;
        const float w = q[i].pos[3];
        // Move the clip position so that it projects to the offset screen position.
        q[i].pos[0] = ((s.x + offs[i][0] - c.map.ox) / c.map.sx) * w;
        q[i].pos[1] = ((s.y + offs[i][1] - c.map.oy) / c.map.sy) * w;
    }
    const ClipVertex* t1[3] = {&q[0], &q[2], &q[1]};
    const ClipVertex* t2[3] = {&q[1], &q[2], &q[3]};
    emitTriangle(c, t1, 0, out);
    emitTriangle(c, t2, 0, out);
}

}  // namespace plat::d3d9
