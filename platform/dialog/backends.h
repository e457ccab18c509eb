// The two dialog backends: the terminal (a person at standard input and output) and a script of
// answers (tests and unattended runs). Both read the answer lines of README.md.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"

namespace plat::dialog {

// Shows each form, chooser and message on the output and reads the user's lines from the input.
// The end of the input closes the form and cancels choosers and questions.
class TerminalBackend final : public Backend {
public:
    TerminalBackend(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    FormEvent nextEvent(const Form& form) override;
    bool askFileName(const FileRequest& request, const std::string& folder, std::string& name) override;
    int askMessage(const std::string& caption, const std::string& text, MessageButtons buttons) override;
    bool exhausted() const override { return ended_; }

private:
    bool readLine(std::string& line);
    void showForm(const Form& form);

    std::istream& in_;
    std::ostream& out_;
    bool ended_ = false;
};

// Answers from a list of lines ("#" comments and blank lines skipped), taken in order by whatever
// asks next. A line that does not answer the question asked is noted in the transcript and skipped.
// Once the lines are used up, forms close and choosers and questions are cancelled (no, cancel).
class ScriptedBackend final : public Backend {
public:
    explicit ScriptedBackend(std::vector<std::string> lines, std::ostream* echo = nullptr);
    // The lines of a script file; false when it cannot be read.
    static bool readScript(const std::string& path, std::vector<std::string>& lines);

    FormEvent nextEvent(const Form& form) override;
    bool askFileName(const FileRequest& request, const std::string& folder, std::string& name) override;
    int askMessage(const std::string& caption, const std::string& text, MessageButtons buttons) override;
    bool exhausted() const override { return next_ >= lines_.size(); }

    // What was shown and answered, a line each: "form Archdiff", "press 1002", "open \x (*.cat)",
    // "file a.cat", "message Archdiff: Patch written", "answer yes", "unexpected: <line>".
    std::vector<std::string> transcript;

private:
    bool take(std::string& line);
    void note(const std::string& line);

    std::vector<std::string> lines_;
    size_t next_ = 0;
    std::ostream* echo_;
};

}  // namespace plat::dialog
