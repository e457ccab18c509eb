// INI files: sections, key=value lines, ";" comments, "#include" of further files (read after the
// whole including file), the first definition of a section or key wins, a "#" line ends its
// section's keys, case-insensitive names, TRUE/FALSE, numbered sections and keys, typed getters
// that can add missing keys with their defaults, and write-back with CR LF line ends that keeps the
// file's blank lines, comments and "#" lines where they stood (before the section or key they
// preceded). A file that keeps its form (the player's own files) is written back with the bytes that
// did not change as they were read: its line ends (LF alone stays LF), no blank line the file did not
// have between its sections or after its last one. The reader also tells what in the file it could not make
// sense of (readFaults).
//
// All text lives in one buffer sized when the object is made (file size + the caller's reserve);
// entries point into it, and it never grows. Files are read through FMG, so they may lie in the
// cache folder, the game folder or a catalog.
//
// Names are found through a hash index beside the lists (ini_index.h); the lists' cursors move as
// the lists' own cursor searches would move them, so key iteration after a look-up is unchanged.
// The file's own sections, entries and list nodes come from pools freed all at once by iniClear;
// an entry handed in through iniAddEntry stays the caller's allocation and is freed on its own.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/ini_index.h"
#include "support/list.h"
#include "support/packed_string_buffer.h"
#include "support/record_pool.h"

struct TimeOfDay;
struct Vec3;
struct DVec3;
struct CalendarDate;

constexpr int32_t kIniReadReserve = 0xF000;  // what readers add to the file size

enum IniEntryType : int32_t { kIniString = 0, kIniInteger = 1, kIniFloat = 2 };

struct IniEntry {
    char* key;
    int32_t type;
    char* text;  // null for an empty value
    int32_t integer;
    float value;
};

struct IniSection {
    char* name;
    List keys;
};

enum IniCaseMode { kIniKeepCase = 0, kIniUpperCase = 1, kIniLowerCase = 2 };

// What the reader could not make sense of in the file it was given (not in the files that file
// includes): lines that are neither blank, a comment, a section, a key nor an include (a section
// line without its "]" counts too, though it makes its section), the first of them, and whether the
// file holds bytes that no text has (control characters but tab, CR and LF).
struct IniReadFaults {
    int32_t lines = 0;
    int32_t firstLine = 0;  // 1-based; 0 without such a line
    bool binary = false;
    bool any() const { return lines > 0 || binary; }
};

class IniFile {
public:
    // The path is the file name with the default extension "INI"; the buffer holds the file's size
    // plus extraBytes. Loads the file unless doNotLoad is set.
    IniFile(const char* fileName, int addMissing, int doNotLoad, int32_t extraBytes);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    void iniClear();
    int iniLoad(const char* fileName);
    int iniReload();
    int iniWriteFile(const char* newName);
    int iniSave(const char* newName) { return iniWriteFile(newName); }
    int iniSetAddMissing(int flag);
    // Whether iniWriteFile keeps the form of the file read (line ends and blank lines); off by default.
    void iniKeepForm(bool flag) { keepForm_ = flag; }

    int iniSectionExists(const char* section);
    int iniKeyExists(const char* section, const char* key);
    int iniCountSections(const char* pattern);
    int iniCountKeys(const char* section, const char* pattern);
    int iniGetKeyCount(const char* section);
    int iniRewindKeys(const char* section);
    int iniNextKey(const char* section);
    char* iniGetCurrentKeyName(const char* section, char* buffer, int size);

    const char* iniGetString(const char* section, const char* key, const char* defaultText, char* buffer,
                             int size, int caseMode = kIniKeepCase);
    int32_t iniGetInt(const char* section, const char* key, int32_t defaultValue);
    float iniGetFloat(const char* section, const char* key, float defaultValue);
    int32_t iniGetBool(const char* section, const char* key, int32_t defaultValue);
    char* iniGetStringDup(const char* section, const char* key, int caseMode = kIniKeepCase);
    void iniGetIntPair(const char* section, const char* key, int32_t& a, int32_t& b);
    void iniGetFloatPair(const char* section, const char* key, float& a, float& b);
    void iniGetDoublePair(const char* section, const char* key, double& a, double& b);
    // x, y and an optional z split at ","; all 0 without any ",".
    void iniGetTriple(const char* section, const char* key, double out[3]);
    Vec3 iniGetVec3(const char* section, const char* key);
    DVec3 iniGetDVec3(const char* section, const char* key);
    TimeOfDay iniGetTime(const char* section, const char* key);
    CalendarDate iniGetDate(const char* section, const char* key);

