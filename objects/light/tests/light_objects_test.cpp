// Spent shells, flares and chaff, debris and shrapnel, wrecks and craters through the real object
// list, world and sky over the sample terrain, with graphics, particles and sounds recorded and the
// random draws scripted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects/Cannonround/shell.h"
#include "objects/Decoymodel/countermeasure.h"
#include "objects/Fragmentmodel/debris_object.h"
#include "objects/Hulkmodel/wreck.h"
#include "objects/light/tests/light_world.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/render_mesh.h"
#include "testing/recording_model.h"

namespace {

// Drives shells, countermeasures, debris and wrecks through the object list and checks what shows
// outside them: motion, active flag, mesh contents, started effects and sounds, and the log. A
// test calls startLight first, passing ini text where it needs other settings, then creates
// objects through helpers that return handles and moves time on with frame, run or render. object
// resolves a handle, and as gives the concrete class whose body or model is read. debrisRecord and
// rnd are shared with those helpers, so a test sets them before the objects they are meant to
// shape.
class LightObjectsTest : public LightWorld {
protected:
    // Meshes are told apart by vertex capacity alone, so a test that wants one particular mesh
    // must give it a capacity no other live mesh has. The first unreleased match wins, and null
    // means that none was made with that size.
    testkit::RecordingMesh* meshOfCapacity(int vertices) {
        for (auto& m : gfx.meshes)
            if (m->vertexCapacity == vertices && !m->released) return m.get();
        return nullptr;
    }
    // Read from the environment instead of written as a constant, so the expected fall uses the
    // same pull as the simulated one. The sign is kept: down is negative.
    float gravity() {
        float g[3] = {0, 0, 0};
        env->envGetGravityVector(g);
        return g[2];
    }
};

// ---- shells and flares: the fall under gravity with a horizontal drag

TEST_F(LightObjectsTest, ShellsAndFlaresFollowTheClosedFormOfTheirLaw) {
    startLight();
    const float g = gravity();
    // With a pull near zero the vertical checks below would pass without showing any fall.
    ASSERT_LT(g, -9.0f);
    const DVec3 at{16000.0, 14000.0, 3000.0};
    const Vec3 v0{40.0f, -20.0f, 15.0f};
    struct Row {
        const char* what;
        ObjectHandle handle;
        float drag;
    };
    // The drags must equal the factors the types use when startLight gets no ini text, because the
    // expected curve is computed from them.
    const Row rows[] = {{"shell", shell(at, v0), 0.5f},
                        {"flare", countermeasure(kCountermeasureFlare, at, v0), 0.4f}};
    // The drag also selects the class to cast to. The comparison is exact because both sides are
    // the same literal, but a new row for another class with a drag of 0.5 would be cast to Shell.
    auto bodyOf = [&](const Row& r) -> const PointMass& {
        GameObject* o = object(r.handle);
        if (r.drag == 0.5f) return as<Shell>(o)->body();
        return as<Countermeasure>(o)->body();
    };
    for (const Row& r : rows) ASSERT_NE(object(r.handle), nullptr) << r.what;
    float t = 0.0f;
    for (float mark : {1.0f, 2.0f, 2.9f}) {
        // t is a sum of float steps and can end a hair below the mark; without the margin that
        // would cost one step too many.
        while (t < mark - 1e-4f) {
            frame(kHundredthStep);
            t += kHundredthStep;
        }
        for (const Row& r : rows) {
            const PointMass& b = bodyOf(r);
            // Drag in proportion to speed gives v = v0 e^(-kt) and a distance of v0 (1 - e^(-kt))
            // / k. For the shell after 1 s, e is 0.607, so x has grown by 40 x 0.393 / 0.5, about
            // 31.5 m.
            const float e = std::exp(-r.drag * t);
            const double x = at.x + v0.x * (1.0f - e) / r.drag;
            const double y = at.y + v0.y * (1.0f - e) / r.drag;
            const double z = at.z + v0.z * t + 0.5 * g * t * t;
            SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(t) + " s");
            // The objects move in finite steps, so they stay near the exact curve and not on it.
            // The fixed part matters where the distance is small: at 2.9 s the rise of 43.5 m and
            // the fall of about 41.3 m nearly cancel, which leaves 1% of roughly 2 m.
            EXPECT_NEAR(b.position.x, x, 0.01 * std::fabs(x - at.x) + 0.05);
            EXPECT_NEAR(b.position.y, y, 0.01 * std::fabs(y - at.y) + 0.05);
            EXPECT_NEAR(b.position.z, z, 0.01 * std::fabs(z - at.z) + 0.2);
            EXPECT_NEAR(b.velocity.x, v0.x * e, 0.01 * v0.x);
            EXPECT_NEAR(b.velocity.z, v0.z + g * t, 0.2);  // never damped
        }
    }
}

