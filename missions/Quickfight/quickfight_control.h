// QuickfightControl: the instant-action module's mission control. Its mission is not generated: the
// player's choices (aircraft type, theatre, start time and date, markings) come from the option INI's
// [Quickfight] section, the flights and ground units from the numbered sections of the module's own
// "Quickfight.ini". During the flight a simple radio exchange gives the player's flight its objective
// (QuickfightRadio); after it the high-score debriefing is the module's one mission screen.
#pragma once

#include <cstdint>

#include "missions/Quickfight/quickfight_radio.h"
#include "missions/core/mission_control_base.h"

class IniFile;
class RndInterface;

inline constexpr const char* kQuickfightIni = "Quickfight.ini";

// AircraftMission001, 002, ... then GroundMission001, ... while they exist in a row, each read and
// appended to the control's mission lists when the reader accepts it: the count of aircraft missions
// appended.
int32_t quickfightReadFlights(MissionControlBase& control, IniFile& ini);

// Instant action rates the player alone: a player whose aircraft was lost (shot down, crashed or
// ejected: a member state of 4 at the end) has failed, whatever the wingmen achieved after him. A
// successful rating then becomes a failure and the score what a failed flight keeps (three quarters
// of the bonus, without the success's 1000 or 2000).
void quickfightRateThePlayer(MissionStatus& status, const FlightRecord* own, int32_t position);

class QuickfightControl : public MissionControlBase {
public:
    // The parameter block is ignored: everything comes from the two INI files. A player flight that
    // cannot be made (no aircraft mission 1, a type the list does not know) creates nothing (logged).
    void msnCreateMission(MissionParams* params) override;
    void msnUpdate(float dt) override;
    // The base's end of the mission; then the player's rating as quickfightRateThePlayer says.
    void msnEndMission() override;
    int msnCreateMissionObjects() override;
    int msnInit() override;

    // The chosen start time with 0 up to StartTimeDeviation - 1 minutes added (none for 0 or less).
    static TimeOfDay startTimeWithDeviation(TimeOfDay time, int32_t deviation, RndInterface* rnd);

    IniFile* moduleIni = nullptr;  // "Quickfight.ini", also the mode INI
    int32_t savedPlayerFlight = 0;
    int32_t savedPlayerPosition = 0;
    int32_t trackedFlight = 0;
    int32_t trackedPosition = 0;
    QuickfightRadio radioExchange;
};
