// Gun rounds through the real Roundmodel in a world with the sample sky's atmosphere: flight without
// drag against the closed form, flight with the sample ballistic table against a fine reference
// integration of the same force law, and the ends of a round (too slow, out of the world, a hit).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "objects/Rocketmodel/tests/weapons_world.h"
#include "objects/Roundmodel/bullet.h"
#include "objects/lookup_table.h"
#include "testing/placed_camera.h"
#include "testing/recording_mesh.h"
#include "tools/weapongen/sample_weapons.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

GunRecord gun(const char* name, float muzzleVelocity, float mass, float dragFactor) {
    GunRecord g{};
    std::strcpy(g.name, name);
    g.muzzleVelocity = muzzleVelocity;
    g.roundMass = mass;
    g.dragFactor = dragFactor;
    g.accuracy = 100.0f;  // no dispersion
    std::strcpy(g.hitEffectSetName, "GunHits");
    return g;
}

class RoundFlightTest : public WeaponsWorld {
protected:
    void SetUp() override {
        table = weapongen::sampleBallisticTable();
        GunRecord tracer = gun("Tracer", 800.0f, 0.1f, 0.0f);
        std::strcpy(tracer.tracerTexture, "Tracer.tga");
        tracer.tracerWidth = 0.5f;
        tracer.tracerVisibleDistance = 5000.0f;
        tracer.streakVisibleDistance = 5000.0f;
        tracer.streakFactor = 0.02f;
        GunRecord second = tracer;  // the same tracer texture: one set, one buffer
        std::strcpy(second.name, "Second");
        gfx.makeMeshes = true;
        gfx.camera = &camera;
        start({},
              {gun("Plain", 100.0f, 1.0f, 0.0f), gun("Sample", 800.0f, 0.1f, 0.00025f),
               gun("Slow", 50.0f, 1.0f, 0.0f), tracer, second},
              &table, "ArmingTime=3\r\nMinBulletMach=0.2\r\n");
    }
    const Bullet* round(ObjectHandle h) {
        GameObject* o = object(h);
        return o != nullptr && o->isActive() ? static_cast<const Bullet*>(o) : nullptr;
    }
    BallisticTable table;
    testkit::PlacedCamera camera{16000.0, 15000.0, 3000.0};
};

TEST_F(RoundFlightTest, WithoutDragTheRoundFollowsTheClosedFormAndKeepsItsFirstStep) {
    const DVec3 at{16000.0, 16000.0, 3000.0};
    const ObjectHandle h = fireRound(0, at, Vec3{0.0f, 0.0f, 1.0f});
    ASSERT_NE(round(h), nullptr);
    const float g = env->envGetGravity();
    frame(kStep);
    ASSERT_NE(round(h), nullptr);
    EXPECT_FLOAT_EQ(round(h)->body().velocity.z, 100.0f);  // gravity acts from the second step on
    for (int n = 2; n <= 180; ++n) {
        frame(kStep);
        if (n % 60 != 0) continue;
        const double t = n * kStep;
        const double closed = at.z + 100.0 * t - 0.5 * g * t * t;
        SCOPED_TRACE(t);
        ASSERT_NE(round(h), nullptr);
        EXPECT_NEAR(round(h)->body().position.z, closed, 0.005 * (closed - at.z));
        EXPECT_NEAR(round(h)->body().velocity.z, 100.0 - g * t, 0.01 * 100.0);
    }
}

TEST_F(RoundFlightTest, WithTheSampleTableTheRoundMatchesAFineIntegrationOfTheSameForce) {
    const DVec3 at{16000.0, 16000.0, 3000.0};
    const float elevation = 0.3f;
    const Vec3 direction{std::cos(elevation), 0.0f, std::sin(elevation)};
    const ObjectHandle h = fireRound(1, at, direction);
    ASSERT_NE(round(h), nullptr);
    // The reference: the drag opposes the velocity, density, speed of sound and gravity taken at the
    // launch height, integrated at a step 100 times finer.
    const float altitude = static_cast<float>(at.z);
    const double k =
        std::fabs(env->envGetAirDensity(altitude) * env->envGetSpeedOfSound(altitude) * 0.00025f);
    const double inverseSpeed = env->envGetInverseSpeedOfSound(altitude);
    const double g = env->envGetGravity();
    LookupTable1D drag{};
    lookupTableSetData(&drag, static_cast<int32_t>(table.values.size()), table.step, table.start,
                       table.values.data());
    double x = 0.0, z = 0.0, vx = 800.0 * direction.x, vz = 800.0 * direction.z;
    const double fine = kStep / 100.0;
    int fineSteps = 0;
    for (int n = 1; n <= 180; ++n) {
        frame(kStep);
        for (int i = 0; i < 100; ++i, ++fineSteps) {
            const double m2 = (vx * vx + vz * vz) * inverseSpeed * inverseSpeed;
            const double c = std::fabs(tableLookup(&drag, static_cast<float>(m2)) * k) * 0.8 / 0.1;
            vx += -c * vx * fine;
            vz += (-c * vz - g) * fine;
            x += vx * fine;
            z += vz * fine;
        }
        if (n % 60 != 0) continue;
        SCOPED_TRACE(n / 60);
        const Bullet* b = round(h);
        ASSERT_NE(b, nullptr);
        const double range = b->body().position.x - at.x, height = b->body().position.z - at.z;
        const double speed = std::sqrt(static_cast<double>(vecLengthSquared(b->body().velocity)));
        EXPECT_NEAR(range, x, 0.01 * x);
        EXPECT_NEAR(height, z, 0.01 * std::fabs(z));
        EXPECT_NEAR(speed, std::sqrt(vx * vx + vz * vz), 0.01 * std::sqrt(vx * vx + vz * vz));
        if (n == 180) {
            EXPECT_LT(speed, 600.0);  // the drag slowed it
        }
    }
    lookupTableClear(&drag);
}

