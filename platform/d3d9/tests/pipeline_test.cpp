// Clipping and lighting against hand-computed values, coverage rules, the stencil operations of a row,
// and draws of hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/d3d9/kernels/shading_common.h"
#include "platform/d3d9/raster/lighting.h"
#include "platform/d3d9/raster/raster_internal.h"
#include "platform/d3d9/raster/vertex_processing.h"
#include "platform/d3d9/tests/render_fixture.h"

namespace {

using namespace d3dtest;

// Exercises the pipeline at two levels. The clipping, lighting, vertex and stencil tests call the
// raster functions directly and compare the results with numbers worked by hand or with a slower
// one-at-a-time calculation. The coverage, robustness and texture tests go through a
// DeviceFixture: they bind vertices, set states, draw between BeginScene and EndScene, and most
// then read pixels from the Picture that present returns. Random inputs come from fixed seeds, so
// a failing case can be repeated. The choice of reference loops is a setting outside the fixture,
// so the test that changes it also puts it back.
ClipVertex cv(float x, float y, float z, float w, float var0) {
    ClipVertex v{};
    v.pos[0] = x, v.pos[1] = y, v.pos[2] = z, v.pos[3] = w;
    v.var[0] = var0;
    return v;
}

TEST(Clipping, ScreenMapOfViewport) {
    // The scales are half the viewport size and the offsets are its centre: 100 / 2 = 50 and 10 +
    // 50 = 60 across, 50 / 2 = 25 and 20 + 25 = 45 down. The y scale is negative because clip
    // space points up and rows count down, so x = -1 lands on 10 and y = 1 on 20.
    const ScreenMap m = makeScreenMap(Viewport{10, 20, 100, 50, 0.0f, 1.0f}, false);
    EXPECT_FLOAT_EQ(m.sx, 50.0f);
    EXPECT_FLOAT_EQ(m.ox, 60.0f);
    EXPECT_FLOAT_EQ(m.sy, -25.0f);
    EXPECT_FLOAT_EQ(m.oy, 45.0f);
    EXPECT_EQ(m.planeCount, 6);
    // Screen-space vertices get the guard band only.
    EXPECT_EQ(makeScreenMap(Viewport{0, 0, 100, 50, 0, 1}, true).planeCount, 4);
}

TEST(Clipping, TriangleThroughNearPlane) {
    const ScreenMap m = makeScreenMap(Viewport{0, 0, 100, 100, 0, 1}, false);
    // Only the first vertex has a negative z. Its z of -1 and its neighbours' z of 1 put both
    // crossings at t = 0.5, so w becomes (1 + 2) / 2 = 1.5 and the varying becomes 5 towards v1
    // and 10 towards v2.
    const ClipVertex in[3] = {cv(0, 0, -1, 1, 0), cv(0, 0, 1, 2, 10), cv(1, 0, 1, 2, 20)};
    // A plane adds at most one vertex to a convex polygon, so a triangle cut by six planes has at
    // most 3 + 6 = 9 vertices, which fit in twelve.
    ClipVertex out[12], scratch[12];
    const int n = clipPolygon(m, in, 3, out, scratch, 1);
    ASSERT_EQ(n, 4);
    // v0 -> v1 crosses z = 0 half way, v2 -> v0 too.
    const float expected[4][5] = {
        {0, 0, 0, 1.5f, 5}, {0, 0, 1, 2, 10}, {1, 0, 1, 2, 20}, {0.5f, 0, 0, 1.5f, 10}};
    // Vertices are compared by their place in the output, so the order is fixed too: the crossing
    // that replaces v0 comes first, then v1 and v2, then the crossing on the closing edge. A
    // clipper that began at another corner would fail here.
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out[i].pos[k], expected[i][k]) << i << "," << k;
        EXPECT_FLOAT_EQ(out[i].var[0], expected[i][4]);
    }
}

TEST(Clipping, RejectsAndKeeps) {
    const ScreenMap m = makeScreenMap(Viewport{0, 0, 100, 100, 0, 1}, false);
    ClipVertex out[12], scratch[12];
    // The rejected triangles lie wholly outside one plane, apart from the non-finite one. There
    // two vertices are inside and a single NaN still drops the whole triangle, since no crossing
    // could be computed on its edges. Far means z > w, as with z = 3 and w = 2.
    struct Case {
        const char* name;
        ClipVertex v[3];
        int count;
    } cases[] = {
        {"behind the camera", {cv(0, 0, -1, 1, 0), cv(1, 0, -2, 1, 0), cv(0, 1, -1, 1, 0)}, 0},
        {"beyond the far plane", {cv(0, 0, 3, 2, 0), cv(1, 0, 3, 2, 0), cv(0, 1, 3, 2, 0)}, 0},
        {"inside", {cv(0, 0, 0.5f, 1, 0), cv(0.5f, 0, 0.5f, 1, 0), cv(0, 0.5f, 0.5f, 1, 0)}, 3},
        {"non-finite", {cv(NAN, 0, 0.5f, 1, 0), cv(0.5f, 0, 0.5f, 1, 0), cv(0, 0.5f, 0.5f, 1, 0)}, 0},
        {"beyond the guard band",
         {cv(1e6f, 0, 0.5f, 1, 0), cv(2e6f, 0, 0.5f, 1, 0), cv(1e6f, 1, 0.5f, 1, 0)},
         0},
    };
    for (const Case& c : cases) EXPECT_EQ(clipPolygon(m, c.v, 3, out, scratch, 1), c.count) << c.name;
    // A huge triangle is cut to the guard band: every vertex ends up inside it.
    const ClipVertex huge[3] = {cv(-1e6f, -1e6f, 0.5f, 1, 0), cv(1e6f, -1e6f, 0.5f, 1, 0),
                                cv(0, 1e6f, 0.5f, 1, 0)};
    const int n = clipPolygon(m, huge, 3, out, scratch, 1);
    ASSERT_GE(n, 3);
    for (int i = 0; i < n; ++i) {
        // This repeats the divide by w and the viewport scale, because the guard band is measured
        // in screen units. The extra 1 in the limit allows for rounding in the interpolated
        // position and in the divide.
        const float sx = out[i].pos[0] / out[i].pos[3] * m.sx + m.ox;
        EXPECT_LE(std::fabs(sx), kGuardBand + 1);
    }
    // Only x is NaN, yet all six plane bits are set (0x3F), including those for y and z. A vertex
    // that isn't finite counts as outside everything, so it can't be taken for an inside one.
    EXPECT_EQ(outcode(m, cv(NAN, 0, 0, 1, 0)), 0x3Fu);
}

