// The frame's passes of the head-up display: over the 3-D view (status lines, the viewed object's
// and the target's info boxes, the displays, the screen tint, debug lines and the ground crosshair)
// and over the map (status lines and the player's box).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "avionics/HUD/hud_common.h"
#include "avionics/HUD/hud_displays.h"
#include "avionics/HUD/hud_system.h"
#include "support/ai_action_names.h"
#include "support/checked_format.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/vmg.h"
#include "support/strings.h"

namespace {

constexpr int kDamageStateCount = 6;
using hudcommon::kDegrees;
using hudcommon::kKnots;
using hudcommon::kLineSize;
using hudcommon::kNauticalMiles;
// Kilograms to pounds, for the weight and fuel lines; the next two turn newtons into pounds of
// force and kilogram square metres into slug square feet.
constexpr double kPounds = 2.204623;
constexpr double kPoundsForce = 0.224809;
constexpr double kSlugFeet = 0.7375647;
// How far along the view direction groundCrosshair() looks for terrain, in world units.
constexpr float kCrosshairReach = 8000.0f;
// A waypoint closer to the screen's edge than this gets no label, because the camera reports it as
// clamped.
constexpr int32_t kWaypointMargin = 10;
using hudcommon::kFriendly;

// Indexed by the value of getDamageState(), so the order matters; a value outside the table is
// printed as a number.
const char kDamageStateNames[kDamageStateCount][16] = {"NONE",     "LIGHT",     "HEAVY",
                                                       "DISABLED", "DESTROYED", "REMOVED"};

// A name of a table, or the number itself for a value the table does not hold.
template <int Length>
const char* nameOrNumber(const char (*table)[Length], int count, int32_t value, char* buffer, int size) {
    // The result points either into the table or into the caller's buffer, so the buffer must live
    // as long as the result is used.
    if (value >= 0 && value < count) return table[value];
    std::snprintf(buffer, static_cast<size_t>(size), "%d", value);
    return buffer;
}

const char* actionNameOrNumber(int32_t action, char* buffer, int size) {
    // An action without a name is still shown, as its number, in the caller's buffer.
    if (const char* name = aiActionName(action)) return name;
    std::snprintf(buffer, static_cast<size_t>(size), "%d", action);
    return buffer;
}

}  // namespace

// Works for any handle, not just the player's: targetSection() also resolves the target with it.
// Null stands for no handle, no such object or an inactive one.
GameObject* HudSystem::livePlayer(ObjectHandle handle) const {
    ObjInterface* obj = hudServices().obj;
    if (handle == kNoObject || obj == nullptr) return nullptr;
    GameObject* object = obj->objGetObject(handle);
    return object != nullptr && object->isActive() ? object : nullptr;
}

// Refreshes the player's handle and position for the passes' later steps. An inactive player is
// turned into kNoObject, so later code can test player_ alone; playerPosition_ then keeps its last
// value.
void HudSystem::findPlayer() {
    ObjInterface* obj = hudServices().obj;
    player_ = obj != nullptr ? obj->objGetPlayerObject() : kNoObject;
    GameObject* player = livePlayer(player_);
    auto* motion = partOf<MotionState>(player, kInterfaceMotionState);
    if (player == nullptr) {
        player_ = kNoObject;
        return;
    }
    if (motion != nullptr) {
        DVec3 p{};
        motion->getPosition(&p);
        playerPosition_[0] = p.x;
        playerPosition_[1] = p.y;
        playerPosition_[2] = p.z;
    }
}

// --- The 3-D pass

