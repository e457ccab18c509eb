// The parts of the current menu's items that the multiplayer screens use, found by item id (null
// when the item or the part is missing), and the session's gameplay block.
#pragma once

#include <cstdint>

#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"

class IniFile;
class TxtInterface;
struct InputMessage;

template <typename T>
T* menuPart(MnuInterface* mnu, int id, int kind) {
    void* part = nullptr;
    if (mnu == nullptr || !mnu->mnuGetItemInterface(id, kind, &part)) return nullptr;
    return static_cast<T*>(part);
}
inline MenuList* menuList(MnuInterface* mnu, int id) { return menuPart<MenuList>(mnu, id, kItemList); }
inline MenuEdit* menuEdit(MnuInterface* mnu, int id) { return menuPart<MenuEdit>(mnu, id, kItemEdit); }
inline MenuText* menuText(MnuInterface* mnu, int id) { return menuPart<MenuText>(mnu, id, kItemText); }
inline MenuTextList* menuTextList(MnuInterface* mnu, int id) {
    return menuPart<MenuTextList>(mnu, id, kItemTextList);
}
inline MenuTextArea* menuTextArea(MnuInterface* mnu, int id) {
    return menuPart<MenuTextArea>(mnu, id, kItemTextArea);
}
// Enables or disables any item.
void menuEnable(MnuInterface* mnu, int id, int flag);
// The text of an edit item (empty when missing), terminated.
void menuEditText(MnuInterface* mnu, int id, char* out, int size);
// The [Navigation] key of the current menu's definition; empty when missing.
void menuNavigation(MnuInterface* mnu, const char* key, char* out, int size);
// A set-up screen's way back: the menus stop remembering, and the history becomes the [Navigation]
// MainMenu and ConnectScreen of the current menu.
void menuHistoryToConnectScreen(MnuInterface* mnu);
// A printable key pressed while the chat entry is not selected focuses the entry and is typed into it:
// true when it was taken so.
bool menuChatTakesKey(MnuInterface* mnu, TxtInterface* txt, const InputMessage* message, int chatInputItem);

// The session data block of a hosted game: the host's eleven [GameplayOptions] values, one byte each
// (each limited to 0..255), then a 0.
inline constexpr int kGameplayBlockSize = 12;
void gameplayBlockFill(IniFile* options, uint8_t out[kGameplayBlockSize]);

// The password of the multiplayer session, kept in the program's memory for the run and never
// written to a file (it is shared by the lobby and the host-game popup, separate modules).
void sessionPasswordGet(char* out, int size);
void sessionPasswordSet(const char* text);
