/*
 * Shows one line of text as a menu item whose active flag drives the surface's visibility. The
 * surface may be null, so each use of it is checked.
 */
#include "menus/Shellui/text_item.h"

#include <cstring>

#include "support/interfaces/mnu.h"
#include "support/module_globals.h"

int TextItem::GetInterface(int kind, void** out) {
    // The inner cast picks the base that the caller will cast the pointer back to; the two bases
    // lie at different addresses in the object.
    void* part = kind == kItemMenuItem ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemText   ? static_cast<void*>(static_cast<MenuText*>(this))
                                       : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

void TextItem::SetActive(int flag) {
    MenuItemBase::SetActive(flag);
    if (text.surface != nullptr) text.surface->setVisible(flag);
}

void TextItem::SetText(const char* newText) {
    const char* wanted = newText != nullptr ? newText : "";
    // An unchanged text keeps its surface; a changed one gets its surface remade, which then needs
    // the visibility and the raising again.
    if (std::strcmp(wanted, text.text) == 0) return;
    remakeItemText(&text, wanted);
    if (text.surface != nullptr) {
        text.surface->setVisible(active);
        text.surface->bringToFront();
    }
}

void TextItem::RaiseSurfaces() {
    if (text.surface != nullptr) text.surface->bringToFront();
}

MenuItem* createTextItem(const ItemSource& source) {
    auto* item = new TextItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for static text %s!", logText(source.section));
        return nullptr;
    }
    readItemText(source.ini, source.section, "", true, &item->text);
    item->RaiseSurfaces();
    item->readFlags(source.ini, source.section);
    return item;
}
