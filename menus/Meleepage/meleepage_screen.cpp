/*
 * Runs the waiting screen of a network dogfight, where the host edits a shared session block,
 * clients follow it and a player picks aircraft, texture set, nation and squadron. A host's change
 * goes from Notify through publish to the network. On a client onSessionData only raises a flag,
 * and Update later reads the block through applyReceived, so the callback itself touches no menu
 * items. The player's choices go into the mission data and are also held as names, which
 * ExitMenuCode writes to the options. InitMenuCode has to come first, as it frees the spin flag
 * that ExitMenuCode leaves taken.
 */
#include "menus/Meleepage/meleepage_screen.h"

#include <atomic>

#include "menus/netsetup/net_setup_checks.h"
#include "menus/netsetup/screen_items.h"
#include "missions/core/mission_records.h"
#include "missions/netplay/mp_object_types.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "missions/selection/map_pickers.h"
#include "missions/selection/selection_lists.h"
#include "missions/selection/texture_sets.h"
#include "platform/os/sync.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

constexpr const char* kMenuTextFile = "MenuText.str";
constexpr const char* kPageText = "Meleepage.str";
constexpr const char* kPlayerSection = "DogfightPlayer";
constexpr const char* kHostSection = "DogfightHost";
constexpr int kChatChars = 259;

// The received flag, set by the session-data callback and taken by the update, under the spin flag.
std::atomic<int> g_spin{0};
// A plain int is enough here because it is read and written with g_spin held; the reset in
// InitMenuCode comes before the callback is set.
int g_received = 0;

// exchange returns the old value, so 0 means that this caller has just taken the flag. A holder
// that calls this again waits forever. retryMs is the pause between tries, not a limit on the
// wait.
void takeSpin(uint32_t retryMs) {
    while (g_spin.exchange(1) != 0) plat::os::sleepMs(retryMs);
}
void releaseSpin() { g_spin.store(0); }

}  // namespace

// Notes only that data has come. Several calls before the next update end in one read, which is
// enough because readSession copies the whole block.
void MeleepageScreen::onSessionData() {
    takeSpin(100);
    g_received = 1;
    releaseSpin();
}

// The bytes are parsed into a local block first, so a refused one cannot leave session half
// changed.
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
    if (mapValid)
        terrainPickerSelectByName(menuList(mnu, kMapItem), terrainValues_, session.missionMap);
    else
        mapListShowMissing(menuList(mnu, kMapItem), session.missionMap);
    // Remembers the name that was checked, so applyReceived repeats the file check only when the
    // map's name changes and not for each block that arrives.
    strCopy(lastMap, session.missionMap, sizeof lastMap);
    // A client's map name is the host's: the log shows it escaped.
    char shown[4 * sizeof session.missionMap];
    // The buffer allows four output characters for each one in the name.
    strEscapeControls(shown, session.missionMap, sizeof shown);
    dbgPrint("Meleepage: map %s %s", shown, mapValid ? "matches the host's" : "is not the host's");
}

// Sends the whole block and not just the changed field, so callers update session before they call
// this.
void MeleepageScreen::publish() {
    if (net == nullptr) return;
    uint8_t bytes[kDogfightSessionDataSize];
    dogfightWrite(session, bytes);
    net->netUpdateSessionData(bytes);
}

void MeleepageScreen::enableHostItems() {
    const int on = isHost && (net == nullptr || !net->netIsGameLaunched()) ? 1 : 0;
    for (int id : {kYearItem, kMapItem, kLoadoutItem}) menuEnable(mnu, id, on);
}

// aircraftValues_ belongs to the rows of the list, so both are emptied and filled together. Row
// numbers shift with the year, which is why the selection is looked up again by name afterwards.
void MeleepageScreen::fillAircraftList() {
    aircraftValues_.listClear();
    if (MenuList* list = menuList(mnu, kAircraftItem)) {
        list->Clear();
        aircraftListPickerFill(list, session.year, aircraftValues_, -1, aircraftTypes);
    }
    chooseAircraftByName();
}

