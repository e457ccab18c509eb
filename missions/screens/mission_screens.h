// The mission screens that a mission-control module owns and hands to the menus through MSN: the
// briefing (place 0) and the roster (place 2) of the screen table. They are ordinary menu screens,
// created on the module's heap when the module starts and destroyed with it; each visit of their menu
// opens (InitMenuCode) and closes (ExitMenuCode) the same object. Their navigation:
//
//   briefing: item 1 opens its destination on top, item 2 goes back, item 3 flies;
//   roster:   item 1 opens its destination on top, item 6 flies, item 7 goes back.
//
// The clicked item is the one GetClickedDestinationItem reports (item 1 for Escape); other items do
// nothing.
//
// The briefing writes the prepared mission as a military message into the text area of item 4: the
// date-time group, sender and addressee, mission number, situation, mission, weather and the forces.
// Numbered texts come from "BriefingScreen.str" (BS n), the theatre's sentences from the current
// terrain's briefing file, the weather's units and the right column from the menu definition. The
// roster writes a header into the text area of item 2 and a row per pilot (the player first) into
// the text area of item 3, with the mission's name in item 4 and its date in item 5; its texts come
// from "RosterScreen.str" (RS n and the keyed status, morale and fatigue texts). Data texts used as
// formats go through the checked formatter; a missing one gives an empty sentence.
#pragma once

#include <cstdint>

#include "missions/screens/screen_sources.h"
#include "support/menu_screen.h"

class IniFile;
class MenuTextArea;
class SquadronPilot;
struct MissionData;
struct AircraftMissionRecord;
struct CalendarDate;
struct TimeOfDay;

inline constexpr const char* kBriefingTextFile = "BriefingScreen.str";
inline constexpr const char* kRosterTextFile = "RosterScreen.str";

class BriefingScreen : public MenuScreen {
public:
    BriefingScreen() = default;
    explicit BriefingScreen(const MissionScreenServices& services) : services_(services) {}
    // Posts the item's navigation message; returns the item (0 or below: nothing posted).
    int InputEvent(const InputMessage* message) override;
    // Opens the screen: MNU, the mission data, the text area of item 4, the menu definition; then
    // Compose.
    void InitMenuCode() override;
    // Unloads the briefing's text file, then closes.
    void ExitMenuCode() override;
    // Writes the mission's briefing into its text area.
    virtual void Compose();

    MissionData* missionData = nullptr;  // the mission the briefing tells
    MenuTextArea* textArea = nullptr;    // the text area it writes to
    IniFile* menuIni = nullptr;          // its menu definition

private:
    MissionScreenServices services_;
};

class RosterScreen : public MenuScreen {
public:
    RosterScreen() = default;
    explicit RosterScreen(const MissionScreenServices& services) : services_(services) {}
    int InputEvent(const InputMessage* message) override;
    // Opens the screen and writes the mission's name and date, the header and the rows once.
    void InitMenuCode() override;

private:
    MissionScreenServices services_;
};

// The date-time group of a start: the date moved back a day when the start is before 04:00
// (normalised: the 1st becomes the previous month's last day), and the start's hour.
void briefingDateTimeGroup(const CalendarDate& date, const TimeOfDay& start, CalendarDate& groupDate,
                           int32_t& hour);
// The wind's direction sector (0..11, shown x 30 degrees) and the shown speed (5, 10, 15, 20 or 25)
// of a start wind: direction and speed as stored, speed factor of the wind's display unit. Values
// that are not finite count 0.
int32_t briefingWindSector(float direction);
int32_t briefingWindSpeed(float speed, float factor);

// The roster's column offsets ([RosterText] of the menu definition, default 0), kept module-wide
// and read again at every opening.
struct RosterColumns {
    int32_t missions = 0, kills = 0, aaKills = 0, agKills = 0, status = 0, morale = 0, condition = 0,
            assigned = 0;
};
RosterColumns& rosterColumns();
void rosterReadColumns(IniFile* ini, RosterColumns& columns);

// What a roster row shows of a pilot.
struct RosterRowValues {
    int32_t missions = 0, airKills = 0, groundKills = 0, status = 0;
    int32_t morale = 0, fatigue = 0;
    int32_t position = -1;  // index in the player's flight, -1 when the pilot does not fly
};
// What the row's assignment is made of: the flight's name and the positions of its formation's first
// level (at least 1). With withCondition 0 the row stops after the status (the debriefing's roster).
struct RosterAssignment {
    const char* flightName = nullptr;
    int32_t positions = 1;
};
// One row on the line where the area's cursor stands: display name, missions and kills, the status
// text; with withCondition and status 0 also morale, condition and the assignment.
void rosterWriteRow(MenuTextArea& area, TxtInterface* txt, const SquadronPilot& pilot,
                    const RosterRowValues& values, const RosterColumns& columns, int withCondition,
                    const RosterAssignment& assignment);
// The player's roster pilot: the current pilot's record, the player's nation, morale 100, the
// member position of the mission data.
void rosterMakePlayer(MissionScreenSources& sources, int32_t position, SquadronPilot& out);