TEST(Clipping, LineAgainstNearPlane) {
    const ScreenMap m = makeScreenMap(Viewport{0, 0, 100, 100, 0, 1}, false);
    // From z = -1 to z = 3 the line meets z = 0 at t = 1 / 4, so w = 1 + 0.25 * 4 = 2 and the
    // varying is 0.25 * 8 = 2. The end that was outside is overwritten in place, which is why the
    // checks read a.
    ClipVertex a = cv(0, 0, -1, 1, 0), b = cv(0, 0, 3, 5, 8);
    ASSERT_TRUE(clipLine(m, a, b, 1));
    EXPECT_FLOAT_EQ(a.pos[2], 0.0f);
    EXPECT_FLOAT_EQ(a.pos[3], 2.0f);
    EXPECT_FLOAT_EQ(a.var[0], 2.0f);
    // Both ends have negative z, so nothing of the line is left and the result is false.
    ClipVertex c = cv(0, 0, -1, 1, 0), d = cv(0, 0, -2, 1, 0);
    EXPECT_FALSE(clipLine(m, c, d, 1));
}

// One row of the lighting table. The diffuse values are what the light alone adds; the test adds
// the emissive and ambient terms itself before it compares, so new rows should leave them out.
struct LightCase {
    const char* name;
    Light light;
    float pos[3], normal[3];
    float diffuse[3];  // expected lit colour (emissive + ambient terms included)
};

TEST(Lighting, MatchesHandComputedValues) {
    // Shared by the whole table and never changed once the loop starts. The three material diffuse
    // channels differ so that a mixed-up channel shows, and the alpha of 0.7 must come through
    // unlit.
    LightingSetup base;
    const float md[4] = {1.0f, 0.5f, 0.25f, 0.7f};
    std::memcpy(base.matDiffuse, md, sizeof(md));
    base.matAmbient[0] = base.matAmbient[1] = base.matAmbient[2] = 0.2f;
    base.matEmissive[0] = 0.1f;
    base.globalAmbient[0] = base.globalAmbient[1] = base.globalAmbient[2] = 0.5f;
    // With the material as the source, lightVertex needs no vertex colour, so the calls below can
    // pass null for both colours.
    base.diffuseSource = kMcsMaterial;
    const float ambientTerm[3] = {0.1f + 0.1f, 0.1f, 0.1f};  // emissive + 0.5 * 0.2

    Light dir;
    dir.type = kLightDirectional;
    dir.diffuse = {0.5f, 0.5f, 0.5f, 0};
    // The direction is the way the light travels, so a normal of (0, 0, -1) faces it fully. The
    // first case then gives 0.5 * (1, 0.5, 0.25) = (0.5, 0.25, 0.125), and a normal turned by 60
    // degrees gives half of that.
    dir.direction = {0, 0, 1};
    Light point;
    point.type = kLightPoint;
    point.diffuse = {1, 1, 1, 0};
    point.position = {0, 0, 3};
    // The out-of-range case puts the vertex at z = 9, six units from the light at z = 3. Its
    // normal faces the light, so only the range of 5 can make it dark.
    point.range = 5;
    point.attenuation0 = 1;
    point.attenuation2 = 0.25f;  // at distance 2: 1 / (1 + 1) = 0.5
    // The copy keeps the range of 5 and the constant attenuation of 1. With the quadratic term
    // cleared below, distance no longer dims the light and the cone factor is tested alone. The
    // spot cases stay within 5 units: the farthest, (4, 0, 1), is about 4.12 away, so it is the
    // cone that darkens it.
    Light spot = point;
    spot.type = kLightSpot;
    spot.attenuation2 = 0;
    spot.position = {0, 0, 0};
    spot.direction = {0, 0, 1};
    // Theta and phi are full cone angles, so the limits from the axis are 15 and 30 degrees. A
    // vertex at 20 degrees falls between them.
    spot.theta = 30.0f * 0.017453292f;
    spot.phi = 60.0f * 0.017453292f;
    spot.falloff = 1;
    const float a20 = 20.0f * 0.017453292f;
    // About (0.9397 - 0.8660) / (0.9659 - 0.8660) = 0.74. A falloff of 1 keeps this ratio as it
    // is, so no power is needed in the expected value.
    const float spotFactor = (std::cos(a20) - std::cos(0.5f * spot.phi)) /
                             (std::cos(0.5f * spot.theta) - std::cos(0.5f * spot.phi));

    const LightCase cases[] = {
        {"directional, facing", dir, {0, 0, 5}, {0, 0, -1}, {0.5f, 0.25f, 0.125f}},
        {"directional, 60 degrees",
         dir,
         {0, 0, 5},
         {0, std::sin(1.0471976f), -std::cos(1.0471976f)},
         {0.25f, 0.125f, 0.0625f}},
        {"directional, from behind", dir, {0, 0, 5}, {0, 0, 1}, {0, 0, 0}},
        {"point, distance 2", point, {0, 0, 1}, {0, 0, 1}, {0.5f, 0.25f, 0.125f}},
        {"point, out of range", point, {0, 0, 9}, {0, 0, -1}, {0, 0, 0}},
        {"spot, inside the inner cone", spot, {0, 0, 4}, {0, 0, -1}, {1.0f, 0.5f, 0.25f}},
        {"spot, between the cones",
         spot,
         {4 * std::sin(a20), 0, 4 * std::cos(a20)},
         {-std::sin(a20), 0, -std::cos(a20)},
         {spotFactor, spotFactor * 0.5f, spotFactor * 0.25f}},
        {"spot, outside the outer cone", spot, {4, 0, 1}, {-1, 0, 0}, {0, 0, 0}},
    };
    for (const LightCase& c : cases) {
        // Each case starts from a fresh copy, so no light carries over from the one before. The
        // identity matrix leaves the light's position and direction in the same space as the
        // vertex.
        LightingSetup s = base;
        s.lights[0] = makeLightSetup(c.light, identity());
        s.count = 1;
        float diffuse[4], specular[3];
        lightVertex(s, c.pos, c.normal, nullptr, nullptr, diffuse, specular);
        // The sum is limited to 1 as the lighting does it: in the inner cone red would be 0.2 +
        // 1.0 = 1.2 and is expected as 1.0.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(diffuse[k], std::fmin(1.0f, ambientTerm[k] + c.diffuse[k]), 1e-5f)
                << c.name << " " << k;
        EXPECT_FLOAT_EQ(diffuse[3], 0.7f) << c.name;
    }
}

