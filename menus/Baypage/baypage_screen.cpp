// The hangar screen: its texts from the prepared mission, and its buttons.
#include "menus/Baypage/baypage_screen.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "missions/core/mission_records.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kTextFile = "MissionSummary.str";
constexpr int kSummaryArea = 2;
constexpr int kNameText = 3;
constexpr int kDateText = 4;
constexpr int kOpenItem = 1;
constexpr int kFlyItem = 9;
constexpr int kBackItem = 10;
constexpr int kFlagsPlain = 2;

// Seconds rounded to the nearest whole second, halves away from zero, within the int range.
int32_t wholeSeconds(float seconds) {
    // NaN and the infinities become 0, since converting them to an integer is undefined in C++.
    // The limits below do the same service for huge values: 2.0e9 still fits under the int32_t
    // maximum of 2147483647.
    if (!std::isfinite(seconds)) return 0;
    const double rounded = std::round(static_cast<double>(seconds));
    if (rounded > 2.0e9) return 2000000000;
    if (rounded < -2.0e9) return -2000000000;
    return static_cast<int32_t>(rounded);
}

}  // namespace

RouteTimes hangarRouteTimes(const AircraftMissionRecord& mission) {
    RouteTimes times;
    // The count comes from the mission record, so it is held to the array's range before count - 1
    // is used as an index.
    const int count = mission.waypointCount < 0                   ? 0
                      : mission.waypointCount > kMissionWaypoints ? kMissionWaypoints
                                                                  : mission.waypointCount;
    if (count == 0) return times;
    times.landing = wholeSeconds(mission.waypoints[count - 1].arrivalTime);
    // Only the first waypoint with objective 1 counts. With times 10, 300 (the target) and 420.5,
    // the result is the next waypoint's 420.5, rounded to 421.
    for (int i = 0; i < count; ++i)
        if (mission.waypoints[i].objective == 1) {
            // The waypoint after the target; the target's own when it is the last one.
            const int after = i + 1 < count ? i + 1 : i;
            times.onTarget = wholeSeconds(mission.waypoints[after].arrivalTime);
            break;
        }
    return times;
}

// The order matters: the base call comes first because fillSummary needs mnu, which this class
// does not set itself; the summary is built before it is read; and the text file stays loaded
// while fillSummary uses pointers to its labels.
void BaypageClass::InitMenuCode() {
    MenuScreen::InitMenuCode();
    if (s.msn != nullptr) s.msn->msnBuildMissionSummary();
    if (s.txt != nullptr) s.txt->txtLoadTextFile(kTextFile);
    fillSummary();
    if (s.txt != nullptr) s.txt->txtUnloadTextFile(kTextFile);
}

