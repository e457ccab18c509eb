// The planning map's flight plan (waypoint icons, the line through them, dragging and the timings) and
// its information boxes (the flights, the enemy air bases and the waypoints).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "missions/screens/planning_map_screen.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/dates.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/strings.h"

namespace {

// The two-pixel-or-so constant kLeft is the position that line() passes to AddText, so the text of
// the information boxes starts at the same place.
constexpr int kLeft = 2;
constexpr int16_t kEscort = 3;
constexpr int16_t kFirstNonCombatType = 12;  // TRANSPORT and after
// A flight-path surface is at most this many pixels either way (a level image is at most 2048).
constexpr int32_t kMaxPathPixels = 4096;

// Seconds per metre of a leg: 1 / speed above 1 m/s, else one second per metre.
double legFactor(float speed) { return speed > 1.0f ? 1.0 / speed : 1.0; }

double planarDistance(const double a[3], const double b[3]) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

// A value that is not finite counts as 0 and the rest is held within 2,000,000,000 either way,
// because converting a double outside the int range is undefined. The fraction is cut toward zero:
// 3280.84 gives 3280.
int32_t truncated(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2.0e9, 2.0e9));
}

}  // namespace

// Unit 0 shows feet, another unit metres, and the integer division cuts the value to whole
// hundreds. 1000 m in unit 0 is 3280.84 ft, truncated to 3280 and shown as 3200; in metres, 1550
// is shown as 1500.
int32_t planningAltitudeValue(double altitude, int32_t unit) {
    if (unit == 0) return truncated(altitude * static_cast<double>(3.28084f)) / 100 * 100;
    return truncated(altitude) / 100 * 100;
}

// Turns metres per second into knots for unit 0, otherwise into km/h, cut to whole tens: 100 m/s
// is 194.268, so 190 knots. The single-precision 3.6 lies slightly below 3.6, so 100 m/s gives
// 359.99999, which truncates to 359 and shows 350 km/h; a double constant would show 360.
int32_t planningSpeedValue(float speed, int32_t unit) {
    if (unit == 0) return truncated(speed * static_cast<double>(1.94268f)) / 10 * 10;
    // 3.6 in single precision, the product truncated from the wider result.
    return truncated(static_cast<long double>(speed) * static_cast<long double>(3.6f)) / 10 * 10;
}

void planningClockText(float seconds, char* out, int32_t size) {
    if (out == nullptr || size <= 0) return;
    const double t = std::isfinite(seconds) ? seconds : 0.0;
    // Rounds to the nearest second with halves away from zero: 3725.6 becomes 3726, which is
    // 01:02:06. Zero takes the second branch, where -0.5 truncates back to 0.
    const int32_t s = t > 0.0 ? truncated(t + 0.5) : truncated(t - 0.5);
    TimeOfDay time{};
    time.timeSet(0, 0, s);
    std::snprintf(out, static_cast<size_t>(size), "%02d:%02d:%02d", time.hours, time.minutes, time.seconds);
}

int32_t planningStrengthStep(int32_t n) { return n <= 8 ? 5 : n <= 16 ? 10 : 20; }

double planningLegFactor(float speed) { return legFactor(speed); }

// ---- The flight plan ----

int32_t PlanningMapScreen::waypointCount() const {
    // Bounds the stored count, so the loops over the flight's waypoints stay within
    // kMissionWaypoints. Without a flight it gives 0, which lets a caller loop without testing
    // flight first.
    return flight != nullptr ? std::clamp<int32_t>(flight->waypointCount, 0, kMissionWaypoints) : 0;
}

