/*
 * Stands in for the menu system by logging each call as text and then answering from, or updating,
 * plain public fields. No menu is run and no message is delivered: what goes in is only stored for
 * the test to inspect. The menuOpen switch gates the operations that need a current menu, which
 * then ignore the change or return their "nothing" value, though the call is still logged. Text
 * arguments pass through callText for the log, and some settings and lookups use that same text.
 */
#include "testing/recording_mnu.h"

#include <algorithm>
#include <cstring>

#include "testing/call_text.h"

namespace testkit {

namespace {

// Copies at most size - 1 characters and always ends the text: "hello" into a buffer of 4 becomes
// "hel" and a zero. With a null buffer or a size of 0 or less nothing is written.
void copyText(const std::string& value, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    const size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
}

}  // namespace

// The name must be followed by a space or the end of the entry, so counting "mnuGetMenuString"
// does not pick up "mnuGetMenuStringPtr", where the next character is 'P'.
int RecordingMnu::countOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.compare(0, operation.size(), operation) == 0 &&
               (c.size() == operation.size() || c[operation.size()] == ' ');
    }));
}

int RecordingMnu::mnuRunMenus(const char* workFolder, const char* startupIni, const char* startMenu) {
    calls.push_back("mnuRunMenus " + callText(workFolder) + " " + callText(startupIni) + " " +
                    callText(startMenu));
    return runResult;
}

int RecordingMnu::mnuGetMouseOverItem() {
    calls.push_back("mnuGetMouseOverItem");
    return menuOpen ? mouseOverItem : -1;
}

// Focusing an item also selects it, while mnuSetSelectedItem leaves the focus alone.
void RecordingMnu::mnuFocusItem(int id) {
    calls.push_back("mnuFocusItem " + std::to_string(id));
    if (menuOpen) focusItem = selectedItem = id;
}

// With no menu open this answers 0, unlike the focus and mouse-over queries, which answer -1.
int RecordingMnu::mnuGetClickedItem() {
    calls.push_back("mnuGetClickedItem");
    return menuOpen ? clickedItem : 0;
}

int RecordingMnu::mnuGetFocusItem() {
    calls.push_back("mnuGetFocusItem");
    return menuOpen ? focusItem : -1;
}

void RecordingMnu::mnuSetSelectedItem(int id) {
    calls.push_back("mnuSetSelectedItem " + std::to_string(id));
    if (menuOpen) selectedItem = id;
}

void RecordingMnu::mnuPostMessage(int type, int value) {
    calls.push_back("mnuPostMessage " + std::to_string(type) + " " + std::to_string(value));
    posted.push_back(MenuMessage{type, value});
}

// The message is copied, so the caller may reuse its own. A null message shows up in the log but
// not in handled.
void RecordingMnu::mnuHandleInput(const InputMessage* message) {
    calls.push_back("mnuHandleInput");
    if (message != nullptr) handled.push_back(*message);
}

void RecordingMnu::mnuGetScreenSize(int* width, int* height) {
    calls.push_back("mnuGetScreenSize");
    if (width != nullptr) *width = screenWidth;
    if (height != nullptr) *height = screenHeight;
}

void RecordingMnu::mnuSetDefaultMenu(const char* name) {
    calls.push_back("mnuSetDefaultMenu " + callText(name));
    defaultMenu = name != nullptr ? name : "";
}

// Returns 0 and keeps the old background when no menu is open. The shared background and the
// default menu have no such condition.
int RecordingMnu::mnuSetMenuBackground(const char* imageFile) {
    calls.push_back("mnuSetMenuBackground " + callText(imageFile));
    if (!menuOpen) return 0;
    menuBackground = callText(imageFile);
    return 1;
}

void RecordingMnu::mnuSetSharedBackground(const char* imageFile) {
    calls.push_back("mnuSetSharedBackground " + callText(imageFile));
    sharedBackground = imageFile != nullptr ? imageFile : "";
}

void RecordingMnu::mnuPushMenuHistory(const char* name) {
    calls.push_back("mnuPushMenuHistory " + callText(name));
    history.push_back(callText(name));
}

