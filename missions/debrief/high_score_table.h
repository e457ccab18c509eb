// The instant-action high-score table: the best scores with the callsigns that flew them, kept in a
// small text file in the pilot folder (one "name|score" line per entry, best first). The debriefing
// loads it when it opens, may insert one entry, and writes it back when it closes if it changed.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kHighScoreNameSize = 64;
inline constexpr int kHighScoreLineSize = 260;

struct HighScoreEntry {
    char name[kHighScoreNameSize];  // zero-terminated callsign
    int32_t score;
};

struct HighScoreTable {
    char file[260] = {};   // full path of the table's file
    int32_t dirty = 0;     // 1 after an insertion
    int32_t count = 0;     // valid entries, at most the capacity
    int32_t current = -1;  // the entry last accessed; -1 without storage
    int32_t capacity = 0;
    HighScoreEntry* entries = nullptr;  // capacity entries, zeroed when allocated

    HighScoreTable() = default;
    ~HighScoreTable();
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;
};

// Clears the table, allocates the capacity, takes the file as the current folder joined with the
// name (a name with a drive or a leading backslash unchanged) and loads it.
void hsOpen(HighScoreTable& table, const char* fileName, int32_t capacity);
// Frees any storage; allocates zeroed storage for a capacity above 0 (none when that fails).
void hsResize(HighScoreTable& table, int32_t capacity);
// Frees the storage; count and dirty 0.
void hsClear(HighScoreTable& table);
// Reads at most capacity lines of the file, each appended; the first line without a name and a
// score stops the reading. Names are cut to 63 characters, scores clamped to int32.
void hsLoad(HighScoreTable& table);
// The entries of a loaded text, as hsLoad reads a file (for the reader's tests and fuzz target).
void hsLoadText(HighScoreTable& table, const std::string& text);
// Writes every entry through a temporary file renamed over the old one: 1 when written; 0 (logged,
// the old file kept) when the file cannot be written; 1 and nothing for an empty file name.
int hsSave(const HighScoreTable& table);
// 1 when a score would enter: above 0, and the table has storage and room or a lower last score.
int hsQualifies(const HighScoreTable& table, int32_t score);
// Places a score by rank (below equal ones) and returns its position; a full table loses its last
// entry. "|" and line breaks in the name become blanks, so the file keeps one entry per line. -1 and
// nothing without storage.
int32_t hsInsert(HighScoreTable& table, int32_t score, const char* name);
// The score at an index; 0 outside the valid entries.
int32_t hsGetScore(const HighScoreTable& table, int32_t index);
// The entry at an index; null outside the valid entries.
const HighScoreEntry* hsGetEntry(const HighScoreTable& table, int32_t index);
// The leading decimal number of a text (blanks, a sign, digits; 0 when none), clamped to int32.
int32_t hsParseScore(const char* text);
