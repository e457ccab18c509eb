// The light objects as the rest of a flight makes them, through the real object list and world over
// the sample terrain: a sample ground unit (Landfixture with the sample game's types) killed by a
// blast leaves its wreck and throws the framework's debris and shrapnel, whose model parts bounce on
// Selkie's ground and come to rest, or burst, and never sink into it; a missile's spent booster
// falling away as a debris piece; and frames of shells, flares and debris ask the module memory for
// nothing but the pieces of shrapnel they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "objects/Fragmentmodel/debris_object.h"
#include "objects/Hulkmodel/wreck.h"
#include "objects/Rocketmodel/missile.h"
#include "objects/light/tests/light_world.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/weapon_types.h"
#include "support/strings.h"
#include "testing/recording_model.h"

namespace {

class LightRemainsTest : public LightWorld {
protected:
    // Every active debris piece by handle.
    std::map<ObjectHandle, DebrisPiece*> pieces() {
        std::map<ObjectHandle, DebrisPiece*> out;
        for (int32_t slot = 0; slot < 64; ++slot) {
            const ObjectHandle h = objectHandleMake(debrisGroup, slot);
            auto* p = as<DebrisPiece>(obj->objGetObject(h));
            if (p != nullptr && p->isActive()) out[h] = p;
        }
        return out;
    }
};

TEST_F(LightRemainsTest, ASampleUnitKilledByABlastLeavesItsWreckAndItsDebrisBouncesOrBursts) {
    groundUnits = true;
    startLight();
    // The sample radar's models: its nodes, and the ruin its type names as the destroyed model.
    testkit::RecordingModel radar({"Base", "Mast", "Dish", "Antenna"});
    const auto ruin = static_cast<int>(gfx.modelNames.size()) + 2;
    for (const char* name : {"SAMRADAR", "SAMRADARDMG", "SAMRADARRUIN"}) {
        gfx.modelNames.emplace_back(name);
        gfx.models.push_back(&radar);
    }
    // Every random draw low, then every draw high: the dish and mast thrown gently (they bounce,
    // then rest) or one of them hard (it bursts on the ground).
    struct Row {
        float draw;
        double x;
        bool bursts;
    };
    const Row rows[] = {{0.0f, 16000.0, false}, {0.999f, 16060.0, true}};
    int wrecks = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("draws " + std::to_string(r.draw));
        rnd.whenEmpty = r.draw;
        snd.calls.clear();
        const double y = 15200.0, ground = groundAt(r.x, y);  // on the island, south of its hills
        GroundUnitCreateParams p{};
        strCopy(p.head.name, "SAMRADAR", sizeof p.head.name);
        p.head.position = DVec3{r.x, y, ground};
        p.head.flags = obj->objGetStatusFlags("ENEMY");
        p.groundType = -1;
        strCopy(p.typeName, "SAMRADAR", sizeof p.typeName);
        const ObjectHandle unit = obj->objCreateObject(groundType, groundGroup, &p);
        ASSERT_NE(object(unit), nullptr);
        ASSERT_GT(ground, 1.0) << "land, not the sea";
        run(3, kHundredthStep);  // drawn: what it throws is seen

        // A bomb's blast at the dish on its mast, through the world.
        HitEvent blast{};
        blast.position[0] = r.x;
        blast.position[1] = y;
        blast.position[2] = ground + 5.0;
        blast.energy = 4.2e7f * 100.0f;
        blast.radius = 30.0f;
        blast.source = blast.effectId = blast.soundId = blast.centerCell = -1;
        wld->wldAddHitEvent(&blast);
        auto standing = [&] { return object(unit) != nullptr && object(unit)->isActive() != 0; };
        int mostPieces = 0, modelPieces = 0, bounces = 0, underground = 0;
        std::map<ObjectHandle, float> fall;  // the last vertical speed of each model piece
        for (int i = 0; i < 3000 && (standing() || !pieces().empty()); ++i) {
            run(1, kHundredthStep);
            obj->objRemoveDeadObjects();
            const auto now = pieces();
            mostPieces = std::max(mostPieces, static_cast<int>(now.size()));
            for (const auto& [h, piece] : now) {
                if (piece->model() == nullptr) continue;  // shrapnel does not meet the ground
                const float vz = piece->body().velocity.z;
                if (fall.count(h) == 0) ++modelPieces;
                if (fall.count(h) != 0 && fall[h] < -1.0f && vz > 0.0f) ++bounces;
                underground += piece->body().position.z <
                               groundAt(piece->body().position.x, piece->body().position.y) - 0.5;
                fall[h] = vz;
            }
        }
        EXPECT_FALSE(standing()) << "destroyed and removed";

        // Its wreck: the type's destroyed model where it stood.
        ASSERT_EQ(count(wreckGroup), ++wrecks);
        int found = 0;
        for (int32_t slot = 0; slot < 16; ++slot) {
            auto* w = as<Wreck>(obj->objGetObject(objectHandleMake(wreckGroup, slot)));
            if (w == nullptr || !w->isActive() || std::abs(w->position().x - r.x) > 0.5) continue;
            ++found;
            EXPECT_EQ(gfx.modelOfInstance(w->model()), ruin);
            EXPECT_NEAR(w->position().y, y, 0.5);
            EXPECT_NEAR(w->position().z, ground, 1.0);
        }
        EXPECT_EQ(found, 1);
        // Its debris: model parts and shrapnel; the parts bounce and come to rest, or burst; none
        // sinks into the ground; all gone in the end.
        EXPECT_GT(mostPieces, modelPieces);
        EXPECT_GT(modelPieces, 0) << "a destroyed component's model part";
        EXPECT_EQ(underground, 0);
        EXPECT_GT(bounces, 0);
        EXPECT_EQ(!snd.callsOf("sndCreateSoundType SmallExplosion").empty(), r.bursts);
        EXPECT_TRUE(pieces().empty());
    }
}

