/*
 * Drives the debrief screen of a campaign mission. InitMenuCode() reads the names of the menus
 * that can follow and fetches the engine's result record, which BuildResultText() turns into
 * sentences and InputEvent() uses to choose the next menu. RefreshPage() draws the summary,
 * statistics, event and roster pages by page number. Accepting books the flight and moves the
 * campaign on, while flying again goes back to the hangar without either. The engine, the mission
 * data and the status may each be null, and the pages then show empty or zero values.
 */
#include "missions/Campaign/campaign_debrief.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "missions/core/mission_records.h"
#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/roster/squadron_roster.h"
#include "missions/debrief/debrief_sources.h"
#include "missions/debrief/sentence_writer.h"
#include "missions/screens/mission_screens.h"
#include "support/checked_format.h"
#include "support/dates.h"
#include "support/ini_file.h"
#include "support/interfaces/cpe.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"

namespace {

constexpr int kFromCursor = 2;
constexpr int kCentred = 1;
constexpr const char* kNavigation = "Navigation";

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Converting NaN or a float outside the int32 range is undefined, so such values give 0. The rest
// is cut towards zero: 59.9 becomes 59.
int32_t wholeSeconds(float seconds) {
    return std::isfinite(seconds) && std::fabs(seconds) < 2.0e9f ? static_cast<int32_t>(seconds) : 0;
}

}  // namespace

// Writes an amount in groups of three digits. 1234567 with "." and " Cr" gives m = 1, r = 234567,
// t = 234 and a rest of 567, so "1.234.567 Cr". Fractions are dropped, and a null separator or
// unit counts as empty. Amounts below 1000, negative ones included, are written without a
// separator.
void campaignFundsText(double value, const char* sep, const char* unit, char* out, int32_t size) {
    if (out == nullptr || size <= 0) return;
    if (!std::isfinite(value)) value = 0.0;
    // The limits keep the casts to int below within range; NaN and infinity have already become 0.
    value = std::fmax(-2147483647.0, std::fmin(value, 2147483647.0));
    sep = orEmpty(sep);
    char number[96];
    if (value < 1000.0) {
        std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
    } else if (value < 1000000.0) {
        const int t = static_cast<int>(std::floor(value * 0.001));
        // The lower group is padded to three digits: 5007 is 5 and 007, not 5 and 7.
        std::snprintf(number, sizeof number, "%d%s%03d", t, sep, static_cast<int>(value - t * 1000.0));
    } else {
        const int m = static_cast<int>(std::floor(value * 0.000001));
        const double r = value - m * 1000000.0;
        const int t = static_cast<int>(std::floor(r * 0.001));
        std::snprintf(number, sizeof number, "%d%s%03d%s%03d", m, sep, t, sep,
                      static_cast<int>(r - t * 1000.0));
    }
    std::snprintf(out, static_cast<size_t>(size), "%s%s", number, orEmpty(unit));
}

void CampaignDebriefScreen::InitMenuCode() {
    DebriefScreen::InitMenuCode();
    // Accepting is blocked once per visit, so each new debrief has to open it again.
    accepted_ = false;
    // Names and keys are paired by position, and the loop's count of 4 has to follow when a pair
    // is added.
    char* names[] = {mainMenuName, endName, hangarName, awardName};
    const char* keys[] = {"MainMenu", "EndCampaign", "Baypage", "Medalpage"};
    for (int i = 0; i < 4; ++i) {
        // Emptied first, so without a menu ini the name is an empty string and not one left from
        // before.
        names[i][0] = 0;
        if (menuIni != nullptr) menuIni->iniGetString(kNavigation, keys[i], "", names[i], kDebriefNameSize);
    }
    // Stays null without an engine. The code that uses it takes null as no campaign news and no
    // end of the campaign.
    result = nullptr;
    if (cpe_ != nullptr) cpe_->cmpGetCampaignResult(&result);
    debriefStatsPageCreate();
    debriefEventPageCreate();
    Update();
}

