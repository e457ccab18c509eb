/*
 * Answers forms, file name requests and message questions in two ways: by asking over a pair of
 * text streams, or by taking prepared lines from a script. Both turn a line into a form event with
 * parseFormLine and share the helpers that match words to buttons. When the input runs out, both
 * fall back to closing, cancelling or refusing, so a dialog ends instead of waiting. The scripted
 * backend also records each dialog and what it did with the lines it took.
 */
#include "platform/dialog/backends.h"

#include <cctype>
#include <fstream>
#include <istream>
#include <ostream>

#include "platform/os/find.h"

namespace plat::dialog {
namespace {

std::string trimmed(const std::string& text) {
    // Text made only of white space ends with from == to and gives an empty string. The casts
    // matter because isspace is undefined for negative char values.
    size_t from = 0, to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
    return text.substr(from, to - from);
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string filterText(const FileRequest& request) {
    std::string text;
    for (const auto& filter : request.filters) text += (text.empty() ? "" : ", ") + filter.first;
    return text;
}

// The answer a question of these buttons takes from a word, 0 when the word is none of them.
int answerOf(const std::string& word, MessageButtons buttons) {
    // Case and surrounding space do not count. The callers use the result as a condition, so 0 has
    // to stay distinct from the button ids.
    const std::string w = lowered(trimmed(word));
    switch (buttons) {
    case MessageButtons::kOk: return w == "ok" ? kIdOk : 0;
    case MessageButtons::kOkCancel: return w == "ok" ? kIdOk : w == "cancel" ? kIdCancel : 0;
    case MessageButtons::kYesNo: return w == "yes" || w == "y" ? kIdYes : w == "no" || w == "n" ? kIdNo : 0;
    }
    return 0;
}

// Stands in for an answer when the input ends. Questions with just an OK button return before they
// could need it.
int refusal(MessageButtons buttons) { return buttons == MessageButtons::kYesNo ? kIdNo : kIdCancel; }

const char* kFormHelp = "  type ID TEXT  puts TEXT into field ID; press ID  presses button ID;\n"
                        "  enter, escape, close\n";

}  // namespace

// ---------------------------------------------------------------------------------------- terminal

bool TerminalBackend::readLine(std::string& line) {
    // The end is remembered, so later dialogs fail at once without reading the stream again.
    if (ended_ || !std::getline(in_, line)) {
        ended_ = true;
        return false;
    }
    // Lines with CRLF endings keep the carriage return after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void TerminalBackend::showForm(const Form& form) {
    out_ << "\n== " << form.caption() << " ==\n";
    for (const Control& control : form.controls()) {
        switch (control.kind) {
        case ControlKind::kStatic: out_ << control.text << "\n"; break;
        case ControlKind::kEdit: out_ << "  [" << control.id << "] " << control.text << "\n"; break;
        case ControlKind::kButton:
            out_ << "  <" << control.id << " " << control.text << (control.isDefault ? " (default)" : "")
                 << ">\n";
            break;
        }
    }
    // Flushed because the next step blocks on input, and the prompt must be visible by then.
    out_ << "> " << std::flush;
}

FormEvent TerminalBackend::nextEvent(const Form& form) {
    showForm(form);
    for (;;) {
        std::string line;
        // The end of input counts as closing the form.
        if (!readLine(line)) return FormEvent{FormEvent::kClose, 0, {}};
        FormEvent event;
        if (parseFormLine(line, event)) return event;
        // A bare number presses that button.
        const std::string word = trimmed(line);
        // At most seven digits pass, so std::stoi stays within int: the largest id is 9999999.
        if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos && word.size() < 8)
            return FormEvent{FormEvent::kPress, std::stoi(word), {}};
        out_ << kFormHelp << "> " << std::flush;
    }
}

bool TerminalBackend::askFileName(const FileRequest& request, const std::string& folder, std::string& name) {
    out_ << "\n"
         << (request.mode == FileRequest::kOpen ? "Open" : "Save as") << " (" << filterText(request)
         << ") in " << folder << "\n";
    // The files of the first filter, as a chooser lists them.
    const std::string pattern = request.filters.empty() ? "*" : request.filters.front().second;
    os::FindData data;
    os::FindHandle handle = os::findFirst((folder + "\\" + pattern).c_str(), data);
    // A handle of -1 means nothing was found, and then there is nothing to close either.
    if (handle != -1) {
        do {
            if (!(data.attributes & os::kAttrSubdir)) out_ << "  " << data.name << "\n";
        } while (os::findNext(handle, data));
        os::findClose(handle);
    }
    out_ << "File name" << (request.fileName.empty() ? "" : " [" + request.fileName + "]")
         << " (an empty line cancels): " << std::flush;
    std::string line;
    if (!readLine(line)) return false;
    // The name is written even when it is empty; callers go by the return value.
    name = trimmed(line);
    return !name.empty();
}

int TerminalBackend::askMessage(const std::string& caption, const std::string& text, MessageButtons buttons) {
    out_ << "\n[" << caption << "] " << text << "\n";
    // There is nothing to choose, so no input line is used up.
    if (buttons == MessageButtons::kOk) {
        out_ << std::flush;
        return kIdOk;
    }
    for (;;) {
        out_ << (buttons == MessageButtons::kYesNo ? "(yes/no) " : "(ok/cancel) ") << std::flush;
        std::string line;
        if (!readLine(line)) return refusal(buttons);
        // An unrecognised word gives 0, and the question is put again.
        if (const int answer = answerOf(line, buttons)) return answer;
    }
}

// ---------------------------------------------------------------------------------------- scripted

ScriptedBackend::ScriptedBackend(std::vector<std::string> lines, std::ostream* echo) : echo_(echo) {
    // Drops blank lines and lines whose first visible character is #. The kept lines retain their
    // indentation, since trimming serves just the test here.
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        lines_.push_back(line);
    }
}

