// Builds catalog archives in the layout CatalogFile reads (used by the tests).
#pragma once

#include <string>
#include <vector>

struct CatalogWriterEntry {
    std::string name;  // bare file name, no folder, at most 258 characters
    std::string data;
};

// The archive bytes; false (out untouched) when a name is empty, too long or has a folder.
bool catalogBuild(const std::vector<CatalogWriterEntry>& entries, std::string& out);
// Builds and writes the archive to a game path.
bool catalogWriteFile(const char* path, const std::vector<CatalogWriterEntry>& entries);
