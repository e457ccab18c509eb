/*
 * Turns the loaded mission into the text of two menu screens, a briefing and a squadron roster,
 * and posts menu messages for the items clicked on them. Both screens fetch the mission data
 * through the mission interface when they are initialised and write their text once, at that
 * moment; later input only navigates. The briefing mixes mission records with sentence patterns
 * from a briefing file, while the roster writes the player and then each squadron pilot through
 * one shared row writer. Column places come from the menu's INI file and must be read before the
 * roster's header and rows. The roster drops its text file as soon as it is written, whereas the
 * briefing keeps its own loaded until the screen exits.
 */
#include "missions/screens/mission_screens.h"

#include <cmath>
#include <cstdio>

#include "missions/core/generation/generation.h"
#include "missions/core/mission_records.h"
#include "missions/core/pilot_names.h"
#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/roster/squadron_roster.h"
#include "support/checked_format.h"
#include "support/dates.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"
#include "support/units.h"

namespace {

struct Navigation {
    int item;
    int type;
    int value;
};

// Posts the message of the item's row; the item, or 0 when it has none (nothing posted).
int navigate(MenuScreen& screen, const InputMessage* message, const Navigation* rows, int count) {
    // An item that no row lists posts nothing but is still returned, so a positive result does not
    // prove that a message went out. A null mnu also returns the item without posting.
    const int item = screen.GetClickedDestinationItem(message);
    if (item <= 0 || screen.mnu == nullptr) return item;
    for (int i = 0; i < count; ++i)
        if (rows[i].item == item) screen.mnu->mnuPostMessage(rows[i].type, rows[i].value);
    return item;
}

// Each row is item, message type, message value. Both InputEvent methods pass the row count as a
// literal 3, so a row added to either table is ignored until that number is raised as well.
constexpr Navigation kBriefing[] = {{1, MENU_OPEN, 1}, {2, MENU_BACK, 0}, {3, MENU_EXIT, 1}};
constexpr Navigation kRoster[] = {{1, MENU_OPEN, 1}, {6, MENU_EXIT, 1}, {7, MENU_BACK, 0}};

constexpr int kCentred = 1;
constexpr int kFromCursor = 2;
constexpr int16_t kSubTypeCasDefensive = 4;
constexpr int32_t kBriefingReserve = 0xF000;
constexpr int kLine = 260;
// addSentence uses this as the capacity of its target, so a buffer handed to it must be exactly
// this large or larger.
constexpr int kSituationSize = 8192;

// Needed wherever a looked-up text goes to a "%s" or a string copy, since a null pointer there is
// undefined behaviour.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

MissionData* missionDataOf(MsnInterface* msn) {
    void* data = nullptr;
    if (msn != nullptr) msn->msnGetMissionData(&data);
    return static_cast<MissionData*>(data);
}

// Null without mission data, so callers have to check: Compose stops, while the roster carries on
// without a flight name.
AircraftMissionRecord* playerMission(MissionData* data) {
    return data != nullptr ? missionListGetAircraft(data->aircraftMissions, data->playerMissionIndex)
                           : nullptr;
}

// A text of a record's fixed field (terminated even when the field is full).
template <size_t N>
void fieldText(const char (&field)[N], char* out, int size) {
    // One element longer than the field: a field of 8 filled to its last character has no
    // terminator of its own and gets it here at index 8. N is deduced from the array, so this
    // takes true array members and not pointers.
    char copy[N + 1];
    for (size_t i = 0; i < N; ++i) copy[i] = field[i];
    copy[N] = 0;
    strCopy(out, copy, size);
}

// Casting a NaN, an infinity or a value outside the int32_t range is undefined in C++, so those
// become 0 before the cast. The fraction is cut towards zero: 2.9 gives 2 and -1.5 gives -1.
int32_t truncOr0(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 2.0e9) return 0;
    return static_cast<int32_t>(value);
}

// Appends " sentence" to the situation (the first text has no blank before it).
void addSentence(char* situation, const char* sentence) {
    if (situation[0] != 0) strAppend(situation, " ", kSituationSize);
    strAppend(situation, sentence, kSituationSize);
}

}  // namespace

// ---- the briefing ----

void briefingDateTimeGroup(const CalendarDate& date, const TimeOfDay& start, CalendarDate& groupDate,
                           int32_t& hour) {
    // Works on a copy with its day count cleared, so that the value timeNormalize returns stands
    // only for the days crossed by going back four hours. That carry is added to the day, and
    // dateNormalize then settles month and year when the day leaves its month.
    TimeOfDay t = start;
    t.days = 0;
    t.hours -= 4;
    const int32_t carry = t.timeNormalize();
    groupDate = date;
    groupDate.day += carry;
    groupDate.dateNormalize();
    hour = start.hours;
}

