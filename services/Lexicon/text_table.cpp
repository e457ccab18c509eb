/*
 * Reads a .str file into a block of texts and an array of named entries that point into it, then
 * finds texts by name or index. A table is created empty, read once, searched and at last
 * destroyed. A read that fails part way leaves what it has allocated in the table, where the
 * lookups can still use it and the destroy call frees it. Nothing here locks, and a search by name
 * changes the table's cursor, so callers that share a table must take turns.
 */
#include "services/Lexicon/text_table.h"

#include <cstring>
#include <new>

#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/strings.h"

namespace {

// Puts the bytes together lowest first, whatever the machine's own order: 10 02 00 00 in hex gives
// 16 + 2 * 256 = 528. The unsigned casts keep a high top byte from overflowing a signed shift.
int32_t readInt32(const unsigned char* bytes) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 |
                                static_cast<uint32_t>(bytes[3]) << 24);
}

int readError(const char* path) {
    dbgPrint("Error reading text file %s!", logText(path));
    return 0;
}

// Expects a newly created table, since the entries pointer is overwritten without a free. Header,
// names and texts are read in file order from one handle.
int readOpenFile(TextTable* table, FmgInterface* fmg, int32_t handle, const char* path) {
    unsigned char header[8];
    if (fmg->fmgReadFile(handle, header, sizeof header) != static_cast<int32_t>(sizeof header))
        return readError(path);
    const int32_t textBytes = readInt32(header);
    const int32_t count = readInt32(header + 4);
    // Worked out in 64 bits, because 32 * count can pass the 32-bit range. Three names and 50 text
    // bytes need 8 + 96 + 50 = 154 bytes; a longer file is accepted.
    const int64_t needed = 8 + int64_t{kTextNameSize} * count + textBytes;
    if (textBytes < 0 || count < 0 || needed > fmg->fmgGetFileSize(path)) return readError(path);

    if (count > 0) {
        void* block = modAlloc(sizeof(TextEntry) * static_cast<size_t>(count));
        if (block == nullptr) {
            dbgPrint("Unable to allocate memory for Text File %s !", logText(table->name));
            return 0;
        }
        // Zeroed so that each text pointer starts as null, the mark by which lookups pass over
        // entries whose text was not reached.
        std::memset(block, 0, sizeof(TextEntry) * static_cast<size_t>(count));
        table->entries = static_cast<TextEntry*>(block);
        // Set together with the array, so the lookups' bounds are right even if a later step
        // fails.
        table->allocatedEntries = count;
    }
    for (int32_t i = 0; i < count; ++i) {
        char* name = table->entries[i].name;
        if (fmg->fmgReadFile(handle, name, kTextNameSize) != kTextNameSize) return readError(path);
        // A name that fills all 32 bytes loses its last character here, so at most 31 count.
        name[kTextNameSize - 1] = 0;
    }
    // One byte more than the texts: a last text without its terminator still ends inside the block.
    if (!table->buffer.strbufAllocate(textBytes)) {
        dbgPrint("Unable to allocate memory for Text File %s !", logText(table->name));
        return 0;
    }
    char* texts = table->buffer.start();
    if (textBytes > 0 && fmg->fmgReadFile(handle, texts, textBytes) != textBytes) return readError(path);
    table->buffer.strbufAdvanceEnd(textBytes);

    // The texts "Yes" and "No" take 7 bytes: they start at 0 and 4, and the next start, 7, is the
    // end. A third entry would stop the loop at index 2.
    int32_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (at >= textBytes) {
            dbgPrint("End of text buffer reached at index %d!", i);
            return 0;
        }
        table->entries[i].text = texts + at;
        at += static_cast<int32_t>(std::strlen(texts + at)) + 1;
    }
    table->entryCount = count;
    return 1;
}

}  // namespace

TextTable* textTableCreate(const char* name) {
    auto* table = modNew<TextTable>();
    if (table == nullptr) return nullptr;
    table->name = strDuplicate(name ? name : "");
    // The destroy call also sets the local pointer to null, so the return below reports the
    // failure.
    if (table->name == nullptr) textTableDestroy(&table);
    return table;
}

void textTableDestroy(TextTable** table) {
    if (table == nullptr || *table == nullptr) return;
    TextTable* t = *table;
    freeAndClear(&t->entries);
    t->buffer.strbufFree();
    strFree(&t->name);
    modDelete(t);
    *table = nullptr;
}

int textTableRead(TextTable* table, const char* path) {
    if (table == nullptr) return 0;
    FmgInterface* fmg = moduleGlobals().fmg;
    int32_t handle = fmg ? fmg->fmgOpenFile(path, 0) : -1;
    if (handle == -1) {
        dbgPrint("Unable to open text file %s!", logText(path));
        return 0;
    }
    int complete = readOpenFile(table, fmg, handle, path);
    // Every way out of readOpenFile comes back here, so the handle is closed after a failed read
    // too.
    fmg->fmgCloseFile(handle);
    return complete;
}

// With 5 entries and the cursor at 3 the order is 3, 4, 0, 1, 2, so asking again for the same name
// hits at once. Where names repeat, the cursor decides which entry is found.
int32_t textTableFind(TextTable* table, const char* textName) {
    if (table == nullptr || table->allocatedEntries <= 0) return -1;
    const int32_t n = table->allocatedEntries;
    const int32_t start = table->cursor >= 0 && table->cursor < n ? table->cursor : 0;
    for (int32_t k = 0; k < n; ++k) {
        int32_t i = (start + k) % n;
        if (table->entries[i].text != nullptr && strEqual(table->entries[i].name, textName, 0)) {
            table->cursor = i;
            return i;
        }
    }
    table->cursor = -1;
    return -1;
}

const char* textTableText(const TextTable* table, int32_t index) {
    if (table == nullptr || index < 0 || index >= table->allocatedEntries) return nullptr;
    return table->entries[index].text;
}
