/*
 * Checks the display object: cooperative levels and modes, flipping and windowed primaries,
 * presented frames, gamma, lost surfaces and reference counts. Creating surfaces depends on the
 * cooperative level, so tests set that first, then a mode where needed, then make their surfaces.
 * What reaches the screen is read from the pictures a recording window collects, or from the frame
 * the display keeps. Pixels go through the fixture's locks, which matters because a writing lock
 * on the primary presents a frame too.
 */
#include <string>

#include "platform/os/file.h"
#include "platform/sd7/tests/sd7_fixture.h"
#include "testing/temp_dir.h"

namespace {

using namespace sd7test;

TEST_F(DisplayTest, CooperativeLevelsAndWindowChanges) {
    SurfaceDesc d;
    d.flags = kSdCaps;
    d.caps = kCapsPrimarySurface;
    Surface* s = nullptr;
    EXPECT_EQ(display->createSurface(d, &s), kErrNoCooperativeLevelSet);

    // Accepted are normal, or exclusive together with fullscreen; either half alone, both kinds
    // mixed, or neither is refused. The other flags are extras that do not affect the result here.
    struct Case {
        uint32_t flags;
        Result result;
    } cases[] = {{kCoopNormal | kCoopMultithreaded, kOk},
                 {kCoopExclusive | kCoopFullscreen | kCoopAllowReboot | kCoopMultithreaded, kOk},
                 {kCoopExclusive, kErrInvalidParams},
                 {kCoopFullscreen, kErrInvalidParams},
                 {kCoopNormal | kCoopExclusive | kCoopFullscreen, kErrInvalidParams},
                 {0, kErrInvalidParams}};
    RecordingWindow a;
    for (const Case& k : cases) EXPECT_EQ(display->setCooperativeLevel(&a, k.flags), k.result) << k.flags;

    ASSERT_EQ(display->setCooperativeLevel(&a, kCoopNormal), kOk);
    Surface* plain = offscreen(8, 8, 32);
    RecordingWindow b;
    EXPECT_EQ(display->setCooperativeLevel(&b, kCoopNormal), kErrHwndAlreadySet);  // surfaces exist
    // The window is fixed while a surface exists, but the same window may still change its flags.
    EXPECT_EQ(display->setCooperativeLevel(&a, kCoopNormal | kCoopMultithreaded), kOk);
    plain->release();
    EXPECT_EQ(display->setCooperativeLevel(&b, kCoopNormal), kOk);
}

TEST_F(DisplayTest, DisplayModesFallBackOnlyToSupportedOnes) {
    SurfaceDesc mode;
    ASSERT_EQ(display->getDisplayMode(&mode), kOk);  // the desktop's
    EXPECT_EQ(mode.width, 800);
    EXPECT_EQ(mode.pixelFormat.bitCount, 32u);
    EXPECT_EQ(display->setDisplayMode(640, 480, 16, 0, 0), kErrNoExclusiveMode);

    ASSERT_EQ(display->setCooperativeLevel(nullptr, kCoopExclusive | kCoopFullscreen), kOk);
    Surface* video = offscreen(4, 4, 32);
    Surface* system = offscreen(4, 4, 32, kCapsSystemMemory);
    // The fixture lists 1024 x 768 at 16 bits only, so depths 32 and 24 are both refused; the call
    // does not settle for the listed depth.
    EXPECT_EQ(display->setDisplayMode(1024, 768, 32, 0, 0),
              kErrUnsupportedMode);   // no 32-bit mode of that size
    EXPECT_EQ(video->isLost(), kOk);  // a refused mode changes nothing
    EXPECT_EQ(display->setDisplayMode(1024, 768, 24, 0, 0), kErrUnsupportedMode);
    EXPECT_EQ(display->setDisplayMode(1024, 768, 16, 0, 0), kOk);
    EXPECT_EQ(video->isLost(), kErrSurfaceLost);  // a mode change loses video memory
    EXPECT_EQ(system->isLost(), kOk);
    ASSERT_EQ(display->getDisplayMode(&mode), kOk);
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.pixelFormat.greenMask, 0x07E0u);

