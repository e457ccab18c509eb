/*
 * Turns the command line and the settings file into one of two jobs: applying a named patch at
 * once, or running a modal dialog that creates one. archdiffMain reads the options, starts the
 * host services, picks a terminal or scripted backend and hands over to archdiffRun, which makes
 * the choice. The dialog copies its settings into fixed 260-byte buffers, lets the command
 * handlers change them and stores them back after the modal loop ends. Browsing and creating move
 * the working folder, so the start folder is recorded before anything else and restored on the way
 * out.
 */
#include "tools/Archdiff/archdiff_app.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "host/core/host_services.h"
#include "platform/dialog/backends.h"
#include "platform/dialog/dialog.h"
#include "support/ini_file.h"
#include "support/paths.h"
#include "tools/Archdiff/catalog_patch.h"

namespace {

namespace dlg = plat::dialog;

constexpr const char* kSection = "Archdiff";
constexpr int kValueSize = 260;

// The dialog: its six values live in the settings file between runs.
class ArchdiffDialog {
public:
    ArchdiffDialog(IniFile& settings, dlg::Backend& backend) : settings_(settings), backend_(backend) {}

    // The order matters: initialize fills the buffers and fields before the modal loop, and
    // destroy stores the buffers only after runModal has returned. The lambda holds the form by
    // reference, so the form must stay alive through the loop, as it does here.
    void run() {
        dlg::Form form("Archdiff");
        form.addStatic("Catalog File Patch Creator");
        form.addStatic("Source File");
        form.addEdit(kArchdiffSourceEdit);
        form.addButton(kArchdiffBrowseSource, "Browse");
        form.addStatic("Destination File");
        form.addEdit(kArchdiffDestinationEdit);
        form.addButton(kArchdiffBrowseDestination, "Browse");
        form.addButton(kArchdiffCreatePatch, "Create Patch!");
        form.addButton(kArchdiffClose, "Close");
        initialize(form);
        dlg::runModal(backend_, form, [&](int command) { dispatch(form, command); });
        destroy();
    }

private:
    void initialize(dlg::Form& form) {
        // This comes before the reads because the start folder is the fallback for all three
        // directories when a key has no value. It is also the base for relative names in takeField
        // and the folder destroy goes back to.
        pathGetCurrentDirectory(startFolder_, kValueSize);
        read("SrcDirectory", startFolder_, srcDirectory_);
        read("DstDirectory", startFolder_, dstDirectory_);
        read("OutDirectory", startFolder_, outDirectory_);
        read("SrcFilename", "", srcFilename_);
        read("DstFilename", "", dstFilename_);
        read("PatchFilename", "", patchFilename_);
        settings_.iniWriteFile(nullptr);
        showNames(form);
    }

    // The value must point to a buffer of kValueSize bytes, since that size is passed on whatever
    // the caller hands in.
    void read(const char* key, const char* fallback, char* value) {
        settings_.iniGetString(kSection, key, fallback, value, kValueSize);
    }

    void showNames(dlg::Form& form) {
        form.setFieldText(kArchdiffSourceEdit, srcFilename_);
        form.setFieldText(kArchdiffDestinationEdit, dstFilename_);
    }

    // Runs for each command the modal loop reports. Only Close ends the form; after the other
    // commands the dialog stays open, and ids without a case do nothing.
    void dispatch(dlg::Form& form, int command) {
        switch (command) {
        case dlg::kIdOk: break;  // Enter: the dialog stays
        case kArchdiffBrowseSource: browse(form, srcDirectory_, srcFilename_); break;
        case kArchdiffBrowseDestination: browse(form, dstDirectory_, dstFilename_); break;
        case kArchdiffCreatePatch: create(form); break;
        case kArchdiffClose: form.end(command); break;
        default: break;
        }
    }

    static dlg::FileFilters catalogFilters() {
        return {{"Catalog Files (*.cat)", "*.cat"}, {"All Files (*.*)", "*.*"}};
    }

    // The directory and filename are the caller's member buffers, so one routine serves both
    // Browse buttons. The name is emptied before the chooser opens: after a cancel it stays empty,
    // showNames blanks the field, and the directory keeps its old value.
    void browse(dlg::Form& form, char* directory, char* filename) {
        // The request names \".\\\" as its initial folder, so the working folder has to be moved
        // to the remembered directory first.
        pathChangeDirectory(directory);
        filename[0] = 0;
        dlg::FileRequest request;
        request.mode = dlg::FileRequest::kOpen;
        request.filters = catalogFilters();
        request.mustExist = true;
        request.initialFolder = ".\\";
        dlg::FileChoice choice;
        if (dlg::chooseFile(backend_, request, choice)) {
            store(choice.path, filename);
            // The directory is derived from the name just stored, so the next browse on this side
            // starts where this file was found.
            pathGetDirectory(filename, directory, kValueSize);
        }
        showNames(form);
    }

