// Writes text tables (.str files) in the layout the text manager reads: used by the tests and by
// the sample-data generator.
#pragma once

#include <string>
#include <vector>

struct StrTableEntry {
    std::string name;  // 1..31 characters, no NUL
    std::string text;  // no NUL
};

// The file's bytes; false (out untouched) when a name is empty or longer than 31 characters, or a
// name or text holds a NUL.
bool strTableBuild(const std::vector<StrTableEntry>& entries, std::string& out);
// Builds and writes the file (a local path, "/" or "\" separators).
bool strTableWriteFile(const char* path, const std::vector<StrTableEntry>& entries);
