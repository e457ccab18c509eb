// The environment's clock: the date and the time of day, the seconds since the lighting was last
// recomputed, and the fractional seconds that frames have added but the time has not taken yet.
// Frame times only accumulate; the time moves on by whole seconds when the lighting is recomputed
// (after a change of the date or time, a change of cloud side, or every UpdateRate seconds), and
// the fraction below a second is kept for the next time.
#pragma once

#include <cstdint>

#include "support/dates.h"

class SkyClock {
public:
    // Midnight of 1 January of year 0 (until the flight sets the mission's date), nothing
    // accumulated, a recomputation requested.
    SkyClock();

    // Copies the time or the date; requests a recomputation and drops the fractional seconds.
    void setTime(const TimeOfDay& time);
    void setDate(const CalendarDate& date);
    const TimeOfDay& time() const { return time_; }
    const CalendarDate& date() const { return date_; }
    // Time + seconds, a carry past midnight (either way) moving the date; date + days. Both
    // normalised; both request a recomputation.
    void advanceTime(int32_t seconds);
    void advanceDate(int32_t days);

    // Adds a frame time to both counters. A negative or non-finite time is ignored (0 returned);
    // otherwise the time taken.
    double addFrameTime(float frameTime);
    // The whole accumulated seconds go to the time (at most the largest int at once), the fraction
    // below a second stays; the counter since the last recomputation and the request are cleared.
    void takeWholeSeconds();

    void requestRecompute() { recomputeRequested_ = true; }
    // A recomputation requested and the counter since the last one cleared (a file was loaded).
    void restart() {
        recomputeRequested_ = true;
        sinceRecompute_ = 0.0;
    }
    bool recomputeRequested() const { return recomputeRequested_; }
    double secondsSinceRecompute() const { return sinceRecompute_; }
    double fractionalSeconds() const { return fraction_; }

private:
    TimeOfDay time_{};
    CalendarDate date_{0, 1, 1};
    bool recomputeRequested_ = true;
    double sinceRecompute_ = 0.0;
    double fraction_ = 0.0;
};