// Takes a direction in twelfths of a circle; adding 6 turns it half way round and 0.5 rounds to
// the nearest sector. So 0 gives 6, 5.4 gives 11 and 5.5 reaches 12, which wraps to 0. C++ keeps
// the sign in a remainder, hence the final correction: -8 becomes -1 and then 11.
int32_t briefingWindSector(float direction) {
    const int32_t sector = truncOr0(static_cast<double>(direction) + 6.5) % 12;
    return sector < 0 ? sector + 12 : sector;
}

// Rounds the converted speed to the nearest 5 and holds it between 5 and 25. With a factor of 1,
// 12.4 gives step 1 and shows 10, while 13 gives step 2 and shows 15. Calm or unusable input ends
// at step 0, so 5 is the lowest speed ever shown.
int32_t briefingWindSpeed(float speed, float factor) {
    int32_t s = truncOr0((static_cast<double>(factor) * speed - 2.5) * 0.2);
    s = s < 0 ? 0 : s > 4 ? 4 : s;
    return 5 * s + 5;
}

int BriefingScreen::InputEvent(const InputMessage* message) { return navigate(*this, message, kBriefing, 3); }

// Compose reads missionData, textArea and menuIni, so it has to come last. The pointers are
// cleared first, so an item without a text area leaves null, which Compose checks, and not a
// pointer from an earlier opening.
void BriefingScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    missionData = missionDataOf(services_.msn);
    textArea = nullptr;
    menuIni = nullptr;
    if (mnu != nullptr) {
        void* part = nullptr;
        if (mnu->mnuGetItemInterface(4, kItemTextArea, &part)) textArea = static_cast<MenuTextArea*>(part);
        menuIni = mnu->mnuGetMenuIni(0);
    }
    Compose();
}

// Pairs with the load at the top of Compose. That load happens before Compose's early return, so
// the unload is due even when no briefing was written.
void BriefingScreen::ExitMenuCode() {
    if (services_.txt != nullptr) services_.txt->txtUnloadTextFile(kBriefingTextFile);
    MenuScreen::ExitMenuCode();
}

