// The sample game's menu code: plain screens, so that clicks on items with a destination navigate
// (item 1 and Escape open item 1's menu on top, other items replace the menus). Each menu that names
// the module gets a screen of its own; menus end from the top, so ExitMenuCode ends the newest. On its
// first frame a screen fills the menu's empty lists and text lists with sample rows.
#include <vector>

#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/menu_screen.h"
#include "support/module_entry.h"

namespace {

class SampleScreen final : public MenuScreen {
public:
    void Update() override {
        if (filled_ || mnu == nullptr) return;
        filled_ = true;
        for (int id = 1; id <= 255; ++id) {
            void* part = nullptr;
            if (mnu->mnuGetItemInterface(id, kItemList, &part)) fillList(static_cast<MenuList*>(part));
            if (mnu->mnuGetItemInterface(id, kItemTextList, &part))
                fillRows(static_cast<MenuTextList*>(part));
        }
    }

private:
    static void fillList(MenuList* list) {
        if (list->GetCount() != 0) return;
        for (const char* level : {"Low", "Medium", "High", "Very high", "Custom"}) list->AddString(level);
        list->SetSelection(1);
    }
    static void fillRows(MenuTextList* rows) {
        const char* const pilots[] = {"Ada Finch",  "Bram Osei",  "Cleo Varga", "Dag Lund",
                                      "Esme Rowan", "Filip Nagy", "Greta Holm", "Hugo Marsh"};
        const char* const ranks[] = {"Flight Leader", "Wingman"};
        for (int i = 0; i < 8; ++i) {
            rows->SetRowCell(i, 0, pilots[i], 2, 1);
            rows->SetRowCell(i, 1, ranks[i % 2 == 0 ? 0 : 1], 2, 0);
        }
    }
    bool filled_ = false;
};

std::vector<MenuScreen*> g_screens;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue("SMPL", im);
    auto* screen = new SampleScreen();
    g_screens.push_back(screen);  // also when null: ExitMenuCode pops it
    *slot = screen;
    if (screen != nullptr) screen->InitMenuCode();
}

AIRHOST_EXPORT void ExitMenuCode() {
    if (!g_screens.empty()) {
        MenuScreen* screen = g_screens.back();
        g_screens.pop_back();
        if (screen != nullptr) screen->ExitMenuCode();
        delete screen;
    }
    modExitGlue("SMPL");
}
