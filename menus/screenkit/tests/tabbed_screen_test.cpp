// The tabbed screen against the recording MNU: pages that write down their calls, sub-menu parts that
// note whether they are shown; three pages on tabs 2 to 4 (SUBMENU items 6 to 8), and none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/screenkit/tabbed_screen.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "testing/core_bringup.h"
#include "testing/recording_mnu.h"

namespace {

using Calls = std::vector<std::string>;

// Stands for a page's embedded menu. Only the active flag matters: ScreenPage::Show and Hide set
// it, and the fixture reads it to tell which page is visible. The rest gives fixed answers.
class ShownSubMenu final : public MenuSubMenu {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    void SetActive(int flag) override { active = flag; }
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    int GetMouseOverItem() override { return -1; }
    int GetClickedItem() override { return -1; }
    int GetFocusItem() override { return -1; }
    void SetSelectedItem(int) override {}
    void HandleInput(const InputMessage*) override {}
    int GetItemInterface(int, int, void**) override { return 0; }
    int active = 0;
};

// Writes each call down before passing it to the base. All pages write into one shared list, so
// the tests can check the order of calls across pages, such as the old page hiding before the new
// one shows.
class NotedPage final : public ScreenPage {
public:
    NotedPage(Calls& calls, int n) : calls_(calls), name_("p" + std::to_string(n)) {}
    void Attach(MnuInterface* menus, int itemId) override {
        note("Attach " + std::to_string(itemId));
        ScreenPage::Attach(menus, itemId);
    }
    void Detach() override { note("Detach"); }
    void Show() override {
        note("Show");
        ScreenPage::Show();
    }
    void Hide() override {
        note("Hide");
        ScreenPage::Hide();
    }
    void Notify(int value) override { note("Notify " + std::to_string(value)); }
    void Deactivate() override { note("Deactivate"); }

private:
    void note(const std::string& what) { calls_.push_back(name_ + " " + what); }
    // Only a reference: the list has to outlive the page, which is why the fixture declares calls
    // before pages.
    Calls& calls_;
    std::string name_;
};

class TabbedScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
        // Items 6, 7 and 8 hand out the sub-menus of pages 0, 1 and 2.
        for (int i = 0; i < 3; ++i) mnu.setItemPart(6 + i, kItemSubMenu, &subMenus[i]);
    }
    void TearDown() override { core.im().imUnregisterInterface("MNU"); }

    // Init, tabs 2..4, the three pages on items 6..8, the initial tab, start.
    void start(TabbedScreen& screen, int initialTab, int focus) {
        // InitMenuCode comes first because it resets initialTab to -1 and drops the pages; the
        // initial tab and the focus are set before StartPages, which reads both.
        screen.InitMenuCode();
        ASSERT_EQ(screen.SetTabRange(2, 4), 1);
        for (int i = 0; i < 3; ++i) screen.AddPage(&pages[i], 6 + i);
        screen.initialTab = initialTab;
        mnu.focusItem = focus;
        screen.StartPages();
    }
    // The index of the one visible page, or -2 when none or several are visible. -2 equals no page
    // index and not the -1 of an empty screen either, so both faults fail a comparison.
    int shown() const {
        int which = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (subMenus[i].active) which = i, ++count;
        return count == 1 ? which : -2;
    }

    testkit::CoreBringup core{testkit::CoreOptions()};
    testkit::RecordingMnu mnu;
    Calls calls;
    ShownSubMenu subMenus[3];
    NotedPage pages[3] = {{calls, 0}, {calls, 1}, {calls, 2}};
};

