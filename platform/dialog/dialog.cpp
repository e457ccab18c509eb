/*
 * Runs modal forms, parses the answer lines that describe form events, and turns a name given in a
 * file chooser into a checked game path. runModal pulls events from the Backend and passes
 * commands to the caller's handler until the form is ended. chooseFile keeps asking the same
 * Backend until a name passes its checks or the user cancels. Its messages and the overwrite
 * question also go through that Backend, so a script must place a yes or no between two file names
 * where the question arises.
 */
#include "platform/dialog/dialog.h"

#include <cctype>
#include <cstdlib>

#include "platform/os/file.h"
#include "platform/os/path_resolver.h"

namespace plat::dialog {
namespace {

std::string trim(const std::string& text) {
    size_t from = 0, to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
    return text.substr(from, to - from);
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string backslashes(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

bool isAbsolute(const std::string& path) { return !path.empty() && (path[0] == '\\' || path[0] == '/'); }

// The working folder as a game path.
std::string currentFolder() { return backslashes(plat::os::getCurrentDir()); }

// The full game path of a folder given relative to the working folder (or absolute).
std::string fullFolder(const std::string& folder) {
    if (folder.empty()) return currentFolder();
    std::string real;
    // A folder that cannot be normalized falls back to the working folder, so the chooser still
    // opens somewhere.
    if (!plat::os::normalizePath(folder.c_str(), real) || real == ".") return currentFolder();
    if (!isAbsolute(real)) real = plat::os::getCurrentDir() + "/" + real;
    return backslashes(real);
}

std::string joinGamePath(const std::string& folder, const std::string& name) {
    // An absolute name overrides the folder. Otherwise "\home\me" and "Sub/a.cat" give
    // "\home\me\Sub\a.cat", and a folder already ending in a backslash, such as the root, gets no
    // second one.
    if (isAbsolute(name)) return backslashes(name);
    std::string joined = folder;
    if (!joined.empty() && joined.back() != '\\') joined += '\\';
    return joined + backslashes(name);
}

// Accepts text that is a decimal number to its very end: "12x" fails because strtol stops at the
// x. The range is checked on the long before the cast, which also rejects the extreme values
// strtol returns on overflow. On failure id keeps its old value.
bool parseId(const std::string& text, int& id) {
    if (text.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 0 || value < -1000000 || value > 1000000) return false;
    id = static_cast<int>(value);
    return true;
}

}  // namespace

// Static texts are passed over, so looking up -1 finds none of them. The pointer refers into the
// form's control list and may dangle once another control is added.
const Control* Form::find(int id) const {
    for (const Control& control : controls_)
        if (control.id == id && control.kind != ControlKind::kStatic) return &control;
    return nullptr;
}

std::string Form::fieldText(int id) const {
    const Control* control = find(id);
    return control != nullptr && control->kind == ControlKind::kEdit ? control->text : std::string();
}

void Form::setFieldText(int id, const std::string& text) {
    for (Control& control : controls_)
        if (control.id == id && control.kind == ControlKind::kEdit) control.text = text;
}

int Form::defaultCommand() const {
    for (const Control& control : controls_)
        if (control.kind == ControlKind::kButton && control.isDefault) return control.id;
    return kIdOk;
}

bool parseFormLine(const std::string& raw, FormEvent& event) {
    const std::string line = trim(raw);
    const size_t space = line.find(' ');
    const std::string word = lower(line.substr(0, space));
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    // The event is reset first but may be partly filled when the line is refused: "press twelve"
    // returns false with kPress already set. Callers must test the result before using the event.
    event = FormEvent{};
    if (word == "enter" && rest.empty()) {
        event.kind = FormEvent::kEnter;
    } else if (word == "escape" && rest.empty()) {
        event.kind = FormEvent::kEscape;
    } else if (word == "close" && rest.empty()) {
        event.kind = FormEvent::kClose;
    } else if (word == "press") {
        event.kind = FormEvent::kPress;
        return parseId(trim(rest), event.id);
    } else if (word == "type") {
        // "type ID TEXT": the text is the rest of the line as written (an empty one clears the field).
        const size_t gap = rest.find(' ');
        event.kind = FormEvent::kType;
        // One space ends the id and any further ones belong to the text: "type 10  x" yields " x".
        // Blanks at the end of the line are already gone through trim.
        event.text = gap == std::string::npos ? std::string() : rest.substr(gap + 1);
        return parseId(rest.substr(0, gap), event.id);
    } else {
        return false;
    }
    return true;
}

int runModal(Backend& backend, Form& form, const std::function<void(int command)>& onCommand) {
    form.reopen();
    while (!form.ended()) {
        const FormEvent event = backend.nextEvent(form);
        switch (event.kind) {
        case FormEvent::kType: form.setFieldText(event.id, event.text); break;
        case FormEvent::kPress: {
            const Control* control = form.find(event.id);
            if (control != nullptr && control->kind == ControlKind::kButton) onCommand(event.id);
            break;
        }
        case FormEvent::kEnter: onCommand(form.defaultCommand()); break;
        case FormEvent::kEscape:
        case FormEvent::kClose: onCommand(kIdCancel); break;
        }
        // Checked after the event is handled, so the last line of a script still takes effect.
        // With the single line "press 20" and a handler that leaves the form open, the handler
        // gets 20 and then kIdCancel. If the last event was itself a close, the cancel is not sent
        // twice.
        if (!form.ended() && backend.exhausted()) {
            // Nothing more will come: the close the user can no longer give.
            if (event.kind != FormEvent::kClose) onCommand(kIdCancel);
            if (!form.ended()) form.end(kIdCancel);
        }
    }
    return form.result();
}

bool chooseFile(Backend& backend, const FileRequest& request, FileChoice& choice) {
    const std::string folder = fullFolder(request.initialFolder);
    for (;;) {
        std::string name;
        if (!backend.askFileName(request, folder, name)) return false;
        name = trim(name);
        if (name.empty()) return false;
        std::string path = joinGamePath(folder, name);
        const size_t slash = path.rfind('\\');
        std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
        // "Sub/" leaves an empty title, and "Sub" may name an existing folder. This must come
        // before the extension is added, or the folder "Sub" would pass as the file "Sub.PAT".
        if (title.empty() || plat::os::dirExists(path.c_str())) {
            messageBox(backend, "File name", path + "\nis a folder, not a file.");
            continue;
        }
        // A dot anywhere in the title counts as an extension, so "New" becomes "New.PAT" while
        // "New.bin" stays.
        if (!request.defaultExtension.empty() && title.find('.') == std::string::npos) {
            path += "." + request.defaultExtension;
            title += "." + request.defaultExtension;
        }
        // Works because path and title were extended together: "\home\me\New.PAT" less the 7
        // characters of "New.PAT" leaves "\home\me\".
        const std::string parent = path.substr(0, path.size() - title.size());
        if (!plat::os::dirExists(parent.empty() ? "." : parent.c_str())) {
            messageBox(backend, "File name", parent + "\nThe folder does not exist.");
            continue;
        }
        const bool exists = plat::os::fileExists(path.c_str());
        if (request.mode == FileRequest::kOpen && request.mustExist && !exists) {
            messageBox(backend, "Open", title + "\nFile not found.");
            continue;
        }
        if (request.mode == FileRequest::kSave && request.confirmOverwrite && exists &&
            messageBox(backend, "Save As", title + " already exists.\nDo you want to replace it?",
                       MessageButtons::kYesNo) != kIdYes)
            continue;
        // The choice is written once all checks have passed; after a cancel the caller's value is
        // unchanged.
        choice.path = path;
        choice.title = title;
        return true;
    }
}

int messageBox(Backend& backend, const std::string& caption, const std::string& text,
               MessageButtons buttons) {
    return backend.askMessage(caption, text, buttons);
}

}  // namespace plat::dialog