// Fills the items from top to bottom and tolerates gaps: a missing name or date item is passed
// over, and a missing summary area or player flight ends the work with what is already shown left
// in place.
void BaypageClass::fillSummary() {
    void* data = nullptr;
    if (s.msn != nullptr) s.msn->msnGetMissionData(&data);
    auto* mission = static_cast<MissionData*>(data);
    if (mission == nullptr || mnu == nullptr || s.txt == nullptr) {
        dbgPrint("Baypage: no mission is prepared");
        return;
    }
    // Turns a missing text into an empty one, as the result goes straight into a %s and into
    // AddTextAt.
    auto label = [this](const char* name) {
        const char* text = s.txt->txtGetText(kTextFile, name);
        return text != nullptr ? text : "";
    };
    void* part = nullptr;
    if (mnu->mnuGetItemInterface(kNameText, kItemText, &part) != 0 && part != nullptr)
        static_cast<MenuText*>(part)->SetText(mission->name);
    char date[128] = {}, line[300];
    s.txt->txtFormatDate(&mission->header.startDate, date, sizeof date, 0);
    std::snprintf(line, sizeof line, "%s %s", label("TXT_MENU_DATE"), date);
    // Reset before each lookup so that a failed one cannot leave the previous item's pointer
    // behind to be cast to the wrong type.
    part = nullptr;
    if (mnu->mnuGetItemInterface(kDateText, kItemText, &part) != 0 && part != nullptr)
        static_cast<MenuText*>(part)->SetText(line);

    part = nullptr;
    if (mnu->mnuGetItemInterface(kSummaryArea, kItemTextArea, &part) == 0 || part == nullptr) return;
    auto* area = static_cast<MenuTextArea*>(part);
    IniFile* own = mnu->mnuGetMenuIni(1);
    const int rightCol = own != nullptr ? own->iniGetInt("SummaryText", "RightColPosition", 0) : 0;
    int cursor[2] = {0, 0};

    area->AddTextAt(label("TXT_MENU_MISSION_OBJECTIVE"), 0, 0, kFlagsPlain);
    area->AddText(mission->summary, kFlagsPlain);
    area->NewLine();
    AircraftMissionRecord* player =
        missionListGetAircraft(mission->aircraftMissions, mission->playerMissionIndex);
    if (player == nullptr) {
        // Without the player's flight there is no callsign, aircraft or time to show.
        dbgPrint("Baypage: the mission has no player flight");
        return;
    }
    // The rows below the objective: labels in the left column, values at rightCol.
    const int lineHeight = area->GetLineHeight();
    // The objective can take any number of lines, so the rows start from where the cursor stands
    // after it.
    area->GetCursor(cursor);
    int row = cursor[1];
    area->AddTextAt(label("TXT_MENU_CALLSIGN"), 0, row, kFlagsPlain);
    area->AddTextAt(label("TXT_MENU_AIRCRAFT"), 0, row + lineHeight, kFlagsPlain);
    area->AddTextAt(player->name, rightCol, row, kFlagsPlain);
    // Members by type, in type order; types outside the list are left out.
    std::map<int32_t, int> members;
    const int32_t typeCount = s.types != nullptr ? s.types->getTypeCount() : 0;
    const int size = player->size < 0 ? 0 : player->size > kMissionMembers ? kMissionMembers : player->size;
    for (int i = 0; i < size; ++i) {
        const int32_t type = player->members[i].aircraftType;
        // Besides dropping unknown types, this keeps the map empty when there is no type list,
        // because typeCount is then 0; the loop below can therefore use s.types without a check.
        if (type >= 0 && type < typeCount) ++members[type];
    }
    int typeRows = 0;
    for (const auto& [type, count] : members) {
        const char* name = s.types->getTypeFullName(type);
        std::snprintf(line, sizeof line, "%d %s", count, name != nullptr ? name : "");
        // Counting up before the multiplication puts the first type one line below the callsign,
        // level with the aircraft label.
        area->AddTextAt(line, rightCol, row + lineHeight * ++typeRows, kFlagsPlain);
    }
    // Skips the callsign line, the type lines (at least one, for the label) and a blank one. With
    // two types and a line height of 10, the callsign is at 0, the types at 10 and 20, and the
    // times start at 40.
    row += lineHeight * (2 + (typeRows > 1 ? typeRows : 1));
    const RouteTimes times = hangarRouteTimes(*player);
    struct TimeRow {
        const char* label;
        int32_t offset;
    } rows[] = {{"TXT_MENU_TAKE_OFF", 0},
                {"TXT_MENU_TIME_ON_TARGET", times.onTarget},
                {"TXT_MENU_LANDING", times.landing}};
    char text[64] = {};
    for (const TimeRow& r : rows) {
        // A negative offset means there is no such time. The row is left out without a gap,
        // because row advances only after a row is written.
        if (r.offset < 0) continue;
        TimeOfDay at = mission->header.startTime;
        // Works on a copy, so each offset counts from the start time and not from the row before:
        // 23:50 plus 1200 seconds gives 00:10.
        at.timeAddSeconds(r.offset);
        s.txt->txtFormatTime(&at, text, sizeof text, 2);
        area->AddTextAt(label(r.label), 0, row, kFlagsPlain);
        area->AddTextAt(text, rightCol, row, kFlagsPlain);
        row += lineHeight;
    }
}

// Items without a fixed meaning switch to their own destination, so 6 posts MENU_SWITCH with 6.
// Zero or less posts nothing; the item number is returned either way.
int BaypageClass::InputEvent(const InputMessage* message) {
    if (mnu == nullptr) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kOpenItem)
        mnu->mnuPostMessage(MENU_OPEN, 1);
    else if (item == kFlyItem)
        mnu->mnuPostMessage(MENU_EXIT, 1);
    else if (item == kBackItem)
        mnu->mnuPostMessage(MENU_BACK, 0);
    else if (item > 0)
        mnu->mnuPostMessage(MENU_SWITCH, item);
    return item;
}
