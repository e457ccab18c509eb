// The menu manager: the MNU object of Shellui. mnuRunMenus runs the front end: it sets the display
// mode of the menus, keeps a stack of open menus and a history of menu names for going back, handles
// the queued menu messages once per frame with the screen fades and the menu music, and routes input
// to the menu on top. The menu-code modules navigate only by posting messages and reach the items of
// the current menu by id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/Shellui/boxes/menu_boxes.h"
#include "menus/Shellui/message_queue.h"
#include "support/interfaces/mnu.h"
#include "support/pointer_array.h"
#include "support/reentrant_lock.h"

class ClkInterface;
class DspAnimationSurface;
class DspInterface;
class FadInterface;
class InpInterface;
class MenuSurface;
class SndInterface;
class TxtInterface;

inline constexpr int kMenuNameSize = 260;

class MenuManager final : public MnuInterface {
public:
    int mnuRunMenus(const char* workFolder, const char* startupIni, const char* startMenu) override;
    int mnuGetMouseOverItem() override;
    void mnuFocusItem(int id) override;
    int mnuGetClickedItem() override;
    int mnuGetFocusItem() override;
    void mnuSetSelectedItem(int id) override;
    void mnuPostMessage(int type, int value) override;
    void mnuHandleInput(const InputMessage* message) override;
    void mnuGetScreenSize(int* width, int* height) override;
    void mnuSetDefaultMenu(const char* name) override;
    int mnuSetMenuBackground(const char* imageFile) override;
    void mnuSetSharedBackground(const char* imageFile) override;
    void mnuPushMenuHistory(const char* name) override;
    void mnuPopMenuHistory() override;
    void mnuClearMenuHistory() override;
    void mnuSetRememberMenu(int flag) override;
    void mnuSetBackgroundMusic(const char* file) override;
    int mnuGetItemInterface(int id, int kind, void** out) override;
    void mnuGetMenuString(const char* key, char* buffer, int size) override;
    const char* mnuGetMenuStringPtr(const char* key) override;
    IniFile* mnuGetMenuIni(int menuOnly) override;
    void mnuHideMenuCursor() override;
    void mnuShowWaitCursor() override;
    void mnuHideWaitCursor() override;
    int mnuMessageBox(const char* text, int boxType) override;
    void mnuCloseMessageBox() override;
    int mnuInputBox(const char* prompt, const char* initialText, char* out, int outSize,
                    const char* infoText) override;
    void mnuInitMouseCursor() override;
    int mnuIsInfoTextShown() override { return infoShown; }
    int mnuIsHelpTextShown() override { return helpShown; }

    // Before MNU is registered: clears the state and acquires DSP, INP, CLK, SND, TXT and FAD. The
    // object becomes the module's menu manager (menuManager()).
    void Initialize();
    // Empties the queue, the history and the stack, and releases what Initialize acquired.
    void Shutdown();

    // One frame of a run: the queued messages, input, the current menu, sound and display; the
    // frame's result (0 go on, else the run's result).
    int runFrame();
    // Opens the named menu on top (remember: the menu below may go into the history); 0 when it
    // cannot be loaded or pushed (nothing changes then).
    int openMenu(const char* name, int remember);
    // Pops and destroys the top menu; the one below becomes current again.
    void closeTopMenu();
    // Pops and destroys every open menu, the top first.
    void destroyAllMenus();
    int menuCount() const { return menuStack.count(); }
    MenuSurface* menuAt(int index) const { return static_cast<MenuSurface*>(menuStack.item(index)); }
    int historyCount() const { return history.count(); }
    const char* historyAt(int index) const { return static_cast<const char*>(history.item(index)); }

    // The fades around navigation (the primary pair when menus are replaced, the secondary pair when
    // one is opened on top or closed from the top).
    void primaryFadeOut();
    void primaryFadeIn();
    void secondaryFadeOut();
    void secondaryFadeIn();
    // Advances the running fade with the frame time, drawing frames, until it is complete.
    void waitForFade();

    // What the start-up file sets.
    IniFile* startupIni = nullptr;
    int32_t width = 640;
    int32_t height = 480;
    int32_t colorDepth = 16;
    int32_t rememberCurrent = 0;
    float fadeTime = 0.0f;
    char workingFolder[kMenuNameSize] = {};
    char currentMenuName[kMenuNameSize] = {};
    char defaultMenuName[kMenuNameSize] = {};
    char menuDataFile[kMenuNameSize] = {};
    char menuTextFile[kMenuNameSize] = {};
    char sharedBackground[kMenuNameSize] = {};
    DspAnimationSurface* waitCursor = nullptr;
    int32_t loading = 0;
    int32_t inputEnabled = 0;
    int32_t infoShown = 0;
    int32_t helpShown = 0;
    MenuSurface* current = nullptr;
    PointerArray menuStack{kPointerArrayHostLimit};
    PointerArray history{kPointerArrayHostLimit};
    ReentrantLock lock;
    MenuMessageQueue queue;

    // The origin of the menu being loaded, added by the item readers to the positions of the surfaces
    // they place, and the text file that menu loaded for its items (null: none; the item readers
    // look texts up there before the menu text file).
    int32_t itemOffsetX = 0;
    int32_t itemOffsetY = 0;
    const char* itemTextFile = nullptr;
    // Set when a fade wait saw the window closing: the run then ends with quit.
    int32_t quitSeen = 0;

    // The two modal popups (boxes/).
    MessageBoxState messageBox;
    InputBoxState inputBoxState;
    // Notices (boxes of type 1) that no box could show when they were raised: while the menus did not
    // run (a notice of a flight), or while another notice showed. Each shows in its turn once the menus
    // run and the notice before it is closed.
    std::vector<std::string> waitingNotices;

    DspInterface* dsp = nullptr;
    InpInterface* inp = nullptr;
    ClkInterface* clk = nullptr;
    SndInterface* snd = nullptr;
    TxtInterface* txt = nullptr;
    FadInterface* fad = nullptr;

private:
    int loadStartup(const char* startupName, const char* startMenu);
    void unloadStartup();
    void handleMessage(const MenuMessage& message, int& mayAct, int& redraw, int& result);
    // The destination of item id of the current menu, else the default menu (logged), copied into
    // out; 0 when there is none.
    int destinationOf(int id, char* out, int size);
    // The frame time: 50 ms without CLK, else the clock's frame (capped when cap is set).
    int frameMs(bool cap);
    void showMenuCursor();
    // The boxes: the message box's buttons hidden and surfaces destroyed (the menu stays covered);
    // the picture presented at once; the boxes' frame time (50 ms without CLK, capped at 200); the
    // modal loop of the message box (0) or the input box (1) until it is answered.
    void closeMessageBoxParts();
    // A notice kept for later (once: the same text waits only once), and the first one waiting shown
    // when the menus run and no box is open.
    void keepNotice(const char* text);
    void showWaitingNotice();
    void presentNow();
    // An open box's surfaces (and the cursor) brought above everything again: a screen that changes
    // an item's text after it opened a box (a notice while the screen fills its items) raises that
    // item above the box.
    void raiseOpenBoxes();
    int boxFrameMs();
    void runBoxLoop(int inputBox);
};

// The menu manager of this module (the object Initialize ran on); null outside its life.
MenuManager* menuManager();