TEST_F(LightObjectsTest, ShellLifeAndAnUnclampedDragFactor) {
    startLight("[ShellData]\r\nLifeTime=0\r\n");
    const DVec3 at{16000.0, 14000.0, 3000.0};
    GameObject* gone = object(shell(at, Vec3{10, 0, 0}));
    ASSERT_NE(gone, nullptr);
    // A life of zero does not prevent creation; the shell counts as active until a frame has
    // stepped it.
    EXPECT_EQ(gone->isActive(), 1);
    frame(kHundredthStep);
    EXPECT_EQ(gone->isActive(), 0);  // LifeTime 0: inactive in its first step
}

TEST_F(LightObjectsTest, ADragFactorAboveOneStepTurnsTheHorizontalVelocityRound) {
    // Horizontal speed is multiplied by 1 - step x drag, here 1 - 1.5 = -0.5, so 10 becomes -5 and
    // -4 becomes 2. The sign turns once step x drag passes 1, and above 2, a DragFactor over 200
    // at this step, the speed would grow.
    startLight("[ShellData]\r\nLifeTime=5\r\nDragFactor=150\r\n");
    GameObject* o = object(shell(DVec3{16000.0, 14000.0, 3000.0}, Vec3{10, -4, 6}));
    ASSERT_NE(o, nullptr);
    frame(kHundredthStep);
    const PointMass& b = as<Shell>(o)->body();
    EXPECT_FLOAT_EQ(b.velocity.x, -5.0f);  // x (1 - 0.01 x 150)
    EXPECT_FLOAT_EQ(b.velocity.y, 2.0f);
    EXPECT_FLOAT_EQ(b.velocity.z, 6.0f);  // the first step has no acceleration yet, and no drag
}

TEST_F(LightObjectsTest, TheTubeMeshPatternAndAFullMesh) {
    // A tube takes 8 vertices and 24 indices. Two need 16 and 48, which fit; a third would need 24
    // vertices, more than the 20 allowed.
    startLight(
        "[ShellData]\r\nMaxVertexCount=20\r\nMaxIndexCount=60\r\nMaxVisibleDistance=500\r\nLifeTime=5\r\n"
        "LengthFactor=3\r\nSizeFactor=1\r\n");
    testkit::RecordingMesh* m = meshOfCapacity(20);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->format, 1);
    // Four sides of two triangles each. Vertices come in pairs, 0-1 to 6-7, and a side joins one
    // pair to the next; the last side closes the ring by going back to 0 and 1. The second tube
    // has the same pattern raised by 8, starting 8, 10, 11.
    const uint16_t pattern[24] = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 4, 6, 7, 4, 7, 5, 6, 0, 1, 6, 1, 7};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 24; ++k)
            EXPECT_EQ(m->record.indices[24 * s + k], 8 * s + pattern[k]) << s << " " << k;
    const auto* v = static_cast<const NormalTexVertex*>(m->record.vertices);
    // Odd vertices lie at the other end of the tube from even ones, so u runs along its length
    // while v alternates from pair to pair around it. These values are checked before render is
    // called, so they do not depend on the shells drawn later.
    const float u[8] = {0, 1, 0, 1, 0, 1, 0, 1}, w[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(v[k].u, u[k % 8]);
        EXPECT_EQ(v[k].v, w[k % 8]);
    }
    // Three shells near the camera, one far: two fit (8 + 8 stays below 20), the far one is not drawn.
    for (int i = 0; i < 3; ++i) shell(DVec3{16000.0 + i, 14010.0, 3000.0}, Vec3{}, Vec3{0, 1, 0}, 20.0f);
    shell(DVec3{16000.0, 15000.0, 3000.0}, Vec3{});
    // Kept so that the check below counts this render alone: both tubes must go out in a single
    // draw call.
    const int draws = m->draws;
    render(kHundredthStep);
    EXPECT_EQ(m->record.vertexCount, 16);
    EXPECT_EQ(m->record.indexCount, 48);
    EXPECT_EQ(m->record.primitiveCount, 16);
    EXPECT_EQ(m->draws, draws + 1);
    // The first tube: 20 mm wide (size 0.02) and three sizes long along its heading (+y).
    EXPECT_NEAR(v[0].position[0], 0.02f, 1e-4f);
    // Vertices are relative to the camera: a shell at y 14010 gives 10, which puts the camera at y
    // 14000.
    EXPECT_NEAR(v[0].position[1], 10.0f, 1e-3f);
    EXPECT_NEAR(v[1].position[1] - v[0].position[1], 0.06f, 1e-4f);
    // The third pair lies half way round from the first, which sits on the +x side, so its normal
    // points to -x.
    EXPECT_NEAR(v[4].normal[0], -1.0f, 1e-5f);
    EXPECT_EQ(count(shellGroup), 4);  // the shells not drawn live on
}

