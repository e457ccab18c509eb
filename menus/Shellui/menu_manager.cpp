// The menu manager's start and end, and the MNU operations outside the run: the current menu's
// items, texts, backgrounds, history, cursors, input routing and the boxes.
#include "menus/Shellui/menu_manager.h"

#include "menus/Shellui/menu_names.h"
#include "menus/Shellui/menu_surface.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/fad.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// Set by Initialize and cleared by Shutdown. The input callback below is a plain function with no
// object of its own, so it finds the manager through this pointer.
MenuManager* g_manager = nullptr;

// The input function INP calls for every event.
int menuInputCallback(const InputMessage* message) {
    // An event that arrives after Shutdown finds null here and is dropped.
    if (g_manager != nullptr) g_manager->mnuHandleInput(message);
    return 1;
}

}  // namespace

MenuManager* menuManager() { return g_manager; }

void MenuManager::Initialize() {
    g_manager = this;
    lock.init(5);
    current = nullptr;
    startupIni = nullptr;
    rememberCurrent = loading = inputEnabled = infoShown = helpShown = quitSeen = 0;
    waitCursor = nullptr;
    menuStack.arrClear();
    history.arrClear();
    queue.init();
    waitingNotices.clear();
    workingFolder[0] = currentMenuName[0] = defaultMenuName[0] = 0;
    menuDataFile[0] = menuTextFile[0] = sharedBackground[0] = 0;
    ImInterface* im = moduleGlobals().im;
    // An interface may stay null: the operations below test the pointer before they use it and do
    // without the missing part.
    imGet(im, "DSP", &dsp);
    imGet(im, "INP", &inp);
    imGet(im, "CLK", &clk);
    imGet(im, "SND", &snd);
    imGet(im, "TXT", &txt);
    imGet(im, "FAD", &fad);
}

void MenuManager::Shutdown() {
    {
        // The queue, the history and the menus go first, while the display, sound and other
        // interfaces are still held. The lock covers only this part and is released before the
        // interfaces are.
        LockScope scope(lock);
        queue.clear();
        mnuClearMenuHistory();
        destroyAllMenus();
        menuStack.arrClear();
    }
    ImInterface* im = moduleGlobals().im;
    if (fad != nullptr) imRelease(im, "FAD", &fad);
    if (txt != nullptr) imRelease(im, "TXT", &txt);
    if (clk != nullptr) imRelease(im, "CLK", &clk);
    if (snd != nullptr) imRelease(im, "SND", &snd);
    if (inp != nullptr) imRelease(im, "INP", &inp);
    if (dsp != nullptr) imRelease(im, "DSP", &dsp);
    fad = nullptr;
    txt = nullptr;
    clk = nullptr;
    snd = nullptr;
    inp = nullptr;
    dsp = nullptr;
    // The test keeps the pointer intact if another manager was initialized after this one.
    if (g_manager == this) g_manager = nullptr;
}

// With no menu open the answer is -1, as in the other item queries below.
int MenuManager::mnuGetMouseOverItem() { return current != nullptr ? current->mouseOverItem() : -1; }

void MenuManager::mnuFocusItem(int id) {
    if (current != nullptr) current->focus(id);
}

int MenuManager::mnuGetClickedItem() { return current != nullptr ? current->clickedItem() : -1; }

int MenuManager::mnuGetFocusItem() { return current != nullptr ? current->focusItem() : -1; }

void MenuManager::mnuSetSelectedItem(int id) {
    if (current != nullptr) current->select(id);
}

void MenuManager::mnuPostMessage(int type, int value) {
    // Input stops when the message is posted, not when it is handled, so an event arriving in
    // between reaches neither a box nor the menu through mnuHandleInput. The range test needs the
    // types from MENU_EXIT to MENU_BACK to keep adjoining numbers.
    if (type >= MENU_EXIT && type <= MENU_BACK) inputEnabled = 0;
    queue.post(type, value);
}

void MenuManager::mnuHandleInput(const InputMessage* message) {
    if (!inputEnabled || message == nullptr) return;
    // An open box takes the events; a notice of type 1 is closed by any key, mouse button or joystick
    // button event and ignores the others.
    if (inputBoxState.open) {
        inputBoxState.handleInput(*message);
        return;
    }
    if (messageBox.open) {
        if (!messageBox.closesOnInput) {
            messageBox.handleInput(*message);
        } else if (message->type == kControlKey || message->type == kControlMouseButton ||
                   message->type == kControlJoystickButton) {
            mnuCloseMessageBox();
        }
        // The return also covers events the notice ignores, such as mouse movement; without it the
        // menu under the box would react to them.
        return;
    }
    if (current != nullptr) current->handleInput(message);
}

void MenuManager::mnuGetScreenSize(int* w, int* h) {
    if (w != nullptr) *w = width;
    if (h != nullptr) *h = height;
}

void MenuManager::mnuSetDefaultMenu(const char* name) {
    copyMenuName(defaultMenuName, name, kMenuNameSize, "default menu name");
}

