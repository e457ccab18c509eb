// Dialogs of small tools: a modal form of static texts, edit fields and buttons; open and save file
// choosers (filters, default extension, must-exist, overwrite confirmation); message boxes. What the
// user does comes from a backend: the terminal (standard input and output) or a script of answers.
//
// A form runs modally: every button press, Enter (the default button, or kIdOk when the form has none),
// Escape and the close box (both kIdCancel) reach the form's command handler, which ends the form with
// Form::end. A backend that has no more input closes the form: when the handler keeps it open after
// that close, the form ends with kIdCancel all the same, so a run never hangs.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat::dialog {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

enum class ControlKind { kStatic, kEdit, kButton };

struct Control {
    ControlKind kind;
    int id;  // -1 for static texts
    std::string text;
    bool isDefault = false;  // the button Enter presses
};

class Form {
public:
    explicit Form(std::string caption) : caption_(std::move(caption)) {}

    void addStatic(const std::string& text) { controls_.push_back({ControlKind::kStatic, -1, text}); }
    void addEdit(int id, const std::string& text = {}) {
        controls_.push_back({ControlKind::kEdit, id, text});
    }
    void addButton(int id, const std::string& text, bool isDefault = false) {
        controls_.push_back({ControlKind::kButton, id, text, isDefault});
    }

    const std::string& caption() const { return caption_; }
    const std::vector<Control>& controls() const { return controls_; }
    // The control of that id (null for none).
    const Control* find(int id) const;
    // The text of an edit field (empty for none); setting it does nothing for other controls.
    std::string fieldText(int id) const;
    void setFieldText(int id, const std::string& text);
    // The id Enter sends: the default button's, else kIdOk.
    int defaultCommand() const;

    // Ends the modal run with a result (from the command handler).
    void end(int result) {
        ended_ = true;
        result_ = result;
    }
    bool ended() const { return ended_; }
    int result() const { return result_; }
    void reopen() { ended_ = false; }

private:
    std::string caption_;
    std::vector<Control> controls_;
    bool ended_ = false;
    int result_ = 0;
};

// What the user did in a form.
struct FormEvent {
    enum Kind { kType, kPress, kEnter, kEscape, kClose } kind = kClose;
    int id = 0;        // kType: the field; kPress: the button
    std::string text;  // kType: the field's new text
};

// Filters are (description, pattern) pairs: {"Catalog Files (*.cat)", "*.cat"}.
using FileFilters = std::vector<std::pair<std::string, std::string>>;

struct FileRequest {
    enum Mode { kOpen, kSave } mode = kOpen;
    FileFilters filters;
    std::string defaultExtension;   // added to a name without one ("PAT"); none when empty
    std::string initialFolder;      // game path; the working folder when empty
    std::string fileName;           // the name offered first
    bool mustExist = false;         // the file and its folder must exist
    bool confirmOverwrite = false;  // an existing file is replaced only after a yes
};

struct FileChoice {
    std::string path;   // full game path with "\" separators ("\home\me\Hangar.cat")
    std::string title;  // the file's name without its folder
};

enum class MessageButtons { kOk, kOkCancel, kYesNo };

class Backend {
public:
    virtual ~Backend() = default;
    // The next thing the user does in the form as it stands.
    virtual FormEvent nextEvent(const Form& form) = 0;
    // A name typed or chosen in a file chooser (true), or a cancel (false).
    virtual bool askFileName(const FileRequest& request, const std::string& folder, std::string& name) = 0;
    // Shows a message; for kOk boxes returns kIdOk without waiting for an answer.
    virtual int askMessage(const std::string& caption, const std::string& text, MessageButtons buttons) = 0;
    // True once the backend has no more input (end of the script or of standard input).
    virtual bool exhausted() const = 0;
};

// Runs the form until its handler ends it (see above); returns the form's result.
int runModal(Backend& backend, Form& form, const std::function<void(int command)>& onCommand);

// A file chooser: the name given is taken relative to the request's folder, gets the default
// extension when its file part has none, and is checked (a missing file of a must-exist chooser, or a
// missing folder, is told and asked again; an existing file of a confirming save chooser is replaced
// only after a yes). False when the user cancels.
bool chooseFile(Backend& backend, const FileRequest& request, FileChoice& choice);

int messageBox(Backend& backend, const std::string& caption, const std::string& text,
               MessageButtons buttons = MessageButtons::kOk);

// One answer line of the terminal and of scripts (see README.md). False for a line that is no form
// event.
bool parseFormLine(const std::string& line, FormEvent& event);

}  // namespace plat::dialog
