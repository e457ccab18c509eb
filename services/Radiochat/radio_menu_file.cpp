// The radio data file: the font and window of [Font] and [InfoDisplay], the text table of
// [MenuText], and the menus Menu001, Menu002, ... with their items Item[001].*, Item[002].*, ...;
// then the mission context and the root menu's enable rules, worked out once per load.
#include <cstdio>

#include "services/Radiochat/radio_menu.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/txt.h"
#include "support/module_new.h"
#include "support/strings.h"
#include "support/text_style.h"

namespace {

// Sections count from 1 and menu indexes from 0, so Menu001 is index 0, the root, and Menu008 is
// index 7. Every menu index in this class, including the ones in giveOrder's switch, is the
// zero-based one.
constexpr const char* kMenuSection = "Menu%03d";
constexpr const char* kItemTextPattern = "Item[%03d].Text";
constexpr float kLineOfA480Screen = 1.0f / 480.0f;
constexpr float kThirdOfTheScreens = 0.333333f;

// The mission kinds whose flights have no radio orders (instant action and dogfight).
bool missionWithoutRadioOrders(int32_t kind) { return kind == 0 || kind == 3; }

}  // namespace

// Reads the display settings first, then the menus, then the mission. The later steps depend on
// the earlier ones: titles and item lines need the text table, links need all menus, and the
// enable rules need both the menus and the mission context.
void RadioMenuService::comLoadRadioMenu(const char* dataFile) {
    // A second load replaces the first: its listeners, text table and menus are let go first.
    comUnloadRadioMenu();
    IniFile ini(dataFile, 0, 0, kIniReadReserve);

    TextFontSettings style{};
    iniGetTextFont(&style, &ini, "Font");
    // -1 stands for no font here, and for no background texture below, when there is no graphics
    // service to make one.
    font_ = gfx_ != nullptr ? gfx_->gfxCreateFont(&style) : -1;
    char name[260];
    ini.iniGetString("InfoDisplay", "BackgroundImage", "", name, sizeof name);
    background_ = -1;
    if (!strIsEmpty(name) && gfx_ != nullptr) background_ = gfx_->gfxLoadTexture(name, 1, 0);

    horizontalBorder_ = ini.iniGetFloat("InfoDisplay", "HorizontalBorder", 0.0f);
    verticalBorder_ = ini.iniGetFloat("InfoDisplay", "VerticalBorder", 0.0f);
    // The font size counts lines of a 480-line screen, while borders are fractions of the screen.
    // Size 12 with a vertical border of 0.01 gives 0.025 + 0.02 = 0.045 per line.
    lineHeight_ = static_cast<float>(style.size) * kLineOfA480Screen + 2.0f * verticalBorder_;
    windowWidth_ = ini.iniGetFloat("InfoDisplay", "DisplayWidth", 0.0f);
    windowHeight_ = ini.iniGetFloat("InfoDisplay", "DisplayHeight", 0.0f);
    left_ = top_ = 0.0f;
    ini.iniGetFloatPair("InfoDisplay", "TopLeftPosition", left_, top_);
    iniGetColor4(activeColor_, &ini, "InfoDisplay", "ActiveColor");
    iniGetColor4(disabledColor_, &ini, "InfoDisplay", "DisabledColor");
    displayTime_ = ini.iniGetFloat("InfoDisplay", "DisplayTime", 0.0f);
    open_ = 0;
    timeLeft_ = 0.0f;
    currentMenu_ = 0;

    ini.iniGetString("MenuText", "TextFile", "", name, sizeof name);
    if (!strIsEmpty(name)) {
        // A private copy, because name is a local buffer and the file name is needed again for
        // each text lookup and for the unload.
        textFile_ = strDuplicate(name);
        if (textFile_ != nullptr && txt_ != nullptr) txt_->txtLoadTextFile(textFile_);
    }

    // Links are resolved in a second pass, since an item may name a menu that stands later in the
    // file.
    readMenus(ini);
    linkSubMenus();

    if (ctl_ != nullptr) {
        for (int32_t key = kRadioFirstKey; key <= kRadioLastKey; ++key)
            ctl_->ctlAddListener(key, radioMenuKeyListener);
        // Remembered so that the unload removes listeners only when a load has added them.
        listening_ = 1;
    }

    // The rules read the player's position, flight size and mission record, so the context has to
    // be taken first.
    takeMissionContext();
    applyEnableRules();

    CameraObject* camera = gfx_ != nullptr ? gfx_->gfxGetCamera() : nullptr;
    CameraParams* params = nullptr;
    if (camera != nullptr) camera->cameraGetParams(&params);
    if (params != nullptr && params->tripleWide) {
        // Squeezes the window into the middle one of three screens: a left edge of 0 becomes 1/3
        // and 0.75 becomes about 0.583. Only horizontal measures shrink. Each load reads them
        // afresh from the file, so the scaling never builds up.
        left_ = (left_ + 1.0f) * kThirdOfTheScreens;
        windowWidth_ *= kThirdOfTheScreens;
        horizontalBorder_ *= kThirdOfTheScreens;
    }
}

