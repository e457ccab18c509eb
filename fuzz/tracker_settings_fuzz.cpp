// The head-tracker settings file (Tracker.ini): the library it names, if any. The named library is
// never opened here.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/tracker/tracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Tracker.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string library = plat::tracker::configuredLibrary("Tracker.ini");
    fuzz::fuzzCheck(library.size() <= size, "a library name longer than the file");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("configured.ini", "[Tracker]\r\nLibrary=trackers\\headtrack.so\r\n");
    seeds.emplace_back("other_sections.ini",
                       "; none here\n[Other]\nLibrary=no.so\n[ tracker ]\n library = yes.so \n");
}
