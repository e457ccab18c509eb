// The Surfacedev module loaded for real by the host core's module loader, on a headless window: the
// adapter list through D3D, and a composed screen (background, panel, colour-keyed picture, text,
// animation frame) compared with the stored picture golden/composed_screen.bmp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "devices/Surfacedev/tests/surfacedev_fixture.h"
#include "host/core/app_service.h"
#include "host/core/interface_manager.h"
#include "platform/win/frame_image.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/dll.h"

namespace dsptest {
namespace {

// Loads the built module through the host core and uses it only through the interfaces it
// registers. The fixture attaches a headless window, loads the module and fetches DSP; one test
// then walks the adapter list and unloads the module, the other builds a screen from surfaces. The
// helpers write the bitmaps that those surfaces open by name, so they have to run before the
// surfaces are created. Frames advance only through dspUpdate, and the window's last frame is
// checked first at chosen pixels and then against the stored picture.
constexpr int kWidth = 240;
constexpr int kHeight = 150;

// Each part must lie in 0 to 255, as nothing is masked and a larger value would spill into the
// part above it.
uint32_t rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }

// Dusk sky above a horizon line and striped fields.
uint32_t dusk(int x, int y) {
    // The sky gets one step brighter per row and ends at (119, 139, 219) in row 99, so no part
    // overflows and every row has its own colour.
    if (y < 100) return rgb(20 + y, 40 + y, 120 + y);
    if (y == 100) return rgb(250, 200, 120);
    // The stripes are 8 pixels wide, with green alternating between 90 and 110.
    return rgb(30, 90 + (x / 8 % 2) * 20, 30);
}

// An 8-bit paletted badge: an amber diamond with a dark rim in a field of the colour key.
bool writeBadge(const char* name) {
    Image* image = bmpImageCreate(48, 40, 8);
    uint8_t* palette = image->palette();
    const uint8_t entries[3][3] = {{255, 0, 255}, {40, 40, 40}, {255, 190, 40}};  // red, green, blue
    for (int i = 0; i < 3; ++i) {
        // A palette entry takes four bytes with blue first, so the red, green, blue table is
        // copied in reverse.
        palette[4 * i] = entries[i][2];
        palette[4 * i + 1] = entries[i][1];
        palette[4 * i + 2] = entries[i][0];
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            // The distance is 0 at the centre, which lies between pixels, and 1 on the diamond's
            // edge. Pixel (23, 20) gives about 0.05 and becomes amber, the band from 0.8 to 1
            // becomes the rim, and corner (0, 0) gives about 1.95 and takes index 0, the colour
            // key.
            const float d = std::fabs(x - 23.5f) / 24.0f + std::fabs(y - 19.5f) / 20.0f;
            image->pixels()[y * image->rowPitch() + x] = d > 1.0f ? 0 : d > 0.8f ? 1 : 2;
        }
    FmgImageFiles files;
    const bool ok = image->save(files, name) == 1;
    // The result is kept in ok first, so the image is released whether or not the save worked.
    image->release();
    return ok;
}

// A lamp: a disc of the frame's colour in the colour key.
bool writeLamp(const char* name, uint32_t color) {
    return writeBmp24(name, 20, 20, [color](int x, int y) {
        // The disc has radius 8 around the middle of the 20 x 20 picture, so it spans pixels 2 to
        // 17 and leaves the corners in the key colour.
        const float dx = x - 9.5f, dy = y - 9.5f;
        return dx * dx + dy * dy <= 64.0f ? color : 0xFF00FFu;
    });
}

// Reads a 24-bit BMP file into 0x00RRGGBB pixels; false when it is not there.
bool readPicture(const std::string& path, RecordingWindow::Picture* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image* image = bmpImageDecode(bytes);
    // A file that cannot be decoded or is not 24 bits deep also counts as no picture; an image
    // object that was created anyway still has to be released.
    if (image == nullptr || !image->isValid() || image->bitsPerPixel() != 24) {
        if (image != nullptr) image->release();
        return false;
    }
    out->width = image->width();
    out->height = image->height();
    out->pixels.clear();
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x) {
            // Rows are stepped by the pitch, which can be larger than three bytes per pixel times
            // the width, and the bytes are stored blue, green, red.
            const uint8_t* p = image->pixels() + y * image->rowPitch() + x * 3;
            out->pixels.push_back(rgb(p[2], p[1], p[0]));
        }
    image->release();
    return true;
}