void HudSystem::hudDrawHUD() {
    HudServices& s = hudServices();
    GfxInterface* gfx = s.gfx;
    if (gfx == nullptr) return;
    // statusLines() serves both passes and reads this flag to leave the waypoint line out of the
    // map.
    overlayPass_ = false;
    // Starts from the setting each frame; statusLines() may then change it by the kind of the
    // current waypoint, and the waypoint director reads the outcome.
    waypointMarker_ = showWaypoints_;
    // Must come before the status lines, which measure the waypoint's distance from
    // playerPosition_.
    findPlayer();

    gfx->gfxSelectFont(font_);
    gfx->gfxSetTextColor(&normalColor_);
    gfx->gfxBeginText();
    // A height relative to the screen. Each text helper takes the first free line and returns the
    // next one, so the blocks stack without knowing each other's length.
    float y = 0.01f;
    if (debug_) y = debugLines(y);
    y = statusLines(y);
    gfx->gfxEndText();

    const ObjectHandle viewedId = s.vmg != nullptr ? s.vmg->vmgGetViewObject() : kNoObject;
    GameObject* viewed = nullptr;
    if (s.obj != nullptr && viewedId != kNoObject)
        s.obj->objGetObjectInterface(viewedId, kInterfaceGameObject, reinterpret_cast<void**>(&viewed));
    // The target's state is cleared before the view is examined, so a frame that does not reach
    // targetSection() leaves no old target for the displays. A range of -1 means none.
    // targetKnown_ is not reset here, since identification lasts over frames.
    targetRange_ = -1.0;
    waypointTargetPosition_[0] = waypointTargetPosition_[1] = waypointTargetPosition_[2] = 0.0;
    waypointTarget_ = false;
    remotePlayer_ = false;
    if (viewed != nullptr && viewed->isActive()) {
        const ObjectFlags flags = viewed->getObjectFlags();
        const bool air = (flags & s.air) != 0;
        // The air flag wins: an object with both flags gets the aircraft box.
        if (!air && (flags & s.ground) != 0) {
            const bool friendly =
                s.msn != nullptr && s.msn->msnGetObjectIdRelationToPlayer(viewedId) == kFriendly;
            groundBox(viewed, friendly, false, bottomLeft_);
        } else if (air) {
            if (debug_) y = flightDebugLines(viewed, y);
            // Someone else's aircraft gets the plain info box, after the check that may supply a
            // remote player's name and colour. The player's own gets playerBox() and, at the lower
            // hudDisplay_ levels, the target section.
            if (viewedId != player_ || player_ == kNoObject) {
                remotePlayerCheck(viewed);
                const bool friendly =
                    s.msn != nullptr && s.msn->msnGetObjectIdRelationToPlayer(viewedId) == kFriendly;
                aircraftBox(viewed, friendly, false, bottomLeft_);
            } else {
                playerBox(viewed);
                if (hudDisplay_ < 2) targetSection();
            }
        }
    }
    // The directors read waypointTarget_, targetKnown_ and the remote colour, so this loop has to
    // follow the target section.
    if (hudDisplay_ < 2 && player_ != kNoObject)
        for (int32_t i = 0; i < displayCount_; ++i) displays_[i]->draw();
    screenTint();
    // Continues at the y the debug lines ended on, so its text goes below theirs.
    if (debug_) groundCrosshair(y);
}

// --- The map pass

void HudSystem::hudDrawOverlay() {
    GfxInterface* gfx = hudServices().gfx;
    if (gfx == nullptr) return;
    overlayPass_ = true;
    static const ColorRGBA kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    gfx->gfxSelectFont(font_);
    gfx->gfxSetTextColor(&kWhite);
    gfx->gfxBeginText();
    float y = 0.01f;
    if (debug_) y = debugLines(y);
    statusLines(y);
    gfx->gfxEndText();
    ObjInterface* obj = hudServices().obj;
    player_ = obj != nullptr ? obj->objGetPlayerObject() : kNoObject;
    if (GameObject* player = livePlayer(player_)) playerBox(player);
    if (screenFlash_) {
        const ColorRGBA none{1.0f, 1.0f, 1.0f, 0.0f};
        // A tint set in the 3-D pass would otherwise still lie over the map; an alpha of 0 removes
        // it, and clearing the mark keeps this from being repeated.
        gfx->gfxSetScreenFadeColor(&none);
        screenFlash_ = 0;
    }
}

// --- Status and debug lines

