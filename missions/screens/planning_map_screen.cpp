/*
 * Runs the interactive planning map. Opening it builds the zoom levels from the current terrain,
 * loads the icon pictures, makes the icons and shows the first level; closing gives all of this
 * back. MapLevel converts between map points, image pixels and the screen, and the icons and the
 * flight line keep map points, so they are placed anew after a scroll or level change. InputEvent
 * starts a map or waypoint drag, and Update carries it on or looks for the icon under the pointer.
 * The order of icons_ decides which of several overlapping icons is found first.
 */
#include "missions/screens/planning_map_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/mission_records.h"
#include "missions/core/target_records.h"
#include "support/checked_format.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"

// Indexed by icon kind, so the order must match the kMapIcon constants. A kind with states is
// followed directly by its Over and Down pictures, because MapIcon::create takes them from kind +
// 1 and kind + 2.
const char* const kMapIconKeys[kMapIconKinds] = {"EnemyAircraftIcon",
                                                 "EnemyGroundForceIcon",
                                                 "EnemyRadarIcon",
                                                 "FriendlyAircraftIcon",
                                                 "FriendlyGroundForceIcon",
                                                 "FriendlyRadarIcon",
                                                 "WaypointIcon",
                                                 "WaypointOverIcon",
                                                 "WaypointDownIcon",
                                                 "IPIcon",
                                                 "IPOverIcon",
                                                 "IPDownIcon",
                                                 "TargetIcon",
                                                 "TargetAreaIcon",
                                                 "HighlightIcon"};

namespace {

// Item numbers in the menu definition. Level k uses item 4 + k, so items 4 to 7 can hold levels
// before the text area at 8.
enum : int {
    kMapItemOpen = 1,
    kMapItemFly = 2,
    kMapItemBack = 3,
    kMapItemFirstLevel = 4,
    kMapItemInfo = 8,
    kMapItemZoomIn = 9,
    kMapItemZoomOut = 10,
};

// Pixels are held inside this many either way before they become ints.
constexpr double kPixelReach = 1 << 24;

// The bound of 16,777,216 lies far inside the int range, which leaves room for the scroll and
// origin that are added later without overflow. A value that is not finite counts as 0.
int32_t toInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -kPixelReach, kPixelReach));
}

// Gives null without a menu or when the item cannot be had as that kind. The caller casts the
// result, so the kind asked for and the class cast to must belong together.
void* itemOf(MnuInterface* mnu, int id, int kind) {
    void* part = nullptr;
    if (mnu == nullptr || !mnu->mnuGetItemInterface(id, kind, &part)) return nullptr;
    return part;
}

}  // namespace

// ---- Levels ----

void MapLevel::toPixel(const double point[3], int32_t out[2]) const {
    // Scales are pixels per map unit, and adding 0.5 before truncation rounds to the nearest
    // pixel. Map y grows upward but image rows grow downward, so y is taken from the height: with
    // height 1024 and scale 0.25, y 400 gives row 1024 - 100 = 924.
    out[0] = toInt(point[0] * scaleX + 0.5);
    out[1] = height - toInt(point[1] * scaleY + 0.5);
}

void MapLevel::toMap(int32_t px, int32_t py, double out[3]) const {
    out[0] = scaleX != 0.0f ? px / static_cast<double>(scaleX) : 0.0;
    out[1] = scaleY != 0.0f ? (height - py) / static_cast<double>(scaleY) : 0.0;
    out[2] = 0.0;
}

void MapLevel::toScreen(const double point[3], int32_t out[2]) const {
    // The screen position is the image pixel less the scroll plus the image's place on the screen:
    // pixel 700 with scroll 500 and origin 40 appears at 240. fromScreen undoes the same steps.
    toPixel(point, out);
    out[0] = out[0] - scrollX + originX;
    out[1] = out[1] - scrollY + originY;
}

void MapLevel::fromScreen(int32_t sx, int32_t sy, double out[3]) const {
    toMap(sx + scrollX - originX, sy + scrollY - originY, out);
}

// Holds the window inside the picture: a surface 1024 wide with a view of 600 scrolls from 0 to
// 424. A picture smaller than the view stays at 0, and the inner max keeps the upper bound from
// falling below the lower one, which std::clamp does not allow.
void MapLevel::setScroll(int32_t sx, int32_t sy) {
    scrollX = std::clamp(sx, 0, std::max(0, surfaceWidth - viewWidth));
    scrollY = std::clamp(sy, 0, std::max(0, surfaceHeight - viewHeight));
    if (image != nullptr) image->SetSourceRect(scrollX, scrollY, scrollX + viewWidth, scrollY + viewHeight);
}

// Moves the point to the nearest place in the view and returns 1 if it was there already, so it
// serves both as a test and as a clip. Both edges count as inside: with origin 40 and width 600, x
// 640 is kept and x 700 becomes 640 with result 0.
int MapLevel::clampToView(int32_t point[2], int32_t margin) const {
    const int32_t x =
        std::clamp(point[0], originX + margin, std::max(originX + margin, originX + viewWidth - margin));
    const int32_t y =
        std::clamp(point[1], originY + margin, std::max(originY + margin, originY + viewHeight - margin));
    const int inside = x == point[0] && y == point[1];
    point[0] = x;
    point[1] = y;
    return inside;
}

