// A test's copy of the sample game is mostly links to the built game folder's files; the pilot folder
// is copied, since a flight without the menus writes the pilot's record into it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

// Links the game folder's entry into the test's folder under the same name, or copies it when it is
// the pilot folder.
inline void linkGameEntry(const std::filesystem::path& entry, const std::filesystem::path& folder) {
    const std::filesystem::path target = folder / entry.filename();
    if (entry.filename() == "Pilots")
        std::filesystem::copy(entry, target, std::filesystem::copy_options::recursive);
    else
        std::filesystem::create_symlink(entry, target);
}

// The game folder's entries linked into the test's folder, its Missions folder made of links to the
// game's missions and the test's own mission files (name, text) beside them.
inline void linkGameWithMissions(const std::filesystem::path& game, const std::filesystem::path& folder,
                                 const std::vector<std::pair<std::string, std::string>>& missions) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(game)) {
        const std::string name = entry.path().filename().string();
        if (name != "Screenshots" && name != "Missions") linkGameEntry(entry.path(), folder);
    }
    fs::create_directory(folder / "Missions");
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "Missions"))
        fs::create_symlink(entry.path(), folder / "Missions" / entry.path().filename());
    for (const auto& [name, text] : missions)
        std::ofstream(folder / "Missions" / name, std::ios::binary) << text;
}

// The test folder's option file replaced by a copy that edit has changed. The copy starts from the
// folder's own file (a link to the game's, or a copy an earlier edit wrote), else from the game's, so
// that edits add up.
template <typename Edit>
void editOptions(const std::filesystem::path& game, const std::filesystem::path& folder, Edit edit) {
    const std::filesystem::path own = folder / "Options.ini";
    std::ifstream in(std::filesystem::exists(own) ? own : game / "Options.ini", std::ios::binary);
    std::string options((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    edit(options);
    std::filesystem::remove(own);  // the link, not the game's file
    std::ofstream(own, std::ios::binary) << options;
}

// The linked game's options replaced by a copy that shows no subtitles of the radio, for tests that
// compare or read pictures of a flight.
inline void withoutSubtitles(const std::filesystem::path& game, const std::filesystem::path& folder) {
    editOptions(game, folder, [](std::string& options) {
        const size_t at = options.find("SpeechSubtitles=1");
        if (at != std::string::npos) options[at + 16] = '0';
    });
}

// The linked game's options replaced by a copy whose display is 200 x 150, the sample's 4:3 kept (the
// view the same), for flights whose tests read only the log or the sound: filling the pixels of a
// full-size display takes nine-tenths of a headless flight's time. The horizon is the nearest the
// options offer too: the terrain out to 60 km is then most of what remains, and the horizon's
// distance changes only what is drawn (the ground's relief comes from the terrain detail, kept).
inline void withSmallDisplay(const std::filesystem::path& game, const std::filesystem::path& folder) {
    editOptions(game, folder, [](std::string& options) {
        auto set = [&options](const std::string& key, const char* value) {
            const size_t at = options.find("\n" + key + "=");
            if (at == std::string::npos) return;
            const size_t from = at + key.size() + 2;
            options.replace(from, options.find_first_of("\r\n", from) - from, value);
        };
        set("DisplayWidth", "200");
        set("DisplayHeight", "150");
        set("HorizonDistance", "0");
    });
}

// The linked game's lone flight flown by the mission-control test double (testing/standins,
// Standinmission) in place of the game's own: the module linked in, named in a copy of the mission
// control list and as FlightMissionControl of a copy of Airhost.ini. The double logs every event of
// the flight's event log and makes the aircraft with the object type its "Standinmission.ini" names.
inline void withMissionControlDouble(const std::filesystem::path& game, const std::filesystem::path& folder,
                                     const std::filesystem::path& module) {
    namespace fs = std::filesystem;
    auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto replace = [](const fs::path& file, const std::string& text) {
        fs::remove(file);  // the link, not the game's file
        std::ofstream(file, std::ios::binary) << text;
    };
    std::string host = read(game / "Airhost.ini");
    const std::string key = "\nFlightMissionControl=";
    const size_t at = host.find(key);
    if (at != std::string::npos) {
        const size_t value = at + key.size();
        host.replace(value, host.find_first_of("\r\n", value) - value, "Standinmission");
    }
    replace(folder / "Airhost.ini", host);
    std::string list = read(game / "MissionControlList.ini");
    int sections = 0;
    for (size_t i = list.find("[MissionControl"); i != std::string::npos;
         i = list.find("[MissionControl", i + 1))
        ++sections;
    const std::string eol = list.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    char section[32];
    std::snprintf(section, sizeof section, "[MissionControl%03d]", sections + 1);
    replace(folder / "MissionControlList.ini", list + eol + section + eol + "DLLName=Standinmission" + eol);
    fs::create_symlink(module, folder / "Standinmission.so");
}

}  // namespace testkit
