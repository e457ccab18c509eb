/*
 * Picks the control map file for a flight and tells the player when it is not the one the options
 * name. Inside the control folder it tries the named map, then the default map, then a default map
 * newly copied from the template, and last the template itself. The result is a file name without
 * the control folder added. Once dirPush has succeeded, each way out must pass a dirPop, or the
 * changed directory would outlast the call.
 */
#include "flight/Aerodyn/control_map_choice.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "support/interfaces/ctl.h"
#include "support/interfaces/fmg.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/player_notice.h"
#include "support/strings.h"

namespace {

constexpr const char* kDefaultMap = "Default.INI";
constexpr const char* kTemplate = "Default.bak";
// Just over a million bytes; a larger file is refused before memory is taken for it.
constexpr int32_t kMaxCopy = 1 << 20;

// Copies a file byte for byte through the file manager; true when the copy is whole, else false with
// the system's reason in *error (0 when there is none).
bool copyThroughFileManager(const char* from, const char* to, int* error) {
    *error = 0;
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr) return false;
    const int32_t size = fmg->fmgGetFileSize(from);
    if (size < 0 || size > kMaxCopy) return false;
    // The extra byte keeps the buffer from being empty when the file is.
    std::vector<char> bytes(static_cast<size_t>(size) + 1);
    const int32_t in = fmg->fmgOpenFile(from, 0);
    if (in == -1) return false;
    const int32_t read = fmg->fmgReadFile(in, bytes.data(), size);
    fmg->fmgCloseFile(in);
    // A short read ends the copy before the target is created, so no partial default map is left
    // behind by it.
    if (read != size) return false;
    // Successful calls do not reset errno, so an old value could otherwise be reported as the
    // reason.
    errno = 0;
    const int32_t out = fmg->fmgCreateFile(to);
    if (out == -1) {
        *error = errno;
        return false;
    }
    const int32_t written = size > 0 ? fmg->fmgWriteFile(out, bytes.data(), size) : 0;
    *error = errno;
    fmg->fmgCloseFile(out);
    // Closing can fail as well; its reason is taken only if the write left none.
    if (*error == 0) *error = errno;
    return written == size && fmg->fmgFileExists(to, 1) != 0;
}

// Builds paths for the player's messages; the files themselves are opened by bare name from inside
// the folder. "Maps" and "Default.INI" give "Maps\Default.INI", with no second backslash if the
// folder ends in one.
std::string inFolder(const std::string& folder, const std::string& file) {
    if (folder.empty()) return file;
    return folder + (folder.back() == '\\' ? "" : "\\") + file;
}

}  // namespace

std::string flightControlMap(CtlInterface* ctl, const char* named) {
    char file[260] = {};
    if (!strIsEmpty(named)) pathSetDefaultExtension(named, "INI", file, sizeof file);
    if (ctl == nullptr) return file;
    char folderText[260] = {};
    ctl->ctlGetControlFolder(folderText, sizeof folderText);
    const std::string folder = folderText;
    // Without the folder nothing is looked up: the control map says the map is not found.
    if (!dirPush()) return file;
    if (!strIsEmpty(folderText) && !pathChangeDirectory(folderText)) {
        dirPop();
        return file;
    }
    std::string chosen = file;
    if (file[0] == 0 || !fileExists(file, 1)) {
        const std::string missing = file[0] != 0 ? "the control map " + inFolder(folder, file) + " is missing"
                                                 : "the options name no control map";
        // Holds for two of the four outcomes below; the others set the choice again.
        chosen = kDefaultMap;
        if (fileExists(kDefaultMap, 1)) {
            dbgPrint("Aerodyn: control map %s not found; the map Default is used", logText(file));
            tellPlayer(PlayerNotice::kNotice, missing + ": the controls of " + kDefaultMap + " are used",
                       "the control map is missing: the default controls are used");
        } else if (!fileExists(kTemplate, 1)) {
            dbgPrint("Aerodyn: control map %s, %s and %s are missing", logText(file), kDefaultMap, kTemplate);
            // With nothing to fall back on, the result is the named file again, or empty text when
            // none was named.
            chosen = file;
            tellPlayer(PlayerNotice::kNotice,
                       missing + ", and so are " + kDefaultMap + " and " + kTemplate + " in " +
                           (folder.empty() ? std::string("the game folder") : folder) +
                           ": the flight has no controls",
                       "no control map was found: the flight has no controls");
        } else if (int error = 0; copyThroughFileManager(kTemplate, kDefaultMap, &error)) {
            dbgPrint("Aerodyn: control map %s not found; %s made from %s", logText(file), kDefaultMap,
                     kTemplate);
            tellPlayer(PlayerNotice::kNotice,
                       missing + ": " + inFolder(folder, kDefaultMap) + " was made from " + kTemplate +
                           " and its controls are used",
                       "the control map was missing: the default controls are used");
        } else {
            dbgPrint("Aerodyn: %s could not be copied to %s", kTemplate, kDefaultMap);
            // The template holds the content the copy would have had, so the flight still gets its
            // controls from it.
            chosen = kTemplate;
            tellPlayer(PlayerNotice::kNotice,
                       missing + ": " + inFolder(folder, kDefaultMap) + " could not be made from " +
                           kTemplate + (error != 0 ? std::string(" (") + std::strerror(error) + ")" : "") +
                           "; the controls of " + kTemplate + " are used",
                       "the control map was missing: the default controls are used");
        }
    }
    dirPop();
    return chosen;
}
