// The menu-screen base class through a menu-code module: clicks and Escape turned into menu messages
// against the MNU double, and the version overlay on the real display module, seen in the presented
// frame of a headless window.
#include <gtest/gtest.h>

#include <string>

#include "support/interfaces/mnu.h"
#include "support/tests/menu_screen_fixture.h"
#include "support/version_overlay.h"

namespace menutest {
namespace {

int item = 1;  // any non-null pointer stands for a part

// Pixels of the last presented frame in a rectangle that are lit by the overlay's grey text.
int litPixels(const plat::win::Frame& frame, int left, int top, int right, int bottom) {
    int lit = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t p = frame.pixels[static_cast<size_t>(y) * (frame.pitchBytes / 4) + x] & 0xFFFFFF;
            lit += ((p >> 16) & 0xFF) > 96 && ((p >> 8) & 0xFF) > 96 && (p & 0xFF) > 96 ? 1 : 0;
        }
    return lit;
}

TEST_F(MenuScreenTest, ClicksAndEscapeLeadToTheItemsDestinations) {
    registerMnu();
    initMenuCode();
    ASSERT_EQ(screen->mnu, &mnu);
    mnu.setItemPart(1, kItemDestination, &item);
    mnu.setItemPart(3, kItemDestination, &item);
    mnu.setItemPart(4, kItemControl, &item);  // a control but no destination

    const struct {
        const char* what;
        InputMessage message;
        int clicked;
        int result;
        MenuMessage posted;  // type -1: nothing posted
    } cases[] = {
        {"release of the left button on an item with a destination",
         {kControlMouseButton, 0, 0, 0},
         3,
         3,
         {MENU_SWITCH, 3}},
        {"release on item 1", {kControlMouseButton, 0, 0, kModifierShift}, 1, 1, {MENU_OPEN, 1}},
        {"release on an item without a destination", {kControlMouseButton, 0, 0, 0}, 4, 0, {-1, 0}},
        {"release over no item", {kControlMouseButton, 0, 0, 0}, -1, 0, {-1, 0}},
        {"press of the left button", {kControlMouseButton, 0, 0, 1}, 3, 0, {-1, 0}},
        {"release of the right button", {kControlMouseButton, 0, 1, 0}, 3, 0, {-1, 0}},
        {"Escape pressed", {kControlKey, 0, 1, 1}, -1, 1, {MENU_OPEN, 1}},
        {"Escape released", {kControlKey, 0, 1, 0}, -1, 0, {-1, 0}},
        {"Enter pressed", {kControlKey, 0, 28, 1}, -1, 0, {-1, 0}},
        {"controller button released", {kControlJoystickButton, 0, 0, 0}, 3, 0, {-1, 0}},
    };
    for (const auto& c : cases) {
        mnu.posted.clear();
        mnu.clickedItem = c.clicked;
        EXPECT_EQ(screen->InputEvent(&c.message), c.result) << c.what;
        if (c.posted.type == -1) {
            EXPECT_TRUE(mnu.posted.empty()) << c.what;
        } else {
            ASSERT_EQ(mnu.posted.size(), 1u) << c.what;
            EXPECT_EQ(mnu.posted[0].type, c.posted.type) << c.what;
            EXPECT_EQ(mnu.posted[0].value, c.posted.value) << c.what;
        }
    }
    // With item 1 without a destination, Escape leads nowhere.
    mnu.parts.erase({1, kItemDestination});
    mnu.posted.clear();
    const InputMessage escape{kControlKey, 0, 1, 1};
    EXPECT_EQ(screen->InputEvent(&escape), 0);
    EXPECT_TRUE(mnu.posted.empty());

    const int uses = core.count("MNU");
    exitMenuCode();
    EXPECT_EQ(core.count("MNU"), uses - 1);
}

TEST_F(MenuScreenTest, VersionAndBannerShowInTheBottomCornersUntilTheCodeExits) {
    registerMnu();
    startDisplay();
    ASSERT_NE(dsp->dspCreateBackgroundSurface("Black.bmp"), nullptr);  // no such file: an empty one
    initMenuCode();
    ASSERT_NE(screen->overlay, nullptr);
    ASSERT_NE(screen->overlay->versionText, nullptr);
    ASSERT_NE(screen->overlay->bannerText, nullptr);
    EXPECT_EQ(screen->overlay->versionText->isVisible(), 0) << "created hidden";
    EXPECT_EQ(screen->overlay->bannerText->isVisible(), 0);

    // The version text ends 3 pixels from the right and 2 from the bottom; the banner starts 3 from
    // the left.
    DspRect version{};
    DspRect banner{};
    screen->overlay->versionText->getRect(&version);
    screen->overlay->bannerText->getRect(&banner);
    EXPECT_GT(version.right, kWidth - 8);
    EXPECT_LE(version.right, kWidth);
    EXPECT_GT(version.bottom, kHeight - 6);
    EXPECT_LE(version.bottom, kHeight);
    EXPECT_GE(banner.left, 2);
    EXPECT_LE(banner.left, 4);
    EXPECT_GT(banner.bottom, kHeight - 6);

    screen->Notify(1);  // the screen shows both
    dsp->dspUpdate(17);
    plat::win::Frame frame = window.lastFrame();
    ASSERT_EQ(frame.width, kWidth);
    const int corner = 20;  // the texts are at most 16 pixels high
    EXPECT_GT(litPixels(frame, kWidth / 2, kHeight - corner, kWidth, kHeight), 10) << "version bottom right";
    EXPECT_GT(litPixels(frame, 0, kHeight - corner, kWidth / 2, kHeight), 10) << "banner bottom left";
    EXPECT_EQ(litPixels(frame, 0, 0, kWidth, kHeight - corner), 0) << "nothing else";

    exitMenuCode();
    dsp->dspRedraw();  // as the menu system redraws once its menus changed
    dsp->dspUpdate(17);
    frame = window.lastFrame();
    EXPECT_EQ(litPixels(frame, 0, 0, kWidth, kHeight), 0) << "both texts are gone";
}

TEST_F(MenuScreenTest, WithoutMenuSystemOrDisplayTheScreenNeitherPostsNorDraws) {
    initMenuCode();
    EXPECT_EQ(screen->mnu, nullptr);
    EXPECT_EQ(screen->overlay, nullptr);
    EXPECT_TRUE(logged("Unable to get Interface MNU!"));
    EXPECT_TRUE(logged("...no menu system: clicks on this screen lead nowhere!"));
    EXPECT_TRUE(logged("...no display manager: the screen shows no version text!"));
    const InputMessage escape{kControlKey, 0, 1, 1};
    EXPECT_EQ(screen->InputEvent(&escape), 0);
    exitMenuCode();
}

}  // namespace
}  // namespace menutest
