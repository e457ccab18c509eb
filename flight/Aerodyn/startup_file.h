// Reading the flight start-up file into FlightSettings, with the options already read. Files are
// found through FMG (the INI reader and the existence test), texts through TXT.
#pragma once

#include "flight/Aerodyn/flight_settings.h"

class TxtInterface;

namespace aerodyn {

// Defaults of the simulation timing, also used in place of values that cannot be used.
constexpr float kDefaultDeltaT = 0.1f;
constexpr float kDefaultMaxDeltaT = 0.2f;
constexpr float kDefaultStartTimeCompression = 1.0f;
constexpr float kDefaultMaxTimeCompression = 0.0f;
// The shortest simulation step taken from a file: shorter ones would make a frame's loop of steps
// practically endless.
constexpr float kMinDeltaT = 0.001f;

// The detail section an option value picks: Low for 0 and anything but 1 and 2, Med for 1, High
// for 2.
const char* detailSection(int32_t option);

// Reads the start-up file (a game path, found through FMG) into out. flightFolder is where the
// head-up display and radio modules are looked for. The flight engine's text table and the chat
// text table are loaded through txt (null: no texts, every index -1). Returns 1, or 0 when the
// file does not exist (out is then cleared to the defaults).
int readStartupFile(const char* fileName, const char* flightFolder, const FlightOptions& options,
                    TxtInterface* txt, FlightSettings* out);

}  // namespace aerodyn
