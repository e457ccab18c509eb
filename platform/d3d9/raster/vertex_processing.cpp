/*
 * Turns packed vertex bytes into ClipVertex records: a clip-space position plus colours, a fog
 * factor and two coordinates per texture stage. buildVertexProgram comes first and copies what a
 * draw needs from the device state into a VertexProgram, with the layout decoded from the FVF
 * code. processVertices then works from that program and the vertex bytes alone. It sends groups
 * of four through processFour when fourAtATime accepts the program, and its scalar loop takes the
 * rest. Both paths can serve vertices of one draw, so their arithmetic has to stay in step.
 */
#include "platform/d3d9/raster/vertex_processing.h"

#include <cmath>
#include <cstring>

#include "platform/d3d9/raster/four_lanes.h"

#include "platform/d3d9/pixel_format.h"

namespace plat::d3d9 {

namespace {

// Copies the bytes because a vertex stride need not keep floats aligned, and a pointer cast would
// break the aliasing rules.
float loadFloat(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

void unpackColor(const uint8_t* p, float* out) {
    uint32_t c;
    std::memcpy(&c, p, 4);
    colorToFloats(c, out);
}

void copyColor(const ColorValue& c, float* out) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

// Linear fog: 1 at start, 0 at end. With start 10 and end 50, a distance of 20 gives (50 - 20) /
// 40 = 0.75.
float fogFactor(float d, float start, float end) {
    // Equal ends would divide by zero, so the ramp becomes a step at start.
    if (end == start) return d < start ? 1.0f : 0.0f;
    // fmin(fmax(f, 0), 1) without the library calls: NaN becomes 0, either zero +0.
    const float f = (end - d) / (end - start);
    return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
}

// Inverse transpose of the upper 3x3 of m (for normals); identity when m is singular.
void normalMatrixOf(const float m[4][4], float out[3][3]) {
    // The fourth row and column are left out: a translation must not move a direction.
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], i = m[2][2];
    // Cofactors of the 3x3, signs included. For a scale of (2, 1, 1) the diagonal is 1, 2, 2 and
    // det is 2, so the result scales normals by (0.5, 1, 1).
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    const float det = a * c00 + b * c01 + c * c02;
    // Written as a negated comparison so that a NaN determinant also ends in the identity.
    if (!(std::fabs(det) > 1e-20f)) {
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) out[r][k] = r == k ? 1.0f : 0.0f;
        return;
    }
    // Row vectors: n' = n * (M^-1)^T; (M^-1)^T = cofactor matrix / det.
    const float inv = 1.0f / det;
    // The inverse is the transposed cofactor matrix over det, so its transpose takes the cofactors
    // in place, with no index swap.
    const float cof[3][3] = {{c00, c01, c02}, {c10, c11, c12}, {c20, c21, c22}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out[r][k] = cof[r][k] * inv;
}

// ---- Four vertices at a time ----
//
// The common vertex programs (an untransformed position, a normal, a diffuse colour and texture
// coordinates; no lights but directional ones and no specular highlight) are worked four vertices
// at a time, one in each lane: every value goes through the same operations in the same order as in
// the one-vertex code below (contraction is off), so the vertices are the same bit for bit.

using namespace four_lanes;

// fmin(fmax(v, 0), 1) as clamp01 does it: NaN becomes 0.
F4 clamp4(F4 v) { return select4(v > 0.0f, select4(v < 1.0f, v, splat4(1.0f)), splat4(0.0f)); }

// The float at byte offset `at` of each of the four vertices.
F4 load4(const uint8_t* const v[4], int at) {
    return F4{loadFloat(v[0] + at), loadFloat(v[1] + at), loadFloat(v[2] + at), loadFloat(v[3] + at)};
}

// Whether the vertices of program p go four at a time.
bool fourAtATime(const VertexProgram& p) {
    // The answer holds for a whole program, so processVertices asks once per call. What is refused
    // here is what processFour has no code for: rhw positions, a second vertex colour, highlights,
    // and lights whose direction or strength varies with position.
    const VertexLayout& l = p.layout;
    if (l.pretransformed || l.specular >= 0) return false;
    if (p.lighting) {
        if (p.lights.specularEnable) return false;
        for (int i = 0; i < p.lights.count; ++i)
            if (p.lights.lights[i].type != kLightDirectional) return false;
    }
    return true;
}

// Vertices v[0..3] into out[0..3], as the one-vertex loop of processVertices does them (for a
// program fourAtATime takes).
void processFour(const VertexProgram& p, const uint8_t* const v[4], ClipVertex* const out[4]) {
    // Lane i of each F4 belongs to v[i] and out[i]. Per-vertex choices are made with select4
    // masks, while choices that depend on the program alone stay ordinary branches.
    const VertexLayout& l = p.layout;
    const F4 x = load4(v, 0), y = load4(v, 4), z = load4(v, 8);
    const F4 zero = splat4(0.0f), one = splat4(1.0f);
    // White stands in for a missing diffuse colour, as in the scalar loop.
    F4 color1[4] = {one, one, one, one};
    if (l.diffuse >= 0) {
        uint32_t words[4];
        for (int i = 0; i < 4; ++i) std::memcpy(&words[i], v[i] + l.diffuse, 4);
        const I4 c = {static_cast<int32_t>(words[0]), static_cast<int32_t>(words[1]),
                      static_cast<int32_t>(words[2]), static_cast<int32_t>(words[3])};
        const F4 k = splat4(1.0f / 255.0f);
        // The shift works on signed lanes and can drag copies of the top bit down, so the mask
        // keeps the low byte. 0x80FF4000 gives red 255 / 255 = 1, green 64 / 255 = 0.251 and blue
        // 0.
        color1[0] = __builtin_convertvector((c >> 16) & 255, F4) * k;
        color1[1] = __builtin_convertvector((c >> 8) & 255, F4) * k;
        color1[2] = __builtin_convertvector(c & 255, F4) * k;
        // Alpha has no mask after it, so the shift must be unsigned: 0x80 in the top byte has to
        // become 128, not -128.
        color1[3] = __builtin_convertvector((I4)((__v4su)c >> 24), F4) * k;
    }
    const float(*m)[4] = p.worldView;
    F4 cam[3];
    // Vertices are row vectors, so the translation sits in row 3 of the matrix.
    for (int c = 0; c < 3; ++c) cam[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
    // Kept rather than taken as 1, because the world-view matrix may have a fourth column other
    // than (0, 0, 0, 1).
    const F4 camW = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    const float(*pr)[4] = p.projection;
    F4 pos[4];
    for (int c = 0; c < 4; ++c)
        pos[c] = cam[0] * pr[0][c] + cam[1] * pr[1][c] + cam[2] * pr[2][c] + camW * pr[3][c];
    // Without a normal in the layout this stays zero, and camera-space-normal coordinates are then
    // generated from zeros.
    F4 normal[3] = {zero, zero, zero};
    if (l.normal >= 0) {
        const F4 nx = load4(v, l.normal), ny = load4(v, l.normal + 4), nz = load4(v, l.normal + 8);
        for (int c = 0; c < 3; ++c)
            normal[c] = nx * p.normalMatrix[0][c] + ny * p.normalMatrix[1][c] + nz * p.normalMatrix[2][c];
        if (p.normalizeNormals) {
            const F4 len = sqrt4(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            // All lanes are divided, then the mask drops the quotient where the length is tiny. A
            // zero normal thus stays zero instead of becoming 0 / 0.
            const I4 longer = len > 1.1920929e-7f;
            for (int c = 0; c < 3; ++c) normal[c] = select4(longer, normal[c] / len, normal[c]);
        }
    }
    F4 diffuseOut[4], specularOut[3] = {zero, zero, zero};
    if (p.lighting) {
        // lightVertex for directional lights without a specular highlight: the ambient sum is the
        // same for every vertex, and a light adds its diffuse part where the normal faces it.
        const LightingSetup& ls = p.lights;
        // Picks vertex colour or material for one component. A source other than the diffuse
        // vertex colour falls back to the material, since these programs have no second colour.
        auto source = [&](uint32_t src, const float* material, int c) {
            return src == kMcsColor1 && l.diffuse >= 0 ? color1[c] : splat4(material[c]);
        };
        float ambient[3] = {ls.globalAmbient[0], ls.globalAmbient[1], ls.globalAmbient[2]};
        F4 diffuse[3] = {zero, zero, zero};
        for (int i = 0; i < ls.count; ++i) {
            const LightSetup& light = ls.lights[i];
            // A directional light's attenuation and spot factor are 1: lightVertex's products with
            // them change no bit, and are left out here.
            const float toLight[3] = {-light.direction[0], -light.direction[1], -light.direction[2]};
            for (int c = 0; c < 3; ++c) ambient[c] += light.ambient[c];
            // The stored direction runs away from the light, hence the negated copy. Direction (0,
            // 0, 1) and normal (0, 0, -1) give a product of 1, fully lit.
            const F4 ndotl = normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2];
            const I4 lit = ~(ndotl <= 0.0f);  // NaN adds, as in lightVertex
            for (int c = 0; c < 3; ++c)
                diffuse[c] = select4(lit, diffuse[c] + light.diffuse[c] * ndotl, diffuse[c]);
        }
        // Clamping waits until the terms are summed: emissive 0.1, ambient 0.2 and diffuse 0.9
        // make 1.2, stored as 1.
        for (int c = 0; c < 3; ++c)
            diffuseOut[c] = clamp4(source(ls.emissiveSource, ls.matEmissive, c) +
                                   ambient[c] * source(ls.ambientSource, ls.matAmbient, c) +
                                   diffuse[c] * source(ls.diffuseSource, ls.matDiffuse, c));
        // Alpha comes from the diffuse source alone; lights do not change it.
        diffuseOut[3] = clamp4(source(ls.diffuseSource, ls.matDiffuse, 3));
    } else {
        for (int c = 0; c < 4; ++c) diffuseOut[c] = color1[c];
    }
    F4 fog = one;
    if (p.fogVertex) {
        const F4 d = p.rangeFog ? sqrt4(cam[0] * cam[0] + cam[1] * cam[1] + cam[2] * cam[2]) : cam[2];
        // Start and end are the same for the four lanes, so this is a plain branch. Both arms
        // mirror fogFactor.
        if (p.fogEnd == p.fogStart)
            fog = select4(d < p.fogStart, one, zero);
        else
            fog = clamp4((p.fogEnd - d) / (p.fogEnd - p.fogStart));
    }
    float* at[4];
    // The lanes are turned round on storing: pos[0] to pos[3] hold one component of four vertices,
    // and each vertex gets its own x, y, z, w.
    for (int i = 0; i < 4; ++i) at[i] = out[i]->pos;
    store4(pos[0], pos[1], pos[2], pos[3], at);
    for (int i = 0; i < 4; ++i) at[i] = out[i]->var + kVarDiffuse;
    store4(diffuseOut[0], diffuseOut[1], diffuseOut[2], diffuseOut[3], at);
    static_assert(kVarFog == kVarSpecular + 3,
                  "the specular colour and the fog factor are one group of four");
    // Fog travels as the fourth component of the specular group, so one store fills both.
    for (int i = 0; i < 4; ++i) at[i] = out[i]->var + kVarSpecular;
    store4(specularOut[0], specularOut[1], specularOut[2], fog, at);
    for (int s = 0; s < p.stageCount; ++s) {
        const VertexProgram::Stage& st = p.stages[s];
        F4 in[4] = {zero, zero, zero, zero};
        // Counts the components the coordinate source supplies, which decides how the vector is
        // filled up before the matrix.
        int comps = 2;
        if (st.generate == kTciCameraSpaceNormal) {
            in[0] = normal[0], in[1] = normal[1], in[2] = normal[2], in[3] = one;
            comps = 3;
        } else if (st.generate == kTciCameraSpacePosition) {
            in[0] = cam[0], in[1] = cam[1], in[2] = cam[2], in[3] = one;
            comps = 3;
        } else if (static_cast<int>(st.set) < l.texCount) {
            // A set takes 8 bytes, so set 1 begins at l.tex + 8. A stage naming a set the vertex
            // lacks keeps zeros.
            in[0] = load4(v, l.tex + 8 * static_cast<int>(st.set));
            in[1] = load4(v, l.tex + 8 * static_cast<int>(st.set) + 4);
        }
        F4 u = in[0], w = in[1];
        if (st.transformFlags != kTtffDisable) {
            // The 1 in the third place makes row 2 the translation for two-component coordinates:
            // with an otherwise identity matrix and matrix[2][0] = 0.5, u = 0.25 becomes 0.75.
            if (comps == 2) in[2] = one, in[3] = zero;
            u = in[0] * st.matrix[0][0] + in[1] * st.matrix[1][0] + in[2] * st.matrix[2][0] +
                in[3] * st.matrix[3][0];
            w = in[0] * st.matrix[0][1] + in[1] * st.matrix[1][1] + in[2] * st.matrix[2][1] +
                in[3] * st.matrix[3][1];
        }
        // Interleaving gives low = u0 w0 u1 w1 and high = u2 w2 u3 w3. Each half is one vertex's
        // pair, and the half stores write just two floats, leaving the next stage's slots alone.
        const __m128 low = _mm_unpacklo_ps((__m128)u, (__m128)w),
                     high = _mm_unpackhi_ps((__m128)u, (__m128)w);
        _mm_storel_pi(reinterpret_cast<__m64*>(out[0]->var + kVarTex + 2 * s), low);
        _mm_storeh_pi(reinterpret_cast<__m64*>(out[1]->var + kVarTex + 2 * s), low);
        _mm_storel_pi(reinterpret_cast<__m64*>(out[2]->var + kVarTex + 2 * s), high);
        _mm_storeh_pi(reinterpret_cast<__m64*>(out[3]->var + kVarTex + 2 * s), high);
    }
}

}  // namespace

// Built in a local so that out may be a or b. With row vectors, a is applied before b.
void multiplyMatrix(const Matrix& a, const Matrix& b, Matrix* out) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    *out = r;
}

// Adds up byte offsets in the fixed order in which FVF fields lie in a vertex. Position, normal,
// diffuse and one texture set give offsets 12, 24 and 28 and a size of 36. valid is set last, so
// an early return leaves it false, and the other fields may then be half filled.
VertexLayout vertexLayoutOf(uint32_t fvf) {
    VertexLayout l;
    const uint32_t position = fvf & kFvfPositionMask;
    int offset = 0;
    if (position == kFvfXyz) {
        offset = 12;
    } else if (position == kFvfXyzRhw) {
        offset = 16;
        l.pretransformed = true;
    } else {
        return l;  // blended positions and others are not offered
    }
    if (fvf & kFvfNormal) {
        // A screen-space position together with a normal is refused.
        if (l.pretransformed) return l;
        l.normal = offset;
        offset += 12;
    }
    // The value is not used, but its 4 bytes shift the fields behind it.
    if (fvf & 0x020) offset += 4;  // point size
    if (fvf & kFvfDiffuse) l.diffuse = offset, offset += 4;
    if (fvf & kFvfSpecular) l.specular = offset, offset += 4;
    l.texCount = static_cast<int>((fvf & kFvfTexCountMask) >> kFvfTexCountShift);
    if (l.texCount > 8) return l;
    if ((fvf >> 16) != 0) return l;  // only two-component texture coordinates
    if (l.texCount > 0) l.tex = offset;
    offset += 8 * l.texCount;
    // This is the packed size; processVertices steps by the caller's stride instead.
    l.size = static_cast<uint32_t>(offset);
    l.valid = true;
    return l;
}

// Fills p for one draw. stageCount must not exceed 8, the length of p->stages. An unsupported FVF
// does not stop the work; it shows in p->layout.valid.
void buildVertexProgram(const DeviceState& s, uint32_t fvf, int stageCount, VertexProgram* p) {
    // Must come first: lighting, fog and the stages below depend on layout.pretransformed.
    p->layout = vertexLayoutOf(fvf);
    const uint32_t* rs = s.renderStates;
    Matrix wv;
    multiplyMatrix(s.world, s.view, &wv);
    std::memcpy(p->worldView, wv.m, sizeof(wv.m));
    std::memcpy(p->projection, s.projection.m, sizeof(s.projection.m));
    normalMatrixOf(wv.m, p->normalMatrix);
    p->lighting = rs[kRsLighting] != 0 && !p->layout.pretransformed;
    p->normalizeNormals = rs[kRsNormalizeNormals] != 0;
    if (p->lighting) {
        LightingSetup& ls = p->lights;
        // The program may be reused, so the count restarts before lights are appended.
        ls.count = 0;
        // Packs enabled lights to the front: if 1 and 5 are on, they land in slots 0 and 1. Past
        // eight, the higher-numbered ones are dropped.
        for (uint32_t i = 0; i < kMaxLights && ls.count < 8; ++i)
            if (s.lightEnabled[i]) ls.lights[ls.count++] = makeLightSetup(s.lights[i], s.view);
        copyColor(s.material.diffuse, ls.matDiffuse);
        copyColor(s.material.ambient, ls.matAmbient);
        copyColor(s.material.specular, ls.matSpecular);
        copyColor(s.material.emissive, ls.matEmissive);
        ls.power = s.material.power;
        colorToFloats(rs[kRsAmbient], ls.globalAmbient);
        // With vertex colours switched off, the four sources are forced to the material, whatever
        // the source states say.
        const bool colorVertex = rs[kRsColorVertex] != 0;
        ls.diffuseSource = colorVertex ? rs[kRsDiffuseMaterialSource] : kMcsMaterial;
        ls.ambientSource = colorVertex ? rs[kRsAmbientMaterialSource] : kMcsMaterial;
        ls.specularSource = colorVertex ? rs[kRsSpecularMaterialSource] : kMcsMaterial;
        ls.emissiveSource = colorVertex ? rs[kRsEmissiveMaterialSource] : kMcsMaterial;
        ls.specularEnable = rs[kRsSpecularEnable] != 0;
        ls.localViewer = rs[kRsLocalViewer] != 0;
    }
    // Table fog takes precedence, and screen-space vertices have no camera position to measure
    // from.
    p->fogVertex = rs[kRsFogEnable] != 0 && rs[kRsFogTableMode] == kFogNone &&
                   rs[kRsFogVertexMode] != kFogNone && !p->layout.pretransformed;
    p->rangeFog = rs[kRsRangeFogEnable] != 0;
    // The state words hold the bits of a float, so they are copied, not converted: 0x3F800000
    // means 1.0.
    std::memcpy(&p->fogStart, &rs[kRsFogStart], 4);
    std::memcpy(&p->fogEnd, &rs[kRsFogEnd], 4);
    p->stageCount = stageCount;
    for (int i = 0; i < stageCount; ++i) {
        // The low half names the texture set and the high half the generation mode: 0x00010002 is
        // set 2 with mode 0x00010000.
        const uint32_t index = s.stageStates[i][kTssTexCoordIndex];
        p->stages[i].set = index & 0xFFFF;
        // Screen-space vertices have no camera-space normal or position, so their coordinates come
        // straight from the vertex, with no matrix.
        p->stages[i].generate = p->layout.pretransformed ? 0 : (index & 0xFFFF0000u);
        p->stages[i].transformFlags =
            p->layout.pretransformed ? 0 : (s.stageStates[i][kTssTextureTransformFlags] & 0xFF);
        std::memcpy(p->stages[i].matrix, s.textureMatrices[i].m, sizeof(p->stages[i].matrix));
    }
    // Each stage adds two floats, so two stages give kVarTex + 4.
    p->varyings = kVarTex + 2 * stageCount;
}

void processVertices(const VertexProgram& p, const uint8_t* data, uint32_t stride, uint32_t count,
                     ClipVertex* out) {
    const VertexLayout& l = p.layout;
    uint32_t n = 0;
    // Ten vertices make two groups of four, and n stands at 8 for the scalar loop, which takes the
    // last two.
    if (count >= 4 && fourAtATime(p))
        for (; n + 4 <= count; n += 4) {
            // Widened before multiplying, so a large vertex index times stride does not wrap at 32
            // bits.
            const uint8_t* const v[4] = {
                data + static_cast<size_t>(n) * stride, data + static_cast<size_t>(n + 1) * stride,
                data + static_cast<size_t>(n + 2) * stride, data + static_cast<size_t>(n + 3) * stride};
            ClipVertex* const o[4] = {out + n, out + n + 1, out + n + 2, out + n + 3};
            processFour(p, v, o);
        }
    // Runs for the whole array when the program was refused above, else for the up to three left
    // over.
    for (; n < count; ++n) {
        const uint8_t* v = data + static_cast<size_t>(n) * stride;
        ClipVertex& o = out[n];
        const float x = loadFloat(v), y = loadFloat(v + 4), z = loadFloat(v + 8);
        float color1[4] = {1, 1, 1, 1}, color2[4] = {0, 0, 0, 0};
        if (l.diffuse >= 0) unpackColor(v + l.diffuse, color1);
        if (l.specular >= 0) unpackColor(v + l.specular, color2);
        float cam[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
        if (l.pretransformed) {
            // With rhw 0.5, w is 2 and x = 100 is stored as 200, which divides back to 100. A
            // zero, negative or non-finite rhw makes w NaN, and that spreads to the whole
            // position.
            const float rhw = loadFloat(v + 12);
            // Screen-space vertex: clip position (x, y, z, 1) / rhw; set-up divides it back.
            const float w = (rhw > 0 && std::isfinite(rhw)) ? 1.0f / rhw : NAN;
            o.pos[0] = x * w, o.pos[1] = y * w, o.pos[2] = z * w, o.pos[3] = w;
        } else {
            // From here on, a change in the arithmetic needs the same change in processFour, or
            // vertices would differ by their place in the array.
            const float(*m)[4] = p.worldView;
            for (int c = 0; c < 3; ++c) cam[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
            const float camW = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
            const float(*pr)[4] = p.projection;
            for (int c = 0; c < 4; ++c)
                o.pos[c] = cam[0] * pr[0][c] + cam[1] * pr[1][c] + cam[2] * pr[2][c] + camW * pr[3][c];
            if (l.normal >= 0) {
                const float nx = loadFloat(v + l.normal), ny = loadFloat(v + l.normal + 4),
                            nz = loadFloat(v + l.normal + 8);
                for (int c = 0; c < 3; ++c)
                    normal[c] =
                        nx * p.normalMatrix[0][c] + ny * p.normalMatrix[1][c] + nz * p.normalMatrix[2][c];
                if (p.normalizeNormals) {
                    const float len =
                        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
                    // Very short normals keep their length, which avoids dividing by zero.
                    if (len > 1.1920929e-7f) normal[0] /= len, normal[1] /= len, normal[2] /= len;
                }
            }
        }
        if (p.lighting) {
            // A null pointer marks a colour the vertex lacks, rather than passing the white or
            // black default as if it were real.
            lightVertex(p.lights, cam, normal, l.diffuse >= 0 ? color1 : nullptr,
                        l.specular >= 0 ? color2 : nullptr, &o.var[kVarDiffuse], &o.var[kVarSpecular]);
        } else {
            for (int c = 0; c < 4; ++c) o.var[kVarDiffuse + c] = color1[c];
            // Three components only: the slot after them is the fog factor, set next.
            for (int c = 0; c < 3; ++c) o.var[kVarSpecular + c] = color2[c];
        }
        if (p.fogVertex) {
            const float d =
                p.rangeFog ? std::sqrt(cam[0] * cam[0] + cam[1] * cam[1] + cam[2] * cam[2]) : cam[2];
            o.var[kVarFog] = fogFactor(d, p.fogStart, p.fogEnd);
        } else {
            // Screen-space vertices carry their own fog factor in the specular alpha: 64 gives 64
            // / 255, about 0.25. Otherwise 1 means no fog.
            o.var[kVarFog] = (l.pretransformed && l.specular >= 0) ? color2[3] : 1.0f;
        }
        for (int s = 0; s < p.stageCount; ++s) {
            const VertexProgram::Stage& st = p.stages[s];
            float in[4] = {0, 0, 0, 0};
            int comps = 2;
            // Generated coordinates end in 1, so row 3 of the texture matrix moves them. Without a
            // transform, only their x and y are used.
            if (st.generate == kTciCameraSpaceNormal) {
                in[0] = normal[0], in[1] = normal[1], in[2] = normal[2], in[3] = 1;
                comps = 3;
            } else if (st.generate == kTciCameraSpacePosition) {
                in[0] = cam[0], in[1] = cam[1], in[2] = cam[2], in[3] = 1;
                comps = 3;
            } else if (static_cast<int>(st.set) < l.texCount) {
                // Several stages may read the same set, since the offset depends on st.set and not
                // on the stage.
                const uint8_t* t = v + l.tex + 8 * st.set;
                in[0] = loadFloat(t), in[1] = loadFloat(t + 4);
            }
            float u = in[0], w = in[1];
            if (st.transformFlags != kTtffDisable) {
                // Two-component coordinates are taken as (u, v, 1, 0), three-component ones as (x, y, z, 1).
                if (comps == 2) in[2] = 1, in[3] = 0;
                u = in[0] * st.matrix[0][0] + in[1] * st.matrix[1][0] + in[2] * st.matrix[2][0] +
                    in[3] * st.matrix[3][0];
                w = in[0] * st.matrix[0][1] + in[1] * st.matrix[1][1] + in[2] * st.matrix[2][1] +
                    in[3] * st.matrix[3][1];
            }
            // Results are stored by stage, not by set: stage 1 fills kVarTex + 2 and kVarTex + 3.
            o.var[kVarTex + 2 * s] = u;
            o.var[kVarTex + 2 * s + 1] = w;
        }
    }
}

}  // namespace plat::d3d9
