/*
 * Lets the player set up a network game and host it. InitMenuCode leaves the lobby session and
 * fills the items from the stored options and the pilot's callsign, and Notify keeps the password
 * item in step with the session type. A click reaches create or backToLobby through InputEvent;
 * create has host read the items back, store them and open the session, then loads the mission
 * control and posts the switch to the mode's screen. sessionType and gameType hold the choices
 * between these calls. InitMenuCode has to run first, because it also fetches the two screen names
 * create needs.
 */
#include "menus/Servesetupbox/servesetupbox_screen.h"

#include <cstdio>

#include "menus/netsetup/net_setup_checks.h"
#include "menus/netsetup/screen_items.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/net.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/strings.h"

namespace {

// Every text here is looked up in this file. InitMenuCode and create each load it before their
// first lookup and unload it at their end, so text belongs between those two calls.
constexpr const char* kTextFile = "Lobbypage.str";
// host writes SessionType, GameType and MaxPlayers here, and InitMenuCode reads them back the next
// time the popup opens.
constexpr const char* kSection = "Multiplayer";
// The range offered in the players list. Its row 0 stands for this count, so row and count differ
// by 2.
constexpr int kFewestPlayers = 2;
constexpr int kMostPlayers = 16;

// Brings any stored or selected count into 2 to 16: 0, the default for a missing option, gives 2,
// 15 stays 15, and 40 gives 16.
int limitedMaxPlayers(int32_t stored) {
    if (stored <= kFewestPlayers) return kFewestPlayers;
    if (stored > kMostPlayers - 1) return kMostPlayers;
    return stored;
}

}  // namespace

// Turns a missing text or a missing text interface into an empty string, so callers can pass the
// result on without a null check.
const char* ServesetupboxScreen::text(const char* key) {
    const char* t = txt != nullptr ? txt->txtGetText(kTextFile, key) : nullptr;
    return t != nullptr ? t : "";
}

void ServesetupboxScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    if (txt != nullptr) txt->txtLoadTextFile(kTextFile);
    // Zeroed first, so that fields the load leaves alone still have a defined value when the
    // callsign is used.
    PilotProfile profile{};
    pilotLoadCurrent(&profile);
    char name[kNameSize];
    // The pattern comes from a data file: only one text conversion is accepted.
    formatChecked(name, sizeof name, text("TXT_MENU_NEW_GAMENAME_FORMAT"), "s", profile.callsign);
    if (net != nullptr) net->netLeaveLobby();
    sessionType = options != nullptr ? options->iniGetInt(kSection, "SessionType", 0) : 0;
    // Stored values other than 1 count as 0, so a damaged option such as 7 opens as a public game.
    // The result also serves as a list row below.
    sessionType = sessionType == 1 ? 1 : 0;
    gameType = options != nullptr ? options->iniGetInt(kSection, "GameType", 0) : 0;
    gameType = gameType == 1 ? 1 : 0;
    const int most =
        limitedMaxPlayers(options != nullptr ? options->iniGetInt(kSection, "MaxPlayers", 0) : 0);
    if (MenuEdit* edit = menuEdit(mnu, kNameItem)) edit->SetText(name);
    // The order of the rows matters: row 0 is public and row 1 private, the same numbers as
    // sessionType, and host reads the row back as the type.
    if (MenuList* list = menuList(mnu, kSessionTypeItem)) {
        list->Clear();
        list->AddString(text("TXT_MENU_SESSION_PUBLIC"));
        list->AddString(text("TXT_MENU_SESSION_PRIVATE"));
        list->SetSelection(sessionType);
    }
    char password[kNameSize];
    sessionPasswordGet(password, sizeof password);
    if (MenuEdit* edit = menuEdit(mnu, kPasswordItem)) edit->SetText(password);
    menuEnable(mnu, kPasswordItem, sessionType == 1);
    // As with the session type, the row number is the value: row 0 dogfight, row 1 mission.
    if (MenuList* list = menuList(mnu, kGameTypeItem)) {
        list->Clear();
        list->AddString(text("TXT_MENU_TYPE_DOGFIGHT"));
        list->AddString(text("TXT_MENU_TYPE_MISSION"));
        list->SetSelection(gameType);
    }
    if (MenuList* list = menuList(mnu, kMaxPlayersItem)) {
        list->Clear();
        for (int n = kFewestPlayers; n <= kMostPlayers; ++n) {
            char number[8];
            std::snprintf(number, sizeof number, "%d", n);
            list->AddString(number);
        }
        // Converts a count to its row: 8 players select row 6.
        list->SetSelection(most - kFewestPlayers);
    }
    // The menu names come from this menu's own navigation entries and are kept in the members
    // until create picks one by game type.
    menuNavigation(mnu, "DogfightScreen", dogfightScreen, sizeof dogfightScreen);
    menuNavigation(mnu, "MissionScreen", missionScreen, sizeof missionScreen);
    if (txt != nullptr) txt->txtUnloadTextFile(kTextFile);
}