TEST_F(RoundFlightTest, ARoundEndsTooSlowOutOfTheWorldOrAtAHit) {
    const float ground = ter->terGetSurfaceHeight(16000.0, 16000.0);
    struct Case {
        const char* what;
        int32_t gun;
        DVec3 at;
        Vec3 direction;
        int frames;  // the round is gone after this many steps, not before
    };
    const Case cases[] = {
        {"below MinBulletMach", 2, {16000.0, 16000.0, 3000.0}, {1.0f, 0.0f, 0.0f}, 1},
        {"out of the world", 1, {5.0, 16000.0, 3000.0}, {-1.0f, 0.0f, 0.0f}, 1},
        {"into the ground", 1, {16000.0, 16000.0, ground + 30.0}, {0.0f, 0.0f, -1.0f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t startsBefore = pts.effectStarts().size();
        const ObjectHandle h = fireRound(c.gun, c.at, c.direction);
        ASSERT_NE(round(h), nullptr);
        for (int i = 0; i < c.frames - 1; ++i) {
            frame(kStep);
            ASSERT_NE(round(h), nullptr);
        }
        frame(kStep);
        EXPECT_EQ(round(h), nullptr);
        obj->objRemoveDeadObjects();
        if (c.direction.z < 0.0f) {
            ASSERT_EQ(pts.effectStarts().size(), startsBefore + 1);
            const EffectStartRecord r = pts.effectStarts().back().record;
            EXPECT_NEAR(r.position[2], ground, 1.0);
        } else {
            EXPECT_EQ(pts.effectStarts().size(), startsBefore);
        }
    }
    EXPECT_EQ(logged("Unable to open"), 0);
}

TEST_F(RoundFlightTest, TheArmingCountFallsByOneAStepFromArmingTime) {
    const ObjectHandle h = fireRound(1, DVec3{16000.0, 16000.0, 3000.0}, Vec3{1.0f, 0.0f, 0.0f}, Vec3{}, 1);
    ASSERT_NE(round(h), nullptr);
    for (int expected : {3, 2, 1, 0, 0}) {
        EXPECT_EQ(round(h)->armingCount(), expected);
        frame(kStep);
    }
}

TEST_F(RoundFlightTest, TracersDrawFromTheFourthStepIntoTheirSetsBufferUntilItIsFull) {
    // Two guns of one texture share one set: one mesh of the tracer buffer's size.
    testkit::RecordingMesh* tracerMesh = nullptr;
    int tracerMeshes = 0;
    for (auto& m : gfx.meshes)
        if (m->vertexCapacity == 64 && m->indexCapacity == 96) {
            tracerMesh = m.get();
            ++tracerMeshes;
        }
    ASSERT_EQ(tracerMeshes, 1);
    testkit::RecordingMesh& mesh = *tracerMesh;
    // The index pattern: quads 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3.
    EXPECT_EQ(mesh.record.indices[6], 4);
    EXPECT_EQ(mesh.record.indices[11], 7);
    // A tracer round is made during a frame's update and drawn at that frame's end: its arming
    // count of 3 falls to 0 in the fourth frame.
    fireRound(3, DVec3{16000.0, 16000.0, 3000.0}, Vec3{1.0f, 0.0f, 0.0f}, Vec3{}, 1);
    for (int step = 1; step <= 5; ++step) {
        if (step > 1) frame(kStep);
        obj->objRenderObjects(0.0f);
        SCOPED_TRACE(step);
        // A glow quad and a streak of two quads.
        EXPECT_EQ(mesh.record.primitiveCount, step >= 4 ? 6 : 0);
        EXPECT_EQ(mesh.draws, step >= 4 ? step - 3 : 0);
    }
    // Nine more tracer rounds of the second gun: the 64-vertex buffer takes five rounds of 12
    // vertices (and one glow more); the rest wait for room.
    for (int i = 0; i < 9; ++i)
        fireRound(4, DVec3{16000.0, 16000.0 + 10.0 * i, 3000.0}, Vec3{1.0f, 0.0f, 0.0f}, Vec3{}, 1);
    for (int step = 0; step < 4; ++step) frame(kStep);
    obj->objRenderObjects(0.0f);
    EXPECT_LE(mesh.record.vertexCount, 64);
    EXPECT_EQ(mesh.record.vertexCount, 5 * 12 + 4);
    EXPECT_EQ(mesh.record.indexCount, 5 * 18 + 6);
}

}  // namespace
