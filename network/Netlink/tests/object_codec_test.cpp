// The object state packet and the mirror's creation record over byte fixtures, and the shared
// clock's arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "network/Netlink/net_objects.h"
#include "network/Netlink/object_state_packet.h"
#include "network/Netlink/session_clock.h"
#include "objects/create_params_codec.h"
#include "support/interfaces/object_create_params.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An angle is scaled by 32767 / pi, about 10430.38 steps per radian, rounded to the nearest step
// and held within the range of int16_t.
TEST(NetStatePacket, AnglesPackToTheNearestStepWithinTheLimits) {
    const float pi = 3.14159265f;
    struct Case {
        float radians;
        int16_t packed;
    };
    // 1.0 gives 10430.38 and so 10430. 10.0 would give about 104304 and stops at 32767, while
    // -10.0 stops at -32768, one step below what -pi packs to. A NaN packs to 0. The last three
    // cases sit on either side of half a step: 4.79e-5 is 0.4996 of a step and 4.8e-5 is 0.5007.
    const Case cases[] = {{pi, 32767},     {-pi, -32767},  {0.0f, 0},        {1.0f, 10430},
                          {-1.0f, -10430}, {10.0f, 32767}, {-10.0f, -32768}, {std::nanf(""), 0},
                          {4.79e-5f, 0},   {4.8e-5f, 1},   {-4.8e-5f, -1}};
    for (const Case& c : cases) EXPECT_EQ(statePackAngle(c.radians), c.packed) << c.radians;
    EXPECT_NEAR(stateUnpackAngle(32767), pi, 1e-5f);
    // One step is about 9.6e-5 radians, so rounding to the nearest loses at most half of that,
    // which is within the tolerance of 1e-4.
    EXPECT_NEAR(stateUnpackAngle(statePackAngle(-2.5f)), -2.5f, 1e-4f);
}

// The layout is little-endian: time at 0, three position floats at 4, three velocity floats at 16,
// three 16-bit angles at 28, two zero bytes at 34 and three vehicle floats at 36, 48 bytes in all.
TEST(NetStatePacket, WritesTheFieldsAtTheirOffsets) {
    ObjectStatePacket s;
    s.time = 0x01020304;
    s.position[0] = 1.0f;
    s.velocity[2] = -2.0f;
    s.angles[0] = 0x1234;
    s.angles[2] = -1;
    s.vehicle[1] = 0.5f;
    s.hasVehicle = true;
    // The filler 0xEE shows a byte the writer skipped: the two bytes after the angles must come
    // out as zeros, not keep what the buffer held.
    Bytes out(48, 0xEE);
    ASSERT_EQ(statePacketWrite(s, out.data()), 48);
    const Bytes expected = {4,    3,    2, 1, 0, 0, 0x80, 0x3F, 0, 0, 0, 0,    0,    0,    0, 0,
                            0,    0,    0, 0, 0, 0, 0,    0,    0, 0, 0, 0xC0, 0x34, 0x12, 0, 0,
                            0xFF, 0xFF, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0x3F, 0,    0,    0, 0};
    EXPECT_EQ(out, expected);
    // Without vehicle values the packet ends at offset 36, where they would begin.
    s.hasVehicle = false;
    Bytes shortForm(48, 0xEE);
    EXPECT_EQ(statePacketWrite(s, shortForm.data()), 36);
    EXPECT_EQ(shortForm[36], 0xEE) << "nothing written beyond 36 bytes";
}

TEST(NetStatePacket, PeersPacketsOfAnotherSizeOrWithNonFiniteValuesAreRefused) {
    ObjectStatePacket s;
    s.time = 7;
    s.position[1] = 5.0f;
    s.hasVehicle = true;
    Bytes good(48);
    statePacketWrite(s, good.data());
    ObjectStatePacket back;
    ASSERT_TRUE(statePacketRead(good.data(), 48, &back));
    EXPECT_EQ(back.time, 7u);
    EXPECT_EQ(back.position[1], 5.0f);
    EXPECT_TRUE(back.hasVehicle);
    // The size alone tells the two forms apart: the same bytes, offered as 36, read back without
    // vehicle values although they were written with them.
    ASSERT_TRUE(statePacketRead(good.data(), 36, &back));
    EXPECT_FALSE(back.hasVehicle);
    for (int size : {0, 35, 37, 40, 47, 49}) EXPECT_FALSE(statePacketRead(good.data(), size, &back)) << size;
    const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::nanf("")};
    // These are the offsets of the nine floats. The angles at 28 to 33 are integers and cannot
    // hold an infinity or a NaN. One bad float is enough to refuse the whole packet.
    for (int offset : {4, 8, 12, 16, 20, 24, 36, 40, 44}) {
        for (float v : bad) {
            Bytes b = good;
            std::memcpy(b.data() + offset, &v, 4);
            EXPECT_FALSE(statePacketRead(b.data(), 48, &back)) << "offset " << offset;
        }
    }
}