void MeleepageScreen::chooseAircraftByName() {
    const int32_t type = aircraftTypePickerSelectByName(menuList(mnu, kAircraftItem), aircraftValues_,
                                                        aircraftTypeName, aircraftTypes);
    // The mission takes the type the picker settled on, so the list and the mission data agree. It
    // can be -1, and later steps test for that.
    if (mission != nullptr) mission->playerAircraftType = type;
    // The type's picture behind the screen, or the menu's own.
    const char* image = aircraftTypes != nullptr && type >= 0 ? aircraftTypes->getTypePathA(type) : nullptr;
    char background[kNameSize] = {};
    if (image != nullptr && image[0] != 0) {
        strCopy(background, image, sizeof background);
    } else if (mnu != nullptr) {
        if (IniFile* menu = mnu->mnuGetMenuIni(0))
            menu->iniGetString("Meleepage", "BackgroundImage", "", background, sizeof background);
    }
    // When neither the type nor the menu file names a picture, the present background is left
    // alone.
    if (mnu != nullptr && background[0] != 0) mnu->mnuSetMenuBackground(background);
}

void MeleepageScreen::fillTextureSets() {
    MenuList* list = menuList(mnu, kTextureSetItem);
    if (list == nullptr) return;
    list->Clear();
    const int32_t type = mission != nullptr ? mission->playerAircraftType : -1;
    // With no type chosen the list stays empty, as there is nothing to read sets for.
    if (type >= 0) textureSetReadNames(list, type, aircraftTypes);
    if (flight != nullptr) list->SetSelection(flight->textureSet);
}

void MeleepageScreen::lookUpSquadron() {
    MenuList* list = menuList(mnu, kSquadronItem);
    // No name finds nothing: the none entry.
    const int found = list != nullptr && squadronName[0] != 0 ? list->FindString(squadronName, 0, 0) : -1;
    // A name that is not found has two results: the list shows entry 0, while the flight stores
    // -1. A name found in row 3 gives 3 in both places.
    if (list != nullptr) list->SetSelection(found >= 0 ? found : 0);
    if (flight != nullptr) flight->squadron = static_cast<int16_t>(found);
}

void MeleepageScreen::chooseTextureSetNationAndSquadron() {
    if (flight == nullptr || mission == nullptr) return;
    int32_t nation = -1;
    int32_t squadron = -1;
    // The texture set decides the other two choices, but -1 works differently for each: without a
    // nation the present service is kept, without a squadron the squadron's name is cleared.
    squadronListRead(mission->playerAircraftType, flight->textureSet, &nation, &squadron, aircraftTypes);
    if (nation != -1 && msn != nullptr) {
        msn->msnGetNationName(nation, serviceName, sizeof serviceName);
        serviceName[sizeof serviceName - 1] = 0;
        flight->nationId = static_cast<int16_t>(
            nationPickerSelectByName(menuList(mnu, kServiceItem), serviceValues_, serviceName));
    }
    MenuList* squadrons = menuList(mnu, kSquadronItem);
    if (squadron == -1) {
        squadronName[0] = 0;
    } else if (squadrons != nullptr) {
        // Selecting the row and reading its text back turns the number into the name that
        // writeOptions stores. lookUpSquadron then finds the row again and writes it to the
        // flight.
        squadrons->SetSelection(squadron);
        squadrons->GetSelectedText(squadronName, sizeof squadronName);
        squadronName[sizeof squadronName - 1] = 0;
    }
    lookUpSquadron();
}

// Update calls this with the spin flag held, so nothing in here may take it again. A refused block
// leaves the screen as it was.
void MeleepageScreen::applyReceived() {
    if (!readSession()) return;
    if (!strEqual(session.missionMap, lastMap, 0)) checkMap();
    // Rows count from startYear: with 1950 as the first year, a session year of 1952 selects row
    // 2.
    if (MenuList* years = menuList(mnu, kYearItem)) years->SetSelection(session.year - startYear);
    fillAircraftList();
    if (MenuList* loadout = menuList(mnu, kLoadoutItem)) loadout->SetSelection(session.loadout);
}

