/*
 * Runs the debriefing after a single mission or an instant action, from opening to leaving. Both
 * modes open through the base's InitMenuCode(), read their INI settings and call finishOpening()
 * last, because the first page is drawn from those settings. RefreshPage() then picks what to draw
 * by page number, and clicks reach InputEvent(), which turns them into messages posted to the
 * menus. Instant action also keeps a high-score table in memory while the screen is open: the
 * flight's score goes in on opening, and the file is written on leaving.
 */
#include "missions/debrief/mode_debrief.h"

#include <cstdio>

#include "missions/core/mission_records.h"
#include "missions/debrief/debrief_common.h"
#include "missions/debrief/debrief_sources.h"
#include "support/dates.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/pilot_profile.h"
#include "support/strings.h"

namespace {

using debriefcommon::kAlignLeft;
using debriefcommon::kAlignRight;
using debriefcommon::kCentred;
using debriefcommon::kNavigation;
constexpr const char* kDebriefSection = "Debrief";

using debriefcommon::orEmpty;

}  // namespace

// The page's content is drawn before the base refreshes. Page numbers other than 6 to 8 go
// straight to the base.
void ModeDebriefScreen::RefreshPage() {
    if (currentPage == 6) DrawRatingPage();
    if (currentPage == 7) debriefDrawStatsPage();
    if (currentPage == 8) debriefDrawEventPage();
    DebriefScreen::RefreshPage();
}

// Both InitMenuCode() methods end with this call. Whatever DrawRatingPage() reads, such as column
// positions or the high-score table, has to be filled in before it.
void ModeDebriefScreen::finishOpening() {
    debriefEventPageCreate();
    debriefStatsPageCreate();
    hidePage(9);
    Update();
}

// Rating 3 looks up "TXT_MENU_MISSION_RATING_3". The result is null without the text interface, so
// callers pass it through orEmpty().
const char* ModeDebriefScreen::ratingText(int32_t rating) const {
    char key[64];
    std::snprintf(key, sizeof key, "TXT_MENU_MISSION_RATING_%d", rating);
    return services().txt != nullptr ? services().txt->txtGetText(textFile, key) : nullptr;
}

// Single mission.

void DebriefSolosortieClass::InitMenuCode() {
    DebriefScreen::InitMenuCode();
    // Cleared on each opening, so that the next flight can be recorded even if the same object is
    // used again.
    continued_ = false;
    // Buffers and keys pair up by index: names[1] is bayPage and takes the value of "Baypage". A
    // new page needs an entry in both arrays and a higher loop limit.
    char* names[] = {solosortiePage, bayPage, mainMenu, medalPage};
    const char* keys[] = {"Solosortiepage", "Baypage", "MainMenu", "Medalpage"};
    for (int i = 0; i < 4; ++i) {
        // Emptied first, so that without a menu INI no name from an earlier opening remains.
        names[i][0] = 0;
        if (menuIni != nullptr) menuIni->iniGetString(kNavigation, keys[i], "", names[i], kDebriefNameSize);
    }
    finishOpening();
}

// Leaves the given name as the one entry in the menu history. The push has to follow the clear,
// which would otherwise remove it.
void DebriefSolosortieClass::resetHistory(const char* name) {
    mnu->mnuSetRememberMenu(0);
    mnu->mnuClearMenuHistory();
    mnu->mnuPushMenuHistory(name);
}

