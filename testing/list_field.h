// A LIST item made by the menu system's own item factory from an empty item section (no display:
// headless), owned for a test's lifetime and destroyed as its menu would. Header only; a test that
// uses it links shellui_core.
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/list_item.h"
#include "support/ini_file.h"

namespace testkit {

class ListField {
public:
    ListField() {
        IniFile ini("ListField", 0, 1, 0);
        item_ = dynamic_cast<ListItem*>(createListItem(ItemSource{&ini, "List", 0}));
    }
    ~ListField() {
        if (item_ != nullptr) item_->Destroy();
    }
    ListField(const ListField&) = delete;
    ListField& operator=(const ListField&) = delete;

    ListItem* operator->() const { return item_; }
    ListItem& operator*() const { return *item_; }
    ListItem* get() const { return item_; }

private:
    ListItem* item_ = nullptr;
};

}  // namespace testkit
