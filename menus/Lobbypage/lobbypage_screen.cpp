/*
 * Runs the network lobby: Update drives it each frame, Notify reacts to changed items and
 * InputEvent to clicks and keys. The enumeration's callback fills one static, mutex-guarded
 * session list; refreshList turns it into rows whose number is also the index into that list,
 * showSession judges a row, and tryJoin copies the selected entry before connecting. InitMenuCode
 * has to run first, because it looks up the menu items and reads the settings that the other
 * methods use. The text file is loaded and unloaded around the stretches that look texts up.
 */
#include "menus/Lobbypage/lobbypage_screen.h"

#include <cstring>
#include <mutex>
#include <string>

#include "menus/netsetup/net_setup_checks.h"
#include "menus/netsetup/screen_items.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/net.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/pilot_roster.h"
#include "support/strings.h"

namespace {

constexpr const char* kTextFile = "Lobbypage.str";
constexpr const char* kColorFile = "Color.str";
constexpr const char* kSection = "Multiplayer";
constexpr int kCallsignChars = 63;
constexpr int kChatChars = 259;

struct Rgb {
    float red, green, blue;
};
constexpr Rgb kColors[kPlayerColors] = {
    {1.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.0f},   {0.0f, 0.0f, 1.0f},  {1.0f, 1.0f, 0.0f},
    {0.9f, 0.0f, 0.9f},  {0.0f, 1.0f, 1.0f},   {1.0f, 0.42f, 0.0f}, {0.67f, 0.0f, 0.8f},
    {0.4f, 0.0f, 1.0f},  {1.0f, 0.77f, 0.0f},  {1.0f, 0.8f, 0.6f},  {0.8f, 0.03f, 0.38f},
    {1.0f, 0.72f, 1.0f}, {0.56f, 0.86f, 0.0f}, {1.0f, 0.6f, 0.4f},  {0.25f, 0.87f, 0.81f}};

// Equal without regard to case; two empty texts are equal too (a host on the local network has no
// address text, and a module may have no version text).
bool sameText(const char* a, const char* b) { return (a[0] == 0 && b[0] == 0) || strEqual(a, b, 0); }

// Both bounds are inclusive: with bounds 0 and 15, a stored 20 becomes 15 and a stored -3 becomes
// 0.
int clampInt(int32_t value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A peer's text as the list, the status line and the log show it: its control characters escaped
// (an escape takes at most four bytes for each byte it stands for).
std::string escaped(const char* text) {
    std::string out(4 * std::strlen(text) + 1, '\0');
    strEscapeControls(out.data(), text, static_cast<int>(out.size()));
    // Cuts the worst-case buffer back to what was written; the zero bytes left at the end would
    // otherwise count towards the string's length.
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Guards the list that sessions() returns. The mutex is not recursive, so code holding it must not
// call collect, clearList or showSession, which take it themselves.
std::mutex& sessionLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

// Packs a colour as 0xAARRGGBB with full alpha. Fractions are cut, not rounded: index 6 has green
// 0.42, 0.42 * 255 = 107.1 gives 107 (0x6B), and the value is 0xFFFF6B00. An index outside the
// table is moved to its nearest end.
uint32_t lobbyColorValue(int index) {
    const Rgb& c = kColors[clampInt(index, 0, kPlayerColors - 1)];
    auto byte = [](float f) { return static_cast<uint32_t>(static_cast<int>(f * 255.0f)) & 0xFFu; };
    return 0xFF000000u | byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

// One list shared by all instances, since the enumeration's callback is static and has no screen
// to write to. No lock is taken here; the methods in this file hold sessionLock() while they use
// the reference.
std::vector<CollectedSession>& LobbypageScreen::sessions() {
    static std::vector<CollectedSession> list;
    return list;
}

void LobbypageScreen::collect(const SessionInfo* session) {
    if (session == nullptr) return;
    // The texts come from the answering machine: kept as they are shown, escaped.
    const std::string name = escaped(session->name != nullptr ? session->name : "");
    const std::string address = escaped(session->hostAddress != nullptr ? session->hostAddress : "");
    std::lock_guard<std::mutex> guard(sessionLock());
    // The first answer wins: a repeat of the same name and address is dropped even if its player
    // count or status differs, so newer figures show up only after the list has been cleared and
    // collected again.
    for (const CollectedSession& s : sessions())
        if (sameText(s.name.c_str(), name.c_str()) && sameText(s.hostAddress.c_str(), address.c_str()))
            return;
    CollectedSession s;
    s.version = escaped(session->version != nullptr ? session->version : "");
    s.name = name;
    s.hostAddress = address;
    s.passwordFlag = session->passwordFlag;
    s.gameType = session->gameType;
    s.maxPlayers = session->maxPlayers;
    s.currentPlayers = session->currentPlayers;
    s.status = session->status;
    sessions().push_back(std::move(s));
}

// Gives an empty string instead of null when the text manager or the text is absent, so callers
// can pass the result on without a test. The caller has to have loaded kTextFile.
const char* LobbypageScreen::text(const char* key) {
    const char* t = txt != nullptr ? txt->txtGetText(kTextFile, key) : nullptr;
    return t != nullptr ? t : "";
}

// Makes the edit field and the network name follow the stored profile, overwriting whatever the
// field held. Without a current pilot both stay as they are.
void LobbypageScreen::applyCallsign() {
    PilotProfile profile{};
    if (!pilotLoadCurrent(&profile)) return;
    // The callsign is used as a C string below, so its last byte is forced to be a terminator.
    profile.callsign[sizeof profile.callsign - 1] = 0;
    if (MenuEdit* edit = menuEdit(mnu, kCallsignItem)) edit->SetText(profile.callsign);
    if (net != nullptr) net->netSetPlayerName(profile.callsign);
}

// Loads the whole profile before saving it, so that only the callsign changes and the pilot's
// other fields are written back as they were.
void LobbypageScreen::storeCallsign() {
    PilotProfile profile{};
    if (!pilotLoadCurrent(&profile)) return;
    char callsign[kCallsignChars + 1];
    menuEditText(mnu, kCallsignItem, callsign, sizeof callsign);
    strCopy(profile.callsign, callsign, sizeof profile.callsign);
    pilotSaveCurrent(&profile);
}

// Saves the callsign to the pilot's profile and the rest to the option file, so the callsign is
// kept even when there is no option file.
void LobbypageScreen::storeChoices() {
    storeCallsign();
    if (options == nullptr) return;
    MenuList* color = menuList(mnu, kColorItem);
    options->iniSetInt(kSection, "Connection", connection);
    // Without a colour item there is no selection to read, and the colour stored earlier stays in
    // place.
    if (color != nullptr) options->iniSetInt(kSection, "PlayerColor", clampInt(color->GetSelection(), 0, 15));
}

void LobbypageScreen::setColor(int index) {
    if (net != nullptr) net->netSetPlayerColor(lobbyColorValue(index));
}

void LobbypageScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    if (txt != nullptr) {
        txt->txtLoadTextFile(kTextFile);
        txt->txtLoadTextFile(kColorFile);
    }
    if (net != nullptr) {
        net->netIsAvailable();
        const uint8_t none[20] = {};
        net->netSetLocalPlayerData(sizeof none, none);
    }
    if (MenuList* pilots = menuList(mnu, kPilotItem)) pilotFillList(pilots);
    applyCallsign();
    connection = clampInt(options != nullptr ? options->iniGetInt(kSection, "Connection", 0) : 0, 0, 1);
    if (MenuList* list = menuList(mnu, kConnectionItem)) {
        list->Clear();
        list->AddString(text("TXT_MENU_CONNECT_TYPE1"));
        list->SetSelection(connection);
    }
    if (net != nullptr) net->netSetReportingMode(connection, nullptr);
    const int color =
        clampInt(options != nullptr ? options->iniGetInt(kSection, "PlayerColor", 0) : 0, 0, 15);
    if (MenuList* list = menuList(mnu, kColorItem)) {
        list->Clear();
        for (int i = 0; i < kPlayerColors; ++i) {
            // A missing name still adds an empty row: the row number is used as the colour index,
            // and a skipped row would shift all colours after it.
            const char* name = txt != nullptr ? txt->txtGetTextByIndex(kColorFile, i) : nullptr;
            list->AddString(name != nullptr ? name : "");
        }
        list->SetSelection(color);
    }
    // Done outside the list's block, so the network gets the stored colour even when the menu has
    // no colour item.
    setColor(color);
    // These item pointers are kept for the screen's later calls. Any of them may be null when the
    // menu lacks the item, hence the tests before each use.
    sessionList_ = menuTextList(mnu, kSessionItem);
    chatArea_ = menuTextArea(mnu, kChatAreaItem);
    chatLines = chatArea_ != nullptr ? chatArea_->GetVisibleLineCount() : 0;
    chatInput_ = menuEdit(mnu, kChatInputItem);
    if (chatInput_ != nullptr) chatInput_->SetText("");
    status_ = menuText(mnu, kStatusItem);
    if (status_ != nullptr) status_->SetText("");
    IniFile* ini = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr;
    // Both are in milliseconds. StartDelay sets the first countdown, and RefreshRate is the value
    // that input puts it back to. Without a menu ini both are 0, and the first Update with a
    // positive frame time refreshes the list.
    refreshRate = ini != nullptr ? ini->iniGetInt("SessionListData", "RefreshRate", 0) : 0;
    countdown = ini != nullptr ? ini->iniGetInt("SessionListData", "StartDelay", 0) : 0;
    // Kept in members because tryJoin needs one of the two names once it knows the type of the
    // joined game.
    menuNavigation(mnu, "DogfightScreen", dogfightScreen, sizeof dogfightScreen);
    menuNavigation(mnu, "MissionScreen", missionScreen, sizeof missionScreen);
    hoverRow = -1;
    selectedSession = -1;
    // Join stays disabled until Notify has a row that showSession found joinable.
    menuEnable(mnu, kJoinItem, 0);
    if (txt != nullptr) {
        txt->txtUnloadTextFile(kColorFile);
        txt->txtUnloadTextFile(kTextFile);
    }
    if (net != nullptr) {
        // Cleared before the lobby is entered, so that lines arriving from the lobby are not wiped
        // with the old ones.
        net->netClearChatLines();
        net->netEnterLobby();
    }
    mpResetThrottles();
    saveOnExit = 0;
    joinGameType = 0;
    // Nothing is enumerated during set-up; Update makes the first refresh when the countdown has
    // fallen below zero.
    firstRefreshPending = 1;
    refreshes = 0;
    dbgPrint("Lobbypage: in the lobby");
}

void LobbypageScreen::ExitMenuCode() {
    // Set by the save-and-leave item only; joining and hosting have already stored the choices and
    // reset it.
    if (saveOnExit) storeChoices();
    {
        std::lock_guard<std::mutex> guard(sessionLock());
        // The list is static and would outlive the screen. The inner block gives the lock back
        // before the base class runs.
        sessions().clear();
    }
    MenuScreen::ExitMenuCode();
}

void LobbypageScreen::Activate(int active) {
    if (!active) return;
    // The pilot may have changed while another screen was on top, so the list and the callsign are
    // read afresh.
    if (MenuList* pilots = menuList(mnu, kPilotItem)) pilotFillList(pilots);
    applyCallsign();
}

// Checks version, then free places, then status, and shows the first obstacle only: a session with
// 8 of 8 players and a status other than 1 is reported as full, not as closed. A row outside the
// list hides the status line and returns 0, which also covers the -1 for no row.
int LobbypageScreen::showSession(int32_t row) {
    std::lock_guard<std::mutex> guard(sessionLock());
    if (row < 0 || row >= static_cast<int32_t>(sessions().size())) {
        if (status_ != nullptr) {
            status_->SetText("");
            status_->SetVisible(0);
        }
        return 0;
    }
    // A reference into the vector, so the lock is held until the method returns; a collect or
    // clear in between could leave it dangling.
    const CollectedSession& s = sessions()[static_cast<size_t>(row)];
    char version[kNameSize] = {};
    if (net != nullptr) net->netGetVersionText(version, sizeof version);
    if (txt != nullptr) txt->txtLoadTextFile(kTextFile);
    char line[kNameSize];
    int joinable = 0;
    // The session's name and version come from a peer: they are only ever arguments.
    if (!sameText(version, s.version.c_str()))
        formatChecked(line, sizeof line, text("TXT_MENU_WRONG_VERSION"), "ss", s.name.c_str(),
                      s.version.c_str());
    else if (s.currentPlayers >= s.maxPlayers)
        formatChecked(line, sizeof line, text("TXT_MENU_SESSION_FULL"), "s", s.name.c_str());
    else if (s.status != 1)
        formatChecked(line, sizeof line, text("TXT_MENU_SESSION_CLOSED"), "s", s.name.c_str());
    else {
        formatChecked(line, sizeof line,
                      text(s.passwordFlag == 1 ? "TXT_MENU_PRIVATE_INFO" : "TXT_MENU_PUBLIC_INFO"), "s",
                      s.name.c_str());
        joinable = 1;
    }
    if (txt != nullptr) txt->txtUnloadTextFile(kTextFile);
    if (status_ != nullptr) {
        status_->SetText(line);
        status_->SetVisible(1);
    }
    return joinable;
}

// The hover row and the selection are indices into the list, so they are reset together with it; a
// kept index could name a different session after the next refresh.
void LobbypageScreen::clearList() {
    {
        std::lock_guard<std::mutex> guard(sessionLock());
        sessions().clear();
    }
    if (sessionList_ != nullptr) sessionList_->Clear();
    hoverRow = -1;
    selectedSession = -1;
    if (status_ != nullptr) {
        status_->SetText("");
        status_->SetVisible(0);
    }
    menuEnable(mnu, kJoinItem, 0);
}

void LobbypageScreen::refreshList() {
    if (txt != nullptr) txt->txtLoadTextFile(kTextFile);
    if (mnu != nullptr) {
        mnu->mnuMessageBox(text("TXT_MENU_UPDATE_WAIT"), 0);
        mnu->mnuShowWaitCursor();
    }
    // collect only appends and skips known sessions, so without this the old entries would stay in
    // the list with outdated figures.
    clearList();
    // The lock must not be held here, because collect takes it for each answer.
    const int found = net != nullptr ? net->netEnumSessions(&LobbypageScreen::collect) : 0;
    int32_t listed = 0;
    // The count only decides whether rows are made. Their number comes from the collected list,
    // which leaves out repeated answers and so can be shorter.
    if (found > 0 && sessionList_ != nullptr) {
        std::lock_guard<std::mutex> guard(sessionLock());
        for (const CollectedSession& s : sessions()) {
            char players[32];
            formatChecked(players, sizeof players, "%d/%d", "dd", s.currentPlayers, s.maxPlayers);
            sessionList_->SetRowCell(listed, 0, s.name.c_str(), 2, 1);
            sessionList_->SetRowCell(listed, 1, players, 2, 1);
            sessionList_->SetRowCell(
                listed, 2, text(s.gameType == 1 ? "TXT_MENU_TYPE_MISSION" : "TXT_MENU_TYPE_DOGFIGHT"), 2, 1);
            dbgPrint("Lobbypage: session %s %s %s at %s", s.name.c_str(), players,
                     s.gameType == 1 ? "mission" : "dogfight", s.hostAddress.c_str());
            ++listed;
        }
    }
    ++refreshes;
    dbgPrint("Lobbypage: list refreshed (%d), %d sessions", refreshes, listed);
    // Drops the input that piled up while the enumeration blocked. The pointer's position is read
    // before the flush and set again after it, so the pointer stays where the player left it.
    if (inp != nullptr) {
        int mouse[2] = {};
        inp->inpGetMousePosition(mouse);
        inp->inpFlushInput();
        inp->inpSetMousePosition(mouse);
    }
    if (mnu != nullptr) {
        mnu->mnuHideWaitCursor();
        mnu->mnuCloseMessageBox();
    }
    if (txt != nullptr) txt->txtUnloadTextFile(kTextFile);
}

void LobbypageScreen::Update() {
    if (net != nullptr) net->netUpdate();
    // Without a clock the frame counts as 0 ms, and the countdown stands still.
    const int32_t frame = clk != nullptr ? static_cast<int32_t>(clk->clkGetFrameMs()) : 0;
    if (mnu != nullptr && mnu->mnuIsInfoTextShown()) {
        if (status_ != nullptr) status_->SetVisible(0);
    } else {
        const int32_t hover = sessionList_ != nullptr ? sessionList_->GetHoverRow() : -1;
        // The status line is rebuilt only when the hovered row changes. When the pointer leaves
        // the rows, the text of the selected session comes back.
        if (hover != hoverRow) {
            hoverRow = hover;
            if (hover >= 0)
                showSession(hover);
            else if (selectedSession >= 0)
                showSession(selectedSession);
        }
        // Brings the line back after an info text had hidden it, a case in which the hovered row
        // need not have changed.
        if (status_ != nullptr && (hoverRow >= 0 || selectedSession >= 0)) status_->SetVisible(1);
    }
    countdown -= frame;
    // The flag allows one automatic refresh. With a StartDelay of 1000 and frames of 300 ms it
    // comes in the fourth Update, where the countdown reaches -200.
    if (countdown < 0 && firstRefreshPending) {
        firstRefreshPending = 0;
        refreshList();
    }
    mpUpdateChatText(chatArea_, chatLines, 1);
}

void LobbypageScreen::sendChat() {
    if (chatInput_ == nullptr) return;
    char line[kChatChars + 1];
    // The text is taken before the field is emptied and is limited to 259 characters.
    chatInput_->GetText(line, sizeof line);
    line[kChatChars] = 0;
    chatInput_->SetText("");
    if (net != nullptr) net->netSendChat(line, -1, -1);
    dbgPrint("Lobbypage: chat %s", line);
    mpUpdateChatText(chatArea_, chatLines, 0);
}

void LobbypageScreen::Notify(int id) {
    // Any notification restarts the wait, so the automatic first refresh does not interrupt a
    // player who is busy with the items.
    countdown = refreshRate;
    switch (id) {
    case kPilotItem:
        // The pilot is selected first, because applyCallsign reads the profile of the current
        // pilot.
        if (MenuList* pilots = menuList(mnu, kPilotItem)) pilotSelectFromList(pilots);
        applyCallsign();
        break;
    case kCallsignItem:
        // The order matters: applyCallsign copies the profile into the field, so calling it first
        // would overwrite the new text with the old callsign.
        storeCallsign();
        applyCallsign();
        break;
    case kColorItem:
        if (MenuList* list = menuList(mnu, kColorItem)) {
            const int color = clampInt(list->GetSelection(), 0, 15);
            if (options != nullptr) options->iniSetInt(kSection, "PlayerColor", color);
            setColor(color);
        }
        break;
    case kConnectionItem:
        if (MenuList* list = menuList(mnu, kConnectionItem)) {
            const int chosen = clampInt(list->GetSelection(), 0, 1);
            const int same = chosen == connection;
            connection = chosen;
            if (options != nullptr) options->iniSetInt(kSection, "Connection", connection);
            if (net != nullptr) net->netSetReportingMode(connection, nullptr);
            // Choosing the connection that is already active acts as a refresh; choosing the other
            // one only switches the network's mode.
            if (same) refreshList();
        }
        break;
    case kRefreshItem: refreshList(); break;
    case kSessionItem: {
        const int32_t row = sessionList_ != nullptr ? sessionList_->GetSelectedRow() : -1;
        if (showSession(row)) {
            selectedSession = row;
        } else {
            // A row that cannot be joined is deselected and also ends an earlier valid selection,
            // so Join is enabled only while selectedSession names a session that passed the
            // checks.
            if (sessionList_ != nullptr) sessionList_->SetSelectedRow(-1);
            selectedSession = -1;
        }
        menuEnable(mnu, kJoinItem, selectedSession >= 0);
        break;
    }
    case kChatInputItem: sendChat(); break;
    default: break;
    }
}

// Returns 1 once the switch to the game's screen is posted, and 0 on any failure, which failJoin
// then reports. It uses mnu without a test, which InputEvent has made, and relies on join having
// loaded the text file.
int LobbypageScreen::tryJoin() {
    CollectedSession chosen;
    {
        std::lock_guard<std::mutex> guard(sessionLock());
        if (selectedSession < 0 || selectedSession >= static_cast<int32_t>(sessions().size())) return 0;
        // A copy, because the prompt and the connection below take time and run without the lock.
        chosen = sessions()[static_cast<size_t>(selectedSession)];
    }
    char password[kNameSize] = {};
    if (chosen.passwordFlag == 1) {
        // The password remembered from an earlier attempt is offered as the default. The typed one
        // is remembered before the join is tried, so it is there again after a failure.
        sessionPasswordGet(password, sizeof password);
        char typed[kNameSize] = {};
        if (!mnu->mnuInputBox("Enter Password:", password, typed, sizeof typed, nullptr)) {
            // Tells failJoin that the player gave up, so that no error box appears.
            passwordCancelled = 1;
            return 0;
        }
        typed[kNameSize - 1] = 0;
        sessionPasswordSet(typed);
        strCopy(password, typed, sizeof password);
    }
    mnu->mnuMessageBox(text("TXT_MENU_CONNECTING"), 0);
    mnu->mnuShowWaitCursor();
    SessionInfo info{};
    // These pointers borrow the texts of chosen and password, which both live until this method
    // returns.
    info.version = chosen.version.c_str();
    info.name = chosen.name.c_str();
    info.hostAddress = chosen.hostAddress.c_str();
    info.password = password;
    info.passwordFlag = chosen.passwordFlag;
    info.gameType = chosen.gameType;
    info.maxPlayers = chosen.maxPlayers;
    info.currentPlayers = chosen.currentPlayers;
    info.status = chosen.status;
    const int joined = net != nullptr && net->netJoinSession(&info);
    if (joined) joinGameType = chosen.gameType;
    mnu->mnuCloseMessageBox();
    if (!joined) return 0;
    dbgPrint("Lobbypage: joined %s", chosen.name.c_str());
    mnu->mnuMessageBox(text("TXT_MENU_CHECKING"), 0);
    const int32_t waitMs = options != nullptr
                               ? options->iniGetInt(kSection, "GameStateTimeout", kGameStateWaitMs)
                               : kGameStateWaitMs;
    // From here on the session is open, so a failure has to close it again. The mission control is
    // loaded only after the exchange has succeeded.
    int ok = aircraftListExchange(0, waitMs);
    const char* control = joinGameType == 1 ? "Netsortie" : "Netmelee";
    if (ok && mmg != nullptr) mmg->mmgLoadMissionControl(control);
    // Without the mode's mission control the mode's screen cannot work: the join is given up.
    if (ok && (mmg == nullptr || !mmg->mmgIsMissionControlLoaded())) {
        dbgPrint("Lobbypage: mission control %s did not load", control);
        ok = 0;
    }
    if (!ok) {
        // net needs no test: joined can be true only when it is not null.
        net->netCloseSession();
        mnu->mnuCloseMessageBox();
        return 0;
    }
    // Set before the switch is posted. Game type 1 goes to the mission screen and any other value
    // to the dogfight screen, the same split as for the mission control.
    mnu->mnuSetDefaultMenu(joinGameType == 1 ? missionScreen : dogfightScreen);
    mnu->mnuHideWaitCursor();
    mnu->mnuCloseMessageBox();
    mnu->mnuPostMessage(MENU_SWITCH, -1);
    return 1;
}

void LobbypageScreen::failJoin() {
    mnu->mnuHideWaitCursor();
    if (!passwordCancelled) {
        const int32_t result = net != nullptr ? net->netGetJoinResult() : 0;
        const char* key = result == kJoinNotFound ? "TXT_MENU_ERR_NOT_FOUND"
                          : result == kJoinClosed ? "TXT_MENU_ERR_CLOSED"
                          : result == kJoinFull   ? "TXT_MENU_ERR_FULL"
                                                  : "TXT_MENU_ERR_OTHER";
        dbgPrint("Lobbypage: the join failed (%d)", result);
        mnu->mnuMessageBox(text(key), 1);
    }
    // Runs after a cancelled prompt too, so the player has to refresh and select again before
    // another attempt.
    clearList();
}

void LobbypageScreen::join() {
    storeChoices();
    // The choices have just been stored, so ExitMenuCode need not store them again.
    saveOnExit = 0;
    // A value left from an earlier cancelled attempt would suppress this attempt's error box.
    passwordCancelled = 0;
    // Loaded around both calls, since tryJoin and failJoin each look up texts.
    if (txt != nullptr) txt->txtLoadTextFile(kTextFile);
    if (!tryJoin()) failJoin();
    if (txt != nullptr) txt->txtUnloadTextFile(kTextFile);
}

int LobbypageScreen::InputEvent(const InputMessage* message) {
    // Comes before the tests, so even a message that is ignored below restarts the wait for the
    // first refresh.
    countdown = refreshRate;
    if (mnu == nullptr || message == nullptr) return 0;
    // A key taken by the chat field ends here and cannot also count as a click on an item.
    if (menuChatTakesKey(mnu, txt, message, kChatInputItem)) return 0;
    const int item = GetClickedDestinationItem(message);
    switch (item) {
    case kLeaveItem:
        saveOnExit = 0;
        if (net != nullptr) net->netCloseSession();
        mnu->mnuPostMessage(MENU_OPEN, kLeaveItem);
        break;
    case kHostItem:
        storeChoices();
        // Unlike the two leaving items, hosting does not close the network session here.
        saveOnExit = 0;
        mnu->mnuPostMessage(MENU_OPEN, kHostItem);
        break;
    case kJoinItem: join(); break;
    case kSaveLeaveItem:
        // Only marks the choices for saving; ExitMenuCode stores them when the screen closes.
        saveOnExit = 1;
        if (net != nullptr) net->netCloseSession();
        mnu->mnuPostMessage(MENU_SWITCH, kSaveLeaveItem);
        break;
    default: break;
    }
    return item;
}
