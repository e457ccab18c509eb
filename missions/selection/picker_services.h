// What the selection lists reach for one call: the aircraft type list, the squadron list file and
// mission control's nations.
#pragma once

#include <cstdint>

#include "support/scoped_interface.h"

// The size of the texts the pickers read: names, folders, menu lines.
inline constexpr int kPickerText = 260;

class IniFile;
class MenuList;
class ObjectTypeList;

template <typename T>
using ScopedPickerInterface = ScopedInterface<T>;

// Adds the menu's "none" entry to a list: TXT_MENU_NONE_TEXT of "MenuText.str", empty without the
// text manager.
void pickerAddNone(MenuList* item);

// The object manager's aircraft type list (object type "Planemodel"); null without one.
ObjectTypeList* pickerTypeList();

// "SquadronList.ini" of the pilot folder (the mission manager's), read when made; empty without the
// mission manager or the file.
class SquadronFile {
public:
    SquadronFile();
    ~SquadronFile();
    SquadronFile(const SquadronFile&) = delete;
    SquadronFile& operator=(const SquadronFile&) = delete;

    // Squadron%03d sections in a row.
    int32_t count() const;
    // A key of squadron n (1-based) into out; "" when missing.
    void value(int32_t n, const char* key, char* out, int size) const;

private:
    IniFile* ini_ = nullptr;
};
