#include "support/pilot_profile.h"

#include <cstring>
#include <initializer_list>

#include "support/strings.h"

namespace {

class ProfileWriter {
public:
    explicit ProfileWriter(uint8_t* out) : p_(out) {}
    void i16(int16_t v) { u32(static_cast<uint16_t>(v), 2); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v), 4); }
    void u32(uint32_t v, int bytes = 4) {
        for (int i = 0; i < bytes; ++i) *p_++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void bytes(const void* data, size_t n) {
        std::memcpy(p_, data, n);
        p_ += n;
    }
    void statistics(const PilotStatistics& s) {
        i32(s.score);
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
    int16_t i16() { return static_cast<int16_t>(u32(2)); }
    int32_t i32() { return static_cast<int32_t>(u32(4)); }
    uint32_t u32(int bytes = 4) {
        uint32_t v = 0;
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
    r.bytes(profile.reserved5380, sizeof profile.reserved5380);
}

void pilotAddFlightTime(PilotStatistics& statistics, int32_t seconds) {
    if (seconds <= 0) return;
    int64_t total = static_cast<int64_t>(statistics.flightHours) * 3600 +
                    static_cast<int64_t>(statistics.flightMinutes) * 60 + statistics.flightSeconds + seconds;
    if (total < 0) total = 0;
    const int64_t hours = total / 3600;
    statistics.flightHours = static_cast<int16_t>(hours > INT16_MAX ? INT16_MAX : hours);
    statistics.flightMinutes = static_cast<int16_t>(total / 60 % 60);
    statistics.flightSeconds = static_cast<int16_t>(total % 60);
}

PilotServiceEntry* pilotServiceEntryFor(PilotProfile& profile, const char* serviceName) {
    if (strIsEmpty(serviceName)) return nullptr;
    for (PilotServiceEntry& entry : profile.services)
        if (entry.serviceName[0] != 0 && strEqual(entry.serviceName, serviceName, 0)) return &entry;
    for (PilotServiceEntry& entry : profile.services) {
        if (entry.serviceName[0] != 0) continue;
        std::memset(&entry, 0, sizeof entry);
        strCopy(entry.serviceName, serviceName, sizeof entry.serviceName);
        return &entry;
    }
    return nullptr;
}
