// A weighted random list: candidates (a value and an integer weight) drawn with a probability
// proportional to their weight, through the module's random numbers.
#pragma once

#include <cstdint>
#include <vector>

struct WeightedEntry {
    int32_t value;
    int32_t weight;
};

struct WeightedList {
    int32_t totalWeight = 0;
    std::vector<WeightedEntry> entries;  // in the order added
};

// Every entry gone; total weight 0.
void weightedListClear(WeightedList& list);
// Appends (value, weight) and adds the weight to the total, only for a weight above 0.
void weightedListAdd(WeightedList& list, int32_t value, int32_t weight);
// r = trunc(rndRandomFloat(total)); the first entry whose running sum of weights exceeds r. -1 when
// the list is empty, the total is 0 or less, or the draw gave the total itself.
int32_t weightedListPick(const WeightedList& list);
// The weight stored with the first entry holding the value; -1 when none does.
int32_t weightedListGetWeight(const WeightedList& list, int32_t value);