// Changes its argument: the point comes back snapped to a whole pixel of this level. The third
// coordinate is saved first because toMap sets it to 0. Near the map's edge setScroll holds the
// window back, so the point then does not lie in the middle of the view.
void MapLevel::centreOn(double point[3]) {
    int32_t p[2];
    toPixel(point, p);
    setScroll(p[0] - viewWidth / 2, p[1] - viewHeight / 2);
    const double third = point[2];
    toMap(p[0], p[1], point);
    point[2] = third;
}

// ---- Icons ----

MapIcon* MapIcon::create(DspInterface* dsp, DspBitmapSurface* const images[kMapIconKinds], int32_t kind,
                         const double point[3], void* owner, int hasStates) {
    if (dsp == nullptr || kind < 0 || kind >= kMapIconKinds || images[kind] == nullptr) return nullptr;
    // Without both extra pictures the icon is made with its normal one alone. For a waypoint this
    // also means that it cannot be dragged.
    if (hasStates &&
        (kind + 2 >= kMapIconKinds || images[kind + 1] == nullptr || images[kind + 2] == nullptr))
        hasStates = 0;
    auto* icon = new MapIcon();
    icon->kind = kind;
    icon->owner = owner;
    icon->hasStates = hasStates;
    for (int i = 0; i < 3; ++i) icon->point[i] = point[i];
    icon->surfaces[0] = dsp->dspCreatePopupSurfaceFrom(images[kind]);
    if (hasStates) {
        icon->surfaces[1] = dsp->dspCreatePopupSurfaceFrom(images[kind + 1]);
        icon->surfaces[2] = dsp->dspCreatePopupSurfaceFrom(images[kind + 2]);
    }
    if (icon->surfaces[0] == nullptr) {
        icon->destroy(dsp);
        delete icon;
        return nullptr;
    }
    int w = 0;
    int h = 0;
    icon->surfaces[0]->getSize(&w, &h);
    // Half of the longer side, so placing and hit testing treat the icon as a square: 32 by 24
    // gives 16.
    icon->half = std::max(w, h) / 2;
    icon->surfaces[0]->setVisible(1);
    for (int i = 1; i < 3; ++i)
        if (icon->surfaces[i] != nullptr) icon->surfaces[i]->setVisible(0);
    return icon;
}

// Frees the surfaces but not the object. It has to run before the delete and while the display
// interface is still held, since the destructor of the screen deletes the objects alone.
void MapIcon::destroy(DspInterface* dsp) {
    for (DspBitmapSurface*& surface : surfaces)
        if (surface != nullptr && dsp != nullptr) dsp->dspDestroyPopupSurface(&surface);
}

// Clips the icon at the view's edge. With half 16, x 45 and the view starting at 40, the left side
// 29 is held at 40 and the source starts at column 11; an icon wholly outside gets an empty
// source. The surfaces of all states are moved together, so a state change needs no new placing.
// cx and cy keep the unclipped centre for hitTest.
void MapIcon::setScreenPosition(const MapLevel& level, int32_t x, int32_t y) {
    int32_t a[2] = {x - half, y - half};
    int32_t b[2] = {x + half, y + half};
    const int32_t left = a[0];
    const int32_t top = a[1];
    level.clampToView(a, 0);
    level.clampToView(b, 0);
    for (DspBitmapSurface* surface : surfaces) {
        if (surface == nullptr) continue;
        surface->setSourceRect(a[0] - left, a[1] - top, b[0] - left, b[1] - top);
        surface->setPosition(a[0], a[1]);
    }
    cx = x;
    cy = y;
}

// The target area and the highlight cannot be hit, so they do not cover the icons beneath them.
// The borders are exclusive: with half 16 the hit columns run from cx - 15 to cx + 15.
int MapIcon::hitTest(int32_t x, int32_t y) const {
    if (kind == kMapIconTargetArea || kind == kMapIconHighlight) return 0;
    return cx - half < x && x < cx + half && cy - half < y && y < cy + half;
}

// The state is recorded even while the icon is hidden, and setVisible brings it back. States 1 and
// 2 hide the normal picture, so an icon without the other pictures would vanish; callers test
// hasStates before they ask for them.
void MapIcon::setState(int value) {
    state = value;
    if (!visible) return;
    const int shown = value == 1 || value == 2 ? value : 0;
    for (int i = 0; i < 3; ++i)
        if (surfaces[i] != nullptr) surfaces[i]->setVisible(i == shown ? 1 : 0);
}

void MapIcon::raise() {
    for (DspBitmapSurface* surface : surfaces)
        if (surface != nullptr) surface->bringToFront();
}

void MapIcon::setVisible(int flag) {
    // The flag must be set before setState, which returns early for an icon that is not visible.
    visible = flag;
    if (flag)
        setState(state);
    else
        for (DspBitmapSurface* surface : surfaces)
            if (surface != nullptr) surface->setVisible(0);
}

// ---- Opening and closing ----

PlanningMapScreen::~PlanningMapScreen() {
    // After ExitMenuCode the list is empty and highlight_ is null, so nothing is deleted twice.
    for (MapIcon* icon : icons_) delete icon;
    delete highlight_;
}

void PlanningMapScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    ImInterface* im = moduleGlobals().im;
    imGet(im, "DSP", &dsp_);
    imGet(im, "INP", &inp_);
    imGet(im, "OPT", &opt_);
    options_ = nullptr;
    if (opt_ != nullptr) opt_->optGetOptions(&options_);

    MissionControlBase* control = services_.control;
    missionData = control != nullptr ? &control->missionData : nullptr;
    flight = nullptr;
    if (missionData != nullptr) {
        // Walks to the player's flight by its index counted from 0: index 2 is the third node. If
        // the list is shorter, flight stays null and the steps that need it do nothing.
        ListNode* node = missionData->aircraftMissions.first();
        for (int32_t i = 0; node != nullptr && i < missionData->playerMissionIndex; ++i) node = node->next;
        if (node != nullptr) flight = static_cast<AircraftMissionRecord*>(node->data);
    }
    if (TxtInterface* txt = services_.txt) {
        txt->txtLoadTextFile(kPlanningMapTextFile);
        txt->txtLoadTextFile(kMissionTypeTextFile);
        txt->txtLoadTextFile(kWaypointTypeTextFile);
    }

    menuIni_ = mnu != nullptr ? mnu->mnuGetMenuIni(1) : nullptr;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    int32_t maxLevel = 0;
    if (menuIni_ != nullptr) {
        viewWidth = menuIni_->iniGetInt("MapData", "DisplayWidth", 0);
        viewHeight = menuIni_->iniGetInt("MapData", "DisplayHeight", 0);
        frontLineColor_ = iniGetColorBytes(menuIni_, "MapData", "FrontLineColor");
        frontLineThickness_ = menuIni_->iniGetInt("MapData", "FrontLineThickness", 0);
        waypointLineColor_ = iniGetColorBytes(menuIni_, "MapData", "WaypointLineColor");
        maxLevel = menuIni_->iniGetInt("MapData", "MaxLevel", 0);
        initialLevel_ = menuIni_->iniGetInt("MapData", "InitialLevel", 0);
    }
    textArea = static_cast<MenuTextArea*>(itemOf(mnu, kMapItemInfo, kItemTextArea));
    zoomIn = static_cast<MenuHotSpot*>(itemOf(mnu, kMapItemZoomIn, kItemHotSpot));
    zoomOut = static_cast<MenuHotSpot*>(itemOf(mnu, kMapItemZoomOut, kItemHotSpot));

    mapDrag_ = waypointDrag_ = 0;
    dragged_ = nullptr;
    // With -1 the first setLevel differs from the current index whatever level it is given, so it
    // really shows that level.
    currentIndex_ = -1;
    current_ = nullptr;
    flightPath_ = nullptr;
    viewWidth_ = std::max(0, viewWidth);
    viewHeight_ = std::max(0, viewHeight);
    buildLevels();
    // The levels kept: at most MaxLevel - 1 (a level past them was loaded and stays hidden).
    const int32_t capacity = std::min<int32_t>(kMaxMapLevels, std::max(0, maxLevel - 1));
    // With MaxLevel 4 at most three levels stay. The list has to reach its final size before
    // setLevel, because current_ points into it and a later resize could leave that pointer
    // dangling.
    if (static_cast<int32_t>(levels_.size()) > capacity) levels_.resize(static_cast<size_t>(capacity));
    // The pictures come before the icons, since MapIcon::create makes no icon for a kind without
    // one.
    loadIconImages();

    hover_ = selected_ = nullptr;
    CreateTargetAreaIcon();
    CreateGroundUnitIcons();
    CreateExtraIcons();
    CreateUnitIcons();
    CreateWaypointIcons();
    const double origin[3] = {0.0, 0.0, 0.0};
    // The highlight is kept outside icons_, so hit tests and the loops over the icons pass it by
    // and it is placed and destroyed separately.
    highlight_ = MapIcon::create(dsp_, iconImages_, kMapIconHighlight, origin, nullptr, 0);
    if (highlight_ != nullptr) highlight_->setVisible(0);
    drawFrontLine();
    // By now the icons exist, so setLevel can place them and draw the flight line. centreOnMission
    // then moves the view to the mission.
    setLevel(initialLevel_);
    centreOnMission();
    if (selected_ != nullptr) showIconInfo(selected_);
}

