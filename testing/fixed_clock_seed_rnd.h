// A random-number service that forwards to another one (the host's random table, say) but replaces
// the seeds that the modules take from the calendar clock with one fixed seed: a campaign started or
// a mission built twice then draws the same sequence in both runs, while seeds that are not the time
// (the terrain's noise table seeds with 0) pass through unchanged.
#pragma once

#include <cstdint>
#include <ctime>

#include "support/interfaces/rnd.h"

namespace testkit {

class FixedClockSeedRnd final : public RndInterface {
public:
    FixedClockSeedRnd(RndInterface* target, uint32_t fixedSeed) : target_(target), fixed_(fixedSeed) {}

    void rndSetSeed(uint32_t seed) override { target_->rndSetSeed(fromClock(seed) ? fixed_ : seed); }
    uint32_t rndGetSeed() override { return target_->rndGetSeed(); }
    float rndRandomFloat(float scale) override { return target_->rndRandomFloat(scale); }
    int rndRandomInt(int n) override { return target_->rndRandomInt(n); }
    int rndRandom() override { return target_->rndRandom(); }

    // How many clock seeds were replaced.
    int replaced() const { return replaced_; }

private:
    // A seed within a day of the present is the clock's.
    bool fromClock(uint32_t seed) {
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        const int64_t away = static_cast<int64_t>(seed) - now;
        const bool clock = away > -86400 && away < 86400;
        if (clock) ++replaced_;
        return clock;
    }

    RndInterface* target_;
    uint32_t fixed_;
    int replaced_ = 0;
};

}  // namespace testkit
