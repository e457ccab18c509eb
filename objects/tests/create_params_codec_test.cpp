// The wire form of the creation record: the head at its offsets, the type's tail behind it, and no
// creator link in either direction.
#include "objects/create_params_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/interfaces/object_create_params.h"

namespace {

// Joins the bytes lowest first, whatever the host's byte order. Each is widened before shifting,
// since a byte promoted to int could overflow when shifted by 24.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The numbers are exact in binary, so the round trip can be compared for equality.
ObjectCreateParams sample() {
    ObjectCreateParams p{};
    std::strcpy(p.name, "Falcon 1-1");
    p.name[20] = 'X';  // a stray byte behind the terminator of this process's record
    p.position = DVec3{1500.25, -2.5, 300.0};
    p.heading = 1.25f;
    p.speed = 150.0f;
    p.flags = 0x80000005u;
    // Never dereferenced; it only has to be nonzero so that a copied link would show.
    p.creator = reinterpret_cast<CreatorLink*>(0x1234);
    return p;
}

TEST(CreateParamsCodecTest, TheHeadLiesAtItsOffsetsAndTheCreatorLinkNeverTravels) {
    const uint8_t tail[] = {0xAA, 0xBB, 0xCC};
    // The 0xEE fill exposes bytes the encoder leaves unwritten, such as the name's padding.
    std::vector<uint8_t> bytes(kCreateParamsHeadSize + sizeof tail, 0xEE);
    // The result is the total written: a head of 168 bytes plus 3 of tail.
    ASSERT_EQ(
        createParamsEncode(sample(), tail, sizeof tail, bytes.data(), static_cast<int32_t>(bytes.size())),
        171);
    EXPECT_EQ(std::memcmp(bytes.data(), "Falcon 1-1\0\0", 12), 0);
    EXPECT_EQ(bytes[20], 0) << "only the name up to its terminator leaves the process";
    // The name field takes bytes 0 to 127; the position starts at 128.
    EXPECT_EQ(bytes[127], 0);
    double x;
    std::memcpy(&x, &bytes[128], 8);  // little-endian hosts only read the fixture this way
    EXPECT_EQ(x, 1500.25);
    EXPECT_EQ(u32At(bytes, 152), 0x3FA00000u) << "heading 1.25";
    EXPECT_EQ(u32At(bytes, 156), 0x43160000u) << "speed 150";
    EXPECT_EQ(u32At(bytes, 160), 0x80000005u);
    EXPECT_EQ(u32At(bytes, 164), 0u) << "the creator link";
    EXPECT_EQ(bytes[168], 0xAA);
    EXPECT_EQ(bytes[170], 0xCC);

    // A peer's record with something at the link: decoded without one.
    bytes[164] = 0x78;
    bytes[167] = 0x56;
    ObjectCreateParams back{};
    const uint8_t* backTail = nullptr;
    int32_t backSize = -1;
    ASSERT_EQ(
        createParamsDecode(bytes.data(), static_cast<int32_t>(bytes.size()), &back, &backTail, &backSize), 1);
    EXPECT_STREQ(back.name, "Falcon 1-1");
    EXPECT_EQ(back.position.x, 1500.25);
    EXPECT_EQ(back.position.y, -2.5);
    EXPECT_EQ(back.position.z, 300.0);
    EXPECT_EQ(back.heading, 1.25f);
    EXPECT_EQ(back.speed, 150.0f);
    EXPECT_EQ(back.flags, 0x80000005u);
    EXPECT_EQ(back.creator, nullptr);
    ASSERT_EQ(backSize, 3);
    // The tail is not copied: it points into the input buffer, which must outlive its use.
    EXPECT_EQ(backTail, bytes.data() + 168);
}

// Refused calls return 0, whether the buffer is short or the tail size negative. A tail of 8 needs
// 176 bytes, but only 172 are there.
TEST(CreateParamsCodecTest, ShortBuffersAndUnterminatedNamesAreSafe) {
    const ObjectCreateParams p = sample();
    std::vector<uint8_t> bytes(kCreateParamsHeadSize + 4);
    const uint8_t tail[8] = {};
    EXPECT_EQ(createParamsEncode(p, tail, 8, bytes.data(), static_cast<int32_t>(bytes.size())), 0)
        << "too small";
    EXPECT_EQ(createParamsEncode(p, tail, -1, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
    // A null tail is accepted with size 0, and a buffer of exactly the head's size suffices.
    EXPECT_EQ(createParamsEncode(p, nullptr, 0, bytes.data(), kCreateParamsHeadSize), kCreateParamsHeadSize);

    ObjectCreateParams out{};
    // A marker value, to show that a refused decode leaves the output alone.
    out.speed = 7.0f;
    EXPECT_EQ(createParamsDecode(bytes.data(), kCreateParamsHeadSize - 1, &out, nullptr, nullptr), 0);
    EXPECT_EQ(out.speed, 7.0f) << "untouched";
    std::vector<uint8_t> noTerminator(kCreateParamsHeadSize, 'A');
    // Neither preset is a valid result, so null and 0 below must come from the decoder.
    const uint8_t* tailOut = reinterpret_cast<const uint8_t*>(1);
    int32_t tailSize = -1;
    ASSERT_EQ(createParamsDecode(noTerminator.data(), kCreateParamsHeadSize, &out, &tailOut, &tailSize), 1);
    // All 128 name bytes are 'A', so the decoder gives up the last one for the terminator.
    EXPECT_EQ(std::strlen(out.name), 127u);
    EXPECT_EQ(tailOut, nullptr);
    EXPECT_EQ(tailSize, 0);
}

}  // namespace
