/*
 * Maps the type name of a menu section to the function that builds such an item. A caller looks
 * the name up with findMenuItemClass and calls create on the entry it gets; a new item type needs
 * its header and one more row in the table.
 */
#include "menus/Shellui/item_factory.h"

#include "menus/Shellui/ambient_noise_item.h"
#include "menus/Shellui/animation_item.h"
#include "menus/Shellui/edit_item.h"
#include "menus/Shellui/hot_spot_item.h"
#include "menus/Shellui/image_item.h"
#include "menus/Shellui/list_item.h"
#include "menus/Shellui/slider_item.h"
#include "menus/Shellui/sub_menu_item.h"
#include "menus/Shellui/text_area_item.h"
#include "menus/Shellui/text_button_item.h"
#include "menus/Shellui/text_item.h"
#include "menus/Shellui/text_list_item.h"
#include "support/strings.h"

namespace {

const MenuItemClass kItemClasses[] = {
    {"HOTSPOT", createHotSpotItem},
    {"ANIMATION", createAnimationItem},
    {"TEXT", createTextItem},
    {"EDIT", createEditItem},
    {"LIST", createListItem},
    {"SUBMENU", createSubMenuItem},
    {"TEXTBUTTON", createTextButtonItem},
    {"TEXTAREA", createTextAreaItem},
    {"IMAGE", createImageItem},
    {"AMBIENTNOISE", createAmbientNoiseItem},
    {"SLIDER", createSliderItem},
    {"TEXTLIST", createTextListItem},
};

}  // namespace

// The result points into the static table, so it stays valid and must not be freed.
const MenuItemClass* findMenuItemClass(const char* typeName) {
    for (const MenuItemClass& c : kItemClasses)
        if (strEqual(typeName, c.typeName, 0)) return &c;
    return nullptr;
}
