/*
 * Runs the radar's life from data file to per-frame step. Loading fills data_ and display_,
 * creates the textures and pictures, and is undone by releaseResources, which a second load calls
 * first. Setting an owner resets the control state, takes the owner's pose and may power the radar
 * on. From then on avnUpdate checks the target, refreshes the pose, runs the step of the current
 * mode and repaints the picture, in that order. The query methods answer from that shared state
 * and check the target again before they report it.
 */
#include "avionics/Avionics/radar_avionics.h"

#include <cmath>
#include <cstring>

#include "avionics/Avionics/radar_common.h"
#include "avionics/shared/avionics_services.h"
#include "avionics/shared/radar_drawing.h"
#include "support/ini_file.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

using radarcommon::kPicture;
constexpr size_t kPictureBytes = sizeof(float) * kPicture * kPicture;
constexpr int32_t kNoRadarProperty = 35;  // the owner's integer value that keeps the radar off

// A texture named by a key of [TextureData] or [RadarDisplay]; -1 for an empty key or a failed load.
int loadTexture(GfxInterface* gfx, IniFile& ini, const char* section, const char* key, int discard, int mip,
                const char* fallbackName = nullptr) {
    char name[260];
    ini.iniGetString(section, key, "", name, sizeof name);
    // The fallback stands in for an empty or missing key; a named file that fails to load does not
    // lead back to it.
    const char* file = !strIsEmpty(name) ? name : fallbackName;
    if (gfx == nullptr || strIsEmpty(file)) return -1;
    return gfx->gfxLoadTexture(file, discard, mip);
}

// Storing -1 after the release makes a second call on the same index do nothing, so
// releaseResources can run repeatedly or before any load.
void releaseTexture(GfxInterface* gfx, int* texture) {
    if (*texture >= 0 && gfx != nullptr) gfx->gfxReleaseTexture(*texture);
    *texture = -1;
}

// Returns a zeroed block that the caller gives back with freePicture, or null when the allocation
// fails; users of the pictures therefore test for null.
float* newPicture() {
    auto* block = static_cast<float*>(modAlloc(kPictureBytes));
    if (block != nullptr) std::memset(block, 0, kPictureBytes);
    return block;
}

void freePicture(float** picture) {
    if (*picture != nullptr) modFree(*picture);
    *picture = nullptr;
}

}  // namespace

// The query keeps a pointer to the member itself, so assigning a fresh RadarData to data_ on a
// load leaves it valid.
RadarAvionics::RadarAvionics() { airQuery_.data = &data_; }

void RadarAvionics::start() {
    owner_ = nullptr;
    ownerInfo_ = nullptr;
    ownerId_ = kNoObject;
    target_ = nullptr;
    targetId_ = kNoObject;
    mode_ = kRadarOff;
}

void RadarAvionics::stop() {
    releaseResources();
    start();
}

// --- Loading and releasing

