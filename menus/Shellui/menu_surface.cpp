// Finding and reading a menu's section, its surfaces, items, cursor and menu code; destroying it.
#include "menus/Shellui/menu_surface.h"

#include <cstdio>
#include <new>

#include "menus/Shellui/animation_settings.h"
#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_code.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/txt.h"
#include "support/menu_screen.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

int menuTypeOf(const char* text) {
    if (strEqual(text, "POPUP_MENU", 0)) return kPopupMenu;
    if (strEqual(text, "PULLDOWN_MENU", 0)) return kPulldownMenu;
    if (strEqual(text, "SUB_MENU", 0)) return kSubMenu;
    return kNormalMenu;
}

// The origin and the text file of a menu being loaded are the item readers' while its items are
// read; the parent's come back afterwards, so an embedded menu's do not leak into its parent's later
// items.
class ItemContextScope {
public:
    explicit ItemContextScope(MenuManager* manager) : manager_(manager) {
        if (manager_ == nullptr) return;
        x_ = manager_->itemOffsetX;
        y_ = manager_->itemOffsetY;
        textFile_ = manager_->itemTextFile;
    }
    ~ItemContextScope() {
        if (manager_ == nullptr) return;
        manager_->itemOffsetX = x_;
        manager_->itemOffsetY = y_;
        manager_->itemTextFile = textFile_;
    }
    ItemContextScope(const ItemContextScope&) = delete;
    ItemContextScope& operator=(const ItemContextScope&) = delete;

private:
    MenuManager* manager_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    const char* textFile_ = nullptr;
};

}  // namespace

// Returns null only when memory runs out: a missing section or too deep a nesting gives a menu
// without items. openMenu passes nesting 0; a value above 0 makes the menu a kSubMenu, whatever
// its section says. The result must be released with destroy, which matches the modAlloc and
// placement new used here.
MenuSurface* MenuSurface::create(const char* name, IniFile* ini, int nesting) {
    void* block = modAlloc(sizeof(MenuSurface));
    if (block == nullptr) {
        dbgPrint("...unable to allocate memory for menu surface %s!", logText(name));
        return nullptr;
    }
    auto* menu = new (block) MenuSurface();
    menu->nesting = nesting;
    menu->menuType = nesting > 0 ? kSubMenu : kNormalMenu;
    for (int32_t& index : menu->idToIndex) index = -1;
    MenuManager* manager = menuManager();
    if (nesting > kMaxMenuNesting) {
        dbgPrint("...sub menu [%s] is nested more than %d deep, left empty!", logText(name), kMaxMenuNesting);
        menu->ini = ini;
    } else {
        // The context must outlive load: itemTextFile may point at a local buffer of load, and the
        // scope puts the old pointer back before create goes on.
        ItemContextScope context(manager);
        if (menu->findSection(name, ini)) menu->load(name);
    }
    // A normal menu with a background and a cursor keeps the mouse where the whole cursor shows.
    if (menu->menuType == kNormalMenu && menu->background != nullptr && menu->cursor != nullptr &&
        manager != nullptr && manager->inp != nullptr) {
        int cursorWidth = 0, cursorHeight = 0;
        menu->cursor->getSize(&cursorWidth, &cursorHeight);
        // The limits leave room for the cursor: a menu 640 wide and a cursor 32 wide give a right
        // limit of 640 - 32 - 1 = 607.
        const int area[4] = {0, 0, menu->width - cursorWidth - 1, menu->height - cursorHeight - 1};
        manager->inp->inpInitialize(1);
        manager->inp->inpSetMouseArea(area);
    }
    menu->active = 1;
    menu->enabled = 1;
    menu->codePending = menu->codeModule != nullptr ? 1 : 0;
    return menu;
}

// Looks in three places in turn: the file passed in, the file mnuGetMenuIni(1) gives, then a file
// named like the menu itself. Only the last is opened here, so only it sets ownsIni and is deleted
// by destroy; the other two are borrowed and must outlive their use by this menu. When the section
// is nowhere, ini stays the given file.
bool MenuSurface::findSection(const char* name, IniFile* given) {
    ini = given;
    if (strIsEmpty(name)) return false;
    if (given != nullptr && given->iniSectionExists(name)) return true;
    dbgPrint("...menu section [%s] not found...", name);
    dbgPrint("...attempting to open current .ini file...");
    MenuManager* manager = menuManager();
    IniFile* below = manager != nullptr ? manager->mnuGetMenuIni(1) : nullptr;
    if (below != nullptr && below->iniSectionExists(name)) {
        ini = below;
        return true;
    }
    dbgPrint("...attempting to open %s file...", name);
    char fileName[kMenuNameSize];
    if (copyMenuName(fileName, name, sizeof fileName, "menu name")) {
        void* block = modAlloc(sizeof(IniFile));
        IniFile* own = block != nullptr ? new (block) IniFile(fileName, 0, 0, kIniReadReserve) : nullptr;
        if (own != nullptr && own->iniSectionExists(name)) {
            ini = own;
            ownsIni = 1;
            return true;
        }
        if (own != nullptr) {
            own->~IniFile();
            modFree(own);
        }
    }
    dbgPrint("...unable to find menu section [%s]!", name);
    return false;
}

