// A test's copy of the sample game is mostly links to the built game folder's files; the pilot folder
// is copied, since a flight without the menus writes the pilot's record into it.
#pragma once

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

// The linked game's options replaced by a copy that shows no subtitles of the radio, for tests that
// compare or read pictures of a flight.
inline void withoutSubtitles(const std::filesystem::path& game, const std::filesystem::path& folder) {
    std::ifstream in(game / "Options.ini", std::ios::binary);
    std::string options((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = options.find("SpeechSubtitles=1");
    if (at != std::string::npos) options[at + 16] = '0';
    std::filesystem::remove(folder / "Options.ini");
    std::ofstream(folder / "Options.ini", std::ios::binary) << options;
}

}  // namespace testkit
