// Pages 7 (shots, hits and kills per pilot and weapon) and 8 (the events of the player's flight).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "missions/core/mission_records.h"
#include "missions/debrief/debrief_common.h"
#include "missions/debrief/debrief_screen.h"
#include "missions/debrief/debrief_sources.h"
#include "support/checked_format.h"
#include "support/dates.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"

namespace {

using debriefcommon::kColumnsSection;
// Gun types and weapon types are numbered separately and may share a number. The offset keeps them
// apart in one list: gun 3 has key 65538, weapon 3 has key 3.
constexpr int32_t kGunKeyOffset = 65535;
using debriefcommon::kAlignLeft;
using debriefcommon::kAlignRight;

using debriefcommon::isGunRoundKind;

// At least 1, so that rows still move down when the text area reports no height. The area must not
// be null.
int32_t lineHeightOf(MenuTextArea* area) {
    const int32_t height = area->GetLineHeight();
    return height > 0 ? height : 1;
}

}  // namespace

// Adds one event to a pilot's weapon list, making the weapon's entry the first time it appears.
// The range test relies on the weapon events being numbered in one run from kMissionEventBurst to
// kMissionEventTargetDestroyed.
void DebriefScreen::debriefCountWeaponEvent(std::vector<DebriefWeaponStat>& weapons,
                                            const MissionEvent& event) {
    if (event.kind < kMissionEventBurst || event.kind > kMissionEventTargetDestroyed) return;
    const bool gun = isGunRoundKind(event.kind);
    const int32_t key = gun ? event.value + kGunKeyOffset : event.value;
    DebriefWeaponStat* stat = nullptr;
    // At most one entry matches, since an entry is added only when its key was not found.
    for (DebriefWeaponStat& w : weapons)
        if (w.key == key) stat = &w;
    if (stat == nullptr) {
        const char* name =
            services().sources != nullptr ? services().sources->weaponName(gun, event.value) : nullptr;
        // An event whose weapon has no name is left out of the statistics altogether.
        if (name == nullptr) return;
        DebriefWeaponStat fresh;
        fresh.name = name;
        fresh.gun = gun ? 1 : 0;
        fresh.key = key;
        weapons.push_back(fresh);
        // Taken after push_back, which may move the vector's elements and make earlier pointers
        // invalid.
        stat = &weapons.back();
    }
    // Shots add the event's count, hits and kills add one per event: a burst of 20 rounds raises
    // fired by 20, one hit event raises hits by 1. The kinds not named here are the hits, in the
    // air and on the ground.
    switch (event.kind) {
    case kMissionEventBurst:
    case kMissionEventWeaponLaunched: stat->fired += event.count; break;
    case kMissionEventKill:
    case kMissionEventTargetDestroyed: ++stat->kills; break;
    default: ++stat->hits; break;
    }
}

