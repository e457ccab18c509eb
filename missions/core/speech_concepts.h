// The speech concepts: the radio messages that the radio chatter composes from speech fragments,
// read from sections "Concept%03d" (counted from 1 without a gap) of the concept file at flight
// load and freed at unload. Concept n is record n - 1.
#pragma once

#include <cstdint>

#include "support/record_array.h"

class SpcInterface;

inline constexpr int kConceptBodyFragments = 8;

struct SpeechConcept {
    int32_t priority;                     // Priority (boolean)
    int32_t callerFragment;               // CallerFragmentID's fragment index, -1 when empty
    int32_t targetFragment;               // TargetFragmentID's, -1 when empty
    int32_t bodyCount;                    // BodyFragment001, 002, ... without a gap, at most 8
    int32_t body[kConceptBodyFragments];  // fragment indices; -1 for unknown names and unused slots
};
static_assert(sizeof(SpeechConcept) == 48);

using SpeechConceptTable = RecordArray<SpeechConcept>;

// Reads the file (as named, relative to the working folder) into the table. A file without concepts
// (or a missing one) leaves the table as it was; otherwise the table is replaced. Fragment names are
// looked up with spcFindFragment; without a speech system every fragment is -1 (logged once per
// load). Returns the number of concepts read.
int32_t speechConceptsLoad(SpeechConceptTable& table, SpcInterface* spc, const char* fileName);
// Current index -1, count 0, storage freed.
void speechConceptsFree(SpeechConceptTable& table);
