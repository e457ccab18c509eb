// Texture sets (paint schemes) of the aircraft types and what they name: sections TextureSet001,
// TextureSet002, ... (counted while they follow each other) of a type's own INI file, the file named
// after the type's folder in that folder, with the keys Name, Directory, Nation and Squadron. Set
// indices count from 0 (index k is section k + 1). A set's Directory (relative to the type folder)
// may hold "numbers.lst", the aircraft numbers of the scheme: text lines each ended by CR LF, up to
// the first empty one. Squadrons are the sections Squadron001, ... of "SquadronList.ini" in the pilot
// folder, numbered from 1.
//
// The aircraft type list is the one given, or else the object manager's type "Planemodel"
// (acquired for the call). Nations are mission control's (MSN, acquired for the call). Nothing is
// reported: what cannot be found gives -1 or adds nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class IniFile;
class ObjectTypeList;

// The first texture set of an open type INI whose Directory equals the name (without regard to
// case); -1 when none does or the name is empty.
int32_t textureSetFindIn(IniFile& typeIni, const char* directory);
// The same for a type of the list; -1 when the type or its file cannot be found.
int32_t textureSetFind(int32_t type, const char* directory, ObjectTypeList* list = nullptr);
// The first texture set whose Nation equals the Name of the nation with that id; -1 when none.
int32_t textureSetFindForNation(int32_t type, int32_t nationId, ObjectTypeList* list = nullptr);
// The nation (msnGetNationID of its Nation; -1 when empty or unknown) and the squadron (the number of
// the first squadron whose Name equals its Squadron, whatever that squadron's nation; -1 when empty or
// none) that texture set `set` names. Both are -1 when the set cannot be read.
void squadronListRead(int32_t type, int32_t set, int32_t* nation, int32_t* squadron,
                      ObjectTypeList* list = nullptr);

// Calls add for each line of a numbers.lst image: the text before each CR LF, up to the first empty
// line; text after the last CR LF is no line. Returns the number of lines.
int32_t numbersListCut(const char* data, size_t size, void (*add)(void* context, const char* line),
                       void* context);

// An aircraft type's own INI file opened in its folder, with the type folder as the working folder
// while the object lives (the old one is restored after it). ok() is false when the type, its
// folder or its file cannot be found.
class TypeMainFile {
public:
    TypeMainFile(int32_t type, ObjectTypeList* list);
    ~TypeMainFile();
    TypeMainFile(const TypeMainFile&) = delete;
    TypeMainFile& operator=(const TypeMainFile&) = delete;

    bool ok() const { return ini_ != nullptr; }
    IniFile& ini() const { return *ini_; }
    // TextureSet%03d sections in a row.
    int32_t setCount() const;
    // A key of set `set` (0-based) into out; "" when missing.
    void setValue(int32_t set, const char* key, char* out, int size) const;

private:
    IniFile* ini_ = nullptr;
    bool pushed_ = false;
};
