/*
 * Keeps a ranked list of scores in a fixed block of entries and moves it to and from a text file.
 * hsOpen must come first: it sizes the storage, settles the file path and loads the lines. A new
 * score is tested with hsQualifies and then placed by hsInsert, which marks the table dirty;
 * hsSave writes it all back but leaves that mark alone. Ranking rests on the entries standing best
 * first, an order that insertion keeps and loading takes over from the file unchecked.
 */
#include "missions/debrief/high_score_table.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/file.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/player_notice.h"
#include "support/strings.h"

HighScoreTable::~HighScoreTable() { hsClear(*this); }

namespace {

void freeStorage(HighScoreTable& table) {
    std::free(table.entries);
    table.entries = nullptr;
    table.current = -1;
    table.capacity = 0;
}

void copyName(char* out, const char* name) { strCopy(out, name != nullptr ? name : "", kHighScoreNameSize); }

}  // namespace

// The old entries are gone even when the new storage cannot be had; the table is then empty with
// capacity 0. The dirty mark is left as it was.
void hsResize(HighScoreTable& table, int32_t capacity) {
    freeStorage(table);
    table.count = 0;
    if (capacity <= 0) return;
    auto* storage =
        static_cast<HighScoreEntry*>(std::calloc(static_cast<size_t>(capacity), sizeof(HighScoreEntry)));
    if (storage == nullptr) return;
    table.entries = storage;
    table.capacity = capacity;
    table.current = 0;
}

void hsClear(HighScoreTable& table) {
    freeStorage(table);
    table.count = 0;
    table.dirty = 0;
}

void hsOpen(HighScoreTable& table, const char* fileName, int32_t capacity) {
    hsClear(table);
    hsResize(table, capacity);
    table.file[0] = 0;
    if (fileName != nullptr && fileName[0] != 0) {
        // The path is fixed here, so a later change of the current folder does not move where
        // hsSave writes.
        const std::string folder = plat::os::getCurrentDir();
        pathJoin(folder.c_str(), fileName, table.file, sizeof table.file);
    }
    hsLoad(table);
}

// The running value stops at 2147483648, one above INT32_MAX, so a long row of digits cannot
// overflow and the lowest int32 stays reachable: "-99999999999" gives -2147483648, "99999999999"
// gives 2147483647. Reading ends at the first other character, so "12x" gives 12.
int32_t hsParseScore(const char* text) {
    if (text == nullptr) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;  // further digits stay clamped
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

// Appends after the entries already present, so a fresh table must have count 0. A blank line ends
// the reading just as a malformed one does.
void hsLoadText(HighScoreTable& table, const std::string& text) {
    if (table.entries == nullptr) return;
    size_t at = 0;
    while (table.count < table.capacity && at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // A line is read into a buffer of 260 characters: what goes beyond is cut.
        std::string line = text.substr(at, std::min<size_t>(end - at, kHighScoreLineSize - 1));
        at = end + 1;
        line.resize(std::strlen(line.c_str()));  // a NUL ends the text as it ends a C string
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        const size_t bar = line.find('|');
        if (bar == std::string::npos || bar == 0 || bar + 1 >= line.size()) return;
        line[bar] = 0;
        HighScoreEntry& entry = table.entries[table.count];
        copyName(entry.name, line.c_str());
        entry.score = hsParseScore(line.c_str() + bar + 1);
        ++table.count;
    }
}

void hsLoad(HighScoreTable& table) {
    if (table.file[0] == 0) return;
    std::string text;
    if (!plat::os::readWholeFile(table.file, text)) return;
    hsLoadText(table, text);
}

int hsSave(const HighScoreTable& table) {
    if (table.file[0] == 0) return 1;
    std::string text;
    for (int32_t i = 0; i < table.count && table.entries != nullptr; ++i) {
        // The longest line fits: 63 characters of name, the bar, 11 for a score such as
        // -2147483648, CR, LF and the ending zero make 78 of the 80 bytes.
        char line[kHighScoreNameSize + 16];
        std::snprintf(line, sizeof line, "%s|%d\r\n", table.entries[i].name, table.entries[i].score);
        text += line;
    }
    std::string error;
    if (!plat::os::writeWholeFile(table.file, text.data(), text.size(), &error)) {
        dbgPrint("High scores: cannot write %s (%s), the table is not saved!", table.file, error.c_str());
        tellPlayer(PlayerNotice::kNotSaved,
                   std::string("the high scores could not be saved (") + error +
                       "); the table saved before is kept",
                   "the high scores could not be saved: the table saved before is kept");
        return 0;
    }
    return 1;
}

int hsQualifies(const HighScoreTable& table, int32_t score) {
    if (score <= 0 || table.entries == nullptr || table.capacity < 1) return 0;
    if (table.count < table.capacity) return 1;
    // A score equal to the last one does not enter a full table.
    return table.entries[table.capacity - 1].score < score ? 1 : 0;
}

// On a full table the last entry is overwritten whatever the new score is, so hsQualifies has to
// be asked beforehand. With 900, 500, 300 in a table of 3, a new 500 starts at place 2, does not
// pass the equal 500 and replaces the 300; a 700 would move the 500 down and take place 1.
int32_t hsInsert(HighScoreTable& table, int32_t score, const char* name) {
    if (table.entries == nullptr || table.capacity < 1) return -1;
    if (table.count < table.capacity) ++table.count;
    int32_t place = table.count - 1;
    while (place > 0 && table.entries[place - 1].score < score) {
        table.entries[place] = table.entries[place - 1];
        --place;
    }
    HighScoreEntry& entry = table.entries[place];
    copyName(entry.name, name);
    for (char* c = entry.name; *c != 0; ++c)
        if (*c == '|' || *c == '\n' || *c == '\r') *c = ' ';
    entry.score = score;
    table.dirty = 1;
    table.current = place;
    return place;
}

int32_t hsGetScore(const HighScoreTable& table, int32_t index) {
    const HighScoreEntry* entry = hsGetEntry(table, index);
    return entry != nullptr ? entry->score : 0;
}

const HighScoreEntry* hsGetEntry(const HighScoreTable& table, int32_t index) {
    if (table.entries == nullptr || index < 0 || index >= table.count) return nullptr;
    return &table.entries[index];
}
