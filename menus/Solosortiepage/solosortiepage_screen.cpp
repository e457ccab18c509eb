// The screen object of the single-mission screen: two pages on tabs 2 and 3, back, accept and the
// shared background of the prepared mission's aircraft.
#include "menus/Solosortiepage/solosortie_pages.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/module_globals.h"

namespace {

constexpr int kFirstTab = 2;
constexpr int kLastTab = 3;
constexpr int kLoadPageItem = 6;
constexpr int kSetupPageItem = 7;
constexpr int kOpenItem = 1;
constexpr int kBackItem = 4;

// Stays null without mission control or when it hands out no data; both callers test for that.
MissionData* missionData(MsnInterface* msn) {
    void* data = nullptr;
    if (msn != nullptr) msn->msnGetMissionData(&data);
    return static_cast<MissionData*>(data);
}

}  // namespace

void SolosortiepageClass::InitMenuCode() {
    TabbedScreen::InitMenuCode();
    if (IniFile* o = s.options) {
        const int addMissing = o->iniSetAddMissing(1);
        // The number is a page's place in the AddPage order below: 0 for the load page, 1 for the
        // set-up page.
        initialTab = o->iniGetInt(kSolosortieSection, "LoadMission", 0);
        o->iniSetAddMissing(addMissing);
    } else {
        initialTab = 0;
    }
    SetTabRange(kFirstTab, kLastTab);
    AddPage(&load, kLoadPageItem);
    AddPage(&setup, kSetupPageItem);
    // Comes last, because it needs the tab range, both pages and initialTab to be in place.
    StartPages();
}

// An index of 0 alone does not prove a flight, so the count is compared as well: with no flights,
// 0 > 0 fails.
bool SolosortiepageClass::missionReady() const {
    const MissionData* data = missionData(s.msn);
    return data != nullptr && data->playerMissionIndex >= 0 &&
           data->aircraftMissions.count() > data->playerMissionIndex;
}

void SolosortiepageClass::setSharedBackground() {
    const MissionData* data = missionData(s.msn);
    if (data == nullptr || s.types == nullptr || mnu == nullptr) return;
    // The picture follows the prepared mission's own header, so it suits a loaded mission as well
    // as a generated one.
    const int32_t type = s.types->findType(data->header.aircraftTypeName);
    if (type < 0) return;
    const char* picture = s.types->getTypePathA(type);
    if (picture != nullptr) mnu->mnuSetSharedBackground(picture);
}

int SolosortiepageClass::InputEvent(const InputMessage* message) {
    if (mnu == nullptr) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kOpenItem) {
        mnu->mnuPostMessage(MENU_OPEN, 1);
    } else if (item == kBackItem) {
        mnu->mnuPostMessage(MENU_SWITCH, kBackItem);
    } else if (item == kAcceptItem) {
        // The current page loads or generates the mission within this call, so the check right
        // after it sees the result.
        Notify(kNotifyAccept);
        if (!missionReady()) {
            // A mission that did not load, or has no flight for the player, is not flown.
            dbgPrint("Solosortiepage: the mission could not be prepared (no player flight); staying");
            char text[260] = {};
            mnu->mnuGetMenuString("TXT_MENU_MISSION_NOT_READY", text, sizeof text);
            mnu->mnuMessageBox(text, 2);
            return item;
        }
        mnu->mnuPostMessage(MENU_SWITCH, kAcceptItem);
        setSharedBackground();
    }
    return item;
}

void SolosortiepageClass::ExitMenuCode() {
    // A negative current is stored as 0, so the next opening starts on the load page.
    if (s.options != nullptr)
        s.options->iniSetInt(kSolosortieSection, "LoadMission", current < 0 ? 0 : current);
    // The pages are closed before the base class, and the set-up page writes its choices to the
    // options as it is detached.
    ExitPages();
    TabbedScreen::ExitMenuCode();
}
