// A double of the menu system's MNU for tests of menu screens: it records every call and answers
// from values a test sets. Items are a table of parts by item id and part kind; posted messages,
// handled input, the history and the other settings are kept as the calls leave them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/interfaces/mnu.h"

namespace testkit {

class RecordingMnu final : public MnuInterface {
public:
    int mnuRunMenus(const char* workFolder, const char* startupIni, const char* startMenu) override;
    int mnuGetMouseOverItem() override;
    void mnuFocusItem(int id) override;
    int mnuGetClickedItem() override;
    int mnuGetFocusItem() override;
    void mnuSetSelectedItem(int id) override;
    void mnuPostMessage(int type, int value) override;
    void mnuHandleInput(const InputMessage* message) override;
    void mnuGetScreenSize(int* width, int* height) override;
    void mnuSetDefaultMenu(const char* name) override;
    int mnuSetMenuBackground(const char* imageFile) override;
    void mnuSetSharedBackground(const char* imageFile) override;
    void mnuPushMenuHistory(const char* name) override;
    void mnuPopMenuHistory() override;
    void mnuClearMenuHistory() override;
    void mnuSetRememberMenu(int flag) override;
    void mnuSetBackgroundMusic(const char* file) override;
    int mnuGetItemInterface(int id, int kind, void** out) override;
    void mnuGetMenuString(const char* key, char* buffer, int size) override;
    const char* mnuGetMenuStringPtr(const char* key) override;
    IniFile* mnuGetMenuIni(int menuOnly) override;
    void mnuHideMenuCursor() override;
    void mnuShowWaitCursor() override;
    void mnuHideWaitCursor() override;
    int mnuMessageBox(const char* text, int boxType) override;
    void mnuCloseMessageBox() override;
    int mnuInputBox(const char* prompt, const char* initialText, char* out, int outSize,
                    const char* infoText) override;
    void mnuInitMouseCursor() override;
    int mnuIsInfoTextShown() override;
    int mnuIsHelpTextShown() override;

    // Gives item id a part of that kind (any non-null pointer stands for it).
    void setItemPart(int id, int kind, void* part) { parts[{id, kind}] = part; }
    // How many calls of an operation (by name) were made.
    int countOf(const std::string& operation) const;

    // Every call in order: the operation's name and its arguments, separated by spaces.
    std::vector<std::string> calls;
    std::vector<MenuMessage> posted;
    std::vector<InputMessage> handled;
    std::vector<std::string> history;

    // Answers.
    int runResult = 1;
    int clickedItem = -1;
    int mouseOverItem = -1;
    int focusItem = -1;
    int screenWidth = 640;
    int screenHeight = 480;
    int menuOpen = 1;  // 0: operations on the current menu answer as with no menu open
    std::map<std::pair<int, int>, void*> parts;
    std::map<std::string, std::string> menuStrings;
    IniFile* menuIni = nullptr;
    int messageBoxResult = 1;
    int inputBoxResult = 1;
    std::string inputBoxText;
    int infoShown = 0;
    int helpShown = 0;

    // What the calls set.
    int selectedItem = -1;
    int rememberMenu = 0;
    std::string defaultMenu;
    std::string menuBackground;
    std::string sharedBackground;
    std::string backgroundMusic;
    bool waitCursorShown = false;
    bool menuCursorHidden = false;
    bool messageBoxOpen = false;
};

}  // namespace testkit