float HudSystem::statusLines(float y) {
    // Writes its lines centred from y downwards and returns the first free y. The caller must have
    // selected the font and begun the text block.
    HudServices& s = hudServices();
    auto line = [&](const char* text) {
        if (text == nullptr) return;  // a missing text: no line
        drawTextRel(text, 0.5f, y, kTextAlignCenter);
        y += lineHeight_;
    };
    GameObject* player = livePlayer(player_);
    auto* info = partOf<ObjectInfo>(player, kInterfaceObjectInfo);
    auto* orders = partOf<AIOrderPart>(player, kInterfaceAIOrder);
    if (orders != nullptr) {
        // Waypoints of kinds 4, 5 and 9 lose their marker on the screen and the director's box,
        // but the text line with number and distance still appears.
        const int32_t kind = orders->getCurrentWaypointRecord(nullptr);
        waypointMarker_ = !(kind == 4 || kind == 5 || kind == 9);
    }
    char buffer[kLineSize];
    if (hudDisplay_ == 0) {
        if (showMissionState_ && s.msn != nullptr) {
            const int32_t state = s.msn->msnGetMissionState();
            if (state == 1) line(text(kHudTextMissionState1));
            if (state == 2) line(text(kHudTextMissionState2));
        }
        double waypoint[3] = {0.0, 0.0, 0.0};
        // Orders without a next waypoint show no waypoint line and no marker.
        if (showWaypoints_ && !overlayPass_ && orders != nullptr &&
            orders->getCurrentWaypointPosition(waypoint)) {
            // Distance over the ground: height is left out. Offsets of 6000 and 8000 give 10000,
            // which times 0.0005399 is 5.399 and shows as 5.4 nm in the label.
            const double dx = waypoint[0] - playerPosition_[0], dy = waypoint[1] - playerPosition_[1];
            const double distance = std::sqrt(dx * dx + dy * dy) * kNauticalMiles;
            // The orders count waypoints from 0 and the display from 1.
            const int number = orders->getWaypoint() + 1;
            const char* pattern = text(kHudTextWaypoint);
            // The pattern is a text that may be missing, and "df" states the arguments passed with
            // it: an int and a double.
            if (pattern != nullptr && std::isfinite(distance))
                line(formatChecked(buffer, sizeof buffer, pattern, "df", number, distance));
            CameraObject* camera = s.camera;
            if (waypointMarker_ && camera != nullptr && std::isfinite(distance)) {
                float screen[3] = {0.0f, 0.0f, 0.0f};
                camera->cameraProjectWorld(screen, waypoint);
                // A waypoint behind the camera is not on the screen.
                if (screen[1] > 0.0f && !camera->cameraClampToScreenMargin(screen, kWaypointMargin)) {
                    const int x = static_cast<int>(screen[0]), sy = static_cast<int>(screen[2]);
                    char label[32];
                    std::snprintf(label, sizeof label, "%d", number);
                    // The number ends just above the waypoint and the distance starts at it, so
                    // the two labels frame the point.
                    drawTextAt(label, x, sy + 1, kTextAlignCenter | kTextAlignBottom);
                    std::snprintf(label, sizeof label, "%.1f nm", distance);
                    drawTextAt(label, x, sy, kTextAlignCenter);
                }
            }
        }
    }
    // Without the flight module the factor counts as 1, and a factor of 1 or less writes no line.
    const float compression = s.flt != nullptr ? s.flt->fltGetTimeCompression() : 1.0f;
    if (compression > 1.0f && formatText(buffer, sizeof buffer, kHudTextCompression, "f", compression))
        line(buffer);
    if (info != nullptr) {
        // At most one of these two lines appears; property 29 hides 30.
        if (info->getProperty(29) != 0)
            line(text(kHudTextValue29));
        else if (info->getProperty(30) != 0)
            line(text(kHudTextValue30));
    }
    if (hudDisplay_ == 0 && info != nullptr) {
        if (info->getProperty(31) != 0) line(text(kHudTextValue31));
        if (info->getProperty(32) != 0) line(text(kHudTextValue32));
        // Property 35 suppresses the line of 34 even when it writes nothing itself: with 35 set
        // and 32 clear, neither line appears.
        if (info->getProperty(35) != 0) {
            if (info->getProperty(32) != 0) line(text(kHudTextValue35And32));
        } else if (info->getProperty(34) != 0) {
            line(text(kHudTextValue34));
        }
    }
    return y;
}

// Relies on the text block its caller has opened, unlike flightDebugLines(), which opens its own.
float HudSystem::debugLines(float y) {
    HudServices& s = hudServices();
    GfxInterface* gfx = s.gfx;
    char line[kLineSize];
    double view[3] = {0.0, 0.0, 0.0};
    if (s.vmg != nullptr) s.vmg->vmgGetViewPosition(view);
    std::snprintf(line, sizeof line, "Cam Pos: <%0.0f,%0.0f,%0.0f>", view[0], view[1], view[2]);
    drawTextRel(line, 0.5f, y, kTextAlignCenter);
    y += lineHeight_;
    // A rate whose module is absent is shown as 0.
    const double graphics = s.clk != nullptr ? s.clk->clkGetFrameRate() : 0.0;
    const double game = s.flt != nullptr ? s.flt->fltGetUpdateRate() : 0.0;
    std::snprintf(line, sizeof line, "FPS: Graphics %0.1f, Game %0.1f", graphics, game);
    drawTextRel(line, 0.5f, y, kTextAlignCenter);
    y += lineHeight_;
    std::snprintf(line, sizeof line, "%d Polys", gfx->gfxGetPrimitiveCount());
    drawTextRel(line, 0.5f, y, kTextAlignCenter);
    return y + lineHeight_;
}

