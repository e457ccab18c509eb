/*
 * Turns a pilot's record into its fixed little-endian bytes and back, judges whether such bytes
 * are plausible, and does the arithmetic on scores, counters and flight time. Encoding and
 * decoding walk the same fields in the same order with a moving pointer, so a change to one must
 * be made in the other. The check tests text on the raw bytes, because decoding would hide a
 * missing zero, and numbers on a decoded copy. The adding functions stop at a type's limits
 * instead of wrapping round.
 */
#include "support/pilot_profile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>

#include "support/strings.h"

namespace {

// Holds only a moving pointer and no length, so the caller's buffer must have room for everything
// written. Each call continues where the last one ended, which makes the order of calls the file's
// layout.
class ProfileWriter {
public:
    explicit ProfileWriter(uint8_t* out) : p_(out) {}
    // Going through uint16_t keeps the bit pattern of a negative value without sign extension: -2
    // becomes 0xFFFE and is stored as FE FF.
    void i16(int16_t v) { u32(static_cast<uint16_t>(v), 2); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v), 4); }
    void u32(uint32_t v, int bytes = 4) {
        // Shifting takes the lowest byte first whatever the byte order of the machine.
        for (int i = 0; i < bytes; ++i) *p_++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void bytes(const void* data, size_t n) {
        std::memcpy(p_, data, n);
        p_ += n;
    }
    void statistics(const PilotStatistics& s) {
        i32(s.score);
        // The order in this list is the order in the file, and ProfileReader::statistics must list
        // the same fields: 4 bytes of score, 12 counters of 2 bytes and 64 of text make the 92.
        for (int16_t v : {s.flights, s.successfulFlights, s.campaignsStarted, s.campaignsCompleted,
                          s.flightHours, s.flightMinutes, s.flightSeconds, s.airKills, s.groundKills,
                          s.flightsWithLosses, s.groundTargets, s.friendlyKills})
            i16(v);
        bytes(s.lastAircraft, sizeof s.lastAircraft);
    }

private:
    uint8_t* p_;
};

class ProfileReader {
public:
    explicit ProfileReader(const uint8_t* in) : p_(in) {}
    // The cast brings the sign back: the bytes FE FF are read as 0xFFFE and become -2.
    int16_t i16() { return static_cast<int16_t>(u32(2)); }
    int32_t i32() { return static_cast<int32_t>(u32(4)); }
    uint32_t u32(int bytes = 4) {
        uint32_t v = 0;
        // The byte is widened to uint32_t before the shift; as a plain int, a high byte of 0x80 or
        // more would be shifted into the sign bit.
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(*p_++) << (8 * i);
        return v;
    }
    void bytes(void* data, size_t n) {
        std::memcpy(data, p_, n);
        p_ += n;
    }
    // A text field of a file may lack its zero: the last byte is made one.
    void text(char* data) {
        bytes(data, kPilotTextSize);
        data[kPilotTextSize - 1] = 0;
    }
    void statistics(PilotStatistics& s) {
        s.score = i32();
        // Pointers, so that the loop stores into the fields themselves.
        for (int16_t* v : {&s.flights, &s.successfulFlights, &s.campaignsStarted, &s.campaignsCompleted,
                           &s.flightHours, &s.flightMinutes, &s.flightSeconds, &s.airKills, &s.groundKills,
                           &s.flightsWithLosses, &s.groundTargets, &s.friendlyKills})
            *v = i16();
        text(s.lastAircraft);
    }

private:
    const uint8_t* p_;
};

}  // namespace

// Writes exactly kPilotProfileSize bytes: 12 of numbers and 5 x 64 of text reach 332, two blocks
// of 92 reach 516, 64 entries of 76 reach 5380, and the last 18432 end at 23812.
void pilotProfileEncode(const PilotProfile& profile, uint8_t* out) {
    ProfileWriter w(out);
    w.i16(profile.reserved0);
    w.i16(profile.rank);
    w.i32(profile.totalScore);
    w.i32(profile.reserved8);
    for (const char* text :
         {profile.photo, profile.callsign, profile.service, profile.lastName, profile.firstName})
        w.bytes(text, kPilotTextSize);
    w.statistics(profile.statistics);
    w.statistics(profile.multiplayer);
    for (const PilotServiceEntry& e : profile.services) {
        w.bytes(e.serviceName, sizeof e.serviceName);
        w.i32(e.score);
        w.i16(e.flights);
        w.i16(e.successfulFlights);
        w.u32(e.flags);
    }
    w.bytes(profile.reserved5380, sizeof profile.reserved5380);
}

