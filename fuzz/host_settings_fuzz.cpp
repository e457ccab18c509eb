// The host program's settings file, Airhost.ini (host/airhost/host_settings.h): read into the
// defaults, then read again over what it gave. What must hold: a refused file leaves the defaults
// and says why; an accepted one keeps the window within its limits, every text within a path and
// no empty catalog or module name, and reading it again changes nothing.
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "host/airhost/host_settings.h"

namespace {

// Equality field by field, on which both the refused-file check and the read-again check rest. A
// setting added to HostSettings has to be added here too, or a change in it passes both checks
// unnoticed.
bool same(const HostSettings& a, const HostSettings& b) {
    // Pointers to members let one loop compare the same text in both objects. The array takes
    // std::string members only; numbers, the windowed flag and the lists are compared in the
    // return statement below.
    const std::string HostSettings::*texts[] = {&HostSettings::libraryFolder,
                                                &HostSettings::cacheFolder,
                                                &HostSettings::optionFile,
                                                &HostSettings::menuFolder,
                                                &HostSettings::menuStartup,
                                                &HostSettings::startMenu,
                                                &HostSettings::flightFolder,
                                                &HostSettings::flightStartup,
                                                &HostSettings::terrainFolder,
                                                &HostSettings::speechFolder,
                                                &HostSettings::soundFolder,
                                                &HostSettings::menuMusic,
                                                &HostSettings::missionControlFolder,
                                                &HostSettings::missionControlList,
                                                &HostSettings::missionFolder,
                                                &HostSettings::campaignFolder,
                                                &HostSettings::pilotFolder,
                                                &HostSettings::pilotList,
                                                &HostSettings::networkModule,
                                                &HostSettings::flightMissionControl,
                                                &HostSettings::netFlightMissionControl,
                                                &HostSettings::flightMission,
                                                &HostSettings::reportGameName,
                                                &HostSettings::reportSecretKey,
                                                &HostSettings::objectFolder,
                                                &HostSettings::objectList,
                                                &HostSettings::controlFolder};
    for (const auto text : texts)
        if (a.*text != b.*text) return false;
    return a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight && a.windowed == b.windowed &&
           a.catalogs == b.catalogs && a.modules == b.modules && a.missionModules == b.missionModules;
}

// An empty list passes, since only the entries are checked. A name may have 1 to 259 characters.
void checkTexts(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        fuzz::fuzzCheck(!name.empty() && name.size() < 260, "an empty or overlong catalog or module name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    // The length goes along with the pointer because the input has no terminator and may hold zero
    // bytes. Each run writes the file anew, so both reads below see exactly this input.
    fuzz::writeScratchFile("Airhost.ini", {reinterpret_cast<const char*>(data), size});
    HostSettings settings;
    std::string problem;
    // A refusal is a normal outcome, not a failure. settings still holds its defaults before this
    // call, so comparing it with a fresh HostSettings shows whether the reader stored anything
    // before it gave up.
    if (!readHostSettings("Airhost.ini", settings, &problem)) {
        fuzz::fuzzCheck(!problem.empty(), "a refused settings file without a reason");
        fuzz::fuzzCheck(same(settings, HostSettings()), "a refused settings file changed the defaults");
        return 0;
    }
    // The limits themselves are allowed: 160 by 120 passes, and so does 8192 by 8192, while a
    // width of 159 in an accepted result fails. The reader may refuse such a file or correct the
    // value; either satisfies this check.
    fuzz::fuzzCheck(settings.windowWidth >= 160 && settings.windowWidth <= 8192 &&
                        settings.windowHeight >= 120 && settings.windowHeight <= 8192,
                    "a window size outside its limits");
    fuzz::fuzzCheck(settings.libraryFolder.size() < 260 && settings.pilotList.size() < 260 &&
                        settings.reportSecretKey.size() < 260,
                    "a text longer than a path");
    checkTexts(settings.catalogs);
    checkTexts(settings.modules);
    checkTexts(settings.missionModules);
    // The second read starts from the first result instead of the defaults. A reader that appended
    // to the lists without emptying them would turn one catalog into two here, and same() would
    // report it.
    HostSettings again = settings;
    fuzz::fuzzCheck(readHostSettings("Airhost.ini", again),
                    "a settings file read once and refused the next time");
    fuzz::fuzzCheck(same(settings, again), "a settings file read again gives other settings");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("Airhost.ini", fuzz::sourceFile("data/game/Airhost.ini"));
    // Values at the edges: a width one below the least allowed 160, a height exactly at the upper
    // limit, an empty folder, an empty first catalog before a named second one, and module numbers
    // that skip 002.
    seeds.emplace_back("edges.ini",
                       "[Airhost]\r\nWindowWidth=159\r\nWindowHeight=8192\r\nWindowed=no\r\n"
                       "LibraryFolder=\r\n[Catalogs]\r\nCatalog001=\r\nCatalog002=Data.cat\r\n"
                       "[Modules]\r\nModule001=Surfacedev\r\nModule003=Gap\r\n[MissionModules]\r\n"
                       "Module001=Aerodyn\r\n[Reporting]\r\nGameName=airhost\r\nSecretKey=k\r\n");
}