void MeleepageScreen::writeOptions() {
    if (options == nullptr) return;
    options->iniSetString(kPlayerSection, "AircraftType", aircraftTypeName);
    options->iniSetString(kPlayerSection, "TextureSet", textureSetName);
    options->iniSetString(kPlayerSection, "PlayerService", serviceName);
    options->iniSetString(kPlayerSection, "Squadron", squadronName);
    // This was fixed when the screen opened, so a player who becomes host during the visit leaves
    // the stored host settings alone.
    if (!saveHostOptions) return;
    options->iniSetString(kHostSection, "MissionMap", session.missionMap);
    options->iniSetInt(kHostSection, "MissionYear", session.year);
    options->iniSetInt(kHostSection, "Loadout", session.loadout);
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
    // The value -1 matches neither 0 nor 1, so the first flyAndWarningPass sets the fly item
    // whatever its result is.
    flyEnabled = -1;
    if (net != nullptr) {
        // The callback is set before the session is read further down. Data that arrives in
        // between raises the flag, and a client picks it up in its first update.
        net->netSetSessionDataCallback(&MeleepageScreen::onSessionData);
        net->netClearChatLines();
        net->netSetPlayerReady(0);
        isHost = net->netIsHost();
        char name[kNameSize] = {};
        net->netGetSessionName(name, sizeof name);
        if (MenuText* text = menuText(mnu, kSessionNameItem)) text->SetText(name);
    }
    enableHostItems();
    saveHostOptions = isHost;
    void* data = nullptr;
    if (msn != nullptr) msn->msnGetMissionData(&data);
    // This points to the block mission control handed out and is not a copy, so a type chosen on
    // this screen is written there directly.
    mission = static_cast<MissionData*>(data);
    // Without the player's flight there is nothing to fly, and no choices to keep.
    flight = mission != nullptr
                 ? missionListGetAircraft(mission->aircraftMissions, mission->playerMissionIndex)
                 : nullptr;
    hasFlight = flight != nullptr ? 1 : 0;
    mpResetThrottles();
    mpSetLocalPlayerState(1);
    lobbyLaunched = options != nullptr ? options->iniGetInt("MultiplayerOptions", "LobbyLaunched", 0) : 0;
    char* const choices[] = {aircraftTypeName, textureSetName, serviceName, squadronName};
    const char* const keys[] = {"AircraftType", "TextureSet", "PlayerService", "Squadron"};
    // The two arrays pair up by index, such as serviceName with "PlayerService" at 2. Each name is
    // cleared first, so it is empty when there are no options.
    for (int i = 0; i < 4; ++i) {
        choices[i][0] = 0;
        if (options != nullptr) options->iniGetString(kPlayerSection, keys[i], "", choices[i], kNameSize);
        choices[i][kNameSize - 1] = 0;
    }
    chatArea_ = menuTextArea(mnu, kChatAreaItem);
    chatLines = chatArea_ != nullptr ? chatArea_->GetVisibleLineCount() : 0;
    mpUpdateChatText(chatArea_, chatLines, 0);
    chatInput_ = menuEdit(mnu, kChatInputItem);
    if (chatInput_ != nullptr) chatInput_->SetText("");
    playerArea_ = menuTextArea(mnu, kPlayerAreaItem);
    mpFillPlayerList(playerArea_, 0, 1, -1);
    // This comes before the year, map and loadout lists are set up, because they select their rows
    // from session.
    readSession();
    if (txt != nullptr) txt->txtLoadTextFile(kPageText);
    const int32_t firstOption = options != nullptr ? options->iniGetInt(kHostSection, "StartYear", 0) : 0;
    const int32_t lastOption = options != nullptr ? options->iniGetInt(kHostSection, "EndYear", 0) : 0;
    int32_t lastYear = 0;
    serviceYearSpan(aircraftTypes, firstOption, lastOption, &startYear, &lastYear);
    yearListFill(menuList(mnu, kYearItem), startYear, lastYear);
    if (MenuList* years = menuList(mnu, kYearItem)) years->SetSelection(session.year - startYear);
    terrainValues_.listClear();
    if (MenuList* maps = menuList(mnu, kMapItem)) {
        maps->Clear();
        terrainPickerFill(maps, terrainValues_, 1);
    }
    // The host's own map is the one the others are measured against, so it counts as valid without
    // a file check. A client has its aircraft list and its map files checked.
    if (isHost) {
        terrainPickerSelectByName(menuList(mnu, kMapItem), terrainValues_, session.missionMap);
        if (ter != nullptr) ter->terSelectTerrain(session.missionMap);
        mapValid = aircraftValid = 1;
    } else {
        aircraftValid = aircraftListCheck(aircraftTypes);
        checkMap();
    }
    if (MenuList* loadout = menuList(mnu, kLoadoutItem)) {
        loadout->Clear();
        for (const char* key : {"TXT_MENU_LOADOUT_1", "TXT_MENU_LOADOUT_2"}) {
            const char* text = txt != nullptr ? txt->txtGetText(kPageText, key) : nullptr;
            // A text that cannot be found shows its key instead, so the list has two rows in
            // either case and the loadout number still fits.
            loadout->AddString(text != nullptr ? text : key);
        }
        loadout->SetSelection(session.loadout);
    }
    // The aircraft comes first because it sets the mission's aircraft type, from which
    // fillTextureSets reads its names.
    fillAircraftList();
    fillTextureSets();
    serviceValues_.listClear();
    if (MenuList* services = menuList(mnu, kServiceItem)) {
        services->Clear();
        nationPickerFill(services, 0, 0, serviceValues_);
        const int32_t nation = nationPickerSelectByName(services, serviceValues_, serviceName);
        if (flight != nullptr) flight->nationId = static_cast<int16_t>(nation);
    }
    if (MenuList* squadrons = menuList(mnu, kSquadronItem)) {
        squadrons->Clear();
        squadronListFill(squadrons);
    }
    lookUpSquadron();
    if (txt != nullptr) txt->txtUnloadTextFile(kPageText);
    if (MenuText* warning = menuText(mnu, kWarningItem)) warning->SetText("");
    // Sets the fly item and the warning at once, before the first update.
    flyAndWarningPass();
    menuHistoryToConnectScreen(mnu);
    dbgPrint("Meleepage: on the dogfight screen as %s", isHost ? "host" : "client");
}

