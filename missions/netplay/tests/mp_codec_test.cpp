// The multiplayer payloads and the co-operative session block over byte fixtures: field offsets,
// sizes other than the payload's refused, short player data, and what a peer's block may not carry
// (unterminated texts, a mission kind out of range, a float that is no number, areas outside the
// theatre).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "missions/netplay/coop_session_data.h"
#include "missions/netplay/debrief_ratio.h"
#include "missions/netplay/mp_messages.h"

namespace {

// Spells out each word lowest byte first, whatever the host's byte order: 0x00030002 becomes 02 00
// 03 00. Negative fields are given as their two's complement, so -7 is 0xFFFFFFF9.
std::vector<uint8_t> le(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

// The written bytes are compared with literal words first and only then read back. A writer and a
// reader that swapped the same two fields would agree with each other, but not with the words.
TEST(MpMessages, PayloadsAreWrittenFieldByFieldAndReadBack) {
    const MpGroundTargetKilled kill{0x00030002, -7, {5, 12}};
    uint8_t b14[kMpGroundTargetKilledSize];
    mpWrite(kill, b14);
    EXPECT_EQ(std::vector<uint8_t>(b14, b14 + 16), le({0x00030002, 0xFFFFFFF9, 5, 12}));
    MpGroundTargetKilled k2;
    ASSERT_TRUE(mpRead(b14, 16, &k2));
    EXPECT_EQ(k2.targetHandle, kill.targetHandle);
    EXPECT_EQ(k2.killer.owner, 5u);
    EXPECT_EQ(k2.killer.objectId, 12);

    uint8_t b15[kMpFlightStatusSize];
    mpWrite(MpFlightStatus{2, 3, -1}, b15);
    EXPECT_EQ(std::vector<uint8_t>(b15, b15 + 12), le({2, 3, 0xFFFFFFFF}));

    uint8_t b17[kMpEventNoticeSize];
    mpWrite(MpEventNotice{7, {1, 2}, {3, 4}, 99}, b17);
    EXPECT_EQ(std::vector<uint8_t>(b17, b17 + 24), le({7, 1, 2, 3, 4, 99}));
    MpEventNotice n;
    ASSERT_TRUE(mpRead(b17, 24, &n));
    EXPECT_EQ(n.other.objectId, 4);
    EXPECT_EQ(n.value, 99);

    // The listener's object id of -1 has to survive both ways: as 0xFFFFFFFF in the bytes and as
    // -1 again after the read.
    uint8_t b18[kMpRadioCallSize];
    mpWrite(MpRadioCall{{1, 2}, {3, -1}, 40}, b18);
    EXPECT_EQ(std::vector<uint8_t>(b18, b18 + 20), le({1, 2, 3, 0xFFFFFFFF, 40}));
    MpRadioCall r;
    ASSERT_TRUE(mpRead(b18, 20, &r));
    EXPECT_EQ(r.listener.objectId, -1);
    EXPECT_EQ(r.conceptCode, 40);
}

// The list holds the exact size of each payload and sizes next to it, such as 15, 16 and 17, so
// that both a short and a long payload must fail. The array of 32 bytes is longer than the largest
// size tried, so a reader that wrongly accepts one stays inside it.
TEST(MpMessages, ASizeOtherThanThePayloadsIsRefused) {
    const uint8_t bytes[32] = {1};
    for (int32_t size : {0, 3, 4, 11, 12, 13, 15, 16, 17, 19, 20, 21, 23, 24, 25, -1}) {
        MpGroundTargetKilled a;
        MpFlightStatus b;
        MpEventNotice c;
        MpRadioCall d;
        int32_t e = 0;
        EXPECT_EQ(mpRead(bytes, size, &a), size == 16) << size;
        EXPECT_EQ(mpRead(bytes, size, &b), size == 12) << size;
        EXPECT_EQ(mpRead(bytes, size, &c), size == 24) << size;
        EXPECT_EQ(mpRead(bytes, size, &d), size == 20) << size;
        EXPECT_EQ(mpReadEventValue(bytes, size, &e), size == 4) << size;
    }
    // The size is right here, so the null pointer alone has to cause the refusal.
    MpFlightStatus none;
    EXPECT_FALSE(mpRead(nullptr, 12, &none));
}

// Unlike the fixed payloads above, player data is accepted at other sizes: a field that lies
// wholly behind the given size reads 0.
TEST(MpMessages, PlayerDataReadsWhatExistsAndZeroesTheRest) {
    MultiplayerPlayerData full{1, 5, 3, 1200, -2, 7};
    uint8_t bytes[kMpPlayerDataSize];
    mpWrite(full, bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), le({1, 5, 3, 1200}));
    // Kills and losses take 16 bits each behind four 32-bit words. Kills of -2 is FE FF, so byte
    // 16 is FE; losses of 7 is 07 00, so byte 19 is 0.
    EXPECT_EQ(bytes[16], 0xFE);
    EXPECT_EQ(bytes[19], 0);
    // Size 12 ends behind the flight, so score, kills and losses read 0. Size 6 cuts the state in
    // half: its two low bytes 05 00 are there and the missing ones count as 0, which gives 5. Size
    // 64 ignores what follows the 20 bytes, and a negative size counts as no data.
    const struct {
        int32_t size;
        int32_t state, flight, score, kills, losses;
    } cases[] = {{20, 5, 3, 1200, -2, 7}, {64, 5, 3, 1200, -2, 7}, {12, 5, 3, 0, 0, 0},
                 {6, 0x0005, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},      {-4, 0, 0, 0, 0, 0}};
    uint8_t longer[64] = {};
    std::memcpy(longer, bytes, sizeof bytes);
    for (const auto& c : cases) {
        const MultiplayerPlayerData m = mpReadPlayerData(longer, c.size);
        EXPECT_EQ(m.state, c.state) << c.size;
        EXPECT_EQ(m.chosenFlight, c.flight) << c.size;
        EXPECT_EQ(m.score, c.score) << c.size;
        EXPECT_EQ(m.kills, c.kills) << c.size;
        EXPECT_EQ(m.losses, c.losses) << c.size;
    }
    // With a null pointer the stated 20 bytes must not be read; the flag, 1 in the fixture, comes
    // back as 0.
    EXPECT_EQ(mpReadPlayerData(nullptr, 20).launchFlag, 0);
}

// The values differ from field to field where it helps to spot a mix-up: call signs run from 10
// and base areas from 0, and the first and last seats are set to show where the seat array begins
// and ends.
CoopSessionData sampleBlock() {
    CoopSessionData d;
    std::strcpy(d.missionMap, "Selkie");
    d.hour = 9;
    d.minute = 41;
    d.second = 7;
    d.year = 1956;
    d.month = 6;
    d.day = 21;
    d.contrailAlt = 8000.0f;
    d.targetArea = 5;
    d.targetHandle = 0x00020005;
    d.mission1 = 4;
    for (int f = 0; f < kCoopFlights; ++f) {
        std::strcpy(d.aircraftType[f], "Swift");
        d.callsign[f] = 10 + f;
        d.baseArea[f] = f;
    }
    std::strcpy(d.service1, "Northern Air Arm");
    std::strcpy(d.service2, "Skerry Republic Air Force");
    d.seats[0] = 0xAABBCCDD;
    d.seats[15] = 3;
    d.complete = 1;
    return d;
}

// Both sides of a session must agree on these offsets, so they stand here as plain numbers rather
// than being taken from the code under test.
TEST(CoopSessionBlock, FieldsLieAtTheirOffsets) {
    uint8_t b[kCoopSessionDataSize];
    coopWrite(sampleBlock(), b);
    auto word = [&](int off) {
        // The top byte is widened to unsigned before its shift, because a byte such as the AA of
        // the first seat would run into the sign bit of an int.
        return static_cast<uint32_t>(b[off] | b[off + 1] << 8 | b[off + 2] << 16) |
               static_cast<uint32_t>(b[off + 3]) << 24;
    };
    EXPECT_STREQ(reinterpret_cast<const char*>(b), "Selkie");
    EXPECT_EQ(word(260), 9u);
    EXPECT_EQ(word(276), 1956u);
    EXPECT_EQ(word(288), 0x45FA0000u);  // 8000.0f
    EXPECT_EQ(word(300), 5u);
    EXPECT_EQ(word(304), 0x00020005u);
    EXPECT_EQ(word(308), 4u);
    // The type names lie 64 bytes apart from 312, so the fourth one starts at 504.
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 312 + 3 * 64), "Swift");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 632), "Skerry Republic Air Force");
    EXPECT_EQ(word(696), 0xAABBCCDDu);
    EXPECT_EQ(word(756), 3u);
    // The sixteen seats fill 696 to 759. The call signs follow at 760, which puts the fourth (10 +
    // 3) at 772, and the fourth base area is at 788.
    EXPECT_EQ(word(772), 13u);
    EXPECT_EQ(word(788), 3u);
    EXPECT_EQ(word(792), 1u);
    CoopSessionData back;
    ASSERT_TRUE(coopRead(b, sizeof b, &back));
    uint8_t again[kCoopSessionDataSize];
    coopWrite(back, again);
    // Writing the block that was read must give the same bytes, which also covers the fields no
    // offset above looks at.
    EXPECT_EQ(std::memcmp(b, again, sizeof b), 0);
}

