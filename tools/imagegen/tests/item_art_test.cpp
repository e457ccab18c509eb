/*
 * Writes the item pictures to a temporary folder and checks each one after decoding it as BMP.
 * What is checked depends on the file name: its beginning selects the expected size, the magenta
 * corner and the beacon's centre colour. The centre colours are gathered over the whole loop and
 * counted after it, since frames can only be compared once all have been read.
 */
#include "tools/imagegen/item_art.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include "tools/imagegen/tests/art_readback.h"

namespace {

// Every item picture reads back in its size; keyed pictures have magenta corners, and the frames of
// one animation differ from each other.
TEST(ItemArtTest, WrittenFilesReadBackInTheirSizesWithKeyedCorners) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeItemArt(dir.path(), error)) << error;
    // The keys are beginnings of file names, so one entry serves every state or frame of a
    // picture. A name that matches no key gets no size check, only the depth and corner checks.
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"ButtonNormal", {kItemButtonWidth, kItemButtonHeight}},
        {"Emblem", {kEmblemSize, kEmblemSize}},
        {"Beacon", {kBeaconSize, kBeaconSize}},
        {"SliderTrack", {kTrackWidth, kTrackHeight}},
        {"SliderFill", {kTrackWidth, kTrackHeight}},
        {"Knob", {kKnobWidth, kKnobHeight}},
        {"ArrowUp", {kArrowSize, kArrowSize}},
    };
    std::set<uint32_t> beaconCentres;
    for (const std::string& name : itemArtFileNames()) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(name).c_str(), bytes));
        Image* image = bmpImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->bitsPerPixel(), 24);
        // Knob names of 12 characters or more are left out of the size check, because the short
        // key would otherwise match them too.
        for (const auto& [stem, size] : sizes)
            if (name.rfind(stem, 0) == 0 && (stem != "Knob" || name.size() < 12)) {
                EXPECT_EQ(image->width(), size.first);
                EXPECT_EQ(image->height(), size.second);
            }
        if (name.rfind("Button", 0) == 0 || name.rfind("Beacon", 0) == 0) {
            EXPECT_EQ(colorAt(*image, 0, 0), 0xFF00FFu) << "keyed corner";
        }
        if (name.rfind("Beacon", 0) == 0)
            beaconCentres.insert(colorAt(*image, kBeaconSize / 2, kBeaconSize / 2));
        image->release();
    }
    // A set drops repeats, so two frames with the same centre colour leave it one short of
    // kBeaconFrames.
    EXPECT_EQ(beaconCentres.size(), static_cast<size_t>(kBeaconFrames));
}

}  // namespace