    // Surfaces take the display's format unless they name one.
    SurfaceDesc d;
    d.flags = kSdCaps | kSdWidth | kSdHeight;
    d.caps = kCapsOffscreenPlain;
    d.width = 2;
    d.height = 2;
    Surface* s = nullptr;
    ASSERT_EQ(display->createSurface(d, &s), kOk);
    PixelFormat pf;
    ASSERT_EQ(s->getPixelFormat(&pf), kOk);
    EXPECT_EQ(pf.bitCount, 16u);
    s->release();
    d.flags |= kSdPixelFormat;
    d.pixelFormat = {kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0};  // blue and red swapped: not offered
    EXPECT_EQ(display->createSurface(d, &s), kErrInvalidPixelFormat);
    // s still held the surface released above, so the refused call must have set it to null.
    EXPECT_EQ(s, nullptr);
    // The height flag is missing, and the value left in d.height does not count without it.
    d.flags = kSdCaps | kSdWidth;
    EXPECT_EQ(display->createSurface(d, &s), kErrInvalidParams);

    EXPECT_EQ(display->restoreDisplayMode(), kOk);
    ASSERT_EQ(display->getDisplayMode(&mode), kOk);
    EXPECT_EQ(mode.width, 800);
    video->release();
    system->release();
}

TEST_F(DisplayTest, FlippingChainShowsTheBackBufferOnFlip) {
    RecordingWindow window;
    ASSERT_EQ(display->setCooperativeLevel(&window, kCoopNormal), kOk);
    SurfaceDesc d;
    d.flags = kSdCaps | kSdBackBufferCount;
    d.caps = kCapsPrimarySurface | kCapsFlip | kCapsComplex;
    d.backBufferCount = 1;
    Surface* s = nullptr;
    EXPECT_EQ(display->createSurface(d, &s), kErrNoExclusiveMode);

    ASSERT_EQ(display->setCooperativeLevel(&window, kCoopExclusive | kCoopFullscreen), kOk);
    ASSERT_EQ(display->setDisplayMode(640, 480, 16, 0, 0), kOk);
    d.backBufferCount = 2;
    EXPECT_EQ(display->createSurface(d, &s), kErrInvalidParams);
    Surface* front = primary(true);
    ASSERT_NE(front, nullptr);
    // d still asks for two back buffers, so this shows that an existing primary is reported before
    // the bad count.
    EXPECT_EQ(display->createSurface(d, &s), kErrPrimarySurfaceAlreadyExists);
    Surface* back = nullptr;
    EXPECT_EQ(front->getAttachedSurface(kCapsOffscreenPlain, &back), kErrNotFound);
    // The attached surface comes with a reference of its own, which is released separately at the
    // end.
    ASSERT_EQ(front->getAttachedSurface(kCapsBackBuffer, &back), kOk);
    SurfaceDesc fd;
    // primary gave no size, so the chain has taken 640 x 480 from the display mode.
    ASSERT_EQ(front->getSurfaceDesc(&fd), kOk);
    EXPECT_EQ(fd.width, 640);
    EXPECT_EQ(fd.backBufferCount, 1u);
    EXPECT_NE(fd.caps & kCapsFrontBuffer, 0u);

    ASSERT_EQ(fill(back, nullptr, 0xF800), kOk);  // red
    put(back, 5, 6, 0x001F);                      // one blue pixel
    EXPECT_TRUE(window.pictures.empty());         // drawing into the back buffer shows nothing
    // Flipping exchanges the pixels beneath the two objects, which keep their roles: back then
    // reads the old front's 0, and front reads the blue pixel.
    ASSERT_EQ(front->flip(nullptr, kFlipWait), kOk);
    ASSERT_EQ(window.pictures.size(), 1u);
    const auto& pic = window.pictures[0];
    EXPECT_EQ(pic.width, 640);
    EXPECT_EQ(pic.height, 480);
    EXPECT_EQ(pic.at(0, 0), 0xFF0000u);  // 5-bit full scale widens to 255
    EXPECT_EQ(pic.at(5, 6), 0x0000FFu);
    EXPECT_EQ(get(back, 0, 0), 0u);  // the old front buffer is the new back buffer
    EXPECT_EQ(get(front, 5, 6), 0x001Fu);

    // Only the front surface of the chain can flip, and it cannot name itself as the target.
    EXPECT_EQ(back->flip(nullptr, 0), kErrNotFlippable);
    EXPECT_EQ(front->flip(front, 0), kErrInvalidParams);
    SurfaceDesc locked;
    ASSERT_EQ(back->lock(nullptr, &locked, kLockWait), kOk);
    // Even with the wait flag a locked back buffer is reported at once; the unlock comes later on
    // this same thread, so waiting would never end.
    EXPECT_EQ(front->flip(nullptr, kFlipWait), kErrSurfaceBusy);
    ASSERT_EQ(back->unlock(nullptr), kOk);
    back->release();
    front->release();                // also drops the back buffer
    Surface* next = primary(false);  // a new primary may be made now
    ASSERT_NE(next, nullptr);
    next->release();
}

