/*
 * Gives the pickers their shared sources: the aircraft type list, the squadron file and the none
 * entry. SquadronFile opens its file once, when constructed, and its readers treat a null ini_ as
 * a file without sections, so callers need no check of their own.
 */
#include "missions/selection/picker_services.h"

#include <cstdio>
#include <new>

#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

ObjectTypeList* pickerTypeList() { return getAircraftTypeList(); }

SquadronFile::SquadronFile() {
    char folder[260] = {};
    {
        ScopedInterface<MmgInterface> mmg("MMG");
        if (!mmg) return;
        mmg->mmgGetPilotDirectory(folder, sizeof folder);
    }
    char path[260];
    if (!pathJoin(folder, "SquadronList.ini", path, sizeof path)[0]) return;
    // The storage comes from modAlloc and the object is built in place, so the destructor has to
    // run ~IniFile itself and then modFree; a plain delete would not match.
    void* block = modAlloc(sizeof(IniFile));
    if (block != nullptr) ini_ = new (block) IniFile(path, 0, 0, kIniReadReserve);
}

SquadronFile::~SquadronFile() {
    if (ini_ == nullptr) return;
    ini_->~IniFile();
    modFree(ini_);
}

int32_t SquadronFile::count() const { return ini_ != nullptr ? ini_->iniCountSections("Squadron%03d") : 0; }

void SquadronFile::value(int32_t n, const char* key, char* out, int size) const {
    strCopy(out, "", size);
    if (ini_ == nullptr) return;
    char section[32];
    // The number is padded to three digits: squadron 7 is read from "Squadron007".
    std::snprintf(section, sizeof section, "Squadron%03d", n);
    ini_->iniGetString(section, key, "", out, size);
}

void pickerAddNone(MenuList* item) {
    constexpr const char* kMenuTextFile = "MenuText.str";
    char none[kPickerText] = {};
    ScopedInterface<TxtInterface> txt("TXT");
    if (txt) {
        txt->txtLoadTextFile(kMenuTextFile);
        // Copied while the text file is still loaded, so the entry does not depend on the text
        // after the unload below.
        strCopy(none, txt->txtGetText(kMenuTextFile, "TXT_MENU_NONE_TEXT"), sizeof none);
        txt->txtUnloadTextFile(kMenuTextFile);
    }
    item->AddString(none);
}
