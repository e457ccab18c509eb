// The aircraft as a network object on test hosts and the recording NET: the control values packed to
// 16 bits, the small state written only when it changed and read back by a copy, the full state with
// the copy's own side and reported death kept and the radar's contact by network id, the full state's
// send interval, and the owner's messages a copy applies (gun trigger, a store's release).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "testing/recording_net.h"

namespace planetest {
namespace {

TEST(ControlPacking, RoundsAwayFromZeroAndLimitsToSixteenBits) {
    const struct {
        float v;
        int16_t packed;
    } cases[] = {{1.0f, 32767},   {-1.0f, -32767}, {0.00001f, 0}, {1.5f, 32767},
                 {-1.5f, -32768}, {0.5f, 16384},   {NAN, 0},      {-0.00002f, -1}};
    for (const auto& c : cases) EXPECT_EQ(packControlValue(c.v), c.packed) << c.v;
    EXPECT_NEAR(unpackControlValue(32767), 1.0f, 1e-6f);
    EXPECT_NEAR(unpackControlValue(-16384), -0.5f, 1.0f / 32767.0f);
}

class ReplicationTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        im.registered["NET"] = static_cast<NetInterface*>(&net);
        obj.groups["AircraftGroup"] = kAircraftGroup;
        start();
        owner = makeAirframe(airborne());
        copy = makeAirframe(airborne(1200.0));
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(copy, nullptr);
        obj.add(objectHandleMake(kAircraftGroup, 0), owner);
        obj.add(objectHandleMake(kAircraftGroup, 1), copy);
        friendly = obj.objGetStatusFlags("FRIENDLY");
        enemy = obj.objGetStatusFlags("ENEMY");
        remote = objectModuleState().status.remoteObject;
        ASSERT_NE(remote, 0u);
    }
    float* controls(Aircraft* a) { return a->flight().controls; }

    testkit::RecordingNet net;
    Aircraft* owner = nullptr;
    Aircraft* copy = nullptr;
    ObjectFlags friendly = 0, enemy = 0, remote = 0;
};

TEST_F(ReplicationTest, TheSmallStateIsWrittenWhenItChangedAndReadBackWithinOneStep) {
    ASSERT_GE(owner->flight().controlCount, 4);
    EXPECT_EQ(owner->getStateSizeA(), 8);
    const float values[4] = {0.25f, -0.5f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) controls(owner)[i] = values[i];
    uint8_t buffer[8] = {};
    EXPECT_EQ(owner->writeStateA(buffer), 1);
    EXPECT_EQ(owner->writeStateA(buffer), 0) << "the same controls again";
    controls(owner)[2] = 0.1f;
    EXPECT_EQ(owner->writeStateA(buffer), 1);
    EXPECT_EQ(buffer[6], 0xFF);  // 32767, little-endian
    EXPECT_EQ(buffer[7], 0x7F);
    copy->readStateA(buffer);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(controls(copy)[i], controls(owner)[i], 1.0f / 32767.0f) << i;
}

