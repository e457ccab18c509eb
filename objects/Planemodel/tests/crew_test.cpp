// The crew stations through the real system factory on test aircraft: the turret steps, the AI
// gunner's search (field of fire, range, damage), its trigger by the fire chance, the hard turn,
// messages 19 and 20 as bytes and on a copy, and the pilot's single ejection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "objects/Planemodel/crew/crew_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/object_component.h"
#include "support/interfaces/object_handle.h"
#include "testing/recording_net.h"

namespace planetest {
namespace {

// --- turret steps

TEST(TurretSteps, PitchAndYawMoveByTheirStepWithinTheirLimits) {
    // The centre counts for kind 1 alone, and the limits for kinds 0 and 1. The free yaw rows
    // leave all three at 0.
    struct Case {
        const char* name;
        int kind;  // 0 pitch, 1 centred yaw, 2 free yaw
        float from, wanted, step, centre, low, high;
        float expected;
        bool arrived;
    };
    // An angle has arrived when it reaches the wanted angle after limiting: pitch 1.1 asked for
    // 1.5 stops at 1.2 and reports true. The centred yaw counts on past pi: -3.0 becomes
    // 3.2831853, which is 0.28 away and within the 0.5 step. The free yaw takes the same short way
    // but ends on the wanted value itself, so 3.1 with a step of 0.2 gives -3.0.
    const Case cases[] = {
        {"pitch up by a step", 0, 0.0f, 1.0f, 0.25f, 0, -0.5f, 1.2f, 0.25f, false},
        {"pitch arrives", 0, 0.9f, 1.0f, 0.25f, 0, -0.5f, 1.2f, 1.0f, true},
        {"pitch stops at its limit", 0, 1.1f, 1.5f, 0.25f, 0, -0.5f, 1.2f, 1.2f, true},
        {"pitch down to its limit", 0, 0.0f, -1.0f, 1.0f, 0, -0.5f, 1.2f, -0.5f, true},
        {"rear yaw across the tail", 1, 3.0f, -3.0f, 0.5f, kPi, 2.0f, 4.2f, 3.0f + 0.2831853f, true},
        {"rear yaw held at its limit", 1, 3.0f, 0.5f, 2.0f, kPi, 2.0f, 4.2f, 2.0f, true},
        {"free yaw the shorter way", 2, 3.0f, -3.0f, 0.1f, 0, 0, 0, 3.1f, false},
        {"free yaw arrives past half a turn", 2, 3.1f, -3.0f, 0.2f, 0, 0, 0, -3.0f, true},
        {"no step, not there", 2, 0.0f, 1.0f, 0.0f, 0, 0, 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The step functions change the angle in place and return whether it has arrived, so both
        // results are checked.
        float angle = c.from;
        bool arrived = false;
        if (c.kind == 0) arrived = aimStepPitch(angle, c.wanted, c.step, c.low, c.high);
        if (c.kind == 1) arrived = aimStepYawCentred(angle, c.wanted, c.step, c.centre, c.low, c.high);
        if (c.kind == 2) arrived = aimStepYawFree(angle, c.wanted, c.step);
        EXPECT_NEAR(angle, c.expected, 1e-4f);
        EXPECT_EQ(arrived, c.arrived);
    }
    float angle = 0.5f;
    // A wanted angle that is not a number must leave the turret where it is, since one NaN stored
    // in the angle would stay through all later steps.
    EXPECT_FALSE(aimStepYawFree(angle, std::numeric_limits<float>::quiet_NaN(), 1.0f));
    EXPECT_FLOAT_EQ(angle, 0.5f);
}

// --- messages

TEST(GunnerMessages, BothMessagesAreLittleEndianRecordsOfTheirSize) {
    // All fields have different values, so two fields swapped in the encoder would show in the
    // bytes.
    GunnerMessage m;
    m.component = 1;
    m.system = 2;
    m.target = NetObjectRef{3, 0x01020304};
    m.pitch = packGunnerAngle(0.5f);
    m.yaw = packGunnerAngle(-1.0f);
    uint8_t bytes[kGunnerFireSize] = {};
    // Four 32-bit fields and two packed 16-bit angles make 20 bytes. The target message leaves out
    // the angles and has 16.
    ASSERT_EQ(encodeGunnerMessage(kGunnerFireMessage, m, bytes), 20);
    // The low byte comes first, so 0x01020304 is written 4, 3, 2, 1. Half a radian is 0.5 x
    // 10430.06, rounded to 5215 or 0x145F. Minus one radian is -10430, which is 0xD742 in two's
    // complement.
    const std::vector<uint8_t> fire{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 3, 2, 1, 0x5F, 0x14, 0x42, 0xD7};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 20), fire);
    ASSERT_EQ(encodeGunnerMessage(kGunnerTargetMessage, m, bytes), 16);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), std::vector<uint8_t>(fire.begin(), fire.begin() + 16));
    // A type that is neither of the two messages yields size 0.
    EXPECT_EQ(encodeGunnerMessage(21, m, bytes), 0);

    GunnerMessage back;
    ASSERT_TRUE(decodeGunnerMessage(kGunnerFireMessage, fire.data(), 20, &back));
    EXPECT_EQ(back.component, 1);
    EXPECT_EQ(back.system, 2);
    EXPECT_EQ(back.target.owner, 3u);
    EXPECT_EQ(back.target.objectId, 0x01020304);
    // One packed unit is about 0.000096 rad and rounding loses at most half of it, so the round
    // trip stays inside this tolerance.
    EXPECT_NEAR(unpackGunnerAngle(back.pitch), 0.5f, 1e-4f);
    EXPECT_NEAR(unpackGunnerAngle(back.yaw), -1.0f, 1e-4f);
    // Short payloads and other types are refused.
    EXPECT_FALSE(decodeGunnerMessage(kGunnerFireMessage, fire.data(), 19, &back));
    EXPECT_FALSE(decodeGunnerMessage(kGunnerTargetMessage, fire.data(), 15, &back));
    EXPECT_FALSE(decodeGunnerMessage(21, fire.data(), 20, &back));
    // The length would do for this type, so it is the null pointer that has to be refused.
    EXPECT_FALSE(decodeGunnerMessage(kGunnerTargetMessage, nullptr, 16, &back));
}

