/*
 * Owns the single option file object and lends it out by pointer, counting the borrowers. Both
 * kinds of release go through release, which lowers the count and tells the caller whether there
 * was anything to give back. Saving writes the file at once, but replaces the object only when the
 * count has reached 0.
 */
#include "host/core/option_service.h"

#include <new>
#include <string>

#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/player_notice.h"

namespace {
OptionService g_options;
}  // namespace

OptionService& optionService() { return g_options; }

IniFile* OptionService::optLoadOptions(const char* fileName) {
    // The old object goes first, so pointers borrowed before this call are no longer valid. The
    // use count is not touched.
    delete file;
    file = new (std::nothrow) IniFile(fileName, readOnly ? 0 : 1, 0, kIniReadReserve);
    // The player's option file is written back as it was read but for the values that changed.
    if (file != nullptr) file->iniKeepForm(true);
    return file;
}

void OptionService::optReloadOptions() {
    if (file) file->iniReload();
}

int OptionService::optGetOptions(IniFile** options) {
    if (file == nullptr || options == nullptr) return 0;
    *options = file;
    ++useCount;
    return 1;
}

bool OptionService::release(IniFile** options) {
    // A wrong pointer is only logged; the count is still lowered below.
    if (options == nullptr || *options != file) dbgPrint("Invalid pOptionsIniFile!!");
    if (useCount <= 0) {
        dbgPrint("Unable to release OptionIniFile, reference count already at 0!");
        if (options) *options = nullptr;
        return false;
    }
    --useCount;
    return true;
}

void OptionService::optReleaseOptions(IniFile** options) {
    release(options);
    if (options) *options = nullptr;
}

int OptionService::optReleaseAndSaveOptions(IniFile** options) {
    if (!release(options)) return 0;
    int written = file ? file->iniWriteFile(nullptr) : 0;
    if (file && !written)
        tellPlayer(PlayerNotice::kNotSaved,
                   "the options could not be saved (" + file->writeError() +
                       "); the options saved before are kept",
                   "the options could not be saved: those saved before are kept");
    // With two borrowers, the first save writes and leaves the object to the second; the second
    // brings the count to 0 and loads the file again.
    if (written && useCount == 0) {
        // Copied because optLoadOptions deletes the file object before it uses the name.
        std::string path = file->path();
        optLoadOptions(path.c_str());
    }
    if (options) *options = nullptr;
    return written;
}

int OptionService::optSetReadOnly(int flag) {
    int previous = readOnly;
    // With no file loaded the flag is just stored, and optLoadOptions applies it.
    if (flag != previous && file) file->iniSetAddMissing(flag ? 0 : 1);
    readOnly = flag;
    return previous;
}

void optionServiceStart() {
    g_options.file = nullptr;
    g_options.useCount = 0;
    g_options.readOnly = 0;
}

void optionServiceStop() {
    if (g_options.useCount > 0) dbgPrint("Reference count for OptionIniFile is %d!", g_options.useCount);
    delete g_options.file;
    g_options.file = nullptr;
    g_options.useCount = 0;
}
