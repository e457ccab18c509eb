// The main menu's screen (module code "MAIN"): each visit tidies the mission manager (a network layer
// left from multiplayer is unloaded with its mission control; the instant-action module is loaded
// when no mission control is) and repairs the pilot list; its buttons fly instant action at once,
// lead to the single-mission, campaign and multiplayer screens once their module is loaded, or quit.
#pragma once

#include "support/menu_screen.h"

class MmgInterface;

inline constexpr int kFrontpageNameSize = 260;

class FrontpageScreen final : public MenuScreen {
public:
    // Items with behaviour.
    enum Item {
        kQuickItem = 1,
        kInstantItem = 2,
        kSingleItem = 3,
        kCampaignItem = 4,
        kMultiplayerItem = 5,
        kQuitItem = 8,
    };

    void InitMenuCode() override;
    void ExitMenuCode() override;
    int InputEvent(const InputMessage* message) override;

    // The pilot list repair: ids for listed pilots whose file exists and that have none, the list
    // written back; a default pilot when no listed file exists. The number of pilot files found.
    int repairPilotList();

    MmgInterface* mmg = nullptr;
    char quickfightModule[kFrontpageNameSize] = {};
    char solosortieModule[kFrontpageNameSize] = {};
    char campaignModule[kFrontpageNameSize] = {};

private:
    // The mission control of that name loaded (logged and a message box when it is not); 1 loaded.
    int loadMissionControl(const char* name, const char* mode);
    // 1 when mission control made a mission with an aircraft mission 0.
    int instantMissionReady();
    void refuse(const char* mode);
};