void PlanningMapScreen::buildLevels() {
    levels_.clear();
    MapLevel prototype;
    prototype.viewWidth = viewWidth_;
    prototype.viewHeight = viewHeight_;
    TerrainEntry* entry = nullptr;
    MissionControlBase* control = services_.control;
    if (control != nullptr && control->ter != nullptr) control->ter->terGetCurrentTerrain(&entry);
    // Without a terrain levels_ stays empty and current_ null; the methods that draw or move the
    // map return early in that case.
    if (entry == nullptr) {
        dbgPrint("PlanningMap: no current terrain, the map has no levels");
        return;
    }
    char format[260];
    pathJoin(entry->folder != nullptr ? entry->folder : "",
             entry->FilenameFormat != nullptr ? entry->FilenameFormat : "", format, sizeof format);
    int32_t count = std::max<int32_t>(entry->NumZoomLevels, 0);
    if (count > kMaxMapLevels) {
        dbgPrint("PlanningMap: %d zoom levels, the menu shows %d", count, kMaxMapLevels);
        count = kMaxMapLevels;
    }
    for (int32_t k = 0; k < count; ++k) {
        auto* image = static_cast<MenuImage*>(itemOf(mnu, kMapItemFirstLevel + k, kItemImage));
        if (image == nullptr) {
            dbgPrint("PlanningMap: level %d has no image item", k + 1);
            continue;
        }
        char file[260];
        // The terrain's file name format gets the level number counted from 1, checked to take one
        // integer.
        formatChecked(file, sizeof file, format, "d", k + 1);
        if (!image->SetImage(file)) dbgPrint("PlanningMap: the level image %s does not load", file);
        image->SetVisible(0);
        MapLevel level = prototype;
        level.image = image;
        char key[64];
        std::snprintf(key, sizeof key, "Level%d.%s", k + 1, "MapWidth");
        level.width = menuIni_ != nullptr ? menuIni_->iniGetInt("MapData", key, 0) : 0;
        std::snprintf(key, sizeof key, "Level%d.%s", k + 1, "MapHeight");
        level.height = menuIni_ != nullptr ? menuIni_->iniGetInt("MapData", key, 0) : 0;
        const float mapWidth = entry->Width;
        const float mapHeight = entry->Height;
        // Pixels per map unit: an image 1024 wide for a map of 512,000 gives 0.002. A width that
        // is not positive or not finite gives 0, and the level is dropped below.
        level.scaleX =
            mapWidth > 0.0f && std::isfinite(mapWidth) ? static_cast<float>(level.width) / mapWidth : 0.0f;
        level.scaleY = mapHeight > 0.0f && std::isfinite(mapHeight)
                           ? static_cast<float>(level.height) / mapHeight
                           : 0.0f;
        // Written as a negated comparison so that a scale that is not a number is refused too. The
        // image was hidden above and stays so. Skipped levels leave no gap, so an index in levels_
        // can be lower than the item's own number.
        if (!(level.scaleX > 0.0f) || !(level.scaleY > 0.0f) || level.width <= 0 || level.height <= 0) {
            dbgPrint("PlanningMap: level %d has no size (Level%d.MapWidth, MapHeight), it is not used", k + 1,
                     k + 1);
            continue;
        }
        image->GetPosition(&level.originX, &level.originY);
        if (DspBitmapSurface* surface = image->GetSurface())
            surface->getSize(&level.surfaceWidth, &level.surfaceHeight);
        levels_.push_back(level);
    }
}

void PlanningMapScreen::loadIconImages() {
    for (int32_t kind = 0; kind < kMapIconKinds; ++kind) {
        iconImages_[kind] = nullptr;
        char file[260] = "";
        if (menuIni_ != nullptr) menuIni_->iniGetString("MapData", kMapIconKeys[kind], "", file, sizeof file);
        if (file[0] == 0 || dsp_ == nullptr) continue;
        iconImages_[kind] = dsp_->dspLoadPopupSurface(file);
        int w = 0;
        int h = 0;
        if (iconImages_[kind] != nullptr) iconImages_[kind]->getSize(&w, &h);
        if (w <= 0 || h <= 0) {
            // No picture: no icon of this kind is made.
            if (iconImages_[kind] != nullptr) dsp_->dspDestroyPopupSurface(&iconImages_[kind]);
            iconImages_[kind] = nullptr;
            dbgPrint("PlanningMap: the icon %s (%s) does not load", file, kMapIconKeys[kind]);
            continue;
        }
        // The loaded picture serves as a pattern and stays hidden; the icons show the surfaces
        // made from it.
        iconImages_[kind]->setVisible(0);
    }
}

void PlanningMapScreen::drawFrontLine() {
    MissionControlBase* control = services_.control;
    if (control == nullptr) return;
    // The line is drawn once into the image of each level, so it scrolls and hides with the image
    // and needs no placing later. With 10 stored points and a range from 3 to 20, points 3 to 10
    // are joined.
    const List& points = control->targetModel.frontLine;
    const int32_t stored = points.count();
    // A 1-based range of the stored points; under two points no line.
    const int32_t from = std::max(1, control->targetModel.frontShowFrom);
    const int32_t until = std::min(stored, control->targetModel.frontShowUntil);
    if (until - from + 1 < 2) return;
    std::vector<PlanarPoint> shown;
    int32_t index = 1;
    for (ListNode* node = points.first(); node != nullptr && index <= until; node = node->next, ++index)
        if (index >= from && node->data != nullptr)
            shown.push_back(*static_cast<const PlanarPoint*>(node->data));
    std::vector<DspPoint> pixels(shown.size());
    for (MapLevel& level : levels_) {
        DspBitmapSurface* surface = level.image != nullptr ? level.image->GetSurface() : nullptr;
        if (surface == nullptr) continue;
        for (size_t i = 0; i < shown.size(); ++i) {
            const double point[3] = {shown[i].x, shown[i].y, 0.0};
            int32_t px[2];
            level.toPixel(point, px);
            pixels[i] = DspPoint{px[0], px[1]};
        }
        const DspLine line{static_cast<int>(pixels.size()), pixels.data(), frontLineThickness_,
                           frontLineColor_};
        surface->dspDrawLine(&line);
    }
}

