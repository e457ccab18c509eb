// Fixed-function vertex lighting in camera space.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace plat::d3d9 {

struct LightSetup {
    uint32_t type = kLightDirectional;
    float diffuse[3] = {}, specular[3] = {}, ambient[3] = {};
    float position[3] = {};   // camera space
    float direction[3] = {};  // camera space, unit length, the way the light shines
    float range = 0, att0 = 1, att1 = 0, att2 = 0;
    float cosHalfTheta = 1, cosHalfPhi = 1, falloff = 1;
};

struct LightingSetup {
    LightSetup lights[8];
    int count = 0;
    float matDiffuse[4] = {}, matAmbient[4] = {}, matSpecular[4] = {}, matEmissive[4] = {};
    float power = 0;
    float globalAmbient[4] = {};
    uint32_t diffuseSource = kMcsColor1, ambientSource = kMcsMaterial;
    uint32_t specularSource = kMcsColor2, emissiveSource = kMcsMaterial;
    bool specularEnable = false;
    bool localViewer = true;
};

// Converts a device light to camera space (view = the view matrix).
LightSetup makeLightSetup(const Light& light, const Matrix& view);

// Lights one vertex: pos and normal in camera space (normal as given; unit length expected), color1
// and color2 the vertex's diffuse and specular colours (rgba, or null when the vertex has none).
// Writes the lit diffuse rgba and specular rgb, each component clamped to 0..1.
void lightVertex(const LightingSetup& setup, const float* pos, const float* normal, const float* color1,
                 const float* color2, float* outDiffuse, float* outSpecular);

}  // namespace plat::d3d9