// Creates the menus in section order, so that a menu's place in menus_ is its section number less
// one. When memory runs out it stops and keeps the menus already stored.
void RadioMenuService::readMenus(IniFile& ini) {
    const int count = ini.iniCountSections(kMenuSection);
    if (count <= 0 || !menus_.arrReserve(count)) return;
    for (int32_t i = 0; i < count; ++i) {
        char section[32];
        std::snprintf(section, sizeof section, kMenuSection, i + 1);
        auto* m = modNew<RadioMenu>();
        if (m == nullptr) return;
        m->name = ini.iniGetStringDup(section, "Name");
        m->title = nullptr;
        // Stored before its items are read, so that freeMenus can reach everything added
        // afterwards. A menu that could not be stored has no other owner and is released on the
        // spot.
        if (!menus_.arrPush(m)) {
            strFree(&m->name);
            modDelete(m);
            return;
        }
        const int items = ini.iniCountKeys(section, kItemTextPattern);
        if (items > 0 && m->items.arrReserve(items))
            for (int32_t n = 1; n <= items; ++n) readItem(ini, section, i, n, m);
        char textName[260];
        ini.iniGetString(section, "Text", "", textName, sizeof textName);
        // The title is the pointer the text table returned, not a copy, which is why freeMenus
        // frees the name but leaves the title alone.
        if (txt_ != nullptr && textFile_ != nullptr) m->title = txt_->txtGetText(textFile_, textName);
    }
}

// Builds one item from its four keys. The item takes over the duplicated sub-menu name, and each
// failure path therefore has to free that name as well.
void RadioMenuService::readItem(IniFile& ini, const char* section, int32_t menuIndex, int32_t number,
                                RadioMenu* m) {
    char key[64];
    char textName[260];
    std::snprintf(key, sizeof key, "Item[%03d].Text", number);
    ini.iniGetString(section, key, "", textName, sizeof textName);
    std::snprintf(key, sizeof key, "Item[%03d].CommandNum", number);
    // Without a CommandNum key the item's own number serves as its command.
    const int32_t command = ini.iniGetInt(section, key, number);
    std::snprintf(key, sizeof key, "Item[%03d].ExtraSpace", number);
    const int32_t extraSpace = ini.iniGetBool(section, key, 0);
    std::snprintf(key, sizeof key, "Item[%03d].Menu", number);
    char* subMenu = ini.iniGetStringDup(section, key);

    const char* text =
        txt_ != nullptr && textFile_ != nullptr ? txt_->txtGetText(textFile_, textName) : nullptr;
    // The number shown is the last digit of the command: command 3 gives "3. " and command 10
    // gives "0. ". Longer lines are cut to 511 characters.
    char line[512];
    // An item whose text the table lacks still shows its number.
    std::snprintf(line, sizeof line, "%d. %s", command % 10, text != nullptr ? text : "");

    auto* item = static_cast<RadioMenuItem*>(modAlloc(sizeof(RadioMenuItem)));
    if (item == nullptr) {
        strFree(&subMenu);
        return;
    }
    *item = RadioMenuItem{strDuplicate(line), subMenu, menuIndex, command, -1, extraSpace, 0};
    if (!m->items.arrPush(item)) {
        strFree(&item->lineText);
        strFree(&item->subMenuName);
        modFree(item);
    }
}

