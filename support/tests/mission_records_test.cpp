// Records of the mission side: the pilot profile's file layout, the mission header's construction and
// the target damage defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/mission_params.h"
#include "support/pilot_profile.h"
#include "support/target_damage.h"

namespace {

// Assembles the value byte by byte, lowest byte first, so the result does not depend on the byte
// order of the machine. A two-byte value is sign-extended: FE FF becomes 0xFFFE and then -2, while
// a four-byte one is taken as it is. The caller keeps at + bytes inside the vector, since the
// indexing is unchecked.
int32_t readInt(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return bytes == 2 ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
}

TEST(PilotProfileTest, FieldsSitAtTheirFileOffsetsAndTextsComeBackTerminated) {
    PilotProfile p{};
    p.rank = -2;
    // Four different bytes, so a swapped or shifted write cannot pass: the file must hold 04 03 02
    // 01.
    p.totalScore = 0x01020304;
    std::strcpy(p.callsign, "Kite");
    std::strcpy(p.lastName, "Last");
    std::strcpy(p.firstName, "First");
    p.statistics.airKills = 5;
    p.statistics.flightsWithLosses = 6;
    std::strcpy(p.multiplayer.lastAircraft, "Trainer");
    p.services[63].flags = 0x80000001u;
    // The last reserved byte: 5380 + 18431 = 23811, the offset read back below.
    p.reserved5380[18431] = 0x77;

    std::vector<uint8_t> bytes(kPilotProfileSize);
    pilotProfileEncode(p, bytes.data());
    // Nested offsets add up from the start of the record. For service 63 that is 516 + 63 * 76 +
    // 72 = 5376, and its four bytes end at 5380, where the reserved area begins.
    const struct {
        size_t offset;
        int size;
        int32_t value;
    } fields[] = {
        {2, 2, -2},                                                  // rank
        {4, 4, 0x01020304},                                          // total score
        {332 + 18, 2, 5},                                            // air-to-air kills of the first block
        {332 + 22, 2, 6},                                            // flights with losses
        {516 + 63 * 76 + 72, 4, static_cast<int32_t>(0x80000001u)},  // flags of the last service
    };
    for (const auto& f : fields) EXPECT_EQ(readInt(bytes, f.offset, f.size), f.value) << f.offset;
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[76]), "Kite");
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[204]), "Last");
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[268]), "First");
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[424 + 28]), "Trainer");
    EXPECT_EQ(bytes[23811], 0x77);

    // A file whose names fill their fields to the last byte is read with terminated names.
    std::memset(&bytes[204], 'A', 128);
    // The fill runs from 204 to 331 and so covers both 64-byte name fields, with no zero left in
    // either. Decoding has to give up the last byte of each for the terminator, which leaves 63
    // characters.
    PilotProfile back;
    pilotProfileDecode(bytes.data(), back);
    EXPECT_EQ(std::strlen(back.lastName), 63u);
    EXPECT_EQ(std::strlen(back.firstName), 63u);
    EXPECT_EQ(back.totalScore, p.totalScore);
    EXPECT_EQ(back.services[63].flags, 0x80000001u);
    EXPECT_EQ(back.reserved5380[18431], 0x77);
}

TEST(MissionParamsTest, AFreshHeaderStartsAtMidnightOfYearZero) {
    MissionParams params;
    // A pattern other than zero shows which fields the initialisation really writes.
    std::memset(&params, 0xA5, sizeof params);
    EXPECT_EQ(missionParamsInit(&params), &params);
    EXPECT_EQ(params.startTime.hours, 0);
    EXPECT_EQ(params.startTime.minutes, 0);
    EXPECT_EQ(params.startTime.seconds, 0);
    EXPECT_EQ(params.startTime.days, 0);
    EXPECT_EQ(params.startDate.year, 0);
    EXPECT_EQ(params.startDate.month, 1);
    EXPECT_EQ(params.startDate.day, 1);
    EXPECT_EQ(params.missionKind, static_cast<int32_t>(0xA5A5A5A5)) << "other fields keep what memory held";
    missionParamsFree(&params);
}

TEST(TargetDamageTest, DefaultsOfRows8And15AndASecondCallRestoresThem) {
    // The pointer is taken once and kept: the later calls rewrite the same rows in place.
    const TargetDamageParams* table = targetDamageTable();
    EXPECT_EQ(table[8].damageFactorArmor0, 0.0f) << "zero before the defaults";
    objectParamsSetDefaults();
    // The rows are compared as raw bytes, so even -0.0f in place of 0.0f would fail.
    const TargetDamageParams row8{0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0, 1};
    const TargetDamageParams row15{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f, 0, 0};
    EXPECT_EQ(std::memcmp(&table[8], &row8, sizeof row8), 0);
    EXPECT_EQ(std::memcmp(&table[15], &row15, sizeof row15), 0);
    EXPECT_EQ(table[1].runwayFactor, 0.1f);
    EXPECT_EQ(table[6].penetrationArmor1, 100.0f);

    targetDamageTable()[8].damageFactorArmor0 = 9.0f;
    targetDamageTable()[3].highestArmor = 7;
    objectParamsSetDefaults();
    EXPECT_EQ(std::memcmp(&table[8], &row8, sizeof row8), 0);
    EXPECT_EQ(table[3].highestArmor, 1);
}

}  // namespace
