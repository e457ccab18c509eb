// Texture sets (paint schemes) of the aircraft types: sections TextureSet001, TextureSet002, ...
// (counted while they exist in a row) of a type's own INI file, the file named after the type in
// the type's folder, with the keys Name, Directory, Nation and Squadron. Set indices count from 0.
#pragma once

#include <cstdint>

class IniFile;
class ObjectTypeList;

// The first texture set of the file whose Directory equals the name (without regard to case); -1
// when none does or the name is empty.
int32_t textureSetFindIn(IniFile& typeIni, const char* directory);
// The same for an aircraft type of the list (the module's aircraft type list when list is null);
// -1 when the type or its file cannot be found.
int32_t textureSetFind(int32_t type, const char* directory, ObjectTypeList* list = nullptr);
