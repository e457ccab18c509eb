/*
 * Runs a simple radar for one owner object, with a threat-warning unit and an icon display stepped
 * beside it. Loading reads an ini file and chooses between a picture drawn into a float buffer and
 * the icon style; setting the owner then picks a range and switches the radar on, so loading has
 * to come first. Each update checks that target and owner still live, places the target on the
 * picture and steps the range up when it gets too far away. Commands change the shared mode, range
 * index, target and lock, which the queries read back.
 */
#include "avionics/Simplesensors/simple_avionics.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "avionics/shared/avionics_services.h"
#include "avionics/shared/radar_drawing.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/units.h"

namespace {

// Indexed directly by the mode value, so the order has to follow the mode constants and a new mode
// needs its own entry here.
constexpr const char* kModeNames[] = {"OFF", "SEARCH", "ACQUISITION", "TRACK", "BORESIGHT", "GROUND_MAP"};
constexpr float kNauticalMilesPerMetre = 0.0005399f;
constexpr float kLongest = 1.0e9f;  // ranges are cut here, so that their squares stay finite
constexpr const char* kDisplay = "RadarDisplay";

// An infinite or NaN entry in the ini file counts as absent and gives the default, so later
// arithmetic starts from finite numbers.
float readFloat(IniFile& ini, const char* section, const char* key, float defaultValue) {
    const float value = ini.iniGetFloat(section, key, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

// trunc of a pixel size, cut to four pictures either way first (NaN gives 0).
int32_t pixels(float value, int32_t side) {
    // The cut comes before the cast because converting an out-of-range float to an integer is
    // undefined. A side of 256 allows -1024 to 1024; a side of 0, when there is no picture, turns
    // every size into 0.
    const float reach = 4.0f * static_cast<float>(side);
    if (!(value == value)) return 0;
    if (value > reach) value = reach;
    if (value < -reach) value = -reach;
    return static_cast<int32_t>(value);
}

// trunc cut to a reach far beyond any picture.
int32_t cutTrunc(double value) {
    // NaN is the one value that differs from itself. It has to be caught here, since both
    // comparisons below would let it through to the cast.
    if (!(value == value)) return 0;
    if (value > 1.0e6) value = 1.0e6;
    if (value < -1.0e6) value = -1.0e6;
    return static_cast<int32_t>(value);
}

// The mode value doubles as the text id; the built-in name stands in when that text is empty.
const char* shownModeName(int32_t mode) {
    const char* text = avionicsText(mode);
    return !strIsEmpty(text) ? text : kModeNames[mode];
}

SensorTargetPart* sensorTargetOf(GameObject* object) {
    // Starts as null so that an object which hands out no such part gives null, which callers test
    // for.
    void* part = nullptr;
    object->getInterface(kInterfaceSensorTarget, &part);
    return static_cast<SensorTargetPart*>(part);
}

int selectFilter(GameObject* object, intptr_t user);

}  // namespace

// Carries the radar and its test through the integer user value of an object query. stepTarget
// keeps it on its stack, so it is valid only while that search runs.
struct SimpleSelection {
    SimpleAvionics* radar;
    bool (*test)(SimpleAvionics*, GameObject*);
};

namespace {

int selectFilter(GameObject* object, intptr_t user) {
    const auto* s = reinterpret_cast<const SimpleSelection*>(user);
    return s->test(s->radar, object) ? 1 : 0;
}

}  // namespace

// --- Module life

void SimpleAvionics::start() {
    // Resets the links to other objects and the mode, but no textures or buffers. That is why stop
    // releases those first and then comes here.
    owner_ = nullptr;
    ownerId_ = kNoObject;
    target_ = nullptr;
    targetId_ = kNoObject;
    locked_ = 0;
    mode_ = kModeOff;
}

void SimpleAvionics::stop() {
    releaseResources();
    start();
}

// --- Loading and releasing

void SimpleAvionics::avnLoadAvionicsData(const char* dataFile) {
    releaseResources();  // a second load replaces the first
    GfxInterface* gfx = avionicsServices().gfx;
    IniFile ini(dataFile != nullptr ? dataFile : "", 0, 0, kIniReadReserve);
    char name[260];
    ini.iniGetString("TextureData", "RadarTexture", "", name, sizeof name);
    // With no texture named, the radar draws its own picture (style 1). A named texture selects
    // the icon style, which reads no ranges and so leaves the count at 0.
    pictureStyle_ = strIsEmpty(name) ? 1 : 0;
    rangeCount_ = 0;
    for (float& r : ranges_) r = 0.0f;
    display_ = SimpleDisplayValues{};
    if (pictureStyle_ == 1) {
        const int32_t size = ini.iniGetInt("TextureData", "RadarTextureSize", 0);
        // Width and height are set only once both texture and buffer exist. If either fails they
        // stay 0 from the release above, and clearPicture and the drawing sizes have nothing to
        // work on.
        if (size > 0 && size <= kSimpleLargestPicture && gfx != nullptr) {
            scopeTexture_ = gfx->gfxCreateTexture(size, 24, 1);
            if (scopeTexture_ >= 0) {
                // Widened before multiplying so that the product is not formed in 32-bit integers.
                // A size of 512 needs 512 * 512 * 4 = 1048576 bytes.
                const size_t bytes = sizeof(float) * static_cast<size_t>(size) * static_cast<size_t>(size);
                picture_ = static_cast<float*>(modAlloc(bytes));
                if (picture_ != nullptr) {
                    std::memset(picture_, 0, bytes);
                    width_ = height_ = size;
                }
            }
        }
        // Has to follow the sizing above, because sizes in the ini file are fractions of the
        // picture. It runs even when no picture could be made, so the ranges are still read.
        readDisplayValues(ini);
    }
    rwr_.load(ini);
    icons_.load(ini);
    radarDrawingCreate(ini);
}

void SimpleAvionics::readDisplayValues(IniFile& ini) {
    SimpleDisplayValues& v = display_;
    const int32_t w = width_, h = height_;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    v.fadeCeiling = readFloat(ini, kDisplay, "FadeImageIntensity", 0.0f);
    const float fadeTime = readFloat(ini, kDisplay, "ImageFadeTime", 1.0f);
    // A ceiling of 1 and a time of 4 fade by 0.25 per second. A zero or negative time, or one so
    // small that the quotient overflows, selects fading at once with a rate of 0.
    const float perSecond = v.fadeCeiling / fadeTime;
    v.fadeAtOnce = !(fadeTime > 0.0f) || !std::isfinite(perSecond);
    v.fadePerSecond = v.fadeAtOnce ? 0.0f : perSecond;
    v.noiseLevel = readFloat(ini, kDisplay, "NoiseLevel", 0.0f);
    // The setting is a fraction of the full width and is stored as half a width: 0.125 on a 256
    // pixel picture gives 16 pixels to either side.
    v.strobeHalfWidth = pixels(readFloat(ini, kDisplay, "TargetStrobeSize", 0.0f) * fw * 0.5f, w);
    v.strobeIntensity = readFloat(ini, kDisplay, "StrobeIntensity", 0.0f);
    v.shadowIntensity = readFloat(ini, kDisplay, "TargetShadowIntensity", 0.0f);
    v.sweepIntensity = readFloat(ini, kDisplay, "SweepIntensity", 0.0f);
    v.sweepRate = readFloat(ini, kDisplay, "SweepRate", 0.0f);
    v.acquisitionHeight = pixels(readFloat(ini, kDisplay, "AcquisitionSymbolHeight", 0.0f) * fw, w);
    v.acquisitionWidth = pixels(readFloat(ini, kDisplay, "AcquisitionSymbolSize", 0.0f) * fw, w);
    v.acquisitionSpeed = readFloat(ini, kDisplay, "AcquisitionSymbolSpeed", 0.0f);
    v.rangeStrobeHalfWidth = pixels(readFloat(ini, kDisplay, "RangeStrobeWidth", 0.0f) * fw * 0.5f, w);
    v.rangeStrobeHalfHeight = pixels(readFloat(ini, kDisplay, "RangeStrobeHeight", 0.0f) * fh * 0.5f, h);
    const int32_t n = ini.iniCountKeys(kDisplay, "RangeSetting[%d]");
    // Cut to the size of ranges_, so further entries in the ini file are ignored.
    rangeCount_ = n < 1 ? 0 : (n > kSimpleMaxRanges ? kSimpleMaxRanges : n);
    char text[64];
    ini.iniGetString(kDisplay, "RangeUnit", "", text, sizeof text);
    const float unit = unitGetFactor(text);
    for (int32_t i = 0; i < rangeCount_; ++i) {
        char key[32];
        // Keys count from 1 and the array from 0: RangeSetting[1] lands in ranges_[0].
        std::snprintf(key, sizeof key, "RangeSetting[%d]", i + 1);
        float r = readFloat(ini, kDisplay, key, 0.0f) * unit;
        // Both factors may be finite and their product still overflow, hence a second check after
        // the unit is applied.
        if (!std::isfinite(r)) r = 0.0f;
        ranges_[i] = r > kLongest ? kLongest : (r < -kLongest ? -kLongest : r);
    }
}

void SimpleAvionics::avnReleaseAvionics() { releaseResources(); }

// May run repeatedly, as loading, stop and the public release all come here: handles go back to -1
// and null once let go. Texture handle 0 counts as a real one.
void SimpleAvionics::releaseResources() {
    GfxInterface* gfx = avionicsServices().gfx;
    if (scopeTexture_ >= 0 && gfx != nullptr) gfx->gfxReleaseTexture(scopeTexture_);
    scopeTexture_ = -1;
    if (picture_ != nullptr) modFree(picture_);
    picture_ = nullptr;
    width_ = height_ = 0;
    rwr_.release();
    icons_.release();
    radarDrawingRelease();
}

// --- Owner, ranges and the step

float SimpleAvionics::currentRange() const {
    // The index is -1 when an owner is set with no ranges loaded; the bounds check turns that into
    // a range of 0.
    return rangeIndex_ >= 0 && rangeIndex_ < rangeCount_ ? ranges_[rangeIndex_] : 0.0f;
}

// The one place that changes the index together with the values derived from it, so they cannot
// drift apart. A 400 pixel picture at 20000 m gives 400 / 20000 * 0.5 = 0.01 pixels per metre,
// which puts full range 200 pixels from the centre.
void SimpleAvionics::setRange(int32_t index) {
    rangeIndex_ = index;
    const float r = currentRange();
    squaredRange_ = r * r;
    // A range of 0 (no range setting, or the icon style) scales nothing.
    scale_ = r > 0.0f ? static_cast<float>(width_) / r * 0.5f : 0.0f;
}

// Works from the loaded symbol size: a width and height of 10 give x = 11 and y = 16.5.
void SimpleAvionics::cursorToRest() {
    cursorX_ = static_cast<float>(display_.acquisitionWidth + 1);
    cursorY_ = static_cast<float>(display_.acquisitionHeight + 1) * 1.5f;
}

void SimpleAvionics::clearPicture() {
    if (picture_ != nullptr)
        std::memset(picture_, 0, sizeof(float) * static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

// Pointer, id and lock are cleared together, so no lock outlives its target.
void SimpleAvionics::dropTarget() {
    target_ = nullptr;
    targetId_ = kNoObject;
    locked_ = 0;
}

void SimpleAvionics::avnSetOwnerObject(GameObject* owner) {
    // Begins at the last range in the table.
    setRange(rangeCount_ - 1);
    owner_ = owner;
    ownerId_ = owner != nullptr ? owner->getObjectID() : kNoObject;
    mode_ = kModeOff;
    dropTarget();
    sweepAngle_ = 0.0f;
    updateTimer_ = 0.0f;
    targetRange_ = 0.0;
    cursorToRest();
    if (owner != nullptr) {
        mode_ = kModeAir;
        // Fetched at once so that a target command arriving before the first update measures from
        // the new owner's position.
        refreshOwnerPose();
    }
    rwr_.setOwner(owner);
    icons_.setOwner(owner);
}

void SimpleAvionics::refreshOwnerPose() { avionicsObjectPose(owner_, ownerPosition_, ownerAttitude_); }

// Looks the stored id up again and drops the target if it no longer leads to the same object. Call
// it before using target_, as the pointer may have gone stale since the last step.
GameObject* SimpleAvionics::liveTarget() {
    if (target_ == nullptr) return nullptr;
    ObjInterface* obj = avionicsServices().obj;
    GameObject* now = obj != nullptr ? obj->objGetObject(targetId_) : target_;
    // The order matters: isActive is called only after the lookup has matched, so a pointer to a
    // vanished object is not followed.
    if (now != target_ || !target_->isActive()) dropTarget();
    return target_;
}

// Turns an offset in metres by the owner's heading, in radians, so that what lies ahead is up,
// with the owner at the centre. Rows are counted from the far side, so a larger y gives a smaller
// row. With scale 0.01, a 400 pixel picture and heading 0, an offset of (5000, 10000) gives column
// 250 and row 400 - 300 = 100.
void SimpleAvionics::pixelOf(double dx, double dy, int32_t* column, int32_t* row) const {
    const double h = ownerAttitude_[1];
    const double x = dx * std::cos(h) - dy * std::sin(h);
    const double y = dx * std::sin(h) + dy * std::cos(h);
    *column = cutTrunc(scale_ * x + width_ * 0.5 + 0.5);
    *row = height_ - cutTrunc(scale_ * y + height_ * 0.5 + 0.5);
}

void SimpleAvionics::avnUpdate(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;  // a broken step moves nothing
    liveTarget();
    if (owner_ != nullptr && !owner_->isActive()) {
        owner_ = nullptr;
        ownerId_ = kNoObject;
        mode_ = kModeOff;
    }
    updateTimer_ += dt;
    // Marks the range as not measured until a target is measured below.
    targetRange_ = -1.0;
    if (pictureStyle_ == 1 && mode_ != kModeOff && owner_ != nullptr) {
        refreshOwnerPose();
        if (target_ != nullptr) {
            double position[3];
            SensorTargetPart* part = sensorTargetOf(target_);
            if (part != nullptr)
                part->getTargetPosition(position);
            else
                avionicsObjectPose(target_, position, nullptr);
            const double dx = position[0] - ownerPosition_[0], dy = position[1] - ownerPosition_[1];
            // Ground distance: the third coordinate plays no part, here or in passesTargetTest.
            targetRange_ = std::sqrt(dx * dx + dy * dy);
            if (targetRange_ > currentRange()) {
                // One step per update: with ranges of 10, 20 and 40 km, a target at 30 km moves
                // the setting from 10 to 20 now and to 40 on the next update. The check also keeps
                // stepRange from wrapping round to the first range.
                if (rangeIndex_ < rangeCount_ - 1) {
                    stepRange(+1);
                } else {
                    dropTarget();
                    if (MsgInterface* msg = avionicsServices().msg)
                        msg->msgAddMessage("%s", "Radar Lock lost...");
                }
            }
            // Tested again because the target may just have been dropped. Coming after the range
            // step, it uses the new scale.
            if (target_ != nullptr) pixelOf(dx, dy, &targetColumn_, &targetRow_);
        }
        updatePicture(dt);
    }
    rwr_.update(dt);
    icons_.update();
}

// --- Queries

int SimpleAvionics::avnIsRadarOn() { return mode_ != kModeOff ? 1 : 0; }

// liveTarget has to run before locked_ is read, since it clears the lock when the target has gone.
// Asking can therefore change the state.
bool SimpleAvionics::targetLocked() { return mode_ == kModeAir && liveTarget() != nullptr && locked_; }

// Track is worked out from the lock on demand; mode_ itself stays at the air mode.
int SimpleAvionics::avnGetRadarMode() { return targetLocked() ? kModeTrack : mode_; }

int SimpleAvionics::avnGetTargetID() { return targetLocked() ? targetId_ : kNoObject; }

void SimpleAvionics::avnGetTargetObject(GameObject** out) {
    if (out != nullptr) *out = targetLocked() ? target_ : nullptr;
}

float SimpleAvionics::avnGetTargetRange() {
    // The distance is the one measured by the last update, not a fresh one.
    return targetLocked() ? static_cast<float>(targetRange_) : -1.0f;
}

int SimpleAvionics::avnIsBoresightLock() { return 1; }

int SimpleAvionics::avnUpdateRWRWarning() { return rwr_.warning(); }

int SimpleAvionics::avnGetRadarTexture() { return pictureStyle_ == 1 ? scopeTexture_ : icons_.texture(); }

int SimpleAvionics::avnGetRWRTexture() { return rwr_.texture(); }

int SimpleAvionics::avnGetEOTexture() { return -1; }

// --- Commands

void SimpleAvionics::toggleMode() {
    // Anything other than the air mode leads to it, so this also switches the radar on from off.
    mode_ = mode_ == kModeAir ? kModeGround : kModeAir;
    sweepAngle_ = 0.0f;
    updateTimer_ = 0.0f;
    dropTarget();
    avionicsPostMessageWithText(kTextModeChange, shownModeName(mode_));
}

// A count of 0 has no range to step to: nothing happens.
void SimpleAvionics::stepRange(int32_t direction) {
    if (rangeCount_ <= 0) return;
    int32_t index = rangeIndex_ + direction;
    // Wraps at both ends: with three ranges, a step up from index 2 gives 0 and a step down from 0
    // gives 2.
    if (index >= rangeCount_) index = 0;
    if (index < 0) index = rangeCount_ - 1;
    setRange(index);
    // Adding 0.5 before the cut rounds to the nearest mile: 18520 m is 9.999, becomes 10.499 and
    // shows as 10.
    avionicsPostMessageWithNumber(
        kTextRange, cutTrunc(static_cast<double>(currentRange() * kNauticalMilesPerMetre + 0.5f)));
}

// Shared by the search in stepTarget and by ownTarget. Distance is measured from the owner
// position last refreshed, and a missing mission service rejects every object.
bool SimpleAvionics::passesTargetTest(GameObject* object) {
    if (object == nullptr || object == owner_ || owner_ == nullptr || !object->isActive()) return false;
    MsnInterface* msn = avionicsServices().msn;
    if (msn == nullptr || msn->msnGetObjectRelation(object, owner_) != 0) return false;
    SensorTargetPart* part = sensorTargetOf(object);
    if (part == nullptr) return false;
    double position[3];
    part->getTargetPosition(position);
    const double dx = position[0] - ownerPosition_[0], dy = position[1] - ownerPosition_[1];
    // Comparing squares saves the root. The limit itself is excluded, so with a range of 0 nothing
    // passes.
    return dx * dx + dy * dy < static_cast<double>(squaredRange_);
}

// Returns the target named in the owner's orders, provided it is flagged as air and passes the
// same test as a searched one; otherwise null.
GameObject* SimpleAvionics::ownTarget() {
    if (owner_ == nullptr) return nullptr;
    void* part = nullptr;
    owner_->getInterface(kInterfaceAIOrder, &part);
    auto* orders = static_cast<AIOrderPart*>(part);
    if (orders == nullptr) return nullptr;
    const ObjectHandle id = orders->getTargetID();
    ObjInterface* obj = avionicsServices().obj;
    if (id == kNoObject || obj == nullptr) return nullptr;
    void* root = nullptr;
    obj->objGetObjectInterface(id, kInterfaceGameObject, &root);
    auto* object = static_cast<GameObject*>(root);
    if (object == nullptr) return nullptr;
    const ObjectFlags air = avionicsStatusBits().air;
    if (air == 0 || (object->getObjectFlags() & air) == 0) return nullptr;
    return passesTargetTest(object) ? object : nullptr;
}

void SimpleAvionics::stepTarget(int32_t direction) {
    if (mode_ != kModeAir) return;
    // Stepping gives up the lock even if no other target is found; the new selection needs a lock
    // command of its own.
    locked_ = 0;
    liveTarget();
    // With nothing selected, the ordered target comes first and the direction is ignored. The
    // search is used from the next step on, or when there is no such target.
    if (target_ == nullptr) {
        if (GameObject* own = ownTarget()) {
            target_ = own;
            targetId_ = own->getObjectID();
            return;
        }
    }
    const AvionicsServices& s = avionicsServices();
    if (s.obj == nullptr || s.aircraftGroup < 0) return;
    // The lambda is written inside a member function and so has that member's access to the class,
    // which the free filter function lacks.
    SimpleSelection selection{
        this, [](SimpleAvionics* radar, GameObject* object) { return radar->passesTargetTest(object); }};
    ObjectQuery query{};
    query.kind = kQueryNextMatch;
    query.group = s.aircraftGroup;
    query.filter = selectFilter;
    query.userValue = reinterpret_cast<intptr_t>(&selection);
    // Continues from the current target, or without a starting object if there is none. When
    // nothing matches, the old selection stays.
    const ObjectHandle found =
        s.obj->objFindObject(target_ != nullptr ? targetId_ : kNoObject, direction, &query);
    GameObject* object = found != kNoObject ? s.obj->objGetObject(found) : nullptr;
    if (object != nullptr) {
        target_ = object;
        targetId_ = found;
    }
}

void SimpleAvionics::avnHandleCommand(int command) {
    switch (command) {
    case kAvionicsPower:
        if (mode_ != kModeOff) {
            // The target is kept here, but targetLocked reports no lock outside the air mode, and
            // switching on again drops it through toggleMode.
            mode_ = kModeOff;
            sweepAngle_ = 0.0f;
            updateTimer_ = 0.0f;
            cursorToRest();
            clearPicture();
            avionicsPostMessage(kTextRadarOff);
        } else {
            toggleMode();
        }
        break;
    // Toggling moves between just two modes, so next and previous do the same.
    case kAvionicsNextMode:
    case kAvionicsPreviousMode: toggleMode(); break;
    case kAvionicsNextRange: stepRange(+1); break;
    case kAvionicsPreviousRange: stepRange(-1); break;
    case kAvionicsNextTarget: stepTarget(+1); break;
    case kAvionicsPreviousTarget: stepTarget(-1); break;
    case kAvionicsLockSelected:
        if (mode_ == kModeAir && liveTarget() != nullptr) locked_ = 1;
        break;
    case kAvionicsLockAssigned:
        // Selects and locks in one step. If the orders give no fitting target, the present
        // selection and lock stay as they are.
        if (GameObject* own = ownTarget()) {
            target_ = own;
            targetId_ = own->getObjectID();
            locked_ = 1;
        }
        break;
    case kAvionicsBreakLock: dropTarget(); break;
    default: break;
    }
}
