// One loaded text table (.str file): the texts in one string buffer and a fixed array of entries
// {32-byte name, pointer to its text}. Little-endian file layout:
//   int32 S (text bytes), int32 N (text count), N names of 32 bytes (NUL-padded),
//   S bytes: N NUL-terminated texts, the i-th belonging to the i-th name.
#pragma once

#include <cstdint>

#include "support/packed_string_buffer.h"

constexpr int kTextNameSize = 32;

struct TextEntry {
    char name[kTextNameSize];  // always terminated
    const char* text;          // into the table's buffer; null until the texts were read
};

struct TextTable {
    int32_t referenceCount = 0;
    int32_t entryCount = 0;  // N after a complete read; 0 while the table is not usable
    char* name = nullptr;    // heap copy of the name it was loaded by
    PackedStringBuffer buffer;
    TextEntry* entries = nullptr;
    int32_t allocatedEntries = 0;  // entries read from the file
    int32_t cursor = -1;           // the entry found last
};

// A table with the name and nothing read; null when no memory.
TextTable* textTableCreate(const char* name);
// Frees entries, buffer and name, then the table; clears the pointer.
void textTableDestroy(TextTable** table);

// Reads the file through the module's file manager (catalogs included). Only a complete read makes
// the entry count N; a partial one keeps the texts it reached. S and N are checked against the
// file's size before anything is allocated. Logs "Unable to open text file %s!", "Error reading
// text file %s!" (short reads, counts that do not fit the file) and "End of text buffer reached at
// index %d!". Returns 1 for a complete read.
int textTableRead(TextTable* table, const char* path);

// Index of the entry with that name (letter case ignored), searching from the entry found last
// and wrapping round; the hit becomes the cursor. -1 when none.
int32_t textTableFind(TextTable* table, const char* textName);
// The text of entry index; null outside the entries read or for an entry whose text was not reached.
const char* textTableText(const TextTable* table, int32_t index);