TEST(GunnerMessages, AnglesPackRoundedHalfAwayFromZeroWithinTheInt16Range) {
    struct Case {
        float radians;
        int16_t packed;
    };
    // 2.5 units round to 3 and -2.5 to -3. 4 rad would be 41720 units, beyond an int16, and is
    // held at 32767 instead of wrapping to a negative angle. Infinity is packed as 0 like NaN, not
    // as the limit.
    const Case cases[] = {{0.0f, 0},
                          {2.5f / 10430.06f, 3},
                          {-2.5f / 10430.06f, -3},
                          {4.0f, 32767},
                          {-4.0f, -32768},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) EXPECT_EQ(packGunnerAngle(c.radians), c.packed) << c.radians;
}

// --- the AI gunner

std::string gunnerSection(const std::string& yaw) {
    // The high rates let the turret reach its wanted angle within one step: 3600 degrees a second
    // gives 360 degrees in 0.1 s. GunRange sets the 1000 m that the search cases rely on.
    return "[Gunner]\nSystemType=GUNNER_STATION\nGunnerID=1\nGunRange=1000\nPitchAngleRate=3600\n"
           "YawAngleRate=3600\nMaxPitch=80\nMinPitch=-30\nDefaultPitchAngle=0\n" +
           yaw;
}
// The field reaches 60 degrees to either side of the tail at 180, so a target dead ahead or abeam
// is outside it.
const std::string kRearField = "YawLimited=TRUE\nMinYaw=120\nMaxYaw=240\nDefaultYawAngle=180\n";
const std::string kFreeField = "DefaultYawAngle=180\n";

