// Forms, file choosers and message boxes through both backends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog/backends.h"
#include "platform/dialog/dialog.h"
#include "testing/temp_dir.h"

namespace plat::dialog {
namespace {

using Lines = std::vector<std::string>;

// A form with one field and two buttons, neither marked as default, so Enter would send kIdOk
// here. The field starts with "first", which lets a test tell typed text from the initial one.
Form twoButtonForm() {
    Form form("Tool");
    form.addStatic("A title");
    form.addEdit(10, "first");
    form.addButton(20, "Act");
    form.addButton(kIdCancel, "Close");
    return form;
}

// Checks the answer words, the ids and the text after an id. The cases cover mixed case with outer
// blanks, a text containing a space, a field cleared by a missing text, and ids that are absent or
// not numeric.
TEST(DialogLines, ParsesEveryFormAnswer) {
    struct Case {
        const char* line;
        bool ok;
        FormEvent::Kind kind;
        int id;
        const char* text;
    };
    const Case cases[] = {
        {"enter", true, FormEvent::kEnter, 0, ""},
        {"  Escape ", true, FormEvent::kEscape, 0, ""},
        {"close", true, FormEvent::kClose, 0, ""},
        {"press 1002", true, FormEvent::kPress, 1002, ""},
        {"type 1011 \\data\\Old Hangar.cat", true, FormEvent::kType, 1011, "\\data\\Old Hangar.cat"},
        {"type 1011", true, FormEvent::kType, 1011, ""},
        {"press", false, FormEvent::kPress, 0, ""},
        {"press twelve", false, FormEvent::kPress, 0, ""},
        {"enter now", false, FormEvent::kClose, 0, ""},
        {"file a.cat", false, FormEvent::kClose, 0, ""},
        {"", false, FormEvent::kClose, 0, ""},
    };
    for (const Case& c : cases) {
        FormEvent event;
        EXPECT_EQ(parseFormLine(c.line, event), c.ok) << c.line;
        // For a refused line the return value alone counts; the kind, id and text in those rows
        // are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(event.kind, c.kind) << c.line;
        EXPECT_EQ(event.id, c.id) << c.line;
        EXPECT_EQ(event.text, c.text) << c.line;
    }
}

// Runs one form per script and compares the exact sequence of commands the handler received,
// including the cancel that runModal adds when the script runs out.
TEST(DialogForm, CommandsReachTheHandlerAndEndTheForm) {
    struct Case {
        Lines script;
        bool defaultButton;  // button 20 is the default one (and then ends the form)
        bool stubborn;       // the handler never ends the form
        std::vector<int> commands;
    };
    const Case cases[] = {
        // Enter sends the default button, kIdOk without one; Escape and the close box send kIdCancel.
        {{"enter", "escape"}, false, false, {kIdOk, kIdCancel}},
        {{"enter"}, true, false, {20}},
        {{"close"}, false, false, {kIdCancel}},
        // A press of something that is no button is ignored; typing reaches no handler.
        {{"press 10", "press 99", "type 10 x", "press 20", "escape"}, false, false, {20, kIdCancel}},
        // The script ends with the form open: it is closed, and ended even by a handler that keeps it.
        {{"press 20"}, false, false, {20, kIdCancel}},
        {{}, false, false, {kIdCancel}},
        {{"enter"}, false, true, {kIdOk, kIdCancel}},
    };
    for (const Case& c : cases) {
        Form form("Tool");
        form.addEdit(10);
        form.addButton(20, "Act", c.defaultButton);
        form.addButton(kIdCancel, "Close");
        ScriptedBackend backend(c.script);
        std::vector<int> commands;
        const int result = runModal(backend, form, [&](int command) {
            commands.push_back(command);
            // Button 20 ends the form just when it is the default one. In the other rows it leaves
            // the form open, so the rest of the script, or its end, decides what follows.
            if (!c.stubborn && (command == kIdCancel || (command == 20 && c.defaultButton)))
                form.end(command);
        });
        EXPECT_EQ(commands, c.commands) << ::testing::PrintToString(c.script);
        // The handler ends the form with the command it was given, so the result equals the last
        // command. In the stubborn row runModal ends the form itself with kIdCancel, which is also
        // the last command sent.
        EXPECT_EQ(result, c.commands.back()) << ::testing::PrintToString(c.script);
    }
}

TEST(DialogForm, TypedTextLandsInTheField) {
    Form form = twoButtonForm();
    ScriptedBackend backend({"type 10 second value", "close"});
    runModal(backend, form, [&](int command) { form.end(command); });
    EXPECT_EQ(form.fieldText(10), "second value");
    // The form is noted again before the second event, because runModal asks the backend once per
    // event, typing included.
    EXPECT_EQ(backend.transcript, (Lines{"form Tool", "type 10 second value", "form Tool", "close"}));
}

// Provides a temporary folder with a catalog at its top and a patch in Sub. Open requests start at
// the top and save requests in Sub, so the expected paths show which initial folder was used.
class DialogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("Old.cat", "x");
        dir.write("Sub/Keep.pat", "y");
    }
    FileRequest openCatalog() const {
        FileRequest request;
        request.mode = FileRequest::kOpen;
        request.filters = {{"Catalog Files (*.cat)", "*.cat"}, {"All Files (*.*)", "*.*"}};
        request.mustExist = true;
        request.initialFolder = dir.path();
        return request;
    }
    // The default extension is upper case while the file on disk is Keep.pat. The name "Keep"
    // therefore becomes "Keep.PAT" and must still be recognized as existing for the overwrite
    // question to appear.
    FileRequest savePatch() const {
        FileRequest request;
        request.mode = FileRequest::kSave;
        request.filters = {{"Patch Files (*.pat)", "*.pat"}};
        request.defaultExtension = "PAT";
        request.confirmOverwrite = true;
        request.initialFolder = dir.path() + "/Sub";
        return request;
    }
    // Builds the expected path in the backslash form that chooseFile returns.
    std::string game(const std::string& relative) const {
        std::string path = dir.file(relative);
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }
    testkit::TempDir dir;
};

