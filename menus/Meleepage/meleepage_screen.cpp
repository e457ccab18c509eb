#include "menus/Meleepage/meleepage_screen.h"

#include <atomic>

#include "menus/netsetup/net_setup_checks.h"
#include "menus/netsetup/screen_items.h"
#include "missions/core/mission_records.h"
#include "missions/netplay/mp_object_types.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "platform/os/sync.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

constexpr const char* kMenuTextFile = "MenuText.str";
constexpr int kChatChars = 259;

// The received flag, set by the session-data callback and taken by the update, under the spin flag.
std::atomic<int> g_spin{0};
int g_received = 0;

void takeSpin(uint32_t retryMs) {
    while (g_spin.exchange(1) != 0) plat::os::sleepMs(retryMs);
}
void releaseSpin() { g_spin.store(0); }

}  // namespace

void MeleepageScreen::onSessionData() {
    takeSpin(100);
    g_received = 1;
    releaseSpin();
}

bool MeleepageScreen::readSession() {
    if (net == nullptr) return false;
    uint8_t bytes[kDogfightSessionDataSize];
    const int32_t size = net->netCopySessionData(bytes, sizeof bytes);
    DogfightSessionData block;
    // A block of another size or kind keeps what the screen had.
    if (!dogfightRead(bytes, size, &block)) return false;
    session = block;
    return true;
}

void MeleepageScreen::checkMap() {
    mapValid = terrainFilesCheck(session.missionMap);
    strCopy(lastMap, session.missionMap, sizeof lastMap);
    dbgPrint("Meleepage: map %s %s", session.missionMap,
             mapValid ? "matches the host's" : "is not the host's");
}

void MeleepageScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    // A module loaded again starts with the flags free (the last exit kept the spin flag).
    g_spin.store(0);
    g_received = 0;
    menuEnable(mnu, kDisabledItem, 0);
    mapValid = aircraftValid = 0;
    lastMap[0] = 0;
    warningKind = -1;
    warningShown = 0;
    flyEnabled = -1;
    if (net != nullptr) {
        net->netSetSessionDataCallback(&MeleepageScreen::onSessionData);
        net->netClearChatLines();
        net->netSetPlayerReady(0);
        isHost = net->netIsHost();
        char name[kNameSize] = {};
        net->netGetSessionName(name, sizeof name);
        if (MenuText* text = menuText(mnu, kSessionNameItem)) text->SetText(name);
    }
    void* data = nullptr;
    if (msn != nullptr) msn->msnGetMissionData(&data);
    const auto* mission = static_cast<MissionData*>(data);
    // Without the player's flight there is nothing to fly.
    hasFlight = mission != nullptr && mission->playerMissionIndex >= 0 &&
                mission->playerMissionIndex < mission->aircraftMissions.count();
    mpResetThrottles();
    mpSetLocalPlayerState(1);
    lobbyLaunched = options != nullptr ? options->iniGetInt("MultiplayerOptions", "LobbyLaunched", 0) : 0;
    chatArea_ = menuTextArea(mnu, kChatAreaItem);
    chatLines = chatArea_ != nullptr ? chatArea_->GetVisibleLineCount() : 0;
    mpUpdateChatText(chatArea_, chatLines, 0);
    chatInput_ = menuEdit(mnu, kChatInputItem);
    if (chatInput_ != nullptr) chatInput_->SetText("");
    playerArea_ = menuTextArea(mnu, kPlayerAreaItem);
    mpFillPlayerList(playerArea_, 0, 1, -1);
    readSession();
    if (isHost) {
        mapValid = aircraftValid = 1;
    } else {
        aircraftValid = aircraftListCheck();
        checkMap();
    }
    if (MenuText* warning = menuText(mnu, kWarningItem)) warning->SetText("");
    flyAndWarningPass();
    if (mnu != nullptr) {
        char name[kNameSize];
        mnu->mnuSetRememberMenu(0);
        mnu->mnuClearMenuHistory();
        menuNavigation(mnu, "MainMenu", name, sizeof name);
        mnu->mnuPushMenuHistory(name);
        menuNavigation(mnu, "ConnectScreen", name, sizeof name);
        mnu->mnuPushMenuHistory(name);
    }
    dbgPrint("Meleepage: on the dogfight screen as %s", isHost ? "host" : "client");
}

void MeleepageScreen::ExitMenuCode() {
    if (net != nullptr) net->netSetSessionDataCallback(nullptr);
    // Kept taken: the module is unloaded next, and a callback still under way must not run into it.
    takeSpin(50);
    MenuScreen::ExitMenuCode();
}

