#include "platform/d3d9/raster/vertex_processing.h"

#include <cmath>
#include <cstring>

#include "platform/d3d9/pixel_format.h"

namespace plat::d3d9 {

namespace {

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

float fogFactor(float d, float start, float end) {
    if (end == start) return d < start ? 1.0f : 0.0f;
    // fmin(fmax(f, 0), 1) without the library calls: NaN becomes 0, either zero +0.
    const float f = (end - d) / (end - start);
    return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
}

// Inverse transpose of the upper 3x3 of m (for normals); identity when m is singular.
void normalMatrixOf(const float m[4][4], float out[3][3]) {
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], i = m[2][2];
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    const float det = a * c00 + b * c01 + c * c02;
    if (!(std::fabs(det) > 1e-20f)) {
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) out[r][k] = r == k ? 1.0f : 0.0f;
        return;
    }
    // Row vectors: n' = n * (M^-1)^T; (M^-1)^T = cofactor matrix / det.
    const float inv = 1.0f / det;
    const float cof[3][3] = {{c00, c01, c02}, {c10, c11, c12}, {c20, c21, c22}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out[r][k] = cof[r][k] * inv;
}

}  // namespace

void multiplyMatrix(const Matrix& a, const Matrix& b, Matrix* out) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    *out = r;
}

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
        if (l.pretransformed) return l;
        l.normal = offset;
        offset += 12;
    }
    if (fvf & 0x020) offset += 4;  // point size
    if (fvf & kFvfDiffuse) l.diffuse = offset, offset += 4;
    if (fvf & kFvfSpecular) l.specular = offset, offset += 4;
    l.texCount = static_cast<int>((fvf & kFvfTexCountMask) >> kFvfTexCountShift);
    if (l.texCount > 8) return l;
    if ((fvf >> 16) != 0) return l;  // only two-component texture coordinates
    if (l.texCount > 0) l.tex = offset;
    offset += 8 * l.texCount;
    l.size = static_cast<uint32_t>(offset);
    l.valid = true;
    return l;
}

void buildVertexProgram(const DeviceState& s, uint32_t fvf, int stageCount, VertexProgram* p) {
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
        ls.count = 0;
        for (uint32_t i = 0; i < kMaxLights && ls.count < 8; ++i)
            if (s.lightEnabled[i]) ls.lights[ls.count++] = makeLightSetup(s.lights[i], s.view);
        copyColor(s.material.diffuse, ls.matDiffuse);
        copyColor(s.material.ambient, ls.matAmbient);
        copyColor(s.material.specular, ls.matSpecular);
        copyColor(s.material.emissive, ls.matEmissive);
        ls.power = s.material.power;
        colorToFloats(rs[kRsAmbient], ls.globalAmbient);
        const bool colorVertex = rs[kRsColorVertex] != 0;
        ls.diffuseSource = colorVertex ? rs[kRsDiffuseMaterialSource] : kMcsMaterial;
        ls.ambientSource = colorVertex ? rs[kRsAmbientMaterialSource] : kMcsMaterial;
        ls.specularSource = colorVertex ? rs[kRsSpecularMaterialSource] : kMcsMaterial;
        ls.emissiveSource = colorVertex ? rs[kRsEmissiveMaterialSource] : kMcsMaterial;
        ls.specularEnable = rs[kRsSpecularEnable] != 0;
        ls.localViewer = rs[kRsLocalViewer] != 0;
    }
    p->fogVertex = rs[kRsFogEnable] != 0 && rs[kRsFogTableMode] == kFogNone &&
                   rs[kRsFogVertexMode] != kFogNone && !p->layout.pretransformed;
    p->rangeFog = rs[kRsRangeFogEnable] != 0;
    std::memcpy(&p->fogStart, &rs[kRsFogStart], 4);
    std::memcpy(&p->fogEnd, &rs[kRsFogEnd], 4);
    p->stageCount = stageCount;
    for (int i = 0; i < stageCount; ++i) {
        const uint32_t index = s.stageStates[i][kTssTexCoordIndex];
        p->stages[i].set = index & 0xFFFF;
        p->stages[i].generate = p->layout.pretransformed ? 0 : (index & 0xFFFF0000u);
        p->stages[i].transformFlags =
            p->layout.pretransformed ? 0 : (s.stageStates[i][kTssTextureTransformFlags] & 0xFF);
        std::memcpy(p->stages[i].matrix, s.textureMatrices[i].m, sizeof(p->stages[i].matrix));
    }
    p->varyings = kVarTex + 2 * stageCount;
}

void processVertices(const VertexProgram& p, const uint8_t* data, uint32_t stride, uint32_t count,
                     ClipVertex* out) {
    const VertexLayout& l = p.layout;
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* v = data + static_cast<size_t>(n) * stride;
        ClipVertex& o = out[n];
        const float x = loadFloat(v), y = loadFloat(v + 4), z = loadFloat(v + 8);
        float color1[4] = {1, 1, 1, 1}, color2[4] = {0, 0, 0, 0};
        if (l.diffuse >= 0) unpackColor(v + l.diffuse, color1);
        if (l.specular >= 0) unpackColor(v + l.specular, color2);
        float cam[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
        if (l.pretransformed) {
            const float rhw = loadFloat(v + 12);
            // Screen-space vertex: clip position (x, y, z, 1) / rhw; set-up divides it back.
            const float w = (rhw > 0 && std::isfinite(rhw)) ? 1.0f / rhw : NAN;
            o.pos[0] = x * w, o.pos[1] = y * w, o.pos[2] = z * w, o.pos[3] = w;
        } else {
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
                    if (len > 1.1920929e-7f) normal[0] /= len, normal[1] /= len, normal[2] /= len;
                }
            }
        }
        if (p.lighting) {
            lightVertex(p.lights, cam, normal, l.diffuse >= 0 ? color1 : nullptr,
                        l.specular >= 0 ? color2 : nullptr, &o.var[kVarDiffuse], &o.var[kVarSpecular]);
        } else {
            for (int c = 0; c < 4; ++c) o.var[kVarDiffuse + c] = color1[c];
            for (int c = 0; c < 3; ++c) o.var[kVarSpecular + c] = color2[c];
        }
        if (p.fogVertex) {
            const float d =
                p.rangeFog ? std::sqrt(cam[0] * cam[0] + cam[1] * cam[1] + cam[2] * cam[2]) : cam[2];
            o.var[kVarFog] = fogFactor(d, p.fogStart, p.fogEnd);
        } else {
            o.var[kVarFog] = (l.pretransformed && l.specular >= 0) ? color2[3] : 1.0f;
        }
        for (int s = 0; s < p.stageCount; ++s) {
            const VertexProgram::Stage& st = p.stages[s];
            float in[4] = {0, 0, 0, 0};
            int comps = 2;
            if (st.generate == kTciCameraSpaceNormal) {
                in[0] = normal[0], in[1] = normal[1], in[2] = normal[2], in[3] = 1;
                comps = 3;
            } else if (st.generate == kTciCameraSpacePosition) {
                in[0] = cam[0], in[1] = cam[1], in[2] = cam[2], in[3] = 1;
                comps = 3;
            } else if (static_cast<int>(st.set) < l.texCount) {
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
            o.var[kVarTex + 2 * s] = u;
            o.var[kVarTex + 2 * s + 1] = w;
        }
    }
}

}  // namespace plat::d3d9