// A wrong size or a null pointer refuses the whole block, while a bad field inside a block of the
// right size is replaced and the rest is still read.
TEST(CoopSessionBlock, APeersBlockIsCheckedAsItIsRead) {
    uint8_t b[kCoopSessionDataSize];
    coopWrite(sampleBlock(), b);
    CoopSessionData out;
    for (int32_t size : {0, 795, 797, 1024}) EXPECT_FALSE(coopRead(b, size, &out)) << size;
    EXPECT_FALSE(coopRead(nullptr, kCoopSessionDataSize, &out));

    std::memset(b, 'A', 260);            // the map without its end
    std::memset(b + 312 + 64, 'B', 64);  // an aircraft type without its end
    std::memset(b + 632, 'C', 64);       // a service without its end
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(b + 288, &nan, 4);
    // Kinds from 0 to 16 pass as they are, with both ends tried. A value outside reads as 0, and
    // coopRead still returns true for it.
    const struct {
        int32_t mission1;
        int32_t read;
    } kinds[] = {{0, 0}, {16, 16}, {17, 0}, {-1, 0}, {INT32_MIN, 0}, {11, 11}};
    for (const auto& k : kinds) {
        std::memcpy(b + 308, &k.mission1, 4);
        ASSERT_TRUE(coopRead(b, sizeof b, &out));
        EXPECT_EQ(out.mission1, k.read) << k.mission1;
    }
    // These look at the last block the loop read, which still has the overwritten texts. Each text
    // loses its last character to a terminator: 260 bytes leave 259 characters, 64 leave 63.
    EXPECT_EQ(std::strlen(out.missionMap), 259u);
    EXPECT_EQ(std::strlen(out.aircraftType[1]), 63u);
    EXPECT_EQ(std::strlen(out.service2), 63u);
    EXPECT_EQ(out.contrailAlt, 0.0f);
    // Infinity compares like an ordinary number where NaN does not, so it needs its own case.
    const float inf = std::numeric_limits<float>::infinity();
    std::memcpy(b + 288, &inf, 4);
    ASSERT_TRUE(coopRead(b, sizeof b, &out));
    EXPECT_EQ(out.contrailAlt, 0.0f);
}