void MeleepageScreen::flyAndWarningPass() {
    const int launched = net != nullptr && net->netIsGameLaunched();
    const int fly = hasFlight && mapValid && aircraftValid && (isHost || launched) ? 1 : 0;
    if (fly != flyEnabled) {
        flyEnabled = fly;
        menuEnable(mnu, kFlyItem, fly);
        dbgPrint("Meleepage: fly %s", fly ? "enabled" : "disabled");
    }
    MenuText* warning = menuText(mnu, kWarningItem);
    const char* key = nullptr;
    int32_t kind = -1;
    if (!aircraftValid) {
        key = "TXT_MENU_AIRCRAFT_INVALID";
        kind = 1;
    } else if (!mapValid) {
        key = "TXT_MENU_MAP_INVALID";
        kind = 2;
    }
    if (kind == 2 && txt != nullptr) {
        // A map the terrain list lacks is not installed at all.
        TerInterface* ter = nullptr;
        ImInterface* im = moduleGlobals().im;
        if (imGet(im, "TER", &ter) && ter != nullptr) {
            if (!ter->terSelectTerrain(session.missionMap)) {
                key = "TXT_MENU_MAP_NOT_INSTALLED";
                kind = 3;
            }
            imRelease(im, "TER", &ter);
        }
    }
    if (kind != -1) {
        if (kind == warningKind) return;
        char text[kNameSize] = {};
        if (txt != nullptr) {
            txt->txtLoadTextFile(kMenuTextFile);
            strCopy(text, txt->txtGetText(kMenuTextFile, key), sizeof text);
            txt->txtUnloadTextFile(kMenuTextFile);
        }
        if (warning != nullptr) {
            warning->SetText(text);
            warning->SetVisible(1);
        }
        warningKind = kind;
        warningShown = 1;
        dbgPrint("Meleepage: warning %s", key);
        return;
    }
    if (warning != nullptr && warning->IsVisible()) {
        warning->SetText("");
        warning->SetVisible(0);
    }
    warningShown = 0;
    warningKind = -1;
}

void MeleepageScreen::Update() {
    if (net == nullptr) return;
    net->netUpdate();
    takeSpin(50);
    if (!isHost && g_received) {
        if (readSession() && !strEqual(session.missionMap, lastMap, 0)) checkMap();
    }
    g_received = 0;
    isHost = net->netIsHost();
    releaseSpin();
    mpFillPlayerList(playerArea_, 1, 1, -1);
    mpUpdateChatText(chatArea_, chatLines, 1);
    flyAndWarningPass();
    if (MenuText* warning = menuText(mnu, kWarningItem)) {
        if (mnu->mnuIsInfoTextShown()) {
            if (warning->IsVisible()) warning->SetVisible(0);
        } else if (warningShown && !warning->IsVisible()) {
            warning->SetVisible(1);
        }
    }
}

void MeleepageScreen::sendChat() {
    if (chatInput_ == nullptr) return;
    char line[kChatChars + 1];
    chatInput_->GetText(line, sizeof line);
    line[kChatChars] = 0;
    chatInput_->SetText("");
    if (net != nullptr) net->netSendChat(line, -1, -1);
    mpUpdateChatText(chatArea_, chatLines, 0);
}

void MeleepageScreen::Notify(int id) {
    if (id == kChatInputItem) sendChat();
}

int MeleepageScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    if (message->type == kControlKey && txt != nullptr && txt->txtIsPrintableKey(message)) {
        MenuControl* control = menuPart<MenuControl>(mnu, kChatInputItem, kItemControl);
        if (control != nullptr && !control->IsSelected()) {
            mnu->mnuFocusItem(kChatInputItem);
            control->HandleInput(message);
            return 0;
        }
    }
    const int item = GetClickedDestinationItem(message);
    if (item == kFlyItem) {
        if (flyEnabled != 1) return item;
        if (net != nullptr && net->netIsHost()) {
            net->netSetGameLaunched();
        } else {
            void* data = nullptr;
            if (msn != nullptr) msn->msnGetMissionData(&data);
            if (data != nullptr)
                mpCheckAircraftTypeFiles(static_cast<MissionData*>(data)->playerAircraftType);
        }
        mpSetLocalPlayerState(2);
        dbgPrint("Meleepage: flying");
        mnu->mnuPostMessage(MENU_EXIT, 1);
    } else if (item == kBackItem) {
        if (net != nullptr) net->netCloseSession();
        if (lobbyLaunched) {
            mnu->mnuPostMessage(MENU_EXIT, 2);
        } else {
            mpResetObjectTypes();
            mnu->mnuPostMessage(MENU_BACK, 0);
        }
    } else if (item > 0) {
        mnu->mnuPostMessage(MENU_SWITCH, item);
    }
    return item;
}
