// The planning map (place 3 of a mission control's screens): the theatre's map image in up to four
// zoom levels (items 4..7), panned by dragging it with the mouse, with the front line drawn into every
// level, and icons on top of it: the player's target area, the other flights, known enemy air bases,
// the player's flight and its flight plan (a waypoint icon each and the line through them). The
// information box (item 8) describes the icon under the pointer, or the player's flight when nothing
// is hovered. Dragging a draggable waypoint moves it in the mission's own records and works out the
// flight's timings again. Items 9 and 10 zoom in and out (notifications 9 and 10), notification 11
// centres the map on the target area; item 1 opens its destination on top (also Escape), 2 flies, 3
// goes back.
//
// Everything it shows is read from the mission and the theatre of the module's mission control, the
// [MapData] section of its menu definition and the current terrain's [Map] keys. A level without both
// size keys, a level past the fourth, an icon image that does not load or a type without a record is
// left out with a log line; the screen goes on without it.
#pragma once

#include <cstdint>
#include <vector>

#include "support/menu_screen.h"

class DspBitmapSurface;
class DspInterface;
class InpInterface;
class IniFile;
class MenuHotSpot;
class MenuImage;
class MenuTextArea;
class MissionControlBase;
class ObjectTypeList;
class OptInterface;
class TxtInterface;
struct AircraftMissionRecord;
struct MissionData;
struct MissionWaypoint;

inline constexpr const char* kPlanningMapTextFile = "PlanningMapScreen.str";
inline constexpr const char* kMissionTypeTextFile = "MissionType.str";
inline constexpr const char* kWaypointTypeTextFile = "WaypointType.str";

// What the screen works with. A null type list is the running module's.
struct PlanningMapServices {
    MissionControlBase* control = nullptr;
    TxtInterface* txt = nullptr;
    ObjectTypeList* aircraftTypes = nullptr;
};

// The icon kinds, in the order of their [MapData] keys.
enum MapIconKind : int32_t {
    kMapIconEnemyAircraft = 0,
    kMapIconEnemyGround = 1,
    kMapIconEnemyRadar = 2,
    kMapIconFriendlyAircraft = 3,
    kMapIconFriendlyGround = 4,
    kMapIconFriendlyRadar = 5,
    kMapIconWaypoint = 6,
    kMapIconWaypointOver = 7,
    kMapIconWaypointDown = 8,
    kMapIconInitialPoint = 9,
    kMapIconInitialPointOver = 10,
    kMapIconInitialPointDown = 11,
    kMapIconTarget = 12,
    kMapIconTargetArea = 13,
    kMapIconHighlight = 14,
    kMapIconKinds = 15,
};
// The [MapData] key of each kind.
extern const char* const kMapIconKeys[kMapIconKinds];

// At most this many levels: the menu has image items 4..7 for them.
inline constexpr int32_t kMaxMapLevels = 4;

// One zoom level: its image item, the image's size in pixels, what part of it the view shows and the
// scale between map metres and image pixels. Map y grows towards the top of the image.
class MapLevel {
public:
    MenuImage* image = nullptr;
    int32_t width = 0;   // image pixels (the level's MapWidth)
    int32_t height = 0;  // (MapHeight)
    int32_t scrollX = 0, scrollY = 0;
    int32_t originX = 0, originY = 0;             // the view's top-left corner on the screen
    int32_t surfaceWidth = 0, surfaceHeight = 0;  // the loaded image
    int32_t viewWidth = 0, viewHeight = 0;
    float scaleX = 0.0f, scaleY = 0.0f;  // pixels per metre

    // Map point to image pixel (values beyond the reach of an int are held at it).
    void toPixel(const double point[3], int32_t out[2]) const;
    // Image pixel to map point (third coordinate 0).
    void toMap(int32_t px, int32_t py, double out[3]) const;
    void toScreen(const double point[3], int32_t out[2]) const;
    void fromScreen(int32_t sx, int32_t sy, double out[3]) const;
    // The scroll offset clamped to the image and the image's source rectangle set to the view.
    void setScroll(int32_t sx, int32_t sy);
    // 1 when the point lies inside the view shrunk by margin (unchanged), 0 when it was moved into it.
    int clampToView(int32_t point[2], int32_t margin) const;
    // Scrolls so that the point is in the middle (as far as the image allows); the point is snapped to
    // its pixel.
    void centreOn(double point[3]);
};

// One symbol on the map: a copy of its kind's image (and of the two images after it, for an icon
// with states) placed at a map point and cut at the edges of the view.
class MapIcon {
public:
    // Null when the kind's image (or one of its state images) did not load.
    static MapIcon* create(DspInterface* dsp, DspBitmapSurface* const images[kMapIconKinds], int32_t kind,
                           const double point[3], void* owner, int hasStates);
    void destroy(DspInterface* dsp);
    void setScreenPosition(const MapLevel& level, int32_t cx, int32_t cy);
    int hitTest(int32_t x, int32_t y) const;
    void setState(int value);
    void raise();
    void setVisible(int flag);
    int isUnit() const { return kind < kMapIconWaypoint; }

    int32_t kind = 0;
    void* owner = nullptr;
    int visible = 1;
    DspBitmapSurface* surfaces[3] = {};
    double point[3] = {};
    int32_t cx = 0, cy = 0;
    int32_t half = 0;
    int state = 0;
    int hasStates = 0;
};

class PlanningMapScreen : public MenuScreen {
public:
    explicit PlanningMapScreen(const PlanningMapServices& services) : services_(services) {}
    ~PlanningMapScreen() override;