// Returns false only when an image or surface that was asked for cannot be made, and load then
// stops before it reads items. A popup without a background, or a run without a display, counts as
// success. The rememberMenu value set here is a default: load replaces it from the settings,
// except for a sub menu or after a failure.
bool MenuSurface::loadBackground(const char* name) {
    MenuManager* manager = menuManager();
    DspInterface* dsp = manager != nullptr ? manager->dsp : nullptr;
    char image[kMenuNameSize];
    if (menuType != kNormalMenu) {
        ini->iniGetIntPair(name, "Position", x, y);
        rememberMenu = 0;
        if (dsp == nullptr) return true;
        if (readMenuName(ini, name, "BackgroundImage", "", image, sizeof image) && image[0] != 0) {
            background = dsp->dspLoadPopupSurface(image);
            if (background != nullptr) background->getSize(&width, &height);
            if (background == nullptr || width <= 0 || height <= 0) {
                dbgPrint("...unable to load menu background %s!", image);
                dsp->dspDestroyPopupSurface(&background);
                width = height = 0;
                return false;
            }
            background->setPosition(x, y);
            return true;
        }
        width = ini->iniGetInt(name, "Width", 0);
        height = ini->iniGetInt(name, "Height", 0);
        if (!ini->iniGetBool(name, "HasBackground", 0)) return true;
        const int size[2] = {width, height};
        background = dsp->dspCreatePopupSurface(size);
        if (background == nullptr) {
            dbgPrint("...unable to create the background of menu [%s]!", name);
            return false;
        }
        background->setPosition(x, y);
        PanelSettings panel{};
        if (dsp->dspReadPanelSettings(&panel, ini, name)) background->makePanel(&panel);
        return true;
    }
    x = y = 0;
    rememberMenu = 1;
    if (dsp == nullptr) return true;
    image[0] = 0;
    if (ini->iniGetBool(name, "UseSetBackground", 0) && manager->sharedBackground[0] != 0 &&
        fileExists(manager->sharedBackground, 0))
        strCopy(image, manager->sharedBackground, sizeof image);
    else
        readMenuName(ini, name, "BackgroundImage", "", image, sizeof image);
    strCopy(backgroundImage, image, sizeof backgroundImage);
    madeBackground = 1;  // the display's earlier background is gone from here on
    background = dsp->dspCreateBackgroundSurface(image);
    if (background == nullptr) {
        dbgPrint("...unable to create the background of menu [%s]!", name);
        return false;
    }
    background->getSize(&width, &height);
    return true;
}

