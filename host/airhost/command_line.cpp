#include "host/airhost/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool parseInt(const char* text, int64_t& out) {
    if (text == nullptr || *text == 0) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != 0 || v < 0) return false;
    out = v;
    return true;
}

bool parseSeconds(const char* text, double& out) {
    if (text == nullptr || *text == 0) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (*end != 0 || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

bool isMissionName(const char* text) {
    if (text == nullptr || *text == 0 || std::strpbrk(text, "\\/:") != nullptr) return false;
    return std::strspn(text, ".") != std::strlen(text);
}

const char* commandLineUsage() {
    return "Usage: Airhost [--game DIR] [--headless] [--input FILE] [--frames N] [--seconds S]\n"
           "               [--screenshot-every N] [--sound-wav FILE] [--viewer | --flight] [--version]\n"
           "Trial options:\n"
           "  --mission NAME      with --flight: the prepared mission of the mission folder to fly, in\n"
           "                      place of [Missions] FlightMission of Airhost.ini\n";
}

bool parseCommandLine(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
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
            if (!isMissionName(v)) {
                error =
                    "--mission needs the name of a mission of the mission folder, without a folder or drive";
                return false;
            }
            out.mission = v;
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
        } else if (std::strcmp(a, "--screenshot-every") == 0) {
            const char* v = value(a);
            if (v == nullptr || !parseInt(v, out.screenshotEvery)) {
                if (error.empty()) error = "--screenshot-every needs a whole number";
                return false;
            }
        } else {
            error = std::string("unknown option ") + a;
            return false;
        }
    }
    if (out.viewer && out.flight) {
        error = "--viewer and --flight cannot be given together";
        return false;
    }
    if (!out.mission.empty() && !out.flight) {
        error = "--mission is flown by --flight: give both";
        return false;
    }
    return true;
}