// Writes the briefing from top to bottom, each block continuing at the text area's cursor, so the
// order of the steps is the order on the screen. The buffers line and work are scratch space
// reused by nearly every step; anything needed later, such as squadron, ground or targetName, has
// a buffer of its own.
void BriefingScreen::Compose() {
    TxtInterface* txt = services_.txt;
    MsnInterface* msn = services_.msn;
    MissionScreenSources* sources = services_.sources;
    if (txt == nullptr) return;
    // 1. The texts; the player's aircraft mission; nothing more without a current terrain.
    txt->txtLoadTextFile(kBriefingTextFile);
    AircraftMissionRecord* m = playerMission(missionData);
    char path[kLine] = {};
    if (textArea == nullptr || missionData == nullptr || m == nullptr || sources == nullptr ||
        !sources->briefingFile(path, sizeof path))
        return;
    MenuTextArea& area = *textArea;
    auto bs = [txt](int n) { return txt->txtGetTextByIndex(kBriefingTextFile, n); };
    // 2. The briefing file.
    IniFile brief(path, 0, 0, kBriefingReserve);
    // Empties the output before reading, so a missing section or key gives an empty text and not
    // what the shared buffer held from the step before.
    auto briefText = [&brief](const char* section, const char* key, char* out, int size) {
        out[0] = 0;
        brief.iniGetString(section, key, "", out, size);
    };
    const CalendarDate& date = missionData->header.startDate;
    char line[kSituationSize];
    char work[kSituationSize];

    // 3. The date-time group.
    CalendarDate groupDate{};
    int32_t hour = 0;
    briefingDateTimeGroup(date, missionData->header.startTime, groupDate, hour);
    char month[kLine] = {};
    txt->txtFormatDate(&groupDate, month, sizeof month, 7);
    strToUpper(month);
    // Minutes are written as 00 whatever the start time. Day 9 and hour 6 give "090600Z", followed
    // by the month in capitals and the last two digits of the year.
    std::snprintf(line, sizeof line, "%02d%02d%02dZ %s %02d", groupDate.day, hour, 0, month,
                  groupDate.year % 100);
    area.AddText(line, kFromCursor);

    // 4. From.
    briefText("HEADER", "From", work, sizeof work);
    area.AddText(work, kFromCursor);

    // 5. To: the squadron and the base.
    char targetName[kLine] = {}, baseName[kLine] = {}, squadron[kLine] = {};
    if (msn != nullptr) {
        msn->msnGetTargetAreaName(m->targetArea, targetName, sizeof targetName, 0);
        msn->msnGetTargetAreaName(m->departureArea, baseName, sizeof baseName, 1);
    }
    strCopy(squadron, orEmpty(sources->squadronName(m->squadron)), sizeof squadron);
    char squadronUpper[kLine], baseUpper[kLine];
    // Capitals are made in copies because the squadron name is used again as it is spelt, in the
    // situation and in the list of forces.
    strCopy(squadronUpper, squadron, sizeof squadronUpper);
    strCopy(baseUpper, baseName, sizeof baseUpper);
    strToUpper(squadronUpper);
    strToUpper(baseUpper);
    briefText("HEADER", "To", work, sizeof work);
    // The pattern is read from the briefing file and not fixed in the code, so the kinds of the
    // arguments, here two strings, are passed along with it. Changing the arguments means changing
    // that kind string too.
    formatChecked(line, sizeof line, work, "ss", squadronUpper, baseUpper);
    area.AddText(line, kFromCursor);

    // 6. The mission number.
    area.NewLine();
    // A 1967 mission with index 3 and mission number 40 reads "67-43".
    std::snprintf(line, sizeof line, "%s %d-%d", orEmpty(bs(6)), date.year % 100,
                  missionData->playerMissionIndex + missionData->missionNumber);
    area.AddText(line, kFromCursor);
    area.NewLine();

    // 7. The situation.
    area.AddText(bs(1), kFromCursor);
    char situation[kSituationSize] = {};
    briefText("SITUATION", "Base", situation, sizeof situation);
    char ground[kLine] = {};
    const bool cas = m->missionType == kMissionCas;
    if (cas) {
        // Read for both kinds of close support, although only the offensive sentence uses it: the
        // list of forces prints the name as well.
        briefText("DefaultUnitNames", "FriendlyGround", ground, sizeof ground);
        if (m->missionSubType == kSubTypeCasDefensive) {
            briefText("SITUATION", "EnemyOffensive2", work, sizeof work);
            addSentence(situation, formatChecked(line, sizeof line, work, "s", targetName));
        } else {
            briefText("SITUATION", "FriendlyOffensive1", work, sizeof work);
            addSentence(situation, formatChecked(line, sizeof line, work, "ss", ground, targetName));
        }
        briefText("SITUATION", "CAS", work, sizeof work);
    } else {
        briefText("SITUATION", "Default", work, sizeof work);
    }
    // Whichever branch ran, work now holds a pattern that takes the squadron name as its one
    // argument, which makes this the closing sentence.
    addSentence(situation, formatChecked(line, sizeof line, work, "s", squadron));
    area.AddText(situation, kFromCursor);
    area.NewLine();

    // 8. The mission.
    area.AddText(bs(2), kFromCursor);
    area.AddText(missionData->summary, kFromCursor);

    // 9. The weather.
    char unit[kLine] = {};
    // These stand when there is no menu INI: speeds and distances go unconverted and the
    // visibility is 0.
    float windFactor = 1.0f, visibilityFactor = 1.0f, visibility = 0.0f;
    int32_t rightCol = 0;
    if (menuIni != nullptr) {
        menuIni->iniGetString("WeatherData", "WindSpeedUnit", "", unit, sizeof unit);
        windFactor = unitGetFactor(unit);
        unit[0] = 0;
        menuIni->iniGetString("WeatherData", "VisibilityDisplayUnit", "", unit, sizeof unit);
        const float factor = unitGetFactor(unit);
        // The wind factor multiplies a stored value, but this unit is the one to display in, so
        // its factor is inverted. A factor of zero or one that is not finite would spoil the
        // result and is replaced by 1.
        visibilityFactor = factor != 0.0f && std::isfinite(factor) ? 1.0f / factor : 1.0f;
        char key[32];
        // The INI keys count from 1, so weather type 0 reads "Visibility[1]".
        std::snprintf(key, sizeof key, "Visibility[%d]", missionData->weather.weatherType + 1);
        visibility = menuIni->iniGetFloat("WeatherData", key, 0.0f);
        rightCol = menuIni->iniGetInt("DisplayData", "RightCol", 0);
    }
    area.NewLine();
    area.AddText(bs(4), kFromCursor);
    // Rounds down to a multiple of 5, unlike the wind speed: 23 becomes 4.6, is cut to 4 and shows
    // 20.
    const int32_t shown = truncOr0(static_cast<double>(visibility) * visibilityFactor * 0.2) * 5;
    area.AddText(formatChecked(line, sizeof line, orEmpty(bs(7)), "d", shown), kFromCursor);
    const int32_t sector = briefingWindSector(missionData->weather.startWindDirection);
    const int32_t speed = briefingWindSpeed(missionData->weather.startWindSpeed, windFactor);
    area.AddText(formatChecked(line, sizeof line, orEmpty(bs(8)), "dd", sector * 30, speed), kFromCursor);

    // 10. The forces, left column.
    area.NewLine();
    area.AddText(bs(5), kFromCursor);
    int cursor[2] = {0, 0};
    // Remembers the height of the first row before the left column is written, so that the right
    // column can start level with it.
    area.GetCursor(cursor);
    area.AddText(squadron, kFromCursor);
    // Only for an escort mission is objectiveId used as an index of an aircraft mission. Both
    // columns test the same pointer, so the escorted flight adds a row to both or to neither.
    AircraftMissionRecord* escorted =
        m->missionType == kMissionEscort
            ? missionListGetAircraft(missionData->aircraftMissions, m->objectiveId)
            : nullptr;
    if (escorted != nullptr) {
        area.AddText(formatChecked(line, sizeof line, orEmpty(bs(11)), "ds", static_cast<int>(escorted->size),
                                   orEmpty(sources->aircraftTypeFullName(escorted->type))),
                     kFromCursor);
    }
    area.AddText(bs(9), kFromCursor);
    if (cas) {
        area.AddText(bs(10), kFromCursor);
        area.AddText(ground, kFromCursor);
    }

    // 11. The forces, right column.
    fieldText(m->name, line, sizeof line);
    // From here the names must follow the order of the left column: squadron, escorted flight,
    // control, then the two close support rows. A row added on one side needs its partner on the
    // other.
    area.AddTextAt(line, rightCol, cursor[1], kFromCursor);
    if (escorted != nullptr) {
        fieldText(escorted->name, line, sizeof line);
        area.AddText(line, kFromCursor);
    }
    fieldText(missionData->callsigns.taccName, line, sizeof line);
    strToUpper(line);
    area.AddText(line, kFromCursor);
    if (cas) {
        // The left column has a single row for this, so the search stops at the first forward air
        // control mission on the player's side.
        for (ListNode* n = missionData->aircraftMissions.first(); n != nullptr; n = n->next) {
            const auto* fac = static_cast<AircraftMissionRecord*>(n->data);
            if (fac == nullptr || fac->missionType != kMissionFac || fac->alignment != m->alignment) continue;
            fieldText(fac->name, line, sizeof line);
            area.AddText(line, kFromCursor);
            break;
        }
        // Takes the first ground mission on the player's side, whatever its type or place.
        for (ListNode* n = missionData->groundMissions.first(); n != nullptr; n = n->next) {
            const auto* unitMission = static_cast<GroundMissionRecord*>(n->data);
            if (unitMission == nullptr || unitMission->alignment != m->alignment) continue;
            fieldText(unitMission->name, line, sizeof line);
            area.AddText(line, kFromCursor);
            break;
        }
    }
    // 12. The briefing file closes with the reader.
}