TEST(Lighting, SpecularAndVertexColourSources) {
    LightingSetup s;
    Light l;
    l.type = kLightDirectional;
    l.diffuse = {1, 1, 1, 0};
    l.specular = {0.5f, 0.5f, 0.5f, 0};
    l.direction = {0, 0, 1};
    s.lights[0] = makeLightSetup(l, identity());
    s.count = 1;
    s.matSpecular[0] = s.matSpecular[1] = s.matSpecular[2] = 1.0f;
    s.power = 10;
    s.specularEnable = true;
    s.diffuseSource = kMcsColor1;
    // The viewer is at the origin, so from (0, 0, 5) the way to the viewer is (0, 0, -1), the same
    // as the way to the light.
    const float pos[3] = {0, 0, 5}, n[3] = {0, 0, -1};
    const float color1[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    float diffuse[4], specular[3];
    lightVertex(s, pos, n, color1, nullptr, diffuse, specular);
    // Light, viewer and normal line up: N.H = 1 and the highlight is the light's specular colour.
    EXPECT_FLOAT_EQ(specular[0], 0.5f);
    // The diffuse material comes from the vertex colour, alpha included.
    EXPECT_FLOAT_EQ(diffuse[1], 0.4f);
    EXPECT_FLOAT_EQ(diffuse[3], 0.5f);
    // Light and viewer line up, so the half-way vector is (0, 0, -1): N.H = cos of the normal's tilt.
    for (float tilt : {0.2617994f, 0.5235988f}) {
        // The tilts are 15 and 30 degrees. At 30 degrees cos^10 is 0.75^5 = 0.237, so the
        // highlight is about 0.119; at 15 degrees it is about 0.354. The normal keeps unit length,
        // so only the angle changes the result.
        const float n2[3] = {0, std::sin(tilt), -std::cos(tilt)};
        lightVertex(s, pos, n2, color1, nullptr, diffuse, specular);
        EXPECT_NEAR(specular[0], 0.5f * std::pow(std::cos(tilt), 10.0f), 1e-5f) << tilt;
    }
    // Without the specular switch there is no highlight.
    s.specularEnable = false;
    // The specular array still holds the last tilted result, so reading 0 here proves that
    // lightVertex writes the highlight even when it is switched off.
    lightVertex(s, pos, n, color1, nullptr, diffuse, specular);
    EXPECT_EQ(specular[0], 0.0f);
}

// Vertices worked four at a time (programs of directional lights without a highlight) are the
// same, bit for bit, as the same vertices worked one at a time, hostile values included.
TEST(VertexProcessing, FourAtATimeIsOneAtATime) {
    struct Case {
        const char* name;
        uint32_t fvf;
        bool lighting, colorVertex, normalize;
        int lights;
        bool fog, rangeFog, flatFog;
        int stages;
        uint32_t generate, transform;  // of the last stage
    };
    const Case cases[] = {
        {"lit, material colours", kFvfXyz | kFvfNormal | kFvfTex1, true, false, false, 1, false, false, false,
         1, kTciPassThru, kTtffDisable},
        {"lit by two, vertex colours, normalised, fog, moved coordinates",
         kFvfXyz | kFvfNormal | kFvfDiffuse | kFvfTex1, true, true, true, 2, true, false, false, 1,
         kTciPassThru, kTtffCount2},
        {"unlit, range fog, camera position coordinates", kFvfXyz | kFvfDiffuse | kFvfTex2, false, false,
         false, 0, true, true, false, 2, kTciCameraSpacePosition, kTtffCount3},
        {"lit by three, fog of one distance, camera normal coordinates", kFvfXyz | kFvfNormal, true, true,
         false, 3, true, false, true, 1, kTciCameraSpaceNormal, kTtffDisable},
        {"unlit, no coordinates of its own", kFvfXyz, false, false, false, 0, false, false, false, 1,
         kTciPassThru, kTtffDisable},
    };
    // One generator feeds all the cases in turn, so adding, removing or reordering a case changes
    // the data of the ones after it. The distribution's output may also differ between standard
    // libraries, which is harmless because the two runs are only compared with each other.
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<float> any(-4.0f, 4.0f);
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             0.0f,
                             -0.0f,
                             1e30f,
                             1e-30f};
    for (const Case& c : cases) {
        VertexProgram p;
        // The stride, the colour offset and the number of random words all come from this layout,
        // so an invalid one must stop the test before any vertex is built.
        p.layout = vertexLayoutOf(c.fvf);
        ASSERT_TRUE(p.layout.valid) << c.name;
        // The matrices are plain random numbers, not real transforms. Both runs read the same
        // ones, and agreement is all that is tested.
        for (auto* m : {&p.worldView, &p.projection})
            for (auto& row : *m)
                for (float& v : row) v = any(rng);
        for (auto& row : p.normalMatrix)
            for (float& v : row) v = any(rng);
        p.lighting = c.lighting;
        p.normalizeNormals = c.normalize;
        LightingSetup& ls = p.lights;
        for (int i = 0; i < c.lights; ++i) {
            Light l;
            l.type = kLightDirectional;
            // Negative parts too: a light may darken.
            l.diffuse = {any(rng) * 0.5f, any(rng) * 0.5f, any(rng) * 0.5f, 1};
            l.ambient = {any(rng) * 0.1f, any(rng) * 0.1f, any(rng) * 0.1f, 1};
            l.direction = {any(rng), any(rng), any(rng)};
            ls.lights[ls.count++] = makeLightSetup(l, identity());
        }
        // These range from -0.7 to 1.7, so sums go below 0 and above 1 and the clamps are reached
        // in both runs.
        for (float* m : {ls.matDiffuse, ls.matAmbient, ls.matEmissive, ls.globalAmbient})
            for (int k = 0; k < 4; ++k) m[k] = any(rng) * 0.3f + 0.5f;
        // A highlight would take the vertices off the four-at-a-time path, and the comparison
        // would then set the one-at-a-time code against itself.
        ls.specularEnable = false;
        ls.diffuseSource = c.colorVertex ? kMcsColor1 : kMcsMaterial;
        ls.ambientSource = c.colorVertex ? kMcsColor1 : kMcsMaterial;
        ls.emissiveSource = kMcsMaterial;
        p.fogVertex = c.fog;
        p.rangeFog = c.rangeFog;
        // Flat fog makes start and end equal, so the fog range has zero length, the case where
        // dividing by it gives infinity or NaN.
        p.fogStart = 1.0f, p.fogEnd = c.flatFog ? 1.0f : 6.0f;
        p.stageCount = c.stages;
        for (int s = 0; s < c.stages; ++s) {
            VertexProgram::Stage& st = p.stages[s];
            st.set = static_cast<uint32_t>(s);
            const bool last = s + 1 == c.stages;
            st.generate = last ? c.generate : kTciPassThru;
            st.transformFlags = last ? c.transform : kTtffDisable;
            for (auto& row : st.matrix)
                for (float& v : row) v = any(rng);
        }
        // Each stage adds two floats after the fixed varyings, so the count must follow the number
        // of stages.
        p.varyings = kVarTex + 2 * c.stages;
        // 39 vertices (the last three go one at a time in either run), every fifth with a hostile
        // value in one of its floats.
        const uint32_t stride = p.layout.size, count = 39;
        std::vector<uint8_t> data(static_cast<size_t>(stride) * count);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* v = data.data() + static_cast<size_t>(i) * stride;
            // Fills every word of the vertex with a float, the packed colour's included; the
            // colour is then overwritten with random bits, as it is an integer and not a float.
            for (uint32_t at = 0; at + 4 <= stride; at += 4) {
                const float f = any(rng);
                std::memcpy(v + at, &f, 4);
            }
            if (p.layout.diffuse >= 0) {
                const uint32_t color = static_cast<uint32_t>(rng());
                std::memcpy(v + p.layout.diffuse, &color, 4);
            }
            // Vertices 4, 9, 14 and so on up to 34 are hit. Five and four share no factor, so the
            // hostile value falls in each of the four lanes in turn, and the other lanes of the
            // group show whether it leaks into them. Seven hits also use all six values at least
            // once.
            if (i % 5 == 4) {
                const float h = hostile[(i / 5) % std::size(hostile)];
                int at = 4 * static_cast<int>(rng() % (stride / 4));
                // A float pattern in the colour slot would just be another colour, so the hostile
                // value goes to the first word, the x position, instead.
                if (at == p.layout.diffuse) at = 0;
                std::memcpy(v + at, &h, 4);
            }
        }
        std::vector<ClipVertex> together(count), alone(count);
        // Both outputs start from the same pattern. A word that neither run writes compares equal,
        // while a word that only one of them writes shows up as a difference.
        std::memset(together.data(), 0x5A, sizeof(ClipVertex) * count);
        std::memset(alone.data(), 0x5A, sizeof(ClipVertex) * count);
        processVertices(p, data.data(), stride, count, together.data());
        for (uint32_t i = 0; i < count; ++i)
            processVertices(p, data.data() + static_cast<size_t>(i) * stride, stride, 1, &alone[i]);
        // The same bits, or NaN in both (which NaN an operation of two gives depends on the order
        // the compiler put them in).
        static_assert(sizeof(ClipVertex) % 4 == 0, "a vertex is whole words");
        for (uint32_t i = 0; i < count; ++i)
            for (size_t k = 0; k < sizeof(ClipVertex) / 4; ++k) {
                uint32_t a, b;
                std::memcpy(&a, reinterpret_cast<const uint8_t*>(&together[i]) + 4 * k, 4);
                std::memcpy(&b, reinterpret_cast<const uint8_t*>(&alone[i]) + 4 * k, 4);
                // With the sign bit cleared, a value above 0x7F800000 has a full exponent and a
                // nonzero fraction, which is a NaN. Infinity is exactly 0x7F800000 and still has
                // to match bit for bit, as does the sign of a zero.
                const bool nans = (a & 0x7FFFFFFFu) > 0x7F800000u && (b & 0x7FFFFFFFu) > 0x7F800000u;
                EXPECT_TRUE(a == b || nans) << c.name << ", vertex " << i << ", word " << k << ": "
                                            << std::hex << a << " against " << b;
            }
    }
}

