// Images read and written through the host core's file manager: loose files and catalog entries.
#include "graphics/imagefile/fmg_image_files.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/imagefile/tests/image_fixtures.h"
#include "host/core/catalog_writer.h"
#include "host/core/file_manager.h"
#include "testing/core_bringup.h"

namespace imagetest {
namespace {

// Runs the image code on top of a real file manager. Members are built in the order declared, so
// the core is up before fileManager() is called for fmgFiles, and it is torn down after it.
class FmgImageFilesTest : public ImageTest {
protected:
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::TempDir& dir = core.dir;
    FmgImageFiles fmgFiles{&fileManager()};
};

// Saves one image of each type as a loose file, packs the bytes read back into a catalog under new
// names, and expects both routes to load the same pixels.
TEST_F(FmgImageFilesTest, ImagesRoundTripThroughLooseFilesAndLoadFromCatalogs) {
    ImageHolder bmp(bmpImageCreate(5, 3, 24));
    ImageHolder tga(tgaImageCreate(4, 2, 32));
    for (int i = 0; i < bmp->dataSize(); ++i) bmp->pixels()[i] = static_cast<uint8_t>(i * 13 + 1);
    for (int i = 0; i < tga->dataSize(); ++i) tga->pixels()[i] = static_cast<uint8_t>(i * 7 + 3);
    // The path steps into a folder and out again, and the file is later opened as shot.BMP, so
    // both the folder parts and the letter case must be resolved.
    ASSERT_EQ(bmp->save(fmgFiles, "Pics\\..\\Shot.bmp"), 1);
    ASSERT_EQ(tga->save(fmgFiles, "Shot.tga"), 1);

    // A catalog holding copies of both files under other names.
    auto readBack = [&](const char* name) {
        std::string bytes;
        const int h = fmgFiles.openFile(name);
        EXPECT_GE(h, 0) << name;
        char chunk[256];
        // Reads in pieces of 256 bytes until a call returns 0 or less, so the files, which are
        // longer than one piece or not, need no size in advance.
        for (int n; (n = fmgFiles.readFile(h, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, static_cast<size_t>(n));
        // Asked with the position at the end of the file, so the size must not depend on how much
        // was read.
        EXPECT_EQ(fmgFiles.fileSize(h), static_cast<int64_t>(bytes.size()));
        fmgFiles.closeFile(h);
        return bytes;
    };
    // The filler entry comes first, so the images do not begin where the catalog's data begins.
    ASSERT_TRUE(catalogWriteFile(dir.file("Art.cat").c_str(), {{"FILLER.TXT", std::string(333, 'f')},
                                                               {"PACKED.BMP", readBack("shot.BMP")},
                                                               {"PACKED.TGA", readBack("SHOT.tga")}}));
    ASSERT_EQ(fileManager().fmgOpenCatalog("Art.cat"), 1);
    // Counted with the catalog open and both source images alive, so only the loads below can
    // change it.
    const size_t before = mem.liveBlocks();

    for (const char* name : {"Shot.bmp", "packed.bmp"}) {
        ImageHolder back(imageLoad(fmgFiles, name));
        ASSERT_EQ(back->isValid(), 1) << name;
        EXPECT_EQ(Bytes(back->pixels(), back->pixels() + back->dataSize()),
                  Bytes(bmp->pixels(), bmp->pixels() + bmp->dataSize()))
            << name;
    }
    for (const char* name : {"Shot.tga", "Packed.TGA"}) {
        ImageHolder back(imageLoad(fmgFiles, name));
        ASSERT_EQ(back->isValid(), 1) << name;
        EXPECT_EQ(Bytes(back->pixels(), back->pixels() + back->dataSize()),
                  Bytes(tga->pixels(), tga->pixels() + tga->dataSize()))
            << name;
    }
    EXPECT_EQ(mem.liveBlocks(), before);  // every loaded image was freed
}

TEST_F(FmgImageFilesTest, ShortAndMissingFilesAreRefusedBeforeAnyPixelsAreAllocated) {
    // 64 pixels of 3 bytes make rows of 192 bytes, 12288 in all. Cutting the file to 2000 bytes
    // keeps its headers whole and loses pixel data only.
    const Bytes full = makeBmp(BmpLayout{64, 64, 24, 0}, picture(192, 64, 1));
    ASSERT_TRUE(catalogWriteFile(dir.file("Short.cat").c_str(),
                                 {{"CUT.BMP", std::string(full.begin(), full.begin() + 2000)}}));
    ASSERT_EQ(fileManager().fmgOpenCatalog("Short.cat"), 1);
    const int h = fmgFiles.openFile("Cut.Bmp");
    EXPECT_EQ(fmgFiles.fileSize(h), 2000);  // what lets the reader refuse before it allocates
    fmgFiles.closeFile(h);
    // A closed handle reports -1, the value for an unknown size.
    EXPECT_EQ(fmgFiles.fileSize(h), -1);
    const size_t before = mem.liveBlocks();
    {
        ImageHolder cut(imageLoad(fmgFiles, "cut.bmp"));
        EXPECT_EQ(cut->isValid(), 0);
        EXPECT_TRUE(log.contains("...error reading .BMP file!"));
        // Checked while the refused image still exists, so the count cannot be right merely
        // because its destructor freed the pixels.
        EXPECT_EQ(mem.liveBlocks(), before);
    }
    ImageHolder missing(imageLoad(fmgFiles, "none.tga"));
    EXPECT_EQ(missing->isValid(), 0);
    EXPECT_TRUE(log.contains("...unable to open .TGA file none.tga!"));
    // The low 32 bits of 2^32 are all zero, so an offset cut to 32 bits would pass for a seek to
    // the start.
    EXPECT_EQ(fmgFiles.seekFile(0, int64_t{1} << 32), 0);
}

}  // namespace
}  // namespace imagetest