    void Update() override;
    // Covered by a menu opened on top (the roster), the icons and the flight path, which are the
    // display's own surfaces and no items of the menu, are hidden; uncovered, they show as they were.
    void Activate(int flag) override;
    void Notify(int value) override;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void ExitMenuCode() override;

    virtual void CreateUnitIcons();
    virtual void CreateGroundUnitIcons() {}
    virtual void CreateExtraIcons() {}
    virtual void CreateTargetAreaIcon();
    virtual void CreateWaypointIcons();
    virtual void ShowAirUnitInfo(void* owner, MapIcon* icon);
    virtual void ShowGroundUnitInfo(void*, MapIcon*) {}
    virtual void ShowRadarInfo(void*, MapIcon*) {}
    virtual void ShowWaypointInfo(void* owner, MapIcon* icon);

    // Steps the menu's input and tests reach.
    void setLevel(int32_t n);
    void centreOnMission();
    void centreOnTargetArea();
    void positionIcons();
    void updateHover();
    void setHoverIcon(MapIcon* icon);
    void hoverNextUnitUnderPointer();
    void hoverPreviousUnitUnderPointer();
    void showIconInfo(MapIcon* icon);
    void recomputeWaypointTimes();
    void drawFlightPath();
    void positionFlightPath();

    int32_t levelIndex() const { return currentIndex_; }
    const MapLevel* currentLevel() const { return current_; }
    const std::vector<MapLevel>& levels() const { return levels_; }
    const std::vector<MapIcon*>& icons() const { return icons_; }
    MapIcon* hoverIcon() const { return hover_; }
    MapIcon* selectedIcon() const { return selected_; }
    MapIcon* highlightIcon() const { return highlight_; }
    DspBitmapSurface* flightPathSurface() const { return flightPath_; }
    const double* mapCentre() const { return centre_; }
    int mapDragging() const { return mapDrag_; }
    int waypointDragging() const { return waypointDrag_; }

    MissionData* missionData = nullptr;
    AircraftMissionRecord* flight = nullptr;
    MenuTextArea* textArea = nullptr;
    MenuHotSpot* zoomIn = nullptr;
    MenuHotSpot* zoomOut = nullptr;

protected:
    MapIcon* addIcon(int32_t kind, const double point[3], void* owner, int hasStates);
    void setSelectedIcon(MapIcon* icon) { selected_ = icon; }
    // What the waypoint box begins with: the player's flight (the campaign's: the player's unit).
    virtual void* waypointBoxUnit() { return flight; }
    // The player's flight's waypoints shown (at most 16).
    int32_t waypointCount() const;
    // The box's text of a label of "PlanningMapScreen.str" ("" without one).
    const char* label(const char* key) const;
    // One line of the box, left-aligned.
    void line(const char* text);
    // The name of a target area (own name), empty for none.
    void areaName(int32_t area, char* out, int32_t size) const;
    ObjectTypeList* aircraftTypes() const;
    // The base line of a flight (none when it has no base).
    void baseLine(const AircraftMissionRecord& m);

    PlanningMapServices services_;
    DspInterface* dsp_ = nullptr;
    InpInterface* inp_ = nullptr;
    OptInterface* opt_ = nullptr;
    IniFile* options_ = nullptr;
    IniFile* menuIni_ = nullptr;

private:
    void buildLevels();
    void loadIconImages();
    void drawFrontLine();
    void beginMapDrag();
    void dragMap();
    void beginWaypointDrag();
    void dragWaypoint(const int32_t pointer[2]);
    void endWaypointDrag();
    int pointerInView(int32_t pointer[2]);
    void moveToFront(MapIcon* icon);
    void moveToBack(MapIcon* icon);
    void raiseFlightPlan();
    void placeHighlight();
    MissionWaypoint* waypointOf(MapIcon* icon) const;

    std::vector<MapLevel> levels_;
    std::vector<MapIcon*> icons_;  // newest last
    MapLevel* current_ = nullptr;
    int32_t currentIndex_ = -1;
    int mapDrag_ = 0;
    int waypointDrag_ = 0;
    MapIcon* dragged_ = nullptr;
    int32_t draggedBefore_ = -1;  // the waypoint before the dragged one, -1 the start
    MapIcon* hover_ = nullptr;
    MapIcon* selected_ = nullptr;
    MapIcon* highlight_ = nullptr;
    double centre_[3] = {};
    double grab_[3] = {};
    double dragOffset_[3] = {};
    int32_t pointer_[2] = {};
    uint32_t waypointLineColor_ = 0;
    uint32_t frontLineColor_ = 0;
    int32_t frontLineThickness_ = 0;
    int32_t initialLevel_ = 0;
    int32_t viewWidth_ = 0, viewHeight_ = 0;
    DspBitmapSurface* flightPath_ = nullptr;
    double pathTopLeft_[3] = {};
    double pathBottomRight_[3] = {};
    DspBitmapSurface* iconImages_[kMapIconKinds] = {};
};

// The shown values of the waypoint box: altitude in feet (unit 0, whole hundreds) or metres, speed
// in knots (unit 0, whole tens) or km/h.
int32_t planningAltitudeValue(double altitude, int32_t unit);
int32_t planningSpeedValue(float speed, int32_t unit);
// "hh:mm:ss" of a time in seconds rounded to the nearest second (whole days are not shown).
void planningClockText(float seconds, char* out, int32_t size);
// The estimated strength step of a flight or unit of n aircraft: 5, 10 or 20.
int32_t planningStrengthStep(int32_t n);
// A leg's seconds per metre at a speed: 1 / speed above 1 m/s, else 1.
double planningLegFactor(float speed);
