// A test's copy of the sample game is mostly links to the built game folder's files; the pilot folder
// is copied, since a flight without the menus writes the pilot's record into it.
#pragma once

#include <filesystem>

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

}  // namespace testkit
