// Texts of the menu items: the lookup of a TextStringID (the text file of the menu being loaded
// first, then the menu system's text file), text settings sections with an optional position
// override, and the text surfaces made from them. A text surface is made only when both the text and
// the settings' font name are not empty.
#pragma once

#include <cstdint>

#include "support/interfaces/dsp.h"

class IniFile;

// Longest TextStringID: longer keys are refused (logged), never looked up cut.
inline constexpr int kTextIdMaxLength = 31;
// Longest text an item keeps.
inline constexpr int kItemTextSize = 256;

// The text of key: from the text file of the menu being loaded, else from the menu text file. An
// empty key, a key longer than 31 characters (logged) or no text gives an empty text and false.
bool lookupItemText(const char* key, char* out, int size);

// A text of an item: its settings (from the section named by a settings key) and its surface.
struct ItemText {
    TextSettings settings{};
    int32_t defined = 0;  // the settings section was found
    char text[kItemTextSize] = {};
    DspTextSurface* surface = nullptr;
};

// Reads <prefix>TextSetting, <prefix>TextStringID and <prefix>TextPosition of section (the settings
// come from the named section of the same INI); withOffset adds the origin of the menu being loaded
// to the position. The surface is made (hidden). False when there is no such setting section.
bool readItemText(IniFile* ini, const char* section, const char* prefix, bool withOffset, ItemText* out);
// A new surface of the settings with this text (the old one destroyed); none for an empty text or
// font. Keeps visibility.
void remakeItemText(ItemText* text, const char* newText);
// Destroys the surface.
void freeItemText(ItemText* text);
// The display manager, null without one.
DspInterface* itemDisplay();
// The origin of the menu being loaded.
void itemOffset(int* x, int* y);