bool ScriptedBackend::readScript(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    // A file that cannot be opened leaves the caller's lines untouched; an empty file succeeds
    // with none.
    if (!in) return false;
    lines.clear();
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return true;
}

void ScriptedBackend::note(const std::string& line) {
    transcript.push_back(line);
    if (echo_ != nullptr) *echo_ << line << "\n" << std::flush;
}

// Forms, file requests and questions share this one position, so the script has to follow the
// order in which the dialogs appear.
bool ScriptedBackend::take(std::string& line) {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
}

FormEvent ScriptedBackend::nextEvent(const Form& form) {
    note("form " + form.caption());
    std::string line;
    while (take(line)) {
        FormEvent event;
        if (parseFormLine(line, event)) {
            note(trimmed(line));
            return event;
        }
        // A line that does not fit is used up, not kept for the next dialog; the transcript shows
        // where script and program parted.
        note("unexpected: " + line);
    }
    note("close");
    return FormEvent{FormEvent::kClose, 0, {}};
}

bool ScriptedBackend::askFileName(const FileRequest& request, const std::string& folder, std::string& name) {
    note(std::string(request.mode == FileRequest::kOpen ? "open " : "save ") + folder + " (" +
         filterText(request) + ")");
    std::string line;
    while (take(line)) {
        const std::string t = trimmed(line);
        if (lowered(t) == "cancel") {
            note("cancel");
            return false;
        }
        // The keyword is matched in any case, but the name keeps its own: "FILE Map.txt" gives
        // "Map.txt". A bare "file" does not match, as trimming removed the space, so a name taken
        // here is not empty.
        if (lowered(t.substr(0, 5)) == "file ") {
            name = trimmed(t.substr(5));
            note("file " + name);
            return true;
        }
        note("unexpected: " + line);
    }
    note("cancel");
    return false;
}

int ScriptedBackend::askMessage(const std::string& caption, const std::string& text, MessageButtons buttons) {
    std::string shown = text;
    // Line breaks become spaces so that a message stays one line of the transcript.
    for (char& c : shown)
        if (c == '\n') c = ' ';
    note("message " + caption + ": " + shown);
    // An OK message takes no script line; a script that supplies one would hand it to the next
    // dialog.
    if (buttons == MessageButtons::kOk) return kIdOk;
    std::string line;
    while (take(line)) {
        if (const int answer = answerOf(line, buttons)) {
            note("answer " + lowered(trimmed(line)));
            return answer;
        }
        note("unexpected: " + line);
    }
    // The script ran out: the answer is no or cancel, and no answer line is noted.
    return refusal(buttons);
}

}  // namespace plat::dialog