// ---- the roster ----

RosterColumns& rosterColumns() {
    // One set for the whole program, created on the first call. Opening the roster screen refills
    // it, and the values stay after the screen has closed.
    static RosterColumns columns;
    return columns;
}

void rosterReadColumns(IniFile* ini, RosterColumns& columns) {
    // Reset before the null check, so a missing INI gives the defaults and not the places of the
    // menu read before. A key missing from the INI gives 0.
    columns = RosterColumns{};
    if (ini == nullptr) return;
    columns.missions = ini->iniGetInt("RosterText", "MissionsOffset", 0);
    columns.kills = ini->iniGetInt("RosterText", "KillsOffset", 0);
    columns.aaKills = ini->iniGetInt("RosterText", "AAKillsOffset", 0);
    columns.agKills = ini->iniGetInt("RosterText", "AGKillsOffset", 0);
    columns.status = ini->iniGetInt("RosterText", "StatusOffset", 0);
    columns.morale = ini->iniGetInt("RosterText", "MoraleOffset", 0);
    columns.condition = ini->iniGetInt("RosterText", "ConditionOffset", 0);
    columns.assigned = ini->iniGetInt("RosterText", "AssignedOffset", 0);
}

namespace {

const char* keyedText(TxtInterface* txt, const char* pattern, int32_t value) {
    char key[64];
    // The pattern has to contain exactly one "%d": a status of 2 looks up
    // "TXT_MENU_ROSTER_STATUS_2".
    std::snprintf(key, sizeof key, pattern, value);
    return txt != nullptr ? txt->txtGetText(kRosterTextFile, key) : nullptr;
}

// A fifth of a 0..100 value as an index 0..4.
int32_t fifth(int32_t value) {
    // 45 gives 2. A full 100 would give 5, so it is held at 4, and negative values end at 0.
    const int32_t m = value / 20;
    return m <= 0 ? 0 : m >= 4 ? 4 : m;
}

}  // namespace