// Overwrites every field and judges nothing; callers that need plausible values run
// pilotProfileCheck on the bytes first.
void pilotProfileDecode(const uint8_t* in, PilotProfile& profile) {
    ProfileReader r(in);
    profile.reserved0 = r.i16();
    profile.rank = r.i16();
    profile.totalScore = r.i32();
    profile.reserved8 = r.i32();
    for (char* text : {profile.photo, profile.callsign, profile.service, profile.lastName, profile.firstName})
        r.text(text);
    r.statistics(profile.statistics);
    r.statistics(profile.multiplayer);
    for (PilotServiceEntry& e : profile.services) {
        r.text(e.serviceName);
        e.score = r.i32();
        e.flights = r.i16();
        e.successfulFlights = r.i16();
        e.flags = r.u32();
    }
    // Carried over unchanged, so a load followed by a save keeps these bytes.
    r.bytes(profile.reserved5380, sizeof profile.reserved5380);
}

namespace {

// A text field of the file: a zero within its 64 bytes, no control character before it.
bool textFieldWhole(const uint8_t* field) {
    // The bytes are unsigned, so characters from 0x80 up pass. What follows the first zero is not
    // looked at.
    for (int i = 0; i < kPilotTextSize; ++i) {
        if (field[i] == 0) return true;
        if (field[i] < 0x20 || field[i] == 0x7F) return false;
    }
    return false;
}

}  // namespace

bool pilotProfileCheck(const uint8_t* bytes, std::string* why) {
    std::string problem;
    // Keeps only the first problem. Later tests still run but cannot replace it, so the order of
    // the tests decides what is reported.
    auto fail = [&](const std::string& text) {
        if (problem.empty()) problem = text;
    };
    // Offsets in the file's bytes; the last two are a statistics block's start plus 28, where
    // lastAircraft lies (332 + 28 = 360, 424 + 28 = 452).
    const struct {
        size_t offset;
        const char* name;
    } texts[] = {{12, "photo"},
                 {76, "callsign"},
                 {140, "service"},
                 {204, "last name"},
                 {268, "first name"},
                 {332 + 28, "last aircraft"},
                 {424 + 28, "last multiplayer aircraft"}};
    for (const auto& text : texts)
        if (!textFieldWhole(bytes + text.offset)) fail(std::string("the ") + text.name + " is no text");
    for (int i = 0; i < kPilotServiceEntries; ++i)
        if (!textFieldWhole(bytes + offsetof(PilotProfile, services) + sizeof(PilotServiceEntry) * i))
            fail("service entry " + std::to_string(i + 1) + " has no name of text");
    PilotProfile p;
    pilotProfileDecode(bytes, p);
    auto number = [](int64_t v) { return std::to_string(v); };
    if (p.rank < 0 || p.rank >= kPilotRanks) fail("the rank is " + number(p.rank));
    for (const PilotStatistics* s : {&p.statistics, &p.multiplayer}) {
        const std::string block = s == &p.statistics ? "the record's " : "the multiplayer record's ";
        const struct {
            int16_t value;
            const char* name;
        } counters[] = {{s->flights, "flights"},
                        {s->successfulFlights, "successful flights"},
                        {s->campaignsStarted, "campaigns started"},
                        {s->campaignsCompleted, "campaigns completed"},
                        {s->flightHours, "flight hours"},
                        {s->flightMinutes, "flight minutes"},
                        {s->flightSeconds, "flight seconds"},
                        {s->airKills, "air kills"},
                        {s->groundKills, "ground kills"},
                        {s->flightsWithLosses, "flights with losses"},
                        {s->groundTargets, "ground targets"},
                        {s->friendlyKills, "friendly kills"}};
        // Negative counters are caught here, so the tests below need only look at upper limits.
        for (const auto& c : counters)
            if (c.value < 0) fail(block + c.name + " are " + number(c.value));
        if (s->flightMinutes > 59) fail(block + "flight minutes are " + number(s->flightMinutes));
        if (s->flightSeconds > 59) fail(block + "flight seconds are " + number(s->flightSeconds));
        if (s->successfulFlights > s->flights) fail(block + "flights are fewer than the successful ones");
        if (s->campaignsCompleted > s->campaignsStarted)
            fail(block + "campaigns completed are more than started");
    }
    for (int i = 0; i < kPilotServiceEntries; ++i) {
        const PilotServiceEntry& e = p.services[i];
        const std::string entry = "service entry " + number(i + 1) + "'s ";
        if (e.flights < 0 || e.successfulFlights < 0 || e.successfulFlights > e.flights)
            fail(entry + "flights are " + number(e.flights) + ", " + number(e.successfulFlights) +
                 " successful");
        // A free entry must be all zero in its numbers, since an empty name is what marks it as
        // free.
        if (e.serviceName[0] == 0 &&
            (e.score != 0 || e.flights != 0 || e.successfulFlights != 0 || e.flags != 0))
            fail(entry + "numbers stand without its name");
    }
    // Set on success too, then to an empty string.
    if (why != nullptr) *why = problem;
    return problem.empty();
}