// Fills the menu from its section in a fixed order. Type, background, offsets and text file come
// first because the item readers depend on them; the default selection comes after the items
// because it needs idToIndex.
void MenuSurface::load(const char* name) {
    MenuManager* manager = menuManager();
    if (menuType != kSubMenu) {
        char type[32];
        ini->iniGetString(name, "MenuType", "NORMAL_MENU", type, sizeof type);
        menuType = menuTypeOf(type);
    }
    if (!loadBackground(name)) return;
    if (manager != nullptr) {
        manager->itemOffsetX = x;
        manager->itemOffsetY = y;
    }
    char file[kMenuNameSize];
    if (readMenuName(ini, name, "HotSpotImage", "", file, sizeof file) && file[0] != 0) {
        char path[kMenuNameSize];
        if (makeMenuPath(manager != nullptr ? manager->workingFolder : "", file, "BMP", path, sizeof path))
            hotSpotImageLoad(&hotSpotImage, path);
    }
    char textFile[kMenuNameSize] = {};
    TxtInterface* txt = manager != nullptr ? manager->txt : nullptr;
    // textFile stays filled only when its name was handed to txt, so the test at the end of load
    // unloads just what was loaded here.
    if (menuType != kSubMenu && readMenuName(ini, name, "TextFilename", "", textFile, sizeof textFile) &&
        textFile[0] != 0 && txt != nullptr)
        txt->txtLoadTextFile(textFile);
    else
        textFile[0] = 0;
    // An embedded menu reads its items with its parent's text file.
    if (manager != nullptr && menuType != kSubMenu)
        manager->itemTextFile = textFile[0] != 0 ? textFile : nullptr;

    loadItems(name);

    // DefaultSelection is an item id counted from 1 and is turned into a list position: 3 gives
    // position 1 when the second item could not be created. The default 0 selects nothing.
    const int32_t selection = ini->iniGetInt(name, "DefaultSelection", 0);
    selectedIndex = selection >= 1 && selection <= idCount ? idToIndex[selection] : -1;
    if (menuType != kSubMenu) {
        char cursorSection[kMenuNameSize];
        AnimationSettings settings{};
        if (manager != nullptr && manager->dsp != nullptr &&
            readMenuName(ini, name, "MouseAnimation", "", cursorSection, sizeof cursorSection) &&
            readAnimationSettings(ini, cursorSection, 0, 0, &settings))
            cursor = manager->dsp->dspCreateAnimationSurface(&settings);
        loadMenuCode(name);
        music = ini->iniGetStringDup(name, "BackgroundMusic");
        rememberMenu = ini->iniGetBool(name, "RememberMenu", menuType == kNormalMenu ? 1 : 0);
    }
    // This number goes to itemAt directly, so it is a list position counted from 0 and not an id.
    const int32_t always = ini->iniGetInt(name, "AlwaysFocusItem", -1);
    alwaysFocusItem = itemAt(always);
    if (textFile[0] != 0) txt->txtUnloadTextFile(textFile);
}

// Reads MenuItem001, MenuItem002 and so on up to the first missing key, so items after a gap are
// not seen. An id is used up for each section found, even if its item cannot be created, which
// keeps ids equal to key numbers: if item 2 fails, item 3 gets id 3 and position 1, and
// idToIndex[2] stays -1. A missing section or an unknown type ends the reading; a failed creation
// skips that item only.
void MenuSurface::loadItems(const char* name) {
    for (int n = 1;; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "MenuItem%03d", n);
        if (!ini->iniKeyExists(name, key)) break;
        // Stops before idCount is raised, so no id above kMaxMenuItems is written to idToIndex.
        if (n > kMaxMenuItems) {
            dbgPrint("...menu [%s] has more than %d items: %s and the items after it are not read!", name,
                     kMaxMenuItems, key);
            break;
        }
        char section[kMenuNameSize];
        if (!readMenuName(ini, name, key, "", section, sizeof section)) break;
        if (strIsEmpty(section) || !ini->iniSectionExists(section)) {
            dbgPrint("...unable to find menu item data %s!", section);
            break;
        }
        ++idCount;
        idToIndex[idCount] = -1;
        char type[32];
        ini->iniGetString(section, "MenuItemType", "", type, sizeof type);
        const MenuItemClass* itemClass = findMenuItemClass(type);
        if (itemClass == nullptr) {
            dbgPrint("...unknown menu item type %s of menu item %s!", type, section);
            break;
        }
        MenuItem* item = itemClass->create(ItemSource{ini, section, nesting});
        if (item == nullptr) continue;
        item->SetUserValue(idCount);
        if (!items.arrPush(item)) {
            dbgPrint("...unable to append menu item %s, type %s to the list!", section, type);
            item->Destroy();
            continue;
        }
        idToIndex[idCount] = items.count() - 1;
    }
}

void MenuSurface::loadMenuCode(const char* name) {
    char file[kMenuNameSize];
    if (!readMenuName(ini, name, "MenuCodeDLL", "", file, sizeof file) || file[0] == 0) return;
    codeModule = menuCodeLoad(file);
}

// The result of the start is kept because destroy passes it to menuCodeFree. codePending is
// cleared whatever that result is.
void MenuSurface::startMenuCode() {
    if (codeModule != nullptr) codeStarted = menuCodeStart(codeModule, &screen);
    codePending = 0;
}

