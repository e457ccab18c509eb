#include "menus/Shellui/item_factory.h"

#include "menus/Shellui/hot_spot_item.h"
#include "support/strings.h"

namespace {

const MenuItemClass kItemClasses[] = {
    {"HOTSPOT", createHotSpotItem},
    {"ANIMATION", nullptr},
    {"TEXT", nullptr},
    {"EDIT", nullptr},
    {"LIST", nullptr},
    {"SUBMENU", nullptr},
    {"TEXTBUTTON", nullptr},
    {"TEXTAREA", nullptr},
    {"IMAGE", nullptr},
    {"AMBIENTNOISE", nullptr},
    {"SLIDER", nullptr},
    {"TEXTLIST", nullptr},
};

}  // namespace

const MenuItemClass* findMenuItemClass(const char* typeName) {
    for (const MenuItemClass& c : kItemClasses)
        if (strEqual(typeName, c.typeName, 0)) return &c;
    return nullptr;
}
