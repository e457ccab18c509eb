// The debriefing screens of the single-mission and instant-action modes: a first page of their own
// (page 6), the base's statistics and event pages, page button 9 out of the cycle, and their buttons.
//
// Single mission: item 4 leads to the hangar, item 5 records the flight in the pilot's profile and
// continues to the single-mission screen (through the award screen when a medal was earned).
// Instant action: page 6 shows the score and the high-score table, into which the pilot's callsign
// goes when the score qualifies; item 4 flies again, item 5 leaves.
#pragma once

#include <cstdint>

#include "missions/debrief/debrief_screen.h"
#include "missions/debrief/high_score_table.h"

// The page refresh both modes share: 6 their own page, 7 statistics, 8 events, then a redraw.
class ModeDebriefScreen : public DebriefScreen {
public:
    using DebriefScreen::DebriefScreen;
    void RefreshPage() override;
    virtual void DrawRatingPage() = 0;

protected:
    // Builds both pages, hides page button 9 and shows the first page.
    void finishOpening();
    // The rating text of "TXT_MENU_MISSION_RATING_<n>" in the screen's text file.
    const char* ratingText(int32_t rating) const;
};

class DebriefSolosortieClass final : public ModeDebriefScreen {
public:
    using ModeDebriefScreen::ModeDebriefScreen;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void DrawRatingPage() override;

    char solosortiePage[kDebriefNameSize] = {};
    char bayPage[kDebriefNameSize] = {};
    char mainMenu[kDebriefNameSize] = {};
    char medalPage[kDebriefNameSize] = {};

private:
    void resetHistory(const char* name);
    // The flight goes into the pilot's profile once per opening, however often continue is pressed
    // before the menus switch.
    bool continued_ = false;
};

class DebriefQuickfightClass final : public ModeDebriefScreen {
public:
    using ModeDebriefScreen::ModeDebriefScreen;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void ExitMenuCode() override;
    void DrawRatingPage() override;
    // The rows of the table at a place: rank numbers from start + 1, scores and names.
    void DrawScoreTable(int32_t start, int32_t x, int32_t y);
    // The first row of the right-hand block.
    int32_t rightBlockStart() const;

    HighScoreTable table;
    char callsign[kDebriefNameSize] = {};
    int32_t showListSize = 1;
    int32_t position = 0;
    int32_t highScoresPosition[2] = {0, 0};
    int32_t scoresLeftPosition[2] = {0, 0};
    int32_t scoresRightPosition[2] = {0, 0};
    int32_t scorePositionOffset = 0;
    int32_t namePositionOffset = 0;
};

inline constexpr const char* kHighScoresTextFile = "HighScores.str";