// Turns each item's sub-menu name into a menu index. An item without a name, or with a name no
// menu bears, keeps -1.
void RadioMenuService::linkSubMenus() {
    for (int32_t i = 0; i < menus_.count(); ++i) {
        const RadioMenu* m = menu(i);
        for (int32_t n = 0; n < m->items.count(); ++n) {
            auto* item = static_cast<RadioMenuItem*>(m->items.item(n));
            item->subMenuIndex = -1;
            if (item->subMenuName == nullptr) continue;
            // The search ends at the first match, so of two menus with the same name the earlier
            // one is linked.
            for (int32_t j = 0; j < menus_.count() && item->subMenuIndex == -1; ++j) {
                const char* name = menu(j)->name;
                if (name != nullptr && strEqual(name, item->subMenuName, 0)) item->subMenuIndex = j;
            }
        }
    }
}

// Can be called with nothing loaded or twice in a row: the listening flag, the null file name and
// the empty menu list make each step do nothing.
void RadioMenuService::comUnloadRadioMenu() {
    if (listening_ && ctl_ != nullptr)
        for (int32_t key = kRadioFirstKey; key <= kRadioLastKey; ++key)
            ctl_->ctlRemoveListener(key, radioMenuKeyListener);
    listening_ = 0;
    // The table is unloaded by its name, so the name is freed only afterwards.
    if (textFile_ != nullptr) {
        if (txt_ != nullptr) txt_->txtUnloadTextFile(textFile_);
        strFree(&textFile_);
    }
    freeMenus();
    open_ = 0;
    timeLeft_ = 0.0f;
    currentMenu_ = 0;
    // These point into the mission's own data, so they are dropped and not freed.
    playerMission_ = nullptr;
    playerFlight_ = nullptr;
    missionData_ = missionStatus_ = nullptr;
}

// Works from the inside out: an item's strings, the item, the menu's name, the menu. Items come
// from modAlloc and go to modFree; menus come from modNew and go to modDelete.
void RadioMenuService::freeMenus() {
    for (int32_t i = 0; i < menus_.count(); ++i) {
        auto* m = static_cast<RadioMenu*>(menus_.item(i));
        for (int32_t n = 0; n < m->items.count(); ++n) {
            auto* item = static_cast<RadioMenuItem*>(m->items.item(n));
            strFree(&item->lineText);
            strFree(&item->subMenuName);
            modFree(item);
        }
        strFree(&m->name);
        modDelete(m);
    }
    menus_.arrClear();
}

// Everything is reset first, so a missing mission leaves no flight, index -1 and size 0, which
// applyEnableRules takes as nobody to order.
void RadioMenuService::takeMissionContext() {
    missionData_ = missionStatus_ = nullptr;
    playerMission_ = nullptr;
    playerFlight_ = nullptr;
    playerFlightIndex_ = -1;
    playerPosition_ = 0;
    flightSize_ = 0;
    if (msn_ != nullptr) {
        msn_->msnGetMissionData(&missionData_);
        msn_->msnGetMissionStatus(&missionStatus_);
    }
    auto* data = static_cast<MissionData*>(missionData_);
    auto* status = static_cast<MissionStatus*>(missionStatus_);
    if (data != nullptr && status != nullptr) {
        // The mission's flight index is used only when both lists hold it.
        const int32_t index = data->playerMissionIndex;
        ListNode* node = index >= 0 ? data->aircraftMissions.listSeek(index) : nullptr;
        FlightRecord* flight = status->flights.record(index);
        if (node != nullptr && node->data != nullptr && flight != nullptr) {
            playerMission_ = static_cast<AircraftMissionRecord*>(node->data);
            playerFlight_ = flight;
            playerFlightIndex_ = index;
            playerPosition_ = data->playerPosition;
            flightSize_ = playerMission_->size;
        }
    }
    // Without an object service both masks are 0: no object then counts as remote, and none as
    // identified.
    remoteFlag_ = obj_ != nullptr ? obj_->objGetStatusFlags("REMOTEOBJECT") : 0;
    identifiedFlag_ = obj_ != nullptr ? obj_->objGetStatusFlags("IDENTIFIED") : 0;
}

