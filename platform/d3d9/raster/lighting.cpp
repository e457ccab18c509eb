/*
 * Computes fixed-function lighting for a vertex in camera space. makeLightSetup prepares one
 * light, doing the work that does not depend on the vertex: the move through the view matrix and
 * the cosines of the cone's half angles. lightVertex then walks the prepared lights, sums their
 * ambient, diffuse and specular light separately, and applies the material colours once at the
 * end. Nothing is kept between calls.
 */
#include "platform/d3d9/raster/lighting.h"

#include <cmath>

namespace plat::d3d9 {

namespace {

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Leaves v untouched and returns false when it is too short to have a direction; the negated test
// also catches a NaN length.
bool normalize3(float* v) {
    const float len = std::sqrt(dot3(v, v));
    if (!(len > 1.1920929e-7f)) return false;
    v[0] /= len, v[1] /= len, v[2] /= len;
    return true;
}

// fmin(fmax(v, 0), 1) without the library calls: NaN becomes 0, either zero +0.
float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The colour a material source picks: the material's own, or a vertex colour when present.
const float* pick(uint32_t source, const float* material, const float* color1, const float* color2) {
    if (source == kMcsColor1 && color1) return color1;
    if (source == kMcsColor2 && color2) return color2;
    return material;
}

}  // namespace

LightSetup makeLightSetup(const Light& light, const Matrix& view) {
    LightSetup s;
    s.type = light.type;
    s.diffuse[0] = light.diffuse.r, s.diffuse[1] = light.diffuse.g, s.diffuse[2] = light.diffuse.b;
    s.specular[0] = light.specular.r, s.specular[1] = light.specular.g, s.specular[2] = light.specular.b;
    s.ambient[0] = light.ambient.r, s.ambient[1] = light.ambient.g, s.ambient[2] = light.ambient.b;
    const float p[3] = {light.position.x, light.position.y, light.position.z};
    const float d[3] = {light.direction.x, light.direction.y, light.direction.z};
    for (int c = 0; c < 3; ++c) {
        // Row vector times matrix: the position takes the translation in row 3, the direction must
        // not.
        s.position[c] = p[0] * view.m[0][c] + p[1] * view.m[1][c] + p[2] * view.m[2][c] + view.m[3][c];
        s.direction[c] = d[0] * view.m[0][c] + d[1] * view.m[1][c] + d[2] * view.m[2][c];
    }
    normalize3(s.direction);
    s.range = light.range;
    s.att0 = light.attenuation0, s.att1 = light.attenuation1, s.att2 = light.attenuation2;
    // The angles span the whole cone, so half of each is measured from the axis; a phi of pi/2
    // gives cos(pi/4), about 0.707.
    s.cosHalfTheta = std::cos(light.theta * 0.5f);
    s.cosHalfPhi = std::cos(light.phi * 0.5f);
    s.falloff = light.falloff;
    return s;
}

void lightVertex(const LightingSetup& setup, const float* pos, const float* normal, const float* color1,
                 const float* color2, float* outDiffuse, float* outSpecular) {
    const float* md = pick(setup.diffuseSource, setup.matDiffuse, color1, color2);
    const float* ma = pick(setup.ambientSource, setup.matAmbient, color1, color2);
    const float* ms = pick(setup.specularSource, setup.matSpecular, color1, color2);
    const float* me = pick(setup.emissiveSource, setup.matEmissive, color1, color2);

    float ambient[3] = {setup.globalAmbient[0], setup.globalAmbient[1], setup.globalAmbient[2]};
    float diffuse[3] = {0, 0, 0}, specular[3] = {0, 0, 0};
    float toViewer[3] = {0, 0, -1};  // a non-local viewer looks along +z
    if (setup.localViewer) {
        toViewer[0] = -pos[0], toViewer[1] = -pos[1], toViewer[2] = -pos[2];
        // A vertex at the camera itself has no direction to the viewer and takes the non-local
        // one.
        if (!normalize3(toViewer)) toViewer[0] = 0, toViewer[1] = 0, toViewer[2] = -1;
    }
    for (int i = 0; i < setup.count; ++i) {
        const LightSetup& l = setup.lights[i];
        float toLight[3];
        float atten = 1.0f, spot = 1.0f;
        if (l.type == kLightDirectional) {
            toLight[0] = -l.direction[0], toLight[1] = -l.direction[1], toLight[2] = -l.direction[2];
        } else {
            toLight[0] = l.position[0] - pos[0], toLight[1] = l.position[1] - pos[1],
            toLight[2] = l.position[2] - pos[2];
            const float dist = std::sqrt(dot3(toLight, toLight));
            // Out of range a light adds nothing, not even ambient.
            if (dist > l.range) continue;
            // Uses the distance taken before toLight is normalized. With factors 1, 0.5, 0 at
            // distance 2 the sum is 2 and the light is halved.
            const float denom = l.att0 + l.att1 * dist + l.att2 * dist * dist;
            atten = denom > 0 ? 1.0f / denom : 1.0f;
            // A vertex at the light's position gets a zero vector, so the facing test below leaves
            // it only the ambient part.
            if (!normalize3(toLight)) toLight[0] = 0, toLight[1] = 0, toLight[2] = 0;
            if (l.type == kLightSpot) {
                // Cosine of the angle between the spot's axis and the ray to the vertex: larger
                // means nearer the axis.
                const float rho = -dot3(toLight, l.direction);
                if (rho > l.cosHalfTheta) {
                    spot = 1.0f;
                } else if (rho <= l.cosHalfPhi) {
                    spot = 0.0f;
                } else {
                    const float span = l.cosHalfTheta - l.cosHalfPhi;
                    // Between the cones: cosines 0.9 and 0.7 with rho 0.8 give t = 0.5, and a
                    // falloff of 2 makes that 0.25.
                    const float t = span > 0 ? (rho - l.cosHalfPhi) / span : 1.0f;
                    spot = l.falloff == 1.0f ? t : std::pow(t, l.falloff);
                }
            }
        }
        const float scale = atten * spot;
        // Added before the facing test, so surfaces turned away from the light still get its
        // ambient.
        for (int c = 0; c < 3; ++c) ambient[c] += l.ambient[c] * scale;
        const float ndotl = dot3(normal, toLight);
        if (ndotl <= 0) continue;
        for (int c = 0; c < 3; ++c) diffuse[c] += l.diffuse[c] * ndotl * scale;
        if (setup.specularEnable) {
            float half[3] = {toLight[0] + toViewer[0], toLight[1] + toViewer[1], toLight[2] + toViewer[2]};
            // Fails when light and viewer lie in opposite directions, where there is no half
            // vector and so no highlight.
            if (normalize3(half)) {
                const float ndoth = dot3(normal, half);
                // Needed before pow: with a power of 0 even a negative cosine would give a full
                // highlight.
                if (ndoth > 0) {
                    const float s = std::pow(ndoth, setup.power) * scale;
                    for (int c = 0; c < 3; ++c) specular[c] += l.specular[c] * s;
                }
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        // Clamped only after the sum, so light above 1 still counts: ambient 1.5 on a material of
        // 0.5 gives 0.75.
        outDiffuse[c] = clamp01(me[c] + ambient[c] * ma[c] + diffuse[c] * md[c]);
        outSpecular[c] = setup.specularEnable ? clamp01(specular[c] * ms[c]) : 0.0f;
    }
    // Alpha comes from the diffuse source alone; lights do not change it.
    outDiffuse[3] = clamp01(md[3]);
}

}  // namespace plat::d3d9
