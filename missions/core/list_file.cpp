/*
 * Loads a list file into one text buffer, cuts it into lines in place and answers queries by
 * section name. Section names and lines are pointers into that buffer, so the sections and the
 * text are replaced and freed together. The queries reach their section through findSection, which
 * moves the list's current position, so a lookup changes state even when it only reads. Line text
 * is copied into the caller's buffer and therefore survives a later reload.
 */
#include "missions/core/list_file.h"

#include <algorithm>
#include <cstring>

#include "support/checked_format.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/rnd.h"
#include "support/module_entry.h"
#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

int matchSection(const void* data, const void* key) {
    return strEqual(static_cast<const ListSection*>(data)->name, static_cast<const char*>(key), 0);
}

// The line at an index of a section, none outside 0 .. count - 1.
const char* lineAt(ListSection* section, int32_t index) {
    // Accepting a null section lets callers pass the result of findSection straight in.
    if (section == nullptr || index < 0 || index >= section->lines.count()) return nullptr;
    ListNode* node = section->lines.listSeek(index);
    return node != nullptr ? static_cast<const char*>(node->data) : nullptr;
}

}  // namespace

void ListFile::listFileRead(const char* fileName) {
    // The old content goes first, so every early return below leaves an empty file rather than the
    // previous one.
    listFileFree();
    char path[260];
    pathMakeFileName(nullptr, fileName, "LST", path, sizeof path);
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || path[0] == 0) return;
    const int32_t size = fmg->fmgGetFileSize(path);
    if (size <= 0 || !text_.strbufAllocate(size)) return;
    const int32_t handle = fmg->fmgOpenFile(path, 0);
    if (handle == -1) {
        text_.strbufFree();
        return;
    }
    int32_t read = fmg->fmgReadFile(handle, text_.start(), size);
    fmg->fmgCloseFile(handle);
    if (read <= 0) {
        text_.strbufFree();
        return;
    }
    if (read > size) read = size;
    char* const start = text_.start();
    // Every line end becomes a terminator; the buffer's last byte stays 0.
    for (int32_t i = 0; i < read; ++i)
        if (start[i] == '\r' || start[i] == '\n') start[i] = 0;
    text_.strbufAdvanceEnd(read);

    ListSection* section = nullptr;
    // Adding 1 steps over the terminator. With "ab", CR, LF, "c" the walk goes from offset 0 to 3,
    // finds an empty line where the LF stood, and reaches "c" at 4.
    for (char* line = start; line < start + read; line += std::strlen(line) + 1) {
        if (line[0] == 0) continue;
        if (line[0] == '[') {
            char* name = line + 1;
            const size_t length = std::strlen(name);
            if (length > 0 && name[length - 1] == ']') name[length - 1] = 0;
            section = modNew<ListSection>();
            if (section != nullptr) section->name = name;
            if (section == nullptr || !sections_.listAppend(section)) {
                dbgPrint("Unable to append section %s to the list!", name);
                modDelete(section);
                // With no current section, the lines up to the next header are dropped instead of
                // being added to the section before.
                section = nullptr;
            }
            continue;
        }
        if (section == nullptr || line[0] == ';') continue;
        section->lines.listAppend(line);
    }
}

void ListFile::listFileFree() {
    // The list does not own its sections, so they are deleted before its nodes are cleared. The
    // text goes last because names and lines point into it.
    for (ListNode* n = sections_.first(); n != nullptr; n = n->next)
        modDelete(static_cast<ListSection*>(n->data));
    sections_.listClear();
    text_.strbufFree();
}

ListSection* ListFile::findSection(const char* name) {
    if (strIsEmpty(name) || !sections_.listFind(matchSection, name)) return nullptr;
    // A successful listFind leaves the list's current position on the match, which is read back
    // here.
    return static_cast<ListSection*>(sections_.currentData());
}

int32_t ListFile::listFileCountSections(const char* pattern) {
    char name[260];
    char previous[260] = {};
    int32_t n = 0;
    // Counting stops at the first gap: with numbers 1, 2 and 4 present the result is 2. A pattern
    // without a number ends on the second pass with 1.
    for (;;) {
        formatChecked(name, sizeof name, pattern, "d", n + 1);
        // A pattern without a number names the same section each time.
        if (n > 0 && std::strcmp(name, previous) == 0) return n;
        if (findSection(name) == nullptr) return n;
        strCopy(previous, name, sizeof previous);
        ++n;
    }
}

int32_t ListFile::listFileLineCount(const char* section) {
    ListSection* s = findSection(section);
    return s != nullptr ? s->lines.count() : 0;
}

int32_t ListFile::listFileRandomLine(const char* section, char* buffer, int32_t size) {
    ListSection* s = findSection(section);
    if (s == nullptr || s->lines.count() < 1) return -1;
    const int32_t count = s->lines.count();
    RndInterface* rnd = moduleGlobals().rnd;
    const float draw = rnd != nullptr ? rnd->rndRandomFloat(static_cast<float>(count)) : 0.0f;
    // The cap handles a draw equal to the count: with 3 lines, 3.0 becomes index 2. A negative or
    // NaN draw fails the test and gives 0, as does a missing random module.
    int32_t index = draw >= 0.0f ? static_cast<int32_t>(std::min(draw, static_cast<float>(count - 1))) : 0;
    strCopy(buffer, lineAt(s, index), size);
    return index;
}

void ListFile::listFileGetLine(int32_t index, const char* section, char* buffer, int32_t size) {
    if (const char* line = lineAt(findSection(section), index)) strCopy(buffer, line, size);
}

ListFile* listFileLoad(const char* fileName) {
    ListFile* file = modNew<ListFile>();
    if (file == nullptr) {
        dbgPrint("Unable to allocate the list file %s!", logText(fileName));
        return nullptr;
    }
    // The object is returned even if nothing could be read, so a non-null result does not mean
    // that there are sections.
    file->listFileRead(fileName);
    return file;
}

void listFileDestroy(ListFile** file) {
    if (file == nullptr) return;
    modDelete(*file);
    *file = nullptr;
}