void MeleepageScreen::ExitMenuCode() {
    // The options are written while the module still holds them; it saves and releases them after
    // this method returns.
    writeOptions();
    if (net != nullptr) net->netSetSessionDataCallback(nullptr);
    // Kept taken: the module is unloaded next, and a callback still under way must not run into it.
    takeSpin(50);
    serviceValues_.listClear();
    aircraftValues_.listClear();
    terrainValues_.listClear();
    MenuScreen::ExitMenuCode();
}

void MeleepageScreen::flyAndWarningPass() {
    const int launched = net != nullptr && net->netIsGameLaunched();
    // A client has to wait for the launch, while the host may fly before it, since flying is how
    // the host launches. A client with a flight and valid files gets 0 while launched is 0, and 1
    // once it is set.
    const int fly = hasFlight && mapValid && aircraftValid && (isHost || launched) ? 1 : 0;
    if (fly != flyEnabled) {
        flyEnabled = fly;
        menuEnable(mnu, kFlyItem, fly);
        dbgPrint("Meleepage: fly %s", fly ? "enabled" : "disabled");
    }
    MenuText* warning = menuText(mnu, kWarningItem);
    const char* key = nullptr;
    int32_t kind = -1;
    // The aircraft check outranks the map check: when both fail, only kind 1 is shown.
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
            // This is asked again on each pass while the map is invalid, and ahead of the
            // comparison with warningKind. Comparing 2 with a stored 3 would load and set the same
            // text on every update.
            if (!ter->terSelectTerrain(session.missionMap)) {
                key = "TXT_MENU_MAP_NOT_INSTALLED";
                kind = 3;
            }
            imRelease(im, "TER", &ter);
        }
    }
    if (kind != -1) {
        // The same warning is already up, so its text file is not loaded again.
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
    // Forgetting the kind lets the same warning be set again if its cause comes back.
    warningKind = -1;
}