TEST_F(ReplicationTest, TheFullStateKeepsTheCopysSideAndReportedDeathAndFindsTheContactByNetworkId) {
    EXPECT_EQ(owner->getStateSizeB(), 44);
    EXPECT_EQ(owner->writeStateB(nullptr), 1) << "a null buffer answers the active flag";
    // Asleep is not gone: the network keeps the aircraft and its copies; without its active word it is.
    ObjectFlags& asleep = objectModuleState().status.asleep;
    const ObjectFlags savedAsleep = asleep;
    asleep = 0x40000;
    const ObjectFlags flags = owner->getObjectFlags();
    owner->setObjectFlags(flags | asleep);
    EXPECT_EQ(owner->isActive(), 0);
    EXPECT_EQ(owner->writeStateB(nullptr), 1);
    owner->setActive(0);
    EXPECT_EQ(owner->writeStateB(nullptr), 0);
    owner->setActive(1);
    owner->setObjectFlags(flags);
    asleep = savedAsleep;
    // The owner: friendly, damaged, under player control and with its death reported, releasing,
    // tracking an aircraft known to the network as {2, 77}, hit last by {3, 9} with weapon 4.
    Aircraft* target = makeAirframe(airborne(1500.0));
    obj.add(objectHandleMake(kAircraftGroup, 2), target);
    Aircraft* shooter = makeAirframe(airborne(1600.0));
    obj.add(objectHandleMake(kAircraftGroup, 3), shooter);
    net.networkIds[target->getObjectID()] = NetObjectRef{2, 77};
    net.networkIds[shooter->getObjectID()] = NetObjectRef{3, 9};
    owner->setObjectFlags(owner->getObjectFlags() | friendly);
    owner->state.damageState = 2;
    owner->state.stateBits |= kStatePlayerControl | kStateDeathReported | 0x2u;
    owner->flight().flags |= kFlightReleaseStore | kFlightGearDown;
    owner->sensor().radarSetTrackState(3);
    owner->sensor().radarSetTarget(target);
    owner->attacker = shooter->getObjectID();
    owner->attackerWeapon = 4;
    uint8_t buffer[44] = {};
    ASSERT_EQ(owner->writeStateB(buffer), 1);
    uint32_t word = 0;
    std::memcpy(&word, buffer + 8, 4);
    EXPECT_EQ(word & (kStatePlayerControl | kStateDeathReported), 0u);
    std::memcpy(&word, buffer + 12, 4);
    EXPECT_EQ(word & kFlightReleaseStore, 0u);
    EXPECT_NE(word & kFlightGearDown, 0u);
    // The copy is an enemy here and its death was reported.
    copy->setObjectFlags(enemy);
    copy->state.stateBits = kStateDeathReported;
    copy->readStateB(buffer);
    EXPECT_EQ(copy->getObjectFlags() & (friendly | enemy | remote), enemy | remote);
    EXPECT_EQ(copy->state.damageState, 2);
    EXPECT_EQ(copy->state.stateBits, kStateDeathReported | 0x2u);
    EXPECT_NE(copy->flight().flags & kFlightGearDown, 0u);
    EXPECT_EQ(copy->sensor().contact, target);
    EXPECT_EQ(copy->attacker, shooter->getObjectID());
    EXPECT_EQ(copy->attackerWeapon, 4);
    // Track state 1 clears the contact though an id is sent; an unknown network id gives none.
    std::memcpy(buffer + 20, "\x01\x00\x00\x00", 4);
    copy->readStateB(buffer);
    EXPECT_EQ(copy->sensor().contact, nullptr);
    std::memcpy(buffer + 20, "\x03\x00\x00\x00", 4);
    std::memcpy(buffer + 28, "\x4e\x00\x00\x00", 4);  // {2, 78}
    copy->readStateB(buffer);
    EXPECT_EQ(copy->sensor().contact, nullptr);
}

TEST_F(ReplicationTest, TheFullStatesSendIntervalFollowsSpeedSticksTriggerAndPlayer) {
    const struct {
        float speed;
        float pitch, roll, trigger;
        bool player;
        float interval;
    } cases[] = {
        {400.0f, 0.0f, 0.0f, 0.0f, false, 1.0f}, {20.0f, 0.0f, 0.0f, 0.0f, true, 2.5f},
        {20.0f, 0.0f, 0.0f, 1.0f, false, 0.5f},  {215.0f, 0.0f, 0.0f, 0.0f, true, 1.5f},
        {20.0f, 0.5f, 0.5f, 0.0f, true, 0.625f}, {20.0f, 1.0f, 0.0f, 0.0f, true, 0.5f},
        {1000.0f, 0.0f, 0.0f, 0.0f, true, 0.5f},
    };
    ASSERT_GT(owner->flight().controlCount, 12);
    for (const auto& c : cases) {
        owner->flight().trueAirspeed = c.speed;
        controls(owner)[0] = c.pitch;
        controls(owner)[1] = c.roll;
        controls(owner)[12] = c.trigger;
        if (c.player)
            owner->state.stateBits |= kStatePlayerControl;
        else
            owner->state.stateBits &= ~static_cast<uint32_t>(kStatePlayerControl);
        EXPECT_NEAR(owner->sendInterval(), c.interval, 1e-4f)
            << c.speed << " " << c.pitch << " " << c.trigger;
    }
}

TEST_F(ReplicationTest, OnlyACopyTakesTheOwnersTriggerAndReleaseMessages) {
    ASSERT_GT(copy->flight().controlCount, 12);
    const int32_t station = 3;
    copy->handleNetworkMessage(0, nullptr, 0);
    EXPECT_EQ(controls(copy)[12], 0.0f) << "not a copy";
    copy->setObjectFlags(copy->getObjectFlags() | remote);
    copy->handleNetworkMessage(0, nullptr, 0);
    EXPECT_EQ(controls(copy)[12], 1.0f);
    copy->handleNetworkMessage(1, nullptr, 0);
    EXPECT_EQ(controls(copy)[12], 0.0f);
    copy->handleNetworkMessage(2, &station, 2);  // short: dropped
    EXPECT_EQ(copy->getProperty(26), 0);
    const int32_t far = 0x10000 + 40;  // the low 16 bits name no station
    copy->handleNetworkMessage(2, &far, 4);
    EXPECT_EQ(copy->getProperty(26), 0);
    copy->handleNetworkMessage(2, &station, 4);
    EXPECT_EQ(copy->flight().selectedStation, station);
    EXPECT_EQ(copy->getProperty(26), 1) << "the copy's release bit, as its value 26 reads it";
    EXPECT_EQ(copy->flight().flags3 & kFlight3RemoteRelease, kFlight3RemoteRelease);
}

}  // namespace
}  // namespace planetest
