// The run of the front end: the start-up file, the frames with their message pass, opening, closing
// and replacing menus, the fades and their waits, and the menu music.
#include <algorithm>
#include <cmath>
#include <new>

#include "menus/Shellui/animation_settings.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "menus/Shellui/menu_surface.h"
#include "support/ini_file.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/fad.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kFrameMsWithoutClock = 50;
// Longest step runFrame hands to the menus and the display: after a stall of 3000 ms they advance
// by 200 ms only. waitForFade does not use this cap.
constexpr uint32_t kMaxFrameMs = 200;
// A fade wait ends at the latest this long after the fade time, whatever the fader reports.
constexpr int64_t kFadeWaitGraceMs = 1000;
constexpr float kMaxFadeSeconds = 3600.0f;

const char kSection[] = "Shellui";

// The file object was built with placement new in a modAlloc block, so its destructor is run by
// hand before modFree. The reference lets the caller's pointer become null, which makes a second
// call do nothing.
void deleteIni(IniFile*& ini) {
    if (ini == nullptr) return;
    ini->~IniFile();
    modFree(ini);
    ini = nullptr;
}

}  // namespace

// Runs the front end from loading to unloading and returns only when it is over: 1 when it could
// not start or ended with result 2, otherwise 0. So an exit message with value 1 gives 0, while
// closing the window or the last menu gives 1.
int MenuManager::mnuRunMenus(const char* workFolder, const char* startupName, const char* startMenu) {
    if (dsp == nullptr || inp == nullptr) {
        dbgPrint("...the menu system needs the display (DSP) and input (INP) managers!");
        return 1;
    }
    dirPush();
    if (!strIsEmpty(workFolder) && !pathChangeDirectory(workFolder))
        dbgPrint("...unable to change to the menu folder %s!", workFolder);
    pathGetCurrentDirectory(workingFolder, sizeof workingFolder);
    quitSeen = 0;
    if (!loadStartup(startupName, startMenu)) {
        dirPop();
        return 1;
    }
    inp->inpFlushInput();
    if (fad != nullptr) fad->fadSetFadeTime(fadeTime);
    if (clk != nullptr) clk->clkReset();
    primaryFadeIn();
    // What was said while the menus did not run is shown now that they do.
    showWaitingNotice();

    int result = 0;
    for (;;) {
        result = runFrame();
        AppInterface* app = moduleGlobals().app;
        // Window messages are handled after each frame. quitSeen is tested as well because a fade
        // wait inside runFrame may already have met the closing of the window, and it does not
        // report that through the frame's result.
        if ((app != nullptr && !app->appProcessMessages()) || quitSeen) {
            result = 2;
            break;
        }
        if (result != 0) break;
    }

    inputEnabled = 0;
    if (fad != nullptr) fad->fadFadeOut(0);
    waitForFade();
    if (snd != nullptr && snd->sndIsStreamPlaying()) snd->sndStopStream();
    unloadStartup();
    dirPop();
    return result == 2 ? 1 : 0;
}