// Makes the target count hits: colours are added with no depth test or culling, so a pixel drawn
// once with 0x10 reads 0x10, one drawn twice reads 0x20 and one missed stays 0.
void additiveStates(DeviceFixture& f) {
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsZEnable, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->SetRenderState(kRsAlphaBlendEnable, 1);
    f->SetRenderState(kRsSrcBlend, kBlendOne);
    f->SetRenderState(kRsDestBlend, kBlendOne);
    f->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    f->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
}

TEST(Coverage, SharedEdgesAreFilledOnce) {
    DeviceFixture f(64, 64);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    additiveStates(f);
    // A fan of 12 triangles around a centre off the pixel grid, plus a quad split on a diagonal.
    std::vector<ScreenColor> v;
    const float cx = 20.3f, cy = 21.7f;
    for (int i = 0; i < 12; ++i) {
        // The step is 30 degrees, so twelve triangles close the circle. The end angle is computed
        // just as the next triangle's start angle, so neighbours in the fan share exactly the same
        // vertex and any double hit or gap comes from the fill rule.
        const float a0 = i * 0.5235988f, a1 = (i + 1) * 0.5235988f;
        v.push_back({cx, cy, 0, 1, 0x10u});
        v.push_back({cx + 15 * std::cos(a0), cy + 15 * std::sin(a0), 0, 1, 0x10u});
        v.push_back({cx + 15 * std::cos(a1), cy + 15 * std::sin(a1), 0, 1, 0x10u});
    }
    const ScreenColor q[6] = {{40, 40, 0, 1, 0x10u},        {60.5f, 40, 0, 1, 0x10u},
                              {60.5f, 61.25f, 0, 1, 0x10u}, {40, 40, 0, 1, 0x10u},
                              {60.5f, 61.25f, 0, 1, 0x10u}, {40, 61.25f, 0, 1, 0x10u}};
    v.insert(v.end(), q, q + 6);
    f.bindVertices(v.data(), v.size() * sizeof(ScreenColor), sizeof(ScreenColor), kFvfScreenColor);
    f->DrawPrimitive(kPtTriangleList, 0, static_cast<uint32_t>(v.size() / 3));
    f->EndScene();
    const Picture p = f.present();
    int once = 0;
    for (uint32_t c : p.pixels) {
        EXPECT_TRUE(c == 0 || c == 0x10) << std::hex << c;
        once += c == 0x10 ? 1 : 0;
    }
    // The quad covers columns 40..60 and rows 40..61 (the top-left rule leaves the right and bottom edges).
    EXPECT_EQ(p.at(40, 40), 0x10u);
    EXPECT_EQ(p.at(60, 61), 0x10u);
    EXPECT_EQ(p.at(61, 61), 0u);
    EXPECT_EQ(p.at(40, 62), 0u);
    // The quad has 21 * 22 = 462 pixels. The fan's area is 12 * 0.5 * 15 * 15 * sin(30) = 675, and
    // 600 leaves room for the pixels lost at its rim. This lower limit is what catches gaps, since
    // the loop above accepts 0 anywhere.
    EXPECT_GT(once, 21 * 22 + 600);
}

