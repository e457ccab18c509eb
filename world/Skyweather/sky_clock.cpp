/*
 * Gathers frame time and moves the time and date by whole seconds only when takeWholeSeconds is
 * called. Setting or advancing either one requests a recompute, which that call clears.
 */
#include "world/Skyweather/sky_clock.h"

#include <cmath>
#include <limits>

SkyClock::SkyClock() { time_.timeInit(); }

void SkyClock::setTime(const TimeOfDay& time) {
    time_ = time;
    recomputeRequested_ = true;
    fraction_ = 0.0;
}

void SkyClock::setDate(const CalendarDate& date) {
    date_ = date;
    recomputeRequested_ = true;
    fraction_ = 0.0;
}

void SkyClock::advanceTime(int32_t seconds) {
    // The days carried past midnight by the time are what moves the date.
    date_.datePlusDays(time_.timeAddSeconds(seconds));
    recomputeRequested_ = true;
}

void SkyClock::advanceDate(int32_t days) {
    date_.datePlusDays(days);
    recomputeRequested_ = true;
}

double SkyClock::addFrameTime(float frameTime) {
    if (!std::isfinite(frameTime) || frameTime < 0.0f) return 0.0;
    sinceRecompute_ += frameTime;
    fraction_ += frameTime;
    return frameTime;
}

void SkyClock::takeWholeSeconds() {
    const double whole = std::floor(fraction_);
    // With 2.75 seconds gathered, 2 go to the time and 0.75 stays for the next call, so no
    // fraction is lost.
    fraction_ -= whole;
    // Clamped before the conversion: more than the largest int of seconds at once is dropped.
    constexpr double kMaxSeconds = std::numeric_limits<int32_t>::max();
    const auto seconds = static_cast<int32_t>(std::fmin(std::fmax(whole, 0.0), kMaxSeconds));
    if (seconds > 0) date_.datePlusDays(time_.timeAddSeconds(seconds));
    sinceRecompute_ = 0.0;
    recomputeRequested_ = false;
}
