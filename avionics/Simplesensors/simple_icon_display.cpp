/*
 * Loads the background, the icons and a render target, keeps a copy of the owner's pose, and draws
 * one turned sprite for each active aircraft other than the owner. The owner is taken only while a
 * render target exists, and release forgets it, so every load must be followed by a new setOwner.
 * update refreshes the stored pose and draw works from the last one stored. In draw, the object
 * walk hands each aircraft back to visitAircraft through a filter, and iconPlace turns its offset
 * into display coordinates.
 */
#include "avionics/Simplesensors/simple_icon_display.h"

#include <cmath>
#include <initializer_list>

#include "avionics/shared/avionics_services.h"
#include "avionics/shared/radar_drawing.h"
#include "support/ini_file.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/strings.h"

namespace {

constexpr float kDisplayPerMetre = 0.000125f;  // 8 km reach the 1.0 ring
// Reached at 6400 m (6400 * 0.000125 = 0.8); aircraft farther out stay on this ring at their true
// bearing.
constexpr float kFarthest = 0.8f;
constexpr const char* kIconKeys[kSimpleIconCount] = {"FriendlyIcon", "EnemyIcon", "FriendlyGroundIcon",
                                                     "EnemyGroundIcon"};

// The query carries only an integer for its user, so the display travels as a cast pointer.
// Returning 0 lets the walk go on to the next object.
int visitAircraftFilter(GameObject* object, intptr_t user) {
    reinterpret_cast<SimpleIconDisplay*>(user)->visitAircraft(object);
    return 0;
}

// The ground units are walked but get no icon.
int visitGroundFilter(GameObject*, intptr_t) { return 0; }

void walkGroup(int32_t group, ObjectQueryFilter filter, SimpleIconDisplay* display) {
    ObjInterface* obj = avionicsServices().obj;
    if (obj == nullptr || group < 0) return;
    ObjectQuery query{};
    query.kind = kQueryNextMatch;
    query.group = group;
    query.filter = filter;
    query.userValue = reinterpret_cast<intptr_t>(display);
    obj->objFindObject(0, 1, &query);
}

}  // namespace

void SimpleIconDisplay::load(IniFile& ini) {
    release();
    GfxInterface* gfx = avionicsServices().gfx;
    char name[260];
    PictureTextures textures;
    radarLoadPictureTextures(ini, "RadarTexture", &textures);
    background_ = textures.background;
    renderTarget_ = textures.renderTarget;
    width_ = textures.width;
    height_ = textures.height;
    // Without a render target the icons keep the -1 and the size the 0 that release set, and draw
    // returns early.
    if (renderTarget_ >= 0) {
        for (int i = 0; i < kSimpleIconCount; ++i) {
            ini.iniGetString("RadarDisplay", kIconKeys[i], "", name, sizeof name);
            if (!strIsEmpty(name)) icons_[i] = gfx->gfxLoadTexture(name, 1, 1);
        }
        const float size = ini.iniGetFloat("RadarDisplay", "TargetIconSize", 0.0f);
        iconHalfSize_ = std::isfinite(size) ? size : 0.0f;
    }
    // The next three draws clear the render target before painting; draw counts this down.
    clearCount_ = 3;
}

void SimpleIconDisplay::release() {
    GfxInterface* gfx = avionicsServices().gfx;
    // Each handle goes back to -1, so a second release gives nothing back twice.
    for (int* texture : {&renderTarget_, &background_, &icons_[0], &icons_[1], &icons_[2], &icons_[3]}) {
        if (*texture >= 0 && gfx != nullptr) gfx->gfxReleaseTexture(*texture);
        *texture = -1;
    }
    width_ = height_ = 0;
    iconHalfSize_ = 0.0f;
    owner_ = nullptr;
}

void SimpleIconDisplay::setOwner(GameObject* owner) {
    if (renderTarget_ < 0) return;
    owner_ = owner;
    // The pose is taken at once, so a draw that comes before the first update already has a valid
    // centre.
    if (owner != nullptr) avionicsObjectPose(owner, ownerPosition_, ownerAttitude_);
}

void SimpleIconDisplay::update() {
    // An owner that is no longer active keeps its last pose.
    if (renderTarget_ >= 0 && owner_ != nullptr && owner_->isActive())
        avionicsObjectPose(owner_, ownerPosition_, ownerAttitude_);
}

void SimpleIconDisplay::iconPlace(double dx, double dy, float heading, float* x, float* y) {
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    // Rotates the offset so that the owner's heading points up. With heading pi/2 (east), an
    // aircraft 4000 m east gives rx = 0, ry = 4000 and lands at (0, 0.5).
    float rx = fx * std::cos(heading) - fy * std::sin(heading);
    float ry = fx * std::sin(heading) + fy * std::cos(heading);
    const float r = std::sqrt(rx * rx + ry * ry);
    if (!std::isfinite(r)) {
        *x = *y = 0.0f;
        return;
    }
    // Under 1 m the offset is left undivided, which avoids 0 / 0 for an aircraft at the owner's
    // own position; the icon then sits practically at the centre.
    if (r > 1.0f) {
        rx /= r;
        ry /= r;
    }
    float q = r * kDisplayPerMetre;
    q = q < 0.0f ? 0.0f : (q > kFarthest ? kFarthest : q);
    *x = q * rx;
    *y = q * ry;
}

void SimpleIconDisplay::draw() {
    GfxInterface* gfx = avionicsServices().gfx;
    if (renderTarget_ < 0 || owner_ == nullptr || gfx == nullptr) return;
    radarTargetTexture(renderTarget_);
    if (clearCount_ > 0) gfx->gfxClearBackground();
    gfx->gfxSetFPUControl();
    gfx->gfxSetupView();
    gfx->gfxSetPrimitiveTransformed(1);
    // Half sizes one pixel short of each edge: a width of 256 gives 1 - 2/256 = 0.9921875.
    radarDrawSprite(background_, 0.0f, 0.0f, 1.0f - 2.0f / static_cast<float>(width_),
                    1.0f - 2.0f / static_cast<float>(height_));
    walkGroup(avionicsServices().aircraftGroup, visitAircraftFilter, this);
    walkGroup(avionicsServices().landfixtureGroup, visitGroundFilter, this);
    gfx->gfxRenderMeshes();
    gfx->gfxEndFrameStatistics();
    if (clearCount_ > 0) --clearCount_;
}

void SimpleIconDisplay::visitAircraft(GameObject* object) {
    if (object == nullptr || object == owner_ || !object->isActive()) return;
    double position[3];
    float attitude[3];
    if (!avionicsObjectPose(object, position, attitude)) return;
    float x = 0.0f, y = 0.0f;
    iconPlace(position[0] - ownerPosition_[0], position[1] - ownerPosition_[1], ownerAttitude_[1], &x, &y);
    MsnInterface* msn = avionicsServices().msn;
    // Relation 0 means hostile; without the mission service every aircraft gets the friendly icon.
    const bool hostile = msn != nullptr && msn->msnGetObjectRelation(object, owner_) == 0;
    // The sprite turns counter-clockwise for a positive angle; headings grow clockwise.
    const float turn = -(attitude[1] - ownerAttitude_[1]);
    radarDrawSprite(icons_[hostile ? kEnemyIcon : kFriendlyIcon], x, y, iconHalfSize_, iconHalfSize_, turn);
}