void PlanningMapScreen::ExitMenuCode() {
    // The order matters: surfaces are destroyed while DSP is still held, the options go back
    // before OPT is released, and the base class closes last. Clearing the icon list and the
    // pointers lets the destructor run afterwards without freeing anything again.
    if (dsp_ != nullptr && flightPath_ != nullptr) dsp_->dspDestroyPopupSurface(&flightPath_);
    flightPath_ = nullptr;
    if (highlight_ != nullptr) highlight_->destroy(dsp_);
    delete highlight_;
    highlight_ = nullptr;
    for (MapIcon* icon : icons_) {
        icon->destroy(dsp_);
        delete icon;
    }
    icons_.clear();
    hover_ = selected_ = dragged_ = nullptr;
    for (DspBitmapSurface*& image : iconImages_)
        if (image != nullptr && dsp_ != nullptr) dsp_->dspDestroyPopupSurface(&image);
    levels_.clear();
    current_ = nullptr;
    currentIndex_ = -1;
    if (TxtInterface* txt = services_.txt) {
        txt->txtUnloadTextFile(kPlanningMapTextFile);
        txt->txtUnloadTextFile(kMissionTypeTextFile);
        txt->txtUnloadTextFile(kWaypointTypeTextFile);
    }
    ImInterface* im = moduleGlobals().im;
    if (opt_ != nullptr && options_ != nullptr) opt_->optReleaseOptions(&options_);
    options_ = nullptr;
    if (opt_ != nullptr) imRelease(im, "OPT", &opt_);
    if (dsp_ != nullptr) imRelease(im, "DSP", &dsp_);
    if (inp_ != nullptr) imRelease(im, "INP", &inp_);
    opt_ = nullptr;
    dsp_ = nullptr;
    inp_ = nullptr;
    MenuScreen::ExitMenuCode();
}

// ---- Levels, centring and panning ----

void PlanningMapScreen::setLevel(int32_t n) {
    const int32_t count = static_cast<int32_t>(levels_.size());
    if (count == 0) return;
    // A number out of range is held at the nearest level, so zooming past either end changes
    // nothing. A higher number is a closer view, as the enabling of the two zoom buttons below
    // shows.
    n = n <= 0 ? 0 : std::min(n, count - 1);
    if (n == currentIndex_) return;
    if (current_ != nullptr && current_->image != nullptr) current_->image->SetVisible(0);
    currentIndex_ = n;
    current_ = &levels_[static_cast<size_t>(n)];
    if (current_->image != nullptr) current_->image->SetVisible(1);
    // centre_ is kept in map units, so the same place stays in the middle from one level to the
    // next, apart from rounding to a pixel and the limits at the map's edge.
    current_->centreOn(centre_);
    positionIcons();
    if (zoomOut != nullptr) zoomOut->SetEnabled(n > 0);
    if (zoomIn != nullptr) zoomIn->SetEnabled(n < count - 1);
    // The line is stored in pixels of one level, so it must be drawn again and not just moved.
    drawFlightPath();
}

void PlanningMapScreen::centreOnMission() {
    MissionControlBase* control = services_.control;
    if (flight == nullptr || control == nullptr) return;
    double a[3] = {};
    double b[3] = {};
    int haveA = 0;
    if (flight->departureArea != -1 && control->msnGetTargetAreaPosition(flight->departureArea, a)) {
        haveA = 1;
    } else if ((flight->flags & kMissionCarrierBased) != 0) {
        if (GroundMissionRecord* carrier = msnGetWaypointPosition(*control, *flight)) {
            for (int i = 0; i < 3; ++i) a[i] = carrier->position[i];
            haveA = 1;
        }
    }
    const int haveB = flight->targetArea != -1 && control->msnGetTargetAreaPosition(flight->targetArea, b);
    // Without one of the two points the known one is the centre; without both the flight's start.
    if (!haveA && !haveB)
        for (int i = 0; i < 3; ++i) a[i] = b[i] = flight->position[i];
    else if (!haveA)
        for (int i = 0; i < 3; ++i) a[i] = b[i];
    else if (!haveB)
        for (int i = 0; i < 3; ++i) b[i] = a[i];
    // The view is centred halfway between base and target: x 10,000 and 50,000 give 30,000.
    for (int i = 0; i < 3; ++i) centre_[i] = (a[i] + b[i]) * 0.5;
    if (current_ == nullptr) return;
    current_->centreOn(centre_);
    positionIcons();
    positionFlightPath();
}

void PlanningMapScreen::centreOnTargetArea() {
    MissionControlBase* control = services_.control;
    double b[3] = {};
    if (flight == nullptr || control == nullptr || flight->targetArea == -1 ||
        !control->msnGetTargetAreaPosition(flight->targetArea, b))
        return;
    for (int i = 0; i < 3; ++i) centre_[i] = b[i];
    if (current_ == nullptr) return;
    current_->centreOn(centre_);
    positionIcons();
    positionFlightPath();
}

