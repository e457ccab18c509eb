// The briefing and roster screens' navigation against the recording MNU, and the menu-code modules
// that serve a menu with a screen of the loaded mission control, against the recording MSN.
#include <gtest/gtest.h>

#include <string>

#include "host/core/interface_manager.h"
#include "missions/screens/mission_screens.h"
#include "missions/screens/tests/screen_doubles.h"
#include "platform/os/library.h"
#include "support/interfaces/mnu.h"
#include "testing/core_bringup.h"
#include "testing/recording_mnu.h"
#include "testing/recording_msn.h"

namespace {

using screentest::kRelease;
// Checks which menu message a click on the briefing and roster screens posts, and how the loadable
// menu modules obtain and release a mission screen. A click is played by setting the clicked item
// and its destination part in the recording menu and passing a release to InputEvent. The modules
// are opened as libraries and called through their init and exit functions, which must come in
// pairs: the mission control is held from one to the other.
constexpr InputMessage kEscape{kControlKey, 0, 1, 1};

// The menu interface is registered before a test creates its screens and removed after it, so its
// reference count can show whether the screens let go of it.
class MissionScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
    }
    void TearDown() override { core.im().imUnregisterInterface("MNU"); }

    testkit::CoreBringup core{testkit::CoreOptions()};
    testkit::RecordingMnu mnu;
    // Only its address is used, as a destination part that is not null.
    int destination = 0;
};

// InputEvent returns the clicked item even if that item leads nowhere, as briefing items 4 and 6
// do. The return value alone therefore does not show navigation, and the posted messages are
// checked as well.
TEST_F(MissionScreensTest, BriefingAndRosterNavigate) {
    struct Case {
        bool briefing;
        int item;
        int type;  // -1: nothing posted
        int value;
    } cases[] = {
        {true, 1, MENU_OPEN, 1}, {true, 2, MENU_BACK, 0},  {true, 3, MENU_EXIT, 1},  {true, 4, -1, 0},
        {true, 6, -1, 0},        {false, 1, MENU_OPEN, 1}, {false, 6, MENU_EXIT, 1}, {false, 7, MENU_BACK, 0},
        {false, 2, -1, 0},       {false, 3, -1, 0},
    };
    BriefingScreen briefing;
    RosterScreen roster;
    briefing.InitMenuCode();
    roster.InitMenuCode();
    for (const Case& c : cases) {
        mnu.posted.clear();
        // Clearing the parts keeps a destination set for an earlier case from turning a later item
        // into a click.
        mnu.parts.clear();
        mnu.clickedItem = c.item;
        mnu.setItemPart(c.item, kItemDestination, &destination);
        MenuScreen& screen = c.briefing ? static_cast<MenuScreen&>(briefing) : roster;
        EXPECT_EQ(screen.InputEvent(&kRelease), c.item);
        if (c.type < 0) {
            EXPECT_TRUE(mnu.posted.empty()) << c.briefing << " item " << c.item;
            continue;
        }
        ASSERT_EQ(mnu.posted.size(), 1u) << c.briefing << " item " << c.item;
        EXPECT_EQ(mnu.posted[0].type, c.type) << c.briefing << " item " << c.item;
        EXPECT_EQ(mnu.posted[0].value, c.value) << c.briefing << " item " << c.item;
    }
    // Escape is item 1; an item without a destination part is no click.
    mnu.posted.clear();
    mnu.setItemPart(1, kItemDestination, &destination);
    EXPECT_EQ(roster.InputEvent(&kEscape), 1);
    ASSERT_EQ(mnu.posted.size(), 1u);
    EXPECT_EQ(mnu.posted[0].type, MENU_OPEN);
    mnu.posted.clear();
    mnu.parts.clear();
    mnu.clickedItem = 3;
    EXPECT_EQ(briefing.InputEvent(&kRelease), 0);
    EXPECT_TRUE(mnu.posted.empty());
    briefing.ExitMenuCode();
    roster.ExitMenuCode();
    // Both screens took the menu interface, so the count reaches 0 only once both have been left.
    EXPECT_EQ(core.count("MNU"), 0);
}

class ScreenLinkTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Closes a library that a failed assertion left open. A test that closes it itself sets
        // module to null, so it is not closed twice.
        if (module != nullptr) plat::os::libraryClose(module);
        if (msnRegistered) core.im().imUnregisterInterface("MSN");
    }
    void open(const char* path) {
        module = plat::os::libraryOpen(path);
        ASSERT_NE(module, nullptr) << path;
        // These pointers are valid only while the library is loaded, and a further open() replaces
        // them.
        init = reinterpret_cast<InitMenuCodeFunction>(plat::os::librarySymbol(module, "InitMenuCode"));
        exit = reinterpret_cast<ExitMenuCodeFunction>(plat::os::librarySymbol(module, "ExitMenuCode"));
        ASSERT_NE(init, nullptr);
        ASSERT_NE(exit, nullptr);
    }
    void registerMsn() {
        ASSERT_EQ(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);
        msnRegistered = true;
    }

    testkit::CoreBringup core{testkit::CoreOptions()};
    testkit::RecordingMsn msn;
    bool msnRegistered = false;
    plat::os::LibraryHandle module = nullptr;
    InitMenuCodeFunction init = nullptr;
    ExitMenuCodeFunction exit = nullptr;
};

// Runs init and exit for each module and checks that exactly one open call and one matching close
// call reach the mission control.
TEST_F(ScreenLinkTest, EachModuleOpensItsPlaceAndHoldsTheMissionControl) {
    struct Case {
        const char* path;
        const char* open;
        const char* close;
    } cases[] = {{BRIEFING_LINK, "msnOpenBriefingScreen", "msnCloseBriefingScreen"},
                 {ROSTER_LINK, "msnOpenRosterScreen", "msnCloseRosterScreen"}};
    registerMsn();
    for (const Case& c : cases) {
        open(c.path);
        msn.calls.clear();
        // This address is a marker that is compared and not used as a screen. Init has to
        // overwrite it, so a slot left untouched would be noticed.
        MenuScreen* slot = reinterpret_cast<MenuScreen*>(&msn);  // anything but null
        init(&core.im(), &slot);
        // The double's place is empty: the menu gets a plain screen, whose buttons lead on.
        EXPECT_NE(slot, nullptr);
        EXPECT_NE(slot, reinterpret_cast<MenuScreen*>(&msn));
        ASSERT_EQ(msn.calls.size(), 1u);
        EXPECT_EQ(msn.calls[0], c.open);
        EXPECT_EQ(core.count("MSN"), 1) << "the mission control stays held while its screen is shown";
        exit();
        ASSERT_EQ(msn.calls.size(), 2u);
        EXPECT_EQ(msn.calls[1], c.close);
        EXPECT_EQ(core.count("MSN"), 0);
        plat::os::libraryClose(module);
        module = nullptr;
    }
}

// With no MSN registered, init must still write the slot, setting it to null, and log the reason.
// Exit is called all the same and must cope with having nothing to close.
TEST_F(ScreenLinkTest, WithoutAMissionControlTheMenuHasNoScreen) {
    open(BRIEFING_LINK);
    MenuScreen* slot = reinterpret_cast<MenuScreen*>(&msn);
    init(&core.im(), &slot);
    EXPECT_EQ(slot, nullptr);
    exit();
    EXPECT_TRUE(msn.calls.empty());
    EXPECT_TRUE(core.log.contains("...no mission control: the menu has no mission screen!"));
}

}  // namespace
