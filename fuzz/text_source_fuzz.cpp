// The text-table source of the generator (UTF-8 "name=text" lines): whatever it accepts must make a
// table that the text manager reads back with the same names and texts.
#include <string>

#include "fuzz/fuzz_target.h"
#include "services/Lexicon/str_writer.h"
#include "services/Lexicon/text_table.h"
#include "tools/textgen/text_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    std::vector<StrTableEntry> entries;
    std::string error;
    // The string is built with its length, so zero bytes in the input reach the parser too.
    if (!parseTextSource(std::string(reinterpret_cast<const char*>(data), size), entries, error)) {
        fuzz::fuzzCheck(!error.empty(), "a refused source gives no reason");
        return 0;
    }
    std::string bytes;
    // From here on any failure is a finding: a source the parser accepts has to build, load and
    // compare equal.
    fuzz::fuzzCheck(strTableBuild(entries, bytes), "an accepted source makes no table");
    fuzz::writeScratchFile("Source.str", bytes);
    TextTable* table = textTableCreate("Source");
    fuzz::fuzzCheck(table != nullptr && textTableRead(table, "Source.str") == 1,
                    "the table does not read back");
    // Compared before the loop, which runs to the table's count but also indexes entries with it.
    fuzz::fuzzCheck(table->entryCount == static_cast<int32_t>(entries.size()), "entries lost on the way");
    for (int32_t i = 0; i < table->entryCount; ++i) {
        // Both sides use the same index, so the table must keep the order of the source as well as
        // its contents.
        fuzz::fuzzCheck(entries[static_cast<size_t>(i)].name == table->entries[i].name, "a name changed");
        fuzz::fuzzCheck(entries[static_cast<size_t>(i)].text == textTableText(table, i), "a text changed");
    }
    textTableDestroy(&table);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    fuzz::addSourceFiles(seeds, "data/text", ".txt");
    // Covers comments, a blank line, spaces round the name, escapes, two- and three-byte UTF-8, an
    // empty text and a text with further equals signs.
    seeds.emplace_back("escapes.txt",
                       "; comment\n# also\n\nA = tab\\there\\nline\\\\ \xc3\xa9t\xc3\xa9 \xe2\x82\xac\n"
                       "B=\n  C  ==x=\n");
}