// Builds the page anew in two passes, first the pilots of the player's flight, then the events
// credited to them. Without a mission status or a valid flight the page exists but has no pilots,
// and drawing it shows just the headings.
void DebriefScreen::debriefStatsPageCreate() {
    delete statsPage;
    statsPage = new DebriefStatsPage;
    DebriefStatsPage& page = *statsPage;
    if (menuIni != nullptr) {
        page.weaponOffset = menuIni->iniGetInt(kColumnsSection, "StatWeaponOffset", 0);
        page.firedOffset = menuIni->iniGetInt(kColumnsSection, "StatFiredOffset", 0);
        page.hitOffset = menuIni->iniGetInt(kColumnsSection, "StatHitOffset", 0);
        page.percentOffset = menuIni->iniGetInt(kColumnsSection, "StatPercentOffset", 0);
        page.killsOffset = menuIni->iniGetInt(kColumnsSection, "StatKillsOffset", 0);
        // Each title falls back to the offset of its own column, so the column offsets have to be
        // read before these.
        page.firedTitleOffset = menuIni->iniGetInt(kColumnsSection, "StatFiredTitleOffset", page.firedOffset);
        page.hitTitleOffset = menuIni->iniGetInt(kColumnsSection, "StatHitTitleOffset", page.hitOffset);
        page.percentTitleOffset =
            menuIni->iniGetInt(kColumnsSection, "StatPercentTitleOffset", page.percentOffset);
        page.killsTitleOffset = menuIni->iniGetInt(kColumnsSection, "StatKillsTitleOffset", page.killsOffset);
    }
    MsnInterface* msn = services().msn;
    const int32_t flight = playerFlight();
    if (status == nullptr || msn == nullptr || flight < 0 || flight >= status->flights.count()) return;
    const FlightRecord& record = *status->flights.record(flight);
    // Holds the count within 0 to 32: a size of 40 gives 32 pilots, a negative one gives none.
    const int32_t members = record.size < 0 ? 0 : record.size > 32 ? 32 : record.size;
    for (int32_t member = 0; member < members; ++member) {
        DebriefPilotStats pilot;
        msn->msnGetFlightMemberShortName(flight, member, pilot.shortName, sizeof pilot.shortName);
        // The object id is what ties events to this pilot in the loop below.
        pilot.object = record.members[member];
        page.pilots.push_back(pilot);
    }
    // The smaller of the logged count and the number of records in the array, so the loop stays
    // inside the array even if the count runs past it.
    const int32_t events =
        status->eventCount < status->events.count() ? status->eventCount : status->events.count();
    for (int32_t i = 0; i < events; ++i) {
        const MissionEvent& event = *status->events.record(i);
        if (event.kind < kMissionEventBurst || event.kind > kMissionEventTargetDestroyed) continue;
        // Just the acting object is tested, so shots fired at the flight by others do not enter
        // its statistics.
        if (!msn->msnIsObjectInFlight(event.object, flight)) continue;
        DebriefPilotStats* pilot = nullptr;
        for (DebriefPilotStats& p : page.pilots)
            if (p.object == event.object) pilot = &p;
        // The object can belong to the flight without being among the pilots listed above; its
        // events are then skipped.
        if (pilot == nullptr) continue;
        debriefCountWeaponEvent(pilot->weapons, event);
    }
}

// Draws one row per weapon from y down and returns the y below the last one, where the caller goes
// on. With no text area, or an empty list, y comes back unchanged.
int32_t DebriefScreen::debriefDrawWeaponRows(const std::vector<DebriefWeaponStat>& weapons,
                                             const DebriefStatsPage& page, int32_t x, int32_t y,
                                             MenuTextArea* into) {
    if (into == nullptr) return y;
    MenuTextArea& area = *into;
    const int32_t height = lineHeightOf(into);
    // Gun rounds first, then the stores, each group in list order.
    std::vector<const DebriefWeaponStat*> order;
    // Going over the list twice groups the rows without sorting, so each group keeps the order in
    // which its weapons first appeared. The pointers stay valid because the list is not changed
    // while drawing.
    for (int gunPass = 1; gunPass >= 0; --gunPass)
        for (const DebriefWeaponStat& w : weapons)
            if (w.gun == gunPass) order.push_back(&w);
    int32_t row = y;
    for (const DebriefWeaponStat* w : order) {
        char value[64];
        area.AddTextAt(w->name, x + page.weaponOffset, row, kAlignLeft);
        std::snprintf(value, sizeof value, "%d", w->fired);
        area.AddTextAt(value, x + page.firedOffset, row, kAlignRight);
        std::snprintf(value, sizeof value, "%d", w->hits);
        area.AddTextAt(value, x + page.hitOffset, row, kAlignRight);
        // Hits can be on record for a weapon with no shots counted. Text 7 stands in the column
        // then, as there is nothing to divide by.
        if (w->fired > 0) {
            const double percent = w->hits * 100.0 / w->fired;
            // One decimal below 10 percent, none from there on: 3 hits of 40 show as 7.5%, 1 of 3
            // as 33%.
            std::snprintf(value, sizeof value, percent < 10.0 ? "%.1f%%" : "%.0f%%", percent);
            area.AddTextAt(value, x + page.percentOffset, row, kAlignRight);
        } else {
            area.AddTextAt(text(kStatsTextFile, 7), x + page.percentOffset, row, kAlignRight);
        }
        std::snprintf(value, sizeof value, "%d", w->kills);
        area.AddTextAt(value, x + page.killsOffset, row, kAlignRight);
        row += height;
    }
    return row;
}