// Reads the start-up file, sets the display mode and opens the first menu, all under the lock. It
// fails only without a usable file, without memory or when the display mode is refused. A first
// menu that cannot be opened still gives 1: with no current menu, the first runFrame returns 2 and
// ends the run.
int MenuManager::loadStartup(const char* startupName, const char* startMenu) {
    LockScope scope(lock);
    char path[kMenuNameSize] = {};
    if (strIsEmpty(startupName) || !makeMenuPath(workingFolder, startupName, "INI", path, sizeof path) ||
        !fileExists(path, 0)) {
        dbgPrint("...menu system start-up file %s not found!.", path[0] != 0 ? path : logText(startupName));
        return 0;
    }
    void* block = modAlloc(sizeof(IniFile));
    if (block == nullptr) {
        dbgPrint("...unable to allocate memory for the menu system start-up file %s!", path);
        return 0;
    }
    startupIni = new (block) IniFile(path, 0, 0, kIniReadReserve);
    width = startupIni->iniGetInt(kSection, "Width", 640);
    height = startupIni->iniGetInt(kSection, "Height", 480);
    colorDepth = startupIni->iniGetInt(kSection, "ColorDepth", 16);
    // The results of these reads are ignored: a name that does not fit leaves its buffer empty,
    // and empty is treated below as not given.
    readMenuName(startupIni, kSection, "StartMenu", "", currentMenuName, sizeof currentMenuName);
    readMenuName(startupIni, kSection, "MenuDataFilename", "", menuDataFile, sizeof menuDataFile);
    readMenuName(startupIni, kSection, "TextFilename", "", menuTextFile, sizeof menuTextFile);
    char timeDateFile[kMenuNameSize] = {};
    if (txt != nullptr)
        readMenuName(startupIni, kSection, "TimeDateTextFilename", "", timeDateFile, sizeof timeDateFile);
    const float fade = startupIni->iniGetFloat(kSection, "FadeTime", 0.0f);
    fadeTime = std::isfinite(fade) && fade > 0.0f ? fade : 0.0f;
    char waitSection[kMenuNameSize];
    readMenuName(startupIni, kSection, "WaitMouseCursor", "", waitSection, sizeof waitSection);

    FmgInterface* fmg = moduleGlobals().fmg;
    if (menuDataFile[0] == 0)
        dbgPrint("...no menu data file specified...");
    else if (fmg != nullptr)
        fmg->fmgOpenCatalog(menuDataFile);

    DisplayMode mode{colorDepth, width, height};
    if (!dsp->dspSetDisplayMode(&mode)) {
        // Nothing of this run stays behind: the next run reads the file again.
        dbgPrint("...unable to set the menu display mode %d x %d x %d!", width, height, colorDepth);
        // The catalog was opened above, so it is closed here: mnuRunMenus does not call
        // unloadStartup after a failed start.
        if (menuDataFile[0] != 0 && fmg != nullptr) fmg->fmgCloseCatalog(menuDataFile);
        menuDataFile[0] = 0;
        deleteIni(startupIni);
        return 0;
    }
    AnimationSettings settings{};
    if (readAnimationSettings(startupIni, waitSection, 0, 0, &settings))
        waitCursor = dsp->dspCreateAnimationSurface(&settings);
    if (waitCursor != nullptr) waitCursor->startStop(0);
    mnuInitMouseCursor();
    if (txt != nullptr) {
        if (menuTextFile[0] == 0)
            dbgPrint("...no text file specified...");
        else
            txt->txtLoadTextFile(menuTextFile);
        if (timeDateFile[0] != 0) txt->txtLoadTimeDateTextFile(timeDateFile);
    }
    messageBox.read(dsp, startupIni);
    inputBoxState.read(dsp, startupIni);
    // A start menu given by the caller replaces the one from the file. One that does not fit
    // empties currentMenuName, so openMenu below refuses it and the file's menu is not opened in
    // its place.
    if (!strIsEmpty(startMenu))
        copyMenuName(currentMenuName, startMenu, sizeof currentMenuName, "start menu");
    char first[kMenuNameSize];
    strCopy(first, currentMenuName, sizeof first);
    if (!openMenu(first, 1)) dbgPrint("Unable to loead Menu Surface %s!", first);
    return 1;
}

// Undoes loadStartup in an order that follows who uses what. The boxes and menus are released
// through dsp, so they go before dspShutdown; the start-up file goes last because menus may hold a
// pointer to it without owning it.
void MenuManager::unloadStartup() {
    LockScope scope(lock);
    if (waitCursor != nullptr) dsp->dspDestroyAnimationSurface(&waitCursor);
    waitCursor = nullptr;
    inputBoxState.reset(dsp);
    messageBox.reset(dsp);
    destroyAllMenus();
    dsp->dspShutdown();
    if (txt != nullptr) {
        if (menuTextFile[0] != 0) txt->txtUnloadTextFile(menuTextFile);
        txt->txtUnloadTimeDateTextFile();
    }
    inp->inpSetAxisEventCallback(nullptr);
    inp->inpSetEventCallback(nullptr);
    if (snd != nullptr) {
        snd->sndStopAllSounds();
        snd->sndFreeAllSoundTypes();
    }
    FmgInterface* fmg = moduleGlobals().fmg;
    if (menuDataFile[0] != 0 && fmg != nullptr) fmg->fmgCloseCatalog(menuDataFile);
    deleteIni(startupIni);
}

// The clock is ticked on each call, so call this once for each frame. The final limit keeps a huge
// uncapped value from turning negative as an int.
int MenuManager::frameMs(bool cap) {
    if (clk == nullptr) return kFrameMsWithoutClock;
    clk->clkTick();
    uint32_t ms = clk->clkGetFrameMs();
    if (cap) ms = std::min(ms, kMaxFrameMs);
    return static_cast<int>(std::min<uint32_t>(ms, INT32_MAX));
}

