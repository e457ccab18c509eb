// Particle drawing into the emitters' meshes: lines and streaks, sprites turned by their
// orientation, upright and flat sprites, the atlas cell of an age, the light level, ribbons whose
// sharp joints go transparent, and the particle light.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/interfaces/light.h"
#include "testing/noop_services.h"
#include "world/Sparkfx/tests/particle_fixture.h"

namespace sparkfxtest {
namespace {

// A camera at the origin looking north: screen x = 100 x east, depth = north, screen y = -100 x up.
class FlatCamera final : public testkit::NoopCamera {
public:
    void cameraProject(float out[3], const float relative[3]) override {
        out[0] = relative[0] * 100.0f;
        out[1] = relative[1];
        out[2] = -relative[2] * 100.0f;
    }
};

class ParticleRenderTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        const float north[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        pts.ptsSetCameraOrientation(north);
        gfx.camera = &camera;
    }
    // One emitter of type "T" started at a position; its first update done.
    void startOne(const std::string& keys, double x, double y, double z, float scale = 1.0f) {
        ASSERT_EQ(load("[Sparkfx]\r\nMaxEmitters=2\r\n" +
                       emitter(1, "T", "MaxVisibleDistance=10000\nParticleColor=1,0.5,0.25,0.8\n" + keys)),
                  1);
        handle = kNoEffect;
        EffectStartRecord r = at(x, y, z);
        r.scale = scale;
        ASSERT_EQ(pts.ptsStartEmitter(&handle, 0, &r, 0.0f), 1);
        pts.ptsUpdate(0.0f);
    }
    RenderMesh& rec() { return meshOf(0)->record; }
    static void expectAt(const float* p, float x, float y, float z, const std::string& what) {
        EXPECT_NEAR(p[0], x, 1e-4) << what;
        EXPECT_NEAR(p[1], y, 1e-4) << what;
        EXPECT_NEAR(p[2], z, 1e-4) << what;
    }