TEST(Robustness, HostileGeometryIsDroppedNotDrawnWrongly) {
    DeviceFixture f(64, 48);
    const float inf = std::numeric_limits<float>::infinity();
    struct PosColor {
        float x, y, z;
        uint32_t c;
    };
    // Six triangles of three vertices each. The draws and the indices below pick them by position
    // (0 to 11 must leave no pixel, 12 starts the huge one), so new rows belong at the end.
    std::vector<PosColor> v = {
        {0, 0, 2, 1},
        {0, 0, 2, 1},
        {0, 0, 2, 1},  // degenerate point
        {0, 0, 2, 1},
        {1, 1, 2, 1},
        {2, 2, 2, 1},  // collinear
        {NAN, 0, 2, 1},
        {1, 0, 2, 1},
        {0, 1, 2, 1},  // NaN
        {inf, 0, 2, 1},
        {1, 0, 2, 1},
        {0, 1, 2, 1},  // infinity
        {1e30f, 1e30f, 2, 1},
        {-1e30f, 1e30f, 2, 1},
        {0, -1e30f, 2, 1},  // huge, covers everything
        {-1e6f, -1e6f, 1e-7f, 1},
        {1e6f, 0, -1e-7f, 1},
        {0, 1e6f, 1e9f, 1},
    };
    f.bindVertices(v.data(), v.size() * sizeof(PosColor), sizeof(PosColor), kFvfXyz | kFvfDiffuse);
    const Matrix proj = perspective(1.0f, 4.0f / 3, 0.5f, 50.0f);
    f->SetTransform(kTsProjection, &proj);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    f->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FFu, 1.0f, 0);
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleList, 0, 4), kOk);
    f->EndScene();
    Picture p = f.present();
    for (uint32_t c : p.pixels) ASSERT_EQ(c, 0x0000FFu);  // nothing of the first four was drawn
    f->BeginScene();
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleList, 12, 2), kOk);
    // Zero-area viewports draw and clear nothing.
    const Viewport empty{10, 10, 0, 0, 0, 1};
    EXPECT_EQ(f->SetViewport(&empty), kOk);
    // The empty viewport makes these calls succeed without touching a pixel. If the clear had
    // worked, the centre would read 0 below and not the colour 1 of the huge triangle.
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleList, 12, 1), kOk);
    EXPECT_EQ(f->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0), kOk);
    f->EndScene();
    p = f.present();
    EXPECT_EQ(p.at(32, 24), 0x000001u);  // the huge triangle was clipped and drawn
    // Lines with hostile ends, indices out of range, screen-space vertices with bad rhw.
    const Viewport full{0, 0, 64, 48, 0, 1};
    f->SetViewport(&full);
    // Taken as lines, the pairs are 0-200, 6-7, 12-13 and 65535-1, which mix missing vertices, NaN
    // and huge positions. There are only 18 vertices, yet the call succeeds: the counts are valid,
    // and an index beyond them does not make the draw fail.
    f.bindIndices({0, 200, 6, 7, 12, 13, 65535, 1});
    f->BeginScene();
    EXPECT_EQ(f->DrawIndexedPrimitive(kPtLineList, 0, 0, 18, 0, 4), kOk);
    EXPECT_EQ(f->DrawIndexedPrimitive(kPtTriangleList, 0, 0, 18, 0, 2), kOk);
    // The first three have an rhw of zero, below zero and NaN; the others have coordinates far
    // outside the target. Six vertices are just enough for two listed triangles, four in a strip
    // or fan, or five joined lines, so each of these draws reads up to the last one.
    ScreenColor bad[6] = {{1, 1, 0, 0, 0},         {50, 1, 0, -1, 0},
                          {1, 40, 0, NAN, 0},      {-1e20f, -1e20f, 0, 1, 0xFFu},
                          {1e20f, 5, 0, 1, 0xFFu}, {5, 1e20f, 0.5f, 1, 0xFFu}};
    f.bindVertices(bad, sizeof(bad), sizeof(ScreenColor), kFvfScreenColor);
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleList, 0, 2), kOk);
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleStrip, 0, 4), kOk);
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleFan, 0, 4), kOk);
    EXPECT_EQ(f->DrawPrimitive(kPtLineStrip, 0, 5), kOk);
    // Draws that would read past the buffers are refused.
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleList, 0, 3), kErrInvalidCall);
    EXPECT_EQ(f->DrawPrimitive(kPtTriangleList, 4, 1), kErrInvalidCall);
    // Nine indices are needed and 8 are bound. In the two calls after this one the indices
    // suffice, but a base of -5 starts before the buffer and a count of 7 vertices runs one past
    // its end.
    EXPECT_EQ(f->DrawIndexedPrimitive(kPtTriangleList, 0, 0, 6, 0, 3), kErrInvalidCall);
    EXPECT_EQ(f->DrawIndexedPrimitive(kPtTriangleList, -5, 0, 6, 0, 1), kErrInvalidCall);
    EXPECT_EQ(f->DrawIndexedPrimitive(kPtTriangleList, 0, 0, 7, 0, 1), kErrInvalidCall);
    // One point would need only vertex 0, so this refusal is about the primitive type and not the
    // size of the buffer.
    EXPECT_EQ(f->DrawPrimitive(kPtPointList, 0, 1), kErrInvalidCall);
    f->EndScene();
    f.present();
}