void RadarAvionics::avnLoadAvionicsData(const char* dataFile) {
    releaseResources();  // a second load replaces the first
    GfxInterface* gfx = avionicsServices().gfx;
    IniFile ini(dataFile != nullptr ? dataFile : "", 0, 0, kIniReadReserve);
    clearFrames_ = 3;

    constexpr const char* kTextures = "TextureData";
    renderTarget_ = gfx != nullptr ? gfx->gfxCreateRenderTarget(kPicture, kPicture, 24) : -1;
    char radarName[260];
    ini.iniGetString(kTextures, "RadarTexture", "", radarName, sizeof radarName);
    radarTexture_ = loadTexture(gfx, ini, kTextures, "RadarTexture", 0, 1);
    // An aircraft without a ground texture of its own gets the file named under RadarTexture,
    // loaded a second time under a separate index, so that each index can be released on its own.
    radarGroundTexture_ = loadTexture(gfx, ini, kTextures, "RadarAGTexture", 0, 1, radarName);
    dynamicTexture_ = gfx != nullptr ? gfx->gfxCreateTexture(kPicture, 32, 1) : -1;
    // The float picture exists only beside a dynamic texture, so picture_ stays null when that
    // texture could not be created.
    if (dynamicTexture_ >= 0) picture_ = newPicture();
    hasRenderTarget_ = renderTarget_ >= 0;
    eoTexture_ = loadTexture(gfx, ini, kTextures, "EOTexture", 1, 0);

    // Starting from defaults matters because the reader skips the keys of unavailable modes;
    // without this line values of the previous data file would survive there.
    data_ = RadarData{};
    readRadarAvionicsData(ini, data_);
    // One bit per mode: either ground mode is enough to need the second picture, and both share
    // it.
    if ((data_.availableModes >> kRadarGroundMap) & 1 || (data_.availableModes >> kRadarTerrainAvoidance) & 1)
        groundPicture_ = newPicture();
    airQuery_.data = &data_;

    display_ = RadarDisplayData{};
    const bool hasTexture = renderTarget_ >= 0 || dynamicTexture_ >= 0;
    // The three readers depend on each other: this one takes maxAzimuth from data_, and
    // readRadarStartData below takes the symbol sizes from display_ for its default cursor
    // position.
    readRadarDisplayData(ini, data_, hasTexture, display_);
    for (int& texture : overlayTextures_) texture = -1;
    if (hasTexture)
        for (int i = 0; i < kOverlayTextureCount; ++i)
            overlayTextures_[i] = loadTexture(gfx, ini, "RadarDisplay", kRadarOverlayTextureKeys[i], 1, 1);
    readRadarStartData(ini, display_, data_);
    rwr_.load(ini);
    radarDrawingCreate(ini);
    loaded_ = true;
}

void RadarAvionics::avnReleaseAvionics() { releaseResources(); }

void RadarAvionics::releaseResources() {
    GfxInterface* gfx = avionicsServices().gfx;
    releaseTexture(gfx, &renderTarget_);
    releaseTexture(gfx, &radarTexture_);
    releaseTexture(gfx, &radarGroundTexture_);
    releaseTexture(gfx, &dynamicTexture_);
    releaseTexture(gfx, &eoTexture_);
    rwr_.release();
    for (int& texture : overlayTextures_) releaseTexture(gfx, &texture);
    freePicture(&picture_);
    freePicture(&groundPicture_);
    radarDrawingRelease();
    hasRenderTarget_ = false;
    loaded_ = false;
}

// --- Owner and step

void RadarAvionics::avnSetOwnerObject(GameObject* owner) {
    owner_ = owner;
    ownerInfo_ = nullptr;
    ownerId_ = owner != nullptr ? owner->getObjectID() : kNoObject;
    // The reset comes before the pose and the power-on because it switches the mode off and clears
    // the target; run later, it would undo powerOn().
    resetForOwner();
    if (owner != nullptr) {
        updateOwnerPose();
        void* info = nullptr;
        owner->getInterface(kInterfaceObjectInfo, &info);
        ownerInfo_ = static_cast<ObjectInfo*>(info);
        mode_ = kRadarOff;
        // An owner that offers no object info counts as having a radar. Otherwise the property
        // must be 0 for the radar to switch on by itself.
        if (ownerInfo_ == nullptr || ownerInfo_->getProperty(kNoRadarProperty) == 0) powerOn();
    }
    rwr_.setOwner(owner);
}

// Needs a non-null owner_. An owner without a motion part keeps the last pose.
void RadarAvionics::updateOwnerPose() {
    void* part = nullptr;
    owner_->getInterface(kInterfaceMotionState, &part);
    auto* motion = static_cast<MotionState*>(part);
    if (motion == nullptr) return;
    motion->getPosition(&ownerPosition_);
    motion->getOrientation(&orientation_);
    const Matrix3& m = orientation_;
    const Vec3& p = data_.radarPosition;
    // The mounting offset is given in body axes, x to the right, y forward and z up, and is turned
    // into world axes by the orientation. An offset of (0, 5, 0) puts the radar 5 units ahead
    // along the forward vector, whatever the attitude.
    radarPosition_.x = ownerPosition_.x + m.right.x * p.x + m.forward.x * p.y + m.up.x * p.z;
    radarPosition_.y = ownerPosition_.y + m.right.y * p.x + m.forward.y * p.y + m.up.y * p.z;
    radarPosition_.z = ownerPosition_.z + m.right.z * p.x + m.forward.z * p.y + m.up.z * p.z;
    // Heading is 0 along world +y and grows towards +x, so a forward vector of (1, 0, 0) gives
    // pi/2.
    heading_ = std::atan2(m.forward.x, m.forward.y);
    // Rounding can push forward.z slightly past 1, where asin would return NaN, hence the clamp.
    pitch_ = std::asin(mathClamp(-1.0f, 1.0f, m.forward.z));
    // The minus sign makes a lowered right side a positive roll: right.z of -0.5 with up.z of 0.87
    // gives about +0.52, or 30 degrees.
    roll_ = -std::atan2(m.right.z, m.up.z);
}

