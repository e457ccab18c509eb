/*
 * Draws the overlay of the mission map: airfields, grid, the player flight's route, the other
 * flights and last the player, in the order msnDrawMap calls them. msnDrawMap checks the graphics,
 * object manager and camera first, and the drawing functions use them without asking again. World
 * points go through the camera and come back as screen x, depth and screen y, in that order, which
 * is why the code reads elements 0 and 2. Colours, icon sizes and textures come from control.map.
 * Nothing is kept between calls, and whatever lacks a needed record or part is skipped.
 */
#include "missions/core/map/map_overlay.h"

#include <cmath>
#include <cstdio>

#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/radio/radio_world.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"

namespace mapoverlay {

namespace {

constexpr int16_t kMissionSubTypeScramble = 1;
constexpr int16_t kCommandInitialPoint = 1;
constexpr int16_t kCommandObjectivePoint = 2;
// Compared with >= in drawFlights, so higher numbers count as landing too: 8 and 9 hide a flight,
// 7 does not.
constexpr int32_t kCommandLandLineup = 8;

ColorRGBA colorOf(const float c[4]) { return ColorRGBA{c[0], c[1], c[2], c[3]}; }

// Adds one line in screen coordinates, with the vertical one in the third place as the camera's
// projection has it. It belongs between beginLines and gfxEndPrimitives.
void addLine(GfxInterface& gfx, float x0, float y0, float x1, float y1, const ColorRGBA& color) {
    const LineVertex a{{x0, 1.0f, y0}, color};
    const LineVertex b{{x1, 1.0f, y1}, color};
    gfx.gfxAddLineVertex(&a);
    gfx.gfxAddLineVertex(&b);
}

// Opens a line batch; the caller has to close it with gfxEndPrimitives before drawing icons or
// text.
void beginLines(GfxInterface& gfx) {
    gfx.gfxBeginPrimitives(kPrimitiveBatchLines);
    gfx.gfxSetPrimitiveMaterial(nullptr);
    gfx.gfxSetPrimitiveTransformed(0);
}

bool finite3(const float v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The projection of a world point when it lies on the screen within the margin. The map camera
// looks down from the player's height: what flies higher lies behind it, yet belongs on the map, so
// the depth takes no part in the test.
bool onScreen(CameraObject& camera, const double world[3], int margin, float screen[3]) {
    camera.cameraProjectWorld(screen, world);
    // The callers convert the result to int for drawing, and in C++ that conversion is undefined
    // for an infinite or NaN value.
    if (!finite3(screen)) return false;
    const float depth = screen[1];
    // The margin test sees a depth forced into 0 to 1, so a point at -0.3 is tested as 0. The real
    // depth is put back afterwards for the caller.
    screen[1] = std::fmin(std::fmax(depth, 0.0f), 1.0f);
    const bool on = camera.cameraIsOnScreenMargin(screen, margin) != 0;
    screen[1] = depth;
    return on;
}

// An icon of size pixels centred on the projected point, turned by the heading.
void drawTurnedIcon(GfxInterface& gfx, const float screen[3], int32_t size, int texture, float heading) {
    // The image is placed by its top left corner, so half the size comes off: 32 pixels centred on
    // x 100 start at 84.
    const float h = static_cast<float>(size) * 0.5f;
    gfx.gfxDrawImageRotated(static_cast<int>(screen[0] - h), static_cast<int>(screen[2] - h), size, size,
                            texture, heading);
}

// Asks an object for one of its parts. The pointer starts as null and the call's own result is not
// looked at, so callers must test for null. T has to be the type that belongs to kind, because the
// cast from void* cannot check it.
template <typename T>
T* partOf(MissionControlBase& control, ObjectHandle handle, int32_t kind) {
    void* part = nullptr;
    control.obj->objGetObjectInterface(handle, kind, &part);
    return static_cast<T*>(part);
}

// The player flight's remaining route: lines from the formation through the waypoints still ahead,
// and their icons.
void drawRoute(MissionControlBase& control, CameraObject& camera, GfxInterface& gfx) {
    const int32_t index = control.missionData.playerMissionIndex;
    AircraftMissionRecord* mission = control.msnGetAircraftMission(index);
    if (mission == nullptr || mission->waypointCount < 1 ||
        mission->missionSubType == kMissionSubTypeScramble)
        return;
    const FlightRecord* flight = radio::flightAt(control, index);
    if (flight == nullptr || radio::objectOf(control, flight->formation) == nullptr) return;
    AIOrderPart* orders = partOf<AIOrderPart>(control, flight->formation, kInterfaceAIOrder);
    MotionState* motion = partOf<MotionState>(control, flight->formation, kInterfaceMotionState);
    if (orders == nullptr || motion == nullptr) return;
    // The count comes from mission data, while the record has room for kMissionWaypoints; the cap
    // keeps both loops inside the array.
    const int32_t count =
        mission->waypointCount > kMissionWaypoints ? kMissionWaypoints : mission->waypointCount;
    const int32_t current = orders->getWaypoint();
    if (current < 0 || current >= count) return;

    const ColorRGBA color = colorOf(control.map.waypointLineColor);
    DVec3 start{};
    motion->getPosition(&start);
    const double from[3] = {start.x, start.y, start.z};
    float previous[3];
    camera.cameraProjectWorld(previous, from);
    beginLines(gfx);
    // Each waypoint still ahead gets one line from the point before it. With current 2 and count 5
    // that makes three: formation to 2, 2 to 3 and 3 to 4. There is no onScreen test, since a line
    // may cross the map with both ends outside it.
    for (int32_t w = current; w < count; ++w) {
        float screen[3];
        camera.cameraProjectWorld(screen, mission->waypoints[w].position);
        if (finite3(previous) && finite3(screen))
            addLine(gfx, previous[0], previous[2], screen[0], screen[2], color);
        // Taken over even when the point was not finite, so a bad waypoint drops both lines that
        // touch it rather than joining its neighbours directly.
        for (int k = 0; k < 3; ++k) previous[k] = screen[k];
    }
    gfx.gfxEndPrimitives();

    const int32_t size = control.map.waypointIconSize;
    const float hw = static_cast<float>(size) * 0.5f;
    for (int32_t w = current; w < count; ++w) {
        float screen[3];
        // Half the icon as margin keeps waypoints whose centre is just outside the edge but whose
        // icon still reaches into the map.
        if (!onScreen(camera, mission->waypoints[w].position, static_cast<int>(hw), screen)) continue;
        const int16_t command = mission->waypoints[w].command;
        const int texture = command == kCommandObjectivePoint ? control.map.iconTextures[kIconTarget]
                            : command == kCommandInitialPoint ? control.map.iconTextures[kIconIp]
                                                              : control.map.iconTextures[kIconWaypoint];
        gfx.gfxDrawImage(static_cast<int>(screen[0] - hw), static_cast<int>(screen[2] - hw), size, size,
                         texture, 1);
    }
}

// Every other flight the player may see: friendly ones, and hostile ones once identified.
void drawFlights(MissionControlBase& control, CameraObject& camera, GfxInterface& gfx) {
    const int32_t size = control.map.mapIconSize;
    const int margin = static_cast<int>(static_cast<float>(size) * 0.5f);
    const int32_t missions = control.missionData.aircraftMissions.count();
    const int32_t playerAlignment = control.msnGetPlayerAlignment();
    for (int32_t i = 0; i < missions; ++i) {
        // The player's own flight is left to drawRoute and drawPlayer.
        if (i == control.missionData.playerMissionIndex) continue;
        const FlightRecord* flight = radio::flightAt(control, i);
        if (flight == nullptr || flight->formation == kNoObject || flight->alive <= 0) continue;
        GameObject* object = radio::objectOf(control, flight->formation);
        if (object == nullptr || !object->isActive()) continue;
        const ObjectFlags flags = object->getObjectFlags();
        const int32_t relation = control.msnCompareAlignments(static_cast<int32_t>(flags), playerAlignment);
        // Only relation 1 counts as friendly. Any other result needs the identified flag to be
        // drawn at all, and then gets the enemy icon.
        if (relation != 1 && (flags & missionModule().flags.identified) == 0) continue;
        AIOrderPart* orders = partOf<AIOrderPart>(control, flight->formation, kInterfaceAIOrder);
        MotionState* motion = partOf<MotionState>(control, flight->formation, kInterfaceMotionState);
        GroupMembersPart* group = partOf<GroupMembersPart>(control, flight->formation, kInterfaceFormation);
        if (orders == nullptr || motion == nullptr || group == nullptr) continue;
        // A flight lining up or touching down is not drawn.
        if (group->isAwake() == 0 || orders->getCurrentWaypointRecord(nullptr) >= kCommandLandLineup)
            continue;
        DVec3 p{};
        motion->getPosition(&p);
        const double world[3] = {p.x, p.y, p.z};
        float screen[3];
        if (!onScreen(camera, world, margin, screen)) continue;
        ObjectInfo* info = partOf<ObjectInfo>(control, flight->formation, kInterfaceObjectInfo);
        if (info == nullptr) continue;
        const int texture =
            relation == 1 ? control.map.iconTextures[kIconFriendly] : control.map.iconTextures[kIconEnemy];
        drawTurnedIcon(gfx, screen, size, texture, info->getHeading());
    }
}

void drawPlayer(MissionControlBase& control, CameraObject& camera, GfxInterface& gfx, ObjectHandle player) {
    MotionState* motion =
        player != kNoObject ? partOf<MotionState>(control, player, kInterfaceMotionState) : nullptr;
    if (motion == nullptr) return;
    const int32_t size = control.map.mapIconSize;
    DVec3 p{};
    motion->getPosition(&p);
    const double world[3] = {p.x, p.y, p.z};
    float screen[3];
    if (!onScreen(camera, world, static_cast<int>(static_cast<float>(size) * 0.5f), screen)) return;
    ObjectInfo* info = partOf<ObjectInfo>(control, player, kInterfaceObjectInfo);
    if (info == nullptr) return;
    drawTurnedIcon(gfx, screen, size, control.map.iconTextures[kIconFriendly], info->getHeading());
}

}  // namespace

// Rounds to the nearest whole number with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
// Results stop at 2000000000 either way, which fits an int32_t and leaves room for the + 1 in
// mapDrawGrid. NaN fails the range test and gives -2000000000.
int32_t nearestIndex(double v) {
    const double r = v > 0.0 ? v + 0.5 : v - 0.5;
    if (!(r > -2.0e9 && r < 2.0e9)) return r > 0.0 ? 2000000000 : -2000000000;
    return static_cast<int32_t>(r);
}

void mapDrawAirfields(MissionControlBase& control, CameraObject& camera) {
    GfxInterface& gfx = *control.gfx;
    TargetAreaModel& model = control.targetModel;
    const int32_t size = control.map.mapIconSize;
    const int margin = static_cast<int>(static_cast<float>(size) * 0.5f);
    const int32_t playerAlignment = control.msnGetPlayerAlignment();
    for (int32_t i = 0; i < model.tamGetAirfieldCount(); ++i) {
        const AirfieldRecord* airfield = model.tamGetAirfieldRecord(i);
        const TargetAreaRecord* area = airfield != nullptr ? model.tamGetArea(airfield->ownerArea) : nullptr;
        // Both the area and its runway target must be active, so an airfield with an inactive
        // runway disappears from the map.
        if (area == nullptr || !area->active || airfield->runwayTarget == nullptr ||
            !airfield->runwayTarget->active)
            continue;
        const double world[3] = {area->position[0], area->position[1], 0.0};
        float screen[3];
        if (!onScreen(camera, world, margin, screen)) continue;
        // Only a comparison result of 0 makes the airfield hostile; any other shows the friendly
        // runway icon.
        const bool hostile = control.msnCompareAlignments(area->alignment, playerAlignment) == 0;
        drawTurnedIcon(gfx, screen, size,
                       control.map.iconTextures[hostile ? kIconEnemyRunway : kIconFriendlyRunway],
                       airfield->heading);
    }
}

// Draws the terrain's grid lines across the viewport and numbers them at the edges. Antialiasing
// is off while it works, so every way out has to switch it on again.
void mapDrawGrid(MissionControlBase& control, CameraObject& camera, const int32_t viewport[4]) {
    GfxInterface& gfx = *control.gfx;
    gfx.gfxSetAntialias(0);
    TerrainEntry* entry = nullptr;
    if (control.ter != nullptr) control.ter->terGetCurrentTerrain(&entry);
    const float s = entry != nullptr ? entry->GridScale : 0.0f;
    // A grid is drawn only for grid type 1. The lower bound on the scale also keeps the division 1
    // / s below away from zero.
    if (entry == nullptr || entry->GridType != 1 || !std::isfinite(s) || s < kMinGridScale) {
        gfx.gfxSetAntialias(1);
        return;
    }

    // The world the viewport covers, from its corners at depth 1.
    double eye[3] = {0.0, 0.0, 0.0};
    camera.cameraGetPosition(eye);
    const float corner0[3] = {static_cast<float>(viewport[0]), 1.0f, static_cast<float>(viewport[1])};
    const float corner1[3] = {static_cast<float>(viewport[2]), 1.0f, static_cast<float>(viewport[3])};
    float a[3], b[3];
    camera.cameraUnproject(a, corner0, 1.0f);
    camera.cameraUnproject(b, corner1, 1.0f);
    // The unprojected corners are relative to the camera, so its position is added. Taking the
    // smaller and larger value makes it irrelevant which corner lies further along an axis.
    const double minX = std::fmin(a[0], b[0]) + eye[0], maxX = std::fmax(a[0], b[0]) + eye[0];
    const double minY = std::fmin(a[1], b[1]) + eye[1], maxY = std::fmax(a[1], b[1]) + eye[1];
    const double step = 1.0 / static_cast<double>(s);
    // The extent times step is the number of grid spacings in view; beyond kMaxGridLines, as when
    // zoomed far out, no grid is drawn.
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY) ||
        (maxX - minX) * step > kMaxGridLines || (maxY - minY) * step > kMaxGridLines) {
        gfx.gfxSetAntialias(1);
        return;
    }
    const int32_t i0 = nearestIndex(minX * step), i1 = nearestIndex(maxX * step) + 1;
    const int32_t j0 = nearestIndex(minY * step), j1 = nearestIndex(maxY * step) + 1;

