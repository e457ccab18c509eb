// List files (default extension "LST"): plain text of named sections, each a list of lines, read
// whole through the file manager. The nations keep their pilot names, rank names and callsigns in
// them.
//
// Format: lines end at every CR and every LF; empty lines are skipped. A line beginning with "["
// starts a section named by the rest of the line (one final "]" removed). The lines after it up to
// the next "[" line are the section's lines, kept exactly as written, except lines beginning with
// ";". Lines before the first header belong to no section. Section names match without regard to
// case.
#pragma once

#include <cstdint>

#include "support/list.h"
#include "support/packed_string_buffer.h"

struct ListSection {
    const char* name;  // into the file's text
    List lines;        // const char*, into the file's text, in file order
};

class ListFile {
public:
    ListFile() = default;
    ~ListFile() { listFileFree(); }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    // Reads the file (the name with the default extension "LST", relative to the working folder).
    // A missing or empty file gives no sections.
    void listFileRead(const char* fileName);
    void listFileFree();

    // How many of the sections pattern(1), pattern(2), ... exist in a row ("CallsignSet%03d").
    int32_t listFileCountSections(const char* pattern);
    // 0 when the section is missing.
    int32_t listFileLineCount(const char* section);
    // Copies a line drawn with RND (index = trunc(rndRandomFloat(line count))); its index, -1 (and the
    // buffer untouched) when the section is missing or has no lines.
    int32_t listFileRandomLine(const char* section, char* buffer, int32_t size);
    // Copies line index (from 0); nothing when the section is missing or the index is out of range.
    void listFileGetLine(int32_t index, const char* section, char* buffer, int32_t size);
    // The section, found from the current one on and then from the start; none when missing.
    ListSection* findSection(const char* name);
    int32_t sectionCount() const { return sections_.count(); }

private:
    List sections_;  // ListSection*
    PackedStringBuffer text_;
};

// A list file object read from the file; none when it cannot be allocated.
ListFile* listFileLoad(const char* fileName);
// Frees the object and clears the reference.
void listFileDestroy(ListFile** file);
