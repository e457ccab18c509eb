// The weapon list, gun list and ballistic table codecs over byte fixtures: every class at its
// offsets, run-time fields cleared whatever the file holds, lists cut short or with a bad class word.
#include "objects/weaponlists/weapon_list_codec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// memcpy reads the four bytes at an offset of any alignment; the offset must leave four bytes in
// the vector.
int32_t i32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
float f32At(const std::vector<uint8_t>& b, size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
// Overwrites in place and never grows the vector, so the offset must lie within the encoded
// fixture.
void putI32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Builds a zeroed record with telling values for its class. The run-time fields are filled on
// purpose, so that one leaking into the file would show up in the bytes.
WeaponRecord weapon(int32_t weaponClass, const char* name) {
    WeaponRecord r{};
    std::strcpy(r.name, name);
    std::strcpy(r.fullName, "Full name");
    r.weaponClass = weaponClass;
    // The needed-in-flight bit goes in next to 0x40 so that the test can see the one dropped and
    // the other kept.
    r.flags = 0x40 | kWeaponNeededInFlight;
    // The mass tells the classes apart: class 3 weighs 103.
    r.mass = 100.0f + static_cast<float>(weaponClass);
    r.dragArea = 0.05f;
    r.stock = 4;
    r.modelIndex = 77;  // run-time: never written
    switch (weaponClass) {
    case kWeaponUnpowered:
    case kWeaponMissile:
        r.guided.warhead.explosiveMass = 20.0f;
        r.guided.seeker.seekerType = 13;
        r.guided.seeker.gimbalCone = 90.0f;
        r.guided.seeker.acquisitionCosine = 0.5f;  // run-time
        // Both guided classes share warhead and seeker, but only the missile's record has a motor
        // part in the file.
        if (weaponClass == kWeaponMissile) {
            r.guided.motor.thrust = 25.0f;
            r.guided.motor.nozzlePosition[1] = -1.5f;
            std::strcpy(r.guided.motor.boosterNode, "Booster");
            r.guided.motor.boosterNodeIndex = 3;  // run-time
        }
        break;
    case kWeaponDispenser:
        std::strcpy(r.dispenser.carriedName, "Bomblet");
        r.dispenser.carriedCount = 20;
        // The last of the 32 * 3 floats, index 31 * 3 + 2 = 95, so a list walked too short would
        // lose it.
        r.dispenser.positions[31][2] = 7.0f;
        r.dispenser.effectId = 5;  // run-time
        break;
    case kWeaponGunPod:
        std::strcpy(r.gunPod.gunName, "Cannon");
        r.gunPod.ammo = 250;
        break;
    case kWeaponSystemPod:
        r.systemPod.podKind = 2;
        r.systemPod.chaffCount = 30;
        r.systemPod.dispenserValue = 9;
        break;
    case kWeaponTank:
        r.tank.contentMass = 900.0f;
        std::strcpy(r.tank.secondModelName, "Empty");
        break;
    default:
        r.rack.mountCount = 3;
        r.rack.mountPositions[5][0] = -0.4f;
        r.rack.mountAngles[5][2] = 2.0f;
        break;
    }
    return r;
}

// Encodes one record of each class, checks chosen offsets in the bytes, spoils run-time fields
// there, and then decodes and encodes again.
TEST(WeaponListCodec, SevenClassesReadBackAtTheirOffsetsWithRunTimeFieldsCleared) {
    std::vector<WeaponRecord> in;
    for (int32_t c = 0; c < kWeaponClassCount; ++c)
        in.push_back(weapon(c, ("W" + std::to_string(c)).c_str()));
    std::vector<const WeaponRecord*> ptrs;
    // The pointers lead into the vector's own storage, so nothing may be added to it from here on.
    for (auto& r : in) ptrs.push_back(&r);
    std::vector<uint8_t> bytes = encodeWeaponList(ptrs);
    // The 4 is the record count at the head; each record then adds a 4-byte class word and its
    // class's size.
    size_t expected = 4;
    for (int32_t c = 0; c < kWeaponClassCount; ++c) expected += 4 + kWeaponRecordFileSize[c];
    ASSERT_EQ(bytes.size(), expected);

    // Offsets within the records: the class word, then the record.
    const size_t r0 = 8, r1 = r0 + 572 + 4;
    EXPECT_EQ(i32At(bytes, 0), 7);
    EXPECT_EQ(i32At(bytes, r0 + 340), 0);
    // The common head takes 480 bytes and six 4-byte warhead fields follow, which puts the seeker
    // type at 504.
    EXPECT_EQ(i32At(bytes, r0 + 504), 13);
    // The record held 77; the writer puts -1 in its place.
    EXPECT_EQ(i32At(bytes, r0 + 336), -1);  // model index, run-time
    EXPECT_FLOAT_EQ(f32At(bytes, r0 + 360), 100.0f);
    // The second record starts at 8 + 572 + 4 = 584, so its thrust is at byte 584 + 604 = 1188.
    EXPECT_FLOAT_EQ(f32At(bytes, r1 + 604), 25.0f);
    EXPECT_FLOAT_EQ(f32At(bytes, r1 + 1096), -1.5f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + r1 + 872)), "Booster");

    // Run-time fields holding anything in the file come back cleared.
    putI32(bytes, r0 + 336, 1234);
    putI32(bytes, r0 + 476, 0x7777);  // the hit-effect set pointer
    // These are the bits of 0.5f, laid over the acquisition cosine: eleven 4-byte seeker fields
    // precede it, and 504 + 44 = 548.
    putI32(bytes, r0 + 548, 0x3f000000);
    WeaponListRead read = decodeWeaponList(bytes.data(), bytes.size());
    ASSERT_EQ(read.end, ListReadEnd::kComplete);
    // An ASSERT, since the loop below indexes seven records and must not run on fewer.
    ASSERT_EQ(read.records.size(), 7u);
    for (int32_t c = 0; c < kWeaponClassCount; ++c) {
        const WeaponRecord& r = *read.records[static_cast<size_t>(c)];
        SCOPED_TRACE(c);
        EXPECT_STREQ(r.name, in[static_cast<size_t>(c)].name);
        EXPECT_EQ(r.weaponClass, c);
        EXPECT_EQ(r.stock, 4);
        EXPECT_EQ(r.flags, 0x40u);  // needed-in-flight is the flight's
        EXPECT_EQ(r.modelIndex, -1);
        EXPECT_EQ(r.hitEffects, nullptr);
        EXPECT_FLOAT_EQ(r.mass, 100.0f + static_cast<float>(c));
    }
    EXPECT_FLOAT_EQ(read.records[0]->guided.seeker.acquisitionCosine, 0.0f);
    EXPECT_EQ(read.records[1]->guided.motor.boosterNodeIndex, -1);
    EXPECT_STREQ(read.records[1]->guided.motor.boosterNode, "Booster");
    EXPECT_EQ(read.records[2]->dispenser.carriedCount, 20);
    EXPECT_EQ(read.records[2]->dispenser.carried, nullptr);
    EXPECT_EQ(read.records[2]->dispenser.effectId, -1);
    EXPECT_FLOAT_EQ(read.records[2]->dispenser.positions[31][2], 7.0f);
    EXPECT_EQ(read.records[3]->gunPod.ammo, 250);
    EXPECT_EQ(read.records[3]->gunPod.gun, nullptr);
    EXPECT_EQ(read.records[4]->systemPod.chaffCount, 30);
    EXPECT_EQ(read.records[4]->systemPod.dispenserValue, 9);
    EXPECT_FLOAT_EQ(read.records[5]->tank.contentMass, 900.0f);
    EXPECT_FLOAT_EQ(read.records[6]->rack.mountPositions[5][0], -0.4f);
    EXPECT_FLOAT_EQ(read.records[6]->rack.mountAngles[5][2], 2.0f);

    // Written again, the bytes are those of the first writing.
    std::vector<const WeaponRecord*> again;
    for (auto& r : read.records) again.push_back(r.get());
    // The records differ in memory, with a model index of -1 against 77, yet the bytes agree
    // because run-time fields are written cleared.
    EXPECT_EQ(encodeWeaponList(again), encodeWeaponList(ptrs));
}