void CampaignDebriefScreen::RefreshPage() {
    if (currentPage == 6) DrawSummaryPage();
    if (currentPage == 7) debriefDrawStatsPage();
    if (currentPage == 8) debriefDrawEventPage();
    if (currentPage == 9) DrawRosterPage();
    // The base class gets its turn for every page number, after the four pages handled here.
    DebriefScreen::RefreshPage();
}

// Leaves the main menu as the one entry in the history. The push has to come after the clear,
// which would wipe it. Needs a manager; InputEvent() checks for one before calling.
void CampaignDebriefScreen::resetHistory() {
    mnu->mnuSetRememberMenu(0);
    mnu->mnuClearMenuHistory();
    mnu->mnuPushMenuHistory(mainMenuName);
}

int CampaignDebriefScreen::InputEvent(const InputMessage* message) {
    const int item = clickedItem(message);
    // Without an item there is nothing to do, and without a manager nothing can be posted; the
    // caller still gets the item number.
    if (item <= 0 || mnu == nullptr) return item;
    MsnInterface* msn = services().msn;
    DebriefSources* sources = services().sources;
    switch (item) {
    case 1: mnu->mnuPostMessage(MENU_OPEN, 1); break;
    case 4: {  // fly again: the hangar, with the theatre as it was before the flight
        // -1 stands for an unknown aircraft when there is no mission data.
        const int32_t type = missionData != nullptr ? missionData->playerAircraftType : -1;
        const char* picture = sources != nullptr ? sources->aircraftHangarPicture(type) : nullptr;
        // With no picture for this aircraft the shared background stays as it is.
        if (picture != nullptr && picture[0] != 0) mnu->mnuSetSharedBackground(picture);
        // Neither the pilot record nor the campaign is updated on this path, so the flight can be
        // repeated without having been booked here.
        resetHistory();
        if (sources != nullptr) sources->restoreTargetModel();
        mnu->mnuSetDefaultMenu(hangarName);
        // The -1 names no menu item; the menu that opens is the default one set just before, so
        // that call has to come first.
        mnu->mnuPostMessage(MENU_SWITCH, -1);
        break;
    }
    case 5:  // accept
        // A second click before the menu changes would book the flight twice, in the pilot record
        // and in the campaign. The flag is therefore set before any update.
        if (accepted_) break;
        accepted_ = true;
        if (msn != nullptr) msn->msnUpdatePilotRecord();
        resetHistory();
        if (cpe_ != nullptr) cpe_->cmpUpdateCampaign();
        // Read after cmpUpdateCampaign() and through the pointer kept since the start, so a change
        // that the update makes to this record counts here.
        if (result != nullptr && result->endState != 0) {
            mnu->mnuSetDefaultMenu(endName);
            if (msn != nullptr) msn->msnSetNextScreenName(endName);
        } else if (cpe_ != nullptr) {
            cpe_->cmpCreateNextMission();
        }
        // Medals come last so that they win over the end screen: with both, the award menu opens
        // first and the mission interface still holds the end menu's name. With neither, no
        // default is set here and the earlier one applies.
        if (status != nullptr && status->medalBits != 0) mnu->mnuSetDefaultMenu(awardName);
        mnu->mnuPostMessage(MENU_SWITCH, -1);
        break;
    default: break;
    }
    return item;
}