int DebriefSolosortieClass::InputEvent(const InputMessage* message) {
    const int item = clickedItem(message);
    // Zero and negative results go back to the caller unchanged and post nothing.
    if (item <= 0) return item;
    MsnInterface* msn = services().msn;
    DebriefSources* sources = services().sources;
    switch (item) {
    case 1: mnu->mnuPostMessage(MENU_OPEN, 1); break;
    case 4: {  // the hangar, which returns to the single-mission screen
        // Without mission data the type is -1, and the picture is then whatever the sources give
        // for that number. A null or empty picture name leaves the shared background as it is.
        const int32_t type = missionData != nullptr ? missionData->playerAircraftType : -1;
        const char* picture = sources != nullptr ? sources->aircraftHangarPicture(type) : nullptr;
        if (picture != nullptr && picture[0] != 0) mnu->mnuSetSharedBackground(picture);
        resetHistory("Solosortiepage");
        if (sources != nullptr) sources->restoreTargetModel();
        // The destination is set before the switch is posted. The -1 in the message stands where
        // an item number would go, so the default menu decides where the switch leads.
        mnu->mnuSetDefaultMenu(bayPage);
        mnu->mnuPostMessage(MENU_SWITCH, -1);
        break;
    }
    case 5:  // continue
        if (continued_) break;
        continued_ = true;
        if (msn != nullptr) msn->msnUpdatePilotRecord();
        resetHistory(mainMenu);
        // Read after msnUpdatePilotRecord(), so the test sees the medal bits as that call leaves
        // them. With a medal, the award screen opens first and msn is told to go on to the
        // single-mission screen; without one, the menus go there directly.
        if (status != nullptr && status->medalBits != 0) {
            if (msn != nullptr) msn->msnSetNextScreenName(solosortiePage);
            mnu->mnuSetDefaultMenu(medalPage);
        } else {
            mnu->mnuSetDefaultMenu(solosortiePage);
        }
        mnu->mnuPostMessage(MENU_SWITCH, -1);
        break;
    default: break;
    }
    return item;
}

// Draws the values first and notes the heights at which they fall, then sets the labels beside
// them. The summary, outcome and result texts vary in length, so the labels cannot simply be
// written line after line.
void DebriefSolosortieClass::DrawRatingPage() {
    if (pageTitle != nullptr) pageTitle->SetText(text(textFile, 20));
    if (textArea == nullptr) return;
    MenuTextArea& area = *textArea;
    auto cursorY = [&area] {
        int at[2];
        area.GetCursor(at);
        return at[1];
    };
    const int32_t rx = rightColumn[0], lx = leftColumn[0];
    // Values.
    area.AddTextAt(missionData != nullptr ? missionData->name : "", rx, rightColumn[1], kAlignLeft);
    area.AddText(missionData != nullptr ? missionData->summary : "", kAlignLeft);
    area.NewLine();
    // Height of the flight time, where label 19 goes; label 15 follows it, beside the start of the
    // outcome text.
    const int32_t lineA = cursorY();
    char clock[kDebriefNameSize] = {};
    formatFlownTime(status != nullptr ? status->playerFlightTime : 0.0f, clock, sizeof clock);
    area.AddText(clock, kAlignLeft);
    char block[kDebriefTextSize];
    BuildOutcomeText(block, sizeof block);
    area.AddText(block, kAlignLeft);
    // Height of the rating, below the whole outcome text. With a one-line time and a three-line
    // outcome this is four lines under lineA, while labels 19 and 15 fill two, so label 16 has to
    // be placed afresh.
    const int32_t lineB = cursorY();
    area.AddText(orEmpty(ratingText(status != nullptr ? status->result : 0)), kAlignLeft);
    char score[32];
    std::snprintf(score, sizeof score, "%d", status != nullptr ? status->score : 0);
    area.AddText(score, kAlignLeft);
    area.NewLine();
    BuildResultText(block, sizeof block, 1);
    area.AddText(block, kAlignLeft);
    const int32_t end = cursorY();
    // Labels.
    area.AddTextAt(orEmpty(text(textFile, 12)), lx, leftColumn[1], kAlignLeft);
    area.AddText(orEmpty(text(textFile, 14)), kAlignLeft);
    area.AddTextAt(orEmpty(text(textFile, 19)), lx, lineA, kAlignLeft);
    area.AddText(orEmpty(text(textFile, 15)), kAlignLeft);
    area.AddTextAt(orEmpty(text(textFile, 16)), lx, lineB, kAlignLeft);
    area.AddText(orEmpty(text(textFile, 17)), kAlignLeft);
    area.NewLine();
    area.AddText(orEmpty(text(textFile, 18)), kAlignLeft);
    // The labels end higher than the values when the result text is long. Moving the cursor to the
    // end of the values keeps later text from running into them.
    area.SetCursor(lx, end);
}