// Drives open and save choosers through scripts and checks the outcome, the chosen path and title,
// and how many boxes were shown. The row "old.CAT" expects the file to be found regardless of case
// and the path to keep the spelling that was typed. In the last row "maybe" answers nothing and
// the script is then used up, so the question counts as no, the chooser asks again and is
// cancelled: one box, no choice.
TEST_F(DialogFiles, ChoosersCheckWhatTheyAreGiven) {
    struct Case {
        bool save;
        Lines script;
        bool chosen;
        std::string relative;  // of the chosen path
        size_t messages;       // boxes shown on the way
    };
    const Case cases[] = {
        {false, {"file Old.cat"}, true, "Old.cat", 0},
        {false, {"file old.CAT"}, true, "old.CAT", 0},
        // A missing file is told and asked again; the end of the script cancels.
        {false, {"file Missing.cat", "file Old.cat"}, true, "Old.cat", 1},
        {false, {"file Missing.cat"}, false, "", 1},
        {false, {"cancel"}, false, "", 0},
        {false, {"file Sub"}, false, "", 1},
        {false, {"file Nowhere/Old.cat"}, false, "", 1},
        // The default extension, an absolute name, and the overwrite question (no asks again).
        {true, {"file New"}, true, "Sub/New.PAT", 0},
        {true, {"file New.bin"}, true, "Sub/New.bin", 0},
        {true, {"file Keep.pat", "no", "file Other"}, true, "Sub/Other.PAT", 1},
        {true, {"file Keep", "yes"}, true, "Sub/Keep.PAT", 1},
        {true, {"file Keep", "maybe"}, false, "", 1},
    };
    for (const Case& c : cases) {
        ScriptedBackend backend(c.script);
        FileChoice choice;
        const bool chosen = chooseFile(backend, c.save ? savePatch() : openCatalog(), choice);
        const std::string what = ::testing::PrintToString(c.script);
        ASSERT_EQ(chosen, c.chosen) << what;
        size_t messages = 0;
        // Transcript lines that start with "message " are the boxes shown; each comparison adds 0
        // or 1.
        for (const std::string& line : backend.transcript) messages += line.rfind("message ", 0) == 0;
        EXPECT_EQ(messages, c.messages) << what;
        if (!chosen) continue;
        EXPECT_EQ(choice.path, game(c.relative)) << what;
        // For "Sub/New.PAT" the slash is at 3, so the title starts at 4. Without a slash rfind
        // gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        EXPECT_EQ(choice.title, c.relative.substr(c.relative.rfind('/') + 1)) << what;
    }
    ScriptedBackend absolute({"file " + dir.file("Old.cat")});
    FileChoice choice;
    // The request starts in Sub while the file lies one level above, so the expected path can
    // result only if the absolute name overrides the folder.
    FileRequest elsewhere = savePatch();
    elsewhere.mode = FileRequest::kOpen;
    ASSERT_TRUE(chooseFile(absolute, elsewhere, choice));
    EXPECT_EQ(choice.path, game("Old.cat"));
}

