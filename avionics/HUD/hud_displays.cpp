/*
 * Two kinds of display are set up from a section of an ini file and drawn once per call of draw().
 * A director asks markedPoint() for a world position, projects it through the camera, and draws a
 * box there or, when the camera had to clamp it to the screen's margin, queues a cone at the edge.
 * A radar display scales a texture around its centre by a level that moves one step per call. The
 * director reads state that HudSystem sets earlier in the same frame (known target, waypoint
 * target, remote player's colour, waypoint marker), so it must be drawn after the target section
 * has run.
 */
#include "avionics/HUD/hud_displays.h"

#include <cmath>
#include <cstring>

#include "avionics/HUD/hud_common.h"
#include "avionics/HUD/hud_system.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/vmg.h"
#include "support/strings.h"
#include "support/vector_math.h"

// The order must follow HudDisplayType, because the index found here serves as the enum value.
const char kHudDisplayTypeNames[kHudDisplayTypeCount][kHudNameLength] = {"DIRECTOR", "RADAR"};
// Rows follow HudObjectType: the constructor stores the found index as objectType_, and
// markedPoint() switches on it.
const char kHudObjectTypeNames[kHudObjectTypeCount][kHudNameLength] = {
    "PLAYER",        "TARGET_ENEMY",   "TARGET_FRIENDLY", "TARGET_UNKNOWN",
    "NEXT_WAYPOINT", "MISSILE_TARGET", "RADAR_TARGET",
};
const char kHudBoxTypeNames[kHudBoxTypeCount][kHudBoxNameLength] = {"SQUARE", "DIAMOND", "TRIANGLE",
                                                                    "CIRCLE"};

namespace {

// The radar mode in which a RADAR_TARGET director marks the avionics' target; in other modes it
// marks nothing.
constexpr int32_t kTrackMode = 3;
constexpr int32_t kHostile = 0;
using hudcommon::kFriendly;
// Pixel values are cut to this reach before they become ints.
constexpr float kPixelReach = 1.0e6f;

// Index of a name among the first count entries of a table (letter case ignored, spaces around
// trimmed); -1 for another name.
template <int Length>
int32_t findName(const char (*table)[Length], int count, const char* name) {
    if (name == nullptr) return -1;
    // Trimming works on a local copy, so the caller's text is not changed.
    char copy[128];
    strCopy(copy, name, sizeof copy);
    const char* trimmed = strTrim(copy);
    // A key missing from the ini file arrives here as empty text and gives -1 like an unknown
    // name.
    if (strIsEmpty(trimmed)) return -1;
    for (int i = 0; i < count; ++i)
        if (strEqual(table[i], trimmed, 0)) return i;
    return -1;
}

int32_t pixel(float v) {
    // NaN is the one value that differs from itself. It must be caught first, since it would pass
    // both limits below and its conversion to an int is undefined.
    if (!(v == v)) return 0;
    v = v > kPixelReach ? kPixelReach : (v < -kPixelReach ? -kPixelReach : v);
    return static_cast<int32_t>(v);
}

// Gives false for a null object or one without a motion part and then leaves out untouched, so
// callers may pass the result of a lookup without testing it.
bool positionOf(GameObject* object, double out[3]) {
    void* part = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceMotionState, &part);
    if (part == nullptr) return false;
    DVec3 p{};
    static_cast<MotionState*>(part)->getPosition(&p);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return true;
}

// The object of a handle when it exists and is active.
GameObject* liveObject(ObjectHandle handle) {
    ObjInterface* obj = hudServices().obj;
    if (handle == kNoObject || obj == nullptr) return nullptr;
    GameObject* object = obj->objGetObject(handle);
    // An object that exists but is not active counts as missing, so directors do not mark it.
    return object != nullptr && object->isActive() ? object : nullptr;
}

}  // namespace

int32_t hudDisplayTypeByName(const char* name) {
    return findName(kHudDisplayTypeNames, kHudDisplayTypeCount, name);
}

// --- Director