// Instant action.

void DebriefQuickfightClass::InitMenuCode() {
    DebriefScreen::InitMenuCode();
    MsnInterface* msn = services().msn;
    DebriefSources* sources = services().sources;
    IniFile* ini = msn != nullptr ? msn->msnGetModeIni() : nullptr;
    char folder[kDebriefNameSize] = {};
    if (sources != nullptr) sources->pilotDirectory(folder, sizeof folder);
    char fileName[kDebriefNameSize] = {};
    int32_t capacity = 0;
    if (ini != nullptr) {
        capacity = ini->iniGetInt(kDebriefSection, "MaxHighScores", 0);
        ini->iniGetString(kDebriefSection, "HighScoresFile", "", fileName, sizeof fileName);
    }
    // The table's file name is relative to the pilot's folder, so the current directory changes
    // for the read. It is popped only if the push succeeded, which keeps the directory stack
    // balanced.
    const int pushed = dirPush();
    if (folder[0] != 0) pathChangeDirectory(folder);
    hsOpen(table, fileName, capacity);
    if (pushed) dirPop();

    showListSize = ini != nullptr ? ini->iniGetInt(kDebriefSection, "ShowListSize", 0) : 0;
    if (showListSize < 1) showListSize = 1;  // rows per block: never divide by 0
    int32_t* pairs[] = {highScoresPosition, scoresLeftPosition, scoresRightPosition};
    const char* pairKeys[] = {"HighScoresPosition", "ScoresLeftPosition", "ScoresRightPosition"};
    for (int i = 0; i < 3; ++i) {
        pairs[i][0] = pairs[i][1] = 0;
        if (ini != nullptr) ini->iniGetIntPair(kDebriefSection, pairKeys[i], pairs[i][0], pairs[i][1]);
    }
    scorePositionOffset = ini != nullptr ? ini->iniGetInt(kDebriefSection, "ScorePositionOffset", 0) : 0;
    namePositionOffset = ini != nullptr ? ini->iniGetInt(kDebriefSection, "NamePositionOffset", 0) : 0;

    // An unreadable record gives an empty callsign.
    callsign[0] = 0;
    {
        PilotProfile* pilot = new PilotProfile{};
        if (sources != nullptr && sources->loadPilot(pilot)) {
            // Forces a terminator into the loaded record, since strCopy() would otherwise read
            // past a callsign that fills its whole field.
            pilot->callsign[sizeof pilot->callsign - 1] = 0;
            strCopy(callsign, pilot->callsign, sizeof callsign);
        }
        delete pilot;
    }
    // Stays 0 when the score does not qualify. A new best score may also be at index 0, and
    // rightBlockStart() picks the same block for both.
    position = 0;
    const int32_t score = status != nullptr ? status->score : 0;
    // Needs the opened table and the callsign, and has to run before finishOpening() so that the
    // new entry is on the first page drawn.
    if (hsQualifies(table, score)) position = hsInsert(table, score, callsign);
    if (services().txt != nullptr) services().txt->txtLoadTextFile(kHighScoresTextFile);
    finishOpening();
}

void DebriefQuickfightClass::ExitMenuCode() {
    if (services().txt != nullptr) services().txt->txtUnloadTextFile(kHighScoresTextFile);
    char folder[kDebriefNameSize] = {};
    if (services().sources != nullptr) services().sources->pilotDirectory(folder, sizeof folder);
    const int pushed = dirPush();
    if (folder[0] != 0) pathChangeDirectory(folder);
    // Saving comes before hsClear() empties the table, and inside the directory change, because
    // the file lies in the pilot's folder.
    if (table.dirty) hsSave(table);  // a failure is logged; the old file stays
    hsClear(table);
    if (pushed) dirPop();
    DebriefScreen::ExitMenuCode();
}

