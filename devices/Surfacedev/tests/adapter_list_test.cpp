// The adapter list: which modes are taken, their order, the limit, and the D3D operations.
#include <gtest/gtest.h>

#include <string>

#include "devices/Surfacedev/adapter_list.h"
#include "platform/d3d9/adapter_profile.h"
#include "testing/module_doubles.h"

namespace {

namespace d3d9 = plat::d3d9;

// Each test describes a pretend graphics adapter in an AdapterProfile, installs it with
// setAdapterProfile, lets AdapterList::build read it, and checks the result through the list's own
// d3d calls. The profile has to be installed before build, which takes its modes and descriptions
// from there. It outlives the test body, so TearDown resets it and the next test starts from the
// defaults. The fixture's mem and log doubles show what the list still holds and what it reported.
class AdapterListTest : public ::testing::Test {
protected:
    void TearDown() override { d3d9::resetAdapterProfile(); }
    static d3d9::DisplayMode mode(uint32_t w, uint32_t h, uint32_t format) { return {w, h, 60, format}; }
    // Flattens an adapter's modes into one string such as "32:640x480 ", so that a single
    // comparison checks content, order and count. m is zeroed in each round, so a call that wrote
    // nothing would show up as "0:0x0".
    static std::string modes(AdapterList& list, int adapter) {
        std::string out;
        for (int i = 0; i < list.d3dGetModeCount(adapter); ++i) {
            DisplayMode m{};
            list.d3dGetMode(adapter, i, &m);
            out += std::to_string(m.bitsPerPixel) + ":" + std::to_string(m.width) + "x" +
                   std::to_string(m.height) + " ";
        }
        return out;
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
};

TEST_F(AdapterListTest, ModesAreFilteredOnceAndSortedByDepthThenSize) {
    d3d9::AdapterProfile profile;
    // Each size is offered in both formats, 16 bits first, yet the 32-bit modes must come out
    // first. Of the eight entries per format four remain: 600x800, 320x200, 1024x384 and the
    // second 800x600 are dropped.
    for (uint32_t f : {d3d9::kFmtR5G6B5, d3d9::kFmtX8R8G8B8}) {
        for (auto [w, h] : {std::pair{800u, 600u},
                            {600u, 800u},
                            {640u, 480u},
                            {320u, 200u},
                            {1024u, 384u},
                            {800u, 600u},
                            {1280u, 1024u},
                            {640u, 400u}})
            profile.modes.push_back(mode(w, h, f));
    }
    profile.modes.push_back(mode(1024, 768, d3d9::kFmtA8R8G8B8));  // not a display format of the list
    d3d9::setAdapterProfile(profile);
    AdapterList list;
    list.build();
    ASSERT_EQ(list.d3dGetAdapterCount(), 1);
    EXPECT_STREQ(list.d3dGetAdapterInfo(0)->description, "Airhost software rasterizer");
    EXPECT_EQ(modes(list, 0),
              "32:640x400 32:640x480 32:800x600 32:1280x1024 16:640x400 16:640x480 16:800x600 "
              "16:1280x1024 ");
    // The list is still in scope here, so clear itself has to free the blocks, not the destructor.
    list.clear();
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(AdapterListTest, EveryAdapterGetsARecordWithItsDescriptionCut) {
    d3d9::AdapterProfile profile;
    profile.adapterCount = 2;
    profile.description = std::string(200, 'd');
    profile.modes = {mode(640, 480, d3d9::kFmtX8R8G8B8)};
    d3d9::setAdapterProfile(profile);
    AdapterList list;
    list.build();
    ASSERT_EQ(list.d3dGetAdapterCount(), 2);
    // Building a std::string reads up to the terminator, so this also shows that the cut text is
    // terminated after 127 characters.
    EXPECT_EQ(std::string(list.d3dGetAdapterInfo(0)->description), std::string(127, 'd'));
    EXPECT_EQ(modes(list, 1), "32:640x480 ");

    // Out of range: null, no modes, and the output left alone.
    DisplayMode out{1, 2, 3};
    // With two adapters holding one mode each, the pairs step just outside both ranges: adapters
    // -1 and 2, then modes 1 and -1 of adapter 0.
    for (auto [adapter, index] : {std::pair{-1, 0}, {2, 0}, {0, 1}, {0, -1}}) {
        list.d3dGetMode(adapter, index, &out);
        EXPECT_EQ(out.bitsPerPixel, 1);
        EXPECT_EQ(out.width, 2);
        EXPECT_EQ(out.height, 3);
    }
    EXPECT_EQ(list.d3dGetAdapterInfo(2), nullptr);
    EXPECT_EQ(list.d3dGetAdapterInfo(-1), nullptr);
    EXPECT_EQ(list.d3dGetModeCount(5), 0);
}

TEST_F(AdapterListTest, AtTheLimitTheRestOfTheAdaptersModesIsDropped) {
    d3d9::AdapterProfile profile;
    // Widths run from 1000 to 1299 and the first 256 are kept, so the last one is 1000 + 255 =
    // 1255.
    for (uint32_t w = 0; w < 300; ++w) profile.modes.push_back(mode(1000 + w, 600, d3d9::kFmtR5G6B5));
    profile.modes.push_back(mode(640, 480, d3d9::kFmtX8R8G8B8));
    d3d9::setAdapterProfile(profile);
    AdapterList list;
    list.build();
    ASSERT_EQ(list.d3dGetModeCount(0), kAdapterMaxModes);
    DisplayMode last{};
    list.d3dGetMode(0, kAdapterMaxModes - 1, &last);
    EXPECT_EQ(last.width, 1255);
    DisplayMode first{};
    list.d3dGetMode(0, 0, &first);
    EXPECT_EQ(first.bitsPerPixel, 16);  // the 32-bit mode came after the limit
    EXPECT_TRUE(log.contains("Too many modes for 3d device Airhost software rasterizer, NumNodes = 256!"));
}

TEST_F(AdapterListTest, WithoutDirect3DTheListIsEmpty) {
    d3d9::AdapterProfile profile;
    profile.createObjectFails = true;
    d3d9::setAdapterProfile(profile);
    AdapterList list;
    list.build();
    EXPECT_EQ(list.d3dGetAdapterCount(), 0);
    EXPECT_TRUE(log.contains("Unable to create Direct3D8 Object!"));
}

}  // namespace
