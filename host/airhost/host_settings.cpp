/*
 * Fills a HostSettings from the ini file, taking what the structure already holds as the fallback
 * for its single values. The file is accepted when it has at least one of the sections in
 * kSections; otherwise nothing in the structure is touched and a second look at the disk and the
 * file manager works out a reason for the user. Strings go through one small reader, and the
 * catalog and module lists are built from numbered keys.
 */
#include "host/airhost/host_settings.h"

#include <cerrno>
#include <cstring>

#include "platform/os/file.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

namespace {

// The fallback may be the field that the result is then assigned to: the value goes through the
// local buffer and comes back as a new string. The buffer has room for 259 characters and the
// closing zero.
std::string text(IniFile& ini, const char* section, const char* key, const std::string& fallback) {
    char buffer[260];
    ini.iniGetString(section, key, fallback.c_str(), buffer, sizeof buffer);
    return buffer;
}

// The number of matching keys sets the range that is tried, from 1 up, so the keys should be
// numbered without gaps. With three keys Catalog001 to Catalog003 and an empty second one, the
// result has two entries and the third key's value is at index 1.
std::vector<std::string> numbered(IniFile& ini, const char* section, const char* pattern) {
    std::vector<std::string> out;
    int count = ini.iniCountKeys(section, pattern);
    for (int i = 1; i <= count; ++i) {
        char key[64];
        formatChecked(key, sizeof key, pattern, "d", i);
        std::string value = text(ini, section, key, "");
        if (!value.empty()) out.push_back(value);
    }
    return out;
}

// The sections that mark a file as a host settings file. One that holds just [Objects] or
// [Controls], say, is refused. The message at the end of whyUnread spells out the same names and
// must be kept in step.
constexpr const char* kSections[] = {"Airhost", "Missions", "Catalogs", "Modules"};

// Why a settings file gave none of its sections: missing, unreadable (the system's reason), or
// read but without them (an empty or foreign file).
std::string whyUnread(const char* fileName) {
    const std::string name = fileName ? fileName : "";
    FmgInterface* fmg = moduleGlobals().fmg;
    // The file manager may be absent, so its pointer is tested before it is asked for a file that
    // the disk does not show.
    const bool found = plat::os::fileExists(name.c_str()) || (fmg && fmg->fmgFileExists(name.c_str(), 0));
    if (!found) {
        if (plat::os::dirExists(name.c_str())) return name + " cannot be read: " + std::strerror(EISDIR);
        return name + " not found";
    }
    // Cleared so that an older error is not reported as the reason; EIO stands in when the failed
    // open sets none.
    errno = 0;
    int fd = plat::os::fileOpen(name.c_str(), plat::os::kOpenRead);
    // The file must be on the disk for a failed open to count. One known just to the file manager
    // falls through to the message about sections.
    if (fd < 0 && plat::os::fileExists(name.c_str()))
        return name + " cannot be read: " + std::strerror(errno ? errno : EIO);
    if (fd >= 0) plat::os::fileClose(fd);
    return name + " holds none of the sections [Airhost], [Missions], [Catalogs], [Modules]";
}

}  // namespace

bool readHostSettings(const char* fileName, HostSettings& out, std::string* problem) {
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    bool known = false;
    for (const char* section : kSections) known = known || ini.iniSectionExists(section);
    if (!known) {
        if (problem) *problem = whyUnread(fileName);
        return false;
    }
    const char* s = "Airhost";
    out.libraryFolder = text(ini, s, "LibraryFolder", out.libraryFolder);
    out.cacheFolder = text(ini, s, "CacheFolder", out.cacheFolder);
    out.optionFile = text(ini, s, "OptionFile", out.optionFile);
    out.menuFolder = text(ini, s, "MenuFolder", out.menuFolder);
    out.menuStartup = text(ini, s, "MenuStartup", out.menuStartup);
    out.startMenu = text(ini, s, "StartMenu", out.startMenu);
    out.flightFolder = text(ini, s, "FlightFolder", out.flightFolder);
    out.flightStartup = text(ini, s, "FlightStartup", out.flightStartup);
    out.terrainFolder = text(ini, s, "TerrainFolder", out.terrainFolder);
    out.speechFolder = text(ini, s, "SpeechFolder", out.speechFolder);
    out.soundFolder = text(ini, s, "SoundFolder", out.soundFolder);
    int w = ini.iniGetInt(s, "WindowWidth", out.windowWidth);
    int h = ini.iniGetInt(s, "WindowHeight", out.windowHeight);
    // Width and height are checked separately, and a value out of range is dropped, not clamped:
    // WindowWidth=100 leaves the width at 800 by default, while a valid WindowHeight beside it
    // still counts.
    if (w >= 160 && w <= 8192) out.windowWidth = w;
    if (h >= 120 && h <= 8192) out.windowHeight = h;
    out.windowed = ini.iniGetBool(s, "Windowed", out.windowed ? 1 : 0) != 0;
    out.menuMusic = text(ini, s, "MenuMusic", out.menuMusic);
    const char* m = "Missions";
    out.missionControlFolder = text(ini, m, "MissionControlFolder", out.missionControlFolder);
    out.missionControlList = text(ini, m, "MissionControlList", out.missionControlList);
    out.missionFolder = text(ini, m, "MissionFolder", out.missionFolder);
    out.campaignFolder = text(ini, m, "CampaignFolder", out.campaignFolder);
    out.pilotFolder = text(ini, m, "PilotFolder", out.pilotFolder);
    out.pilotList = text(ini, m, "PilotList", out.pilotList);
    out.networkModule = text(ini, m, "NetworkModule", out.networkModule);
    out.flightMissionControl = text(ini, m, "FlightMissionControl", out.flightMissionControl);
    out.netFlightMissionControl = text(ini, m, "NetFlightMissionControl", out.netFlightMissionControl);
    out.flightMission = text(ini, m, "FlightMission", out.flightMission);
    out.reportGameName = text(ini, "Reporting", "GameName", out.reportGameName);
    out.reportSecretKey = text(ini, "Reporting", "SecretKey", out.reportSecretKey);
    out.objectFolder = text(ini, "Objects", "ObjectFolder", out.objectFolder);
    out.objectList = text(ini, "Objects", "ObjectList", out.objectList);
    out.controlFolder = text(ini, "Controls", "ControlFolder", out.controlFolder);
    // The lists are replaced as a whole, so unlike the strings above they do not keep earlier
    // entries when their keys are absent.
    out.catalogs = numbered(ini, "Catalogs", "Catalog%03d");
    out.modules = numbered(ini, "Modules", "Module%03d");
    out.missionModules = numbered(ini, "MissionModules", "Module%03d");
    return true;
}
