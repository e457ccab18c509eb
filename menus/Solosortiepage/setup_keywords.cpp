/*
 * Translates between the keywords in the option file and the numbers the set-up page uses. Both
 * directions share tableOf, and a word's position is its number, so the word order is tied to the
 * page's lists and to mission control's mission type numbers.
 */
#include <cstdint>

#include "menus/Solosortiepage/solosortie_pages.h"
#include "support/strings.h"

namespace {

const char* const kMissionTypes[] = {"SWEEP", "CAP",   "INTERCEPT",    "ESCORT",    "STRIKE",
                                     "CAS",   "SEAD",  "INTERDICTION", "ANTI-SHIP", "ANTI-SUB",
                                     "FAC",   "RECON", "TRANSPORT",    "TRANSFER",  "TRAINING"};
const char* const kTimes[] = {"RANDOM", "DAWN", "MORNING", "NOON", "AFTERNOON", "EVENING", "DUSK", "NIGHT"};
const char* const kWeathers[] = {"RANDOM", "CLEAR", "SCATTERED", "BROKEN", "OVERCAST", "INCREMENT"};
const char* const kActivities[] = {"RANDOM", "LIGHT", "NORMAL", "HEAVY"};

struct Table {
    const char* const* words;
    int32_t count;
};

// The counts are written by hand and must match the arrays, since the last word is read at count -
// 1.
Table tableOf(SetupTable table) {
    switch (table) {
    case kTableMissionType: return {kMissionTypes, 15};
    case kTableTime: return {kTimes, 8};
    case kTableWeather: return {kWeathers, 6};
    case kTableActivity: break;
    }
    return {kActivities, 4};
}

}  // namespace

int32_t setupKeywordFind(SetupTable table, const char* word) {
    const Table t = tableOf(table);
    if (word == nullptr || word[0] == 0) return 0;
    for (int32_t i = 0; i < t.count; ++i)
        if (strEqual(t.words[i], word, 0)) return i;
    return 0;
}

const char* setupKeywordAt(SetupTable table, int32_t value) {
    const Table t = tableOf(table);
    if (value < 0) value = 0;
    // Past the end the last word stands: weather 9 gives INCREMENT.
    if (value >= t.count) value = t.count - 1;
    return t.words[value];
}
