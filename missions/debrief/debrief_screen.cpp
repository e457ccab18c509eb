/*
 * Runs the debriefing screen from entry to exit. InitMenuCode gathers the mission data, menu parts
 * and texts, Update follows the focused button and posts a redraw when the page changes, and
 * ExitMenuCode releases pages and texts. A page's number is also the item number of its button,
 * and firstPage and lastPage bound the buttons in use. The statistics and event pages are owned
 * through plain pointers. Services and mission blocks may be null, so the methods test them before
 * use.
 */
#include "missions/debrief/debrief_screen.h"

#include <cmath>

#include "missions/core/mission_records.h"
#include "missions/core/nation_list.h"
#include "missions/debrief/debrief_common.h"
#include "missions/debrief/debrief_sources.h"
#include "support/dates.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"

namespace {

using debriefcommon::kColumnsSection;
constexpr int16_t kFateKilled = 4;
constexpr int32_t kEscapeKey = 1;

}  // namespace

const char* DebriefScreen::text(const char* file, int32_t n) const {
    return services_.txt != nullptr ? services_.txt->txtGetTextByIndex(file, n) : nullptr;
}

// Returns the item to act on, or 0 for none. The mouse counts when its button is released, the
// escape key when it is pressed, and escape stands for item 1.
int DebriefScreen::clickedItem(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    const bool down = (message->state & kControlLowBitsMask) != 0;
    if (message->type == kControlMouseButton && !down && message->code == 0) return mnu->mnuGetClickedItem();
    if (message->type == kControlKey && down && message->code == kEscapeKey) return 1;
    return 0;
}

// The value -1 means no flight; the page builders test for it.
int32_t DebriefScreen::playerFlight() const {
    return missionData != nullptr ? missionData->playerMissionIndex : -1;
}

// The position is checked against kMissionMembers because it indexes pilotResults directly.
const PilotResultEntry* DebriefScreen::playerResult() const {
    if (status == nullptr || missionData == nullptr) return nullptr;
    const int32_t member = missionData->playerPosition;
    if (member < 0 || member >= kMissionMembers) return nullptr;
    return &status->pilotResults[member];
}

void DebriefScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    missionData = nullptr;
    status = nullptr;
    if (MsnInterface* msn = services_.msn) {
        void* data = nullptr;
        msn->msnGetMissionData(&data);
        missionData = static_cast<MissionData*>(data);
        void* block = nullptr;
        msn->msnGetMissionStatus(&block);
        status = static_cast<MissionStatus*>(block);
    }
    textArea = nullptr;
    pageTitle = nullptr;
    menuIni = nullptr;
    leftColumn[0] = leftColumn[1] = rightColumn[0] = rightColumn[1] = 0;
    if (mnu != nullptr) {
        void* part = nullptr;
        if (mnu->mnuGetItemInterface(2, kItemTextArea, &part)) textArea = static_cast<MenuTextArea*>(part);
        part = nullptr;
        if (mnu->mnuGetItemInterface(3, kItemText, &part)) pageTitle = static_cast<MenuText*>(part);
        menuIni = mnu->mnuGetMenuIni(0);
    }
    if (menuIni != nullptr) {
        menuIni->iniGetIntPair(kColumnsSection, "LeftColPosition", leftColumn[0], leftColumn[1]);
        menuIni->iniGetIntPair(kColumnsSection, "RightColPosition", rightColumn[0], rightColumn[1]);
    }
    textFile = kDebriefTextFile;
    if (TxtInterface* txt = services_.txt) {
        txt->txtLoadTextFile(kDebriefTextFile);
        txt->txtLoadTextFile(kStatsTextFile);
        txt->txtLoadTextFile(kEventTextFile);
    }
    firstPage = 6;
    lastPage = 9;
    // No page yet: the first Update sees -1, chooses a page and has it drawn.
    currentPage = -1;
    freePages();
    // Comes last because it reads the status and mission data fetched above.
    setMusic();
}

void DebriefScreen::setMusic() {
    NationRecord* nation = services_.sources != nullptr ? services_.sources->playerNation() : nullptr;
    const PilotResultEntry* own = playerResult();
    if (nation == nullptr || mnu == nullptr || status == nullptr) return;
    const int16_t fate = own != nullptr ? own->fate : 0;
    // Being killed outweighs the mission's result, and success needs both a fate below 2 and a
    // successful result. A pilot with fate 3 hears the failure music even after a won mission.
    const char* music = fate == kFateKilled                             ? nation->debriefKilledMusic
                        : fate < 2 && status->result >= kMissionSuccess ? nation->debriefSuccessMusic
                                                                        : nation->debriefFailMusic;
    if (music != nullptr && music[0] != 0) mnu->mnuSetBackgroundMusic(music);
}

// Clearing the pointers lets this run again at any time, as it does on both entry and exit.
void DebriefScreen::freePages() {
    delete statsPage;
    statsPage = nullptr;
    delete eventPage;
    eventPage = nullptr;
}

void DebriefScreen::ExitMenuCode() {
    freePages();
    if (TxtInterface* txt = services_.txt) {
        txt->txtUnloadTextFile(kDebriefTextFile);
        txt->txtUnloadTextFile(kStatsTextFile);
        txt->txtUnloadTextFile(kEventTextFile);
    }
    MenuScreen::ExitMenuCode();
}

void DebriefScreen::RefreshPage() {
    if (mnu != nullptr) mnu->mnuPostMessage(MENU_REDRAW, 0);
}

void DebriefScreen::Update() {
    if (mnu == nullptr) return;
    const int32_t focus = mnu->mnuGetFocusItem();
    const bool onButton = focus >= firstPage && focus <= lastPage;
    if (currentPage == -1) {
        currentPage = onButton ? focus : firstPage;
        RefreshPage();
        return;
    }
    // With the focus off the page buttons, the current page's button is selected again, so it
    // stays marked.
    if (!onButton) {
        mnu->mnuSetSelectedItem(currentPage);
    } else if (focus != currentPage) {
        // The old page's lines are removed before the redraw, or the new page would be added to
        // them.
        if (textArea != nullptr) textArea->Clear();
        currentPage = focus;
        RefreshPage();
    }
}

void DebriefScreen::hidePage(int32_t button) {
    if (mnu != nullptr) {
        void* part = nullptr;
        if (mnu->mnuGetItemInterface(button, kItemHotSpot, &part) && part != nullptr)
            static_cast<MenuHotSpot*>(part)->SetActive(0);
    }
    // Only hiding a button at either end moves the range: of 6 to 9, hiding 9 leaves 6 to 8.
    // Hiding 7 switches its button off but keeps the range.
    if (button >= lastPage)
        lastPage = button - 1;
    else if (button <= firstPage)
        firstPage = button + 1;
}

void DebriefScreen::formatFlownTime(float seconds, char* out, int32_t size) const {
    if (out == nullptr || size <= 0) return;
    // Leaves an empty string if there is no text service.
    out[0] = 0;
    // A count below zero is no time flown (it would be shown as the day before, nearly 24 hours).
    const int32_t whole =
        std::isfinite(seconds) && seconds > 0.0f && seconds < 2.0e9f ? static_cast<int32_t>(seconds) : 0;
    TimeOfDay flown{};
    flown.timeSet(0, 0, whole);
    if (services_.txt != nullptr) services_.txt->txtFormatTime(&flown, out, size, 4);
}
