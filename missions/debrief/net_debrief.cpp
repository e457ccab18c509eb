/*
 * Runs the debriefings of the co-operative and dogfight modes on top of a shared screen class.
 * Each mode opens the base, then calls openItems(), which acquires NET and looks up the menu
 * parts, and openHistory(), which prepares the way out; its page is drawn last, once per opening.
 * After that, Update() keeps the network, player list and chat going, while InputEvent() and
 * Notify() handle clicks and typed chat. Menu parts and NET may be null, so their users test them
 * first. ExitMenuCode() gives NET back.
 */
#include "missions/debrief/net_debrief.h"

#include <algorithm>

#include <cstdio>
#include <vector>

#include "missions/core/mission_records.h"
#include "missions/debrief/debrief_common.h"
#include "missions/netplay/debrief_ratio.h"
#include "missions/netplay/mp_messages.h"
#include "missions/netplay/mp_object_types.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

using debriefcommon::kAlignLeft;
using debriefcommon::kAlignRight;
using debriefcommon::kCentred;
constexpr int kChatNotify = 11;
// Item numbers in the menu layout. clickedItem() reports clicks by these numbers, and itemPart()
// uses them to find an item's parts.
constexpr int kSystemItem = 1;
constexpr int kFlyAgainItem = 4;
constexpr int kLeaveItem = 5;
constexpr int kChatItem = 10;
constexpr int kChatEntryItem = 11;
constexpr int kPlayerItem = 12;
constexpr int kPictureItem = 14;
constexpr int kSessionItem = 15;
constexpr int kPageItem = 16;
// The state the local player takes on opening, and the one the co-operative mode waits for in the
// other players.
constexpr int kInDebriefing = 5;
using debriefcommon::kNavigation;
constexpr const char* kDogfightSection = "DogfightDebrief";
constexpr const char* kMenuTextFile = "MenuText.str";

using debriefcommon::isGunRoundKind;
using debriefcommon::orEmpty;

// Returns null when there is no menu interface or the item has no part of that kind. The cast is
// unchecked, so T must be the class that belongs to the kind passed in.
template <typename T>
T* itemPart(MnuInterface* mnu, int item, int kind) {
    void* part = nullptr;
    if (mnu == nullptr || !mnu->mnuGetItemInterface(item, kind, &part)) return nullptr;
    return static_cast<T*>(part);
}

// A button's flags: a hot spot's, or a text button's (the same part under its own kind).
MenuHotSpot* buttonOf(MnuInterface* mnu, int item) {
    MenuHotSpot* part = itemPart<MenuHotSpot>(mnu, item, kItemHotSpot);
    return part != nullptr ? part : itemPart<MenuHotSpot>(mnu, item, kItemTextButton);
}

int32_t cursorY(MenuTextArea& area) {
    int at[2] = {0, 0};
    area.GetCursor(at);
    return at[1];
}

}  // namespace

// Shared by both modes.

void NetDebriefScreen::openItems() {
    // Cleared before the request, so that it stays null if NET cannot be had. A non-null net is
    // therefore one that ExitMenuCode() has to release.
    net = nullptr;
    imGet(moduleGlobals().im, "NET", &net);
    mpResetThrottles();
    mpSetLocalPlayerState(kInDebriefing);
    if (MenuHotSpot* system = buttonOf(mnu, kSystemItem)) system->SetEnabled(0);
    // The base's text area and title give way to pageArea, where both modes write their page.
    if (textArea != nullptr) textArea->SetActive(0);
    if (pageTitle != nullptr) pageTitle->SetVisible(0);
    pageArea = itemPart<MenuTextArea>(mnu, kPageItem, kItemTextArea);
    if (pageArea != nullptr) {
        pageArea->SetActive(1);
        // The page is appended to whatever the area holds, so text from an earlier opening has to
        // go first.
        pageArea->Clear();
    }
    sessionLabel = itemPart<MenuText>(mnu, kSessionItem, kItemText);
    if (sessionLabel != nullptr) sessionLabel->SetVisible(1);
    chatArea = itemPart<MenuTextArea>(mnu, kChatItem, kItemTextArea);
    chatLines = 0;
    if (chatArea != nullptr) {
        chatArea->SetActive(1);
        // Kept for Update(), which passes the same line count each time it refreshes the chat.
        chatLines = chatArea->GetVisibleLineCount();
        mpUpdateChatText(chatArea, chatLines, 0);
    }
    chatEntry = itemPart<MenuEdit>(mnu, kChatEntryItem, kItemEdit);
    if (chatEntry != nullptr) {
        chatEntry->SetActive(1);
        chatEntry->Clear();
    }
    playerArea = itemPart<MenuTextArea>(mnu, kPlayerItem, kItemTextArea);
    if (playerArea != nullptr) playerArea->SetActive(1);
}

