// Menu items are made by their section's MenuItemType, one of twelve type names, each with the class
// that reads it. A reader creates its item from the section and ends by reading Active and Enabled;
// it logs and returns null when the item cannot be allocated (the menu then skips it).
#pragma once

class IniFile;
class MenuItem;

// Where an item is read from.
struct ItemSource {
    IniFile* ini;
    const char* section;
    int nesting;  // of the menu being loaded (an embedded menu is one deeper)
};

using ItemCreateFunction = MenuItem* (*)(const ItemSource& source);

struct MenuItemClass {
    const char* typeName;
    ItemCreateFunction create;
};

// The class of a MenuItemType (compared without regard to case); null for any other text.
const MenuItemClass* findMenuItemClass(const char* typeName);
