#include "menus/Logbookpage/pilot_rating.h"

#include <cmath>
#include <cstdio>

#include "support/pilot_profile.h"

namespace {

// a when x <= a (or x is not a number), b when x >= b.
double clampTo(double x, double a, double b) {
    if (!(x > a)) return a;
    return x >= b ? b : x;
}

// ln of a count; minus infinity for 0 and below.
double logOf(int32_t n) { return n > 0 ? std::log(static_cast<double>(n)) : -INFINITY; }

// Terms that grow with the flights are scaled down for the first ten.
double earlyScale(int32_t flights) { return flights < 10 ? flights * 0.1 : 1.0; }

}  // namespace

double pilotRating(const PilotStatistics& s, int multiplayer) {
    const int32_t aa = s.airKills, ag = s.groundKills, g = s.groundTargets, f = s.friendlyKills;
    const int32_t flights = s.flights, hit = s.flightsWithLosses;
    const double r1 = clampTo(4.5 * logOf(aa + ag) + (aa <= 5 ? 2.0 * aa : 10.0) + 0.5 * g - f, 0.0,
                              multiplayer ? 50.0 : 30.0);
    const double r2 = s.flightHours > 1 ? clampTo(2.0 * logOf(s.flightHours), 0.0, 10.0) : 0.0;
    double r3 = 0.0;
    if (flights > 0) r3 = clampTo(30.0 * s.successfulFlights / flights * earlyScale(flights), 0.0, 30.0);
    double r4 = 0.0;
    if (!multiplayer && s.campaignsStarted > 0)
        r4 = clampTo(7.0 * logOf(s.campaignsCompleted) + (s.campaignsCompleted > 0 ? 10.0 : 0.0), 0.0, 20.0);
    const double r5 = clampTo((10.0 - hit) * earlyScale(flights), 0.0, 10.0);
    return r1 + r2 + r3 + r4 + r5;
}

namespace {

// The larger side of the ratio q: one decimal up to 10, whole above.
void ratioSide(double q, char* out, int size) {
    if (q <= 10.0)
        std::snprintf(out, static_cast<size_t>(size), "%.1f", q);
    else
        std::snprintf(out, static_cast<size_t>(size), "%ld", std::lround(q));
}

}  // namespace

int pilotKillRatio(int32_t kills, int32_t hit, char* a, char* b, int size) {
    if (size <= 0) return 0;
    if (kills <= 0 && hit <= 0) return 0;
    std::snprintf(a, static_cast<size_t>(size), "1");
    std::snprintf(b, static_cast<size_t>(size), "1");
    if (hit <= 0) {
        std::snprintf(a, static_cast<size_t>(size), "%d", kills);
        std::snprintf(b, static_cast<size_t>(size), "0");
    } else if (kills <= 0) {
        std::snprintf(a, static_cast<size_t>(size), "0");
        std::snprintf(b, static_cast<size_t>(size), "%d", hit);
    } else if (hit == 1) {
        std::snprintf(a, static_cast<size_t>(size), "%d", kills);
    } else if (kills == 1) {
        std::snprintf(b, static_cast<size_t>(size), "%d", hit);
    } else if (kills > hit) {
        ratioSide(static_cast<double>(kills) / hit, a, size);
    } else {
        ratioSide(static_cast<double>(hit) / kills, b, size);
    }
    return 1;
}