// One frame: queued messages first, then input, menu, boxes, sound and display. The lock covers
// the messages only and is released before the updates. mayAct starts at 1 and the first exit,
// open, close, switch or back uses it up, so of two MENU_CLOSE messages taken in one frame only
// the first closes a menu.
int MenuManager::runFrame() {
    int mayAct = 1, redraw = 0, result = 0;
    {
        LockScope scope(lock);
        queue.takeIncoming();
        MenuMessage message;
        while (queue.next(&message)) handleMessage(message, mayAct, redraw, result);
    }
    infoShown = helpShown = 0;
    if (current == nullptr) return 2;
    const int ms = frameMs(true);
    if (inp != nullptr) inp->inpUpdate();
    if (redraw && dsp != nullptr) dsp->dspRedraw();
    if (waitCursor != nullptr && waitCursor->isRunning() && inp != nullptr) {
        int mouse[2] = {0, 0};
        inp->inpGetMousePosition(mouse);
        waitCursor->setPosition(mouse[0], mouse[1]);
        waitCursor->bringToFront();
    }
    // The input callbacks may have ended the run's last menu.
    if (current != nullptr) current->update(ms);
    raiseOpenBoxes();
    if (snd != nullptr) snd->sndUpdate();
    if (dsp != nullptr) dsp->dspUpdate(ms);
    return result;
}

// Finds the menu to open: the item's own destination, else defaultMenuName, else the result is 0.
// The name is copied out because MENU_SWITCH destroys the item that supplied it before the new
// menu is opened.
int MenuManager::destinationOf(int id, char* out, int size) {
    out[0] = 0;
    const char* name = current != nullptr ? current->destination(id) : nullptr;
    // A name that does not fit counts as none.
    if (!strIsEmpty(name) && copyMenuName(out, name, size, "destination menu name")) return 1;
    if (defaultMenuName[0] == 0) return 0;
    dbgPrint("...destination menu name not specified...  using %s isntead...", defaultMenuName);
    strCopy(out, defaultMenuName, size);
    return 1;
}

void MenuManager::handleMessage(const MenuMessage& message, int& mayAct, int& redraw, int& result) {
    char name[kMenuNameSize];
    switch (message.type) {
    case MENU_EXIT:
        if (!mayAct) return;
        mayAct = 0;
        // An exit with 0 would end nothing: the run goes on with input back on.
        if (message.value != 0)
            result = message.value;
        else
            inputEnabled = 1;
        return;
    case MENU_CLOSE:
        if (!mayAct) return;
        mayAct = 0;
        secondaryFadeOut();
        closeTopMenu();
        secondaryFadeIn();
        redraw = 1;
        return;
    case MENU_OPEN:
        if (!mayAct) return;
        mayAct = 0;
        if (current == nullptr) return;
        if (destinationOf(message.value, name, sizeof name)) {
            secondaryFadeOut();
            openMenu(name, 1);
            secondaryFadeIn();
        } else {
            dbgPrint("...destination menu name not specified! - Exiting out of menu system instead...");
            result = 2;
        }
        redraw = 1;
        return;
    case MENU_SWITCH:
        if (!mayAct) return;
        mayAct = 0;
        if (current == nullptr) return;
        if (destinationOf(message.value, name, sizeof name)) {
            primaryFadeOut();
            // The whole stack goes before the new menu loads. currentMenuName and rememberCurrent
            // are left as they were, so openMenu can still push the menu just left onto the
            // history.
            destroyAllMenus();
            openMenu(name, 1);
            primaryFadeIn();
        } else {
            inputEnabled = 1;
        }
        return;
    case MENU_BACK: {
        if (!mayAct) return;
        mayAct = 0;
        if (current == nullptr) return;
        auto* last = static_cast<char*>(history.arrPop());
        if (!strIsEmpty(last)) {
            primaryFadeOut();
            destroyAllMenus();
            const bool fits = copyMenuName(name, last, sizeof name, "last menu name");
            strFree(&last);
            // The 0 keeps the menu just left out of the history; otherwise a second MENU_BACK
            // would lead straight back to it.
            if (fits) openMenu(name, 0);
            primaryFadeIn();
        } else {
            strFree(&last);
            dbgPrint("...last menu name not specified! - Exiting out of menu system instead...");
            result = 2;
        }
        return;
    }
    case MENU_NOTIFY:
        if (current != nullptr) current->notify(message.value);
        return;
    case MENU_REDRAW: redraw = 1; return;
    default: return;
    }
}

// Creates the menu before touching the current one, so a failure leaves the stack, the history and
// current as they were. create gives null only when memory runs out: a name whose section is not
// found still opens, as an empty menu.
int MenuManager::openMenu(const char* name, int remember) {
    char menuName[kMenuNameSize];
    if (strIsEmpty(name) || !copyMenuName(menuName, name, sizeof menuName, "menu name")) return 0;
    MenuSurface* menu = MenuSurface::create(menuName, startupIni, 0);
    if (menu == nullptr) return 0;
    if (!menuStack.arrPush(menu)) {
        dbgPrint("...unable to add menu %s to the menu stack!", menuName);
        menu->destroy();
        return 0;
    }
    // currentMenuName and rememberCurrent still describe the menu being left, so this must come
    // before both are overwritten.
    if (remember && rememberCurrent) mnuPushMenuHistory(currentMenuName);
    rememberCurrent = menu->rememberMenu;
    strCopy(currentMenuName, menuName, sizeof currentMenuName);
    if (current != nullptr) {
        if (menu->menuType == kNormalMenu && current->menuType == kNormalMenu)
            current->hideUnder(menu->madeBackground != 0);
        current->cover();
    }
    loading = 1;
    current = menu;
    menu->update(0);
    loading = 0;
    return 1;
}