    const ColorRGBA major = colorOf(control.map.gridLineColor),
                    minor = colorOf(control.map.minorGridLineColor);
    const float left = static_cast<float>(viewport[0]), top = static_cast<float>(viewport[1]);
    const float right = static_cast<float>(viewport[2]), bottom = static_cast<float>(viewport[3]);
    // A view of N spacings can hold N + 1 lines, as 1.0 to 3.0 holds 1, 2 and 3. The loops stop at
    // the array size as well.
    float columns[kMaxGridLines + 2], rows[kMaxGridLines + 2];
    int32_t columnIndex[kMaxGridLines + 2], rowIndex[kMaxGridLines + 2];
    int32_t columnCount = 0, rowCount = 0;
    beginLines(gfx);
    for (int32_t i = i0; i <= i1 && columnCount < kMaxGridLines + 2; ++i) {
        const double x = static_cast<double>(s) * i;
        if (x < minX || x > maxX) continue;
        const double world[3] = {x, maxY, 0.0};
        float screen[3];
        camera.cameraProjectWorld(screen, world);
        // Every tenth line is a major one. This holds below zero too, since -10 % 10 is 0 in C++.
        addLine(gfx, screen[0], bottom, screen[0], top, i % 10 == 0 ? major : minor);
        // The screen position and index are kept so that the labels, drawn after the batch is
        // closed, sit exactly on the lines that were drawn.
        columns[columnCount] = screen[0];
        columnIndex[columnCount++] = i;
    }
    for (int32_t j = j0; j <= j1 && rowCount < kMaxGridLines + 2; ++j) {
        const double y = static_cast<double>(s) * j;
        if (y < minY || y > maxY) continue;
        const double world[3] = {minX, y, 0.0};
        float screen[3];
        camera.cameraProjectWorld(screen, world);
        addLine(gfx, left, screen[2], right, screen[2], j % 10 == 0 ? major : minor);
        rows[rowCount] = screen[2];
        rowIndex[rowCount++] = j;
    }
    gfx.gfxEndPrimitives();

