/*
 * Runs the page where the players of a network session read the mission summary, chat and wait for
 * the start. InitMenuCode fills the items once; after that Update polls the network, refreshes the
 * player list and the chat, and lets the host's fly item become usable when the player list
 * reports everyone in. The host leaves through a click handled by InputEvent, a client when Update
 * sees the launch. Both ways set leaving, which stops further updates and a second launch.
 */
#include "menus/Netbaypage/netbaypage_screen.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "menus/netsetup/screen_items.h"
#include "missions/core/mission_records.h"
#include "missions/netplay/mp_object_types.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "platform/os/sync.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// Loaded and unloaded within InitMenuCode, so labels can be looked up only between those two
// calls.
constexpr const char* kTextFile = "MissionSummary.str";
constexpr int kChatChars = 259;
constexpr int kFlags = 2;

// Guards the update's question whether this machine hosts.
std::atomic<int> g_spin{0};

}  // namespace

// Works on its own copy of the take-off time, so the mission's header stays unchanged. Seconds are
// rounded to the nearest whole: 3725.4 adds 3725 before timeNormalize runs. A value that is not
// finite, or reaches a thousand million, is ignored and the take-off time comes back; the bound
// also keeps the cast within 32 bits.
TimeOfDay netbayTimeAfter(TimeOfDay takeOff, float plannedSeconds) {
    if (std::isfinite(plannedSeconds) && std::fabs(plannedSeconds) < 1.0e9f)
        takeOff.seconds += static_cast<int32_t>(std::lround(static_cast<double>(plannedSeconds)));
    takeOff.timeNormalize();
    return takeOff;
}

// The count is clamped to the array before it is used as a bound. With five waypoints and
// objectives at indexes 2 and 3, target is 2 (the first match) and last is 4. fillSummary takes a
// negative index as absent.
NetbayWaypoints netbayWaypoints(const AircraftMissionRecord& flight) {
    NetbayWaypoints w;
    const int count = flight.waypointCount < 0                   ? 0
                      : flight.waypointCount > kMissionWaypoints ? kMissionWaypoints
                                                                 : flight.waypointCount;
    if (count == 0) return w;
    w.last = count - 1;
    for (int i = 0; i < count; ++i)
        if (flight.waypoints[i].objective != 0) {
            w.target = i;
            break;
        }
    return w;
}

void NetbaypageScreen::enableFly(int flag) {
    // Update calls this on every pass while the host's players are all in, so an unchanged state
    // must not reach the menu again.
    if (flag == flyEnabled) return;
    flyEnabled = flag;
    menuEnable(mnu, kFlyItem, flag);
    dbgPrint("Netbaypage: fly %s", flag ? "enabled" : "disabled");
}

void NetbaypageScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    menuEnable(mnu, kDisabledItem, 0);
    isHost = net != nullptr ? net->netIsHost() : 0;
    leaving = 0;
    if (txt != nullptr) txt->txtLoadTextFile(kTextFile);
    mpResetThrottles();
    mpSetLocalPlayerState(1);
    lobbyLaunched = options != nullptr ? options->iniGetInt("MultiplayerOptions", "LobbyLaunched", 0) : 0;
    chatArea_ = menuTextArea(mnu, kChatAreaItem);
    chatLines = chatArea_ != nullptr ? chatArea_->GetVisibleLineCount() : 0;
    mpUpdateChatText(chatArea_, chatLines, 0);
    chatInput_ = menuEdit(mnu, kChatInputItem);
    if (chatInput_ != nullptr) chatInput_->SetText("");
    playerArea_ = menuTextArea(mnu, kPlayerAreaItem);
    const int allIn = mpFillPlayerList(playerArea_, 0, 0, 1);
    char name[kNameSize] = {};
    if (net != nullptr) net->netGetSessionName(name, sizeof name);
    if (MenuText* text = menuText(mnu, kSessionNameItem)) text->SetText(name);
    // Has to run before the text file is unloaded below, because it looks up its labels there.
    fillSummary();
    if (txt != nullptr) txt->txtUnloadTextFile(kTextFile);
    // Matches neither 0 nor 1, so the following enableFly call gets past its comparison and really
    // sets the item, even when the page is entered again.
    flyEnabled = -1;
    enableFly(allIn == 1 && isHost ? 1 : 0);
    if (net != nullptr) net->netSetPlayerReady(0);
    menuHistoryToConnectScreen(mnu);
    dbgPrint("Netbaypage: in the hangar as %s", isHost ? "host" : "client");
}