void RecordingMnu::mnuPopMenuHistory() {
    calls.push_back("mnuPopMenuHistory");
    // Popping an empty vector is undefined behaviour, so an extra pop is only logged.
    if (!history.empty()) history.pop_back();
}

void RecordingMnu::mnuClearMenuHistory() {
    calls.push_back("mnuClearMenuHistory");
    history.clear();
}

void RecordingMnu::mnuSetRememberMenu(int flag) {
    calls.push_back("mnuSetRememberMenu " + std::to_string(flag));
    rememberMenu = flag;
}

void RecordingMnu::mnuSetBackgroundMusic(const char* file) {
    calls.push_back("mnuSetBackgroundMusic " + callText(file));
    if (menuOpen) backgroundMusic = callText(file);
}

int RecordingMnu::mnuGetItemInterface(int id, int kind, void** out) {
    calls.push_back("mnuGetItemInterface " + std::to_string(id) + " " + std::to_string(kind));
    // find is used rather than operator[], so asking for a part that was not set adds no entry to
    // the table.
    const auto part = parts.find({id, kind});
    void* found = menuOpen && part != parts.end() ? part->second : nullptr;
    // The out pointer is cleared on failure too, so a caller does not keep a stale interface.
    if (out != nullptr) *out = found;
    return found != nullptr ? 1 : 0;
}

// An unknown key gives an empty string here, where mnuGetMenuStringPtr gives null.
void RecordingMnu::mnuGetMenuString(const char* key, char* buffer, int size) {
    calls.push_back("mnuGetMenuString " + callText(key));
    const auto found = menuStrings.find(callText(key));
    copyText(found != menuStrings.end() ? found->second : std::string(), buffer, size);
}

const char* RecordingMnu::mnuGetMenuStringPtr(const char* key) {
    calls.push_back("mnuGetMenuStringPtr " + callText(key));
    const auto found = menuStrings.find(callText(key));
    // The pointer leads into the stored string, so it holds only until the test changes or removes
    // that entry.
    return found != menuStrings.end() ? found->second.c_str() : nullptr;
}

IniFile* RecordingMnu::mnuGetMenuIni(int menuOnly) {
    calls.push_back("mnuGetMenuIni " + std::to_string(menuOnly));
    return menuIni;
}

void RecordingMnu::mnuHideMenuCursor() {
    calls.push_back("mnuHideMenuCursor");
    menuCursorHidden = true;
}

void RecordingMnu::mnuShowWaitCursor() {
    calls.push_back("mnuShowWaitCursor");
    waitCursorShown = true;
}

// Ending the wait also brings back the menu cursor, undoing an earlier mnuHideMenuCursor.
void RecordingMnu::mnuHideWaitCursor() {
    calls.push_back("mnuHideWaitCursor");
    waitCursorShown = false;
    menuCursorHidden = false;
}

// Answers at once without waiting for a user; the box counts as open until mnuCloseMessageBox.
int RecordingMnu::mnuMessageBox(const char* message, int boxType) {
    calls.push_back("mnuMessageBox " + callText(message) + " " + std::to_string(boxType));
    messageBoxOpen = true;
    return messageBoxResult;
}

void RecordingMnu::mnuCloseMessageBox() {
    calls.push_back("mnuCloseMessageBox");
    messageBoxOpen = false;
}

int RecordingMnu::mnuInputBox(const char* prompt, const char* initialText, char* out, int outSize,
                              const char* infoText) {
    calls.push_back("mnuInputBox " + callText(prompt) + " " + callText(initialText) + " " +
                    callText(infoText));
    // A non-zero result means the test's text was entered; with 0 the caller gets its initial text
    // back, cut to the buffer in the same way.
    copyText(inputBoxResult ? inputBoxText : callText(initialText), out, outSize);
    return inputBoxResult;
}

void RecordingMnu::mnuInitMouseCursor() { calls.push_back("mnuInitMouseCursor"); }

int RecordingMnu::mnuIsInfoTextShown() {
    calls.push_back("mnuIsInfoTextShown");
    return infoShown;
}

int RecordingMnu::mnuIsHelpTextShown() {
    calls.push_back("mnuIsHelpTextShown");
    return helpShown;
}

}  // namespace testkit
