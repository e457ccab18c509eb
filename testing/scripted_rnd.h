// A random-number service whose draws a test scripts: each draw takes the next value of the script
// (a fraction in [0, 1)), scaled as the table service scales it; an empty script draws whenEmpty
// (0 unless the test sets another fraction, such as 0.5 for draws in the middle of their range). Every
// draw is written down with the scale or range it was asked for, so a test sees how many draws
// were made and in which order.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "support/interfaces/rnd.h"

namespace testkit {

class ScriptedRnd final : public RndInterface {
public:
    struct Draw {
        char kind;    // 'f' rndRandomFloat, 'i' rndRandomInt, 'r' rndRandom
        float scale;  // the scale, or the range n
        float value;  // the answer
    };

    ScriptedRnd() = default;
    ScriptedRnd(std::initializer_list<float> values) : script(values) {}

    void rndSetSeed(uint32_t seed) override { this->seed = seed; }
    uint32_t rndGetSeed() override { return seed; }
    float rndRandomFloat(float scale) override;
    int rndRandomInt(int n) override;
    int rndRandom() override;

    // Appends fractions to the script.
    void push(std::initializer_list<float> values) { script.insert(script.end(), values); }

    std::deque<float> script;
    float whenEmpty = 0.0f;
    std::vector<Draw> draws;
    uint32_t seed = 0;

private:
    float next();
};

}  // namespace testkit