TEST_F(DisplayTest, WindowedPrimaryShowsTheAreaBlittedOntoIt) {
    RecordingWindow window;
    ASSERT_EQ(display->setCooperativeLevel(&window, kCoopNormal), kOk);
    Surface* front = primary(false);
    Surface* back = offscreen(320, 200, 32);
    SurfaceDesc fd;
    ASSERT_EQ(front->getSurfaceDesc(&fd), kOk);
    EXPECT_EQ(fd.width, 800);  // the primary is the desktop
    ASSERT_EQ(fill(back, nullptr, 0x123456), kOk);
    // The last pixel is marked to show that the whole area arrives and, below, where the stretch
    // puts it.
    put(back, 319, 199, 0xABCDEF);

    // The picture holds just the blitted area, so its (0, 0) is (100, 50) on the primary.
    ASSERT_EQ(front->bltFast(100, 50, back, nullptr, kBltFastWait), kOk);
    ASSERT_EQ(window.pictures.size(), 1u);
    EXPECT_EQ(window.pictures[0].width, 320);
    EXPECT_EQ(window.pictures[0].height, 200);
    EXPECT_EQ(window.pictures[0].at(0, 0), 0x123456u);
    EXPECT_EQ(window.pictures[0].at(319, 199), 0xABCDEFu);

    const Rect wide{0, 0, 640, 400};
    ASSERT_EQ(front->blt(&wide, back, nullptr, kBltWait, nullptr), kOk);  // a stretched copy
    ASSERT_EQ(window.pictures.size(), 2u);
    // At twice the size, source pixel (319, 199) covers columns 638 to 639 and rows 398 to 399, so
    // (637, 397) falls on its neighbour (318, 198).
    EXPECT_EQ(window.pictures[1].width, 640);
    EXPECT_EQ(window.pictures[1].at(639, 399), 0xABCDEFu);
    EXPECT_EQ(window.pictures[1].at(637, 397), 0x123456u);
    EXPECT_EQ(display->presentCount(), 2u);

    std::vector<uint32_t> frame;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(display->presentedFrame(&frame, &w, &h));
    EXPECT_EQ(frame, window.pictures[1].pixels);

    // A read-only lock shows nothing new; a writing one does.
    get(front, 0, 0);
    // get locks with kLockReadOnly and put does not, which is what separates the two cases.
    EXPECT_EQ(window.pictures.size(), 2u);
    put(front, 0, 0, 0xFFFFFF);
    EXPECT_EQ(window.pictures.size(), 3u);
    back->release();
    front->release();
}

