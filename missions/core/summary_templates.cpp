/*
 * Loads the summary templates from an ini file into a fixed number of records, with two heap
 * arrays for each template that has lines. Reading allocates the records and fills them section by
 * section. The summary builder later takes the variation counts from one array and writes its
 * picks into the other. Freeing uses a positive numLines to tell which records own arrays, and the
 * destructor runs the same release.
 */
#include "missions/core/summary_templates.h"

#include <cstdio>
#include <cstring>

#include "missions/core/keyword_tables.h"
#include "support/ini_file.h"
#include "support/module_entry.h"

namespace {

int32_t* allocateLines(int32_t n) {
    void* block = modAlloc(sizeof(int32_t) * static_cast<size_t>(n));
    if (block != nullptr) std::memset(block, 0, sizeof(int32_t) * static_cast<size_t>(n));
    return static_cast<int32_t*>(block);
}

void readTemplate(IniFile& ini, const char* section, MissionSummaryTemplate& t) {
    const int32_t lines = ini.iniGetInt(section, "NumLines", 0);
    t.hasSubType = ini.iniGetBool(section, "HasSubType", 0);
    // The file counts lines from 1 and the builder from 0: a value of 3 becomes 2, and a missing
    // key becomes -1, which matches no line.
    t.objectiveFlight = ini.iniGetInt(section, "ObjectiveFlight", 0) - 1;
    t.targetObject = ini.iniGetInt(section, "TargetObject", 0) - 1;
    if (lines <= 0) {
        t.numLines = lines;
        return;
    }
    if (lines <= kMaxSummaryLines) {
        t.variations = allocateLines(lines);
        t.chosen = allocateLines(lines);
    }
    // Losing either array gives up both, so a positive numLines means that both arrays exist.
    if (t.variations == nullptr || t.chosen == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", lines);
        modFree(t.variations);
        modFree(t.chosen);
        t.variations = t.chosen = nullptr;
        t.numLines = 0;
        return;
    }
    t.numLines = lines;
    char key[32];
    for (int32_t d = 1; d <= lines; ++d) {
        std::snprintf(key, sizeof key, "NumVariation[%d]", d);
        t.variations[d - 1] = ini.iniGetInt(section, key, 0);
    }
}

}  // namespace

SummaryTemplateTable::~SummaryTemplateTable() { freeSummaryTemplates(*this); }

int readSummaryTemplates(SummaryTemplateTable& table, const char* fileName) {
    // The old table goes before the new file is checked, so a missing file leaves no earlier
    // templates behind.
    if (table.loaded) freeSummaryTemplates(table);
    if (fileName == nullptr || *fileName == 0 || !fileExists(fileName, 0)) return 0;
    if (!table.templates.blockArrayAlloc(kSummaryTemplateCount)) return 0;
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    for (int32_t k = 0; k < kSummaryTemplateCount; ++k)
        readTemplate(ini, summaryTemplateSection(k), *table.templates.record(k));
    table.loaded = 1;
    return 1;
}

void freeSummaryTemplates(SummaryTemplateTable& table) {
    for (MissionSummaryTemplate* t = table.templates.begin(); t != table.templates.end(); ++t) {
        if (t->numLines > 0) {
            modFree(t->variations);
            modFree(t->chosen);
        }
        t->variations = t->chosen = nullptr;
    }
    table.templates.blockArrayFree();
    table.loaded = 0;
}