TEST_F(LightRemainsTest, AMissilesSpentBoosterFallsAwayAsADebrisPiece) {
    WeaponRecord dart{};
    std::strcpy(dart.name, "Dart");
    std::strcpy(dart.modelName, "DART");
    dart.weaponClass = kWeaponMissile;
    dart.mass = 200.0f;
    dart.diameter = 0.2f;
    dart.length = 3.5f;
    dart.dragArea = 0.012f;
    dart.stability = 2.0f;
    dart.damping = 4.0f;
    dart.guided.seeker.launchAnimation = -1;
    WeaponMotor& motor = dart.guided.motor;
    motor.maxFlightTime = 30.0f;
    motor.burnTime = 1.5f;
    motor.thrust = 10.0f;
    std::strcpy(motor.boosterNode, "Booster");
    weapons = {dart};
    missileSections = "[BoosterDebris]\r\nLifeTime=20\r\nDragFactor=0.1\r\n";
    testkit::RecordingModel model({"Body", "Booster"});
    startLight();
    gfx.modelNames.emplace_back("DART");
    gfx.models.push_back(&model);

    GameObject* launcher = flyer(DVec3{16000.0, 13000.0, 3000.0}, Vec3{0, 250, 0}, "ENEMY");
    WeaponCreateParams p{};
    p.weaponIndex = 0;
    p.modelIndex = -1;
    p.position[0] = 16000.0;
    p.position[1] = 13000.0;
    p.position[2] = 2998.0;
    p.velocity[1] = 250.0f;
    GameObject* missile = object(obj->objCreateObject(missileType, missileGroup, &p));
    auto* mount = part<StoreMountPart>(missile, kInterfaceStoreMount);
    ASSERT_NE(mount, nullptr);
    mount->setCarrier(launcher);
    mount->setAttached(1);
    mount->setAttached(0);
    // The booster's node kept where the missile is (the recording model does not place its nodes),
    // until the booster burns out and falls away.
    ModelObject* instance = nullptr;
    for (auto& m : gfx.madeInstances)
        if (gfx.modelOfInstance(m.get()) == static_cast<int>(gfx.modelNames.size()) - 1) instance = m.get();
    ASSERT_NE(instance, nullptr);
    float burning = 0.0f;
    for (; burning < 3.0f && pieces().empty(); burning += kHundredthStep) {
        DVec3 at{};
        part<MotionState>(missile, kInterfaceMotionState)->getPosition(&at);
        auto* m = static_cast<testkit::RecordingModel*>(instance);
        m->nodes[1].worldPosition[0] = at.x;
        m->nodes[1].worldPosition[1] = at.y;
        m->nodes[1].worldPosition[2] = at.z;
        run(1, kHundredthStep);
    }
    EXPECT_NEAR(burning, 1.5f, 0.05f) << "it falls away when it has burnt";
    const auto thrown = pieces();
    ASSERT_EQ(thrown.size(), 1u) << "burnt out: the booster falls away";
    DebrisPiece* booster = thrown.begin()->second;
    auto* piece = static_cast<testkit::RecordingModel*>(booster->model());
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->nodes.size(), 1u);
    EXPECT_EQ(piece->nodes[0].name, "Booster") << "the missile's own booster node";
    // It leaves where the missile is and at its speed, then falls under gravity with its own drag.
    DVec3 now{};
    Vec3 speed{};
    part<MotionState>(missile, kInterfaceMotionState)->getPosition(&now);
    part<MotionState>(missile, kInterfaceMotionState)->getVelocity(&speed);
    EXPECT_NEAR(booster->body().position.y, now.y, 5.0);
    EXPECT_NEAR(booster->body().velocity.y, speed.y, 10.0f);
    const Vec3 v0 = booster->body().velocity;
    run(100, kHundredthStep);
    EXPECT_NEAR(booster->body().velocity.z, v0.z - 9.81f, 0.5f);
    EXPECT_NEAR(booster->body().velocity.y, v0.y * std::pow(1.0f - 0.1f * kHundredthStep, 100.0f), 1.0f);
    EXPECT_EQ(count(debrisGroup), 1);
}