TEST_F(LightObjectsTest, MeshSizesBeyondSixteenBitsAreClampedWithALogLine) {
    // The texts go to the shell, flare and shrapnel types in that order. Between them they cover a
    // value above the range, one below it, and a good vertex count beside a bad index count.
    startLight("[ShellData]\r\nMaxVertexCount=70000\r\nMaxIndexCount=-8\r\n",
               "[FlareData]\r\nMaxVertexCount=40000\r\nMaxIndexCount=60\r\n",
               "[ShrapnelData]\r\nMaxVertexCount=99\r\nMaxIndexCount=123456\r\n");
    EXPECT_EQ(logged("Cannonround.ini: [ShellData] MaxVertexCount=70000 is outside 0..32767, 32767 used"), 1);
    EXPECT_EQ(logged("Cannonround.ini: [ShellData] MaxIndexCount=-8 is outside 0..32767, 0 used"), 1);
    EXPECT_EQ(logged("Decoymodel.ini: [FlareData] MaxVertexCount=40000"), 1);
    EXPECT_EQ(logged("Fragmentmodel.ini: [ShrapnelData] MaxIndexCount=123456"), 1);
    EXPECT_EQ(meshOfCapacity(32767) != nullptr, true);  // the flares' mesh
    // The two sizes are clamped separately: 99 is in range and stays, although the index count
    // beside it was cut.
    EXPECT_NE(meshOfCapacity(99), nullptr);
    EXPECT_EQ(meshOfCapacity(70000), nullptr);
}

// ---- countermeasures