void RadarAvionics::avnUpdate(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;  // a broken step moves nothing
    // Runs before the mode steps so that they start from a target that is still active or from
    // none.
    liveTarget();
    if (owner_ != nullptr) {
        if (owner_->isActive()) {
            updateOwnerPose();
            switch (mode_) {
            case kRadarSearch:
                ageContacts(dt);
                moveCursor(dt);
                sweep(dt);
                break;
            // Contacts are not aged in the lock modes, because enterAcquisition has already
            // emptied the ring.
            case kRadarAcquisition: acquisitionStep(dt); break;
            case kRadarTrack: trackStep(dt); break;
            case kRadarBoresight: boresightStep(); break;
            case kRadarGroundMap:
                ageContacts(dt);
                groundSweep(dt);
                break;
            case kRadarTerrainAvoidance: groundSweep(dt); break;
            default: break;
            }
            updatePicture(dt);
        } else {
            // An inactive owner is forgotten and the radar goes off; a new avnSetOwnerObject is
            // needed to bring it back.
            owner_ = nullptr;
            ownerInfo_ = nullptr;
            ownerId_ = kNoObject;
            mode_ = kRadarOff;
        }
    }
    // Outside the owner test, so the warning receiver is stepped even when the radar has no owner.
    rwr_.update(dt);
}

// The handle is looked up again and must still yield the stored pointer. Without an object service
// just the activity test remains.
GameObject* RadarAvionics::liveTarget() {
    if (target_ == nullptr) return nullptr;
    ObjInterface* obj = avionicsServices().obj;
    GameObject* now = obj != nullptr ? obj->objGetObject(targetId_) : target_;
    // The pointer comparison has to come first: when the handle no longer leads to target_, the
    // short circuit keeps the old pointer from being dereferenced.
    if (now != target_ || !target_->isActive()) {
        target_ = nullptr;
        targetId_ = kNoObject;
    }
    return target_;
}

// The mode test is needed because switching the power off changes mode_ and leaves target_ set.
bool RadarAvionics::targetHeld() {
    return owner_ != nullptr && (mode_ == kRadarAcquisition || mode_ == kRadarTrack) &&
           liveTarget() != nullptr;
}

// --- Queries

int RadarAvionics::avnIsRadarOn() { return mode_ != kRadarOff ? 1 : 0; }

int RadarAvionics::avnGetRadarMode() { return mode_; }

int RadarAvionics::avnGetTargetID() { return targetHeld() ? targetId_ : kNoObject; }

void RadarAvionics::avnGetTargetObject(GameObject** out) {
    if (out != nullptr) *out = targetHeld() ? target_ : nullptr;
}

float RadarAvionics::avnGetTargetRange() { return targetHeld() ? targetRange_ : -1.0f; }

// The return mode tells a boresight lock only while there is a lock to tell of.
int RadarAvionics::avnIsBoresightLock() {
    if (mode_ == kRadarBoresight) return 1;
    return (mode_ == kRadarAcquisition || mode_ == kRadarTrack) && returnMode_ == kRadarBoresight ? 1 : 0;
}

int RadarAvionics::avnUpdateRWRWarning() { return rwr_.warning(); }

// The render target is preferred; the dynamic texture serves when none was created, and the answer
// is -1 when both are absent.
int RadarAvionics::avnGetRadarTexture() { return hasRenderTarget_ ? renderTarget_ : dynamicTexture_; }

int RadarAvionics::avnGetRWRTexture() { return rwr_.texture(); }

int RadarAvionics::avnGetEOTexture() { return eoTexture_; }