TEST(Robustness, WideTargetsAreCoveredToTheirEdge) {
    // A triple-wide back buffer: a world-space triangle reaching past both sides still fills every column.
    DeviceFixture f(5760, 16);
    struct PosColor {
        float x, y, z;
        uint32_t c;
    };
    const PosColor tri[3] = {
        {-1000, -10, 1, 0xFF00FF00u}, {1000, -10, 1, 0xFF00FF00u}, {0, 60, 1, 0xFF00FF00u}};
    f.bindVertices(tri, sizeof(tri), sizeof(PosColor), kFvfXyz | kFvfDiffuse);
    const Matrix proj = perspective(1.0f, 5760.0f / 16, 0.5f, 50.0f);
    f->SetTransform(kTsProjection, &proj);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    f->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0);
    f->DrawPrimitive(kPtTriangleList, 0, 1);
    f->EndScene();
    const Picture p = f.present();
    // Columns 0 and 5759 are the outermost ones, where a limit on coordinates that is too small
    // for a wide target would first leave a gap.
    EXPECT_EQ(p.at(0, 15), 0x00FF00u);
    EXPECT_EQ(p.at(5759, 15), 0x00FF00u);
}

TEST(Robustness, HostileTextureCoordinates) {
    DeviceFixture f(32, 32);
    struct V {
        float x, y, z, rhw;
        uint32_t c;
        float u, v;
    };
    const float big = 3e38f;
    // The four corners cover the whole target. The coordinates are NaN or close to the largest
    // float, about 3.4e38, so even the difference between -3e38 and 3e38 overflows to infinity.
    const V v[4] = {{0, 32, 0, 1, 0xFFFFFFFFu, NAN, big},
                    {0, 0, 0, 1, 0xFFFFFFFFu, -big, 0},
                    {32, 32, 0, 1, 0xFFFFFFFFu, 1e9f, -1e9f},
                    {32, 0, 0, 1, 0xFFFFFFFFu, big, NAN}};
    f.bindVertices(v, sizeof(v), sizeof(V), kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
    f->SetTexture(
        0, f.makeTexture(16, 8, 0, [](int, int x, int y) { return 0xFF000000u | uint32_t(x * 16 + y); }));
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    // Six combinations of address mode and filter. The test asks only that each draw succeeds and
    // each frame completes, since such coordinates have no meaningful picture to compare with.
    for (uint32_t address : {kTaddressWrap, kTaddressMirror, kTaddressClamp}) {
        for (uint32_t filter : {kTexfPoint, kTexfLinear}) {
            f->SetSamplerState(0, kSampAddressU, address);
            f->SetSamplerState(0, kSampAddressV, address);
            f->SetSamplerState(0, kSampMinFilter, filter);
            f->SetSamplerState(0, kSampMagFilter, filter);
            f->SetSamplerState(0, kSampMipFilter, filter);
            f->BeginScene();
            EXPECT_EQ(f->DrawPrimitive(kPtTriangleStrip, 0, 2), kOk);
            f->EndScene();
            f.present();
        }
    }
}

// A plane whose slope or value overflows takes the first vertex's value everywhere: texture
// coordinates of +-3e38 beside 0.75 sample the 0.75 texel on every pixel, with each kind of loop.
TEST(Robustness, APlaneThatOverflowsTakesTheFirstVertexValue) {
    struct V {
        float x, y, z, rhw;
        uint32_t c;
        float u, v;
    };
    // Multiplying this by a 32-pixel edge passes the largest float, so both coordinate planes
    // overflow although every vertex value is finite.
    const float big = 3e38f;
    const V v[3] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0.75f, 0.25f},
                    {32, 0, 0, 1, 0xFFFFFFFFu, big, big},
                    {0, 32, 0, 1, 0xFFFFFFFFu, -big, -big}};
    for (bool reference : {false, true}) {
        // Set before the device is created, so that the whole frame is drawn with the chosen kind
        // of loop.
        setRasterReferenceKernels(reference);
        DeviceFixture f(32, 32);
        f.bindVertices(v, sizeof(v), sizeof(V), kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
        // Left texel red, right texel green; the bottom row's are blue.
        f->SetTexture(0, f.makeTexture(2, 2, 1, [](int, int x, int y) {
            // The first vertex samples column 0.75 * 2 = 1 and row 0.25 * 2 = 0, the green texel.
            // With clamping, the huge positive coordinates would give blue and the huge negative
            // ones red, so a pixel that followed the wrong vertex is easy to tell.
            return y == 1 ? 0xFF0000FFu : x == 0 ? 0xFFFF0000u : 0xFF00FF00u;
        }));
        f->SetRenderState(kRsLighting, 0);
        f->SetRenderState(kRsCullMode, kCullNone);
        f->SetSamplerState(0, kSampAddressU, kTaddressClamp);
        f->SetSamplerState(0, kSampAddressV, kTaddressClamp);
        f->SetSamplerState(0, kSampMinFilter, kTexfPoint);
        f->SetSamplerState(0, kSampMagFilter, kTexfPoint);
        f->BeginScene();
        f->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
        EXPECT_EQ(f->DrawPrimitive(kPtTriangleList, 0, 1), kOk);
        f->EndScene();
        const Picture p = f.present();
        // Visits pixels with x + y up to 30. The slanted edge runs along x + y = 32, so they lie
        // well inside and the edge rule doesn't affect the result.
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 31 - y; ++x)
                ASSERT_EQ(p.at(x, y), 0x00FF00u)
                    << "at " << x << ", " << y << (reference ? " (reference loops)" : "");
    }
    // The setting isn't tied to the fixture, so it goes back to the normal loops for later tests.
    setRasterReferenceKernels(false);
}

}  // namespace

