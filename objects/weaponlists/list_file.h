// A whole binary data file read through the module's file manager (FMG), for the list codecs.
#pragma once

#include <cstdint>
#include <vector>

// False when the file cannot be opened (out is then empty); a file shorter than its size reads
// what there is.
bool readListFile(const char* name, std::vector<uint8_t>& out);
