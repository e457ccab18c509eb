// Text tables (.str) read through the file manager, looked up by name and by index, and used as
// the time/date table of every language's date and time texts.
#include <string>

#include "fuzz/fuzz_target.h"
#include "services/Lexicon/str_writer.h"
#include "services/Lexicon/text_formats.h"
#include "services/Lexicon/text_table.h"
#include "support/dates.h"
#include "tools/textgen/text_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Fuzz.str", std::string_view(reinterpret_cast<const char*>(data), size));
    TextTable* table = textTableCreate("Fuzz");
    if (table == nullptr) return 0;
    textTableRead(table, "Fuzz.str");
    const int32_t count = table->allocatedEntries;
    for (int32_t i = -1; i <= count && i < 200; ++i) {
        const char* text = textTableText(table, i);
        if (i >= 0 && i < count && text != nullptr) textTableFind(table, table->entries[i].name);
    }
    textTableFind(table, "MONTH_01");
    const CalendarDate dates[] = {{1998, 4, 30}, {-3, 13, 0}, {0x7FFFFFFF, 2, 29}};
    const TimeOfDay times[] = {{13, 5, 9, 0}, {0, 0, 0, 0}, {23, 59, 59, 0}};
    char out[300];
    for (Language language : {Language::kAmerican, Language::kBritish, Language::kGerman, Language::kSpanish,
                              Language::kFrench}) {
        for (const CalendarDate& date : dates)
            for (int kind = -1; kind <= 11; ++kind) formatDate(language, table, date, kind, out, sizeof out);
        for (const TimeOfDay& time : times)
            for (int kind = -1; kind <= 5; ++kind) formatTime(language, table, time, kind, out, sizeof out);
    }
    textTableDestroy(&table);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // The tables the generator makes of the sample game's text sources.
    FuzzSeeds sources;
    fuzz::addSourceFiles(sources, "data/text", ".txt");
    for (const auto& [name, text] : sources) {
        std::vector<StrTableEntry> entries;
        std::string error, bytes;
        if (parseTextSource(text, entries, error) && strTableBuild(entries, bytes))
            seeds.emplace_back(name.substr(0, name.size() - 4) + ".str", bytes);
    }
}
