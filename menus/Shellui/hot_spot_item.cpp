#include "menus/Shellui/hot_spot_item.h"

#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "support/strings.h"

int HotSpotItem::GetInterface(int kind, void** out) {
    void* part = nullptr;
    switch (kind) {
    case kItemMenuItem: part = static_cast<MenuItem*>(this); break;
    case kItemControl: part = static_cast<MenuControl*>(this); break;
    case kItemDestination: part = static_cast<MenuDestination*>(this); break;
    default: break;
    }
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

int HotSpotItem::IsMouseOver() { return useHotSpotImage ? 0 : MenuControlBase::IsMouseOver(); }

void HotSpotItem::Update(int elapsedMs) {
    if (!active || !enabled) clearStates();
    MenuItemBase::Update(elapsedMs);
    endFrame();
}

HotSpotItem::~HotSpotItem() { strFree(&destination); }

MenuItem* createHotSpotItem(const ItemSource& source) {
    auto* item = new HotSpotItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for hotspot %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    char setting[kMenuNameSize];
    readMenuName(ini, source.section, "ButtonSetting", "", setting, sizeof setting);
    item->readControl(ini, source.section, setting[0] != 0 ? setting : nullptr);
    item->destination = ini->iniGetStringDup(source.section, "DestinationMenu");
    item->useHotSpotImage = ini->iniGetBool(source.section, "UseHotSpotImage", 0);
    item->readFlags(ini, source.section);
    return item;
}