// Covers the terminal chooser with a wrong name followed by a right one, then a terminal whose
// input is empty from the start.
TEST_F(DialogFiles, TheTerminalListsTheFilesAndReadsTheAnswers) {
    std::istringstream in("file?\nOld.cat\n");
    std::ostringstream out;
    TerminalBackend terminal(in, out);
    FileChoice choice;
    // "file?" is taken as a name that does not exist: told, then asked again.
    ASSERT_TRUE(chooseFile(terminal, openCatalog(), choice));
    EXPECT_EQ(choice.path, game("Old.cat"));
    EXPECT_NE(out.str().find("  Old.cat\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("File not found."), std::string::npos);

    // With no input at all the chooser is cancelled, the yes/no question counts as no, and the
    // backend reports itself exhausted.
    std::istringstream noAnswer("");
    TerminalBackend ended(noAnswer, out);
    EXPECT_FALSE(chooseFile(ended, openCatalog(), choice));
    EXPECT_EQ(messageBox(ended, "Tool", "Replace?", MessageButtons::kYesNo), kIdNo);
    EXPECT_TRUE(ended.exhausted());
}

// The unknown line brings up the help and reaches no handler, while the bare "20" acts like "press
// 20". Together with the escape this gives exactly two commands.
TEST(DialogTerminal, ShowsTheFormAndTakesCommandsAndBareNumbers) {
    std::istringstream in("nonsense\ntype 10 typed\n20\nescape\n");
    std::ostringstream out;
    TerminalBackend terminal(in, out);
    Form form = twoButtonForm();
    std::vector<int> commands;
    runModal(terminal, form, [&](int command) {
        commands.push_back(command);
        if (command == kIdCancel) form.end(command);
    });
    EXPECT_EQ(commands, (std::vector<int>{20, kIdCancel}));
    EXPECT_EQ(form.fieldText(10), "typed");
    const std::string shown = out.str();
    EXPECT_NE(shown.find("== Tool =="), std::string::npos);
    // The initial text is expected although the field is changed later, since the form was printed
    // before the typing.
    EXPECT_NE(shown.find("  [10] first"), std::string::npos);
    EXPECT_NE(shown.find("  <20 Act>"), std::string::npos);
    EXPECT_NE(shown.find("press ID"), std::string::npos) << "the help after a line it did not understand";
}

// Checks the answer for each set of buttons and whether the script was used up by it. "press 3"
// does not answer a question, so it is skipped and "n" decides: two lines used.
TEST(DialogMessages, AnswersByButtons) {
    struct Case {
        MessageButtons buttons;
        Lines script;
        int answer;
        size_t used;
    };
    const Case cases[] = {
        {MessageButtons::kOk, {"yes"}, kIdOk, 0},  // an OK box takes no line
        {MessageButtons::kYesNo, {"yes"}, kIdYes, 1},  {MessageButtons::kYesNo, {"press 3", "n"}, kIdNo, 2},
        {MessageButtons::kYesNo, {}, kIdNo, 0},        {MessageButtons::kOkCancel, {"cancel"}, kIdCancel, 1},
        {MessageButtons::kOkCancel, {"ok"}, kIdOk, 1},
    };
    for (const Case& c : cases) {
        ScriptedBackend backend(c.script);
        EXPECT_EQ(messageBox(backend, "Tool", "Sure?", c.buttons), c.answer);
        // Shows whether lines remain, not how many: the OK box uses 0 of 1 and leaves the script
        // unexhausted, while an empty script is exhausted with 0 of 0.
        EXPECT_EQ(backend.exhausted(), c.used == c.script.size());
    }
}

TEST(DialogScript, CommentsAndBlankLinesAreSkippedAndTheEchoShowsTheTranscript) {
    testkit::TempDir dir;
    // Mixes both line endings, a blank line and an indented comment; two answers should remain,
    // without a stray carriage return.
    dir.write("answers.txt", "# a comment\r\n\r\npress 20\r\n  # indented comment\nclose\n");
    Lines lines;
    ASSERT_TRUE(ScriptedBackend::readScript(dir.file("answers.txt"), lines));
    EXPECT_FALSE(ScriptedBackend::readScript(dir.file("none.txt"), lines));
    // Read again after the failed call, so the run below does not depend on what that call left in
    // lines.
    ASSERT_TRUE(ScriptedBackend::readScript(dir.file("answers.txt"), lines));
    std::ostringstream echo;
    ScriptedBackend backend(lines, &echo);
    Form form = twoButtonForm();
    std::vector<int> commands;
    runModal(backend, form, [&](int command) {
        commands.push_back(command);
        if (command == kIdCancel) form.end(command);
    });
    EXPECT_EQ(commands, (std::vector<int>{20, kIdCancel}));
    EXPECT_EQ(echo.str(), "form Tool\npress 20\nform Tool\nclose\n");
}

}  // namespace
}  // namespace plat::dialog