HudDirectorDisplay::HudDirectorDisplay(HudSystem& hud, IniFile& ini, const char* section) : hud_(hud) {
    HudServices& s = hudServices();
    char text[260];
    ini.iniGetString(section, "ObjectType", "", text, sizeof text);
    // An unknown or missing type stays -1; markedPoint() then answers false and the display draws
    // nothing.
    objectType_ = findName(kHudObjectTypeNames, kHudObjectTypeCount, text);
    ini.iniGetString(section, "ObjectFlag", "", text, sizeof text);
    objectFlag_ = !strIsEmpty(text) && s.obj != nullptr ? s.obj->objGetStatusFlags(text) : 0;
    coneSize_ = ini.iniGetInt(section, "ConeSize", 0);
    boxSize_ = ini.iniGetInt(section, "BoxSize", 0);
    ini.iniGetString(section, "BoxType", "", text, sizeof text);
    boxType_ = findName(kHudBoxTypeNames, kHudBoxTypeCount, text);
    if (boxType_ < 0) boxType_ = kHudBoxSquare;
    float color[4] = {boxColor_.r, boxColor_.g, boxColor_.b, boxColor_.a};
    // The colour is taken whole or not at all: one component that is not finite leaves the default
    // white in place.
    if (iniGetColor4(color, &ini, section, "BoxColor") && std::isfinite(color[0]) &&
        std::isfinite(color[1]) && std::isfinite(color[2]) && std::isfinite(color[3]))
        boxColor_ = ColorRGBA{color[0], color[1], color[2], color[3]};
    drawColor_ = boxColor_;
    ini.iniGetString(section, "ConeModelName", "", text, sizeof text);
    if (!strIsEmpty(text) && s.gfx != nullptr) {
        coneModel_ = s.gfx->gfxLoadModel(text, nullptr, 1);
        // A cone that does not load has no instance: the marker then has no cone.
        if (coneModel_ >= 0) coneInstance_ = s.gfx->gfxCreateModelInstance(coneModel_);
    }
}

HudDirectorDisplay::~HudDirectorDisplay() {
    GfxInterface* gfx = hudServices().gfx;
    if (gfx == nullptr) return;
    // The instance goes before the model it was created from.
    if (coneInstance_ != nullptr) gfx->gfxDeleteModelInstance(&coneInstance_);
    if (coneModel_ >= 0) gfx->gfxUnloadModel(coneModel_);
    coneModel_ = -1;
}

// Every object type needs a live player, even those that do not use its position. Besides filling
// out, this may change drawColor_ to the remote player's colour, which is why draw() resets that
// colour before calling it.
bool HudDirectorDisplay::markedPoint(double out[3]) {
    HudServices& s = hudServices();
    GameObject* player = s.obj != nullptr ? liveObject(s.obj->objGetPlayerObject()) : nullptr;
    if (player == nullptr) return false;
    auto assignedTarget = [&]() -> GameObject* {
        auto* orders = partOf<AIOrderPart>(player, kInterfaceAIOrder);
        return orders != nullptr ? liveObject(orders->getTargetID()) : nullptr;
    };
    auto takeRemoteColor = [&]() {
        // Red, green and blue are replaced; the alpha stays that of BoxColor.
        if (!hud_.remotePlayer()) return;
        drawColor_.r = hud_.remoteColor()[0];
        drawColor_.g = hud_.remoteColor()[1];
        drawColor_.b = hud_.remoteColor()[2];
    };
    switch (objectType_) {
    case kHudObjectPlayer: return positionOf(player, out);
    case kHudObjectTargetEnemy:
    case kHudObjectTargetFriendly: {
        const bool enemy = objectType_ == kHudObjectTargetEnemy;
        takeRemoteColor();
        // With a waypoint target there is no target object to identify or to ask a relation for,
        // so its position is taken before those tests. HudSystem::targetSection() sets it when the
        // player's orders hold no target handle.
        if (enemy && hud_.waypointTarget()) {
            std::memcpy(out, hud_.waypointTargetPosition(), sizeof(double) * 3);
            return true;
        }
        if (!hud_.targetKnown()) return false;
        GameObject* target = assignedTarget();
        if (target == nullptr || s.msn == nullptr) return false;
        // A relation that is neither hostile nor friendly is marked by neither of these two types.
        if (s.msn->msnGetObjectRelation(player, target) != (enemy ? kHostile : kFriendly)) return false;
        return positionOf(target, out);
    }
    case kHudObjectTargetUnknown: {
        // The opposite of the test for enemy and friendly targets, so a target object is not
        // marked as both known and unknown in one frame.
        if (hud_.targetKnown()) return false;
        return positionOf(assignedTarget(), out);
    }
    case kHudObjectNextWaypoint: {
        // The waypoint is marked only while the player's own object is the one being viewed.
        if (!hud_.waypointMarker() || s.vmg == nullptr || s.vmg->vmgGetViewObject() != hud_.playerHandle())
            return false;
        auto* orders = partOf<AIOrderPart>(player, kInterfaceAIOrder);
        return orders != nullptr && orders->getCurrentWaypointPosition(out) != 0;
    }
    case kHudObjectMissileTarget: out[0] = out[1] = out[2] = 0.0; return true;
    case kHudObjectRadarTarget: {
        if (s.avn == nullptr || s.avn->avnGetRadarMode() != kTrackMode) return false;
        GameObject* target = nullptr;
        s.avn->avnGetTargetObject(&target);
        return target != nullptr && positionOf(target, out);
    }
    default: return false;
    }
}

