// The options screen object: six pages on tabs 2 to 7, the tab shown last kept in [Options] Section.
#include "menus/Setuppage/setup_pages.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"

namespace {

// Prepares the services' shared texts, hands six pages to the tabbed base screen and turns clicks
// on the open and back items into menu messages. The tab to start with comes from the options at
// init, and the current one goes back there at exit.
constexpr int kFirstTab = 2;
constexpr int kLastTab = 7;
constexpr int kFirstPageItem = 9;
constexpr int kOpenItem = 1;
constexpr int kBackItem = 8;

}  // namespace

void SetuppageClass::InitMenuCode() {
    TabbedScreen::InitMenuCode();
    initialTab = s.options != nullptr ? s.options->iniGetInt("Options", "Section", 0) : 0;
    // The sound page turns these indices into list entries when it is attached, so they are looked
    // up before the pages start.
    if (TxtInterface* txt = s.txt) {
        txt->txtLoadTextFile(kSetupTextFile);
        s.onText = txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_ON");
        s.offText = txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_OFF");
        s.on2Text = txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_ON2");
        s.off2Text = txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_OFF2");
        s.customizeText = txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_OPTION_CUSTOMIZE");
    }
    SetTabRange(kFirstTab, kLastTab);
    ScreenPage* order[] = {&gameplay, &graphics, &sound, &controls, &plainA, &plainB};
    // Array order decides the item: gameplay gets 9, controls 12 and plainB 14.
    for (int i = 0; i < 6; ++i) AddPage(order[i], kFirstPageItem + i);
    StartPages();
}

void SetuppageClass::ExitMenuCode() {
    if (s.txt != nullptr) s.txt->txtUnloadTextFile(kSetupTextFile);
    // A negative current tab, meaning no valid one, is stored as 0.
    if (s.options != nullptr) s.options->iniSetInt("Options", "Section", current < 0 ? 0 : current);
    ExitPages();
    TabbedScreen::ExitMenuCode();
}

void SetuppageClass::Activate(int flag) {
    if (ScreenPage* page = currentPage()) page->Activate(flag);
}

int SetuppageClass::InputEvent(const InputMessage* message) {
    if (mnu == nullptr) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kOpenItem)
        mnu->mnuPostMessage(MENU_OPEN, 1);
    else if (item == kBackItem)
        mnu->mnuPostMessage(MENU_BACK, 0);
    return item;
}
