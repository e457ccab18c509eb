// The host program's command line.
#pragma once

#include <cstdint>
#include <string>

struct HostOptions {
    std::string gameDir;           // --game DIR (default: the folder of the program)
    bool headless = false;         // --headless
    std::string inputFile;         // --input FILE (a script of input events; headless)
    int64_t frames = -1;           // --frames N: stop after N frames
    double seconds = -1;           // --seconds S: stop after S seconds
    int64_t screenshotEvery = 0;   // --screenshot-every N: a screenshot every N frames
    bool viewer = false;           // --viewer: the graphics engine shows the sample models
    bool flight = false;           // --flight: one flight from the flight start-up file, no menus
    std::string soundWav;          // --sound-wav FILE: every mixed sound frame also goes to this WAV file
    std::string mission;           // --mission NAME: the prepared mission --flight loads (a trial option)
    std::string campaign;          // --campaign NAME: a campaign started and its next mission built
    std::string campaignUnit;      // --campaign-unit UNIT: the player's unit in it
    std::string campaignLoad;      // --campaign-load SAVE: the saved campaign in place of a start
    std::string campaignSave;      // --campaign-save SAVE: saved at once after the start or load
    int64_t campaignAdvance = -1;  // --campaign-advance N: N prepared missions left unflown
    // Trial options of the network: one of host, join or lobby; the player's name and a chat line.
    std::string netHost;        // --net-host NAME: host a network game of that name
    std::string netJoin;        // --net-join NAME: join the network game of that name
    std::string netAddress;     // --net-address ADDR: where --net-join looks (default: the local network)
    bool netLobby = false;      // --net-lobby: enter the network lobby
    std::string netPlayer;      // --net-player NAME
    std::string netChat;        // --net-chat TEXT: sent once on entering
    std::string netFetch;       // --net-fetch PATH: after joining, the file made the same as the host's
    std::string netAircraft;    // --net-aircraft TYPE: the aircraft type the player flies a dogfight in
    bool netReport = false;     // --net-report: the hosted game is reported ([Reporting] of Airhost.ini)
    std::string netGame;        // --net-game coop (the co-operative set-up) or dogfight (with --flight)
    int netFlight = 1;          // --net-flight 1..4: the flight the player chooses (with --net-game)
    int netPlayers = 1;         // --net-players 1..16: the host builds once this many are seated
    double flightSeconds = -1;  // --flight-seconds S: each flight ends S seconds in, as Esc ends it
    // --seed N: the seed taken where the game would seed from the calendar clock (a campaign, a
    // generated mission), so that a run repeats itself; -1: the clock's.
    int64_t seed = -1;
    bool version = false;  // --version
    bool help = false;     // --help
};

// Parses argv; false (with a message in error) for an unknown option, a bad value or options that
// conflict.
bool parseCommandLine(int argc, const char* const* argv, HostOptions& out, std::string& error);
const char* commandLineUsage();
// What --version prints: the host program's version (from its build date) and the version every
// module carries, which the menus show in their corner and network games compare, each named.
std::string versionText(const char* hostVersion, const char* moduleVersion);
// A file name of the mission folder: not empty, no folder, drive or "..".
bool isMissionName(const char* text);