// Chooses each icon by the waypoint's command: 0 is a plain waypoint, 1 the initial point, 2 the
// target; another command gets the plain picture and cannot be dragged. The icon's owner is the
// address of the waypoint inside the flight, by which waypointOf finds it again, so the flight
// must stay in place while the icons exist.
void PlanningMapScreen::CreateWaypointIcons() {
    if (flight == nullptr) return;
    if (flight->waypointCount > kMissionWaypoints)
        dbgPrint("PlanningMap: %d waypoints, the map shows %d", flight->waypointCount, kMissionWaypoints);
    for (int32_t i = 0; i < waypointCount(); ++i) {
        MissionWaypoint& w = flight->waypoints[i];
        int32_t kind = kMapIconWaypoint;
        int draggable = 0;
        if (w.command == 0) {
            draggable = 1;
        } else if (w.command == 1) {
            kind = kMapIconInitialPoint;
            draggable = flight->missionType != kEscort;
        } else if (w.command == 2) {
            kind = kMapIconTarget;
        }
        // The draggable flag goes in as hasStates: beginWaypointDrag accepts an icon that has
        // hover and pressed pictures. If those pictures are missing, MapIcon::create clears the
        // flag and the waypoint cannot be dragged.
        addIcon(kind, w.position, &w, draggable);
    }
}

MissionWaypoint* PlanningMapScreen::waypointOf(MapIcon* icon) const {
    if (icon == nullptr || flight == nullptr) return nullptr;
    for (int32_t i = 0; i < waypointCount(); ++i)
        if (icon->owner == &flight->waypoints[i]) return &flight->waypoints[i];
    return nullptr;
}

// Adds up the legs from the flight's start position at time 0; the speed stored with a waypoint
// applies to the leg that leads to it. With 10,000 m at 200 m/s and then 6,000 m at 150 m/s the
// arrivals are 50 s and 90 s. The sum stays in double, so rounding to float does not build up from
// leg to leg.
void PlanningMapScreen::recomputeWaypointTimes() {
    if (flight == nullptr) return;
    double t = 0.0;
    const double* previous = flight->position;
    for (int32_t i = 0; i < waypointCount(); ++i) {
        MissionWaypoint& w = flight->waypoints[i];
        t += planarDistance(previous, w.position) * legFactor(w.speed);
        w.arrivalTime = static_cast<float>(t);
        previous = w.position;
    }
}

// Draws the line on a popup surface just large enough for its bounding box, in pixels of the
// current level. It must run again after a level change or a moved waypoint; after a scroll
// positionFlightPath is enough.
void PlanningMapScreen::drawFlightPath() {
    if (dsp_ != nullptr && flightPath_ != nullptr) dsp_->dspDestroyPopupSurface(&flightPath_);
    flightPath_ = nullptr;
    if (current_ == nullptr || dsp_ == nullptr) return;
    const int32_t n = waypointCount();
    std::vector<DspPoint> pixels(static_cast<size_t>(n));
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    pathTopLeft_[0] = pathTopLeft_[1] = pathBottomRight_[0] = pathBottomRight_[1] = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        // A waypoint far off the map (or not finite) is held at the edge of the level's image.
        const double* at = flight->waypoints[i].position;
        double point[3] = {std::isfinite(at[0]) ? at[0] : 0.0, std::isfinite(at[1]) ? at[1] : 0.0, 0.0};
        int32_t p[2];
        current_->toPixel(point, p);
        p[0] = std::clamp(p[0], 0, std::max(0, current_->width - 1));
        p[1] = std::clamp(p[1], 0, std::max(0, current_->height - 1));
        current_->toMap(p[0], p[1], point);
        pixels[static_cast<size_t>(i)] = DspPoint{p[0], p[1]};
        // The corners are kept in map units so that they survive scrolling. Pixel rows grow
        // downward while map y grows upward, so the top left corner carries the smallest x and the
        // largest y. The test for i == 0 seeds the bounds with the first waypoint instead of 0.
        if (i == 0 || p[0] < minX) minX = p[0], pathTopLeft_[0] = point[0];
        if (i == 0 || p[1] < minY) minY = p[1], pathTopLeft_[1] = point[1];
        if (i == 0 || p[0] > maxX) maxX = p[0], pathBottomRight_[0] = point[0];
        if (i == 0 || p[1] > maxY) maxY = p[1], pathBottomRight_[1] = point[1];
    }
    if (n == 0) current_->toMap(0, 0, pathTopLeft_), current_->toMap(0, 0, pathBottomRight_);
    const int size[2] = {std::min(maxX - minX + 1, kMaxPathPixels),
                         std::min(maxY - minY + 1, kMaxPathPixels)};
    flightPath_ = dsp_->dspCreatePopupSurface(size);
    if (flightPath_ == nullptr) return;
    flightPath_->fillWithColor(0xFF00FF);
    flightPath_->setColorKeyFromColor(0xFF00FF);
    for (DspPoint& p : pixels) p = DspPoint{p.x - minX, p.y - minY};
    const DspLine line{n, pixels.data(), 1, waypointLineColor_};
    flightPath_->dspDrawLine(&line);
    positionFlightPath();
    flightPath_->bringToFront();
}

