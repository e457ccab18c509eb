/*
 * Turns keys of an INI section into plain values: a font record and a word of alignment bits. Both
 * functions fall back to defaults for missing keys, and neither keeps state between calls.
 */
#include "support/text_style.h"

#include <cstring>

#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/strings.h"

int iniGetTextFont(TextFontSettings* out, IniFile* ini, const char* section) {
    if (out == nullptr) return 0;
    // Cleared before the ini check, so a null ini or an overlong name still leaves an empty font
    // name and no stray flags.
    std::memset(out, 0, sizeof *out);
    if (ini == nullptr) return 0;
    const char* name = ini->iniGetString(section, "TextFontName", "", nullptr, 0);
    // The comparison leaves room for the closing zero: 259 characters fit the 260-byte field, 260
    // do not.
    if (name && std::strlen(name) >= sizeof out->fontName)
        dbgPrint("Font name %s of %s is too long!", name, logText(section));
    else
        strCopy(out->fontName, name, sizeof out->fontName);
    out->size = ini->iniGetInt(section, "TextSize", 0);
    const struct {
        const char* key;
        int32_t flag;
    } flags[] = {{"TextBold", kTextBold},
                 {"TextItalic", kTextItalic},
                 {"TextUnderline", kTextUnderline},
                 {"TextStrikeOut", kTextStrikeOut}};
    for (const auto& f : flags)
        if (ini->iniGetBool(section, f.key, 0)) out->flags |= f.flag;
    return out->size > 0 ? 1 : 0;
}

int iniGetTextAlignment(int32_t* out, IniFile* ini, const char* section) {
    // Both start empty, so a null ini matches no word and gives 0x2 | 0x20 = 0x22.
    char horizontal[32] = {}, vertical[32] = {};
    if (ini != nullptr) {
        ini->iniGetString(section, "HorizontalAlignment", "", horizontal, sizeof horizontal);
        ini->iniGetString(section, "VerticalAlignment", "", vertical, sizeof vertical);
    }
    int32_t flags = strEqual(horizontal, "CENTER", 0) ? 0x1 : strEqual(horizontal, "RIGHT", 0) ? 0x4 : 0x2;
    flags |= strEqual(vertical, "CENTER", 0) ? 0x10 : strEqual(vertical, "BOTTOM", 0) ? 0x40 : 0x20;
    if (out != nullptr) *out = flags;
    return 1;
}
