// RND: pseudo-random numbers from a table of 4,096 values in [0, 1) filled from the C runtime's
// generator, so that a sequence is cheap and repeatable for a given seed.
#pragma once

#include <cstdint>

#include "support/interfaces/rnd.h"

class RandomTable final : public RndInterface {
public:
    void rndSetSeed(uint32_t seed) override;
    uint32_t rndGetSeed() override;
    float rndRandomFloat(float scale) override;
    int rndRandomInt(int n) override;
    int rndRandom() override;

    static constexpr int kSize = 4096;
    float table[kSize] = {};
    uint32_t cursor = 0;
    uint32_t seed = 0;

private:
    float next() { return table[cursor++ & (kSize - 1)]; }
};

RandomTable& randomTable();
// Host-side start: seed 1, cursor 0.
void randomTableStart();