class MirrorRecord : public ::testing::Test {
protected:
    testkit::CoreBringup core;
};

// The record is the decoded ObjectCreateParams, then the type's own bytes copied as they came,
// then zeros.
TEST_F(MirrorRecord, TheTypeGetsTheDecodedHeadItsOwnFieldsAndZerosBeyond) {
    ObjectCreateParams p{};
    std::strcpy(p.name, "Gale 2");
    p.position = DVec3{1.5, -2.0, 300.0};
    p.heading = 0.25f;
    p.speed = 120.0f;
    p.flags = 0x11;
    // The type's own part: a 32-bit 7, then the text "Swift" with its terminator, without which no
    // record would be made.
    const uint8_t tail[] = {7, 0, 0, 0, 'S', 'w', 'i', 'f', 't', 0};
    Bytes wire(kCreateParamsHeadSize + sizeof tail);
    ASSERT_EQ(createParamsEncode(p, tail, sizeof tail, wire.data(), static_cast<int32_t>(wire.size())),
              static_cast<int32_t>(wire.size()));
    auto* record = static_cast<uint8_t*>(netMirrorRecord(wire.data(), static_cast<int32_t>(wire.size())));
    ASSERT_NE(record, nullptr);
    const auto* head = reinterpret_cast<const ObjectCreateParams*>(record);
    EXPECT_STREQ(head->name, "Gale 2");
    EXPECT_EQ(head->position.z, 300.0);
    EXPECT_EQ(head->speed, 120.0f);
    EXPECT_EQ(head->flags, 0x11u);
    EXPECT_EQ(head->creator, nullptr);
    // In the record the tail starts after the struct as it lies in memory,
    // sizeof(ObjectCreateParams), and not at kCreateParamsHeadSize, which is the length of the
    // head on the wire.
    EXPECT_EQ(std::memcmp(record + sizeof(ObjectCreateParams), tail, sizeof tail), 0);
    // At least 1024 bytes from the end of the struct can be read, so a type whose own fields reach
    // past what was sent finds zeros there.
    for (size_t i = sizeof(ObjectCreateParams) + sizeof tail; i < sizeof(ObjectCreateParams) + 1024; ++i)
        ASSERT_EQ(record[i], 0) << i;
    // The record belongs to the caller, who gives it back with modFree.
    modFree(record);
}

TEST_F(MirrorRecord, ShortOrUnterminatedCreationBytesMakeNoRecord) {
    ObjectCreateParams p{};
    std::strcpy(p.name, "Gale 1");
    Bytes head(kCreateParamsHeadSize);
    createParamsEncode(p, nullptr, 0, head.data(), kCreateParamsHeadSize);
    void* plain = netMirrorRecord(head.data(), kCreateParamsHeadSize);
    EXPECT_NE(plain, nullptr) << "a head alone ends with its empty creator link";
    modFree(plain);
    Bytes named = head;
    // Going through the string yields its five letters without a terminator, so the bytes end in
    // 't'. The head's 168 bytes and these five make the 173 that the log line names.
    for (char c : std::string("Swift")) named.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(netMirrorRecord(named.data(), static_cast<int32_t>(named.size())), nullptr)
        << "unterminated name";
    EXPECT_EQ(netMirrorRecord(head.data(), kCreateParamsHeadSize - 1), nullptr) << "shorter than the head";
    EXPECT_EQ(netMirrorRecord(head.data(), 0), nullptr);
    EXPECT_TRUE(
        core.log.contains("Creation bytes of 173 bytes end without a terminated type name; no mirror"));
}

