/*
 * Reads and joins names of bounded length for the menu system. The settings readers and the path
 * builder both end in copyMenuName, which empties the buffer before it checks the length. A
 * refusal therefore leaves no stale text behind, and callers may test the first character instead
 * of the result.
 */
#include "menus/Shellui/menu_names.h"

#include <cstring>
#include <vector>

#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

bool copyMenuName(char* out, const char* name, int size, const char* what) {
    if (out == nullptr || size <= 0) return false;
    out[0] = 0;
    if (name == nullptr) return true;
    // The end mark needs a place too: with size 260, 259 characters fit and 260 are refused.
    if (std::strlen(name) >= static_cast<size_t>(size)) {
        dbgPrint("...%s is longer than %d characters, not used!", logText(what), size - 1);
        return false;
    }
    strCopy(out, name, size);
    return true;
}

bool readMenuName(IniFile* ini, const char* section, const char* key, const char* defaultText, char* out,
                  int size) {
    const char* text = ini != nullptr ? ini->iniGetString(section, key, defaultText, nullptr, 0) : nullptr;
    if (text == nullptr) text = defaultText;
    return copyMenuName(out, text, size, key);
}

const char* readSettingSection(IniFile* ini, const char* section, const char* key, char* out, int size) {
    if (!readMenuName(ini, section, key, "", out, size)) out[0] = 0;
    return out[0] != 0 && ini->iniSectionExists(out) ? out : nullptr;
}

bool makeMenuPath(const char* folder, const char* name, const char* extension, char* out, int size) {
    if (out == nullptr || size <= 0) return false;
    out[0] = 0;
    // A null name is refused here, while copyMenuName takes null as an empty name.
    if (name == nullptr || std::strlen(name) >= static_cast<size_t>(size)) {
        dbgPrint("...file name %s is too long, not used!", logText(name));
        return false;
    }
    // Room for the folder, the name and the extension, so that the result is never cut unseen.
    std::vector<char> joined(static_cast<size_t>(size) * 3 + 16);
    pathMakeFileName(folder, name, extension, joined.data(), static_cast<int>(joined.size()));
    return copyMenuName(out, joined.data(), size, name);
}