void HudDirectorDisplay::draw() {
    drawColor_ = boxColor_;
    double point[3];
    if (!markedPoint(point)) return;
    CameraObject* camera = hudServices().camera;
    if (camera == nullptr) return;
    float width = 0.0f, height = 0.0f;
    camera->cameraScaleSize(static_cast<float>(coneSize_), &width, &height);
    // The cone's scaled width is also the margin: a point closer to the edge than this counts as
    // off the screen and is pulled inwards.
    const int32_t margin = pixel(width);
    float screen[3] = {0.0f, 0.0f, 0.0f};
    camera->cameraProjectWorld(screen, point);
    // Index 1 holds the depth, positive in front of the camera. The negated test also sends a NaN
    // depth this way.
    if (!(screen[1] > 0.0f)) {
        // Behind the camera the projection is not divided by the distance: the point is sent far out
        // from the screen's centre in its direction, so that it lands on the edge on its side.
        CameraParams* p = nullptr;
        camera->cameraGetParams(&p);
        if (p != nullptr) {
            const float cx = static_cast<float>(p->viewportLeft + p->viewportRight) / 2.0f;
            const float cy = static_cast<float>(p->viewportTop + p->viewportBottom) / 2.0f;
            float dx = screen[0] - cx, dy = screen[2] - cy;
            // An offset under a pixel on both axes, or one that is not finite, gives no usable
            // direction and would make the division below blow up.
            if (!std::isfinite(dx) || !std::isfinite(dy) || (std::fabs(dx) < 1.0f && std::fabs(dy) < 1.0f)) {
                dx = 0.0f;
                dy = 1.0f;  // straight behind: at the bottom
            }
            // The larger offset is stretched to 100000 pixels and the other keeps its proportion.
            // With dx = -50 and dy = 20, k is 2000 and the point lands 100000 left of and 40000
            // below the centre.
            const float k = 1.0e5f / mathMax(std::fabs(dx), std::fabs(dy));
            screen[0] = cx + dx * k;
            screen[2] = cy + dy * k;
        }
    }
    // True means the point was outside the margin and has been moved to it, so the cone replaces
    // the box; without a cone instance nothing is drawn.
    if (camera->cameraClampToScreenMargin(screen, margin)) {
        if (coneInstance_ != nullptr) queueCone(screen, point);
        return;
    }
    drawBox(screen[0], screen[2]);
}

void HudDirectorDisplay::queueCone(const float edge[3], const double point[3]) {
    CameraObject* camera = hudServices().camera;
    float at[3];
    camera->cameraUnproject(at, edge, 1.0f);
    const double* eye = hud_.viewPosition();
    // The subtraction is done in double and only the difference is narrowed, which keeps precision
    // far from the world's origin.
    Vec3 d{static_cast<float>(point[0] - eye[0]), static_cast<float>(point[1] - eye[1]),
           static_cast<float>(point[2] - eye[2])};
    // A horizontal vector square to d. For d = (0, 1, 0) it is (1, 0, 0), and the cross product
    // below then gives up = (0, 0, 1).
    Vec3 right{d.y, -d.x, 0.0f};
    vecNormalize(right);
    Vec3 forward = d;
    vecNormalize(forward);
    const Vec3 up{right.y * forward.z - right.z * forward.y, right.z * forward.x - right.x * forward.z,
                  right.x * forward.y - right.y * forward.x};
    // The rows are right, forward and up, so the model's second axis points at the marked object.
    const float m[9] = {right.x, right.y, right.z, forward.x, forward.y, forward.z, up.x, up.y, up.z};
    coneInstance_->modelQueueAt(at, m);
}