TEST_F(LightObjectsTest, CountermeasureKindsEffectsAndSensorAnswers) {
    startLight();
    const DVec3 at{16000.0, 14000.0, 3000.0};
    GameObject* wrong = object(countermeasure(2, at, Vec3{}));
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->isActive(), 0);  // kind 2: removed by the list
    obj->objRemoveDeadObjects();
    EXPECT_EQ(count(decoyGroup), 0);

    GameObject* flare = object(countermeasure(kCountermeasureFlare, at, Vec3{0, 0, -5}));
    GameObject* chaff = object(countermeasure(kCountermeasureChaff, at, Vec3{0, 0, -5}));
    ASSERT_NE(flare, nullptr);
    ASSERT_NE(chaff, nullptr);
    // One second of flight. The flare asks for its effect once a step, which makes 100 starts; a
    // chaff cloud with an effect of its own would push the total past that.
    run(100, kHundredthStep);
    // The flare's effect is kept going at its position with a start offset of 0; the chaff has none.
    const auto starts = pts.effectStarts();
    ASSERT_EQ(starts.size(), 100u);
    for (const auto& s : starts) {
        EXPECT_EQ(s.type, 3);
        EXPECT_EQ(s.timeOffset, 0.0f);
    }
    // The first start begins the effect and the later ones continue it. A last start still marked
    // fresh would mean that the effect was begun again.
    EXPECT_EQ(starts.front().fresh, true);
    EXPECT_EQ(starts.back().fresh, false);
    auto* flareTarget = part<SensorTargetPart>(flare, kInterfaceSensorTarget);
    auto* chaffTarget = part<SensorTargetPart>(chaff, kInterfaceSensorTarget);
    auto* chaffMotion = part<MotionState>(chaff, kInterfaceMotionState);
    ASSERT_NE(flareTarget, nullptr);
    ASSERT_NE(chaffTarget, nullptr);
    ASSERT_NE(chaffMotion, nullptr);
    // The origin, the place of release and a point far away: the signatures must not depend on
    // where the observer is.
    const double points[][3] = {{0, 0, 0}, {16000, 14000, 3000}, {-1e7, 5e6, 1e5}};
    for (const auto& p : points) {
        EXPECT_EQ(flareTarget->getInfraredSignature(p), 50.0f);
        EXPECT_EQ(flareTarget->getRadarCrossSection(p), 0.0f);
        EXPECT_EQ(chaffTarget->getRadarCrossSection(p), 40.0f);
    }
    EXPECT_EQ(flareTarget->getVisibleDistance(), 8000.0f);
    EXPECT_EQ(chaffTarget->isJammerOn(), 0);
    EXPECT_EQ(chaffTarget->getTrackedObjectId(), -1);
    DVec3 position;
    chaffMotion->getPosition(&position);
    double target[3];
    chaffTarget->getTargetPosition(target);
    EXPECT_EQ(target[2], position.z);
    // The starting speed of 5 m/s accounts for about 5 m in this second, so a drop beyond 5 m
    // shows that gravity acts as well.
    EXPECT_LT(position.z, at.z - 5.0);  // it falls
    void* collision = nullptr;
    // The part exists and can be asked for, yet it answers that no collisions are checked, so
    // finding the interface is not enough to treat the object as solid.
    EXPECT_EQ(chaff->getInterface(kInterfaceCollision, &collision), 1);
    EXPECT_EQ(static_cast<CollisionPart*>(collision)->checksCollisions(), 0);
    // The chaff ages out after its six seconds, the flare after five.
    run(400, kHundredthStep);
    EXPECT_EQ(flare->isActive(), 0);
    EXPECT_EQ(chaff->isActive(), 1);
    // This brings the total to 610 steps or 6.1 s, far enough past six seconds that rounding in
    // the summed steps cannot decide the result.
    run(110, kHundredthStep);
    EXPECT_EQ(chaff->isActive(), 0);
}

// ---- debris