// Sets the title even when there is no page to draw. Texts 1 to 6 are the headings, placed by the
// title offsets, which may differ from those of the values below them.
void DebriefScreen::debriefDrawStatsPage() {
    if (pageTitle != nullptr) pageTitle->SetText(text(kStatsTextFile, 0));
    if (textArea == nullptr || statsPage == nullptr) return;
    const DebriefStatsPage& page = *statsPage;
    MenuTextArea& area = *textArea;
    const int32_t x = leftColumn[0];
    int32_t y = leftColumn[1];
    const int32_t height = lineHeightOf(textArea);
    area.AddTextAt(text(kStatsTextFile, 1), x, y, kAlignLeft);
    area.AddTextAt(text(kStatsTextFile, 2), x + page.weaponOffset, y, kAlignLeft);
    area.AddTextAt(text(kStatsTextFile, 3), x + page.firedTitleOffset, y, kAlignRight);
    area.AddTextAt(text(kStatsTextFile, 4), x + page.hitTitleOffset, y, kAlignRight);
    area.AddTextAt(text(kStatsTextFile, 5), x + page.percentTitleOffset, y, kAlignRight);
    area.AddTextAt(text(kStatsTextFile, 6), x + page.killsTitleOffset, y, kAlignRight);
    y += height;
    for (const DebriefPilotStats& pilot : page.pilots) {
        // The name shares its line with the pilot's first weapon, so y does not move here.
        area.AddTextAt(pilot.shortName, x, y, kAlignLeft);
        // An empty list would return y unchanged and the next pilot would be drawn over this one,
        // so this case writes text 8 and moves down a line itself.
        if (pilot.weapons.empty()) {
            area.AddTextAt(text(kStatsTextFile, 8), x + page.weaponOffset, y, kAlignLeft);
            y += height;
            continue;
        }
        y = debriefDrawWeaponRows(pilot.weapons, page, x, y, textArea);
    }
    area.SetCursor(x, y);
}

namespace {

// The names an event line is written with; each starts as the text for a name not found.
struct EventNames {
    char buffer[3][kDebriefNameSize];
};

}  // namespace

