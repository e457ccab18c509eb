// The shape of a menu screen with a row of tab buttons and one page per tab. Each page is a SUBMENU
// item of the menu whose embedded menu holds the page's own items; the module gives each page an
// object of its own (a ScreenPage) that fills, reads and stores those items. TabbedScreen owns the
// page pointers (the pages themselves are the module's) and makes the visible page follow the
// focused tab. The tab button of page i is item firstTabId + i, its SUBMENU item firstPageItemId + i.
#pragma once

#include <cstdint>
#include <vector>

#include "support/interfaces/menu_item.h"
#include "support/menu_screen.h"

class MenuSubMenu;

// One page of a tabbed screen; derived pages override what they need and call the base Attach, Show
// and Hide from their own.
class ScreenPage {
public:
    ScreenPage() = default;
    ScreenPage(const ScreenPage&) = delete;
    ScreenPage& operator=(const ScreenPage&) = delete;
    virtual ~ScreenPage() = default;

    // Finds the page's SUBMENU part (item itemId) and keeps the interface.
    virtual void Attach(MnuInterface* menus, int itemId);
    // When the screen exits.
    virtual void Detach() {}
    virtual void Show();
    virtual void Hide();
    virtual void Notify(int) {}
    // Another menu opened on top: the page stays visible and may remember its state.
    virtual void Deactivate() {}
    virtual void Activate(int) {}

    MenuSubMenu* subMenu = nullptr;
    MnuInterface* mnu = nullptr;
};

// The part of one kind (kItemList, kItemText, ...) of item id of a page's embedded menu; null when the
// page has no menu or the item no such part.
template <typename Part>
Part* pagePart(ScreenPage& page, int id, int kind) {
    void* part = nullptr;
    if (page.subMenu == nullptr || !page.subMenu->GetItemInterface(id, kind, &part)) return nullptr;
    return static_cast<Part*>(part);
}
MenuList* pageList(ScreenPage& page, int id);
MenuText* pageText(ScreenPage& page, int id);
// The text item's text (empty for null); nothing when the item is missing.
void pageSetText(ScreenPage& page, int id, const char* text);

class TabbedScreen : public MenuScreen {
public:
    // A page array of this many entries or more is refused.
    static constexpr size_t kMaxPages = 65535;

    // The current page follows the focused tab.
    void Update() override;
    // With a current page: 1 shows it again, 0 lets it remember its state.
    void Activate(int flag) override;
    void Notify(int value) override;
    // The base init, then no pages and no tabs.
    void InitMenuCode() override;

    // Room for the pages of tabs firstTab .. lastTab; 0 when refused (no tabs or too many).
    int SetTabRange(int firstTab, int lastTab);
    // The first call fixes the first page's item; later pages are taken only in item order.
    void AddPage(ScreenPage* page, int itemId);
    // Attaches every page and shows the first one: initialTab when it is a page, else the focused
    // tab's, else page 0.
    void StartPages();
    // Hides the current page, detaches every page and frees the array.
    void ExitPages();

    ScreenPage* currentPage() const;
    int pageCount() const { return static_cast<int>(pages.size()); }

    int32_t firstTabId = 0;
    int32_t firstPageItemId = -1;
    int32_t initialTab = -1;
    int32_t current = -1;
    std::vector<ScreenPage*> pages;

private:
    bool isPage(int index) const { return index >= 0 && index < pageCount(); }
};
