// MNU: the menu system (module Shellui). The host runs the whole front end through mnuRunMenus; the
// menu-code modules drive navigation by posting menu messages and reach the items of the current menu
// by id (1-based: the number of the item's MenuItem%03d section) and part kind.
//
// Every operation that reads the current menu does nothing, or answers -1, 0 or null, when no menu
// is open.
#pragma once

#include <cstdint>

#include "support/interfaces/input_records.h"

class IniFile;

enum MenuMessageType : int32_t {
    MENU_EXIT = 0,    // value: the run's result (1 fly, 2 quit)
    MENU_CLOSE = 1,   // close the top menu
    MENU_OPEN = 2,    // value: item id whose destination opens on top
    MENU_SWITCH = 3,  // value: item id whose destination replaces the menus, -1 the default menu
    MENU_BACK = 4,    // back to the last menu of the history
    MENU_NOTIFY = 5,  // value: handed to the current screen's Notify
    MENU_REDRAW = 6,
};

struct MenuMessage {
    int32_t type;
    int32_t value;
};
static_assert(sizeof(MenuMessage) == 8);

// The parts of a menu item that mnuGetItemInterface hands out.
enum ItemInterfaceKind : int32_t {
    kItemMenuItem = 0,
    kItemControl = 1,
    kItemDestination = 2,
    kItemHotSpot = 3,
    kItemText = 4,
    kItemAnimation = 5,
    kItemSubMenu = 6,
    kItemEdit = 7,
    kItemList = 8,
    kItemTextButton = 9,
    kItemTextArea = 10,
    kItemImage = 11,
    kItemAmbientNoise = 12,
    kItemSlider = 13,
    kItemTextList = 14,
};

// Operations in slot order.
class MnuInterface {
public:
    // Runs the front end: 1 quit, 0 fly the prepared mission.
    virtual int mnuRunMenus(const char* workFolder, const char* startupIni, const char* startMenu) = 0;
    // The item under the mouse, -1 for none.
    virtual int mnuGetMouseOverItem() = 0;
    virtual void mnuFocusItem(int id) = 0;
    // The item on which mouse button 0 went down while the mouse is still over it; -1 for none.
    virtual int mnuGetClickedItem() = 0;
    // The selected item, -1 for none.
    virtual int mnuGetFocusItem() = 0;
    virtual void mnuSetSelectedItem(int id) = 0;
    // Queues the message; types 0 to 4 stop input until it has been handled.
    virtual void mnuPostMessage(int type, int value) = 0;
    virtual void mnuHandleInput(const InputMessage* message) = 0;
    virtual void mnuGetScreenSize(int* width, int* height) = 0;
    // A null or empty name clears it.
    virtual void mnuSetDefaultMenu(const char* name) = 0;
    // 0 when no menu is open, else 1.
    virtual int mnuSetMenuBackground(const char* imageFile) = 0;
    virtual void mnuSetSharedBackground(const char* imageFile) = 0;
    virtual void mnuPushMenuHistory(const char* name) = 0;
    virtual void mnuPopMenuHistory() = 0;
    virtual void mnuClearMenuHistory() = 0;
    virtual void mnuSetRememberMenu(int flag) = 0;
    virtual void mnuSetBackgroundMusic(const char* file) = 0;
    // Item id's part of that ItemInterfaceKind in *out: non-zero when it has one, else 0.
    virtual int mnuGetItemInterface(int id, int kind, void** out) = 0;
    // A text of the menu text file, copied (nothing without TXT or a buffer).
    virtual void mnuGetMenuString(const char* key, char* buffer, int size) = 0;
    virtual const char* mnuGetMenuStringPtr(const char* key) = 0;
    // The INI that holds the current menu's definition (menuOnly: null when that is the start-up
    // file).
    virtual IniFile* mnuGetMenuIni(int menuOnly) = 0;
    virtual void mnuHideMenuCursor() = 0;
    virtual void mnuShowWaitCursor() = 0;
    virtual void mnuHideWaitCursor() = 0;
    // Modal boxes.
    virtual int mnuMessageBox(const char* text, int boxType) = 0;
    virtual void mnuCloseMessageBox() = 0;
    virtual int mnuInputBox(const char* prompt, const char* initialText, char* out, int outSize,
                            const char* infoText) = 0;
    virtual void mnuInitMouseCursor() = 0;
    virtual int mnuIsInfoTextShown() = 0;
    virtual int mnuIsHelpTextShown() = 0;

protected:
    ~MnuInterface() = default;
};