// Keeps two versions of the pointer: pointer_ holds the real position, while the caller's array
// comes back held to the view. Without a level the result is 0, though pointer_ is still updated.
int PlanningMapScreen::pointerInView(int32_t pointer[2]) {
    if (inp_ != nullptr) inp_->inpGetMousePosition(pointer);
    pointer_[0] = pointer[0];
    pointer_[1] = pointer[1];
    if (current_ == nullptr) return 0;
    return current_->clampToView(pointer, 0);
}

void PlanningMapScreen::beginMapDrag() {
    // The two drags exclude each other, so a waypoint still being dragged is put down first.
    if (waypointDrag_) endWaypointDrag();
    setHoverIcon(nullptr);
    if (current_ == nullptr) return;
    current_->fromScreen(pointer_[0], pointer_[1], grab_);
    mapDrag_ = 1;
}

void PlanningMapScreen::dragMap() {
    if (current_ == nullptr) return;
    int32_t p[2] = {};
    if (inp_ != nullptr) inp_->inpGetMousePosition(p);
    current_->clampToView(p, 0);
    double at[3];
    current_->fromScreen(p[0], p[1], at);
    // Shifts the centre against the pointer's movement, so the grabbed place stays under the
    // pointer: grabbed at x 5,000 and now over 5,200, the centre moves by -200.
    centre_[0] -= at[0] - grab_[0];
    centre_[1] -= at[1] - grab_[1];
    current_->centreOn(centre_);
    positionIcons();
    positionFlightPath();
    // The map may not have followed fully, because of pixel rounding or the limit at its edge.
    // Reading the grabbed point again starts the next step from what is really shown; with the old
    // point, centre_ would drift on at the edge even with the pointer at rest.
    current_->fromScreen(p[0], p[1], grab_);
}

void PlanningMapScreen::Update() {
    int32_t p[2] = {};
    const int inside = current_ != nullptr ? pointerInView(p) : 0;
    // A drag goes on while button 0 is held inside the view. Releasing it or leaving the view ends
    // the drag, after one last step to the final position.
    const int held = inp_ != nullptr && inp_->inpGetMouseButton(0) != 0;
    if (mapDrag_) {
        if (inside && held) {
            dragMap();
        } else {
            dragMap();
            mapDrag_ = 0;
            updateHover();
        }
        return;
    }
    if (waypointDrag_) {
        if (inside && held)
            dragWaypoint(p);
        else
            endWaypointDrag();
        return;
    }
    updateHover();
}

void PlanningMapScreen::Notify(int value) {
    switch (value) {
    // setLevel limits the upper end; currentIndex_ of -1, when no level was shown, is also handled
    // there.
    case 9: setLevel(currentIndex_ + 1); break;
    case 10: setLevel(std::max(currentIndex_ - 1, 0)); break;
    case 11: centreOnTargetArea(); break;
    default: break;
    }
}

int PlanningMapScreen::InputEvent(const InputMessage* message) {
    if (message == nullptr) return 0;
    if (message->type == kControlMouseAxis && message->code == 2) return 0;
    int32_t p[2] = {};
    // pointerInView also refreshes pointer_, which the drag and cycling methods below read, so it
    // must run before them.
    if (message->type == kControlMouseButton && current_ != nullptr && pointerInView(p)) {
        const int pressed = (message->state & 1) != 0;
        if (message->code == 0 && pressed) {
            // Button 0 acts on what is hovered: nothing starts a map drag, a waypoint or initial
            // point starts its own drag, and a unit passes the hover to the next one beneath.
            // Button 1 steps through the units the other way.
            if (hover_ == nullptr)
                beginMapDrag();
            else if (hover_->kind == kMapIconWaypoint || hover_->kind == kMapIconInitialPoint)
                beginWaypointDrag();
            else if (hover_->isUnit())
                hoverNextUnitUnderPointer();
        } else if (message->code == 1 && pressed && hover_ != nullptr && hover_->isUnit()) {
            hoverPreviousUnitUnderPointer();
        }
    }
    const int item = GetClickedDestinationItem(message);
    if (mnu != nullptr) {
        if (item == kMapItemOpen) mnu->mnuPostMessage(MENU_OPEN, 1);
        if (item == kMapItemFly) mnu->mnuPostMessage(MENU_EXIT, 1);
        if (item == kMapItemBack) mnu->mnuPostMessage(MENU_BACK, 0);
    }
    return item;
}

// ---- Icons, hovering and the drawing order ----

MapIcon* PlanningMapScreen::addIcon(int32_t kind, const double point[3], void* owner, int hasStates) {
    MapIcon* icon = MapIcon::create(dsp_, iconImages_, kind, point, owner, hasStates);
    // The list owns the icon from here on. It is added at the end, so of overlapping icons the one
    // made earlier is found first until the order is changed.
    if (icon != nullptr) icons_.push_back(icon);
    return icon;
}

void PlanningMapScreen::moveToFront(MapIcon* icon) {
    auto it = std::find(icons_.begin(), icons_.end(), icon);
    // Rotating keeps the order of the others: moving C forward in A B C D gives C A B D.
    // moveToBack does the same toward the end.
    if (it != icons_.end()) std::rotate(icons_.begin(), it, it + 1);
}

