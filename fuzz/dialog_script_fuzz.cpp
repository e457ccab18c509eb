// Dialog answer scripts (platform/dialog/backends.h): the input is a script file read as a tool reads
// one, played into a tool's form (an edit field, a browse button that opens a file chooser of the
// scratch folder, OK asking a yes/no question, Cancel), then the same bytes typed at the terminal
// backend. Whatever the lines, each run ends, with OK or Cancel; the scripted backend takes every line
// once and notes each, and a chosen file is a full path whose title is its last part.
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/dialog/backends.h"

namespace {

using namespace plat::dialog;

constexpr int kField = 1001;
constexpr int kBrowse = 1002;

// One run of the form; the number of commands the handler was given.
int runForm(Backend& backend, int* result) {
    Form form("Fuzz");
    form.addStatic("Catalog:");
    form.addEdit(kField, "Hangar.cat");
    form.addButton(kBrowse, "Browse...");
    form.addButton(kIdOk, "OK", true);
    form.addButton(kIdCancel, "Cancel");
    int commands = 0;
    *result = runModal(backend, form, [&](int command) {
        ++commands;
        fuzz::fuzzCheck(command == kBrowse || command == kIdOk || command == kIdCancel,
                        "a command of no button");
        if (command == kBrowse) {
            FileRequest request;
            request.mode = commands % 2 ? FileRequest::kOpen : FileRequest::kSave;
            request.filters = {{"Catalog Files (*.cat)", "*.cat"}, {"All Files (*.*)", "*.*"}};
            request.defaultExtension = "cat";
            request.fileName = form.fieldText(kField);
            request.mustExist = true;
            request.confirmOverwrite = true;
            FileChoice choice;
            if (chooseFile(backend, request, choice)) {
                fuzz::fuzzCheck(!choice.title.empty() && choice.path.size() >= choice.title.size() &&
                                    choice.path.compare(choice.path.size() - choice.title.size(),
                                                        choice.title.size(), choice.title) == 0 &&
                                    choice.title.find('\\') == std::string::npos,
                                "a chosen file whose title is not the end of its path");
                form.setFieldText(kField, choice.path);
            }
        } else if (command == kIdOk) {
            if (messageBox(backend, "Fuzz", "Write the patch?", MessageButtons::kYesNo) == kIdYes)
                form.end(kIdOk);
        } else {
            const int answer = messageBox(backend, "Fuzz", "Leave?", MessageButtons::kOkCancel);
            fuzz::fuzzCheck(answer == kIdOk || answer == kIdCancel, "an OK/Cancel answer of another button");
            if (answer == kIdOk || backend.exhausted()) form.end(kIdCancel);
        }
    });
    fuzz::fuzzCheck(*result == kIdOk || *result == kIdCancel, "a form ended with no button's result");
    return commands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::writeScratchFile("answers.txt", bytes);
    fuzz::writeScratchFile("Hangar.cat", "catalog");
    std::vector<std::string> lines;
    fuzz::fuzzCheck(ScriptedBackend::readScript("answers.txt", lines), "a script file cannot be read");
    const size_t lineCount = lines.size();
    ScriptedBackend scripted(std::move(lines));
    int result = 0;
    const int commands = runForm(scripted, &result);
    // Each line is taken once: noted as an answer or as unexpected, never twice.
    size_t taken = 0;
    for (const std::string& note : scripted.transcript)
        if (note.rfind("form ", 0) != 0 && note.rfind("message ", 0) != 0 && note.rfind("open ", 0) != 0 &&
            note.rfind("save ", 0) != 0 && note != "close" && note != "cancel")
            ++taken;
    fuzz::fuzzCheck(taken <= lineCount, "more answers than lines");
    fuzz::fuzzCheck(commands <= static_cast<int>(lineCount) + 2, "more commands than lines");
    fuzz::fuzzCheck(scripted.exhausted() || result == kIdOk || result == kIdCancel, "a run ended early");

    std::istringstream in(bytes);
    std::ostringstream out;
    TerminalBackend terminal(in, out);
    runForm(terminal, &result);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("browse_and_write.txt", "# a tool's answers\n"
                                               "type 1001 Other.cat\n"
                                               "press 1002\n"
                                               "file missing\n"
                                               "file Hangar\n"
                                               "\n"
                                               "enter\n"
                                               "maybe\n"
                                               "y\n");
    seeds.emplace_back("cancelled.txt",
                       "press 1002\r\nfile .\r\ncancel\r\nescape\r\ncancel\r\nclose\r\nok\r\n");
    seeds.emplace_back("terminal.txt", "2\n1002\n/\n\n1\nno\n7\n");
}
