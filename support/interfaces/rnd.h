// RND: random numbers from a table of 4,096 values in [0, 1).
#pragma once

#include <cstdint>

// Operations in slot order.
class RndInterface {
public:
    virtual void rndSetSeed(uint32_t seed) = 0;
    virtual uint32_t rndGetSeed() = 0;
    // scale x the next table value.
    virtual float rndRandomFloat(float scale) = 0;
    // n x the next table value, truncated: 0 .. n-1 for n > 0.
    virtual int rndRandomInt(int n) = 0;
    // 32767 x the next table value, truncated: 0 .. 32766.
    virtual int rndRandom() = 0;

protected:
    ~RndInterface() = default;
};