    // The labels: each vertical line's number at the top and the bottom, each horizontal line's at
    // the left and the right.
    const ColorRGBA text = colorOf(control.map.gridTextColor),
                    minorText = colorOf(control.map.minorGridTextColor);
    // Label positions are fractions: a column at 512 with the right edge at 1024 is placed at 0.5.
    // An edge of 0 is replaced by 1 to avoid dividing by zero.
    const float width = right != 0.0f ? right : 1.0f, height = bottom != 0.0f ? bottom : 1.0f;
    char label[16];
    gfx.gfxSelectFont(control.map.fontHandle);
    gfx.gfxBeginText();
    gfx.gfxSetTextColor(&text);
    for (int32_t k = 0; k < columnCount; ++k) {
        gfx.gfxSetTextColor(columnIndex[k] % 10 == 0 ? &text : &minorText);
        // At least two characters, so 7 reads 07 and -3 stays -3. The longest int32_t takes 11
        // characters and the terminator, which fits the 16.
        std::snprintf(label, sizeof label, "%02d", columnIndex[k]);
        gfx.gfxDrawTextRel(label, columns[k] / width, 0.0f, 0, 0x22);
        gfx.gfxDrawTextRel(label, columns[k] / width, 1.0f, 0, 0x42);
    }
    for (int32_t k = 0; k < rowCount; ++k) {
        gfx.gfxSetTextColor(rowIndex[k] % 10 == 0 ? &text : &minorText);
        std::snprintf(label, sizeof label, "%02d", rowIndex[k]);
        gfx.gfxDrawTextRel(label, 0.0f, rows[k] / height, 0, 0x42);
        gfx.gfxDrawTextRel(label, 1.0f, rows[k] / height, 0, 0x44);
    }
    gfx.gfxEndText();
    gfx.gfxSetAntialias(1);
}

}  // namespace mapoverlay

void MissionControlBase::msnDrawMap() {
    if (gfx == nullptr || obj == nullptr) return;
    CameraObject* camera = gfx->gfxGetCamera();
    if (camera == nullptr) return;
    CameraParams* params = nullptr;
    camera->cameraGetParams(&params);
    if (params == nullptr) return;
    const int32_t viewport[4] = {params->viewportLeft, params->viewportTop, params->viewportRight,
                                 params->viewportBottom};
    const ObjectHandle player = obj->objGetPlayerObject();
    mapoverlay::mapDrawAirfields(*this, *camera);
    // This leaves antialiasing switched on whichever way it returns, so the route lines that
    // follow are drawn with it.
    mapoverlay::mapDrawGrid(*this, *camera, viewport);
    mapoverlay::drawRoute(*this, *camera, *gfx);
    mapoverlay::drawFlights(*this, *camera, *gfx);
    mapoverlay::drawPlayer(*this, *camera, *gfx, player);
}