TEST_F(LightObjectsTest, DebrisBurstsBouncesAndComesToRestOnTheGround) {
    startLight();
    debrisRecord.groundHitEffect = 5;  // "Burst"
    const double x = 15000.0, y = 15000.0;
    const double ground = groundAt(x, y);
    struct Row {
        const char* what;
        Vec3 velocity;
        double height;
        bool lives;
        bool burst;
    };
    const Row rows[] = {
        {"fast: bursts", Vec3{3, 0, -30}, 0.5, false, true},
        {"slower: bounces", Vec3{3, 0, -8}, 0.5, true, false},
        {"slow: rests", Vec3{0.3f, 0, -0.5f}, 0.02, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        snd.calls.clear();
        pts.starts.clear();
        ModelObject* model = gfx.gfxCreateModelInstance(4);
        ASSERT_NE(model, nullptr);
        // Counted anew in each row, after the model is made, because the piece that bounces is
        // still alive while the next row runs. One instance fewer at the end shows that the piece
        // released the model handed to it.
        const int live = gfx.liveInstances();
        GameObject* o = object(debris(model, DVec3{x, y, ground + r.height}, r.velocity));
        ASSERT_NE(o, nullptr);
        auto* piece = as<DebrisPiece>(o);
        float vzBefore = 0.0f;
        // Stops at the first step that ends the piece or turns it upward, so vzBefore holds the
        // last falling speed before the hit. The second row falls from 0.5 m at 8 m/s, meets the
        // ground at about 8.6 and should leave at about 4.3.
        for (int i = 0; i < 100 && o->isActive() && piece->body().velocity.z <= 0.0f; ++i) {
            vzBefore = piece->body().velocity.z;
            frame(kHundredthStep);
        }
        EXPECT_EQ(o->isActive() != 0, r.lives);
        EXPECT_EQ(snd.callsOf("sndCreateSoundType SmallExplosion").size(), r.burst ? 1u : 0u);
        EXPECT_EQ(snd.callsOf("sndPlaySound3D").size(), r.burst ? 1u : 0u);
        EXPECT_EQ(pts.effectStarts().size(), r.burst ? 1u : 0u);
        if (r.lives) {
            EXPECT_NEAR(piece->body().velocity.z, -0.5f * vzBefore, 0.3f);  // reversed, scaled by Elasticity
            EXPECT_NEAR(piece->body().position.z, ground, 0.05) << "it goes on from the ground, not below";
            EXPECT_LT(piece->body().velocity.x, 3.0f);  // friction
        } else {
            EXPECT_EQ(gfx.liveInstances(), live - 1);  // its model went with it
        }
        obj->objRemoveDeadObjects();
    }
}

TEST_F(LightObjectsTest, APieceThrowsThreeShrapnelPiecesInThreeSeconds) {
    startLight();
    // A chance of 100 makes each throw certain, so the counts by second do not hang on the random
    // draws.
    debrisRecord.shrapnelChance = 100;
    debrisRecord.shrapnelCount = 3;
    debrisRecord.trailEffect = 4;  // "Smoke"
    debrisRecord.angularRates = Vec3{1, 2, 3};
    GameObject* o =
        object(debris(gfx.gfxCreateModelInstance(4), DVec3{16000.0, 14010.0, 3000.0}, Vec3{0, 0, 0}));
    ASSERT_NE(o, nullptr);
    const int smokeStarts = 0;
    (void)smokeStarts;
    int thrown[5] = {};
    for (int second = 0; second < 5; ++second) {
        for (int i = 0; i < 10; ++i) run(1, 0.1f);
        // The thrower sits in the same group and is taken off the count. Its store of three is
        // used up after three seconds, so the last two add nothing.
        thrown[second] = count(debrisGroup) - 1;
    }
    EXPECT_EQ(thrown[0], 1);
    EXPECT_EQ(thrown[1], 2);
    EXPECT_EQ(thrown[2], 3);
    EXPECT_EQ(thrown[4], 3);
    EXPECT_EQ(as<DebrisPiece>(o)->shrapnelCount(), 0);
    // Only the piece trails smoke; the shrapnel neither trails, throws nor tumbles.
    for (const auto& s : pts.effectStarts()) EXPECT_EQ(s.type, 4);
    // Fifty steps with one start each, all from the thrower; a trailing shrapnel piece would add
    // to them.
    EXPECT_EQ(pts.effectStarts().size(), 50u);
    int shrapnel = 0;
    for (int32_t slot = 0; slot < 64; ++slot) {
        auto* p = as<DebrisPiece>(obj->objGetObject(objectHandleMake(debrisGroup, slot)));
        if (p == nullptr || p == as<DebrisPiece>(o) || !p->isActive()) continue;
        ++shrapnel;
        EXPECT_EQ(p->model(), nullptr);
        EXPECT_EQ(p->shrapnelCount(), 0);
        // The record's angular rates are not zero, so angles still at zero show that shrapnel does
        // not take them over.
        EXPECT_EQ(p->angles().x, 0.0f);
        EXPECT_EQ(p->angles().y, 0.0f);
    }
    EXPECT_EQ(shrapnel, 3);
    // Drawn as triangles of the shrapnel mesh, three vertices each.
    testkit::RecordingMesh* m = meshOfCapacity(31);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->record.vertexCount, 9);
    EXPECT_EQ(m->record.primitiveCount, 3);
}