// The window has the same size as the fixture's rect and the display mode, so screen coordinates
// in the test are also frame coordinates.
plat::win::HeadlessOptions windowOptions() {
    plat::win::HeadlessOptions options;
    options.windowRect = plat::win::Rect{0, 0, kWidth, kHeight};
    return options;
}

// The order of the members matters: window and rect are attached by address and are declared
// before core, so they are destroyed after it. im is taken from core and therefore has to follow
// it.
class SurfacedevModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        appServiceAttachWindow(&window, &rect);
        ApplicationService& app = applicationService();
        app.foregroundSleepMs = 0;
        app.appSetWindowed(1);
        app.appSetActive(1);
        // install makes the library file known to the core and load starts it by name; DSP can be
        // fetched only after that.
        core.install(std::string(SURFACEDEV_MODULE_DIR) + "/Surfacedev.so");
        ASSERT_EQ(core.load("Surfacedev"), 1);
        ASSERT_EQ(imGet(im, "DSP", &dsp), 1);
    }
    void TearDown() override {
        // TearDown also runs when an assertion stopped SetUp early, and dsp is then still null.
        if (dsp != nullptr) imRelease(im, "DSP", &dsp);
    }
    bool logged(const std::string& line) const { return core.log.contains(line); }

    plat::win::HeadlessWindow window{windowOptions()};
    WindowRect rect{0, 0, kWidth, kHeight};
    testkit::CoreBringup core;
    InterfaceManager* im = &core.im();
    DspInterface* dsp = nullptr;
};

TEST_F(SurfacedevModuleTest, AdaptersAndModesThroughD3dWhichNeverKeepsTheModuleLoaded) {
    EXPECT_TRUE(logged("DisplayManager DLL (Surfacedev) Initialized..."));
    const InterfaceEntry* d3dEntry = im->findEntry("D3D");
    ASSERT_NE(d3dEntry, nullptr);
    EXPECT_EQ(d3dEntry->owner, nullptr);
    // The handle is noted while the DSP entry exists, for the unload questions further down.
    const ModuleHandle module = im->findEntry("DSP")->owner;
    EXPECT_NE(module, nullptr);

    D3dInterface* d3d = nullptr;
    ASSERT_EQ(imGet(im, "D3D", &d3d), 1);
    ASSERT_EQ(d3d->d3dGetAdapterCount(), 1);
    EXPECT_STREQ(d3d->d3dGetAdapterInfo(0)->description, "Airhost software rasterizer");
    const int count = d3d->d3dGetModeCount(0);
    // Also guarantees that front and back exist and that the loop below has neighbours to compare.
    ASSERT_GT(count, 4);
    std::vector<DisplayMode> modes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) d3d->d3dGetMode(0, i, &modes[static_cast<size_t>(i)]);
    EXPECT_EQ(modes.front().bitsPerPixel, 32);
    EXPECT_EQ(modes.front().width, 640);
    EXPECT_EQ(modes.back().bitsPerPixel, 16);
    for (size_t i = 1; i < modes.size(); ++i) {
        // The comparison is strict, so a repeated mode fails as well as a misplaced one. A drop
        // from 32 to 16 bits is accepted whatever the sizes are.
        const DisplayMode& a = modes[i - 1];
        const DisplayMode& b = modes[i];
        EXPECT_TRUE(a.bitsPerPixel > b.bitsPerPixel ||
                    (a.bitsPerPixel == b.bitsPerPixel &&
                     (a.width < b.width || (a.width == b.width && a.height < b.height))))
            << i;
        EXPECT_GE(b.width, b.height);
    }
    EXPECT_EQ(im->imCanUnloadOwner(module), 0);  // DSP is held
    imRelease(im, "DSP", &dsp);
    EXPECT_EQ(im->imCanUnloadOwner(module), 1);  // D3D does not count
    // At this point d3d was still held although the module already counted as unloadable. It is
    // given back before the unload removes the object behind it.
    imRelease(im, "D3D", &d3d);
    EXPECT_EQ(core.unload("Surfacedev"), 1);
    EXPECT_EQ(im->findEntry("D3D"), nullptr);
    EXPECT_EQ(im->findEntry("DSP"), nullptr);
    EXPECT_TRUE(logged("DisplayManager DLL (Surfacedev) Deinitialized..."));
}