std::string crewJet(const std::string& gunner) {
    std::string d = jetData();
    const std::string body = "SystemName[002]=BodyTank\n";
    // The order of these names fixes the system indexes: the engine and the tank are 0 and 1, the
    // pilot 2 and the gunner 3. The message test expects system 3 in its bytes, so a system put in
    // before the gunner changes that payload.
    d.replace(d.find(body), body.size(),
              body + "SystemName[003]=Pilot\nSystemName[004]=Gunner\nSystemName[005]=RearGun\n");
    // The gun and the station both carry GunnerID 1, which is what ties them together.
    return d + "[Pilot]\nSystemType=PILOT_COCKPIT\nSeatID=1\nPosition=0,1,0.5\n" + gunner +
           "[RearGun]\nSystemType=FLEXIBLE_GUN\nGunnerID=1\nGunTypeName=Cannon\nMaxAmmo=100\n";
}

class CrewTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        im.registered["NET"] = static_cast<NetInterface*>(&net);
        obj.groups["AircraftGroup"] = kAircraftGroup;
        // These bits tell the sides apart: begin() sets 0x20 on the gunner's aircraft and
        // enemyAt() sets 0x40 on its targets.
        msn.friendlyFlag = 0x20;
        msn.enemyFlag = 0x40;
    }
    // A fresh fixture for the next case of a table.
    void restart() {
        TearDown();
        obj.objects.clear();
        msn.events.clear();
        // The enemies' handles are numbered from this counter, so it goes back to 0 along with the
        // emptied object list.
        enemies = 0;
        SetUp();
    }
    Aircraft* begin(const std::string& gunner, const std::string& settings = "") {
        start("[GameplayOptions]\nFlightModel=1\n", crewJet(gunner), mainText(), settings);
        Aircraft* a = makeAirframe(airborne());
        if (a == nullptr) return nullptr;
        // The gunner's aircraft has index 0 in the group, and the enemies follow from 1. The
        // side's bit is added to the flags already set, not written over them.
        obj.add(objectHandleMake(kAircraftGroup, 0), a);
        a->setObjectFlags(a->getObjectFlags() | 0x20);
        return a;
    }
    // A hostile Jet at the offset (m, world axes) from the gunner's aircraft, in the damage state.
    Aircraft* enemyAt(const Vec3& offset, int damage = kDamageNone) {
        // The z offset goes in through airborne()'s argument as an addition to 1000, while x and y
        // are added to the position in the record.
        AircraftRecord r = airborne(1000.0 + offset.z);
        r.head.position.x += offset.x;
        r.head.position.y += offset.y;
        Aircraft* e = makeAirframe(r);
        if (e == nullptr) return nullptr;
        obj.add(objectHandleMake(kAircraftGroup, ++enemies), e);
        e->setObjectFlags(e->getObjectFlags() | 0x40);
        // The damage state is written straight into the finished aircraft, so no hit or damage
        // step has to be simulated.
        e->state.damageState = damage;
        return e;
    }
    template <typename T>
    T* first(Aircraft* a, int32_t type) {
        // The first system of the type in component order, or null when there is none. The cast is
        // unchecked, so T and type have to agree.
        for (int32_t c = 0; c < a->componentCount(); ++c)
            for (int32_t i = 0; i < a->component(c)->getSystemCount(); ++i)
                if (ObjectSystem* s = a->component(c)->getSystem(i);
                    s != nullptr && s->getSystemType() == type)
                    return static_cast<T*>(s);
        return nullptr;
    }
    // One step of the station in which it decides.
    void decide(Aircraft* a, GunnerStationSystem* g) {
        // The timer already stands at the interval, so the 0.1 s step makes a decision due. A
        // plain updateSystem() afterwards adds another 0.1 s, far short of 1 s, and so decides
        // nothing. Only the station is stepped, so the aircraft stay where the test put them.
        g->thinkInterval = 1.0f;
        g->skill = 1;
        g->thinkTimer = 1.0f;
        a->state.stepTime = 0.1f;
        g->updateSystem();
    }

    testkit::RecordingNet net;
    int32_t enemies = 0;
};