    int iniSetInt(const char* section, const char* key, int32_t value);
    int iniSetFloat(const char* section, const char* key, float value);
    int iniSetString(const char* section, const char* key, const char* text);
    int iniSetBool(const char* section, const char* key, int32_t flag);
    int iniAddEntry(const char* section, IniEntry* entry);
    // Gives a section another name (the new name goes into the text buffer): non-zero on success, 0
    // when there is no such section or the buffer is full.
    int iniRenameSection(const char* section, const char* newName);
    // Removes the section with its keys; nothing when it is absent.
    void iniRemoveSection(const char* section);

    const char* path() const { return path_; }
    int addMissing() const { return addMissing_; }
    List& sections() { return sections_; }
    const PackedStringBuffer& strings() const { return strings_; }
    const IniReadFaults& readFaults() const { return faults_; }
    // Why the last iniWriteFile failed ("cannot write Options.ini: No space left on device").
    const std::string& writeError() const { return writeError_; }
    // The entry of a key, null when missing (the section's cursor moves to it).
    IniEntry* findEntry(const char* section, const char* key);
    IniSection* findSection(const char* section);

private:
    // findSection, also giving the section's ordinal in the index (-1 when the index does not
    // cover the section list).
    IniSection* lookUpSection(const char* section, int32_t* ordinal);
    // The section's entry of that name as its key list's cursor search finds it (moving the cursor
    // the same way); ordinal as lookUpSection gave it, hash IniIndex::hashName(key).
    IniEntry* lookUpKey(IniSection* section, int32_t ordinal, const char* key, uint32_t hash);
    void loadText(const char* fileName, int depth);
    // How many of pattern(1), pattern(2), ... exist in a row: keys of section, or sections (null).
    int countNumbered(const char* section, const char* pattern);
    char* appendText(const char* text);
    IniEntry* makeEntry(char* key, int32_t type, char* text);
    IniSection* makeSection(char* name);
    void destroySection(IniSection* section);
    // A line of the file the reader could not make sense of.
    void noteFault(int32_t line);
    // The kept lines before the section and its keys forgotten (the section leaves the file).
    void forgetNotes(const IniSection* section);
    // iniAddEntry for an entry of the pool (pooled) or one allocated by the caller.
    int addEntry(const char* section, IniEntry* entry, bool pooled);

    char path_[260] = {};
    // Declared before the lists that use them, so that they outlive them.
    ListNodePool nodePool_;
    RecordPool entryPool_{sizeof(IniEntry)};
    RecordPool sectionPool_{sizeof(IniSection)};
    std::vector<IniEntry*> foreignEntries_;  // appended through iniAddEntry
    List sections_;
    PackedStringBuffer strings_;
    IniIndex index_;
    int32_t addMissing_ = 0;
    // The file's blank, comment and "#" lines (texts in the buffer): before a section or key, and
    // after the last section the file itself held.
    std::unordered_map<const void*, std::vector<const char*>> notesBefore_;
    std::vector<const char*> tailNotes_;
    const IniSection* lastOwnSection_ = nullptr;
    const char* lineEnd_ = "\r\n";  // LF for a file read whose lines ended so
    bool keepForm_ = false;
    IniReadFaults faults_;
    std::string writeError_;
    char* empty_ = nullptr;
    char* trueText_ = nullptr;
    char* falseText_ = nullptr;
    // Files being read (for include cycles); at most this many nested includes.
    static constexpr int kMaxIncludeDepth = 32;
    const char* includeChain_[kMaxIncludeDepth] = {};
};
