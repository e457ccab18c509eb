// Names read by the menu system (menus, files, sections) live in buffers of 260 bytes. A name that
// does not fit is refused with a log line and left empty: it is never cut into another name.
#pragma once

class IniFile;

// Copies the name (null: empty); false, out empty and a log line naming what when it does not fit.
bool copyMenuName(char* out, const char* name, int size, const char* what);
// The text of the key (the default when missing), as copyMenuName copies it.
bool readMenuName(IniFile* ini, const char* section, const char* key, const char* defaultText, char* out,
                  int size);
// The settings section an item's key names: out holds the name; the result is out when that section
// exists in the file, else null (no key, a name that does not fit, or no such section).
const char* readSettingSection(IniFile* ini, const char* section, const char* key, char* out, int size);
// pathMakeFileName of folder, name and default extension; false, out empty and a log line when the
// result would not fit.
bool makeMenuPath(const char* folder, const char* name, const char* extension, char* out, int size);