    FlatCamera camera;
    EffectHandle handle = kNoEffect;
};

TEST_F(ParticleRenderTest, LinesTrailTheParticleAndStreaksTheMotionAgainstTheViewer) {
    // At rest: a line of no length; a streak seen from a camera at 100 m/s, of size 0.01: 1 m.
    const float moving[3] = {100.0f, 0.0f, 0.0f};
    pts.ptsSetCameraVelocity(moving);
    const struct {
        const char* kind;
        float tailX;
    } cases[] = {{"LINE", 0.0f}, {"STREAK", 1.0f}};
    for (const auto& c : cases) {
        startOne(std::string("ParticleRenderType=") + c.kind +
                     "\nParticleSize=0.01\nParticleTailFade=1,1,1,0\nParticleLifeTime=5",
                 2, 50, 3);
        pts.ptsRender();
        ASSERT_EQ(rec().primitiveCount, 1) << c.kind;
        EXPECT_EQ(rec().kind, kMeshKindIndexed);
        EXPECT_EQ(rec().vertexFormat, kVertexLine) << c.kind;
        EXPECT_EQ(rec().vertexCount, 2);
        EXPECT_EQ(rec().indexCount, 2);
        const LineVertex* v = lines(0);
        expectAt(v[0].position, 2, 50, 3, std::string(c.kind) + " head");
        expectAt(v[1].position, 2 + c.tailX, 50, 3, std::string(c.kind) + " tail");
        EXPECT_FLOAT_EQ(v[0].color.a, 0.8f);
        EXPECT_FLOAT_EQ(v[1].color.a, 0.0f) << "the tail fades by its factor";
        EXPECT_FLOAT_EQ(v[1].color.g, 0.5f);
        EXPECT_EQ(meshOf(0)->draws, 1);
        EXPECT_EQ(rec().material, ps.emitterType(0)->particle.material);
    }
}

TEST_F(ParticleRenderTest, SpritesFaceTheCameraStandUprightOrLieFlatWithTheirTextureTurned) {
    // The scripted draws put every particle at orientation 2: corners take C, D, A, B.
    const struct {
        const char* kind;
        float corners[4][3];
        float uv0[2];
    } cases[] = {
        {"SPRITE", {{-2, 10, -2}, {-2, 10, 2}, {2, 10, 2}, {2, 10, -2}}, {1, 0}},
        {"HORIZONTAL_SPRITE", {{-2, 8, 0}, {-2, 12, 0}, {2, 12, 0}, {2, 8, 0}}, {1, 0}},
        // Upright from the particle up twice its size; orientation 2 takes the other side first.
        {"VERTICAL_SPRITE", {{-2, 10, 0}, {-2, 10, 4}, {2, 10, 4}, {2, 10, 0}}, {0, 1}},
    };
    for (const auto& c : cases) {
        startOne(std::string("ParticleRenderType=") + c.kind + "\nParticleSize=2\nParticleLifeTime=5", 0, 10,
                 0);
        pts.ptsRender();
        ASSERT_EQ(rec().primitiveCount, 2) << c.kind;
        EXPECT_EQ(rec().vertexFormat, kVertexColorTex1);
        const PrimitiveVertex* v = quads(0);
        for (int k = 0; k < 4; ++k)
            expectAt(v[k].position, c.corners[k][0], c.corners[k][1], c.corners[k][2],
                     std::string(c.kind) + " corner " + std::to_string(k));
        EXPECT_EQ(v[0].u, c.uv0[0]) << c.kind;
        EXPECT_EQ(v[0].v, c.uv0[1]) << c.kind;
        const uint16_t* i = rec().indices;
        EXPECT_EQ((std::vector<uint16_t>(i, i + 6)), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST_F(ParticleRenderTest, AnAnimatedSpriteShowsTheCellOfItsAge) {
    startOne(
        "ParticleRenderType=ANIMATED_SPRITE\nParticleNumAnimationFrame=16\nParticleAnimationScale=0.25\n"
        "ParticleRandomOrientation=FALSE\nParticleLifeTime=1\nParticleSize=1\nEmissionType=POINT_EMITTER",
        0, 10, 0);
    pts.ptsUpdate(0.99f);
    pts.ptsRender();
    ASSERT_EQ(rec().primitiveCount, 2);
    // Frame 15: the cell (0.75, 0.75) - (1, 1), corners A, B, C, D.
    const float uv[4][2] = {{0.75f, 1.0f}, {0.75f, 0.75f}, {1.0f, 0.75f}, {1.0f, 1.0f}};
    const PrimitiveVertex* v = quads(0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].u, uv[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].v, uv[k][1]) << k;
    }
}

TEST_F(ParticleRenderTest, MaterialsThatUseTheLightLevelDarkenTheColourButNotItsAlpha) {
    ASSERT_EQ(load("[Sparkfx]\r\nMaxEmitters=1\r\n[EmitterType001]\r\nName=T\r\nTextureMaterial=Dim\r\n"
                   "MaxVisibleDistance=100\r\nParticleColor=1,0.5,0.25,0.8\r\nParticleSize=1\r\n"
                   "ParticleRenderType=SPRITE\r\nParticleLifeTime=5\r\n"
                   "[Dim]\r\nUseLightLevel=TRUE\r\nNumTextureStages=0\r\n"),
              1);
    const EffectStartRecord r = at(0, 10, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&handle, 0, &r, 0.0f), 1);
    pts.ptsSetLightLevel(0.5f);
    pts.ptsRender();
    const PrimitiveVertex* v = quads(0);
    EXPECT_FLOAT_EQ(v[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(v[0].color.g, 0.25f);
    EXPECT_FLOAT_EQ(v[0].color.a, 0.8f);
}

class RibbonTest : public ParticleRenderTest {
protected:
    // A held emitter that leaves a particle at each of the points in turn (the oldest first), then
    // is moved on to the last point without an update: the ribbon runs from there back along them.
    void ribbon(const std::string& kind, const std::vector<std::array<double, 3>>& points,
                float size = 1.0f) {
        startOne("ParticleRenderType=" + kind +
                     "\nEmissionType=POINT_EMITTER\nEmissionRate=0.1\nParticleLifeTime=100\nLifeTime=100\n"
                     "ParticleSize=" +
                     std::to_string(size),
                 points[0][0], points[0][1], points[0][2]);
        for (size_t i = 1; i < points.size(); ++i) {
            const EffectStartRecord r = at(points[i][0], points[i][1], points[i][2]);
            ASSERT_EQ(pts.ptsStartEmitter(&handle, 0, &r, 0.0f), 1);
            if (i + 1 < points.size()) pts.ptsUpdate(0.1f);
        }
        pts.ptsRender();
    }
};

TEST_F(RibbonTest, AJointTurnedByMoreThanFortyFiveDegreesIsTransparent) {
    // From the emitter at 30 m east back along three particles; the oldest 10 m up from the third
    // (a quarter turn on the screen), or on along the line.
    const struct {
        const char* what;
        double oldest[3];
        float jointAlpha;
    } cases[] = {{"straight", {-10, 100, 0}, 0.8f}, {"turned up", {0, 100, 10}, 0.0f}};
    for (const auto& c : cases) {
        ribbon(
            "CONNECTED_SPRITE",
            {{c.oldest[0], c.oldest[1], c.oldest[2]}, {0, 100, 0}, {10, 100, 0}, {20, 100, 0}, {30, 100, 0}});
        ASSERT_EQ(rec().kind, kMeshKindStrip) << c.what;
        ASSERT_EQ(rec().vertexCount, 10) << c.what;
        EXPECT_EQ(rec().primitiveCount, 8) << c.what;
        const PrimitiveVertex* v = quads(0);
        // The first pair at the emitter, across the segment (up and down the screen): -S then +S.
        expectAt(v[0].position, 30, 100, -1, c.what);
        expectAt(v[1].position, 30, 100, 1, c.what);
        EXPECT_EQ(v[1].u, 0.0f);
        EXPECT_EQ(v[1].v, 1.0f);
        EXPECT_EQ(v[3].u, 1.0f);
        EXPECT_EQ(v[5].u, 0.0f) << "the texture's u alternates pair by pair";
        EXPECT_FLOAT_EQ(v[4].color.a, 0.8f) << c.what;
        EXPECT_FLOAT_EQ(v[6].color.a, c.jointAlpha) << c.what << ": the pair before the joint";
        EXPECT_FLOAT_EQ(v[7].color.a, c.jointAlpha) << c.what;
        EXPECT_EQ(v[8].color.a, 0.0f) << c.what << ": the ribbon's end";
        EXPECT_EQ(v[9].color.a, 0.0f) << c.what;
    }
}

// Segments short against the ribbon's width (here 4 pixels for 5 m) keep their joints only while
// the next segment runs on along the last one: a straight chain slanting across the screen keeps
// every joint but the first after the emitter, one that bends by 30 degrees at each joint loses them.
TEST_F(RibbonTest, ShortSegmentsKeepTheirJointsWhileTheRibbonRunsStraight) {
    const struct {
        const char* what;
        double bend;  // radians turned at each joint
        float alpha;
    } cases[] = {{"straight", 0.0, 0.8f}, {"bending", 0.5235988, 0.0f}};
    for (const auto& c : cases) {
        std::vector<std::array<double, 3>> points;
        double x = 0.0, z = 0.0, heading = 0.7853982;  // up and to the right on the screen
        for (int i = 0; i < 6; ++i) {
            points.push_back({x, 100.0, z});
            x += 0.03 * std::cos(heading);
            z += 0.03 * std::sin(heading);
            heading -= c.bend;
        }
        ribbon("CONNECTED_SPRITE", points, 5.0f);
        ASSERT_EQ(rec().vertexCount, 12) << c.what;
        const PrimitiveVertex* v = quads(0);
        for (int pair = 3; pair < 5; ++pair)
            EXPECT_FLOAT_EQ(v[2 * pair].color.a, c.alpha) << c.what << " " << pair;
    }
}

TEST_F(RibbonTest, LinesAndFlatRibbonsChainTheParticlesBackToTheEmitter) {
    ribbon("CONNECTED_LINE", {{0, 100, 0}, {10, 100, 0}, {20, 100, 0}});
    EXPECT_EQ(rec().kind, kMeshKindIndexed);
    EXPECT_EQ(rec().vertexFormat, kVertexLine);
    ASSERT_EQ(rec().primitiveCount, 2);
    const LineVertex* l = lines(0);
    expectAt(l[0].position, 20, 100, 0, "the emitter");
    expectAt(l[1].position, 10, 100, 0, "the newest");
    expectAt(l[2].position, 10, 100, 0, "repeated");
    expectAt(l[3].position, 0, 100, 0, "the oldest");
    EXPECT_EQ((std::vector<uint16_t>(rec().indices, rec().indices + 4)), (std::vector<uint16_t>{0, 1, 2, 3}));

    ribbon("CONNECTED_HORIZONTAL_SPRITE", {{0, 100, 0}, {10, 100, 0}, {20, 100, 0}, {30, 100, 0}});
    ASSERT_EQ(rec().kind, kMeshKindStrip);
    ASSERT_EQ(rec().vertexCount, 8);
    const PrimitiveVertex* v = quads(0);
    // Flat on the ground plane, across the segment (north and south): +S first, v from 1 to 0.
    expectAt(v[0].position, 30, 101, 0, "first edge");
    expectAt(v[1].position, 30, 99, 0, "second edge");
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[1].v, 0.0f);
    EXPECT_FLOAT_EQ(v[4].color.a, 0.8f);
}

TEST_F(ParticleRenderTest, AnEmitterLightsItsSurroundingsByItsAgeAndTheLightLevel) {
    const struct {
        const char* keys;
        float level, scale;
        int lights;
        float diffuse;
    } cases[] = {
        {"LightRange=0", 1.0f, 1.0f, 0, 0.0f},
        {"LightRange=15", 1.0f, 1.0f, 1, 0.5f},
        {"LightRange=15", 0.0f, 2.0f, 1, 2.0f},
        {"LightRange=15\nSubLightSourceY=TRUE\nSubLightSourceZ=TRUE\nSubLightSrcDist=3", 1.0f, 1.0f, 2,
         0.25f},
        {"LightRange=15\nSubLightSourceX=TRUE", 1.0f, 1.0f, 1, 0.5f},
    };
    for (const auto& c : cases) {
        startOne(std::string("HasLightSource=TRUE\nLightColor=1,0.5,0\nLightSrcOffset=0,0,2\n") + c.keys, 5,
                 20, 1, c.scale);
        pts.ptsSetLightLevel(c.level);
        gfx.lightsAdded.clear();
        pts.ptsRender();
        ASSERT_EQ(static_cast<int>(gfx.lightsAdded.size()), c.lights) << c.keys;
        for (const LightRecord& l : gfx.lightsAdded) {
            EXPECT_EQ(l.type, kLightKindPoint);
            EXPECT_FLOAT_EQ(l.range, 15.0f);
            EXPECT_FLOAT_EQ(l.diffuse.r, c.diffuse) << c.keys;
            EXPECT_FLOAT_EQ(l.diffuse.g, c.diffuse * 0.5f) << c.keys;
            EXPECT_EQ(l.specularOn, 0);
        }
        if (c.lights == 1) expectAt(gfx.lightsAdded[0].position, 5, 20, 3, c.keys);
        if (c.lights == 2) {
            // Along the y axis (the first selected) of a world-aligned emitter, 3 m either way.
            expectAt(gfx.lightsAdded[0].position, 5, 23, 3, c.keys);
            expectAt(gfx.lightsAdded[1].position, 5, 17, 3, c.keys);
        }
    }
    // An oriented emitter turns its light's offset with its angles: heading 90 degrees, forward east.
    ASSERT_EQ(load("[Sparkfx]\r\nMaxEmitters=1\r\n" +
                   emitter(1, "T",
                           "MaxVisibleDistance=100\nEmissionType=ORIENTED_EMITTER\nHasLightSource=TRUE\n"
                           "LightColor=1,1,1\nLightRange=5\nLightSrcOffset=0,4,0")),
              1);
    EffectStartRecord r = at(0, 0, 0);
    r.angles[1] = 1.5707964f;
    handle = kNoEffect;
    ASSERT_EQ(pts.ptsStartEmitter(&handle, 0, &r, 0.0f), 1);
    gfx.lightsAdded.clear();
    pts.ptsRender();
    ASSERT_EQ(gfx.lightsAdded.size(), 1u);
    expectAt(gfx.lightsAdded[0].position, 4, 0, 0, "turned offset");
}

TEST_F(ParticleRenderTest, AnEmitterWithoutLiveParticlesQueuesNoMeshButStillLights) {
    startOne("EmissionType=POINT_EMITTER\nEmissionRate=5\nLifeTime=10\nParticleLifeTime=0.1\n"
             "HasLightSource=TRUE\nLightColor=1,1,1\nLightRange=8",
             0, 10, 0);
    pts.ptsUpdate(0.5f);
    ASSERT_EQ(ps.liveEmitters(), 1);
    ASSERT_EQ(ps.emitter(0)->liveCount, 0);
    gfx.lightsAdded.clear();
    pts.ptsRender();
    EXPECT_EQ(meshOf(0)->draws, 0);
    ASSERT_EQ(gfx.lightsAdded.size(), 1u);
    // Half the light at full daylight, less the emitter's age (0.05 of its 10 s).
    EXPECT_FLOAT_EQ(gfx.lightsAdded[0].diffuse.r, 0.5f * 0.95f);
}

}  // namespace
}  // namespace sparkfxtest