// A missile whose record names a launch animation plays it on its model once released: from its
// delay after launch over its duration, then it stays at its end and is no longer set.
TEST_F(LightRemainsTest, AMissilePlaysItsLaunchAnimationOnceReleased) {
    WeaponRecord fin{};
    std::strcpy(fin.name, "Fin");
    std::strcpy(fin.modelName, "FIN");
    fin.weaponClass = kWeaponMissile;
    fin.mass = 100.0f;
    fin.diameter = 0.15f;
    fin.length = 2.5f;
    fin.dragArea = 0.01f;
    fin.stability = 2.0f;
    fin.damping = 4.0f;
    fin.guided.seeker.launchAnimation = 1;  // the fins unfolding
    fin.guided.seeker.launchAnimationDelay = 0.2f;
    fin.guided.seeker.launchAnimationTime = 0.5f;
    fin.guided.motor.maxFlightTime = 30.0f;
    weapons = {fin};
    testkit::RecordingModel model({"Body"});
    startLight();
    gfx.modelNames.emplace_back("FIN");
    gfx.models.push_back(&model);
    GameObject* launcher = flyer(DVec3{16000.0, 13000.0, 3000.0}, Vec3{0, 250, 0}, "ENEMY");
    WeaponCreateParams p{};
    p.weaponIndex = 0;
    p.modelIndex = -1;
    p.position[0] = 16000.0;
    p.position[1] = 13000.0;
    p.position[2] = 2998.0;
    p.velocity[1] = 250.0f;
    GameObject* missile = object(obj->objCreateObject(missileType, missileGroup, &p));
    auto* mount = part<StoreMountPart>(missile, kInterfaceStoreMount);
    ASSERT_NE(mount, nullptr);
    mount->setCarrier(launcher);
    mount->setAttached(1);
    testkit::RecordingModel* instance = nullptr;
    for (auto& m : gfx.madeInstances)
        if (gfx.modelOfInstance(m.get()) == static_cast<int>(gfx.modelNames.size()) - 1) instance = m.get();
    ASSERT_NE(instance, nullptr);
    run(30, kHundredthStep);  // carried: not played
    EXPECT_EQ(std::count(instance->calls.begin(), instance->calls.end(), "modelSetAnimationTime"), 0);
    mount->setAttached(0);
    struct Row {
        int steps;  // run until the flight time is steps x 0.01 s
        float expected;
    };
    const Row rows[] = {{20, 0.0f}, {45, 0.5f}, {60, 0.8f}, {72, 1.0f}};
    int done = 0;
    for (const Row& r : rows) {
        run(r.steps - done, kHundredthStep);
        done = r.steps;
        EXPECT_NEAR(instance->animationTimes[1], r.expected, 1e-3f) << r.steps;
    }
    const auto set = std::count(instance->calls.begin(), instance->calls.end(), "modelSetAnimationTime");
    run(50, kHundredthStep);
    EXPECT_EQ(std::count(instance->calls.begin(), instance->calls.end(), "modelSetAnimationTime"), set)
        << "played once";
    EXPECT_EQ(as<Missile>(missile)->flags & kMissileAnimating, 0u);
    EXPECT_FLOAT_EQ(instance->animationTimes[1], 1.0f);
}

TEST_F(LightRemainsTest, FramesAskTheModuleMemoryOnlyForTheShrapnelTheyMake) {
    startLight();
    for (int i = 0; i < 40; ++i) shell(DVec3{16000.0 + i, 14100.0, 3000.0}, Vec3{0, 50, 20});
    for (int i = 0; i < 5; ++i)
        countermeasure(kCountermeasureFlare, DVec3{16000.0, 14050.0 + i, 3000.0}, Vec3{});
    for (int i = 0; i < 10; ++i) debris(nullptr, DVec3{16000.0 - i, 14100.0, 3000.0}, Vec3{0, 5, 10});
    run(2, kHundredthStep);  // the meshes are made at the first frame
    const size_t before = mem.requests();
    run(50, kHundredthStep);
    EXPECT_EQ(mem.requests(), before) << "no piece thrown: nothing asked for";

    // Pieces that throw shrapnel: one block for each new piece, nothing else.
    debrisRecord.shrapnelChance = 100;
    debrisRecord.shrapnelCount = 3;
    for (int i = 0; i < 4; ++i) debris(nullptr, DVec3{16010.0 + i, 14100.0, 3000.0}, Vec3{0, 5, 10});
    const int piecesBefore = count(debrisGroup);
    const size_t start = mem.requests();
    run(350, kHundredthStep);
    const int made = count(debrisGroup) - piecesBefore;
    EXPECT_EQ(made, 12);
    EXPECT_EQ(mem.requests() - start, static_cast<size_t>(made));
}

}  // namespace