void PlanningMapScreen::moveToBack(MapIcon* icon) {
    auto it = std::find(icons_.begin(), icons_.end(), icon);
    if (it != icons_.end()) std::rotate(it, it + 1, icons_.end());
}

void PlanningMapScreen::Activate(int flag) {
    // Hides the surfaces without touching each icon's visible flag or state, so that a later call
    // with a flag other than 0 can show the same pictures again.
    for (MapIcon* icon : icons_) {
        if (!icon->visible) continue;
        if (flag != 0) {
            icon->setState(icon->state);
        } else {
            for (DspBitmapSurface* surface : icon->surfaces)
                if (surface != nullptr) surface->setVisible(0);
        }
    }
    if (flightPath_ != nullptr) flightPath_->setVisible(flag != 0 ? 1 : 0);
    if (flag != 0) positionIcons();
}

void PlanningMapScreen::positionIcons() {
    if (current_ == nullptr) return;
    for (MapIcon* icon : icons_) {
        int32_t s[2];
        current_->toScreen(icon->point, s);
        icon->setScreenPosition(*current_, s[0], s[1]);
    }
    if (highlight_ != nullptr && highlight_->visible) placeHighlight();
}

void PlanningMapScreen::placeHighlight() {
    if (highlight_ == nullptr || current_ == nullptr) return;
    if (hover_ == nullptr || !hover_->visible) {
        highlight_->setVisible(0);
        return;
    }
    for (int i = 0; i < 3; ++i) highlight_->point[i] = hover_->point[i];
    int32_t s[2];
    current_->toScreen(highlight_->point, s);
    highlight_->setScreenPosition(*current_, s[0], s[1]);
}

void PlanningMapScreen::raiseFlightPlan() {
    // The line goes up first and the icons after it, so that the icons end up on top of the line.
    if (flightPath_ != nullptr) flightPath_->bringToFront();
    for (MapIcon* icon : icons_)
        if (icon->kind == kMapIconWaypoint || icon->kind == kMapIconInitialPoint ||
            icon->kind == kMapIconTarget)
            icon->raise();
}

void PlanningMapScreen::showIconInfo(MapIcon* icon) {
    if (icon == nullptr) return;
    switch (icon->kind) {
    case kMapIconEnemyAircraft:
    case kMapIconFriendlyAircraft: ShowAirUnitInfo(icon->owner, icon); break;
    case kMapIconEnemyGround:
    case kMapIconFriendlyGround: ShowGroundUnitInfo(icon->owner, icon); break;
    case kMapIconEnemyRadar:
    case kMapIconFriendlyRadar: ShowRadarInfo(icon->owner, icon); break;
    case kMapIconWaypoint:
    case kMapIconInitialPoint:
    case kMapIconTarget: ShowWaypointInfo(icon->owner, icon); break;
    default: break;
    }
}

void PlanningMapScreen::setHoverIcon(MapIcon* icon) {
    // Update asks on every call, so the early return keeps the box from being rewritten while the
    // pointer rests on one icon.
    if (icon == hover_) return;
    if (hover_ != nullptr && hover_->hasStates) hover_->setState(0);
    hover_ = icon;
    if (icon != nullptr) {
        icon->raise();
        showIconInfo(icon);
        if (icon->isUnit()) {
            if (highlight_ != nullptr) {
                highlight_->visible = 1;
                // The highlight is placed before it is shown, so it does not appear at its former
                // icon, and it is raised after the unit so that it lies over it.
                placeHighlight();
                highlight_->raise();
                highlight_->setVisible(1);
            }
        } else {
            if (highlight_ != nullptr) highlight_->setVisible(0);
            raiseFlightPlan();
        }
        if (icon->hasStates) icon->setState(1);
        return;
    }
    if (highlight_ != nullptr) highlight_->setVisible(0);
    // With nothing hovered, the box goes back to the selected icon, which is the player's flight.
    if (selected_ != nullptr) showIconInfo(selected_);
    raiseFlightPlan();
}

void PlanningMapScreen::updateHover() {
    if (current_ == nullptr) return;
    int32_t p[2] = {};
    if (inp_ != nullptr) inp_->inpGetMousePosition(p);
    pointer_[0] = p[0];
    pointer_[1] = p[1];
    if (!current_->clampToView(p, 0)) {
        setHoverIcon(nullptr);
        return;
    }
    // The search has an order of rank: icons of the flight plan, the unit already hovered, the
    // selected flight, then the other units. Changing icons_ inside the loop is possible because
    // the method returns right after it.
    for (MapIcon* icon : icons_)
        if (icon->visible &&
            (icon->kind == kMapIconWaypoint || icon->kind == kMapIconInitialPoint ||
             icon->kind == kMapIconTarget) &&
            icon->hitTest(p[0], p[1])) {
            moveToFront(icon);
            setHoverIcon(icon);
            return;
        }
    // Keeping the present unit is what lets a click through a stack last; otherwise the next
    // Update would go back to the selected flight or to the first hit in the list.
    if (hover_ != nullptr && hover_->kind < kMapIconTargetArea && hover_->hitTest(p[0], p[1])) return;
    if (selected_ != nullptr && selected_->hitTest(p[0], p[1])) {
        setHoverIcon(selected_);
        return;
    }
    for (MapIcon* icon : icons_)
        if (icon->visible && icon->isUnit() && icon->hitTest(p[0], p[1])) {
            moveToFront(icon);
            setHoverIcon(icon);
            return;
        }
    setHoverIcon(nullptr);
}

