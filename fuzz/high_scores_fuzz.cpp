// The instant-action high-score file (missions/debrief/high_score_table.h): whatever the file holds,
// at most the capacity of entries loads, every name is terminated within its field and holds no "|"
// or line break, the entries saved and read again are the same, and insertions keep the order.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/debrief/high_score_table.h"

namespace {

void checkTable(const HighScoreTable& table) {
    fuzz::fuzzCheck(table.count >= 0 && table.count <= table.capacity, "more entries than the capacity");
    for (int32_t i = 0; i < table.count; ++i) {
        const HighScoreEntry* entry = hsGetEntry(table, i);
        fuzz::fuzzCheck(entry != nullptr, "a valid entry not handed out");
        fuzz::fuzzCheck(std::memchr(entry->name, 0, kHighScoreNameSize) != nullptr, "a name without its end");
        fuzz::fuzzCheck(std::strpbrk(entry->name, "|\n") == nullptr, "a name that would break the file");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::writeScratchFile("Scores.txt", text);
    HighScoreTable table;
    hsOpen(table, "Scores.txt", 20);
    checkTable(table);
    // A name loaded from the file never holds "|", so the file reads back as saved.
    fuzz::fuzzCheck(hsSave(table) == 1, "the scratch file not written");
    HighScoreTable again;
    hsOpen(again, "Scores.txt", 20);
    fuzz::fuzzCheck(again.count == table.count, "a saved table reads back another size");
    for (int32_t i = 0; i < table.count; ++i) {
        fuzz::fuzzCheck(hsGetScore(again, i) == hsGetScore(table, i), "a score changed on the way");
        fuzz::fuzzCheck(std::strcmp(hsGetEntry(again, i)->name, hsGetEntry(table, i)->name) == 0,
                        "a name changed on the way");
    }
    // The input as a callsign and as a score.
    const int32_t score = hsParseScore(text.c_str());
    if (hsQualifies(table, score)) {
        const int32_t place = hsInsert(table, score, text.c_str());
        fuzz::fuzzCheck(place >= 0 && place < table.count && hsGetScore(table, place) == score, "misplaced");
        fuzz::fuzzCheck(place == 0 || hsGetScore(table, place - 1) >= score, "above a lower score");
    }
    checkTable(table);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("HighScores.txt", fuzz::sourceFile("data/game/Pilots/HighScores.txt"));
    seeds.emplace_back("broken.txt", "One|10\nTwo|5\nno bar\nFour|1\n");
    seeds.emplace_back("junk.txt", std::string(70, 'N') + "|99999999999999999999\n-|-5\n\x01\xff|7\n");
}