// Clips the line to the view: both corners are held to it, and the distance they were moved
// selects the part of the surface to show. A left corner at 60 with the view starting at 100 shows
// the surface from column 40, placed at 100.
void PlanningMapScreen::positionFlightPath() {
    if (flightPath_ == nullptr || current_ == nullptr) return;
    int32_t a[2];
    int32_t b[2];
    current_->toScreen(pathTopLeft_, a);
    current_->toScreen(pathBottomRight_, b);
    int32_t a2[2] = {a[0], a[1]};
    int32_t b2[2] = {b[0], b[1]};
    current_->clampToView(a2, 0);
    current_->clampToView(b2, 0);
    // One pixel past the corner, so the last column and row of the line show.
    flightPath_->setSourceRect(a2[0] - a[0], a2[1] - a[1], b2[0] - a[0] + 1, b2[1] - a[1] + 1);
    flightPath_->setPosition(a2[0], a2[1]);
}

void PlanningMapScreen::beginWaypointDrag() {
    if (mapDrag_) {
        dragMap();
        mapDrag_ = 0;
        updateHover();
    }
    MapIcon* icon = hover_;
    if (icon == nullptr || !icon->hasStates || current_ == nullptr) return;
    icon->setState(2);
    waypointDrag_ = 1;
    dragged_ = icon;
    // Keeps the distance in map units between the pointer and the icon's point, so that the icon
    // does not jump to the pointer when the drag starts.
    double at[3];
    current_->fromScreen(pointer_[0], pointer_[1], at);
    dragOffset_[0] = at[0] - icon->point[0];
    dragOffset_[1] = at[1] - icon->point[1];
    dragOffset_[2] = 0.0;
    // Index of the waypoint before the dragged one; -1 for the first, whose leg starts at the
    // flight's own position.
    draggedBefore_ = -1;
    for (int32_t i = 0; i < waypointCount(); ++i)
        if (icon->owner == &flight->waypoints[i]) draggedBefore_ = i - 1;
}

// Moves the icon and writes the new x and y through to the flight's waypoint, leaving the altitude
// alone. Of the times it updates just this waypoint's: after an arrival at 100 s, a 6,000 m leg at
// 200 m/s gives 130 s. Later waypoints and the line follow in endWaypointDrag.
void PlanningMapScreen::dragWaypoint(const int32_t pointer[2]) {
    MapIcon* icon = dragged_;
    MissionWaypoint* w = waypointOf(icon);
    if (icon == nullptr || w == nullptr || current_ == nullptr) return;
    double at[3];
    current_->fromScreen(pointer[0], pointer[1], at);
    icon->point[0] = at[0] - dragOffset_[0];
    icon->point[1] = at[1] - dragOffset_[1];
    int32_t s[2];
    current_->toScreen(icon->point, s);
    icon->setScreenPosition(*current_, s[0], s[1]);
    w->position[0] = icon->point[0];
    w->position[1] = icon->point[1];
    const MissionWaypoint* before = draggedBefore_ >= 0 ? &flight->waypoints[draggedBefore_] : nullptr;
    const double base = before != nullptr ? before->arrivalTime : 0.0;
    const double* from = before != nullptr ? before->position : flight->position;
    w->arrivalTime = static_cast<float>(base + planarDistance(from, w->position) * legFactor(w->speed));
}