// Replaces the menu history with two pages, firstPage below and "ConnectScreen" on top, and reads
// the menu that item 4 returns to. The co-operative mode starts from "Frontpage", the dogfight
// from "MainMenu".
void NetDebriefScreen::openHistory(const char* firstPage, const char* returnKey) {
    char name[kDebriefNameSize];
    returnMenu[0] = 0;
    if (mnu != nullptr) {
        mnu->mnuSetRememberMenu(0);
        mnu->mnuClearMenuHistory();
        for (const char* key : {firstPage, "ConnectScreen"}) {
            // Without a menu INI an empty name is pushed, not leftover bytes from the buffer.
            name[0] = 0;
            if (menuIni != nullptr) menuIni->iniGetString(kNavigation, key, "", name, sizeof name);
            mnu->mnuPushMenuHistory(name);
        }
    }
    if (menuIni != nullptr) menuIni->iniGetString(kNavigation, returnKey, "", returnMenu, sizeof returnMenu);
    lobbyLaunched = 0;
    OptInterface* opt = nullptr;
    if (imGet(moduleGlobals().im, "OPT", &opt)) {
        IniFile* options = nullptr;
        if (opt->optGetOptions(&options) && options != nullptr) {
            lobbyLaunched = options->iniGetBool("MultiplayerOptions", "LobbyLaunched", 0) != 0 ? 1 : 0;
            // The options come from OPT, so they go back before OPT itself is released below.
            opt->optReleaseOptions(&options);
        }
        imRelease(moduleGlobals().im, "OPT", &opt);
    }
    // The base's four pages are not used.
    for (int button = 6; button <= 9; ++button)
        if (MenuHotSpot* page = buttonOf(mnu, button)) page->SetActive(0);
    if (MenuImage* picture = itemPart<MenuImage>(mnu, kPictureItem, kItemImage)) picture->SetVisible(0);
}

void NetDebriefScreen::enableFlyAgain(int flag) {
    if (MenuHotSpot* again = buttonOf(mnu, kFlyAgainItem)) again->SetEnabled(flag);
}

// The pointer is cleared along with the release, so a late Update() or Notify() finds null and
// leaves the network alone. NET is released before the base closes.
void NetDebriefScreen::ExitMenuCode() {
    if (net != nullptr) imRelease(moduleGlobals().im, "NET", &net);
    net = nullptr;
    DebriefScreen::ExitMenuCode();
}

void NetDebriefScreen::Notify(int value) {
    if (value != kChatNotify || chatEntry == nullptr) return;
    char line[kDebriefNameSize] = {};
    // The line is copied out before the entry is cleared. An empty line still clears the entry but
    // sends nothing.
    chatEntry->GetText(line, sizeof line);
    chatEntry->Clear();
    if (net != nullptr && line[0] != 0) net->netSendChat(line, -1, -1);
}

int NetDebriefScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    TxtInterface* txt = services().txt;
    if (message->type == kControlKey && txt != nullptr && txt->txtIsPrintableKey(message)) {
        MenuControl* entry = itemPart<MenuControl>(mnu, kChatEntryItem, kItemControl);
        // Only an unselected entry needs help. The key that moves the focus is handed to the entry
        // directly, or the first letter of the message would be lost; later keys find the entry
        // selected and take the ordinary path.
        if (entry != nullptr && !entry->IsSelected()) {
            mnu->mnuFocusItem(kChatEntryItem);
            return entry->HandleInput(message);
        }
    }
    const int item = clickedItem(message);
    if (item == kFlyAgainItem) {
        // A hook that does nothing in this class; the dogfight overrides it to write a debug line.
        logFlyAgain();
        // returnMenu was read by openHistory(). It has to be the default menu before the switch
        // with -1 is posted, since that message names no item.
        mnu->mnuSetDefaultMenu(returnMenu);
        mnu->mnuPostMessage(MENU_SWITCH, -1);
    } else if (item == kLeaveItem) {
        if (lobbyLaunched) {
            mnu->mnuPostMessage(MENU_EXIT, 2);
        } else {
            // Dropped only on the way out through item 5. Item 4 keeps the type data, as the
            // player is going back to fly again.
            mpResetObjectTypes();
            mnu->mnuPostMessage(MENU_SWITCH, kLeaveItem);
        }
    }
    return item;
}