int MenuManager::mnuSetMenuBackground(const char* imageFile) {
    if (current == nullptr) return 0;
    current->setBackground(imageFile);
    // The 1 tells that a menu was open to take the background, not that the image could be loaded.
    return 1;
}

void MenuManager::mnuSetSharedBackground(const char* imageFile) {
    copyMenuName(sharedBackground, imageFile, kMenuNameSize, "shared background");
}

// The history owns its names: each entry is a copy made here, which mnuPopMenuHistory or
// mnuClearMenuHistory frees, so the caller's string need not outlive the call. A null name is
// stored as an empty string.
void MenuManager::mnuPushMenuHistory(const char* name) {
    char* copy = strDuplicate(name != nullptr ? name : "");
    if (copy == nullptr) {
        dbgPrint("...unable to add %s to the menu history!", logText(name));
        return;
    }
    if (!history.arrPush(copy)) {
        dbgPrint("...unable to add %s to the menu history!", logText(name));
        // After a failed push no entry holds the copy, so it is freed here.
        strFree(&copy);
    }
}

void MenuManager::mnuPopMenuHistory() {
    auto* name = static_cast<char*>(history.arrPop());
    strFree(&name);
}

void MenuManager::mnuClearMenuHistory() {
    for (int i = 0; i < history.count(); ++i) {
        auto* name = static_cast<char*>(history.item(i));
        strFree(&name);
    }
    // Until this call the array still holds the pointers freed in the loop, so nothing may read
    // the history in between.
    history.arrClear();
}

void MenuManager::mnuSetRememberMenu(int flag) { rememberCurrent = flag; }

void MenuManager::mnuSetBackgroundMusic(const char* file) {
    // The tests run from left to right, so setMusic is not even called without a menu or during
    // loading. When it returns 0 the fades are skipped and the running music goes on undisturbed.
    if (current == nullptr || loading || !current->setMusic(file)) return;
    if (snd == nullptr) return;
    if (snd->sndIsStreamPlaying()) secondaryFadeOut();
    secondaryFadeIn();
}

int MenuManager::mnuGetItemInterface(int id, int kind, void** out) {
    // Cleared first, so the caller gets null also when no menu is open or the id has no item.
    if (out != nullptr) *out = nullptr;
    MenuItem* item = current != nullptr ? current->item(id) : nullptr;
    return item != nullptr ? item->GetInterface(kind, out) : 0;
}

void MenuManager::mnuGetMenuString(const char* key, char* buffer, int size) {
    if (txt == nullptr || buffer == nullptr || size <= 0) return;
    txt->txtCopyText(menuTextFile, key, buffer, size);
}

const char* MenuManager::mnuGetMenuStringPtr(const char* key) {
    return txt != nullptr ? txt->txtGetText(menuTextFile, key) : nullptr;
}

IniFile* MenuManager::mnuGetMenuIni(int menuOnly) {
    // The search runs from the top menu down to the nearest one that owns its ini file. If only
    // the lowest of three menus owns one, indexes 2 and 1 are passed over and menu 0 answers. The
    // start-up file serves when none does, unless menuOnly is set.
    for (int i = menuStack.count() - 1; i >= 0; --i) {
        MenuSurface* menu = menuAt(i);
        if (menu->ownsIni) return menu->ini;
    }
    return menuOnly ? nullptr : startupIni;
}

void MenuManager::mnuHideMenuCursor() {
    if (current != nullptr) current->hideCursor();
}

void MenuManager::mnuShowWaitCursor() {
    if (waitCursor == nullptr) return;
    // The menu's cursor is hidden before the wait cursor takes its place at the mouse position, or
    // at 0, 0 without INP.
    mnuHideMenuCursor();
    int mouse[2] = {0, 0};
    if (inp != nullptr) inp->inpGetMousePosition(mouse);
    waitCursor->setPosition(mouse[0], mouse[1]);
    waitCursor->bringToFront();
    if (!waitCursor->isRunning()) waitCursor->startStop(1);
    // The picture is updated and redrawn here, so the cursor does not have to wait for the next
    // frame of the run.
    if (dsp != nullptr) {
        dsp->dspUpdate(0);
        dsp->dspRedraw();
    }
}

void MenuManager::mnuHideWaitCursor() {
    // The menu's cursor comes back even when there is no wait cursor to stop.
    showMenuCursor();
    if (waitCursor != nullptr && waitCursor->isRunning()) waitCursor->startStop(0);
}

void MenuManager::showMenuCursor() {
    if (current != nullptr) current->showCursor();
}

void MenuManager::mnuInitMouseCursor() {
    if (inp == nullptr) return;
    inp->inpInitialize(1);
    // The area is given by its last pixels, not its size: a 640 by 480 screen ends at 639, 479.
    const int area[4] = {0, 0, width - 1, height - 1};
    inp->inpSetMouseArea(area);
    if (waitCursor != nullptr && waitCursor->isRunning()) waitCursor->startStop(0);
    // Axis events and the other events share one callback, so both take the same way through
    // mnuHandleInput to a box or the current menu.
    inp->inpSetAxisEventCallback(menuInputCallback);
    inp->inpSetEventCallback(menuInputCallback);
}