namespace {

// The order of the fields must match the vertex format bound below: position, normal, then one
// pair of texture coordinates, with no gaps.
struct NormalVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Reflection mapping: camera-space normals through the (0.5, -0.5) matrix pick the texel the normal points
// at.
TEST(TextureStages, CameraSpaceNormalTexGen) {
    DeviceFixture f(32, 32);
    // Red holds 60 times the column and green 60 times the row, so the pixel read back names the
    // texel that was sampled.
    Texture* t = f.makeTexture(4, 4, 1, [](int, int x, int y) {
        return 0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 60) << 8;
    });
    f->SetTexture(0, t);
    // A quad facing the camera whose normals lean right and up: u = 0.5 + 0.5 nx, v = 0.5 - 0.5 ny.
    const float nx = 0.6f, ny = 0.6f;
    // All corners have the same normal, so the generated coordinates are constant over the quad.
    // Their own coordinates are 0, 0 and would pick the black texel, which shows whether the
    // generated ones were used.
    const NormalVertex q[4] = {{-1, -1, 2, nx, ny, -0.52f, 0, 0},
                               {-1, 1, 2, nx, ny, -0.52f, 0, 0},
                               {1, -1, 2, nx, ny, -0.52f, 0, 0},
                               {1, 1, 2, nx, ny, -0.52f, 0, 0}};
    f.bindVertices(q, sizeof(q), sizeof(NormalVertex), kFvfXyz | kFvfNormal | kFvfTex1);
    const Matrix proj = perspective(1.5f, 1.0f, 0.5f, 10.0f);
    f->SetTransform(kTsProjection, &proj);
    Matrix reflect;
    // Vertices are multiplied as rows, so the 0.5 offsets go in the last row.
    reflect.m[0][0] = 0.5f, reflect.m[1][1] = -0.5f, reflect.m[2][2] = 1, reflect.m[3][0] = 0.5f,
    reflect.m[3][1] = 0.5f;
    reflect.m[3][3] = 1;
    f->SetTransform(kTsTexture0, &reflect);
    f->SetTextureStageState(0, kTssTexCoordIndex, 0 | kTciCameraSpaceNormal);
    f->SetTextureStageState(0, kTssTextureTransformFlags, kTtffCount2);
    f->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->BeginScene();
    f->DrawPrimitive(kPtTriangleStrip, 0, 2);
    f->EndScene();
    const Picture p = f.present();
    // u = 0.8 -> texel column 3, v = 0.2 -> row 0.
    EXPECT_EQ(p.at(16, 16), uint32_t(180) << 16);
}

