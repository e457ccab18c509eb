// The campaign's debriefing (place 1 of its mission screens): the base debriefing's statistics and
// event pages with a summary page (6) and the squadron roster with this mission's share (9); the
// result text goes on with what the mission meant for the campaign (the ground war, the unit's move
// and new aircraft, the funds, the campaign's end). Item 4 flies the mission again from the hangar;
// item 5 accepts the result: the pilot's record and the campaign are updated (once per opening), the
// next mission is prepared, and the menus switch to the award, end or next mission's menu with the
// main menu the one name left in the history.
#pragma once

#include <cstdint>

#include "missions/debrief/debrief_screen.h"
#include "missions/screens/screen_sources.h"

class CpeInterface;
struct CampaignResult;

class CampaignDebriefScreen final : public DebriefScreen {
public:
    CampaignDebriefScreen(const DebriefServices& services, const MissionScreenServices& screens,
                          CpeInterface* cpe)
        : DebriefScreen(services), screens_(screens), cpe_(cpe) {}

    int InputEvent(const InputMessage* message) override;
    // The base open, the names of [Navigation], the campaign's result, both pages, the first page.
    void InitMenuCode() override;
    // The base result text, then the campaign's part; DS 25 when still empty.
    void BuildResultText(char* buffer, int32_t size, int32_t fallback) override;
    void RefreshPage() override;
    void DrawSummaryPage();
    void DrawRosterPage();

    char mainMenuName[kDebriefNameSize] = {};
    char endName[kDebriefNameSize] = {};
    char hangarName[kDebriefNameSize] = {};
    char awardName[kDebriefNameSize] = {};
    CampaignResult* result = nullptr;

private:
    void resetHistory();
    MissionScreenServices screens_;
    CpeInterface* cpe_;
    // Accept updates the campaign once per opening, however often it is pressed before the switch.
    bool accepted_ = false;
};

// A sum of money: below 1000 the whole number, above it in groups of three digits joined by sep,
// followed by unit ("1,234,567 cr"). A value that is not finite counts 0.
void campaignFundsText(double value, const char* sep, const char* unit, char* out, int32_t size);