TEST_F(CrewTest, TheGunnerTakesTheNearestEnemyInItsFieldOfFire) {
    struct Enemy {
        Vec3 offset;
        int damage;
    };
    struct Case {
        const char* name;
        std::string field;
        std::vector<Enemy> enemies;
        int chosen;  // index into enemies, -1 none
    };
    // The enemy 100 m back and 200 m down lies about 63 degrees below, under the lowest pitch of
    // -30, though it is in range. A disabled enemy at 20 m loses to an undamaged one at 39 m but
    // wins against one at 41 m, so it ranks as if about twice as far away. A destroyed one is not
    // taken at all.
    const Case cases[] = {
        {"behind, rear field", kRearField, {{{0, -300, 0}, kDamageNone}}, 0},
        {"ahead, rear field", kRearField, {{{0, 300, 0}, kDamageNone}}, -1},
        {"abeam, rear field", kRearField, {{{300, 0, 0}, kDamageNone}}, -1},
        {"ahead, free field", kFreeField, {{{0, 300, 0}, kDamageNone}}, 0},
        {"beyond its range", kFreeField, {{{0, -1100, 0}, kDamageNone}}, -1},
        {"below its lowest pitch", kFreeField, {{{0, -100, -200}, kDamageNone}}, -1},
        {"the nearer of two", kFreeField, {{{0, -500, 0}, kDamageNone}, {{0, -400, 0}, kDamageNone}}, 1},
        {"disabled at 20 m against undamaged at 39 m",
         kFreeField,
         {{{0, -20, 0}, kDamageDisabled}, {{0, -39, 0}, kDamageNone}},
         1},
        {"disabled at 20 m against undamaged at 41 m",
         kFreeField,
         {{{0, -20, 0}, kDamageDisabled}, {{0, -41, 0}, kDamageNone}},
         0},
        {"destroyed, however near", kFreeField, {{{0, -20, 0}, kDamageDestroyed}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Aircraft* a = begin(gunnerSection(c.field));
        ASSERT_NE(a, nullptr);
        // The enemies are placed in the order of the case's list, so chosen is an index into both.
        std::vector<Aircraft*> placed;
        for (const Enemy& e : c.enemies) placed.push_back(enemyAt(e.offset, e.damage));
        auto* g = first<GunnerStationSystem>(a, kSystemGunnerStation);
        ASSERT_NE(g, nullptr);
        decide(a, g);
        EXPECT_EQ(g->target, c.chosen >= 0 ? placed[c.chosen] : nullptr);
        // A new target is logged as seen, once.
        EXPECT_EQ(msn.events.size(), c.chosen >= 0 ? 1u : 0u);
    }
}

// The gunner leads a crossing target: 300 m behind, flying east at 100 m/s, a round takes 0.3 s, so
// the turret aims 30 m east of it (and a little above, for the drop).
TEST_F(CrewTest, TheGunnerLeadsACrossingTarget) {
    Aircraft* a = begin(gunnerSection(kRearField));
    ASSERT_NE(a, nullptr);
    Aircraft* enemy = enemyAt(Vec3{0, -300, 0});
    ASSERT_NE(enemy, nullptr);
    enemy->body.setAngles(Vec3{0.0f, 1.5707964f, 0.0f});
    enemy->body.worldVelocity = Vec3{100.0f, 0.0f, 0.0f};
    // The body velocity depends on the attitude, so it is worked out after the angles have been
    // turned east and the world velocity has been set.
    enemy->body.worldToBodyVector(enemy->body.bodyVelocity, enemy->body.worldVelocity);
    auto* g = first<GunnerStationSystem>(a, kSystemGunnerStation);
    ASSERT_NE(g, nullptr);
    decide(a, g);
    ASSERT_EQ(g->target, enemy);
    // The aim point is 30 m east and 300 m south, about 301.5 m away, so the direction should be
    // near 0.0995 in x and -0.995 in y. Aiming at the target itself would give 0 in x and fail.
    const float length = std::sqrt(300.0f * 300.0f + 30.0f * 30.0f);
    EXPECT_NEAR(g->aimDirection.x, 30.0f / length, 0.01f) << "ahead of the target";
    EXPECT_NEAR(g->aimDirection.y, -300.0f / length, 0.01f);
    EXPECT_GT(g->aimDirection.z, 0.0f) << "over the drop";
}

// A think interval of 0 or not a number would decide without end: the gunner decides once a step.
TEST_F(CrewTest, AThinkIntervalOfZeroOrNotANumberDecidesOnceAStep) {
    for (const float interval : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(interval);
        restart();
        Aircraft* a = begin(gunnerSection(kRearField));
        ASSERT_NE(a, nullptr);
        Aircraft* enemy = enemyAt(Vec3{0, -300, 0});
        auto* g = first<GunnerStationSystem>(a, kSystemGunnerStation);
        ASSERT_NE(g, nullptr);
        // decide() would overwrite the interval with 1 s, so this test sets up the station itself
        // and leaves the timer alone.
        g->thinkInterval = interval;
        g->skill = 1;
        a->state.stepTime = 0.1f;
        g->updateSystem();
        EXPECT_EQ(g->target, enemy);
        // The timer must end at plain 0. A NaN carried over from the interval would fail here, as
        // NaN equals nothing.
        EXPECT_EQ(g->thinkTimer, 0.0f);
        EXPECT_EQ(msn.events.size(), 1u) << "one decision, one sighting";
    }
}

TEST_F(CrewTest, WithNoFireChanceTheGunnerFiresOnlyAtItsFirstDecisionOnATarget) {
    for (const int chance : {100, 0}) {
        SCOPED_TRACE(chance);
        restart();
        Aircraft* a = begin(gunnerSection(kRearField));
        ASSERT_NE(a, nullptr);
        // The chance is changed in the loaded settings themselves, and after begin(), so that
        // loading the settings text cannot replace it.
        const_cast<AircraftModuleSettings&>(aircraftSettings()).gunnerFireChance = chance;
        ASSERT_NE(enemyAt(Vec3{0, -300, 0}), nullptr);
        auto* g = first<GunnerStationSystem>(a, kSystemGunnerStation);
        std::vector<int> fired;
        for (int i = 0; i < 4; ++i) {
            decide(a, g);
            // The trigger is noted before the next step, because that step releases it again.
            fired.push_back(g->firing);
            g->updateSystem();  // a step without a decision releases the trigger
            EXPECT_EQ(g->firing, 0);
        }
        // At 100 every decision fires. At 0 the first one still does, because the target is new,
        // and the three later ones on the same target do not.
        EXPECT_EQ(fired, chance == 100 ? (std::vector<int>{1, 1, 1, 1}) : (std::vector<int>{1, 0, 0, 0}));
        EXPECT_NEAR(g->turretYaw, kPi, 1e-3f) << "the turret on the target behind";
    }
}

TEST_F(CrewTest, InAHardTurnTheGunnerKeepsItsAnglesAndDoesNotSearch) {
    Aircraft* a = begin(gunnerSection(kRearField));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(enemyAt(Vec3{0, -300, 0}), nullptr);
    auto* g = first<GunnerStationSystem>(a, kSystemGunnerStation);
    // The wanted and the actual angles are set equal, so the turret has no movement left to finish
    // and any change would come from a new search or aim.
    g->wantedPitch = g->turretPitch = 0.3f;
    g->wantedYaw = g->turretYaw = 2.5f;
    g->onTarget = 1;
    a->flight().loadFactor = 3.0f;
    decide(a, g);
    // The same enemy position is accepted by the rear field in level flight, so the load factor of
    // 3 is what keeps the gunner from taking it.
    EXPECT_EQ(g->target, nullptr);
    EXPECT_FLOAT_EQ(g->turretPitch, 0.3f);
    EXPECT_FLOAT_EQ(g->turretYaw, 2.5f);
}

TEST_F(CrewTest, TheFlexibleGunFollowsTheStationOfItsGunnerId) {
    Aircraft* a = begin(gunnerSection(kRearField));
    ASSERT_NE(a, nullptr);
    // No step has run, so the gun has to find its station while the aircraft is being made.
    EXPECT_EQ(first<FlexibleGunSystem>(a, kSystemFlexibleGun)->gunner,
              first<GunnerStationSystem>(a, kSystemGunnerStation));
}

// The owner's gunner tells its copy through the loopback: the bytes of message 19, then the copy's
// station holds the same target, trigger and turret angles; the release goes out as message 20.
TEST_F(CrewTest, TheOwnersTriggerAndTargetReachItsCopy) {
    Aircraft* owner = begin(gunnerSection(kRearField));
    ASSERT_NE(owner, nullptr);
    Aircraft* enemy = enemyAt(Vec3{0, -300, 0});
    ASSERT_NE(enemy, nullptr);
    // The copy is built from the same data as its owner, so the component and system indexes in a
    // message point to the same station on both.
    Aircraft* copy = makeAirframe(airborne());
    ASSERT_NE(copy, nullptr);
    constexpr ObjectHandle kCopy = 900;
    obj.add(kCopy, copy);
    copy->setObjectFlags(copy->getObjectFlags() | 0x4);    // REMOTEOBJECT
    owner->setObjectFlags(owner->getObjectFlags() | 0x8);  // NETOBJECT
    // The target crosses the network by this owner and id pair, not by its local handle.
    net.networkIds[enemy->getObjectID()] = NetObjectRef{1, 555};
    net.loopback(owner->getObjectID(), owner, kCopy, copy);
    auto* g = first<GunnerStationSystem>(owner, kSystemGunnerStation);
    auto* c = first<GunnerStationSystem>(copy, kSystemGunnerStation);
    decide(owner, g);
    ASSERT_EQ(g->firing, 1);
    ASSERT_EQ(net.objectMessages.size(), 1u);
    EXPECT_EQ(net.objectMessages[0].type, kGunnerFireMessage);
    // Component 0, system 3 (after the engine, the tank and the pilot), the enemy's id {1, 555}, the
    // turret's packed angles.
    std::vector<uint8_t> fire{0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0x2B, 2, 0, 0};
    const int16_t pitch = packGunnerAngle(g->turretPitch), yaw = packGunnerAngle(g->turretYaw);
    for (const int16_t v : {pitch, yaw}) {
        // The value goes through uint16_t first, so the shift for the high byte brings in zeros
        // and not the sign of a negative angle.
        fire.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF));
        fire.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    EXPECT_EQ(net.objectMessages[0].payload, fire);
    // Straight behind is pi or -pi, the same direction, so the test looks at the size of the angle
    // and not its sign.
    EXPECT_NEAR(std::fabs(unpackGunnerAngle(yaw)), kPi, 1e-3f);
    ASSERT_EQ(net.deliverObjectMessages(), 1);
    EXPECT_EQ(c->target, enemy);
    EXPECT_EQ(c->firing, 1);
    // The copy holds the angle as it came out of the packed form, so it is compared with that and
    // not with the owner's unrounded yaw.
    EXPECT_NEAR(c->turretYaw, unpackGunnerAngle(yaw), 1e-6f);
    // The next step releases the trigger: message 20 clears the copy's.
    g->updateSystem();
    ASSERT_EQ(net.objectMessages.size(), 2u);
    EXPECT_EQ(net.objectMessages[1].type, kGunnerTargetMessage);
    // The release carries the same component, system and target as the shot, without the angles.
    EXPECT_EQ(net.objectMessages[1].payload, std::vector<uint8_t>(fire.begin(), fire.begin() + 16));
    ASSERT_EQ(net.deliverObjectMessages(), 1);
    // Releasing the trigger must not lose the target: the copy keeps aiming at the enemy while its
    // gun is silent.
    EXPECT_EQ(c->target, enemy);
    EXPECT_EQ(c->firing, 0);
}

TEST_F(CrewTest, ACopyTakesTheMessagesOnlyForAKnownTargetAndAGunnerStation) {
    Aircraft* copy = begin(gunnerSection(kRearField));
    ASSERT_NE(copy, nullptr);
    Aircraft* enemy = enemyAt(Vec3{0, -300, 0});
    net.networkIds[enemy->getObjectID()] = NetObjectRef{2, 77};
    auto* g = first<GunnerStationSystem>(copy, kSystemGunnerStation);
    const int32_t component = g->componentIndex, system = g->index;
    // Encodes a message and hands it straight to the aircraft without the network double, so each
    // field can be made wrong on its own. The angles 0.2 and 3.0 are constant and show later
    // whether a message was taken.
    auto send = [&](int32_t type, int32_t comp, int32_t sys, int32_t targetId) {
        GunnerMessage m;
        m.component = comp;
        m.system = sys;
        m.target = NetObjectRef{2, targetId};
        m.pitch = packGunnerAngle(0.2f);
        m.yaw = packGunnerAngle(3.0f);
        uint8_t bytes[kGunnerFireSize];
        const int32_t size = encodeGunnerMessage(type, m, bytes);
        copy->handleNetworkMessage(type, bytes, size);
    };
    // Not yet a copy: an owner's station is never set from outside.
    send(kGunnerFireMessage, component, system, 77);
    EXPECT_EQ(g->target, nullptr);
    copy->setObjectFlags(copy->getObjectFlags() | 0x4);  // REMOTEOBJECT
    send(kGunnerFireMessage, component, system, 78);     // unknown id
    EXPECT_EQ(g->target, nullptr);
    EXPECT_EQ(g->firing, 0);
    // The first two indexes point well past the station and must be refused before they are used
    // to look anything up.
    send(kGunnerFireMessage, component + 7, system, 77);
    send(kGunnerFireMessage, component, system + 40, 77);
    send(kGunnerFireMessage, component, 0, 77);  // the engine, no gunner station
    EXPECT_EQ(g->target, nullptr);
    // The same message with the right indexes is accepted, so the refusals above were due to the
    // indexes and not to the target or the angles.
    send(kGunnerFireMessage, component, system, 77);
    EXPECT_EQ(g->target, enemy);
    EXPECT_EQ(g->firing, 1);
    EXPECT_NEAR(g->turretPitch, 0.2f, 1e-3f);
    EXPECT_NEAR(g->turretYaw, 3.0f, 1e-3f);
    send(kGunnerTargetMessage, component, system, 78);  // unknown: target and trigger cleared
    EXPECT_EQ(g->target, nullptr);
    EXPECT_EQ(g->firing, 0);
}

// --- the pilot

TEST_F(CrewTest, APilotEjectsOnceWhenHisAircraftIsLost) {
    // events is the number of ejections expected in the mission log over the whole case, 0 or 1.
    struct Case {
        const char* name;
        int damage;
        bool burning;
        bool player;
        size_t events;
    };
    // Destruction alone is enough, but a disabled aircraft has to be burning as well, and heavy
    // damage does not count even with a fire. The player's pilot is never ejected for him.
    const Case cases[] = {
        {"destroyed", kDamageDestroyed, false, false, 1},
        {"disabled and burning", kDamageDisabled, true, false, 1},
        {"disabled, flying", kDamageDisabled, false, false, 0},
        {"heavy damage", kDamageHeavy, true, false, 0},
        {"the player's, destroyed", kDamageDestroyed, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Aircraft* a = begin(gunnerSection(kRearField));
        ASSERT_NE(a, nullptr);
        if (c.player) playerControl(a);
        a->state.damageState = c.damage;
        if (c.burning) a->state.stateBits |= kStateBurning;
        auto* p = first<PilotCockpitSystem>(a, kSystemPilotCockpit);
        ASSERT_NE(p, nullptr);
        a->state.stepTime = 0.1f;
        // Three steps and then the loss of the cockpit give the pilot four chances to leave. Only
        // one event may come of them, and in the cases that expect none the destroyed cockpit must
        // not cause one either.
        for (int i = 0; i < 3; ++i) p->updateSystem();
        p->destroySystem(1, 0);
        EXPECT_EQ(msn.events.size(), c.events);
        if (c.events == 1) {
            // The log entry has to name this aircraft, and the flag on the flight state records
            // that the pilot is out.
            EXPECT_EQ(msn.events[0].kind, 8);
            EXPECT_EQ(msn.events[0].object, a->getObjectID());
            EXPECT_NE(a->flight().flags & kFlightEjected, 0u);
        }
    }
}

}  // namespace
}  // namespace planetest
