/*
 * Keeps one page of a tabbed menu visible and in step with the focused tab. InitMenuCode clears
 * the state, so SetTabRange, AddPage and a choice of initialTab come after it and before
 * StartPages, which attaches the pages and shows one. From then on Update swaps pages as the focus
 * moves, while Activate and Notify reach only the current page, until ExitPages lets them all go.
 * These steps share the index current, which is -1 when there is no page.
 */
#include "menus/screenkit/tabbed_screen.h"

#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"

MenuList* pageList(ScreenPage& page, int id) { return pagePart<MenuList>(page, id, kItemList); }
MenuText* pageText(ScreenPage& page, int id) { return pagePart<MenuText>(page, id, kItemText); }

void pageSetText(ScreenPage& page, int id, const char* text) {
    if (MenuText* item = pageText(page, id)) item->SetText(text != nullptr ? text : "");
}

void ScreenPage::Attach(MnuInterface* menus, int itemId) {
    mnu = menus;
    // Cleared first, so a failed lookup cannot leave the part of an earlier menu; Show and Hide
    // then do nothing.
    subMenu = nullptr;
    void* part = nullptr;
    if (menus != nullptr && menus->mnuGetItemInterface(itemId, kItemSubMenu, &part) != 0)
        subMenu = static_cast<MenuSubMenu*>(part);
}

void ScreenPage::Show() {
    if (subMenu != nullptr) subMenu->SetActive(1);
}

void ScreenPage::Hide() {
    if (subMenu != nullptr) subMenu->SetActive(0);
}

ScreenPage* TabbedScreen::currentPage() const {
    return isPage(current) ? pages[static_cast<size_t>(current)] : nullptr;
}

void TabbedScreen::Update() {
    // Without pages there is no tab to select again.
    if (mnu == nullptr || pages.empty()) return;
    // With tabs from item 2, focus 4 gives page 2.
    const int index = mnu->mnuGetFocusItem() - firstTabId;
    if (!isPage(index)) {
        if (isPage(current)) mnu->mnuSetSelectedItem(firstTabId + current);
        return;
    }
    if (index == current) return;
    // Hidden before current changes, because currentPage reads it.
    if (ScreenPage* old = currentPage()) old->Hide();
    current = index;
    pages[static_cast<size_t>(current)]->Show();
    mnu->mnuPostMessage(MENU_REDRAW, 0);
}

void TabbedScreen::Activate(int flag) {
    ScreenPage* page = currentPage();
    if (page == nullptr) return;
    if (flag == 1)
        page->Show();
    else if (flag == 0)
        page->Deactivate();
}

void TabbedScreen::Notify(int value) {
    if (ScreenPage* page = currentPage()) page->Notify(value);
}

void TabbedScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    pages.clear();
    pages.shrink_to_fit();
    current = -1;
    firstTabId = 0;
    firstPageItemId = -1;
    initialTab = -1;
}

int TabbedScreen::SetTabRange(int firstTab, int lastTab) {
    // Counted in 64 bits, so extreme ids cannot overflow; tabs 2 to 4 give 3.
    const int64_t count = static_cast<int64_t>(lastTab) - firstTab + 1;
    if (count <= 0 || count >= static_cast<int64_t>(kMaxPages)) return 0;
    pages.reserve(static_cast<size_t>(count));
    firstTabId = firstTab;
    return 1;
}

void TabbedScreen::AddPage(ScreenPage* page, int itemId) {
    if (page == nullptr || pages.size() + 1 >= kMaxPages) return;
    if (firstPageItemId < 0) firstPageItemId = itemId;
    // With first item 6 and two pages held, only item 8 is taken.
    if (static_cast<int64_t>(itemId) != static_cast<int64_t>(firstPageItemId) + pageCount()) return;
    pages.push_back(page);
}

void TabbedScreen::StartPages() {
    // All pages are attached before one is shown, since Show needs the sub-menu part.
    for (int i = 0; i < pageCount(); ++i) pages[static_cast<size_t>(i)]->Attach(mnu, firstPageItemId + i);
    int chosen = -1;
    if (isPage(initialTab)) {
        if (mnu != nullptr) mnu->mnuSetSelectedItem(firstTabId + initialTab);
        chosen = initialTab;
    } else if (mnu != nullptr) {
        chosen = mnu->mnuGetFocusItem() - firstTabId;
    }
    if (!isPage(chosen)) chosen = pages.empty() ? -1 : 0;
    current = chosen;
    if (ScreenPage* page = currentPage()) page->Show();
}

void TabbedScreen::ExitPages() {
    if (ScreenPage* page = currentPage()) page->Hide();
    for (ScreenPage* page : pages) page->Detach();
    current = -1;
    pages.clear();
    pages.shrink_to_fit();
}