TEST_F(LightObjectsTest, ShrapnelOutOfSightOrBeyondAFullMeshStillFlies) {
    startLight();
    testkit::RecordingMesh* m = meshOfCapacity(31);
    ASSERT_NE(m, nullptr);
    // Twelve near pieces: ten fit below 31 vertices (27 + 3 < 31, 30 + 3 is not); one far beyond 300 m.
    for (int i = 0; i < 12; ++i) debris(nullptr, DVec3{16000.0 + i, 14020.0, 3000.0}, Vec3{0, 5, 0});
    GameObject* far = object(debris(nullptr, DVec3{16000.0, 14500.0, 3000.0}, Vec3{0, 5, 0}));
    ASSERT_NE(far, nullptr);
    run(10, kHundredthStep);
    EXPECT_EQ(m->record.vertexCount, 30);
    EXPECT_EQ(m->record.primitiveCount, 10);
    EXPECT_EQ(count(debrisGroup), 13);
    // 5 m/s for 0.1 s is 0.5 m, and the bound of 0.4 m leaves room for drag. The piece moves
    // although it is too far away to be drawn.
    EXPECT_GT(as<DebrisPiece>(far)->body().position.y, 14500.4);
    // Its normal is the shape's: (s2 - s1) x (s3 - s1) normalised, here -z.
    const auto* v = static_cast<const NormalTexVertex*>(m->record.vertices);
    EXPECT_NEAR(v[0].normal[2], -1.0f, 1e-5f);
}

// ---- wrecks and craters

TEST_F(LightObjectsTest, WreckTypesAndModels) {
    startLight();
    // "%02d" loads the crater's three models, 01 to 03; one model of the hulk type.
    for (const char* name : {"Crater01", "Crater02", "Crater03", "Hulk"})
        EXPECT_EQ(gfx.callsOf(std::string("gfxLoadModel ") + name).size(), 1u) << name;
    struct Row {
        int32_t type;
        int32_t model;
        float draw;
        int expected;  // model index, -1 inactive
    };
    // Types 0, 3 and -4 have no models here and give an inactive wreck. With model -1 the draw
    // picks among the type's own: 0.5 x 3 = 1.5 gives 1 and 0.9 x 3 = 2.7 gives 2. Type 2 has a
    // single model, which comes fourth in the overall list, so it is 3 for any draw. A model given
    // outright is used even with an unknown type.
    const Row rows[] = {{0, -1, 0.0f, -1}, {3, -1, 0.0f, -1}, {-4, -1, 0.0f, -1}, {1, -1, 0.0f, 0},
                        {1, -1, 0.5f, 1},  {1, -1, 0.9f, 2},  {2, -1, 0.7f, 3},   {7, 4, 0.0f, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type) + " draw " + std::to_string(r.draw));
        rnd.push({r.draw});
        GameObject* o = object(wreck(r.type, r.model, DVec3{16000.0, 14100.0, 2990.0}));
        ASSERT_NE(o, nullptr);
        auto* w = as<Wreck>(o);
        EXPECT_EQ(o->isActive() != 0, r.expected >= 0);
        EXPECT_EQ(gfx.modelOfInstance(w->model()), r.expected);
        // A row that takes no draw would otherwise leave its value to the next one.
        rnd.script.clear();
    }
}

TEST_F(LightObjectsTest, AWreckBeyondItsLastLevelOfDetailIsNotDrawn) {
    startLight();
    GameObject* o = object(wreck(2, -1, DVec3{16000.0, 14100.0, 2990.0}));
    ASSERT_NE(o, nullptr);
    auto* model = static_cast<testkit::RecordingModel*>(as<Wreck>(o)->model());
    ASSERT_NE(model, nullptr);
    render(kHundredthStep);
    EXPECT_EQ(model->positionDrawCount, 1);
    EXPECT_NEAR(model->lastDrawPosition[1], 100.0f, 1e-3f);
    // Stands in for distance: the model itself reports that it is out of range, and the wreck must
    // then skip the draw. The count is cumulative, so it has to stay at 1.
    model->withinVisibleDistance = 0;
    render(kHundredthStep);
    EXPECT_EQ(model->positionDrawCount, 1);
}

TEST_F(LightObjectsTest, ALargeRandomCountIsCappedWithALogLine) {
    startLight("", "", "",
               "[WreckType001]\r\nRandomCount=100000\r\nModelNameFormat=Crater%02d\r\n"
               "[WreckType002]\r\nRandomCount=2\r\nModelNameFormat=%s%n\r\n");
    EXPECT_EQ(logged("Hulkmodel.ini: [WreckType001] RandomCount=100000, only 64 models loaded"), 1);
    EXPECT_EQ(gfx.callsOf("gfxLoadModel Crater").size(), static_cast<size_t>(kMaxWreckModels));
    EXPECT_EQ(gfx.callsOf("gfxLoadModel %s%n").size(), 2u);  // a pattern it does not accept stays as written
}

}  // namespace
