// Reading the player's options for a flight. In a network flight the host's choices win: the
// terrain detail option is set to 0 and, when the session carries the host's game options, eleven
// [GameplayOptions] keys are set from them; these writes go into the option file that every module
// reads, until the flight engine reloads it when the flight ends.
#pragma once

#include <cstdint>

#include "flight/Aerodyn/flight_settings.h"

class OptInterface;

namespace aerodyn {

// The host's game options: one byte each, in this order, at the start of the session's data.
constexpr int kHostGameOptionCount = 11;
extern const char* const kHostGameOptionKeys[kHostGameOptionCount];

// What the option reading needs of the network session. The flight engine fills it from the
// network layer's session description (its application data and that data's size); a local flight
// leaves it empty. The host's game options are the data's first kHostGameOptionCount bytes; data
// that is missing or shorter (a peer's block is not trusted further than its size) carries none.
struct NetworkSession {
    int32_t networkFlight = 0;
    const void* sessionData = nullptr;
    int32_t sessionDataSize = 0;
};

// Borrows the option file from OPT, applies the network override and reads the option keys into
// out (0 for missing keys, an empty Bindings). Without OPT or its file, out is all defaults and the
// result 0; otherwise 1.
int readFlightOptions(OptInterface* opt, const NetworkSession& session, FlightOptions* out);

}  // namespace aerodyn
