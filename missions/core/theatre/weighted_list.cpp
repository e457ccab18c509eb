/*
 * Keeps candidates beside a running total of their weights; adding and clearing must change both
 * together, because the pick scales its random number by that total.
 */
#include "missions/core/theatre/weighted_list.h"

#include "missions/core/reader_values.h"
#include "support/vector_math.h"

void weightedListClear(WeightedList& list) {
    list.entries.clear();
    list.totalWeight = 0;
}

void weightedListAdd(WeightedList& list, int32_t value, int32_t weight) {
    if (weight <= 0) return;
    // The total stays within its int32: a weight that would carry it beyond is not taken.
    if (weight > INT32_MAX - list.totalWeight) return;
    list.entries.push_back(WeightedEntry{value, weight});
    list.totalWeight += weight;
}

// Weights 100, 50 and 25 total 175. A draw of 120 passes the first entry (100) and stops at the
// second (150), so r from 100 to 149 selects it.
int32_t weightedListPick(const WeightedList& list) {
    if (list.entries.empty() || list.totalWeight <= 0) return -1;
    const int32_t r = truncToInt32(randomFloat(static_cast<float>(list.totalWeight)));
    int64_t sum = 0;
    for (const WeightedEntry& e : list.entries) {
        sum += e.weight;
        if (sum > r) return e.value;
    }
    return -1;
}

int32_t weightedListGetWeight(const WeightedList& list, int32_t value) {
    for (const WeightedEntry& e : list.entries)
        if (e.value == value) return e.weight;
    return -1;
}
