/*
 * Condenses a mission into a 64-bit FNV-1a hash and prints it as hex text. Name, map, start time
 * and the aircraft missions with their waypoints go into one running hash in a fixed order, so
 * copies agreeing in these fields get the same digest, while reordered records change it.
 */
#include "missions/netplay/coop_digest.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "missions/core/mission_records.h"

namespace {

class Fnv {
public:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        // Xor comes before multiply, and the product wraps modulo 2^64; swapping the steps would
        // change the digests.
        for (size_t i = 0; i < n; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
    }
    void text(const char* s, size_t size) {
        // Stops at the terminator or the field's end, so leftover bytes don't count. The closing
        // zero byte keeps "ab","c" apart from "a","bc".
        bytes(s, strnlen(s, size));
        bytes("", 1);
    }
    void number(int64_t v) {
        uint8_t b[8];
        // Low byte first by shifting, so the machine's byte order doesn't matter.
        for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        bytes(b, 8);
    }
    // A coordinate to the metre (rounded; what is no number counts as 0).
    void metres(double v) { number(std::isfinite(v) && std::fabs(v) < 9e15 ? std::llround(v) : 0); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

uint64_t coopMissionDigest(const MissionData& m) {
    Fnv h;
    h.text(m.name, sizeof m.name);
    h.text(m.header.mapName, sizeof m.header.mapName);
    for (int32_t v : {m.header.startDate.year, m.header.startDate.month, m.header.startDate.day,
                      m.header.startTime.hours, m.header.startTime.minutes, m.header.startTime.seconds})
        h.number(v);
    for (const ListNode* n = m.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto* r = static_cast<const AircraftMissionRecord*>(n->data);
        for (int64_t v : {int64_t{r->type}, int64_t{r->missionType}, int64_t{r->alignment},
                          int64_t{r->nationId}, int64_t{r->targetArea}, int64_t{r->objectiveId},
                          int64_t{r->departureArea}, int64_t{r->callsign}, int64_t{r->waypointCount}})
            h.number(v);
        h.text(r->name, sizeof r->name);
        // The count is hashed as stored, but the loop stays within the array.
        const int count = r->waypointCount < kMissionWaypoints ? r->waypointCount : kMissionWaypoints;
        for (int w = 0; w < count; ++w) {
            h.number(r->waypoints[w].command);
            for (double c : r->waypoints[w].position) h.metres(c);
        }
    }
    return h.value();
}

std::string coopDigestText(uint64_t digest) {
    // Sixteen zero-padded digits plus the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}