// Damages a list of two records in several ways and checks how many records survive, how the read
// ended and which record failed.
TEST(WeaponListCodec, FaultsKeepTheRecordsBeforeThem) {
    WeaponRecord a = weapon(0, "A"), b = weapon(6, "B");
    std::vector<uint8_t> whole = encodeWeaponList({&a, &b});
    // Byte 580, where the second record's class word begins: count, first class word, first
    // record.
    const size_t second = 4 + 4 + 572;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ListReadEnd end;
        size_t kept;
    };
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
    // Leaves 582 bytes, so only two of the class word's four are there.
    std::vector<uint8_t> noClass(whole.begin(), whole.begin() + static_cast<long>(second) + 2);
    std::vector<uint8_t> badClass = whole;
    putI32(badClass, second, 7);
    std::vector<uint8_t> huge = whole;
    // Both records still decode; the third finds no bytes left, so two are kept and record 3 is
    // the failed one.
    putI32(huge, 0, 0x7fffffff);
    std::vector<uint8_t> negative = whole;
    // A count of zero or less is an empty list and not a fault, so the end stays kComplete.
    putI32(negative, 0, -5);
    // A name that fills its field ends within it.
    std::vector<uint8_t> longName = whole;
    // The name starts at byte 8, after the count and the class word. Its 64 letters leave no
    // terminator, and the reader replaces the last one, giving a length of 63.
    std::memset(longName.data() + 8, 'x', 64);
    const Case cases[] = {
        {"cut in the second record", cut, ListReadEnd::kShortRecord, 1},
        {"class word cut short", noClass, ListReadEnd::kShortRecord, 1},
        {"class word 7", badClass, ListReadEnd::kBadClass, 1},
        {"count far above the file", huge, ListReadEnd::kShortRecord, 2},
        {"negative count", negative, ListReadEnd::kComplete, 0},
        {"no bytes", {}, ListReadEnd::kComplete, 0},
        {"unterminated name", longName, ListReadEnd::kComplete, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponListRead read = decodeWeaponList(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(read.end, c.end);
        ASSERT_EQ(read.records.size(), c.kept);
        if (c.kept > 0) {
            EXPECT_LT(std::strlen(read.records[0]->name), 64u);
        }
        // Weapon records are numbered from 1 here: with one kept, the failed record is 2.
        if (c.end != ListReadEnd::kComplete) {
            EXPECT_EQ(read.failedRecord, static_cast<int32_t>(c.kept) + 1);
        }
    }

    // A class field inside the record that disagrees with the class word before it: the word chose
    // the layout, so the record keeps the word's class, not one outside the seven.
    std::vector<uint8_t> innerClass = whole;
    putI32(innerClass, 8 + 340, 40);
    WeaponListRead read = decodeWeaponList(innerClass.data(), innerClass.size());
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0]->weaponClass, 0);
}

