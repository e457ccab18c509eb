/*
 * Gives the set-up screens null-tolerant access to menu items, navigation names, gameplay options
 * and the session password. The menu helpers look an item up by id and do nothing when it is
 * absent. Text getters leave an empty string when there is nothing to fetch, so callers can use
 * the buffer without a separate test.
 */
#include "menus/netsetup/screen_items.h"

#include <cstdlib>

#include "support/ini_file.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"

namespace {

// The process's environment is the one store the modules share without a file; it is never passed to
// another program by the game.
constexpr const char* kPasswordVariable = "AIRHOST_MULTIPLAYER_PASSWORD";

// A key's place here is its byte's place in the gameplay block, so reordering the names changes
// what both sides read from it.
constexpr const char* kGameplayKeys[kGameplayBlockSize - 1] = {
    "EnemySkill", "FlightModel", "WeaponEffectiveness", "Avionics", "Targeting", "HUDDisplay", "Landing",
    "Collision",  "Blackout",    "AmmoUsage",           "FuelUsage"};

}  // namespace

void menuEnable(MnuInterface* mnu, int id, int flag) {
    if (MenuItem* item = menuPart<MenuItem>(mnu, id, kItemMenuItem)) item->SetEnabled(flag);
}

void menuEditText(MnuInterface* mnu, int id, char* out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    if (MenuEdit* edit = menuEdit(mnu, id)) edit->GetText(out, size);
    // The last byte is set whatever GetText wrote, so the text ends within the buffer.
    out[size - 1] = 0;
}

void menuNavigation(MnuInterface* mnu, const char* key, char* out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    IniFile* ini = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr;
    if (ini != nullptr) ini->iniGetString("Navigation", key, "", out, size);
}

void menuHistoryToConnectScreen(MnuInterface* mnu) {
    if (mnu == nullptr) return;
    char name[260];
    mnu->mnuSetRememberMenu(0);
    // The old history is dropped before the two pushes, which leaves the connect screen as the
    // newest entry with the main menu beneath it.
    mnu->mnuClearMenuHistory();
    menuNavigation(mnu, "MainMenu", name, sizeof name);
    mnu->mnuPushMenuHistory(name);
    menuNavigation(mnu, "ConnectScreen", name, sizeof name);
    mnu->mnuPushMenuHistory(name);
}

bool menuChatTakesKey(MnuInterface* mnu, TxtInterface* txt, const InputMessage* message, int chatInputItem) {
    if (mnu == nullptr || message == nullptr || message->type != kControlKey || txt == nullptr ||
        !txt->txtIsPrintableKey(message))
        return false;
    MenuControl* control = menuPart<MenuControl>(mnu, chatInputItem, kItemControl);
    // A chat line that already has the focus gets the key by the normal way, so false is returned
    // to keep it from being entered twice.
    if (control == nullptr || control->IsSelected()) return false;
    mnu->mnuFocusItem(chatInputItem);
    // The key that moved the focus is passed on as well; otherwise the first character typed would
    // be lost.
    control->HandleInput(message);
    return true;
}

void gameplayBlockFill(IniFile* options, uint8_t out[kGameplayBlockSize]) {
    for (int i = 0; i < kGameplayBlockSize; ++i) out[i] = 0;
    if (options == nullptr) return;
    for (int i = 0; i < kGameplayBlockSize - 1; ++i) {
        const int32_t value = options->iniGetInt("GameplayOptions", kGameplayKeys[i], 0);
        // Values are clamped before the narrowing cast, which would wrap them: 300 is stored as
        // 255 and not 44, and -5 as 0. The block's last byte has no key and stays 0.
        out[i] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
}

void sessionPasswordGet(char* out, int size) {
    const char* text = std::getenv(kPasswordVariable);
    // A variable that was never set reads the same as one set from null: an empty text.
    strCopy(out, text != nullptr ? text : "", size);
}

void sessionPasswordSet(const char* text) { setenv(kPasswordVariable, text != nullptr ? text : "", 1); }