// Builds the campaign's part of the result: the ground war, then either the unit's news and funds
// or the closing words. The base class writes to the buffer first, and its own fallback is turned
// off with 0 because the last line here supplies text 25 if the buffer is still empty.
void CampaignDebriefScreen::BuildResultText(char* buffer, int32_t size, int32_t fallback) {
    (void)fallback;  // the campaign's text falls back on DS 25 whatever the caller asks
    if (buffer == nullptr || size <= 0) return;
    DebriefScreen::BuildResultText(buffer, size, 0);
    SentenceWriter out(buffer, size, 0);
    auto ds = [this](int32_t n) { return text(kDebriefTextFile, n); };
    const CampaignResult* r = result;
    MsnInterface* msn = services().msn;
    const char* missionName = missionData != nullptr ? missionData->name : "";
    char sentence[kDebriefTextSize];
    // Returns the buffer it fills, so it can stand directly among the format arguments; without a
    // mission interface the name is empty. The calls below share one buffer, so a sentence can
    // take one area name, and it must be formatted before the next lookup.
    auto areaName = [msn](int32_t area, int32_t own, char* name, int32_t nameSize) {
        name[0] = 0;
        if (msn != nullptr) msn->msnGetTargetAreaName(area, name, nameSize, own);
        return name;
    };
    char area[kDebriefNameSize];
    if (r != nullptr) {
        // The ground war.
        if (r->capturedArea != -1) {
            // A captured area takes precedence over a held one, and -1 means none, so at most one
            // of these sentences appears. The player's own attack picks the second text of each
            // pair.
            out.add(formatChecked(sentence, sizeof sentence, ds(r->playerAttacked ? 54 : 53), "s",
                                  areaName(r->capturedArea, 0, area, sizeof area)));
        } else if (r->heldArea != -1) {
            out.add(formatChecked(sentence, sizeof sentence, ds(r->playerAttacked ? 56 : 55), "s",
                                  areaName(r->heldArea, 0, area, sizeof area)));
        }
        // 0 means that the campaign goes on; any other value is one of its endings.
        if (r->endState == 0) {
            // The unit's move and new aircraft, the funds.
            const char* typeName = screens_.sources != nullptr
                                       ? orEmpty(screens_.sources->aircraftTypeFullName(r->pendingType))
                                       : "";
            // Text 59 tells of a new type and a move together, 58 of the type alone and 57 of the
            // move alone; with both at -1 nothing is said. The number of "s" letters has to match
            // the arguments that follow.
            if (r->pendingType != -1) {
                if (r->moveTarget != -1)
                    formatChecked(sentence, sizeof sentence, ds(59), "sss", missionName,
                                  areaName(r->moveTarget, 1, area, sizeof area), typeName);
                else
                    formatChecked(sentence, sizeof sentence, ds(58), "ss", missionName, typeName);
                out.add(sentence);
            } else if (r->moveTarget != -1) {
                out.add(formatChecked(sentence, sizeof sentence, ds(57), "ss", missionName,
                                      areaName(r->moveTarget, 1, area, sizeof area)));
            }
            if (r->fundsFlag) {
                TxtInterface* txt = services().txt;
                const char* sep = txt != nullptr ? txt->txtGetText(textFile, "TXT_MENU_FUNDS_SEP") : nullptr;
                const char* unit =
                    txt != nullptr ? txt->txtGetText(textFile, "TXT_MENU_FUNDS_UNIT") : nullptr;
                char funds[kDebriefNameSize];
                campaignFundsText(r->fundsEarned, sep, unit, funds, sizeof funds);
                out.add(formatChecked(sentence, sizeof sentence, ds(65), "s", funds));
                // The funds buffer is used again, which works because the earned sum is already
                // part of its finished sentence.
                campaignFundsText(r->balanceAfter, sep, unit, funds, sizeof funds);
                out.add(formatChecked(sentence, sizeof sentence, ds(66), "s", funds));
            }
        } else {
            // The campaign's end.
            out.separator();
            // States 4, 3, 1 and 2 lead to texts 60, 61, 62 and 63. Another state gives -1 and
            // goes straight to the closing text 64, which ends every outcome.
            const int32_t endText = r->endState == 4   ? 60
                                    : r->endState == 3 ? 61
                                    : r->endState == 1 ? 62
                                    : r->endState == 2 ? 63
                                                       : -1;
            // Text 60 is formatted with the mission's name, unlike the other endings, which are
            // added as they stand.
            if (endText == 60) {
                out.append(formatChecked(sentence, sizeof sentence, ds(60), "s", missionName));
                out.separator();
            } else if (endText > 0) {
                out.append(ds(endText));
                out.separator();
            }
            out.append(ds(64));
        }
    }
    if (out.empty()) out.append(ds(25));
}