    // Takes the names from the fields, asks where to save, then has createPatch do the work and
    // reports the outcome in a message box. A cancelled save dialog returns early, but the names
    // taken from the fields stay in the buffers and are still stored by destroy.
    void create(dlg::Form& form) {
        // What the fields show is what the patch is made from; names typed relative to the folder the
        // tool started in are made full.
        takeField(form, kArchdiffSourceEdit, srcFilename_);
        takeField(form, kArchdiffDestinationEdit, dstFilename_);
        // As in browse, this makes the relative initial folder of the request mean the last output
        // directory.
        pathChangeDirectory(outDirectory_);
        dlg::FileRequest request;
        request.mode = dlg::FileRequest::kSave;
        request.filters = {{"Patch Files (*.pat)", "*.pat"}, {"All Files (*.*)", "*.*"}};
        request.defaultExtension = "PAT";
        request.confirmOverwrite = true;
        request.initialFolder = ".\\";
        request.fileName = patchFilename_;
        dlg::FileChoice choice;
        if (!dlg::chooseFile(backend_, request, choice)) return;
        store(choice.path, patchFilename_);
        // The output directory follows the chosen patch file, so it is both the working folder for
        // this run and the folder remembered for the next one.
        pathGetDirectory(patchFilename_, outDirectory_, kValueSize);
        pathChangeDirectory(outDirectory_);
        PatchResult result;
        if (createPatch(srcFilename_, dstFilename_, patchFilename_, &result)) {
            dlg::messageBox(backend_, "Archdiff",
                            "Patch written: " + std::string(patchFilename_) + "\n" +
                                std::to_string(result.entries) + " files, " + std::to_string(result.changed) +
                                " of them new or changed.");
        } else {
            dlg::messageBox(backend_, "Archdiff", "The patch was not written: " + result.error + ".");
        }
    }

    // Empty text and text starting with a slash of either kind are kept as they are. Other text is
    // joined to startFolder_ and not to the working folder, because browse and create have moved
    // the latter by the time this runs.
    void takeField(const dlg::Form& form, int id, char* value) {
        const std::string text = form.fieldText(id);
        if (text.empty() || text[0] == '\\' || text[0] == '/') {
            store(text, value);
            return;
        }
        char full[kValueSize];
        pathJoin(startFolder_, text.c_str(), full, sizeof full);
        store(full, value);
    }

    // Copies at most 259 characters and then sets the last byte, because strncpy adds no
    // terminator when the text fills its limit. A path of 300 characters is therefore cut to its
    // first 259.
    static void store(const std::string& text, char* value) {
        std::strncpy(value, text.c_str(), kValueSize - 1);
        value[kValueSize - 1] = 0;
    }

    // Whenever the dialog closes: back to the start folder, the six values stored and written.
    void destroy() {
        pathChangeDirectory(startFolder_);
        settings_.iniSetString(kSection, "SrcDirectory", srcDirectory_);
        settings_.iniSetString(kSection, "DstDirectory", dstDirectory_);
        settings_.iniSetString(kSection, "OutDirectory", outDirectory_);
        settings_.iniSetString(kSection, "SrcFilename", srcFilename_);
        settings_.iniSetString(kSection, "DstFilename", dstFilename_);
        settings_.iniSetString(kSection, "PatchFilename", patchFilename_);
        settings_.iniWriteFile(nullptr);
    }

    // Both references are borrowed; the caller must keep the objects alive until run returns.
    IniFile& settings_;
    dlg::Backend& backend_;
    // Unlike the six buffers below, this one is taken afresh at each start and never stored in the
    // settings.
    char startFolder_[kValueSize] = {};
    char srcDirectory_[kValueSize] = {};
    char dstDirectory_[kValueSize] = {};
    char outDirectory_[kValueSize] = {};
    char srcFilename_[kValueSize] = {};
    char dstFilename_[kValueSize] = {};
    char patchFilename_[kValueSize] = {};
};

const char* kUsage =
    "Usage: Archdiff [--script FILE]\n"
    "Creates catalog patches in a dialog, or applies the patch that [Archdiff] ApplyPatch of\n"
    ".\\Archdiff.ini names (then without a dialog).\n"
    "  --script FILE  the dialog's answers come from FILE instead of the terminal\n"
    "  --help         this text\n";

}  // namespace

int archdiffRun(IniFile& settings, plat::dialog::Backend& backend, std::ostream& err) {
    // The presence of the key decides, not its value: a key with an empty value still takes the
    // patch path, and the error text then shows a pair of quotes in place of the name.
    if (settings.iniKeyExists(kSection, "ApplyPatch")) {
        char patch[kValueSize];
        settings.iniGetString(kSection, "ApplyPatch", "", patch, sizeof patch);
        PatchResult result;
        if (applyPatch(patch, &result)) return 0;
        err << "Archdiff: the patch " << (patch[0] ? patch : "\"\"") << " was not applied: " << result.error
            << "\n";
        return 1;
    }
    ArchdiffDialog dialog(settings, backend);
    // The exit code is 0 even if creating a patch failed, since that failure has already been
    // shown in a message box.
    dialog.run();
    return 0;
}

int archdiffMain(int argc, char** argv) {
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
        // A --script that is the last argument has no file name to take, so it falls through to
        // the unknown option message and exit code 2. If the option is repeated, the last file
        // wins.
        if (arg == "--script" && i + 1 < argc) {
            script = argv[++i];
            continue;
        }
        std::cerr << "Archdiff: unknown option " << arg << "\n" << kUsage;
        return 2;
    }
    std::vector<std::string> lines;
    // The answers are read before the core services start, so this failure can return without
    // having to stop them.
    if (!script.empty() && !plat::dialog::ScriptedBackend::readScript(script, lines)) {
        std::cerr << "Archdiff: the answer file " << script << " cannot be read\n";
        return 2;
    }
    if (!hostStartCoreServices()) {
        std::cerr << "Archdiff: the core services did not start\n";
        return 1;
    }
    // The inner block makes the settings and the backend go out of scope before
    // hostStopCoreServices is called; code is declared outside it so that the result survives.
    int code;
    {
        IniFile settings(".\\Archdiff.ini", 1, 0, 0xF000);
        if (script.empty()) {
            plat::dialog::TerminalBackend terminal(std::cin, std::cout);
            code = archdiffRun(settings, terminal, std::cerr);
        } else {
            plat::dialog::ScriptedBackend scripted(lines, &std::cout);
            code = archdiffRun(settings, scripted, std::cerr);
        }
    }
    hostStopCoreServices();
    return code;
}