// Makes a line for each logged event that concerns the player's flight and words it once; drawing
// adds the clock time. The lines point at events inside the mission status, which must therefore
// outlive the page.
void DebriefScreen::debriefEventPageCreate() {
    delete eventPage;
    eventPage = new DebriefEventPage;
    if (menuIni != nullptr) eventPage->eventOffset = menuIni->iniGetInt(kColumnsSection, "LogEventOffset", 0);
    MsnInterface* msn = services().msn;
    const int32_t flight = playerFlight();
    if (status == nullptr || msn == nullptr || flight < 0) return;
    const char* unknown = text(kEventTextFile, 14);
    const int32_t events =
        status->eventCount < status->events.count() ? status->eventCount : status->events.count();
    eventPage->lines.reserve(static_cast<size_t>(events > 0 ? events : 0));
    for (int32_t i = 0; i < events; ++i) {
        const MissionEvent& event = *status->events.record(i);
        int relation = 0;
        // 1 means the flight acted, 2 that it was on the receiving end. The actor is tested first,
        // so a shot from one member at another counts as 1 and gives one line.
        if (event.kind >= kMissionEventBurst && event.kind <= kMissionEventKill) {
            relation = msn->msnIsObjectInFlight(event.object, flight)  ? 1
                       : msn->msnIsObjectInFlight(event.other, flight) ? 2
                                                                       : 0;
        } else if (event.kind >= kMissionEventGroundBulletHit && event.kind <= kMissionEventTargetDestroyed) {
            // In ground events the other side is a target id, not an aircraft, so it is not looked
            // up in the flight.
            relation = msn->msnIsObjectInFlight(event.object, flight) ? 1 : 0;
        }
        if (relation == 0) continue;

        DebriefLine line;
        line.event = &event;
        // Separate buffers, because the names for one line are passed to the same formatting call
        // and would overwrite each other in a shared one.
        char a[kDebriefNameSize], b[kDebriefNameSize], area[kDebriefNameSize];
        auto start = [&](char* buffer) {
            strCopy(buffer, unknown != nullptr ? unknown : "", kDebriefNameSize);
        };
        // Own pilots are written with this name, the other side with typeName or targetName; each
        // returns its buffer so that it can stand as a format argument.
        auto shortName = [&](char* buffer, int32_t id) {
            start(buffer);
            msn->msnGetObjectShortName(id, buffer, kDebriefNameSize);
            return buffer;
        };
        auto typeName = [&](char* buffer, int32_t id) {
            start(buffer);
            // A missile a decoy drew away hits the decoy: named as one (text 19), not as a name not found.
            if (!msn->msnGetObjectTypeName(id, buffer, kDebriefNameSize) && services().sources != nullptr &&
                services().sources->objectIsDecoy(id) && text(kEventTextFile, 19) != nullptr)
                strCopy(buffer, text(kEventTextFile, 19), kDebriefNameSize);
            return buffer;
        };
        auto targetName = [&](char* buffer, int32_t id) {
            start(buffer);
            msn->msnGetTargetName(id, buffer, kDebriefNameSize);
            return buffer;
        };
        // The lines for kills and destroyed targets do not mention a weapon, so a missing weapon
        // name must not cost them their text.
        const bool needsWeapon =
            event.kind != kMissionEventKill && event.kind != kMissionEventTargetDestroyed;
        const char* weapon = nullptr;
        if (needsWeapon && services().sources != nullptr)
            weapon = services().sources->weaponName(isGunRoundKind(event.kind), event.value);
        // The event is still listed, but hasText is not set, so its row shows just the time.
        if (needsWeapon && weapon == nullptr) {
            eventPage->lines.push_back(line);
            continue;
        }
        char* out = line.text;
        const int size = sizeof line.text;
        const bool actor = relation == 1;
        switch (event.kind) {
        case kMissionEventBurst:
            // The wording depends on who fired, how many rounds, and whether a target is known
            // (other is not -1). For the flight's own fire, one round takes text 17 with a target
            // and 18 without; 12 rounds take text 4 with a target and 5 without.
            if (!actor)
                formatChecked(out, size, text(kEventTextFile, 6), "sss", typeName(a, event.object), weapon,
                              shortName(b, event.other));
            else if (event.count == 1 && text(kEventTextFile, event.other == -1 ? 18 : 17) != nullptr)
                // One round said in the singular (texts 17 and 18; without them the count is shown).
                formatChecked(out, size, text(kEventTextFile, event.other == -1 ? 18 : 17), "sss",
                              shortName(a, event.object), weapon, typeName(b, event.other));
            else if (event.other == -1)
                formatChecked(out, size, text(kEventTextFile, 5), "sds", shortName(a, event.object),
                              event.count, weapon);
            else
                formatChecked(out, size, text(kEventTextFile, 4), "sdss", shortName(a, event.object),
                              event.count, weapon, typeName(b, event.other));
            break;
        case kMissionEventWeaponLaunched:
            // Text 7 serves both directions: whoever launched comes first, and only the kind of
            // name changes sides.
            if (!actor)
                formatChecked(out, size, text(kEventTextFile, 7), "sss", typeName(a, event.object), weapon,
                              shortName(b, event.other));
            else if (event.other == -1)
                formatChecked(out, size, text(kEventTextFile, 8), "ss", shortName(a, event.object), weapon);
            else
                formatChecked(out, size, text(kEventTextFile, 7), "sss", shortName(a, event.object), weapon,
                              typeName(b, event.other));
            break;
        case kMissionEventBulletHit:
        case kMissionEventWeaponHit:
            // Being hit uses text 16, which names the victim and the weapon but not who fired.
            if (actor)
                formatChecked(out, size, text(kEventTextFile, 15), "sss", shortName(a, event.object),
                              typeName(b, event.other), weapon);
            else
                formatChecked(out, size, text(kEventTextFile, 16), "ss", shortName(a, event.other), weapon);
            break;
        case kMissionEventKill:
            if (actor) {
                formatChecked(out, size, text(kEventTextFile, 9), "ss", shortName(a, event.object),
                              typeName(b, event.other));
            } else {
                // A loss of the flight's own is told by place rather than by opponent. An object
                // of -1 means that no one is recorded as the cause, and text 11 is used instead of
                // 10.
                start(area);
                const double at[3] = {event.position[0], event.position[1], 0.0};
                msn->msnGetTargetAreaNameAt(at, area, kDebriefNameSize, 0);
                formatChecked(out, size, text(kEventTextFile, event.object != -1 ? 10 : 11), "ss",
                              shortName(a, event.other), area);
            }
            break;
        case kMissionEventGroundBulletHit:
        case kMissionEventRunwayHit:
            // Just the actor's wording is needed, since ground events pass the test above with
            // relation 1 alone.
            formatChecked(out, size, text(kEventTextFile, 15), "sss", shortName(a, event.object),
                          targetName(b, event.other), weapon);
            break;
        default:  // a ground target destroyed
            formatChecked(out, size, text(kEventTextFile, 9), "ss", shortName(a, event.object),
                          targetName(b, event.other));
            break;
        }
        line.hasText = true;
        eventPage->lines.push_back(line);
    }
}