int32_t pilotAddScore(int32_t score, int64_t added) {
    // The addend is clamped before the sum, so the 64-bit addition cannot overflow; the second
    // clamp brings the sum into range. 2147483000 plus 1000 gives 2147483647.
    const int64_t sum = int64_t{score} + std::clamp(added, int64_t{INT32_MIN}, int64_t{INT32_MAX});
    return static_cast<int32_t>(std::clamp(sum, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

int16_t pilotAddCount(int16_t count, int64_t added) {
    const int64_t sum = int64_t{count} + std::clamp(added, int64_t{INT32_MIN}, int64_t{INT32_MAX});
    // The lower end is 0, not INT16_MIN: 3 and -5 give 0, while 32760 and 10 give 32767.
    return static_cast<int16_t>(std::clamp(sum, int64_t{0}, int64_t{INT16_MAX}));
}

void pilotAddFlightTime(PilotStatistics& statistics, int32_t seconds) {
    if (seconds <= 0) return;
    int64_t total = static_cast<int64_t>(statistics.flightHours) * 3600 +
                    static_cast<int64_t>(statistics.flightMinutes) * 60 + statistics.flightSeconds + seconds;
    // Negative stored fields can outweigh the flight: -1 hour and 60 seconds make -3540, which
    // counts as 0.
    if (total < 0) total = 0;
    const int64_t hours = total / 3600;
    statistics.flightHours = static_cast<int16_t>(hours > INT16_MAX ? INT16_MAX : hours);
    // Whole minutes without the full hours: 1 h 59 min 50 s and 20 s make 7210 seconds, so 2
    // hours, 120 % 60 = 0 minutes and 10 seconds.
    statistics.flightMinutes = static_cast<int16_t>(total / 60 % 60);
    statistics.flightSeconds = static_cast<int16_t>(total % 60);
}

PilotServiceEntry* pilotServiceEntryFor(PilotProfile& profile, const char* serviceName) {
    if (strIsEmpty(serviceName)) return nullptr;
    // The whole table is searched before a free entry is taken; otherwise a free entry ahead of
    // the service's own would give it a second one.
    for (PilotServiceEntry& entry : profile.services)
        if (entry.serviceName[0] != 0 && strEqual(entry.serviceName, serviceName, 0)) return &entry;
    for (PilotServiceEntry& entry : profile.services) {
        if (entry.serviceName[0] != 0) continue;
        // Cleared before the name is set, so nothing left in the free entry counts for the new
        // service.
        std::memset(&entry, 0, sizeof entry);
        strCopy(entry.serviceName, serviceName, sizeof entry.serviceName);
        return &entry;
    }
    return nullptr;
}