// Tabs start at item 2, so focus 4 means page 2, while focus 9 gives index 7 and focus -1 gives
// -3, which both fall back to page 0. Only a valid initial tab is also selected in the menu: page
// 1 selects item 3.
TEST_F(TabbedScreenTest, TheFirstPageShownComesFromTheInitialTabElseTheFocusedTab) {
    struct Case {
        const char* what;
        int initialTab, focus;
        int page;
        int selected;  // the tab selected by the start, -1 none
    } cases[] = {
        {"the initial tab", 1, 2, 1, 3},
        {"an initial tab outside the pages: the focused tab", 5, 4, 2, -1},
        {"no initial tab, the focus on another item: page 0", -1, 9, 0, -1},
        {"no initial tab, no focus: page 0", -1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sub-menus are shared by all cases, so their flags start from 0 each time.
        for (ShownSubMenu& s : subMenus) s.active = 0;
        calls.clear();
        mnu.selectedItem = -1;
        TabbedScreen screen;
        start(screen, c.initialTab, c.focus);
        EXPECT_EQ(screen.current, c.page);
        EXPECT_EQ(shown(), c.page);
        EXPECT_EQ(mnu.selectedItem, c.selected);
        EXPECT_EQ(calls, (Calls{"p0 Attach 6", "p1 Attach 7", "p2 Attach 8",
                                "p" + std::to_string(c.page) + " Show"}));
        screen.ExitPages();
        screen.ExitMenuCode();
    }
}

TEST_F(TabbedScreenTest, ThePageFollowsTheFocusedTabAndOtherItemsGiveTheTabBack) {
    TabbedScreen screen;
    start(screen, 0, 2);
    // Drops what the start recorded, so only the calls of Update remain to be compared.
    calls.clear();
    mnu.calls.clear();
    mnu.posted.clear();

    mnu.focusItem = 4;  // the third tab
    screen.Update();
    EXPECT_EQ(calls, (Calls{"p0 Hide", "p2 Show"}));
    EXPECT_EQ(shown(), 2);
    ASSERT_EQ(mnu.posted.size(), 1u);
    EXPECT_EQ(mnu.posted[0].type, MENU_REDRAW);

    calls.clear();
    mnu.posted.clear();
    screen.Update();    // the same tab: nothing
    // Item 5 gives index 3, one past the last page.
    mnu.focusItem = 5;  // back, accept or nothing: the visible page's tab is selected again
    screen.Update();
    mnu.focusItem = -1;
    screen.Update();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(mnu.posted.empty());
    // One selection for each of the two foreign items, both of tab 2 + 2 = 4; the update on the
    // unchanged tab made none.
    EXPECT_EQ(mnu.countOf("mnuSetSelectedItem"), 2);
    EXPECT_EQ(mnu.selectedItem, 4);
    EXPECT_EQ(shown(), 2);

    // Another menu on top and back; values go to the visible page.
    screen.Activate(0);
    EXPECT_EQ(shown(), 2) << "the page stays visible";
    screen.Activate(1);
    screen.Notify(100);
    EXPECT_EQ(calls, (Calls{"p2 Deactivate", "p2 Show", "p2 Notify 100"}));

    calls.clear();
    screen.ExitPages();
    // Only the visible page is hidden, and before the first page is detached; then every page is
    // detached in order.
    EXPECT_EQ(calls, (Calls{"p2 Hide", "p0 Detach", "p1 Detach", "p2 Detach"}));
    EXPECT_EQ(screen.current, -1);
    EXPECT_EQ(screen.pageCount(), 0);
    screen.ExitMenuCode();
}

TEST_F(TabbedScreenTest, PagesOutOfItemOrderAndNoPagesAtAll) {
    TabbedScreen screen;
    screen.InitMenuCode();
    // First tab 3 and last tab 2 make a count of 0. The next call asks for 70001 tabs, above the
    // limit of 65535.
    EXPECT_EQ(screen.SetTabRange(3, 2), 0) << "no tabs";
    EXPECT_EQ(screen.SetTabRange(0, 70000), 0) << "too many";
    ASSERT_EQ(screen.SetTabRange(2, 4), 1);
    screen.AddPage(&pages[0], 6);
    screen.AddPage(&pages[2], 8);  // item 7 is next: not taken
    screen.AddPage(&pages[1], 7);
    // The refused page is not kept for later: once item 7 is in, item 8 would have to be added
    // again.
    EXPECT_EQ(screen.pageCount(), 2);
    // Item 3 is the second tab, so page 1 is shown.
    mnu.focusItem = 3;
    screen.StartPages();
    EXPECT_EQ(calls, (Calls{"p0 Attach 6", "p1 Attach 7", "p1 Show"}));
    screen.ExitPages();
    screen.ExitMenuCode();

    // Without pages nothing is shown, nothing is selected and nothing reaches a page.
    calls.clear();
    TabbedScreen empty;
    empty.InitMenuCode();
    // The tab range is accepted, but no page is added; the range alone must not make a tab count
    // as a page.
    EXPECT_EQ(empty.SetTabRange(2, 3), 1);
    mnu.calls.clear();
    mnu.focusItem = 2;
    empty.StartPages();
    EXPECT_EQ(empty.current, -1);
    // A tab, another item and no focus at all: without pages, none of them may select a tab or ask
    // for a redraw.
    for (int focus : {2, 9, -1}) {
        mnu.focusItem = focus;
        empty.Update();
    }
    empty.Activate(1);
    empty.Activate(0);
    empty.Notify(2);
    EXPECT_EQ(mnu.countOf("mnuSetSelectedItem"), 0);
    EXPECT_TRUE(mnu.posted.empty());
    empty.ExitPages();
    empty.ExitMenuCode();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