void MeleepageScreen::Update() {
    if (net == nullptr) return;
    net->netUpdate();
    // The flag stays taken while a received block is applied. A callback that comes meanwhile
    // waits and then raises g_received for the next update, so its signal is not wiped out by the
    // reset below.
    takeSpin(50);
    if (!isHost && g_received) applyReceived();
    // Cleared for the host as well, who skips the read because its session is the one edited on
    // this screen.
    g_received = 0;
    const int host = net->netIsHost();
    // The host role can change during the visit, and the year, map and loadout items have to
    // follow it.
    if (host != isHost) {
        isHost = host;
        enableHostItems();
    }
    // Released before the player list and the chat are refreshed, so a callback waits only for the
    // session work.
    releaseSpin();
    mpFillPlayerList(playerArea_, 1, 1, -1);
    mpUpdateChatText(chatArea_, chatLines, 1);
    flyAndWarningPass();
    if (MenuText* warning = menuText(mnu, kWarningItem)) {
        // The warning gives way to the info text. warningShown stays set meanwhile, which brings
        // the warning back once the info text has gone.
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
    // The line has been copied out by now, so the box can be emptied. Without a network the typed
    // text is simply dropped.
    chatInput_->SetText("");
    if (net != nullptr) net->netSendChat(line, -1, -1);
    mpUpdateChatText(chatArea_, chatLines, 0);
}

void MeleepageScreen::notifyAircraft() {
    char name[kNameSize] = {};
    const int32_t type = aircraftTypePickerGetSelected(menuList(mnu, kAircraftItem), aircraftValues_, name,
                                                       sizeof name, aircraftTypes);
    // The old type has to be read before the new one is stored, or the comparison below would find
    // no change.
    const int32_t before = mission != nullptr ? mission->playerAircraftType : -1;
    if (mission != nullptr) mission->playerAircraftType = type;
    strCopy(aircraftTypeName, name, sizeof aircraftTypeName);
    // Choosing the same type again ends here, which keeps the texture set, service and squadron
    // the player had.
    if (type == before) return;
    chooseAircraftByName();
    if (flight != nullptr) {
        const int32_t set =
            mission != nullptr && mission->playerAircraftType >= 0
                ? textureSetFindForNation(mission->playerAircraftType, flight->nationId, aircraftTypes)
                : -1;
        // The search looks for a set that suits the flight's present nation; when it finds none,
        // set 0 is used.
        flight->textureSet = static_cast<int16_t>(set >= 0 ? set : 0);
    }
    fillTextureSets();
    // Runs after the new type and set are stored, because it derives the nation and squadron from
    // both.
    chooseTextureSetNationAndSquadron();
}

void MeleepageScreen::Notify(int id) {
    if (id == kChatInputItem) {
        sendChat();
        return;
    }
    MenuList* list = menuList(mnu, id);
    if (list == nullptr) return;
    switch (id) {
    case kYearItem:
        // Row 3 with a first year of 1950 gives 1953. The aircraft list depends on the year, so it
        // is filled again after the change; the map and loadout cases do not need that.
        session.year = static_cast<int16_t>(startYear + list->GetSelection());
        list->SetSelection(session.year - startYear);
        publish();
        fillAircraftList();
        break;
    case kMapItem: {
        char map[kNameSize] = {};
        // A negative result means no usable selection, so session stays unchanged and nothing is
        // sent.
        if (terrainPickerGetSelected(list, terrainValues_, map, sizeof map) < 0) return;
        strCopy(session.missionMap, map, sizeof session.missionMap);
        terrainPickerSelectByName(list, terrainValues_, session.missionMap);
        publish();
        if (ter != nullptr) ter->terSelectTerrain(session.missionMap);
        break;
    }
    case kLoadoutItem:
        session.loadout = list->GetSelection();
        list->SetSelection(session.loadout);
        publish();
        break;
    case kAircraftItem: notifyAircraft(); break;
    case kTextureSetItem:
        // Only a real change goes on. Otherwise clicking the present set again would replace a
        // service or squadron the player had picked by hand.
        if (flight != nullptr && list->GetSelection() != flight->textureSet) {
            flight->textureSet = static_cast<int16_t>(list->GetSelection());
            list->SetSelection(flight->textureSet);
            chooseTextureSetNationAndSquadron();
        }
        break;
    case kServiceItem: {
        char name[kNameSize] = {};
        if (nationPickerGetSelected(list, serviceValues_, name, sizeof name) < 0) return;
        strCopy(serviceName, name, sizeof serviceName);
        // The nation is looked up again from the stored name, so the list, the name and the
        // flight's number agree.
        const int32_t nation = nationPickerSelectByName(list, serviceValues_, serviceName);
        if (flight != nullptr) flight->nationId = static_cast<int16_t>(nation);
        break;
    }
    case kSquadronItem:
        list->GetSelectedText(squadronName, sizeof squadronName);
        squadronName[sizeof squadronName - 1] = 0;
        if (flight != nullptr) flight->squadron = static_cast<int16_t>(list->GetSelection());
        lookUpSquadron();
        break;
    default: break;
    }
}

int MeleepageScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    // The chat box gets the message first; one it takes cannot also press a button.
    if (menuChatTakesKey(mnu, txt, message, kChatInputItem)) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kFlyItem) {
        // Until flyAndWarningPass has set this to 1, a click on the fly item changes nothing,
        // though the item is still returned.
        if (flyEnabled != 1) return item;
        if (net != nullptr && net->netIsHost()) {
            // This is the launch that clients wait for: flyAndWarningPass on their side tests
            // netIsGameLaunched before it enables the fly item.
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
        // When the options say LobbyLaunched, going back leaves the menus with 2, where flying
        // leaves them with 1. Otherwise the object types are reset and the previous menu returns.
        if (lobbyLaunched) {
            mnu->mnuPostMessage(MENU_EXIT, 2);
        } else {
            mpResetObjectTypes();
            mnu->mnuPostMessage(MENU_BACK, 0);
        }
    } else if (item > 0) {
        // Any other positive item number is passed on as the menu to switch to; 0 or less posts
        // nothing.
        mnu->mnuPostMessage(MENU_SWITCH, item);
    }
    return item;
}
