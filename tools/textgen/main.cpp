// airhost_textgen SOURCE.txt OUTPUT.str: writes a text table from its text source.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "services/Lexicon/str_writer.h"
#include "tools/textgen/text_source.h"

// Exit status is 2 for a wrong argument count, 1 when reading, parsing or writing fails, and 0 on
// success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.txt OUTPUT.str\n", argv[0]);
        return 2;
    }
    std::string source;
    if (!plat::os::readWholeFile(argv[1], source)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::vector<StrTableEntry> entries;
    std::string error;
    if (!parseTextSource(source, entries, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Reached only once the whole source has parsed, so a mistake in the text leaves an existing
    // output file as it was.
    if (!strTableWriteFile(argv[2], entries)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