// Moves current to the menu below before the top one is destroyed, so current does not point at
// freed memory. If the menu below is a remembered one, opening the top menu pushed its name onto
// the history; that name is taken back into currentMenuName.
void MenuManager::closeTopMenu() {
    auto* top = static_cast<MenuSurface*>(menuStack.arrPop());
    if (top == nullptr) return;
    current = menuAt(menuStack.count() - 1);
    top->destroy();
    if (current == nullptr) return;
    current->showAgain();
    current->uncover();
    rememberCurrent = current->rememberMenu;
    if (rememberCurrent && history.count() > 0) {
        auto* last = static_cast<char*>(history.arrPop());
        copyMenuName(currentMenuName, last, sizeof currentMenuName, "last menu name");
        strFree(&last);
    }
}

void MenuManager::destroyAllMenus() {
    while (auto* top = static_cast<MenuSurface*>(menuStack.arrPop())) {
        current = menuAt(menuStack.count() - 1);
        top->destroy();
    }
    current = nullptr;
}

void MenuManager::primaryFadeOut() {
    inputEnabled = 0;
    if (fad != nullptr) fad->fadFadeOut(0);
    waitForFade();
    if (snd != nullptr && snd->sndIsStreamPlaying()) snd->sndStopStream();
}

void MenuManager::secondaryFadeOut() {
    inputEnabled = 0;
    if (fad != nullptr) fad->fadFadeOutSecondary(0);
    if (snd != nullptr && !snd->sndIsStreamPlaying()) {
        // Nothing to fade the music out of: the picture changes at once.
        if (fad != nullptr) fad->fadAdvance(fadeTime);
        return;
    }
    waitForFade();
    if (snd != nullptr && snd->sndIsStreamPlaying()) snd->sndStopStream();
}

// The music starts before the wait, so it plays while the picture fades in. Input comes back only
// after the wait.
void MenuManager::primaryFadeIn() {
    if (fad != nullptr) fad->fadFadeIn(0);
    if (current != nullptr && !strIsEmpty(current->music) && snd != nullptr)
        snd->sndPlayStream(current->music, 1);
    waitForFade();
    inputEnabled = 1;
}

// Waits only when the menu has music; otherwise the fader is moved on by the whole fade time in
// one step.
void MenuManager::secondaryFadeIn() {
    if (fad != nullptr) fad->fadFadeInSecondary(0);
    const bool music = current != nullptr && !strIsEmpty(current->music);
    if (music && snd != nullptr) snd->sndPlayStream(current->music, 1);
    if (music)
        waitForFade();
    else if (fad != nullptr)
        fad->fadAdvance(fadeTime);
    inputEnabled = 1;
}

// Runs a small frame loop of its own until the fader reports the end, the window closes or the
// limit passes. With a fade time of 0.5 the limit is 500 + 1000 = 1500 ms. The loop takes no
// queued messages, so a request to open or close a menu stays queued until a later frame.
void MenuManager::waitForFade() {
    // Without a fader there is nothing to wait for.
    if (fad == nullptr) return;
    if (clk != nullptr) clk->clkReset();
    const int64_t limit =
        static_cast<int64_t>(std::min(fadeTime, kMaxFadeSeconds) * 1000.0f) + kFadeWaitGraceMs;
    int64_t waited = 0;
    for (;;) {
        const int ms = frameMs(false);
        const int done = fad->fadUpdate(ms);
        if (snd != nullptr) snd->sndUpdate();
        if (inp != nullptr) inp->inpUpdate();
        if (current != nullptr) current->cursorFollowMouse();
        // A box a screen opened while its menu was loaded stays above the items the screen filled
        // after it, in the fade's pictures too.
        raiseOpenBoxes();
        if (dsp != nullptr) dsp->dspUpdate(ms);
        // The window stays alive while the picture fades; closing it ends the wait and the run.
        AppInterface* app = moduleGlobals().app;
        if (app != nullptr && !app->appProcessMessages()) {
            quitSeen = 1;
            return;
        }
        if (done) return;
        // Counts at least 1 ms a turn, so the wait ends even when the clock stands still and
        // reports 0.
        waited += std::max(ms, 1);
        if (waited > limit) return;
    }
}