// Draws the right column first, because its texts differ in length, and notes the cursor's height
// at lineA and lineB. The left column's captions are then placed at those heights: if the summary
// ends so that the flight time starts at y 60, caption 19 goes to y 60 as well.
void CampaignDebriefScreen::DrawSummaryPage() {
    if (pageTitle != nullptr) pageTitle->SetText(text(textFile, 20));
    if (textArea == nullptr) return;
    MenuTextArea& area = *textArea;
    auto cursorY = [&area] {
        int at[2];
        area.GetCursor(at);
        return at[1];
    };
    TxtInterface* txt = services().txt;
    char line[kDebriefNameSize];
    // Right column.
    const int32_t year = missionData != nullptr ? missionData->header.startDate.year % 100 : 0;
    const int32_t number =
        missionData != nullptr ? missionData->playerMissionIndex + missionData->missionNumber : 0;
    // A start year of 1998 with mission index 0 and mission number 12 gives "98-12"; without
    // mission data it is "0-0".
    std::snprintf(line, sizeof line, "%d-%d", year, number);
    area.AddTextAt(line, rightColumn[0], rightColumn[1], kFromCursor);
    area.AddText(missionData != nullptr ? missionData->summary : "", kFromCursor);
    area.NewLine();
    const int32_t lineA = cursorY();
    TimeOfDay flown{};
    flown.timeSet(0, 0, status != nullptr ? wholeSeconds(status->playerFlightTime) : 0);
    // The buffer still holds the mission number, which would be printed a second time if there is
    // no text interface to overwrite it.
    line[0] = 0;
    if (txt != nullptr) txt->txtFormatTime(&flown, line, sizeof line, 4);
    area.AddText(line, kFromCursor);
    char block[kDebriefTextSize];
    BuildOutcomeText(block, sizeof block);
    area.AddText(block, kFromCursor);
    // Taken after the outcome text, whose length varies, so that the rating's caption lines up
    // with the rating.
    const int32_t lineB = cursorY();
    char key[64];
    // The result becomes the end of the key: 3 looks up TXT_MENU_MISSION_RATING_3, and a missing
    // status looks up 0.
    std::snprintf(key, sizeof key, "TXT_MENU_MISSION_RATING_%d", status != nullptr ? status->result : 0);
    area.AddText(txt != nullptr ? orEmpty(txt->txtGetText(textFile, key)) : "", kFromCursor);
    std::snprintf(line, sizeof line, "%d", status != nullptr ? status->score : 0);
    area.AddText(line, kFromCursor);
    area.NewLine();
    BuildResultText(block, sizeof block, 0);
    area.AddText(block, kFromCursor);
    // The bottom of the right column, kept because drawing the left column moves the cursor
    // elsewhere.
    const int32_t end = cursorY();
    // Left column.
    const int32_t lx = leftColumn[0];
    area.AddTextAt(orEmpty(text(textFile, 12)), lx, leftColumn[1], kFromCursor);
    area.AddText(orEmpty(text(textFile, 14)), kFromCursor);
    area.AddTextAt(orEmpty(text(textFile, 19)), lx, lineA, kFromCursor);
    area.AddText(orEmpty(text(textFile, 15)), kFromCursor);
    area.AddTextAt(orEmpty(text(textFile, 16)), lx, lineB, kFromCursor);
    area.AddText(orEmpty(text(textFile, 17)), kFromCursor);
    area.NewLine();
    area.AddText(orEmpty(text(textFile, 18)), kFromCursor);
    // Puts the cursor below the longer right column, so that text added later does not run into
    // it.
    area.SetCursor(lx, end);
}