void NetbaypageScreen::fillSummary() {
    void* data = nullptr;
    if (msn != nullptr) msn->msnGetMissionData(&data);
    auto* mission = static_cast<MissionData*>(data);
    if (mission == nullptr) return;
    // Never returns null, so its result can go straight into snprintf and AddText.
    auto label = [&](const char* key) {
        const char* text = txt != nullptr ? txt->txtGetText(kTextFile, key) : nullptr;
        return text != nullptr ? text : "";
    };
    char date[128] = {};
    char line[400];
    if (txt != nullptr) txt->txtFormatDate(&mission->header.startDate, date, sizeof date, 0);
    std::snprintf(line, sizeof line, "%s %s", label("TXT_MENU_DATE"), date);
    if (MenuText* text = menuText(mnu, kDateItem)) text->SetText(line);

    MenuTextArea* area = menuTextArea(mnu, kSummaryItem);
    if (area == nullptr) return;
    IniFile* own = mnu != nullptr ? mnu->mnuGetMenuIni(1) : nullptr;
    // Horizontal position of the value column, taken from the page's own ini file.
    const int right = own != nullptr ? own->iniGetInt("SummaryText", "RightColPosition", 0) : 0;
    area->SetCursor(0, 0);
    area->AddText(label("TXT_MENU_MISSION_OBJECTIVE"), kFlags);
    area->AddText(mission->summary, kFlags);
    area->NewLine();
    // A player without a seat has no flight: nothing more to show.
    AircraftMissionRecord* flight =
        missionListGetAircraft(mission->aircraftMissions, mission->playerMissionIndex);
    if (flight == nullptr) {
        dbgPrint("Netbaypage: the mission holds no flight of this player");
        return;
    }
    int cursor[2] = {0, 0};
    area->GetCursor(cursor);
    // Remembers the height of the first row: the labels are written downwards from here, then the
    // cursor returns to y for the values beside them.
    int y = cursor[1];
    area->AddText(label("TXT_MENU_CALLSIGN"), kFlags);
    area->AddText(label("TXT_MENU_AIRCRAFT"), kFlags);
    area->SetCursor(right, y);
    area->AddText(flight->name, kFlags);
    const int32_t typeCount = aircraftTypes != nullptr ? aircraftTypes->getTypeCount() : 0;
    const int size = flight->size < 0 ? 0 : flight->size > kMissionMembers ? kMissionMembers : flight->size;
    // One line for each type present, in type order: members of types 3, 3, 5, 3 give a line with
    // 3 for type 3 and one with 1 for type 5. A type number outside the list is not shown.
    for (int32_t type = 0; type < typeCount; ++type) {
        int count = 0;
        for (int i = 0; i < size; ++i) count += flight->members[i].aircraftType == type ? 1 : 0;
        if (count == 0) continue;
        const char* typeName = aircraftTypes->getTypeFullName(type);
        std::snprintf(line, sizeof line, "%d %s", count, typeName != nullptr ? typeName : "");
        area->AddText(line, kFlags);
    }
    const NetbayWaypoints w = netbayWaypoints(*flight);
    area->NewLine();
    area->GetCursor(cursor);
    y = cursor[1];
    area->SetCursor(0, y);
    area->AddText(label("TXT_MENU_TAKE_OFF"), kFlags);
    if (w.target >= 0) area->AddText(label("TXT_MENU_TIME_ON_TARGET"), kFlags);
    if (w.last >= 0) area->AddText(label("TXT_MENU_LANDING"), kFlags);
    area->SetCursor(right, y);
    const TimeOfDay takeOff = mission->header.startTime;
    char text[64] = {};
    auto addTime = [&](const TimeOfDay& at) {
        // Cleared each time, so that without a text interface the line is empty instead of showing
        // the previous time.
        text[0] = 0;
        if (txt != nullptr) txt->txtFormatTime(&at, text, sizeof text, 2);
        area->AddText(text, kFlags);
    };
    addTime(takeOff);
    // These conditions and their order must match those of the labels above, or times would stand
    // beside the wrong labels.
    if (w.target >= 0) addTime(netbayTimeAfter(takeOff, flight->waypoints[w.target].arrivalTime));
    if (w.last >= 0) addTime(netbayTimeAfter(takeOff, flight->waypoints[w.last].arrivalTime));
}

void NetbaypageScreen::Update() {
    if (leaving || net == nullptr) return;
    net->netUpdate();
    while (g_spin.exchange(1) != 0) plat::os::sleepMs(50);
    isHost = net->netIsHost();
    // Without this release the next Update would wait forever in the loop above.
    g_spin.store(0);
    // The list call stands first in the condition so that a client's player list is refreshed too.
    if (mpFillPlayerList(playerArea_, 1, 0, 1) == 1 && isHost) enableFly(1);
    mpUpdateChatText(chatArea_, chatLines, 1);
    if (!isHost && net->netIsGameLaunched()) {
        mpSetLocalPlayerState(2);
        dbgPrint("Netbaypage: the host launched");
        if (mnu != nullptr) mnu->mnuPostMessage(MENU_EXIT, 1);
        // Later updates return at once, so the exit is posted a single time.
        leaving = 1;
    }
}

void NetbaypageScreen::sendChat() {
    if (chatInput_ == nullptr) return;
    char line[kChatChars + 1];
    chatInput_->GetText(line, sizeof line);
    // Guarantees a terminator in the last of the 260 bytes, whatever GetText wrote.
    line[kChatChars] = 0;
    chatInput_->SetText("");
    if (net != nullptr) net->netSendChat(line, -1, -1);
    dbgPrint("Netbaypage: chat %s", line);
    mpUpdateChatText(chatArea_, chatLines, 0);
}

void NetbaypageScreen::Notify(int id) {
    if (id == kChatInputItem) sendChat();
}

// Asks the network again instead of relying on isHost from the last update. mnu is used without a
// test, so a caller must have checked it, as InputEvent does.
void NetbaypageScreen::launch() {
    if (net == nullptr || !net->netIsHost()) return;
    net->netSetGameLaunched();
    mpSetLocalPlayerState(2);
    dbgPrint("Netbaypage: launched");
    mnu->mnuPostMessage(MENU_EXIT, 1);
    leaving = 1;
}

int NetbaypageScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    // A key meant for the chat line must not also count as a click on an item.
    if (menuChatTakesKey(mnu, txt, message, kChatInputItem)) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kFlyItem) {
        if (flyEnabled == 1 && !leaving) launch();
    } else if (item == kBackItem) {
        // The session is closed before either way out; a game started from a lobby exits,
        // otherwise the object types are reset and the menu goes back.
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