// Frees what the menu holds and then the menu itself, so no pointer to it may be used after the
// call. The menu code goes before the items and the background, so these still exist while it is
// being released. Of the settings files, only one opened by findSection is deleted.
void MenuSurface::destroy() {
    MenuManager* manager = menuManager();
    DspInterface* dsp = manager != nullptr ? manager->dsp : nullptr;
    if (ownsIni && ini != nullptr) {
        ini->~IniFile();
        modFree(ini);
    }
    ini = nullptr;
    ownsIni = 0;
    strFree(&music);
    if (codeModule != nullptr) menuCodeFree(codeModule, codeStarted);
    codeModule = nullptr;
    screen = nullptr;
    if (cursor != nullptr && dsp != nullptr) dsp->dspDestroyAnimationSurface(&cursor);
    hotSpotImageFree(&hotSpotImage);
    for (int i = 0; i < items.count(); ++i) static_cast<MenuItem*>(items.item(i))->Destroy();
    items.arrClear();
    inputItem = alwaysFocusItem = nullptr;
    if (background != nullptr && dsp != nullptr) {
        if (menuType == kNormalMenu)
            dsp->dspDestroyBackgroundSurface(&background);
        else
            dsp->dspDestroyPopupSurface(&background);
    }
    this->~MenuSurface();
    modFree(this);
}

// Takes an id counted from 1, while itemAt takes a list position counted from 0. An id whose item
// was not created holds -1 in idToIndex.
MenuItem* MenuSurface::item(int id) { return id >= 1 && id <= idCount ? itemAt(idToIndex[id]) : nullptr; }

MenuItem* MenuSurface::itemAt(int index) { return static_cast<MenuItem*>(items.item(index)); }

int MenuSurface::idOf(int index) {
    // Needed because ids without an item hold -1: idOf(-1) would otherwise return the first of
    // them.
    if (index < 0) return -1;
    for (int id = 1; id <= idCount; ++id)
        if (idToIndex[id] == index) return id;
    return -1;
}

MenuControl* MenuSurface::controlOf(MenuItem* item) {
    void* part = nullptr;
    return item != nullptr && item->GetInterface(kItemControl, &part) ? static_cast<MenuControl*>(part)
                                                                      : nullptr;
}

bool MenuSurface::isSubMenu(MenuItem* item) {
    void* part = nullptr;
    return item != nullptr && item->GetInterface(kItemSubMenu, &part) != 0;
}

// Null when the id has no item or the item has no destination part. MenuManager::destinationOf
// copies the text at once, before the item can be destroyed.
const char* MenuSurface::destination(int id) {
    MenuItem* target = item(id);
    void* part = nullptr;
    if (target == nullptr || !target->GetInterface(kItemDestination, &part) || part == nullptr)
        return nullptr;
    return static_cast<MenuDestination*>(part)->GetDestinationMenu();
}

// Turns a point into a list position through the hot spot image, where a pixel's value is an item
// id. Rows are counted from the bottom: in an image 480 high, py 0 reads row 479. Value 0, values
// above idCount and points outside the image give -1.
int MenuSurface::hotSpotIndex(int px, int py) const {
    if (hotSpotImage.pixels == nullptr || px < 0 || py < 0 || px >= hotSpotImage.width ||
        py >= hotSpotImage.height)
        return -1;
    const int value =
        hotSpotImage.pixels[static_cast<int64_t>(hotSpotImage.height - py - 1) * hotSpotImage.stride + px];
    return value >= 1 && value <= idCount ? idToIndex[value] : -1;
}

// Replaces the background of a loaded menu. A new popup surface does not carry over the old one's
// state, so position and visibility are set again. Each item then refreshes its surfaces, even
// without a display. width and height keep their earlier values.
void MenuSurface::setBackground(const char* imageFile) {
    MenuManager* manager = menuManager();
    DspInterface* dsp = manager != nullptr ? manager->dsp : nullptr;
    if (dsp != nullptr) {
        if (menuType == kNormalMenu) {
            if (background != nullptr) dsp->dspDestroyBackgroundSurface(&background);
            strCopy(backgroundImage, imageFile != nullptr ? imageFile : "", sizeof backgroundImage);
            background = dsp->dspCreateBackgroundSurface(imageFile);
        } else {
            if (background != nullptr) dsp->dspDestroyPopupSurface(&background);
            background = dsp->dspLoadPopupSurface(imageFile);
            if (background != nullptr) {
                background->setPosition(x, y);
                background->setVisible(active);
            }
        }
    }
    for (int i = 0; i < items.count(); ++i) itemAt(i)->RefreshSurfaces();
}

// Stores the name and returns 1 if it changed; it does not start the stream. Null and empty count
// as the same, so going from no music to no music gives 0.
int MenuSurface::setMusic(const char* name) {
    if (strEqual(music, name, 0) || (strIsEmpty(music) && strIsEmpty(name))) return 0;
    strFree(&music);
    if (!strIsEmpty(name)) music = strDuplicate(name);
    return 1;
}

// The value is dropped while the menu has no screen.
void MenuSurface::notify(int value) {
    if (screen != nullptr) screen->Notify(value);
}