// Co-operative.

void DebriefNetsortieClass::InitMenuCode() {
    DebriefScreen::InitMenuCode();
    openItems();
    // Stays 0 when NET is missing. A value of 1 thus proves that net is not null, which the next
    // line relies on.
    isHost = net != nullptr && net->netIsHost() ? 1 : 0;
    if (isHost) net->netClearGameLaunched();
    if (sessionLabel != nullptr) {
        char name[kDebriefNameSize] = {};
        if (net != nullptr) net->netGetSessionName(name, sizeof name);
        sessionLabel->SetText(name);
    }
    allBack = 0;
    // On a client the && stops before the list is asked, so item 4 starts disabled there. The host
    // can start with it enabled if the other players are already in the debriefing.
    const bool everybody = isHost && mpFillPlayerList(playerArea, 0, 1, kInDebriefing) == 1;
    openHistory("Frontpage", "CoopScreen");
    enableFlyAgain(everybody ? 1 : 0);
    DrawCoopPage();
}

// Decides when item 4 opens from the list's result: 1 when the players are in the debriefing, -1
// when one is not. The host enables it at the first 1 and does not disable it again. A client
// needs a 1 followed by a -1: with results -1, 1, -1 the first is ignored, the second sets allBack
// and the third enables the item. Without allBack, a player still flying would look like a host
// who had left.
void DebriefNetsortieClass::Update() {
    // Runs first, so that the list and chat below are refreshed from the state it leaves.
    if (net != nullptr) net->netUpdate();
    const int r = mpFillPlayerList(playerArea, 1, 1, kInDebriefing);
    if (isHost) {
        if (r == 1) enableFlyAgain(1);
    } else if (!allBack) {
        if (r == 1) allBack = 1;
    } else if (r == -1) {
        enableFlyAgain(1);  // the host went back to the co-operative screen
    }
    mpUpdateChatText(chatArea, chatLines, 1);
}

// Writes the values first and measures where they fall, because the summary and outcome may take
// several lines; the labels are then placed at those heights.
void DebriefNetsortieClass::DrawCoopPage() {
    if (pageArea == nullptr) return;
    MenuTextArea& area = *pageArea;
    const int32_t lx = leftColumn[0];
    area.AddTextAt(missionData != nullptr ? missionData->name : "", rightColumn[0], rightColumn[1],
                   kAlignLeft);
    area.AddText(missionData != nullptr ? missionData->summary : "", kAlignLeft);
    area.NewLine();
    // Height of the flight time. Label 19 goes here and label 15 on the line after it, at the
    // start of the outcome.
    const int32_t p1 = cursorY(area);
    char value[kDebriefTextSize];
    formatFlownTime(status != nullptr ? status->playerFlightTime : 0.0f, value, kDebriefNameSize);
    area.AddText(value, kAlignLeft);
    BuildOutcomeText(value, sizeof value);
    area.AddText(value, kAlignLeft);
    // Height of the rating, after an outcome of whatever length. Labels 16 and 17 start here,
    // beside the rating and the score.
    const int32_t p2 = cursorY(area);
    char key[64];
    std::snprintf(key, sizeof key, "TXT_MENU_MISSION_RATING_%d", status != nullptr ? status->result : 0);
    area.AddText(orEmpty(services().txt != nullptr ? services().txt->txtGetText(textFile, key) : nullptr),
                 kAlignLeft);
    std::snprintf(value, sizeof value, "%d", status != nullptr ? status->score : 0);
    area.AddText(value, kAlignLeft);
    area.AddTextAt(orEmpty(text(textFile, 12)), lx, leftColumn[1], kAlignLeft);
    area.AddText(orEmpty(text(textFile, 14)), kAlignLeft);
    area.AddTextAt(orEmpty(text(textFile, 19)), lx, p1, kAlignLeft);
    area.AddText(orEmpty(text(textFile, 15)), kAlignLeft);
    area.AddTextAt(orEmpty(text(textFile, 16)), lx, p2, kAlignLeft);
    area.AddText(orEmpty(text(textFile, 17)), kAlignLeft);
}