float HudSystem::flightDebugLines(GameObject* viewed, float y) {
    GfxInterface* gfx = hudServices().gfx;
    auto* info = partOf<ObjectInfo>(viewed, kInterfaceObjectInfo);
    if (info == nullptr) return y;
    // hudDrawHUD() has already closed its text block when it gets here, so the colour is set again
    // and a new block begun; the early return above comes before that and leaves nothing open.
    gfx->gfxSetTextColor(&normalColor_);
    gfx->gfxBeginText();
    char line[kLineSize];
    // Prints whatever line holds and moves y on, so each snprintf must be followed by one put()
    // before the buffer is written again.
    auto put = [&]() {
        drawTextRel(line, 0.5f, y, kTextAlignCenter);
        y += lineHeight_;
    };
    auto value = [&](int32_t id) { return static_cast<double>(info->getFloatValue(id)); };
    // The speeds are turned into knots by kKnots: 100 becomes 194.268 and shows as 194.3.
    std::snprintf(line, sizeof line, "Speed: %.1f KIAS, %.1f KTAS (M %.2f)", value(3) * kKnots,
                  static_cast<double>(info->getForwardSpeed()) * kKnots, value(2));
    put();
    std::snprintf(line, sizeof line, "Alpha: %.2f deg", value(12) * kDegrees);
    put();
    std::snprintf(line, sizeof line, "G-loading: %.2f g", value(14));
    put();
    std::snprintf(line, sizeof line, "Weight: %.1f lb", value(15) * kPounds);
    put();
    std::snprintf(line, sizeof line, "Inertia: %.1f, %.1f, %.1f slugs-ft^2", value(38) * kSlugFeet,
                  value(39) * kSlugFeet, value(40) * kSlugFeet);
    put();
    std::snprintf(line, sizeof line, "Total Lift: %.1f lb", value(8) * kPoundsForce);
    put();
    std::snprintf(line, sizeof line, "Total Drag: %.1f lb", value(9) * kPoundsForce);
    put();
    std::snprintf(line, sizeof line, "Total Thrust: %.1f lb", value(10) * kPoundsForce);
    put();
    std::snprintf(line, sizeof line, "Fuel Weight: %.1f lb", value(17) * kPounds);
    put();
    if (auto* orders = partOf<AIOrderPart>(viewed, kInterfaceAIOrder)) {
        char number[16];
        // The result of command 58 is read as the number of the current action and turned into a
        // name where there is one.
        const int32_t action = orders->executeCommand(58, kNoObject, nullptr);
        std::snprintf(line, sizeof line, "AI Action: %s, Target: %d",
                      actionNameOrNumber(action, number, sizeof number),
                      static_cast<int>(orders->getTargetID()));
        put();
    }
    std::snprintf(line, sizeof line, "Aircraft on Runway: %s", info->getProperty(41) != 0 ? "TRUE" : "FALSE");
    put();
    // An object without a damage part simply has no such line.
    if (auto* damage = partOf<DamagePart>(viewed, kInterfaceDamage)) {
        char number[16];
        std::snprintf(line, sizeof line, "Damage Status: %s",
                      nameOrNumber(kDamageStateNames, kDamageStateCount, damage->getDamageState(), number,
                                   sizeof number));
        put();
    }
    gfx->gfxEndText();
    return y;
}

// --- Target, tint and crosshair

void HudSystem::remotePlayerCheck(GameObject* object) {
    // Leaves everything as it was unless the object is flagged remote and the network module knows
    // it as a player. remotePlayer_ is cleared at the start of the 3-D pass, so it is true only if
    // a check in this frame succeeded; the name and colour have meaning only then.
    HudServices& s = hudServices();
    if (!network_ || s.net == nullptr || object == nullptr ||
        (object->getObjectFlags() & s.remoteObject) == 0)
        return;
    const ObjectHandle id = object->getObjectID();
    if (!s.net->netIsPlayer(id)) return;
    remotePlayer_ = true;
    const PlayerRecord* record = s.net->netGetPlayerRecord(id);
    // A player without a record gets an empty name rather than the one copied for an earlier
    // player.
    strCopy(remoteName_, record != nullptr ? record->block.name : "", sizeof remoteName_);
    const NetPlayerColor color = s.net->netGetPlayerColor(id);
    remoteColor_[0] = color.red;
    remoteColor_[1] = color.green;
    remoteColor_[2] = color.blue;
}