void rosterWriteRow(MenuTextArea& area, TxtInterface* txt, const SquadronPilot& pilot,
                    const RosterRowValues& values, const RosterColumns& columns, int withCondition,
                    const RosterAssignment& assignment) {
    int at[2] = {0, 0};
    area.GetCursor(at);
    // Every cell of the row is placed at this one height, since the cursor may move with each text
    // written.
    const int y = at[1];
    char text[kLine];
    pilotGetRankName(pilot, text, sizeof text, txt);
    area.AddTextAt(text, 0, y, kFromCursor);
    const int32_t numbers[] = {values.missions, values.airKills, values.groundKills};
    // Paired by index with the numbers above. The kills column is absent because it only places a
    // heading in the screen's header.
    const int32_t places[] = {columns.missions, columns.aaKills, columns.agKills};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(text, sizeof text, "%d", numbers[i]);
        area.AddTextAt(text, places[i], y, kCentred);
    }
    area.AddTextAt(keyedText(txt, "TXT_MENU_ROSTER_STATUS_%d", values.status), columns.status, y,
                   kFromCursor);
    // Morale, condition and assignment are written only for a pilot whose status is 0; other rows
    // end after the status text.
    if (withCondition && values.status == 0) {
        area.AddTextAt(keyedText(txt, "TXT_MENU_ROSTER_MORALE_%d", fifth(values.morale)), columns.morale, y,
                       kFromCursor);
        // Fatigue is turned round so that a higher index means a fresher pilot: fatigue 0 gives
        // index 4 and fatigue 90 gives index 0.
        area.AddTextAt(keyedText(txt, "TXT_MENU_ROSTER_FATIGUE_%d", fifth(100 - values.fatigue)),
                       columns.condition, y, kFromCursor);
        if (values.position != -1) {
            // A position of -1 means no assignment and is left out above. The others split into
            // flight element and place, both counted from 1: position 5 with 4 places each gives "
            // 2-2". At least one place is assumed, because the count is a divisor.
            const int32_t n = assignment.positions < 1 ? 1 : assignment.positions;
            const int32_t p = values.position < 0 ? 0 : values.position;
            char place[32];
            std::snprintf(place, sizeof place, " %d-%d", p / n + 1, p % n + 1);
            strCopy(text, orEmpty(assignment.flightName), sizeof text);
            strAppend(text, place, sizeof text);
            area.AddTextAt(text, columns.assigned, y, kFromCursor);
        }
    }
    // The next row starts below this one whatever was written last.
    area.SetCursor(0, y);
    area.NewLine();
}

// The player's row is built from the current pilot record and the mission position, with both
// morale values set to 100, which fifth turns into the top index 4.
void rosterMakePlayer(MissionScreenSources& sources, int32_t position, SquadronPilot& out) {
    sources.currentPilotRecord(&out.record);
    pilotSetNation(out, sources.playerNation());
    out.setBaseMorale(100);
    out.setCurrentMorale(100);
    out.memberSlot = position;
}

int RosterScreen::InputEvent(const InputMessage* message) { return navigate(*this, message, kRoster, 3); }