// advance adds the frame's time to the clock and returns true when a request to the host is due;
// with the second argument true, for the host, it stays false.
TEST(SessionClockArithmetic, TheHostNeverAsksAndANonHostAsksEveryFiveSeconds) {
    SessionClock host;
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(host.advance(16, true));
    EXPECT_EQ(host.totalMs, 16000u);
    EXPECT_FLOAT_EQ(host.stepSeconds, 0.016f);

    SessionClock c;
    std::vector<uint32_t> asked;
    for (int i = 0; i < 1000; ++i)
        if (c.advance(16, false)) asked.push_back(c.requestTime);
    // The first request at the first advance, then every 5.0 s of the clock (313 frames of 16 ms).
    ASSERT_GE(asked.size(), 4u);
    // The request time is the clock after the frame was added, hence 16 and not 0. Steps of 5008
    // ms then put the requests at 16, 5024, 10032 and 15040, four within the 16000 ms.
    EXPECT_EQ(asked[0], 16u);
    for (size_t i = 1; i < asked.size(); ++i) EXPECT_NEAR(asked[i] - asked[i - 1], 5000.0, 16.0);
    // The sequence number starts at 0 and goes up by one with each request; an answer has to carry
    // the current one.
    EXPECT_EQ(c.sequence, static_cast<int32_t>(asked.size()));
}

// The answer moves the total at once; the step the next frame flies takes the difference (the answer
// comes after the frame's step was flown: a correction made to that step would be lost).
TEST(SessionClockArithmetic, AnswersMoveTheTotalAndTheNextStepTakesTheDifference) {
    struct Case {
        const char* what;
        uint32_t total;        // the local total when the answer comes
        uint32_t requestTime;  // when the request went out
        uint32_t hostMs;
        uint32_t step;  // the step before
        uint32_t newTotal;
        uint32_t newStep;
    };
    // The new total is the host's time plus half the round trip, and the next step is the frame's
    // time plus the change, but not below 5 ms. In the first row the trip took 1000 - 980 = 20 ms,
    // so the total becomes 1500 + 10 = 1510; it moved by 510, and the step is 16 + 510 = 526. In
    // the third row the total drops by 12, and 16 - 12 = 4 is raised to 5.
    const Case cases[] = {
        {"behind: the step grows", 1000, 980, 1500, 16, 1510, 526},
        {"ahead by less than the step", 1000, 980, 984, 16, 994, 10},
        {"ahead: the step shrinks, to 5 ms at least", 1000, 980, 978, 16, 988, 5},
        {"ahead by more than the step", 1000, 980, 500, 16, 510, 5},
        {"ahead to 5 ms exactly", 1000, 990, 984, 16, 989, 5},
        {"on time", 1000, 980, 990, 16, 1000, 16},
    };
    for (const Case& k : cases) {
        SessionClock c;
        c.sequence = 3;
        c.totalMs = k.total;
        c.requestTime = k.requestTime;
        c.stepMs = k.step;
        ASSERT_TRUE(c.answer(3, k.hostMs)) << k.what;
        EXPECT_EQ(c.totalMs, k.newTotal) << k.what;
        EXPECT_FLOAT_EQ(c.totalSeconds, k.newTotal * 0.001f) << k.what;
        c.advance(k.step, false);
        EXPECT_EQ(c.stepMs, k.newStep) << k.what;
        // The total grows by the plain frame time here, since the answer has already moved it;
        // adding the corrected step would count the difference twice.
        EXPECT_EQ(c.totalMs, k.newTotal + k.step) << k.what;
        // What the 5 ms floor cut off is not carried over: in the row that is 490 ms ahead, the
        // steps are 5 and then 16 again.
        c.advance(k.step, false);
        EXPECT_EQ(c.stepMs, k.step) << k.what << ": the correction is taken once";
    }
    SessionClock late;
    late.sequence = 4;
    late.totalMs = 1000;
    late.stepMs = 16;
    // Request 4 is the one outstanding, so an answer numbered 3 is refused and leaves both the
    // total and the step as they were.
    EXPECT_FALSE(late.answer(3, 99999)) << "an answer to an older request";
    EXPECT_EQ(late.totalMs, 1000u);
    EXPECT_EQ(late.stepMs, 16u);
}

}  // namespace