void ServesetupboxScreen::ExitMenuCode() { MenuScreen::ExitMenuCode(); }

// Reacts only to the session type list. A missing list or another row than 1 counts as public,
// which disables the password item.
void ServesetupboxScreen::Notify(int id) {
    if (id != kSessionTypeItem) return;
    MenuList* list = menuList(mnu, kSessionTypeItem);
    sessionType = list != nullptr && list->GetSelection() == 1 ? 1 : 0;
    menuEnable(mnu, kPasswordItem, sessionType == 1);
}

// Reads the items afresh instead of relying on earlier notifications, then stores the choices and
// opens the session. Without a network interface it returns 0 before anything is stored.
int ServesetupboxScreen::host() {
    if (net == nullptr) return 0;
    char name[kNameSize];
    menuEditText(mnu, kNameItem, name, sizeof name);
    MenuList* sessionList = menuList(mnu, kSessionTypeItem);
    MenuList* gameList = menuList(mnu, kGameTypeItem);
    MenuList* playersList = menuList(mnu, kMaxPlayersItem);
    sessionType = sessionList != nullptr && sessionList->GetSelection() == 1 ? 1 : 0;
    gameType = gameList != nullptr && gameList->GetSelection() == 1 ? 1 : 0;
    const int selection = playersList != nullptr ? playersList->GetSelection() : 0;
    // Turns the row back into a count: row 6 gives 8. A negative selection such as -1 would give 1
    // and is raised to 2.
    const int most = limitedMaxPlayers(selection + kFewestPlayers);
    // Stays empty for a public game, even when text is left in the disabled password item.
    char password[kNameSize] = {};
    // Stored before the attempt to host, so the choices are remembered even if hosting fails.
    if (options != nullptr) {
        options->iniSetInt(kSection, "SessionType", sessionType);
        options->iniSetInt(kSection, "GameType", gameType);
        options->iniSetInt(kSection, "MaxPlayers", most);
    }
    if (sessionType == 1) {
        menuEditText(mnu, kPasswordItem, password, sizeof password);
        sessionPasswordSet(password);
    }
    uint8_t block[kGameplayBlockSize];
    gameplayBlockFill(options, block);
    // info points into this function's local buffers for name, password and gameplay block, so it
    // must not be used after host returns.
    SessionInfo info{};
    info.name = name;
    info.password = password;
    info.passwordFlag = sessionType;
    info.gameType = gameType;
    info.maxPlayers = most;
    info.data = block;
    info.dataSize = kGameplayBlockSize;
    const int hosted = net->netHostSession(&info);
    dbgPrint("Servesetupbox: hosting %s %s", name, hosted ? "started" : "failed");
    return hosted;
}

void ServesetupboxScreen::backToLobby() {
    if (net != nullptr) net->netEnterLobby();
    if (mnu != nullptr) mnu->mnuPostMessage(MENU_CLOSE, 0);
}

// Hosts the game and prepares the mode's screen behind a message box. It uses mnu without a check,
// relying on InputEvent, its caller, to have made one.
void ServesetupboxScreen::create() {
    if (txt != nullptr) txt->txtLoadTextFile(kTextFile);
    mnu->mnuMessageBox(text("TXT_MENU_CREATING"), 0);
    mnu->mnuShowWaitCursor();
    int ok = host();
    if (ok) {
        mnu->mnuSetDefaultMenu(gameType == 1 ? missionScreen : dogfightScreen);
        aircraftListExchange(1);
        const char* control = gameType == 1 ? "Netsortie" : "Netmelee";
        if (mmg != nullptr) mmg->mmgLoadMissionControl(control);
        // Without the mode's mission control the mode's screen cannot work: the game is given up.
        if (mmg == nullptr || !mmg->mmgIsMissionControlLoaded()) {
            dbgPrint("Servesetupbox: mission control %s did not load", control);
            // net is not null here, because host returns 0 without it. The session is already open
            // and has to be closed, and clearing ok sends the flow into the failure branch below.
            net->netCloseSession();
            ok = 0;
        }
    }
    // Done on both paths, so the "creating" box is gone before the error box is shown.
    mnu->mnuHideWaitCursor();
    mnu->mnuCloseMessageBox();
    if (ok) {
        mnu->mnuPostMessage(MENU_SWITCH, -1);
    } else {
        mnu->mnuMessageBox(text("TXT_MENU_ERR_CREATE"), 1);
        if (net != nullptr) net->netClearChatLines();
        backToLobby();
    }
    if (txt != nullptr) txt->txtUnloadTextFile(kTextFile);
}

// Acts on mouse button 0 only, and only on the event whose low state bits are clear, so one click
// does not start create twice. The clicked item's number is returned even when it is neither
// create nor cancel.
int ServesetupboxScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    if (message->type != kControlMouseButton || message->code != 0) return 0;
    if ((message->state & kControlLowBitsMask) != 0) return 0;
    const int item = mnu->mnuGetClickedItem();
    if (item == kCreateItem)
        create();
    else if (item == kCancelItem)
        backToLobby();
    return item;
}