void HudDirectorDisplay::drawBox(float x, float y) {
    GfxInterface* gfx = hudServices().gfx;
    CameraObject* camera = hudServices().camera;
    float s = 0.0f, unused = 0.0f;
    // The scaled BoxSize is half the square's side; the other shapes are derived from it.
    camera->cameraScaleSize(static_cast<float>(boxSize_), &s, &unused);
    auto line = [&](float ax, float ay, float bx, float by) {
        const int a[2] = {pixel(ax), pixel(ay)};
        const int b[2] = {pixel(bx), pixel(by)};
        gfx->gfxDrawLine(a, b, &drawColor_);
    };
    switch (boxType_) {
    case kHudBoxSquare: {
        const int a[2] = {pixel(x - s), pixel(y + s)};
        const int b[2] = {pixel(x + s), pixel(y - s)};
        gfx->gfxDrawRectangle(a, b, &drawColor_);
        return;
    }
    case kHudBoxDiamond: {
        // The half diagonal of a square with the same side: for s = 10, r is 14.14 and each edge
        // is about 20 long, as in SQUARE.
        const float r = 1.414f * s;
        line(x - r, y, x, y + r);
        line(x, y + r, x + r, y);
        line(x + r, y, x, y - r);
        line(x, y - r, x - r, y);
        return;
    }
    case kHudBoxTriangle: {
        // An equilateral triangle standing on the marked point, which is the middle of its base.
        // For s = 10, r is 12.5, the base 25 and the height about 21.65; screen y grows downwards,
        // so the tip lies at a smaller y.
        const float r = 1.25f * s;
        line(x - r, y, x, y - 1.732f * r);
        line(x, y - 1.732f * r, x + r, y);
        line(x + r, y, x - r, y);
        return;
    }
    default: return;  // CIRCLE marks nothing on the screen
    }
}

// --- Radar picture

HudRadarDisplay::HudRadarDisplay(HudSystem& hud, IniFile& ini, const char* section) : hud_(hud) {
    AvnInterface* avn = hudServices().avn;
    // Without the avionics module texture_ stays -1, which draw() takes as nothing to show.
    if (avn == nullptr) return;
    texture_ = avn->avnGetRadarTexture();
    // A number that is not finite gives the default; others are cut to a million screens.
    auto number = [&](const char* key, float defaultValue) {
        const float v = ini.iniGetFloat(section, key, defaultValue);
        if (!std::isfinite(v)) return defaultValue;
        return v > kPixelReach ? kPixelReach : (v < -kPixelReach ? -kPixelReach : v);
    };
    x_ = number("PosX", 0.0f);
    y_ = number("PosY", 0.0f);
    width_ = number("Width", 0.0f);
    height_ = number("Height", 0.0f);
    alpha_ = number("Alpha", 0.0f);
    // A level step per drawn frame. An InitTime of 0 or below (or so small that its inverse is not
    // finite) opens and closes the picture at once, as the shortest positive times do.
    const float initTime = number("InitTime", 1.0f);
    // An InitTime of 4 gives a step of 0.25, so the picture is fully open at the fourth call with
    // the radar on.
    const float rate = initTime > 0.0f ? 1.0f / initTime : 1.0f;
    fadeRate_ = std::isfinite(rate) ? rate : 1.0f;
}

void HudRadarDisplay::draw() {
    HudServices& s = hudServices();
    if (texture_ == -1 || s.avn == nullptr || s.vmg == nullptr || s.obj == nullptr || s.gfx == nullptr)
        return;
    // Leaving before the level is stepped freezes the opening or closing while another object is
    // viewed.
    if (s.vmg->vmgGetViewObject() != s.obj->objGetPlayerObject()) return;
    if (s.avn->avnIsRadarOn()) {
        level_ += fadeRate_;
        if (level_ >= 1.0f) {
            // Holding the level at exactly 1 makes a later closing start from a full picture.
            level_ = 1.0f;
            s.gfx->gfxDrawImageAlphaRel(x_, y_, width_, height_, texture_, alpha_, 1);
            return;
        }
    } else if (level_ > fadeRate_) {
        // A step is taken off only while more than one is left, so the level cannot drop below
        // zero. At a rate of 0.25 a full picture shows at 0.75, 0.5 and 0.25, then disappears.
        level_ -= fadeRate_;
    } else {
        level_ = 0.0f;
        return;
    }
    // The picture grows out of its own centre: 100 wide at level 0.5, it is drawn 50 wide and
    // starts 25 to the right of x_.
    const float w = level_ * width_, h = level_ * height_;
    s.gfx->gfxDrawImageAlphaRel(x_ + (width_ - w) / 2.0f, y_ + (height_ - h) / 2.0f, w, h, texture_, alpha_,
                                1);
}