// Dogfight.

void DebriefNetmeleeClass::InitMenuCode() {
    DebriefScreen::InitMenuCode();
    openItems();
    // The result is ignored, because in a dogfight item 4 does not wait for the other players.
    mpFillPlayerList(playerArea, 0, 1, -1);
    openHistory("MainMenu", "DogfightScreen");
    auto pair = [&](const char* key, int32_t* out) {
        // Zeroed first, so that a missing INI gives 0, 0 and not the positions of an earlier
        // opening.
        out[0] = out[1] = 0;
        if (menuIni != nullptr) menuIni->iniGetIntPair(kDogfightSection, key, out[0], out[1]);
    };
    auto number = [&](const char* key) {
        return menuIni != nullptr ? menuIni->iniGetInt(kDogfightSection, key, 0) : 0;
    };
    pair("ScoresLeftPosition", scoresLeft);
    pair("ScoresRightPosition", scoresRight);
    weaponStatsTitleOffset = number("WeaponStatsTitleOffset");
    // Starts from a fresh page, so the fields not read below hold their defaults.
    columns = DebriefStatsPage{};
    columns.weaponOffset = number("StatWeaponOffset");
    columns.firedOffset = number("StatFiredOffset");
    columns.hitOffset = number("StatHitOffset");
    columns.percentOffset = number("StatPercentOffset");
    columns.killsOffset = number("StatKillsOffset");
    // Comes last, since it places text by the positions and offsets read above.
    DrawDogfightPage();
}

void DebriefNetmeleeClass::ExitMenuCode() {
    dbgPrint("[DebriefNetmeleeClass::ExitMenuCode]");
    NetDebriefScreen::ExitMenuCode();
}

void DebriefNetmeleeClass::logFlyAgain() {
    dbgPrint("[DebriefNetmeleeClass::InputEvent], case DEBR_MENU_ID_REFLY:");
}

void DebriefNetmeleeClass::Update() {
    if (net != nullptr) net->netUpdate();
    mpFillPlayerList(playerArea, 1, 1, -1);
    mpUpdateChatText(chatArea, chatLines, 1);
}

