// The texture list over one device: loads keyed by full path (folders and catalogs through the file
// manager), generated and named empty textures, lock and unlock, render targets, releases, and the
// refusals of bad input.
#include "graphics/devices/texture_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/devices/device_list.h"
#include "graphics/imagefile/image.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/tests/raster_fixture.h"
#include "host/core/catalog_writer.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "testing/core_bringup.h"
#include "testing/recording_rasterizer.h"
#include "testing/temp_dir.h"

namespace {

// The bytes of a TGA file of the given depth, filled with a pattern.
std::string tgaBytes(int width, int height, int bits) {
    Image* image = tgaImageCreate(width, height, bits);
    for (int i = 0; i < image->dataSize(); ++i) image->pixels()[i] = static_cast<uint8_t>(i * 7 + 1);
    std::vector<uint8_t> bytes;
    imageEncode(*image, bytes);
    image->release();
    return std::string(bytes.begin(), bytes.end());
}

// The file manager comes from the core bring-up (on this test's MEM and DBG doubles), in a temporary
// game folder that is the working folder.
class Textures : public rastertest::RasterTest {
protected:
    void TearDown() override {
        textures.reset();
        devices.deviceListClear();
        gfxModuleState().rasterizer = nullptr;
        core.stop();
        RasterTest::TearDown();
    }
    void start(const DeviceSettings& s = rastertest::defaultSettings()) {
        make(s);
        gfxModuleState().rasterizer = raster;
        textures = std::make_unique<TextureList>(devices);
        textures->texListInit(s.textureListSize);
    }
    std::string fullPath(const char* name) {
        char folder[260], path[260];
        pathGetCurrentDirectory(folder, sizeof folder);
        pathMakeFileName(folder, name, "TGA", path, sizeof path);
        return path;
    }

    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    const testkit::TempDir& dir = core.dir;
    DeviceList devices;
    std::unique_ptr<TextureList> textures;
};

TEST_F(Textures, LoadsAreKeyedByTheirFullPath) {
    start();
    dir.write("A.TGA", tgaBytes(16, 16, 24));
    dir.write("Other/A.TGA", tgaBytes(8, 8, 32));
    EXPECT_EQ(textures->texListLoad("A.TGA", 0, 1), 0);
    EXPECT_EQ(textures->texListLoad("a", 1, 0), 0);  // same path: one more use; discard is ignored
    EXPECT_EQ(textures->entry(0)->useCount, 2);
    EXPECT_EQ(std::string(textures->entry(0)->name), fullPath("A.TGA"));
    EXPECT_NE(raster->slotTexture(0), nullptr);
    EXPECT_EQ(textures->texListHasAlpha(0), 0);
    int w = 0, h = 0;
    textures->texListGetSize(0, &w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(textures->texListGetPitch(0), 48);
    {
        testkit::ScopedWorkingDir other(dir.file("Other"));
        EXPECT_EQ(textures->texListLoad("A", 0, 1), 1);  // another folder: another entry
        EXPECT_EQ(textures->texListHasAlpha(1), 1);
    }
    textures->texListRelease(0);
    EXPECT_EQ(textures->texListIsValid(0), 1);
    textures->texListRelease(0);
    EXPECT_EQ(textures->texListIsValid(0), 0);
    EXPECT_EQ(raster->slotTexture(0), nullptr);
    textures->texListRelease(0);  // empty: ignored
    // A released index is not handed out again; a discarded image cannot be locked or measured.
    EXPECT_EQ(textures->texListLoad("A.TGA", 1, 1), 2);
    EXPECT_EQ(textures->entry(2)->image, nullptr);
    EXPECT_EQ(textures->texListGetPitch(2), -1);
    void* pixels = nullptr;
    EXPECT_EQ(textures->texListLock(2, &pixels), 0);
    w = h = -7;
    textures->texListGetSize(2, &w, &h);
    EXPECT_EQ(w, -7);
}

// A name from the root (an absolute folder joined with a file, as the moving map gets the terrain's
// map) is loaded as it stands from any working folder, and shares the entry of the same file loaded
// by a plain name in its folder.
TEST_F(Textures, ANameFromTheRootIsItsOwnFullPath) {
    start();
    dir.write("Maps/Isle.TGA", tgaBytes(16, 16, 24));
    dir.write("Other/Note.txt", "");
    std::string absolute;
    {
        testkit::ScopedWorkingDir maps(dir.file("Maps"));
        absolute = fullPath("Isle.TGA");
        ASSERT_EQ(absolute.front(), '\\');
    }
    testkit::ScopedWorkingDir other(dir.file("Other"));
    const std::string extensionless = absolute.substr(0, absolute.size() - 4);
    EXPECT_EQ(textures->texListLoad(extensionless.c_str(), 0, 1), 0);
    EXPECT_EQ(std::string(textures->entry(0)->name), absolute);
    {
        testkit::ScopedWorkingDir maps(dir.file("Maps"));
        EXPECT_EQ(textures->texListLoad("Isle", 0, 1), 0);
    }
    EXPECT_EQ(textures->entry(0)->useCount, 2);
}

TEST_F(Textures, ImagesComeThroughTheFileManagerFromCatalogs) {
    start();
    ASSERT_TRUE(catalogWriteFile(dir.file("Art.cat").c_str(), {{"PACKED.TGA", tgaBytes(32, 32, 32)}}));
    ASSERT_EQ(moduleGlobals().fmg->fmgOpenCatalog("Art.cat"), 1);
    EXPECT_EQ(textures->texListLoad("Packed", 0, 0), 0);
    EXPECT_NE(raster->slotTexture(0), nullptr);
}

TEST_F(Textures, MissingAndBrokenFilesAreRefused) {
    start();
    dir.write("Short.tga", tgaBytes(16, 16, 24).substr(0, 100));
    dir.write("Picture.png", tgaBytes(4, 4, 24));
    for (const char* name : {"Missing.tga", "Short", "Picture.png", ""}) {
        log.lines.clear();
        EXPECT_EQ(textures->texListLoad(name, 0, 1), -1) << name;
        if (name[0] != 0) {
            EXPECT_TRUE(logged("Failed to load texture " + fullPath(name) + "!")) << name;
        }
    }
    EXPECT_EQ(textures->texListLoad(nullptr, 0, 1), -1);
    EXPECT_EQ(textures->count(), 0);
}

// Empty textures get their device texture at the first unlock; a generated name counts up.
TEST_F(Textures, GeneratedAndNamedEmptyTexturesAndLocks) {
    start();
    const int id = textures->texListCreate(64, 16, 0);
    ASSERT_EQ(id, 0);
    EXPECT_STREQ(textures->entry(id)->name, "tx000000");
    EXPECT_EQ(textures->entry(id)->image->width(), 64);
    EXPECT_EQ(textures->entry(id)->image->bitsPerPixel(), 16);
    EXPECT_EQ(raster->slotTexture(id), nullptr);
    void* pixels = nullptr;
    ASSERT_EQ(textures->texListLock(id, &pixels), 1);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(textures->texListLock(id, &pixels), 0);  // locked already
    const uint32_t red = textures->texListColorToPixel(id, 0xFF0000);
    EXPECT_EQ(red, 0x7C00u);
    uint32_t back = 0;
    textures->texListPixelToColor(&back, id, red);
    EXPECT_EQ(back, 0xF80000u);
    static_cast<uint16_t*>(pixels)[0] = static_cast<uint16_t>(red);
    textures->texListUnlock(id, &pixels);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_NE(raster->slotTexture(id), nullptr);
    // Locking again releases the device texture until the next unlock.
    ASSERT_EQ(textures->texListLock(id, &pixels), 1);
    EXPECT_EQ(raster->slotTexture(id), nullptr);
    textures->texListUnlock(id, &pixels);

    Image* mine = rastertest::TestImage::argb(8, 8, [](int, int) { return 0x80FFFFFFu; });
    const int fromImage = textures->texListCreateFromImage(mine, 1);
    EXPECT_STREQ(textures->entry(fromImage)->name, "tx000001");
    EXPECT_EQ(textures->entry(fromImage)->image, nullptr);  // the image stays the caller's
    EXPECT_EQ(textures->texListHasAlpha(fromImage), 1);
    mine->release();
    const int named = textures->texListCreateNamed("SkyColour", 32, 16, 24, 1);
    EXPECT_STREQ(textures->entry(named)->name, "SkyColour");
    EXPECT_EQ(textures->texListCreateEmpty(88, 44, 32, 1), 3);
    EXPECT_STREQ(textures->entry(3)->name, "tx000002");

    // Bad and empty indices do nothing and give 0.
    for (int bad : {-1, 99}) {
        EXPECT_EQ(textures->texListIsValid(bad), 0);
        EXPECT_EQ(textures->texListLock(bad, &pixels), 0);
        EXPECT_EQ(textures->texListColorToPixel(bad, 0xFFFFFF), 0u);
        EXPECT_EQ(textures->texListGetPixelFormat(bad), nullptr);
        textures->texListUnlock(bad, &pixels);
        textures->texListRelease(bad);
    }
    EXPECT_EQ(textures->texListCreate(64, 12, 0), -1);  // no 12-bit images
    EXPECT_EQ(textures->texListCreateNamed(nullptr, 4, 4, 24, 1), -1);
}

TEST_F(Textures, RenderTargetsHavePowerOfTwoSides) {
    start();
    struct Case {
        int width, height, w, h;
    };
    for (const Case& c :
         {Case{300, 200, 512, 256}, Case{1, 1, 1, 1}, Case{0, -5, 1, 1}, Case{64, 65, 64, 128}}) {
        const int id = textures->texListCreateRenderTarget(c.width, c.height, 32);
        ASSERT_GE(id, 0) << c.width << "x" << c.height;
        EXPECT_STREQ(textures->entry(id)->name, "RENDERTARGET");
        EXPECT_EQ(textures->entry(id)->mipLevels, 1);
        int w = 0, h = 0;
        textures->texListGetSize(id, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_NE(raster->slotTexture(id), nullptr);
    }
    // Sides beyond the image limit are refused before they are rounded up.
    for (int side : {16385, 0x40000001, 0x7FFFFFFF}) {
        EXPECT_EQ(textures->texListCreateRenderTarget(side, 8, 32), -1) << side;
        EXPECT_EQ(textures->texListCreateRenderTarget(8, side, 32), -1) << side;
    }
    EXPECT_TRUE(logged("Unable to create render target texture of size 16385 x 8!"));
}

// What reaches the devices, and entries whose registration every device refused.
TEST_F(Textures, BroadcastsAndRefusedRegistrations) {
    testkit::RecordingRasterizer recording;
    gfxModuleState().rasterizer = &recording;
    TextureList list(devices);
    list.texListInit(4);
    const int id = list.texListCreate(16, 32, 1);
    void* pixels = nullptr;
    list.texListLock(id, &pixels);
    list.texListUnlock(id, &pixels);
    list.texListSetPriority(id, 2, 1);
    list.texListSetPriority(-1, 2, 1);
    list.texListRelease(id);
    const std::vector<std::string> expected = {"rastClearTextureSlot", "rastUnregisterTexture",
                                               "rastRegisterTexture", "rastSetTexturePriority",
                                               "rastUnregisterTexture"};
    EXPECT_EQ(recording.ops(), expected);
    EXPECT_EQ(recording.argsOf("rastRegisterTexture"), std::vector<std::string>{"0 1"});
    EXPECT_EQ(recording.argsOf("rastSetTexturePriority"), std::vector<std::string>{"0 2 1"});

    recording.textureResult = 0;
    const size_t before = mem.liveBlocks();
    EXPECT_EQ(list.texListCreate(16, 32, 1), -1);
    EXPECT_EQ(list.texListCreateRenderTarget(16, 16, 32), -1);
    EXPECT_EQ(mem.liveBlocks(), before);
    recording.textureResult = 1;
    EXPECT_EQ(list.texListCreate(16, 32, 1), 1);  // the refused ones were never handed out
    list.texListReleaseAll();
    gfxModuleState().rasterizer = nullptr;
}

// A device without texture slots (texture list size below 1) takes no texture: nothing is added.
TEST_F(Textures, NoSlotsNoTextures) {
    DeviceSettings s = rastertest::defaultSettings();
    s.textureListSize = 0;
    start(s);
    dir.write("A.TGA", tgaBytes(4, 4, 24));
    EXPECT_EQ(textures->texListLoad("A", 0, 1), -1);
    EXPECT_EQ(textures->texListCreate(8, 24, 1), -1);
    EXPECT_EQ(textures->texListCreateRenderTarget(8, 8, 32), -1);
    EXPECT_EQ(textures->count(), 0);
}

}  // namespace
