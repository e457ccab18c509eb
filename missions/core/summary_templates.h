// The mission summary templates: for each mission type word and each mission subtype word (24
// sections of the template file, in the keyword tables' order) how many summary lines the summary
// builder writes and how many variations each line has.
#pragma once

#include <cstdint>

#include "support/record_array.h"

// The summary text holds 4,096 characters: a template with more lines than that could never be
// shown, and is treated as one whose lines cannot be allocated.
inline constexpr int32_t kMaxSummaryLines = 4096;

struct MissionSummaryTemplate {
    int32_t numLines;
    int32_t hasSubType;
    int32_t objectiveFlight;  // value - 1; -1 when 0 or missing
    int32_t targetObject;     // value - 1; -1 when 0 or missing
    int32_t* variations;      // NumVariation[1] .. [NumLines]
    int32_t* chosen;          // 0 after reading; the summary builder's choices
};

struct SummaryTemplateTable {
    SummaryTemplateTable() = default;
    ~SummaryTemplateTable();
    SummaryTemplateTable(const SummaryTemplateTable&) = delete;
    SummaryTemplateTable& operator=(const SummaryTemplateTable&) = delete;

    int32_t loaded = 0;
    int32_t built = 0;  // set by the summary builder; cleared when a mission is loaded or created
    RecordArray<MissionSummaryTemplate> templates;
};

// Reads the file (frees a loaded table first): 0 when the file does not exist (the table stays
// empty), else 1. A template whose line arrays cannot be allocated keeps 0 lines (logged).
int readSummaryTemplates(SummaryTemplateTable& table, const char* fileName);
// Frees the arrays of every template, the record array and the loaded flag.
void freeSummaryTemplates(SummaryTemplateTable& table);