// Draws the score labels, the values beside them, and then a weapon table whose height follows
// from the labels. The session name is set before the check on pageArea, so it appears even
// without a page.
void DebriefNetmeleeClass::DrawDogfightPage() {
    if (sessionLabel != nullptr) {
        char name[kDebriefNameSize] = {};
        if (net != nullptr) net->netGetSessionName(name, sizeof name);
        sessionLabel->SetText(name);
    }
    if (pageArea == nullptr) return;
    MenuTextArea& area = *pageArea;
    TxtInterface* txt = services().txt;
    auto menuText = [&](const char* key) {
        return orEmpty(txt != nullptr ? txt->txtGetText(kMenuTextFile, key) : nullptr);
    };
    uint8_t block[kMpPlayerDataSize] = {};
    // Fills the raw player block that mpReadPlayerData() decodes. Without NET the block is still
    // all zero when it is decoded.
    if (net != nullptr) net->netGetPlayerData(block);
    const MultiplayerPlayerData own = mpReadPlayerData(block, sizeof block);

    area.AddTextAt(orEmpty(text(textFile, 17)), scoresLeft[0], scoresLeft[1], kAlignLeft);
    area.AddText(orEmpty(text(textFile, 19)), kAlignLeft);
    area.NewLine();
    area.AddText(menuText("TXT_MENU_PILOTKILLSTEXT"), kAlignLeft);
    area.AddText(menuText("TXT_MENU_PILOTSHOTDOWNTEXT"), kAlignLeft);
    area.AddText(menuText("TXT_MENU_PILOTRATIOTEXT"), kAlignLeft);
    area.NewLine();
    area.NewLine();
    // Where the weapon title goes. With single-line labels this is eight lines below the top: two
    // labels, a blank, three labels and two blanks.
    const int32_t w = cursorY(area);

    char value[kDebriefNameSize];
    std::snprintf(value, sizeof value, "%d", own.score);
    area.AddTextAt(value, scoresRight[0], scoresRight[1], kAlignRight);
    formatFlownTime(status != nullptr ? status->playerFlightTime : 0.0f, value, sizeof value);
    area.AddText(value, kAlignRight);
    // Matches the blank line between the labels, so that kills, losses and ratio stay level with
    // their captions.
    area.NewLine();
    std::snprintf(value, sizeof value, "%d", own.kills);
    area.AddText(value, kAlignRight);
    std::snprintf(value, sizeof value, "%d", own.losses);
    area.AddText(value, kAlignRight);
    mpRatioText(own.kills, own.losses, menuText("TXT_MENU_RATIO_FORMAT"), menuText("TXT_MENU_NA"), value,
                sizeof value);
    area.AddText(value, kAlignRight);

    // The weapons the player used: in a dogfight the log holds only the local player's events.
    if (txt != nullptr) txt->txtLoadTextFile(kStatsTextFile);
    area.AddTextAt(orEmpty(text(kStatsTextFile, 0)), weaponStatsTitleOffset, w, kCentred);
    area.NewLine();
    const int32_t header = cursorY(area);
    // The headings share one height and differ only in x, so each is placed on its own and none
    // relies on the cursor the previous one left.
    area.AddTextAt(orEmpty(text(kStatsTextFile, 2)), columns.weaponOffset, header, kAlignLeft);
    area.AddTextAt(orEmpty(text(kStatsTextFile, 3)), columns.firedOffset, header, kAlignRight);
    area.AddTextAt(orEmpty(text(kStatsTextFile, 4)), columns.hitOffset, header, kAlignRight);
    area.AddTextAt(orEmpty(text(kStatsTextFile, 5)), columns.percentOffset, header, kAlignRight);
    area.AddTextAt(orEmpty(text(kStatsTextFile, 6)), columns.killsOffset, header, kAlignRight);
    const int32_t height = area.GetLineHeight();
    // Steps at least one unit down, so the rows do not start at the header's own height if the
    // line height is 0. A header at 120 with height 14 gives 134; with height 0 it gives 121.
    const int32_t first = header + (height > 0 ? height : 1);
    std::vector<DebriefWeaponStat> weapons;
    // The smaller of the stated count and the records held, or 0 without status, so that record(i)
    // stays in range. A count of 40 with 32 records gives 32.
    const int32_t events = status == nullptr                             ? 0
                           : status->eventCount < status->events.count() ? status->eventCount
                                                                         : status->events.count();
    // The player's own weapons: his fixed guns' shots (marked 1; a gunner's flexible gun marks its
    // shots 0, and the tail gunner fires by himself) and his launches; hits and kills count for the
    // gun and weapon types he used.
    std::vector<int32_t> used[2];  // gun types, weapon types
    // A separate pass collects the types first, so a hit counts even if it is logged ahead of the
    // burst or launch that puts its type on the list. Repeated types do no harm, as the lists are
    // only searched.
    for (int32_t i = 0; i < events; ++i) {
        const MissionEvent& event = *status->events.record(i);
        if (event.kind == kMissionEventBurst && event.reporterValue != 0) used[0].push_back(event.value);
        if (event.kind == kMissionEventWeaponLaunched) used[1].push_back(event.value);
    }
    for (int32_t i = 0; i < events; ++i) {
        const MissionEvent& event = *status->events.record(i);
        // Relies on the counted kinds being numbered in one run from kMissionEventBurst to
        // kMissionEventKill. A new kind placed between them would be counted too.
        if (event.kind < kMissionEventBurst || event.kind > kMissionEventKill) continue;
        // The type test below cannot catch these: if the player and a gunner both fire gun type 3,
        // the gunner's burst has a listed type and would add to the player's shots.
        if (event.kind == kMissionEventBurst && event.reporterValue == 0) continue;
        // Gun events look in list 0 and the rest in list 1, since the same number can stand for a
        // gun in one and a weapon in the other. Inside this loop, own hides the player data of
        // that name above.
        const std::vector<int32_t>& own = used[isGunRoundKind(event.kind) ? 0 : 1];
        if (std::find(own.begin(), own.end(), event.value) == own.end()) continue;
        debriefCountWeaponEvent(weapons, event);
    }
    // With nothing counted, text 8 takes the place of the first row.
    if (weapons.empty())
        area.AddTextAt(orEmpty(text(kStatsTextFile, 8)), columns.weaponOffset, first, kAlignLeft);
    else
        debriefDrawWeaponRows(weapons, columns, 0, first, pageArea);
    if (txt != nullptr) txt->txtUnloadTextFile(kStatsTextFile);
}