// Checks gun record offsets, the clearing of run-time fields in both directions, and a list whose
// second record is cut.
TEST(GunListCodec, RecordsAtTheirOffsetsAndCutLists) {
    GunRecord g{};
    std::strcpy(g.name, "Flak35");
    g.muzzleVelocity = 1100.0f;
    g.dragFactor = 0.0002f;
    std::strcpy(g.tracerTexture, "Tracer.tga");
    std::strcpy(g.hitEffectSetName, "FlakHits");
    // An invented address that is never followed; the slot at offset 468 must come out as 0.
    g.tracerSet = reinterpret_cast<GunTracerSet*>(0x1234);  // run-time: never written
    g.firingSoundId = 9;
    g.flashLight = 1;
    std::vector<uint8_t> bytes = encodeGunList({&g, &g});
    ASSERT_EQ(bytes.size(), 4u + 2 * 564);
    EXPECT_FLOAT_EQ(f32At(bytes, 4 + 200), 1100.0f);
    EXPECT_FLOAT_EQ(f32At(bytes, 4 + 220), 0.0002f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 4 + 404)), "Tracer.tga");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 4 + 492)), "FlakHits");
    EXPECT_EQ(i32At(bytes, 4 + 468), 0);
    putI32(bytes, 4 + 556, 0x5555);  // a pointer from the file
    GunListRead read = decodeGunList(bytes.data(), bytes.size());
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0]->hitEffects, nullptr);
    EXPECT_EQ(read.records[0]->firingSoundId, -1);
    EXPECT_EQ(read.records[0]->flashLight, 1);
    EXPECT_FLOAT_EQ(read.records[1]->muzzleVelocity, 1100.0f);

    // From 4 + 2 * 564 = 1132 bytes 1122 remain. The first record ends at 568, which leaves 554,
    // too few for another 564.
    bytes.resize(bytes.size() - 10);
    read = decodeGunList(bytes.data(), bytes.size());
    EXPECT_EQ(read.end, ListReadEnd::kShortRecord);
    // Gun records are numbered from 0, so 1 is the second record; the weapon list would call it 2.
    EXPECT_EQ(read.failedRecord, 1);
    EXPECT_EQ(read.records.size(), 1u);
}

// Each case patches the count and step of one good table and cuts bytes off its end, then checks
// which refusal comes back.
TEST(BallisticTableCodec, ReadsTheTableAndRefusesBadHeads) {
    BallisticTable t;
    t.step = 0.25f;
    t.start = 0.0f;
    t.values = {0.2f, 0.2f, 0.5f};
    // The count member is not set here: the encoder counts the values, giving 12 + 3 * 4 = 24
    // bytes.
    const std::vector<uint8_t> good = encodeBallisticTable(t);
    struct Case {
        const char* what;
        int32_t count;
        float step;
        size_t cut;
        BallisticReadEnd end;
    };
    const Case cases[] = {
        {"whole", 3, 0.25f, 0, BallisticReadEnd::kComplete},
        {"count 0", 0, 0.25f, 0, BallisticReadEnd::kBadCount},
        {"negative count", -3, 0.25f, 0, BallisticReadEnd::kBadCount},
        {"step 0", 3, 0.0f, 0, BallisticReadEnd::kBadStep},
        {"negative step", 3, -1.0f, 0, BallisticReadEnd::kBadStep},
        {"values cut short", 3, 0.25f, 2, BallisticReadEnd::kShort},
        {"count beyond any table", kBallisticMaxCount + 1, 0.25f, 0, BallisticReadEnd::kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = good;
        putI32(b, 0, c.count);
        std::memcpy(b.data() + 4, &c.step, 4);
        // A cut of 2 leaves 22 bytes, 10 of them after the head; 10 / 4 is 2 whole values, fewer
        // than the 3 announced.
        b.resize(b.size() - c.cut);
        BallisticTable out;
        EXPECT_EQ(decodeBallisticTable(b.data(), b.size(), out), c.end);
        // A refused table must come back with count 0, whatever count its bytes announced.
        EXPECT_EQ(out.count, c.end == BallisticReadEnd::kComplete ? 3 : 0);
    }
}

}  // namespace
