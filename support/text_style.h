// Text styles of screen and font code, read from INI sections.
#pragma once

#include <cstdint>

class IniFile;

enum TextStyleFlag : int32_t {
    kTextBold = 0x2,
    kTextItalic = 0x10,
    kTextUnderline = 0x20,
    kTextStrikeOut = 0x40,
};

inline constexpr int kFontNameSize = 260;

struct TextFontSettings {
    char fontName[kFontNameSize];
    int32_t size;   // in lines of a 480-line screen
    int32_t flags;  // TextStyleFlag bits
};

// TextFontName (default empty), TextSize (default 0) and the booleans TextBold, TextItalic,
// TextUnderline, TextStrikeOut. The record is filled in any case; 0 when the size is 0 or less. A
// font name too long for its field is left empty rather than cut into another name.
int iniGetTextFont(TextFontSettings* out, IniFile* ini, const char* section);

// The alignment flags of a text (TextAlignFlags) from HorizontalAlignment ("CENTER" 1, "RIGHT" 4,
// anything else 2) and VerticalAlignment ("CENTER" 16, "BOTTOM" 64, anything else 32), the words
// compared without regard to case. Returns 1.
int iniGetTextAlignment(int32_t* out, IniFile* ini, const char* section);
