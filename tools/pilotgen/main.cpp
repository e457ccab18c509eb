// airhost_pilotgen OUTPUT.plt LASTNAME FIRSTNAME CALLSIGN SERVICE: writes a new pilot's profile, every
// other field zero, as the roster creates one; the service is also the first entry of the pilot's
// table of services, with no flights yet.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/os/file.h"
#include "support/pilot_profile.h"

namespace {

bool setText(char* field, const char* text, const char* what) {
    if (std::strlen(text) >= static_cast<size_t>(kPilotTextSize)) {
        std::fprintf(stderr, "%s \"%s\" is longer than %d characters\n", what, text, kPilotTextSize - 1);
        return false;
    }
    std::strcpy(field, text);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s OUTPUT.plt LASTNAME FIRSTNAME CALLSIGN SERVICE\n", argv[0]);
        return 2;
    }
    static PilotProfile profile;  // zero-filled
    if (!setText(profile.lastName, argv[2], "last name") ||
        !setText(profile.firstName, argv[3], "first name") ||
        !setText(profile.callsign, argv[4], "callsign") || !setText(profile.service, argv[5], "service") ||
        !setText(profile.services[0].serviceName, argv[5], "service"))
        return 2;
    std::vector<uint8_t> bytes(kPilotProfileSize);
    pilotProfileEncode(profile, bytes.data());
    if (!plat::os::writeWholeFile(argv[1], bytes.data(), bytes.size())) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
