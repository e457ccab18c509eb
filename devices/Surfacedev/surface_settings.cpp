/*
 * Turns one INI section into a complete text or panel record. Both readers first check their
 * arguments and the section, and only then write, so a return of 0 leaves the record as it was.
 * Colours pass through dspParseColor() and panel levels through a finiteness check, which keeps
 * malformed numbers out of the drawing code.
 */
#include "devices/Surfacedev/surface_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/ini_file.h"
#include "support/strings.h"

namespace {

uint32_t readColor(IniFile* ini, const char* section, const char* key) {
    char text[64];
    ini->iniGetString(section, key, "", text, sizeof text);
    return dspParseColor(text);
}

// A level of a panel: a value that is no number ("nan", "inf") would scale every pixel to no colour
// at all, so it keeps the default.
float finiteLevel(IniFile* ini, const char* section, const char* key, float defaultValue) {
    const float value = ini->iniGetFloat(section, key, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

}  // namespace

// Reads three decimal parts separated by commas. "255, 128,300" gives 255, 128 and 255, packed as
// 0xFF80FF; "10,20" has no second comma and gives 0. A part without digits counts as 0, and
// anything after the third number is ignored.
uint32_t dspParseColor(const char* text) {
    if (text == nullptr) return 0;
    long parts[3];
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            const char* comma = std::strchr(p, ',');
            if (comma == nullptr) return 0;
            p = comma + 1;
        }
        // Limiting each part before the shift keeps it within its own 8 bits. strtol skips leading
        // blanks and stops at the comma, and a number too large for it still ends up as 255.
        parts[i] = std::clamp(std::strtol(p, nullptr, 10), 0L, 255L);
    }
    return static_cast<uint32_t>(parts[0] << 16 | parts[1] << 8 | parts[2]);
}

int dspReadTextSettingsFrom(TextSettings* out, IniFile* ini, const char* section) {
    if (out == nullptr || ini == nullptr || section == nullptr || !ini->iniSectionExists(section)) return 0;
    ini->iniGetIntPair(section, "Position", out->x, out->y);
    ini->iniGetString(section, "TextFontName", "Arial", out->fontName, sizeof out->fontName);
    out->textSize = ini->iniGetInt(section, "TextSize", 16);
    // The style bits are built from zero, so nothing already in the record survives.
    out->styleFlags = (ini->iniGetBool(section, "TextBold", 0) ? kDspStyleBold : 0) |
                      (ini->iniGetBool(section, "TextItalic", 0) ? kDspStyleItalic : 0) |
                      (ini->iniGetBool(section, "TextUnderline", 0) ? kDspStyleUnderline : 0) |
                      (ini->iniGetBool(section, "TextStrikeOut", 0) ? kDspStyleStrikeOut : 0);
    char word[32];
    ini->iniGetString(section, "HorizontalAlignment", "", word, sizeof word);
    const int horizontal = strEqual(word, "CENTER", 0)  ? kDspAlignCenter
                           : strEqual(word, "RIGHT", 0) ? kDspAlignRight
                                                        : kDspAlignLeft;
    ini->iniGetString(section, "VerticalAlignment", "", word, sizeof word);
    const int vertical = strEqual(word, "CENTER", 0)   ? kDspAlignMiddle
                         : strEqual(word, "BOTTOM", 0) ? kDspAlignBottom
                                                       : kDspAlignTop;
    // One horizontal and one vertical choice are combined: CENTER with BOTTOM gives
    // kDspAlignCenter together with kDspAlignBottom.
    out->alignFlags = horizontal | vertical;
    out->foregroundColor = readColor(ini, section, "ForegroundColor");
    out->transparentBackground = ini->iniGetBool(section, "TransparentBackground", 0) ? 1 : 0;
    out->backgroundColor = readColor(ini, section, "BackgroundColor");
    out->effectFlags = ini->iniGetBool(section, "TextShadow", 0) ? kDspEffectShadow : 0;
    // Shadow colour and offset are read even when the shadow is off, so the record holds no stale
    // values.
    out->shadowColor = readColor(ini, section, "ShadowColor");
    out->shadowOffset = ini->iniGetInt(section, "ShadowOffset", 1);
    return 1;
}

int dspReadPanelSettingsFrom(PanelSettings* out, IniFile* ini, const char* section) {
    if (out == nullptr || ini == nullptr || section == nullptr || !ini->iniSectionExists(section)) return 0;
    out->transparency = finiteLevel(ini, section, "Transparency", 0.5f);
    out->borderThickness = ini->iniGetInt(section, "BorderThickness", 1);
    // Both levels are set before the border is looked at, because without a border their keys are
    // not read. BorderThickness=0 with HighlightLevel=0.9 therefore still gives 0.75.
    out->highlightLevel = 0.75f;
    out->lowlightLevel = 0.25f;
    if (out->borderThickness > 0) {
        out->highlightLevel = finiteLevel(ini, section, "HighlightLevel", 0.75f);
        out->lowlightLevel = finiteLevel(ini, section, "LowlightLevel", 0.25f);
    }
    return 1;
}