// Writes the time and, where there is one, the text of each line. Event times are seconds from the
// mission's start, so the start time is added to show the time of day.
void DebriefScreen::debriefDrawEventPage() {
    if (pageTitle != nullptr) pageTitle->SetText(text(kEventTextFile, 0));
    if (textArea == nullptr || eventPage == nullptr) return;
    MenuTextArea& area = *textArea;
    const int32_t x = leftColumn[0];
    int32_t y = leftColumn[1];
    const int32_t height = lineHeightOf(textArea);
    TimeOfDay start{};
    if (services().msn != nullptr) services().msn->msnGetStartTime(&start);
    for (const DebriefLine& line : eventPage->lines) {
        // A fresh copy for each line, as timeAddSeconds changes the time it is called on and the
        // seconds would otherwise add up from line to line.
        TimeOfDay at = start;
        const float seconds = line.event->time;
        // Converting NaN, an infinity or a float beyond the int32_t range is undefined in C++, so
        // such times count as 0. Otherwise the fraction is dropped: 90.7 becomes 90.
        at.timeAddSeconds(
            std::isfinite(seconds) && std::fabs(seconds) < 2.0e9f ? static_cast<int32_t>(seconds) : 0);
        // Starts as an empty string, which is what gets drawn if there is no text service.
        char clock[kDebriefNameSize] = {};
        if (services().txt != nullptr) services().txt->txtFormatTime(&at, clock, sizeof clock, 2);
        area.AddTextAt(clock, x, y, kAlignLeft);
        if (line.hasText) area.AddTextAt(line.text, x + eventPage->eventOffset, y, kAlignLeft);
        // A line without text takes up a row too.
        y += height;
    }
    area.SetCursor(x, y);
}