// With 6 areas the valid indices are 0 to 5. The count itself (6), a negative one and the largest
// integer must all become -1, while 0 and 5 at the two ends stay.
TEST(CoopSessionBlock, AreasOutsideTheTheatreReadNone) {
    CoopSessionData d = sampleBlock();
    d.targetArea = 6;
    d.baseArea[0] = -5;
    d.baseArea[1] = 5;
    d.baseArea[2] = 0;
    d.baseArea[3] = INT32_MAX;
    d.targetHandle = 0x00010006;
    coopCheckAreas(d, 6);
    EXPECT_EQ(d.targetArea, -1);
    EXPECT_EQ(d.baseArea[0], -1);
    EXPECT_EQ(d.baseArea[1], 5);
    EXPECT_EQ(d.baseArea[2], 0);
    EXPECT_EQ(d.baseArea[3], -1);
    // The two handles tried differ in their low half alone: 6 lies outside the six areas and
    // clears the whole handle, 5 keeps it.
    EXPECT_EQ(d.targetHandle, -1);
    d.targetHandle = 0x00010005;
    coopCheckAreas(d, 6);
    // The target area is already -1 from the first call, so the handle is judged by its own number
    // and not by that field.
    EXPECT_EQ(d.targetHandle, 0x00010005);
}

}  // namespace

namespace {

// The larger count is divided by the smaller: 7 to 2 gives 3.5 to 1. A smaller count of 0 leaves
// both as they are, which avoids the division, and a negative count is taken as 0. From ten up the
// quotient is shown whole, so 25 to 2 gives 13.
TEST(DebriefRatio, KillsOverLossesWithTheLargerReducedToOne) {
    const struct {
        int16_t kills, losses;
        const char* a;
        const char* b;
    } cases[] = {
        {7, 2, "3.5", "1"}, {25, 2, "13", "1"}, {3, 0, "3", "0"},   {0, 4, "0", "4"},
        {5, 1, "5", "1"},   {1, 6, "1", "6"},   {2, 7, "1", "3.5"}, {2, 50, "1", "25"},
        {4, 4, "1.0", "1"}, {-3, 2, "0", "2"},  {21, 2, "11", "1"},  // 10.5 rounds half away from zero
    };
    for (const auto& c : cases) {
        char a[16];
        char b[16];
        ASSERT_TRUE(mpRatioParts(c.kills, c.losses, a, b)) << c.kills << "/" << c.losses;
        EXPECT_STREQ(a, c.a) << c.kills << "/" << c.losses;
        EXPECT_STREQ(b, c.b) << c.kills << "/" << c.losses;
    }
    char text[64];
    // Without a kill or a loss there is no ratio and the substitute text is shown. Two negative
    // counts end there too, since both are taken as 0.
    mpRatioText(0, 0, "%s : %s", "N/A", text, sizeof text);
    EXPECT_STREQ(text, "N/A");
    mpRatioText(-1, -5, "%s : %s", "N/A", text, sizeof text);
    EXPECT_STREQ(text, "N/A");
    mpRatioText(7, 2, "%s : %s", "N/A", text, sizeof text);
    EXPECT_STREQ(text, "3.5 : 1");
    // A pattern from the text file that asks for more than the two texts is shown as it stands.
    mpRatioText(7, 2, "%s : %s %s %n", "N/A", text, sizeof text);
    EXPECT_STREQ(text, "%s : %s %s %n");
    // Two placeholders are the right number but the wrong kind: the arguments are texts, and
    // formatting them with %d would be undefined. The pattern must be shown unformatted.
    mpRatioText(7, 2, "%d to %d", "N/A", text, sizeof text);
    EXPECT_STREQ(text, "%d to %d");
}

}  // namespace