// Looks the item up by command number, not by its place in the menu. An absent menu or command is
// ignored, and only the first item with that command changes.
void RadioMenuService::setDisabled(int32_t menuIndex, int32_t command, int disabled) {
    const RadioMenu* m = menu(menuIndex);
    if (m == nullptr) return;
    for (int32_t i = 0; i < m->items.count(); ++i) {
        auto* item = static_cast<RadioMenuItem*>(m->items.item(i));
        if (item->commandNumber == command) {
            item->disabled = disabled;
            return;
        }
    }
}

void RadioMenuService::applyEnableRules() {
    // Set before the early return below, so that giveOrder never divides by an element size of 0
    // and no section or element order passes while there is no valid flight.
    elementSize_ = sectionSize_ = 1;
    sectionLead_ = 0;
    const auto* data = static_cast<const MissionData*>(missionData_);
    const int32_t p = playerPosition_;
    const int32_t n = flightSize_;
    // Without a player's flight (or with the player outside it) there is nobody to order.
    if (data == nullptr || missionWithoutRadioOrders(data->header.missionKind) || playerMission_ == nullptr ||
        p < 0 || p >= n) {
        if (const RadioMenu* root = menu(0))
            for (int32_t i = 0; i < root->items.count(); ++i)
                static_cast<RadioMenuItem*>(root->items.item(i))->disabled = 1;
        return;
    }
    const int32_t formation = playerMission_->formationType;
    // msn_ needs no check here, because missionData_ can be non-null only when msn_ supplied it.
    elementSize_ = msn_->msnGetFormationPositionCount(formation, 1);
    sectionSize_ = msn_->msnGetFormationPositionCount(formation, 2);
    // Both sizes are divisors below, so anything under 1 becomes 1.
    if (elementSize_ < 1) elementSize_ = 1;
    if (sectionSize_ < 1) sectionSize_ = 1;
    // Group sizes come from the formation data: products are taken wide so that none overflows.
    const int64_t e = elementSize_;
    const int64_t q = p / e;
    const int64_t r = p % e;
    // True for the flight leader, or for the player at the first position of element k. Position 4
    // with elements of 2 gives q = 2 and r = 0, so that player leads element 2.
    const auto leads = [&](int64_t k) { return p == 0 || (q == k && r == 0); };
    sectionLead_ = n >= 2 && p % sectionSize_ == 0 ? 1 : 0;

    setDisabled(0, 1, sectionLead_ == 0);
    setDisabled(0, 2, p != 0 || n < e);
    // An element can be ordered only when the flight fills it completely. In a flight of 4 with
    // elements of 2, the player at position 2 gets command 3 (4 >= 4), while command 4 would need
    // 6 aircraft.
    setDisabled(0, 3, !leads(1) || n < 2 * e);
    setDisabled(0, 4, !leads(2) || n < 3 * e);
    setDisabled(0, 5, !leads(3) || n < 4 * e);
    // The whole-flight command is for the flight leader, and only with at least two full elements.
    setDisabled(0, 6, p != 0 || n < 2 * e);
    const int16_t type = playerMission_->missionType;
    setDisabled(7, 3, !(type == 2 || type == 3 || type == 4));
}