// A bump-map stage scales the next stage's texture by its luminance and shifts its coordinates.
TEST(TextureStages, BumpEnvMapLuminance) {
    auto draw = [](uint32_t bump) {
        DeviceFixture f(16, 16);
        // Static storage lets the texel function read the value without capturing it. It is set
        // anew on every call, before the texture is made.
        static uint32_t bumpTexel;
        bumpTexel = bump;
        f->SetTexture(0, f.makeTexture(2, 2, 1, [](int, int, int) { return bumpTexel; }));
        f->SetTexture(1,
                      f.makeTexture(2, 2, 1, [](int, int x, int) { return x ? 0xFF40C0FFu : 0xFFFFFFFFu; }));
        struct V {
            float x, y, z, rhw;
            uint32_t c;
            // The second pair is the same at all corners, (0.25, 0.5), the middle of the white
            // left column. Any change of column therefore comes from the bump stage.
            float u0, v0, u1, v1;
        } q[4] = {{-0.5f, 15.5f, 0, 1, 0xFFFFFFFFu, 0, 1, 0.25f, 0.5f},
                  {-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0, 0.25f, 0.5f},
                  {15.5f, 15.5f, 0, 1, 0xFFFFFFFFu, 1, 1, 0.25f, 0.5f},
                  {15.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0, 0.25f, 0.5f}};
        f.bindVertices(q, sizeof(q), sizeof(V), kFvfXyzRhw | kFvfDiffuse | kFvfTex2);
        f->SetTextureStageState(0, kTssColorOp, kTopBumpEnvMapLuminance);
        // Texture stage states are 32-bit integers, so a float is passed as its bits. With 0.5 on
        // the diagonal, a full red of about 1 shifts u by about 0.5, from 0.25 to 0.75, into the
        // right column.
        f->SetTextureStageState(0, kTssBumpEnvMat00, floatBits(0.5f));
        f->SetTextureStageState(0, kTssBumpEnvMat11, floatBits(0.5f));
        f->SetTextureStageState(0, kTssBumpEnvLScale, floatBits(1.0f));
        f->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
        f->SetTextureStageState(0, kTssAlphaArg1, kTaCurrent);
        f->SetTextureStageState(1, kTssColorOp, kTopSelectArg1);
        f->SetTextureStageState(1, kTssColorArg1, kTaTexture);
        // Stage 1 must read the second coordinate set, as the first one belongs to the bump
        // texture.
        f->SetTextureStageState(1, kTssTexCoordIndex, 1);
        f->SetRenderState(kRsLighting, 0);
        f->SetRenderState(kRsCullMode, kCullNone);
        f->BeginScene();
        f->DrawPrimitive(kPtTriangleStrip, 0, 2);
        f->EndScene();
        return f.present().at(8, 8);
    };
    // No perturbation (red and green at the middle), full luminance: the next texture as it is.
    EXPECT_EQ(draw(0xFF8080FFu), 0xFFFFFFu);
    // Half luminance halves it.
    EXPECT_EQ(draw(0xFF808080u), 0x808080u);
    // A positive u perturbation moves the lookup into the second column.
    EXPECT_EQ(draw(0xFFFF80FFu), 0x40C0FFu);
}

}  // namespace

// The stencil test and update of a row of eight lanes against the rule applied lane by lane: every
// comparison and operation (and values outside their range), masks, references, partial rows; the
// bytes of lanes not in the row are neither changed nor taken into account.
TEST(StencilRow, EveryFunctionAndOperationAsLaneByLane) {
    uint32_t seed = 12345;
    // Returns the bits above the lowest eight, because the low bits of a generator like this
    // repeat after very short periods; the lowest one just alternates.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    PixelState st;
    // The row sits at bytes 4 to 11, which leaves four bytes on either side to show any write
    // outside the eight lanes.
    uint8_t buffer[16];
    st.target.stencil = buffer;
    for (uint32_t func = 0; func <= 9; ++func)
        for (uint32_t op = 0; op <= 9; ++op)
            for (int round = 0; round < 40; ++round) {
                // The three operations move at different rates, so over the rounds they combine in
                // many ways. With op 3 and round 5 they are 3, 8 and 26 % 10 = 6.
                const StencilFace face{func, op, (op + round) % 10, (op * 7 + round) % 10};
                st.stencilRef = next() & 0xFF;
                st.stencilMask = round % 3 == 0 ? 0xFF : next() & 0xFF;
                st.stencilWriteMask = round % 4 == 0 ? 0xFF : next() & 0xFF;
                uint8_t before[16];
                // Every fifth round uses only 0 and 255, the values where increments and
                // decrements wrap or stop.
                for (uint8_t& b : before)
                    b = static_cast<uint8_t>(round % 5 == 0 ? (next() & 1) * 255 : next());
                const uint32_t lanes = round % 2 == 0 ? 0xFF : next() & 0xFF, zPass = next() & 0xFF;
                std::memcpy(buffer, before, sizeof buffer);
                // The test must run first, since its mask of passing lanes decides which operation
                // the update applies. The depth mask is random and may have bits set for lanes
                // that failed or aren't in the row.
                const uint32_t sPass = stencilTest(st, face, 4, lanes);
                stencilUpdate(st, face, 4, lanes, sPass, zPass);
                uint32_t expectedPass = 0;
                uint8_t expected[16];
                std::memcpy(expected, before, sizeof expected);
                for (int i = 0; i < 8; ++i) {
                    if (!((lanes >> i) & 1)) continue;
                    const uint8_t value = before[4 + i];
                    // The read mask applies to both sides of the comparison, with the reference on
                    // the left. The operation below gets the unmasked value and reference.
                    const bool pass =
                        compareValues(func, st.stencilRef & st.stencilMask, value & st.stencilMask);
                    expectedPass |= static_cast<uint32_t>(pass) << i;
                    // A failed stencil test takes precedence over the depth result; depth matters
                    // only for lanes that passed.
                    const uint32_t chosen =
                        !pass ? face.fail : (!((zPass >> i) & 1) ? face.zfail : face.pass);
                    const uint32_t v = stencilApply(chosen, value, st.stencilRef);
                    // Bits outside the write mask keep their old value: with 0xAB stored, a result
                    // of 0x34 and a mask of 0x0F, the byte becomes 0xA4.
                    expected[4 + i] =
                        static_cast<uint8_t>((value & ~st.stencilWriteMask) | (v & st.stencilWriteMask));
                }
                ASSERT_EQ(sPass, expectedPass) << "function " << func << " round " << round;
                // Compares all sixteen bytes, so skipped lanes and the bytes around the row must
                // be unchanged too.
                ASSERT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0)
                    << "function " << func << " operations " << face.fail << " " << face.zfail << " "
                    << face.pass << " round " << round;
            }
}
