// The main menu's screen (module code "MAIN"): each visit tidies the mission manager (a network layer
// left from multiplayer is unloaded with its mission control; the instant-action module is loaded
// when no mission control is) and repairs the pilot list; its buttons fly instant action at once,
// lead to the single-mission, campaign and multiplayer screens once their module is loaded, or quit.
#pragma once

#include <string>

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

    // Why a mode cannot be started: the whole text (standard error) and the message box's short one.
    struct Refusal {
        std::string text;
        std::string box;
    };

    void InitMenuCode() override;
    void ExitMenuCode() override;
    int InputEvent(const InputMessage* message) override;

    // The pilot list repair: ids for listed pilots whose file exists and that have none; sections that
    // name no pilot file and lack a key left out; the pilot files the list does not name listed again
    // from their records, the current pilot kept; the list written back when it changed; a default
    // pilot when no pilot file is listed. The number of pilot files listed.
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
    // Why instant action cannot be flown, naming the file and what is wrong in it: before a mission
    // was made, why none was (the aircraft type of the option file); after, a theatre the terrain list
    // does not hold. Empty when nothing is known to be wrong.
    Refusal instantActionFault(bool missionMade);
    // Stays on the main menu, saying why (a notice, and a message box each time); without a reason
    // as refuse does.
    void refuseInstantAction(const Refusal& why);
    void refuse(const char* mode);
};