// Draws two header lines, then a row for the player and one for each squadron pilot. Figures come
// from the pilots' records, with this mission's results added for those in the player's flight.
void CampaignDebriefScreen::DrawRosterPage() {
    if (pageTitle != nullptr) pageTitle->SetText(missionData != nullptr ? missionData->name : "");
    TxtInterface* txt = services().txt;
    if (textArea == nullptr || txt == nullptr) return;
    MenuTextArea& area = *textArea;
    // Loaded after the early return, so that each load is matched by the unload at the end. The
    // rows are written in between, while the texts are available.
    txt->txtLoadTextFile(kRosterTextFile);
    auto rs = [txt](int n) { return txt->txtGetTextByIndex(kRosterTextFile, n); };
    RosterColumns& columns = rosterColumns();
    rosterReadColumns(mnu != nullptr ? mnu->mnuGetMenuIni(1) : nullptr, columns);
    area.SetCursor(0, 0);
    // The header.
    area.AddTextAt(rs(2), columns.missions, 0, kCentred);
    area.AddTextAt(rs(4), columns.kills, 0, kCentred);
    area.SetCursor(0, 0);
    // A line break from the top shows how high a line is: with lines of 14 pixels at[1] becomes
    // 14, the height of the second header line.
    area.NewLine();
    int at[2] = {0, 0};
    area.GetCursor(at);
    area.AddTextAt(rs(1), 0, at[1], kFromCursor);
    area.AddTextAt(rs(3), columns.missions, at[1], kCentred);
    area.AddTextAt(rs(5), columns.aaKills, at[1], kCentred);
    area.AddTextAt(rs(6), columns.agKills, at[1], kCentred);
    area.AddTextAt(rs(7), columns.status, at[1], kFromCursor);
    // Back to the left edge of the second header line, so that the break leads to the first row
    // whatever the captions did to the cursor.
    area.SetCursor(0, at[1]);
    area.NewLine();
    // The rows: the player, then the squadron in roster order, with this mission's share for those
    // who flew in the player's flight.
    const int32_t flightIndex = playerFlight();
    const FlightRecord* flight = nullptr;
    if (status != nullptr && flightIndex >= 0 && flightIndex < status->flights.count())
        flight = status->flights.record(flightIndex);
    // Without a valid flight this is 0, and no pilot gets a share. The upper limit bounds the slot
    // that indexes pilotResults below.
    const int32_t members = flight != nullptr ? std::min<int32_t>(flight->size, kMissionMembers) : 0;
    auto row = [&](const SquadronPilot& pilot) {
        RosterRowValues values;
        values.missions = pilot.record.missionsFlown;
        values.airKills = pilot.record.airKills;
        values.groundKills = pilot.record.groundKills;
        values.status = pilot.record.status;
        values.position = pilot.memberSlot;
        // A slot outside the flight means that the pilot did not fly in it. With 12 missions and 3
        // air kills on record and 2 more in this flight, the row shows 13 and 5, and the fate
        // replaces the recorded status. The sums go into values, so the record itself stays
        // unchanged.
        if (status != nullptr && pilot.memberSlot >= 0 && pilot.memberSlot < members) {
            const PilotResultEntry& share = status->pilotResults[pilot.memberSlot];
            values.missions += 1;
            values.airKills += share.airKills;
            values.groundKills += share.groundKills;
            values.status = share.fate;
        }
        rosterWriteRow(area, txt, pilot, values, columns, 0, RosterAssignment{});
    };
    MissionScreenSources* sources = screens_.sources;
    if (sources != nullptr) {
        SquadronPilot player;
        // The player is built for this draw and not taken from the roster; -1 stands for the
        // position when there is no mission data.
        rosterMakePlayer(*sources, missionData != nullptr ? missionData->playerPosition : -1, player);
        row(player);
        if (SquadronRoster* roster = sources->roster()) {
            for (int32_t i = 0; i < roster->count(); ++i) {
                SquadronPilot* pilot = nullptr;
                // An entry that cannot be fetched is passed over, and the remaining pilots are
                // still drawn.
                if (roster->rosterGetPilot(i, &pilot) && pilot != nullptr) row(*pilot);
            }
        }
    }
    txt->txtUnloadTextFile(kRosterTextFile);
}