TEST_F(DisplayTest, HeadlessFramesAreKeptAndSavedAsBmp) {
    ASSERT_EQ(display->setCooperativeLevel(nullptr, kCoopNormal), kOk);
    EXPECT_FALSE(display->presentedFrame(nullptr, nullptr, nullptr));
    EXPECT_FALSE(display->savePresentedFrame("never.bmp"));
    Surface* front = primary(false);
    // A width of 3 makes the 24-bit file rows need padding, and differs from the height so that a
    // swap would show.
    Surface* back = offscreen(3, 2, 16);
    ASSERT_EQ(fill(back, nullptr, 0x07E0), kOk);  // green
    put(back, 0, 0, 0xF800);                      // top-left red
    ASSERT_EQ(front->bltFast(0, 0, back, nullptr, 0), kOk);
    int w = 0;
    int h = 0;
    std::vector<uint32_t> frame;
    ASSERT_TRUE(display->presentedFrame(&frame, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Frame rows run top-down, unlike those of the file: index 5 is 1 * 3 + 2, the bottom-right
    // pixel.
    EXPECT_EQ(frame[0], 0xFF0000u);
    EXPECT_EQ(frame[5], 0x00FF00u);

    testkit::TempDir dir;
    // The file name below is relative, so dir has to be the working directory for dir.read to find
    // it.
    testkit::ScopedWorkingDir cwd(dir.path());
    ASSERT_TRUE(display->savePresentedFrame("Shot.bmp"));
    const std::string bmp = dir.read("Shot.bmp");
    // A 14-byte file header and a 40-byte info header make up the 54.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(bmp[18]), 3);  // width
    EXPECT_EQ(static_cast<uint8_t>(bmp[22]), 2);  // height
    EXPECT_EQ(static_cast<uint8_t>(bmp[28]), 24);
    // Rows bottom-up, blue green red: the last row of the file holds the top-left red pixel.
    EXPECT_EQ(static_cast<uint8_t>(bmp[54 + 12 + 2]), 0xFF);
    // Within a pixel, offset 0 is blue, 1 green and 2 red; adding 12 skips the padded bottom row.
    EXPECT_EQ(static_cast<uint8_t>(bmp[54 + 12 + 1]), 0x00);
    EXPECT_EQ(static_cast<uint8_t>(bmp[54 + 1]), 0xFF);  // bottom-left is green
    back->release();
    front->release();
}

TEST_F(DisplayTest, GammaRampAppliesToPresentedFramesUntilThePrimaryGoes) {
    RecordingWindow window;
    ASSERT_EQ(display->setCooperativeLevel(&window, kCoopExclusive | kCoopFullscreen), kOk);
    ASSERT_EQ(display->setDisplayMode(640, 480, 32, 0, 0), kOk);
    Surface* front = primary(true);
    Surface* plain = offscreen(2, 2, 32);
    GammaControl* gamma = nullptr;
    EXPECT_EQ(plain->getGammaControl(&gamma), kErrUnsupported);
    ASSERT_EQ(front->getGammaControl(&gamma), kOk);
    GammaRamp ramp;
    ASSERT_EQ(gamma->getGammaRamp(0, &ramp), kOk);
    // The starting ramp is the identity: i * 257 repeats the byte in both halves of the 16-bit
    // entry, so 255 gives 65535.
    for (int i : {0, 1, 128, 255}) EXPECT_EQ(ramp.red[i], i * 257) << i;

    ASSERT_EQ(fill(front, nullptr, 0x80FF40), kOk);
    ASSERT_EQ(window.pictures.back().at(0, 0), 0x80FF40u);
    // The entry's high byte is what shows: red 0x80 gives 128 * 128 = 0x4000, shown as 0x40. Green
    // becomes 0 and blue keeps the identity, so 0x80FF40 turns into 0x400040.
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = static_cast<uint16_t>(i * 128);  // half
        ramp.green[i] = 0;                             // off
    }
    const size_t before = window.pictures.size();
    ASSERT_EQ(gamma->setGammaRamp(0, &ramp), kOk);  // shown at once
    ASSERT_EQ(window.pictures.size(), before + 1);
    EXPECT_EQ(window.pictures.back().at(0, 0), 0x400040u);
    EXPECT_EQ(gamma->setGammaRamp(0, nullptr), kErrInvalidParams);
    gamma->release();

    front->release();
    // The ramp does not carry over to a new primary: green was 0 throughout before, so 65535 shows
    // a fresh one.
    Surface* again = primary(true);
    ASSERT_EQ(again->getGammaControl(&gamma), kOk);
    ASSERT_EQ(gamma->getGammaRamp(0, &ramp), kOk);
    EXPECT_EQ(ramp.green[255], 65535);  // identity again
    gamma->release();
    again->release();
    plain->release();
}

TEST_F(DisplayTest, LostSurfacesRefuseWorkUntilRestored) {
    ASSERT_EQ(display->setCooperativeLevel(nullptr, kCoopExclusive | kCoopFullscreen), kOk);
    ASSERT_EQ(display->setDisplayMode(640, 480, 16, 0, 0), kOk);
    Surface* front = primary(true);
    Surface* back = nullptr;
    ASSERT_EQ(front->getAttachedSurface(kCapsBackBuffer, &back), kOk);
    Surface* video = offscreen(4, 4, 16);
    // The system memory surface is the control: it is not lost itself, yet copies between it and a
    // lost surface fail in both directions.
    Surface* system = offscreen(4, 4, 16, kCapsSystemMemory);
    put(video, 1, 1, 0x1234);
    display->loseSurfaces();

    for (Surface* s : {front, back, video}) EXPECT_EQ(s->isLost(), kErrSurfaceLost);
    EXPECT_EQ(system->isLost(), kOk);
    SurfaceDesc d;
    EXPECT_EQ(video->lock(nullptr, &d, kLockWait), kErrSurfaceLost);
    EXPECT_EQ(video->blt(nullptr, system, nullptr, kBltWait, nullptr), kErrSurfaceLost);
    EXPECT_EQ(system->blt(nullptr, video, nullptr, kBltWait, nullptr), kErrSurfaceLost);
    EXPECT_EQ(system->bltFast(0, 0, video, nullptr, 0), kErrSurfaceLost);
    EXPECT_EQ(fill(video, nullptr, 0), kErrSurfaceLost);
    EXPECT_EQ(front->flip(nullptr, kFlipWait), kErrSurfaceLost);
    plat::gdi::DeviceContext* dc = nullptr;
    EXPECT_EQ(video->getDC(&dc), kErrSurfaceLost);
    EXPECT_EQ(dc, nullptr);

    // Restoring one surface clears only its own loss. front stays lost until restoreAllSurfaces,
    // which also brings back the back buffer, and then the flip works again.
    EXPECT_EQ(video->restore(), kOk);
    EXPECT_EQ(video->isLost(), kOk);
    EXPECT_EQ(get(video, 1, 1), 0u);  // the contents are gone: the owner redraws
    EXPECT_EQ(front->isLost(), kErrSurfaceLost);
    EXPECT_EQ(display->restoreAllSurfaces(), kOk);
    for (Surface* s : {front, back, video, system}) EXPECT_EQ(s->isLost(), kOk);
    EXPECT_EQ(front->flip(nullptr, kFlipWait), kOk);
    back->release();
    front->release();
    video->release();
    system->release();
}

TEST_F(DisplayTest, ASurfacePastTheDisplaysMemoryIsRefused) {
    // A gigabyte of 16384 x 16384 pixels is past what the display holds; a row of that width is not.
    ASSERT_EQ(display->setCooperativeLevel(nullptr, kCoopNormal), kOk);
    SurfaceDesc d;
    d.flags = kSdCaps | kSdWidth | kSdHeight | kSdPixelFormat;
    d.caps = kCapsOffscreenPlain;
    d.width = d.height = 16384;
    d.pixelFormat = kFormatX8R8G8B8;
    Surface* s = nullptr;
    EXPECT_EQ(display->createSurface(d, &s), kErrOutOfMemory);
    EXPECT_EQ(s, nullptr);
    // Only the height changes, taking the size from 2^30 bytes to 16384 * 4 = 65536, so the width
    // alone was not the reason for the refusal.
    d.height = 1;
    ASSERT_EQ(display->createSurface(d, &s), kOk);
    s->release();
}

TEST_F(DisplayTest, SurfacesOutliveTheDisplayObject) {
    ASSERT_EQ(display->setCooperativeLevel(nullptr, kCoopNormal), kOk);
    Surface* s = offscreen(4, 4, 32);
    Clipper* clipper = nullptr;
    ASSERT_EQ(display->createClipper(0, &clipper), kOk);
    EXPECT_EQ(s->setClipper(clipper), kOk);
    EXPECT_EQ(clipper->release(), 1u);  // the surface holds it
    // A count of 2 means the display had one reference: the living surface and clipper add none to
    // it.
    EXPECT_EQ(display->addRef(), 2u);
    EXPECT_EQ(display->release(), 1u);
    // The last reference goes here; setting the pointer to null keeps TearDown from releasing it
    // again.
    display->release();
    display = nullptr;
    EXPECT_EQ(fill(s, nullptr, 7), kOk);
    EXPECT_EQ(get(s, 3, 3), 7u);
    s->release();
}

}  // namespace
