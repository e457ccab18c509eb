// The display manager: modes and fall-backs, brightness, frame timing, dirty rectangles in a
// flipping chain, windowed presentation, deactivation and restore, the display list.
#include <gtest/gtest.h>

#include "devices/Surfacedev/tests/surfacedev_fixture.h"

namespace dsptest {
namespace {

// Drives a display manager directly, without the module loader, while doubles stand in for the
// application, the window and the display hardware. A test sets the application's state and the
// available modes first, then starts the manager, because the mode set reads both. Frames are
// requested through dspUpdate or the frames helper, and results are read from the pictures the
// window recorded, the calls the application noted and the log. FlipChainTest adds a full-screen
// scene that has already reached the dirty-rectangle phase, where a change has to reach both
// buffers of the chain.
constexpr uint32_t kBlue = 0x0000C0;
constexpr uint32_t kGreen = 0x00FF00;

using DisplayManagerTest = DisplayTest;

TEST_F(DisplayManagerTest, WindowedModeTakesTheDesktopDepth) {
    // The desktop has 16 bits while the mode asks for 32: the depth follows the desktop, but the
    // requested size is kept.
    plat::sd7::setDesktopMode({1024, 768, 16});
    startWithMode(320, 200, 32);
    DisplayMode mode{};
    manager.dspGetDisplayMode(&mode);
    EXPECT_EQ(mode.bitsPerPixel, 16);
    EXPECT_EQ(manager.dspGetColorDepth(), 16);
    int w = 0, h = 0;
    manager.dspGetScreenSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(app.calls, "");  // windowed: the window stays where it is
}

TEST_F(DisplayManagerTest, FullScreenFallsBackToSixteenBitsOnlyFromDeepModes) {
    app.windowed = 0;
    // 640x480 exists only with 16 bits and 800x600 only with 32, so each case decides whether the
    // first attempt, the second or neither works.
    plat::sd7::setSupportedModes({{640, 480, 16}, {800, 600, 32}});
    start();
    struct Case {
        int bits, width, height;
        int result, depth;
    };
    // Requests for 32 or 24 bits at 640x480 fail and are repeated with 16. A 16-bit request at
    // 800x600 is not tried with more bits. 1024x768 fails at either depth, and the caller's mode
    // then still says 32.
    const Case cases[] = {
        {32, 640, 480, 1, 16},  {24, 640, 480, 1, 16},
        {16, 640, 480, 1, 16},  {16, 800, 600, 0, 16},  // no fall-back from 16 bits
        {32, 1024, 768, 0, 32},
    };
    for (const Case& c : cases) {
        DisplayMode mode{c.bits, c.width, c.height};
        EXPECT_EQ(manager.dspSetDisplayMode(&mode), c.result) << c.bits << " " << c.width;
        // The depth that was really set is written back into the caller's structure.
        EXPECT_EQ(mode.bitsPerPixel, c.depth) << c.bits << " " << c.width;
        EXPECT_EQ(manager.backBuffer() != nullptr, c.result == 1) << "a failed mode set leaves no surfaces";
    }
    // The failed first attempt is logged even though the fall-back made the call succeed.
    EXPECT_TRUE(logged("Unable to SetDisplayMode to 640x480x32. <HRESULT: -2005532432>"));
    DisplayMode ok{32, 640, 480};
    // Cleared so that the string below holds only the calls of one successful mode set, made after
    // a failed one.
    app.calls.clear();
    ASSERT_EQ(manager.dspSetDisplayMode(&ok), 1);
    EXPECT_EQ(manager.dspGetColorDepth(), 16);
    EXPECT_EQ(app.calls, "F C0 F P0,0,640,480 C0 ");
    app.calls.clear();
    manager.dspShutdown();
    EXPECT_EQ(app.calls, "R C0 ");
}

TEST_F(DisplayManagerTest, BrightnessScalesTheSavedRampAndKeepsEntriesAboveZeroAtLeast256) {
    app.windowed = 0;
    startWithMode(320, 200);
    // Grey levels 0, 1, 128 and 255 in four columns, seen through the ramp (entry >> 8).
    const uint32_t levels[4] = {0, 1, 128, 255};
    ASSERT_TRUE(writeBmp24("Greys.bmp", 320, 200, [&](int x, int) { return levels[x / 80] * 0x010101u; }));
    ASSERT_NE(manager.dspCreateBackgroundSurface("Greys"), nullptr);
    frames(2);
    struct Case {
        int percent;
        uint32_t seen[4];
    };
    // Percentages above 100 act like 100 and those below 0 like 0. At 50 percent level 128 shows
    // as 64 and 255 as 127. At 0 percent each entry above zero is held at 256, which is seen as
    // 256 >> 8 = 1, while level 0 stays black.
    const Case cases[] = {
        {150, {0, 1, 128, 255}}, {100, {0, 1, 128, 255}}, {50, {0, 1, 64, 127}},
        {0, {0, 1, 1, 1}},       {-20, {0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // No update runs between this call and the check, so the new ramp has to show in the
        // window's last picture without another frame.
        manager.dspSetBrightness(c.percent);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(window.last().at(i * 80 + 40, 100), c.seen[i] * 0x010101u)
                << c.percent << "% level " << i;
    }
}

TEST_F(DisplayManagerTest, AFrameIsComposedOncePerIntervalAndIdleCallsScheduleAFullRedraw) {
    start();
    EXPECT_EQ(manager.dspUpdate(17), 0);  // no display mode yet: nothing to compose into
    DisplayMode mode{32, 320, 200};
    ASSERT_EQ(manager.dspSetDisplayMode(&mode), 1);
    // Each update adds 10 ms: one is too short for a frame and two are enough, so the second and
    // fourth calls present. An idle call leaves one full redraw pending, and the frame after it
    // uses that up, which gives 1, 0, 1, 0.
    std::string composed;
    std::string redraws;
    for (int i = 0; i < 4; ++i) {
        const uint64_t before = manager.display()->presentCount();
        EXPECT_EQ(manager.dspUpdate(10), 1);
        composed += manager.display()->presentCount() > before ? "x" : ".";
        redraws += std::to_string(manager.fullRedrawCount());
    }
    EXPECT_EQ(composed, ".x.x");
    EXPECT_EQ(redraws, "1010");
}

// A 16 x 16 red popup over a blue background on a flipping chain, in the dirty-rectangle phase
// (the 60 full redraws after the background was made are over).
class FlipChainTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The base SetUp runs first, and windowed is cleared before the mode is set, because that
        // is when the flipping chain is chosen.
        app.windowed = 0;
        startWithMode(320, 200);
        // No such file exists, so the manager makes an empty background, which is then painted
        // blue.
        background = manager.dspCreateBackgroundSurface("none");
        ASSERT_NE(background, nullptr);
        background->fillWithColor(kBlue);
        const int size[2] = {16, 16};
        popup = manager.dspCreatePopupSurface(size);
        ASSERT_NE(popup, nullptr);
        popup->fillWithColor(kRed);
        popup->setPosition(10, 10);
        // The two frames beyond the full redraws present each buffer once more in the
        // dirty-rectangle phase.
        frames(DisplayManager::kFullRedrawFrames + 2);
        ASSERT_EQ(manager.fullRedrawCount(), 0);
    }
    // The colour at (x, y) in the last two presented pictures (one per buffer of the chain).
    std::pair<uint32_t, uint32_t> bothBuffersAt(int x, int y) const {
        // Needs at least two recorded pictures; SetUp has already produced far more.
        const auto& p = window.pictures;
        return {p[p.size() - 2].at(x, y), p[p.size() - 1].at(x, y)};
    }
    DspBitmapSurface* background = nullptr;
    DspBitmapSurface* popup = nullptr;
};

TEST_F(FlipChainTest, AMovedSurfaceIsRedrawnAndTheBackgroundRestoredInBothBuffers) {
    EXPECT_EQ(bothBuffersAt(12, 12), std::make_pair(kRed, kRed));
    EXPECT_TRUE(logged("Unable to open none, creating empty background surface instead..."));
    popup->setPosition(100, 50);
    // Both buffers still hold the popup at its old place, so the old and the new rectangle must be
    // repaired in two successive frames.
    frames(2);
    // Still zero, so the repair came from dirty rectangles and not from a full redraw.
    EXPECT_EQ(manager.fullRedrawCount(), 0);
    EXPECT_EQ(bothBuffersAt(12, 12), std::make_pair(kBlue, kBlue));
    EXPECT_EQ(bothBuffersAt(102, 52), std::make_pair(kRed, kRed));
    // Nothing has moved since, and flipping through both buffers again must not bring the old
    // popup back.
    frames(2);
    EXPECT_EQ(bothBuffersAt(12, 12), std::make_pair(kBlue, kBlue));
}

TEST_F(FlipChainTest, HiddenAndDestroyedSurfacesLeaveNoTrace) {
    const int size[2] = {8, 8};
    DspBitmapSurface* second = manager.dspCreatePopupSurface(size);
    second->fillWithColor(kGreen);
    second->setPosition(200, 100);
    frames(2);
    EXPECT_EQ(bothBuffersAt(202, 102), std::make_pair(kGreen, kGreen));
    popup->setVisible(0);
    // Destroyed with no frame in between, so the area it covered has to be remembered without the
    // surface itself.
    manager.dspDestroyPopupSurface(&second);
    EXPECT_EQ(second, nullptr);
    frames(2);
    EXPECT_EQ(bothBuffersAt(12, 12), std::make_pair(kBlue, kBlue));
    EXPECT_EQ(bothBuffersAt(202, 102), std::make_pair(kBlue, kBlue));
    // The hidden popup stays in the list; the background is not part of it.
    EXPECT_EQ(manager.displayList().size(), 1u);
}

TEST_F(FlipChainTest, RedrawPaintsTheFrontBufferAndTheBackBuffer) {
    background->fillWithColor(kGreen);  // changes the picture without marking anything dirty
    manager.dspRedraw();
    EXPECT_EQ(window.last().at(100, 100), kGreen);  // the primary changed at once
    frames(1);                                      // the back buffer got the same picture
    EXPECT_EQ(window.last().at(100, 100), kGreen);
    // The popup was painted over the new background as well.
    EXPECT_EQ(window.last().at(12, 12), kRed);
}

TEST_F(DisplayManagerTest, WindowedFramesAreCopiedToTheClientAreaAndStretchedWhenSmaller) {
    // The client area is 320 x 200, twice the mode in each direction, so every source pixel
    // becomes a 2 x 2 block.
    app.rect = WindowRect{40, 30, 360, 230};
    startWithMode(160, 100);
    // The single green pixel shows how the stretch works: it must fill (0, 0) and (1, 1) but not
    // reach (2, 2), with no blending. The red half's edge moves from x = 80 to x = 160.
    ASSERT_TRUE(writeBmp24("Halves.bmp", 160, 100, [](int x, int y) {
        return x == 0 && y == 0 ? kGreen : x < 80 ? kRed : kBlue;
    }));
    manager.dspCreateBackgroundSurface("Halves.bmp");
    frames(1);
    const RecordingWindow::Picture& p = window.last();
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 200);
    EXPECT_EQ(p.at(0, 0), kGreen);
    EXPECT_EQ(p.at(1, 1), kGreen);
    EXPECT_EQ(p.at(2, 2), kRed);
    EXPECT_EQ(p.at(159, 199), kRed);
    EXPECT_EQ(p.at(160, 0), kBlue);
    EXPECT_EQ(p.at(319, 199), kBlue);
}

TEST_F(DisplayManagerTest, DeactivationSavesCanvasesAndTheNextActiveFrameRestoresEverything) {
    startWithMode(320, 200);
    ASSERT_TRUE(writeBmp24("Sky.bmp", 320, 200, [](int, int y) { return y < 100 ? kBlue : kGreen; }));
    manager.dspCreateBackgroundSurface("Sky");
    const int size[2] = {20, 20};
    // A popup filled by code has no file to reload from, unlike the background, so its picture
    // must be saved.
    DspBitmapSurface* canvas = manager.dspCreatePopupSurface(size);
    canvas->fillWithColor(kRed);
    canvas->setPosition(150, 90);
    frames(1);
    EXPECT_EQ(window.last().at(155, 95), kRed);

    // Has to come before the surfaces are lost, as this call saves the canvas pictures and there
    // would be nothing left to read afterwards.
    manager.dspSetActive(0);
    EXPECT_EQ(manager.surfacesValid(), 0);
    manager.display()->loseSurfaces();  // the surfaces lose their memory while inactive
    app.active = 0;
    const size_t shown = window.pictures.size();
    // An update while inactive reports success although it presents nothing.
    EXPECT_EQ(manager.dspUpdate(17), 1);
    EXPECT_EQ(window.pictures.size(), shown);  // nothing is drawn while inactive
    app.active = 1;
    EXPECT_EQ(manager.dspUpdate(17), 1);
    EXPECT_EQ(manager.surfacesValid(), 1);
    EXPECT_EQ(window.last().at(155, 95), kRed);  // the canvas from its saved picture
    EXPECT_EQ(window.last().at(10, 10), kBlue);  // the background from its file
    EXPECT_EQ(window.last().at(10, 150), kGreen);
    // Reads the canvas itself, so the restored picture is checked in the surface as well as on the
    // screen.
    EXPECT_EQ(colorAt(canvas, 0, 0), kRed);
}

TEST_F(DisplayManagerTest, LostBuffersAreRestoredAndAKeptCanvasKeepsItsPicture) {
    startWithMode(320, 200);
    const int size[2] = {20, 20};
    DspBitmapSurface* canvas = manager.dspCreatePopupSurface(size);
    canvas->fillWithColor(kRed);
    frames(1);
    // Inactive without a save: the canvas was never lost, so it comes back as it was.
    app.active = 0;
    // Only the application's flag has changed and dspSetActive was not called, so no picture of
    // the canvas is saved.
    manager.dspUpdate(17);
    app.active = 1;
    frames(1);
    EXPECT_EQ(colorAt(canvas, 5, 5), kRed);
    // The canvas was never positioned and so shows at the top left corner.
    EXPECT_EQ(window.last().at(5, 5), kRed);

    manager.display()->loseSurfaces();
    // The first update after the loss gives no frame: it returns 0 and schedules the full series
    // of redraws. The next one composes again.
    EXPECT_EQ(manager.dspUpdate(17), 0);
    EXPECT_EQ(manager.fullRedrawCount(), DisplayManager::kFullRedrawFrames);
    EXPECT_EQ(manager.dspUpdate(17), 1);
    EXPECT_EQ(colorAt(canvas, 5, 5), 0u);  // lost without a saved picture: empty again
}

TEST_F(DisplayManagerTest, DisplayListOrderAndDestroyingTheBackground) {
    startWithMode(320, 200);
    const int size[2] = {4, 4};
    DspBitmapSurface* a = manager.dspCreatePopupSurface(size);
    DspBitmapSurface* b = manager.dspCreatePopupSurface(size);
    DspBitmapSurface* c = manager.dspCreatePopupSurface(size);
    // Turns the display list into letters by asking each entry for its client interface and
    // comparing it with the three popups; an entry that is none of them shows as "?".
    auto order = [&] {
        std::string s;
        for (DspCompositor* item : manager.displayList()) {
            void* client = nullptr;
            item->query(kDspClientInterface, &client);
            s += client == a ? "a" : client == b ? "b" : client == c ? "c" : "?";
        }
        return s;
    };
    // New popups are appended, and the end of the list is the front: bringToFront moves an entry
    // to the end and sendToBack to the beginning.
    EXPECT_EQ(order(), "abc");
    a->bringToFront();
    EXPECT_EQ(order(), "bca");
    c->sendToBack();
    EXPECT_EQ(order(), "cba");
    // Destroying c clears only the pointer that is passed in, so this copy keeps the old address
    // for the second call.
    DspBitmapSurface* stale = c;
    manager.dspDestroyPopupSurface(&c);
    EXPECT_EQ(order(), "ba");
    manager.dspDestroyPopupSurface(&stale);  // already gone: only the pointer is cleared
    EXPECT_EQ(stale, nullptr);
    EXPECT_EQ(order(), "ba");

    // One dimension of zero is enough to refuse the surface, even though the height is valid.
    const int bad[2] = {0, 7};
    EXPECT_EQ(manager.dspCreatePopupSurface(bad), nullptr);
    EXPECT_TRUE(logged("Invalid popup surface dimension! w = 0, h = 7"));

    DspBitmapSurface* bg = manager.dspCreateBackgroundSurface("none");
    DspBitmapSurface* other = b;
    // A popup handed to the background call is not destroyed: the pointer is cleared and the
    // mismatch logged, while the background and the popup both stay, as the list below shows.
    manager.dspDestroyBackgroundSurface(&other);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(manager.dspGetBackgroundSurface(), bg);
    EXPECT_TRUE(logged("DestroyBackgroundSurface called with surface other than the current background!"));
    EXPECT_EQ(order(), "ba");
    DspBitmapSurface* asPopup = bg;
    manager.dspDestroyPopupSurface(&asPopup);  // the background, handed to the popup call
    EXPECT_EQ(manager.dspGetBackgroundSurface(), nullptr);
    // After the background went through the popup call, a new one can be created and destroyed in
    // the usual way.
    EXPECT_NE(manager.dspCreateBackgroundSurface("none"), nullptr);
    bg = manager.dspGetBackgroundSurface();
    manager.dspDestroyBackgroundSurface(&bg);
    EXPECT_EQ(bg, nullptr);
    EXPECT_EQ(manager.dspGetBackgroundSurface(), nullptr);
}

}  // namespace
}  // namespace dsptest