void PlanningMapScreen::hoverNextUnitUnderPointer() {
    // Steps through a stack of units by turning the list. With A, B, C under the pointer and A
    // hovered at the front, a click finds B and leaves B, C, A; the next one finds C and leaves C,
    // A, B.
    for (size_t i = 1; i < icons_.size(); ++i) {
        MapIcon* icon = icons_[i];
        if (!icon->visible || !icon->isUnit() || !icon->hitTest(pointer_[0], pointer_[1])) continue;
        if (hover_ != nullptr) moveToBack(hover_);
        moveToFront(icon);
        setHoverIcon(icon);
        return;
    }
}

void PlanningMapScreen::hoverPreviousUnitUnderPointer() {
    // Searches from the end, where hoverNextUnitUnderPointer puts the units it has left, and so
    // undoes its step: B, C, A with B hovered goes back to A, B, C.
    for (size_t i = icons_.size(); i-- > 0;) {
        MapIcon* icon = icons_[i];
        if (icon == hover_ || !icon->visible || !icon->isUnit() || !icon->hitTest(pointer_[0], pointer_[1]))
            continue;
        moveToFront(icon);
        setHoverIcon(icon);
        return;
    }
}

void PlanningMapScreen::CreateTargetAreaIcon() {
    MissionControlBase* control = services_.control;
    double p[3] = {};
    if (flight == nullptr || control == nullptr || flight->targetArea == -1 ||
        !control->msnGetTargetAreaPosition(flight->targetArea, p))
        return;
    addIcon(kMapIconTargetArea, p, nullptr, 0);
}

void PlanningMapScreen::CreateUnitIcons() {
    MissionControlBase* control = services_.control;
    if (control == nullptr || missionData == nullptr || flight == nullptr) return;
    // 1. The theatre's airfields by their areas; a flight's base is marked once, by the flight.
    std::vector<int32_t> airfields(static_cast<size_t>(std::max(0, msnGetLineCount(*control))));
    // The list holds area numbers; -1 later marks one that is already taken by a flight.
    for (size_t i = 0; i < airfields.size(); ++i)
        airfields[i] = msnGetLineType(*control, static_cast<int32_t>(i));
    // 2. The other flights.
    for (ListNode* node = missionData->aircraftMissions.first(); node != nullptr; node = node->next) {
        auto* m = static_cast<AircraftMissionRecord*>(node->data);
        if (m == nullptr || m == flight) continue;
        const int32_t r = control->msnCompareAlignments(m->alignment, flight->alignment);
        double p[3] = {};
        int have = 1;
        if (r == 1) {
            for (int i = 0; i < 3; ++i) p[i] = flight->position[i];
        } else if ((m->flags & kMissionCarrierBased) != 0) {
            GroundMissionRecord* carrier = msnGetWaypointPosition(*control, *m);
            have = carrier != nullptr;
            if (have)
                for (int i = 0; i < 3; ++i) p[i] = carrier->position[i];
        } else {
            have = m->departureArea != -1 && control->msnGetTargetAreaPosition(m->departureArea, p);
        }
        // The base is struck from the list even when the flight gets no icon, so step 4 does not
        // mark it.
        if (m->departureArea != -1)
            for (int32_t& area : airfields)
                if (area == m->departureArea) area = -1;
        if (!have) continue;
        addIcon(r == 1 ? kMapIconFriendlyAircraft : kMapIconEnemyAircraft, p, m, 0);
    }
    // 3. The player's flight.
    selected_ = addIcon(kMapIconFriendlyAircraft, flight->position, flight, 0);
    // 4. Enemy air bases near the target area.
    const int32_t activity = control->enemyAirActivity;
    double target[3] = {};
    if (flight->targetArea == -1 || activity < 2 ||
        !control->msnGetTargetAreaPosition(flight->targetArea, target))
        return;
    // More air activity widens the search and lowers the size asked for: level 2 takes bases with
    // at least 6 squadrons within 75,000 of the target, a higher level those with at least 3
    // within 100,000. Below 2 no base is marked.
    const double radius = activity == 2 ? 75000.0 : 100000.0;
    const int32_t squadrons = activity == 2 ? 6 : 3;
    for (int32_t area : airfields) {
        if (area == -1) continue;
        if (control->msnCompareAlignments(control->msnGetTargetAreaAlignment(area), flight->alignment) != 0)
            continue;
        AirfieldRecord* airfield = control->targetModel.tamGetAreaAirfield(area);
        double p[3] = {};
        if (airfield == nullptr || airfield->squadronCount < squadrons ||
            !control->msnGetTargetAreaPosition(area, p))
            continue;
        // The distance counts height as well, and a base exactly at the radius is left out. The
        // null owner tells ShowAirUnitInfo to describe an air base instead of a flight.
        if (std::hypot(p[0] - target[0], p[1] - target[1], p[2] - target[2]) < radius)
            addIcon(kMapIconEnemyAircraft, p, nullptr, 0);
    }
}