int DebriefQuickfightClass::InputEvent(const InputMessage* message) {
    const int item = clickedItem(message);
    if (item == 1) mnu->mnuPostMessage(MENU_OPEN, 1);
    if (item == 4) mnu->mnuPostMessage(MENU_EXIT, 1);  // fly again
    if (item == 5) mnu->mnuPostMessage(MENU_SWITCH, 5);
    return item;
}

// Picks the block of rows that holds the player's entry, or the second block when the entry is
// already in the left one. With 10 rows, position 23 gives 10 * (23 / 10) = 20, so ranks 21 to 30
// are shown; position 4 gives 10, for ranks 11 to 20.
int32_t DebriefQuickfightClass::rightBlockStart() const {
    const int32_t rows = showListSize < 1 ? 1 : showListSize;
    return position >= rows ? rows * (position / rows) : rows;
}

void DebriefQuickfightClass::DrawRatingPage() {
    if (pageTitle != nullptr) pageTitle->SetText(text(textFile, 20));
    if (textArea == nullptr) return;
    MenuTextArea& area = *textArea;
    const int32_t score = status != nullptr ? status->score : 0;
    // Score, time and rating are single lines here, so labels and values stay level without
    // measuring the cursor.
    area.AddTextAt(orEmpty(text(textFile, 17)), leftColumn[0], leftColumn[1], kAlignLeft);
    area.AddText(orEmpty(text(textFile, 19)), kAlignLeft);
    area.AddText(orEmpty(text(textFile, 15)), kAlignLeft);
    char value[kDebriefNameSize];
    std::snprintf(value, sizeof value, "%d", score);
    area.AddTextAt(value, rightColumn[0], rightColumn[1], kAlignLeft);
    formatFlownTime(status != nullptr ? status->playerFlightTime : 0.0f, value, sizeof value);
    area.AddText(value, kAlignLeft);
    // The rating the results gave: a score from kills alone does not make a failed flight a success.
    area.AddText(orEmpty(ratingText(status != nullptr ? status->result : 0)), kAlignLeft);
    area.AddTextAt(orEmpty(text(textFile, 26)), highScoresPosition[0], highScoresPosition[1], kCentred);
    DrawScoreTable(0, scoresLeftPosition[0], scoresLeftPosition[1]);
    DrawScoreTable(rightBlockStart(), scoresRightPosition[0], scoresRightPosition[1]);
}

// Fills the block column by column: ranks, scores, then names. Row 0 of a column sets its x and
// top y with AddTextAt(), and the following rows continue below it. Indices count from 0 and ranks
// from 1, so start 10 begins with rank 11.
void DebriefQuickfightClass::DrawScoreTable(int32_t start, int32_t x, int32_t y) {
    if (textArea == nullptr) return;
    MenuTextArea& area = *textArea;
    char value[32];
    for (int32_t row = 0; row < showListSize; ++row) {
        std::snprintf(value, sizeof value, "%d", start + row + 1);
        if (row == 0)
            area.AddTextAt(value, x, y, kAlignRight);
        else
            area.AddText(value, kAlignRight);
    }
    for (int32_t row = 0; row < showListSize; ++row) {
        std::snprintf(value, sizeof value, "%d", hsGetScore(table, start + row));
        if (row == 0)
            area.AddTextAt(value, x + scorePositionOffset, y, kAlignRight);
        else
            area.AddText(value, kAlignRight);
    }
    for (int32_t row = 0; row < showListSize; ++row) {
        // Null where the table has no entry at that index. Text 27 takes the name's place, so the
        // three columns keep the same number of rows.
        const HighScoreEntry* entry = hsGetEntry(table, start + row);
        const char* name = entry != nullptr ? entry->name : orEmpty(text(textFile, 27));
        if (row == 0)
            area.AddTextAt(name, x + namePositionOffset, y, kAlignLeft);
        else
            area.AddText(name, kAlignLeft);
    }
}
