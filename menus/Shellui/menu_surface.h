// A menu surface: one loaded menu, read from a section of a menu definition INI. It owns its
// background (a background surface for a normal menu, a popup surface for the other types), its
// items (created by MenuItemType), an optional hot-spot image that maps screen pixels to item ids,
// an optional mouse cursor animation, its background music and an optional menu-code module whose
// screen it drives. The manager keeps the open menus on a stack; a SUBMENU item embeds a further
// menu surface of type SUB_MENU inside its own menu.
#pragma once

#include <cstdint>

#include "platform/os/library.h"
#include "support/interfaces/input_records.h"
#include "support/pointer_array.h"
#include "world/hotspotimage/hotspot_image.h"

class DspAnimationSurface;
class DspBitmapSurface;
class IniFile;
class MenuControl;
class MenuItem;
class MenuScreen;

enum MenuType : int32_t {
    kNormalMenu = 0,
    kPopupMenu = 1,
    kPulldownMenu = 2,
    kSubMenu = 3,
};

// Ids 1 to 255.
inline constexpr int kMaxMenuItems = 255;
// How deep menus may be embedded in each other (a SUBMENU naming its own or an enclosing section
// would recurse without end).
inline constexpr int kMaxMenuNesting = 8;

class MenuSurface {
public:
    // Loads the menu from the section of that name: in ini, else in the INI of the menus below
    // (mnuGetMenuIni), else in a file of the menu's name. nesting is 0 for a menu of the stack and
    // one more than its parent's for an embedded one (always SUB_MENU). A menu whose loading failed
    // is still made (empty or partly loaded); null only when it cannot be allocated.
    static MenuSurface* create(const char* name, IniFile* ini, int nesting);
    // Ends the menu code, frees the items, surfaces, image and music, and the object.
    void destroy();

    // One frame: the menu code's start on the first one, hover, states and the items' updates, the
    // screen's Update, a pulldown's close, the cursor.
    void update(int elapsedMs);
    // One input event for the item holding the input, the clicked item, the item that sees every
    // event and the screen; 1.
    int handleInput(const InputMessage* message);

    // While another menu covers it: disabled, items' enabled flags saved and cleared, screen told
    // Activate(0); uncover gives everything back and Activate(1).
    void cover();
    void uncover();
    // A normal menu opened over this normal one replaces the display's single background and fills
    // the screen: this menu's background is given up (the display destroyed it) and its items are
    // hidden, so nothing of it shows through; showAgain makes the background again from its picture
    // and shows the items once this menu is on top again.
    // replaced: the menu opened over it made a background of its own.
    void hideUnder(bool replaced);
    void showAgain();
    void setActive(int flag);
    void setEnabled(int flag);
    void resetStates();
    // The item under the mouse (its control's last mouse position, else the hot-spot image) becomes
    // the hovered and input item; none when it is inactive or disabled.
    void hoverUnderMouse();

    // The DestinationMenu of item id's destination part; null when there is none.
    const char* destination(int id);
    MenuItem* item(int id);
    MenuItem* itemAt(int index);
    // The first id mapping to the list index, -1 none.
    int idOf(int index);
    int itemCount() const { return items.count(); }
    int mouseOverItem() { return idOf(hoverIndex); }
    int focusItem() { return idOf(selectedIndex); }
    int clickedItem() { return clickedIndex == hoverIndex ? idOf(clickedIndex) : -1; }
    void focus(int id);
    void select(int id);
    void setBackground(const char* imageFile);
    // 1 when the name differs (ignoring case) from the music named so far; it then replaces it.
    int setMusic(const char* name);
    void notify(int value);
    // The menu's cursor: shown at the mouse (moved, raised, running), hidden, following the mouse.
    void showCursor();
    void hideCursor();
    void cursorFollowMouse();

    // The item index at a pixel relative to the menu's origin through the hot-spot image; -1 none.
    int hotSpotIndex(int x, int y) const;
    static MenuControl* controlOf(MenuItem* item);
    static bool isSubMenu(MenuItem* item);

    int32_t active = 0;
    int32_t enabled = 0;
    int32_t menuType = kNormalMenu;
    int32_t rememberMenu = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t codePending = 0;
    int32_t hoverIndex = -1;
    MenuItem* inputItem = nullptr;
    int32_t selectedIndex = -1;
    int32_t pressedIndex = -1;
    int32_t clickedIndex = -1;
    MenuItem* alwaysFocusItem = nullptr;
    int32_t ownsIni = 0;
    IniFile* ini = nullptr;
    DspBitmapSurface* background = nullptr;
    plat::os::LibraryHandle codeModule = nullptr;
    MenuScreen* screen = nullptr;
    DspAnimationSurface* cursor = nullptr;
    HotSpotImage hotSpotImage;
    char* music = nullptr;
    int32_t idCount = 0;
    int32_t idToIndex[kMaxMenuItems + 1] = {};
    PointerArray items;

    // Beyond the loaded definition: whether the module's InitMenuCode ran (its ExitMenuCode runs only
    // then), whether the first update happened, and how deep the menu is embedded.
    int32_t codeStarted = 0;
    int32_t firstUpdateDone = 0;
    int32_t nesting = 0;
    // A normal menu's background picture (to make it again after hideUnder), and whether it is hidden.
    char backgroundImage[260] = {};
    int32_t hiddenUnder = 0;
    int32_t madeBackground = 0;

private:
    MenuSurface() = default;
    ~MenuSurface() = default;
    bool findSection(const char* name, IniFile* given);
    void load(const char* name);
    bool loadBackground(const char* name);
    void loadItems(const char* name);
    void loadMenuCode(const char* name);
    void startMenuCode();
    void nextTabItem(int from);
};