void PlanningMapScreen::endWaypointDrag() {
    int32_t p[2] = {};
    if (inp_ != nullptr) inp_->inpGetMousePosition(p);
    if (current_ != nullptr) current_->clampToView(p, 0);
    dragWaypoint(p);
    waypointDrag_ = 0;
    // Moving one waypoint shifts the arrival at those after it, so the times are brought up to
    // date before the box and the line are renewed.
    recomputeWaypointTimes();
    MapIcon* icon = dragged_;
    dragged_ = nullptr;
    if (icon != nullptr) ShowWaypointInfo(icon->owner, icon);
    setHoverIcon(nullptr);
    drawFlightPath();
    updateHover();
}

// ---- Information boxes ----

const char* PlanningMapScreen::label(const char* key) const {
    const char* text =
        services_.txt != nullptr ? services_.txt->txtGetText(kPlanningMapTextFile, key) : nullptr;
    return text != nullptr ? text : "";
}

void PlanningMapScreen::line(const char* text) {
    if (textArea != nullptr) textArea->AddText(text, kLeft);
}

void PlanningMapScreen::areaName(int32_t area, char* out, int32_t size) const {
    out[0] = 0;
    if (area != -1 && services_.control != nullptr)
        services_.control->msnGetTargetAreaName(area, out, size, 1);
}

ObjectTypeList* PlanningMapScreen::aircraftTypes() const {
    return services_.aircraftTypes != nullptr ? services_.aircraftTypes : missionModule().aircraftTypes;
}

void PlanningMapScreen::baseLine(const AircraftMissionRecord& m) {
    char name[260] = "";
    char text[260];
    if ((m.flags & kMissionCarrierBased) == 0) {
        if (m.departureArea == -1) return;
        areaName(m.departureArea, name, sizeof name);
    } else {
        GroundMissionRecord* carrier =
            services_.control != nullptr ? msnGetWaypointPosition(*services_.control, m) : nullptr;
        if (carrier == nullptr) return;
        strCopy(name, carrier->name, sizeof name);
    }
    std::snprintf(text, sizeof text, "%s %s", label("TXT_MENU_BASE"), name);
    line(text);
}

// Rewrites the box in one of four layouts: a null owner stands for an enemy air base, then come
// the player's own flight, a friendly flight and, for the rest, an enemy with little detail.
// ShowWaypointInfo calls it too, with a null icon.
void PlanningMapScreen::ShowAirUnitInfo(void* owner, MapIcon* icon) {
    if (textArea == nullptr) return;
    textArea->Clear();
    auto* m = static_cast<AircraftMissionRecord*>(owner);
    AircraftTypeRecord* type = nullptr;
    if (m != nullptr && m->type >= 0 && aircraftTypes() != nullptr) aircraftTypes()->getType(m->type, &type);
    char text[260];
    char name[260];
    auto remarks = [&] {
        textArea->NewLine();
        std::snprintf(text, sizeof text, "%s %s", label("TXT_MENU_REMARKS"), label("TXT_MENU_NOREMARKS"));
        line(text);
    };
    // The value may point into name, so the line is put together in the separate buffer text;
    // snprintf must not read from the buffer it writes.
    auto pair = [&](const char* key, const char* value) {
        std::snprintf(text, sizeof text, "%s %s", label(key), value != nullptr ? value : "");
        line(text);
    };
    if (m == nullptr) {
        // An enemy air base.
        line(label("TXT_MENU_ENEMY_AIR"));
        textArea->NewLine();
        if (icon != nullptr) {
            pair("TXT_MENU_UNIT_NAME", label("TXT_MENU_UNIDENTIFIED"));
            name[0] = 0;
            if (services_.control != nullptr)
                services_.control->msnGetTargetAreaNameAt(icon->point, name, sizeof name, 1);
            pair("TXT_MENU_BASE", name);
            pair("TXT_MENU_AIRCRAFT", label("TXT_MENU_UNKNOWN"));
            pair("TXT_MENU_STRENGTH", label("TXT_MENU_UNKNOWN"));
        }
        remarks();
        return;
    }
    const int32_t r = flight != nullptr && services_.control != nullptr
                          ? services_.control->msnCompareAlignments(m->alignment, flight->alignment)
                          : 0;
    // A type without a record is named by the unknown text.
    const char* typeName = type != nullptr ? type->fullName : label("TXT_MENU_UNKNOWN");
    auto flightLines = [&] {
        pair("TXT_MENU_CALLSIGN", m->name);
        const char* mission = services_.txt != nullptr
                                  ? services_.txt->txtGetTextByIndex(kMissionTypeTextFile, m->missionType)
                                  : nullptr;
        pair("TXT_MENU_MISSION", mission);
        areaName(m->targetArea, name, sizeof name);
        pair("TXT_MENU_TARGET_AREA", name);
        std::snprintf(text, sizeof text, "%s %d %s", label("TXT_MENU_AIRCRAFT"), m->size, typeName);
        line(text);
        baseLine(*m);
    };
    if (m == flight) {
        line(missionData != nullptr ? missionData->name : "");
        textArea->NewLine();
        flightLines();
        return;
    }
    if (r == 1) {
        line(label("TXT_MENU_FRIENDLY_AIR"));
        textArea->NewLine();
        flightLines();
        remarks();
        return;
    }
    line(label("TXT_MENU_ENEMY_AIR"));
    textArea->NewLine();
    pair("TXT_MENU_UNIT_NAME", label("TXT_MENU_UNIDENTIFIED"));
    baseLine(*m);
    const int32_t year = missionData != nullptr ? missionData->header.startDate.year : 0;
    // An enemy's type and strength are given for a combat mission type, more than four aircraft
    // and a year later than the type's first in service. A flight of 8 whose type entered service
    // in 1965 stays unknown in 1965 and reads 5+ in 1966.
    if (type != nullptr && m->missionType < kFirstNonCombatType &&
        year > type->missionData.serviceStartYear && m->size > 4) {
        pair("TXT_MENU_AIRCRAFT", type->fullName);
        std::snprintf(text, sizeof text, "%s %d+ %s", label("TXT_MENU_STRENGTH"),
                      planningStrengthStep(m->size), label("TXT_MENU_ESTIMATED"));
        line(text);
    } else {
        pair("TXT_MENU_AIRCRAFT", label("TXT_MENU_UNKNOWN"));
        pair("TXT_MENU_STRENGTH", label("TXT_MENU_UNKNOWN"));
    }
    remarks();
}

