// Quickfightpage (module code "QFPG"): the sample game's instant-action page. Opening it loads the
// instant-action module as the mission control; the page offers the aircraft types the player can fly
// and a time of day, shows the choices kept in the option file's [Quickfight], and its Fly button
// writes the choices back there, has the mission control create the mission and leaves the menus to
// fly it. Not a deliverable of the system: the instant-action module leaves the writer of its choices
// to the game.
//
// Items: 1 opens the system menu on top (also Escape), 2 back to the main menu, 3 fly (it names a
// destination only to count as a click), 4 the title, 5 and 7 labels, 6 the aircraft list, 8 the
// time-of-day list.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "missions/selection/selection_lists.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "support/list.h"
#include "support/menu_screen.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"

namespace {

constexpr const char* kCode = "QFPG";
constexpr const char* kModule = "Quickfight";
constexpr const char* kSection = "Quickfight";
constexpr const char* kTimeTextFile = "MissionTime.str";
constexpr int kFlyItem = 3;
constexpr int kTypeItem = 6;
constexpr int kTimeItem = 8;

// The times of day offered, with the texts of "MissionTime.str" that name them (1 dawn to 7 night).
struct TimeChoice {
    int text;
    const char* time;
};
constexpr TimeChoice kTimes[] = {{1, "05:30:00"}, {2, "08:30:00"}, {3, "11:00:00"}, {4, "15:00:00"},
                                 {5, "18:00:00"}, {6, "20:30:00"}, {7, "23:30:00"}};

class QuickfightPage final : public MenuScreen {
public:
    IniFile* options = nullptr;
    TxtInterface* txt = nullptr;

    void Update() override {
        if (filled_ || mnu == nullptr) return;
        filled_ = true;
        char stored[64] = {};
        if (options != nullptr) options->iniGetString(kSection, "AircraftType", "", stored, sizeof stored);
        if (MenuList* types = list(kTypeItem)) {
            types->Clear();
            typeValues_.listClear();
            aircraftTypePickerFill(types, 1, -1, typeValues_, -1, getAircraftTypeList());
            ObjectTypeList* typeList = getAircraftTypeList();
            const int32_t type = typeList != nullptr ? typeList->findType(stored) : -1;
            pickerSelectValue(types, typeValues_, type);
        }
        if (MenuList* times = list(kTimeItem)) {
            times->Clear();
            char time[16] = {};
            if (options != nullptr) options->iniGetString(kSection, "StartTime", "", time, sizeof time);
            int selected = 2;
            for (int i = 0; i < static_cast<int>(std::size(kTimes)); ++i) {
                char key[64];
                std::snprintf(key, sizeof key, "TXT_MENU_MISSION_TIME_%d", kTimes[i].text);
                const char* text = txt != nullptr ? txt->txtGetText(kTimeTextFile, key) : nullptr;
                times->AddString(text != nullptr ? text : kTimes[i].time);
                if (std::strcmp(time, kTimes[i].time) == 0) selected = i;
            }
            times->SetSelection(selected);
        }
    }

    int InputEvent(const InputMessage* message) override {
        const int item = GetClickedDestinationItem(message);
        if (item != kFlyItem) return MenuScreen::InputEvent(message);
        if (!flying_) fly();
        return item;
    }

    void ExitMenuCode() override {
        typeValues_.listClear();
        filled_ = flying_ = false;
        MenuScreen::ExitMenuCode();
    }

private:
    MenuList* list(int id) {
        void* part = nullptr;
        return mnu->mnuGetItemInterface(id, kItemList, &part) != 0 ? static_cast<MenuList*>(part) : nullptr;
    }

    // The choices go into [Quickfight], the mission control makes the mission, the menus end with 1.
    void fly() {
        char typeName[64] = {};
        if (MenuList* types = list(kTypeItem))
            aircraftTypePickerGetSelected(types, typeValues_, typeName, sizeof typeName,
                                          getAircraftTypeList());
        int time = 2;
        if (MenuList* times = list(kTimeItem)) time = times->GetSelection();
        if (time < 0 || time >= static_cast<int>(std::size(kTimes))) time = 2;
        if (options != nullptr) {
            if (typeName[0] != 0) options->iniSetString(kSection, "AircraftType", typeName);
            options->iniSetString(kSection, "StartTime", kTimes[time].time);
        }
        MsnInterface* msn = nullptr;
        if (!imGet(moduleGlobals().im, "MSN", &msn)) {
            dbgPrint("Quickfightpage: no mission control, nothing to fly");
            return;
        }
        dbgPrint("Quickfightpage: instant action in the %s at %s", typeName, kTimes[time].time);
        msn->msnCreateMission(nullptr);
        imRelease(moduleGlobals().im, "MSN", &msn);
        flying_ = true;
        mnu->mnuPostMessage(MENU_EXIT, 1);
    }

    List typeValues_;
    bool filled_ = false;
    bool flying_ = false;
};

QuickfightPage g_page;
OptInterface* g_opt = nullptr;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    MmgInterface* mmg = nullptr;
    if (imGet(im, "MMG", &mmg)) {
        mmg->mmgLoadMissionControl(kModule);
        imRelease(im, "MMG", &mmg);
    } else {
        dbgPrint("Quickfightpage: no mission manager to load %s", kModule);
    }
    imGet(im, "OPT", &g_opt);
    if (g_opt != nullptr && !g_opt->optGetOptions(&g_page.options)) g_page.options = nullptr;
    if (imGet(im, "TXT", &g_page.txt)) g_page.txt->txtLoadTextFile(kTimeTextFile);
    g_page.InitMenuCode();
    if (slot != nullptr) *slot = &g_page;
}

AIRHOST_EXPORT void ExitMenuCode() {
    g_page.ExitMenuCode();
    ImInterface* im = moduleGlobals().im;
    if (g_opt != nullptr && g_page.options != nullptr) g_opt->optReleaseAndSaveOptions(&g_page.options);
    g_page.options = nullptr;
    if (g_page.txt != nullptr) g_page.txt->txtUnloadTextFile(kTimeTextFile);
    imRelease(im, "TXT", &g_page.txt);
    imRelease(im, "OPT", &g_opt);
    modExitGlue(kCode);
}
