// The flight's start-up file (Flight.ini) as the flight engine reads it at the start of every flight,
// with the player's option file read first (its display, detail and control-map options shape what
// the start-up file gives). The input: the start-up file, then a "--8<--" line and the option file.
// The timing values that come out are usable and every text is terminated inside its field.
#include <cmath>
#include <cstring>
#include <string>

#include "flight/Aerodyn/flight_options.h"
#include "flight/Aerodyn/startup_file.h"
#include "fuzz/fuzz_target.h"
#include "host/core/option_service.h"

namespace {

void terminated(const char* field, const char* what) {
    fuzz::fuzzCheck(std::memchr(field, 0, aerodyn::kSettingText) != nullptr, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    fuzz::writeScratchFile("Flight.ini", parts[0]);
    fuzz::writeScratchFile("Options.ini", parts.size() > 1 ? parts[1] : std::string_view());
    OptionService& opt = optionService();
    opt.optSetReadOnly(1);  // the fuzzer's options are never written back
    fuzz::fuzzCheck(opt.optLoadOptions("Options.ini") != nullptr, "no option file object");
    static aerodyn::FlightOptions options;
    fuzz::fuzzCheck(aerodyn::readFlightOptions(&opt, aerodyn::NetworkSession(), &options) == 1,
                    "the options are not read");
    terminated(options.Bindings, "the control-map option is not terminated");
    static aerodyn::FlightSettings s;  // several kilobytes: not on the stack
    if (aerodyn::readStartupFile("Flight.ini", ".\\", options, nullptr, &s) == 0) return 0;
    fuzz::fuzzCheck(std::isfinite(s.DeltaT) && s.DeltaT >= aerodyn::kMinDeltaT,
                    "an unusable simulation step");
    fuzz::fuzzCheck(std::isfinite(s.MaxDeltaT) && std::isfinite(s.StartTimeCompression) &&
                        std::isfinite(s.MaxTimeCompression),
                    "a timing value that is no number");
    for (const char* field : {s.hudModule, s.radioModule, s.SoundList, s.ViewList, s.Sparkfx, s.Skyweather,
                              s.Notices, s.Voiceover, s.ForceFeedback, s.TextFilename, s.FilenameFormat,
                              s.startView, s.loadingScreen.BackgroundImage, s.loadingScreen.TextFile})
        terminated(field, "a text of the start-up file is not terminated");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    seeds.emplace_back("sample", fuzz::sourceFile("data/game/Flight.ini") + cut +
                                     fuzz::sourceFile("data/game/Options.ini"));
    seeds.emplace_back("without_options", fuzz::sourceFile("data/game/Flight.ini"));
}