void PlanningMapScreen::ShowWaypointInfo(void* owner, MapIcon*) {
    if (textArea == nullptr) return;
    const int32_t unit = options_ != nullptr ? options_->iniGetInt("MiscOptions", "DisplayUnit", 0) : 0;
    // This call clears the box, so it has to come before the waypoint's own lines.
    ShowAirUnitInfo(waypointBoxUnit(), nullptr);
    textArea->NewLine();
    const auto* w = static_cast<const MissionWaypoint*>(owner);
    int32_t number = 0;
    for (int32_t i = 0; i < waypointCount(); ++i)
        if (w == &flight->waypoints[i]) number = i + 1;
    if (w == nullptr) return;
    char text[260];
    std::snprintf(text, sizeof text, "%s %d", label("TXT_MENU_WAYPOINT"), number);
    line(text);
    const char* command = services_.txt != nullptr
                              ? services_.txt->txtGetTextByIndex(kWaypointTypeTextFile, w->command)
                              : nullptr;
    std::snprintf(text, sizeof text, "%s %s", label("TXT_MENU_COMMAND"), command != nullptr ? command : "");
    line(text);
    std::snprintf(text, sizeof text, "%s %d %s", label("TXT_MENU_ALTITUDE"),
                  planningAltitudeValue(w->position[2], unit),
                  label(unit == 0 ? "TXT_MENU_FT" : "TXT_MENU_M"));
    line(text);
    std::snprintf(text, sizeof text, "%s %d %s", label("TXT_MENU_SPEED"), planningSpeedValue(w->speed, unit),
                  label(unit == 0 ? "TXT_MENU_KNOTS" : "TXT_MENU_KMPH"));
    line(text);
    char clock[32];
    planningClockText(w->arrivalTime, clock, sizeof clock);
    std::snprintf(text, sizeof text, "%s %s", label("TXT_MENU_TIMING"), clock);
    line(text);
    planningClockText(w->loiterTime, clock, sizeof clock);
    std::snprintf(text, sizeof text, "%s %s", label("TXT_MENU_LOITER_TIME"), clock);
    line(text);
}
