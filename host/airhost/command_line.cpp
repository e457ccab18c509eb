/*
 * Turns the program's arguments into a HostOptions record, or into one error text that explains
 * the refusal. parseCommandLine works in two passes: a loop checks each option and its value alone
 * and stores it, then a chain of tests refuses combinations that do not fit together, so the order
 * of the options on the line does not matter. The small parsers at the top accept a value only if
 * the whole text is used and leave the target unchanged otherwise. The usage text is written by
 * hand beside the parser, so a changed option or limit has to be changed in both places.
 */
#include "host/airhost/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Accepts whole numbers from 0 up: "12" passes, while "12x", "-3" and an empty text do not. A
// caller with an upper limit has to test it afterwards.
bool parseInt(const char* text, int64_t& out) {
    if (text == nullptr || *text == 0) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would make a good number fail without this reset.
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    // end points at the first character not used, so anything but the terminator there means
    // trailing text or no number at all.
    if (errno != 0 || *end != 0 || v < 0) return false;
    out = v;
    return true;
}

bool parseSeconds(const char* text, double& out) {
    if (text == nullptr || *text == 0) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // strtod also reads "inf" and "nan", and gives infinity for a number too large such as 1e999;
    // the finite test refuses all of these. Fractions such as 2.5 pass.
    if (*end != 0 || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

// The network trial's options that take a text, and the field each fills.
std::string HostOptions::*netTextOption(const char* name) {
    static const struct {
        const char* name;
        std::string HostOptions::*field;
    } kOptions[] = {{"--net-host", &HostOptions::netHost},        {"--net-join", &HostOptions::netJoin},
                    {"--net-address", &HostOptions::netAddress},  {"--net-player", &HostOptions::netPlayer},
                    {"--net-chat", &HostOptions::netChat},        {"--net-fetch", &HostOptions::netFetch},
                    {"--net-aircraft", &HostOptions::netAircraft}};
    // The whole name is compared, so an option that only begins like another is not taken for it.
    // Null tells the parser that the option is not one of this table.
    for (const auto& o : kOptions)
        if (std::strcmp(name, o.name) == 0) return o.field;
    return nullptr;
}

}  // namespace

// Decides whether a text can serve as a bare file name; the names of campaign saves go through it
// too. Separators and the drive colon are refused, so the name cannot lead to another folder.
bool isMissionName(const char* text) {
    if (text == nullptr || *text == 0 || std::strpbrk(text, "\\/:") != nullptr) return false;
    // strspn counts the leading dots. For ".." it gives 2, the full length, and the name is
    // refused as a folder reference; for "a.b" it gives 0 against a length of 3, and the name
    // passes.
    return std::strspn(text, ".") != std::strlen(text);
}

std::string versionText(const char* hostVersion, const char* moduleVersion) {
    return std::string("Airhost ") + hostVersion + " (the host program, from its build date)\n" + "Modules " +
           moduleVersion + " (shown in the menus' corner; network games meet only at the same)\n";
}

const char* commandLineUsage() {
    // Adjacent literals join into one constant string, so the pointer returned stays valid for the
    // whole run and the caller must not free it.
    return "Usage: Airhost [--game DIR] [--headless] [--input FILE] [--frames N] [--seconds S]\n"
           "               [--screenshot-every N] [--sound-wav FILE] [--viewer | --flight] [--version]\n"
           "Options:\n"
           "  --game DIR             the game folder (default: the program's own folder)\n"
           "  --headless             no window: pictures are kept in memory (screenshots still work)\n"
           "  --input FILE           with --headless: a script of input events to play\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds of the game's time\n"
           "  --screenshot-every N   a screenshot every N frames, into Screenshots/ of the game folder\n"
           "  --sound-wav FILE       every mixed sound frame also goes into this WAV file\n"
           "  --viewer               in place of the menus, the model viewer\n"
           "  --flight               in place of the menus, one flight of the game's prepared mission\n"
           "  --version              print the host program's and the modules' versions and stop\n"
           "  --help                 print these options and stop\n"
           "Trial options:\n"
           "  --mission NAME         with --flight: the prepared mission of the mission folder to fly, in\n"
           "                         place of [Missions] FlightMission of Airhost.ini\n"
           "  --campaign NAME        start the campaign of that name for the current pilot and build its\n"
           "                         next mission (with --flight: fly it)\n"
           "  --campaign-unit UNIT   with --campaign: the player's unit (default: the first unit of the\n"
           "                         first service)\n"
           "  --campaign-load SAVE   continue the saved campaign of the pilot folder in place of a start\n"
           "                         (with --flight: fly its next mission)\n"
           "  --campaign-save SAVE   save the started or loaded campaign under that name at once (and\n"
           "                         after a flight or --campaign-advance)\n"
           "  --campaign-advance N   take N prepared missions left unflown through their result and the\n"
           "                         campaign's update, each day logged, then save\n"
           "                         (without --flight, a window or an --input script then runs the\n"
           "                         menus from the campaign's next screen)\n"
           "  --net-host NAME        host a network game of that name\n"
           "  --net-join NAME        join the network game of that name (--net-address ADDR: at that host)\n"
           "  --net-lobby            enter the network lobby\n"
           "  --net-player NAME      the player's name in the network game\n"
           "  --net-chat TEXT        a chat line sent once the game is entered\n"
           "  --net-fetch PATH       with --net-join: the game folder's file made the same as the host's\n"
           "                         (fetched into the cache folder when it differs)\n"
           "  --net-report           with --net-host: the game answers status queries ([Reporting] of\n"
           "                         Airhost.ini)\n"
           "  --net-game coop        with --net-host or --net-join: set up the co-operative mission; the "
           "host\n"
           "                         builds it once --net-players N (default 1) are seated, the others\n"
           "                         when the host launches it; with --flight each flies it once built\n"
           "  --net-game dogfight    with --flight and --net-host or --net-join: fly a dogfight (the\n"
           "                         host's [DogfightHost] options; respawn and scores)\n"
           "  --net-aircraft TYPE    with --net-game dogfight: the aircraft type the player flies (its\n"
           "                         name in the aircraft list; default the first flyable)\n"
           "  --net-flight N         with --net-game: the flight the player chooses, 1 to 4 (default 1)\n"
           "  --net-players N        with --net-game and --net-host: the players to seat, 1 to 16\n"
           "  --flight-seconds S     each flight ends after S seconds of simulation, as Esc ends it, and\n"
           "                         the run goes on (a network flight's debriefing opens after it)\n"
           "  --seed N               seed the campaign, the generated missions and the flights with N\n"
           "                         (0 to 4294967295) in place of the clock, so that a run repeats itself\n";
}

// Returns false at the first problem with error set; out may then be partly filled and is not
// meant to be used. error has to be empty on entry, because several branches write their own
// message only if none is there yet. An option given twice keeps its last value.
bool parseCommandLine(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    // These two flags record that the option was on the line. The stored number cannot show it,
    // since --net-flight 1 gives the same value as the default that the usage text names.
    bool netFlightGiven = false;
    bool netPlayersGiven = false;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Takes the argument after the option and moves the loop's index onto it, so that the loop
        // does not read the value as an option. It must therefore be called once for each option.
        // The next argument is taken whatever it looks like: after --game, the text --flight is a
        // folder name.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (std::strcmp(a, "--headless") == 0) {
            out.headless = true;
        } else if (std::strcmp(a, "--version") == 0) {
            out.version = true;
        } else if (std::strcmp(a, "--viewer") == 0) {
            out.viewer = true;
        } else if (std::strcmp(a, "--flight") == 0) {
            out.flight = true;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            out.help = true;
        } else if (std::strcmp(a, "--game") == 0) {
            const char* v = value(a);
            if (v == nullptr) return false;
            out.gameDir = v;
        } else if (std::strcmp(a, "--input") == 0) {
            const char* v = value(a);
            if (v == nullptr) return false;
            out.inputFile = v;
        } else if (std::strcmp(a, "--sound-wav") == 0) {
            const char* v = value(a);
            if (v == nullptr) return false;
            if (*v == 0) {
                error = "--sound-wav needs a file name";
                return false;
            }
            out.soundWav = v;
        } else if (std::strcmp(a, "--mission") == 0) {
            const char* v = value(a);
            if (v == nullptr) return false;
            // An empty text is refused here as well, which matters because the checks after the
            // loop take an empty mission as one not given.
            if (!isMissionName(v)) {
                error =
                    "--mission needs the name of a mission of the mission folder, without a folder or drive";
                return false;
            }
            out.mission = v;
        } else if (std::strcmp(a, "--campaign") == 0 || std::strcmp(a, "--campaign-unit") == 0) {
            const char* v = value(a);
            if (v == nullptr) return false;
            // An empty name would look just like an option that was not given, as the later checks
            // test these fields with empty().
            if (*v == 0) {
                error = std::string(a) + " needs a name";
                return false;
            }
            (std::strcmp(a, "--campaign") == 0 ? out.campaign : out.campaignUnit) = v;
        } else if (std::strcmp(a, "--campaign-load") == 0 || std::strcmp(a, "--campaign-save") == 0) {
            const char* v = value(a);
            if (v == nullptr) return false;
            // A save is named by the same rule as a mission: a bare name within its folder.
            if (!isMissionName(v)) {
                error = std::string(a) +
                        " needs the name of a save of the pilot folder, without a folder or drive";
                return false;
            }
            (std::strcmp(a, "--campaign-load") == 0 ? out.campaignLoad : out.campaignSave) = v;
        } else if (std::strcmp(a, "--campaign-advance") == 0) {
            const char* v = value(a);
            // The number is parsed straight into the record, and the order of the tests matters:
            // the range is looked at only once there is a value and it has been parsed. So 1000
            // passes, while 1001 is refused even though it is already stored.
            if (v == nullptr || !parseInt(v, out.campaignAdvance) || out.campaignAdvance < 0 ||
                out.campaignAdvance > 1000) {
                // If the value was missing, error already says so, and that more exact message is
                // kept. The other number options follow the same pattern.
                if (error.empty()) error = "--campaign-advance needs a whole number from 0 to 1000";
                return false;
            }
        } else if (std::strcmp(a, "--frames") == 0) {
            const char* v = value(a);
            if (v == nullptr || !parseInt(v, out.frames)) {
                if (error.empty()) error = "--frames needs a whole number";
                return false;
            }
        } else if (std::strcmp(a, "--seconds") == 0) {
            const char* v = value(a);
            if (v == nullptr || !parseSeconds(v, out.seconds)) {
                if (error.empty()) error = "--seconds needs a number of seconds";
                return false;
            }
        } else if (std::strcmp(a, "--flight-seconds") == 0) {
            const char* v = value(a);
            if (v == nullptr || !parseSeconds(v, out.flightSeconds)) {
                if (error.empty()) error = "--flight-seconds needs a number of seconds";
                return false;
            }
        } else if (std::strcmp(a, "--seed") == 0) {
            const char* v = value(a);
            // The limit is the largest unsigned 32-bit number, 4294967295. parseInt works in 64
            // bits, so a larger value such as 4294967296 is still read correctly and can be
            // refused here instead of wrapping to 0.
            if (v == nullptr || !parseInt(v, out.seed) || out.seed > 0xFFFFFFFFll) {
                if (error.empty()) error = "--seed needs a whole number from 0 to 4294967295";
                return false;
            }
        } else if (std::strcmp(a, "--screenshot-every") == 0) {
            const char* v = value(a);
            if (v == nullptr || !parseInt(v, out.screenshotEvery)) {
                if (error.empty()) error = "--screenshot-every needs a whole number";
                return false;
            }
        } else if (std::strcmp(a, "--net-game") == 0) {
            const char* v = value(a);
            if (v == nullptr) return false;
            // The mode is checked at once, so later code can compare the field with the two known
            // words and need not handle a third.
            if (std::strcmp(v, "coop") != 0 && std::strcmp(v, "dogfight") != 0) {
                error = "--net-game knows coop and dogfight";
                return false;
            }
            out.netGame = v;
        } else if (std::strcmp(a, "--net-flight") == 0 || std::strcmp(a, "--net-players") == 0) {
            const bool flight = std::strcmp(a, "--net-flight") == 0;
            const char* v = value(a);
            // Parsed into a local 64-bit number and narrowed to int only after the range test, so
            // a huge value cannot wrap into the allowed range. The limit is 4 for the flight and
            // 16 for the players.
            int64_t n = 0;
            if (v == nullptr || !parseInt(v, n) || n < 1 || n > (flight ? 4 : 16)) {
                if (error.empty())
                    error = flight ? "--net-flight needs a flight 1 to 4" : "--net-players needs 1 to 16";
                return false;
            }
            (flight ? out.netFlight : out.netPlayers) = static_cast<int>(n);
            (flight ? netFlightGiven : netPlayersGiven) = true;
        } else if (std::strcmp(a, "--net-report") == 0) {
            out.netReport = true;
        } else if (std::strcmp(a, "--net-lobby") == 0) {
            out.netLobby = true;
        } else if (std::string HostOptions::*field = netTextOption(a)) {
            // field is the member pointer found in the table, so one branch serves every network
            // option that takes a text. A new option of this kind needs only a row there and a
            // line in the usage text.
            const char* v = value(a);
            if (v == nullptr) return false;
            // An empty text is refused because the checks below read an empty field as an option
            // not given; an empty --net-host would otherwise silently host nothing.
            if (*v == 0) {
                error = std::string(a) + " needs a text";
                return false;
            }
            out.*field = v;
        } else {
            error = std::string("unknown option ") + a;
            return false;
        }
    }
    // Counts the ways of entering a network session that were asked for. Hosting and joining
    // together give 2 and are refused; 0 means no network session, which the checks further down
    // also use.
    const int sessions =
        (out.netHost.empty() ? 0 : 1) + (out.netJoin.empty() ? 0 : 1) + (out.netLobby ? 1 : 0);
    if (sessions > 1) {
        error = "--net-host, --net-join and --net-lobby cannot be given together";
        return false;
    }
    if (!out.netAddress.empty() && out.netJoin.empty()) {
        error = "--net-address goes with --net-join";
        return false;
    }
    // The player's name and the chat line fit any of the three kinds of session, so the count is
    // tested and not one field.
    if (sessions == 0 && (!out.netPlayer.empty() || !out.netChat.empty())) {
        error = "--net-player and --net-chat go with --net-host, --net-join or --net-lobby";
        return false;
    }
    if (!out.netFetch.empty() && out.netJoin.empty()) {
        error = "--net-fetch goes with --net-join";
        return false;
    }
    if (out.netReport && out.netHost.empty()) {
        error = "--net-report goes with --net-host";
        return false;
    }
    // The lobby is not enough here: a game mode needs a session that is hosted or joined from the
    // command line.
    if (!out.netGame.empty() && out.netHost.empty() && out.netJoin.empty()) {
        error = "--net-game goes with --net-host or --net-join";
        return false;
    }
    // Tests the flag and not the number, so that even --net-flight 1 without a game mode is
    // reported.
    if (netFlightGiven && out.netGame.empty()) {
        error = "--net-flight goes with --net-game";
        return false;
    }
    // Only the host decides how many players to seat, so a joining player who gives the option is
    // refused.
    if (netPlayersGiven && (out.netGame.empty() || out.netHost.empty())) {
        error = "--net-players goes with --net-game and --net-host";
        return false;
    }
    // A dogfight is always flown, so it needs --flight, whereas coop may be set up without it. The
    // flight number and the seat count belong to coop alone, and the flags catch them even at
    // their default values.
    if (out.netGame == "dogfight" && (!out.flight || netFlightGiven || netPlayersGiven)) {
        error = "--net-game dogfight goes with --flight, without --net-flight and --net-players";
        return false;
    }
    if (!out.netAircraft.empty() && out.netGame != "dogfight") {
        error = "--net-aircraft goes with --net-game dogfight";
        return false;
    }
    if (out.viewer && out.flight) {
        error = "--viewer and --flight cannot be given together";
        return false;
    }
    // This also refuses the unit with --campaign-load: a unit is chosen only when a campaign is
    // started, and a loaded one does not go through that step.
    if (!out.campaignUnit.empty() && out.campaign.empty()) {
        error = "--campaign-unit goes with --campaign";
        return false;
    }
    // The campaign run takes the load path whenever a save is named, so a campaign name beside it
    // would have no effect.
    if (!out.campaign.empty() && !out.campaignLoad.empty()) {
        error = "--campaign and --campaign-load cannot be given together";
        return false;
    }
    // The count is compared with 0 because it is negative when the option is not given;
    // --campaign-advance 0 is a real request and needs a campaign too.
    if ((!out.campaignSave.empty() || out.campaignAdvance >= 0) && out.campaign.empty() &&
        out.campaignLoad.empty()) {
        error = "--campaign-save and --campaign-advance go with --campaign or --campaign-load";
        return false;
    }
    // After advancing, the campaign run returns before it reaches the flight, so the two together
    // would leave the flight out without a word.
    if (out.campaignAdvance >= 0 && out.flight) {
        error = "--campaign-advance and --flight cannot be given together";
        return false;
    }
    // sessions is above 0 for host, join and lobby alike, so one test covers the three ways into a
    // network game.
    if (!out.campaignLoad.empty() && (out.viewer || !out.mission.empty() || sessions > 0)) {
        error = "--campaign-load cannot be given with --viewer, --mission or a network option";
        return false;
    }
    if (!out.campaign.empty() && (out.viewer || !out.mission.empty() || sessions > 0)) {
        error = "--campaign cannot be given with --viewer, --mission or a network option";
        return false;
    }
    // A mission given with a campaign has already been refused above, so what is left here is a
    // mission without the flight that would use it.
    if (!out.mission.empty() && !out.flight) {
        error = "--mission is flown by --flight: give both";
        return false;
    }
    // --help and --version are only flags at this point and do not skip the checks: --help beside
    // --mission without --flight is still refused.
    return true;
}