// The early return comes before the text file is loaded, so the unload at the end always has its
// load. Any return added in between would have to unload first.
void RosterScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    TxtInterface* txt = services_.txt;
    MissionScreenSources* sources = services_.sources;
    MissionData* data = missionDataOf(services_.msn);
    if (mnu == nullptr || txt == nullptr || data == nullptr) return;
    // 1. The mission and its player's aircraft mission.
    AircraftMissionRecord* m = playerMission(data);
    txt->txtLoadTextFile(kRosterTextFile);
    auto rs = [txt](int n) { return txt->txtGetTextByIndex(kRosterTextFile, n); };
    // 2. The mission's name and date.
    void* part = nullptr;
    if (mnu->mnuGetItemInterface(4, kItemText, &part) && part != nullptr)
        static_cast<MenuText*>(part)->SetText(data->name);
    part = nullptr;
    if (mnu->mnuGetItemInterface(5, kItemText, &part) && part != nullptr) {
        char day[kLine] = {}, line[kLine * 2];
        txt->txtFormatDate(&data->header.startDate, day, sizeof day, 0);
        std::snprintf(line, sizeof line, "%s %s", orEmpty(rs(14)), day);
        static_cast<MenuText*>(part)->SetText(line);
    }
    // 3. The columns.
    RosterColumns& columns = rosterColumns();
    // The header and the rows both take their places from this shared set, so it has to be filled
    // before either is written.
    rosterReadColumns(mnu->mnuGetMenuIni(1), columns);
    // 4. The header.
    part = nullptr;
    if (mnu->mnuGetItemInterface(2, kItemTextArea, &part) && part != nullptr) {
        MenuTextArea& header = *static_cast<MenuTextArea*>(part);
        header.SetCursor(0, 0);
        header.AddTextAt(rs(2), columns.missions, 0, kCentred);
        header.AddTextAt(rs(4), columns.kills, 0, kCentred);
        header.AddTextAt(rs(30), columns.condition, 0, kFromCursor);
        header.AddTextAt(rs(10), columns.assigned, 0, kFromCursor);
        header.SetCursor(0, 0);
        header.NewLine();
        // The second header line takes its height from the cursor after the line break, so no line
        // height is fixed in the code.
        int at[2] = {0, 0};
        header.GetCursor(at);
        header.AddTextAt(rs(1), 0, at[1], kFromCursor);
        header.AddTextAt(rs(3), columns.missions, at[1], kCentred);
        header.AddTextAt(rs(5), columns.aaKills, at[1], kCentred);
        header.AddTextAt(rs(6), columns.agKills, at[1], kCentred);
        header.AddTextAt(rs(7), columns.status, at[1], kFromCursor);
        header.AddTextAt(rs(8), columns.morale, at[1], kFromCursor);
        header.AddTextAt(rs(9), columns.condition, at[1], kFromCursor);
        header.AddTextAt(rs(11), columns.assigned, at[1], kFromCursor);
    }
    // 5. The rows: the player, then the roster in its order.
    part = nullptr;
    if (sources != nullptr && mnu->mnuGetItemInterface(3, kItemTextArea, &part) && part != nullptr) {
        MenuTextArea& rows = *static_cast<MenuTextArea*>(part);
        rows.SetCursor(0, 0);
        // Without an aircraft mission for the player this keeps its defaults. Otherwise it points
        // into flightName, which therefore has to live as long as the rows are being written.
        RosterAssignment assignment;
        char flightName[kLine] = {};
        if (m != nullptr) {
            fieldText(m->name, flightName, sizeof flightName);
            assignment.flightName = flightName;
            assignment.positions = services_.msn != nullptr
                                       ? services_.msn->msnGetFormationPositionCount(m->formationType, 1)
                                       : 1;
        }
        auto row = [&](const SquadronPilot& pilot) {
            RosterRowValues values;
            values.missions = pilot.record.missionsFlown;
            values.airKills = pilot.record.airKills;
            values.groundKills = pilot.record.groundKills;
            values.status = pilot.record.status;
            values.morale = pilot.getCurrentMorale();
            values.fatigue = pilot.record.fatigue;
            values.position = pilot.memberSlot;
            rosterWriteRow(rows, txt, pilot, values, columns, 1, assignment);
        };
        SquadronPilot player;
        rosterMakePlayer(*sources, data->playerPosition, player);
        row(player);
        // Without a roster only the player's row appears, and an index that yields no pilot is
        // skipped without leaving a gap.
        if (SquadronRoster* roster = sources->roster()) {
            for (int32_t i = 0; i < roster->count(); ++i) {
                SquadronPilot* pilot = nullptr;
                if (roster->rosterGetPilot(i, &pilot) && pilot != nullptr) row(*pilot);
            }
        }
    }
    // 6. The texts are on the screen.
    txt->txtUnloadTextFile(kRosterTextFile);
}
