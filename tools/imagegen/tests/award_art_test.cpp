#include "tools/imagegen/award_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// The medals and photos read back at their sizes (the pilots' photos paletted and small), every one different
// from the others (a colouring that repeats would show two pilots with one face).
TEST(AwardArtTest, WrittenFilesReadBackDistinct) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeAwardArt(dir.path(), error)) << error;
    std::set<std::string> contents;
    for (const std::string& name : awardArtFileNames()) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file(name).c_str(), bytes));
        contents.insert(bytes);
        Image* image = bmpImageDecode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->isValid(), 1);
        const bool medal = name.rfind("Medal", 0) == 0;
        const bool pilot = name.rfind("Pilots/", 0) == 0;
        EXPECT_EQ(image->bitsPerPixel(), pilot ? 8 : 24);
        if (pilot) {
            EXPECT_LE(bytes.size(), 4096u) << "a page of the file system";
        }
        const int frame = name == "PhotoFrame.bmp" ? 8 : 0;
        EXPECT_EQ(image->width(), medal ? kMedalWidth : pilot ? kPilotPhotoWidth : kPhotoWidth + frame);
        EXPECT_EQ(image->height(), medal ? kMedalHeight : pilot ? kPilotPhotoHeight : kPhotoHeight + frame);
        image->release();
    }
    EXPECT_EQ(contents.size(), awardArtFileNames().size());
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