// Handles three cases: no target handle, where the orders may supply a target position instead; a
// live target object, which is identified and gets a box; and a handle whose object is missing or
// inactive, which gets no box and ends the identification.
void HudSystem::targetSection() {
    HudServices& s = hudServices();
    GameObject* player = livePlayer(player_);
    auto* orders = partOf<AIOrderPart>(player, kInterfaceAIOrder);
    if (orders == nullptr) return;
    const ObjectHandle t = orders->getTargetID();
    GameObject* target = t != kNoObject ? livePlayer(t) : nullptr;
    if (t == kNoObject) {
        // A nonzero answer to command 61 is required before the result of command 60 is used as
        // the number of a mission target.
        if (orders->executeCommand(61, kNoObject, nullptr) != 0) {
            const int32_t g = orders->executeCommand(60, kNoObject, nullptr);
            if (s.msn != nullptr && s.msn->msnGetTargetPosition(g, waypointTargetPosition_)) {
                waypointTargetBox(g);
                // Set only once the position has been obtained, because an enemy director copies
                // that position as soon as it sees the flag.
                waypointTarget_ = true;
            }
        }
    } else if (target != nullptr) {
        // Comes before the box and the directors, so that a remote player's name and colour are in
        // place when they are drawn.
        remotePlayerCheck(target);
        double at[3] = {0.0, 0.0, 0.0};
        auto* sensor = partOf<SensorTargetPart>(target, kInterfaceSensorTarget);
        if (sensor != nullptr) {
            // The sensor part's own target position is preferred to the object's motion position.
            sensor->getTargetPosition(at);
        } else if (auto* motion = partOf<MotionState>(target, kInterfaceMotionState)) {
            DVec3 p{};
            motion->getPosition(&p);
            at[0] = p.x;
            at[1] = p.y;
            at[2] = p.z;
        }
        const double dx = at[0] - playerPosition_[0], dy = at[1] - playerPosition_[1],
                     dz = at[2] - playerPosition_[2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Below 2 targeting_ makes each live target known at once. Otherwise it must first come
        // within the sensor part's close visible distance. If that is 5000, a target seen at 4000
        // stays known when it moves out to 9000, while a different one first met at 9000 is
        // unknown.
        if (targeting_ < 2) {
            targetKnown_ = true;
            targetRange_ = d;
        } else if (sensor != nullptr && d < sensor->getCloseVisibleDistance()) {
            targetKnown_ = true;
            targetRange_ = d;
        } else if (t == lastTarget_) {
            // A target once identified stays identified.
            targetRange_ = targetKnown_ ? d : -1.0;
        } else {
            // A new target out of reach starts unknown, and its range remains the -1 set at the
            // start of the pass.
            targetKnown_ = false;
        }
        const bool friendly = s.msn != nullptr && s.msn->msnGetObjectIdRelation(t, player_) == kFriendly;
        if ((target->getObjectFlags() & s.air) != 0)
            aircraftBox(target, friendly, true, bottomRight_);
        else
            groundBox(target, friendly, true, bottomRight_);
    }
    if (target != nullptr) {
        // Stored after the comparison above, which needs the previous frame's handle. Losing the
        // target clears both values, so the same object has to be identified afresh if it is
        // assigned again.
        lastTarget_ = t;
    } else {
        lastTarget_ = kNoObject;
        targetKnown_ = false;
    }
}

void HudSystem::screenTint() {
    HudServices& s = hudServices();
    if (s.vmg != nullptr && s.vmg->vmgIsInsideView()) {
        auto* info = partOf<ObjectInfo>(livePlayer(player_), kInterfaceObjectInfo);
        if (info == nullptr) return;
        // The sign picks the colour and the size gives the opacity, cut at 1: 0.3 darkens the view
        // by 0.3, -0.4 reddens it by 0.4, and -2 covers it in full red.
        const float v = info->getFloatValue(18);
        if (v > 0.0f) {
            const ColorRGBA black{0.0f, 0.0f, 0.0f, v < 1.0f ? v : 1.0f};
            s.gfx->gfxSetScreenFadeColor(&black);
            // Remembers that a tint is on, so that an outside view or the map pass knows to remove
            // it.
            screenFlash_ = 1;
        } else if (v < 0.0f) {
            const ColorRGBA red{1.0f, 0.0f, 0.0f, -v < 1.0f ? -v : 1.0f};
            s.gfx->gfxSetScreenFadeColor(&red);
            screenFlash_ = 1;
        }
    } else if (screenFlash_) {
        // Reached when the view is no longer an inside one; the mark makes the fade colour be
        // reset once and not every frame.
        const ColorRGBA none{1.0f, 1.0f, 1.0f, 0.0f};
        s.gfx->gfxSetScreenFadeColor(&none);
        screenFlash_ = 0;
    }
}

// Follows the view direction to the terrain, draws an X where it meets the ground, and adds the
// nearest target area with the offset from it. Nothing is drawn when no ground is hit.
void HudSystem::groundCrosshair(float y) {
    HudServices& s = hudServices();
    if (s.vmg == nullptr || s.ter == nullptr || s.camera == nullptr) return;
    double from[3];
    float m[9];
    s.vmg->vmgGetViewPosition(from);
    s.vmg->vmgGetViewMatrix(m);
    // The second row of the view matrix is the forward direction. From a height of 1000 looking
    // straight down, (0, 0, -1), the line ends at -7000.
    const double to[3] = {from[0] + m[3] * kCrosshairReach, from[1] + m[4] * kCrosshairReach,
                          from[2] + m[5] * kCrosshairReach};
    TerrainLineResult hit{};
    // Preset to clear, so that a result left unwritten counts as no hit; a hit needs both a return
    // value of 0 and clear set to 0.
    hit.clear = 1;
    if (s.ter->terIntersectLine(to, from, &hit) != 0 || hit.clear != 0) return;
    float screen[3] = {0.0f, 0.0f, 0.0f};
    s.camera->cameraProjectWorld(screen, hit.point);
    float size = 0.0f, unused = 0.0f;
    s.camera->cameraScaleSize(2.0f, &size, &unused);
    // Half the extent of the X on both axes: each stroke spans twice k across and down.
    const float k = 2.0f * size;
    auto cut = [](float v) {
        // Values are cut to a million pixels before the conversion, as an int cannot hold every
        // float: 3e9 becomes 1000000. NaN fails both comparisons and ends as 0.
        return static_cast<int>(v > 1.0e6f ? 1.0e6f : (v < -1.0e6f ? -1.0e6f : (v == v ? v : 0.0f)));
    };
    // The two strokes are the diagonals of one square around the hit point: a to b, then c to d.
    const int a[2] = {cut(screen[0] - k), cut(screen[2] - k)},
              b[2] = {cut(screen[0] + k), cut(screen[2] + k)};
    const int c[2] = {cut(screen[0] - k), cut(screen[2] + k)},
              d[2] = {cut(screen[0] + k), cut(screen[2] - k)};
    s.gfx->gfxDrawLine(a, b, &normalColor_);
    s.gfx->gfxDrawLine(c, d, &normalColor_);
    // The X needs no mission module, but the text below does.
    if (s.msn == nullptr) return;
    s.gfx->gfxSelectFont(font_);
    s.gfx->gfxSetTextColor(&normalColor_);
    s.gfx->gfxBeginText();
    const int32_t area = s.msn->msnFindNearestTargetArea(hit.point, -1);
    // Zeroed beforehand, so the line ends after its label if no name is written.
    char name[kLineSize] = {};
    s.msn->msnGetTargetAreaName(area, name, sizeof name, 1);
    // Twice the usual size, to hold the label together with a name that fills its own buffer.
    char line[kLineSize * 2];
    std::snprintf(line, sizeof line, "Nearest Target Area: %s", name);
    drawTextRel(line, 0.5f, y, kTextAlignCenter);
    y += lineHeight_;
    double position[3] = {0.0, 0.0, 0.0};
    s.msn->msnGetTargetAreaPosition(area, position);
    // Measured from the area to the hit point: a hit at (1200, 500) near an area at (1000, 800)
    // reads <200.000, -300.000>.
    std::snprintf(line, sizeof line, "Offset: <%.3f, %.3f>", hit.point[0] - position[0],
                  hit.point[1] - position[1]);
    drawTextRel(line, 0.5f, y, kTextAlignCenter);
    s.gfx->gfxEndText();
}