TEST_F(SurfacedevModuleTest, ComposedScreenMatchesTheStoredPicture) {
    ASSERT_TRUE(writeBmp24("Dusk.bmp", kWidth, kHeight, dusk));
    ASSERT_TRUE(writeBadge("Badge.bmp"));
    // The animation below names Lamp.bmp with three frames, which stands for the numbered files
    // Lamp01.bmp to Lamp03.bmp.
    ASSERT_TRUE(writeLamp("Lamp01.bmp", 0xE03020));
    ASSERT_TRUE(writeLamp("Lamp02.bmp", 0x30D040));
    ASSERT_TRUE(writeLamp("Lamp03.bmp", 0x3060F0));

    DisplayMode mode{32, kWidth, kHeight};
    ASSERT_EQ(dsp->dspSetDisplayMode(&mode), 1);
    ASSERT_NE(dsp->dspCreateBackgroundSurface("Dusk"), nullptr);

    const int panelSize[2] = {90, 30};
    DspBitmapSurface* panel = dsp->dspCreatePopupSurface(panelSize);
    // The panel covers x 20 to 109 and y 30 to 59, and its 2-pixel border takes the outermost
    // columns and rows.
    panel->setPosition(20, 30);
    const PanelSettings bevel{0.5f, 2, 0.85f, 0.3f};
    ASSERT_EQ(panel->makePanel(&bevel), 1);
    TextSettings ready{};
    ready.text = "Ready";
    std::strcpy(ready.fontName, "Arial");
    ready.textSize = 14;
    ready.x = 6;
    ready.y = 7;
    ready.alignFlags = kDspAlignLeft | kDspAlignTop;
    ready.foregroundColor = 0xF0F0F0;
    ready.transparentBackground = 1;
    ASSERT_EQ(panel->drawText(&ready), 1);

    DspBitmapSurface* badge = dsp->dspLoadPopupSurface("Badge.bmp");
    ASSERT_NE(badge, nullptr);
    badge->setPosition(170, 20);

    TextSettings title{};
    title.text = "AIRHOST";
    std::strcpy(title.fontName, "Arial");
    title.textSize = 22;
    title.styleFlags = kDspStyleBold;
    // Under centre alignment x is the middle of the text, here half the window's width.
    title.x = 120;
    title.y = 6;
    title.alignFlags = kDspAlignCenter | kDspAlignTop;
    title.foregroundColor = 0xFFFFFF;
    title.transparentBackground = 1;
    title.backgroundColor = 0x1E3282;  // near the sky: the glyph edges blend into it
    title.effectFlags = kDspEffectShadow;
    title.shadowColor = 0x000000;
    title.shadowOffset = 2;
    DspTextSurface* text = dsp->dspCreateTextSurface(&title);
    ASSERT_NE(text, nullptr);
    text->setVisible(1);

    AnimationSettings lamp{};
    std::strcpy(lamp.fileName, "Lamp.bmp");
    lamp.loop = 1;
    lamp.frameTime = 100;
    lamp.frameCount = 3;
    lamp.x = 30;
    lamp.y = 115;
    lamp.transparent = 1;
    DspAnimationSurface* anim = dsp->dspCreateAnimationSurface(&lamp);
    ASSERT_EQ(anim->startStop(1), 1);

    // Frames last 100 ms, so 136 ms falls in the second one. getCurrentFrame counts from 0 while
    // the file names count from 01, so frame 1 is Lamp02.bmp.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(dsp->dspUpdate(17), 1);  // 136 ms: the second lamp frame
    EXPECT_EQ(anim->getCurrentFrame(), 1);

    const plat::win::Frame frame = window.lastFrame();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    RecordingWindow::Picture shot;
    shot.width = frame.width;
    shot.height = frame.height;
    // The top byte is masked off so that the pixels compare equal to the values made by rgb.
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            shot.pixels.push_back(frame.pixels[y * frame.width + x] & 0xFFFFFF);

    // What every part must show, exactly.
    EXPECT_EQ(shot.at(5, 50), dusk(5, 50));          // background
    EXPECT_EQ(shot.at(170, 20), dusk(170, 20));      // the badge's keyed corner
    EXPECT_EQ(shot.at(193, 40), rgb(255, 190, 40));  // the badge's diamond
    EXPECT_EQ(shot.at(40, 125), 0x30D040u);          // lamp frame 2
    EXPECT_EQ(shot.at(30, 115), dusk(30, 115));      // the lamp's keyed corner
    // This pixel lies just inside the panel's border and clear of its text. The sky there is (77,
    // 97, 177), and a transparency of 0.5 leaves (38, 48, 88).
    const uint32_t sky = dusk(105, 57);
    EXPECT_EQ(shot.at(105, 57), rgb((sky >> 16) / 2, (sky >> 8 & 0xFF) / 2, (sky & 0xFF) / 2));  // panel
    // Only lower bounds are asked for, because the exact glyph shapes depend on the font renderer.
    // The sky holds neither pure white nor pure black, and neither the panel's text colour
    // 0xF0F0F0 nor the badge's (40, 40, 40) rim is counted.
    int white = 0, black = 0;
    for (int y = 6; y < 40; ++y)
        for (int x = 60; x < 180; ++x) {
            white += shot.at(x, y) == 0xFFFFFFu ? 1 : 0;
            black += shot.at(x, y) == 0u ? 1 : 0;
        }
    EXPECT_GT(white, 50);  // the title
    EXPECT_GT(black, 30);  // and its shadow
    // Nothing in the scene uses the key colour as a visible colour, so a single such pixel means
    // that a keyed area was copied.
    EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 0xFF00FFu), 0);

    const std::string golden = std::string(SURFACEDEV_GOLDEN_DIR) + "/composed_screen.bmp";
    // The dump is written before the comparison, so the frame is available when the comparison
    // fails.
    if (const char* dump = std::getenv("AIRHOST_SURFACEDEV_DUMP"))
        plat::win::writeFrameBmp(frame, (std::string(dump) + "/composed_screen.bmp").c_str());
    RecordingWindow::Picture expected;
    // When no stored picture can be read, the current frame becomes the stored picture and the
    // test ends without comparing. To accept an intended change of the output, delete the old file
    // and run the test again.
    if (!readPicture(golden, &expected)) {
        ASSERT_TRUE(plat::win::writeFrameBmp(frame, golden.c_str()));
        std::printf("golden picture %s written\n", golden.c_str());
        return;
    }
    // The sizes have to match before the loop, which uses one index for both pixel arrays.
    ASSERT_EQ(expected.width, shot.width);
    ASSERT_EQ(expected.height, shot.height);
    // Glyph edges may differ a little between font renderer versions: a few pixels may differ.
    size_t differing = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i)
        for (int s = 0; s < 24; s += 8) {
            const int d = static_cast<int>((shot.pixels[i] >> s) & 0xFF) -
                          static_cast<int>((expected.pixels[i] >> s) & 0xFF);
            // A colour part may be off by up to 8. The break makes a pixel count once, however
            // many of its parts differ.
            if (d > 8 || d < -8) {
                ++differing;
                break;
            }
        }
    // One percent of 240 x 150 pixels allows 360 of them to differ.
    EXPECT_LE(differing, shot.pixels.size() / 100) << differing << " pixels differ from " << golden;
}

}  // namespace
}  // namespace dsptest
